/*
 * Shows message boxes, file choosers and popup menus from one kind of request and returns the
 * answer through a callback. Show offers the request to the responder first, then to the presenter
 * registered for its kind, and falls back to the framework's windows. Open framework choosers and
 * boxes are listed with the callbacks they owe; whoever takes an entry off, the window's own close
 * or CloseAll, delivers that answer, so it is given once. ShowModal waits on the same path by
 * running the message loop. The shared state has no lock, so everything belongs on the message
 * thread.
 */
#include "DialogLayer.h"
#include "WindowStacking.h"

namespace
{
// Not owned: whoever installs a responder must unset it before it is destroyed. The same holds for
// the presenters below.
DialogLayer::Responder* responder = nullptr;
std::map<DialogLayer::Kind, DialogLayer::Presenter*> presenters;

/** A framework file chooser on screen, owned here rather than by its own callback: its window is
    a member of the chooser, and the framework would otherwise delete it a second time when it
    tears down a modal window that is still open at the quit. */
struct OpenChooser
{
    std::unique_ptr<juce::FileChooser> chooser;
    DialogLayer::Callback onAnswer;
};

std::vector<OpenChooser> openChoosers;

/** The framework's message boxes on screen, each with the answer it still owes. */
std::vector<std::pair<juce::Component::SafePointer<juce::AlertWindow>, DialogLayer::Callback>> openBoxes;

/** Takes a chooser off the open list; its callback, or none when it was closed already. */
DialogLayer::Callback TakeChooser (juce::FileChooser* chooser)
{
    for (auto i = openChoosers.begin(); i != openChoosers.end(); ++i)
    {
        if (i->chooser.get() != chooser)
            continue;

        // Moved out before the erase, which would otherwise delete the chooser together with its
        // entry.
        auto taken = std::move (*i);
        openChoosers.erase (i);

        // It is still inside its own callback: it goes once that has returned.
        auto owned = std::make_shared<std::unique_ptr<juce::FileChooser>> (std::move (taken.chooser));
        // The shared pointer is needed because the posted function must be copyable, which a
        // captured unique_ptr would prevent.
        juce::MessageManager::callAsync ([owned] { owned->reset(); });
        return taken.onAnswer;
    }

    return {};
}

juce::MessageBoxIconType ToIconType (DialogLayer::Icon icon)
{
    switch (icon)
    {
        // The framework has no icon of its own for errors, so they share the warning's.
        case DialogLayer::Icon::warning:
        case DialogLayer::Icon::error:
            return juce::MessageBoxIconType::WarningIcon;
        case DialogLayer::Icon::question:
            return juce::MessageBoxIconType::QuestionIcon;
        case DialogLayer::Icon::info:
            return juce::MessageBoxIconType::InfoIcon;
        case DialogLayer::Icon::none:
            break;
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
            auto* window =
                new juce::AlertWindow (request.title, request.message, ToIconType (request.icon), request.parent);
            auto buttons = request.buttons.isEmpty() ? juce::StringArray{ "OK" } : request.buttons;

            // A list wins over a text field: a request that asks for both gets only the list.
            if (! request.listItems.isEmpty())
                window->addComboBox ("choice", request.listItems);
            else if (request.textInput)
                window->addTextEditor ("text", request.initialText);

            // Buttons return their index plus one, because 0 is what the box returns when it is
            // dismissed with the escape key.
            for (int i = 0; i < buttons.size(); ++i)
                window->addButton (buttons[i], i + 1);

            window->setEscapeKeyCancels (true);
            juce::Component::SafePointer<juce::AlertWindow> shown (window);
            openBoxes.emplace_back (shown, onAnswer);

            auto onClose = [shown, request] (int position)
            {
                Callback owed;

                // When CloseAll has already taken the entry, nothing is found here, owed stays
                // empty and no second answer goes out.
                for (auto i = openBoxes.begin(); i != openBoxes.end(); ++i)
                    if (i->first == shown)
                    {
                        owed = std::move (i->second);
                        // The entry leaves the list before the callback runs, since the callback
                        // may open another box and so change the vector during the loop.
                        openBoxes.erase (i);
                        break;
                    }

                Answer answer;
                answer.closed = position == 0;
                // With button results { 10, 20 } the second button arrives as position 2, becomes
                // index 1 and yields 20; without a results list it yields 2.
                answer.result = position == 0 ? 0 : GetButtonResult (request, position - 1);

                // The text has to be read here, because the box is deleted once it has been
                // dismissed.
                if (shown != nullptr)
                {
                    if (auto* choice = shown->getComboBoxComponent ("choice"))
                        answer.text = choice->getText();
                    else if (request.textInput)
                        answer.text = shown->getTextEditorContents ("text");
                }

                if (owed)
                    owed (answer);
            };

            auto* owner = WindowStacking::FindOwnerWindow (request.parent);
            window->enterModalState (true, juce::ModalCallbackFunction::create (onClose), true);

            if (owner != nullptr)
                WindowStacking::KeepAbove (*window, *owner);

            break;
        }

        case DialogLayer::Kind::fileChooser:
        {
            int flags = request.saving ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode;
            flags |= request.chooseFolders ? juce::FileBrowserComponent::canSelectDirectories
                                           : juce::FileBrowserComponent::canSelectFiles;

            // Selecting several files makes sense only for opening, so the wish is ignored when
            // saving.
            if (request.multipleFiles && ! request.saving)
                flags |= juce::FileBrowserComponent::canSelectMultipleItems;

            // The entry is listed before the launch, so that the chooser's callback can find it.
            openChoosers.push_back (
                { std::make_unique<juce::FileChooser> (request.title, request.initialLocation, request.filePatterns),
                  onAnswer });
            // The raw pointer stays good when the vector grows: only the owning pointers move, not
            // the chooser they point to.
            auto* chooser = openChoosers.back().chooser.get();
            auto* owner = WindowStacking::FindOwnerWindow (request.parent);

            chooser->launchAsync (flags,
                                  [chooser] (const juce::FileChooser& fc)
                                  {
                                      DialogLayer::Answer answer;
                                      answer.files = fc.getResults();
                                      // An empty result list means that the user cancelled,
                                      // reported as 0; otherwise the result is 1 however many
                                      // files were chosen.
                                      answer.result = answer.files.isEmpty() ? 0 : 1;

                                      if (auto owed = TakeChooser (chooser))
                                          owed (answer);
                                  });

            // The framework's own chooser window is modal by now: it stays in front of its owner.
            if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
                box != nullptr && owner != nullptr)
                WindowStacking::KeepAbove (*box, *owner);

            break;
        }

