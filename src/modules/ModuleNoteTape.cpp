/*
 * Implements a text label on a module that can be dragged, resized, recoloured and edited in
 * place. Mouse handlers and the Label and TextEditor callbacks change the component directly; once
 * a change is complete, a snapshot of the earlier state goes to RecordEdit, which adds the present
 * state and passes both to the undo manager. The fields dragStartBounds, editStartBounds and
 * committedText carry the earlier state from one callback to the next. SetStyle picks the font,
 * colours and three images, from which paint assembles the strip.
 */
#include "ModuleNoteTape.h"
#include "Module.h"
#include "ModuleNoteArt.h"
#include "ModuleTapeUndo.h"
#include "core/KorvaleObjects.h"
#include "host_ui/DialogLayer.h"
#include "patch/CabinetMgr.h"

juce::uint32 ModuleNoteTape::tapeIDGenerator = 0;

namespace
{
/** One row of the style table. */
struct StyleRow
{
    const char* name;
    bool labelMaker;
    int fontHeight;
    juce::uint32 textColour;
    juce::uint32 highlightColour;
};

const StyleRow styleTable[] = {
    { "Dynamo Black", true, 12, 0xFFFFFFFF, 0xFFFFFF00 },  { "Dynamo Blue", true, 12, 0xFFFFFFFF, 0xFFFFFF00 },
    { "Dynamo Green", true, 12, 0xFFFFFFFF, 0xFFFFFF00 },  { "Dynamo Red", true, 12, 0xFFFFFFFF, 0xFFFFFF00 },
    { "Dynamo Yellow", true, 12, 0xFF000000, 0xFF808080 }, { "Tape Black", false, 21, 0xFFFFFFFF, 0xFFFFFF00 },
    { "Tape Gray", false, 21, 0xFF000000, 0xFFFFFF00 },    { "Tape Cream", false, 21, 0xFF000000, 0xFFFFFF00 },
    { "Tape White", false, 21, 0xFF000000, 0xFFFFFF00 },
};
} // namespace

ModuleNoteTape::ModuleNoteTape (Module* owner, juce::String text) : module (owner)
{
    tapeID = tapeIDGenerator++;
    setBounds (0, 0, juce::jmin (owner->getWidth(), defaultWidth), tapeHeight);

    addAndMakeVisible (label);
    // Presses on the label fall through to the tape for dragging, while its child, the open text
    // editor, still gets the mouse.
    label.setInterceptsMouseClicks (false, true);
    label.addListener (this);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::transparentBlack);
    label.setColour (juce::Label::outlineWhenEditingColourId, juce::Colours::transparentBlack);

    if (text.isEmpty())
        text = DEFAULT_NOTE_TEXT;

    label.setText (text, juce::dontSendNotification);
    committedText = text;
    setAlwaysOnTop (true);

    // Must come before SetStyle, which ignores names that are not yet in noteStuffByStyle.
    BuildStyles();
    SetStyle (DEFAULT_STYLE, false);
}

ModuleNoteTape::~ModuleNoteTape()
{
    label.removeListener (this);
    masterReference.clear();
}

void ModuleNoteTape::BuildStyles()
{
    auto& art = ModuleNoteArt::GetInstance();

    for (auto& row : styleTable)
    {
        _noteStuff stuff;
        stuff.font = juce::Font (row.labelMaker ? art.labelMakerTypeface : art.tapeTypeface);
        stuff.fontHeight = row.fontHeight;
        stuff.textColour = juce::Colour (row.textColour);
        stuff.highlightColour = juce::Colour (row.highlightColour);

        auto& left = art.GetPNG (row.name, ModuleNoteArt::leftEnd);
        auto& middle = art.GetPNG (row.name, ModuleNoteArt::middleTile);
        auto& right = art.GetPNG (row.name, ModuleNoteArt::rightEnd);
        // These point into blocks owned by the ModuleNoteArt instance rather than to copies. The
        // addresses are the same for every tape, and ImageCache finds images by address, so tapes
        // can share the decoded pictures.
        stuff.leftPNG = left.getData();
        stuff.leftPNGSize = (int) left.getSize();
        stuff.middlePNG = middle.getData();
        stuff.middlePNGSize = (int) middle.getSize();
        stuff.rightPNG = right.getData();
        stuff.rightPNGSize = (int) right.getSize();

        styleNames.add (row.name);
        noteStuffByStyle.set (row.name, stuff);
    }
}

juce::UndoManager* ModuleNoteTape::GetUndoManager() const
{
    if (module != nullptr && module->korvaleObjects != nullptr && module->korvaleObjects->cabinetMgr != nullptr)
        return &module->korvaleObjects->cabinetMgr->undoManager;

    return nullptr;
}

