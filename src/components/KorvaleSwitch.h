#pragma once

#include "KorvaleValueSlider.h"
#include "StateImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The multi-position switch of a module panel and the native side of korvale/core/KorvaleSwitch.
    Its value is the position 0, 1, 2 ...; its "switch" skin gives one picture per position
    (sections "state0", "state1" ...) and so the number of positions. A click without movement
    steps to the next position, turning round at the ends; a drag moves through the positions.
    Java is told of every change and each click or drag is one undo step.

    Message thread only, except the static entry points and GetNumStates, which any thread may
    call: the setters post their change holding a weak reference to the switch.
*/
class KorvaleSwitch : public KorvaleValueSlider
{
public:
    explicit KorvaleSwitch (KorvaleObjects* objects);
    ~KorvaleSwitch() override;

    //==============================================================================
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    void OnLoadSkin (SkinObj& skinToLoad) override;
    juce::String WantsSkinType() override { return "switch"; }
    double ConvertComponentNormalizedValue (double normalized) override;
    void SetComponentNormalized (double normalized, bool updateGui, bool notifyJava, bool notifyListeners) override;
    void SetComponentValue (double value, bool updateGui, bool notifyJava) override;
    bool CanEditValueDirectly() override { return false; }

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

    //==============================================================================
    /** The position the switch returns to (double-click, Alt-click, reset); the current one stays. */
    void SetDefaultPosition (int position);

    /** The pixels for moving through all positions that a sensitivity gives, limited to 5...1000. */
    static int PixelsForSensitivity (double sensitivity);

    // Entry points of the Java natives; any thread.
    /** The default position; the current one stays. */
    static void SetInitialState (JNIEnv* env, jobject object, int position);
    static void SetMouseSensitivity (JNIEnv* env, jobject object, double sensitivity);

    /** The number of positions, read on the calling thread; 0 without a switch or while the host shuts down. */
    static int GetNumStates (JNIEnv* env, jobject object);

    //==============================================================================
    /** One picture set per position. */
    juce::OwnedArray<StateImage> positionImages;

    /** The number of positions the skin gave; 0 until one is loaded. Written on the message thread only. */
    std::atomic<int> numPositions{ 0 };

    /** +1 or -1: the direction of the next click step. */
    int stepDirection = 1;

private:
    /** Steps to the next position, turning round at the ends: one undo step. */
    void ClickedInPlace() override;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KorvaleSwitch)
    JUCE_DECLARE_NON_COPYABLE (KorvaleSwitch)
};
