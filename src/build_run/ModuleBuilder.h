#pragma once

#include "CompilerLauncherThread.h"
#include "JdkToolRun.h"

class CGlobalsServer;

/**
    Builds the module: compiles its Java source with the JDK's javac and packs the classes into
    "<Class>.jar" with the jar tool, in the module's build folder (a folder named after the class
    in the designer's temporary folder).

    The tools run inside the process's Java virtual machine when it is the chosen JDK's own and
    holds them (`JdkToolRun`), which spares each foreground build two virtual machine start-ups;
    otherwise (a background build, another JDK chosen, the tools module missing, the virtual
    machine under a debugger) they run as child processes. Either way they get the same arguments, and their output and
   exit codes are handled alike.

    A build request is taken on the message thread; a launcher thread writes the sources and
    starts the compiler, reader threads (or the tool run's thread) collect each tool's output and
    end, and everything they report is handled on the message thread: the message thread never
    waits for a tool. A builder that goes while a tool runs stops a child process and abandons a
    run in the virtual machine, whose result is then dropped; the next build in the same folder
    waits until the abandoned run has left it.

    The source pane owns one and passes its listeners' calls on; what the build takes from the
    source pane (the module source text, the extra Java and jar files) and the debugger start
    are virtual, for the owner to supply.
*/
class CModuleBuilder : public juce::ActionListener
{
public:
    explicit CModuleBuilder (CGlobalsServer* server);
    ~CModuleBuilder() override;

    /** Told of a build's progress, on the message thread, the last registered first. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnBuildStarting() {}
        virtual void OnBuildOutputReceived (const juce::String& text) {}
        virtual void OnBuildFinished (bool succeeded, const juce::String& jarPath) {}

        /** The start-up probe has just told the hub the Java version. */
        virtual void OnJavaVersionKnown() {}
    };

    void AddListener (Listener* listener) { listeners.add (listener); }
    void RemoveListener (Listener* listener) { listeners.remove (listener); }

    /** An extra Java file of the module: the editor's file name and text; the build sets its copy's path. */
    struct TExtraJavaFile
    {
        juce::String fileName;
        juce::String text;
        juce::String buildCopyPath;
    };

    //==============================================================================
    /** Asks for a build; message thread. During a background build the request is queued. */
    void Compile (bool debug, bool background);

    /** Prepares the build and starts the compiler; the launcher's thread. */
    void CompileDirect (bool debug, bool background);

    /** Starts the "-version" probes of java and javac, whose answers let builds run, unless they
        are running already; message thread. The processes are started on a thread of their own,
        which then also readies the tools in the virtual machine. A build asked for before the
        answers waits for them. */
    void StartVersionProbes();

    /** After a background build: starts the debugger in browse-only mode when it succeeded. */
    void OnBackgroundCompileComplete (bool succeeded, const juce::StringArray& output);

    /** The folder in which builds run (created when missing). */
    juce::String GetBuildProcessFolder() const;

    /** Deletes the build folder, only when it is a folder inside the designer's temporary folder. */
    void ClearBuildProcessFolder() const;

    juce::String GetModuleJavaFileNameWithPath() const;
    juce::String GetModuleJarFileFullPathName() const;

    /** The folder in which the compiler puts the module's class file. */
    juce::String GetClassFilePath() const;

    /** The folder of the JDK tools, ending in "/", or empty. */
    juce::String GetJDKFolder() const;

    /** The first folder at or below `folder` that holds both javac and jar; empty when none. */
    juce::String GetJDKFolder (const juce::String& folder) const;

    void ClearTempJarFiles();

    /** Deletes the files directly in a folder whose names match; true when every deletion succeeded. */
    static bool RemoveFilesFromFolder (const juce::String& wildcard, const juce::String& folder);

    /** Interprets the first numBytes bytes of the output buffer as lines of a tool's output. */
    void ProcessChildProcessOutputBuffer (int numBytes);

    /** The compiler or the jar tool has ended with this exit code; message thread. */
    void OnCompileComplete();
    void OnLinkComplete();

    /** Whether a package name can be used as it stands in a Java source and as folders: empty, or
        parts that are Java names by IsValidJavaVariableName, joined by single points. */
    static bool IsValidPackageName (const juce::String& name);

    /** The parts the owner supplies; by default the module document's source and nothing else. */
    virtual juce::String GetModuleSourceCode() const;
    virtual juce::Array<TExtraJavaFile> GetExtraJavaFiles() const;

    /** The module's extra JAR files, written from its records into a staging folder of the
        designer's temporary folder (message thread); the build copies them from there. */
    virtual juce::StringArray GetExtraJarFiles() const;

    /** Debugger hooks; the debugger is not part of the build. */
    virtual void InitializeDebugging (bool /*browseOnly*/) {}
    virtual void StopDebugging() {}

    void actionListenerCallback (const juce::String& message) override;

    //==============================================================================
    static constexpr int outputBufferSize = 100000;

    juce::ChildProcess compileProcess;
    juce::ChildProcess jarProcess;

    /** The "-version" probes still running, and whether any were ever started. */
    juce::OwnedArray<juce::ChildProcess> versionProbes;
    bool versionProbesStarted = false;

    /** 0 idle, 1 compiler running, 2 compile succeeded and the jar step is being prepared, 3 jar tool running. */
    std::atomic<int> buildState{ 0 };

    juce::HeapBlock<char> outputBuffer;
    bool currentBuildIsDebug = false;

    /** Copies of the extra jar files made for the build under way. */
    juce::StringArray tempJarFiles;

    /** Requests that came during a background build: background debug, background release,
        foreground debug, foreground release. */
    bool pendingCompiles[4] = { false, false, false, false };

    bool browseOnlyDebugging = false;
    juce::OwnedArray<CompilerLauncherThread> launchers;

    /** The exit code of the tool that ended last. */
    int lastExitCode = 0;

    /** The arguments of the last compiler and jar tool started. */
    juce::StringArray lastCompileArguments, lastJarArguments;

    /** Whether the build under way (or the last one) runs its tools in the virtual machine. */
    bool toolsRunInVirtualMachine = false;

