/*
 * Exercises the base class of the controls through a small subclass that records what it is told:
 * ids, listeners, value defaults, bounds, visibility, skin use counts, tooltips and work posted
 * between threads. The id counter is static and shared by the tests, so the id test starts from
 * its current value, and only the copy taken during static initialisation is compared with a fixed
 * start. Posted work runs when the message loop is pumped, which the last test does by hand.
 */
#include "ComponentTestTools.h"
#include "core/KorvaleObjects.h"
#include "components/KorvaleComponent.h"
#include "components/SkinObj.h"
#include "modules/Module.h"
#include "patch/CabinetMgr.h"
#include "host_ui/ExitThread.h"
#include "support/MessagePump.h"

#include <cmath>
#include <gtest/gtest.h>
#include <thread>

namespace
{
// Read before any test runs: the counter a fresh process starts with.
const unsigned int idAtStart = KorvaleComponent::idGenerator.load();

// juce::Component is the first base so that it is already constructed when this is passed to the
// KorvaleComponent constructor.
class Control : public juce::Component, public KorvaleComponent
{
public:
    explicit Control (KorvaleObjects* objects = nullptr) : KorvaleComponent (objects, this) {}

    void SetComponentValue (double v, bool, bool) override { values.push_back (v); }
    void OnLoadSkin (SkinObj&) override { ++skinLoads; }

    std::vector<double> values;
    int skinLoads = 0;
};

// Records each deletion notice. The weak reference has to be sampled inside the callback, since
// after the deletion it would be null in any case; the stored addresses are only compared, not
// followed.
class Listener : public KorvaleComponentListener
{
public:
    void OnDelete (KorvaleComponent* c) override
    {
        told.push_back (c);
        stillReachable = weak.get() != nullptr;
    }

    std::vector<KorvaleComponent*> told;
    juce::WeakReference<KorvaleComponent> weak;
    bool stillReachable = false;
};
} // namespace

TEST (KorvaleComponent, SerialIdsStartAt100AndRestoredIdsRaiseTheCounter)
{
    EXPECT_EQ (idAtStart, 100u);

    // Tests that ran earlier may have used up ids, so the expected ids are counted from here.
    auto next = KorvaleComponent::idGenerator.load();
    Control first, second;
    EXPECT_EQ (first.serialID, next);
    EXPECT_EQ (second.serialID, next + 1);
    EXPECT_EQ (first.getComponentID(), juce::String (next));
    EXPECT_FALSE (first.getWantsKeyboardFocus());

    // With the counter at 150, an id restored with true moves it to id + 1 only when the id is not
    // below it: 120 leaves 150, 150 gives 151 and 200 gives 201. With false even 200 leaves it
    // alone.
    KorvaleComponent::idGenerator = 150;
    first.SetID (200, false);
    EXPECT_EQ (KorvaleComponent::idGenerator.load(), 150u);
    EXPECT_EQ (first.getComponentID(), "200");
    first.SetID (120, true);
    EXPECT_EQ (KorvaleComponent::idGenerator.load(), 150u);
    first.SetID (150, true);
    EXPECT_EQ (KorvaleComponent::idGenerator.load(), 151u);
    first.SetID (200, true);
    EXPECT_EQ (KorvaleComponent::idGenerator.load(), 201u);
    EXPECT_EQ (Control().serialID, 201u);
}

TEST (KorvaleComponent, ListenersAreToldOnDeletionWhileWeakReferencesStillResolve)
{
    // Declared before the control so that they outlive it and can still be told of its deletion.
    Listener twice, removed, gone;
    auto control = std::make_unique<Control>();
    twice.weak = control.get();

    control->AddListener (&twice);
    control->AddListener (&removed);
    // Adding the same listener again is not filtered out: it holds two entries and is told twice.
    control->AddListener (&twice);
    control->RemoveListener (&removed);

    {
        // Destroyed while still registered; the list must cope with an entry whose listener no
        // longer exists.
        Listener shortLived;
        control->AddListener (&shortLived);
    }

    control->RemoveListener (nullptr); // drops the entry of the listener that is gone
    EXPECT_EQ (control->listeners.size(), 2);

    auto* address = control.get();
    control.reset();
    EXPECT_EQ (twice.told, std::vector<KorvaleComponent*> ({ address, address }));
    EXPECT_TRUE (twice.stillReachable);
    EXPECT_TRUE (removed.told.empty());
}

