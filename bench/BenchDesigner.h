// What the benchmarks that open the designer's window share: a home and temporary folder of their
// own, dialogs answered with their last button, a quiet log and a pump of the message loop.
#pragma once

#include "app/MainWindow.h"
#include "host_ui/DialogLayer.h"

#include <functional>

namespace BenchDesigner
{
/** Answers every dialog with its last button ("no" to the save question before the first build). */
struct AnswerLastButton : DialogLayer::Responder
{
    DialogLayer::Answer Respond (const DialogLayer::Request& request) override
    {
        DialogLayer::Answer answer;
        answer.result = request.buttons.size();
        return answer;
    }
};

struct QuietLogger : juce::Logger
{
    void logMessage (const juce::String&) override {}
};

/** Runs the message loop until done says so; false when the time ran out first. */
inline bool PumpUntil (const std::function<bool()>& done, int timeoutMs)
{
    auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    return true;
}

/** The designer's main window in a home and temporary folder of its own. */
struct TWindow
{
    TWindow()
    {
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv ("TMPDIR", temp.getFullPathName().toRawUTF8(), 1);
        DialogLayer::SetResponder (&responder);
        window = std::make_unique<CMainWindow> ("Korvale Module Designer", "");
        mi = window->GetMainInterface();
    }

    ~TWindow()
    {
        window.reset();
        DialogLayer::SetResponder (nullptr);
        home.deleteRecursively();
    }

    juce::File home = juce::File::createTempFile ("bench-home");
    bool made = home.createDirectory().wasOk();
    juce::File temp = home.getChildFile ("tmp");
    bool tempMade = temp.createDirectory().wasOk();
    AnswerLastButton responder;
    std::unique_ptr<CMainWindow> window;
    CMainInterface* mi = nullptr;
};
} // namespace BenchDesigner
