#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/**
    One run of a JDK tool (javac or jar) inside the process's Java virtual machine, through the
    tool's `java.util.spi.ToolProvider`, on a thread of its own attached to the virtual machine.

    The tool gets the same arguments as its command-line program (without the program itself);
    its standard output and standard error go together into one text, as a child process's
    captured output would. A run cannot be stopped from outside: an abandoned run goes on to its
    end on its thread, and its result is dropped. Until it ends, its build folder counts as busy
    (`WaitUntilFolderIsFree`), so that a later build never mixes its products with a dropped one's.
*/
class JdkToolRun
{
public:
    /** What the tool left: its exit code and everything it wrote. */
    struct TResult
    {
        int exitCode = 0;
        juce::String output;
    };

    /** Whether javac and jar can run in the virtual machine for this JDK folder (ending in "/"):
        the virtual machine runs, is not being debugged, is the JDK of that folder, and holds both
        tools. Starts the virtual machine when needed; any thread but the message thread. */
    static bool CanRunInVirtualMachine (const juce::String& jdkFolder);

    /** Starts `tool` ("javac" or "jar") with `arguments`, working in `folder`. `onEnd` is called on
        the run's thread when the tool has ended, unless the run was abandoned meanwhile. Null
        when the tool cannot be run in the virtual machine. */
    static std::shared_ptr<JdkToolRun> Start (const juce::String& tool, const juce::StringArray& arguments,
                                              const juce::File& folder, std::function<void (TResult)> onEnd);

    /** Runs `tool` on the calling thread and returns what it left; false when it cannot run. */
    static bool RunHere (const juce::String& tool, const juce::StringArray& arguments, TResult& result);

    /** The result of this run will not be wanted: `onEnd` is not called. */
    void Abandon() { abandoned = true; }
    bool IsAbandoned() const { return abandoned; }

    /** Waits until no run works in `folder` any more, at most `timeoutMs`; true when it is free. */
    static bool WaitUntilFolderIsFree (const juce::File& folder, int timeoutMs);

    /** Whether a run, abandoned or not, still works in `folder`. */
    static bool IsFolderBusy (const juce::File& folder);

    JdkToolRun() = default;

private:
    std::atomic<bool> abandoned{ false };

    JUCE_DECLARE_NON_COPYABLE (JdkToolRun)
};
