/*
 * Keeps the rack: an ordered, owned list of cabinets stacked between a top and a bottom rail, with
 * the cable layer in front. Adding or removing a cabinet changes the list, optionally records an
 * undo step, then runs the layout, which derives one width and the content height from the
 * cabinets and reaches the children directly or through resized(). Selection is kept twice, as
 * lists of serial ids here and as flags on the modules and cabinets, so both must change together.
 * The cabinet list and the module registry have a lock each, held for single operations. Dialog
 * answers and application commands come back in here and end in the same add, remove and select
 * methods.
 */
#include "CabinetMgr.h"
#include "Cabinet.h"
#include "CabinetUndo.h"
#include "CaseSkins.h"
#include "audio/MTK.h"
#include "core/KorvaleObjects.h"
#include "host_ui/KorvaleInterface.h"
#include "host_ui/KorvaleToolTipManager.h"
#include "java/JavaModule.h"
#include "modules/IOModule.h"
#include "modules/PerformPanelModule.h"
#include "modules/Module.h"
#include "presets/PresetDB.h"

CabinetMgr::CabinetMgr (KorvaleObjects* objectsToUse, bool builtIns)
    : objects (objectsToUse), snapshotManager (objectsToUse),
      updateQueue (std::make_unique<ThreadSafeKorvaleComponentManager>())
{
    setOpaque (true);
    setWantsKeyboardFocus (false);

    // The first manager made for these objects becomes the shared one, and a later one leaves the
    // pointer alone. The destructor clears it under the matching condition, so destroying a second
    // manager does not unhook the first.
    if (objects != nullptr && objects->cabinetMgr == nullptr)
        objects->cabinetMgr = this;

    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        displayScale = display->scale;

    toolTipManager = std::make_unique<KorvaleToolTipManager> (this);

    cabinetsContent.setWantsKeyboardFocus (false);
    topRail = CaseSkins::TopRail ("Mahogany Wood");
    bottomRail = CaseSkins::BottomRail ("Mahogany Wood");
    railHeight = topRail.getHeight();
    addAndMakeVisible (cabinetsContent);

    // The cable layer lies over the whole rack, in front of the cabinets.
    cableMgr = std::make_unique<CableMgr> (objects, this);
    currentCabinetMove.objects = objects;
    cabinetDragLayer.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (cableMgr.get());

    defaultWidth = 600;
    // setSize() calls resized() at once, which uses cableMgr and railHeight, so the cable layer
    // and the rail images have to exist before this line.
    setSize (600, 400);
    SetCaseSkin ("Vinyl");
    setComponentID ("CABINET_MGR");

    mappingManager = std::make_unique<ControlMappingManager> (objects);

    if (builtIns)
        AddBuiltInCabinets();
}

void CabinetMgr::AddBuiltInCabinets()
{
    // The input/output module takes a cabinet of its own, which the user can neither remove
    // nor fill with other modules.
    auto* cabinet = CreateNewCabinet (objects, defaultWidth);
    cabinet->bRemovable = false;
    cabinet->bModulesMovable = false;
    // Index -1 appends, as a JUCE array insert takes a negative index to mean the end. The step is
    // not recorded, so undo cannot take a built-in cabinet away.
    Add (cabinet, -1, false);

    auto* module = new IOModule (objects);
    ioModule = module;
    cabinet->Add (module, { 0, 0 }, true);

    // The performance panel takes the next cabinet, just as fixed.
    auto* panelCabinet = CreateNewCabinet (objects, defaultWidth);
    panelCabinet->bRemovable = false;
    panelCabinet->bModulesMovable = false;
    Add (panelCabinet, -1, false);

    auto* panel = new PerformPanelModule (objects);
    performPanel = panel;
    panelCabinet->Add (panel, { 0, 0 }, true);
    // Adding the cabinets laid the rack out while they were still empty. The width depends on the
    // right-most module edge, so it is worked out again now that the modules are in.
    UpdateCabinetSizes (true);
}

void CabinetMgr::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff404040));

    if (topRail.isValid())
    {
        g.setTiledImageFill (topRail, 0, 0, 1.0f);
        g.fillRect (0, 0, getWidth(), railHeight);
    }

    if (bottomRail.isValid())
    {
        // The tile origin is the top of the rail, so the image starts at its own first row
        // wherever the content ends.
        g.setTiledImageFill (bottomRail, 0, contentHeight - railHeight, 1.0f);
        g.fillRect (0, contentHeight - railHeight, getWidth(), railHeight);
    }

    // When the component is taller than its content, the rest is filled dark: with a content
    // height of 800 and a height of 1000, rows 800 to 999. When it is not taller, the height comes
    // out as 0 and nothing is drawn.
    const int below = juce::jmin (getHeight(), contentHeight);
    g.setColour (juce::Colour (0xff282828));
    g.fillRect (0, below, getWidth(), getHeight() - below);

    if (bShowNewCabinetOutline)
        for (auto& r : newCabinetOutline)
        {
            g.setColour (juce::Colour (0x50fee600));
            g.fillRect (r);
            g.setColour (juce::Colours::black);
            g.drawRect (r, 1);
        }
}

