/*
 * Draws the host's widgets and answers the framework's requests for fonts, sizes and window
 * buttons. The constructor sets the base colours, copies them into two stores, the framework's
 * colour ids and a table of named colours, and loads the arrow and radio pictures. The drawing
 * methods read those stores, the base colours and per-component properties, and pick a colour or
 * picture from the hover, press and toggle flags they are given. Multi-line labels also ask a
 * process-wide callback for an API level, which decides how their text is placed vertically.
 */
#include "KorvaleLookAndFeel.h"
#include "PlatformFonts.h"
#include "HostPictures.h"
#include "SafeDialog.h"
#include "components/SVNCache.h"
#include "components/UtilityFunctions.h"

namespace
{
KorvaleLookAndFeel::ApiLevelSource& ApiLevelSourceHolder()
{
    // Being a function-local static, the source exists from the first call on, so it can be
    // installed before any look-and-feel is built, and all instances share it.
    static KorvaleLookAndFeel::ApiLevelSource source;
    return source;
}

// Fills one state of a state image from a stored picture: an SVG drawing through the shared
// cache, or a bitmap through the image cache.
void LoadPicture (StateImage& image, int state, const HostPictures::Picture& picture)
{
    // The state is emptied first because SetUpDefaultColorScheme is public and may load the same
    // radio pictures again.
    image.ClearState (image.mainDrawings[state]);

    if (IsSVG (picture.data, picture.size))
        image.LoadSVGToState (state, picture.data, picture.size, juce::Uuid::null());
    else
        image.LoadImageToState (picture.data, picture.size, state, true, juce::Uuid::null());
}

bool IsRoundStyle (const juce::Component& c)
{
    // A component without the property yields an empty text and so counts as not round. The
    // comparison is case-sensitive.
    return c.getProperties()["style"].toString() == "round";
}
} // namespace

// The base colours are set in the initialiser list because SetUpDefaultColorScheme, called in the
// body, copies their values. Changing a base colour later leaves the colour ids and named colours
// as they were until that method runs again.
KorvaleLookAndFeel::KorvaleLookAndFeel()
    : popupMenuFont (juce::Font()), fillLight (0xFFD3D3D3), outlineLight (0xFFA6A6A6), outlineDark (0xFF666666),
      fillMid (0xFF7A7A7A), backgroundDark (0xFF282828), highlight (0xFFFEE600), textDark (0xFF010101)
{
    SetUpDefaultColorScheme();

    for (int state = 0; state < 3; ++state)
        LoadPicture (comboArrow, state, HostPictures::ComboArrow (state));

    popupMenuFont.setHeight (15.0f);
    popupMenuFont.setTypefaceName ("Arial");
}

KorvaleLookAndFeel::~KorvaleLookAndFeel()
{
    // No window may go on drawing with a destroyed default look-and-feel.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    // The reset above is unconditional: it applies whichever look-and-feel is the default at that
    // moment, and JUCE then falls back to its built-in one.
    colourMap.clear();
}

void KorvaleLookAndFeel::SetDefaultSansSerifFamily (const juce::String& family)
{
    // The family is kept twice: this copy serves getTypefaceForFont, while the call below tells
    // the base class, which drops its cached typefaces when the name changes.
    defaultSansSerifFamily = family;
    setDefaultSansSerifTypefaceName (family);
}

// Works on a copy of the font in two steps: the framework's sans-serif placeholder name becomes
// the chosen family, then PlatformFonts swaps in an installed font. With the constructor's
// setting, a default font is therefore looked up as Arial first.
juce::Typeface::Ptr KorvaleLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    juce::Font resolved (font);

    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName() && defaultSansSerifFamily.isNotEmpty())
        resolved.setTypefaceName (defaultSansSerifFamily);

    // This asks the platform directly. Going through the framework's usual typeface lookup would
    // come back to this method and recurse.
    return juce::Font::getDefaultTypefaceForFont (PlatformFonts::GetInstalledFont (resolved));
}

