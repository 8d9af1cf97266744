#pragma once

#include <juce_core/juce_core.h>

/**
    The one place where the program's folders are mapped onto this platform.

    The module runtime was laid out for the macOS folders; they land here as:
      - the user's Application Support folder        -> $XDG_CONFIG_HOME or $HOME/.config
      - the machine-wide Application Support folder
        and the shared users' folder (written data)  -> $HOME/.local/share
      - the user's Logs folder                        -> $HOME/.local/state/<name>/Logs
      - shipped read-only data                        -> data/ beside the executable,
                                                         or $KORVALE_DATA_DIR
      - the bundled Java runtime                      -> $JAVA_HOME, or the JDK the program
                                                         was built against

    No other code builds a platform path: it asks here and appends only names.
*/
struct PlatformPaths
{
    /** The user's home folder. */
    static juce::File GetHomeFolder();

    /** The user's own application-data folder (settings and caches of one user). */
    static juce::File GetUserApplicationDataFolder();

    /** The folder for data the macOS build keeps machine-wide or in the shared users' folder. */
    static juce::File GetSharedDataFolder();

    /** The folder of the host runtime's own settings and logs ("Korvale"). */
    static juce::File GetHostRuntimeFolder();

    /** The log folder of an application of the given name. */
    static juce::File GetUserLogsFolder (const juce::String& applicationName);

    /** The user's documents folder. */
    static juce::File GetUserDocumentsFolder();

    /** The user's pictures folder. */
    static juce::File GetUserPicturesFolder();

    /** The shipped, read-only data folder (strings, API descriptions, skins, korvale.jar...). */
    static juce::File GetShippedDataFolder();

    /** The shipped help folder, which holds the API description files: "help" in the data folder. */
    static juce::File GetHelpFolder();

    /** The Java runtime's home folder (its libjvm.so lies in lib/server). */
    static juce::File GetJavaRuntimeFolder();

    /** The system's temporary folder ($TMPDIR or /tmp). */
    static juce::File GetTemporaryFolder();

    /** The designer's own temporary folder (background art, builds, compiled classes), which only
        this user can enter: "KorvaleModuleDesigner" in the system's temporary folder, made 0700,
        when it is a real folder of this user's that nobody else could write into; otherwise a
        fresh private folder made for this process beside it. Invalid, with a log line, when no
        private folder can be made: nothing is then written to a shared place. */
    static juce::File GetDesignerTempFolder();

    /** The folder of the designer/client channel's pipes and message files, which only this user
        can enter: "korvale" in $XDG_RUNTIME_DIR, else "korvale-<user id>" in the system's
        temporary folder, made 0700. Both instances find the same folder from the name alone.
        Invalid, with a log line, when it exists but is not a private folder of this user's. */
    static juce::File GetChannelFolder();

    /** The folder that holds the running executable. */
    static juce::File GetExecutableFolder();

    /** Turns a user-typed name into a legal file name that cannot leave its folder:
        separators, NUL and control characters and a leading "~" are replaced, and names
        that would address the folder itself or its parent ("", ".", "..") give an empty text. */
    static juce::String MakeLegalFileName (const juce::String& name);

    /** The child of a folder for a relative path taken from outside (a zip entry, a stored
        path, a server's file name). Gives an invalid File when the path is absolute or
        would leave the folder. */
    static juce::File GetConfinedChild (const juce::File& folder, const juce::String& relativePath);
};
