#include "AtomicFile.h"
#include "core/BoundedFile.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::String ErrorText (int error)
{
    return juce::String (std::strerror (error));
}

/**
    An output stream on a file descriptor that remembers the first failure: unlike the
    framework's file stream it counts a short write as what it is, keeps writing the rest
    until the system refuses it, and reports the flush to the disk and the close.
*/
class CheckedFileStream : public juce::OutputStream
{
public:
    explicit CheckedFileStream (int fileDescriptor) : fd (fileDescriptor) { buffer.ensureSize (bufferSize); }

    ~CheckedFileStream() override
    {
        if (fd >= 0)
            ::close (fd);
    }

    bool write (const void* data, size_t size) override
    {
        if (failed())
            return false;

        if (used + size > bufferSize && ! FlushBuffer())
            return false;

        if (size >= bufferSize)
        {
            if (! WriteAll (data, size))
                return false;
        }
        else
        {
            std::memcpy (static_cast<char*> (buffer.getData()) + used, data, size);
            used += size;
        }

        position += (juce::int64) size;
        return true;
    }

    void flush() override { FlushBuffer(); }

    juce::int64 getPosition() override { return position; }

    bool setPosition (juce::int64 newPosition) override
    {
        if (! FlushBuffer() || ::lseek (fd, (off_t) newPosition, SEEK_SET) < 0)
            return Fail (errno != 0 ? ErrorText (errno) : "cannot seek");

        position = newPosition;
        return true;
    }

    /** Writes what is buffered, makes it reach the disk and closes the file; the first failure
        of the whole write, if any, is the answer. */
    juce::Result Finish()
    {
        FlushBuffer();

        if (! failed() && ::fsync (fd) != 0 && errno != EINVAL)
            Fail ("could not flush to the disk (" + ErrorText (errno) + ")");

        auto closed = ::close (fd);
        auto closeError = errno;
        fd = -1;

        if (! failed() && closed != 0)
            Fail ("could not close (" + ErrorText (closeError) + ")");

        return failed() ? juce::Result::fail (error) : juce::Result::ok();
    }

private:
    static constexpr size_t bufferSize = 65536;

    bool failed() const { return error.isNotEmpty(); }

    bool Fail (const juce::String& text)
    {
        if (! failed())
            error = text;

        return false;
    }

    bool FlushBuffer()
    {
        if (used == 0 || failed())
            return ! failed();

        auto ok = WriteAll (buffer.getData(), used);
        used = 0;
        return ok;
    }

    // A short write is followed by another for the rest: the system then says why it stopped.
    bool WriteAll (const void* data, size_t size)
    {
        auto* bytes = static_cast<const char*> (data);

        while (size > 0)
        {
            auto written = ::write (fd, bytes, size);

            if (written < 0)
            {
                if (errno == EINTR)
                    continue;

                return Fail ("could not write (" + ErrorText (errno) + ")");
            }

            if (written == 0)
                return Fail ("could not write (no progress)");

            bytes += written;
            size -= (size_t) written;
        }

        return true;
    }

    int fd = -1;
    juce::MemoryBlock buffer;
    size_t used = 0;
    juce::int64 position = 0;
    juce::String error;
};

juce::Result Failed (const juce::File& target, const juce::String& what)
{
    return juce::Result::fail (target.getFullPathName() + ": " + what);
}

const char* const temporarySuffix = ".tmp";

/** A name for a hidden file beside the target, only this process's:
    "." + the target's name + "." + the process id + "-" + a random number + ".tmp". */
juce::File TemporaryNameBeside (const juce::File& target, juce::Random& random)
{
    return target.getSiblingFile ("." + target.getFileName() + "." + juce::String ((int) ::getpid()) + "-" +
                                  juce::String::toHexString (random.nextInt64()) + temporarySuffix);
}

/** A new hidden file beside the target; -1 with errno when none could be made. */
int CreateTemporaryBeside (const juce::File& target, int mode, juce::File& temporary)
{
    juce::Random random; // one of its own: files are written from more than one thread

    for (int attempt = 0; attempt < 100; ++attempt)
    {
        temporary = TemporaryNameBeside (target, random);
        auto fd = ::open (temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          (mode_t) mode);

        if (fd >= 0 || errno != EEXIST)
            return fd;
    }

    return -1;
}

void SyncFolder (const juce::File& folder)
{
    auto fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (fd >= 0)
    {
        ::fsync (fd);
        ::close (fd);
    }
}

/** Keeps the regular file `real` (whose status is `info`) as `backup`. The file takes the backup's
    name as well, which the rename of the new content then leaves as its only name: no byte is
    copied and the backup is the old file with its bits and owner. A file on another file system,
    or one with more names than its own, is copied instead. */