// The order matters. DeleteAll() still calls the cable manager and lays the rack out, so cableMgr
// goes only after it. The keyboard goes first, which makes DeleteAll() skip its sustain step.
// Passing false removes the built-in cabinets too.
CabinetMgr::~CabinetMgr()
{
    qwertyKeyboard.reset();
    rubberBand.reset();
    toolTipManager->RemoveAll();
    toolTipManager.reset();
    DeleteAll (false);
    updateQueue->Clear();
    updateQueue.reset();
    cableMgr.reset();
    cabinets.clear();
    mappingManager.reset();

    if (objects != nullptr && objects->cabinetMgr == this)
        objects->cabinetMgr = nullptr;
}

// Creates the format manager on first use. The lock spans the test and the creation, so two
// threads asking at once get the same object. The manager owns the formats added to it.
juce::AudioPluginFormatManager& CabinetMgr::GetPluginFormatManager()
{
    const juce::ScopedLock sl (pluginFormatLock);

    if (pluginFormatManager == nullptr)
    {
        pluginFormatManager = std::make_unique<juce::AudioPluginFormatManager>();
        pluginFormatManager->addFormat (new juce::VST3PluginFormat());
        pluginFormatManager->addFormat (new juce::LV2PluginFormat());
    }

    return *pluginFormatManager;
}

// Registering a module twice leaves a single entry, so one UnregisterModule() is enough to take it
// out.
void CabinetMgr::RegisterModule (Module* module)
{
    const juce::ScopedLock sl (moduleLock);
    modules.addIfNotAlreadyThere (module);
}

// Takes the module out of the registry and out of both selection lists. rubberBandModules holds
// plain pointers, so an entry left behind would outlive its module. The serial id is read here, so
// the module must still be alive when this is called.
void CabinetMgr::UnregisterModule (Module* module)
{
    {
        const juce::ScopedLock sl (moduleLock);
        modules.removeFirstMatchingValue (module);
    }

    selectedModuleIDs.removeFirstMatchingValue (module->serialID);
    rubberBandModules.removeAllInstancesOf (module);
}

// Gives null for an id that is not registered. The selection code relies on this to skip ids whose
// module has gone. The lock covers the search only, not later use of the pointer.
Module* CabinetMgr::FindModule (unsigned int serialID)
{
    const juce::ScopedLock sl (moduleLock);

    for (auto* module : modules)
        if (module->serialID == serialID)
            return module;

    return nullptr;
}

// Calls FindModule() with moduleLock already held, which works because a JUCE CriticalSection can
// be entered again by the same thread. Holding it throughout keeps the module registered while its
// components are searched. The result is a weak reference, empty when either id is unknown.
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

// The tag is what OnSafeMsgButtonClicked() compares to tell the dialogs apart, so a dialog whose
// answer should have an effect needs a tag that is handled there.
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

