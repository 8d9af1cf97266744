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
    //  type                         type-name key      Java class              skin type          next-ID key                        name root         skins  palette  w    h    grid    fixed
    { kControlTypeKnob,            "knob",            "KorvaleKnob",          "knob",            "next knob ID",                    "knob",           true,  true,   61,  61,  0x19FF, false },
    { kControlTypeSlider,          "slider",          "KorvaleSlider",        "vert-slider",     "next slider ID",                  "slider",         true,  true,   50,  100, 0x19FF, false },
    { kControlTypeButton,          "button",          "KorvaleButton",        "button",          "next button ID",                  "button",         true,  true,   32,  16,  0x19FF, false },
    { kControlTypeToggleButton,    "toggle button",   "KorvaleToggle",        "toggle",          "next toggle button ID",           "toggleButton",   true,  true,   32,  16,  0x19FF, false },
    { kControlTypeListbox,         "listbox",         "",                     "",                "next listbox ID",                 "listBox",        false, false,  100, 150, 0x19FF, false },
    { kControlTypeInputAudioJack,  "korvale input",   "KorvaleAudioJack",     "jack",            "next input jack ID",              "inputJack",      true,  true,   31,  31,  0x19FF, true  },
    { kControlTypeOutputAudioJack, "korvale output",  "KorvaleAudioJack",     "jack",            "next output jack ID",             "outputJack",     true,  true,   31,  31,  0x19FF, true  },
    { kControlTypeMIDIInputJack,   "midi input",      "KorvaleMidiJack",      "midijack",        "next MIDI input jack ID",         "midiInputJack",  true,  true,   57,  57,  0x19FF, true  },
    { kControlTypeMIDIOutputJack,  "midi output",     "KorvaleMidiJack",      "midijack",        "next MIDI output jack ID",        "midiOutputJack", true,  true,   57,  57,  0x19FF, true  },
    { kControlTypeVUMeter,         "meter",           "KorvaleVUMeter",       "vert-vumeter",    "next VU meter ID",                "meter",          true,  true,   15,  41,  0x19FF, false },
    { kControlTypeCheckbox,        "checkbox",        "",                     "",                "",                                "",               false, false,  120, 35,  0x19FF, false },
    { kControlTypeLED,             "light",           "KorvaleLED",           "led",             "next LED ID",                     "LED",            true,  true,   11,  11,  0x19FF, false },
    { kControlTypeCanvas,          "canvas",          "KorvaleCanvas",        "",                "next canvas ID",                  "canvas",         false, true,   50,  50,  0x19FF, false },
    { kControlTypeDigitalCounter,  "digital counter", "KorvaleDigitalCounter","digital-counter", "next counter ID",                 "counter",        true,  true,   42,  33,  0x19FF, false },
    { kControlTypeSwitch,          "switch",          "KorvaleSwitch",        "switch",          "next switch ID",                  "switch",         true,  true,   35,  35,  0x19FF, false },
    { kControlTypeImage,           "image",           "KorvaleImage",         "",                "next image ID",                   "image",          false, true,   50,  50,  0x19FF, false },
    { kControlTypeAnimation,       "animation",       "KorvaleImage",         "",                "next animation ID",               "animation",      false, true,   50,  50,  0x19FF, false },
    { kControlTypeTextLabel,       "text label",      "KorvaleLabel",         "",                "next text label ID",              "textLabel",      false, true,   80,  30,  0x19FF, false },
    { kControlTypeEditableText,    "editable text",   "KorvaleLabel",         "",                "next editable text ID",           "editableText",   false, true,   80,  30,  0x19FF, false },
    { kControlTypeAnalogVUMeter,   "analog meter",    "KorvaleAnalogVUMeter", "analog-vumeter",  "next analog VU meter ID",         "analogMeter",    true,  true,   103, 57,  0x19FF, false },
    { kControlTypeScrollbar,       "scrollbar",       "KorvaleScrollbar",     "",                "next scrollbar ID",               "scrollbar",      false, true,   12,  100, 0x19FF, false },
    { kControlTypeInputPolyJack,   "poly input",      "KorvalePolyJack",      "polyjack",        "next poly input jack ID",         "polyInputJack",  true,  true,   31,  31,  0x19FF, true  },
    { kControlTypeOutputPolyJack,  "poly output",     "KorvalePolyJack",      "polyjack",        "next poly output jack ID",        "polyOutputJack", true,  true,   31,  31,  0x19FF, true  },
    { kControlTypeLine,            "line",            "KorvaleLine",          "line",            "next line ID",                    "line",           false, true,   40,  1,   0x08C3, false },
    { kControlTypeRectangle,       "rectangle",       "KorvaleRectangle",     "rectangle",       "next rectangle ID",               "rectangle",      false, true,   50,  50,  0x09FF, false },
    { kControlTypeEllipse,         "ellipse",         "KorvaleEllipse",       "ellipse",         "next ellipse ID",                 "ellipse",        false, true,   50,  50,  0x09FF, false },
    { kControlTypeCurve,           "curve",           "KorvaleCurve",         "",                "CEditableModule.idNextCurveID",   "curve",          false, true,   50,  50,  0x09FF, false },
};
// clang-format on