void KorvaleLookAndFeel::SetUpDefaultColorScheme()
{
    setColour (juce::Toolbar::backgroundColourId, backgroundDark);
    setColour (juce::ListBox::backgroundColourId, backgroundDark);
    setColour (juce::ListBox::outlineColourId, fillMid);
    setColour (juce::ListBox::textColourId, juce::Colour (0xFFFDE718));
    setColour (juce::TreeView::backgroundColourId, juce::Colour (0xFF252525));

    SetDefaultSansSerifFamily ("Arial");

    setColour (juce::TextButton::buttonColourId, fillLight);
    setColour (juce::TextButton::buttonOnColourId, highlight);
    setColour (juce::TextButton::textColourOffId, textDark);
    setColour (juce::TextButton::textColourOnId, textDark);
    setColour (juce::DrawableButton::textColourOnId, highlight);

    // The drawing methods fetch these colours by the exact text of the name. Renaming an entry
    // here without changing its readers makes them draw in transparent black, which shows nothing.
    SetNamedColour ("button-normal", fillMid);
    SetNamedColour ("button-disabled", juce::Colour (0xFF808080));
    SetNamedColour ("button-hover", highlight);
    SetNamedColour ("button-focused", highlight);
    SetNamedColour ("button-pushed", highlight);
    SetNamedColour ("button-outline-normal", juce::Colour (0xFF555555));
    SetNamedColour ("button-outline-hover-pushed", juce::Colour (0xFF000000));
    SetNamedColour ("button-outline-focused-normal", juce::Colour (0xFF808080));
    SetNamedColour ("button-outline-focused-hover-pushed", juce::Colour (0xFF000000));
    SetNamedColour ("button-text-normal", textDark);
    SetNamedColour ("button-text-hover", textDark);
    SetNamedColour ("button-text-pushed", textDark);
    SetNamedColour ("button-text-disabled", juce::Colour (0xFF808080));
    SetNamedColour ("radio-not-chosen", outlineDark);
    SetNamedColour ("radio-not-chosen-inside", backgroundDark);
    SetNamedColour ("radio-chosen-outside", juce::Colour (0xFFFFFFFF));
    SetNamedColour ("radio-chosen-inside", juce::Colour (0xFF000000));

    const juce::Colour white (0xFFFFFFFF);

    setColour (juce::ResizableWindow::backgroundColourId, backgroundDark);
    setColour (SafeDialog::bodyColourId, backgroundDark);
    // drawDocumentWindowTitleBar reads this id and the title text id back through findColour, so
    // setting them again restyles document windows as well.
    setColour (SafeDialog::titleBarColourId, highlight);
    setColour (SafeDialog::titleTextColourId, textDark);
    setColour (juce::DocumentWindow::textColourId, textDark);
    setColour (juce::AlertWindow::backgroundColourId, backgroundDark);
    setColour (juce::AlertWindow::backgroundColourId, fillMid);
    setColour (juce::AlertWindow::textColourId, white);
    setColour (juce::Label::textColourId, white);

    setColour (juce::TableHeaderComponent::textColourId, fillLight);
    setColour (juce::TableHeaderComponent::backgroundColourId, fillMid);
    setColour (juce::TableHeaderComponent::outlineColourId, fillLight);
    setColour (juce::TableHeaderComponent::highlightColourId, juce::Colour (0xFF898958));

    setColour (juce::ComboBox::backgroundColourId, fillLight);
    setColour (juce::ComboBox::textColourId, textDark);
    setColour (juce::ComboBox::outlineColourId, outlineLight);

    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xFF323232));
    setColour (juce::PopupMenu::textColourId, white);
    setColour (juce::PopupMenu::headerTextColourId, white);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, highlight);
    setColour (juce::PopupMenu::highlightedTextColourId, textDark);

    setColour (juce::TextEditor::backgroundColourId, fillLight);
    setColour (juce::TextEditor::textColourId, textDark);
    setColour (juce::TextEditor::highlightColourId, highlight);
    setColour (juce::TextEditor::highlightedTextColourId, textDark);
    setColour (juce::TextEditor::outlineColourId, outlineDark);
    setColour (juce::TextEditor::focusedOutlineColourId, fillMid);

    setColour (juce::FileBrowserComponent::currentPathBoxBackgroundColourId, fillLight);
    setColour (juce::FileBrowserComponent::currentPathBoxTextColourId, textDark);
    setColour (juce::FileBrowserComponent::filenameBoxBackgroundColourId, fillLight);
    setColour (juce::FileBrowserComponent::filenameBoxTextColourId, textDark);

    setColour (juce::ScrollBar::backgroundColourId, backgroundDark);
    setColour (juce::ScrollBar::thumbColourId, fillMid);
    setColour (juce::Label::textWhenEditingColourId, textDark);
    setColour (juce::TabbedComponent::backgroundColourId, backgroundDark);
    // The alpha 0xCC is 204 of 255, so bubbles are about 80 percent opaque and the content behind
    // them shines through.
    setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xCC000000));
    setColour (juce::BubbleComponent::outlineColourId, fillMid);
    setColour (juce::TooltipWindow::textColourId, outlineLight);

    // The ticked radio button is given pictures for the normal and disabled states only, while the
    // unticked one below gets a picture for each state.
    LoadPicture (radioOn, StateImage::stateNormal, HostPictures::RadioOn (0));
    LoadPicture (radioOn, StateImage::stateDisabled, HostPictures::RadioOn (1));

    for (int state = 0; state < StateImage::numStates; ++state)
        LoadPicture (radioOff, state, HostPictures::RadioOff (state));
}