// Carries out the answer to a dialog, chosen by its tag. An empty name returns false; the other
// paths return true, also for tags that need no action.
bool CabinetMgr::OnSafeMsgButtonClicked (juce::String tag, int result)
{
    if (tag == "save_cabinet" && result != 0)
    {
        // Trimmed before the test, so a name made only of spaces counts as empty.
        auto name = msgBox.GetTextResult().trim();

        if (name.isEmpty())
            return false;

        // Kept in a member because the question about replacing a file is answered in a later
        // call, which no longer has the name box's text to go by.
        pendingSaveCabinetName = name;

        if (SavedCabinetFile (name).existsAsFile())
        {
            // The question replaces the name box once that has closed.
            juce::Component::SafePointer<CabinetMgr> manager (this);
            // The call runs later from the message loop, when the manager may already be gone. The
            // safe pointer turns null in that case and the question is dropped.
            juce::MessageManager::callAsync (
                [manager, name]
                {
                    if (manager != nullptr)
                        manager->DoMsgBox ("saveOverExisting", TRANS ("Save Cabinet"),
                                           TRANS ("A saved cabinet of this name exists already. Replace it?") + " " +
                                               name,
                                           SafeMsgDialog::QuestionIcon, true);
                });
        }
        else
        {
            SavePendingCabinet();
        }

        return true;
    }

    if (tag == "saveOverExisting")
    {
        // Only result 3 saves. With another answer the existing file stays, and the pending name
        // is simply overwritten by the next save.
        if (result == 3)
            SavePendingCabinet();

        return true;
    }

    if (tag == "save_module_preset" && result != 0)
    {
        auto name = msgBox.GetTextResult();

        if (name.isEmpty())
            return false;

        // The dialog carries the module's id as text rather than a pointer. If the module was
        // removed while the box was open, the loop matches nothing and no preset is written.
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

int CabinetMgr::GetNumCabinets() const
{
    const juce::ScopedLock sl (cabinetsLock);
    return cabinets.size();
}

// An index outside the list gives null, as the JUCE array's operator[] checks its range.
Cabinet* CabinetMgr::GetCabinetAt (int index) const
{
    const juce::ScopedLock sl (cabinetsLock);
    return cabinets[index];
}

Cabinet* CabinetMgr::GetCabinet (unsigned int id) const
{
    // The count and the element are read under separate locks, so the list may have shrunk in
    // between; the null test covers that.
    for (int i = 0; i < GetNumCabinets(); ++i)
        if (auto* cabinet = GetCabinetAt (i); cabinet != nullptr && cabinet->serialID == id)
            return cabinet;

    return nullptr;
}

// Resolves the stored id on each call, so the id of a cabinet no longer in the list gives null
// instead of a stale pointer.
Cabinet* CabinetMgr::GetSelectedCabinet (int index) const
{
    if (! juce::isPositiveAndBelow (index, selectedCabinetIDs.size()))
        return nullptr;

    return GetCabinet (selectedCabinetIDs[index]);
}

// Lays the cabinets out before the cables are brought up to date, so these meet the new positions,
// then runs the layout once more on the result. During a module drag both layout passes return
// without doing anything.
void CabinetMgr::UpdateCabinetSizesAndCables()
{
    UpdateCabinetSizes (true);
    cableMgr->UpdateOtherCablesIfNecessary (false, true);
    UpdateCabinetSizes (true);
}

Cabinet* CabinetMgr::Add (int index, bool undoable)
{
    auto* cabinet = CreateNewCabinet (objects, defaultWidth);

    if (cabinet == nullptr)
        return nullptr;

    cabinet->setVisible (true);
    cabinetsContent.addChildComponent (cabinet, 0);

    {
        const juce::ScopedLock sl (cabinetsLock);
        cabinets.insert (index, cabinet);
    }

    // Recorded after the insertion because the record asks for the cabinet's index, and before the
    // selection, so the cabinet's selected flag is stored as it was before SelectCabinet() below
    // sets it.
    if (undoable)
        RecordCabinet (cabinet, CabinetAddRemoveUndo::add);

    UpdateCabinetSizesAndCables();
    SelectCabinet (cabinet->serialID, true, true, false);
    return cabinet;
}

// Takes ownership: from here on the list deletes the cabinet, unless Remove() is called with
// deleteIt false, which hands it back to the caller.
void CabinetMgr::Add (Cabinet* cabinet, int index, bool undoable)
{
    if (cabinet == nullptr)
        return;

    {
        const juce::ScopedLock sl (cabinetsLock);
        cabinets.insert (index, cabinet);
    }

    cabinet->setVisible (true);
    cabinetsContent.addChildComponent (cabinet, 0);

    if (undoable)
        RecordCabinet (cabinet, CabinetAddRemoveUndo::add);

    UpdateCabinetSizesAndCables();
    SelectCabinet (cabinet->serialID, true, true, false);
}

int CabinetMgr::IndexOfCabinet (const Cabinet* cabinet) const
{
    const juce::ScopedLock sl (cabinetsLock);
    return cabinets.indexOf (cabinet);
}

// Stores the cabinet's id and index rather than its pointer, as the cabinet may be deleted while
// the step stays in the history. It must be called while the cabinet is in the list, or the index
// would be -1. JUCE runs the action's perform() once right here, so for an addition the cabinet is
// already in place and for a removal it is still there.
void CabinetMgr::RecordCabinet (Cabinet* cabinet, int kind)
{
    auto* record = new CabinetAddRemoveUndo();
    record->objects = objects;
    record->kind = (CabinetAddRemoveUndo::TKind) kind;
    record->cabinetId = cabinet->serialID;
    record->index = IndexOfCabinet (cabinet);
    record->wasSelected = cabinet->IsSelected();
    undoManager.perform (record);
}

void CabinetMgr::Remove (Cabinet* cabinet, bool deleteIt, bool undoable)
{
    if (cabinet == nullptr)
        return;

    if (undoable)
    {
        // Each module removal names the transaction after its module; the step is the cabinet's.
        const auto name = undoManager.getCurrentTransactionName();

        // Goes from the last module down, so removals do not shift the indexes still to come. The
        // modules are recorded before the cabinet: undo runs a transaction backwards, so the
        // cabinet returns first and its modules then have a place to go.
        for (int i = cabinet->GetNumModules(); --i >= 0;)
            cabinet->Remove (cabinet->GetModuleAt (i), true, true);

        undoManager.setCurrentTransactionName (name);

        RecordCabinet (cabinet, CabinetAddRemoveUndo::remove);
    }

    // Has to happen while the cabinet is still in the list, since SelectCabinet() finds it by id.
    if (cabinet->IsSelected())
        SelectCabinet (cabinet->serialID, false, false, false);

    cabinetsContent.removeChildComponent (cabinet);

    {
        const juce::ScopedLock sl (cabinetsLock);
        cabinets.removeObject (cabinet, deleteIt);
    }

    UpdateCabinetSizesAndCables();
}

// Empties the rack without recording undo steps. With keepPermanent the cabinets marked as not
// removable stay and their modules go back to the default setup. Cables and buses go first, while
// the modules they belong to still exist.
void CabinetMgr::DeleteAll (bool keepPermanent)
{
    // Notes held on the QWERTY keyboard end before the modules that hear them go.
    if (qwertyKeyboard != nullptr && qwertyKeyboard->IsShowingOrHidden())
        qwertyKeyboard->SetSustain (false);

    cableMgr->DeleteAll();
    busManager.Clear();
    selectedCabinetIDs.clear();

    if (auto* panel = performPanel.get())
        panel->ClearNames();

    // Counts down because removing an entry moves the later ones forward.
    for (int i = GetNumCabinets(); --i >= 0;)
    {
        auto* cabinet = GetCabinetAt (i);

        if (keepPermanent && ! cabinet->bRemovable)
        {
            for (int m = 0; m < cabinet->GetNumModules(); ++m)
                cabinet->GetModuleAt (m)->SetDefaultSetup();

            continue;
        }

        cabinetsContent.removeChildComponent (cabinet);
        const juce::ScopedLock sl (cabinetsLock);
        cabinets.remove (i, true);
    }

    UpdateCabinetSizesAndCables();
}

void CabinetMgr::Reset()
{
    // The rack must not run while its modules and cables go.
    if (auto* io = ioModule.get())
        io->PauseMixing (true, false);

    DeleteAll (true);
    selectedModuleIDs.clear();
    repaint();

    // The input/output module sits in a cabinet that is not removable, so DeleteAll (true) has
    // left it in place and mixing can go on. In a rack built without the built-in cabinets the
    // reference is empty and both calls are skipped.
    if (auto* io = ioModule.get())
        io->PauseMixing (false, false);
}

// Finds a cabinet that may take modules: the first selected one, else the first in the rack, else
// a new one at the end. Built-in cabinets are passed over even when selected. The new cabinet is
// recorded in whatever transaction is open, so it is undone together with the caller's step.
Cabinet* CabinetMgr::GetAvailableCabinet()
{
    if (auto* selected = GetSelectedCabinet (0); selected != nullptr && selected->bModulesMovable)
        return selected;

    for (int i = 0; i < GetNumCabinets(); ++i)
        if (auto* cabinet = GetCabinetAt (i); cabinet->bModulesMovable)
            return cabinet;

    return Add (-1, true);
}

// With all set to false, cabinets whose modules are fixed are left out, and with them the built-in
// modules.
int CabinetMgr::NumModules (bool all) const
{
    int total = 0;

    for (int i = 0; i < GetNumCabinets(); ++i)
        if (auto* cabinet = GetCabinetAt (i); all || cabinet->bModulesMovable)
            total += cabinet->GetNumModules();

    return total;
}

// Counts cabinets from the top but the modules inside each from the last to the first. With
// cabinets of 2 and 3 modules, index 0 is module 1 of the first cabinet and index 1 its module 0;
// index 2 brings the total to 5 and gives module 5 - 1 - 2 = 2 of the second. An index past the
// end gives null.
Module* CabinetMgr::GetModuleByIndex (int index) const
{
    if (index < 0)
        return nullptr;

    int total = 0;

    for (int i = 0; i < GetNumCabinets(); ++i)
    {
        auto* cabinet = GetCabinetAt (i);
        total += cabinet->GetNumModules();

        if (total > index)
            return cabinet->GetModuleAt (total - 1 - index);
    }

    return nullptr;
}

// Searches the modules placed in cabinets, not the registry that FindComponent() uses, and needs
// no module id. References whose component has gone are skipped.
KorvaleComponent* CabinetMgr::GetKorvaleComponent (unsigned int id) const
{
    for (int i = 0; i < GetNumCabinets(); ++i)
    {
        auto* cabinet = GetCabinetAt (i);

        for (int m = 0; m < cabinet->GetNumModules(); ++m)
            for (auto& reference : cabinet->GetModuleAt (m)->components)
                if (auto* c = reference.get(); c != nullptr && c->serialID == id)
                    return c;
    }

    return nullptr;
}

Module* CabinetMgr::FindModuleByUniqueID (const juce::String& id) const
{
    const juce::ScopedLock sl (moduleLock);

    for (auto* module : modules)
        if (module->moduleID.toString() == id)
            return module;

    return nullptr;
}

void CabinetMgr::FixModulesAfterLoad()
{
    for (int i = 0; i < GetNumCabinets(); ++i)
    {
        auto* cabinet = GetCabinetAt (i);

        if (! cabinet->bModulesMovable)
            continue;

        Module* previous = nullptr;

        // Relies on the modules being sorted by x. If one ends at 200 and the next starts at 200,
        // that one moves to 201; a start of 201 is left alone. The move takes effect at once, so
        // the following module is compared with the new edge and a push can run along the whole
        // row.
        for (int m = 0; m < cabinet->GetNumModules(); ++m)
        {
            auto* module = cabinet->GetModuleAt (m);

            // A loaded module keeps a pixel of space to the one before it: touching counts as overlap.
            if (previous != nullptr && module->getX() <= previous->getRight())
                Cabinet::MoveModuleToPosition (module, previous->getRight() + 1);

            previous = module;
        }
    }

    // Pushed modules may now reach past the old right edge, so the common width is worked out
    // again.
    UpdateCabinetSizes (true);
}

//==============================================================================
int CabinetMgr::MinCabinetWidth (bool useDefault) const
{
    // Without the default the result can fall below defaultWidth, down to 0 for a rack with no
    // cabinets.
    int width = useDefault ? defaultWidth : 0;

    for (int i = 0; i < GetNumCabinets(); ++i)
        width = juce::jmax (width, GetCabinetAt (i)->GetMinWidth (false));

    return width;
}

int CabinetMgr::CabinetWidthSize() const
{
    if (GetNumCabinets() == 0)
        return defaultWidth;

    // The first cabinet can speak for the others because UpdateCabinetSizes() gives the stacked
    // cabinets one common width.
    return GetCabinetAt (0)->getWidth();
}

void CabinetMgr::StackCabinets()
{
    // Positions are relative to cabinetsContent, which already starts below the top rail, so the
    // first cabinet sits at 0. A cabinet without a parent takes up no height.
    int y = 0;

    for (int i = 0; i < GetNumCabinets(); ++i)
        if (auto* cabinet = GetCabinetAt (i); cabinet->getParentComponent() != nullptr)
        {
            cabinet->setTopLeftPosition (0, y);
            y += cabinet->getHeight();
        }
}

// Gives the cabinets the width of the widest one's needs and derives the content height from their
// stack. It does nothing during a module drag, so the rack keeps its size until a call made after
// the drag.
void CabinetMgr::UpdateCabinetSizes (bool useDefault)
{
    if (bModuleDragActive)
        return;

    const int minWidth = MinCabinetWidth (useDefault);
    int total = 0;

    for (int i = 0; i < GetNumCabinets(); ++i)
        if (auto* cabinet = GetCabinetAt (i); cabinet->getParentComponent() != nullptr)
        {
            cabinet->setTopLeftPosition (0, total);
            cabinet->SetWidth (minWidth);
            total += cabinet->getHeight();
        }

    // With rails of 20 and two cabinets of 380 the content is 760 + 40 = 800 high, and
    // cabinetsContent covers the 760 from y = 20 on.
    contentHeight = total + 2 * railHeight;

    // setSize() with an unchanged size would not trigger resized(), so the work done there is
    // repeated here by hand. In the other branch resized() does it.
    if (getWidth() == minWidth && getHeight() == contentHeight)
    {
        cableMgr->setBounds (0, 0, minWidth, contentHeight);
        cabinetsContent.setBounds (0, railHeight, minWidth, juce::jmax (0, contentHeight - 2 * railHeight));

        if (! bCabinetDragActive)
            StackCabinets();

        repaint();
    }
    else
    {
        setSize (minWidth, contentHeight);
    }
}

void CabinetMgr::resized()
{
    cableMgr->setBounds (getLocalBounds());
    cabinetsContent.setBounds (0, railHeight, getWidth(), juce::jmax (0, contentHeight - 2 * railHeight));

    if (! bCabinetDragActive)
        StackCabinets();
}

void CabinetMgr::SetCaseSkin (juce::String name)
{
    if (name.isEmpty())
        name = "Zorrel Wood";

    topRail = CaseSkins::TopRail (name);
    bottomRail = CaseSkins::BottomRail (name);
    // The top image sets the height for both rails; paint() draws the bottom one equally high.
    railHeight = topRail.getHeight();
    // Holds the name really used, so an empty request is remembered as the fallback skin.
    caseSkinName = name;

    for (int i = 0; i < GetNumCabinets(); ++i)
        GetCabinetAt (i)->SetCaseSkin (name);

    repaint();
}

//==============================================================================
void CabinetMgr::SelectModule (unsigned int id, bool select, bool exclusive)
{
    // The old selection is cleared before the id is looked up, so an exclusive call with an
    // unknown id still leaves nothing selected.
    if (exclusive)
    {
        for (int i = 0; i < GetNumCabinets(); ++i)
            GetCabinetAt (i)->SetSelected (false);

        selectedCabinetIDs.clear();

        for (auto selectedId : selectedModuleIDs)
            if (auto* module = FindModule (selectedId))
            {
                module->selected = false;
                module->repaint();
            }

        selectedModuleIDs.clear();
    }

    auto* module = FindModule (id);

    if (module == nullptr)
        return;

    auto* cabinet = module->cabinet;
    const bool selectable = cabinet == nullptr || cabinet->bModulesSelectable;

    // Adds the module's cabinet to the selection without clearing other cabinets or modules.
    // SelectCabinet() can do this without calling back into SelectModule(), so the two do not
    // loop.
    auto selectItsCabinet = [this, cabinet]
    {
        if (cabinet != nullptr && ! cabinet->IsSelected())
            SelectCabinet (cabinet->serialID, true, false, false);
    };

    // Selecting a module again only makes sure that its cabinet is selected. Unselecting it leaves
    // the cabinet selected.
    if (selectedModuleIDs.contains (id))
    {
        if (! select && selectable)
        {
            selectedModuleIDs.removeFirstMatchingValue (id);
            module->selected = false;
            module->repaint();
        }
        else if (select)
        {
            selectItsCabinet();
        }

        return;
    }

    if (! select)
        return;

    selectItsCabinet();

    // A click on a module that cannot be selected still selects its cabinet, which is why this
    // test comes after that step.
    if (! selectable)
        return;

    selectedModuleIDs.add (id);
    const bool wasSelected = module->selected;
    module->selected = true;

    // Focus is taken only on a real change and only when the module is on screen, which JUCE
    // requires for grabKeyboardFocus().
    if (! wasSelected && module->isShowing())
        module->grabKeyboardFocus();

    module->repaint();
}

// Both clearing steps run before the lookup, so they take effect even when the id belongs to no
// cabinet. Without unselectOtherCabinets the cabinet joins the ones already selected.
void CabinetMgr::SelectCabinet (unsigned int id, bool select, bool unselectOtherCabinets, bool unselectModules)
{
    if (unselectModules)
    {
        for (auto selectedId : selectedModuleIDs)
            if (auto* module = FindModule (selectedId))
            {
                module->selected = false;
                module->repaint();
            }

        selectedModuleIDs.clear();
    }

    if (unselectOtherCabinets)
    {
        for (int i = 0; i < GetNumCabinets(); ++i)
            GetCabinetAt (i)->SetSelected (false);

        selectedCabinetIDs.clear();
    }

    auto* cabinet = GetCabinet (id);

    if (cabinet == nullptr)
        return;

    if (select)
        selectedCabinetIDs.addIfNotAlreadyThere (id);
    else
        selectedCabinetIDs.removeFirstMatchingValue (id);

    cabinet->SetSelected (select);
}

void CabinetMgr::UnselectAll()
{
    // Only the two clearing flags matter here. With select false the result is the same whether or
    // not a cabinet has the id 0.
    SelectCabinet (0, false, true, true);
}

// Selects the modules of one cabinet, or of the whole rack when given null. Cabinets lose their
// selection, modules already selected elsewhere keep theirs, and cabinets with fixed modules are
// passed over.
void CabinetMgr::SelectAllModules (Cabinet* only)
{
    for (int i = 0; i < GetNumCabinets(); ++i)
        GetCabinetAt (i)->SetSelected (false);

    selectedCabinetIDs.clear();

    for (int i = 0; i < GetNumCabinets(); ++i)
    {
        auto* cabinet = GetCabinetAt (i);

        if ((only != nullptr && cabinet != only) || ! cabinet->bModulesMovable)
            continue;

        for (int m = 0; m < cabinet->GetNumModules(); ++m)
        {
            auto* module = cabinet->GetModuleAt (m);

            if (! module->selected)
            {
                module->selected = true;

                if (module->isShowing())
                    module->grabKeyboardFocus();

                module->repaint();
            }

            selectedModuleIDs.addIfNotAlreadyThere (module->serialID);
        }
    }
}

void CabinetMgr::RemoveSelectedModules()
{
    const auto name = juce::translate (selectedModuleIDs.size() == 1 ? "Remove Module" : "Remove Modules");
    undoManager.beginNewTransaction (name);
    juce::Array<Cabinet*> toAlign;
    int removed = 0;

    // Loops over a copy, because UnregisterModule() takes ids out of selectedModuleIDs and would
    // change the list under the loop.
    for (auto id : juce::Array<unsigned int> (selectedModuleIDs))
    {
        auto* module = FindModule (id);

        if (module == nullptr || ! module->CanBeDeletedByUser() || module->cabinet == nullptr)
            continue;

        if (module->cabinet->bAutoAlign)
            toAlign.addIfNotAlreadyThere (module->cabinet);

        module->cabinet->Remove (module, true, true);
        ++removed;
    }

    // Packing waits until the removals are done, so each cabinet is aligned once. Passing false
    // keeps the moves in the same transaction, and one undo brings back modules and positions.
    for (auto* cabinet : toAlign)
        cabinet->AlignModules (Cabinet::left, false);

    // Each removal names the step after its own module: one module keeps that name, a step that
    // holds several is named for them all.
    if (removed > 1)
        undoManager.setCurrentTransactionName (name);
    selectedModuleIDs.clear();
}

// Draws and updates the rubber band for each drag event. The first call creates it and, unless
// Ctrl is held, clears the module selection; later calls resize the band and compare it with the
// modules again.
void CabinetMgr::DrawSelectionRect (const juce::MouseEvent& e)
{
    if (rubberBand == nullptr)
    {
        rubberBandModules.clear();
        struct Band : juce::Component
        {
            void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0x96FEE600)); }
        };
        rubberBand = std::make_unique<Band>();
        rubberBand->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (rubberBand.get());
        // Drag events now repeat even while the mouse is still, so the band keeps growing while
        // the timer scrolls the rack beneath it.
        beginDragAutoRepeat (50);
        startTimer (50);
        rubberBandSourceIndex = e.source.getIndex();

        if (! e.mods.isCtrlDown())
        {
            for (auto id : selectedModuleIDs)
                if (auto* module = FindModule (id))
                {
                    module->selected = false;
                    module->repaint();
                }

            selectedModuleIDs.clear();
        }
    }

    // Drags from another mouse or finger must not move a band that the first one started.
    if (e.source.getIndex() != rubberBandSourceIndex)
        return;

    const auto press = getLocalPoint (e.eventComponent, e.getMouseDownPosition());
    const auto now = getLocalPoint (e.eventComponent, e.getPosition());
    // Ordering the corners lets the drag go in any direction: a press at (300, 200) dragged to
    // (100, 250) gives x 100, y 200, width 200, height 50.
    auto area = juce::Rectangle<int>::leftTopRightBottom (juce::jmin (press.x, now.x), juce::jmin (press.y, now.y),
                                                          juce::jmax (press.x, now.x), juce::jmax (press.y, now.y));
    area.setSize (juce::jmax (1, area.getWidth()), juce::jmax (1, area.getHeight()));
    rubberBand->setBounds (area);

    for (int i = 0; i < GetNumCabinets(); ++i)
    {
        auto* cabinet = GetCabinetAt (i);

        if (! cabinet->bModulesSelectable)
            continue;

        for (int m = 0; m < cabinet->GetNumModules(); ++m)
        {
            auto* module = cabinet->GetModuleAt (m);
            const auto bounds = getLocalArea (module->getParentComponent(), module->getBounds());
            // Touching is enough: the edges count as inside.
            const bool touches = bounds.getX() <= area.getRight() && area.getX() <= bounds.getRight() &&
                                 bounds.getY() <= area.getBottom() && area.getY() <= bounds.getBottom();

            if (touches && ! module->selected)
            {
                SelectModule (module->serialID, true, false);
                rubberBandModules.addIfNotAlreadyThere (module);
            }
            else if (! touches && module->selected && rubberBandModules.contains (module))
            {
                // Only modules that this band picked up are dropped when it leaves them. One
                // selected before a Ctrl drag is not in rubberBandModules and stays selected.
                SelectModule (module->serialID, false, false);
                rubberBandModules.removeFirstMatchingValue (module);
            }
        }
    }
}

