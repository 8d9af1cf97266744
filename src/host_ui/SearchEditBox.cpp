/*
 * Stacks a hint label and a clear button over a text editor, all inside one component. The
 * editor's change notification drives both: textEditorTextChanged shows the hint for empty text
 * and the button for anything else. A click on the button empties the editor with notification, so
 * it takes the same path. An owner that sets the text without notification leaves hint and button
 * as they were.
 */
#include "SearchEditBox.h"

namespace
{
// The clear mark: a round face with a cross, in the button's three states.
juce::Image ClearMark (juce::Colour face, juce::Colour cross)
{
    constexpr int size = 15;
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    g.setColour (face);
    g.fillEllipse (0.5f, 0.5f, size - 1.0f, size - 1.0f);
    g.setColour (cross);
    // The cross is centred on 7.5, the middle of the 15 pixel image.
    g.drawLine (4.5f, 4.5f, 10.5f, 10.5f, 1.6f);
    g.drawLine (10.5f, 4.5f, 4.5f, 10.5f, 1.6f);
    return image;
}
} // namespace

SearchEditBox::SearchEditBox()
{
    editor.setName ("Search Box");
    editor.setMultiLine (false);
    editor.setReadOnly (false);
    editor.setCaretVisible (true);
    editor.setPopupMenuEnabled (true);
    editor.setSelectAllWhenFocused (true);
    editor.setReturnKeyStartsNewLine (false);
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xffbcbcbc));
    editor.setText ({}, false);
    editor.setBounds (0, 0, 150, 24);
    editor.setMouseCursor (juce::MouseCursor::IBeamCursor);
    editor.setWantsKeyboardFocus (true);
    editor.addListener (this);
    addAndMakeVisible (editor);

    hint.setName ("Search Label");
    hint.setText (juce::translate ("Search..."), juce::dontSendNotification);
    hint.setFont (juce::Font (15.0f).withTypefaceStyle ("Italic"));
    hint.setJustificationType (juce::Justification::centredLeft);
    hint.setEditable (false, false, false);
    hint.setColour (juce::Label::textColourId, juce::Colour (0xff7a7a7a));
    hint.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    hint.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    hint.setBounds (0, 0, 150, 24);
    // The hint lies over the editor, so clicks have to pass through it to reach the text field.
    hint.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (hint);

    clearButton.setName ("Stop Search");
    clearButton.setButtonText ({});
    clearButton.setTooltip (juce::translate ("Clear Search"));
    const juce::Colour cross (0xff323e44);
    clearButton.setImages (false, true, true, ClearMark (juce::Colour (0xff8a8a8a), cross), 1.0f, {},
                           ClearMark (juce::Colour (0xffa8a8a8), cross), 1.0f, {},
                           ClearMark (juce::Colour (0xff6a6a6a), cross), 1.0f, {});
    clearButton.setBounds (130, 4, 15, 15);
    clearButton.addListener (this);
    // Starts hidden, since the field starts empty.
    addChildComponent (clearButton);

    // The size change calls resized, which replaces the bounds given above.
    setSize (150, 24);
}

SearchEditBox::~SearchEditBox()
{
    clearButton.removeListener (this);
    editor.removeListener (this);
}

void SearchEditBox::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff323e44));
}

void SearchEditBox::resized()
{
    editor.setBounds (getLocalBounds());
    hint.setBounds (getLocalBounds());
    // The button keeps 4 pixels from the right edge and takes the full height as its click area.
    // At width 150, right is 146 and the button starts at 131; at width 10 it shrinks to 6 pixels
    // at 0, and at 4 or less it has no width.
    const int right = juce::jmax (0, getWidth() - 4);
    const int width = juce::jmin (15, right);
    clearButton.setBounds (right - width, 0, width, getHeight());
}

void SearchEditBox::textEditorTextChanged (juce::TextEditor&)
{
    const bool empty = editor.isEmpty();
    hint.setVisible (empty);
    clearButton.setVisible (! empty);
}

void SearchEditBox::buttonClicked (juce::Button* button)
{
    if (button == &clearButton)
        editor.setText ({}, true);
}
