#include "CabinetMgr.h"
#include "Cabinet.h"
#include "core/KorvaleObjects.h"
#include "host_ui/KorvaleToolTipManager.h"
#include "java/JavaModule.h"
#include "modules/Module.h"
#include "presets/PresetDB.h"

CabinetMgr::CabinetMgr (KorvaleObjects* objectsToUse, bool)
    : objects (objectsToUse), snapshotManager (objectsToUse),
      updateQueue (std::make_unique<ThreadSafeKorvaleComponentManager>())
{
    setOpaque (true);
    setWantsKeyboardFocus (false);

    if (objects != nullptr && objects->cabinetMgr == nullptr)
        objects->cabinetMgr = this;

    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        displayScale = display->scale;

    toolTipManager = std::make_unique<KorvaleToolTipManager> (this);
    cableMgr = std::make_unique<CableMgr> (objects, this);
    addAndMakeVisible (cableMgr.get());

    setViewedComponent (&cabinetsContent, false);

    setSize (600, 400);
    setComponentID ("CABINET_MGR");
}

void CabinetMgr::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff282828));
}

CabinetMgr::~CabinetMgr()
{
    toolTipManager->RemoveAll();
    toolTipManager.reset();
    updateQueue->Clear();
    updateQueue.reset();
    cableMgr.reset();
    cabinets.clear();
    setViewedComponent (nullptr, false);

    if (objects != nullptr && objects->cabinetMgr == this)
        objects->cabinetMgr = nullptr;
}

void CabinetMgr::RegisterModule (Module* module)
{
    const juce::ScopedLock sl (moduleLock);
    modules.addIfNotAlreadyThere (module);
}

void CabinetMgr::UnregisterModule (Module* module)
{
    {
        const juce::ScopedLock sl (moduleLock);
        modules.removeFirstMatchingValue (module);
    }

    selectedModules.removeFirstMatchingValue (module->serialID);
}

void CabinetMgr::SelectModule (unsigned int serialID, bool select, bool exclusive)
{
    if (exclusive)
    {
        for (auto id : selectedModules)
        {
            if (auto* module = FindModule (id))
            {
                module->selected = false;
                module->repaint();
            }
        }

        selectedModules.clear();
    }

    auto* module = FindModule (serialID);

    if (module == nullptr)
        return;

    if (selectedModules.contains (serialID) && ! select)
    {
        selectedModules.removeFirstMatchingValue (serialID);
        module->selected = false;
        module->repaint();
        return;
    }

    selectedModules.addIfNotAlreadyThere (serialID);
    module->selected = true;

    if (module->isShowing())
        module->grabKeyboardFocus();

    module->repaint();
}

Module* CabinetMgr::FindModule (unsigned int serialID)
{
    const juce::ScopedLock sl (moduleLock);

    for (auto* module : modules)
        if (module->serialID == serialID)
            return module;

    return nullptr;
}

juce::WeakReference<KorvaleComponent> CabinetMgr::FindComponent (unsigned int moduleSerialID,
                                                                 unsigned int componentSerialID)
{
    const juce::ScopedLock sl (moduleLock);

    if (auto* module = FindModule (moduleSerialID))
        for (auto& reference : module->components)
            if (auto* c = reference.get(); c != nullptr && c->serialID == componentSerialID)
                return c;

    return {};
}

void CabinetMgr::DoMsgBox (juce::String tag, juce::String title, juce::String message,
                           SafeMsgDialog::AlertIconType icon, bool yesNo)
{
    if (yesNo)
        msgBox.showYesNoBox (tag, icon, title, message, {}, {}, {});
    else
        msgBox.showMessageBox (tag, icon, title, message, {}, {});
}

void CabinetMgr::DoMsgBoxWithEdit (juce::String tag, juce::String title, juce::String message,
                                   SafeMsgDialog::AlertIconType icon, juce::var value, juce::String buttonText)
{
    msgBox.showGetTextBox (tag, icon, title, message, buttonText, value, {});
}

bool CabinetMgr::OnSafeMsgButtonClicked (juce::String tag, int result)
{
    if (tag == "save_module_preset" && result != 0)
    {
        auto name = msgBox.GetTextResult();

        if (name.isEmpty())
            return false;

        for (auto* module : modules)
        {
            if (module->moduleID.toString() == msgBox.mUserValue.toString())
            {
                if (auto* javaModule = dynamic_cast<JavaModule*> (module);
                    javaModule != nullptr && ! PresetDB::GetInstance()->SaveModulePreset (javaModule, name))
                {
                    juce::Component::SafePointer<CabinetMgr> manager (this);
                    juce::MessageManager::callAsync (
                        [manager, name]
                        {
                            if (manager != nullptr)
                                manager->DoMsgBox ("save_module_preset_failed", "Save Module Preset",
                                                   TRANS ("The module preset could not be saved:") + " " + name,
                                                   SafeMsgDialog::WarningIcon, false);
                        });
                }

                break;
            }
        }
    }

    return true;
}

bool CabinetMgr::OnDialogClose (juce::String)
{
    return true;
}

//==============================================================================
Cabinet* CabinetMgr::CreateNewCabinet (KorvaleObjects* objectsToUse, int width)
{
    return new Cabinet (objectsToUse, width);
}

Cabinet* CabinetMgr::Add (int index, bool)
{
    auto* cabinet = CreateNewCabinet (objects, MinCabinetWidth);

    if (cabinet == nullptr)
        return nullptr;

    cabinetsContent.addAndMakeVisible (cabinet);
    cabinets.insert (index, cabinet);
    UpdateCabinetSizes (true);
    SelectCabinet (cabinet);
    return cabinet;
}

void CabinetMgr::SelectCabinet (Cabinet* cabinet)
{
    for (auto* c : cabinets)
        c->SetSelected (c == cabinet);
}

void CabinetMgr::UpdateCabinetSizes (bool useMinimum)
{
    int width = useMinimum ? MinCabinetWidth : 0;

    for (auto* cabinet : cabinets)
        width = juce::jmax (width, cabinet->GetModulesWidth());

    if (bWidenCabinetsToView)
        width = juce::jmax (width, getMaximumVisibleWidth());

    auto position = getViewPosition();
    int y = 0;

    for (auto* cabinet : cabinets)
    {
        cabinet->setBounds (0, y, width, cabinet->getHeight());
        y += cabinet->getHeight();
    }

    cabinetsContent.setSize (width, y);
    setViewPosition (position);
}
