/*
 * Gives the designer its colours and paints its buttons, combo boxes, title bars and property rows
 * with them. The constructor copies two constant tables into the look-and-feel, then derives the
 * list defaults and loads the arrow pictures; the list defaults read the colours back, so the
 * tables must go in first. Drawing code gets its colours by several routes: this look-and-feel's
 * own table, the inherited named colours, colour text held in a button's properties, and the
 * component being drawn. Window buttons are components of their own: createDocumentWindowButton
 * hands each one a symbol colour and two shapes, and the button scales and fills them when it
 * paints.
 */
#include "mdLookAndFeel.h"

#include "designer_ui/OruTableListbox.h"
#include "designer_ui/PropertyPanel.h"
#include "designer_ui/TitleBarBonusTextButton.h"

// There is one copy for the whole program: constructing a look-and-feel overwrites it, and until
// the first one is built it holds only the struct's own defaults.
TListboxProperties CModuleDesignerLookAndFeel::msListboxProperties;

namespace
{
// Pairs a colour identifier with its value in the order alpha, red, green, blue. The alpha byte
// comes first, so 0x6642A2C8 is the blue 42A2C8 at 0x66 of 0xFF, which is 40 percent opacity.
struct ColourEntry
{
    int id;
    juce::uint32 argb;
};

// The framework's widget colours the designer sets over the host style's.
const ColourEntry frameworkColours[] = {
    { juce::Label::textWhenEditingColourId, 0xFFFFFFFF },
    { juce::TextPropertyComponent::backgroundColourId, 0xFF282828 },
    { juce::TextPropertyComponent::textColourId, 0xFFFFFFFF },
    { juce::TextPropertyComponent::outlineColourId, 0xFF282828 },
    { juce::PropertyComponent::backgroundColourId, 0xFF282828 },
    { juce::PropertyComponent::labelTextColourId, 0xFFFFFFFF },
    { juce::BooleanPropertyComponent::backgroundColourId, 0xFF282828 },
    { juce::BooleanPropertyComponent::outlineColourId, 0xFF282828 },
    { juce::ListBox::backgroundColourId, 0xFF282828 },
    { juce::ListBox::textColourId, 0xFFFFFFFF },
    { juce::TreeView::backgroundColourId, 0xFF282828 },
    { juce::TreeView::selectedItemBackgroundColourId, 0xFFFEE600 },
    { juce::AlertWindow::backgroundColourId, 0xFF282828 },
    { juce::AlertWindow::outlineColourId, 0xFF363636 },
    { juce::TableHeaderComponent::textColourId, 0xFFFFFFFF },
    { juce::TableHeaderComponent::backgroundColourId, 0xFF7B7B7B },
    { juce::TableHeaderComponent::outlineColourId, 0xFF282828 },
    { juce::TableHeaderComponent::highlightColourId, 0xFFFEE600 },
    { juce::CodeEditorComponent::backgroundColourId, 0xFFFFFFFF },
    { juce::CodeEditorComponent::highlightColourId, 0x6642A2C8 },
    { juce::CodeEditorComponent::defaultTextColourId, 0xFF000000 },
    { juce::CodeEditorComponent::lineNumberBackgroundId, 0xFF5E6568 },
    { juce::CodeEditorComponent::lineNumberTextId, 0xFF42A2C8 },
};

// The designer's own colour identifiers.
const ColourEntry designerColours[] = {
    { propertyRowEvenBackgroundColourId, 0xFF363636 },
    { propertyRowSeparatorColourId, 0xFF7B7B7B },
    { paneTitleBarBackgroundColourId, 0xFF010101 },
    { paneTitleBarTextColourId, 0xFFFFFFFF },
    { paneTitleBarOutlineColourId, 0xFF010101 },
    { paneBodyBackgroundColourId, 0xFF282828 },
    { titleBarButtonNormalColourId, 0xFFC8C8C8 },
    { titleBarButtonHoverColourId, 0xFFFEE600 },
    { titleBarButtonDisabledColourId, 0xFF646464 },
    { titleBarButtonPushedColourId, 0xFFFF3232 },
    { listboxOddRowColourId, 0xFF282828 },
    { listboxEvenRowColourId, 0xFF282828 },
    { listboxSelectedRowColourId, 0xFFFEE600 },
    { listboxSelectedTextColourId, 0xFF000000 },
    { listboxDropLineColourId, 0xFFFF0000 },
    { listboxDisabledTextColourId, 0xFFAFAFAF },
    { paneHeaderBackgroundColourId, 0xFF363636 },
    { paneHeaderTextColourId, 0xFFFFFFFF },
    { preferencesPageBackgroundColourId, 0xFF282828 },
    { dialogBackgroundColourId, 0xFF282828 },
    { dialogTitleBarColourId, 0xFFFEE600 },
    { windowButtonBackgroundColourId, 0xFFFEE600 },
    { windowCloseButtonColourId, 0xFF282828 },
    { dialogListBackgroundColourId, 0xFF363636 },
    { COruTableListBox::backgroundColourId, 0xFF282828 },
    { tableDialogBackgroundColourId, 0xFF363636 },
    { COruTableListBox::evenRowColourId, 0xFF282828 },
    { COruTableListBox::oddRowColourId, 0xFF363636 },
    { COruTableListBox::selectedRowColourId, 0xFFFEE600 },
    { COruTableListBox::textColourId, 0xFFFFFFFF },
    { COruTableListBox::selectedTextColourId, 0xFF000000 },
    { treeItemTextColourId, 0xFFFFFFFF },
    { treeItemSelectedTextColourId, 0xFF000000 },
    { treeItemDisabledTextColourId, 0xFFAFAFAF },
    { findBarBackgroundColourId, 0xFF282828 },
    { findBarFieldBackgroundColourId, 0xFFFFFFFF },
    { findBarFieldOutlineColourId, 0xFF010101 },
    { findBarFieldTextColourId, 0xFF000000 },
    { findBarFieldHighlightColourId, 0xFFFEE600 },
    { findBarFieldHighlightedTextColourId, 0xFF000000 },
    { findBarButtonNormalColourId, 0xFF7B7B7B },
    { findBarButtonHoverColourId, 0xFFFEE600 },
    { findBarButtonPushedColourId, 0xFFD3D3D3 },
    { comboBoxHoverOutlineColourId, 0xFFFEE600 },
    { codeEditorRangeHighlightColourId, 0xFFF6B94D },
    { paneResizerColourId, 0xFF989898 },
    { paneResizerDisabledColourId, 0xFF989898 },
    { moduleTreeEntryTextColourId, 0xFFDAD7FF },
    { codeEditorMarkedLineColourId, 0xFFF0F0F0 },
    { codeEditorCaretLineColourId, 0xFFDCDCFF },
    { codeEditorGutterMarkColourId, 0xFFFF2D2D },
    { codeEditorHighlightedLineColourId, 0xFFFEE600 },
    { codeEditorGutterLineMarkColourId, 0xFFFEE600 },
};

// The combo-box arrow: a grey square with a black downward chevron; the hover picture adds a
// yellow frame, the pushed one is yellow. The texts stay at fixed addresses for the SVG cache.
#define KORVALE_DESIGNER_CHEVRON R"(<path d="M5 10 L14.5 21 L24 10" fill="none" stroke="#050708" stroke-width="3"/>)"

// The view box equals the picture's size, so one unit in the path is one pixel. The chevron's tip
// at x 14.5 is the middle of the 29 columns.
const char arrowNormal[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="29" height="29" viewBox="0 0 29 29">)"
    R"(<rect x="0" y="0" width="29" height="29" fill="#7a7b7b"/>)" KORVALE_DESIGNER_CHEVRON R"(</svg>)";

// The frame's rectangle is inset by 1 because its stroke, 2 wide, is centred on the edge. It
// covers 0 to 2 on the near side and 27 to 29 on the far side, so no part of it is cut off.
const char arrowHover[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="29" height="29" viewBox="0 0 29 29">)"
    R"(<rect x="0" y="0" width="29" height="29" fill="#7a7b7b"/>)"
    R"(<rect x="1" y="1" width="27" height="27" fill="none" stroke="#f6eb0e" stroke-width="2"/>)" KORVALE_DESIGNER_CHEVRON
    R"(</svg>)";

const char arrowPushed[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="29" height="29" viewBox="0 0 29 29">)"
    R"(<rect x="0" y="0" width="29" height="29" fill="#f6eb0e"/>)" KORVALE_DESIGNER_CHEVRON R"(</svg>)";

#undef KORVALE_DESIGNER_CHEVRON

// A component that never had the property set gives an empty text here and so counts as not round.
bool IsRoundStyle (const juce::Component& c)
{
    return c.getProperties()["style"].toString() == "round";
}

// The cast narrows this to the title-bar buttons. Any other disabled button gives false and goes
// on using the colours for its mouse state.
bool IsDisabledTitleBarButton (const juce::Button& button)
{
    return ! button.isEnabled() && dynamic_cast<const CTitleBarBonusTextButton*> (&button) != nullptr;
}

// Each line becomes a thin filled shape and not a stroke, because the window button fills its
// path. The lines are given in a unit square, so the thickness is 15 percent of the square's side
// whatever size the symbol is finally drawn at.
juce::Path MakeLines (std::initializer_list<juce::Line<float>> lines)
{
    juce::Path path;

    for (auto& line : lines)
        path.addLineSegment (line, 0.15f);

    return path;
}

/** Two overlapping squares, the second one closed: the full-screen symbol. */
juce::Path MakeFullScreenShape()
{
    // The coordinates run from 0 to 145, but only their proportions count, since the button scales
    // the shape to its symbol area.
    juce::Path outline;
    outline.startNewSubPath (45.0f, 100.0f);
    outline.lineTo (0.0f, 100.0f);
    outline.lineTo (0.0f, 0.0f);
    outline.lineTo (100.0f, 0.0f);
    // The first square is left open here. Its last corner would be at 100, 100, which lies inside
    // the second square that covers 45 to 145.
    outline.lineTo (100.0f, 45.0f);
    outline.addRectangle (45.0f, 45.0f, 100.0f, 100.0f);

    juce::Path shape;
    // Turns the lines into an area that can be filled; filling the bare outline would give two
    // solid blocks. The mitred joints keep the corners square.
    juce::PathStrokeType (30.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (shape, outline);
    return shape;
}
} // namespace

//==============================================================================
CModuleDesignerLookAndFeel::CModuleDesignerLookAndFeel()
{
    // This must run before InitializeDefaultListboxProperties, which would otherwise copy the host
    // style's list colours, or black where that has none.
    SetDesignerColours();
    // drawButtonText uses this for a disabled title-bar button, in place of the colour for the
    // mouse state.
    SetNamedColour ("button-text-disabled", juce::Colour (0xFF4B4B4B));
    InitializeDefaultListboxProperties();

    // The position in this array is the state number given to the loader, while drawComboBox asks
    // for a picture by StateImage's state names, so the order has to agree with them.
    const char* const pictures[] = { arrowNormal, arrowHover, arrowPushed };

    for (int state = 0; state < 3; ++state)
        dropdownArrow.LoadSVGToState (state, pictures[state], (int) std::strlen (pictures[state]), juce::Uuid::null());
}

CModuleDesignerLookAndFeel::~CModuleDesignerLookAndFeel() = default;

// setColour replaces an earlier value for the same identifier, so a table entry wins over what the
// host style has set.
void CModuleDesignerLookAndFeel::SetDesignerColours()
{
    for (auto& entry : frameworkColours)
        setColour (entry.id, juce::Colour (entry.argb));

    for (auto& entry : designerColours)
        setColour (entry.id, juce::Colour (entry.argb));
}

// The check comes first because JUCE's findColour asserts in a debug build when the identifier was
// never set. Components' own colours play no part here.
juce::Colour CModuleDesignerLookAndFeel::GetOwnColour (int colourId) const
{
    return isColourSpecified (colourId) ? findColour (colourId) : juce::Colours::black;
}

// Copies values into the shared static, so a later setColour on this look-and-feel does not show
// there until this is called again.
void CModuleDesignerLookAndFeel::InitializeDefaultListboxProperties()
{
    auto& p = msListboxProperties;
    p.backgroundColour = GetOwnColour (juce::ListBox::backgroundColourId);
    p.textColour = GetOwnColour (juce::ListBox::textColourId);
    p.selectedBackgroundColour = GetOwnColour (listboxSelectedRowColourId);
    p.selectedTextColour = GetOwnColour (listboxSelectedTextColourId);
    // Neither colour table sets this identifier, so the value is the host style's, or black if
    // that has none.
    p.outlineColour = GetOwnColour (juce::ListBox::outlineColourId);
    p.evenRowColour = GetOwnColour (listboxEvenRowColourId);
    p.oddRowColour = GetOwnColour (listboxOddRowColourId);
    p.textMarginX = 8;
    p.textMarginY = 2;
    p.outlineThickness = 1;
    p.multipleSelection = false;
    p.selectOnMouseDown = true;
    p.fontName = juce::Font::getDefaultSansSerifFontName();
    p.fontHeight = 14.0f;
}

// A component's own colours win over those of its look-and-feel, so the list keeps these values
// even under another look-and-feel. They are copies: after a colour change here the list must be
// passed in again. A null list is ignored.
void CModuleDesignerLookAndFeel::SetListboxCustomColors (juce::ListBox* listbox)
{
    if (listbox == nullptr)
        return;

    const int ids[] = { juce::ListBox::backgroundColourId,
                        juce::ListBox::outlineColourId,
                        juce::ListBox::textColourId,
                        listboxOddRowColourId,
                        listboxEvenRowColourId,
                        listboxSelectedRowColourId,
                        listboxSelectedTextColourId,
                        listboxDropLineColourId,
                        listboxDisabledTextColourId };

    for (auto id : ids)
        listbox->setColour (id, GetOwnColour (id));
}

//==============================================================================
void CModuleDesignerLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                       bool highlighted, bool down)
{
    // This is a copy of the button's property set, good for reading only; a change made to it
    // would not reach the button.
    auto properties = button.getProperties();

    // Pressed is tested before highlighted, because a pressed button usually has the mouse over it
    // as well.
    auto fill = GetNamedColour (down ? "button-pushed" : (highlighted ? "button-hover" : "button-normal"));

    // A button that is switched on rests in the pressed colour and takes the normal one while it
    // is held down, so a press still shows. Hovering changes only its outline.
    if (button.getToggleState())
        fill = GetNamedColour (down ? "button-normal" : "button-pushed");

    // Passing true also counts focus held by a child component. A disabled title-bar button is
    // left out, so it does not show a focus outline.
    auto focused = button.hasKeyboardFocus (true) && ! IsDisabledTitleBarButton (button);
    auto outline =
        focused ? GetNamedColour ((highlighted || down) ? "button-outline-focused-hover-pushed" : "button-focused")
                : GetNamedColour ((highlighted || down) ? "button-outline-hover-pushed" : "button-outline-normal");

    auto width = button.getWidth();
    auto height = button.getHeight();

    // The fill and outline chosen above serve the flat style only. A round button picks its own
    // colours below and shows neither its toggle state nor the focus.
    if (properties["style"].toString() != "round")
    {
        g.setColour (fill);
        g.fillRect (0, 0, width, height);
        g.setColour (outline);
        g.drawRect (0, 0, width, height, 1);
        return;
    }

    // A missing curveSize reads as 0 and is raised to 1, so the radius does not drop below one
    // pixel.
    auto radius = juce::jmax ((float) properties["curveSize"], 1.0f);
    fill = (highlighted || down) ? GetNamedColour ("button-pushed")
                                 : ParseColourText (properties["backButtonColor"].toString());

    // The inset of 1 on each side leaves room for the outline, half of which falls outside the
    // area: a button of 100 x 24 gets an area of 98 x 22. The lower limit of 0 keeps a button one
    // pixel wide from getting a width of -1.
    juce::Rectangle<float> area (1.0f, 1.0f, (float) juce::jmax (width - 2, 0), (float) juce::jmax (height - 2, 0));
    g.setColour (fill);
    g.fillRoundedRectangle (area, radius);
    g.setColour (down ? juce::Colour (0xFF000000)
                      : (highlighted ? juce::Colour (0xFF555555) : juce::Colour (0xFFD3D3D3)));
    g.drawRoundedRectangle (area, radius, 1.0f);
}

void CModuleDesignerLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted,
                                                 bool down)
{
    // The colour is settled in steps, each overriding the one before: the named colour for the
    // state, then white for a round button at rest, then the button's own textColor property. The
    // property therefore holds in every state, disabled and pressed included.
    juce::Colour colour;

    if (IsDisabledTitleBarButton (button))
        colour = GetNamedColour ("button-text-disabled");
    else
        colour =
            GetNamedColour (down ? "button-text-pushed" : (highlighted ? "button-text-hover" : "button-text-normal"));

    if (IsRoundStyle (button) && ! down && ! highlighted)
        colour = juce::Colour (0xFFFFFFFF);

    auto textColour = button.getProperties()["textColor"].toString();

    if (textColour.isNotEmpty())
        colour = ParseColourText (textColour);

    g.setColour (colour);
    g.drawText (button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(), juce::Justification::centred,
                true);
}

void CModuleDesignerLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int,
                                               int buttonY, int, int buttonH, juce::ComboBox& box)
{
    g.fillAll (GetOwnColour (juce::ComboBox::backgroundColourId));

    auto size = dropdownArrow.GetBounds();
    // The arrow is squeezed to 6 less than its picture's width but keeps the full height. With a
    // 29 x 29 picture in a box of 100 x 25, x is 100 - 23 = 77 and y is 12 - 14 = -2, so the
    // picture runs slightly past the top and bottom edges.
    juce::Rectangle<int> arrow (width - (size.getWidth() - 6), height / 2 - size.getHeight() / 2, size.getWidth() - 6,
                                size.getHeight());
    // The hover picture is not used here; the frame drawn below marks the hover instead.
    dropdownArrow.Paint (g, isButtonDown ? StateImage::statePushed : StateImage::stateNormal, false, 0.0f, &arrow);

    // Passing false counts the mouse over the box itself and not over one of its child components.
    if (box.isMouseOver (false))
    {
        g.setColour (GetOwnColour (comboBoxHoverOutlineColourId));
        // The frame takes its left edge and width from the arrow but its top and height from the
        // button area passed in, so it stays within that area even when the arrow is taller than
        // the box.
        g.drawRect (
            juce::Rectangle<float> ((float) arrow.getX(), (float) buttonY, (float) arrow.getWidth(), (float) buttonH),
            1.5f);
    }
}

void CModuleDesignerLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w,
                                                             int h, int titleSpaceX, int titleSpaceW,
                                                             const juce::Image* icon, bool drawTitleTextOnLeft)
{
    if (w * h == 0)
        return;

    auto background = dynamic_cast<juce::DialogWindow*> (&window) != nullptr
                          ? GetOwnColour (dialogTitleBarColourId)
                          : getCurrentColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::widgetBackground);
    g.setColour (background);
    g.fillAll();

    // The text size follows the bar: a height of 26 gives 16.9.
    juce::Font font ((float) h * 0.65f, juce::Font::plain);
    g.setFont (font);

    auto textW = (int) std::ceil (font.getStringWidthFloat (window.getName()));
    auto iconW = 0;
    auto iconH = 0;

    // The height test guards the division below.
    if (icon != nullptr && icon->getHeight() > 0)
    {
        iconH = (int) font.getHeight();
        // Scales the icon in proportion and adds 4 for the gap before the text. In a bar 26 high
        // iconH is 16, so an icon of 32 x 32 gets 16 + 4 = 20.
        iconW = icon->getWidth() * iconH / icon->getHeight() + 4;
    }

    // From here until the icon is drawn, textW is the width of icon and text together, limited to
    // the title space.
    textW = juce::jmin (titleSpaceW, textW + iconW);
    auto textX = drawTitleTextOnLeft ? titleSpaceX : juce::jmax (titleSpaceX, (w - textW) / 2);

    // Centring is done over the whole bar, so the title can run into the buttons and is then moved
    // left. With w 400, a title space of 300 from x 10 and a textW of 260, textX starts at 70 and
    // would end at 330; it becomes 310 - 260 = 50. As textW is no more than titleSpaceW, this
    // cannot push it left of the space.
    if (textX + textW > titleSpaceX + titleSpaceW)
        textX = titleSpaceX + titleSpaceW - textW;

    if (iconW > 0)
    {
        // Dims the icon of an inactive window. The setColour call below replaces this opacity, so
        // the text is not dimmed with it.
        g.setOpacity (window.isActiveWindow() ? 1.0f : 0.6f);
        g.drawImageWithin (*icon, textX, (h - iconH) / 2, iconW, iconH, juce::RectanglePlacement::centred, false);
        textX += iconW;
        textW -= iconW;
    }

    // The window's findColour looks at the window first and then at its look-and-feel, so asking
    // both beforehand avoids looking up an identifier that nobody set.
    if (window.isColourSpecified (juce::DocumentWindow::textColourId) ||
        isColourSpecified (juce::DocumentWindow::textColourId))
        g.setColour (window.findColour (juce::DocumentWindow::textColourId));
    else
        g.setColour (getCurrentColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::defaultText));

    g.drawText (window.getName(), textX, 0, textW, h, juce::Justification::centredLeft, true);
}

