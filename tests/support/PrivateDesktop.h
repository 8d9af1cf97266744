#pragma once

#include <juce_core/juce_core.h>

/**
    A desktop of the test process's own: an X server (Xvfb, on a display number it picks itself)
    run by a window manager from Debian (openbox), so that focus, stacking and transient windows
    behave as on a user's desktop and no other test's windows, pointer or focus meet this one's.
    Both are started once per process, by their process ids, and stopped by them when the process
    ends; should the process die first, the kernel stops them (a parent-death signal).

    The framework opens one X connection per process, to the display DISPLAY names at that
    moment: the desktop must be started before anything opens a window or asks the framework
    about the screen. Tests run in a process each (the test command runs them so), so a fixture
    starts it in its SetUp. Main thread: the parent-death signal follows the thread that started
    the programs.
*/
namespace PrivateDesktop
{
/** Starts the desktop (once per process), points DISPLAY at it and returns empty; or returns
    what went wrong (the framework's connection already open, a program missing, no window
    manager). Without the window manager the screen is a bare X server, as a user's before any
    window manager ran; the process's first call decides. */
juce::String Start (bool withWindowManager = true);

/** The display name (":N") of the started desktop; empty before. */
juce::String GetDisplayName();

constexpr int screenWidth = 1600;
constexpr int screenHeight = 1000;
} // namespace PrivateDesktop
