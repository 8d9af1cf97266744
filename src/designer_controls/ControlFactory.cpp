/*
 * Keeps one constant table row per control kind and answers from it: lookup by stored type number,
 * the palette order and the building of a control. A type number goes through GetControlKindInfo
 * first, so a number without a row ends there, while a known one reaches the switch in
 * CreateControl that picks its class. The StandIn functions do the drawing, property rows and skin
 * loading for the template in the header, which holds a reference to its table row. As the rows
 * never change or move, callers may keep the pointers they get.
 */
#include "ControlFactory.h"
#include "EditableAnalogVUMeter.h"
#include "EditableAnimation.h"
#include "EditableAudioJack.h"
#include "EditableButton.h"
#include "EditableCanvas.h"
#include "EditableCheckbox.h"
#include "EditableCurve.h"
#include "EditableDigitalCounter.h"
#include "EditableEllipse.h"
#include "EditableImage.h"
#include "EditableKnob.h"
#include "EditableLED.h"
#include "EditableListbox.h"
#include "EditableLine.h"
#include "EditableMidiJack.h"
#include "EditablePolyJack.h"
#include "EditableRectangle.h"
#include "EditableScrollbar.h"
#include "EditableSlider.h"
#include "EditableSwitch.h"
#include "EditableTextLabel.h"
#include "EditableToggleButton.h"
#include "EditableVUMeter.h"
#include "components/ResourceManager.h"
#include "designer_ui/ImageWrapper.h"
#include "designer_ui/PropertyPanel.h"
#include "document/EditableModule.h"

