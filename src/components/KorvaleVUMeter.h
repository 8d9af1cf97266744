#pragma once

#include "KorvaleComponent.h"
#include "MeterGlide.h"
#include "StateImage.h"

/**
    The bar meter of the Java module API: the skin's "signal" picture clipped to the lit part,
    over its "base" picture, growing from the bottom (or the top). A rising level shows at the
    next 50 ms tick; a falling one glides down over three ticks. Message thread only.
*/
class KorvaleVUMeter : public juce::Component,
                       public KorvaleComponent,
                       public juce::SettableTooltipClient,
                       public juce::Timer
{
public:
    explicit KorvaleVUMeter (KorvaleObjects* objects);
    ~KorvaleVUMeter() override;

    juce::String WantsSkinType() override { return "vert-vumeter"; }
    void OnLoadSkin (SkinObj& skin) override;
    void Destroy() override { UnloadSkinAndDelete(); }

    /** Accepts a level with the display flag; a level that is not a number is ignored. */
    void SetComponentValue (double level, bool display, bool) override;

    /** Shows the level at once, for a picture painted straight after. */
    virtual void ForceComponentValue (double level);

    void timerCallback() override;
    void paint (juce::Graphics& g) override;
    void resized() override {}
    juce::String getTooltip() override { return GetTooltipText(); }

    /** The lit rows of the bar, as paint clips them (empty when nothing is lit). */
    juce::Rectangle<int> LitArea() const;

    void mouseMove (const juce::MouseEvent& e) override { ProcessMouseMoveForNotifications (e); }
    void mouseDrag (const juce::MouseEvent& e) override { ProcessMouseMoveForNotifications (e); }
    void mouseExit (const juce::MouseEvent& e) override { ProcessMouseExitForNotifications (e); }
    void mouseDown (const juce::MouseEvent& e) override { ProcessMouseDownForNotifications (e); }
    void mouseUp (const juce::MouseEvent& e) override { ProcessMouseUpForNotifications (e); }
    void mouseDoubleClick (const juce::MouseEvent& e) override { ProcessMouseDoubleClickForNotifications (e); }

    StateImage baseImage{ this };
    StateImage signalImage{ this };
    float displayValue = 0.0f;
    float paintedValue = 0.0f;
    bool isSignalReversed = false;
    TMeterGlide glide{ 3 };

    JUCE_DECLARE_NON_COPYABLE (KorvaleVUMeter)
};
