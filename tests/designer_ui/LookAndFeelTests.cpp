/*
 * Paints the designer look-and-feel into off-screen images and compares single pixels with the
 * expected colours, and also checks its colour tables, shared list settings and size calculations.
 * A draw method is usually called directly through Render, with hover and pressed passed in as
 * flags, so no mouse or visible window is needed. Where focus or hover must come from the
 * component itself, a test window and simulated input are used instead. Probe points lie on flat
 * areas where an exact match is possible; blended edges are checked with thresholds or tolerances.
 */
#include "DesignerUiTest.h"

#include "designer_ui/OruTableListbox.h"
#include "designer_ui/PropertyPanel.h"
#include "designer_ui/TitleBarBonusTextButton.h"

namespace
{
class LookAndFeelTest : public DesignerUiTest
{
protected:
    /** Draws into a fresh image with the designer look-and-feel. */
    template <typename Draw> juce::Image Render (int w, int h, Draw&& draw)
    {
        // The image starts out fully transparent, so a pixel that the draw call leaves alone has
        // alpha 0. Checks for untouched areas depend on this.
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        draw (g);
        return image;
    }

    /** How many pixels have exactly this colour. */
    static int Count (const juce::Image& image, juce::Colour colour)
    {
        // The match is exact, so antialiased edge pixels do not count. Text tests therefore use a
        // large bold font and ask for more than 20 matches instead of a precise number.
        auto n = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += image.getPixelAt (x, y) == colour ? 1 : 0;

        return n;
    }

    juce::Colour Named (const juce::String& name) { return lookAndFeel->GetNamedColour (name); }
};

// The smallest row that can be created: refresh() is pure virtual in juce::PropertyComponent and
// needs a body, even though this row has no value to show.
struct PlainRow : public CPropertyComponentBase
{
    PlainRow() : CPropertyComponentBase ("Row") {}
    void refresh() override {}
};
} // namespace

TEST_F (LookAndFeelTest, ColourSchemeAndNamedColoursAreInstalled)
{
    auto& lf = *lookAndFeel;

    // Pairs of colour id and ARGB value, with alpha in the top byte. The code editor highlight is
    // the one translucent entry: 0x66 is 102 of 255, so 40 % opaque.
    const std::pair<int, juce::uint32> expected[] = {
        { juce::Label::textWhenEditingColourId, 0xFFFFFFFF },
        { juce::PropertyComponent::backgroundColourId, 0xFF282828 },
        { juce::ListBox::backgroundColourId, 0xFF282828 },
        { juce::ListBox::outlineColourId, 0xFF7A7A7A }, // the host style's, left alone
        { juce::ComboBox::backgroundColourId, 0xFFD3D3D3 },
        { juce::TableHeaderComponent::backgroundColourId, 0xFF7B7B7B },
        { juce::CodeEditorComponent::highlightColourId, 0x6642A2C8 },
        { propertyRowEvenBackgroundColourId, 0xFF363636 },
        { paneBodyBackgroundColourId, 0xFF282828 },
        { treeItemTextColourId, 0xFFFFFFFF },
        { windowButtonBackgroundColourId, 0xFFFEE600 },
        { comboBoxHoverOutlineColourId, 0xFFFEE600 },
        { codeEditorGutterLineMarkColourId, 0xFFFEE600 },
        { COruTableListBox::oddRowColourId, 0xFF363636 },
        { COruTableListBox::selectedTextColourId, 0xFF000000 },
    };

    // Ids are plain integers, so the id is added in hex to the failure message to tell which table
    // entry went wrong.
    for (auto& [id, argb] : expected)
        EXPECT_EQ (lf.findColour (id), juce::Colour (argb)) << juce::String::toHexString (id);

    EXPECT_EQ (Named ("button-text-disabled"), juce::Colour (0xFF4B4B4B));
    EXPECT_EQ (Named ("button-normal"), juce::Colour (0xFF7A7A7A));
    EXPECT_EQ (Named ("radio-chosen-outside"), juce::Colour (0xFFFFFFFF));
    // The two lookups have different fallbacks. An unknown name gives transparent black, which can
    // be recognised by its alpha of 0, while an unknown id gives opaque black, which looks like
    // any real colour.
    EXPECT_EQ (Named ("no such colour"), juce::Colour (0x00000000));
    EXPECT_EQ (lf.GetOwnColour (0x12345678), juce::Colours::black);
}