// The window that asks for the button becomes its owner. Close and minimise pass the same path for
// both states; only maximise has a second symbol, shown while the button is toggled on. The shapes
// are laid out in a unit square or in any other scale, since painting fits them to the button. An
// unknown type gives null.
juce::Button* CModuleDesignerLookAndFeel::createDocumentWindowButton (int buttonType)
{
    using Line = juce::Line<float>;

    if (buttonType == juce::DocumentWindow::closeButton)
    {
        auto cross = MakeLines ({ Line (0.0f, 0.0f, 1.0f, 1.0f), Line (1.0f, 0.0f, 0.0f, 1.0f) });
        return new ModuleDesignerLookAndFeel_DocumentWindowButton ("close", GetOwnColour (windowCloseButtonColourId),
                                                                   cross, cross);
    }

    if (buttonType == juce::DocumentWindow::minimiseButton)
    {
        auto line = MakeLines ({ Line (0.0f, 0.5f, 1.0f, 0.5f) });
        // This colour and the one for maximise are fixed here, so only the close symbol follows
        // the colour table.
        return new ModuleDesignerLookAndFeel_DocumentWindowButton ("minimise", juce::Colour (0xFFAA8811), line, line);
    }

    if (buttonType == juce::DocumentWindow::maximiseButton)
    {
        auto plus = MakeLines ({ Line (0.5f, 0.0f, 0.5f, 1.0f), Line (0.0f, 0.5f, 1.0f, 0.5f) });
        return new ModuleDesignerLookAndFeel_DocumentWindowButton ("maximise", juce::Colour (0xFF0A830A), plus,
                                                                   MakeFullScreenShape());
    }

    return nullptr;
}

