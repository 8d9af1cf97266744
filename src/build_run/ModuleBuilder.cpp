/*
 * Turns the designer's module into a jar: its sources are written to a private build folder, javac
 * compiles them and jar packs the classes. Compile, on the message thread, copies what the build
 * needs from the document into `request`; CompileDirect then works from that copy on a launcher's
 * thread and has javac started. The tools run as child processes followed by a ProcessReader, or
 * inside the virtual machine through JdkToolRun; both ways post output and exit code back to the
 * message thread, where OnCompileComplete, OnLinkComplete and ReportBuildEnd carry the build on.
 * `buildState`, `preparing` and `pendingCompiles` keep it to one build at a time. The version
 * probes come before the first build, because the compiler's version decides its arguments.
 */
#include "ModuleBuilder.h"
#include "prefs/LogLine.h"
#include "core/GlobalsServer.h"
#include "designer_ui/mdUtilities.h"
#include "document/EditableModule.h"
#include "host_ui/DialogLayer.h"
#include "java/JavaEngine.h"
#include "prefs/AtomicFile.h"
#include "prefs/PlatformPaths.h"

namespace
{
// Lets callers append a file name directly: /opt/jdk/bin becomes /opt/jdk/bin/, and a path that
// already ends in a slash stays as it is. An empty path would become "/", the root, so test for
// emptiness first.
juce::String WithTrailingSeparator (const juce::String& path)
{
    return path.endsWith ("/") ? path : path + "/";
}

// Both must be there, since a build needs javac first and jar after it; a folder with only one of
// them does not count.
bool HoldsJDKTools (const juce::File& folder)
{
    return folder.getChildFile ("javac").existsAsFile() && folder.getChildFile ("jar").existsAsFile();
}

/** Depth-first search for the folder holding javac and jar; links are not followed, so a link
    back to a parent cannot loop. */
juce::String SearchJDKFolder (const juce::File& folder, int depth)
{
    // The folder itself is tested before its children, so along one branch the folder nearest the
    // start wins.
    if (HoldsJDKTools (folder))
        return WithTrailingSeparator (folder.getFullPathName());

    // The first call passes depth 0, so folders down to twelve levels below the start are tested,
    // but those at level 12 are not opened any further.
    if (depth >= 12)
        return {};

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findDirectories))
    {
        auto child = entry.getFile();

        if (child.isSymbolicLink())
            continue;

        auto found = SearchJDKFolder (child, depth + 1);

        // The first hit ends the whole search. With several JDKs below one folder, the order in
        // which the directory is listed decides which is taken.
        if (found.isNotEmpty())
            return found;
    }

    return {};
}

/** A bare tool name looked up as the child process's search path would. */
bool IsOnSearchPath (const juce::String& tool)
{
    auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});

    // Empty and relative entries are passed over, since a juce::File is made from an absolute
    // path. The test is for existence, not for the right to execute.
    for (auto& folder : juce::StringArray::fromTokens (path, ":", {}))
        if (folder.isNotEmpty() && juce::File::isAbsolutePath (folder) &&
            juce::File (folder).getChildFile (tool).existsAsFile())
            return true;

    return false;
}

/** The leading decimal number of a version text: 17.0.2 gives 17.0, 1.8.0_301 gives 1.8. */
float LeadingVersionNumber (const juce::String& text)
{
    // A suffix ends the number: 21-ea leaves 21, and 1.8.0_301 leaves 1.8.0 for the step below.
    auto number = text.initialSectionContainingOnly ("0123456789.");
    auto firstDot = number.indexOfChar ('.');

    if (firstDot >= 0)
    {
        // Cuts before the second dot: in 17.0.2 the dots are at 2 and 4, so the first four
        // characters, 17.0, remain.
        auto secondDot = number.indexOfChar (firstDot + 1, '.');

        if (secondDot >= 0)
            number = number.substring (0, secondDot);
    }

    // Text without a leading number gives 0, for which CompileDirect adds no --release option.
    return number.getFloatValue();
}
} // namespace

//==============================================================================
/** Reads one tool's output on its own thread and posts it, then the tool's end, to the message thread. */
class CModuleBuilder::ProcessReader : public juce::Thread
{
public:
    // Neither the builder nor the process is owned here, so both must outlive this reader.
    // `whenEnded` runs on the message thread, after the output read before it has been handled.
    ProcessReader (CModuleBuilder& builder, juce::ChildProcess& childProcess,
                   std::function<void (CModuleBuilder&)> whenEnded)
        : juce::Thread ("build output reader"), owner (builder), process (childProcess), onEnd (std::move (whenEnded))
    {
    }

    ~ProcessReader() override
    {
        // Signalled before the kill: once the read ends, run finds the flag set and returns
        // without posting an end for a build that is being torn down.
        signalThreadShouldExit();

        // A tool still running when its build goes is stopped, which also ends the blocking read.
        if (isThreadRunning() && process.isRunning())
            process.kill();

        // When the reader is removed by its own end message, run has already posted its last work
        // and is about to return, so this wait is short.
        stopThread (10000);
    }

