/*
 * Draws and runs a search bar whose text leaves as a prefixed action message. Typing, the clear
 * button and messages from the field's broadcaster all update searchText, which decides whether
 * the clear button and the hint are visible. Extra buttons are matched to their stored details by
 * caption when clicked. The owner calls OnShow once the bar's parent is on screen, and Reset to
 * empty it silently.
 */
#include "FancyDropdownSearchControl.h"

namespace
{
constexpr int clearImageSize = 15;

/** The clear button's picture: a filled circle with a thin white diagonal cross. */
juce::Image MakeClearButtonImage (juce::Colour circleColour)
{
    // Cleared on creation, so the corners outside the circle stay transparent.
    juce::Image image (juce::Image::ARGB, clearImageSize, clearImageSize, true);
    juce::Graphics g (image);
    g.setColour (circleColour);
    g.fillEllipse (0.0f, 0.0f, (float) clearImageSize, (float) clearImageSize);
    g.setColour (juce::Colours::white);
    // The circle's centre is 7.5, so the cross reaches 3 pixels to each side of it, from 4.5 to
    // 10.5.
    g.drawLine (4.5f, 4.5f, 10.5f, 10.5f, 1.0f);
    g.drawLine (10.5f, 4.5f, 4.5f, 10.5f, 1.0f);
    return image;
}
} // namespace

CFancyDropdownSearchControl::CFancyDropdownSearchControl()
{
    setName ("dropdown search control");

    auto none = juce::Colours::transparentBlack;
    // The pictures are for the normal, hovered and pressed states. The first flag sizes the button
    // to 15 by 15 at once, which resized and AddButtonToSearchBar rely on.
    clearButton.setImages (true, false, true, MakeClearButtonImage (juce::Colour (0xFF797979)), 1.0f, none,
                           MakeClearButtonImage (juce::Colour (0xFFBE1E2D)), 1.0f, none,
                           MakeClearButtonImage (juce::Colour (0xFF630C0D)), 1.0f, none);

    searchLabel.addListener (this);
    clearButton.addListener (this);

    addAndMakeVisible (searchLabel);
    addAndMakeVisible (clearButton);
    // Hidden again, since there is no text to clear yet.
    clearButton.setVisible (false);
}

CFancyDropdownSearchControl::~CFancyDropdownSearchControl()
{
    searchLabel.removeActionListener (this);
    searchLabel.removeListener (this);
    clearButton.removeListener (this);

    // The buttons must still exist here; the clear call below deletes them.
    for (auto* button : extraButtons)
        button->removeListener (this);

    extraButtons.clear (true);
}

bool CFancyDropdownSearchControl::IsUnderPress (const juce::MouseEvent& e) const
{
    auto point = e.getScreenPosition();
    auto bounds = getScreenBounds();
    return point.x >= bounds.getX() && point.x <= bounds.getRight() && point.y >= bounds.getY() &&
           point.y <= bounds.getBottom();
}

void CFancyDropdownSearchControl::OnShow()
{
    setVisible (true);

    auto none = juce::Colours::transparentBlack;
    searchLabel.setColour (juce::TextEditor::backgroundColourId, none);
    searchLabel.setColour (juce::TextEditor::outlineColourId, none);
    searchLabel.setColour (juce::TextEditor::focusedOutlineColourId, none);
    searchLabel.setColour (juce::TextEditor::shadowColourId, none);

    // Repeated calls do not register this twice, as the broadcaster keeps a set of listeners, so
    // one removal in the destructor is enough.
    searchLabel.addActionListener (this);
    // Must come after setVisible, as a component that is not showing cannot take the focus.
    searchLabel.grabKeyboardFocus();
}

void CFancyDropdownSearchControl::Reset()
{
    searchText.clear();
    // No change message is sent, so an owner with a filtered list has to show all its items again
    // itself.
    searchLabel.setText ({}, false);
    clearButton.setVisible (false);
    repaint();
}