// Call this after the change has been made, with the earlier state in `before`: the later state is
// read from the component now. Each call opens its own transaction, so one edit is one undo step.
// The undo manager owns the action and calls its perform at once. Without an undo manager the edit
// stands but is not recorded.
void ModuleNoteTape::RecordEdit (const TapeStuff& before)
{
    auto* undoManager = GetUndoManager();

    if (undoManager == nullptr)
        return;

    TapeStuff after;
    FillTapeStuff (after);
    undoManager->beginNewTransaction ("Edit Label");
    undoManager->perform (new ModuleTapeUndo (module->korvaleObjects, ModuleTapeUndo::labelChanged,
                                              module->moduleID.toString(), tapeID, before, after));
}

//==============================================================================
void ModuleNoteTape::SetStyle (juce::String styleName, bool undoable)
{
    if (styleName == style || ! noteStuffByStyle.contains (styleName))
        return;

    auto stuff = noteStuffByStyle[styleName];

    if (stuff.leftPNG == nullptr || stuff.leftPNGSize == 0)
        return;

    TapeStuff before;
    FillTapeStuff (before);

    label.setFont (stuff.font.withHeight ((float) stuff.fontHeight));
    label.setColour (juce::Label::textColourId, stuff.textColour);
    label.setColour (juce::Label::textWhenEditingColourId, stuff.textColour);

    leftImage = juce::ImageCache::getFromMemory (stuff.leftPNG, stuff.leftPNGSize);
    middleImage = juce::ImageCache::getFromMemory (stuff.middlePNG, stuff.middlePNGSize);
    rightImage = juce::ImageCache::getFromMemory (stuff.rightPNG, stuff.rightPNGSize);
    style = styleName;

    if (undoable)
        RecordEdit (before);

    repaint();
}

void ModuleNoteTape::FillTapeStuff (TapeStuff& stuff)
{
    stuff.bounds = getBounds();
    stuff.style = style;
    stuff.text = label.getText();
}

void ModuleNoteTape::SaveToPresetTree (juce::ValueTree& node)
{
    node.setProperty ("text", label.getText(), nullptr);
    node.setProperty ("style", style, nullptr);
    node.setProperty ("bounds", getBounds().toString(), nullptr);
}

void ModuleNoteTape::LoadFromPresetTree (juce::ValueTree& node)
{
    auto text = node.getProperty ("text", juce::String()).toString();
    auto styleName = node.getProperty ("style", DEFAULT_STYLE).toString();
    auto boundsText = node.getProperty ("bounds", juce::String()).toString();
    auto bounds = boundsText.isEmpty() ? juce::Rectangle<int> (0, 0, minimumWidth, tapeHeight)
                                       : juce::Rectangle<int>::fromString (boundsText);

    label.setText (text, juce::dontSendNotification);
    committedText = text;
    setBounds (bounds);
    SetStyle (styleName, false);
}

void ModuleNoteTape::ShowEditor()
{
    label.showEditor();
}

//==============================================================================
int ModuleNoteTape::ZoneAt (int x, int y) const
{
    // The left edge is tested first, so on a tape narrower than two edge zones it wins where they
    // overlap. Ranges exclude their upper end: x = w is outside.
    auto w = getWidth();

    if (y < 0 || y >= getHeight())
        return zoneOutside;

    if (x >= 0 && x < edgeZoneWidth)
        return zoneLeftEdge;

    if (x >= edgeZoneWidth && x < w - edgeZoneWidth)
        return zoneBody;

    if (x >= w - edgeZoneWidth && x < w)
        return zoneRightEdge;

    return zoneOutside;
}

// JUCE calls this while looking for the component under the mouse, so it doubles as hover
// tracking: it sets the cursor to match the action a press here would start, as mouseDown uses the
// same ZoneAt.
bool ModuleNoteTape::hitTest (int x, int y)
{
    auto zone = ZoneAt (x, y);

    if (zone != hoverZone)
    {
        hoverZone = zone;
        repaint();
    }

    showHighlight = getLocalBounds().contains (x, y);

    switch (zone)
    {
        case zoneBody:
            setMouseCursor (juce::MouseCursor::DraggingHandCursor);
            break;
        case zoneLeftEdge:
            setMouseCursor (juce::MouseCursor::LeftEdgeResizeCursor);
            break;
        case zoneRightEdge:
            setMouseCursor (juce::MouseCursor::RightEdgeResizeCursor);
            break;
        default:
            setMouseCursor (juce::MouseCursor::NormalCursor);
            break;
    }

    return zone != zoneOutside;
}