    void run() override
    {
        juce::HeapBlock<char> buffer (outputBufferSize);

        for (;;)
        {
            auto numRead = process.readProcessOutput (buffer, outputBufferSize);

            // As long as data comes, the process is not asked whether it still runs. Output left
            // in the pipe by a tool that has ended is therefore read and posted before its end is.
            if (numRead > 0)
            {
                juce::MemoryBlock chunk (buffer, (size_t) numRead);
                // The bytes travel as a copy, because the next read overwrites `buffer`. The
                // builder's own `outputBuffer` is filled only when the message runs, so the
                // message thread alone touches it.
                owner.Post (
                    [chunk] (CModuleBuilder& b)
                    {
                        auto size = (int) chunk.getSize();
                        // Fits, since the read was limited to outputBufferSize, which is also the
                        // size of `outputBuffer`.
                        memcpy (b.outputBuffer, chunk.getData(), (size_t) size);
                        b.ProcessChildProcessOutputBuffer (size);
                    });
                continue;
            }

            if (threadShouldExit())
                return;

            // An empty read does not prove the end, as a tool may close its output and work on.
            // Only a process that is gone leaves the loop; otherwise the read is tried again 5 ms
            // later.
            if (! process.isRunning())
                break;

            wait (5);
        }

        auto exitCode = (int) process.getExitCode();
        auto* self = this;
        owner.Post (
            [exitCode, self, whenEnded = onEnd] (CModuleBuilder& b)
            {
                // Deletes this reader, so nothing after it may use `self`; `whenEnded` is a copy
                // held by the message. It also has to come before `whenEnded`, because
                // OnProbeEnded deletes the ChildProcess this reader refers to.
                b.readers.removeObject (self);
                // Set before `whenEnded`, since OnCompileComplete and OnLinkComplete read the exit
                // code from here.
                b.lastExitCode = exitCode;
                whenEnded (b);
            });
    }

private:
    CModuleBuilder& owner;
    juce::ChildProcess& process;
    std::function<void (CModuleBuilder&)> onEnd;
};

//==============================================================================
/** Starts the "-version" probes off the message thread (each start forks this process), then
    looks the tools up in the virtual machine and has its compiler answer once, so that the first
    build finds it ready. */
class CModuleBuilder::ProbeStarter : public juce::Thread
{
public:
    // The weak reference is made on the constructing thread, so that run only copies it into its
    // messages.
    ProbeStarter (CModuleBuilder& builder, juce::Array<std::pair<juce::ChildProcess*, juce::String>> toStart)
        : juce::Thread ("version probes"), owner (builder), weakOwner (&builder), probes (std::move (toStart))
    {
    }

    // -1 waits without limit: a probe start or compiler call under way is left to finish rather
    // than being cut off after a timeout.
    ~ProbeStarter() override { stopThread (-1); }

    void run() override
    {
        // The owner waits for this thread before it goes; the search below a chosen JDK folder may take a while.
        auto jdkFolder = owner.GetJDKFolder();

        for (auto& [probe, tool] : probes)
        {
            // With the folder /opt/jdk/bin/ the command is /opt/jdk/bin/javac; without a folder
            // the bare name is left to the search path.
            auto command = jdkFolder.isNotEmpty() ? jdkFolder + tool : tool;
            // Both streams are wanted, because java writes the answer to -version to standard
            // error.
            auto started = probe->start (juce::StringArray{ command, "-version" },
                                         juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);

            if (started)
                WriteLogLine ("Requested " + tool + " version via command <" + command + " -version>");

            // Goes through the message thread because `readers` and `versionProbes` are changed
            // only there. `probe = probe` copies the pointer under a name of its own, as C++17
            // does not let a lambda capture a structured binding directly.
            PostTo (weakOwner,
                    [probe = probe, started] (CModuleBuilder& b)
                    {
                        if (started)
                            b.StartReader (*probe, [probe] (CModuleBuilder& builder) { builder.OnProbeEnded (probe); });
                        else
                            b.OnProbeEnded (probe);
                    });
        }

        // Asking may start the virtual machine, which JdkToolRun forbids on the message thread;
        // this thread is a fitting place for it. A builder that is going away skips the step.
        if (threadShouldExit() || ! JdkToolRun::CanRunInVirtualMachine (jdkFolder))
            return;

        // The answer is dropped: the version comes from the child process probe, and this call
        // only gets the compiler loaded.
        JdkToolRun::TResult ignored;
        JdkToolRun::RunHere ("javac", { "-version" }, ignored);
    }

private:
    const CModuleBuilder& owner;
    juce::WeakReference<CModuleBuilder> weakOwner;
    juce::Array<std::pair<juce::ChildProcess*, juce::String>> probes;
};

//==============================================================================
CModuleBuilder::CModuleBuilder (CGlobalsServer* server) : outputBuffer (outputBufferSize, true), globalsServer (server)
{
    // Made here, so that the reader threads only ever copy it.
    juce::WeakReference<CModuleBuilder> first (this);
}

CModuleBuilder::~CModuleBuilder()
{
    // Comes first because it waits for the thread that starts the probes: after it no further
    // probe can start, and the list of children below holds every probe there is.
    probeStarter.reset();

    // A probe or tool still running goes with the designer: stopped first, so that its reader's
    // blocking read ends, and reaped once the readers are gone, so that none is left behind.
    const auto children = [this]
    {
        juce::Array<juce::ChildProcess*> all (versionProbes.begin(), versionProbes.size());
        all.add (&compileProcess, &jarProcess);
        return all;
    }();

    for (auto* child : children)
        if (child->isRunning())
            child->kill();

    launchers.clear();
    // Readers hold references to the child processes, so they must be gone before those members
    // are destroyed.
    readers.clear();

    // Up to 2 s for each child, so with both probes and both tools unfinished this could take 8 s.
    for (auto* child : children)
        child->waitForProcessToFinish (2000);

    // A run in the virtual machine cannot be killed like a child, so only its result is given up.
    // Its folder stays busy until it ends, and CompileDirect of a later builder waits for that.
    if (toolRun != nullptr)
        toolRun->Abandon();

    // From here on the weak references held by queued messages give null, so work already posted
    // for this builder does nothing when its turn comes.
    masterReference.clear();
    ClearTempJarFiles();
}

// May be called from any thread. Messages run in the order they were posted, and CompileDirect
// relies on that, for instance to have OnBuildStarting heard before the first line of output.
void CModuleBuilder::Post (std::function<void (CModuleBuilder&)> work)
{
    PostTo (juce::WeakReference<CModuleBuilder> (this), std::move (work));
}

// Needs no builder, only a weak reference, so a tool run that outlives its builder can still call
// it. Whether the builder exists is tested when the message runs, not when it is posted.
void CModuleBuilder::PostTo (juce::WeakReference<CModuleBuilder> weak, std::function<void (CModuleBuilder&)> work)
{
    juce::MessageManager::callAsync (
        [weak, work = std::move (work)]
        {
            if (auto* builder = weak.get())
                work (*builder);
        });
}