// The width needed for the text, both overlaps and a padding of 24 is held between 2 and 8 times
// the depth. At a depth of 30 a tab is 60 to 240 long, however short or long its text is.
int CModuleDesignerLookAndFeel::getTabButtonBestWidth (juce::TabBarButton& button, int tabDepth)
{
    juce::Font font ((float) tabDepth * 0.6f, juce::Font::plain);
    auto width = (int) std::ceil (font.getStringWidthFloat (button.getButtonText().trim())) +
                 2 * getTabButtonOverlap (tabDepth) + 24;

    // On a vertical bar the tabs are laid out downwards, so the extra component's height is what
    // adds to the tab's length.
    if (auto* extra = button.getExtraComponent())
        width += button.getTabbedButtonBar().isVertical() ? extra->getHeight() : extra->getWidth();

    return juce::jlimit (2 * tabDepth, 8 * tabDepth, width);
}

void CModuleDesignerLookAndFeel::drawPropertyComponentBackground (juce::Graphics& g, int width, int height,
                                                                  juce::PropertyComponent& component)
{
    // This is the fallback for rows that are not the designer's own kind; those choose their
    // identifier by row number.
    auto id = (int) juce::PropertyComponent::backgroundColourId;

    if (auto* row = dynamic_cast<CPropertyComponentBase*> (&component))
        id = CPropertyComponentBase::GetRowBackgroundColourId (row->GetRowNumber());

    // Asking the component lets a colour set on a single row win over the look-and-feel's.
    g.setColour (component.findColour (id));
    // The bottom pixel line is left unpainted, so what lies behind shows as a line between rows.
    // The separator stops at the same height.
    g.fillRect (0, 0, width, height - 1);

    auto x = (float) getPropertyComponentContentPosition (component).getX();
    g.setColour (GetOwnColour (propertyRowSeparatorColourId));
    // Half a pixel to the left keeps the line out of the content: with the content at x 100 it is
    // centred on 99.5 and covers 99.25 to 99.75.
    g.drawLine (x - 0.5f, 0.0f, x - 0.5f, (float) (height - 1), 0.5f);
}

