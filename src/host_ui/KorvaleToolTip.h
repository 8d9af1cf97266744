#pragma once

#include "KTooltipLabel.h"
#include "components/KorvaleComponent.h"

#include <juce_gui_extra/juce_gui_extra.h>

/** A multi-timer whose callback has a name of its own: a class that is also a juce::Timer (as
    the bubble is) would otherwise hide one timer callback behind the other. */
class KorvaleToolTipTimers : public juce::MultiTimer
{
protected:
    virtual void OnTimer (int timerID) = 0;

private:
    void timerCallback (int timerID) final { OnTimer (timerID); }
};

/**
    The value bubble of one control: shows the control's display name and value text next to
    it while the value changes, fades a quarter of a second after the value comes to rest, and
    opens as an editor in which the user types a new value. A child of its parent component
    (the control's top-level ancestor) only while it monitors the control; owned by the
    value-tooltip manager.

    Message thread only.
*/
class KorvaleToolTip : public juce::BubbleMessageComponent, public KorvaleToolTipTimers, public juce::Label::Listener
{
public:
    KorvaleToolTip (KorvaleComponent* control, juce::WeakReference<juce::Component> parent, bool whileDragging,
                    bool untilMouseMoves);
    ~KorvaleToolTip() override;

    /** Starts or stops following the control. */
    void SetMonitoring (bool on, bool whileDragging = false, bool untilMouseMoves = false);

    /** Rebuilds the text from the control and shows the bubble at it. */
    void ShowTip();

    /** Opens the value editor. */
    void EditTip();

    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void OnTimer (int timerID) override;
    using juce::MultiTimer::isTimerRunning;
    using juce::MultiTimer::startTimer;
    using juce::MultiTimer::stopTimer;

    void editorHidden (juce::Label* label, juce::TextEditor& editor) override;
    void labelTextChanged (juce::Label* label) override;

    static constexpr int pollTimerID = 1;
    static constexpr int removeTimerID = 2;
    static constexpr int hideTimerID = 4;

    juce::WeakReference<KorvaleComponent> control;

    /** The control's own on-screen component. */
    juce::WeakReference<juce::Component> controlView;

    /** The normalized value the last poll saw; -1 after every reset. */
    double lastValue = -1.0;
    juce::String valueText;
    juce::AttributedString bubbleText;
    std::unique_ptr<KTooltipLabel> valueEditor;

    bool monitoring = false;
    bool whileDragging = false;
    bool editing = false;
    bool untilMouseMoves = false;

    /** Where the mouse was at the first poll in until-mouse-moves mode. */
    bool startPositionTaken = false;
    juce::Point<int> startPosition;

    juce::WeakReference<juce::Component> parent;

private:
    void Poll();
    void FadeOut();
    void AttachToParent();
    double ParseValue (const juce::String& text);

    JUCE_DECLARE_WEAK_REFERENCEABLE (KorvaleToolTip)
    JUCE_DECLARE_NON_COPYABLE (KorvaleToolTip)
};
