#pragma once

#include <juce_core/juce_core.h>

/**
    A folder on a nearly full disk, for tests of what a failed write leaves behind. Where the test
    may mount file systems it is a small tmpfs of its own, filled up to the room the test asks for;
    elsewhere it is an ordinary folder, and the process's file size limit (RLIMIT_FSIZE, with
    SIGXFSZ ignored) stands in for the missing room: either way a write that needs more than the
    room ends with a short write and then an error. Everything is undone when it goes.
    KORVALE_TEST_NO_MOUNT in the environment makes it take the size limit even where it could mount.
*/
class SmallDisk
{
public:
    explicit SmallDisk (const juce::File& mountPoint, juce::int64 capacity = 1024 * 1024);
    ~SmallDisk();

    juce::File GetFolder() const { return folder; }

    /** True when a real tmpfs is mounted (false: the size limit stands in). */
    bool IsRealDisk() const { return mounted; }

    /** Leaves about this many bytes for new data (a whole number of pages on a real disk). */
    void LeaveRoom (juce::int64 bytes);

    /** Takes the limits away again: any later write has all the room it needs. */
    void RemoveLimit();

private:
    juce::File folder, filler;
    bool mounted = false;
    bool limited = false;
    struct Saved;
    std::unique_ptr<Saved> saved;
};
