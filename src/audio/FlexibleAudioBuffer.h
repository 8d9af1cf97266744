#pragma once

/**
    A growable first-in first-out store of float samples: the resampler's input queue.

    The valid samples are storage[startOffset] to storage[startOffset + count - 1]. Appending grows
    the storage to exactly what is needed, never more, so a steady block size allocates only once.
    No lock: one thread at a time.
*/
class FlexibleAudioBuffer
{
public:
    explicit FlexibleAudioBuffer (int initialCapacity);
    virtual ~FlexibleAudioBuffer();

    /** Appends `n` samples (or `n` zeros when `samples` is null). */
    void Append (const float* samples, int n);

    /** Appends `n` zero samples. */
    void AddSilence (int n) { Append (nullptr, n); }

    /** Forgets the samples before index `first`; the queue starts at index 0 afterwards. */
    void DropFront (int first);

    /** Empties the queue without freeing its storage. */
    void Clear() { count = startOffset = 0; }

    const float* GetSamples() const { return storage + startOffset; }
    int GetCount() const { return count; }
    int GetCapacity() const { return capacity; }
    int GetStartOffset() const { return startOffset; }

private:
    float* storage = nullptr;
    int capacity = 0;
    int count = 0;
    int startOffset = 0;

    FlexibleAudioBuffer (const FlexibleAudioBuffer&) = delete;
    FlexibleAudioBuffer& operator= (const FlexibleAudioBuffer&) = delete;
};

/** The same store with double samples; the resampler keeps one in reserve. */
class FlexibleAudioDoubleBuffer
{
public:
    explicit FlexibleAudioDoubleBuffer (int initialCapacity);
    virtual ~FlexibleAudioDoubleBuffer();

    int GetCapacity() const { return capacity; }
    int GetCount() const { return count; }

private:
    double* storage = nullptr;
    int capacity = 0;
    int count = 0;
    int startOffset = 0;

    FlexibleAudioDoubleBuffer (const FlexibleAudioDoubleBuffer&) = delete;
    FlexibleAudioDoubleBuffer& operator= (const FlexibleAudioDoubleBuffer&) = delete;
};
