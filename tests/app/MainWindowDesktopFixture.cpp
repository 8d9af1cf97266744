/*
 * Plays a user at the designer's real window: palette drops, file choosers, typing, builds, test
 * runs and cable patching, done with mouse and key input. The steps share one pattern: find a
 * screen area, act on it, then wait for the state the action should produce, so that the next step
 * starts from something known. Interface state is read through OnMessageThread or in the
 * conditions given to the waits. RunInTestMode comes before ContinueRunInThisProcess, which stops
 * that run and fills localClient; from then on StopRunning and Runner() work on that client
 * instead of the separate process.
 */
#include "MainWindowDesktopFixture.h"
#include "support/ScreenPixels.h"
#include "support/DesktopConnection.h"
#include "code_editor/CodeEditor.h"
#include "debugger/OutputPane.h"
#include "document/ControlsPane.h"
#include "document/EditableModule.h"
#include "document/GuiDesignerPanel.h"
#include "patch/Cable.h"
#include "patch/CableMgr.h"
#include "patch/KorvaleJack.h"
#include "source/FunctionsAndVariablesPane.h"
#include "source/SourcePane.h"
#include "support/PrivateDesktop.h"
#include "support/ScreenTargets.h"

#include <X11/keysym.h>

void MainWindowDesktopTest::SetUp()
{
    // The desktop has to be up before the window is made, as the window opens on it. A failed
    // start returns from SetUp here, so no window is created and GoogleTest skips the test's body.
    auto error = PrivateDesktop::Start();
    ASSERT_TRUE (error.isEmpty()) << error;
    window = std::make_unique<CMainWindow> ("Korvale Module Designer", "");
    // A plain pointer got from the window, for use only while the window exists; TearDown resets
    // the window and leaves this pointer as it is.
    mi = window->GetMainInterface();
}

void MainWindowDesktopTest::TearDown()
{
    // A client instance a test left running would outlive its desktop.
    KillClientInstance (mi);
    // The client in this process goes before the designer's window, and both go before the base
    // class takes down what they run on.
    localClient.reset();
    window.reset();
    MainInterfaceTest::TearDown();
}

namespace
{
// Searches depth first, starting with the root itself, and returns the first component that is a
// Type or derives from it. A null root gives null, so calls can be nested: with no chooser open,
// OpenChooser() is null and so is every search that starts from it.
template <typename Type> Type* FindChild (juce::Component* root)
{
    if (root == nullptr)
        return nullptr;

    if (auto* found = dynamic_cast<Type*> (root))
        return found;

    for (auto* child : root->getChildren())
        if (auto* found = FindChild<Type> (child))
            return found;

    return nullptr;
}
} // namespace

juce::FileChooserDialogBox* OpenChooser()
{
    // The cast also gives null when the modal component is some other dialog, such as the question
    // about saving.
    return dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
}

juce::FileBrowserComponent* OpenChooserBrowser()
{
    return FindChild<juce::FileBrowserComponent> (OpenChooser());
}

juce::Rectangle<int> ChooserRow (const juce::File& file)
{
    auto* list = FindChild<juce::FileListComponent> (OpenChooserBrowser());

    // While the chooser is still coming up, the list or its model may be missing. The empty area
    // then means "not yet", and a caller that waits asks again.
    if (list == nullptr || list->getModel() == nullptr)
        return {};

    for (int row = 0; row < list->getModel()->getNumRows(); ++row)
    {
        // Only the name is compared, not the folder, so the chooser must already show the file's
        // folder. PickInChooser goes there first and checks the full path after the click.
        if (list->getModel()->getNameForRow (row) != file.getFileName())
            continue;

        auto area = ScreenTargets::Of (list->getComponentForRowNumber (row));
        // A row cut off by the edge of the list counts as not there: with rows 22 high and 10
        // showing, the result is empty.
        return area.getHeight() >= list->getRowHeight() ? area : juce::Rectangle<int>();
    }

    return {};
}

void MainWindowDesktopTest::WaitForDroppedPictureGone (DesktopUser& user)
{
    // Asks whether anything at all is being animated on the desktop, not just the dropped picture,
    // so any other running animation prolongs the wait.
    user.WaitUntil ("the dropped picture gone",
                    [] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); });
}

