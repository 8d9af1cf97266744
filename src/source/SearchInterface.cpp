/*
 * Builds a find bar, lays it out and turns its clicks, typing and keys into listener calls. The
 * buttons get their pictures and sizes first, because resized places them from right to left by
 * their widths and gives the search field what is left. It also works out the frame that paint
 * draws around the field and the clear button. The clear button is shown only while the field
 * holds text, so code that changes the text quietly must update the button and tell the listeners
 * itself.
 */
#include "SearchInterface.h"
#include "designer_ui/DesignerColourIds.h"

namespace
{
enum class TIcon
{
    previous,
    next,
    close,
    clear
};

/** One state's picture of a bar button: the three drawn icons in one colour, the clear button a
    disc with a white cross. */
juce::Image DrawIcon (TIcon icon, juce::Colour colour, int size)
{
    // The image starts fully transparent, so the bar's background shows around the icon.
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    g.setColour (colour);
    // The last pixel's coordinate, used as the far edge: 14 for a size of 15.
    const auto s = (float) size, last = s - 1.0f;

    if (icon == TIcon::previous || icon == TIcon::next)
    {
        juce::Path triangle;
        // The two arrows are mirror images. At size 15, previous has its tip at (0, 7) and its
        // base at x = 14 from y = 0 to 14; next swaps the two x values.
        const auto tip = icon == TIcon::previous ? 0.0f : last, base = icon == TIcon::previous ? last : 0.0f;
        triangle.addTriangle (tip, (float) (size / 2), base, 0.0f, base, last);
        g.fillPath (triangle);
    }
    else if (icon == TIcon::close)
    {
        g.drawLine (0.0f, 0.0f, last, last, 1.5f);
        g.drawLine (0.0f, last, last, 0.0f, 1.5f);
    }
    else
    {
        g.fillEllipse (0.0f, 0.0f, s, s);
        g.setColour (juce::Colours::white);
        // Keeps the cross well inside the disc: at size 15 the inset is 4.8, so the strokes run
        // from 4.8 to 10.2.
        const auto inset = s * 0.32f;
        g.drawLine (inset, inset, s - inset, s - inset, 1.5f);
        g.drawLine (inset, s - inset, s - inset, inset, 1.5f);
    }

    return image;
}

void SetImages (juce::ImageButton& button, const juce::Image& normal, const juce::Image& over, const juce::Image& down)
{
    const auto clear = juce::Colours::transparentBlack;
    // The pictures are neither scaled nor tinted, and the button does not size itself, hence the
    // setSize below. The final 0 is the alpha threshold for hits: the whole rectangle takes
    // clicks, including the transparent parts around a thin icon.
    button.setImages (false, false, true, normal, 1.0f, clear, over, 1.0f, clear, down, 1.0f, clear, 0.0f);
    button.setSize (normal.getWidth(), normal.getHeight());
}
} // namespace

// The 0 is the password character: none, so the text is shown as typed.
CSearchInterface::CSearchInterface() : searchField (juce::String(), 0)
{
    // The icon and field colours are read once, here; paint looks its colours up again at each
    // call.
    auto& lookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();
    const auto normal = lookAndFeel.findColour (findBarButtonNormalColourId);
    const auto over = lookAndFeel.findColour (findBarButtonHoverColourId);
    const auto down = lookAndFeel.findColour (findBarButtonPushedColourId);

    const std::pair<juce::ImageButton*, TIcon> drawn[] = { { &previousButton, TIcon::previous },
                                                           { &nextButton, TIcon::next },
                                                           { &closeButton, TIcon::close } };

    for (auto& [button, icon] : drawn)
        SetImages (*button, DrawIcon (icon, normal, iconSize), DrawIcon (icon, over, iconSize),
                   DrawIcon (icon, down, iconSize));

    SetImages (clearButton, DrawIcon (TIcon::clear, juce::Colour (121, 121, 121), 15),
               DrawIcon (TIcon::clear, juce::Colour (190, 30, 45), 15),
               DrawIcon (TIcon::clear, juce::Colour (99, 12, 13), 15));

    for (auto* button : { &previousButton, &nextButton, &closeButton, &clearButton })
        addAndMakeVisible (button);

    addAndMakeVisible (searchField);
    // The buttons already have their sizes at this point. The call also hides the clear button,
    // which addAndMakeVisible has just shown although the field is empty.
    resized();

    for (auto* button : { &previousButton, &nextButton, &closeButton, &clearButton })
        button->addListener (this);

    searchField.addListener (this);
    searchField.setColour (juce::TextEditor::backgroundColourId,
                           lookAndFeel.findColour (findBarFieldBackgroundColourId));
    searchField.setColour (juce::TextEditor::textColourId, lookAndFeel.findColour (findBarFieldTextColourId));
    searchField.setColour (juce::TextEditor::highlightColourId, lookAndFeel.findColour (findBarFieldHighlightColourId));
    searchField.setColour (juce::TextEditor::highlightedTextColourId,
                           lookAndFeel.findColour (findBarFieldHighlightedTextColourId));

    // The editor draws no border of its own, since paint draws one frame around the field and the
    // clear button together.
    for (auto id : { juce::TextEditor::outlineColourId, juce::TextEditor::focusedOutlineColourId,
                     juce::TextEditor::shadowColourId })
        searchField.setColour (id, juce::Colours::transparentBlack);

    // Key listeners are asked before the editor handles a key itself, so keyPressed can take the
    // return key first.
    searchField.addKeyListener (this);
}

