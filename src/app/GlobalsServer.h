#pragma once

#include "designer_controls/ControlTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CEditableModule;
class CEditableControl;
class CCodeEditor;
class ResourceManager;
struct KorvaleObjects;

/**
    The designer's hub: panes and designer controls ask it for the parts of the application they
    work with. The main interface implements it.

    Besides its operations it carries the designer-wide edit state as plain data, read and changed
    on the message thread by its users.
*/
class CGlobalsServer
{
public:
    virtual ~CGlobalsServer() = default;

    /** The designer's main interface component; never null while the designer runs. */
    virtual juce::Component* GetMainInterfaceComponent() = 0;

    //==============================================================================
    // Designer-wide edit state.

    /** While above 0 no edit is recorded: GetUndoManager (true) gives none, no transaction is
        begun, and controls write without questions or name-clash messages. */
    int undoSuspendCount = 0;

    /** While above 0 no new undo transaction is begun, so nested writes join the open one. */
    int transactionGroupCount = 0;

    /** True while a project file is being opened. */
    bool isOpeningProject = false;

    /** True while a control set creates and loads its controls. */
    bool isLoadingControlSet = false;

    /** Whether a named transaction may be begun now: an undo manager exists and neither count is above 0. */
    bool CanBeginUndoTransaction();

    /** Begins a transaction with that name when CanBeginUndoTransaction allows it. */
    void BeginUndoTransaction (const juce::String& name);

    //==============================================================================
    // Operations of the main interface; the defaults answer as if the part asked for were absent.

    /** The designer's one undo manager; with forRecording true none while undoSuspendCount is above 0. */
    virtual juce::UndoManager* GetUndoManager (bool forRecording);
    virtual bool IsUndoUnderway() const { return false; }
    virtual bool IsRedoUnderway() const { return false; }

    /** The module document being designed; null when no project is open. */
    virtual CEditableModule* GetModule() { return nullptr; }

    /** The record handed to the control factory and the designer controls. */
    virtual KorvaleObjects* GetKorvaleObjectStuff() { return nullptr; }

    virtual ResourceManager* GetResourceManager();
    virtual void SetProjectDirty (bool) {}

    /** Holds back (false) and releases (true) rebuilds of the property panel. */
    virtual void EnablePropertyPanelUpdates (bool) {}

    /** Counts one request to switch generated-source updates off (false) or ends one (true),
        then lets the module deliver the updates its controls postponed. */
    virtual void EnableCodeUpdates (bool enable, const juce::String& reason);

    /** The number of open requests to switch generated-source updates off. */
    virtual int GetCodeUpdateReferenceCount() const { return 0; }

    /** The code editor of the module's Java source; null when it is not open. */
    virtual CCodeEditor* GetModuleCodeEditor() { return nullptr; }

    /** The first line of the module source keyed "ID" = key and "Control ID" = the control's id; -1 when none. */
    virtual int GetSourceCodeLineNumberForControl (const CEditableControl* control, const juce::String& key);

    /** The first line of the module source keyed "ID" = key; -1 when none. */
    virtual int GetLineNumber (const juce::String& key);

    /** The indentation unit repeated level times. */
    virtual juce::String GetCodeIndentation (int level) const;

    /** The name of the skin with that id; empty when none matches. */
    virtual juce::String GetSkinName (juce::Uuid) const { return {}; }

    /** The grid spacing in pixels (0 or less: no grid) and the snap bits (1 left, 2 right, 4 top, 8 bottom). */
    virtual float GetGridSize() const { return 0.0f; }
    virtual int GetSnapToGridProperties() const { return 0; }
    bool ShouldSnapToGrid() const { return GetGridSize() > 0.0f && GetSnapToGridProperties() != 0; }
    bool IsHorizontalSnapToGridActive() const { return ShouldSnapToGrid() && (GetSnapToGridProperties() & 3) != 0; }
    bool IsVerticalSnapToGridActive() const { return ShouldSnapToGrid() && (GetSnapToGridProperties() & 12) != 0; }

    virtual float MinZoomLevel() const { return 0.25f; }
    virtual float MaxZoomLevel() const { return 5.0f; }

    //==============================================================================
    // Operations passed on to the module document; without one a query answers empty.

    int GetNextIDForControlType (TControlTypes type);
    int GetNumSelectedControls();
    int GetSelectionStatus (const CEditableControl* control);
    bool IsUnusedControlName (const juce::String& name, const CEditableControl* self, bool countBackgroundObjects);
    bool IsUnusedControlDisplayName (const juce::String& name, const CEditableControl* self,
                                     bool countBackgroundObjects);
    bool IsUnusedControlVariableName (const juce::String& name, const CEditableControl* self,
                                      bool countBackgroundObjects);
    void GenerateUniqueControlAndVariableNames (const CEditableControl* control, juce::String& variableName,
                                                juce::String& controlName, juce::String& displayName);
    void SetAllControlsNeedCodeUpdated (bool needed);
    bool ControlWithSameIDExists (const CEditableControl* control);
    void InvalidateAllControls();
    CEditableControl* GetControlWithID (juce::Uuid id);
    void BoundsCheckMoveRequestForSelectedControls (int& dx, int& dy);
    void SelectControl (CEditableControl* control, bool addToSelection);
    void EnableCodeUpdatesAndUpdateCode (const juce::String& reason);
};
