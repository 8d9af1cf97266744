/*
 * Checks what KorvaleLookAndFeel answers and paints. Colour tables, fonts and fixed sizes are
 * asked for directly; drawing is tested by painting into transparent images and reading single
 * pixels, the most opaque pixel or the rows that hold ink. Button appearance depends on the named
 * colours, the component's state and properties such as style, backButtonColor and textColor, so
 * the button tests vary these step by step. The default look-and-feel and the API level source are
 * shared by the process, and the tests that set them undo that before they end.
 */
#include "host_ui/KorvaleLookAndFeel.h"
#include "host_ui/SafeDialog.h"
#include "host_ui/PlatformFonts.h"

#include <gtest/gtest.h>

namespace
{
// The image starts cleared, so a pixel with alpha above 0 was touched by the drawing code.
juce::Image Blank (int w, int h)
{
    return juce::Image (juce::Image::ARGB, w, h, true);
}

// The most opaque pixel of an image: the colour text or a thin shape was drawn in.
juce::Colour DominantColour (const juce::Image& image)
{
    // Starts at alpha 0, so an untouched image yields a transparent colour. Of equally opaque
    // pixels the first in row order wins, as the comparison is strict.
    juce::Colour best;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
                best = image.getPixelAt (x, y);

    return best;
}

bool IsEmpty (const juce::Image& image)
{
    return DominantColour (image).getAlpha() == 0;
}

bool SameImage (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

juce::uint32 Argb (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getARGB();
}

juce::Image DrawButton (KorvaleLookAndFeel& lnf, juce::Button& button, bool over, bool down)
{
    auto image = Blank (button.getWidth(), button.getHeight());
    juce::Graphics g (image);
    // Red is the background colour handed in, yet the tests expect other fills, so the
    // look-and-feel must take them from its named colours or the button's properties.
    lnf.drawButtonBackground (g, button, juce::Colours::red, over, down);
    return image;
}

juce::Image DrawButtonText (KorvaleLookAndFeel& lnf, juce::TextButton& button, bool over, bool down)
{
    auto image = Blank (button.getWidth(), button.getHeight());
    juce::Graphics g (image);
    g.setFont (16.0f);
    lnf.drawButtonText (g, button, over, down);
    return image;
}

struct DesignerLikeLookAndFeel : KorvaleLookAndFeel
{
    // Runs after the base constructor has filled the table, so this value replaces the base one
    // and the other entries stay.
    DesignerLikeLookAndFeel() { SetNamedColour ("button-text-disabled", juce::Colour (0xFF4B4B4B)); }
};
} // namespace

TEST (KorvaleLookAndFeel, InstallsTheNamedColours)
{
    KorvaleLookAndFeel lnf;

    const std::pair<const char*, juce::uint32> table[] = {
        { "button-normal", 0xFF7A7A7A },
        { "button-disabled", 0xFF808080 },
        { "button-hover", 0xFFFEE600 },
        { "button-focused", 0xFFFEE600 },
        { "button-pushed", 0xFFFEE600 },
        { "button-outline-normal", 0xFF555555 },
        { "button-outline-hover-pushed", 0xFF000000 },
        { "button-outline-focused-normal", 0xFF808080 },
        { "button-outline-focused-hover-pushed", 0xFF000000 },
        { "button-text-normal", 0xFF010101 },
        { "button-text-hover", 0xFF010101 },
        { "button-text-pushed", 0xFF010101 },
        { "button-text-disabled", 0xFF808080 },
        { "radio-not-chosen", 0xFF666666 },
        { "radio-not-chosen-inside", 0xFF282828 },
        { "radio-chosen-outside", 0xFFFFFFFF },
        { "radio-chosen-inside", 0xFF000000 },
    };

    for (auto& [name, argb] : table)
        EXPECT_EQ (lnf.GetNamedColour (name).getARGB(), argb) << name;

    // Lookups are exact and never add entries.
    EXPECT_EQ (lnf.GetNamedColour ("Button-Normal").getARGB(), 0x00000000u);
    EXPECT_EQ (lnf.GetNamedColour ("no-such-colour").getARGB(), 0x00000000u);
    EXPECT_EQ (lnf.GetNamedColour ("no-such-colour").getARGB(), 0x00000000u);
}

TEST (KorvaleLookAndFeel, InstallsTheFrameworkColourIds)
{
    KorvaleLookAndFeel lnf;

    const std::pair<int, juce::uint32> table[] = {
        { juce::AlertWindow::backgroundColourId, 0xFF7A7A7A }, // set twice; the second value holds
        { juce::AlertWindow::textColourId, 0xFFFFFFFF },
        { juce::ResizableWindow::backgroundColourId, 0xFF282828 },
        { juce::DocumentWindow::textColourId, 0xFF010101 },
        { SafeDialog::bodyColourId, 0xFF282828 },
        { SafeDialog::titleBarColourId, 0xFFFEE600 },
        { SafeDialog::titleTextColourId, 0xFF010101 },
        { juce::TextButton::buttonColourId, 0xFFD3D3D3 },
        { juce::TextButton::buttonOnColourId, 0xFFFEE600 },
        { juce::DrawableButton::textColourOnId, 0xFFFEE600 },
        { juce::Label::textColourId, 0xFFFFFFFF },
        { juce::Label::textWhenEditingColourId, 0xFF010101 },
        { juce::TableHeaderComponent::highlightColourId, 0xFF898958 },
        { juce::ComboBox::outlineColourId, 0xFFA6A6A6 },
        { juce::PopupMenu::backgroundColourId, 0xFF323232 },
        { juce::PopupMenu::highlightedTextColourId, 0xFF010101 },
        { juce::TextEditor::focusedOutlineColourId, 0xFF7A7A7A },
        { juce::FileBrowserComponent::filenameBoxTextColourId, 0xFF010101 },
        { juce::ScrollBar::thumbColourId, 0xFF7A7A7A },
        { juce::TabbedComponent::backgroundColourId, 0xFF282828 },
        { juce::BubbleComponent::backgroundColourId, 0xCC000000 },
        { juce::TooltipWindow::textColourId, 0xFFA6A6A6 },
        { juce::ListBox::textColourId, 0xFFFDE718 },
        { juce::TreeView::backgroundColourId, 0xFF252525 },
        { juce::Toolbar::backgroundColourId, 0xFF282828 },
    };

    // The ID is printed in hexadecimal on failure, the form in which JUCE declares its colour IDs.
    for (auto& [id, argb] : table)
        EXPECT_EQ (lnf.findColour (id).getARGB(), argb) << std::hex << id;
}

TEST (KorvaleLookAndFeel, FixedAnswers)
{
    KorvaleLookAndFeel lnf;
    EXPECT_EQ (lnf.getDefaultScrollbarWidth(), 11);
    EXPECT_EQ (lnf.getTabButtonSpaceAroundImage(), 0);
    EXPECT_EQ (lnf.getPopupMenuFont().getTypefaceName(), "Arial");
    EXPECT_FLOAT_EQ (lnf.getPopupMenuFont().getHeight(), 15.0f);

    EXPECT_EQ (lnf.createDocumentWindowButton (juce::DocumentWindow::minimiseButton), nullptr);
    EXPECT_EQ (lnf.createDocumentWindowButton (juce::DocumentWindow::maximiseButton), nullptr);

    // JUCE hands ownership of the new button to the caller, hence the unique_ptr; the other two
    // types give null above.
    std::unique_ptr<juce::Button> close (lnf.createDocumentWindowButton (juce::DocumentWindow::closeButton));
    ASSERT_NE (close, nullptr);
    EXPECT_EQ (close->getName(), "Go Away");
    EXPECT_EQ (close->getWidth(), 29);
    EXPECT_EQ (close->getHeight(), 29);
}

TEST (KorvaleLookAndFeel, ColourTextsAreReadAsHexadecimal)
{
    // A leading # and characters that are not hexadecimal digits are skipped, so "zz12" becomes
    // 0x12. Missing leading digits count as zero: "fee600" has no alpha digits and gives the fully
    // transparent 0x00FEE600.
    const std::pair<const char*, juce::uint32> table[] = {
        { "fffee600", 0xFFFEE600 }, { "#fffee600", 0xFFFEE600 }, { "FFFEE600", 0xFFFEE600 },
        { "fee600", 0x00FEE600 },   { "", 0x00000000 },          { "zz12", 0x00000012 },
    };

    for (auto& [text, argb] : table)
        EXPECT_EQ (KorvaleLookAndFeel::ParseColourText (text).getARGB(), argb) << text;
}

TEST (KorvaleLookAndFeel, DefaultSansSerifIsArialWhileDefault)
{
    // On the heap, so that it can be destroyed while it is still the default.
    auto lnf = std::make_unique<KorvaleLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel (lnf.get());

    juce::Font defaultSans (juce::Font::getDefaultSansSerifFontName(), 15.0f, juce::Font::plain);
    auto resolved = lnf->getTypefaceForFont (defaultSans);
    ASSERT_NE (resolved, nullptr);
    EXPECT_EQ (resolved->getName(), PlatformFonts::GetInstalledTypefaceName ("Arial"));

    // Asking for the default after its object is gone must still yield a look-and-feel.
    lnf.reset();
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), nullptr);
}

