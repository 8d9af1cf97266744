// The source pane's builds: one builder, made on first use, whose reports reach the pane's listeners.
#include "SourcePane.h"

CModuleBuilder& CSourcePane::GetModuleBuilder()
{
    if (moduleBuilder == nullptr)
    {
        moduleBuilder = std::make_unique<CModuleBuilder> (globalsServer);
        moduleBuilder->AddListener (&buildForwarder);
    }

    return *moduleBuilder;
}

void CSourcePane::Compile (bool debug, bool background)
{
    JUCE_ASSERT_MESSAGE_THREAD
    GetModuleBuilder().Compile (debug, background);
}

void CSourcePane::StartVersionProbes()
{
    GetModuleBuilder().StartVersionProbes();
}

void CSourcePane::ClearBuildProcessFolder()
{
    GetModuleBuilder().ClearBuildProcessFolder();
}

void CSourcePane::BuildForwarder::OnBuildStarting()
{
    pane.listeners.Call ([] (CSourcePane::Listener& l) { l.OnBuildStarting(); });
}

void CSourcePane::BuildForwarder::OnBuildOutputReceived (const juce::String& text)
{
    pane.listeners.Call ([&text] (CSourcePane::Listener& l) { l.OnBuildOutputReceived (text); });
}

void CSourcePane::BuildForwarder::OnBuildFinished (bool succeeded, const juce::String& jarPath)
{
    pane.listeners.Call ([succeeded, &jarPath] (CSourcePane::Listener& l) { l.OnBuildFinished (succeeded, jarPath); });
}

void CSourcePane::BuildForwarder::OnJavaVersionKnown()
{
    pane.StartLoadingBrowseInfo();
}

//==============================================================================
void CSourcePane::StartLoadingBrowseInfo()
{
    JUCE_ASSERT_MESSAGE_THREAD

    // A client instance neither loads nor keeps the cache.
    if (globalsServer == nullptr || ! globalsServer->IsAutoCompleteEnabled() || IsRunningAsChildProcess())
        return;

    browseInfoLoader.startThread();
}

void CSourcePane::StopLoadingBrowseInfo()
{
    // The load is not cut short: the classes it has not added yet would be missing from the cache
    // written at exit.
    browseInfoLoader.stopThread (-1);
}

void CSourcePane::CLoadBrowseInfoThread::run()
{
    if (ownerPane != nullptr && ownerPane->globalsServer != nullptr)
        ownerPane->globalsServer->LoadJavaBrowseData();
}
