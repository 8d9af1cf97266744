/*
 * Runs a child process with files as its standard streams and polls until it ends or the time-out
 * passes. An exit code of -1 stands for a failed start, an end by a signal or a time-out. Output
 * written before a kill is still returned.
 */
#include "ToolProcess.h"
#include "prefs/PlatformPaths.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

//==============================================================================
ProcessResult RunProcess (const juce::StringArray& arguments, const juce::String& input, int timeoutMs)
{
    ProcessResult result;
    auto inputFile = juce::File::createTempFile ("input");
    auto outputFile = juce::File::createTempFile ("output");
    inputFile.replaceWithText (input);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 0, inputFile.getFullPathName().toRawUTF8(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 1, outputFile.getFullPathName().toRawUTF8(),
                                      O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The actions run in order, so standard output must be opened first. Sharing one open file
    // gives both streams a common write position, and neither overwrites the other.
    posix_spawn_file_actions_adddup2 (&actions, 1, 2);

    std::vector<std::string> texts;
    for (auto& a : arguments)
        texts.push_back (a.toStdString());

    // These pointers refer into the strings of texts, which must be complete by now: growing it
    // could move them.
    std::vector<char*> argv;
    for (auto& t : texts)
        argv.push_back (t.data());
    argv.push_back (nullptr);

    pid_t pid = 0;

    // The program needs a path, as posix_spawn does not search PATH. The child gets the current
    // environment, including variables a test has changed.
    if (posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
    {
        auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        int status = 0;

        for (;;)
        {
            if (waitpid (pid, &status, WNOHANG) == pid)
            {
                result.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
                break;
            }

            if (juce::Time::getMillisecondCounter() > deadline)
            {
                kill (pid, SIGKILL);
                // Collects the killed child, which would otherwise remain as a zombie.
                waitpid (pid, &status, 0);
                break;
            }

            juce::Thread::sleep (20);
        }
    }

    posix_spawn_file_actions_destroy (&actions);
    result.output = outputFile.loadFileAsString();
    inputFile.deleteFile();
    outputFile.deleteFile();
    return result;
}

// Gives a full path, as RunProcess needs for its first argument.
juce::String JavaTool (const juce::String& name)
{
    return PlatformPaths::GetJavaRuntimeFolder().getChildFile ("bin").getChildFile (name).getFullPathName();
}