void CabinetMgr::HideSelectionRect (const juce::MouseEvent& e)
{
    if (e.source.getIndex() != rubberBandSourceIndex)
        return;

    rubberBandModules.clear();

    if (rubberBand != nullptr)
    {
        beginDragAutoRepeat (0);
        stopTimer();
        rubberBand.reset();
    }

    // No input source has the index -1, so stray drag or release events are ignored until a new
    // band sets the index.
    rubberBandSourceIndex = -1;
}

// Uses the same timer and drag repeat as the rubber band, so ending either one stops them for
// both.
void CabinetMgr::EnableAutoScroll (bool enable)
{
    if (enable)
    {
        beginDragAutoRepeat (50);
        startTimer (50);
    }
    else
    {
        beginDragAutoRepeat (0);
        stopTimer();
    }
}

void CabinetMgr::timerCallback()
{
    // Runs every 50 ms during module drags and rubber bands: a mouse held near the edge of the
    // view that shows the rack scrolls it, and the drag follows through its auto-repeat.
    if (scrollView == nullptr)
        return;

    for (auto& source : juce::Desktop::getInstance().getMouseSources())
    {
        if (source.isDragging())
        {
            // Follows the first source found dragging and ignores the others, so two fingers
            // cannot pull the view in different directions.
            scrollView->AutoScrollRack (source.getScreenPosition().roundToInt(), autoScrollBorder, autoScrollMaxSpeed);
            return;
        }
    }
}