void MainWindowDesktopTest::GoToChooserFolder (DesktopUser& user, const juce::File& folder)
{
    // A chooser opened by a drop comes up while the dropped row's picture fades out.
    WaitForDroppedPictureGone (user);
    auto box = user.WaitFor ("the chooser's folder box",
                             [] { return ScreenTargets::Of (FindChild<juce::ComboBox> (OpenChooserBrowser())); });
    // Near the left end the click lands in the box's text and not on the arrow at its right end,
    // which would open the list. A box at x 100 is clicked at x 120.
    user.Click ({ box.getX() + 20, box.getCentreY() });
    // Selects the path already in the box, so that the typed one replaces it instead of being
    // inserted into it.
    user.PressKey (XK_a, juce::ModifierKeys::ctrlModifier);
    user.TypeText (folder.getFullPathName());
    user.PressKey (XK_Return);
    user.WaitUntil ("the chooser in the folder " + folder.getFullPathName(),
                    [&]
                    {
                        // Looked up afresh at each check, because the chooser can close in the
                        // meantime and a kept pointer would dangle.
                        auto* browser = OpenChooserBrowser();
                        return browser != nullptr && browser->getRoot() == folder;
                    });

    // Reaching the folder is not enough: Return could also have closed the chooser or brought
    // another window forward, and the clicks that follow would then miss it. Both are checked
    // here, so the script stops at the cause and not at a later step.
    auto* chooser = user.OnMessageThread ([] { return OpenChooser(); });
    user.Require (chooser != nullptr, "the chooser closed on Return in its folder box");
    auto area = user.WaitFor ("the chooser", [chooser] { return ScreenTargets::Of (chooser); });
    user.Require (user.IsInFrontAt (*chooser, area.getCentre()),
                  "Return in the folder box put another window in front of the chooser");
}

void MainWindowDesktopTest::PickInChooser (DesktopUser& user, const juce::File& file)
{
    GoToChooserFolder (user, file.getParentDirectory());
    user.Click (user.WaitFor ("the row of " + file.getFileName(), [&] { return ChooserRow (file); }).getCentre());
    // The click has to have become the selection before "Open" is pressed. Exactly one file may be
    // selected, and comparing the whole path rules out a file of the same name in another folder.
    user.WaitUntil ("the file " + file.getFileName() + " picked",
                    [&]
                    {
                        auto* browser = OpenChooserBrowser();
                        return browser != nullptr && browser->getNumSelectedFiles() == 1 &&
                               browser->getSelectedFile (0) == file;
                    });
    user.ClickDialogButton ("Open");
}

void MainWindowDesktopTest::ChooseProjectFile (DesktopUser& user, const char* itemKey, const juce::File& project,
                                               const juce::String& button)
{
    user.OpenMenuBarMenu (*window, juce::translate ("menu:file"));
    user.ChooseMenuItem (juce::translate (itemKey));
    auto field = user.WaitFor ("the file chooser's file name", [] { return ScreenTargets::DialogTextField(); });
    user.Click (field.getCentre());
    user.TypeText (project.getFullPathName());
    user.PressKey (XK_Return);

    if (! user.OnMessageThread ([&] { return ScreenTargets::DialogButton (button); }).isEmpty())
        user.ClickDialogButton (button);
}

int FindLine (CKorvaleCodeDocument& document, const juce::String& text, int from)
{
    // Line indexes start at 0 and the text may stand anywhere in the line. A `from` beyond the
    // last line finds nothing and gives -1.
    for (int line = from; line < document.getNumLines(); ++line)
        if (document.getLine (line).contains (text))
            return line;

    return -1;
}

CEditableControl* MainWindowDesktopTest::DropControl (DesktopUser& user, const juce::String& row, juce::Point<int> at,
                                                      const juce::File& picture)
{
    // Holds its own copy of the file, so the function does not depend on the caller's reference.
    auto pick = [picture] (DesktopUser& u) { PickInChooser (u, picture); };

    // Without a picture the function passed on is empty, which tells the other overload that no
    // chooser will open.
    return DropControl (user, row, at, picture != juce::File() ? pick : std::function<void (DesktopUser&)>());
}

