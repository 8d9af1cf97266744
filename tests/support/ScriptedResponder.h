#pragma once

#include "host_ui/DialogLayer.h"

/**
    Answers the dialog layer's requests from a script, for tests: every request is recorded,
    and each gets the next queued answer (or the default answer when none is queued).
    Installs itself while it lives when asked to, restoring the previous responder after.

    It gives only answers the real window could give: a queued answer that the request could not
    have (a button the box lacks, several files from a one-file chooser, a menu item that is not
    there or is disabled) fails the running test, and the asker hears the window dismissed.
*/
class ScriptedResponder : public DialogLayer::Responder
{
public:
    explicit ScriptedResponder (bool install = false);
    ~ScriptedResponder() override;

    /** Queues the answer for the next request. */
    void Push (const DialogLayer::Answer& answer);
    void PushResult (int result);

    /** Queues the answer that presses the button with this text in the next message box. */
    void PushButton (const juce::String& buttonText);

    /** Queues the answer of a text or list box: this text typed (or this choice picked), then the
        button with buttonText pressed (the first button when empty). */
    void PushText (const juce::String& text, const juce::String& buttonText = {});

    /** Queues closing the next message box with its close cross (no button pressed). */
    void PushClose();

    /** Queues the pick of the menu item with this text in the next pop-up menu. */
    void PushMenuItem (const juce::String& itemText);

    /** Queues the choice of files in the next file chooser. */
    void PushFiles (const juce::Array<juce::File>& files);

    DialogLayer::Answer Respond (const DialogLayer::Request& request) override;

    const std::vector<DialogLayer::Request>& GetRequests() const { return requests; }
    int GetNumRequests() const { return (int) requests.size(); }
    const DialogLayer::Request& GetLastRequest() const { return requests.back(); }
    void Clear();

    /** Why the real window of the request could not give the answer; empty when it could. */
    static juce::String FindImpossibleAnswer (const DialogLayer::Request& request, const DialogLayer::Answer& answer);

    /** The id of the first menu item (searching sub-menus) with this text; 0 when none has it. */
    static int FindMenuItemId (const juce::PopupMenu& menu, const juce::String& itemText);

private:
    struct Scripted
    {
        DialogLayer::Answer answer;
        juce::String buttonText;
        juce::String menuItemText;
        std::optional<juce::String> text;
    };

    std::deque<Scripted> script;
    std::vector<DialogLayer::Request> requests;
    bool installed = false;
    DialogLayer::Responder* previous = nullptr;
};
