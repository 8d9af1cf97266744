#pragma once

#include "KorvaleComponent.h"
#include "MeterGlide.h"
#include "StateImage.h"

/**
    The needle meter of the Java module API: the skin's dial with a straight needle that turns
    about a pivot below the component between the skin's two angles, gliding to each new level
    over two 50 ms ticks. Message thread only.
*/
class KorvaleAnalogVUMeter : public juce::Component,
                             public KorvaleComponent,
                             public juce::SettableTooltipClient,
                             public juce::Timer
{
public:
    explicit KorvaleAnalogVUMeter (KorvaleObjects* objects);
    ~KorvaleAnalogVUMeter() override;

    juce::String WantsSkinType() override { return "analog-vumeter"; }
    void OnLoadSkin (SkinObj& skin) override;
    void Destroy() override { UnloadSkinAndDelete(); }

    /** Starts a glide to the level with the display flag; a level that is not a number is ignored. */
    void SetComponentValue (double level, bool display, bool) override;

    void timerCallback() override { recalculateNeedle (false); }
    void resized() override { recalculateNeedle (true); }
    void paint (juce::Graphics& g) override;
    juce::String getTooltip() override { return GetTooltipText(); }

    /** Advances the glide, places the needle and repaints the area it swept. */
    void recalculateNeedle (bool force);

    void mouseMove (const juce::MouseEvent& e) override { ProcessMouseMoveForNotifications (e); }
    void mouseDrag (const juce::MouseEvent& e) override { ProcessMouseMoveForNotifications (e); }
    void mouseExit (const juce::MouseEvent& e) override { ProcessMouseExitForNotifications (e); }
    void mouseDown (const juce::MouseEvent& e) override { ProcessMouseDownForNotifications (e); }
    void mouseUp (const juce::MouseEvent& e) override { ProcessMouseUpForNotifications (e); }
    void mouseDoubleClick (const juce::MouseEvent& e) override { ProcessMouseDoubleClickForNotifications (e); }

    /** Degrees to radians as the skins were made: 3.14 / 180. */
    static constexpr float degreesToRadians = 0.017444445f;

    StateImage baseImage{ this };
    float displayValue = 0.0f;
    float paintedValue = -1.0f;
    float startAngle = 0.0f;
    float endAngle = 0.0f;
    juce::Colour needleColour;
    int needleWidth = 0;
    float needleTipX = 0.0f;
    float needleTipY = 0.0f;
    TMeterGlide glide{ 2 };

    JUCE_DECLARE_NON_COPYABLE (KorvaleAnalogVUMeter)
};
