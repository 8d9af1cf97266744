/*
 * Draws the canvas as a plain bordered rectangle, fills its property panel section and builds the
 * Java statement that constructs it. Painting follows the component's current bounds, while the
 * generated size is read from controlTree.
 */
#include "EditableCanvas.h"
#include "ControlCodeFormat.h"
#include "designer_ui/PropertyPanel.h"

CEditableCanvas::CEditableCanvas (CGlobalsServer* server) : CRoutedControl (server, kControlTypeCanvas)
{
    SetDefaultSize (50, 50, nullptr, true);
    setInterceptsMouseClicks (true, false);
    InitializePropertyPanelValueTree();
}

void CEditableCanvas::OnPaint (juce::Graphics& g)
{
    auto area = getLocalBounds().toFloat();
    g.setColour (juce::Colour (fillColour));
    g.fillRect (area);
    g.setColour (juce::Colour (frameColour));
    g.drawRect (area, 1.0f);
    // The base paint runs last because the fill is opaque and would cover whatever it draws.
    CEditableControl::OnPaint (g);
}

void CEditableCanvas::FillPropertyPanel (CPropertyPanel* panel)
{
    if (panel == nullptr)
        return;

    TPropertyRows rows;
    // The rows are built in two calls so that the high-resolution toggle sits between the common
    // rows and the notes.
    AddBasicComponentPropertiesToPropertyPanel (rows, kRowsCommon);
    AddBooleanRow (rows, idIsHighResolution, "props.highRes", "props.tooltip.highRes");
    AddBasicComponentPropertiesToPropertyPanel (rows, kRowNotes);
    panel->addSection (GetControlTypeName(), rows);
}

juce::String CEditableCanvas::GenerateNewStatement() const
{
    // A missing width or height property falls back to 0.
    return ControlCode::FillNames (
               "%VARIABLE_NAME% = new KorvaleCanvas( \"%NAME%\", \"%DISPLAY_NAME%\", this, %WIDTH%, %HEIGHT% );", *this,
               true)
        .replace ("%WIDTH%", ControlCode::IntText (ControlCode::ReadInt (controlTree.getProperty (idWidth, 0))))
        .replace ("%HEIGHT%", ControlCode::IntText (ControlCode::ReadInt (controlTree.getProperty (idHeight, 0))));
}