TEST (KorvaleLookAndFeel, SquareButtonColoursFollowStateAndToggle)
{
    KorvaleLookAndFeel lnf;
    juce::TextButton button;
    button.setSize (40, 20);

    // Pixel (20, 10) is the centre of the 40 x 20 button and shows the fill; pixel (0, 0) shows
    // the outline.
    EXPECT_EQ (Argb (DrawButton (lnf, button, false, false), 20, 10), 0xFF7A7A7Au);
    EXPECT_EQ (Argb (DrawButton (lnf, button, true, false), 20, 10), 0xFFFEE600u);
    EXPECT_EQ (Argb (DrawButton (lnf, button, false, false), 0, 0), 0xFF555555u);
    EXPECT_EQ (Argb (DrawButton (lnf, button, true, true), 0, 0), 0xFF000000u);

    // A toggled-on button shows the pressed colour and inverts while held.
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (Argb (DrawButton (lnf, button, false, false), 20, 10), 0xFFFEE600u);
    EXPECT_EQ (Argb (DrawButton (lnf, button, true, false), 20, 10), 0xFFFEE600u);
    // Toggle and mouse press cancel out: on and held gives the normal colour, on alone the pushed
    // one.
    EXPECT_EQ (Argb (DrawButton (lnf, button, true, true), 20, 10), 0xFF7A7A7Au);
}

