// Menus through the real main window with real X input: where a right click opens its menu, and
// what a menu leaves on the screen once it closed.
#include "MainWindowDesktopFixture.h"
#include "assets/AnimationsDlg.h"
#include "code_editor/CodeEditor.h"
#include "debugger/OutputPane.h"
#include "designer_controls/EditableControl.h"
#include "document/EditableModule.h"
#include "support/ScreenPixels.h"
#include "support/ScreenTargets.h"
#include "support/TestImages.h"

#include <X11/keysym.h>

namespace
{
/** The frames list of the open animation frames dialog; null when none is open. Message thread. */
COruListbox* OpenFramesList()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* dialog = dynamic_cast<juce::DialogWindow*> (desktop.getComponent (i)))
            if (auto* frames = dynamic_cast<AnimationsDlg*> (dialog->getContentComponent()))
                return &frames->listBox;

    return nullptr;
}

/** The screen area of a row of the list, when it shows whole. Message thread. */
juce::Rectangle<int> RowOnScreen (juce::ListBox* list, int row)
{
    if (list == nullptr || list->getModel() == nullptr || row >= list->getModel()->getNumRows())
        return {};

    auto area = list->localAreaToGlobal (list->getRowPosition (row, true));
    return ScreenTargets::Of (list).contains (area) ? area : juce::Rectangle<int>();
}

/** The file list of the open file chooser; null when none is modal. Message thread. */
juce::FileListComponent* ChooserList()
{
    auto* modal = juce::Component::getCurrentlyModalComponent();
    auto* chooser = modal != nullptr ? dynamic_cast<juce::FileChooserDialogBox*> (modal) : nullptr;

    if (chooser == nullptr)
        return nullptr;

    juce::FileListComponent* list = nullptr;
    std::function<void (juce::Component&)> look = [&] (juce::Component& c)
    {
        if (auto* found = dynamic_cast<juce::FileListComponent*> (&c))
            list = found;

        for (auto* child : c.getChildren())
            look (*child);
    };
    look (*chooser);
    return list;
}

/** The name of the file picked in the chooser's list. Message thread. */
juce::String ChooserSelection()
{
    auto* list = ChooserList();
    return list != nullptr && list->getNumSelectedFiles() == 1 ? list->getSelectedFile (0).getFileName()
                                                               : juce::String();
}

/** Right-clicks the point and checks that the menu opens with its top-left corner under the
    pointer (the framework puts it a pixel below the point); Escape closes it again. */
void ExpectMenuAtPointer (DesktopUser& user, juce::Point<int> at, const juce::String& what)
{
    user.Click (at, 3);
    auto menu = user.WaitFor ("the menu of " + what, [] { return ScreenTargets::OpenPopupMenu(); });
    EXPECT_LE (menu.getTopLeft().getDistanceFrom (at), 3)
        << "the menu of " << what << " opened at " << menu.toString() << ", the right click was at " << at.toString();
    user.PressKey (XK_Escape);
    user.WaitUntil ("the menu of " + what + " to close", [] { return ScreenTargets::OpenPopupMenu().isEmpty(); });
}
} // namespace