// For threads other than the message thread; code already running there calls the listeners
// directly. The text is captured by copy, since the caller's string may be gone by the time the
// message runs.
void CModuleBuilder::PostOutput (const juce::String& text)
{
    Post ([text] (CModuleBuilder& b) { b.listeners.call ([&text] (Listener& l) { l.OnBuildOutputReceived (text); }); });
}

void CModuleBuilder::Log (const juce::String& text) const
{
    WriteLogLine (text);
}

juce::String CModuleBuilder::GetModuleSourceCode() const
{
    auto* module = globalsServer != nullptr ? globalsServer->GetModule() : nullptr;
    return module != nullptr ? module->GetModuleSourceCode() : juce::String();
}

juce::Array<CModuleBuilder::TExtraJavaFile> CModuleBuilder::GetExtraJavaFiles() const
{
    juce::Array<TExtraJavaFile> files;
    auto* module = globalsServer != nullptr ? globalsServer->GetModule() : nullptr;

    if (module == nullptr)
        return files;

    // The editor's text is the file as the user sees it; without an editor, the stored text.
    for (const auto& record : module->extraJavaFilesTree)
    {
        // An empty answer counts as having no editor and leads to the stored buffer.
        auto text = globalsServer->GetSourceCodeForExtraJavaFile (GetExtraFileUuid (record));

        if (text.isEmpty())
            if (auto* buffer = record.getProperty ("extra-file buffer").getBinaryData())
                text = juce::String::createStringFromData (buffer->getData(), (int) buffer->getSize());

        // `buildCopyPath` stays empty here; CompileDirect fills it in once it has chosen the place
        // for its copy.
        files.add ({ record.getProperty ("extra-file file name").toString(), text, {} });
    }

    return files;
}

juce::StringArray CModuleBuilder::GetExtraJarFiles() const
{
    auto* module = globalsServer != nullptr ? globalsServer->GetModule() : nullptr;

    if (module == nullptr || module->GetNumExtraJarFiles() == 0)
        return {};

    // The build thread reads these files, never the document, which may change meanwhile.
    auto staging = GetDesignerTempFolder().getChildFile ("extra jars");
    // Emptied for each build that has extra jars, so that a jar since removed from the module does
    // not stay behind.
    staging.deleteRecursively();

    if (! staging.createDirectory())
        return {};

    juce::StringArray paths;

    for (int i = 0; i < module->GetNumExtraJarFiles(); ++i)
    {
        auto path = module->CopyExtraJarFile (i, staging.getFullPathName());

        // A jar that could not be copied out is left out of the list, and the build goes on
        // without it.
        if (path.isNotEmpty())
            paths.add (path);
    }

    return paths;
}

//==============================================================================
bool CModuleBuilder::IsValidPackageName (const juce::String& name)
{
    // An empty name stands for Java's default package.
    if (name.isEmpty())
        return true;

    // Each part must be an identifier by itself, because GetClassFilePath makes a folder of it:
    // a.b.c becomes a/b/c.
    for (auto& part : juce::StringArray::fromTokens (name, ".", {}))
        if (! IsValidJavaVariableName (part))
            return false;

    return true;
}

//==============================================================================
juce::File CModuleBuilder::GetDesignerTempFolder() const
{
    // While Compile is still filling a new request this field is unset, so GetExtraJarFiles,
    // called at that point, gets the folder from PlatformPaths instead.
    if (request != nullptr && request->designerTempFolder != juce::File())
        return request->designerTempFolder;

    return PlatformPaths::GetDesignerTempFolder();
}

juce::String CModuleBuilder::GetBuildClassName() const
{
    // A build keeps the name it started with even if the module is renamed meanwhile, and the
    // launcher's thread need not touch the document. ReportBuildEnd leaves the request in place,
    // so between builds this still answers with the latest build's name.
    if (request != nullptr)
        return request->className;

    auto* module = globalsServer != nullptr ? globalsServer->GetModule() : nullptr;
    return module != nullptr ? module->GetModuleClassName() : juce::String();
}

juce::String CModuleBuilder::GetBuildPackageName() const
{
    // Taken from the request for the same reason as the class name: both must stay fixed from
    // compiling through to packing.
    if (request != nullptr)
        return request->packageName;

    auto* module = globalsServer != nullptr ? globalsServer->GetModule() : nullptr;
    return module != nullptr ? module->GetModulePackageName() : juce::String();
}

juce::String CModuleBuilder::GetBuildProcessFolder() const
{
    auto base = GetDesignerTempFolder();
    auto className = GetBuildClassName();

    // A name that is no Java identifier could leave the designer's folder: the base is used instead.
    if (! IsValidJavaVariableName (className))
        return base.getFullPathName();

    auto candidate = base.getChildFile (className);

    // Asking for the folder also creates it. CompileDirect relies on this to get an empty folder
    // back after deleting the old one.
    if (candidate.isDirectory() || candidate.createDirectory())
        return candidate.getFullPathName();

    return base.getFullPathName();
}

void CModuleBuilder::ClearBuildProcessFolder() const
{
    juce::File folder (GetBuildProcessFolder());
    auto designerFolder = GetDesignerTempFolder();

    // Only a module's own folder inside the designer's temporary folder, never that folder itself.
    if (folder.isDirectory() && folder.isAChildOf (PlatformPaths::GetTemporaryFolder()) &&
        folder.isAChildOf (designerFolder))
        folder.deleteRecursively();
}

// Java wants a public class in a file of the same name, so the source is named after the class.
juce::String CModuleBuilder::GetModuleJavaFileNameWithPath() const
{
    return WithTrailingSeparator (GetBuildProcessFolder()) + GetBuildClassName() + ".java";
}

juce::String CModuleBuilder::GetModuleJarFileFullPathName() const
{
    return WithTrailingSeparator (GetBuildProcessFolder()) + GetBuildClassName() + ".jar";
}

