#pragma once

#include <juce_core/juce_core.h>

/**
    Opens addresses in the user's default web browser by running "xdg-open" with the address
    as its one argument (never through a shell). Tests replace the opener to record addresses.
*/
struct WebBrowser
{
    using Opener = std::function<bool (const juce::String& url)>;

    /** Opens the address; true when the opener started. */
    static bool Open (const juce::String& url);

    /** Replaces the opener (an empty function restores xdg-open). */
    static void SetOpener (Opener opener);
};
