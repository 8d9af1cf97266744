#include "ControlsPane.h"
#include "designer_ui/mdLookAndFeel.h"

namespace
{
/** The palette's rows in display order: the text key (also the kind's type-name key) and the kind. */
const std::pair<const char*, TControlTypes> paletteRows[] = {
    { "analog meter", kControlTypeAnalogVUMeter },
    { "animation", kControlTypeAnimation },
    { "button", kControlTypeButton },
    { "canvas", kControlTypeCanvas },
    { "curve", kControlTypeCurve },
    { "digital counter", kControlTypeDigitalCounter },
    { "editable text", kControlTypeEditableText },
    { "ellipse", kControlTypeEllipse },
    { "image", kControlTypeImage },
    { "knob", kControlTypeKnob },
    { "light", kControlTypeLED },
    { "line", kControlTypeLine },
    { "midi input", kControlTypeMIDIInputJack },
    { "midi output", kControlTypeMIDIOutputJack },
    { "korvale input", kControlTypeInputAudioJack },
    { "korvale output", kControlTypeOutputAudioJack },
    { "poly input", kControlTypeInputPolyJack },
    { "poly output", kControlTypeOutputPolyJack },
    { "rectangle", kControlTypeRectangle },
    { "scrollbar", kControlTypeScrollbar },
    { "slider", kControlTypeSlider },
    { "switch", kControlTypeSwitch },
    { "text label", kControlTypeTextLabel },
    { "toggle button", kControlTypeToggleButton },
    { "meter", kControlTypeVUMeter },
};
} // namespace

CControlsPane::CControlsPane (CGlobalsServer* server) : CBasePane (server, 100, 300, "Controls")
{
    titleBar.titleText = juce::translate ("tab:controls");

    if (server != nullptr)
        if (auto* lookAndFeel = server->GetLookAndFeelManager())
            setLookAndFeel (lookAndFeel);

    body.addAndMakeVisible (list);
    list.bAnyButtonSelection = true;

    for (auto& [key, type] : paletteRows)
        list.GetModel()->AppendItem (juce::translate (key), rowIds[(int) type], nullptr);

    list.properties.allowDragOut = true;
    list.GetModel()->properties.allowDragOut = true;
    list.RequestUpdateContent();
    resized();
}

CControlsPane::~CControlsPane()
{
    setLookAndFeel (nullptr);
}

TControlTypes CControlsPane::GetControlTypeFromUUID (juce::Uuid id) const
{
    for (int i = 0; i < numTypeValues; ++i)
        if (rowIds[i] == id)
            return (TControlTypes) i;

    return (TControlTypes) 0;
}

void CControlsPane::PaintBody (juce::Graphics& g, int width, int height)
{
    if (GetState() != 1)
    {
        g.setColour (juce::Colour (0xFF535353));
        g.fillRect (0, 0, width, height);
    }
}

void CControlsPane::OnBodyResized()
{
    list.setBounds (body.getLocalBounds());
}

void CControlsPane::OnMinimized()
{
    list.setVisible (false);
}

void CControlsPane::OnRestored()
{
    list.setVisible (true);
}