juce::Result KeepAsBackup (const juce::File& real, const struct stat& info, const juce::File& backup, bool& linked)
{
    linked = false;
    struct stat existing
    {
    };

    if (::lstat (backup.getFullPathName().toRawUTF8(), &existing) == 0 && S_ISDIR (existing.st_mode))
        return Failed (backup, "is a folder");

    if (info.st_nlink == 1)
    {
        juce::Random random;

        for (int attempt = 0; attempt < 100; ++attempt)
        {
            const auto temporary = TemporaryNameBeside (backup, random);

            if (::link (real.getFullPathName().toRawUTF8(), temporary.getFullPathName().toRawUTF8()) != 0)
            {
                if (errno == EEXIST)
                    continue;

                break;
            }

            if (::rename (temporary.getFullPathName().toRawUTF8(), backup.getFullPathName().toRawUTF8()) != 0)
            {
                auto error = errno;
                ::unlink (temporary.getFullPathName().toRawUTF8());
                return Failed (backup, "could not replace it (" + ErrorText (error) + ")");
            }

            linked = true;
            return juce::Result::ok();
        }
    }

    return AtomicFile::Copy (real, backup, (int) (info.st_mode & 07777), AtomicFile::Links::replace);
}
} // namespace

juce::File AtomicFile::ResolveLinks (const juce::File& target)
{
    auto file = target;

    // Followed as far as the system would before it gives up on a loop.
    for (int depth = 0; depth < 40; ++depth)
    {
        struct stat info
        {
        };

        if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISLNK (info.st_mode))
            return file;

        char link[PATH_MAX];
        auto length = ::readlink (file.getFullPathName().toRawUTF8(), link, sizeof (link) - 1);

        if (length <= 0)
            return file;

        auto text = juce::String::fromUTF8 (link, (int) length);
        file = text.startsWithChar ('/') ? juce::File (text) : file.getParentDirectory().getChildFile (text);
    }

    return file;
}

