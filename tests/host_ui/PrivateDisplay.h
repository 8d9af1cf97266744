#pragma once

/**
    Gives this test process an X server of its own: the keyboard focus of an X server is shared
    by every window on it, so tests that run side by side on one server would take the focus
    from each other. The server is started before main (Start() launches Xvfb once per process
    and points DISPLAY at it) and stopped when the process ends. Start() returns false, leaving
    DISPLAY alone, when no server could be started.
*/
namespace PrivateDisplay
{
bool Start();
}
