#pragma once

#include "designer_ui/ButtonPropertyComponent.h"

/**
    A property row whose button picks an image file: it shows the chosen file's name and tells
    its listeners the new path, or reports a right-click. It stores nothing itself.
*/
class CImageFileChooserButtonPropertyComponent : public CButtonPropertyComponent
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnNewImageFileChosen (const juce::String& fullPath, juce::Uuid rowId) = 0;
        virtual void OnPropertyComponentButtonRightClicked (juce::Uuid rowId) {}
    };

    CImageFileChooserButtonPropertyComponent (const juce::String& propertyName, const juce::String& filePath,
                                              const juce::String& displayName, const juce::String& dialogTitle,
                                              juce::Uuid rowId, const juce::String& tooltip);
    ~CImageFileChooserButtonPropertyComponent() override = default;

    void addListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }

    void buttonClicked() override;
    juce::String getButtonText() const override { return buttonText; }

    /** Chooses the text the button shows from the display name and the file path. */
    void UpdateButtonText();

    const juce::String& GetFilePath() const { return filePath; }
    const juce::String& GetStartFolder() const { return startFolder; }

    /** The folder the chooser opens in; an empty text keeps the user's pictures folder. */
    void SetStartFolder (const juce::String& folder)
    {
        if (folder.isNotEmpty())
            startFolder = folder;
    }
    juce::Uuid GetRowId() const { return rowId; }

private:
    static bool IsPopupMenuClick();

    juce::String filePath;
    juce::String displayName;
    juce::String buttonText;
    juce::String dialogTitle;
    juce::Array<Listener*> listeners;
    juce::String startFolder;
    juce::Uuid rowId;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CImageFileChooserButtonPropertyComponent)
};