template <class ComponentClass = juce::Component>
std::unique_ptr<CEditableStandInControl<ComponentClass>> Make (TControlTypes type, CGlobalsServer* server)
{
    return std::make_unique<CEditableStandInControl<ComponentClass>> (server, type);
}

} // namespace

//==============================================================================
void StandIn::Paint (juce::Graphics& g, const juce::Component& component, const TControlKindInfo& info,
                     StateImage& face)
{
    if (face.bHasMainSet)
    {
        face.Paint (g, StateImage::stateNormal);
        return;
    }

    auto area = component.getLocalBounds().toFloat();
    g.setColour (juce::Colour (0x40FFFFFF));
    g.fillRect (area);
    g.setColour (juce::Colour (0xB0FFFFFF));
    g.drawRect (area, 1.0f);

    if (component.getWidth() > 12 && component.getHeight() > 8)
    {
        g.setFont (juce::jmin (12.0f, (float) component.getHeight() - 2.0f));
        g.drawFittedText (juce::translate (info.typeNameKey), component.getLocalBounds().reduced (2),
                          juce::Justification::centred, 2);
    }
}

void StandIn::FillPropertyPanel (CEditableControl& control, const TControlKindInfo& info, CPropertyPanel* panel)
{
    if (panel == nullptr)
        return;

    TPropertyRows rows;
    auto mask = info.gridMask;

    if ((bool) control.controlTree.getProperty (CEditableControl::idIsBackgroundObject, false))
        mask &= ~0x803;

    control.AddBasicComponentPropertiesToPropertyPanel (rows, mask);

    if (info.hasSkins)
        control.AddSkinsToPropertyPanel (rows);

    control.AddBasicComponentPropertiesToPropertyPanel (rows, 0x400);
    panel->addSection (control.GetControlTypeName(), rows);
}

bool StandIn::LoadSkin (SkinObj& skin, StateImage& face, juce::Uuid id)
{
    if (id.isNull() || ! skin.LoadSkin (static_cast<const juce::Uuid&> (id)))
        return false;

    if (skin.sections.getNumChildren() > 0)
        face.Load (skin, skin.sections.getChild (0).getType().toString());

    return true;
}

//==============================================================================
const TControlKindInfo* GetControlKindInfo (int type)
{
    for (auto& kind : controlKinds)
        if ((int) kind.type == type)
            return &kind;

    return nullptr;
}

const juce::Array<TControlKindInfo>& GetAllControlKinds()
{
    static const juce::Array<TControlKindInfo> all (controlKinds, (int) std::size (controlKinds));
    return all;
}

CEditableControl* CControlFactory::CreateControl (KorvaleObjects* objects, TControlTypes type, CGlobalsServer* server)
{
    auto* info = GetControlKindInfo (type);

    if (info == nullptr)
        return nullptr;

    if (objects == nullptr && server != nullptr)
        objects = server->GetKorvaleObjectStuff();

    switch (type)
    {
        case kControlTypeKnob:
            return new CEditableKnob (objects, server);
        case kControlTypeSlider:
            return new CEditableSlider (objects, server, true);
        case kControlTypeSwitch:
            return new CEditableSwitch (objects, server);
        case kControlTypeLED:
            return new CEditableLED (objects, server);
        case kControlTypeVUMeter:
            return new CEditableVUMeter (objects, server);
        case kControlTypeInputAudioJack:
            return new CEditableInputAudioJack (server);
        case kControlTypeOutputAudioJack:
            return new CEditableOutputAudioJack (server);
        case kControlTypeMIDIInputJack:
            return new CEditableMIDIInputJack (server);
        case kControlTypeMIDIOutputJack:
            return new CEditableMIDIOutputJack (server);
        case kControlTypeInputPolyJack:
            return new CEditableInputPolyJack (server);
        case kControlTypeOutputPolyJack:
            return new CEditableOutputPolyJack (server);
        case kControlTypeCanvas:
            return new CEditableCanvas (server);
        case kControlTypeScrollbar:
            return new CEditableScrollbar (server);
        case kControlTypeLine:
            return new CEditableLine (server);
        case kControlTypeRectangle:
            return new CEditableRectangle (server);
        case kControlTypeEllipse:
            return new CEditableEllipse (server);
        case kControlTypeCurve:
            return new CEditableCurve (server);

        case kControlTypeListbox:
            return new CEditableListbox (server);
        case kControlTypeTextLabel:
        case kControlTypeEditableText:
            return new CEditableTextLabel (type == kControlTypeEditableText, objects, server);

        case kControlTypeButton:
            return new CEditableButton (server);
        case kControlTypeToggleButton:
            return new CEditableToggleButton (objects, server);
        case kControlTypeCheckbox:
            return new CEditableCheckbox (server);
        case kControlTypeImage:
            return new CEditableImage (server);
        case kControlTypeAnimation:
            return new CEditableAnimation (server);
        case kControlTypeDigitalCounter:
            return new CEditableDigitalCounter (server);
        case kControlTypeAnalogVUMeter:
            return new CEditableAnalogVUMeter (server);

        default:
            break;
    }

    // The kinds with constructors of their own.
    auto control = Make (type, server);

    control->DoSkinInitialization (info->width, info->height, false);

    // The component starts at its default size, as a control drawn before it is placed needs.
    control->setSize (control->defaultWidth, control->defaultHeight);
    control->InitializePropertyPanelValueTree();
    return control.release();
}
