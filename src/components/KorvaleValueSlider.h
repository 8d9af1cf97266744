#pragma once

#include "KorvaleComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class KorvaleValueSlider;

/**
    The look-and-feel that every module-panel slider shares: the framework's own, except that the
    slider drawing is handed to the slider being drawn. Nothing of a single slider is kept in it.
*/
class KorvaleValueSliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position, float startAngle,
                           float endAngle, juce::Slider& slider) override;
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
};

/**
    What the knob, the slider and the switch of a module panel share: a framework slider without
    a text box that draws itself through the shared look-and-feel, tells its Java object of every
    value change (except the echo of a value Java or a preset set), shows the value tooltip while
    it is pressed or dragged, opens the control menu on a quick right click, and records one undo
    step per drag that changed the value.

    Message thread only.
*/
class KorvaleValueSlider : public juce::Slider, public KorvaleComponent, public juce::Slider::Listener
{
public:
    KorvaleValueSlider (KorvaleObjects* objects, juce::Slider::SliderStyle style);
    ~KorvaleValueSlider() override;

    //==============================================================================
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void startedDragging() override;
    void stoppedDragging() override;

    /** The value is saved under the control's name; a control without a name saves nothing. */
    bool ShouldSaveToPresetTree() override { return true; }
    void LoadFromPresetTree (const juce::ValueTree& tree) override;
    void SaveToPresetTree (juce::ValueTree& tree) override;

    /** Gives back the skin's resources and deletes the control. */
    void Destroy() override { UnloadSkinAndDelete(); }

    bool NeedsMouseEvents() override { return true; }
    double GetComponentNormalizedValue() override;
    double GetComponentValue() override { return getValue(); }
    bool CanRandomizeValue() override { return true; }
    bool WantsToShowToolTips() override { return true; }

    /** Ignored while the control or a parent is disabled. */
    void sliderValueChanged (juce::Slider* slider) override;
    juce::String getTooltip() override { return GetTooltipText(); }

    /** The slider's own drawing, called by the shared look-and-feel; by default the framework's. */
    virtual void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                   float startAngle, float endAngle, juce::Slider& slider);
    virtual void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                   float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                   juce::Slider& slider);

    //==============================================================================
    jmethodID javaSetValueMethod = nullptr;
    double valueAtDragStart = 0.0;
    bool mouseIsDown = false;
    bool mouseIsOver = false;
    bool wasDragged = false;
    bool wasDoubleClicked = false;

    /** The next value-changed callback comes from a programmatic set: Java is not told. */
    bool skipNextJavaEcho = false;

protected:
    /** Sends the value to the Java object's "SetValue", unless a file dialog is open. */
    void TellJava (double value);

    /** Sets the value; when the listeners are told, the callback does not send it back to Java. */
    void SetValueWithoutEcho (double value, bool notifyListeners);

    /** The Java call and the value tooltip of a change, the tooltip marked as coming from a
        double click when it does. */
    void ReportValueChange (bool afterDoubleClick);

    /** A release of the main button without movement. */
    virtual void ClickedInPlace() {}

private:
    // Held by every slider, so the look-and-feel outlives the last slider that uses it.
    juce::SharedResourcePointer<KorvaleValueSliderLookAndFeel> lookAndFeel;
};
