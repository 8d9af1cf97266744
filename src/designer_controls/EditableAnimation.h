#pragma once

#include "components/KorvaleImage.h"
#include "designer_controls/RoutedControl.h"
#include "designer_ui/ImageFileChooserPropertyComponent.h"
#include "designer_ui/ModalKnowAbouter.h"
#include "designer_ui/NotifierButtonPropertyComponent.h"

class AnimationsDlg;

/**
    The designer animation (control type 24): the runtime image showing the first of an ordered
    list of image frames. Each frame keeps its file's name, path and bytes in a child of the frames
    subtree "imagesSubTree", so the frames come back with the project. The frames are edited in
    the frames dialog as one undo step; the frame interval and auto play are rows. Its Java block
    loads the frames, sets the speed and, with auto play, starts the animation.
*/
class CEditableAnimation : public CRoutedControl<KorvaleImage>,
                           public CImageFileChooserButtonPropertyComponent::Listener,
                           public CNotifierButtonPropertyComponent::Listener,
                           public CModalKnowAbouter::Listener
{
public:
    explicit CEditableAnimation (CGlobalsServer* server);
    ~CEditableAnimation() override;

    static const juce::Identifier frameRate, autoPlay, loopMode, imagesSubTreeName, ImageUUID, imageFullPath,
        imageFileName, imageBuffer, aspectRatioKey, undoSetImageBegin, undoSetImageEnd;

    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { NoteFramesChange(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { NoteFramesChange(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { NoteFramesChange(); }
    bool ValidateInput (const juce::Identifier& key, const juce::String& text, juce::Uuid rowId,
                        juce::String& messageBody, juce::String& messageTitle) override;
    void FillPropertyPanel (CPropertyPanel* panel) override;
    void OnUndoStart() override { framesChanged = false; }
    void OnRedoStart() override { framesChanged = false; }
    void OnUndoEnd() override { EndUndoOrRedo(); }
    void OnRedoEnd() override { EndUndoOrRedo(); }
    juce::String GenerateNewStatement() const override;
    int AddCustomInitializationCodeToEditor (CCodeEditor* editor, int line) override;
    void UpdateCustomInitializationCode (CCodeEditor* editor, bool) override;
    void DeleteCustomInitializationCode (CCodeEditor* editor) override;
    void ResetPropertyPaneValueTreeToValueTree (juce::ValueTree& tree, const juce::Identifier& key) override;
    void CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo) override;
    bool HandlePropertyPanelValueTreePropertyChange (const juce::Identifier& key) override;
    juce::String getTooltip() override { return ComposeTooltip(); }

    /** The module document owns designer controls. */
    void Destroy() override {}

    /** The one-shot refresh of the property grid; the designer never animates. */
    void timerCallback() override;

    void OnButtonComponentClicked (CNotifierButtonPropertyComponent* row, juce::Uuid rowId) override;
    void OnModalStateFinished (int result, juce::Uuid dialogId) override;
    void OnNewImageFileChosen (const juce::String&, juce::Uuid) override {}
    void OnPropertyComponentButtonRightClicked (juce::Uuid) override {}

    /** Applies an image file to the frame whose "imageUUID" is frameId, then shows the frames. */
    void SetAnimationImage (const juce::String& frameId, const juce::String& path, bool newTransaction);

    /** Appends copies of the decodable frames of sourceFrames and registers their images. */
    void CopyImagesFromTree (const juce::ValueTree& sourceFrames, juce::UndoManager* undo, bool alwaysWriteFiles);

    /** Shows the first frame again once an undo or redo has ended. */
    void UpdateFromUndoRedo();

    /** The frames subtree (invalid only for a tree that lost it). */
    juce::ValueTree GetFrames() const { return controlTree.getChildWithName (imagesSubTreeName); }

    /** Puts every frame on the runtime image, the first shown. */
    void ShowFrames();

    /** Raised before each write of a frame's change counters. */
    int changeCounter = 1;
    bool framesChanged = false;
    const juce::Uuid framesButtonRowId, framesDialogId;
    std::unique_ptr<AnimationsDlg> framesDialog;

private:
    void NoteFramesChange();
    void EndUndoOrRedo();

    JUCE_DECLARE_NON_COPYABLE (CEditableAnimation)
};