TEST (KorvaleComponent, DefaultNormalizedSetterClampsIntoTheUnitRange)
{
    Control control;

    // Not-a-number ends up at 1.0, the top of the range, and not at 0 or unchanged.
    for (auto v : { 1.7, -0.2, std::nan (""), 0.25 })
        control.SetComponentNormalized (v, true, false, false);

    EXPECT_EQ (control.values, std::vector<double> ({ 1.0, 0.0, 1.0, 0.25 }));

    // The defaults of the value interface are harmless.
    EXPECT_EQ (control.GetComponentValue(), 0.0);
    EXPECT_EQ (control.ConvertComponentNormalizedValue (0.3), 0.3);
    EXPECT_FALSE (control.CanEditValueDirectly());
    EXPECT_TRUE (control.GetTooltipText().isEmpty());
}

TEST (KorvaleComponent, PositionAndSizeKeepTheOtherHalfOfTheBounds)
{
    Control control;
    control.setBounds (1, 2, 30, 40);
    control.KMSet_Position (5, 6);
    EXPECT_EQ (control.getBounds(), juce::Rectangle<int> (5, 6, 30, 40));
    control.KMSet_Size (7, 8);
    EXPECT_EQ (control.getBounds(), juce::Rectangle<int> (5, 6, 7, 8));
}

TEST (KorvaleComponent, ActuallyShowingMeansOverlappingTheTopLevelWindow)
{
    juce::Component window;
    window.setBounds (0, 0, 100, 100);
    // JUCE counts a component as showing only if its top-level parent has a native window, so the
    // window needs one here.
    window.addToDesktop (0);
    window.setVisible (true);

    Control control;
    window.addAndMakeVisible (control);
    control.setBounds (10, 10, 20, 20);
    EXPECT_TRUE (control.IsActuallyShowing());

    control.setBounds (100, 10, 20, 20);
    EXPECT_FALSE (control.IsActuallyShowing());
    // The right edge is at -20 + 20 = 0, which only touches the window. At -19 one column of
    // pixels overlaps, and that is enough.
    control.setBounds (-20, 10, 20, 20);
    EXPECT_FALSE (control.IsActuallyShowing());
    control.setBounds (-19, 10, 20, 20);
    EXPECT_TRUE (control.IsActuallyShowing());
    control.setVisible (false);
    EXPECT_FALSE (control.IsActuallyShowing());
}

using KorvaleComponentSkinTest = ResourceTest;

TEST_F (KorvaleComponentSkinTest, LoadSkinOnTheMessageThread)
{
    juce::ValueTree tree ("skin");
    juce::Uuid id;
    tree.setProperty ("ID", id.toString(), nullptr).setProperty ("Name", "Red", nullptr);
    tree.appendChild (juce::ValueTree ("Sections"), nullptr);
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    auto bytes = out.getMemoryBlock();
    // The resource starts with a use count of 1, so a count of 2 below means that the control
    // holds one use.
    Resources().AddResource (id, KRezSkin, &bytes);

    {
        Control control;
        EXPECT_TRUE (control.LoadSkin (id));
        EXPECT_EQ (control.skinLoads, 1);
        EXPECT_EQ (control.skin.skinName, "Red");
        EXPECT_EQ (UseCount (id), 2);

        EXPECT_TRUE (control.LoadSkin (id)); // already held: nothing reloads
        EXPECT_EQ (control.skinLoads, 1);

        juce::Array<KorvResource*> used;
        control.GetResourcesUsed (used);
        EXPECT_EQ (used.size(), 1);

        // A new Uuid is random, so no resource is stored under it. The failed load leaves the
        // control without a skin, which is why the next load of the old id has work to do.
        juce::Uuid unknown;
        EXPECT_FALSE (control.LoadSkin (unknown));
        EXPECT_EQ (control.skinLoads, 1);
        EXPECT_EQ (UseCount (id), 1); // the old skin was given back first

        EXPECT_TRUE (control.LoadSkin (id));
        control.Destroy();
        EXPECT_EQ (UseCount (id), 1);
    }
}