namespace
{
// clang-format off
const TControlKindInfo controlKinds[] = {
    // type                        type-name key      Java class               skin type          next-ID key                      name root         skins  pos w    h    grid                                          fixed
    { kControlTypeKnob,            "knob",            "KorvaleKnob",           "knob",            "next knob ID",                  "knob",           true,  10, 61,  61,  kRowsCommon,                                  false },
    { kControlTypeSlider,          "slider",          "KorvaleSlider",         "vert-slider",     "next slider ID",                "slider",         true,  21, 50,  100, kRowsCommon,                                  false },
    { kControlTypeButton,          "button",          "KorvaleButton",         "button",          "next button ID",                "button",         true,  3,  32,  16,  kRowsCommon,                                  false },
    { kControlTypeToggleButton,    "toggle button",   "KorvaleToggle",         "toggle",          "next toggle button ID",         "toggleButton",   true,  24, 32,  16,  kRowsCommon,                                  false },
    { kControlTypeListbox,         "listbox",         "",                      "",                "next listbox ID",               "listBox",        false, 0,  100, 150, kRowsCommon,                                  false },
    { kControlTypeInputAudioJack,  "korvale input",   "KorvaleAudioJack",      "jack",            "next input jack ID",            "inputJack",      true,  15, 31,  31,  kRowsCommon,                                  true },
    { kControlTypeOutputAudioJack, "korvale output",  "KorvaleAudioJack",      "jack",            "next output jack ID",           "outputJack",     true,  16, 31,  31,  kRowsCommon,                                  true },
    { kControlTypeMIDIInputJack,   "midi input",      "KorvaleMidiJack",       "midijack",        "next MIDI input jack ID",       "midiInputJack",  true,  13, 57,  57,  kRowsCommon,                                  true },
    { kControlTypeMIDIOutputJack,  "midi output",     "KorvaleMidiJack",       "midijack",        "next MIDI output jack ID",      "midiOutputJack", true,  14, 57,  57,  kRowsCommon,                                  true },
    { kControlTypeVUMeter,         "meter",           "KorvaleVUMeter",        "vert-vumeter",    "next VU meter ID",              "meter",          true,  25, 15,  41,  kRowsCommon,                                  false },
    { kControlTypeCheckbox,        "checkbox",        "",                      "",                "",                              "",               false, 0,  120, 35,  kRowsCommon,                                  false },
    { kControlTypeLED,             "light",           "KorvaleLED",            "led",             "next LED ID",                   "LED",            true,  11, 11,  11,  kRowsCommon,                                  false },
    { kControlTypeCanvas,          "canvas",          "KorvaleCanvas",         "",                "next canvas ID",                "canvas",         false, 4,  50,  50,  kRowsCommon,                                  false },
    { kControlTypeDigitalCounter,  "digital counter", "KorvaleDigitalCounter", "digital-counter", "next counter ID",               "counter",        true,  6,  42,  33,  kRowsCommon,                                  false },
    { kControlTypeSwitch,          "switch",          "KorvaleSwitch",         "switch",          "next switch ID",                "switch",         true,  22, 35,  35,  kRowsCommon,                                  false },
    { kControlTypeImage,           "image",           "KorvaleImage",          "",                "next image ID",                 "image",          false, 9,  50,  50,  kRowsCommon,                                  false },
    { kControlTypeAnimation,       "animation",       "KorvaleImage",          "",                "next animation ID",             "animation",      false, 2,  50,  50,  kRowsCommon,                                  false },
    { kControlTypeTextLabel,       "text label",      "KorvaleLabel",          "",                "next text label ID",            "textLabel",      false, 23, 80,  30,  kRowsCommon,                                  false },
    { kControlTypeEditableText,    "editable text",   "KorvaleLabel",          "",                "next editable text ID",         "editableText",   false, 7,  80,  30,  kRowsCommon,                                  false },
    { kControlTypeAnalogVUMeter,   "analog meter",    "KorvaleAnalogVUMeter",  "analog-vumeter",  "next analog VU meter ID",       "analogMeter",    true,  1,  103, 57,  kRowsCommon,                                  false },
    { kControlTypeScrollbar,       "scrollbar",       "KorvaleScrollbar",      "",                "next scrollbar ID",             "scrollbar",      false, 20, 12,  100, kRowsCommon,                                  false },
    { kControlTypeInputPolyJack,   "poly input",      "KorvalePolyJack",       "polyjack",        "next poly input jack ID",       "polyInputJack",  true,  17, 31,  31,  kRowsCommon,                                  true },
    { kControlTypeOutputPolyJack,  "poly output",     "KorvalePolyJack",       "polyjack",        "next poly output jack ID",      "polyOutputJack", true,  18, 31,  31,  kRowsCommon,                                  true },
    { kControlTypeLine,            "line",            "KorvaleLine",           "line",            "next line ID",                  "line",           false, 12, 40,  1,   kRowsNames | kRowLockSize | kRowLockPosition, false },
    { kControlTypeRectangle,       "rectangle",       "KorvaleRectangle",      "rectangle",       "next rectangle ID",             "rectangle",      false, 19, 50,  50,  kRowsCommon & ~kRowWantsMouseNotifications,   false },
    { kControlTypeEllipse,         "ellipse",         "KorvaleEllipse",        "ellipse",         "next ellipse ID",               "ellipse",        false, 8,  50,  50,  kRowsCommon & ~kRowWantsMouseNotifications,   false },
    { kControlTypeCurve,           "curve",           "KorvaleCurve",          "",                "CEditableModule.idNextCurveID", "curve",          false, 5,  50,  50,  kRowsCommon & ~kRowWantsMouseNotifications,   false },
};
// clang-format on

template <class ComponentClass = juce::Component>
std::unique_ptr<CEditableStandInControl<ComponentClass>> Make (TControlTypes type, CGlobalsServer* server)
{
    // The type must have a table row, because the constructor dereferences the result of
    // GetControlKindInfo without a test; CreateControl checks that beforehand. The component class
    // decides who draws: with plain juce::Component the control paints through StandIn::Paint,
    // with another class it uses that class's own paint.
    return std::make_unique<CEditableStandInControl<ComponentClass>> (server, type);
}

} // namespace