TEST_F (LookAndFeelTest, DefaultListLookComesFromTheColours)
{
    // What the record holds before any look-and-feel refreshes it.
    TListboxProperties defaults;
    EXPECT_EQ (defaults.backgroundColour, juce::Colour (0xFFFFFFFF));
    EXPECT_EQ (defaults.selectedBackgroundColour, juce::Colour (0xFF5555FF));
    EXPECT_EQ (defaults.pictureMarginTop, 12);
    EXPECT_TRUE (defaults.fontName.isEmpty());
    // A negative height is no real font size; after the refresh the record checked below holds 14
    // instead.
    EXPECT_EQ (defaults.fontHeight, -1.0f);

    // This record is a static member, shared by all instances of the look-and-feel. A test that
    // changed it could influence tests that run later in the same process.
    auto& p = CModuleDesignerLookAndFeel::msListboxProperties;
    EXPECT_EQ (p.backgroundColour, juce::Colour (0xFF282828));
    EXPECT_EQ (p.textColour, juce::Colour (0xFFFFFFFF));
    EXPECT_EQ (p.selectedBackgroundColour, juce::Colour (0xFFFEE600));
    EXPECT_EQ (p.selectedTextColour, juce::Colour (0xFF000000));
    EXPECT_EQ (p.outlineColour, juce::Colour (0xFF7A7A7A));
    // Even list rows have the same colour as the list background. Property rows work the other way
    // round: there the even rows get the lighter 0xFF363636.
    EXPECT_EQ (p.evenRowColour, juce::Colour (0xFF282828));
    EXPECT_EQ (p.textMarginX, 8);
    EXPECT_EQ (p.pictureTextMarginBottom, 8);
    EXPECT_EQ (p.fontName, juce::Font::getDefaultSansSerifFontName());
    EXPECT_EQ (p.fontHeight, 14.0f);
}

TEST_F (LookAndFeelTest, ListBoxKeepsTheColoursItWasGiven)
{
    lookAndFeel->SetListboxCustomColors (nullptr); // ignored

    juce::ListBox list;
    lookAndFeel->SetListboxCustomColors (&list);

    // findColour looks at the component's own colours before it asks the look-and-feel. With a
    // plain LookAndFeel_V4 in place, the designer colours can still be found only if they were
    // stored on the list itself.
    juce::LookAndFeel_V4 other;
    list.setLookAndFeel (&other);
    EXPECT_EQ (list.findColour (juce::ListBox::backgroundColourId), juce::Colour (0xFF282828));
    EXPECT_EQ (list.findColour (listboxSelectedRowColourId), juce::Colour (0xFFFEE600));
    EXPECT_EQ (list.findColour (listboxDropLineColourId), juce::Colour (0xFFFF0000));
    // The list must let go of this look-and-feel first: it was declared later, so it is destroyed
    // before the list, and JUCE asserts when a look-and-feel dies while a component still refers
    // to it.
    list.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeelTest, ArrowPicturesShowTheirStates)
{
    auto& arrow = lookAndFeel->GetDropdownArrowImage();
    EXPECT_EQ (arrow.GetBounds().getWidth(), 29);
    EXPECT_EQ (arrow.GetBounds().getHeight(), 29);

    auto paint = [&] (int state)
    {
        return Render (29, 29,
                       [&] (juce::Graphics& g)
                       {
                           // The area has the same 29 x 29 size as the picture, so the positions
                           // probed below can be read as positions in the picture.
                           juce::Rectangle<int> area (0, 0, 29, 29);
                           arrow.Paint (g, state, false, 0.0f, &area);
                       });
    };

    auto normal = paint (StateImage::stateNormal);
    auto hover = paint (StateImage::stateHover);
    auto pushed = paint (StateImage::statePushed);

    // Two probes tell the three states apart. The left edge at (0, 14) is yellow on hover, while
    // (3, 25) stays grey on hover and turns yellow only when pushed.
    EXPECT_EQ (normal.getPixelAt (3, 25), juce::Colour (0xFF7A7B7B));
    EXPECT_EQ (hover.getPixelAt (0, 14), juce::Colour (0xFFF6EB0E));
    EXPECT_EQ (hover.getPixelAt (3, 25), juce::Colour (0xFF7A7B7B));
    EXPECT_EQ (pushed.getPixelAt (3, 25), juce::Colour (0xFFF6EB0E));

    // The chevron's apex is dark in every state.
    for (auto* image : { &normal, &hover, &pushed })
        EXPECT_LT (image->getPixelAt (14, 19).getBrightness(), 0.2f);
}