TEST (KorvaleLookAndFeel, RoundButtonUsesItsProperties)
{
    KorvaleLookAndFeel lnf;
    juce::TextButton button;
    button.setSize (40, 20);
    button.getProperties().set ("style", "round");

    // No back colour: transparent while idle, the pushed yellow under the mouse.
    EXPECT_EQ (Argb (DrawButton (lnf, button, false, false), 20, 10), 0x00000000u);
    EXPECT_EQ (Argb (DrawButton (lnf, button, true, false), 20, 10), 0xFFFEE600u);

    button.getProperties().set ("backButtonColor", "ff282828");
    EXPECT_EQ (Argb (DrawButton (lnf, button, false, false), 20, 10), 0xFF282828u);

    // A corner of 0 or less is drawn with corner 1, so the inset corner stays filled.
    for (auto curve : { 0.0, -4.0 })
    {
        button.getProperties().set ("curveSize", curve);
        EXPECT_EQ (Argb (DrawButton (lnf, button, false, false), 3, 3), 0xFF282828u) << curve;
    }

    // With a corner of 8, pixel (2, 2) lies outside the arc and stays transparent.
    button.getProperties().set ("curveSize", 8.0);
    EXPECT_EQ (DrawButton (lnf, button, false, false).getPixelAt (2, 2).getAlpha(), 0);

    // Narrower than 2 pixels: an empty rectangle, with nothing filled.
    button.getProperties().set ("backButtonColor", "ffff0000");
    button.setSize (1, 20);
    // Looks only for a full red, so an outline drawn in another colour does not fail the test.
    EXPECT_NE (DominantColour (DrawButton (lnf, button, false, false)).getRed(), 0xFF);
}

