#pragma once

#include <juce_data_structures/juce_data_structures.h>

/**
    The one way the program writes a file it saves: the new content goes into a hidden
    temporary file in the target's folder, every write, the flush to the disk and the close are
    checked, and only a complete file is renamed over the old one, which nothing touches before.
    A failed write (a full disk, a size limit, a missing folder) leaves the old file as it was and
    the temporary file removed.

    A target that is a symbolic link is written through to the file the link leads to, so the
    link stays a link, unless the write is told to replace links (for files the program makes
    beside another, whose links it never asked for); a file that exists keeps its permission bits
    (and its owner where the process may set it).

    The temporary file's name carries the writing process's id, so that one a killed process left
    behind is known and cleared (ClearStaleTemporaries).
*/
struct AtomicFile
{
    /** Writes the new content; false when it could not be produced. */
    using Writer = std::function<bool (juce::OutputStream&)>;

    /** The permission bits argument that lets an existing file keep its own bits and gives a new
        one the process's default; any other value is given to the file whatever it had. */
    static constexpr int usualMode = -1;

    /** For Copy only: the copy takes the source's permission bits. */
    static constexpr int sourceMode = -2;

    /** What a write does with a target that is a symbolic link. */
    enum class Links
    {
        writeThrough, // the file the link leads to is replaced; the link stays
        replace       // the link itself is replaced by the new file; what it led to is untouched
    };

    static juce::Result Write (const juce::File& target, const Writer& write, int mode = usualMode,
                               Links links = Links::writeThrough);

    /** Where a write keeps the file it replaces, and how that went. */
    struct Backup
    {
        juce::File file;                          // its name; a link of that name is replaced, not followed
        juce::Result result = juce::Result::ok(); // set by the write when there was a file to keep
    };

    /** Write, with the file being replaced (when there is one) kept as backup.file once the new
        content is complete: the backup is that file itself, so it keeps the content, the
        permission bits and the owner the file had. Only where the file cannot simply take the
        backup's name as well (another file system, more names of its own) is it copied, with its
        permission bits. A backup that fails leaves the write to go on. */
    static juce::Result Write (const juce::File& target, const Writer& write, Backup& backup, int mode = usualMode,
                               Links links = Links::writeThrough);
    static juce::Result WriteData (const juce::File& target, const void* data, size_t size, int mode = usualMode,
                                   Links links = Links::writeThrough);
    static juce::Result WriteText (const juce::File& target, const juce::String& text, int mode = usualMode,
                                   Links links = Links::writeThrough);

    /** The largest file Copy reads: no file the program copies is larger than a project can be. */
    static constexpr size_t maxCopyBytes = (size_t) 256 << 20;

    /** Writes the whole content of source into target (an empty source gives an empty file). A
        source that is not a regular file, or larger than maxCopyBytes, is refused. */
    static juce::Result Copy (const juce::File& source, const juce::File& target, int mode = usualMode,
                              Links links = Links::writeThrough);

    /** Removes the temporary files of this class's writes in the folder that no write will
        finish: those of a process that is gone, and any older than a day (a process id can come
        back). Only regular files of this user with the temporary files' name form are touched.
        Returns how many were removed. */
    static int ClearStaleTemporaries (const juce::File& folder);

    /** Writes a properties file in the framework's XML layout (which its loader reads back) and
        marks it saved. Files written this way are made with `doNotSave` set, so that the
        framework never writes them itself. */
    static juce::Result WriteProperties (juce::PropertiesFile& file, int mode = usualMode);

    /** The file a write to target replaces: target itself, or the file its links lead to. */
    static juce::File ResolveLinks (const juce::File& target);

    /** True when the file exists and its permission bits let nobody write it (as chmod 0444
        leaves it), or when this process may not write it. */
    static bool IsWriteProtected (const juce::File& file);
};