TEST_F (LookAndFeelTest, SquareButtonsByState)
{
    juce::TextButton button ("OK");
    // drawButtonBackground takes no width or height, so the button itself has to carry the size of
    // the image.
    button.setSize (40, 20);

    // Red is passed as the background colour but appears in no expectation: for square buttons the
    // fill follows from the hover, pressed and toggle states.
    auto draw = [&] (bool highlighted, bool down)
    {
        return Render (40, 20,
                       [&] (juce::Graphics& g)
                       { lookAndFeel->drawButtonBackground (g, button, juce::Colours::red, highlighted, down); });
    };

    auto rest = draw (false, false);
    // The centre shows the fill and the corner pixel shows the outline. An exact outline colour at
    // (0, 0) also means that the corner is not rounded.
    EXPECT_EQ (rest.getPixelAt (10, 10), juce::Colour (0xFF7A7A7A));
    EXPECT_EQ (rest.getPixelAt (0, 0), juce::Colour (0xFF555555));
    EXPECT_EQ (draw (true, false).getPixelAt (10, 10), juce::Colour (0xFFFEE600));
    EXPECT_EQ (draw (true, false).getPixelAt (0, 0), juce::Colour (0xFF000000));

    // A toggled-on button is yellow at rest and on hover, grey while pressed.
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (draw (false, false).getPixelAt (10, 10), juce::Colour (0xFFFEE600));
    EXPECT_EQ (draw (true, false).getPixelAt (10, 10), juce::Colour (0xFFFEE600));
    // Highlighted is true here as well, since a button being pressed normally has the mouse over
    // it. The pressed state has to win over the hover colour.
    EXPECT_EQ (draw (true, true).getPixelAt (10, 10), juce::Colour (0xFF7A7A7A));
}

TEST_F (LookAndFeelTest, RoundButtonsReadTheirProperties)
{
    juce::TextButton button ("Buy");
    button.setSize (40, 20);
    // Named properties on an ordinary TextButton select the round drawing. Without the "style"
    // entry the same class gets the square look of the previous test.
    button.getProperties().set ("style", "round");
    button.getProperties().set ("curveSize", 0.5);

    auto draw = [&] (bool highlighted, bool down)
    {
        return Render (
            40, 20, [&] (juce::Graphics& g) { lookAndFeel->drawButtonBackground (g, button, {}, highlighted, down); });
    };

    // At rest with no colour: transparent inside, light grey outline (radius 1 keeps corners sharp).
    auto rest = draw (false, false);
    EXPECT_EQ (rest.getPixelAt (20, 10).getAlpha(), 0);
    // An antialiased outline may cover this pixel only in part, so the alpha is replaced by 0xFF
    // and the comparison is left to red, green and blue.
    EXPECT_EQ (rest.getPixelAt (20, 1).withAlpha ((juce::uint8) 0xFF), juce::Colour (0xFFD3D3D3));
    EXPECT_EQ (draw (true, false).getPixelAt (20, 10), juce::Colour (0xFFFEE600));
    // Pure yellow has a red of 0xFE (254). Getting below 0xC0 (192) takes roughly a quarter of
    // black mixed in, so the exact coverage of the line does not matter.
    EXPECT_LT (draw (true, true).getPixelAt (20, 1).getRed(), 0xC0); // black outline over the yellow while pressed

    // The property is a hex ARGB string: FF alpha, 00 red, FF green, 00 blue. It replaces the
    // transparent fill that the button had at rest.
    button.getProperties().set ("backButtonColor", "#FF00FF00");
    EXPECT_EQ (draw (false, false).getPixelAt (20, 10), juce::Colour (0xFF00FF00));

    // One pixel wide: an empty rectangle, nothing breaks.
    button.setSize (1, 20);
    // The picture is thrown away, because getting through the call without a crash or an assertion
    // is the whole check.
    Render (1, 20, [&] (juce::Graphics& g) { lookAndFeel->drawButtonBackground (g, button, {}, false, false); });
}