private:
    class ProcessReader;

    /** What the build needs of the designer, taken on the message thread when it is asked for. */
    struct TBuildRequest
    {
        juce::String className, packageName, moduleSource, javacVersion;
        juce::Array<TExtraJavaFile> extraJavaFiles;
        juce::StringArray extraJarFiles;
        juce::File designerTempFolder;
        bool showWarnings = false, verbose = false, background = false;
    };

    void Post (std::function<void (CModuleBuilder&)> work);

    /** Hands work to the message thread for a builder that may have gone by then. */
    static void PostTo (juce::WeakReference<CModuleBuilder> builder, std::function<void (CModuleBuilder&)> work);

    /** A "-version" probe has ended or could not start; the last one lets waiting builds go. */
    void OnProbeEnded (juce::ChildProcess* probe);
    void PostOutput (const juce::String& text);
    void StartHighestRankingPendingBuild();
    void ReportBuildEnd (bool succeeded, const juce::String& jarPath);
    void Log (const juce::String& text) const;
    juce::String GetToolPath (const juce::String& tool) const;
    juce::File GetDesignerTempFolder() const;

    /** The names of the build under way, or of the module when none was asked for yet. */
    juce::String GetBuildClassName() const;
    juce::String GetBuildPackageName() const;
    void StartReader (juce::ChildProcess& process, std::function<void (CModuleBuilder&)> onEnd);

    /** Runs a tool in the virtual machine; its output and exit code come back as a child process's
        would, then `onEnd` runs. `arguments` begins with the tool's path, as for a child process. */
    void StartToolRun (const juce::String& tool, const juce::StringArray& arguments,
                       std::function<void (CModuleBuilder&)> onEnd);

    /** Hands a tool's whole output to ProcessChildProcessOutputBuffer in reads of the buffer's size. */
    void ProcessToolOutput (const juce::String& text);

    class ProbeStarter;

    CGlobalsServer* globalsServer;
    juce::ListenerList<Listener> listeners;
    std::unique_ptr<TBuildRequest> request;

    /** True from a build request until its compiler runs or its preparation gives up. */
    bool preparing = false;

    juce::OwnedArray<ProcessReader> readers;

    /** The tool run in the virtual machine of the build under way, and its number. */
    std::shared_ptr<JdkToolRun> toolRun;
    int toolRunNumber = 0;

    std::unique_ptr<ProbeStarter> probeStarter;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CModuleBuilder)
    JUCE_DECLARE_NON_COPYABLE (CModuleBuilder)
};