CEditableControl* MainWindowDesktopTest::DropControl (DesktopUser& user, const juce::String& row, juce::Point<int> at,
                                                      const std::function<void (DesktopUser&)>& answerChooser)
{
    auto* palette = mi->GetControlsPane();
    auto* module = mi->GetModule();
    auto& list = palette->GetList();
    // A copy of the controls as they were before the drop. The new control is recognised at the
    // end by not being in it, so this must be taken before the drag.
    const auto before = user.OnMessageThread ([&] { return module->GetControlOrder(); });

    // The palette is scrolled with the wheel until the whole row shows: -1 above the view, 1 below.
    auto whereRowIs = [&]
    {
        auto area = ScreenTargets::PaletteRow (*palette, row);

        if (area.getHeight() >= list.getRowHeight())
            return 0;

        // The row is not wholly in view, so its position relative to the list decides the way to
        // scroll: a top at -10 gives -1, a top below the view gives 1. A name that is not in the
        // list gives 0, which ends the scrolling and leaves the wait for the row to report it.
        for (int i = 0; i < list.GetModel()->rows.size(); ++i)
            if (list.GetModel()->rows[i]->text == row)
                return list.getRowPosition (i, true).getY() < 0 ? -1 : 1;

        return 0;
    };

    auto listArea = user.WaitFor ("the palette", [&] { return ScreenTargets::Of (list.getViewport()); });

    // Each notch is waited for before the next is chosen: a notch still queued would move the row
    // after it was measured, so the drag would start beside it.
    auto viewTop = [&] { return list.getViewport()->getViewPositionY(); };

    // The limit keeps the loop from running on when the row never comes wholly into view; the wait
    // for the row after it then stops the script.
    for (int step = 0; step < 50; ++step)
    {
        const auto direction = user.OnMessageThread (whereRowIs);

        if (direction == 0)
            break;

        // The view's scroll position, not the controls remembered above under the same name.
        const auto before = user.OnMessageThread (viewTop);
        user.Wheel (listArea.getCentre(), direction);
        user.WaitUntil ("the palette to scroll towards the row " + row, [&] { return viewTop() != before; });
    }

    // Measured again after the last notch, since the scrolling has moved the rows.
    auto from = user.WaitFor ("the palette row " + row,
                              [&]
                              {
                                  auto area = ScreenTargets::PaletteRow (*palette, row);
                                  return area.getHeight() >= list.getRowHeight() ? area : juce::Rectangle<int>();
                              });
    // The drop point is given relative to the module, while the mouse needs screen coordinates.
    auto to = user.OnMessageThread ([&] { return module->localPointToGlobal (at); });
    user.Drag (from.getCentre(), to);

    if (answerChooser)
        answerChooser (user);

    CEditableControl* added = nullptr;
    user.WaitUntil ("a control of the row " + row + " on the module",
                    [&]
                    {
                        // If a drop adds several controls, the last new one in the module's list
                        // is returned.
                        for (auto* control : module->controls)
                            if (! before.contains (control))
                                added = control;

                        return added != nullptr;
                    });
    return added;
}

juce::String MainWindowDesktopTest::VariableName (DesktopUser& user, CEditableControl* control)
{
    return user.OnMessageThread ([control]
                                 { return control->controlTree[CEditableControl::idVariableName].toString(); });
}

void MainWindowDesktopTest::TypeIntoProcessSample (DesktopUser& user, const juce::String& text)
{
    auto* editor = mi->GetModuleCodeEditor();
    auto& document = editor->document;
    auto& code = *editor->component;
    auto* functions = mi->GetSourceCodePane()->GetFunctionsPane()->GetModuleFunctionsTree();

    auto freeLine = user.OnMessageThread (
        [&]
        {
            auto declaration = FindLine (document, "public void ProcessSample()");
            return declaration < 0 ? -1 : FindLine (document, "// add your own code here", declaration) + 1;
        });
    user.Require (freeLine > 0, "no comment to write under in ProcessSample()");

    auto row = user.WaitFor ("ProcessSample() in the Module Functions list",
                             [&] { return ScreenTargets::ModuleFunctionsRow (*functions, "ProcessSample()"); });
    user.Click (row.getCentre());
    // The caret alone is not enough: keys go to whatever has the focus, so the editor or a child
    // of it must have it before the typing starts.
    user.WaitUntil ("the caret on the free line under the comment of ProcessSample()",
                    [&] { return code.getCaretPos().getLineNumber() == freeLine && code.hasKeyboardFocus (true); });
    user.TypeText (text);
    // The line is trimmed to ignore indentation, so the text must be a single line with no spaces
    // at its ends, or the two never match.
    user.WaitUntil ("the typed line in ProcessSample()", [&] { return document.getLine (freeLine).trim() == text; });
}

