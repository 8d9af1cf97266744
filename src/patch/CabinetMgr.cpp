#include "CabinetMgr.h"
#include "app/KorvaleObjects.h"

CabinetMgr::CabinetMgr (KorvaleObjects* objectsToUse) : objects (objectsToUse), snapshotManager (objectsToUse)
{
    setOpaque (true);
    setWantsKeyboardFocus (false);

    if (objects != nullptr && objects->cabinetMgr == nullptr)
        objects->cabinetMgr = this;

    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        displayScale = display->scale;

    setComponentID ("CABINET_MGR");
}

CabinetMgr::~CabinetMgr()
{
    if (objects != nullptr && objects->cabinetMgr == this)
        objects->cabinetMgr = nullptr;
}

void CabinetMgr::RegisterModule (Module* module)
{
    modules.addIfNotAlreadyThere (module);
}

void CabinetMgr::UnregisterModule (Module* module)
{
    modules.removeFirstMatchingValue (module);
}