TEST (KorvaleLookAndFeel, ButtonTextColours)
{
    DesignerLikeLookAndFeel designer;
    KorvaleLookAndFeel lnf;

    // The button inherits being disabled from this parent, so both enabled states are tested
    // without touching the button's own flag.
    juce::Component parent;
    juce::TextButton button ("Play");
    parent.addAndMakeVisible (button);
    button.setSize (60, 24);

    EXPECT_EQ (DominantColour (DrawButtonText (lnf, button, false, false)).getARGB(), 0xFF010101u);

    // Disabled through its parent: the square style keeps its text colour.
    parent.setEnabled (false);
    EXPECT_EQ (DominantColour (DrawButtonText (lnf, button, false, false)).getARGB(), 0xFF010101u);

    button.getProperties().set ("style", "round");
    // The round style does use the disabled colour, read from the table of the drawing object: the
    // derived class gets its own 0xFF4B4B4B.
    EXPECT_EQ (DominantColour (DrawButtonText (lnf, button, false, false)).getARGB(), 0xFF808080u);
    EXPECT_EQ (DominantColour (DrawButtonText (designer, button, false, false)).getARGB(), 0xFF4B4B4Bu);
    EXPECT_EQ (designer.GetNamedColour ("button-text-normal").getARGB(), 0xFF010101u);

    parent.setEnabled (true);
    EXPECT_EQ (DominantColour (DrawButtonText (lnf, button, false, false)).getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ (DominantColour (DrawButtonText (lnf, button, true, false)).getARGB(), 0xFF010101u);

    button.getProperties().set ("textColor", "ffff0000");
    // The property takes precedence over the hover colour.
    EXPECT_EQ (DominantColour (DrawButtonText (lnf, button, true, false)).getARGB(), 0xFFFF0000u);

    // Six digits give alpha 0: invisible text.
    button.getProperties().set ("textColor", "ff0000");
    EXPECT_TRUE (IsEmpty (DrawButtonText (lnf, button, false, false)));
}

TEST (KorvaleLookAndFeel, ProgressBar)
{
    KorvaleLookAndFeel lnf;
    // The bar keeps a reference to this variable, so it is declared first; the value to draw is
    // passed separately.
    double progress = 0.0;
    juce::ProgressBar bar (progress);

    auto draw = [&] (double value)
    {
        auto image = Blank (100, 20);
        juce::Graphics g (image);
        lnf.drawProgressBar (g, bar, 100, 20, value, {});
        return image;
    };

    // JUCE uses negative progress for a bar of unknown length; here it is drawn as an empty track,
    // like 0.
    for (auto value : { 0.0, -0.5 })
    {
        auto image = draw (value);
        EXPECT_EQ (Argb (image, 1, 10), 0xFFD3D3D3u);
        EXPECT_EQ (Argb (image, 50, 10), 0xFFD3D3D3u);
    }

    auto half = draw (0.5);
    // Half of 100 is 50, and the samples at 48 and 51 sit on either side of that edge.
    EXPECT_EQ (Argb (half, 48, 10), 0xFFFEE600u);
    EXPECT_EQ (Argb (half, 51, 10), 0xFFD3D3D3u);

    auto full = draw (1.0);
    // Even a full bar leaves the first column in the track colour.
    EXPECT_EQ (Argb (full, 0, 10), 0xFFD3D3D3u);
    EXPECT_EQ (Argb (full, 99, 10), 0xFFFEE600u);
}

TEST (KorvaleLookAndFeel, TickBoxesAndRadioPictures)
{
    KorvaleLookAndFeel lnf;
    juce::LookAndFeel_V4 framework;
    juce::ToggleButton check;
    check.setSize (40, 20);

    auto draw = [] (juce::LookAndFeel& l, juce::Component& c, bool ticked, bool over, bool down)
    {
        auto image = Blank (15, 15);
        juce::Graphics g (image);
        l.drawTickBox (g, c, 0.0f, 0.0f, 15.0f, 15.0f, ticked, true, over, down);
        return image;
    };

    // A toggle button without a radio group is drawn as the framework does it, so the pictures
    // match pixel for pixel.
    EXPECT_TRUE (SameImage (draw (lnf, check, true, false, false), draw (framework, check, true, false, false)));

    juce::ToggleButton radio;
    radio.setSize (40, 20);
    // A group ID other than 0 marks the button as a radio button and selects the radio pictures.
    radio.setRadioGroupId (1);

    auto tickedNormal = draw (lnf, radio, true, false, false);
    EXPECT_FALSE (SameImage (tickedNormal, draw (framework, radio, true, false, false)));
    EXPECT_EQ (Argb (tickedNormal, 2, 7), 0xFFFBE400u);
    // A ticked radio button looks the same when idle, hovered and held, while an unticked one
    // changes under the mouse and shows the ticked picture when held.
    EXPECT_TRUE (SameImage (tickedNormal, draw (lnf, radio, true, true, false)));
    EXPECT_TRUE (SameImage (tickedNormal, draw (lnf, radio, true, true, true)));

    auto untickedNormal = draw (lnf, radio, false, false, false);
    EXPECT_EQ (Argb (untickedNormal, 7, 7), 0xFF060606u);
    EXPECT_FALSE (SameImage (untickedNormal, draw (lnf, radio, false, true, false)));
    EXPECT_TRUE (SameImage (tickedNormal, draw (lnf, radio, false, false, true)));
}

TEST (KorvaleLookAndFeel, LabelOutlineFollowsTheTopBorder)
{
    KorvaleLookAndFeel lnf;
    juce::Label label ("l", "");
    // With empty text and a transparent background only the outline can leave pixels.
    label.setSize (60, 30);
    label.setColour (juce::Label::outlineColourId, juce::Colours::red);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);

    auto draw = [&]
    {
        auto image = Blank (60, 30);
        juce::Graphics g (image);
        lnf.drawLabel (g, label);
        return image;
    };

    // The order is top, left, bottom, right. The left edge is drawn 3 wide although its own border
    // is 1, so column 2 is red and column 3 is clear.
    label.setBorderSize ({ 3, 1, 1, 1 });
    auto thick = draw();
    EXPECT_EQ (Argb (thick, 2, 15), 0xFFFF0000u);
    EXPECT_EQ (Argb (thick, 3, 15), 0x00000000u);

    label.setBorderSize ({ 0, 1, 1, 1 });
    // A top border of 0 removes the outline although the other sides still have 1.
    EXPECT_TRUE (IsEmpty (draw()));
}

