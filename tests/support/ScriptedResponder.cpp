/*
 * Answers the program's dialogs, choosers and menus from a script, so that a test can run through
 * them without a user. The test queues answers in the order the windows will ask; each request is
 * recorded, takes the front entry and gets a reply at once. An entry is either a finished answer
 * or a text to look up in the window that asks, such as a button or menu item. Either way it is
 * checked against the request, and one the real window could not give fails the test and is
 * replaced by a dismissal.
 */
#include "ScriptedResponder.h"

#include <gtest/gtest.h>

ScriptedResponder::ScriptedResponder (bool install) : installed (install)
{
    if (installed)
    {
        // The responder found here is put back by the destructor, so installed responders can
        // nest, provided they are destroyed in the reverse order.
        previous = DialogLayer::GetResponder();
        DialogLayer::SetResponder (this);
    }
}

ScriptedResponder::~ScriptedResponder()
{
    if (installed)
        DialogLayer::SetResponder (previous);
}

void ScriptedResponder::Push (const DialogLayer::Answer& answer)
{
    script.push_back ({ answer, {}, {} });
}

void ScriptedResponder::PushResult (int result)
{
    Push ({ result, {} });
}

void ScriptedResponder::PushButton (const juce::String& buttonText)
{
    script.push_back ({ {}, buttonText, {} });
}

void ScriptedResponder::PushText (const juce::String& text, const juce::String& buttonText)
{
    // An empty button text stands for the first button, as Respond resolves it.
    script.push_back ({ {}, buttonText, {}, text });
}

void ScriptedResponder::PushClose()
{
    DialogLayer::Answer answer;
    answer.closed = true;
    Push (answer);
}

void ScriptedResponder::PushMenuItem (const juce::String& itemText)
{
    script.push_back ({ {}, {}, itemText });
}

void ScriptedResponder::PushFiles (const juce::Array<juce::File>& files)
{
    // No files means a cancelled chooser, which answers 0; with files the result is 1.
    Push ({ files.isEmpty() ? 0 : 1, files });
}

void ScriptedResponder::Clear()
{
    script.clear();
    requests.clear();
}

int ScriptedResponder::FindMenuItemId (const juce::PopupMenu& menu, const juce::String& itemText)
{
    // The iterator also enters sub-menus. An entry that only opens a sub-menu cannot be picked, so
    // it is passed over even when its text matches. 0 means not found.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        auto& item = it.getItem();

        if (item.subMenu == nullptr && item.text == itemText)
            return item.itemID;
    }

    return 0;
}

namespace
{
juce::String Describe (const DialogLayer::Request& request)
{
    switch (request.kind)
    {
        case DialogLayer::Kind::messageBox:
            return "the box \"" + request.title + "\" (buttons: " + request.buttons.joinIntoString (", ") + ")";
        case DialogLayer::Kind::fileChooser:
            return juce::String (request.saving ? "the save chooser \"" : "the open chooser \"") + request.title + "\"";
        case DialogLayer::Kind::popupMenu:
            return "a pop-up menu";
    }

    return {};
}

bool HasEnabledItem (const juce::PopupMenu& menu, int itemId)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (auto& item = it.getItem(); item.subMenu == nullptr && item.itemID == itemId)
            return item.isEnabled;

    return false;
}
} // namespace

