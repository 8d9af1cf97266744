#pragma once

#include "KorvaleValueSlider.h"
#include "StateImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The linear fader of a module panel, vertical or horizontal, and the native side of
    korvale/core/KorvaleSlider: a framework slider drawn from a "vert-slider" or "horiz-slider"
    skin (track pictures on both sides of the handle, the handle with a hover look) that tells its
    Java object of every value change and records one undo step per press that changed the value.

    Message thread only, except the static entry points, which any thread may call: off the
    message thread they post their change holding a weak reference to the slider.
*/
class KorvaleSlider : public KorvaleValueSlider
{
public:
    KorvaleSlider (KorvaleObjects* objects, bool vertical);
    ~KorvaleSlider() override;

    //==============================================================================
    void resized() override;

    void OnLoadSkin (SkinObj& skinToLoad) override;
    juce::String WantsSkinType() override { return isVertical() ? "vert-slider" : "horiz-slider"; }
    double ConvertComponentNormalizedValue (double normalized) override;
    void SetComponentNormalized (double normalized, bool updateGui, bool notifyJava, bool notifyListeners) override;
    void SetComponentValue (double value, bool updateGui, bool notifyJava) override;
    bool CanEditValueDirectly() override { return true; }

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

    //==============================================================================
    /** A range from Java with its default: the value moves to the default, double-click and
        Alt-click return to it, and the range is kept to snap the values Java is sent. */
    void ApplyJavaRange (double minimum, double maximum, double interval, double newDefault);

    /** A value as Java is sent it: snapped to the range last set from Java and kept inside it. */
    double SnapForJava (double value) const;

    /** The handle's length as a part of the slider's, from the skin's pictures when both exist. */
    void UpdateHandleRatio();

    // Entry points of the Java natives; any thread.
    static void SetSliderRange (JNIEnv* env, jobject object, double minimum, double maximum, double defaultValue,
                                int steps);
    /** With the flag set a press keeps the value and a drag moves it relatively. */
    static void SetMouseDownRelativeDragMode (JNIEnv* env, jobject object, bool relative);
    static void SetMouseSensitivity (JNIEnv* env, jobject object, double sensitivity);
    static void _SetSliderSize (JNIEnv* env, jobject object, int width, int height);
    static void _SetTrackSize (JNIEnv* env, jobject object, int size);
    static void _SetRangeSkewValue (JNIEnv* env, jobject object, double skew, bool symmetric);
    static void _SetMidpointValue (JNIEnv* env, jobject object, double midpoint);
    static void _SetRangeMinBlankPixels (JNIEnv* env, jobject object, int pixels);
    static void _SetRangeMaxBlankPixels (JNIEnv* env, jobject object, int pixels);

    //==============================================================================
    StateImage trackBackImage;
    StateImage trackFilledImage;
    StateImage handleImage;

    /** The handle's length as a part of the slider's length, used without a handle size from Java. */
    float handleRatio = 0.2f;
    int handleWidth = 0;
    int handleHeight = 0;
    bool hasCustomHandleSize = false;

    /** The track's thickness set from Java. */
    int trackSize = 0;
    bool hasCustomTrackSize = false;

    /** The range last set from Java (maximum never below minimum), used only to snap values sent to Java. */
    double javaRangeMinimum = 0.0;
    double javaRangeMaximum = 0.0;
    double javaRangeInterval = 0.0;

    /** Pixels at the minimum and maximum ends of the track where no track picture is drawn. */
    int minBlankPixels = 0;
    int maxBlankPixels = 0;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (KorvaleSlider)
    JUCE_DECLARE_NON_COPYABLE (KorvaleSlider)
};