TEST (KorvaleLookAndFeel, MultiLineLabelPlacementFollowsTheApiLevel)
{
    KorvaleLookAndFeel lnf;
    juce::Label label ("l", "Two words");
    label.setSize (200, 100);
    label.setBorderSize ({ 0, 0, 0, 0 });
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.getProperties().set ("multiLine", "on");

    // The vertical extent of the drawn text.
    auto inkRows = [&] (int level, juce::Justification justification)
    {
        // The source is static and stays installed after this lambda returns, so the level is
        // captured by value.
        KorvaleLookAndFeel::SetApiLevelSource ([level] (juce::Label&) { return level; });
        label.setJustificationType (justification);
        auto image = Blank (200, 100);
        juce::Graphics g (image);
        lnf.drawLabel (g, label);

        // An empty range starts at 0, so joining it with row 40 would give 0 to 41. The flag makes
        // the first inked row replace it instead.
        juce::Range<int> rows;
        bool any = false;

        // Pixels at alpha 128 or below, such as faint glyph edges, do not count as ink.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                if (image.getPixelAt (x, y).getAlpha() > 128)
                {
                    rows = any ? rows.getUnionWith (juce::Range<int> (y, y + 1)) : juce::Range<int> (y, y + 1);
                    any = true;
                }

        return rows;
    };

    auto top = inkRows (20, juce::Justification::topLeft);
    EXPECT_LT (top.getStart(), 16);

    auto measuredCentre = inkRows (20, juce::Justification::centredLeft);
    // The middle of the ink must be within 4 rows of 50, half the label height.
    EXPECT_NEAR ((measuredCentre.getStart() + measuredCentre.getEnd()) / 2.0, 50.0, 4.0);

    auto justifiedCentre = inkRows (40, juce::Justification::centredLeft);
    EXPECT_NEAR ((justifiedCentre.getStart() + justifiedCentre.getEnd()) / 2.0, 50.0, 4.0);

    // Levels 32 and 33 are neighbours, and text at the bottom has to reach past row 90 with both.
    auto measuredBottom = inkRows (32, juce::Justification::bottomLeft);
    EXPECT_GT (measuredBottom.getEnd(), 90);

    auto justifiedBottom = inkRows (33, juce::Justification::bottomLeft);
    EXPECT_GT (justifiedBottom.getEnd(), 90);

    // Removes the static source, so the level set here does not reach later tests.
    KorvaleLookAndFeel::SetApiLevelSource (nullptr);
}

