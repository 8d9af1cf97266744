#pragma once

#include "core/GlobalsClient.h"
#include "designer_ui/OruListbox.h"
#include "designer_ui/PaneResizerBar.h"

/**
    The threads view of the output pane: the debugged program's threads on the left and the
    selected thread's call stack on the right, with a bar between them that the user drags.

    Message thread only.
*/
class CThreadsSubPane : public juce::Component,
                        public CGlobalsClient,
                        public COruListbox::Listener,
                        public CPaneResizerBar::Listener
{
public:
    explicit CThreadsSubPane (CGlobalsServer* server);
    ~CThreadsSubPane() override;

    COruListbox& GetThreadList() { return threadList; }
    COruListbox& GetCallStackList() { return callStackList; }
    CPaneResizerBar& GetResizerBar() { return resizerBar; }

    /** The thread list's share of the width. */
    double GetThreadListProportion() const { return threadListProportion; }

    void resized() override;
    void OnDragPositionChanged (CPaneResizerBar* bar) override;

    /** The thread list is never dragged narrower than this. */
    static constexpr int minThreadListWidth = 150;

    /** The bar's thickness; it stands right of the thread list. */
    static constexpr int resizerBarWidth = 2;

private:
    COruListbox threadList{ {} };
    COruListbox callStackList{ {} };
    CPaneResizerBar resizerBar{ true };
    double threadListProportion = 0.4;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CThreadsSubPane)
};
