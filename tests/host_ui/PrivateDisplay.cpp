/*
 * Starts an Xvfb process and learns its display number through a pipe. The process belongs to a
 * function-local static, so the first call of Start() launches it and later calls only report how
 * that went. The variable at the end of the file makes that first call during static
 * initialisation.
 */
#include "PrivateDisplay.h"

#include <juce_core/juce_core.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
struct Server
{
    pid_t pid = -1;
    bool started = false;

    Server()
    {
        int fds[2];

        if (pipe (fds) != 0)
            return;

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        // The order matters: if the read end happens to be descriptor 3, closing it after the
        // duplication would close the child's new descriptor 3.
        posix_spawn_file_actions_addclose (&actions, fds[0]);
        posix_spawn_file_actions_adddup2 (&actions, fds[1], 3);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);

        // -displayfd makes the server pick a free display and write its number to fd 3.
        const char* argv[] = { "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", nullptr };
        const bool spawned = posix_spawnp (&pid, "Xvfb", &actions, nullptr, const_cast<char**> (argv), environ) == 0;
        posix_spawn_file_actions_destroy (&actions);
        // With the parent's write end closed, read reports end of file if the server exits early,
        // instead of leaving poll to wait for its 10 s limit.
        close (fds[1]);

        std::string number;

        if (spawned)
        {
            pollfd readable{ fds[0], POLLIN, 0 };
            char c = 0;

            while (poll (&readable, 1, 10000) > 0 && read (fds[0], &c, 1) == 1 && c != '\n')
                number += c;
        }

        close (fds[0]);

        if (! spawned || number.empty())
        {
            Stop();
            return;
        }

        setenv ("DISPLAY", (":" + number).c_str(), 1);
        started = true;
    }

    ~Server() { Stop(); }

    void Stop()
    {
        if (pid > 0)
        {
            kill (pid, SIGTERM);
            waitpid (pid, nullptr, 0);
            // Makes a second call, such as the one from the destructor, do nothing.
            pid = -1;
        }
    }
};
} // namespace

namespace PrivateDisplay
{
bool Start()
{
    static Server server;
    return server.started;
}
} // namespace PrivateDisplay

// Before main, so that every test of this executable, run alone or together, uses the same server.
static const bool privateDisplayStarted = PrivateDisplay::Start();
