#include "ThreadsSubPane.h"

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

void CThreadsSubPane::resized()
{
    auto w = getWidth();
    auto h = getHeight();
    auto listWidth = juce::roundToInt (threadListProportion * (double) w);

    threadList.setBounds (0, 0, listWidth, h);
    resizerBar.setBounds (listWidth, 0, resizerBarWidth, h);
    callStackList.setBounds (listWidth + resizerBarWidth, 0, juce::jmax (0, w - listWidth - resizerBarWidth), h);
}

void CThreadsSubPane::OnDragPositionChanged (CPaneResizerBar* bar)
{
    if (bar != &resizerBar || getWidth() <= 0)
        return;

    auto x = juce::jlimit (minThreadListWidth, juce::jmax (minThreadListWidth, getWidth() - resizerBarWidth),
                           bar->GetPosition());
    threadListProportion = (double) x / (double) getWidth();
    resized();
}
