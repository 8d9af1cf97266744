/*
 * Puts the runtime needle meter on the designer surface: the constructor sets up skin, size and
 * mouse handling, while shared helpers supply the property rows and the Java statement.
 */
#include "EditableAnalogVUMeter.h"
#include "ControlCodeFormat.h"
#include "designer_ui/PropertyPanel.h"

CEditableAnalogVUMeter::CEditableAnalogVUMeter (CGlobalsServer* server)
    : CRoutedControl (server, kControlTypeAnalogVUMeter, server != nullptr ? server->GetKorvaleObjectStuff() : nullptr)
{
    // The size below is read from defaultWidth and defaultHeight after this call, so keep the skin
    // step first.
    DoSkinInitialization (103, 57, false);
    setSize (defaultWidth, defaultHeight);

    // The runtime meter ignores the mouse; the designer selects, moves and resizes it.
    setInterceptsMouseClicks (true, false);
    InitializePropertyPanelValueTree();
}

void CEditableAnalogVUMeter::FillPropertyPanel (CPropertyPanel* panel)
{
    FillSkinnedPropertyPanel (panel);
}

juce::String CEditableAnalogVUMeter::GenerateNewStatement() const
{
    return ControlCode::FillNames (
        "%VARIABLE_NAME% = new KorvaleAnalogVUMeter( \"%NAME%\", \"%DISPLAY_NAME%\", this );", *this);
}

void CEditableAnalogVUMeter::LoadControlSkin (juce::Uuid id)
{
    KorvaleComponent::LoadSkin (id);
    repaint();
}