TEST_F (MainWindowDesktopTest, ARightClickOpensItsMenuUnderThePointer)
{
    auto* module = mi->GetModule();
    auto* code = mi->GetModuleCodeEditor()->component.get();
    auto pictures = home.GetFolder().getChildFile ("pictures");
    const auto first = WriteTestPng (pictures, "first.png", 30, 30, juce::Colours::orange);
    const auto second = WriteTestPng (pictures, "second.png", 30, 30, juce::Colours::blue);

    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });
            auto* knob = DropControl (user, juce::translate ("knob"), { 20, 20 });
            auto* animation = DropControl (user, juce::translate ("animation"), { 20, 120 }, first);

            // Points away from the corners the menus used to open at: inside the control, the
            // module and the line, never at their top-left or bottom-left.
            auto knobArea = user.WaitFor ("the knob", [&] { return ScreenTargets::Of (knob->component); });
            ExpectMenuAtPointer (user, knobArea.getCentre().translated (3, 2), "the knob");

            auto moduleArea = user.WaitFor ("the module", [&] { return ScreenTargets::Of (module); });
            ExpectMenuAtPointer (user, { moduleArea.getCentreX() + 17, moduleArea.getY() + 260 }, "the module");

            auto line =
                user.WaitFor ("the class line", [&] { return ScreenTargets::CodeLine (*code, "public class", false); });
            ExpectMenuAtPointer (user, { line.getX() + 60, line.getCentreY() }, "a code editor line");

            // The frames list's menu needs two frames: the second added with the dialog's "+".
            auto animationArea =
                user.WaitFor ("the animation", [&] { return ScreenTargets::Of (animation->component); });
            user.Click (animationArea.getCentre());
            auto frames = user.WaitFor ("the Frames row",
                                        [&] {
                                            return ScreenTargets::PropertyEditor (
                                                *mi->GetPropertiesPane(), juce::translate ("animFiles.btnLabel"));
                                        });
            user.Click (frames.getCentre());
            user.WaitFor ("the first frame", [] { return RowOnScreen (OpenFramesList(), 0); });
            auto add = user.WaitFor ("the \"+\" button", [] { return ScreenTargets::DialogButton ("+"); });
            user.Click (add.getCentre());
            // The chooser takes several files, so its file name is not typed: the file is clicked in
            // its list, which shows the folder of the first picture (sorted: the second row).
            auto file = user.WaitFor ("second.png in the chooser", [] { return RowOnScreen (ChooserList(), 1); });
            user.Click (file.getCentre());
            user.WaitUntil ("second.png picked", [] { return ChooserSelection() == "second.png"; });
            user.ClickDialogButton ("Open");
            auto row = user.WaitFor ("the second frame", [] { return RowOnScreen (OpenFramesList(), 1); });
            ExpectMenuAtPointer (user, { row.getX() + 50, row.getCentreY() }, "a frames list row");

            user.PressKey (XK_Escape);
            user.WaitUntil ("the frames dialog to close", [] { return OpenFramesList() == nullptr; });
        });
}

TEST_F (MainWindowDesktopTest, AClosedMenuLeavesTheScreenAsItWasBeforeItOpened)
{
    auto* module = mi->GetModule();

    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });
            auto windowArea = user.WaitFor ("the main window", [&] { return ScreenTargets::Of (window.get()); });

            // The pointer rests on the empty output pane between the cases, where nothing lights up.
            const auto rest =
                user.WaitFor ("the output pane", [&] { return ScreenTargets::Of (mi->GetOutputPane()); }).getCentre();
            auto moduleArea = user.WaitFor ("the module", [&] { return ScreenTargets::Of (module); });
            const juce::Point<int> onModule{ moduleArea.getCentreX(), moduleArea.getY() + 120 };

            // The module shows that it has the focus once clicked: it is clicked before the first
            // picture, so that only the menu can make a difference.
            user.Click (onModule);

            // How a case closes its menu: a click beside it, Escape, or an item chosen.
            enum class Close
            {
                click,
                escape,
                choose
            };

            struct Case
            {
                const char* what;
                juce::String title;    // a menu bar menu; else the module's own menu
                juce::String switchTo; // a title the pointer moves to with the menu open
                juce::String subMenu;  // an item whose sub-menu is opened too
                Close close;
                juce::String chosen; // an item that changes nothing seen
            };

            const auto file = juce::translate ("menu:file"), view = juce::translate ("menu:view"),
                       grid = juce::translate ("menu_grid");
            const Case cases[] = {
                { "the File menu", file, {}, {}, Close::click, {} },
                { "the View menu and its Grid sub-menu", view, {}, grid, Close::click, {} },
                { "the View menu and its sub-menu closed with Escape", view, {}, grid, Close::escape, {} },
                { "the File menu left for the Build menu", file, juce::translate ("menu:build"), {}, Close::click, {} },
                { "the module's menu", {}, {}, {}, Close::click, {} },
                { "the module's menu closed by choosing an item",
                  {},
                  {},
                  {},
                  Close::choose,
                  juce::translate ("module_popup:select all") },
            };

            for (const auto& c : cases)
            {
                SCOPED_TRACE (c.what);
                user.MoveTo (rest);

                // A still screen: two pictures in a row alike.
                juce::Image last;
                const auto before =
                    user.WaitForScreen ("a still screen before " + juce::String (c.what), windowArea,
                                        [&] (const juce::Image& picture)
                                        {
                                            bool still =
                                                last.isValid() && ScreenPixels::CountDifferent (last, picture) == 0;
                                            last = picture.createCopy();
                                            return still;
                                        });

                juce::Rectangle<int> touched;

                if (c.title.isNotEmpty())
                {
                    touched =
                        user.WaitFor ("the title", [&] { return ScreenTargets::MenuBarTitle (*window, c.title); });
                    user.OpenMenuBarMenu (*window, c.title);
                }
                else
                {
                    user.Click (onModule, 3);
                }

                auto menu = user.WaitFor ("the menu", [] { return ScreenTargets::OpenPopupMenu(); });
                touched = touched.isEmpty() ? menu : touched.getUnion (menu);

                // The open menu follows the pointer along the menu bar: the first menu closes.
                if (c.switchTo.isNotEmpty())
                {
                    auto next = user.WaitFor ("the next title",
                                              [&] { return ScreenTargets::MenuBarTitle (*window, c.switchTo); });
                    user.MoveTo (next.getCentre());
                    const auto first = menu;
                    menu = user.WaitFor ("the next menu",
                                         [&]
                                         {
                                             auto open = ScreenTargets::OpenPopupMenu();
                                             return open != first ? open : juce::Rectangle<int>();
                                         });
                    touched = touched.getUnion (next).getUnion (menu);
                }

                if (c.subMenu.isNotEmpty())
                {
                    auto item = user.WaitFor ("the item", [&] { return ScreenTargets::PopupMenuItem (c.subMenu); });
                    user.MoveTo (item.getCentre());
                    auto inner = user.WaitFor ("the sub-menu",
                                               [&]
                                               {
                                                   auto open = ScreenTargets::OpenPopupMenu();
                                                   return open != menu ? open : juce::Rectangle<int>();
                                               });
                    touched = touched.getUnion (inner);
                }

                // Escape closes the sub-menu with its menu.
                if (c.close == Close::escape)
                    user.PressKey (XK_Escape);
                else if (c.close == Close::choose)
                    user.ChooseMenuItem (c.chosen);
                else
                    user.Click (rest);

                // The pointer stays still: what the closed menu covered is drawn without its help.
                user.WaitUntil ("the menus to close", [] { return ScreenTargets::OpenPopupMenu().isEmpty(); });

                // Everything the menus and the title covered is drawn again as it was.
                touched = touched.getIntersection (windowArea);
                const auto was = before.getClippedImage (touched - windowArea.getPosition()).createCopy();
                user.WaitForScreen ("the screen under " + juce::String (c.what) + " as it was", touched,
                                    [&] (const juce::Image& picture)
                                    { return ScreenPixels::CountDifferent (was, picture) == 0; });
            }
        });
}

