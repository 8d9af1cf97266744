#include "mdUtilities.h"

#include "host_ui/DialogLayer.h"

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

juce::String RunOpenImageDialog (const juce::String& startFolder, const juce::String& title)
{
    auto start = juce::File::isAbsolutePath (startFolder) ? juce::File (startFolder) : juce::File();
    auto request = DialogLayer::MakeFileChooser (title, start, "*.jpg;*.jpeg;*.png;*.svg;*.gif", false, false);
    auto answer = DialogLayer::ShowModal (request);

    if (answer.files.isEmpty())
        return {};

    auto chosen = answer.files.getFirst();
    return chosen.existsAsFile() ? chosen.getFullPathName() : juce::String();
}
