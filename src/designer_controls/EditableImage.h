#pragma once

#include "components/KorvaleImage.h"
#include "designer_controls/RoutedControl.h"
#include "designer_ui/ImageFileChooserPropertyComponent.h"

/**
    The designer image (control type 23): the runtime image showing one picture file. The file's
    name, path and bytes live in the control tree, so the picture comes back with the project;
    the control sizes itself to the picture, fitted into the module. Undo and redo of a picture
    change reload the picture once, bracketed by two counters. Its Java lines select the picture
    by its file name.
*/
class CEditableImage : public CRoutedControl<KorvaleImage>, public CImageFileChooserButtonPropertyComponent::Listener
{
public:
    explicit CEditableImage (CGlobalsServer* server);
    ~CEditableImage() override;

    static const juce::Identifier imageFullPath, imageFileName, imageBuffer, ImageUUID, aspectRatioKey,
        undoSetImageBegin, undoSetImageEnd;
    static constexpr const char* imageLineKey = "image set image";

    void FillPropertyPanel (CPropertyPanel* panel) override;
    juce::String GenerateNewStatement() const override;
    int AddCustomInitializationCodeToEditor (CCodeEditor* editor, int line) override;
    void UpdateCustomInitializationCode (CCodeEditor* editor, bool) override;
    void DeleteCustomInitializationCode (CCodeEditor* editor) override;
    void ResetPropertyPaneValueTreeToValueTree (juce::ValueTree& tree, const juce::Identifier& key) override;
    void CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo) override;
    juce::String getTooltip() override { return ComposeTooltip(); }

    /** Applies an image file: names, resource and (for a new image) bytes, ratio and size. A new
        image is recorded through undo, in its own transaction when asked. */
    void UpdateImageFile (const juce::String& path, bool newImage, bool beginTransaction);

    void OnNewImageFileChosen (const juce::String& path, juce::Uuid rowId) override;

    /** The one-shot refresh of the property grid after a file choice, an undo or a redo. */
    void timerCallback() override;

    /** The module document owns designer controls. */
    void Destroy() override {}

    JUCE_DECLARE_NON_COPYABLE (CEditableImage)
};
