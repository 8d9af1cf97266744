#pragma once

#include "core/GlobalsClient.h"
#include "debugger/DebuggerRecords.h"
#include "designer_ui/OruListbox.h"
#include "designer_ui/PaneResizerBar.h"

/**
    The threads view of the output pane: the debugged program's threads on the left and the
    selected thread's call stack on the right, with a bar between them that the user drags.
    Selecting a thread lists its frames and reports the innermost one; selecting a frame reports
    that frame.

    Message thread only.
*/
class CThreadsSubPane : public juce::Component,
                        public CGlobalsClient,
                        public COruListbox::Listener,
                        public CPaneResizerBar::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnNewStackFrameSelected (const TLocation& frame, juce::int64 frameID) = 0;
    };

    explicit CThreadsSubPane (CGlobalsServer* server);
    ~CThreadsSubPane() override;

    void AddListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void RemoveListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

    COruListbox& GetThreadList() { return threadList; }
    COruListbox& GetCallStackList() { return callStackList; }
    CPaneResizerBar& GetResizerBar() { return resizerBar; }

    /** The thread list's share of the width. */
    double GetThreadListProportion() const { return splitFraction; }

    /** The JDWP id of the thread whose call stack is shown; 0 for none. */
    juce::int64 GetSelectedThreadID() const { return selectedThreadID; }
    void ClearSelectedThreadID() { selectedThreadID = 0; }

    /** Empties both lists. */
    void ClearLists();

    void resized() override;
    void OnNewRowSelected (COruListbox* list, int row, juce::Uuid rowID, const juce::String& text) override;
    void OnDragPositionChanged (CPaneResizerBar* bar) override;

    /** Neither list is dragged narrower than this. */
    static constexpr int minListWidth = 150;

    /** The bar's thickness; it stands right of the thread list. */
    static constexpr int resizerBarWidth = 2;

    /** How long a thread selection waits for a call stack not read yet. */
    static constexpr int callStackWaitMs = 10;

private:
    void ReportFrame (const TStackFrame& frame);

    COruListbox threadList{ {} };
    COruListbox callStackList{ {} };
    CPaneResizerBar resizerBar{ true };
    double splitFraction = 0.4;
    juce::int64 selectedThreadID = 0;
    juce::Array<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CThreadsSubPane)
};
