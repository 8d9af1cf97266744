#pragma once

#include "core/GlobalsClient.h"
#include "assets/ButtonOverlay.h"
#include "assets/ModuleBackgroundDlg.h"
#include "designer_controls/EditableControl.h"
#include "designer_ui/ImageWrapper.h"
#include "designer_ui/ModalKnowAbouter.h"
#include "designer_ui/NotifierButtonPropertyComponent.h"
#include "designer_ui/PendingFocus.h"
#include "document/ModuleLayers.h"
#include "java/JavaModule.h"

#include <unordered_set>

/**
    The module being designed: a live module on the designer canvas, the holder of the project
    document (the value tree "module" with the children "code" and "controls"), the owner of the
    designer controls on its panel with their drawing order and selection, and of the panel layers.

    Deleted controls are parked, not destroyed, so that an undo brings the same object back.

    Message thread only.
*/
class CPropertyPanel;
class CPropertyComponentBase;
class SkinObj;
class AddNewControlSet;
class CNewResourcesDlg;
class ExtraSkinsDlg;
class ExtraJarFiles;

class CEditableModule : public JavaModule,
                        public CGlobalsClient,
                        public CInputChecker,
                        public juce::ValueTree::Listener,
                        public juce::ActionListener,
                        public juce::ActionBroadcaster,
                        public CModuleTimer::Listener,
                        public CEditableControl::Listener,
                        public CSelectionRectLayer::Listener,
                        public CNotifierButtonPropertyComponent::Listener,
                        public juce::DragAndDropTarget,
                        public CModalKnowAbouter::Listener,
                        public CModuleBackgroundDlg::Listener
{
public:
    /** The conversions of a jack into another direction or signal kind. */
    enum TJackConversionType
    {
        kToOutput = 0,
        kToInput,
        kToPoly,
        kToMono
    };

    /** How the module's observers (source pane, canvas, main interface) follow it; empty defaults. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnNewControlAdded (CEditableControl*) {}
        virtual void OnControlDeleted (const juce::String&) {}
        virtual void OnNewSelectedControl (CEditableControl*) {}
        virtual void OnPackageNameChanged (const juce::String&) {}
        virtual void OnClassNameChanged (const juce::String&) {}
        virtual void OnModuleWidthChanged (int) {}
        virtual void OnManufacturerChanged (const juce::String&) {}
        virtual void OnModuleNameChanged (const juce::String&) {}
        virtual void OnModuleTypeChanged (const juce::String&) {}
        virtual void OnModuleBackgroundChanged (const juce::String&) {}
        virtual void OnControlInitializationCodeRegenerated() {}
        virtual void OnSaveExternalJavaFilesStarting() {}
        virtual void OnSaveExternalJavaFilesFinished() {}
    };

    /** One user-code section of the module source. */
    struct TUserCodeSectionsInformation
    {
        juce::String beginCodeKey;
        juce::String endCodeKey;
        juce::StringArray userCode;
        juce::Array<int> breakpointLines;

        /** Empties both texts and both lists. */
        void Clear();
    };

    /** The background settings at one moment, from which the background dialog tells a change. */
    struct TModuleBackgroundInfo
    {
        bool bUseColor = true;
        bool bShowScrews = false;
        juce::Colour backgroundColor{ 0u };
        juce::String backgroundImageFile, backgroundImageFileName, bgImageTempFile;
        juce::String hiResBackgroundImageFile, hiResBackgroundImageFileName, hiResBgImageTempFile;
    };

    CEditableModule (KorvaleObjects* objects, CGlobalsServer* server);
    ~CEditableModule() override;

    //==============================================================================
    // Document.

    /** Stores the designer zoom when it lies within the hub's zoom range. */
    void OnZoomChange (float zoom);

    /** When code updates are on again, delivers the code updates the controls postponed. */
    void EnableCodeUpdatesInternal (bool enable);

    void AddListener (Listener* listener) { moduleListeners.add (listener); }
    void RemoveListener (Listener* listener) { moduleListeners.remove (listener); }

    juce::String GetModuleJavaFileName() const { return moduleTree.getProperty (className).toString() + ".java"; }
    juce::String GetModuleJarFileName() const { return moduleTree.getProperty (className).toString() + ".jar"; }
    juce::Uuid GetTestModeModuleID() const
    {
        return juce::Uuid (moduleTree.getProperty (testModeModuleUUID).toString());
    }
    bool IsGeneratingModuleCode() const { return generatingModuleCode; }

    /** In test mode the controls show as they run (preview) and the document takes no edits. */
    void SetTestMode (bool on);
    bool IsInTestMode() const { return testMode; }
    juce::String GetModuleClassName() const { return moduleTree.getProperty (className).toString(); }
    juce::String GetModulePackageName() const { return moduleTree.getProperty (packageName).toString(); }

    //==============================================================================
    // The canvas: the module's own surface.

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void PaintSelectionRectLayer (juce::Graphics& g) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;

    /** The designed module stays in its cabinet and belongs to the main interface. */
    bool CanBeMoved() override { return false; }
    void Destroy() override {}
    juce::String GetCopyrightMessage() const override { return moduleTree.getProperty (copyrightMessage).toString(); }

    /** The full class path: the package with "/" for ".", then the class name. */
    juce::String GetClassName() const override;

    /** The module's own JAR and its extra JAR files. */
    int NumJarFiles() const override;

    /** The module's context menu at a point of its own. */
    void RunModuleContextMenu (juce::Point<int> position);

    /** Selects every control, keeping the primary control when there is one. */
    void SelectAllControls();

    //==============================================================================
    // Drops from the control palette.

    /** Rows of the control palette are taken; nothing else. */
    bool isInterestedInDragSource (const SourceDetails& details) override;

    /** Adds the dropped kind's control (or the dropped set's controls) at the drop point, as one undo step. */
    void itemDropped (const SourceDetails& details) override;

    /** Replaces the jack with that id, and every other selected jack the conversion fits, by a jack of
        the converted kind, as one undo step. */
    void ConvertJack (const juce::Uuid& id, TJackConversionType conversion);

    /** Deletes the control with that id and every other selected control, as one undo step. */
    void DeleteControlAndSelection (juce::Uuid id);

    /** Asks for a name and saves the selection and that control as a control set. */
    void SaveSelectedControlsAsSet (CEditableControl* control);

    void OnModalStateFinished (int result, juce::Uuid dialogId) override;

    /** The text rows of the grid: the control the row belongs to decides; the module's own rows accept. */
    bool ValidateInput (const juce::Identifier& key, const juce::String& text, juce::Uuid rowControlId,
                        juce::String& messageBody, juce::String& messageTitle) override;
    void OnTimerTriggered (CModuleTimer* timer) override;
    void actionListenerCallback (const juce::String& message) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& key) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;

    //==============================================================================
    // The module's rows in the property grid and their edits.

    /** Adds the section of the module's own rows; nothing for a null panel. */
    void FillPropertyPanel (CPropertyPanel* panel);

    /** Appends a button control's overlay drop-down built from the module's registered overlays. */
    void AddFancyButtonOverlaysToPropertyPanelWithoutButtonSkins (juce::Array<CPropertyComponentBase*>& rows,
                                                                  juce::Value& value, const juce::String& label,
                                                                  const juce::String& tooltip);

    /** The width list of the grid: stored width texts and the texts shown for them, 0.2 to 30.0 inches. */
    static void GetModuleWidthChoices (juce::StringArray& displayTexts, juce::Array<juce::var>& storedValues);

    /** The type and width of a new module. */
    static constexpr const char* defaultModuleType = "ModuleType.ModuleType_Utility";
    static constexpr const char* defaultWidthInches = "2.0";

    /** The module type list of the grid: display keys and the stored Java expressions. */
    static const juce::StringArray& GetModuleTypeKeys();
    static const juce::StringArray& GetModuleTypeValues();

    /** Pixels of a width text "inches.tenths", clamped to 14 to 2160; false, pixels untouched, for any other form. */
    bool GetWidthInPixelsFromWidthInInches (const juce::String& text, int& pixels) const;

    /** Writes the value into the document under the key as one named undo step. */
    void GenerateUndoEvent (const juce::Identifier& key, const juce::String& transactionName, const juce::Value& value);

    /** Copies the document's property into the grid's tree and applies what it means for the panel. */
    void ResetPropertyPaneValueTreeToValueTree (const juce::Identifier& key);

    /** Tells the module's listeners about a changed name, class, package, manufacturer, type or width. */
    void SendPropertyChangedNotification (const juce::Identifier& key);

    /** Registers the extra resource an extra-file record describes; with refresh, re-reads a newer file first. */
    void RegisterResourcesForExtraResourceItem (juce::ValueTree& record, bool refresh);

    /** Re-reads the extra JAR files that changed on disk; the number of records refreshed. */
    int RefreshJarDataFromExternalFilesIfNewer();

    /** Enters a resource into the lookup; an "overlay" also joins the module's overlay list. */
    void RegisterResourceNameIDPair (const juce::String& id, const juce::String& name, const juce::String& type,
                                     const juce::Image* image);

    /** Appends the overlay chooser of one overlay property of a button, bound to the value:
        "no overlay" with the bare skin's picture, "browse" (the browse id, which the row reports
        to the owner instead of storing it; on the search bar only in lists of 15 or more) and a
        picture of the skin wearing each overlay. Without a skin the plain row, without pictures
        the module's overlays; nothing for an owner that is no button. */
    void AddButtonOverlaysToPropertyPanel (juce::Array<CPropertyComponentBase*>& rows, juce::Value& value,
                                           const juce::String& label, const juce::String& tooltip, SkinObj* skin,
                                           const juce::Identifier& property, juce::Uuid selected, CListenerBase* owner);

    /** The overlay chooser for a button without a library skin: "no overlay", "browse", then the
        module's overlay names ignoring case, without pictures. */
    void AddPlainButtonOverlaysToPropertyPanel (juce::Array<CPropertyComponentBase*>& rows, juce::Value& value,
                                                const juce::String& label, const juce::String& tooltip,
                                                CListenerBase* owner);

    /** The id of the overlay chooser's "browse" item: add an image file. */
    static constexpr const char* browseOverlayIdText = "c4713c75-0991-41b6-b94c-a1d575f85cc2";

    /** Tells every control that an undo or a redo of the designer starts or ends. */
    void NotifyControlsOfUndoRedo (bool redo, bool starting);

    /** The id registered for a resource name: among the overlays first, then the other resources;
        the null id when the name is not registered. */
    juce::Uuid GetUUIDForImageFileResource (const juce::String& name);

    /** The name of the overlay registered under that id (the first registered); empty when none. */
    juce::String GetFileNameOfButtonOverlay (juce::Uuid id) const;
    juce::String GetNameOfButtonOverlay (juce::Uuid id) const { return GetFileNameOfButtonOverlay (id); }

    /** Opens the dialog of one of the module's five dialog rows, filled from the document. */
    void OnButtonComponentClicked (CNotifierButtonPropertyComponent* row, juce::Uuid rowId) override;

    // CModuleBackgroundDlg::Listener: each choice goes into the document at once, without undo;
    // the dialog's end records the net change as one step.
    void OnNewColorChosen (juce::Colour colour) override;
    void OnNewNormalResImageFileChosen (const juce::String& path) override;
    void OnNewHighResImageFileChosen (const juce::String& path) override;
    void OnShowScrewsToggled (bool show) override;
    void OnNewColorVsImageChoice (bool useColour) override;
    void OnScrewTypeChanged (bool worn) override;

    //==============================================================================
    // What the package and the build take of the module.

    /** The module's own resources, then those of its extra skins (an overlay entry is one image). */
    void GetResourcesUsed (juce::Array<KorvResource*>& list) override;

    /** JAR 0 is the built module jar, JAR k the extra JAR record k - 1; false outside the range or
        when the built jar cannot be read whole. */
    bool GetJarData (int index, juce::ValueTree& jarData, const juce::String& propertyName) override;

    /** Writes extra JAR record index into the folder; the written file's path, or empty. */
    juce::String CopyExtraJarFile (int index, const juce::String& folder) const;

    int GetNumExtraJavaFiles() const { return extraJavaFilesTree.isValid() ? extraJavaFilesTree.getNumChildren() : 0; }
    int GetNumExtraJarFiles() const { return extraJarFilesTree.isValid() ? extraJarFilesTree.getNumChildren() : 0; }

    //==============================================================================
    // Skin replacement.

    /** Switches the controls that show that skin to their kind's default skin until the replacement completes. */
    void PrepForSkinReplacement (const juce::String& skinID);

    /** Loads the replaced skin again into the controls that were switched away from it. */
    void OnSkinReplacementComplete();

    /** The library thumbnail of the skin with that id (built-in skins first); null when none. */
    juce::Image* GetThumbnailForSkin (juce::Uuid id);

    /** The name the loaded project gave a local skin or resource; empty when none. */
    juce::String GetLocalSkinName (juce::Uuid id) const;

    /** Points every control, live or deleted, that shows the old skin at the new one; records no undo. */
    void ReplaceSkin (const juce::Uuid& oldID, const SkinObj& newSkin);

    //==============================================================================
    // Adding and deleting controls.

    /** Creates and inserts a control of the kind; null when the kind is refused or nothing is made. */
    CEditableControl* AddControl (TControlTypes type, juce::Point<int> position, bool record,
                                  juce::ValueTree* savedTree, bool select, bool validatePosition,
                                  bool beginTransaction);

    /** Takes the control with that id off the panel and parks it; with record its tree leaves the document through
     * undo. */
    void DeleteControlByID (juce::Uuid id, bool record, bool = false);

    /** The kind's counter value, advancing it; 1 for a kind without a counter. */
    int GetNextID (TControlTypes type);

    /** The first control whose property of that name reads as exactly that text. */
    CEditableControl* GetControlWithProperty (const juce::String& property, const juce::String& value) const;

    CEditableControl* GetControlWithID (juce::Uuid id) const;
    bool ControlWithSameIDExists (const CEditableControl* control) const;
    void InvalidateAllControls();
    int GetNumControlsWithPendingCodeUpdates() const;
    void EnableCodeUpdatesAndUpdateCode (const juce::String& reason);
    void RegenerateModuleConstructorCode (bool keepEditorState);

    //==============================================================================
    // Generated module source.

    /** Appends the whole module source to the editor; null sections give every section its default. */
    void AddInitialModuleSourceToEditor (CCodeEditor* editor, juce::Array<TUserCodeSectionsInformation>* sections,
                                         bool withMarkerComments);
    juce::String GeneratePackageDeclaration() const;
    juce::String GenerateClassDeclaration() const;

    /** Writes the constructor block from line when it is above 0, else at the end. */
    void AddModuleConstructorSourceToEditor (CCodeEditor* editor, int line);
    juce::String GenerateModuleConstructorTitle() const;
    juce::String GenerateModuleConstructorSuperCall() const;
    void UpdateSetSkinStatement (CCodeEditor* editor, bool addIfMissing);

    /** Inserts the control's lines from line on; the index after the last one written. */
    int AddControlInitializationSourceToEditor (CEditableControl* control, CCodeEditor* editor, int line);

    /** Inserts the control's declaration at line, or below "auto-generated variables" when line is negative. */
    /** Writes the control's member declaration at line, or below the variables' heading when line is
        below 0; false when the control has none. */
    bool AddControlVariableDeclarationToEditor (CEditableControl* control, CCodeEditor* editor, int line);

    /** Replaces sections by the non-blank user sections of the editor's document. */
    void LoadUserCodeFromDocument (juce::Array<TUserCodeSectionsInformation>& sections,
                                   const CCodeEditor* editor) const;

    /** Rewrites the whole source into target with the user sections of source; null stands for the module
        editor. */
    void UpdateAutoGeneratedSource (CCodeEditor* sourceEditor, CCodeEditor* targetEditor, bool withMarkerComments);

    /** After the whole module source was written anew: the source pane parses it and lists its
        sections and functions again, when it shows the module's editor. */
    void ListModuleSectionsAgain();

    /** Imports the exported module source when it was changed on disk after the time stored with
        the module, and stores the file's time whatever the import gives. Message thread. */
    void CheckAndUpdateModuleSourceFromExternalFile();

    /** Rebuilds the module source with the user sections between the marker comments of the file. */
    void ImportModuleSourceFromExternalFile (const juce::File& file, bool showAlert);

    void SetModuleExternalSourceFileLastModTime (const juce::Time& time, bool);

    //==============================================================================
    // Names and duplication.

    void GenerateUniqueControlAndVariableNames (const CEditableControl* control, juce::String& variableName,
                                                juce::String& controlName, juce::String& displayName);
    bool IsUnusedControlName (const juce::String& name, const CEditableControl* self,
                              bool countBackgroundObjects) const;
    bool IsUnusedControlDisplayName (const juce::String& name, const CEditableControl* self,
                                     bool countBackgroundObjects) const;
    bool IsUnusedControlVariableName (const juce::String& name, const CEditableControl* self,
                                      bool countBackgroundObjects) const;
    juce::String GenerateUniqueControlVariableName (const juce::String& name) const;
    juce::String GenerateUniqueControlName (const juce::String& name) const;
    juce::String GenerateUniqueControlDisplayName (const juce::String& name) const;
    static juce::String GetPreDuplicateNameRoot (const juce::String& name, int& number);

    CEditableControl* DuplicateControl (CEditableControl* control, int x, int y, bool forwardMouse);
    CEditableControl* DuplicateControls (CEditableControl* anchor, int dx, int dy,
                                         juce::Array<CEditableControl*>& others, bool forwardMouse);
    CEditableControl* DuplicateSelectedControls (CEditableControl* anchor, int dx, int dy, bool forwardMouse);
    CEditableControl* DuplicateControlAndSelections (CEditableControl* anchor, bool forwardMouse);

    /** A control added from a stored tree takes new names wherever one of its names is taken;
        whether it was renamed. The names are written without undo, as the addition records them. */
    bool MakeStoredControlNamesUnique (CEditableControl& control);

    //==============================================================================
    // The clipboard: the selected controls travel as the text of their trees.

    /** The selected controls' trees on the clipboard; false when nothing is selected. */
    bool CopySelectedControls();

    /** Copies the selected controls and deletes them as one undo step. */
    bool CutSelectedControls();

    /** Adds the controls on the clipboard as one undo step and selects them; they land where they
        were copied from, or as many grid steps (16 pixels without a grid) aside as it takes to
        find that place free of controls. False when the clipboard holds no controls. */
    bool PasteControls();

    //==============================================================================
    // Selection, links and moving.

    bool IsSelected (CEditableControl* control) const { return control != nullptr && selection.contains (control); }
    void OnNewForegroundControl (CEditableControl* control, bool addToSelection);
    void DeselectControl (CEditableControl* control);
    void SelectControlsLinkedToControl (const CEditableControl* control);
    void LinkControls (juce::Array<CEditableControl*> toLink, bool, bool beginTransaction);
    void MoveSelectedControls (CEditableControl* movedControl, int dx, int dy, bool fromDragStart);
    void TabToNextControl (const juce::Uuid& id, bool backwards);

    int GetSelectionStatus (const CEditableControl* control) const;
    juce::Uuid GetCurrentPropertyPanelControlID() const;
    int GetNumSelectedControls() const { return selection.size(); }
    void GetSelectedControls (juce::Array<CEditableControl*>& into) const { into = selection; }
    void ClearSelections() { OnNewForegroundControl (nullptr, false); }
    void SelectControl (CEditableControl* control, bool addToSelection);
    void AddObjectToSelections (CEditableControl* control, bool makeCurrent);
    int GetNumSelectedControlsNotLinkedToControl (const CEditableControl* control) const;
    void LinkSelectedControls (bool beginTransaction);
    void BoundsCheckMoveRequestForSelectedControls (int& dx, int& dy) const;

    // Control notices.
    void OnControlSelected (CEditableControl* control, const juce::MouseEvent& event) override;
    void OnControlMouseDown (CEditableControl*) override;
    void OnControlMouseUp (CEditableControl*) override;
    void MoveSelectedControlsFromCurrentPosition (CEditableControl* control, int dx, int dy) override;
    void MoveSelectedControlsFromDragStartPosition (CEditableControl* control, int dx, int dy) override;
    void OnDragToMoveStart (CEditableControl* control) override;
    void OnDuplicateControlStarting (CEditableControl* control) override;
    void ChangePropertyForSelectedControls (CEditableControl* control, const juce::Identifier& key,
                                            const juce::var& value) override;
    void OnMouseDisabledMouseEvent (CEditableControl* control, const juce::MouseEvent& e,
                                    CEditableControl::Listener::MouseMessageType type) override;
    void ResizeSelectedControls (CEditableControl* control, int dx, int dy, CEditableControl::TEdgeType edge) override;
    void OnZOrderPropertyChanged (CEditableControl* control) override;
    void BringSelectedControlsToFrontOrBack (CEditableControl* control, bool toFront) override;
    void BringSelectedControlsForwardsOrBackwards (CEditableControl* control, bool forwards) override;

    //==============================================================================
    // Z-order and layers.

    bool IsTopmostControl (const CEditableControl* control) const;
    bool IsBottommostControl (const CEditableControl* control) const;
    bool IsTopmostBackgroundControl (const CEditableControl* control) const;
    bool IsBottommostForegroundControl (const CEditableControl* control) const;
    int GetZOrderPosition (CEditableControl* control) const;
    bool CanBringToFront (const CEditableControl* control) const;
    bool CanBringForward (const CEditableControl* control) const { return CanBringToFront (control); }
    bool CanSendToBack (const CEditableControl* control) const;
    bool CanSendBackwards (const CEditableControl* control) const { return CanSendToBack (control); }
    bool CanBringToFront() const { return CanBringToFront (currentControl); }
    bool CanBringForward() const { return CanBringForward (currentControl); }
    bool CanSendToBack() const { return CanSendToBack (currentControl); }
    bool CanSendBackwards() const { return CanSendBackwards (currentControl); }
    void RequestBringToFront (CEditableControl* control);
    void RequestBringForward (CEditableControl* control);
    void RequestSendToBack (CEditableControl* control);
    void RequestSendBackwards (CEditableControl* control);
    void RequestBringToFront() { RequestBringToFront (currentControl); }
    void RequestBringForward() { RequestBringForward (currentControl); }
    void RequestSendToBack() { RequestSendToBack (currentControl); }
    void RequestSendBackwards() { RequestSendBackwards (currentControl); }
    void BringToFront (CEditableControl* control, bool undoable, bool newTransaction);
    void SendToBack (CEditableControl* control, bool undoable, bool newTransaction);
    void SortByZOrderProperty();
    static void SortByZOrderProperty (juce::Array<CEditableControl*>& list);
    void SetZOrderValueTreePropertiesToArrayOrder (juce::UndoManager* undo);
    void UpdateZOrderStuffToMatchControlsArray (juce::UndoManager* undo);
    void OnBackgroundStatusChange (CEditableControl* control);
    void UpdateZOrderCode (CCodeEditor*) { RegenerateModuleConstructorCode (true); }
    void SetAllControlsNeedCodeUpdated (bool needed) { allControlsNeedCodeUpdated = needed; }
    bool GetAllControlsNeedCodeUpdated() const { return allControlsNeedCodeUpdated; }

    //==============================================================================
    // The project file.

    /** Writes the document into the project file (replacing it atomically, the previous one kept
        under its name with ".bak" when backups are on), with exportSource also the module source
        beside it; false, with a log line, when the file cannot be written. */
    bool SaveAs (const juce::File& file, bool exportSource);

    /** Fills the document from a project file; false, leaving the document untouched, when the
        file does not decode to one whole project. */
    bool LoadFromProjectFile (const juce::File& file);

    /** LoadFromProjectFile for the tree that ReadProjectFile has already read from the file. */
    bool LoadFromProjectTree (const juce::ValueTree& loaded, const juce::File& file);

    bool SaveBackgroundImageFileContentsToValueTreeBuffer (juce::ValueTree& tree, bool hiRes);
    juce::String LoadBackgroundImageFromValueTreeBuffer (const juce::ValueTree& tree, bool hiRes);
    bool ImageFileExistsAndIsNewerThanProjectFile (const juce::String& imagePath, const juce::String& projectPath);

    /** The most a project may be, bare or inflated from its zip: far above any real one (a
        few pictures, jars and resources), and a bound on what a crafted file can make the
        designer allocate. */
    static constexpr size_t maxProjectBytes = (size_t) 256 << 20;

    /** The project file's value tree: the zip entry 0 or the bare stream; invalid when neither
        decodes to exactly one tree, or the file is larger than a project can be. */
    static juce::ValueTree ReadProjectFile (const juce::File& file);

    /** ReadProjectFile for the bytes of a project file; maxBytes bounds the bare or inflated
        tree. Safe on any thread. */
    static juce::ValueTree ReadProjectData (const void* data, size_t size, size_t maxBytes = maxProjectBytes);

    /** What keeps the project's stored controls from opening as they are, one text a control:
        a kind this designer does not know (which would vanish, and be gone after the next save),
        or a variable name that is no valid Java identifier or is another's (which would reach the
        generated source). Empty when every control can be opened. */
    static juce::StringArray FindControlsThatCannotBeOpened (const juce::ValueTree& project);

    /** Removes the temporary files that unfinished saves left beside the project file (in its
        folder and in the folder its links lead to), and logs how many. Each folder is looked
        through once a session; what a save broken off later leaves waits for the next session. */
    static void ClearStaleSaveTemporaries (const juce::File& projectFile);

    /** The module source file that goes beside a project file: its name with ".java". */
    static juce::String GetModuleSourceFileName (const juce::File& projectFile);

    /** Writes the local copies of extra Java files that are older than their records; only files
        the user chose or edited for this document (`AddUserChosenExtraJavaFile`) are ever
        written. False when such a file could not be written. */
    bool SaveExtraJavaFileRecords();

    /** Allows the save to write this file back as an extra Java file: the user picked it, or
        edited its text in the designer. A record read from a project file can name any file in the
        projects folder, so records alone never make the save write a file. */
    void AddUserChosenExtraJavaFile (const juce::File& file);

    /** The module's complete Java source as its editor holds it. */
    juce::String GetModuleSourceCode() const;

    /** The designer's private temporary folder (invalid when none could be made). */
    juce::File GetModuleDesignerTempFolder() const;

    //==============================================================================
    // The background.

    void OnNewBackgroundFileChosen (const juce::String& path, bool bHiRes);
    void UpdateCustomBackgroundImage (bool bForce, bool bAddBG);
    void UpdateCustomBackgroundImageFromColor (bool bAddBG);
    juce::Image GenerateModuleBackgroundFromColor (juce::Colour colour, bool bHiRes) const;
    void AddBackgroundObjectsToBackgroundImage (juce::Image& image, bool bHiRes);
    void AddScrewsToImage (juce::Image& image, bool bHiRes);
    void ClearCustomBackgroundImages (bool bNormalRes, bool bHiRes);
    void StoreBackgroundInfo (TModuleBackgroundInfo& info) const;
    void UpdateBackgroundSkin (const juce::String& normalFile, juce::Image* normalImage, const juce::String& hiResFile,
                               juce::Image* hiResImage);

    /** Loads the background skin and makes it the module's, telling the listeners. */
    void ShowBackgroundSkin();

    static bool HaveSamePixels (const juce::Image& a, const juce::Image& b);

    /** Whether any control lies on the background layer: such controls write no Java and reach a
        built module only painted into its background. */
    bool HasBackgroundObjects() const;

    /** A colour text read as hexadecimal ARGB, other characters skipped. */
    static juce::Colour ReadBackgroundColour (const juce::String& text);

    //==============================================================================
    static const juce::Identifier idModuleName, className, packageName, manufacturer, moduleType, widthInches, width,
        idSkin, skinUUID, backgroundImageFile, backgroundImageFileName, hiResBackgroundImageFile,
        hiResBackgroundImageFileName, showScrewsOnBackground, useWornScrews, notes, copyrightMessage, backgroundColor,
        testModeModuleUUID, nextKnobID, nextInputJackID, nextOutputJackID, nextPolyInputJackID, nextPolyOutputJackID,
        nextSliderID, nextMIDIInputJackID, nextMIDIOutputJackID, nextButtonID, nextToggleButtonID, nextListboxID,
        nextVUMeterID, nextAnalogMeterID, nextScrollbarID, nextLED_ID, nextCounterID, nextCanvasID, nextSwitchID,
        nextImageID, nextAnimationID, nextTextLabelID, nextEditableTextID, idNextCurveID, tabSize, useTabs, indentClass,
        idCanBeBypassed, idZoomLevel, idLastModuleSourceExportFile, idModuleSourceFileWriteDate, nextLineID,
        nextRectangleID, nextEllipseID, zOrderStart, zOrderFinish, testModeWindowProperties,
        idProfilerTestModeWindowProperties, bgImageTempFile, hiResBgImageTempFile, backgroundUndoRedoGroupID,
        idOldModuleNameField, idOldWidthField, idOldSkinField;

    /** The project's child that holds the outlines of the source pane's editors. */
    static constexpr const char* sourceParseInfoType = "source parse info";

    /** The project document: "module" with the children "code" and "controls". */
    juce::ValueTree moduleTree, codeTree, controlsTree;

    /** The working copy the module's property rows edit. */
    juce::ValueTree propertyPanelTree;

    juce::ValueTree extraSkinsTree, extraResourcesTree, extraJarFilesTree, extraJavaFilesTree;

    /** Every control in drawing order, index 0 rearmost. A control moves between this and
        deletedControls without being deleted (removeObject with false). */
    juce::OwnedArray<CEditableControl> controls;

    /** Controls taken off the panel but kept for undo until teardown. */
    juce::OwnedArray<CEditableControl> deletedControls;

    /** The drawing order as plain pointers: a snapshot that stays valid while controls move. */
    juce::Array<CEditableControl*> GetControlOrder() const { return { controls.begin(), controls.size() }; }

    /** The selected controls in the order they joined; not owned. */
    juce::Array<CEditableControl*> selection;

    /** The control whose rows the property grid shows; none for the module's own rows. */
    CEditableControl* currentControl = nullptr;

    /** While above 0, InvalidateAllControls does nothing. */
    int repaintHold = 0;

    bool testMode = false;
    bool ignorePropertyChanges = false;
    bool addingControl = false;
    bool deletingControls = false;
    bool zOrderUpdating = false;
    bool generatingModuleCode = false;
    bool allControlsNeedCodeUpdated = false;

    /** The copy that receives the mouse events of the control being Alt-dragged. */
    CEditableControl* dragDuplicateControl = nullptr;

    /** The keyboard focus for a control just dropped from the palette, which the window may only
        take back once the drag's picture has gone. */
    CPendingFocus droppedControlFocus;

    /** The transaction groupings an Alt-drag holds on the hub until the mouse is released. */
    juce::OwnedArray<ScopedTransactionGroup> heldGroupings;

    /** The hold on generated-source updates from a press on a control to its release. */
    std::unique_ptr<ScopedCodeUpdateHold> gestureCodeHold;

    /** The rubber-band selection: under way; the command key held at the press (the band adds to
        the selection); the press and the latest drag point, in the module. */
    bool bandActive = false;
    bool bandAdditive = false;
    juce::Point<int> bandStart, bandEnd;

    /** The five dialogs of the module's rows, each made on its first use and kept. */
    std::unique_ptr<CNewResourcesDlg> extraResourcesDialog;
    std::unique_ptr<ExtraSkinsDlg> extraSkinsDialog;
    std::unique_ptr<ExtraJarFiles> jarFilesDialog, javaFilesDialog;
    std::unique_ptr<CModuleBackgroundDlg> backgroundDialog;

    /** Undo stays suspended from the background dialog's opening to its end. */
    std::unique_ptr<ScopedUndoSuspension> backgroundDialogSuspension;

    /** The name dialog of a control set saved from the module, made on first use; the control its
        command came from. */
    std::unique_ptr<AddNewControlSet> controlSetDialog;
    CEditableControl* controlSetSourceControl = nullptr;

    CModuleTimer refreshTimer;
    std::unique_ptr<CModuleLayer> backgroundLayer, foregroundLayer;
    std::unique_ptr<CScrewsLayer> screwsLayer;
    CSelectionRectLayer selectionRectLayer;

    CImageWrapper normalResBackgroundImage, hiResBackgroundImage;
    juce::Uuid backgroundSkinID;
    juce::StringArray backgroundSkinResourceIds;

    juce::Uuid extraResourcesButtonID, extraSkinsButtonID, jarFilesButtonID, javaFilesButtonID, backgroundButtonID;
    juce::Uuid extraResourcesDialogID, extraSkinsDialogID, jarFilesDialogID, javaFilesDialogID, controlSetDialogID;

    TUserCodeSectionsInformation bypassedSampleSection;

    /** The files the current background images came from, which the save embeds. */
    juce::String normalResSourceFile, hiResSourceFile;

    std::unique_ptr<juce::Image> normalResComposedImage, hiResComposedImage;
    /** The pictures the background skin was last made of, when it was made from pictures alone. */
    juce::Image shownNormalBackground, shownHiResBackground;

    juce::Uuid normalResBackgroundResourceID{ juce::Uuid::null() }, hiResBackgroundResourceID{ juce::Uuid::null() };
    bool backgroundGroupActive = false;
    bool normalBackgroundChanged = false, hiResBackgroundChanged = false, backgroundColourChanged = false;

    /** Prefer the image file on disk over the copy stored in the project, for one composition. */
    bool preferDiskImage = false, preferDiskHiResImage = false;

    juce::OwnedArray<CImageWrapper> screwImages;
    bool bScrewImagesAreWorn = false;
    bool useWornScrewsFlag = false;
    TModuleBackgroundInfo storedBackgroundInfo;

    /** The art resources the document holds in the resource manager. */
    juce::Array<juce::Uuid> artResourceIds;

    /** Pictures the background skin wrote while no hub takes them for deletion; deleted with the module. */
    juce::StringArray backgroundTempFiles;

    /** Whether the question about an outside edit of the module source is on the screen. */
    bool externalSourceQuestionOpen = false;

    /** Expires with the module: answers that come later find it gone. */
    std::shared_ptr<bool> lifetime = std::make_shared<bool> (true);

    /** The extra Java files the user picked for this document, as their links resolve. */
    juce::Array<juce::File> userChosenExtraJavaFiles;

    /** Skin names by id text, restored from the project. */
    juce::StringPairArray localSkinNames;

    /** The controls switched to their default skin while a skin is replaced; not owned. */
    juce::Array<CEditableControl*> pendingSkinReplacements;

    /** The id text of the skin being replaced; empty when no replacement is pending. */
    juce::String replacedSkinID;

    /** The overlay images registered with the module, in registration order. */
    juce::OwnedArray<TButtonOverlay> buttonOverlays;

