#pragma once

#include "KorvaleToolTip.h"

/**
    Owns the value tooltips of the controls below its parent (the cabinet manager that owns it):
    controls show and edit their value bubbles through it, and bulk state changes suspend it.
    Its sweep timer (1, every 5 s) deletes bubbles that stopped monitoring.

    Message thread only.
*/
class KorvaleToolTipManager : public juce::MultiTimer
{
public:
    explicit KorvaleToolTipManager (juce::Component* parent);
    ~KorvaleToolTipManager() override;

    /** Shows the control's value bubble, or changes the mode of the one it has. */
    void DoTipFor (KorvaleComponent* control, bool whileDragging, bool untilMouseMoves);

    /** Opens the value editor in the control's bubble, creating the bubble when there is none. */
    void EditTip (KorvaleComponent* control);

    /** Deletes every bubble. */
    void RemoveAll();

    /** Shows no new bubble and stops the sweep until ResumeTips. */
    void SuspendTips();
    void ResumeTips();

    void timerCallback (int timerID) override;

    static constexpr int sweepTimerID = 1;
    static constexpr int sweepIntervalMs = 5000;

    bool suspended = false;
    juce::Array<juce::WeakReference<KorvaleToolTip>> tips;
    juce::WeakReference<juce::Component> parent;

    /** Suspends a manager (when there is one) for the life of the object. */
    struct ScopedSuspension
    {
        explicit ScopedSuspension (KorvaleToolTipManager* manager);
        ~ScopedSuspension();
        KorvaleToolTipManager* manager;
    };

private:
    /** The component a new bubble of the control goes into: the top-level ancestor of its view. */
    static juce::Component* ParentFor (KorvaleComponent* control);

    JUCE_DECLARE_NON_COPYABLE (KorvaleToolTipManager)
};