void CFancyDropdownSearchControl::AddButtonToSearchBar (const juce::String& text, const juce::Uuid& id, bool flag,
                                                        juce::Identifier& identifier)
{
    extraButtonInfos.add ({ text, id, flag, identifier });

    // On a bar 400 wide the first button starts at 258 + 4 = 262 and, being 150 wide, puts the
    // next at 412 + 16 = 428. The next resize gives the same positions but a new top and height.
    auto x = extraButtons.isEmpty() ? juce::jmin (getWidth(), maximumSearchWidth) + 4
                                    : extraButtons.getLast()->getRight() + 16;

    auto* button = extraButtons.add (new juce::TextButton (text, {}));
    button->setButtonText (text);
    addAndMakeVisible (button);

    auto height = juce::jlimit (15, 22, clearButton.getHeight());
    button->setBounds (x, (24 - height) / 2, 150, height);
    button->addListener (this);
}

void CFancyDropdownSearchControl::UpdateClearButton()
{
    clearButton.setVisible (searchText.isNotEmpty());
}

void CFancyDropdownSearchControl::textEditorTextChanged (juce::TextEditor& editor)
{
    searchText = editor.getText();
    UpdateClearButton();
    repaint();
    // Action messages are delivered later, so the text travels inside the message.
    sendActionMessage (searchTextChangedMessage + editor.getText());
}

void CFancyDropdownSearchControl::actionListenerCallback (const juce::String& message)
{
    if (! message.startsWith (searchTextChangedMessage))
        return;

    auto previous = searchText;
    // "SearchTextChanged:re" gives "re". Only the first prefix is cut, so the same words typed by
    // the user survive.
    searchText = message.fromFirstOccurrenceOf (searchTextChangedMessage, false, false);
    UpdateClearButton();

    // Passed on only when the text differs, which keeps an edit already reported by
    // textEditorTextChanged from being sent twice.
    if (searchText != previous)
        sendActionMessage (message);

    repaint();
}

void CFancyDropdownSearchControl::buttonClicked (juce::Button* button)
{
    if (button == &clearButton)
    {
        searchText.clear();
        searchLabel.setText ({}, false);
        clearButton.setVisible (false);
        repaint();
        // The silent setText above triggers no callback, so the message is sent by hand; the bare
        // prefix stands for an empty search.
        sendActionMessage (searchTextChangedMessage);
        return;
    }

    for (auto& info : extraButtonInfos)
    {
        // The first match wins, so captions have to be unique for each button to report its own
        // details.
        if (info.text == button->getButtonText())
        {
            // A copy, because a listener that adds a button may make the array move its elements.
            auto copy = info;

            for (int i = listeners.size(); --i >= 0;)
                if (i < listeners.size())
                    listeners.getUnchecked (i)->OnExtraButtonClicked (copy);

            return;
        }
    }
}

void CFancyDropdownSearchControl::resized()
{
    auto w = getWidth();
    auto h = getHeight();
    auto searchWidth = juce::jmin (w, maximumSearchWidth);
    auto buttonSize = clearButton.getWidth();

    auto clearX = searchWidth - buttonSize - 12;
    clearButton.setTopLeftPosition (clearX, juce::jmax (0, (h - 4 - clearButton.getHeight()) / 2) + 2);

    auto right = searchWidth - buttonSize - 18;
    // On a very narrow bar right drops below 2, and x follows it so that the field's width becomes
    // 0 and not negative.
    auto x = juce::jmin (right, 2);
    searchLabel.setBounds (x, 2, right - x, h - 4);

    // Equals searchWidth + 4, in step with AddButtonToSearchBar.
    auto buttonX = clearX + buttonSize + 16;

    for (auto* button : extraButtons)
    {
        button->setBounds (buttonX, 2, button->getWidth(), h - 4);
        buttonX = button->getRight() + 16;
    }
}

void CFancyDropdownSearchControl::paint (juce::Graphics& g)
{
    auto h = getHeight();
    auto searchWidth = juce::jmin (getWidth(), maximumSearchWidth);

    g.fillAll (backgroundColour);

    juce::Rectangle<int> box (2, 2, searchWidth - 8, h - 4);
    g.setColour (juce::Colour (0xF5F5FFF5));
    g.fillRect (box);
    g.setColour (juce::Colour (0xFF5F5F5F));
    g.drawRect (box, 1);

    // The hint is painted on the bar behind the field and shows through because OnShow makes the
    // field's background transparent.
    if (searchText.isEmpty())
    {
        g.setColour (juce::Colour (0xFF808080));
        g.setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), (float) (h - 8), juce::Font::italic));
        g.drawText (placeholderText, juce::Rectangle<int> (8, 4, searchWidth - 20, h - 8),
                    juce::Justification::centredLeft, true);
    }
}
