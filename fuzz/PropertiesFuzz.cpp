// Fuzz target: the module API's stored properties ("module-properties.xml" and
// "manufacturer-properties.xml"), read into the process-wide store.
#include "FuzzSupport.h"

#include "host_ui/GlobalProperties.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::Initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Both files get the same bytes, so one input is tried under each name.
    auto folder = GlobalProperties::GetPropertiesFolder();
    FuzzSupport::WriteInputTo (folder.getChildFile (GlobalProperties::moduleFileName), data, size);
    FuzzSupport::WriteInputTo (folder.getChildFile (GlobalProperties::manufacturerFileName), data, size);

    // The add and the destroy are paired within one run, with the read and the look-up between
    // them. The looked-up value is dropped: only the reading matters here.
    GlobalProperties::AddInstance();
    GlobalProperties::ReadProperties();
    GlobalProperties::GetModuleGlobalProperty ("module", "key");
    GlobalProperties::DestroyInstance();
    return 0;
}