TEST_F (LookAndFeelTest, ButtonTextColours)
{

    auto textImage = [&] (juce::TextButton& button, bool highlighted = false, bool down = false)
    {
        return Render (button.getWidth(), button.getHeight(),
                       [&] (juce::Graphics& g)
                       {
                           // At 40 points bold the strokes are wide enough to have fully covered
                           // pixels inside, which Count needs in order to find the exact text
                           // colour.
                           g.setFont (juce::Font (40.0f, juce::Font::bold));
                           lookAndFeel->drawButtonText (g, button, highlighted, down);
                       });
    };

    juce::TextButton plain ("MW");
    plain.setSize (120, 50);
    // The dark text is 0xFF010101, not pure black. The exact comparison in Count keeps the two
    // apart.
    EXPECT_GT (Count (textImage (plain), juce::Colour (0xFF010101)), 20);

    juce::TextButton round ("MW");
    round.setSize (120, 50);
    round.getProperties().set ("style", "round");
    EXPECT_GT (Count (textImage (round), juce::Colour (0xFFFFFFFF)), 20);
    // The highlighted round button has a yellow fill, so its text changes from white to the dark
    // colour.
    EXPECT_GT (Count (textImage (round, true), juce::Colour (0xFF010101)), 20);

    // A text colour of its own replaces the default white. This string has no leading '#' and uses
    // lower-case digits, unlike the background colour in the previous test, and is read as ARGB
    // all the same.
    round.getProperties().set ("textColor", "ff00ff00");
    EXPECT_GT (Count (textImage (round), juce::Colour (0xFF00FF00)), 20);

    // No hexadecimal digit at all: transparent text.
    round.getProperties().set ("textColor", "zz");
    // No white pixels means that a property which is present but unreadable does not bring back
    // the default white.
    EXPECT_EQ (Count (textImage (round), juce::Colour (0xFFFFFFFF)), 0);
}

TEST_F (LookAndFeelTest, DisabledTitleBarButtonsAreDrawnTheirOwnWay)
{
    juce::Component parent;
    CTitleBarBonusTextButton titleButton ("MW", {});
    juce::TextButton otherButton ("MW");

    // The casts give both pointers one common type; without them the element type of the braced
    // list could not be deduced.
    for (auto* b : { (juce::Button*) &titleButton, (juce::Button*) &otherButton })
    {
        b->setSize (120, 50);
        b->setWantsKeyboardFocus (true);
        parent.addAndMakeVisible (b);
    }

    parent.setSize (300, 60);
    // The buttons occupy x = 0 to 120 and 150 to 270, side by side within the 300 wide parent.
    otherButton.setTopLeftPosition (150, 0);
    // Keyboard focus needs a component that is showing in a real window. The window is declared
    // last and so is destroyed before the parent and the buttons it displays.
    UiDriver::TestWindow window (parent, 300, 60);

    // Hover and pressed are false for both buttons, so any difference in the pictures comes from
    // focus, the enabled state or the type of the button.
    auto outlineOf = [&] (juce::Button& b)
    {
        return Render (120, 50, [&] (juce::Graphics& g) { lookAndFeel->drawButtonBackground (g, b, {}, false, false); })
            .getPixelAt (0, 0);
    };
    auto textPixels = [&] (juce::TextButton& b, juce::Colour c)
    {
        return Count (Render (120, 50,
                              [&] (juce::Graphics& g)
                              {
                                  g.setFont (juce::Font (40.0f, juce::Font::bold));
                                  lookAndFeel->drawButtonText (g, b, false, false);
                              }),
                      c);
    };

    // The focus is taken before disabling, because JUCE does not give it to a disabled child
    // component. The title bar button must then show the ordinary resting outline and the
    // "button-text-disabled" grey.
    ASSERT_TRUE (UiDriver::Focus (titleButton));
    titleButton.setEnabled (false);
    EXPECT_EQ (outlineOf (titleButton), juce::Colour (0xFF555555));
    EXPECT_GT (textPixels (titleButton, juce::Colour (0xFF4B4B4B)), 20);

    // The yellow outline below is expected only if the focus is still held, since JUCE and not the
    // look-and-feel decides whether disabling a component drops it.
    ASSERT_TRUE (UiDriver::Focus (otherButton));
    otherButton.setEnabled (false);
    // Disabling does not take the focus away from a plain button here: it keeps the focused look.
    if (otherButton.hasKeyboardFocus (true))
        EXPECT_EQ (outlineOf (otherButton), juce::Colour (0xFFFEE600));

    // A disabled plain button keeps the normal dark text; the greyed text belongs to the title bar
    // type.
    EXPECT_GT (textPixels (otherButton, juce::Colour (0xFF010101)), 20);
}

