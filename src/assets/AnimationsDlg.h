#pragma once

#include "designer_ui/ModalKnowAbouter.h"
#include "designer_ui/OruListbox.h"

class CGlobalsServer;

/**
    The frames dialog of a designer animation: the frames' file names in playing order, "+" to add
    image files, "-" to remove the selected frame, a context menu that moves or deletes a frame,
    and rows that can be dragged to a new place. It edits a deep copy of the frames it is run with
    and never the control's tree; closing the window ends the edit, and the owner reads the
    changed flag and the working list when the end is reported.
*/
class AnimationsDlg : public juce::Component, public COruListbox::Listener, public juce::Button::Listener
{
public:
    AnimationsDlg();
    ~AnimationsDlg() override;

    /** Fills the dialog from a copy of the frames and shows it modally; returns at once. */
    void Run (juce::ValueTree frames, juce::Uuid dialogId, CModalKnowAbouter::Listener* listener,
              const juce::String& dialogTitle, const juce::String& filePatterns, const juce::String& chooserTitle,
              const juce::String& startFolder);

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void buttonClicked (juce::Button* button) override;
    void OnListBoxItemClicked (COruListbox* list, int row, const juce::MouseEvent& e) override;
    void OnItemDraggedToNewPosition (int, int) override;

    /** Makes the working list follow the rows' order. */
    void RebuildValueTreeFromListbox();

    /** Asks for image files and appends a frame for each existing one. */
    void AddFiles();

    /** Removes every frame with the selected row's id. */
    void DeleteSelected();

    juce::String filePatterns, chooserTitle, startFolder;

    /** Set by every add, delete, move or drag since the last Run. */
    bool changed = false;

    /** The frames being edited: a deep copy of the frames given to Run. */
    juce::ValueTree workingList{ "animation files" };

    /** The window of the current showing; it deletes itself when dismissed. */
    juce::Component::SafePointer<juce::DialogWindow> dialogWindow;
    CGlobalsServer* globalsServer = nullptr;

    juce::TextButton addButton{ "Add Button" };
    COruListbox listBox{ "Image Files Listbox" };
    juce::TextButton deleteButton{ "delete button" };

private:
    void AppendRow (const juce::ValueTree& frame);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnimationsDlg)
};