void MainWindowDesktopTest::RunInTestMode (DesktopUser& user)
{
    // The last run's client has ended: its log must not stand for the next client's.
    user.Require (! ClientLog().exists() || ClientLog().deleteFile(), "The last client's log stays");
    user.OpenMenuBarMenu (*window, juce::translate ("menu:build"));
    user.ChooseMenuItem (juce::translate ("menu:test mode"));

    // A new project is offered a save first; a project asked once builds straight away.
    const auto no = juce::translate ("no");
    // Leaving state 2 shows that the build has begun without a question. Either outcome ends the
    // wait, so the button is looked for once more below.
    user.WaitUntil ("the save question or the build",
                    [&] { return ! ScreenTargets::DialogButton (no).isEmpty() || RunState() != 2; });

    if (! user.OnMessageThread ([&] { return ScreenTargets::DialogButton (no); }).isEmpty())
        user.ClickDialogButton (no);

    // State 2 means both "not started yet" and "build failed", so it only counts as an end once
    // state 0 has been seen. The sequence 2, 0, 2 ends the wait as a failure, 2, 0, 1 as a started
    // run, and 2 alone keeps waiting.
    bool built = false;
    user.WaitUntil (
        "the build to end",
        [&]
        {
            built = built || RunState() == 0;
            return RunState() == 1 || (built && RunState() == 2);
        },
        180000);
    user.Require (
        user.OnMessageThread ([&] { return RunState(); }) == 1,
        "The test run did not start:\n" +
            user.OnMessageThread ([&] { return mi->GetOutputPane()->GetOutputLines().joinIntoString ("\n"); }));

    // The run is a client instance's, which has run the package once it has placed its cables.
    const auto launched = "LaunchTestModeModule: fn = <" + mi->GetTestModuleFileName() + ">";
    user.WaitUntil (
        "the client to run the module",
        [&]
        {
            auto log = Messages (ClientLog());
            // The package's name ties the log to this module, and either cable message will do, as
            // a module may have no cable settings to restore.
            return log.contains (launched) && (log.contains ("LaunchTestModeModule: no cable settings") ||
                                               log.contains ("LaunchTestModeModule: cable settings set"));
        },
        120000);
}

void MainWindowDesktopTest::StopRunning (DesktopUser& user)
{
    if (localClient != nullptr)
    {
        // The designer itself went back to designing when ContinueRunInThisProcess stopped the
        // first run, so no menu is used. The client is ended first, then its settings pass to the
        // designer through a tree in memory, and only then is it destroyed, because the settings
        // are read from its interface.
        user.OnMessageThread (
            [&]
            {
                localClient->End();
                juce::ValueTree settings ("test settings");
                localClient->mi->SaveTestModeSettingsToValueTree (settings, false);
                mi->LoadTestModeSettingsFromValueTree (settings, false);
                localClient.reset();
                return true;
            });
        return;
    }

    user.OpenMenuBarMenu (*window, juce::translate ("menu:build"));
    user.ChooseMenuItem (juce::translate ("menu:stop running"));
    user.WaitUntil ("the design view", [&] { return RunState() == 2 && ! mi->IsChildTestProcessActive(); });

    // The client's window state is the last of what it hands back before it ends.
    user.WaitUntil (
        "the client to end", [&] { return ! mi->IsClientProcessRunning(); }, 60000);
    user.WaitUntil ("the client's window state",
                    [&] { return Messages (DesignerLog()).contains ("Received dmcWindowState from client"); });
}

KorvaleJack* MainWindowDesktopTest::JackOf (Module& module, const juce::String& name)
{
    auto* part = module.GetKorvaleComponentByName (name).get();
    // Null stands both for a missing part and for a part that is not a jack. The pointer does not
    // own the jack, so it must not be kept beyond the module's life.
    return part != nullptr ? dynamic_cast<KorvaleJack*> (part->component) : nullptr;
}