        case DialogLayer::Kind::popupMenu:
        {
            auto options = request.menuOptions;

            // The framework's target option also moves the menu to the component's edge; the
            // place asked for stays.
            if (request.targetComponent != nullptr)
                options = options.withTargetComponent (request.targetComponent)
                              .withTargetScreenArea (request.menuOptions.getTargetScreenArea());

            auto menu = request.menu;
            menu.showMenuAsync (options,
                                [onAnswer] (int result)
                                {
                                    // The framework reports 0 for a menu dismissed without a
                                    // choice, and that value is passed on as the result.
                                    Answer answer;
                                    answer.result = result;
                                    onAnswer (answer);
                                });
            break;
        }
    }
}

// Closes whatever is showing and returns how many were closed. Every chooser and box counts as
// one, all open menus together count as one, and each presenter adds the number it reports.
int DialogLayer::CloseAll()
{
    JUCE_ASSERT_MESSAGE_THREAD

    int closed = 0;

    // Each list is taken whole first: an answer may show the next request.
    auto choosers = std::move (openChoosers);
    // A moved-from vector is only guaranteed to be valid, not empty, so it is cleared before
    // callbacks can add to it.
    openChoosers.clear();

    for (auto& open : choosers)
    {
        // The chooser is gone before its owner is answered, so a callback that shows the next
        // chooser does not meet the old one.
        open.chooser.reset();
        ++closed;

        if (open.onAnswer)
            open.onAnswer (Answer{});
    }

    auto boxes = std::move (openBoxes);
    openBoxes.clear();

    for (auto& [window, onAnswer] : boxes)
    {
        // This also sets off the box's own close handler, which runs later and finds its entry
        // gone, so only the answer below is delivered.
        if (window != nullptr)
            window->exitModalState (0);

        ++closed;
        Answer answer;
        answer.closed = true;

        if (onAnswer)
            onAnswer (answer);
    }

    if (juce::PopupMenu::dismissAllActiveMenus())
        ++closed;

    // The loop runs over a copy, because a presenter's callbacks may register or remove presenters
    // while it closes.
    for (auto& [kind, presenter] : std::map<Kind, Presenter*> (presenters))
        closed += presenter->CloseAll();

    return closed;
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
    // Null unregisters the kind, so its requests go back to the framework's windows.
    if (presenter == nullptr)
        presenters.erase (kind);
    else
        presenters[kind] = presenter;
}

