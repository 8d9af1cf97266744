#pragma once

#include "designer_controls/EditableControl.h"
#include "designer_ui/ChoicePropertyComponent.h"

class KorvaleButton;

/**
    The editing layer the designer buttons share: image overlays for the four button states
    (normal, hover, pushed, disabled), a text overlay with per-state text colours, the overlay area
    and its justification; their rows, undo steps, loading from saved projects, the overlay
    choosers (library overlays or image files the developer adds), and the Java lines that set the
    overlays up at run time. The runtime button is the derived control itself.

    Message thread only.
*/
class CEditableButtonBase : public CEditableControl, public CChoicePropertyComponent::Listener
{
public:
    CEditableButtonBase (juce::Component* runtimeButton, CGlobalsServer* server, TControlTypes type);
    ~CEditableButtonBase() override;

    static const juce::Identifier addCustomStateOverlays, addCustomStateTextColorOverlays, hoverStateImageOverlayUUID,
        pushedStateImageOverlayUUID, disabledStateImageOverlayUUID, hoverStateOverlayFileName,
        pushedStateOverlayFileName, disabledStateOverlayFileName, hoverStateOverlayName, pushedStateOverlayName,
        disabledStateOverlayName, hoverStateTextColor, pushedStateTextColor, disabledStateTextColor;

    /** Hands the states' overlay images to the runtime button; the derived buttons do it. */
    virtual void UpdateButtonOverlayImages() {}

    void OnCustomIDSelected (const juce::Uuid& id, juce::Value& value) override;
    void OnExtraButtonClicked (const TExtraButtonInfo& info) override;

    /** Pushes the text overlay, and the state a colour dialog previews, to the runtime button. */
    virtual void UpdateParentControlTextOverlayProperties();
    virtual void ClearOverlayImageResourceIDs();

    /** Forgets the states' overlay ids and leaves the runtime button's pictures as they are. */
    virtual void ForgetOverlayIds();
    virtual void AddTextOverlayCodeToEditor (CCodeEditor* editor, int& line);
    virtual int AddSetImageOverlayCodeToEditor (CCodeEditor* editor, int line);

    /** Resolves the four states' overlays from the tree and updates the runtime button. */
    virtual void UpdateOverlayStateFromTree (const juce::ValueTree& tree);

    /** Resolves the four untoggled states' overlays from the tree, without telling anyone. */
    void ResolveUntoggledOverlayStates (const juce::ValueTree& tree);

    void actionListenerCallback (const juce::String& message) override;
    bool ShouldResetToSkinDefaultSizeWhenSkinIsChanged() override { return ! (bool) controlTree[lockSize]; }
    bool CanHaveImageOverlays() const override { return true; }
    bool CanHaveTextOverlays() const override { return true; }
    void AddImageOverlayControlsToPropertyPanel (TPropertyRows& rows, SkinObj* skin, const juce::Identifier& idProperty,
                                                 const juce::Uuid&) override;
    void AddExtraStateTextColorControlsToPropertyPanel (TPropertyRows& rows) override;
    bool HandlePropertyPanelValueTreePropertyChange (const juce::Identifier& key) override;
    void HandleSecondarySelectionPropertyChange (const CEditableControl* source, const juce::Identifier& key,
                                                 const juce::var& value) override;
    void ResetPropertyPaneValueTreeToValueTree (juce::ValueTree& tree, const juce::Identifier& key) override;
    void CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo) override;
    void OnColorDialogOpen (juce::Uuid rowId, juce::Colour colour) override;
    void OnColorUpdate (juce::Uuid rowId, juce::Colour colour) override;
    void OnColorDialogClose (juce::Uuid rowId, juce::Colour colour) override;

    /** The skin's picture off and on, side by side 16 pixels apart, the button fitted into 50 x 100.
        Without a skin the button keeps the skin and size it has. */
    bool CreateSkinThumbnail (TLoadedSkin& loaded, SkinObj* skinObject) override;
    int AddCustomInitializationCodeToEditor (CCodeEditor* editor, int line) override;
    void UpdateCustomInitializationCode (CCodeEditor* editor, bool) override;
    void DeleteCustomInitializationCode (CCodeEditor* editor) override;

    /** Checks one state's stored overlay against the library and the resources while a saved
        control loads. */
    void LoadOverlayStateFromTree (const juce::ValueTree& saved, const juce::Identifier& nameProperty,
                                   const juce::Identifier& idProperty, juce::Uuid* stateId, juce::UndoManager* undo);

    /** Resolves one state: its id is set only when the image has a name. */
    void UpdateOverlayStateFromTree (const juce::Identifier& nameProperty, const juce::Identifier& fileNameProperty,
                                     const juce::Uuid& id, juce::Uuid& stateId);

    /** Asks for an image file and makes it the overlay of the property. */
    void OnChooseCustomOverlayRequested (const juce::Identifier& property);

    void UpdateParentControlCommonOverlayProperties();

    /** Sets the overlay area in use to the normal-state image's own size. */
    void UpdateImageOverlayRect (bool force, bool withUndo);

    /** The normal-state image's own size; (0, 0) when it has none. */
    juce::Point<int> GetOverlayImageNativeDimensions() const;

    /** Keeps the overlay area's aspect ratio to the image's after a size edit. */
    void ProcessOverlayRectSizeChange (const juce::Identifier& property, bool);

    /** The runtime button; null when the component is no KorvaleButton. */
    KorvaleButton* GetRuntimeButton() const;

    juce::Uuid normalOverlayID{ juce::Uuid::null() }, hoverOverlayID{ juce::Uuid::null() },
        pushedOverlayID{ juce::Uuid::null() }, disabledOverlayID{ juce::Uuid::null() };
    bool isCopyingValues = false;

    /** A load runs only the button part: the control tree already holds the saved properties. */
    bool skipControlLoad = false;

    /** Set while a kind runs the button part of a load once more afterwards: the pictures and the
        runtime button's overlay settings are only put by that last pass. */
    bool buttonPassFollows = false;

    /** Where the next overlay line goes while the lines are written. */
    int codeInsertionLine = -1;
    const juce::Uuid hoverColorRowID, pushedColorRowID, disabledColorRowID;
    bool isColorDialogOpen = false;
    juce::Uuid colorDialogRowID{ juce::Uuid::null() };

    /** The developer chose to add an image file in an overlay chooser. */
    bool customOverlayRequested = false;

    /** The overlay-id property the image file is for. */
    juce::Identifier queuedOverlayProperty;

    /** Writes a button setting from the property panel; while a colour dialog previews, without an undo record. */
    void WriteButtonEdit (const juce::Identifier& key, const char* undoKey);

private:
    const juce::Identifier* StateTextColourProperty (juce::Uuid rowId) const;

    JUCE_DECLARE_NON_COPYABLE (CEditableButtonBase)
};