TEST_F (LookAndFeelTest, ComboBoxArrowAndHoverOutline)
{
    juce::ComboBox box;
    box.addItem ("One", 1);
    UiDriver::TestWindow window (box, 100, 20);

    // A snapshot goes through the box's own painting, so the arrow position results from the real
    // layout and not from numbers supplied by the test.
    auto image = box.createComponentSnapshot (box.getLocalBounds());
    EXPECT_EQ (image.getPixelAt (5, 10), juce::Colour (0xFFD3D3D3));
    // The 29-high arrow starts at y = 10 - 14 = -4 and is drawn 23 wide at the right.
    EXPECT_EQ (image.getPixelAt (100 - 23 + 2, 1), juce::Colour (0xFF7A7B7B));
    // The arrow begins at x = 100 - 23 = 77. x = 79 is inside it and x = 75 is outside, so the two
    // probes enclose its left edge.
    EXPECT_NE (image.getPixelAt (100 - 23 - 2, 1), juce::Colour (0xFF7A7B7B));

    // JUCE's combo box drawing call has no hover flag, so the mouse has to be moved over a real
    // box. Pumping the message loop lets the move be processed first.
    UiDriver::MoveMouse (box, { 90, 10 });
    PumpFor (20);
    // With false, children do not count, so the pointer must be over the box itself and not over
    // its text label. x = 90 lies in the arrow part, which starts at 77.
    ASSERT_TRUE (box.isMouseOver (false));
    auto hovered = box.createComponentSnapshot (box.getLocalBounds());
    EXPECT_EQ (hovered.getPixelAt (100 - 23 + 10, 0).getRed(), 0xFE);
    EXPECT_EQ (hovered.getPixelAt (100 - 23 + 10, 0).getGreen(), 0xE6);
}

TEST_F (LookAndFeelTest, TitleBarOfDialogsIsYellow)
{
    auto titleBarPixel = [&] (juce::DocumentWindow& window)
    {
        // The title may use x = 30 to 170 and there is no icon, so the probe at x = 195 meets bare
        // background.
        return Render (200, 26,
                       [&] (juce::Graphics& g)
                       { lookAndFeel->drawDocumentWindowTitleBar (window, g, 200, 26, 30, 140, nullptr, true); })
            .getPixelAt (195, 2);
    };

    // The final false keeps both windows off the desktop: they serve as arguments and are never
    // shown. A DialogWindow is also a DocumentWindow, so the same method must choose the colour by
    // the actual type.
    juce::DialogWindow dialog ("Dialog", juce::Colours::grey, true, false);
    juce::DocumentWindow document ("Document", juce::Colours::grey, juce::DocumentWindow::allButtons, false);

    EXPECT_EQ (titleBarPixel (dialog), juce::Colour (0xFFFEE600));
    EXPECT_EQ (titleBarPixel (document), juce::Colour (0xFF263238));

    // Nothing is drawn for an empty bar.
    auto empty = Render (10, 10,
                         [&] (juce::Graphics& g)
                         { lookAndFeel->drawDocumentWindowTitleBar (dialog, g, 0, 26, 0, 0, nullptr, true); });
    // The dialog is used for the empty bar because its fill would be yellow; a count of zero
    // yellow pixels is then meaningful.
    EXPECT_EQ (Count (empty, juce::Colour (0xFFFEE600)), 0);
}

