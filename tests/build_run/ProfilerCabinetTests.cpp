// A profile client's cabinets admit only the store modules of the developer's own manufacturers;
// every other instance makes plain cabinets that admit everything.
#include "build_run/ProfilerCabinet.h"
#include "core/GlobalsServer.h"
#include "core/KorvaleObjects.h"
#include "store/TCatItem.h"
#include "support/DesignerHub.h"
#include "support/TestHome.h"

namespace
{
struct ProfilerHub : TestDesignerHub
{
    bool IsRunningAsProfilerClient() const override { return profiler; }
    juce::Array<TManufacturerInfo> GetProfilerManufacturers() const override { return manufacturers; }

    bool profiler = true;
    juce::Array<TManufacturerInfo> manufacturers;
};

TCatItem Item (const juce::String& manufacturer, int id)
{
    TCatItem item;
    item.manufacturer = manufacturer;
    item.manufacturerID = id;
    return item;
}

class ProfilerCabinetTest : public KorvaleTest
{
protected:
    Cabinet* NewCabinet() { return rack.Add (-1, false); }

    ProfilerHub hub;
    KorvaleObjects objects;
    CModuleDesignerCabinetManager rack{ &objects, &hub };
};
} // namespace

TEST_F (ProfilerCabinetTest, AdmitsOnlyTheDevelopersManufacturersByNameAndIdText)
{
    hub.manufacturers.add ({ "42", "Acme Audio", "acme", "" });
    hub.manufacturers.add ({ "7", "Other Co", "other", "" });
    hub.manufacturers.add ({ "-3", "Negative", "neg", "" });
    auto* cabinet = NewCabinet();
    ASSERT_NE (dynamic_cast<CProfilerCabinet*> (cabinet), nullptr);

    struct Case
    {
        const char* manufacturer;
        int id;
        bool admitted;
    };

    for (auto c : { Case{ "Acme Audio", 42, true }, Case{ "Other Co", 7, true }, Case{ "Negative", -3, true },
                    Case{ "Acme Audio", 7, false }, // the name of one, the id of another
                    Case{ "acme audio", 42, false }, Case{ "Stranger", 42, false } })
        EXPECT_EQ (cabinet->CanLoadModule (Item (c.manufacturer, c.id)), c.admitted) << c.manufacturer << " " << c.id;

    // The id text is compared as written: "0042" is not the id 42.
    hub.manufacturers.clearQuick();
    hub.manufacturers.add ({ "0042", "Acme Audio", "acme", "" });
    EXPECT_FALSE (cabinet->CanLoadModule (Item ("Acme Audio", 42)));

    // Before the manufacturers have arrived nothing is admitted.
    hub.manufacturers.clear();
    EXPECT_FALSE (cabinet->CanLoadModule (Item ("Acme Audio", 42)));
}

TEST_F (ProfilerCabinetTest, OutsideAProfileClientTheCabinetsArePlain)
{
    hub.profiler = false;
    auto* cabinet = NewCabinet();
    EXPECT_EQ (dynamic_cast<CProfilerCabinet*> (cabinet), nullptr);
    EXPECT_TRUE (cabinet->CanLoadModule (Item ("Stranger", 1)));
}
