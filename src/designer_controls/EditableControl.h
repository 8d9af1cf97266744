#pragma once

#include "core/GlobalsClient.h"
#include "designer_controls/ControlTypes.h"
#include "designer_ui/ColorChooserPropertyComponent.h"
#include "designer_ui/DerivedPropertyComponents.h"

class CCodeEditor;
class CPropertyPanel;
class CTextPropertyComponent;
class SkinObj;
struct ChooserItem;
struct TLoadedSkin;

/** The rows a control adds to one section of the property grid; the grid owns them once added. */
using TPropertyRows = juce::Array<CPropertyComponentBase*>;

/**
    The editing layer of every control on the designer canvas. A designer control kind derives
    from its runtime component and from this class; the runtime part draws and behaves as in the
    synthesizer, this part keeps the control's document (the control tree "control"), the working
    copy the property grid edits, the links to other controls, and the hooks through which each
    kind validates edits and writes its generated Java lines.

    Every edit of the working copy is validated and written into the control tree through the
    designer's undo manager; every change of the control tree (undo and redo included) is mirrored
    back into the working copy, the component and the listeners.

    Message thread only.
*/
class CEditableControl : public juce::ValueTree::Listener,
                         public CGlobalsClient,
                         public juce::ActionBroadcaster,
                         public juce::AsyncUpdater,
                         public CColorChooserPropertyComponent::Listener,
                         public CInputChecker,
                         public juce::ActionListener
{
public:
    /** The part of a control the mouse holds. */
    enum TEdgeType
    {
        kLeftEdge = 0,
        kRightEdge,
        kTopEdge,
        kBottomEdge,
        kLineStartPoint,
        kLineEndPoint,
        kNoEdge
    };

    /** How a control reports to its owner; every callback has an empty default. */
    class Listener
    {
    public:
        enum MouseMessageType
        {
            kMouseDown = 0,
            kMouseMove,
            kMouseEnter,
            kMouseExit,
            kMouseDrag,
            kMouseUp,
            kMouseDoubleClick
        };

        virtual ~Listener() = default;
        virtual void OnControlSelected (CEditableControl*, const juce::MouseEvent&) {}
        virtual void OnControlVariableNameChanged (CEditableControl*, const juce::String&) {}
        virtual void OnControlNameChanged (CEditableControl*, const juce::String&) {}
        virtual void OnLeftPositionChanged (CEditableControl*, int) {}
        virtual void OnTopPositionChanged (CEditableControl*, int) {}
        virtual void OnWidthChanged (CEditableControl*, int) {}
        virtual void OnHeightChanged (CEditableControl*, int) {}
        virtual void OnPropertyChanged (CEditableControl*, const juce::String&) {}
        virtual void OnSkinChanged (CEditableControl*, const juce::String&) {}
        virtual void OnOverlayChanged (CEditableControl*) {}
        virtual void OnZOrderPropertyChanged (CEditableControl*) {}
        virtual void OnControlMouseDown (CEditableControl*) {}
        virtual void OnControlMouseUp (CEditableControl*) {}
        virtual void OnMouseDisabledMouseEvent (CEditableControl*, const juce::MouseEvent&, MouseMessageType) {}
        virtual void MoveSelectedControlsFromCurrentPosition (CEditableControl*, int, int) {}
        virtual void MoveSelectedControlsFromDragStartPosition (CEditableControl*, int, int) {}
        virtual void ResizeSelectedControls (CEditableControl*, int, int, TEdgeType) {}
        virtual void ChangePropertyForSelectedControls (CEditableControl*, const juce::Identifier&, const juce::var&) {}
        virtual void BringSelectedControlsToFrontOrBack (CEditableControl*, bool) {}
        virtual void BringSelectedControlsForwardsOrBackwards (CEditableControl*, bool) {}
        virtual void OnDragToMoveStart (CEditableControl*) {}
        virtual void OnDuplicateControlStarting (CEditableControl*) {}
    };

    /** Called by each kind's constructor with the runtime part of the same object. */
    CEditableControl (juce::Component* component, CGlobalsServer* server, TControlTypes type);
    ~CEditableControl() override;

    //==============================================================================
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& key) override;
    void actionListenerCallback (const juce::String& message) override;
    virtual void SetPreviewMode (bool preview) { previewMode = preview; }

    virtual void RequestBringToFront();
    virtual void RequestBringForward();
    virtual void RequestSendToBack();
    virtual void RequestSendBackwards();

    bool ValidateInput (const juce::Identifier& key, const juce::String& text, juce::Uuid rowId,
                        juce::String& messageBody, juce::String& messageTitle) override;

    virtual void SetTopLeftPos (int x, int y, juce::UndoManager* undo);
    virtual void SetInitialTopLeftPos (int x, int y, juce::UndoManager* undo) { SetTopLeftPos (x, y, undo); }
    virtual bool ShouldResetToSkinDefaultSizeWhenSkinIsChanged() { return true; }
    virtual void Init() {}
    void handleAsyncUpdate() override { RefillPropertyPanel(); }
    virtual void FillPropertyPanel (CPropertyPanel*) {}
    /** The kind's facts come from its row of the kind table (ControlFactory.cpp); a kind
        overrides these only where a control's own state decides. */
    const TControlKindInfo* GetKindInfo() const { return GetControlKindInfo (controlKind); }
    virtual juce::String GetControlTypeName() const;
    virtual juce::String GetJavaClassName() const;
    virtual bool ShouldHaveSetPositionStatement() const { return true; }
    virtual bool ShouldHaveSetSizeStatement() const { return true; }
    virtual juce::String ComposeTooltip() const;
    virtual bool CanEditProperty (const juce::Identifier& key) const;
    virtual void OnUndoStart() {}
    virtual void OnUndoEnd() {}
    virtual void OnRedoStart() {}
    virtual void OnRedoEnd() {}
    /** The kind's skin type (any case); never an empty type. */
    virtual bool WantSkinsOfType (const juce::String& type) const;
    virtual juce::String GetPreferredSkinType() const;
    /** The kind's Java "new" statement. As in every generated line, the document's names and
        texts go into its string literals through EscapeJavaStringText. */
    virtual juce::String GenerateNewStatement() const { return {}; }
    virtual bool CanBeBackgroundObject() const { return false; }
    virtual int AddCustomInitializationCodeToEditor (CCodeEditor*, int line) { return line; }
    virtual void UpdateCustomInitializationCode (CCodeEditor*, bool) {}
    virtual void DeleteCustomInitializationCode (CCodeEditor*) {}
    virtual void OnUserSkinSelectionChanged (bool fromGrid);

    void OnColorDialogOpen (juce::Uuid rowId, juce::Colour colour) override;
    void OnColorDialogClose (juce::Uuid rowId, juce::Colour colour) override;
    void OnColorUpdate (juce::Uuid rowId, juce::Colour colour) override;

    virtual bool CanBeResized() const { return ! (bool) controlTree.getProperty (lockSize, false); }
    virtual bool SizeCanBeEdited() const { return true; }
    virtual bool PreserveAspectRatio() const { return controlTree.getProperty (lockAspectRatio, false); }
    virtual bool CanEditAspectRatioFlag() const { return true; }
    virtual juce::String GetDefaultSkinID() const { return "DEFAULT"; }
    virtual bool HasSkins() const { return GetDefaultSkinID() != "DEFAULT"; }
    virtual void HandleSecondarySelectionPropertyChange (const CEditableControl* primary, const juce::Identifier& key,
                                                         const juce::var& value);
    virtual int MinWidth() const { return 4; }
    virtual int MinHeight() const { return 4; }
    virtual bool CanHaveImageOverlays() const { return false; }
    virtual bool CanHaveTextOverlays() const { return false; }
    virtual bool UsesConventionalResizeInterface() const { return true; }
    virtual int GetNumSubSkins() const { return 0; }
    virtual bool GetSubSkinInfo (int, juce::String&, juce::String&, juce::String&) { return false; }
    virtual void UnloadControlSkin() {}
    virtual void LoadControlSkin (juce::Uuid) {}
    /** The size the loaded skin gives (0 by 0 when none). */
    virtual juce::Point<int> GetSkinDefaultSize();

    /** Draws the skin on this control into a new picture of at most 100 by 100 pixels and stores
        it as the record's thumbnail; false, the old thumbnail kept, when the control cannot wear
        the skin or has no size. Meant for a control that exists only to draw thumbnails. */
    virtual bool CreateSkinThumbnail (TLoadedSkin& loaded, SkinObj* skinObject);

    /** The size of a thumbnail: the skin's declared size when it has one (else the given size),
        scaled down, keeping its shape, to fit the box. */
    static juce::Point<int> ThumbnailSize (juce::Point<int> size, const SkinObj* skinObject, int boxWidth,
                                           int boxHeight);

    virtual void ValidatePosition (int& x, int& y) const;
    virtual int GetActualControlWidth() const { return component != nullptr ? component->getWidth() : 0; }
    virtual int GetActualControlHeight() const { return component != nullptr ? component->getHeight() : 0; }
    virtual bool GetDefaultMouseNotificationsFlagForExistingProjects() const { return false; }
    virtual bool DoesPropertyAffectCode (const juce::Identifier& key) const;
    virtual bool PropertyChangeRequiresUpdatingSourceForAllControls (const juce::Identifier& key) const;
    virtual void ResetPropertyPaneValueTreeToValueTree (juce::ValueTree& changedTree, const juce::Identifier& key);
    virtual void SendPropertyChangedNotification (const juce::Identifier& key);
    virtual void CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo);

    /** After stored values came in with nothing listening: does once, from the finished tree, what
        the property handlers do for a change and CopyValuesFromTree leaves undone. `before` holds the
        values the control had until then. */
    virtual void FollowStoredValues (const juce::ValueTree& before);
    virtual bool HandlePropertyPanelValueTreePropertyChange (const juce::Identifier& key);
    virtual bool NeedsSetSizeStatement() const { return true; }
    virtual int GetHorizontalOrientation() const { return 1; }
    virtual int GetVerticalOrientation() const { return 1; }

    /** The rows that choose the image overlay; the kinds that wear overlays add their chooser. */
    virtual void AddImageOverlayControlsToPropertyPanel (TPropertyRows&, SkinObj*, const juce::Identifier&,
                                                         const juce::Uuid&)
    {
    }

    /** The colour rows of further button states; the button kinds add them. */
    virtual void AddExtraStateTextColorControlsToPropertyPanel (TPropertyRows&) {}

    //==============================================================================
    // Mouse, keys and the context menu on the canvas.

    virtual void OnMouseDrag (const juce::MouseEvent& e);
    virtual void OnMouseDoubleClick (const juce::MouseEvent&) {}
    virtual void OnFocusGained() {}
    virtual void OnFocusLost() {}

    /** Shows the context menu and carries out the choice. */
    virtual void RunContextPopupMenu();
    virtual void PopulateContextPopupMenu (juce::PopupMenu& menu);

    /** Carries out a menu choice; true for every id it handles (the z-order command ids too). */
    virtual bool ProcessContextPopupMenuChoice (int id);

    /** Whether the component's bounds meet the rubber band (both of positive size). */
    virtual bool OverlapsSelectionRect (juce::Rectangle<int> band) const;

    /** The dashed selection frame, drawn over the component while the control is selected. */
    virtual void OnPaint (juce::Graphics& g);

    virtual TEdgeType GetEdgeTypeFromPosition (const juce::MouseEvent& e) const;
    virtual juce::MouseCursor::StandardCursorType GetCursorTypeForPosition (const juce::MouseEvent& e);

    void OnMouseDown (const juce::MouseEvent& e);
    void OnMouseUp (const juce::MouseEvent& e);
    void OnMouseExit (const juce::MouseEvent& e);
    void UpdateCursor (const juce::MouseEvent& e);

    /** Arrow keys move or (with Control) resize, Tab and Delete go to the module; only while the
        control's rows are the ones the grid shows. True when the key was used. */
    bool OnKeyPressed (const juce::KeyPress& key);

    /** Grows the size (keeping the aspect ratio when it is locked); sizes below the minimum are refused. */
    void IncrementDimensions (int dWidth, int dHeight, juce::UndoManager* undo);

    /** The resize another selected control made, applied to this one: dx widens, dy heightens. */
    void ProcessResizeRequest (int dx, int dy, TEdgeType edge);

    /** The routing of the component's mouse callbacks, shared by every kind. */
    void HandleMouseMove (const juce::MouseEvent& e);
    void HandleMouseEnter (const juce::MouseEvent& e);
    void HandleMouseExit (const juce::MouseEvent& e);
    void HandleMouseWheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel);

    static const juce::Colour primarySelectionColor, secondarySelectionColor;

    //==============================================================================
    // Rows of the property grid that every kind shares.

    /** The common rows the bits of the mask select, in their fixed order. */
    void AddBasicComponentPropertiesToPropertyPanel (TPropertyRows& rows, int mask);
    void AddHorizontalOrientationsToPropertyPanel (TPropertyRows& rows, const juce::Value& value, bool withJustified,
                                                   const juce::String& tooltipText);
    void AddVerticalOrientationsToPropertyPanel (TPropertyRows& rows, const juce::Value& value,
                                                 const juce::String& tooltipText);
    void AddTypefacesToPropertyPanel (TPropertyRows& rows, const juce::Value& value);
    void AddImageOverlayPropertiesToPropertyPanel (TPropertyRows& rows, SkinObj* skinObject, juce::Uuid id);
    void AddTextOverlayPropertiesToPropertyPanel (TPropertyRows& rows);

    /** The skin row: the skins of the type (null: the types the control wants) with thumbnails,
        bound to the value (null: "skin"), named rowName (null: "props.skin"). */
    void AddSkinsToPropertyPanel (TPropertyRows& rows, const juce::String* skinType = nullptr,
                                  const juce::String* rowName = nullptr, juce::Value* value = nullptr);

    /** The panel of a kind with no rows of its own: the common rows, the skin row and the notes. */
    void FillSkinnedPropertyPanel (CPropertyPanel* panel);

    /** Appends the hub's built-in and user skins of the type, sorted by name ignoring case. */
    void FillArrayOfFancySkins (const juce::String* skinType, juce::Array<ChooserItem>& items);

    //==============================================================================
    /** Replaces the working copy with a fresh deep copy of the control tree marked "properties panel". */
    void InitializePropertyPanelValueTree();

    /** Takes a stored control's values (without undo) and then makes the working copy from them once.
        Outside an undo or redo the values come in with nothing listening, and the control follows
        the finished tree once (FollowStoredValues) instead of each value as it comes. */
    void LoadStoredValues (const juce::ValueTree& saved);

    /** Writes the kind's default skin, loads it and takes its size (or the fallback) as the default size. */
    void DoSkinInitialization (int fallbackWidth, int fallbackHeight, bool useUndo);

    /** The "skin" property as text; empty when absent. */
    juce::String GetSkinUUID() const;

    /** Keeps the default size and its aspect ratio; with write, also writes "width" and "height". */
    void SetDefaultSize (int width, int height, juce::UndoManager* undo, bool write);

    /** Writes "width" and "height" and resizes the component; with checkLimits, refuses sizes below the minimum. */
    void SetDimensions (int width, int height, juce::UndoManager* undo, bool checkLimits);

    /** The next write of key joins the open transaction instead of beginning one. */
    void AddToUndoSetSkipQueue (const juce::Identifier& key) { undoSkipList.add (key.toString()); }

    /** Rebuilds the control's rows in the properties pane, if it shows them. */
    void RefillPropertyPanel();

    //==============================================================================
    // The edit path.

    /** The transaction name for an undo key: ".1" with the control's name, or ".multi". */
    juce::String GenerateUndoString (const juce::String& undoKey) const;

    /** The undo key of an edit of the background flag, by the way the grid's new value moves the control. */
    juce::String BackgroundFlagUndoKey() const;

    /** The one undoable write of a property into the control tree. */
    void GenerateUndoEvent (const juce::Identifier& key, const juce::String& transactionName, const juce::Value& value,
                            bool beginNewTransaction);

    /** The common tail of a simple edit: undoable write, propagation and notifications. */
    void PropertyChangeGenericHandler (const juce::Identifier& key, const juce::String& undoKey, bool propagate);

    bool QueryUnlockPosition();
    bool QueryUnlockSize();

    /** Sets or clears a lock as a grid edit would. */
    void LockPosition (bool locked);
    void LockSize (bool locked);

    /** Fills the three range texts with a consistent range from the control tree. */
    void ValidateMinMaxDefaultValues (juce::String& minText, juce::String& maxText, juce::String& defaultText) const;

    //==============================================================================
    // Links.

    void LinkToControl (CEditableControl* other, bool);
    bool IsLinkedToControl (CEditableControl* other) const;
    juce::Uuid GetLinkedControl (int index) const;
    void RemoveLink (juce::Uuid id, bool);

    /** Drops every link of this control (and, with removeReverseLinks, the other side of each). */
    void RemoveLinkedControls (bool removeReverseLinks, bool ownTransaction, bool reselect);

    //==============================================================================
    // Generated Java lines.

    juce::String GenerateDeclarationCode() const;
    juce::String GenerateAddComponentCode() const;
    juce::String GenerateWantsMouseNotificationCode() const;
    juce::String GenerateHighResolutionCode() const;
    juce::String GenerateSetPositionCode() const;
    juce::String GenerateSetSizeCode() const;
    juce::String GenerateSetSkinCode() const;
    void UpdateControlDeclaration (CCodeEditor* editor);
    void UpdateAllSourceInitialization (CCodeEditor* editor, bool);
    void DeleteAllAutoGeneratedSourceCode (CCodeEditor* editor);
    int GetLineNumberWhereCustomInitializationCodeShouldStart() const;

    /** Deletes the kind's custom lines and writes them again where they start, for a kind whose
        lines hold no place of their own. */
    void RewriteCustomInitializationCode (CCodeEditor* editor);

    //==============================================================================
    /** The control's "UUID" as an id. */
    juce::Uuid GetUUID() const { return juce::Uuid (controlTree.getProperty (UUID).toString()); }

    /** Calls f on every listener, the last registered first; a listener may leave during the walk. */
    template <typename Function> void CallListeners (Function&& f)
    {
        for (int i = listeners.size(); --i >= 0;)
        {
            i = juce::jmin (i, listeners.size() - 1);

            if (i < 0)
                break;

            f (*listeners.getUnchecked (i));
        }
    }

    void AddListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void RemoveListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

    //==============================================================================
    static const juce::Identifier idOldNameField, controlType, idControlName, idDisplayName, idVariableName, idLeft,
        idTop, idWidth, idHeight, UUID, skin, minValue, maxValue, defaultValue, minValueString, maxValueString,
        defaultValueString, canBeAutomated, currentValue, tooltip, hasImageOverlay, overlayUUID, overlayFileName,
        overlayName, notes, lockPosition, lockSize, lockAspectRatio, zOrderPosition, units, hasTextOverlay,
        textOverlayText, textOverlayTypeface, textOverlayFontHeight, textOverlayBold, textOverlayItalics,
        textOverlayTextColor, overlayHorizontalJustification, overlayVerticalJustification, overlayRectLeft,
        overlayRectTop, overlayRectWidth, overlayRectHeight, overlayHasCustomRect,
        preserveAspectRatioInImageOverlayRect, idIsBackgroundObject, idWantsMouseNotifications, idIsHighResolution,
        idFunction;

    /** The runtime part of the same object. */
    juce::Component* component = nullptr;
    TControlTypes controlKind;
    int defaultWidth = 0, defaultHeight = 0;
    double aspectRatio = 1.0;

    /** The control's document. */
    juce::ValueTree controlTree;

    /** The working copy the property grid edits. */
    juce::ValueTree propertyPanelTree;

    /** The controls this one is linked to: one property per link, name and value the other's "UUID". */
    juce::ValueTree linkedControlsTree;

    juce::Array<Listener*> listeners;

    /** The skin the component last loaded successfully. */
    juce::Uuid skinUuid{ juce::Uuid::null() };

    bool previewMode = false;

    /** The control's generated Java lines must be rewritten at the next source update. */
    bool codeUpdatePending = false;

    /** Property names whose next undoable write joins the open transaction. */
    juce::StringArray undoSkipList;

    juce::Uuid textColourRowId;
    juce::uint32 colourAtDialogOpen = 0;

    /** The control's corner when the move of the current drag began; the module sets it on the
        other selected controls when a move begins. */
    int dragStartX = 0, dragStartY = 0;

    /** The current gesture: a left press arms a drag. */
    bool mouseDownFlag = false;

    /** The mouse in the component at the press and, during an edge resize, at the last step. */
    juce::Point<int> lastDragPoint;

    /** The component's corner when the button went down. */
    juce::Point<int> positionAtMouseDown;

    bool moveStarted = false;
    bool resizedDuringThisDrag = false;

    /** This drag has already made its Alt-drag copies. */
    bool duplicateDragStarted = false;

    /** The control's own mouse handling is off: the source of an Alt-drag copy hands every
        event to the module, which passes it to the copy. */
    bool passThrough = false;

    TEdgeType grabbedEdge = kNoEdge;

    /** 2 free, 0 vertical moves only, 1 horizontal moves only. */
    int dragAxis = 2;

    //==============================================================================
    // Row makers and the colour-dialog protocol the kinds share.

    /** A text row bound to the working copy's property. */
    CTextPropertyComponent* AddTextRow (TPropertyRows& rows, const juce::Identifier& key, const char* labelKey,
                                        const char* tooltipKey, int minLength, int maxLength,
                                        const juce::String& allowed, bool multiLine, juce::UndoManager* undo = nullptr);

    /** A toggle row named " " bound to the working copy's property. */
    void AddBooleanRow (TPropertyRows& rows, const juce::Identifier& key, const char* labelKey, const char* tooltipKey);

    /** A colour row with alpha showing the control tree's colour text; it reports to this control
        under rowId. */
    void AddColourRow (TPropertyRows& rows, const juce::Identifier& key, const char* labelKey, const char* tooltipKey,
                       juce::Uuid rowId, bool editAlpha = true);

    /** A colour dialog's live preview: the colour goes into the control tree without undo. */
    void PreviewDialogColour (const juce::Identifier& key, juce::Colour colour);

    /** A colour dialog closed: one undo step from the colour at opening to the chosen one (the
        kind's row-edit handler records it), or a direct write while undo is off. */
    void CommitDialogColour (const juce::Identifier& key, const juce::String& undoKey, juce::Colour colour);

    /** The kind-specific edit of a property: one named undo step passed on to the other selected
        controls, or a direct write while undo is off. */
    void WriteEditWithUndo (const juce::Identifier& key, const juce::String& undoKey);

    /** A refused edit: the working copy shows the control tree's value again. */
    void PutBack (const juce::Identifier& key);

    /** The warning box of a refused edit, with one "OK" button. */
    void ShowWarning (const juce::String& titleKey, const juce::String& bodyText);

private:
    void AddOverlayRectangleRows (TPropertyRows& rows);

    /** Begins a transaction named for the key when the hub allows one; true when it did. */
    bool OpenTransaction (const juce::String& undoKey);
    void ResizeByEdge (TEdgeType edge, int delta);
    void SetHeightKeepingRules (int newHeight, juce::UndoManager* undo);
    void MoveByDrag (const juce::MouseEvent& e);
    void CopyByAltDrag (const juce::MouseEvent& e);
    juce::Point<int> DragTarget (const juce::MouseEvent& e) const;
    void SendToModule (const juce::String& keyword);

    void RunBackgroundTail (const juce::Identifier& key);
    void WriteLine (CCodeEditor* editor, const juce::String& key, const juce::String& text,
                    const juce::String& anchorKey);
    void RemoveOwnLine (CCodeEditor* editor, const juce::String& key);
    juce::UndoManager* GetLinkUndoManager() const;

    JUCE_DECLARE_NON_COPYABLE (CEditableControl)
};
