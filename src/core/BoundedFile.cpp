#include "BoundedFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** A descriptor closed on every way out. */
struct OpenedFile
{
    explicit OpenedFile (const juce::File& file)
        // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for one.
        : fd (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY))
    {
    }

    ~OpenedFile()
    {
        if (fd >= 0)
            ::close (fd);
    }

    OpenedFile (const OpenedFile&) = delete;
    OpenedFile& operator= (const OpenedFile&) = delete;

    int fd;
};

juce::Result Failed (const juce::File& file, const juce::String& why)
{
    return juce::Result::fail (file.getFullPathName() + ": " + why);
}
} // namespace

juce::Result BoundedFile::Read (const juce::File& file, size_t maxBytes, juce::MemoryBlock& bytes)
{
    bytes.reset();

    if (file == juce::File())
        return juce::Result::fail ("no file to read");

    OpenedFile opened (file);

    if (opened.fd < 0)
        return Failed (file, "could not be opened (" + juce::String (std::strerror (errno)) + ")");

    struct stat info
    {
    };

    if (::fstat (opened.fd, &info) != 0 || ! S_ISREG (info.st_mode))
        return Failed (file, "is not a regular file");

    if (info.st_size < 0 || (juce::uint64) info.st_size > (juce::uint64) maxBytes)
        return Failed (file, "is larger than " + juce::String ((juce::int64) maxBytes) + " bytes");

    // The size is only a first guess: the file may change while it is read. One byte more than
    // the bound is asked for, so a file that grew is seen as too large rather than cut short.
    juce::MemoryBlock read ((size_t) info.st_size + 1);
    size_t used = 0;

    for (;;)
    {
        if (used == read.getSize())
        {
            if (used > maxBytes)
                break;

            read.setSize (juce::jmin (maxBytes + 1, juce::jmax (used * 2, (size_t) 4096)));
        }

        auto got = ::read (opened.fd, static_cast<char*> (read.getData()) + used, read.getSize() - used);

        if (got < 0 && errno == EINTR)
            continue;

        if (got < 0)
            return Failed (file, "could not be read (" + juce::String (std::strerror (errno)) + ")");

        if (got == 0)
            break;

        used += (size_t) got;
    }

    if (used > maxBytes)
        return Failed (file, "is larger than " + juce::String ((juce::int64) maxBytes) + " bytes");

    read.setSize (used);
    bytes.swapWith (read);
    return juce::Result::ok();
}

bool BoundedFile::IsRegularFile (const juce::File& file)
{
    if (file == juce::File())
        return false;

    OpenedFile opened (file);
    struct stat info
    {
    };

    return opened.fd >= 0 && ::fstat (opened.fd, &info) == 0 && S_ISREG (info.st_mode);
}
