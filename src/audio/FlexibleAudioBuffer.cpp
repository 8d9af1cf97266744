/*
 * Keeps float samples in one contiguous block, adding at the end and closing the gap when the
 * front is dropped, so readers get a plain array. The double version only allocates and frees its
 * storage.
 */
#include "FlexibleAudioBuffer.h"

#include <cstring>

// Storage is left unwritten: only the counted samples are ever read, and pages never touched
// cost nothing (the designer makes several of these queues at start-up).
FlexibleAudioBuffer::FlexibleAudioBuffer (int initialCapacity)
    : storage (initialCapacity > 0 ? new float[(size_t) initialCapacity] : nullptr),
      capacity (initialCapacity > 0 ? initialCapacity : 0)
{
}

FlexibleAudioBuffer::~FlexibleAudioBuffer()
{
    delete[] storage;
}

// A growing append frees the old block before it copies the new samples, so samples must not point
// into this queue, and pointers taken from GetSamples() earlier are no longer valid.
void FlexibleAudioBuffer::Append (const float* samples, int n)
{
    if (n <= 0)
        return;

    // With 100 samples in a capacity of 512, 412 more still fit; 480 more need 580, which becomes
    // the new capacity.
    if (count + n > capacity)
    {
        // Exactly what is needed: a steady block size settles after one growth.
        auto* grown = new float[(size_t) (count + n)]();

        if (storage != nullptr)
            std::memcpy (grown, storage + startOffset, sizeof (float) * (size_t) (capacity - startOffset));
        else
            count = 0;

        delete[] storage;
        storage = grown;
        capacity = count + n;
        startOffset = 0;
    }
    else if (startOffset != 0 && count + n > capacity - startOffset)
    {
        std::memmove (storage, storage + startOffset, sizeof (float) * (size_t) count);
        startOffset = 0;
    }

    auto* target = storage + startOffset + count;

    if (samples != nullptr)
        std::memcpy (target, samples, sizeof (float) * (size_t) n);
    else
        std::memset (target, 0, sizeof (float) * (size_t) n);

    count += n;
}

void FlexibleAudioBuffer::DropFront (int first)
{
    // Of 10 samples, dropping 4 moves the other 6 to the start; dropping 10 or more just empties
    // the queue. The two ranges may overlap, hence memmove.
    if (count - first > 0)
    {
        std::memmove (storage, storage + startOffset + first, sizeof (float) * (size_t) (count - first));
        count -= first;
    }
    else
    {
        count = 0;
    }

    startOffset = 0;
}

//==============================================================================
FlexibleAudioDoubleBuffer::FlexibleAudioDoubleBuffer (int initialCapacity)
    : storage (initialCapacity > 0 ? new double[(size_t) initialCapacity] : nullptr),
      capacity (initialCapacity > 0 ? initialCapacity : 0)
{
}

FlexibleAudioDoubleBuffer::~FlexibleAudioDoubleBuffer()
{
    delete[] storage;
}