//==============================================================================
juce::ApplicationCommandTarget* CabinetMgr::getNextCommandTarget()
{
    // The host main window passes on what the rack does not handle.
    if (objects != nullptr && objects->mainWindow != nullptr)
        return dynamic_cast<juce::ApplicationCommandTarget*> (objects->mainWindow);

    // Continues with the target after nextCommandTarget, not with that target itself, because
    // perform() has already handed it the command.
    return nextCommandTarget != nullptr ? nextCommandTarget->getNextCommandTarget() : nullptr;
}

void CabinetMgr::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    // A rack standing in for another command table serves that table, with its keys.
    if (nextCommandTarget != nullptr)
    {
        nextCommandTarget->getAllCommands (commands);
        return;
    }

    commands.addArray ({ addEmptyCabinetCommand, selectAllModulesCommand, removeSelectedModulesCommand, addLabelCommand,
                         randomizeModuleCommand });
}

void CabinetMgr::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    if (nextCommandTarget != nullptr)
    {
        nextCommandTarget->getCommandInfo (commandID, result);
        return;
    }

    // JUCE's command modifier is Cmd on macOS and Ctrl elsewhere, so one entry serves the
    // platforms.
    const auto command = juce::ModifierKeys::commandModifier;
    const bool hostWindow = objects != nullptr && objects->mainWindow != nullptr;

    switch (commandID)
    {
        case addEmptyCabinetCommand:
            result.setInfo (TRANS ("Add Empty Cabinet"), TRANS ("Adds a new cabinet to place modules in."), "Cabinets",
                            0);
            result.addDefaultKeypress ('b', command);
            break;

        case selectAllModulesCommand:
            result.setInfo (TRANS ("Select All Modules"), TRANS ("Select all modules in cabinet"), "Cabinets", 0);
            result.addDefaultKeypress ('a', command);
            // The count includes the fixed modules. With the two built-in ones present, three
            // means that at least one other module is in the rack.
            result.setActive (NumModules (true) >= 3);
            break;

        case removeSelectedModulesCommand:
            result.setInfo (TRANS ("Remove Selected Modules"), TRANS ("Removes all selected modules"), "Cabinets", 0);
            result.addDefaultKeypress (juce::KeyPress::deleteKey, 0);
            break;

        case addLabelCommand:
            result.setInfo (TRANS ("Add Label"), TRANS ("Adds a label to the current module"), "Modules", 0);
            result.addDefaultKeypress ('l', command);
            result.setActive (hostWindow);
            break;

        case randomizeModuleCommand:
            result.setInfo (TRANS ("Randomize Module"), TRANS ("Randomizes controls on current module"), "Modules", 0);
            result.addDefaultKeypress ('r', command);
            result.setActive (hostWindow);
            break;

        default:
            break;
    }
}