CSearchInterface::~CSearchInterface()
{
    searchField.removeKeyListener (this);
    searchField.removeListener (this);

    for (auto* button : { &previousButton, &nextButton, &closeButton, &clearButton })
        button->removeListener (this);
}

int CSearchInterface::GetMinimumWidth() const
{
    // The same sum as in resized, with 75 pixels for the field: at exactly this width the search
    // field comes out 75 pixels wide.
    return previousButton.getWidth() + nextButton.getWidth() + closeButton.getWidth() + clearButton.getWidth() +
           4 * buttonMargin + textLeft + 2 * clearGap + 75;
}

void CSearchInterface::paint (juce::Graphics& g)
{
    g.fillAll (findColour (findBarBackgroundColourId));
    g.setColour (findColour (findBarFieldBackgroundColourId));
    // The frame spans the full height, while the field is inset by one pixel at top and bottom and
    // so leaves the outline visible.
    g.fillRect (frameX, 0, frameWidth, getHeight());
    g.setColour (findColour (findBarFieldOutlineColourId));
    g.drawRect (frameX, 0, frameWidth, getHeight(), 1);
}

void CSearchInterface::resized()
{
    // The top position that centres a component: a 15-pixel button in a 20-pixel bar sits at y =
    // 2. A button taller than the bar starts at 0.
    const auto centred = [this] (juce::Component& c) { return juce::jmax (0, (getHeight() - c.getHeight()) / 2); };

    // Right to left, and the order counts: each position is derived from the X of the component
    // placed just before it.
    closeButton.setTopLeftPosition (getWidth() - buttonMargin - closeButton.getWidth(), centred (closeButton));
    nextButton.setTopLeftPosition (closeButton.getX() - buttonMargin - nextButton.getWidth(), centred (nextButton));
    previousButton.setTopLeftPosition (nextButton.getX() - buttonMargin - previousButton.getWidth(),
                                       centred (previousButton));
    frameX = textLeft;
    frameWidth = previousButton.getX() - buttonMargin - textLeft;
    clearButton.setTopLeftPosition (previousButton.getX() - buttonMargin - clearGap - clearButton.getWidth(),
                                    centred (clearButton));
    // The limits at 0 keep the size from going negative when the bar is still empty or very
    // narrow.
    searchField.setBounds (textLeft, 1, juce::jmax (0, clearButton.getX() - clearGap - textLeft),
                           juce::jmax (0, getHeight() - 2));
    clearButton.setVisible (searchField.getText().isNotEmpty());
}

void CSearchInterface::buttonClicked (juce::Button* button)
{
    if (button == &previousButton)
    {
        listeners.call ([] (Listener& l) { l.OnPrevSearchButtonClicked(); });
    }
    else if (button == &nextButton)
    {
        listeners.call ([] (Listener& l) { l.OnNextSearchButtonClicked(); });
    }
    else if (button == &closeButton)
    {
        // The listeners are told while the field still holds its text. The text must then be
        // stored before ClearField empties it.
        listeners.call ([] (Listener& l) { l.OnCloseSearchButtonClicked(); });
        lastSearchText = searchField.getText();
        ClearField();
    }
    else if (button == &clearButton)
    {
        // Unlike closing, this leaves lastSearchText alone. The field is already empty and has the
        // keyboard focus again when the listeners are called.
        ClearField();
        searchField.repaint();
        searchField.grabKeyboardFocus();
        listeners.call ([] (Listener& l) { l.OnClearSearchButtonClicked(); });
        clearButton.setVisible (false);
    }
}

void CSearchInterface::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    // Here the text is stored and the field emptied before the call, so listeners find
    // lastSearchText up to date, the reverse of the close button's order.
    lastSearchText = searchField.getText();
    ClearField();
    listeners.call ([] (Listener& l) { l.OnSearchEscapeButtonClicked(); });
}

void CSearchInterface::textEditorTextChanged (juce::TextEditor&)
{
    // Reached when the user edits the text. The quiet setText calls in ClearField and
    // SetSearchText do not come through here.
    const auto text = searchField.getText();
    clearButton.setVisible (text.isNotEmpty());
    listeners.call ([&text] (Listener& l) { l.OnSearchTextChanged (text); });
}

void CSearchInterface::ClearField()
{
    // Cleared quietly: the listener acts on the close or clear itself, and a change message
    // delivered later would arrive after it.
    searchField.setText ({}, false);
    clearButton.setVisible (false);
}

void CSearchInterface::SetSearchText (const juce::String& text)
{
    // Set quietly and then announced directly, so the listeners have acted on the text by the time
    // this returns and hear of it just once. They are called even when the text is the same as
    // before.
    searchField.setText (text, false);
    clearButton.setVisible (text.isNotEmpty());
    listeners.call ([&text] (Listener& l) { l.OnSearchTextChanged (text); });
}

bool CSearchInterface::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    // Other keys, and keys from other components, are passed on by returning false; otherwise
    // typing would not reach the editor.
    if (origin != &searchField || key.getKeyCode() != juce::KeyPress::returnKey)
        return false;

    // Shift with return asks for the search to run backwards. Returning true then keeps the editor
    // from handling the key as well.
    const auto backwards = key.getModifiers().isShiftDown();
    listeners.call ([backwards] (Listener& l) { l.OnSearchEnterKeyPressed (backwards); });
    return true;
}