//==============================================================================
void StandIn::Paint (juce::Graphics& g, const juce::Component& component, const TControlKindInfo& info,
                     StateImage& face)
{
    // Once the main picture is set, its normal state is drawn alone; the frame and label below are
    // for a control without one.
    if (face.bHasMainSet)
    {
        face.Paint (g, StateImage::stateNormal);
        return;
    }

    auto area = component.getLocalBounds().toFloat();
    // Both whites are translucent, alpha 0x40 (about 25 %) for the fill and 0xB0 (about 69 %) for
    // the border, so whatever lies behind the control still shows.
    g.setColour (juce::Colour (0x40FFFFFF));
    g.fillRect (area);
    g.setColour (juce::Colour (0xB0FFFFFF));
    g.drawRect (area, 1.0f);

    // A control too small for readable text gets the frame alone: an LED at its default 11 x 11
    // fails the width test, a meter of 15 x 41 passes both. The test also keeps the font height
    // positive, since a height of 9 is the least that gets here and gives 7.
    if (component.getWidth() > 12 && component.getHeight() > 8)
    {
        // The text is at most 12 high and otherwise 2 less than the control: a height of 16 gives
        // 12, a height of 11 gives 9.
        g.setFont (juce::jmin (12.0f, (float) component.getHeight() - 2.0f));
        g.drawFittedText (juce::translate (info.typeNameKey), component.getLocalBounds().reduced (2),
                          juce::Justification::centred, 2);
    }
}

// Collects the rows in a local list and hands them to the panel as one section at the end. The
// order of the calls is the order on screen, so the skin row has to be added between the common
// rows and the notes.
void StandIn::FillPropertyPanel (CEditableControl& control, const TControlKindInfo& info, CPropertyPanel* panel)
{
    if (panel == nullptr)
        return;

    TPropertyRows rows;
    // A copy, because the row of the kind table is shared by every control of the kind and must
    // not change for a single background object.
    auto mask = info.gridMask;

    // A background object has no name rows. For most kinds this turns kRowsCommon, 0x19FF, into
    // 0x11FC by clearing the three name bits, 0x0803; for a line it leaves just the two lock rows,
    // 0x00C0. A missing property counts as false, so the names stay.
    if ((bool) control.controlTree.getProperty (CEditableControl::idIsBackgroundObject, false))
        mask &= ~kRowsNames;

    control.AddBasicComponentPropertiesToPropertyPanel (rows, mask);

    if (info.hasSkins)
        control.AddSkinsToPropertyPanel (rows);

    // Notes need a call of their own: within a single call the row order is fixed, and the skin
    // row could not come before them. kRowsCommon does not contain kRowNotes, so the row is not
    // added twice.
    control.AddBasicComponentPropertiesToPropertyPanel (rows, kRowNotes);
    panel->addSection (control.GetControlTypeName(), rows);
}

bool StandIn::LoadSkin (SkinObj& skin, StateImage& face, juce::Uuid id)
{
    // A null id means no skin and is turned away without a lookup. On either failure the face
    // keeps the picture it had.
    if (id.isNull() || ! skin.LoadSkin (static_cast<const juce::Uuid&> (id)))
        return false;

    // The type name of the first child tree serves as the section name for the picture. A skin
    // without sections still counts as loaded and returns true, but leaves the face as it was.
    if (skin.sections.getNumChildren() > 0)
        face.Load (skin, skin.sections.getChild (0).getType().toString());

    return true;
}

//==============================================================================
const TControlKindInfo* GetControlKindInfo (int type)
{
    // Compares plain integers, so a number read from a file can be tested before it is cast to the
    // enum. The pointer returned leads into the constant table and stays valid while the program
    // runs.
    for (auto& kind : controlKinds)
        if ((int) kind.type == type)
            return &kind;

    // The type numbers have gaps, 5 and 34 for example, so callers have to expect null even for a
    // number between the lowest and the highest kind.
    return nullptr;
}

// The array is built on the first call and shared afterwards. It holds copies of the table rows,
// so an entry here has another address than the one GetControlKindInfo returns; compare entries by
// type, not by pointer. The order is simply that of the table, so new rows must go in by value.
const juce::Array<TControlKindInfo>& GetAllControlKinds()
{
    static const juce::Array<TControlKindInfo> all (controlKinds, (int) std::size (controlKinds));
    return all;
}

// Builds a new array on each call, but its pointers lead into the constant table and outlive it.
juce::Array<const TControlKindInfo*> GetPaletteKinds()
{
    juce::Array<const TControlKindInfo*> kinds;

    // Position 0 keeps a kind out of the palette, as with the listbox and the checkbox; such kinds
    // can still be created by type.
    for (auto& kind : controlKinds)
        if (kind.palettePosition > 0)
            kinds.add (&kind);

    // Sorting is needed because the table runs by type value: the knob is its first row but has
    // position 10, while the analog meter has position 1 and leads the palette. Positions should
    // stay distinct, since std::sort promises no order between equal ones.
    std::sort (kinds.begin(), kinds.end(), [] (auto* a, auto* b) { return a->palettePosition < b->palettePosition; });
    return kinds;
}

