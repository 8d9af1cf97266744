/*
 * Makes writes run out of room, either by filling a small tmpfs with a filler file or by lowering
 * the process's file size limit. The constructor picks the way once, and LeaveRoom and RemoveLimit
 * follow it. The size limit holds for the whole process, so it also cuts files outside the folder
 * until RemoveLimit runs.
 */
#include "SmallDisk.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

struct SmallDisk::Saved
{
    rlimit sizeLimit{};
    struct sigaction sizeSignal
    {
    };
};

SmallDisk::SmallDisk (const juce::File& mountPoint, juce::int64 capacity)
    : folder (mountPoint), saved (std::make_unique<Saved>())
{
    folder.createDirectory();
    auto options = "size=" + juce::String (capacity);
    mounted = std::getenv ("KORVALE_TEST_NO_MOUNT") == nullptr &&
              ::mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, options.toRawUTF8()) == 0;
    filler = folder.getChildFile (".filler");
    getrlimit (RLIMIT_FSIZE, &saved->sizeLimit);
}

SmallDisk::~SmallDisk()
{
    RemoveLimit();

    if (mounted)
        ::umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);
}

void SmallDisk::LeaveRoom (juce::int64 bytes)
{
    // Undoes an earlier call first; otherwise the signal action saved below would be the ignoring
    // one, and the original would be lost.
    RemoveLimit();

    if (! mounted)
    {
        // The size a file may reach stands in for the room left: a write past it is cut short.
        struct sigaction ignore
        {
        };
        // The default action of SIGXFSZ ends the process; ignored, the write fails with an error
        // instead.
        ignore.sa_handler = SIG_IGN;
        sigaction (SIGXFSZ, &ignore, &saved->sizeSignal);

        auto limit = saved->sizeLimit;
        // Only the soft limit drops. The hard limit stays, so an unprivileged process can raise it
        // again.
        limit.rlim_cur = (rlim_t) bytes;
        setrlimit (RLIMIT_FSIZE, &limit);
        limited = true;
        return;
    }

    // Filled to the last page, then given back the room asked for.
    auto fd = ::open (filler.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);

    if (fd < 0)
        return;

    std::vector<char> block (4096, 'f');
    off_t size = 0;

    for (;;)
    {
        auto written = ::write (fd, block.data(), block.size());

        if (written <= 0)
            break;

        // Counts what was really written, as the last write may be short. From a filler of 1048576
        // bytes, a request for 8192 leaves 1040384.
        size += written;
    }

    ::ftruncate (fd, std::max<off_t> (0, size - (off_t) bytes));
    ::close (fd);
}

void SmallDisk::RemoveLimit()
{
    if (mounted)
        filler.deleteFile();

    if (limited)
    {
        setrlimit (RLIMIT_FSIZE, &saved->sizeLimit);
        sigaction (SIGXFSZ, &saved->sizeSignal, nullptr);
        limited = false;
    }
}