bool MainWindowDesktopTest::AreCabled (Module& a, const juce::String& jackA, Module& b, const juce::String& jackB)
{
    auto* one = JackOf (a, jackA);
    auto* other = JackOf (b, jackB);

    // A jack that cannot be found counts as not cabled, which lets PatchCable ask repeatedly.
    if (one == nullptr || other == nullptr)
        return false;

    auto* cables = one->GetCableMgr();

    for (int i = 0; i < cables->GetNumCables(); ++i)
    {
        auto* cable = cables->GetCable (i);
        auto* end1 = cable->getJack1 (true);
        auto* end2 = cable->getJack2 (true);

        // The ends are compared both ways round, so a cable dragged from jackB to jackA counts
        // too.
        if ((end1 == one && end2 == other) || (end1 == other && end2 == one))
            return true;
    }

    return false;
}

void MainWindowDesktopTest::PatchCable (DesktopUser& user, Module& from, const juce::String& fromJack, Module& to,
                                        const juce::String& toJack)
{
    // Both jacks are located before the button goes down, so a jack that never shows stops the
    // script without a half-finished drag.
    auto start = user.WaitFor (fromJack, [&] { return ScreenTargets::ModulePart (from, fromJack); });
    auto end = user.WaitFor (toJack, [&] { return ScreenTargets::ModulePart (to, toJack); });
    user.Drag (start.getCentre(), end.getCentre());
    user.WaitUntil ("a cable from " + fromJack + " to " + toJack,
                    [&] { return AreCabled (from, fromJack, to, toJack); });
}

void MainWindowDesktopTest::ContinueRunInThisProcess (DesktopUser& user)
{
    // Must come before localClient is set: StopRunning chooses its way by that pointer, and with
    // it set the separate client process would not be stopped.
    StopRunning (user);
    user.OnMessageThread (
        [&]
        {
            localClient = std::make_unique<ClientInThisProcess>();
            return true;
        });

    user.OnMessageThread (
        [&]
        {
            localClient->SendLaunch (*mi);
            return true;
        });
    user.WaitUntil ("the client of this process to run the package", [&] { return localClient->IsRunning(); });
    user.WaitUntil ("the client's window in front", [&] { return localClient->window->isShowing(); });
    user.OnMessageThread (
        [&]
        {
            // Also asks for the keyboard focus, so that later input meets the client and not the
            // designer's window behind it.
            localClient->window->toFront (true);
            return true;
        });

    // The rack is on the screen once the module under test shows and its pictures are the same
    // twice in a row.
    auto* underTest = localClient->mi->GetDesignPane()->GetTestModeModule();
    WaitForStillPicture (user, "the client's rack drawn",
                         user.WaitFor ("the module under test", [&] { return ScreenTargets::Of (underTest); }));
}

juce::Image MainWindowDesktopTest::WaitForStillPicture (DesktopUser& user, const juce::String& what,
                                                        juce::Rectangle<int> area)
{
    juce::Image last;
    return user.WaitForScreen (what, area,
                               [&] (const juce::Image& now)
                               {
                                   // A picture in one colour throughout has no pixel unlike its
                                   // dominant colour and so counts as not drawn yet. Without this,
                                   // two equal blank pictures would end the wait.
                                   const bool drawn = ScreenPixels::CountUnlike (
                                                          now, now.getBounds(), ScreenPixels::DominantColour (now)) > 0;
                                   // The first picture has nothing to be compared with, so at
                                   // least two are taken. An area that keeps changing never
                                   // passes.
                                   const bool same = last.isValid() && ScreenPixels::CountDifferent (last, now, 0) == 0;
                                   // A juce::Image shares its pixels when assigned, so a real copy
                                   // is kept; otherwise later drawing into the same image would
                                   // change the remembered picture too.
                                   last = now.createCopy();
                                   return drawn && same;
                               });
}

juce::Image MainWindowDesktopTest::CaptureClientWindow (DesktopUser& user)
{
    // The client is another process, so its window cannot be reached through components here; it
    // is looked up on the display by process ID.
    DesktopConnection desktop (PrivateDesktop::GetDisplayName());
    const auto client = user.OnMessageThread ([&] { return mi->GetClientProcessID(); });
    std::optional<juce::Rectangle<int>> area;
    // The condition stores the area as it tests it, so once the wait has succeeded the optional
    // holds a value and can be dereferenced.
    user.WaitUntil ("the client's window", [&] { return (area = desktop.FindWindowOfProcess (client)).has_value(); });
    return WaitForStillPicture (user, "the client's window drawn", *area);
}