// Where javac puts the module's class file under its -d folder. For package a.b the path ends in
// a/b without a slash; without a package it is the build folder with its slash. Callers must allow
// for both.
juce::String CModuleBuilder::GetClassFilePath() const
{
    auto packageName = GetBuildPackageName();
    auto path = WithTrailingSeparator (GetBuildProcessFolder());

    if (packageName.isNotEmpty())
        path << juce::StringArray::fromTokens (packageName, ".", {}).joinIntoString ("/");

    return path;
}

juce::String CModuleBuilder::GetJDKFolder() const
{
    auto preference = globalsServer != nullptr ? globalsServer->GetJDKLocationPreference() : juce::String();

    // A chosen folder that is unusable or holds no tools gives an empty result, not the Java
    // runtime's JDK. Empty makes GetToolPath fall back to bare names.
    if (preference.isNotEmpty())
        return juce::File::isAbsolutePath (preference) && juce::File (preference).isDirectory()
                   ? GetJDKFolder (preference)
                   : juce::String();

    // Without a chosen JDK the tools come from the Java runtime's own JDK.
    auto bin = PlatformPaths::GetJavaRuntimeFolder().getChildFile ("bin");
    return HoldsJDKTools (bin) ? WithTrailingSeparator (bin.getFullPathName()) : juce::String();
}

// Takes either the folder of the tools or one above it: /opt/jdk gives /opt/jdk/bin/ when javac
// and jar lie there.
juce::String CModuleBuilder::GetJDKFolder (const juce::String& folder) const
{
    if (! juce::File::isAbsolutePath (folder) || ! juce::File (folder).isDirectory())
        return {};

    if (HoldsJDKTools (juce::File (folder)))
        return WithTrailingSeparator (folder);

    return SearchJDKFolder (juce::File (folder), 0);
}

juce::String CModuleBuilder::GetToolPath (const juce::String& tool) const
{
    auto folder = GetJDKFolder();
    // The bare name tells callers to use the search path; they recognise it by its not being an
    // absolute path.
    return folder.isNotEmpty() ? folder + tool : tool;
}

void CModuleBuilder::ClearTempJarFiles()
{
    for (auto& path : tempJarFiles)
        if (juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile())
            juce::File (path).deleteFile();

    tempJarFiles.clear();
}

// Looks only at files directly in the folder, not in subfolders. It carries on after a file that
// will not go and reports that at the end; a folder without matches counts as success.
bool CModuleBuilder::RemoveFilesFromFolder (const juce::String& wildcard, const juce::String& folder)
{
    if (! juce::File::isAbsolutePath (folder))
        return false;

    auto allDeleted = true;

    for (auto& file : juce::File (folder).findChildFiles (juce::File::findFiles, false, wildcard))
        if (file.existsAsFile() && ! file.deleteFile())
            allDeleted = false;

    return allDeleted;
}

//==============================================================================
void CModuleBuilder::Compile (bool debug, bool background)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (buildState != 0 || preparing)
    {
        // Only a background build lets other requests queue behind it. A request made during a
        // foreground build is dropped.
        if (globalsServer == nullptr || ! globalsServer->IsDoingBackgroundCompile())
            return;

        // The index is the rank: background debug 0, background release 1, foreground debug 2,
        // foreground release 3. These are flags, so repeated requests of one kind lead to one
        // build.
        pendingCompiles[(background ? 0 : 2) + (debug ? 0 : 1)] = true;
        Log (juce::String ("Compile: queueing ") + (debug ? "debug" : "release") + (background ? " bg" : " fg") +
             " compile");
        return;
    }

    // Builds need the compiler's version. One asked for before it is known waits for the probes,
    // which start now if nobody has started them yet.
    if (globalsServer != nullptr && globalsServer->javacVersion.isEmpty())
    {
        // Compile starts the probes once at most. If they ended without an answer, `versionProbes`
        // is empty, the build goes on and CompileDirect refuses it with a message.
        if (! versionProbesStarted)
            StartVersionProbes();

        if (! versionProbes.isEmpty())
        {
            pendingCompiles[(background ? 0 : 2) + (debug ? 0 : 1)] = true;
            Log ("Compile: waiting for the compiler's version");
            return;
        }
    }

    // A foreground request that waited makes this build a foreground one.
    if (pendingCompiles[2] || pendingCompiles[3])
        background = false;

    // The build starting now answers all waiting requests, whatever their kind, so none of them is
    // run again after it.
    for (auto& pending : pendingCompiles)
        pending = false;

    auto* module = globalsServer != nullptr ? globalsServer->GetModule() : nullptr;

    // Replaced only here, past the test that no build is being prepared or run, because the
    // launcher's thread reads the request without a lock.
    request = std::make_unique<TBuildRequest>();
    request->className = module != nullptr ? module->GetModuleClassName() : juce::String();
    request->packageName = module != nullptr ? module->GetModulePackageName() : juce::String();
    request->moduleSource = GetModuleSourceCode();
    request->extraJavaFiles = GetExtraJavaFiles();
    request->extraJarFiles = GetExtraJarFiles();
    request->javacVersion = globalsServer != nullptr ? globalsServer->javacVersion : juce::String();
    request->designerTempFolder = PlatformPaths::GetDesignerTempFolder();
    request->showWarnings = globalsServer != nullptr && globalsServer->ShouldShowCompilerWarnings();
    request->verbose = globalsServer != nullptr && globalsServer->ShouldShowVerboseCompilerOutput();
    request->background = background;

    // Set for foreground builds too, as false: the queueing test above, OnCompileComplete and
    // ReportBuildEnd all go by the hub's flag.
    if (globalsServer != nullptr)
        globalsServer->SetIsDoingBackgroundCompile (background);

    // The last build's jar copies go before this build makes its own under the same names.
    ClearTempJarFiles();
    // Set before the thread starts, so that another Compile cannot replace the request while it is
    // being read. `buildState` takes over once javac is on its way.
    preparing = true;
    // The launcher stays in the list until actionListenerCallback receives a message bearing its
    // id.
    launchers.add (new CompilerLauncherThread (ltCompile, this, juce::Uuid(), debug, background))->startThread();
}

