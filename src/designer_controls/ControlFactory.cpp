#include "ControlFactory.h"

namespace
{
// clang-format off
const TControlKindInfo controlKinds[] = {
    //  type                         type-name key      Java class              skin type          next-ID key                        name root         skins  palette  w    h
    { kControlTypeKnob,            "knob",            "KorvaleKnob",          "knob",            "next knob ID",                    "knob",           true,  true,   61,  61 },
    { kControlTypeSlider,          "slider",          "KorvaleSlider",        "vert-slider",     "next slider ID",                  "slider",         true,  true,   50,  100 },
    { kControlTypeButton,          "button",          "KorvaleButton",        "button",          "next button ID",                  "button",         true,  true,   32,  16 },
    { kControlTypeToggleButton,    "toggle button",   "KorvaleToggle",        "toggle",          "next toggle button ID",           "toggleButton",   true,  true,   32,  16 },
    { kControlTypeListbox,         "listbox",         "",                     "",                "next listbox ID",                 "listBox",        false, false,  100, 150 },
    { kControlTypeInputAudioJack,  "korvale input",   "KorvaleAudioJack",     "jack",            "next input jack ID",              "inputJack",      true,  true,   31,  31 },
    { kControlTypeOutputAudioJack, "korvale output",  "KorvaleAudioJack",     "jack",            "next output jack ID",             "outputJack",     true,  true,   31,  31 },
    { kControlTypeMIDIInputJack,   "midi input",      "KorvaleMidiJack",      "midijack",        "next MIDI input jack ID",         "midiInputJack",  true,  true,   57,  57 },
    { kControlTypeMIDIOutputJack,  "midi output",     "KorvaleMidiJack",      "midijack",        "next MIDI output jack ID",        "midiOutputJack", true,  true,   57,  57 },
    { kControlTypeVUMeter,         "meter",           "KorvaleVUMeter",       "vert-vumeter",    "next VU meter ID",                "meter",          true,  true,   15,  41 },
    { kControlTypeCheckbox,        "checkbox",        "",                     "",                "",                                "",               false, false,  120, 35 },
    { kControlTypeLED,             "light",           "KorvaleLED",           "led",             "next LED ID",                     "LED",            true,  true,   11,  11 },
    { kControlTypeCanvas,          "canvas",          "KorvaleCanvas",        "",                "next canvas ID",                  "canvas",         false, true,   50,  50 },
    { kControlTypeDigitalCounter,  "digital counter", "KorvaleDigitalCounter","digital-counter", "next counter ID",                 "counter",        true,  true,   42,  33 },
    { kControlTypeSwitch,          "switch",          "KorvaleSwitch",        "switch",          "next switch ID",                  "switch",         true,  true,   35,  35 },
    { kControlTypeImage,           "image",           "KorvaleImage",         "",                "next image ID",                   "image",          false, true,   50,  50 },
    { kControlTypeAnimation,       "animation",       "KorvaleImage",         "",                "next animation ID",               "animation",      false, true,   50,  50 },
    { kControlTypeTextLabel,       "text label",      "KorvaleLabel",         "",                "next text label ID",              "textLabel",      false, true,   80,  30 },
    { kControlTypeEditableText,    "editable text",   "KorvaleLabel",         "",                "next editable text ID",           "editableText",   false, true,   80,  30 },
    { kControlTypeAnalogVUMeter,   "analog meter",    "KorvaleAnalogVUMeter", "analog-vumeter",  "next analog VU meter ID",         "analogMeter",    true,  true,   103, 57 },
    { kControlTypeScrollbar,       "scrollbar",       "KorvaleScrollbar",     "",                "next scrollbar ID",               "scrollbar",      false, true,   12,  100 },
    { kControlTypeInputPolyJack,   "poly input",      "KorvalePolyJack",      "polyjack",        "next poly input jack ID",         "polyInputJack",  true,  true,   31,  31 },
    { kControlTypeOutputPolyJack,  "poly output",     "KorvalePolyJack",      "polyjack",        "next poly output jack ID",        "polyOutputJack", true,  true,   31,  31 },
    { kControlTypeLine,            "line",            "KorvaleLine",          "line",            "next line ID",                    "line",           false, true,   40,  1 },
    { kControlTypeRectangle,       "rectangle",       "KorvaleRectangle",     "rectangle",       "next rectangle ID",               "rectangle",      false, true,   50,  50 },
    { kControlTypeEllipse,         "ellipse",         "KorvaleEllipse",       "ellipse",         "next ellipse ID",                 "ellipse",        false, true,   50,  50 },
    { kControlTypeCurve,           "curve",           "KorvaleCurve",         "",                "CEditableModule.idNextCurveID",   "curve",          false, true,   50,  50 },
};
// clang-format on

template <class ComponentClass = juce::Component>
std::unique_ptr<CEditableStandInControl<ComponentClass>> Make (TControlTypes type, CGlobalsServer* server)
{
    return std::make_unique<CEditableStandInControl<ComponentClass>> (server, type);
}

/** The size written by the factory itself, and the copy of the working tree. */
void WriteDefaultSize (CEditableControl& control, int width, int height)
{
    control.SetDefaultSize (width, height, nullptr, true);
}

void PlaceAtControlPosition (CEditableControl& control, int width, int height)
{
    control.component->setBounds ((int) control.controlTree.getProperty (CEditableControl::idLeft, 0),
                                  (int) control.controlTree.getProperty (CEditableControl::idTop, 0), width, height);
}
} // namespace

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

