/*
 * Hands an address to the replaceable opener if one is set, otherwise to xdg-open.
 */
#include "WebBrowser.h"

namespace
{
WebBrowser::Opener& CurrentOpener()
{
    static WebBrowser::Opener opener;
    return opener;
}

bool RunXdgOpen (const juce::String& url)
{
    juce::ChildProcess process;
    // True means that the process was started, not that a page opened. It runs on after the
    // ChildProcess is destroyed.
    return process.start (juce::StringArray{ "xdg-open", url }, 0);
}
} // namespace

bool WebBrowser::Open (const juce::String& url)
{
    if (auto& opener = CurrentOpener())
        return opener (url);

    return RunXdgOpen (url);
}

void WebBrowser::SetOpener (Opener opener)
{
    CurrentOpener() = std::move (opener);
}