juce::Colour KorvaleLookAndFeel::GetNamedColour (const juce::String& name) const
{
    // The lookup adds no entry for an unknown name, and names are case-sensitive.
    return colourMap[name];
}

void KorvaleLookAndFeel::SetNamedColour (const juce::String& name, juce::Colour colour)
{
    // An existing entry is overwritten, so a caller's own colour replaces the default and lasts
    // until SetUpDefaultColorScheme runs again. Nothing is repainted here.
    colourMap.set (name, colour);
}

juce::Colour KorvaleLookAndFeel::ParseColourText (const juce::String& text)
{
    // Eight digits are needed for an opaque colour: "fee600" gives 0x00FEE600, whose alpha is 0,
    // so it is invisible. With more than eight digits the leading ones are shifted out, so
    // "0xFFFEE600" still gives 0xFFFEE600. A text without hexadecimal digits gives transparent
    // black.
    return juce::Colour ((juce::uint32) text.getHexValue32());
}

void KorvaleLookAndFeel::SetApiLevelSource (ApiLevelSource source)
{
    // The new source replaces the previous one for all instances; an empty function brings back
    // level 0.
    ApiLevelSourceHolder() = std::move (source);
}

int KorvaleLookAndFeel::GetApiLevelFor (juce::Label& label)
{
    auto& source = ApiLevelSourceHolder();
    // Calling an empty std::function throws, so it is tested first.
    return source ? source (label) : 0;
}

int KorvaleLookAndFeel::getDefaultScrollbarWidth()
{
    return 11;
}

int KorvaleLookAndFeel::getTabButtonSpaceAroundImage()
{
    return 0;
}

juce::Font KorvaleLookAndFeel::getPopupMenuFont()
{
    return popupMenuFont;
}

void KorvaleLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The base drawing calls the virtual drawTickBox, which is how the radio pictures below reach
    // a toggle button.
    LookAndFeel_V4::drawToggleButton (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

// Takes one of two paths: the round style gets its colours from the button's properties, the flat
// style from the named colours. The background colour the framework passes in is ignored on both.
void KorvaleLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool over,
                                               bool down)
{
    const int w = button.getWidth();
    const int h = button.getHeight();

    if (IsRoundStyle (button))
    {
        auto& properties = button.getProperties();
        // Hover and press share one named colour. A round button without "backButtonColor" gets a
        // transparent fill at rest, so only its outline shows.
        auto fill = (over || down) ? GetNamedColour ("button-pushed")
                                   : ParseColourText (properties["backButtonColor"].toString());
        // A missing "curveSize" converts to 0 and is raised to a radius of 1.
        auto corner = juce::jmax (1.0f, (float) properties["curveSize"]);
        // The one-pixel inset keeps the outline, which is centred on the shape's edge, inside the
        // button: a width of 80 gives a shape from 1 to 79. The lower limit of 0 keeps tiny
        // buttons from getting a negative size.
        juce::Rectangle<float> area (1.0f, 1.0f, (float) juce::jmax (w - 2, 0), (float) juce::jmax (h - 2, 0));

        g.setColour (fill);
        g.fillRoundedRectangle (area, corner);
        g.setColour (down ? juce::Colour (0xFF000000) : over ? juce::Colour (0xFF555555) : juce::Colour (0xFFD3D3D3));
        g.drawRoundedRectangle (area, corner, 1.0f);
        return;
    }

    // Press is tested before hover because the framework reports a held button as hovered too; the
    // other order would never show the pressed colour.
    juce::String fillName = down ? "button-pushed" : over ? "button-hover" : "button-normal";

    // A toggled-on button shows the pressed colour and inverts while held.
    if (button.getToggleState())
        fillName = down ? "button-normal" : "button-pushed";

    juce::String outlineName;

    // Passing true also counts focus held by a child of the button. At rest a focused button gets
    // the yellow "button-focused" colour as its outline.
    if (button.hasKeyboardFocus (true))
        outlineName = (over || down) ? "button-outline-focused-hover-pushed" : "button-focused";
    else
        outlineName = (over || down) ? "button-outline-hover-pushed" : "button-outline-normal";

    g.setColour (GetNamedColour (fillName));
    g.fillRect (0, 0, w, h);
    // The outline is drawn last because the fill covers the whole button, edges included.
    g.setColour (GetNamedColour (outlineName));
    g.drawRect (0, 0, w, h, 1);
}

