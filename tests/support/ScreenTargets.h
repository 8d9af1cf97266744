#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CControlsPane;
class CKorvaleCodeEditorComponent;
class CModuleFunctionsTreeView;
class Module;

/**
    Where on the screen a user would aim: each finder gives the screen area of what it looks
    for, the part of it that is on the screen, or an empty area when that is not there (not yet
    shown, scrolled away, closed). Message thread: a user's script calls them through
    DesktopUser::WaitFor or OnMessageThread.
*/
namespace ScreenTargets
{
/** The part of the component that shows on the screen (clipped by its parents). */
juce::Rectangle<int> Of (juce::Component* component);

/** A title of the window's menu bar by its text. */
juce::Rectangle<int> MenuBarTitle (juce::Component& window, const juce::String& title);

/** The open pop-up menu (the innermost, when sub-menus are open). */
juce::Rectangle<int> OpenPopupMenu();

/** An item of an open pop-up menu by its text (as the item's accessibility title gives it). */
juce::Rectangle<int> PopupMenuItem (const juce::String& text);

/** Whether that item of an open pop-up menu is the highlighted one (the one a release picks). */
bool IsPopupMenuItemHighlighted (const juce::String& text);

/** Whether that item of an open pop-up menu shows a tick. */
bool IsPopupMenuItemTicked (const juce::String& text);

/** A button by its text in the modal box or dialog; with none modal, in a box, dialog window or
    in-window dialog frame that shows. */
juce::Rectangle<int> DialogButton (const juce::String& text);

/** A row of the Controls pane's palette by its text. */
juce::Rectangle<int> PaletteRow (CControlsPane& pane, const juce::String& text);

/** A row of the source pane's Module Functions list by its text. */
juce::Rectangle<int> ModuleFunctionsRow (CModuleFunctionsTreeView& tree, const juce::String& text);

/** The editor of a property row (its text field, box or button) by the row's name, below `root`. */
juce::Rectangle<int> PropertyEditor (juce::Component& root, const juce::String& name);

/** A toggle of a property row (a row that shows its label as the toggle's text) by that text, below `root`. */
juce::Rectangle<int> PropertyToggle (juce::Component& root, const juce::String& text);

/** The text field of the modal box or dialog (a file chooser's file name), the first that takes typing. */
juce::Rectangle<int> DialogTextField();

/** A jack or control of a module by its name (or its display name). */
juce::Rectangle<int> ModulePart (Module& module, const juce::String& name);

/** The first line of the code editor, from the line `fromLine` on, whose text, trimmed, is
    `text` (or contains it when `wholeLine` is false): the area of its characters, when they
    are all on the screen. */
juce::Rectangle<int> CodeLine (CKorvaleCodeEditorComponent& editor, const juce::String& text, bool wholeLine = true,
                               int fromLine = 0);
/** The first place of the text in that line of the code editor, when all of it is on the screen. */
juce::Rectangle<int> CodeText (CKorvaleCodeEditorComponent& editor, int line, const juce::String& text);
} // namespace ScreenTargets
