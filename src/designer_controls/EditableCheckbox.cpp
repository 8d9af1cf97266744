/*
 * Sets up the framework check box and routes its input by previewMode. Each handler reads that
 * flag per event and passes the event to exactly one side, either juce::ToggleButton or the
 * editing layer inherited from CEditableControl.
 */
#include "EditableCheckbox.h"

CEditableCheckbox::CEditableCheckbox (CGlobalsServer* server) : CEditableControl (this, server, kControlTypeCheckbox)
{
    // Written with a null undo manager, so creating the control leaves no undo step for its type.
    controlTree.setProperty (controlType, (int) kControlTypeCheckbox, nullptr);
    SetDefaultSize (120, 35, nullptr, true);

    // The alpha byte of faintRed is 0x0F, 15 of 255, so these colours are drawn at about 6%
    // opacity.
    for (auto id : { (int) juce::TextButton::buttonColourId, (int) juce::TextButton::textColourOffId,
                     (int) juce::TextButton::textColourOnId, (int) juce::ToggleButton::textColourId,
                     (int) juce::ToggleButton::tickColourId })
        setColour (id, juce::Colour (faintRed));

    setColour (juce::ToggleButton::tickDisabledColourId, juce::Colour (0xFF808080));
    // Clicks land on the check box itself and not on child components, so the handlers below
    // receive them.
    setInterceptsMouseClicks (true, false);
    InitializePropertyPanelValueTree();
}

void CEditableCheckbox::Init()
{
    setButtonText ("Checkbox");
    setEnabled (true);
}

void CEditableCheckbox::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // JUCE calls colourChanged only when the stored colour differs, so repeating the same value on
    // each paint causes no further notification.
    setColour (juce::ToggleButton::textColourId, juce::Colour (faintRed));
    g.setColour (juce::Colour (0xFF000000));
    juce::ToggleButton::paintButton (g, highlighted, down);
}

// In preview mode the framework check box handles everything; in design mode the editing layer.

void CEditableCheckbox::mouseMove (const juce::MouseEvent& e)
{
    if (previewMode)
        juce::ToggleButton::mouseMove (e);
    else
        HandleMouseMove (e);
}

void CEditableCheckbox::mouseEnter (const juce::MouseEvent& e)
{
    if (previewMode)
        juce::ToggleButton::mouseEnter (e);
    else
        HandleMouseEnter (e);
}

void CEditableCheckbox::mouseExit (const juce::MouseEvent& e)
{
    if (previewMode)
        juce::ToggleButton::mouseExit (e);
    else
        HandleMouseExit (e);
}

void CEditableCheckbox::mouseDown (const juce::MouseEvent& e)
{
    // In design mode the framework handler is skipped, so the button never enters its pressed
    // state and a click cannot flip the tick.
    if (previewMode)
        juce::ToggleButton::mouseDown (e);
    else
        OnMouseDown (e);
}

void CEditableCheckbox::mouseDrag (const juce::MouseEvent& e)
{
    if (previewMode)
        juce::ToggleButton::mouseDrag (e);
    else
        OnMouseDrag (e);
}

void CEditableCheckbox::mouseUp (const juce::MouseEvent& e)
{
    if (previewMode)
        juce::ToggleButton::mouseUp (e);
    else
        OnMouseUp (e);
}

void CEditableCheckbox::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (previewMode)
        juce::ToggleButton::mouseDoubleClick (e);
    else
        OnMouseDoubleClick (e);
}

void CEditableCheckbox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (previewMode)
        juce::ToggleButton::mouseWheelMove (e, wheel);
    else
        HandleMouseWheel (e, wheel);
}

bool CEditableCheckbox::keyPressed (const juce::KeyPress& key)
{
    // The result tells JUCE whether the key was used; false lets it travel on to the parent
    // components.
    return previewMode ? juce::ToggleButton::keyPressed (key) : OnKeyPressed (key);
}
