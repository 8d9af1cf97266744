/*
 * Lays out two lists around a draggable bar and fills the call stack list when a thread row is
 * selected. Rows are tied to the debugger's records by uuid, so a selection is looked up by id and
 * not by row number. The thread branch stores selectedThreadID, which the frame branch later uses
 * to fetch the cached stack. Both branches can end in ReportFrame, which passes a frame's location
 * and id to the listeners.
 */
#include "ThreadsSubPane.h"
#include "debugger/AutoCriticalSection.h"
#include "debugger/DebugComm.h"

CThreadsSubPane::CThreadsSubPane (CGlobalsServer* server) : CGlobalsClient (server)
{
    threadList.AddListener (this);
    callStackList.AddListener (this);
    resizerBar.AddListener (this);

    addAndMakeVisible (threadList);
    addAndMakeVisible (resizerBar);
    addAndMakeVisible (callStackList);
}

CThreadsSubPane::~CThreadsSubPane()
{
    resizerBar.RemoveListener (this);
    callStackList.RemoveListener (this);
    threadList.RemoveListener (this);
}

void CThreadsSubPane::ClearLists()
{
    for (auto* list : { &threadList, &callStackList })
    {
        list->GetModel()->ClearItems();
        list->RequestUpdateContent();
    }
}

void CThreadsSubPane::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto listWidth = (int) (w * splitFraction);

    threadList.setBounds (0, 0, listWidth, h);
    resizerBar.setBounds (listWidth, 0, resizerBarWidth, h);
    callStackList.setBounds (listWidth + resizerBarWidth, 0, w - listWidth - resizerBarWidth, h);
}

void CThreadsSubPane::OnDragPositionChanged (CPaneResizerBar*)
{
    const auto w = getWidth();

    if (w < 1)
        return;

    auto p = resizerBar.GetPosition();

    // With a width of 500 and the bar 2 wide, a drag to 100 stops at 150 and one to 400 stops at
    // 348, which leaves 150 for the call stack.
    if (p < minListWidth)
        p = minListWidth;
    else if (w - p - resizerBar.getWidth() < minListWidth)
        p = w - resizerBar.getWidth() - minListWidth;

    if (p == resizerBar.getX())
        return;

    resizerBar.setTopLeftPosition (p, resizerBar.getY());
    splitFraction = (double) p / (double) w;
    threadList.setSize (p, threadList.getHeight());
    const auto x = p + resizerBar.getWidth();
    callStackList.setBounds (x, callStackList.getY(), w - x, callStackList.getHeight());
    repaint();
}

void CThreadsSubPane::ReportFrame (const TStackFrame& frame)
{
    // Counts down and rechecks the size before each access, since a listener may remove itself or
    // others during the callback.
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->OnNewStackFrameSelected (frame.location, frame.frameID);
}

void CThreadsSubPane::OnNewRowSelected (COruListbox* list, int row, juce::Uuid rowID, const juce::String&)
{
    auto* debugComm = globalsServer != nullptr ? globalsServer->GetDebuggerComm() : nullptr;

    if (row < 0 || debugComm == nullptr)
        return;

    if (list == &threadList)
    {
        auto* model = callStackList.GetModel();
        model->ClearItems();
        callStackList.RequestUpdateContent();
        selectedThreadID = 0;

        TCallStack stack;
        bool threadFound = false;

        if (! rowID.isNull())
        {
            // Held while the thread records are walked; stack is filled here so that the rows
            // below are built after the lock is released.
            const CAutoCriticalSection lock (&debugComm->m_debuggerLock, "GetCachedCallStack", 2000);

            for (auto* thread : debugComm->GetThreadInfo()->threads)
            {
                if (thread == nullptr || thread->uuid != rowID)
                    continue;

                threadFound = true;
                stack = thread->callStack;
                selectedThreadID = thread->threadID;

                if (! thread->callStack.bValid)
                {
                    debugComm->GetCallStack (thread->threadID, thread->callStack, callStackWaitMs);

                    // The wait may have handled events that rebuilt the list.
                    auto& threads = debugComm->GetThreadInfo()->threads;

                    // The pointer is looked up before it is dereferenced, as a rebuilt list may
                    // have deleted the record. If the stack is still not valid, the local one
                    // stays invalid too.
                    if (threads.contains (thread) && thread->callStack.bValid)
                        stack = thread->callStack;
                }

                // Leaves the loop at once, since a rebuild during the wait would make its
                // iterators stale.
                break;
            }
        }

        if (threadFound && ! stack.frames.isEmpty())
        {
            for (int i = 0; i < stack.frames.size(); ++i)
            {
                auto* frame = stack.frames.getUnchecked (i);
                model->AppendItem (frame->friendlyName, frame->uuid, nullptr);
                callStackList.RequestUpdateContent();

                if (i == 0)
                    ReportFrame (*frame);
            }

            return;
        }

        // Pending means the thread was found but its stack did not arrive within the wait; an
        // unknown thread, a null row id or a valid but empty stack gives the other text.
        const auto message = threadFound && ! stack.bValid ? "call stack pending" : "no call stack";
        model->AppendItem (juce::translate (message), juce::Uuid::null(), nullptr);
        callStackList.RequestUpdateContent();
        return;
    }

    if (list == &callStackList)
    {
        TCallStack stack;
        debugComm->GetCachedCallStack (selectedThreadID, stack);

        // A row whose frame is no longer in the cached stack matches nothing and is not reported.
        for (auto* frame : stack.frames)
        {
            if (frame != nullptr && frame->uuid == rowID)
            {
                ReportFrame (*frame);
                return;
            }
        }
    }
}