// Returns false for an unknown command, which lets JUCE try the next target. The two commands for
// the last clicked module return true even when that module is gone, so they end here without
// effect.
bool CabinetMgr::perform (const InvocationInfo& info)
{
    if (nextCommandTarget != nullptr)
        return nextCommandTarget->perform (info);

    switch (info.commandID)
    {
        case addEmptyCabinetCommand:
            // Add() records into the open transaction, so a new one is started here to make the
            // cabinet an undo step of its own.
            undoManager.beginNewTransaction (TRANS ("Add Cabinet"));
            Add (-1, true);
            return true;

        case selectAllModulesCommand:
            SelectAllModules (nullptr);
            return true;

        case removeSelectedModulesCommand:
            RemoveSelectedModules();
            return true;

        case addLabelCommand:
            // The note goes 45 pixels left of the last click, kept within the module: a click at x
            // = 30 gives -15 and so 0, while x = 200 in a module 300 wide gives 155.
            if (auto* module = FindModule (lastClickedModuleID))
                module->AddModuleNote ({},
                                       { juce::jlimit (0, module->getWidth(), lastClickPosition.x - 45),
                                         juce::jlimit (0, module->getHeight(), lastClickPosition.y) },
                                       true, true);
            return true;

        case randomizeModuleCommand:
            if (auto* module = FindModule (lastClickedModuleID))
                module->RandomizeModule();
            return true;

        default:
            return false;
    }
}
