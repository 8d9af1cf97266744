/*
 * Gives each object a jackd of its own: the constructor points JACK clients of this process at a
 * name built from the process id, then spawns the daemon, and the destructor ends it and clears
 * both variables.
 */
#include "JackServer.h"
#include "ToolProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ScopedJackServer::ScopedJackServer() : serverName ("korvale-test-" + juce::String ((int) getpid()))
{
    setenv ("JACK_DEFAULT_SERVER", serverName.toRawUTF8(), 1);
    setenv ("JACK_NO_START_SERVER", "1", 1);

    std::vector<std::string> texts{
        "/usr/bin/jackd", "-n", serverName.toStdString(), "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "512"
    };
    std::vector<char*> argv;

    for (auto& t : texts)
        argv.push_back (t.data());

    // The argument array must end in a null pointer; the others point into texts, which must not
    // change before the spawn.
    argv.push_back (nullptr);

    if (posix_spawn (&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        pid = 0;
}

ScopedJackServer::~ScopedJackServer()
{
    if (pid > 0)
    {
        kill (pid, SIGTERM);
        int status = 0;
        // Reaps the child, which would otherwise stay a zombie.
        waitpid (pid, &status, 0);
    }

    unsetenv ("JACK_DEFAULT_SERVER");
    unsetenv ("JACK_NO_START_SERVER");
}

bool ScopedJackServer::WaitUntilRunning() const
{
    return pid > 0 && RunProcess ({ "/usr/bin/jack_wait", "-w", "-t", "10" }).exitCode == 0;
}