std::unique_ptr<CEditableControl> CControlFactory::CreateControl (KorvaleObjects* objects, TControlTypes type,
                                                                  CGlobalsServer* server)
{
    // Looked up before anything is built, so an unknown number yields null instead of a control.
    // CControlSet::Load relies on this to pass over stored types that name no kind.
    auto* info = GetControlKindInfo (type);

    if (info == nullptr)
        return nullptr;

    // Objects passed in take precedence; the server's are used only when none were given. With
    // neither, the pointer stays null and is handed on like that to the kinds that take it.
    if (objects == nullptr && server != nullptr)
        objects = server->GetKorvaleObjectStuff();

    // Each case returns its control at once, so the sizing and property set-up after the switch
    // does not run for it.
    switch (type)
    {
        case kControlTypeKnob:
            return std::make_unique<CEditableKnob> (objects, server);
        case kControlTypeSlider:
            return std::make_unique<CEditableSlider> (objects, server, true);
        case kControlTypeSwitch:
            return std::make_unique<CEditableSwitch> (objects, server);
        case kControlTypeLED:
            return std::make_unique<CEditableLED> (objects, server);
        case kControlTypeVUMeter:
            return std::make_unique<CEditableVUMeter> (objects, server);
        // Input and output jacks share a Java class and skin type in the table but have separate
        // designer classes, so each direction needs its own case.
        case kControlTypeInputAudioJack:
            return std::make_unique<CEditableInputAudioJack> (server);
        case kControlTypeOutputAudioJack:
            return std::make_unique<CEditableOutputAudioJack> (server);
        case kControlTypeMIDIInputJack:
            return std::make_unique<CEditableMIDIInputJack> (server);
        case kControlTypeMIDIOutputJack:
            return std::make_unique<CEditableMIDIOutputJack> (server);
        case kControlTypeInputPolyJack:
            return std::make_unique<CEditableInputPolyJack> (server);
        case kControlTypeOutputPolyJack:
            return std::make_unique<CEditableOutputPolyJack> (server);
        case kControlTypeCanvas:
            return std::make_unique<CEditableCanvas> (server);
        case kControlTypeScrollbar:
            return std::make_unique<CEditableScrollbar> (server);
        case kControlTypeLine:
            return std::make_unique<CEditableLine> (server);
        case kControlTypeRectangle:
            return std::make_unique<CEditableRectangle> (server);
        case kControlTypeEllipse:
            return std::make_unique<CEditableEllipse> (server);
        case kControlTypeCurve:
            return std::make_unique<CEditableCurve> (server);

        case kControlTypeListbox:
            return std::make_unique<CEditableListbox> (server);
        // Both text kinds use one class; the flag is true for editable text and false for a text
        // label.
        case kControlTypeTextLabel:
        case kControlTypeEditableText:
            return std::make_unique<CEditableTextLabel> (type == kControlTypeEditableText, objects, server);

        case kControlTypeButton:
            return std::make_unique<CEditableButton> (server);
        case kControlTypeToggleButton:
            return std::make_unique<CEditableToggleButton> (objects, server);
        case kControlTypeCheckbox:
            return std::make_unique<CEditableCheckbox> (server);
        case kControlTypeImage:
            return std::make_unique<CEditableImage> (server);
        case kControlTypeAnimation:
            return std::make_unique<CEditableAnimation> (server);
        case kControlTypeDigitalCounter:
            return std::make_unique<CEditableDigitalCounter> (server);
        case kControlTypeAnalogVUMeter:
            return std::make_unique<CEditableAnalogVUMeter> (server);

        default:
            break;
    }

    // The kinds with constructors of their own.
    auto control = Make (type, server);

    control->DoSkinInitialization (info->width, info->height, false);

    // The component starts at its default size, as a control drawn before it is placed needs.
    control->setSize (control->defaultWidth, control->defaultHeight);
    control->InitializePropertyPanelValueTree();
    return control;
}
