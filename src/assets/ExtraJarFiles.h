#pragma once

#include "designer_ui/ModalKnowAbouter.h"
#include "designer_ui/OruListbox.h"

class CGlobalsServer;

/**
    The dialog that edits a module's extra JAR files or extra Java files: a list of file names, "+"
    to add files through the file chooser, "-" to remove the selected one, OK and Cancel. It works
    on a deep copy of the list it is run with and never touches the module's tree; its owner reads
    the changed flag and the working list when the dialog's end is reported.
*/
class ExtraJarFiles : public juce::Component, public juce::Button::Listener
{
public:
    ExtraJarFiles();
    ~ExtraJarFiles() override;

    /** Fills the dialog from a copy of the list and shows it modally; returns at once. */
    void Run (juce::ValueTree list, juce::Uuid dialogId, CModalKnowAbouter::Listener* listener,
              const juce::String& dialogTitle, const juce::String& filePatterns, const juce::String& chooserTitle,
              const juce::String& startFolder);

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void buttonClicked (juce::Button* button) override;

    /** The list being edited: a deep copy of the list given to Run. */
    juce::ValueTree workingList{ "extra files" };

    /** The window of the current showing; it deletes itself when dismissed. */
    juce::Component::SafePointer<juce::DialogWindow> dialogWindow;

    CGlobalsServer* globalsServer = nullptr;

    /** Set by every add or delete since the last Run. */
    bool changed = false;

    juce::String filePatterns, chooserTitle, startFolder;

    COruListbox listBox{ "JAR Files Listbox" };
    juce::TextButton okButton{ "OK Button" }, cancelButton{ "Cancel Button" }, addButton{ "Add Button" },
        deleteButton{ "delete button" };

private:
    void AddFiles();
    void DeleteSelected();
    void AppendRow (const juce::ValueTree& record);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExtraJarFiles)
};
