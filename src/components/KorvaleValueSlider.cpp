/*
 * Carries a slider's value between the mouse, the Java object, presets and the undo history. The
 * control listens to itself, so a value set with notification, by hand or by program, reaches
 * sliderValueChanged and from there ReportValueChange, which tells Java and may show the tooltip.
 * SetValueWithoutEcho raises skipNextJavaEcho around a programmatic set to hold back the Java
 * call. The mouse handlers keep mouseIsDown and wasDragged, which the tooltip test reads, and pass
 * events on to the framework slider, whose drag start and end bracket the undo step.
 */
#include "KorvaleValueSlider.h"
#include "core/KorvaleObjects.h"
#include "host_ui/KorvaleToolTipManager.h"
#include "java/JavaEngine.h"
#include "patch/CabinetMgr.h"
#include "patch/KorvaleComponentUndo.h"

//==============================================================================
void KorvaleValueSliderLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                      float position, float startAngle, float endAngle,
                                                      juce::Slider& slider)
{
    if (auto* own = dynamic_cast<KorvaleValueSlider*> (&slider))
        own->drawRotarySlider (g, x, y, width, height, position, startAngle, endAngle, slider);
    else
        LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, position, startAngle, endAngle, slider);
}

void KorvaleValueSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                      float sliderPos, float minSliderPos, float maxSliderPos,
                                                      juce::Slider::SliderStyle style, juce::Slider& slider)
{
    if (auto* own = dynamic_cast<KorvaleValueSlider*> (&slider))
        own->drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    else
        LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

//==============================================================================
// Built without a text box from the start, so the framework never makes one to throw away.
KorvaleValueSlider::KorvaleValueSlider (KorvaleObjects* objects, juce::Slider::SliderStyle style)
    : juce::Slider (style, juce::Slider::NoTextBox), KorvaleComponent (objects, this)
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setLookAndFeel (&lookAndFeel.getObject());
    addListener (this);
    // The framework keeps the drawn control as an image, so a state that the drawing depends on
    // needs a repaint() to become visible.
    setBufferedToImage (true);
    bCanBeAutomated = true;
}

KorvaleValueSlider::~KorvaleValueSlider()
{
    // The shared look-and-feel is a member and is released before the slider base is destroyed, so
    // the base must let go of it first.
    setLookAndFeel (nullptr);
}

void KorvaleValueSlider::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                           float startAngle, float endAngle, juce::Slider& slider)
{
    // The qualified call goes past the override in the shared look-and-feel. A plain call would
    // hand the slider back to this method without end.
    lookAndFeel->LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, position, startAngle, endAngle, slider);
}

void KorvaleValueSlider::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                           juce::Slider& slider)
{
    lookAndFeel->LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                                   slider);
}

//==============================================================================
void KorvaleValueSlider::SaveToPresetTree (juce::ValueTree& tree)
{
    if (name.isNotEmpty())
        tree.setProperty (name, getValue(), nullptr);
}

void KorvaleValueSlider::LoadFromPresetTree (const juce::ValueTree& tree)
{
    if (name.isNotEmpty() && tree.hasProperty (name))
        thread_safe_SetComponentValue ((double) tree[name], true, true, false);
}

//==============================================================================
double KorvaleValueSlider::GetComponentNormalizedValue()
{
    // Without skew the position is linear: in a range of -10 to 10, the value 5 gives 15 / 20 =
    // 0.75. An empty range gives 0 instead of a division by zero. A skewed range leaves the
    // mapping to the framework.
    if (getSkewFactor() == 1.0)
    {
        auto span = getMaximum() - getMinimum();
        return span == 0.0 ? 0.0 : juce::jlimit (0.0, 1.0, (getValue() - getMinimum()) / span);
    }

    return valueToProportionOfLength (getValue());
}

void KorvaleValueSlider::TellJava (double value)
{
    if (javaSetValueMethod == nullptr || javaObject == nullptr || IsFileDialogOpen())
        return;

    JavaEngine::GetInstance()->CallVoidMethod (javaObject, javaSetValueMethod, (jdouble) value, (jboolean) JNI_FALSE);
}

void KorvaleValueSlider::SetValueWithoutEcho (double value, bool notifyListeners)
{
    if (! notifyListeners)
    {
        // No callback follows, so there is no echo to hold back.
        setValue (value, juce::dontSendNotification);
        return;
    }

    // The synchronous callback runs inside setValue and consumes the flag; a value equal to the
    // current one sends no callback, so the flag is lowered here as well.
    skipNextJavaEcho = true;
    setValue (value, juce::sendNotificationSync);
    skipNextJavaEcho = false;
}

void KorvaleValueSlider::sliderValueChanged (juce::Slider*)
{
    // A disabled control leaves here before the echo flag is consumed; SetValueWithoutEcho lowers
    // it after setValue, so it cannot swallow a later change by the user.
    if (IsEnabledWithParents())
        ReportValueChange (false);
}