void CModuleDesignerLookAndFeel::drawPropertyComponentLabel (juce::Graphics& g, int, int height,
                                                             juce::PropertyComponent& component)
{
    // A tenth of the row's width, at most 10: a row 80 wide gets 8.
    auto indent = juce::jmin (10, component.getWidth() / 10);
    auto colour = component.findColour (juce::PropertyComponent::labelTextColourId);
    g.setColour (colour.withMultipliedAlpha (component.isEnabled() ? 1.0f : 0.6f));
    // The text stops growing at a row height of 24, which gives 15.6.
    g.setFont ((float) juce::jmin (height, 24) * 0.65f);

    auto r = getPropertyComponentContentPosition (component);
    // Leaves the indent free on both sides of the label. With the content at x 120 and an indent
    // of 10, the label is 100 wide and runs from 10 to 110. A long name may take two lines.
    g.drawFittedText (component.getName(), indent, r.getY(), r.getX() - 2 * indent, r.getHeight(),
                      juce::Justification::centredLeft, 2);
}

//==============================================================================
ModuleDesignerLookAndFeel_DocumentWindowButton::ModuleDesignerLookAndFeel_DocumentWindowButton (
    const juce::String& name, juce::Colour symbolColour, const juce::Path& normal, const juce::Path& toggled)
    : juce::Button (name), colour (symbolColour), normalShape (normal), toggledShape (toggled)
{
}

