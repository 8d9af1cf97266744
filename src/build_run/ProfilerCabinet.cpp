/*
 * Narrows which store modules a test cabinet accepts while the designer runs as a profiler client.
 * The manager picks the kind of cabinet at creation, and a profiler cabinet then checks each item
 * against the hub's manufacturer list.
 */
#include "ProfilerCabinet.h"

#include "store/TCatItem.h"

CProfilerCabinet::CProfilerCabinet (KorvaleObjects* objects, int width, CGlobalsServer* server)
    : Cabinet (objects, width), globals (server)
{
}

bool CProfilerCabinet::CanLoadModule (const TCatItem& item) const
{
    // Without a hub or outside a profiler client nothing is refused; inside one, an empty
    // manufacturer list refuses every module.
    if (globals == nullptr || ! globals->IsRunningAsProfilerClient())
        return true;

    // The name must match exactly and the id text must be the item's id in decimal: "0042" is not 42.
    const auto id = juce::String (item.manufacturerID);

    for (const auto& manufacturer : globals->GetProfilerManufacturers())
        if (manufacturer.name == item.manufacturer && manufacturer.id == id)
            return true;

    return false;
}

CModuleDesignerCabinetManager::CModuleDesignerCabinetManager (KorvaleObjects* objects, CGlobalsServer* server)
    : CabinetMgr (objects, false), CGlobalsClient (server)
{
}

Cabinet* CModuleDesignerCabinetManager::CreateNewCabinet (KorvaleObjects* objectsToUse, int width)
{
    if (auto* server = GetGlobalsServer(); server != nullptr && server->IsRunningAsProfilerClient())
        return new CProfilerCabinet (objectsToUse, width, server);

    return CabinetMgr::CreateNewCabinet (objectsToUse, width);
}
