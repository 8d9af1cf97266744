#pragma once

#include <juce_core/juce_core.h>

class CMainInterface;

/**
    Writes the knob-ring pictures rendered in this run to their files, one queued knob skin after
    the other, then ends; the next list with new pictures starts it again. Runs on its own thread
    and holds the main interface's thumbnail lock for the whole run.
*/
class CKnobRingThumbnailWriterThread : public juce::Thread
{
public:
    explicit CKnobRingThumbnailWriterThread (CMainInterface* ownerInterface);
    ~CKnobRingThumbnailWriterThread() override;

    void run() override;

    CMainInterface* owner = nullptr;

    JUCE_DECLARE_NON_COPYABLE (CKnobRingThumbnailWriterThread)
};