// Checks the names, writes the sources, gathers javac's arguments and has javac started. Each way
// out either calls `fail` or posts a message that clears `preparing`; a new early return must do
// the same, or later requests would find the builder busy for good.
void CModuleBuilder::CompileDirect (bool debug, bool background)
{
    // The launcher's thread: reads only the request taken on the message thread, and posts
    // everything the listeners and the hub must hear.
    jassert (request != nullptr);
    auto& r = *request;
    auto fail = [this] (const juce::String& jarPath)
    {
        Post (
            [jarPath] (CModuleBuilder& b)
            {
                // Cleared before the report, because ReportBuildEnd may start a waiting build, and
                // Compile would turn that away while `preparing` is still set.
                b.preparing = false;
                b.ReportBuildEnd (false, jarPath);
            });
    };

    if (r.javacVersion.isEmpty())
    {
        Log ("Not running compile, don't know compiler version yet");

        if (! background && globalsServer != nullptr)
            globalsServer->PostOutputString (TRANS ("Compile canceled, java hasn't returned the compiler version "
                                                    "yet. If this always happens, make sure you have the JDK "
                                                    "installed."));

        return fail ({});
    }

    StopDebugging();
    // OnCompileComplete reads this to decide whether sources that cannot be deleted end the build.
    currentBuildIsDebug = debug;

    // Names from the project become folders and file names: only Java identifiers are used.
    juce::StringArray badNames;

    if (! IsValidJavaVariableName (r.className))
        badNames.add (r.className);

    if (! IsValidPackageName (r.packageName))
        badNames.add (r.packageName);

    // The ending is tested first, so the five characters dropped are known to be ".java":
    // Filter.java is checked as Filter, while Filter.txt is refused outright.
    for (auto& file : r.extraJavaFiles)
        if (! file.fileName.endsWith (".java") || ! IsValidJavaVariableName (file.fileName.dropLastCharacters (5)))
            badNames.add (file.fileName);

    if (! badNames.isEmpty())
    {
        // Only the first bad name is reported, in the order class, package, extra files.
        auto badName = badNames[0];
        auto message = TRANS ("compile.fail.badName").replace ("%NAME%", badName);
        Log ("Compile refused: \"" + badName + "\" is not a valid Java name");
        PostOutput (message);
        return fail ({});
    }

    // Sources and classes live only in a folder no other user can write into.
    if (r.designerTempFolder == juce::File())
    {
        Log ("Compile refused: there is no private temporary folder to build in");
        return fail ({});
    }

    // The wait below can last two minutes (120000 ms), one reason why this work is not done on the
    // message thread.
    juce::File buildFolder (GetBuildProcessFolder());

    // A run abandoned by a builder that went may still write here; this build's products must not mix with its.
    if (! JdkToolRun::WaitUntilFolderIsFree (buildFolder, 120000))
        Log ("An abandoned build still works in " + buildFolder.getFullPathName());

    ClearBuildProcessFolder();
    // The call above deleted the folder; asking for it again creates it empty.
    buildFolder = juce::File (GetBuildProcessFolder());
    juce::StringArray copies;
    auto written = AtomicFile::WriteText (juce::File (GetModuleJavaFileNameWithPath()), r.moduleSource);

    for (auto& file : r.extraJavaFiles)
    {
        // `written` keeps the first failure: the loop stops there, and the single test after it
        // covers the module's source and the extra files alike.
        if (written.failed())
            break;

        auto copy = PlatformPaths::GetConfinedChild (buildFolder, file.fileName);
        written = AtomicFile::WriteText (copy, file.text);
        file.buildCopyPath = copy.getFullPathName();
        copies.add (file.buildCopyPath);
    }

    if (written.failed())
    {
        Log ("Compile refused: " + written.getErrorMessage());
        return fail ({});
    }

    auto classPath = JavaEngine::GetJarFilePath() + "korvale.jar";
    juce::StringArray jarCopies;

    for (auto& path : r.extraJarFiles)
    {
        // A path that is not absolute becomes an empty File, which does not exist and is therefore
        // skipped.
        juce::File source (juce::File::isAbsolutePath (path) ? path : juce::String());
        auto copy =
            PlatformPaths::GetConfinedChild (buildFolder, PlatformPaths::MakeLegalFileName (source.getFileName()));

        if (source.existsAsFile() && copy != juce::File() && AtomicFile::Copy (source, copy).wasOk())
        {
            // Only a jar that was really copied joins the class path, after a colon, the separator
            // on Unix-like systems.
            classPath << ":" << copy.getFullPathName();
            jarCopies.add (copy.getFullPathName());
        }
    }

    // `tempJarFiles` belongs to the message thread. This is posted before javac starts, so the
    // list is filled by the time OnCompileComplete clears it.
    Post ([jarCopies] (CModuleBuilder& b) { b.tempJarFiles.addArray (jarCopies); });

    auto javac = GetToolPath ("javac");
    auto version = LeadingVersionNumber (r.javacVersion);

    juce::StringArray arguments;
    arguments.add (javac);
    // -g puts full debugging information into the classes, -g:none leaves it out.
    arguments.add (debug ? "-g" : "-g:none");

    if (r.showWarnings)
        arguments.add ("-Xlint:all");

    if (r.verbose)
        arguments.add ("-Xdiags:verbose");

    // Named outright, so that reading the sources does not depend on the platform's default
    // encoding.
    arguments.addArray ({ "-encoding", "utf-8" });

    // Newer compilers are held to Java 17: 21.0.1 is read as 21.0 and gets --release 17. The
    // comparison is strict, so 17.0.9, read as 17.0, compiles at its own level. 14.0.2 gets
    // --release 13. Versions 15 and 16 get no option, nor does 1.8, whose javac does not know it.
    if (version > 17.0f)
        arguments.addArray ({ "--release", "17" });
    else if (version >= 14.0f && version < 15.0f)
        arguments.addArray ({ "--release", "13" });

    // With -d, javac creates the package's folders below the build folder itself.
    arguments.addArray ({ "-classpath", classPath, "-d", GetBuildProcessFolder(), GetModuleJavaFileNameWithPath() });
    arguments.addArray (copies);
    lastCompileArguments = arguments;

    if (! background)
        Log ("Compiling command line: " + arguments.joinIntoString (" "));

    // Matters when the build folder fell back to the designer's folder, which
    // ClearBuildProcessFolder leaves alone. An old class file there would pass OnCompileComplete's
    // test for a class this build never made.
    if (juce::File (GetClassFilePath()).isDirectory())
        RemoveFilesFromFolder ("*.class", GetClassFilePath());

    Post ([] (CModuleBuilder& b) { b.listeners.call ([] (Listener& l) { l.OnBuildStarting(); }); });

    // Background builds keep to child processes: a compile in the virtual machine would load its
    // heap and collector while a test run may be playing through it.
    if (! background && JdkToolRun::CanRunInVirtualMachine (GetJDKFolder()))
    {
        // 1 means javac runs, 2 that jar is being prepared, 3 that jar runs, 0 that there is no
        // tool at work. It is set before the message below clears `preparing`, so at no moment in
        // between does Compile take the builder for idle.
        buildState = 1;
        Log ("Compile started");
        PostOutput (TRANS ("compile.start"));

        Post (
            [arguments] (CModuleBuilder& b)
            {
                b.preparing = false;
                // Remembered for OnCompileComplete, which runs jar the same way javac was run.
                b.toolsRunInVirtualMachine = true;
                b.StartToolRun ("javac", arguments, [] (CModuleBuilder& builder) { builder.OnCompileComplete(); });
            });
        return;
    }

    // Looked up before starting, so that a missing javac leads to the message box below instead of
    // a child that ends at once.
    auto found = juce::File::isAbsolutePath (javac) ? juce::File (javac).existsAsFile() : IsOnSearchPath (javac);

    if (! found || ! compileProcess.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        buildState = 0;
        auto folder = GetJDKFolder();

        Post (
            [background] (CModuleBuilder& b)
            {
                // Waiting builds would meet the same missing compiler and might show the box
                // again. This message is posted before the one from `fail`, so the flags are down
                // when ReportBuildEnd looks for the next build.
                for (auto& pending : b.pendingCompiles)
                    pending = false;

                if (! background)
                    DialogLayer::Show (DialogLayer::MakeMessageBox (DialogLayer::Icon::warning,
                                                                    TRANS ("no.javac.title"), TRANS ("no.javac.body"),
                                                                    { TRANS ("OK") }),
                                       nullptr);
            });

        Log (folder.isNotEmpty() ? "Java compiler failed to launch. JDK Path is <" + folder + ">"
                                 : juce::String ("Java compiler failed to launch. Not attempting to use a JDK Path "
                                                 "(because none is provided)."));
        return fail ({});
    }

    if (! compileProcess.isRunning())
    {
        Log ("Failure to launch compile: bRunning 0, bLaunched 1");
        return fail ({});
    }

    buildState = 1;
    Log ("Compile started");
    PostOutput (TRANS ("compile.start"));

    Post (
        [] (CModuleBuilder& b)
        {
            b.preparing = false;
            b.toolsRunInVirtualMachine = false;
            b.StartReader (b.compileProcess, [] (CModuleBuilder& builder) { builder.OnCompileComplete(); });
        });
}