// The colour is settled in steps, each able to replace the one before: first the mouse state, then
// the round style's own rules, and last the button's "textColor" property.
void KorvaleLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool over, bool down)
{
    auto colour = GetNamedColour (down ? "button-text-pushed" : over ? "button-text-hover" : "button-text-normal");

    if (IsRoundStyle (button))
    {
        // White applies only at rest. On hover or press the round button's fill turns to the
        // yellow highlight, so the near-black named colour stays.
        if (! over && ! down)
            colour = juce::Colour (0xFFFFFFFF);

        // Tested after the white rule, so a disabled round button is grey even at rest.
        if (! button.isEnabled())
            colour = GetNamedColour ("button-text-disabled");
    }

    auto textColour = button.getProperties()["textColor"].toString();

    // This comes last, so an explicit text colour holds in every state, including hover, press and
    // disabled.
    if (textColour.isNotEmpty())
        colour = ParseColourText (textColour);

    g.setColour (colour);
    g.drawText (button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(), juce::Justification::centred,
                true);
}

void KorvaleLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                                      bool ticked, bool isEnabled, bool over, bool down)
{
    // The framework may pass a component that is not a toggle button, in which case the cast gives
    // null. Group id 0 means the button belongs to no radio group. Both cases get the framework's
    // tick box.
    auto* toggle = dynamic_cast<juce::ToggleButton*> (&component);

    if (toggle == nullptr || toggle->getRadioGroupId() == 0)
    {
        LookAndFeel_V4::drawTickBox (g, component, x, y, w, h, ticked, isEnabled, over, down);
        return;
    }

    int state = StateImage::stateNormal;

    // Disabled wins over press, and press over hover, since a held button is also reported as
    // hovered. The button's own enabled state is asked here; the argument only feeds the
    // framework's drawing above.
    if (! toggle->isEnabled())
        state = StateImage::stateDisabled;
    else if (down)
        state = StateImage::statePushed;
    else if (over)
        state = StateImage::stateHover;

    juce::Rectangle<int> area (juce::roundToInt (x), juce::roundToInt (y), juce::roundToInt (w), juce::roundToInt (h));
    (ticked ? radioOn : radioOff).Paint (g, state, false, 0.0f, &area);
}

void KorvaleLookAndFeel::drawProgressBar (juce::Graphics& g, juce::ProgressBar&, int width, int height, double progress,
                                          const juce::String& textToShow)
{
    g.setColour (fillLight);
    g.fillRect (0, 0, width, height);

    // A width of 200 at progress 0.5 gives 99 pixels, painted from x 1 to 100. At progress 0 the
    // result is -1, and a negative progress also stays below zero, so the test below leaves the
    // bar empty and only the text appears.
    const int filled = (int) (width * progress) - 1;

    if (filled > 0)
    {
        g.setColour (highlight);
        // Starting at 1, 1 leaves a one-pixel light edge at the top and left.
        g.fillRect (1, 1, filled, height - 1);
    }

    g.setColour (textDark);
    g.drawFittedText (textToShow, 0, 0, width, height, juce::Justification::centred, 1);
}

void KorvaleLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int, int,
                                       juce::ComboBox&)
{
    g.fillAll (fillLight);

    const int arrowW = comboArrow.GetBounds().getWidth();
    const int arrowH = comboArrow.GetBounds().getHeight();
    // The arrow sits against the right edge, vertically centred and squeezed to 6 pixels less than
    // its picture's width. For a 26 by 10 picture in a 100 by 24 box, the area is 20 wide at x 80
    // and y 7.
    juce::Rectangle<int> area (width - (arrowW - 6), height / 2 - arrowH / 2, arrowW - 6, arrowH);
    comboArrow.Paint (g, isButtonDown ? StateImage::statePushed : StateImage::stateNormal, false, 0.0f, &area);
}

// Paints background, text and outline in that order. While the label is being edited its text is
// left out, because the editor on top shows it.
void KorvaleLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    if (label.isBeingEdited())
    {
        if (label.isEnabled())
            g.setColour (label.findColour (juce::Label::outlineColourId));
    }
    else
    {
        // A disabled label keeps its colours at half opacity, for the text and the outline alike.
        const float alpha = label.isEnabled() ? 1.0f : 0.5f;
        const auto font = getLabelFont (label);
        auto textArea = label.getBorderSize().subtractedFrom (label.getLocalBounds());

        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        g.setFont (font);

        // The single-style branch allows as many lines as fit the height: a 50 pixel area with a
        // 15 pixel font gives 3. An area lower than one line gives 0, which is raised to 1 so the
        // text is still drawn.
        if (label.getProperties()["multiLine"].toString() == "on")
            DrawMultiLineLabelText (g, label, font, textArea);
        else
            g.drawFittedText (label.getText(), textArea, label.getJustificationType(),
                              juce::jmax (1, (int) ((float) textArea.getHeight() / font.getHeight())),
                              label.getMinimumHorizontalScale());

        // Set only after the text, since text and outline share the one current colour of the
        // graphics context.
        g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    }

    // The top border doubles as the outline's thickness on all four sides; a top border of 0 means
    // no outline.
    const int thickness = label.getBorderSize().getTop();

    if (thickness > 0)
        g.drawRect (label.getLocalBounds(), thickness);
}

// Wraps and places the text in two stages: horizontal layout first, then a vertical shift whose
// method depends on the API level.
void KorvaleLookAndFeel::DrawMultiLineLabelText (juce::Graphics& g, juce::Label& label, const juce::Font& font,
                                                 juce::Rectangle<int> textArea)
{
    const auto justification = label.getJustificationType();
    const auto area = textArea.toFloat();

    juce::GlyphArrangement glyphs;
    // The y value is the first line's baseline, hence one font height below the top. Only the
    // horizontal flags are passed, because the vertical position can be worked out only once the
    // wrapped lines are known.
    glyphs.addJustifiedText (font, label.getText(), area.getX(), area.getY() + font.getHeight(), area.getWidth(),
                             justification.getOnlyHorizontalFlags());

    const bool centredVertically = justification.testFlags (juce::Justification::verticallyCentred);
    const bool atBottom = justification.testFlags (juce::Justification::bottom);
    const int level = GetApiLevelFor (label);
    float offset = 0.0f;

    if (level >= 33)
    {
        // From level 33 on, the framework aligns the whole block in the area by both horizontal
        // and vertical flags. The offset stays 0, so the block is not shifted twice.
        glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                              justification);
    }
    else if (centredVertically || atBottom)
    {
        // The flag marks the first usable box. Joining it with the initial empty rectangle would
        // pull the coordinate origin into the union and make the text seem taller.
        juce::Rectangle<float> used;
        bool any = false;

        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        {
            auto& glyph = glyphs.getGlyph (i);

            // A glyph's box runs from its baseline minus the ascent over the font height.
            auto box = glyph.getBounds();

            // Boxes without area are passed over so that they cannot stretch the measured height.
            if (box.getWidth() <= 0.0f || box.getHeight() <= 0.0f)
                continue;

            used = any ? used.getUnion (box) : box;
            any = true;
        }

        const float textHeight = used.getHeight();
        const float areaHeight = area.getHeight();

        // Text 40 high in an area 100 high moves down by 30 when centred and by 60 at the bottom.
        // Text as tall as the area or taller is not shifted, so it starts at the top and runs over
        // the lower edge.
        if (textHeight < areaHeight)
            offset = centredVertically ? areaHeight / 2.0f - textHeight / 2.0f : areaHeight - textHeight;
    }

    glyphs.draw (g, juce::AffineTransform::translation (0.0f, offset));
}

void KorvaleLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                                     int titleSpaceX, int titleSpaceW, const juce::Image*,
                                                     bool drawTitleTextOnLeft)
{
    g.setColour (window.isActiveWindow() ? findColour (SafeDialog::titleBarColourId) : juce::Colour (0xFFBDA800));
    g.fillRect (0, 0, w, h);

    g.setColour (findColour (SafeDialog::titleTextColourId));
    // The title is kept off the top and bottom edges by one pixel each, so a bar 24 high leaves
    // 22. Raising h to at least 2 keeps the height from going negative.
    g.drawText (window.getName(), titleSpaceX, 1, titleSpaceW, juce::jmax (h, 2) - 2,
                drawTitleTextOnLeft ? juce::Justification::centredLeft : juce::Justification::centred, true);

    g.setColour (juce::Colour (0xFF808080));
    g.drawRect (0, 0, w, h, 1);
}

juce::Button* KorvaleLookAndFeel::createDocumentWindowButton (int buttonType)
{
    // Null tells the window to have no such button, so document windows offer neither minimise nor
    // maximise.
    if (buttonType != juce::DocumentWindow::closeButton)
        return nullptr;

    // The caller takes ownership of the raw pointer, so the smart pointer must let go of it here.
    return HostPictures::CreateCloseButton().release();
}

void KorvaleLookAndFeel::drawStretchableLayoutResizerBar (juce::Graphics& g, int w, int h, bool, bool isMouseOver,
                                                          bool isMouseDragging)
{
    // At rest nothing is painted and the parent's background shows through.
    if (isMouseOver || isMouseDragging)
    {
        g.setColour (highlight);
        g.fillRect (0, 0, w, h);
    }
}

void KorvaleLookAndFeel::drawTabButton (juce::TabBarButton& tab, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    const int w = tab.getWidth();
    const int h = tab.getHeight();
    const bool front = tab.isFrontTab();

    // The front tab keeps the pressed colour whether or not the mouse is over it.
    auto fill = GetNamedColour ((isMouseDown || front) ? "button-pushed"
                                : isMouseOver          ? "button-hover"
                                                       : "button-normal");

    // The rounded shape is made 5 pixels too large so that its unwanted corners fall outside the
    // tab and are clipped. For an 80 by 24 tab the first shape runs from 0 to 85 and shows its top
    // left corner; the last runs from -5 to 80 and shows its top right one. A lone tab has index 0
    // and is treated as the first.
    const int index = tab.getIndex();
    const int last = tab.getTabbedButtonBar().getNumTabs() - 1;
    juce::Path shape;

    // Only the outer top corner of the first and the last tab shows rounded.
    if (index == 0)
        shape.addRoundedRectangle (0.0f, 0.0f, (float) (w + 5), (float) (h + 5), 5.0f);
    else if (index == last)
        shape.addRoundedRectangle (-5.0f, 0.0f, (float) (w + 5), (float) (h + 5), 5.0f);
    else
        shape.addRectangle (0.0f, 0.0f, (float) w, (float) h);

    g.setColour (fill);
    g.fillPath (shape);

    juce::String outlineName;

    if (tab.hasKeyboardFocus (false))
        outlineName =
            (isMouseOver || isMouseDown) ? "button-outline-focused-hover-pushed" : "button-outline-focused-normal";
    else
        outlineName = (isMouseOver || isMouseDown) ? "button-outline-hover-pushed" : "button-outline-normal";

    g.setColour (GetNamedColour (outlineName));
    // The stroke follows the enlarged shape, so the first tab shows no line at its right or bottom
    // edge, and the last none at its left or bottom edge.
    g.strokePath (shape, juce::PathStrokeType (1.0f));

    g.setColour (GetNamedColour (isMouseDown   ? "button-text-pushed"
                                 : isMouseOver ? "button-text-hover"
                                               : "button-text-normal"));
    // Leaves 4 pixels free on each side, so an 80 pixel tab has 72 for its text.
    g.drawFittedText (tab.getButtonText(), 4, 0, juce::jmax (w - 8, 0), juce::jmax (h, 0), juce::Justification::centred,
                      1);
}
