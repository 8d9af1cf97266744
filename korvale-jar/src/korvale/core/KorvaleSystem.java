package korvale.core;

/** The module runtime's process-wide services: folders, logging and start-up. */
public final class KorvaleSystem
{
    private static volatile boolean applicationInitialized;

    private KorvaleSystem()
    {
    }

    /** Called by the host once per engine start, after every native is bound. */
    public static void InitializeApplication()
    {
        applicationInitialized = true;
    }

    /** True once the host has started the runtime. */
    public static boolean IsApplicationInitialized()
    {
        return applicationInitialized;
    }

    /** Prepares the calling thread for signal processing. */
    public static native void PrepareProcessor();

    /** The folder of the running host program. */
    public static native String GetApplicationPath();

    /** The folder of the module runtime's libraries. */
    public static native String GetLibraryPath();

    /** The user's documents folder. */
    public static native String GetDocumentsPath();

    /** The folder recordings are written to. */
    public static native String GetRecordingPath();

    /** Writes one line to the host's log. */
    public static native void OutputDebug(String text);

    /** Writes one line to the host's log. */
    public static native void Log(String text);

    /** Writes one error line to the host's log. */
    public static native void LogError(String text);

    /** Shows a drop-down menu of the items next to the component; the chosen index or -1. */
    public static native int ShowDropDownMenu(String[] items, int tickedIndex, KorvaleComponent target);
}
