#pragma once

#include "CableMgr.h"
#include "host_ui/SafeMsgDialog.h"
#include "mapping/SnapshotManager.h"
#include "modules/ThreadSafeOperations.h"

#include <juce_gui_basics/juce_gui_basics.h>

struct KorvaleObjects;
class Module;
class Cabinet;
class KorvaleToolTipManager;

/**
    The rack of one patch: the scrolling view of its cabinets, and the owner of what belongs to
    the patch as a whole (the registry of every live module, the undo manager every patch edit
    is performed on, the variations manager, the cable manager, the update queue). Every host object reaches it
    through the KorvaleObjects record; in-window dialogs find it by its component ID
    "CABINET_MGR" and it broadcasts "safedialog_showing" and "safedialog_closing".

    Message thread only, except the lookups that say otherwise.
*/
class CabinetMgr : public juce::Viewport, public SafeDialogListener, public juce::ActionBroadcaster
{
public:
    /** With builtIns the host's own cabinets with the built-in modules are made too (the designer passes false). */
    CabinetMgr (KorvaleObjects* objects, bool builtIns);
    ~CabinetMgr() override;

    /** Called by the module constructors and destructor. */
    void RegisterModule (Module* module);
    void UnregisterModule (Module* module);

    /** Shows the manager's own message box: a yes/no box (Yes 3, No 2) or an OK box (1). */
    void DoMsgBox (juce::String tag, juce::String title, juce::String message, SafeMsgDialog::AlertIconType icon,
                   bool yesNo);

    /** Shows the manager's text-entry box; `value` travels with it to the answer. */
    void DoMsgBoxWithEdit (juce::String tag, juce::String title, juce::String message,
                           SafeMsgDialog::AlertIconType icon, juce::var value, juce::String buttonText);

    /** The manager is opaque: the dark backdrop covers whatever the cabinets leave free. */
    void paint (juce::Graphics& g) override;

    bool OnSafeMsgButtonClicked (juce::String tag, int result) override;
    bool OnDialogClose (juce::String tag) override;

    /** Changes the module selection; `exclusive` first empties it. A selected module given
        `select` false leaves the selection; otherwise the module joins it and takes the focus. */
    void SelectModule (unsigned int serialID, bool select, bool exclusive);

    /** The live module with that serial id, or null. Any thread, under the module lock. */
    Module* FindModule (unsigned int serialID);

    /** The registered component with that serial id of the live module with that serial id. Any thread. */
    juce::WeakReference<KorvaleComponent> FindComponent (unsigned int moduleSerialID, unsigned int componentSerialID);

    /** The queue that applies component changes made on other threads. */
    ThreadSafeKorvaleComponentManager& GetUpdateQueue() { return *updateQueue; }

    CableMgr* GetCableMgr() const { return cableMgr.get(); }

    /** Makes a new cabinet (CreateNewCabinet with the new-cabinet width), shows it in the rack at
        index (-1 appends), fits the sizes and selects it; undoable is not recorded yet. */
    Cabinet* Add (int index, bool undoable);

    /** The cabinet a new one is made as; derived managers make their own kinds. */
    virtual Cabinet* CreateNewCabinet (KorvaleObjects* objectsToUse, int width);

    int GetNumCabinets() const { return cabinets.size(); }
    Cabinet* GetCabinet (int index) const { return cabinets[index]; }

    /** Gives every cabinet the largest of the minimum widths (the new-cabinet width too with
        useMinimum, the visible width when widening is on), stacks them and sizes the content. */
    void UpdateCabinetSizes (bool useMinimum);

    /** Selects one cabinet (null: none); every other one is shown unselected. */
    void SelectCabinet (Cabinet* cabinet);

    /** The width of a new cabinet, which is also the least width of every cabinet. */
    int MinCabinetWidth = 600;

    /** Every cabinet is widened to the visible width of the view. */
    bool bWidenCabinetsToView = false;
    SafeMsgDialog& GetMsgBox() { return msgBox; }

    KorvaleObjects* objects = nullptr;
    juce::UndoManager undoManager;

    /** The main display's scale factor, read once at construction. */
    double displayScale = 1.0;

    /** True while a file dialog of a module is open. */
    bool bFileDialogOpen = false;

    /** Every live module, in registration order. */
    juce::Array<Module*> modules;

    /** Guards the list of modules and their component registries against Java threads' lookups. */
    juce::CriticalSection moduleLock;

    SnapshotManager snapshotManager;

    /** Serial ids of the selected modules, in selection order. */
    juce::Array<unsigned int> selectedModules;

    /** The module clicked last and where, in its own coordinates. */
    unsigned int lastClickedModule = 0;
    juce::Point<int> lastClickPosition;

    /** The style of labels added later: the one last chosen for any label. */
    juce::String labelStyle;

    /** The value tooltips of the controls in the manager's modules. */
    std::unique_ptr<KorvaleToolTipManager> toolTipManager;

private:
    std::unique_ptr<ThreadSafeKorvaleComponentManager> updateQueue;
    SafeMsgDialog msgBox{ this, this };
    std::unique_ptr<CableMgr> cableMgr;

    /** The scrolled component that holds the cabinets, top to bottom. */
    juce::Component cabinetsContent;
    juce::OwnedArray<Cabinet> cabinets;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CabinetMgr)
    JUCE_DECLARE_NON_COPYABLE (CabinetMgr)
};
