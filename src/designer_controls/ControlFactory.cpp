#include "ControlFactory.h"
#include "EditableAudioJack.h"
#include "EditableCanvas.h"
#include "EditableCurve.h"
#include "EditableEllipse.h"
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

//==============================================================================
void StandIn::Paint (juce::Graphics& g, const juce::Component& component, const TControlKindInfo& info,
                     StateImage& face, juce::Drawable* picture)
{
    if (picture != nullptr)
    {
        picture->drawWithin (g, component.getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
        return;
    }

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

namespace
{
/** The picture a file or stored bytes hold: a drawing for SVG, else a bitmap; null when neither decodes. */
std::unique_ptr<juce::Drawable> MakePicture (const juce::MemoryBlock& bytes)
{
    if (bytes.isEmpty())
        return {};

    auto text = bytes.toString().trimStart();

    if (text.startsWith ("<"))
        if (auto xml = juce::parseXML (text); xml != nullptr && xml->hasTagName ("svg"))
            return juce::Drawable::createFromSVG (*xml);

    auto image = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());

    if (! image.isValid())
        return {};

    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage (image);
    return drawable;
}

/** The undo manager an image change records with; none while undo is off or for a restored file. */
juce::UndoManager* ImageUndoManager (CEditableControl& control, bool newImage)
{
    return newImage && ! control.IsUndoSuspended() ? control.GetUndoManager (false) : nullptr;
}

/** The image's size fitted into the module with its aspect ratio kept. */
juce::Point<int> FitIntoModule (CEditableControl& control, int w, int h)
{
    auto* hub = control.GetGlobalsServer();
    auto* module = hub != nullptr ? hub->GetModule() : nullptr;

    if (module == nullptr)
        return { w, h };

    auto mw = module->getWidth(), mh = module->getHeight();

    if (w <= mw && h <= mh)
        return { w, h };

    if (mw < 1 || mh < 0)
        return {};

    auto r = juce::jmax ((double) w / mw, (double) h / mh);
    return { (int) (w / r), (int) (h / r) };
}

/** Writes the image file's names, bytes and ratio into the tree and sizes the control to it. */
void ApplyImageFile (CEditableControl& control, juce::ValueTree& target, const juce::File& file,
                     juce::UndoManager* undo, std::unique_ptr<juce::Drawable>& picture)
{
    target.setProperty ("imageFileName", file.getFileName(), undo);
    target.setProperty ("imageFullPath", file.getFullPathName(), undo);

    juce::MemoryBlock bytes;

    if (file.loadFileAsData (bytes) && ! bytes.isEmpty())
        target.setProperty ("imageBuffer", juce::var (bytes), nullptr);

    int w = 0, h = 0;
    GetImageSize (file.getFullPathName(), w, h);

    if (w >= 1 && h >= 1)
    {
        target.setProperty ("aspectRatio", (double) w / (double) h, undo);
        auto size = FitIntoModule (control, w, h);
        control.controlTree.setProperty (CEditableControl::idWidth, juce::String (size.x), undo);
        control.controlTree.setProperty (CEditableControl::idHeight, juce::String (size.y), undo);

        if (control.component != nullptr)
            control.component->setSize (size.x, size.y);
    }

    picture = MakePicture (bytes);
}
} // namespace

void StandIn::UpdateImageFile (CEditableControl& control, const juce::String& path, bool newImage,
                               bool beginTransaction, std::unique_ptr<juce::Drawable>& picture)
{
    juce::File file (juce::File::isAbsolutePath (path) ? path : juce::String());

    if (! file.existsAsFile())
        return;

    auto* resources = ResourceManager::GetInstance();
    auto n = (int) control.controlTree.getProperty ("undoSetImageBegin", 0) + 1;
    auto* undo = ImageUndoManager (control, newImage);
    auto* hub = control.GetGlobalsServer();

    if (undo != nullptr)
    {
        if (beginTransaction && hub != nullptr && hub->CanBeginUndoTransaction())
            hub->BeginUndoTransaction (control.GenerateUndoString ("image.setImage"));

        control.controlTree.setProperty ("undoSetImageBegin", n, undo);
    }

    if (juce::Uuid old (control.controlTree.getProperty ("imageUUID").toString()); ! old.isNull())
        resources->UnloadResource (old);

    juce::Uuid u;
    resources->AddResource (file.getFullPathName(), u);

    if (auto* module = hub != nullptr ? hub->GetModule() : nullptr)
        module->RegisterResourceNameIDPair (u.toString(), file.getFileName(), "image", nullptr);

    control.controlTree.setProperty ("imageUUID", u.toString(), undo);
    ApplyImageFile (control, control.controlTree, file, undo, picture);

    if (undo != nullptr)
        control.controlTree.setProperty ("undoSetImageEnd", n, undo);

    if (control.component != nullptr)
        control.SetDefaultSize (control.component->getWidth(), control.component->getHeight(), nullptr, true);

    control.CallListeners ([&control] (CEditableControl::Listener& l)
                           { l.OnPropertyChanged (&control, "image changed"); });
}

void StandIn::SetAnimationImage (CEditableControl& control, const juce::String& path, const juce::String& idText,
                                 bool newTransaction, std::unique_ptr<juce::Drawable>& picture)
{
    juce::File file (juce::File::isAbsolutePath (path) ? path : juce::String());

    if (! file.existsAsFile())
        return;

    auto* hub = control.GetGlobalsServer();

    if (newTransaction && hub != nullptr && hub->CanBeginUndoTransaction())
        hub->BeginUndoTransaction (control.GenerateUndoString ("change.animation.image"));

    auto frame = control.controlTree.getChildWithName ("imagesSubTree").getChildWithProperty ("imageUUID", idText);
    auto* undo = ImageUndoManager (control, true);
    std::unique_ptr<juce::Drawable> framePicture;

    if (frame.isValid())
        ApplyImageFile (control, frame, file, undo, framePicture);

    // The control shows its first frame.
    if (picture == nullptr)
        picture = std::move (framePicture);

    if (control.component != nullptr)
        control.SetDefaultSize (control.component->getWidth(), control.component->getHeight(), nullptr, true);
}

void StandIn::LoadStoredPicture (CEditableControl& control, std::unique_ptr<juce::Drawable>& picture)
{
    auto source = control.controlTree;

    if (control.controlKind == kControlTypeAnimation)
        source = source.getChildWithName ("imagesSubTree").getChild (0);

    if (auto* bytes = source.getProperty ("imageBuffer").getBinaryData())
        picture = MakePicture (*bytes);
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

    auto set = [] (CEditableControl& c, const juce::Identifier& key, const juce::var& value)
    { c.controlTree.setProperty (key, value, nullptr); };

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

        default:
            break;
    }

    // The kinds with constructors of their own.
    auto control = Make (type, server);

    if (type == kControlTypeDigitalCounter)
        set (*control, "numDigits", 2);

    control->DoSkinInitialization (info->width, info->height, false);

    // The component starts at its default size, as a control drawn before it is placed needs.
    control->setSize (control->defaultWidth, control->defaultHeight);
    control->InitializePropertyPanelValueTree();
    return control.release();
}
