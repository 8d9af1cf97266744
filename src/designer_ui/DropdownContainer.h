#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Where and how large a drop-down opens next to its anchor, and the values it is computed from. */
struct TDropdownPlacement
{
    struct Input
    {
        /** The rectangle the drop-down belongs to, and the one it must fit in (screen pixels). */
        juce::Rectangle<int> anchor, area;
        int itemWidth = 0, itemHeight = 0;

        /** Items to show; the column count and the all-items-fit test may count other items. */
        int numItems = 0;
        int numItemsForColumns = -1;

        /** Twice the list's outline thickness. */
        int borders = 2;
        int scrollBarThickness = 0;
        int searchBarHeight = 0;
        int maximumRows = 5, maximumColumns = 5, minimumRowsBelow = 3, minimumColumnsRight = 3;
    };

    int width = 500, height = 400;
    int rows = 0, columns = 0;
    bool opensAbove = false, opensLeft = false;

    static TDropdownPlacement Compute (const Input& input);
};

/** The dark backdrop a fancy drop-down list is shown in; it reports its resizing as an action message. */
class CDropdownContainer : public juce::Component, public juce::ActionBroadcaster
{
public:
    static constexpr const char* resizedMessage = "Dropdown Container Resized";

    CDropdownContainer() = default;
    explicit CDropdownContainer (const juce::String& name) : juce::Component (name) {}
    ~CDropdownContainer() override = default;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CDropdownContainer)
};

/**
    A drop-down container that asks its owner to close it ("kill dropdown") when the user presses
    outside it, gives up the focus or clicks another component while it is modal. While open, a
    20 ms timer watches the mouse: a press that began inside never closes it.
*/
class CFancyDropdownContainer : public CDropdownContainer, private juce::Timer
{
public:
    static constexpr const char* killMessage = "kill dropdown";
    static constexpr int watchIntervalMs = 20;

    explicit CFancyDropdownContainer (const juce::String& name = {}) : CDropdownContainer (name) {}
    ~CFancyDropdownContainer() override = default;

    void mouseDown (const juce::MouseEvent& e) override;
    void focusLost (juce::Component::FocusChangeType cause) override;
    void inputAttemptWhenModal() override;

    void StartWatchingMouse() { startTimer (watchIntervalMs); }
    void StopWatchingMouse() { stopTimer(); }
    bool IsWatchingMouse() const { return isTimerRunning(); }

    /** One look at the mouse (the timer's work). */
    void timerCallback() override;

private:
    bool pressedInside = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CFancyDropdownContainer)
};