// Message thread only, as it changes `readers`. `process` is kept by reference and must exist
// until its reader is removed.
void CModuleBuilder::StartReader (juce::ChildProcess& process, std::function<void (CModuleBuilder&)> onEnd)
{
    readers.add (new ProcessReader (*this, process, std::move (onEnd)))->startThread();
}

void CModuleBuilder::StartToolRun (const juce::String& tool, const juce::StringArray& arguments,
                                   std::function<void (CModuleBuilder&)> onEnd)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto number = ++toolRunNumber;
    juce::WeakReference<CModuleBuilder> weak (this);
    juce::StringArray toolArguments (arguments);
    // Element 0 is the program's path, which a child process needs but a tool in the virtual
    // machine does not take.
    toolArguments.remove (0);

    // Called on the run's own thread, perhaps after the builder has gone, so it captures a weak
    // reference and copies but not `this`.
    auto whenEnded = [weak, number, onEnd] (JdkToolRun::TResult result)
    {
        PostTo (weak,
                [number, onEnd, result] (CModuleBuilder& b)
                {
                    // Only the run of the build under way reports; an abandoned one's result is dropped.
                    if (b.toolRunNumber != number || b.toolRun == nullptr || b.toolRun->IsAbandoned())
                        return;

                    // Given up before `onEnd`, because OnCompileComplete starts the jar run from
                    // there and stores it in `toolRun`; a reset afterwards would throw that new
                    // run away.
                    b.toolRun.reset();
                    b.ProcessToolOutput (result.output);
                    b.lastExitCode = result.exitCode;
                    onEnd (b);
                });
    };

    // Even a run that ends at once cannot report too early: its result arrives as a message, which
    // waits until this method has returned and `toolRun` is set.
    toolRun = JdkToolRun::Start (tool, toolArguments, juce::File (GetBuildProcessFolder()), whenEnded);

    if (toolRun == nullptr)
    {
        // An empty run lets the result pass the null test in `whenEnded`, so a tool that could not
        // start ends like one that failed, with exit code 1 and a line of output.
        toolRun = std::make_shared<JdkToolRun>();
        whenEnded ({ 1, tool + ": could not be run in the Java virtual machine\n" });
    }
}