CEditableControl* CControlFactory::CreateControl (KorvaleObjects*, TControlTypes type, CGlobalsServer* server)
{
    auto* info = GetControlKindInfo (type);

    if (info == nullptr)
        return nullptr;

    auto set = [] (CEditableControl& c, const juce::Identifier& key, const juce::var& value)
    { c.controlTree.setProperty (key, value, nullptr); };

    switch (type)
    {
        case kControlTypeListbox:
        {
            auto control = Make (type, server);
            WriteDefaultSize (*control, 100, 150);
            control->InitializePropertyPanelValueTree();
            return control.release();
        }

        case kControlTypeCheckbox:
        {
            auto control = Make<juce::ToggleButton> (type, server);
            WriteDefaultSize (*control, 120, 35);

            for (auto id : { (int) juce::TextButton::buttonColourId, (int) juce::TextButton::textColourOffId,
                             (int) juce::TextButton::textColourOnId, (int) juce::ToggleButton::textColourId,
                             (int) juce::ToggleButton::tickColourId })
                control->setColour (id, juce::Colour (0x0FF00000));

            control->setColour (juce::ToggleButton::tickDisabledColourId, juce::Colour (0xFF808080));
            control->setInterceptsMouseClicks (true, false);
            control->InitializePropertyPanelValueTree();
            return control.release();
        }

        case kControlTypeCanvas:
        {
            auto control = Make (type, server);
            WriteDefaultSize (*control, 50, 50);
            control->setInterceptsMouseClicks (true, false);
            control->InitializePropertyPanelValueTree();
            return control.release();
        }

        case kControlTypeImage:
        case kControlTypeAnimation:
        {
            auto control = Make (type, server);
            WriteDefaultSize (*control, 50, 50);
            PlaceAtControlPosition (*control, 50, 50);

            if (type == kControlTypeImage)
            {
                set (*control, "imageFileName", juce::String());
                set (*control, "imageUUID", juce::String());
                set (*control, "aspectRatio", 1.0);
                set (*control, "undoSetImageBegin", 1);
                set (*control, "undoSetImageEnd", 1);
            }
            else
            {
                control->controlTree.appendChild (juce::ValueTree ("imagesSubTree"), nullptr);
                set (*control, "ms per frame", 15);
                set (*control, "auto play", true);
                set (*control, "play in loop", true);
            }

            control->setInterceptsMouseClicks (true, true);
            control->InitializePropertyPanelValueTree();
            return control.release();
        }

        case kControlTypeScrollbar:
        {
            auto control = Make (type, server);
            set (*control, "scrollbar.Is Vertical", true);
            set (*control, "scrollbar.Auto Hide", false);
            set (*control, CEditableControl::minValue, 0);
            set (*control, CEditableControl::maxValue, 100);
            set (*control, "scrollbar.initial thumb size", 20);
            set (*control, "scrollbar.single step size", 20);
            set (*control, "scrollbar.initial scroll position", 0);
            set (*control, CEditableControl::lockAspectRatio, false);
            set (*control, "scrollbar.thumb color", "ff7a7a7a");
            set (*control, "scrollbar.background color", "ff141414");
            set (*control, "scrollbar.thumb corner size", "4.0");
            WriteDefaultSize (*control, 12, 100);
            PlaceAtControlPosition (*control, 12, 100);
            control->setInterceptsMouseClicks (true, false);
            control->InitializePropertyPanelValueTree();
            return control.release();
        }

        case kControlTypeLine:
        {
            auto control = Make (type, server);
            set (*control, CEditableControl::idIsBackgroundObject, true);
            control->SetDefaultSize (40, 1, nullptr, false);
            set (*control, "CEditableLine.startX", 10);
            set (*control, "CEditableLine.startY", 10);
            set (*control, "CEditableLine.endX", control->defaultWidth + 10);
            set (*control, "CEditableLine.endY", 10);
            set (*control, "CEditableLine.lineThickness", 2.0);
            // The bounds follow the end points.
            set (*control, CEditableControl::idWidth, control->defaultWidth);
            set (*control, CEditableControl::idHeight, control->defaultHeight);
            set (*control, "CEditableLine.lineColor", "ffffff14");
            set (*control, "CEditableLine.hasArrow", false);
            set (*control, "CEditableLine.arrowWidth", 8);
            set (*control, "CEditableLine.arrowLength", 12);
            control->setInterceptsMouseClicks (true, true);
            return control.release();
        }

        case kControlTypeRectangle:
        case kControlTypeEllipse:
        {
            auto control = Make (type, server);
            auto prefix = juce::String (type == kControlTypeRectangle ? "CEditableRectangle." : "CEditableEllipse.");
            set (*control, CEditableControl::idIsBackgroundObject, true);
            WriteDefaultSize (*control, 50, 50);
            PlaceAtControlPosition (*control, 50, 50);
            set (*control, prefix + "backgroundColor", "ffa5a5a5");
            set (*control, prefix + "borderColor", "ff000000");
            set (*control, prefix + "borderSize", 0);

            if (type == kControlTypeRectangle)
                set (*control, prefix + "cornerSize", 0);

            control->setInterceptsMouseClicks (true, true);
            return control.release();
        }

        default:
            break;
    }

    // The kinds with constructors of their own.
    auto control = Make (type, server);

    if (type == kControlTypeSlider)
        set (*control, "isVertical", true);
    else if (type == kControlTypeDigitalCounter)
        set (*control, "numDigits", 2);

    if (type == kControlTypeTextLabel || type == kControlTypeEditableText)
        WriteDefaultSize (*control, info->width, info->height);
    else
        control->DoSkinInitialization (info->width, info->height, false);

    control->InitializePropertyPanelValueTree();
    return control.release();
}