TEST (KorvaleComponent, TooltipTextComesFromTheOwningModuleWhileEnabled)
{
    // Answers with the component's name, so the test can tell that the text came through the
    // module and for the right control. The using declaration keeps the base overloads visible,
    // which the override would otherwise hide.
    struct TipModule : public Module
    {
        using Module::Module;
        juce::String GetTooltipText (KorvaleComponent* c) override { return "value of " + c->name; }
        using Module::GetTooltipText;
    };

    KorvaleObjects objects;
    CabinetMgr cabinet (&objects, false);
    TipModule module (&objects, 100, 100);
    Control control (&objects);
    control.SetName ("Cutoff");
    EXPECT_EQ (control.getName(), "Cutoff");
    module.addAndMakeVisible (control);
    module.AddKorvaleComponent (&control);

    EXPECT_EQ (control.GetTooltipText(), "value of Cutoff");
    module.setEnabled (false);
    EXPECT_TRUE (control.GetTooltipText().isEmpty());
    // Undo both the JUCE parent link and the module's own registration while both objects exist;
    // the control is declared last and so is destroyed first.
    module.removeChildComponent (&control);
    module.RemoveKorvaleComponent (&control);
}

// Changes posted from other threads run in posting order on the message thread, and are dropped
// once the host shuts down, also when its exit marker is deleted before they run.
TEST (KorvaleComponent, PostedChangesRunInOrderUntilTheHostShutsDown)
{
    auto exitThread = std::make_unique<ExitThread> ("Exit Thread");
    KorvaleObjects objects;
    objects.exitThread = exitThread.get();
    juce::StringArray applied;

    auto postFromAnotherThread = [&objects, &applied] (const juce::String& name)
    {
        // Joining each thread before the next one starts makes the posting order certain. The name
        // is captured by value because the inner lambda runs after this helper has returned.
        std::thread ([&objects, &applied, name]
                     { KorvaleComponent::RunOnMessageThread (&objects, [&applied, name] { applied.add (name); }); })
            .join();
    };

    postFromAnotherThread ("a");
    postFromAnotherThread ("b");
    // Called on the message thread, the change runs at once and overtakes "a" and "b", which wait
    // in the queue until the pump.
    KorvaleComponent::RunOnMessageThread (&objects, [&applied] { applied.add ("now"); });
    EXPECT_EQ (applied, juce::StringArray ("now"));
    PumpFor (30);
    EXPECT_EQ (applied, juce::StringArray ({ "now", "a", "b" }));

    postFromAnotherThread ("before the marker went");
    // The change was accepted while the marker was alive, so the check has to be made again when
    // it is delivered; the count stays at 3.
    exitThread.reset();
    objects.exitThread = nullptr;
    PumpFor (30);
    EXPECT_EQ (applied.size(), 3);

    auto signalled = std::make_unique<ExitThread> ("Exit Thread");
    objects.exitThread = signalled.get();
    signalled->signalThreadShouldExit();
    postFromAnotherThread ("after the signal");
    // After the signal even a call on the message thread is dropped, although it would otherwise
    // run immediately.
    KorvaleComponent::RunOnMessageThread (&objects, [&applied] { applied.add ("on the message thread"); });
    PumpFor (30);
    EXPECT_EQ (applied.size(), 3);
}
