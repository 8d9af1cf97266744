#pragma once

#include "BusManager.h"
#include "CabinetUndo.h"
#include "CableMgr.h"
#include "DragModuleContainer.h"
#include "ModuleUndo.h"
#include "RackScrollView.h"
#include "host_ui/SafeMsgDialog.h"
#include "mapping/ControlMappingManager.h"
#include "mapping/SnapshotManager.h"
#include "modules/AboutModuleBox.h"
#include "modules/ThreadSafeOperations.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

struct KorvaleObjects;
struct TCatItem;
class Module;
class Cabinet;
class IOModule;
class PerformPanelModule;
class MTK;
class KorvaleToolTipManager;
class KorvaleTransport;

/**
    The rack of one patch: the scrolling view of its cabinets, and the owner of what belongs to
    the patch as a whole (the registry of every live module, the undo manager every patch edit
    is performed on, the variations manager, the cable manager, the update queue). Every host object reaches it
    through the KorvaleObjects record; in-window dialogs find it by its component ID
    "CABINET_MGR" and it broadcasts "safedialog_showing" and "safedialog_closing".

    Message thread only, except the lookups that say otherwise.
*/
class CabinetMgr : public juce::Viewport,
                   private juce::Timer,
                   public SafeDialogListener,
                   public juce::ActionBroadcaster,
                   public juce::ApplicationCommandTarget,
                   public juce::DragAndDropTarget
{
public:
    /** The rack's own commands. */
    enum RackCommandIDs : juce::CommandID
    {
        addEmptyCabinetCommand = 0x8000,
        selectAllModulesCommand = 0x8001,
        removeSelectedModulesCommand = 0x8002,
        addLabelCommand = 0x8003,
        randomizeModuleCommand = 0x8004
    };

    /** The view that shows the rack, or null; set by that view. */
    RackScrollView* scrollView = nullptr;

    /** Starts (or stops) the auto-scroll that drags and rubber bands run, for a cable drag. */
    void EnableAutoScroll (bool enable);

    /** The edge zone and the largest step of the auto-scroll during drags and rubber bands. */
    static constexpr int autoScrollBorder = 30;
    static constexpr int autoScrollMaxSpeed = 80;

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

    /** Changes the module selection; `exclusive` first empties both selections. A selected
        module given `select` false leaves it; otherwise the module joins it (when its cabinet
        lets its modules be selected), its cabinet is selected and a newly selected module
        takes the focus. */
    void SelectModule (unsigned int serialID, bool select, bool exclusive);

    /** The live module with that serial id, or null. Any thread, under the module lock. */
    Module* FindModule (unsigned int serialID);

    /** The registered component with that serial id of the live module with that serial id. Any thread. */
    juce::WeakReference<KorvaleComponent> FindComponent (unsigned int moduleSerialID, unsigned int componentSerialID);

    /** The queue that applies component changes made on other threads. */
    ThreadSafeKorvaleComponentManager& GetUpdateQueue() { return *updateQueue; }

    CableMgr* GetCableMgr() const { return cableMgr.get(); }

    /** The buses of the patch. */
    BusManager& GetBusManager() { return busManager; }

    //==============================================================================
    // The cabinet list and layout.

    /** Makes a new cabinet (CreateNewCabinet with the default width), shows it at index (-1
        appends), fits the sizes and selects it alone; undoable adds are recorded. */
    Cabinet* Add (int index, bool undoable);

    /** Inserts an existing cabinet. */
    void Add (Cabinet* cabinet, int index, bool undoable);

    /** Takes a cabinet out of the rack, deleting it with `deleteIt`. */
    void Remove (Cabinet* cabinet, bool deleteIt, bool undoable);

    /** Empties the rack; with keepPermanent the cabinets that may not be removed stay and their
        modules return to their default setup. */
    void DeleteAll (bool keepPermanent);

    /** Empties the rack before a patch is loaded, with the input/output module's mixing paused meanwhile. */
    void Reset();

    /** The cabinet a derived manager makes its own kind of. */
    virtual Cabinet* CreateNewCabinet (KorvaleObjects* objectsToUse, int width);

    int GetNumCabinets() const;

    /** The cabinet's index in the list, or -1. */
    int IndexOfCabinet (const Cabinet* cabinet) const;
    Cabinet* GetCabinetAt (int index) const;

    /** The cabinet with that component id, or null. */
    Cabinet* GetCabinet (unsigned int id) const;
    Cabinet* GetSelectedCabinet (int index) const;

    /** The cabinet that takes a new module: the first selected one, else the first that lets
        its modules move, else a new one added undoably. */
    Cabinet* GetAvailableCabinet();

    /** Modules of all cabinets, or only of those whose modules may move (no built-ins). */
    int NumModules (bool all) const;

    /** Walks the cabinets in order; inside each, modules are numbered from the last. */
    Module* GetModuleByIndex (int index) const;

    /** A registered component of any module in a cabinet, or null. */
    KorvaleComponent* GetKorvaleComponent (unsigned int id) const;

    /** The live module whose unique id text equals `id`, or null. */
    Module* FindModuleByUniqueID (const juce::String& id) const;

    /** Moves overlapping modules apart after a patch was loaded. */
    void FixModulesAfterLoad();

    /** Gives every cabinet the largest minimum width (the default width a floor with
        useDefault), stacks them and sizes the rack. */
    void UpdateCabinetSizes (bool useDefault);

    /** After cabinets came or went: the default sizes, the cables that the move touched, and the
        sizes again with those cables in place. */
    void UpdateCabinetSizesAndCables();
    int MinCabinetWidth (bool useDefault) const;

    /** The width of a cabinet of the rack. */
    int CabinetWidthSize() const;

    void SetCaseSkin (juce::String name);

    void resized() override;

    //==============================================================================
    // Rack commands. Only a host main window registers them; the label and randomize commands
    // need one to be active.

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    /** Without a host main window, the owning application's command table (the designer's main
        interface), which the rack then stands for: it lists, describes and performs that table's
        commands instead of its own and passes on to the table's next target, so the table's keys
        work while a module of the rack or a control on it has the keyboard focus. Not owned;
        may be null. */
    juce::ApplicationCommandTarget* nextCommandTarget = nullptr;

    //==============================================================================
    // Module drags: the selected modules ride in a layer above the cabinets while the nearest
    // cabinet makes room; the drop is one undo step. Points are in the manager's coordinates.

    void OnStartDrag_Module (Module* grabbed, juce::Point<int> grabPoint, juce::Point<int> mousePoint);
    void OnContinueDrag_Module (juce::Point<int> mousePoint);
    void OnEndDrag_Module (juce::Point<int> mousePoint);

    /** The movable cabinet the rectangle overlaps most; null below the last cabinet when new
        cabinets may be made there. */
    Cabinet* GetClosestCabinetForDrag (juce::Rectangle<int> area);

    /** Records the finished move as "Move Module(s)", or within the open transaction. */
    void AddAnyModuleMoveUndos (bool newTransaction);

    DragModContainer& GetModuleDragLayer() { return moduleDragLayer; }

    /** The cabinets of the running cabinet drag, top to bottom. */
    const juce::Array<Cabinet*>& GetDraggedCabinets() const { return draggedCabinets; }

    //==============================================================================
    // Library drops: a module dragged in from the library browser (description "library-module "
    // and its product id) is held by its top-right corner while the nearest cabinet makes room,
    // and lands there, or in a new cabinet below the rack, as one "Add <name>" step.

    /** The prefix of the drag description of a library module. */
    static constexpr const char* libraryModuleDrag = "library-module";

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    /** The width and height of the module of a library drag, read from its package's "info"
        (height 360 when missing); 0 by 0 when the package cannot be read. */
    static juce::Point<int> ReadLibraryModuleSize (const juce::String& packagePath);

    /** The size of the module of the running library drag. */
    juce::Point<int> GetLibraryDragSize() const { return libraryDragSize; }

    /** The cabinet making room for the running library drag, or null. */
    Cabinet* GetLibraryDropTarget() const;

    //==============================================================================
    // Cabinet drags: the selected cabinets ride in a layer while the others close up around
    // the gap they will drop into; the drop is one undo step.

    /** grabPoint is in the grabbed cabinet, mousePoint in the manager. */
    void OnStartDrag_Cabinet (juce::Point<int> grabPoint, juce::Point<int> mousePoint, const juce::MouseEvent& e);
    void OnContinueDrag_Cabinet (juce::Point<int> mousePoint, const juce::MouseEvent& e);
    void OnEndDrag_Cabinet (juce::Point<int> mousePoint, const juce::MouseEvent& e);

    /** The outline of the cabinet a drop below the rack would make, one rectangle per module. */
    bool bShowNewCabinetOutline = false;
    juce::Array<juce::Rectangle<int>> newCabinetOutline;

    //==============================================================================
    // Adding and duplicating modules.

    /** Adds the product's module to the cabinet as an undoable add (the cabinet chooses the
        place), records the neighbours it pushed, and selects it alone with `select`. */
    void AddModule (TCatItem& item, unsigned int cabinetId, bool select, bool newTransaction);

    /** Adds the catalog product with that id to the available cabinet as one "Add <name>" step. */
    void AddModule (juce::String productID);

    /** Copies the selected Java-backed modules, each after the last module of its own cabinet;
        answers the copy of `grabbed`, or null. Nothing happens when nothing is selected. */
    Module* DuplicateSelectedModules (bool undoable, bool selectCopies, Module* grabbed, bool recordPositions);

    /** Inserts a copy of the cabinet below it with copies of its modules and, with cables, of
        the cables among them (and with external cables, of those leaving it). Joins the
        caller's transaction; null for a cabinet whose modules may not be selected. */
    Cabinet* Duplicate (Cabinet* source, bool withCables, bool withExternalCables);

    /** The modules of the user's library by category, with a "Favorites" sub-menu first; each
        item's id is idBase plus the product's number. Reads only the catalog. */
    static juce::PopupMenu CreateModulePopupMenu (int idBase);

    //==============================================================================
    // Saved cabinets: one cabinet with its modules (and the cables inside it) kept as a
    // ".cabinet" file among the catalog's local products, with a picture.

    /** Writes the cabinet's file (replacing one of the same name) and its catalog record; false
        when nothing could be written. */
    bool SaveCabinetToCatalog (Cabinet* cabinet, juce::String name, juce::String category, bool withCables);

    /** Adds a saved cabinet as a new cabinet with fresh module ids, as one undo step; false (and
        the rack unchanged) for a file that is missing or damaged. */
    bool AddCabinetFromCatalog (TCatItem& item);

    /** Asks for the name under which the cabinet is saved with its cables (and before a file of
        that name is replaced, whether to replace it), then saves it. Returns at once. */
    void ShowSaveCabinetDialog (Cabinet* cabinet, juce::Point<int> where);

    /** The file a cabinet saved under that name is written to. */
    static juce::File SavedCabinetFile (const juce::String& name);

    /** The largest saved-cabinet file that is read. */
    static constexpr juce::int64 maxSavedCabinetBytes = (juce::int64) 256 << 20;

    //==============================================================================
    // Selection and the rubber band.

    /** Selects or unselects one cabinet; see the selection rules in the source. */
    void SelectCabinet (unsigned int id, bool select, bool unselectOtherCabinets, bool unselectModules);
    void UnselectAll();

    /** Selects every module of the cabinet, or of every cabinet whose modules may move. */
    void SelectAllModules (Cabinet* cabinet);

    /** Removes the selected modules that may be deleted as one undo step. */
    void RemoveSelectedModules();

    /** Draws the band from the press to the event and selects the modules it touches. */
    void DrawSelectionRect (const juce::MouseEvent& e);
    void HideSelectionRect (const juce::MouseEvent& e);

    /** The band while it is shown. */
    juce::Component* GetRubberBand() const { return rubberBand.get(); }

    /** Width of a new cabinet and floor of every cabinet width. */
    int defaultWidth = 600;
    bool bAllowCabinetDrag = true;
    bool bAllowCabinetClickSelect = true;
    bool bAllowNewCabinetOnDrop = true;
    bool bAllowCabinetContextMenu = true;
    bool bFitToMainWindow = true;

    /** Set while modules or a cabinet are dragged; layout waits meanwhile. */
    bool bModuleDragActive = false;
    bool bCabinetDragActive = false;

    /** Multi-jacks write their bus assignments only while this is on. */
    bool bSaveBusAssignments = true;

    juce::String caseSkinName;
    int railHeight = 0;
    int contentHeight = 0;

    /** Serial ids of the selected cabinets. */
    juce::Array<unsigned int> selectedCabinetIDs;

    SafeMsgDialog& GetMsgBox() { return msgBox; }

    /** The one information box, reused for every module. */
    AboutModuleBox& GetAboutBox() { return aboutBox; }

    KorvaleObjects* objects = nullptr;
    juce::UndoManager undoManager;

private:
    BusManager busManager{ objects };

public:
    /** The move record of the current drag, add or duplicate: every module's place before and after. */
    ModulePosition currentModuleMove{ objects };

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
    juce::Array<unsigned int> selectedModuleIDs;

    /** The module clicked last and where, in its own coordinates. */
    unsigned int lastClickedModuleID = 0;
    juce::Point<int> lastClickPosition;

    /** The style of labels added later: the one last chosen for any label. */
    juce::String labelStyle;

    /** The formats modules' plug-in hosts load with, in the order they are tried: VST3, LV2.
        Made on first use, since the LV2 format reads every installed bundle's description. Any thread. */
    juce::AudioPluginFormatManager& GetPluginFormatManager();

    /** The one window that shows a hosted plug-in's editor, or null; showing another closes it. */
    juce::Component::SafePointer<juce::DocumentWindow> currentPluginEditorWindow;

    /** The transport hosted plug-ins read; none in the designer until the engine registers its own. */
    juce::WeakReference<KorvaleTransport> transport;

    /** The built-in input/output module; null unless the built-in cabinets were made. */
    juce::WeakReference<IOModule> ioModule;

    /** The built-in performance panel; null unless the built-in cabinets were made. */
    juce::WeakReference<PerformPanelModule> performPanel;

    /** The control mappings of the patch; lives until every module is gone. */
    std::unique_ptr<ControlMappingManager> mappingManager;

    /** The QWERTY keyboard panel, made by the first command that shows it. */
    std::unique_ptr<MTK> qwertyKeyboard;

    /** The value tooltips of the controls in the manager's modules. */
    std::unique_ptr<KorvaleToolTipManager> toolTipManager;

private:
    AboutModuleBox aboutBox;
    std::unique_ptr<ThreadSafeKorvaleComponentManager> updateQueue;

    /** The cabinet and name of a save waiting for its answers. */
    unsigned int pendingSaveCabinetId = 0;
    juce::String pendingSaveCabinetName;
    void SavePendingCabinet();

    SafeMsgDialog msgBox{ this, this };
    std::unique_ptr<CableMgr> cableMgr;
    std::unique_ptr<juce::AudioPluginFormatManager> pluginFormatManager;
    juce::CriticalSection pluginFormatLock;

    void StackCabinets();
    void AddBuiltInCabinets();

    DragModContainer moduleDragLayer;

    /** The cabinets of a cabinet drag, top to bottom. */
    juce::Component cabinetDragLayer;
    juce::Array<Cabinet*> draggedCabinets;
    juce::Point<int> cabinetGrabPoint, cabinetPressPoint;
    CabinetPosition currentCabinetMove{ nullptr };

    /** Where the dragged cabinets would drop: the number of other cabinets above the mouse. */
    int CabinetDropSlot (juce::Point<int> mousePoint);
    void StackCabinetsAroundGap (int slot, int gap);
    juce::Point<int> lastModuleDragPoint;
    void HideNewCabinetOutline();

    /** The cabinet whose side width new-cabinet outlines follow: the first one, or none. */
    Cabinet* ReferenceCabinet() const;
    juce::Rectangle<int> BoundsInManager (Cabinet* cabinet);

    /** Records an add (0) or removal (1) of the cabinet, done already. */
    void RecordCabinet (Cabinet* cabinet, int kind);
    void timerCallback() override;

    /** The catalog product of a library drag description; false when it names none. */
    static bool FindLibraryProduct (const juce::var& description, TCatItem& item);

    /** The module rectangle of a library drag with the mouse at p (manager coordinates). */
    juce::Rectangle<int> LibraryDragArea (juce::Point<int> p) const;

    /** Moves the library drop target to the cabinet (null: none, showing the new-cabinet
        outline for a non-empty rectangle) and lets it make room; area and mouse in the
        manager's coordinates. */
    void OnDragModuleToCabinetDestination (Cabinet* cabinet, juce::Rectangle<int> area, juce::Point<int> mouse);

    /** Ends a library drag; with dropped the moves of the modules that made room join the open
        transaction, else they go back. */
    void AfterModuleDrag (bool dropped);

    juce::Point<int> libraryDragSize;
    juce::Component::SafePointer<Cabinet> libraryDropTarget;

    /** Parent of the cabinets, between the two rails. */
    juce::Component cabinetsContent;
    juce::OwnedArray<Cabinet> cabinets;
    juce::CriticalSection cabinetsLock;
    juce::Image topRail, bottomRail;

    std::unique_ptr<juce::Component> rubberBand;
    juce::Array<Module*> rubberBandModules;
    int rubberBandSourceIndex = -1;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CabinetMgr)
    JUCE_DECLARE_NON_COPYABLE (CabinetMgr)
};
