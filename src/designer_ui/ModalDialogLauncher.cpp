/*
 * Opens content in a modal window that reports back later, and asks yes/no questions that wait for
 * their answer. The first function returns once the window is up, and its result travels through a
 * CModalKnowAbouter attached to that window. The second maps the JUCE icon to DialogLayer's and
 * turns the numeric result into a bool.
 */
#include "ModalDialogLauncher.h"

#include "host_ui/DialogLayer.h"
#include "host_ui/WindowStacking.h"
#include "prefs/LogLine.h"

juce::DialogWindow* LaunchModalDialogAsync (const juce::String& title, juce::Component* content,
                                            juce::Component* componentToCentreAround,
                                            CModalKnowAbouter::Listener* listener, juce::Uuid dialogId)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (content == nullptr)
    {
        WriteLogLine ("LaunchModalDialogAsync: no content for the dialog \"" + title + "\"");
        return nullptr;
    }

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = title;
    // The content stays the caller's and has to live as long as the window shows it.
    options.content.setNonOwned (content);
    options.componentToCentreAround = componentToCentreAround;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;

    auto* owner = WindowStacking::FindOwnerWindow (componentToCentreAround);
    auto* window = options.launchAsync();

    if (window == nullptr)
        return nullptr;

    // In front of the window it was opened from, whatever the window manager is asked later.
    if (owner != nullptr)
        WindowStacking::KeepAbove (*window, *owner);

    window->setTitleBarTextCentred (false);
    window->repaint();

    if (listener != nullptr)
    {
        // Each launch gets its own tracker, so dialogId stays tied to this window. It is attached
        // after the launch because the manager accepts callbacks only for a component that is
        // already modal. The manager then owns and deletes it, while the listener must live until
        // the result arrives.
        auto tracker = std::make_unique<CModalKnowAbouter>();
        tracker->SetDialogId (dialogId);
        tracker->AddListener (listener);
        juce::ModalComponentManager::getInstance()->attachCallback (window, tracker.release());
    }

    return window;
}

bool ShowYesNoMessageBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
{
    auto layerIcon = DialogLayer::Icon::none;

    switch (icon)
    {
        case juce::MessageBoxIconType::QuestionIcon:
            layerIcon = DialogLayer::Icon::question;
            break;
        case juce::MessageBoxIconType::WarningIcon:
            layerIcon = DialogLayer::Icon::warning;
            break;
        case juce::MessageBoxIconType::InfoIcon:
            layerIcon = DialogLayer::Icon::info;
            break;
        case juce::MessageBoxIconType::NoIcon:
            break;
    }

    auto request =
        DialogLayer::MakeMessageBox (layerIcon, title, message, { juce::translate ("yes"), juce::translate ("no") });
    // Only result 1 counts as yes; every other value gives false.
    return DialogLayer::ShowModal (request).result == 1;
}