// A tool run hands over its output in one piece, which may be larger than `outputBuffer`. With a
// buffer of 8 bytes, "abc", a line feed and "defghij" would go as 4 bytes and then 7.
void CModuleBuilder::ProcessToolOutput (const juce::String& text)
{
    auto bytes = text.toStdString();
    size_t offset = 0;

    // Reads end at a line feed where one lies within the buffer's size, else at a character's start.
    while (offset < bytes.size())
    {
        auto size = std::min (bytes.size() - offset, (size_t) outputBufferSize);

        if (offset + size < bytes.size())
        {
            // The search runs backwards and may find a line feed in text already handed over; the
            // test against `offset` rejects that one.
            auto lineEnd = bytes.rfind ('\n', offset + size - 1);

            // In UTF-8 the bytes from 0x80 to 0xBF continue a character. If the cut would fall
            // before one, it moves back until the next piece begins with a whole character.
            // Stopping at size 1 keeps the outer loop moving forward.
            if (lineEnd != std::string::npos && lineEnd >= offset)
                size = lineEnd + 1 - offset;
            else
                while (size > 1 && (bytes[offset + size] & 0xc0) == 0x80)
                    --size;
        }

        memcpy (outputBuffer, bytes.data() + offset, size);
        ProcessChildProcessOutputBuffer ((int) size);
        offset += size;
    }
}

void CModuleBuilder::actionListenerCallback (const juce::String& message)
{
    for (auto* prefix : { "Compiler_Launched:", "Debugger_Launched:" })
    {
        if (! message.startsWith (prefix))
            continue;

        auto id = message.fromFirstOccurrenceOf (prefix, false, false);

        // Removing a launcher deletes it. Counting down keeps the remaining indices right while
        // elements disappear.
        for (int i = launchers.size(); --i >= 0;)
            if (launchers[i]->launcherId.toString() == id)
                launchers.remove (i);
    }
}

//==============================================================================
void CModuleBuilder::StartVersionProbes()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! versionProbes.isEmpty())
        return;

    // Tells Compile not to start the probes a second time when they ended without giving a
    // version.
    versionProbesStarted = true;
    juce::Array<std::pair<juce::ChildProcess*, juce::String>> toStart;

    // Both probes are in the list before either starts, so the end of the first cannot look like
    // the end of the last in OnProbeEnded.
    for (auto* tool : { "java", "javac" })
        toStart.add ({ versionProbes.add (new juce::ChildProcess()), tool });

    // Answers are awaited from now; a probe that cannot start ends the wait like one that ended.
    if (globalsServer != nullptr)
        globalsServer->versionAnswerPending = true;

    probeStarter = std::make_unique<ProbeStarter> (*this, std::move (toStart));
    probeStarter->startThread();
}

void CModuleBuilder::OnProbeEnded (juce::ChildProcess* probe)
{
    JUCE_ASSERT_MESSAGE_THREAD

    versionProbes.removeObject (probe);

    // Only the last probe to end goes on from here; removing it has also deleted its ChildProcess.
    if (! versionProbes.isEmpty())
        return;

    // After this, a line of build output that happens to begin with "javac" is no longer taken for
    // a version.
    if (globalsServer != nullptr)
        globalsServer->versionAnswerPending = false;

    // Builds asked for meanwhile start now, or are refused for want of a version.
    if (buildState == 0 && ! preparing)
        StartHighestRankingPendingBuild();
}

void CModuleBuilder::ProcessChildProcessOutputBuffer (int numBytes)
{
    // Works on the first `numBytes` of `outputBuffer`, which the caller has filled just before on
    // this same thread. Probes, javac and jar all report through here.
    JUCE_ASSERT_MESSAGE_THREAD

    numBytes = juce::jlimit (0, outputBufferSize, numBytes);
    auto text = juce::String::fromUTF8 (outputBuffer, numBytes);

    // Lines split at line feeds, except between a double quote and the next one.
    juce::StringArray lines;
    juce::String current;
    auto inQuotes = false;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        auto c = *p;

        if (c == '"')
            inQuotes = ! inQuotes;

        // A line feed between quotes stays in the current line and is taken out further down, so a
        // quoted text spread over two lines reaches the listeners as one.
        if (c == '\n' && ! inQuotes)
        {
            lines.add (current);
            current.clear();
        }
        else
        {
            current << juce::String::charToString (c);
        }
    }

    // What follows the last line feed counts as a line too, even when it is empty.
    lines.add (current);

    for (auto& raw : lines)
    {
        auto line = raw.removeCharacters ("\r\n");
        listeners.call ([&line] (Listener& l) { l.OnBuildOutputReceived (line); });

        if (globalsServer == nullptr || ! globalsServer->versionAnswerPending)
            continue;

        auto& hub = *globalsServer;

        // Each probe's answer is taken once; the flag ends when both are in.
        if ((line.startsWith ("java version") || line.startsWith ("openjdk version")) && hub.javaVersion.isEmpty())
        {
            // From openjdk version "17.0.2" this takes 17.0.2. A line without a quoted part gives
            // nothing, and the version stays open for a later line.
            auto version = line.fromFirstOccurrenceOf ("\"", false, false).upToLastOccurrenceOf ("\"", false, false);

            if (version.isNotEmpty())
            {
                hub.javaVersion = version;
                listeners.call ([] (Listener& l) { l.OnJavaVersionKnown(); });
            }
        }
        else if (line.startsWith ("javac") && hub.javacVersion.isEmpty())
        {
            // "javac 17.0.2" gives 17.0.2. A line such as "javac: error" lacks the space after the
            // name and gives an empty text, so the version remains unknown.
            hub.javacVersion = line.fromFirstOccurrenceOf ("javac ", false, false);
        }

        if (hub.javaVersion.isNotEmpty() && hub.javacVersion.isNotEmpty())
            hub.versionAnswerPending = false;
    }

    // Clears just the bytes used; as the buffer was allocated zeroed, it is all zero again between
    // calls.
    juce::zeromem (outputBuffer, (size_t) numBytes);
}

