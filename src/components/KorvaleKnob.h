#pragma once

#include "KorvaleComponent.h"
#include "StateImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The rotary control of a module panel and the native side of korvale/core/KorvaleKnob: a
    framework slider dragged vertically, drawn from a "knob" skin (still back, rotating top) and
    an optional "dial-ring" skin (lit and unlit ring), that tells its Java object of every value
    change and records one undo step per press that changed the value.

    Message thread only, except the static entry points, which any thread may call: off the
    message thread they post their change holding a weak reference to the knob.
*/
class KorvaleKnob : public juce::Slider,
                    public KorvaleComponent,
                    public juce::Slider::Listener,
                    public juce::LookAndFeel_V4
{
public:
    explicit KorvaleKnob (KorvaleObjects* objects);
    ~KorvaleKnob() override;

    //==============================================================================
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void startedDragging() override;
    void stoppedDragging() override;

    bool ShouldSaveToPresetTree() override { return true; }
    void LoadFromPresetTree (const juce::ValueTree& tree) override;
    void SaveToPresetTree (juce::ValueTree& tree) override;
    void OnLoadSkin (SkinObj& skinToLoad) override;

    /** Gives back the skin's resources and deletes the knob. */
    void Destroy() override;

    juce::String WantsSkinType() override { return "knob"; }
    double GetComponentNormalizedValue() override;
    double GetComponentValue() override { return getValue(); }
    double ConvertComponentNormalizedValue (double normalized) override;
    void SetComponentNormalized (double normalized, bool updateGui, bool notifyJava, bool notifyListeners) override;
    void SetComponentValue (double value, bool updateGui, bool notifyJava) override;
    bool CanRandomizeValue() override { return true; }
    bool CanEditValueDirectly() override { return true; }
    void GetResourcesUsed (juce::Array<KorvResource*>& list) override;
    bool WantsToShowToolTips() override { return true; }
    bool NeedsMouseEvents() override { return true; }

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position, float startAngle,
                           float endAngle, juce::Slider& slider) override;
    void sliderValueChanged (juce::Slider* slider) override;
    juce::String getTooltip() override { return GetTooltipText(); }

    //==============================================================================
    /** The module's dial-ring skin of that name; an unknown name changes nothing. */
    void SetDialRing (juce::String ringName);

    /** The dial-ring skin with that id; a null or unknown id removes the ring. */
    void SetDialRing (const juce::Uuid& id);

    /** The interval that a number of stops gives: 0 (continuous) below 1, the whole range for 1. */
    static double IntervalForSteps (double minimum, double maximum, int steps);

    /** The pixels for a full drag that a sensitivity gives: the natural length divided by the
        sensitivity, limited to fewest...1000. NaN and negative sensitivities give the fewest. */
    static int PixelsForSensitivity (double sensitivity, double naturalPixels = 250.0, int fewest = 25);

    /** Skews the slider's range so that the midpoint lies at the middle of the travel; false,
        changing nothing, unless the midpoint lies strictly inside the range. */
    static bool ApplyMidpoint (juce::Slider& slider, double midpoint);

    // Entry points of the Java natives; any thread.
    static void SetKnobRange (JNIEnv* env, jobject object, double minimum, double maximum, double defaultValue,
                              bool levelsFromCenter, int steps);
    static void SetKnobParams (JNIEnv* env, jobject object, float startDegrees, float endDegrees);
    static void SetDialRingSkin (JNIEnv* env, jobject object, jstring ringName);
    static void SetMouseSensitivity (JNIEnv* env, jobject object, double sensitivity);
    static void _SetKnobAdjustsRing (JNIEnv* env, jobject object, bool adjusts);
    static void _SetRingValue (JNIEnv* env, jobject object, double value);
    static void _SetRangeSkewValue (JNIEnv* env, jobject object, double skew, bool symmetric);
    static void _SetMidpointValue (JNIEnv* env, jobject object, double midpoint);

    /** Applies a range with its default: double-click and Alt-click return to it. */
    void ApplyRange (double minimum, double maximum, double interval, double newDefault);

    //==============================================================================
    StateImage knobBackImage;
    StateImage knobTopImage;
    StateImage dialOffImage;
    StateImage dialOnImage;

    /** How far the knob sits inside the ring, in pixels of the ring picture. */
    float dialSize = 0.0f;
    jmethodID javaSetValueMethod = nullptr;

    /** The lit ring spans from the centre of the travel to the value. */
    bool ringLevelsFromCenter = false;
    SkinObj ringSkin;

    /** The ring follows the value; when false it shows ringValue. */
    bool knobAdjustsRing = true;
    double ringValue = 0.0;
    double valueAtDragStart = 0.0;
    bool mouseIsDown = false;
    bool wasDragged = false;
    bool wasDoubleClicked = false;

    /** The next value-changed callback comes from a programmatic set: Java is not told. */
    bool skipNextJavaEcho = false;

private:
    void TellJava (double value);
    double Snap (double value) const;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KorvaleKnob)
    JUCE_DECLARE_NON_COPYABLE (KorvaleKnob)
};
