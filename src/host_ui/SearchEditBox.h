#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A single-line search field with a grey hint while it is empty and a clear button while it is
    not. Owners read the editor's text and add their own editor listener; clearing by the button
    notifies every editor listener. Message thread only.
*/
class SearchEditBox : public juce::Component, private juce::TextEditor::Listener, private juce::Button::Listener
{
public:
    SearchEditBox();
    ~SearchEditBox() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::TextEditor editor;
    juce::Label hint;
    juce::ImageButton clearButton;

private:
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void buttonClicked (juce::Button* button) override;

    JUCE_DECLARE_NON_COPYABLE (SearchEditBox)
};
