/*
 * Works through the main interface's queue of knob skin ids: it finds the picture list for an id,
 * writes the marked pictures to files and takes the id off the queue. Queue and lists belong to
 * the owner, which must outlive the thread.
 */
#include "KnobRingThumbnailWriterThread.h"
#include "MainInterface.h"

CKnobRingThumbnailWriterThread::CKnobRingThumbnailWriterThread (CMainInterface* ownerInterface)
    : juce::Thread ("knob-ring thumb saver thread"), owner (ownerInterface)
{
}

CKnobRingThumbnailWriterThread::~CKnobRingThumbnailWriterThread()
{
    // Raises the exit flag and waits up to five seconds, giving run() time to let go of the
    // owner's data.
    stopThread (5000);
}

// Writer thread.
void CKnobRingThumbnailWriterThread::run()
{
    if (owner == nullptr)
        return;

    const juce::ScopedLock lock (owner->skinThumbnailsLock);
    auto& queue = owner->knobRingWriteQueue;

    // The index moves only past ids that stay queued; removing entry i brings the next one into
    // its place.
    for (int i = 0; i < queue.size();)
    {
        if (owner->knobRingWriterThread == nullptr || threadShouldExit())
            return;

        TKnobRingThumbnails* list = nullptr;

        for (auto* candidate : owner->knobRingThumbnails)
            if (candidate->knobSkin != nullptr && candidate->knobSkin->skinID == queue[i])
                list = candidate;

        // A skin no longer listed stays queued for a later run; the writer never draws.
        if (list == nullptr)
        {
            ++i;
            continue;
        }

        for (auto& element : list->ringThumbnails)
        {
            if (threadShouldExit())
                break;

            if (element.needsWriting && element.thumbnail != nullptr && element.thumbnail->isValid() &&
                element.skin != nullptr)
                CMainInterface::WriteThumbnailFile (
                    *element.thumbnail,
                    CMainInterface::GetFileNameForKnobRingSkinThumbnail (*list->knobSkin, *element.skin));

            element.needsWriting = false;
        }

        queue.remove (i);
    }
}