DialogLayer::Request DialogLayer::WithParent (const Request& request)
{
    // A parent chosen by the caller is kept, and popup menus are not given one. Any other request
    // is copied with the frontmost modal window as its parent, which leaves the caller's own
    // request unchanged.
    if (request.parent != nullptr || request.kind == Kind::popupMenu)
        return request;

    auto parented = request;
    parented.parent = WindowStacking::FindFrontmostModalWindow();
    return parented;
}

void DialogLayer::Show (const Request& unparented, Callback onAnswer)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto request = WithParent (unparented);

    // The wrapper accepts an empty callback, so presenters and the framework path can call it
    // without a test of their own.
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

    // The responder decides at once, but its answer is posted to the message loop. Show therefore
    // returns before the callback runs, as it does with a window that waits for the user.
    auto answer = responder->Respond (request);
    juce::MessageManager::callAsync (
        [onAnswer, answer]
        {
            if (onAnswer)
                onAnswer (answer);
        });
    return true;
}

int DialogLayer::GetButtonResult (const Request& request, int buttonIndex)
{
    // With results { 6, 7 }, index 1 gives 7. Index 2 lies past the list and gives 2 + 1 = 3, so a
    // request without results numbers its buttons from 1.
    if (juce::isPositiveAndBelow (buttonIndex, request.buttonResults.size()))
        return request.buttonResults[buttonIndex];

    return buttonIndex + 1;
}

DialogLayer::Answer DialogLayer::ShowModal (const Request& request)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (responder != nullptr)
        return responder->Respond (WithParent (request));

    // Shared with the callback, which may still run after the loop below was left early and this
    // method has returned.
    auto answered = std::make_shared<std::optional<Answer>>();
    Show (request, [answered] (const Answer& a) { *answered = a; });

    // Messages are handled in slices of 20 milliseconds until the answer arrives. The call returns
    // false once the application is quitting, and the caller then gets a default answer.
    while (! answered->has_value())
        if (! juce::MessageManager::getInstance()->runDispatchLoopUntil (20))
            break;

    return answered->value_or (Answer{});
}

DialogLayer::Request DialogLayer::MakeMessageBox (Icon icon, const juce::String& title, const juce::String& message,
                                                  const juce::StringArray& buttons, const juce::String& tag)
{
    Request r;
    r.kind = Kind::messageBox;
    r.icon = icon;
    r.title = title;
    r.message = message;
    r.buttons = buttons.isEmpty() ? juce::StringArray{ "OK" } : buttons;
    r.tag = tag;
    return r;
}

DialogLayer::Request DialogLayer::MakePopupMenu (const juce::PopupMenu& menu, juce::Component* target)
{
    Request r;
    r.kind = Kind::popupMenu;
    r.menu = menu;
    r.targetComponent = target;
    // The pointer's position is taken now, not when the menu is shown; a caller that wants another
    // place replaces menuOptions before showing it.
    r.menuOptions = AtPointer();
    return r;
}

juce::PopupMenu::Options DialogLayer::AtPointer()
{
    return AtScreenPoint (juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt());
}

juce::PopupMenu::Options DialogLayer::AtScreenPoint (juce::Point<int> screen)
{
    // A one-pixel area: the framework lays a menu out along a target area that is not empty,
    // starting at its left edge, and beside an empty one.
    return juce::PopupMenu::Options().withTargetScreenArea ({ screen.x, screen.y, 1, 1 });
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