TEST_F (LookAndFeelTest, TitleBarButtons)
{
    // JUCE's button flags are 1, 2 and 4, so 3 and 7 are combinations. The method makes one button
    // per call and answers a combination with null.
    EXPECT_EQ (lookAndFeel->createDocumentWindowButton (3), nullptr);
    EXPECT_EQ (lookAndFeel->createDocumentWindowButton (7), nullptr);

    // The caller owns the returned button, hence the unique_ptr.
    std::unique_ptr<juce::Button> close (lookAndFeel->createDocumentWindowButton (juce::DocumentWindow::closeButton));
    std::unique_ptr<juce::Button> minimise (
        lookAndFeel->createDocumentWindowButton (juce::DocumentWindow::minimiseButton));
    std::unique_ptr<juce::Button> maximise (
        lookAndFeel->createDocumentWindowButton (juce::DocumentWindow::maximiseButton));
    ASSERT_NE (close, nullptr);
    EXPECT_EQ (close->getName(), "close");
    EXPECT_EQ (minimise->getName(), "minimise");
    EXPECT_EQ (maximise->getName(), "maximise");

    auto paint = [&] (juce::Button& b, bool highlighted, bool down)
    {
        b.setSize (40, 20);
        // paintButton is protected in juce::Button, so the cast to the concrete class is needed to
        // call it from here.
        auto* button = dynamic_cast<ModuleDesignerLookAndFeel_DocumentWindowButton*> (&b);
        return Render (40, 20, [&] (juce::Graphics& g) { button->paintButton (g, highlighted, down); });
    };

    // At rest: yellow square, dark cross in the middle.
    auto rest = paint (*close, false, false);
    EXPECT_EQ (rest.getPixelAt (2, 2), juce::Colour (0xFFFEE600));
    EXPECT_EQ (rest.getPixelAt (20, 10), juce::Colour (0xFF282828));

    // Highlighted: inverted, a dark square with a yellow cross.
    auto hover = paint (*close, true, false);
    EXPECT_EQ (hover.getPixelAt (2, 2), juce::Colour (0xFF282828));
    EXPECT_EQ (hover.getPixelAt (20, 10), juce::Colour (0xFFFEE600));

    // Pressed (and highlighted): the translucent symbol colour over the yellow background.
    auto pressed = paint (*minimise, true, true);
    // Alpha 0x99 is 0.6, so red comes to about 0.6 * 170 + 0.4 * 254 = 204. The tolerance of 1
    // allows for rounding when the colours are blended.
    auto expected = juce::Colour (0xFFFEE600).overlaidWith (juce::Colour (0x99AA8811));
    EXPECT_NEAR (pressed.getPixelAt (2, 2).getRed(), expected.getRed(), 1);
    EXPECT_NEAR (pressed.getPixelAt (2, 2).getGreen(), expected.getGreen(), 1);
    EXPECT_NEAR (pressed.getPixelAt (2, 2).getBlue(), expected.getBlue(), 1);

    // The maximise button shows the plus, and the full-screen symbol when toggled.
    auto plus = paint (*maximise, false, false);
    // The first picture is taken before toggling, because both come from the same button object.
    maximise->setToggleState (true, juce::dontSendNotification);
    auto fullScreen = paint (*maximise, false, false);
    EXPECT_LT (plus.getPixelAt (20, 10).getRed(), 0x40); // the plus's middle: green, not yellow
    EXPECT_NE (plus.getPixelAt (16, 6), fullScreen.getPixelAt (16, 6));

    // The symbol is an 8 x 8 square centred in the button: (40 - 8) / 2 = 16 and (20 - 8) / 2 = 6.
    // Its middle is (20, 10), the point probed for the crosses, and its top left corner is the
    // point compared just above.
    EXPECT_EQ (ModuleDesignerLookAndFeel_DocumentWindowButton::GetSymbolArea (40, 20),
               juce::Rectangle<float> (16.0f, 6.0f, 8.0f, 8.0f));
}

