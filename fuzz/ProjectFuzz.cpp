// Fuzz target: a project file given to Open (or on the command line). The check Open makes,
// the load into a fresh document, and the next save of what was loaded (which reads the skins
// the project brought).
#include "FuzzSupport.h"

#include "core/GlobalsServer.h"
#include "core/KorvaleObjects.h"
#include "components/ResourceManager.h"
#include "document/EditableModule.h"

namespace
{
/** The least of a designer that a document loads and saves in. */
class ProjectFuzzHub : public CGlobalsServer
{
public:
    juce::Component* GetMainInterfaceComponent() override { return &mainComponent; }
    CEditableModule* GetModule() override { return module.get(); }
    KorvaleObjects* GetKorvaleObjectStuff() override { return &objects; }
    juce::File GetProjectsFolder() const override { return FuzzSupport::GetHome().getChildFile ("projects"); }

    juce::Component mainComponent;
    KorvaleObjects objects;
    std::unique_ptr<CEditableModule> module;
};

ProjectFuzzHub* hub = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::Initialise();
    hub = new ProjectFuzzHub();
    FuzzSupport::OnShutDown ([] { delete hub; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto file = FuzzSupport::WriteInput (data, size, "projects/input.kmod");

    if (! CEditableModule::ReadProjectFile (file).isValid())
        return 0;

    hub->module = std::make_unique<CEditableModule> (&hub->objects, hub);

    if (hub->module->LoadFromProjectFile (file))
        hub->module->SaveAs (FuzzSupport::GetHome().getChildFile ("projects/saved.kmod"), false);

    hub->module.reset();
    FuzzSupport::ClearTemporaryFolder();
    return 0;
}
