#include "ScriptedResponder.h"

ScriptedResponder::ScriptedResponder (bool install) : installed (install)
{
    if (installed)
    {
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
    Push ({ files.isEmpty() ? 0 : 1, files });
}

void ScriptedResponder::Clear()
{
    script.clear();
    requests.clear();
}

int ScriptedResponder::FindMenuItemId (const juce::PopupMenu& menu, const juce::String& itemText)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        auto& item = it.getItem();

        if (item.subMenu == nullptr && item.text == itemText)
            return item.itemID;
    }

    return 0;
}

DialogLayer::Answer ScriptedResponder::Respond (const DialogLayer::Request& request)
{
    requests.push_back (request);

    // A text or list box answers with what its field holds: the initial text or the first choice.
    DialogLayer::Answer untouched;
    untouched.text = request.textInput ? request.initialText : request.listItems[0];

    if (script.empty())
        return untouched;

    auto next = script.front();
    script.pop_front();

    if (next.buttonText.isNotEmpty() || next.text.has_value())
    {
        auto index = next.buttonText.isEmpty() ? 0 : request.buttons.indexOf (next.buttonText);
        auto answer = untouched;
        answer.result = index >= 0 ? DialogLayer::GetButtonResult (request, index) : 0;
        answer.text = next.text.value_or (untouched.text);
        return answer;
    }

    if (next.menuItemText.isNotEmpty())
        return { FindMenuItemId (request.menu, next.menuItemText), {} };

    return next.answer;
}