bool AtomicFile::IsWriteProtected (const juce::File& file)
{
    auto real = ResolveLinks (file);
    struct stat info
    {
    };

    if (::stat (real.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
        return false;

    return (info.st_mode & 0222) == 0 || ::access (real.getFullPathName().toRawUTF8(), W_OK) != 0;
}

juce::Result AtomicFile::Write (const juce::File& target, const Writer& write, int mode, Links links)
{
    Backup none;
    return Write (target, write, none, mode, links);
}

juce::Result AtomicFile::Write (const juce::File& target, const Writer& write, Backup& backup, int mode, Links links)
{
    if (target == juce::File())
        return juce::Result::fail ("no file to write");

    auto real = links == Links::writeThrough ? ResolveLinks (target) : target;

    // A replaced link is looked at itself: the bits and the kind of what it leads to do not matter.
    struct stat old
    {
    };
    auto found = links == Links::writeThrough ? ::stat (real.getFullPathName().toRawUTF8(), &old) == 0
                                              : ::lstat (real.getFullPathName().toRawUTF8(), &old) == 0;

    if (found && S_ISDIR (old.st_mode))
        return Failed (real, "is a folder");

    if (! real.getParentDirectory().isDirectory())
        return Failed (real, "its folder does not exist");

    auto existed = found && S_ISREG (old.st_mode);

    // Made with the process's default bits; any other bits are set before a byte is written.
    juce::File temporary;
    auto fd = CreateTemporaryBeside (real, mode >= 0 ? 0600 : 0666, temporary);

    if (fd < 0)
        return Failed (real, "could not create a file beside it (" + ErrorText (errno) + ")");

    if (mode >= 0)
        ::fchmod (fd, (mode_t) mode);
    else if (existed)
    {
        ::fchmod (fd, old.st_mode & 07777);

        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
            if (::fchown (fd, old.st_uid, old.st_gid) != 0)
                ::fchown (fd, (uid_t) -1, old.st_gid);
    }

    CheckedFileStream stream (fd);
    auto produced = write (stream);
    auto result = stream.Finish();

    if (result.wasOk() && ! produced)
        result = juce::Result::fail ("the content could not be produced");

    if (result.failed())
    {
        ::unlink (temporary.getFullPathName().toRawUTF8());
        return Failed (real, result.getErrorMessage());
    }

    auto backupLinked = false;

    if (existed && backup.file != juce::File())
        backup.result = KeepAsBackup (real, old, backup.file, backupLinked);

    if (::rename (temporary.getFullPathName().toRawUTF8(), real.getFullPathName().toRawUTF8()) != 0)
    {
        auto error = errno;
        ::unlink (temporary.getFullPathName().toRawUTF8());
        return Failed (real, "could not replace it (" + ErrorText (error) + ")");
    }

    // One flush of the folder's entries makes the new file and a backup beside it last.
    SyncFolder (real.getParentDirectory());

    if (backupLinked && backup.file.getParentDirectory() != real.getParentDirectory())
        SyncFolder (backup.file.getParentDirectory());

    return juce::Result::ok();
}

juce::Result AtomicFile::WriteData (const juce::File& target, const void* data, size_t size, int mode, Links links)
{
    return Write (
        target, [data, size] (juce::OutputStream& out) { return size == 0 || out.write (data, size); }, mode, links);
}

juce::Result AtomicFile::WriteText (const juce::File& target, const juce::String& text, int mode, Links links)
{
    return WriteData (target, text.toRawUTF8(), text.getNumBytesAsUTF8(), mode, links);
}

juce::Result AtomicFile::Copy (const juce::File& source, const juce::File& target, int mode, Links links)
{
    juce::MemoryBlock bytes;

    if (auto read = BoundedFile::Read (source, maxCopyBytes, bytes); read.failed())
        return juce::Result::fail (read.getErrorMessage());

    if (mode == sourceMode)
    {
        struct stat info
        {
        };
        mode = ::stat (source.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 07777) : usualMode;
    }

    return WriteData (target, bytes.getData(), bytes.getSize(), mode, links);
}

int AtomicFile::ClearStaleTemporaries (const juce::File& folder)
{
    constexpr juce::int64 staleAfterSeconds = 24 * 60 * 60, staleWithoutPidSeconds = 60 * 60;
    const auto now = (juce::int64)::time (nullptr);
    int removed = 0;

    if (! folder.isDirectory())
        return 0;

    for (const auto& entry :
         juce::RangedDirectoryIterator (folder, false, ".*" + juce::String (temporarySuffix), juce::File::findFiles))
    {
        const auto file = entry.getFile();
        const auto name = file.getFileName();

        // "." + name + "." + pid + "-" + hex + ".tmp"; the older form had no process id.
        const auto stem = name.dropLastCharacters ((int) std::strlen (temporarySuffix));
        const auto tag = stem.fromLastOccurrenceOf (".", false, false);
        const auto pidText = tag.upToFirstOccurrenceOf ("-", false, false);
        const auto hexText = tag.fromFirstOccurrenceOf ("-", false, false);
        const auto withPid = tag.containsChar ('-') && pidText.containsOnly ("0123456789") && pidText.isNotEmpty() &&
                             pidText.length() <= 10;
        const auto randomPart = withPid ? hexText : tag;

        if (! name.startsWithChar ('.') || stem.lastIndexOfChar ('.') < 2 || randomPart.isEmpty() ||
            randomPart.length() > 16 || ! randomPart.containsOnly ("0123456789abcdef"))
            continue;

        struct stat info
        {
        };

        if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode) ||
            info.st_uid != ::geteuid())
            continue;

        const auto ageSeconds = now - (juce::int64) info.st_mtime;
        const auto pid = withPid ? (pid_t) pidText.getLargeIntValue() : (pid_t) 0;

        // Without a process id to ask (the older form), an hour without a write is proof enough.
        const auto writerGone =
            withPid ? pid <= 0 || (::kill (pid, 0) != 0 && errno == ESRCH) : ageSeconds > staleWithoutPidSeconds;

        if ((writerGone || ageSeconds > staleAfterSeconds) && ::unlink (file.getFullPathName().toRawUTF8()) == 0)
            ++removed;
    }

    return removed;
}

juce::Result AtomicFile::WriteProperties (juce::PropertiesFile& file, int mode)
{
    // The layout the framework's loader reads: one VALUE element a key, its text in "val", or
    // a value that is itself XML as the element's child.
    juce::XmlElement document ("PROPERTIES");
    {
        const juce::ScopedLock hold (file.getLock());
        auto& values = file.getAllProperties();

        for (int i = 0; i < values.size(); ++i)
        {
            auto* entry = document.createNewChildElement ("VALUE");
            entry->setAttribute ("name", values.getAllKeys()[i]);

            if (auto nested = juce::parseXML (values.getAllValues()[i]))
                entry->addChildElement (nested.release());
            else
                entry->setAttribute ("val", values.getAllValues()[i]);
        }
    }

    auto result = Write (
        file.getFile(),
        [&document] (juce::OutputStream& out)
        {
            document.writeTo (out);
            return true;
        },
        mode);

    if (result.wasOk())
        file.setNeedsToBeSaved (false);

    return result;
}