private:
    /** The ends of the module's dialogs: each accepted change becomes one undo step. */
    void ApplyJarFilesDialog (int result);
    void ApplyJavaFilesDialog (int result);

    /** Where the file choosers of the extra JAR and Java files dialogs open. */
    juce::String JarFilesStartFolder() const;
    juce::String JavaFilesStartFolder() const;
    void ApplyResourcesDialog (int result);
    void ApplyBackgroundDialog();
    void ApplyExtraSkinsDialog();
    void ApplyControlSetDialog (int result);

    /** After a control moved in the stacking order: its undo step, the stored order and the code. */
    void FinishZOrderChange (CEditableControl* control, bool undoable, bool newTransaction, const char* undoKey,
                             const char* holdName);

    /** The "function" of the property grid's tree: "properties panel". */
    static inline const juce::Identifier functionKey{ "function" };

    /** The folder extra files are kept relative to: the projects folder, else the documents folder. */
    static juce::String ProjectsFolderPath (CGlobalsServer* server);

    template <typename Function> void CallModuleListeners (Function&& f)
    {
        moduleListeners.call ([&f] (Listener& l) { f (l); });
    }

    /** The declarations of all controls from line on, in the order the heading's own insertions give. */
    void AddControlVariableDeclarationsToEditor (CCodeEditor* editor, int line);

    bool IsBackground (const CEditableControl* control) const;
    void RestackLayers();
    void BeginZOrderBracket();
    void EndZOrderBracket();
    CEditableControl* FindControlInArray (juce::Uuid id, const juce::OwnedArray<CEditableControl>& list) const;

    /** Takes the control off the drawing order (not deleting it) and keeps it for undo. */
    void ParkControl (CEditableControl* control);
    bool IsUnusedName (const juce::Identifier& nameKey, const juce::String& name, const CEditableControl* self,
                       bool countBackgroundObjects) const;
    juce::String GenerateUniqueCopyName (const juce::Identifier& nameKey, const juce::String& name) const;

    /** Every name (control, variable and display) and id the module's controls have had. A name
        or id missing from it is free without a look at every control; one found in it is
        confirmed against the controls (it may have been renamed or deleted since), so each added
        control costs the same however many came before it. */
    struct TControlIndex
    {
        std::unordered_set<juce::String> names;
        std::unordered_set<juce::Uuid> ids;

        void Add (const CEditableControl& control);

        /** A property of a tree in the document changed: a new name or id is taken in. */
        void OnPropertyChanged (const juce::ValueTree& tree, const juce::Identifier& key);
    };

    TControlIndex controlIndex;

    /** While it lives, additions leave the controls' preview mode alone; at its end every control
        is put in the module's mode once, when a control was added meanwhile. */
    class ScopedPreviewModeDeferral
    {
    public:
        explicit ScopedPreviewModeDeferral (CEditableModule& owner);
        ~ScopedPreviewModeDeferral();

    private:
        CEditableModule& module;

        JUCE_DECLARE_NON_COPYABLE (ScopedPreviewModeDeferral)
    };

    int previewModeDeferrals = 0;
    bool previewModePending = false;

    juce::ListenerList<Listener> moduleListeners;

    /** Names of the properties being handed to the selection, compared ignoring case. */
    juce::StringArray propertiesBeingPropagated;

    JUCE_DECLARE_NON_COPYABLE (CEditableModule)
};

/**
    While it lives, the module's background carries the controls of its background layer: they
    write no Java and reach a built module only as part of its background picture, painted as they
    run. Afterwards the module gets its own background back, on which those controls draw
    themselves. Neither composition leaves an undo step.
*/
class ScopedBackgroundObjectsRender
{
public:
    explicit ScopedBackgroundObjectsRender (CEditableModule& module);
    ~ScopedBackgroundObjectsRender();

    /** Whether the module has controls on its background layer, so that the background was rendered. */
    bool IsActive() const { return active; }

private:
    void SetPreviewMode (bool preview);

    juce::Component::SafePointer<CEditableModule> module;
    const bool active;

    JUCE_DECLARE_NON_COPYABLE (ScopedBackgroundObjectsRender)
};

/** Appends the lines of the first section keyed beginKey as editable lines with their breakpoints; false when
    there is no such section. */
bool AddUserCodeToEditor (CCodeEditor* editor,
                          const juce::Array<CEditableModule::TUserCodeSectionsInformation>& sections,
                          const juce::String& beginKey, int);
