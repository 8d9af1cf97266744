#pragma once

#include "KorvaleValueSlider.h"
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
class KorvaleKnob : public KorvaleValueSlider
{
public:
    explicit KorvaleKnob (KorvaleObjects* objects);
    ~KorvaleKnob() override;

    //==============================================================================
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    void OnLoadSkin (SkinObj& skinToLoad) override;
    juce::String WantsSkinType() override { return "knob"; }
    double ConvertComponentNormalizedValue (double normalized) override;
    void SetComponentNormalized (double normalized, bool updateGui, bool notifyJava, bool notifyListeners) override;
    void SetComponentValue (double value, bool updateGui, bool notifyJava) override;
    bool CanEditValueDirectly() override { return true; }
    void GetResourcesUsed (juce::Array<KorvResource*>& list) override;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position, float startAngle,
                           float endAngle, juce::Slider& slider) override;
    void sliderValueChanged (juce::Slider* slider) override;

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
    /** Range, stops (interval), default and value; the ring's centre levels. */
    static void SetKnobRange (JNIEnv* env, jobject object, double minimum, double maximum, double defaultValue,
                              bool levelsFromCenter, int steps);
    /** Rotary start and end angles, in degrees. */
    static void SetKnobParams (JNIEnv* env, jobject object, float startDegrees, float endDegrees);
    /** The module's dial-ring skin of that name. */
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

    /** The lit ring spans from the centre of the travel to the value. */
    bool ringLevelsFromCenter = false;
    SkinObj ringSkin;

    /** The ring follows the value; when false it shows ringValue. */
    bool knobAdjustsRing = true;
    double ringValue = 0.0;

private:
    double Snap (double value) const;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KorvaleKnob)
    JUCE_DECLARE_NON_COPYABLE (KorvaleKnob)
};
