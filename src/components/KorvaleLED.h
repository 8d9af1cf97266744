#pragma once

#include "KorvaleComponent.h"
#include "StateImage.h"

/**
    The indicator light of the Java module API. Every look comes from its "led" skin: the on and
    off pictures and optional intermediate levels; without levels it cross-fades off and on by
    the brightness. Java sets the brightness through the component value and blinks the light
    through the natives below. Message thread only, except the static natives.
*/
class KorvaleLED : public juce::Component,
                   public KorvaleComponent,
                   public juce::SettableTooltipClient,
                   public juce::MultiTimer
{
public:
    explicit KorvaleLED (KorvaleObjects* objects);
    ~KorvaleLED() override;

    juce::String WantsSkinType() override { return "led"; }
    void OnLoadSkin (SkinObj& skin) override;
    void Destroy() override { UnloadSkinAndDelete(); }

    /** Clamps the brightness to 0 to 1 (NaN gives 0) and repaints when it changed. */
    void SetComponentValue (double value, bool, bool) override;

    void timerCallback (int timerID) override;
    void paint (juce::Graphics& g) override;
    juce::String getTooltip() override { return GetTooltipText(); }

    /** What paint shows for the brightness: -1 off, 1 to n a level picture, n + 1 on; 0 a
        cross-fade of off and on (no level pictures). */
    int PictureForValue() const;

    void ApplyMomentaryBlink (int milliseconds);
    void ApplyBlinkEvery (int period, int litTime);
    void ApplyStopBlinking();

    void mouseMove (const juce::MouseEvent& e) override { ProcessMouseMoveForNotifications (e); }
    void mouseDrag (const juce::MouseEvent& e) override { ProcessMouseMoveForNotifications (e); }
    void mouseExit (const juce::MouseEvent& e) override { ProcessMouseExitForNotifications (e); }
    void mouseDown (const juce::MouseEvent& e) override { ProcessMouseDownForNotifications (e); }
    void mouseUp (const juce::MouseEvent& e) override { ProcessMouseUpForNotifications (e); }
    void mouseDoubleClick (const juce::MouseEvent& e) override { ProcessMouseDoubleClickForNotifications (e); }

    // The natives of korvale/core/KorvaleLED, by the components' thread rule.
    static void SetMomentaryBlink (JNIEnv* env, jobject object, int milliseconds);
    /** The period first, then the lit time, both in milliseconds. */
    static void SetBlinkEvery (JNIEnv* env, jobject object, int period, int litTime);
    static void SetStopBlinking (JNIEnv* env, jobject object);

    static constexpr int blinkTimer = 1;

    StateImage onImage{ this };
    juce::OwnedArray<StateImage> levelImages;
    StateImage offImage{ this };
    double value = 0.0;
    double lastOnValue = 1.0;
    int blinkOnTime = 10;
    int blinkPeriod = 20;
    juce::uint32 nextToggleTime = 0;
    juce::uint32 nextOnTime = 0;
    bool isMomentaryBlink = false;

    /** The millisecond counter; tests replace it to step time. */
    std::function<juce::uint32()> now = [] { return juce::Time::getMillisecondCounter(); };

    JUCE_DECLARE_NON_COPYABLE (KorvaleLED)
};
