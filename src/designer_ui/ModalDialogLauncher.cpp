#include "ModalDialogLauncher.h"


juce::DialogWindow* LaunchModalDialogAsync (const juce::String& title, juce::Component* content,
                                            juce::Component* componentToCentreAround,
                                            CModalKnowAbouter::Listener* listener, juce::Uuid dialogId)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (content == nullptr)
    {
        juce::Logger::writeToLog ("LaunchModalDialogAsync: no content for the dialog \"" + title + "\"");
        return nullptr;
    }

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = title;
    options.content.setNonOwned (content);
    options.componentToCentreAround = componentToCentreAround;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;

    auto* window = options.launchAsync();

    if (window == nullptr)
        return nullptr;

    window->setTitleBarTextCentred (false);
    window->repaint();

    if (listener != nullptr)
    {
        auto tracker = std::make_unique<CModalKnowAbouter>();
        tracker->SetDialogId (dialogId);
        tracker->AddListener (listener);
        juce::ModalComponentManager::getInstance()->attachCallback (window, tracker.release());
    }

    return window;
}