juce::String ScriptedResponder::FindImpossibleAnswer (const DialogLayer::Request& request,
                                                      const DialogLayer::Answer& answer)
{
    const auto asked = Describe (request);

    switch (request.kind)
    {
        case DialogLayer::Kind::messageBox:
        {
            if (! answer.files.isEmpty())
                return asked + " cannot answer with files";

            // Closing the box or answering 0 is accepted without looking at the buttons.
            if (answer.closed || answer.result == 0)
                return {};

            // A box that names no buttons is still checked for one, at index 0.
            for (int i = 0; i < juce::jmax (1, request.buttons.size()); ++i)
                if (DialogLayer::GetButtonResult (request, i) == answer.result)
                    return {};

            return asked + " has no button that answers " + juce::String (answer.result);
        }

        case DialogLayer::Kind::fileChooser:
        {
            if (answer.files.size() > 1 && (request.saving || ! request.multipleFiles))
                return asked + " takes one file, not " + juce::String (answer.files.size());

            if (answer.result != 0 && answer.files.isEmpty())
                return asked + " cannot confirm without a file";

            return {};
        }

        case DialogLayer::Kind::popupMenu:
            if (! answer.files.isEmpty())
                return asked + " cannot answer with files";

            // 0 stands for a menu closed without a choice and is allowed; any other number must
            // belong to an enabled item.
            if (answer.result != 0 && ! HasEnabledItem (request.menu, answer.result))
                return asked + " has no item " + juce::String (answer.result) + " that can be picked";

            return {};
    }

    return {};
}

DialogLayer::Answer ScriptedResponder::Respond (const DialogLayer::Request& request)
{
    // Recorded before the script is consulted, so the test can inspect the request even when its
    // answer is refused or there was none.
    requests.push_back (request);

    // A text or list box answers with what its field holds: the initial text or the first choice.
    DialogLayer::Answer untouched;
    // Index 0 of an empty JUCE array gives an empty string, so a box with neither a field nor a
    // list gets an empty text.
    untouched.text = request.textInput ? request.initialText : request.listItems[0];

    if (script.empty())
        return untouched;

    auto next = script.front();
    // The entry is used up before it is checked, so a refused answer does not come back for the
    // next request.
    script.pop_front();

    // An answer the real window could not give makes the test fail here, where it was given; the
    // asker hears the window dismissed.
    auto refuse = [&] (const juce::String& why)
    {
        ADD_FAILURE() << "The scripted answer is one the real window could not give: " << why;
        DialogLayer::Answer dismissed;
        dismissed.closed = request.kind == DialogLayer::Kind::messageBox;
        dismissed.text = untouched.text;
        return dismissed;
    };

    // The text is tested for presence, not content: an empty text is a valid script entry that
    // clears the field.
    if (next.buttonText.isNotEmpty() || next.text.has_value())
    {
        if (request.kind != DialogLayer::Kind::messageBox)
            return refuse (Describe (request) + " has no buttons or text field");

        if (next.text.has_value() && ! request.textInput && request.listItems.isEmpty())
            return refuse (Describe (request) + " has no text field or list of choices");

        if (next.text.has_value() && ! request.listItems.isEmpty() && ! request.listItems.contains (*next.text))
            return refuse (Describe (request) + " offers no choice \"" + *next.text + "\"");

        // With the buttons "Save" and "Cancel", "Cancel" gives 1, no text gives 0, and "Close"
        // gives -1 and is refused.
        auto index = next.buttonText.isEmpty() ? 0 : request.buttons.indexOf (next.buttonText);

        if (index < 0)
            return refuse (Describe (request) + " has no button \"" + next.buttonText + "\"");

        // Starting from the untouched answer lets a button pressed on its own return the field's
        // initial text or the first choice.
        auto answer = untouched;
        answer.result = DialogLayer::GetButtonResult (request, index);
        answer.text = next.text.value_or (untouched.text);
        return answer;
    }

    if (next.menuItemText.isNotEmpty())
    {
        if (request.kind != DialogLayer::Kind::popupMenu)
            return refuse (Describe (request) + " is not a menu with the item \"" + next.menuItemText + "\"");

        auto id = FindMenuItemId (request.menu, next.menuItemText);

        // An item that is found but disabled is refused too, since a user could not pick it.
        if (id == 0 || ! HasEnabledItem (request.menu, id))
            return refuse ("the menu has no item \"" + next.menuItemText + "\" that can be picked");

        return { id, {} };
    }

    // A finished answer is returned just as it was queued; the window's initial text is not filled
    // in.
    if (auto why = FindImpossibleAnswer (request, next.answer); why.isNotEmpty())
        return refuse (why);

    return next.answer;
}