TEST_F (LookAndFeelTest, TabWidths)
{
    juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
    bar.addTab (" ", juce::Colours::grey, -1); // nothing once trimmed
    bar.addTab ("Source", juce::Colours::grey, -1);
    auto* empty = bar.getTabButton (0);
    auto* named = bar.getTabButton (1);

    // A tab is at least twice as wide as the bar is deep. At depth 11 that is 22; at depth 20 it
    // is 40.
    EXPECT_EQ (lookAndFeel->getTabButtonBestWidth (*empty, 11), 22);
    EXPECT_EQ (lookAndFeel->getTabButtonBestWidth (*empty, 20), 40);

    auto textWidth = (int) std::ceil (juce::Font (12.0f).getStringWidthFloat ("Source"));
    // Text widths depend on the fonts installed, so the expected width is measured here, not
    // written down. It is the text plus 22, kept between 40 and 160, which is two and eight times
    // the depth.
    EXPECT_EQ (lookAndFeel->getTabButtonBestWidth (*named, 20), juce::jlimit (40, 160, textWidth + 22));
}

TEST_F (LookAndFeelTest, PropertyRowsAreColouredByTheirNumber)
{
    PlainRow even, odd;
    even.SetRowNumber (0);
    odd.SetRowNumber (1);
    juce::Value flag;
    juce::BooleanPropertyComponent framework (flag, "Framework", "on");

    auto background = [&] (juce::PropertyComponent& row)
    {
        row.setSize (300, 25);
        return Render (300, 25,
                       [&] (juce::Graphics& g) { lookAndFeel->drawPropertyComponentBackground (g, 300, 25, row); });
    };

    auto evenImage = background (even);
    EXPECT_EQ (evenImage.getPixelAt (5, 5), juce::Colour (0xFF363636));
    EXPECT_EQ (evenImage.getPixelAt (5, 24).getAlpha(), 0); // bottom pixel row left alone
    EXPECT_EQ (background (odd).getPixelAt (5, 5), juce::Colour (0xFF282828));
    // A stock JUCE property row has no row number, so it gets the same background as an odd row.
    EXPECT_EQ (background (framework).getPixelAt (5, 5), juce::Colour (0xFF282828));

    // The separator sits just left of the content, at half the width (at most 200).
    EXPECT_NE (evenImage.getPixelAt (149, 10), juce::Colour (0xFF363636));
    // For 300 pixels the content starts at 300 / 2 = 150. The separator is found at 149, and 147
    // is plain row colour again.
    EXPECT_EQ (evenImage.getPixelAt (147, 10), juce::Colour (0xFF363636));
}

TEST_F (LookAndFeelTest, PropertyNamesAreIndentedByTheRowWidth)
{

    // Searches column by column from the left, so the first hit is the left edge of the text. The
    // alpha limit skips faint antialiasing. A blank label gives -1, which fails the lower bounds
    // below.
    auto firstInkColumn = [&] (int width)
    {
        PlainRow row;
        row.setName ("MMMMMMMM");
        row.setSize (width, 25);
        juce::Image image (juce::Image::ARGB, width, 25, true);
        juce::Graphics g (image);
        lookAndFeel->drawPropertyComponentLabel (g, width, 25, row);

        for (int x = 0; x < width; ++x)
            for (int y = 0; y < 25; ++y)
                if (image.getPixelAt (x, y).getAlpha() > 0x80)
                    return x;

        return -1;
    };

    // The bounds fit an indent of a tenth of the row width, at most 10: 300 gives 10 and 55 gives
    // 5. The few extra pixels allow for the blank space a font leaves before its first stem.
    auto wide = firstInkColumn (300);
    auto narrow = firstInkColumn (55);
    EXPECT_GE (wide, 10);
    EXPECT_LT (wide, 13);
    EXPECT_GE (narrow, 5);
    EXPECT_LT (narrow, 8);
}