void ModuleNoteTape::mouseEnter (const juce::MouseEvent&)
{
    showHighlight = true;
    repaint();
}

void ModuleNoteTape::mouseExit (const juce::MouseEvent&)
{
    showHighlight = false;
    repaint();
}

void ModuleNoteTape::mouseDown (const juce::MouseEvent& e)
{
    // Stays fixed for the whole drag: mouseDrag measures from these bounds, and mouseUp compares
    // with them and uses them as the old state for undo.
    dragStartBounds = getBounds();
    leftButtonDown = e.mods.isLeftButtonDown();
    pressZone = ZoneAt (e.getMouseDownX(), e.getMouseDownY());
}

void ModuleNoteTape::mouseDrag (const juce::MouseEvent& e)
{
    if (! leftButtonDown || module == nullptr)
        return;

    // Screen positions are needed because the tape moves under the pointer, which would distort
    // offsets in its own coordinates.
    auto offset = e.getScreenPosition() - e.getMouseDownScreenPosition();
    auto dx = offset.x;
    auto dy = offset.y;
    auto x = dragStartBounds.getX(), y = dragStartBounds.getY();
    auto w = dragStartBounds.getWidth(), h = dragStartBounds.getHeight();
    auto moduleWidth = module->getWidth(), moduleHeight = module->getHeight();

    if (pressZone == zoneBody)
    {
        x += dx;
        y += dy;
    }
    else if (pressZone == zoneRightEdge)
    {
        // From x = 50, w = 80 in a module 200 wide, dx = 100 gives right = 200 and w = 150. With
        // dx = -100 the edge passes x, so x follows it to 30 and w becomes 0, to be raised to
        // minimumWidth below.
        auto right = juce::jmin (x + w + dx, moduleWidth);
        x = juce::jmin (right, x);
        w = right - x;
    }
    else if (pressZone == zoneLeftEdge)
    {
        x += dx;
        w = juce::jmax (w - dx, 0);

        // Keeps the right edge in place when the left one is pulled past the module's side: from x
        // = 50, w = 80, dx = -70 gives x = -20, w = 150, which becomes x = 0, w = 130.
        if (x < 0)
        {
            w = juce::jmax (w + x, 0);
            x = 0;
        }
    }

    // The size is settled first because the limits for x and y depend on it. The module's width is
    // applied last, so it wins over minimumWidth in a narrow module.
    w = juce::jmin (juce::jmax (w, minimumWidth), moduleWidth);
    h = juce::jmin (h, moduleHeight);
    x = juce::jmax (0, juce::jmin (x, juce::jmax (moduleWidth - w, 0)));
    y = juce::jmax (0, juce::jmin (y, juce::jmax (moduleHeight - h, 0)));
    setBounds (x, y, w, h);
}

void ModuleNoteTape::mouseUp (const juce::MouseEvent& e)
{
    // A finger held still for at least a second stands in for the right button.
    const bool touchHeld = e.source.isTouch() && juce::roundToInt (e.getDistanceFromDragStart()) == 0 &&
                           (e.eventTime - e.mouseDownTime).inMilliseconds() >= 1000;

    if (e.mods.isRightButtonDown() || touchHeld)
    {
        ShowMenu (e);
        // Leave at once: the menu may have deleted this tape.
        return;
    }

    if (leftButtonDown && getBounds() != dragStartBounds)
    {
        // mouseDrag records nothing, so the whole drag becomes one undo step here. Style and text
        // are taken from the present state.
        TapeStuff before;
        FillTapeStuff (before);
        before.bounds = dragStartBounds;
        RecordEdit (before);
    }

    leftButtonDown = false;
}

void ModuleNoteTape::ShowMenu (const juce::MouseEvent& e)
{
    juce::PopupMenu colours;

    // Item numbers carry the index into styleNames, so the shown text can be translated while the
    // untranslated name is recovered below: menuFirstStyle + 5 is "Tape Black".
    for (int i = 0; i < styleNames.size(); ++i)
        colours.addItem (menuFirstStyle + i, TRANS (styleNames[i]), true, styleNames[i] == style);

    juce::PopupMenu menu;
    menu.addItem (menuEdit, TRANS ("Edit"));
    menu.addSubMenu (TRANS ("Color"), colours);
    menu.addSeparator();
    menu.addItem (menuRemove, TRANS ("Remove"));
    menu.addItem (menuRemoveAll, TRANS ("Remove All"));

    auto pressOnScreen = localPointToGlobal (e.mouseDownPosition.roundToInt());
    auto request = DialogLayer::MakePopupMenu (menu);
    request.menuOptions = DialogLayer::AtScreenPoint (pressOnScreen);
    auto chosen = DialogLayer::ShowModal (request).result;

    // The module deletes the label on removal: nothing more is done with it then.
    if (chosen == menuRemove || chosen == menuRemoveAll)
    {
        if (auto* owner = module.get())
        {
            if (chosen == menuRemove)
                owner->RemoveModuleNote (this, true);
            else
                owner->RemoveAllModuleNotes (true);
        }

        return;
    }

    if (chosen == menuEdit)
    {
        ShowEditor();
    }
    else if (chosen >= menuFirstStyle && chosen < menuFirstStyle + styleNames.size())
    {
        auto styleName = styleNames[chosen - menuFirstStyle];
        SetStyle (styleName, true);

        if (module != nullptr && module->korvaleObjects != nullptr && module->korvaleObjects->cabinetMgr != nullptr)
            module->korvaleObjects->cabinetMgr->labelStyle = styleName;
    }

    showHighlight = false;
    repaint();
    leftButtonDown = false;
}