void KorvaleValueSlider::ReportValueChange (bool afterDoubleClick)
{
    if (javaSetValueMethod != nullptr && ! IsFileDialogOpen())
    {
        // The flag holds back one call and is used up by it.
        if (skipNextJavaEcho)
            skipNextJavaEcho = false;
        else
            TellJava (getValue());
    }

    // A change without a press or drag shows no tooltip, nor does one marked as coming from Java.
    if (korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr && ! bValueFromJava &&
        (wasDragged || mouseIsDown) && IsActuallyShowing())
        korvaleObjects->cabinetMgr->toolTipManager->DoTipFor (this, mouseIsDown, afterDoubleClick);

    // The mark is good for one report; left standing, it would suppress the tooltip of the user's
    // next change.
    bValueFromJava = false;
}

//==============================================================================
void KorvaleValueSlider::mouseMove (const juce::MouseEvent& e)
{
    if (! IsEnabledWithParents())
        return;

    juce::Slider::mouseMove (e);
    ProcessMouseMoveForNotifications (e);
}

void KorvaleValueSlider::mouseEnter (const juce::MouseEvent& e)
{
    if (! IsEnabledWithParents())
        return;

    mouseIsOver = true;
    juce::Slider::mouseEnter (e);
    repaint();
}

void KorvaleValueSlider::mouseExit (const juce::MouseEvent& e)
{
    if (! IsEnabledWithParents())
        return;

    mouseIsOver = false;
    juce::Slider::mouseExit (e);
    repaint();
    ProcessMouseExitForNotifications (e);
}

void KorvaleValueSlider::mouseDown (const juce::MouseEvent& e)
{
    if (! IsEnabledWithParents())
        return;

    // Set before the framework sees the press, because the press itself can move the value and the
    // tooltip test in ReportValueChange reads this flag.
    mouseIsDown = true;

    // A press for the control menu neither moves the value nor starts a drag.
    if (! e.mods.isPopupMenu())
        juce::Slider::mouseDown (e);

    ProcessMouseDownForNotifications (e);
}

void KorvaleValueSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! IsEnabledWithParents())
        return;

    // A drag with another button leaves the value alone but is still passed on as a mouse move.
    if (e.mods.isLeftButtonDown())
    {
        wasDragged = true;
        juce::Slider::mouseDrag (e);
    }

    ProcessMouseMoveForNotifications (e);
}

void KorvaleValueSlider::mouseUp (const juce::MouseEvent& e)
{
    if (! IsEnabledWithParents())
        return;

    wasDragged = false;

    if (e.mods.isPopupMenu())
    {
        // A quick right click without movement opens the control menu (right button only).
        if (korvaleObjects != nullptr && ! e.mouseWasDraggedSinceMouseDown())
        {
            // Both press flags are down before the menu opens, so a value changed from within that
            // call shows no drag tooltip.
            mouseIsDown = false;
            DoContextPopupMenu (localPointToGlobal (e.getPosition()), false, true);
        }
    }
    else if (! e.mouseWasDraggedSinceMouseDown())
    {
        // Runs before the framework ends the drag below, so a value that an override sets here
        // still counts towards the undo step made in stoppedDragging.
        ClickedInPlace();
    }

    // Ending the drag in the framework calls stoppedDragging, so mouseIsDown is still true while
    // that runs.
    juce::Slider::mouseUp (e);
    mouseIsDown = false;
    wasDoubleClicked = false;
    ProcessMouseUpForNotifications (e);
}

void KorvaleValueSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! IsEnabledWithParents())
        return;

    juce::Slider::mouseDoubleClick (e);
    ProcessMouseDoubleClickForNotifications (e);
}

// The empty body also keeps the wheel from reaching the parent: turning it over the control
// neither changes the value nor scrolls a surrounding viewport.
void KorvaleValueSlider::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}

void KorvaleValueSlider::startedDragging()
{
    valueAtDragStart = getValue();

    // Names the transaction that stoppedDragging may fill. Without a perform() it stays empty, so
    // a press that leaves the value as it was adds no step.
    if (ModuleWantsUndo())
        korvaleObjects->cabinetMgr->undoManager.beginNewTransaction (TRANS ("Set") + " " + displayName);
}

void KorvaleValueSlider::stoppedDragging()
{
    // The drag has already set the value; the action gets both ends, for instance 0.2 and 0.7, so
    // that it can go back and forth. The undo manager owns the action from here on.
    if (ModuleWantsUndo() && getValue() != valueAtDragStart)
        korvaleObjects->cabinetMgr->undoManager.perform (
            new KorvaleComponentUndo (korvaleObjects, this, valueAtDragStart, getValue(), true));
}