// The menu bar as a user reads it: an item shows its command's text and tick, and choosing it acts.
TEST_F (MainWindowDesktopTest, MenuItemsShowTheirCommandsTextAndTickAndActWhenChosen)
{
    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });
            auto* knob = DropControl (user, juce::translate ("knob"), { 40, 60 });
            const auto step = user.OnMessageThread ([&] { return mi->GetEditUndoManager()->getUndoDescription(); });
            user.Require (step.isNotEmpty(), "the drop left no undo step");

            // Edit > Undo names the step it undoes. The item is wider than its title: the pointer goes
            // straight down into it first, as a path across the bar would open the next menu.
            const auto edit = juce::translate ("menu:edit");
            const auto undo = juce::translate ("menu:undo") + " " + step;
            auto title = user.WaitFor ("the Edit title", [&] { return ScreenTargets::MenuBarTitle (*window, edit); });
            user.OpenMenuBarMenu (*window, edit);
            auto item = user.WaitFor ("the Undo item", [&] { return ScreenTargets::PopupMenuItem (undo); });
            user.MoveTo ({ title.getCentreX(), item.getCentreY() });
            user.ChooseMenuItem (undo);
            user.WaitUntil ("the drop undone", [&] { return ! knob->component->isShowing(); });

            // View > Output is ticked while its pane shows; choosing it hides the pane and the tick.
            const auto output = juce::translate ("menu_view:output");
            user.OpenMenuBarMenu (*window, juce::translate ("menu:view"));
            user.WaitUntil ("Output ticked", [&] { return ScreenTargets::IsPopupMenuItemTicked (output); });
            user.ChooseMenuItem (output);
            user.WaitUntil ("the output pane hidden", [&] { return ! mi->GetOutputPane()->isShowing(); });

            user.OpenMenuBarMenu (*window, juce::translate ("menu:view"));
            user.WaitFor ("the Output item", [&] { return ScreenTargets::PopupMenuItem (output); });
            user.Require (! user.OnMessageThread ([&] { return ScreenTargets::IsPopupMenuItemTicked (output); }),
                          "Output is still ticked with its pane hidden");
            user.PressKey (XK_Escape);
            user.WaitUntil ("the menu to close", [] { return ScreenTargets::OpenPopupMenu().isEmpty(); });
        });
}
