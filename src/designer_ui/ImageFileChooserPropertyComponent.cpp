/*
 * Implements a property row whose button picks an image file and reports its full path to the
 * listeners. The caption comes from the display name or, without one, from the stored path. A
 * right click only reports the row's id, while other clicks run the open dialog; path and caption
 * change only if the chosen file exists.
 */
#include "ImageFileChooserPropertyComponent.h"

#include "designer_ui/ImageWrapper.h"
#include "prefs/PlatformPaths.h"

CImageFileChooserButtonPropertyComponent::CImageFileChooserButtonPropertyComponent (
    const juce::String& propertyName, const juce::String& path, const juce::String& name, const juce::String& title,
    juce::Uuid id, const juce::String& tooltip)
    : CButtonPropertyComponent (propertyName, true), filePath (path), displayName (name), dialogTitle (title),
      startFolder (PlatformPaths::GetUserPicturesFolder().getFullPathName()), rowId (id)
{
    tooltipText = tooltip;
    // Runs last, as it reads displayName and filePath.
    UpdateButtonText();
}

void CImageFileChooserButtonPropertyComponent::UpdateButtonText()
{
    auto noFileText = juce::translate ("button.selectBGImageFile");

    if (displayName.isNotEmpty())
    {
        buttonText = displayName;
        return;
    }

    // A path with a backslash comes from another platform and is not looked up.
    if (filePath.isEmpty() || filePath.containsChar ('\\') || ! juce::File::isAbsolutePath (filePath))
    {
        buttonText = noFileText;
        return;
    }

    juce::File file (filePath);
    // A file that no longer exists gives an empty name, so the caption falls back to the prompt.
    auto fileName = file.existsAsFile() ? file.getFileName() : juce::String();
    buttonText = fileName.isNotEmpty() ? fileName : noFileText;
}

bool CImageFileChooserButtonPropertyComponent::IsPopupMenuClick()
{
    // Here a pop-up menu click is one with the right button; Ctrl-click is a Command-click.
    return juce::Desktop::getInstance().getMainMouseSource().getCurrentModifiers().isRightButtonDown();
}

void CImageFileChooserButtonPropertyComponent::buttonClicked()
{
    if (IsPopupMenuClick())
    {
        for (int i = listeners.size(); --i >= 0;)
            listeners.getUnchecked (i)->OnPropertyComponentButtonRightClicked (rowId);

        return;
    }

    auto chosen = RunOpenImageDialog (startFolder, dialogTitle);

    // An unusable result leaves the row unchanged and notifies nobody.
    if (chosen.isEmpty() || ! juce::File::isAbsolutePath (chosen))
        return;

    juce::File file (chosen);

    if (! file.existsAsFile())
        return;

    filePath = file.getFullPathName();
    // With this set, UpdateButtonText uses the name directly without checking the disk.
    displayName = file.getFileName();
    UpdateButtonText();
    refresh();

    // Told last, so listeners find the row already updated.
    for (int i = listeners.size(); --i >= 0;)
        listeners.getUnchecked (i)->OnNewImageFileChosen (filePath, rowId);
}