//==============================================================================
void CModuleBuilder::OnCompileComplete()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto succeeded = false;
    juce::String message;

    if (lastExitCode != 0)
    {
        message = TRANS ("compile.fail") + " " + juce::String (lastExitCode);
    }
    else
    {
        // For package a.b and class C the file looked for is a/b/C.class in the build folder. Exit
        // code 0 alone is not enough, as sources that declare another package or class compile
        // well but leave no such file.
        auto packagePath = GetBuildPackageName().replaceCharacter ('.', '/');
        auto path =
            packagePath.isEmpty() ? GetClassFilePath() : WithTrailingSeparator (GetBuildProcessFolder()) + packagePath;
        path = WithTrailingSeparator (path) + GetBuildClassName() + ".class";
        succeeded = juce::File (path).existsAsFile();
        message = TRANS (succeeded ? "compile.success" : "compile.fail.noclass");
    }

    listeners.call ([&message] (Listener& l) { l.OnBuildOutputReceived (message); });

    if (! succeeded)
        return ReportBuildEnd (false, {});

    buildState = 2;
    // jar packs whatever lies in the build folder, so the copied jars, which only the compiler
    // needed, must be gone first.
    ClearTempJarFiles();
    auto destination = GetModuleJarFileFullPathName();

    // Sources left in the folder would end up in the jar. That stops a release build, while a
    // debug build goes on.
    if (! RemoveFilesFromFolder ("*.java", GetBuildProcessFolder()) && ! currentBuildIsDebug)
    {
        auto text = TRANS ("compile.fail.delTempFiles").replace ("%FOLDER%", GetBuildProcessFolder());

        if (globalsServer != nullptr)
            globalsServer->AddOutputString (text);

        Log (text);
        return ReportBuildEnd (false, {});
    }

    auto packageName = GetBuildPackageName();
    // c creates, v lists the entries, f names the jar. -C with "." packs the folder's contents by
    // relative path, so class C of package a.b is stored as a/b/C.class. Without a package both
    // folders are the same one.
    juce::StringArray arguments{ GetToolPath ("jar"),
                                 "cvf",
                                 destination,
                                 "-C",
                                 packageName.isNotEmpty() ? GetBuildProcessFolder() : GetClassFilePath(),
                                 "." };
    lastJarArguments = arguments;

    auto found = juce::File::isAbsolutePath (arguments[0]) ? juce::File (arguments[0]).existsAsFile()
                                                           : IsOnSearchPath (arguments[0]);

    if (toolsRunInVirtualMachine && found)
    {
        // The end of this run comes as a message, so it cannot overtake the change to state 3
        // below.
        StartToolRun ("jar", arguments, [] (CModuleBuilder& b) { b.OnLinkComplete(); });

        if (globalsServer == nullptr || ! globalsServer->IsDoingBackgroundCompile())
            Log ("jar command line: " + arguments.joinIntoString (" "));

        buildState = 3;
        auto linkStart = TRANS ("link.start");
        listeners.call ([&linkStart] (Listener& l) { l.OnBuildOutputReceived (linkStart); });
        return;
    }

    auto started =
        found && jarProcess.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);

    if (globalsServer == nullptr || ! globalsServer->IsDoingBackgroundCompile())
        Log ("jar command line: " + arguments.joinIntoString (" "));

    if (started && jarProcess.isRunning())
    {
        buildState = 3;
        auto linkStart = TRANS ("link.start");
        listeners.call ([&linkStart] (Listener& l) { l.OnBuildOutputReceived (linkStart); });
        StartReader (jarProcess, [] (CModuleBuilder& b) { b.OnLinkComplete(); });
        return;
    }

    // Reached when jar was not found or did not start; the compiled classes stay in the build
    // folder, but the build counts as failed.
    auto noStart = TRANS ("link.noStart");
    listeners.call ([&noStart] (Listener& l) { l.OnBuildOutputReceived (noStart); });
    ReportBuildEnd (false, destination);
}

void CModuleBuilder::OnLinkComplete()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto jarPath = GetModuleJarFileFullPathName();
    auto succeeded = false;
    juce::String message;

    if (lastExitCode != 0)
    {
        message = TRANS ("link.fail") + " " + juce::String (lastExitCode);
    }
    else
    {
        // As with compiling, exit code 0 must be backed by the file itself.
        succeeded = juce::File (jarPath).existsAsFile();
        message = TRANS (succeeded ? "link.success" : "link.fail.nojar");
    }

    listeners.call ([&message] (Listener& l) { l.OnBuildOutputReceived (message); });
    ReportBuildEnd (succeeded, jarPath);
}

void CModuleBuilder::ReportBuildEnd (bool succeeded, const juce::String& jarPath)
{
    JUCE_ASSERT_MESSAGE_THREAD

    listeners.call ([succeeded, &jarPath] (Listener& l) { l.OnBuildFinished (succeeded, jarPath); });

    // Only a failed background build is passed to the hub here; for a successful one the
    // listeners' call above is all this method does.
    if (! succeeded && globalsServer != nullptr && globalsServer->IsDoingBackgroundCompile())
        globalsServer->OnBackgroundCompileComplete (false);

    // Must be 0 before the next line, or Compile would queue or drop the waiting request instead
    // of starting it.
    buildState = 0;
    StartHighestRankingPendingBuild();
}

// Foreground goes before background, and release before debug. At most one build starts, since
// Compile takes down all the flags. With none set, nothing happens.
void CModuleBuilder::StartHighestRankingPendingBuild()
{
    if (pendingCompiles[3])
        Compile (false, false);
    else if (pendingCompiles[2])
        Compile (true, false);
    else if (pendingCompiles[1])
        Compile (false, true);
    else if (pendingCompiles[0])
        Compile (true, true);
}

// A successful background build leads on to the debugger, started from a launcher thread of its
// own, which is removed when its "Debugger_Launched:" message arrives. A failed one changes
// nothing here.
void CModuleBuilder::OnBackgroundCompileComplete (bool succeeded, const juce::StringArray&)
{
    if (! succeeded)
        return;

    browseOnlyDebugging = true;
    launchers.add (new CompilerLauncherThread (ltLaunchDebugger, this, juce::Uuid(), false, false))->startThread();
}
