#include "DialogLayer.h"

namespace
{
DialogLayer::Responder* responder = nullptr;
std::map<DialogLayer::Kind, DialogLayer::Presenter*> presenters;

juce::MessageBoxIconType ToIconType (DialogLayer::Icon icon)
{
    switch (icon)
    {
        case DialogLayer::Icon::warning:
        case DialogLayer::Icon::error: return juce::MessageBoxIconType::WarningIcon;
        case DialogLayer::Icon::question: return juce::MessageBoxIconType::QuestionIcon;
        case DialogLayer::Icon::info: return juce::MessageBoxIconType::InfoIcon;
        case DialogLayer::Icon::none: break;
    }

    return juce::MessageBoxIconType::NoIcon;
}
} // namespace

// The framework's own windows, used until a host plugs in its presenters.
void DialogLayer::PresentWithFramework (const Request& request, Callback onAnswer)
{
    switch (request.kind)
    {
        case DialogLayer::Kind::messageBox:
        {
            auto* window = new juce::AlertWindow (request.title, request.message, ToIconType (request.icon),
                                                  request.parent);
            auto buttons = request.buttons.isEmpty() ? juce::StringArray { "OK" } : request.buttons;

            for (int i = 0; i < buttons.size(); ++i)
                window->addButton (buttons[i], i + 1);

            window->setEscapeKeyCancels (true);
            auto onClose = [onAnswer, request] (int position)
            {
                Answer answer;
                answer.closed = position == 0;
                answer.result = position == 0 ? 0 : GetButtonResult (request, position - 1);
                onAnswer (answer);
            };

            window->enterModalState (true, juce::ModalCallbackFunction::create (onClose), true);
            break;
        }

        case DialogLayer::Kind::fileChooser:
        {
            auto chooser = std::make_shared<juce::FileChooser> (request.title, request.initialLocation,
                                                                request.filePatterns);
            int flags = request.saving ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode;
            flags |= request.chooseFolders ? juce::FileBrowserComponent::canSelectDirectories
                                           : juce::FileBrowserComponent::canSelectFiles;

            chooser->launchAsync (flags, [chooser, onAnswer] (const juce::FileChooser& fc)
                                  {
                                      DialogLayer::Answer answer;
                                      answer.files = fc.getResults();
                                      answer.result = answer.files.isEmpty() ? 0 : 1;
                                      onAnswer (answer);
                                  });
            break;
        }

        case DialogLayer::Kind::popupMenu:
        {
            auto options = request.menuOptions;

            if (request.targetComponent != nullptr)
                options = options.withTargetComponent (request.targetComponent);

            auto menu = request.menu;
            menu.showMenuAsync (options, [onAnswer] (int result)
                                {
                                    Answer answer;
                                    answer.result = result;
                                    onAnswer (answer);
                                });
            break;
        }
    }
}

void DialogLayer::SetResponder (Responder* r)
{
    responder = r;
}

DialogLayer::Responder* DialogLayer::GetResponder()
{
    return responder;
}

void DialogLayer::SetPresenter (Kind kind, Presenter* presenter)
{
    if (presenter == nullptr)
        presenters.erase (kind);
    else
        presenters[kind] = presenter;
}

void DialogLayer::Show (const Request& request, Callback onAnswer)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto deliver = [onAnswer] (const Answer& answer)
    {
        if (onAnswer)
            onAnswer (answer);
    };

    if (AnsweredByResponder (request, deliver))
        return;

    auto found = presenters.find (request.kind);

    if (found != presenters.end())
        found->second->Present (request, deliver);
    else
        PresentWithFramework (request, deliver);
}

bool DialogLayer::AnsweredByResponder (const Request& request, Callback onAnswer)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (responder == nullptr)
        return false;

    auto answer = responder->Respond (request);
    juce::MessageManager::callAsync ([onAnswer, answer]
                                     {
                                         if (onAnswer)
                                             onAnswer (answer);
                                     });
    return true;
}

int DialogLayer::GetButtonResult (const Request& request, int buttonIndex)
{
    if (juce::isPositiveAndBelow (buttonIndex, request.buttonResults.size()))
        return request.buttonResults[buttonIndex];

    return buttonIndex + 1;
}

DialogLayer::Answer DialogLayer::ShowModal (const Request& request)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (responder != nullptr)
        return responder->Respond (request);

    auto answered = std::make_shared<std::optional<Answer>>();
    Show (request, [answered] (const Answer& a) { *answered = a; });

    while (! answered->has_value())
        if (! juce::MessageManager::getInstance()->runDispatchLoopUntil (20))
            break;

    return answered->value_or (Answer {});
}

DialogLayer::Request DialogLayer::MakeMessageBox (Icon icon, const juce::String& title, const juce::String& message,
                                              const juce::StringArray& buttons, const juce::String& tag)
{
    Request r;
    r.kind = Kind::messageBox;
    r.icon = icon;
    r.title = title;
    r.message = message;
    r.buttons = buttons.isEmpty() ? juce::StringArray { "OK" } : buttons;
    r.tag = tag;
    return r;
}

DialogLayer::Request DialogLayer::MakePopupMenu (const juce::PopupMenu& menu, juce::Component* target)
{
    Request r;
    r.kind = Kind::popupMenu;
    r.menu = menu;
    r.targetComponent = target;
    return r;
}

DialogLayer::Request DialogLayer::MakeFileChooser (const juce::String& title, const juce::File& initialLocation,
                                               const juce::String& filePatterns, bool saving, bool chooseFolders)
{
    Request r;
    r.kind = Kind::fileChooser;
    r.title = title;
    r.initialLocation = initialLocation;
    r.filePatterns = filePatterns;
    r.saving = saving;
    r.chooseFolders = chooseFolders;
    return r;
}