void ModuleNoteTape::mouseDoubleClick (const juce::MouseEvent&)
{
    ShowEditor();
}

//==============================================================================
void ModuleNoteTape::paint (juce::Graphics& g)
{
    auto w = getWidth();
    auto h = getHeight();

    if (! leftImage.isValid())
    {
        g.fillAll (juce::Colour (0xFFFF0000));
    }
    else
    {
        // For w = 100 and ends of 9 pixels: rest = 91, rightW = 9, middle = 82, and the fill
        // covers x = 8 to 91. On a very narrow tape the left end takes its width first and the
        // right end gets what remains.
        auto leftW = juce::jmin (leftImage.getWidth(), w);
        auto rest = w - leftW;
        auto rightW = juce::jmin (rest, rightImage.getWidth());
        auto middle = rest - rightW;

        g.drawImageAt (leftImage, 0, 0);
        g.drawImageAt (rightImage, w - rightW, 0);

        // The middle overlaps each end by one pixel.
        g.setTiledImageFill (middleImage, 0, 0, 1.0f);
        g.fillRect (leftW - 1, 0, juce::jmax (0, middle + 2), h < 1 ? 0 : h);
    }

    if (showHighlight)
    {
        g.setColour (juce::Colour (0xFF000000));
        g.drawRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (0, w - 2), (float) juce::jmax (0, h - 2), 2.0f, 1.0f);
        g.setColour (juce::Colour (0xFFFFFF00));
        g.drawRoundedRectangle (2.0f, 2.0f, (float) juce::jmax (0, w - 4), (float) juce::jmax (0, h - 4), 2.0f, 1.0f);
    }
}

void ModuleNoteTape::resized()
{
    label.setBounds (getLocalBounds());
}

//==============================================================================
void ModuleNoteTape::editorShown (juce::Label*, juce::TextEditor& editor)
{
    // Kept before typing widens the tape, so that undo can restore the original width.
    editStartBounds = getBounds();
    editor.addListener (this);

    if (noteStuffByStyle.contains (style))
        editor.setColour (juce::TextEditor::highlightColourId, noteStuffByStyle[style].highlightColour);

    editor.setJustification (juce::Justification::centred);
}

void ModuleNoteTape::textEditorTextChanged (juce::TextEditor& editor)
{
    if (module == nullptr)
        return;

    // typingMargin leaves room beyond the typed text. The tape grows but does not shrink here, and
    // stops at the module's right side: at x = 50 in a module 150 wide, a need of 120 gives a
    // width of 100.
    auto needed = (int) std::ceil (editor.getFont().getStringWidthFloat (editor.getText())) + typingMargin;
    auto right = juce::jmin (getX() + needed, module->getWidth());

    if (right - getX() > getWidth())
        setSize (right - getX(), getHeight());
}

void ModuleNoteTape::labelTextChanged (juce::Label*)
{
    auto text = label.getText();

    if (text == committedText)
        return;

    // Built by hand because the label already holds the new text and the tape may have been
    // widened, so FillTapeStuff would give the new state.
    TapeStuff before;
    before.bounds = editStartBounds;
    before.style = style;
    before.text = committedText;

    if (module != nullptr)
    {
        auto textWidth = (int) std::ceil (label.getFont().getStringWidthFloat (text));
        auto right = juce::jmin (getX() + textWidth, module->getWidth());

        if (right - getX() > getWidth())
            setSize (right - getX(), getHeight());
    }

    // Any widening above has to precede RecordEdit, so that the recorded bounds include it.
    committedText = text;
    RecordEdit (before);
}

void ModuleNoteTape::editorHidden (juce::Label*, juce::TextEditor& editor)
{
    editor.removeListener (this);
    showHighlight = false;
    repaint();
}