// The symbol is a square of 40 percent of the height, centred in the button. For 40 x 26 the side
// is 10.4 and the corner lies at 7 + 7.8 = 14.8 and 7.8, so the middle is at 20, 13. A height of
// zero or less gives an empty area, which paintButton tests for.
juce::Rectangle<float> ModuleDesignerLookAndFeel_DocumentWindowButton::GetSymbolArea (int width, int height)
{
    auto h = (float) height;
    auto side = juce::jmax (0.0f, h * 0.4f);
    return { (float) ((width - height) / 2) + h * 0.3f, h * 0.3f, side, side };
}

void ModuleDesignerLookAndFeel_DocumentWindowButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    auto background = findColour (windowButtonBackgroundColourId);
    g.fillAll (background);

    // A disabled or pressed button is dimmed before the hover swap below, so a press under the
    // mouse shows as a paler background.
    auto symbol = (! isEnabled() || down) ? colour.withAlpha (0.6f) : colour;

    // Hovering swaps the two colours: the symbol's is painted over the background, and the symbol
    // is then drawn in the background's.
    if (highlighted)
    {
        g.fillAll (symbol);
        symbol = background;
    }

    auto& shape = getToggleState() ? toggledShape : normalShape;

    // An empty path has no size from which a scale could be worked out.
    if (shape.isEmpty())
        return;

    auto area = GetSymbolArea (getWidth(), getHeight());

    if (area.isEmpty())
        return;

    g.setColour (symbol);
    // Passing true keeps the proportions, so the minimise line, 1 by 0.15, stays a thin bar: in a
    // square of 10.4 it becomes 10.4 by 1.56, centred.
    g.fillPath (shape, shape.getTransformToScaleToFit (area, true));
}