TEST (KorvaleLookAndFeel, TabShapesFollowTheirIndex)
{
    KorvaleLookAndFeel lnf;

    auto drawTab = [&] (int count, int index)
    {
        juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
        bar.setLookAndFeel (&lnf);

        for (int i = 0; i < count; ++i)
            bar.addTab ("Tab " + juce::String (i), juce::Colours::grey, -1);

        // Selects another tab than the drawn one where there is one: for 3 tabs, index 1 gives
        // current tab 2 and index 2 gives 0. A single tab has to be the current one.
        bar.setCurrentTabIndex (count - 1 == index && count > 1 ? 0 : count - 1);
        auto* tab = bar.getTabButton (index);
        tab->setSize (60, 20);

        auto image = Blank (60, 20);
        juce::Graphics g (image);
        lnf.drawTabButton (*tab, g, false, false);
        bar.setLookAndFeel (nullptr);
        return image;
    };

    auto single = drawTab (1, 0);
    EXPECT_EQ (single.getPixelAt (0, 0).getAlpha(), 0); // rounded top-left corner
    // A single tab is first and last at once, but takes the shape of the first: its right corner
    // stays square.
    EXPECT_GT (single.getPixelAt (59, 0).getAlpha(), 0);

    auto middle = drawTab (3, 1);
    EXPECT_GT (middle.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_GT (middle.getPixelAt (59, 0).getAlpha(), 0);

    auto last = drawTab (3, 2);
    EXPECT_GT (last.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (last.getPixelAt (59, 0).getAlpha(), 0); // rounded top-right corner
}

TEST (KorvaleLookAndFeel, ComboResizerAndTitleBar)
{
    KorvaleLookAndFeel lnf;
    juce::ComboBox box;

    auto combo = [&] (bool down)
    {
        auto image = Blank (120, 29);
        juce::Graphics g (image);
        // The button rectangle is passed as zeros, yet the arrow is found at the right, so its
        // place does not depend on that rectangle.
        lnf.drawComboBox (g, 120, 29, down, 0, 0, 0, 0, box);
        return image;
    };

    EXPECT_EQ (Argb (combo (false), 5, 14), 0xFFD3D3D3u);
    EXPECT_EQ (Argb (combo (false), 100, 3), 0xFF79797Au); // the arrow square, right-aligned
    EXPECT_EQ (Argb (combo (true), 100, 3), 0xFFF9E800u);

    auto bar = [&] (bool over)
    {
        auto image = Blank (10, 10);
        juce::Graphics g (image);
        lnf.drawStretchableLayoutResizerBar (g, 10, 10, true, over, false);
        return image;
    };

    EXPECT_TRUE (IsEmpty (bar (false)));
    EXPECT_EQ (Argb (bar (true), 5, 5), 0xFFFEE600u);

    juce::DocumentWindow window ("Title", juce::Colours::black, 0);
    auto image = Blank (200, 30);
    juce::Graphics g (image);
    lnf.drawDocumentWindowTitleBar (window, g, 200, 30, 0, 200, nullptr, true);
    EXPECT_EQ (Argb (image, 150, 15), 0xFFBDA800u); // not the active window
    EXPECT_EQ (Argb (image, 0, 0), 0xFF808080u);
}

TEST (KorvaleLookAndFeel, MissingFamiliesAreDrawnWithAnInstalledStandIn)
{
    KorvaleLookAndFeel lnf;
    // Fonts find their typeface through the default look-and-feel, so without this the local
    // object would have no effect on the widths below.
    juce::LookAndFeel::setDefaultLookAndFeel (&lnf);

    // "Arial" is not installed here: text in the default face must still have width.
    juce::Font defaultFont (15.0f);
    EXPECT_GT (defaultFont.getStringWidthFloat ("Korvale"), 10.0f);
    EXPECT_GT (juce::Font ("Arial", 15.0f, juce::Font::plain).getStringWidthFloat ("Korvale"), 10.0f);
    EXPECT_GT (juce::Font ("Courier New", 15.0f, juce::Font::plain).getStringWidthFloat ("Korvale"), 10.0f);

    // Cleared before the local object goes out of scope.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

TEST (PlatformFonts, StandInsOnlyForMissingFamilies)
{
    auto installed = juce::Font::findAllTypefaceNames();
    ASSERT_FALSE (installed.isEmpty());

    EXPECT_EQ (PlatformFonts::GetInstalledTypefaceName (installed[0]), installed[0]);
    EXPECT_EQ (PlatformFonts::GetInstalledTypefaceName ("No Such Family"), "No Such Family");

    if (! installed.contains ("Arial"))
        EXPECT_TRUE (installed.contains (PlatformFonts::GetInstalledTypefaceName ("Arial")));
}
