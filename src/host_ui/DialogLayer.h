#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The one way the program asks the user something: every message box, question,
    file chooser and pop-up menu is a Request handed to this layer, and its Answer comes
    back asynchronously on the message thread.

    Normally a Presenter shows the real window. A Responder, when one is set, answers
    instead without showing anything, so that tests can script the user's answers and
    never block on a window.
*/
class DialogLayer
{
public:
    enum class Kind
    {
        messageBox,
        fileChooser,
        popupMenu
    };

    enum class Icon
    {
        none,
        info,
        warning,
        question,
        error
    };

    struct Request
    {
        Kind kind = Kind::messageBox;
        juce::String title;
        juce::String message;

        /** Message boxes: the button texts, left to right; answers give the button's position (1-based)
            or 0 for Escape and the close button. */
        juce::StringArray buttons;
        Icon icon = Icon::none;

        /** Message boxes whose buttons answer with codes of their own: the code of each button, in
            the order of buttons (empty: the 1-based positions). */
        juce::Array<int> buttonResults;

        /** Text boxes: a one-line text field holding initialText; the answer carries the text. */
        bool textInput = false;
        juce::String initialText;

        /** List boxes: the choices; the answer carries the chosen one as its text. */
        juce::StringArray listItems;

        /** The tag under which the asker's listener expects the answer. */
        juce::String tag;

        /** File choosers. */
        juce::File initialLocation;
        juce::String filePatterns;
        bool saving = false;
        bool chooseFolders = false;

        /** Open choosers: several files may be picked at once. */
        bool multipleFiles = false;

        /** Pop-up menus; answers give the picked item id or 0. The menu closes when its target goes. */
        juce::PopupMenu menu;
        juce::Component* targetComponent = nullptr;

        /** Pop-up menus: where the menu opens and how it is laid out (sizes, pre-selected item); the
            target above is added without moving the menu to it. */
        juce::PopupMenu::Options menuOptions;

        /** The component the window belongs to (in-window dialogs are placed inside it); the box or
            chooser stays in front of its window. When none is given, the frontmost modal window
            (a dialog window that is up) is taken, else the main window. */
        juce::Component* parent = nullptr;
    };

    struct Answer
    {
        int result = 0;
        juce::Array<juce::File> files;

        /** Text and list boxes: the text typed or the choice picked. */
        juce::String text;

        /** Message boxes: dismissed with the close cross or Escape, no button pressed. */
        bool closed = false;
    };

    using Callback = std::function<void (const Answer&)>;

    /** Answers requests instead of showing windows. */
    class Responder
    {
    public:
        virtual ~Responder() = default;
        virtual Answer Respond (const Request& request) = 0;
    };

    /** Shows requests to the user and calls back with the answer. */
    class Presenter
    {
    public:
        virtual ~Presenter() = default;
        virtual void Present (const Request& request, Callback onAnswer) = 0;

        /** Closes every request still on screen, each answered as dismissed; the number closed. */
        virtual int CloseAll() { return 0; }
    };

    /** Answers every request from now on (null: show windows again). Not owned. */
    static void SetResponder (Responder* responder);
    static Responder* GetResponder();

    /** Shows the requests of one kind from now on (null: the framework's own windows). Not owned. */
    static void SetPresenter (Kind kind, Presenter* presenter);

    /** The request with its parent: the one given, else the frontmost modal window (none for menus). */
    static Request WithParent (const Request& request);

    /** Shows a request; the callback runs later on the message thread. */
    static void Show (const Request& request, Callback onAnswer);

    /** Shows a request and waits for its answer, running the message loop meanwhile. */
    static Answer ShowModal (const Request& request);

    /** For askers that are themselves the in-window dialog: when a responder is set it answers
        the request (the callback runs later on the message thread) and this returns true;
        otherwise it returns false and the asker shows itself. */
    static bool AnsweredByResponder (const Request& request, Callback onAnswer);

    /** Shows a request in the framework's own windows, whatever presenter is installed. */
    static void PresentWithFramework (const Request& request, Callback onAnswer);

    /** Closes every box, chooser and menu still on screen, as if the user had dismissed it
        (message boxes answer as closed, choosers with no file, menus with no pick), so that the
        loops waiting for them end. For the quit: called before the windows go, nothing is left
        for the framework to tear down half-way. Returns the number closed. */
    static int CloseAll();

    /** The answer of a message box button: its code from buttonResults, else its 1-based position. */
    static int GetButtonResult (const Request& request, int buttonIndex);

    /** A message box request with the given buttons (an OK button when none are given). */
    static Request MakeMessageBox (Icon icon, const juce::String& title, const juce::String& message,
                                   const juce::StringArray& buttons = {}, const juce::String& tag = {});

    /** A pop-up menu request; the menu opens at the pointer (see AtPointer). */
    static Request MakePopupMenu (const juce::PopupMenu& menu, juce::Component* target = nullptr);

    /** Menu options that open a context menu with its top-left corner at the pointer (above it when
        the screen has no room below): the place of the pointer's latest event, the right click
        that asks for the menu. */
    static juce::PopupMenu::Options AtPointer();

    /** Menu options that open the menu at a screen point, as AtPointer does at the pointer. */
    static juce::PopupMenu::Options AtScreenPoint (juce::Point<int> screen);

    /** A file chooser request. */
    static Request MakeFileChooser (const juce::String& title, const juce::File& initialLocation,
                                    const juce::String& filePatterns, bool saving, bool chooseFolders = false);
};
