// The command table's keys pressed as a user presses them, with real X input into the real main
// window: on controls just dropped or clicked, on the module, in the other panes and in a test run.
#include "MainWindowDesktopFixture.h"
#include "build_run/testSignalsModule.h"
#include "code_editor/CodeEditor.h"
#include "designer_controls/EditableControl.h"
#include "document/EditableModule.h"
#include "document/GuiDesignerPanel.h"
#include "patch/CabinetMgr.h"
#include "source/SearchInterface.h"
#include "source/SourcePane.h"
#include "support/ScreenTargets.h"

#include <X11/keysym.h>
#include <sys/stat.h>

namespace
{
constexpr auto ctrl = juce::ModifierKeys::ctrlModifier;
constexpr auto shift = juce::ModifierKeys::shiftModifier;

// The helpers here run on the simulated user's side. They find a target's screen area, send real
// input there, and wait for the result before returning or letting the test press the next key.
// State of the module is read through OnMessageThread or inside a WaitUntil condition, because the
// input is handled by the message loop some time after it was sent.
class CanvasKeysDesktopTest : public MainWindowDesktopTest
{
protected:
    // The position is relative to the control's parent, not the screen, so two readings can be
    // compared without regard to where the window stands.
    juce::Point<int> PositionOf (DesktopUser& user, CEditableControl* control)
    {
        return user.OnMessageThread ([control] { return control->component->getPosition(); });
    }

    /** The module's number of controls. Message thread. */
    int NumControls() const { return mi->GetModule()->controls.size(); }

    /** A control of the module other than those given (the last added), or none. */
    CEditableControl* OtherControl (DesktopUser& user, const juce::Array<CEditableControl*>& known)
    {
        return user.OnMessageThread (
            [&]
            {
                // The loop has no early exit, so with several unknown controls the last in the
                // module's order wins. If all of them are in the known list the result stays null.
                CEditableControl* other = nullptr;

                for (auto* control : mi->GetModule()->controls)
                    if (! known.contains (control))
                        other = control;

                return other;
            });
    }

    void WaitForFocus (DesktopUser& user, const juce::String& what, juce::Component& component)
    {
        // Passing true also accepts focus held by a child component, so a pane whose inner part
        // takes the keys still counts as focused.
        user.WaitUntil ("the keyboard focus on " + what, [&] { return component.hasKeyboardFocus (true); });
    }

    /** A click at a point of the control given as fractions of its size. */
    void ClickControl (DesktopUser& user, CEditableControl* control, juce::Point<float> at = { 0.5f, 0.5f })
    {
        auto area = user.WaitFor ("the control", [control] { return ScreenTargets::Of (control->component); });
        // The fractions scale with the area on screen: 0.25 across a control shown 40 pixels wide
        // is 10 pixels from its left edge. The focus wait that follows matters because a key sent
        // too early would go to whatever was focused before.
        user.Click (area.getRelativePoint (at.x, at.y));
        WaitForFocus (user, "the clicked control", *control->component);
    }

    /** A module point that no control covers, where a click selects the module itself. */
    void ClickModuleBackground (DesktopUser& user)
    {
        auto* module = mi->GetModule();
        auto area = user.WaitFor ("the module", [module] { return ScreenTargets::Of (module); });
        // Halfway across and 60 pixels above the bottom edge is clear only while tests drop their
        // controls near the module's top left. A control placed low in the middle would be clicked
        // instead.
        user.Click ({ area.getCentreX(), area.getBottom() - 60 });
    }
};
} // namespace

TEST_F (CanvasKeysDesktopTest, ADroppedKnobTakesTheArrowKeyAndCtrlSSavesAndCtrlZUndoesWhileItHasTheFocus)
{
    auto project = tempFolder.getChildFile ("Keys.kmod");
    ASSERT_TRUE (tempFolder.createDirectory());

    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });
            auto* knob = DropControl (user, juce::translate ("knob"), { 40, 60 });
            // The position is read back after the drop and serves as the base for the later
            // checks, so they don't depend on the drop landing exactly at the requested point.
            const auto dropped = PositionOf (user, knob);

            // Straight after the drop, with no click: the knob has the keys.
            user.PressKey (XK_Right);
            user.WaitUntil ("the knob one pixel to the right",
                            [&] { return knob->component->getPosition() == dropped.translated (1, 0); });

            user.PressKey ('z', ctrl);
            // Each key's effect is awaited before the next key. The redo below ends in the same
            // place as the first nudge, so without seeing the knob back at its start the redo
            // check could pass on the old state.
            user.WaitUntil ("the nudge undone", [&] { return knob->component->getPosition() == dropped; });
            user.PressKey ('z', ctrl | shift);
            user.WaitUntil ("the nudge redone",
                            [&] { return knob->component->getPosition() == dropped.translated (1, 0); });

            // A new project's Ctrl+S asks where in the real chooser.
            user.PressKey ('s', ctrl);
            auto field = user.WaitFor ("the save chooser's file name", [] { return ScreenTargets::DialogTextField(); });
            user.Click (field.getCentre());
            user.TypeText (project.getFullPathName());
            user.ClickDialogButton (juce::translate ("Save"));
            // The file's existence alone could be seen while the save is still going on, so the
            // project must also have stopped being dirty.
            user.WaitUntil ("the project saved", [&] { return project.existsAsFile() && ! mi->IsProjectDirty(); });

            // A private project stays private in its backup.
            juce::MemoryBlock first;
            // These bytes are what the backup must hold after the second save. A failing ASSERT
            // inside this lambda returns from the lambda only, which therefore has to return void.
            ASSERT_TRUE (project.loadFileAsData (first));
            // The mode is narrowed between the two saves, so the backup's mode checked at the end
            // can be compared with a known value, 0600.
            ASSERT_EQ (::chmod (project.getFullPathName().toRawUTF8(), 0600), 0);

            // A saved project's Ctrl+S writes it straight away.
            ClickControl (user, knob);
            user.PressKey (XK_Down);
            // The offset is (1, 1) because the redone nudge to the right still stands. Waiting for
            // the dirty flag is essential: otherwise the wait after Ctrl+S could find the project
            // still unmodified and pass before anything was written.
            user.WaitUntil (
                "the knob one pixel down",
                [&] { return knob->component->getPosition() == dropped.translated (1, 1) && mi->IsProjectDirty(); });
            user.PressKey ('s', ctrl);
            user.WaitUntil ("the project saved again", [&] { return ! mi->IsProjectDirty(); });

            // The suffix is added to the whole name, giving Keys.kmod.bak rather than replacing
            // the extension.
            const juce::File backup (project.getFullPathName() + ".bak");
            juce::MemoryBlock kept;
            EXPECT_TRUE (backup.loadFileAsData (kept));
            // The backup holds the file as it was before the second save, so it equals the first
            // save's bytes and lacks the move down.
            EXPECT_EQ (kept, first);
            // The struct keyword is needed since a function of the same name hides the type; the
            // braces zero the fields.
            struct stat info
            {
            };
            ASSERT_EQ (::stat (backup.getFullPathName().toRawUTF8(), &info), 0);
            // The mask drops the file type bits: a regular file's 0100600 becomes 0600.
            EXPECT_EQ (info.st_mode & 0777, 0600u);
        });
}

TEST_F (CanvasKeysDesktopTest, CtrlCCtrlXAndCtrlVCopyCutAndPasteTheSelectedControls)
{
    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });
            auto* knob = DropControl (user, juce::translate ("knob"), { 40, 60 });
            const auto place = PositionOf (user, knob);
            const auto name =
                user.OnMessageThread ([&] { return knob->controlTree[CEditableControl::idControlName].toString(); });

            // Each paste of a control still on the module lands one step further aside, selected
            // alone and named afresh; one undo takes a paste back.
            user.PressKey ('c', ctrl);
            // Each new copy is added to this list, so OtherControl finds the newest paste rather
            // than an earlier one.
            juce::Array<CEditableControl*> known{ knob };

            for (int paste = 1; paste <= 2; ++paste)
            {
                user.PressKey ('v', ctrl);
                // The original counts too, so the first paste gives 2 controls and the second 3.
                // The wait comes before OtherControl, which would otherwise find nothing new.
                user.WaitUntil ("paste " + juce::String (paste), [&] { return NumControls() == paste + 1; });
                auto* copy = OtherControl (user, known);
                known.add (copy);
                user.OnMessageThread (
                    [&]
                    {
                        auto* module = mi->GetModule();
                        // The offset is counted from the original, not from the previous copy.
                        // With the knob at (40, 60) the copies land at (56, 76) and (72, 92).
                        EXPECT_EQ (copy->component->getPosition(), place.translated (16 * paste, 16 * paste));
                        // One selected control, together with the copy being selected, proves that
                        // the earlier selection was dropped.
                        EXPECT_EQ (module->GetNumSelectedControls(), 1);
                        EXPECT_TRUE (module->IsSelected (copy));
                        EXPECT_NE (copy->controlTree[CEditableControl::idControlName].toString(), name);
                        EXPECT_NE (copy->GetUUID(), knob->GetUUID());
                    });
            }

            user.PressKey ('z', ctrl);
            // Going from 3 back to 2 leaves the knob and the first copy on the module.
            user.WaitUntil ("the second paste undone", [&] { return NumControls() == 2; });

            // Cut takes the clicked knob away; the paste brings it back where it was, under its name.
            ClickControl (user, knob, { 0.25f, 0.25f }); // the copy one step aside covers the lower right
            user.PressKey ('x', ctrl);
            // This wait can't be left out: there were already 2 controls before the cut, so the
            // count awaited after the paste would be true at once.
            user.WaitUntil ("the knob cut", [&] { return ! mi->GetModule()->controls.contains (knob); });
            user.PressKey ('v', ctrl);
            user.WaitUntil ("the cut knob pasted", [&] { return NumControls() == 2; });
            auto* back = OtherControl (user, known);
            // The list still holds the cut knob and both copies, so a result here means that the
            // paste made a new control object.
            user.Require (back != nullptr, "no pasted knob");
            user.OnMessageThread (
                [&]
                {
                    EXPECT_EQ (back->component->getPosition(), place);
                    EXPECT_EQ (back->controlTree[CEditableControl::idControlName].toString(), name);
                });
        });
}

TEST_F (CanvasKeysDesktopTest, TheZoomAndFindKeysWorkWhicheverPaneHasTheFocusAndTheModuleMenuTogglesSelectionRectangles)
{
    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });
            auto* knob = DropControl (user, juce::translate ("knob"), { 40, 60 });
            auto* module = mi->GetModule();
            auto* designPane = mi->GetDesignPane();
            auto* code = mi->GetModuleCodeEditor()->component.get();

            // Each entry pairs a click with the component that must hold the focus afterwards. The
            // lambdas capture locals by reference, so the table must not outlive this scope.
            struct Place
            {
                const char* what;
                std::function<void()> click;
                juce::Component* focus;
            };

            const Place places[] = {
                { "a control", [&] { ClickControl (user, knob); }, knob->component },
                { "the module", [&] { ClickModuleBackground (user); }, module },
                { "the design pane beside the module",
                  [&]
                  {
                      auto area = user.WaitFor ("the design pane", [&] { return ScreenTargets::Of (designPane); });
                      auto modules = user.WaitFor ("the module", [&] { return ScreenTargets::Of (module); });
                      // The point lies midway between the left edges of pane and module: with
                      // edges at 100 and 140 it is 120, on the pane but left of the module.
                      user.Click ({ (area.getX() + modules.getX()) / 2, modules.getCentreY() });
                  },
                  designPane },
                { "the code editor",
                  [&]
                  {
                      auto area = user.WaitFor ("the code editor", [&] { return ScreenTargets::Of (code); });
                      user.Click (area.getCentre());
                  },
                  code },
            };

            for (auto& place : places)
            {
                place.click();
                WaitForFocus (user, place.what, *place.focus);

                user.PressKey ('=', ctrl);
                user.WaitUntil (juce::String ("zoomed in from ") + place.what,
                                [&] { return mi->CurrentZoomLevel() > 1.0f; });
                user.PressKey ('-', ctrl);
                // The exact return to 1.0 is a condition for what follows: a leftover zoom would
                // satisfy the next "greater than 1" wait before its key had acted.
                user.WaitUntil (juce::String ("zoomed out from ") + place.what,
                                [&] { return mi->CurrentZoomLevel() == 1.0f; });

                // Ctrl with the plus key, which takes Shift here.
                user.PressKey ('=', ctrl | shift);
                user.WaitUntil (juce::String ("zoomed in with plus from ") + place.what,
                                [&] { return mi->CurrentZoomLevel() > 1.0f; });
                user.PressKey ('-', ctrl);
                user.WaitUntil ("zoomed out again", [&] { return mi->CurrentZoomLevel() == 1.0f; });
            }

            // Ctrl+F with the control focused opens the source pane's search with the focus in it.
            auto& search = mi->GetSourceCodePane()->GetSearchBar();
            // The loop ended with the code editor focused, so the knob is clicked again to start
            // Ctrl+F from a control.
            ClickControl (user, knob);
            user.PressKey ('f', ctrl);
            WaitForFocus (user, "the search field", search.GetSearchField());
            user.PressKey (XK_Escape);

            // The module's menu offers Show Selection Rectangles, and picking it turns them off and on.
            const auto shown = user.OnMessageThread ([&] { return mi->AreSelectionRectsEnabled(); });

            // Two passes leave the setting as it was found: if the rectangles were shown, the
            // first pass expects false and the second true.
            for (auto expected : { ! shown, shown })
            {
                auto area = user.WaitFor ("the module", [module] { return ScreenTargets::Of (module); });
                // Button 3 is the right button, pressed on the same free spot that
                // ClickModuleBackground uses.
                user.Click ({ area.getCentreX(), area.getBottom() - 60 }, 3);
                user.ChooseMenuItem (juce::translate ("menu_popup:selection_rects"));
                user.WaitUntil ("the selection rectangles switched",
                                [&] { return mi->AreSelectionRectsEnabled() == expected; });
            }
        });
}

TEST_F (CanvasKeysDesktopTest, CtrlZUndoesAPatchCableOfATestRunWhileAModuleOfTheRackHasTheFocus)
{
    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });
            RunInTestMode (user);
            ContinueRunInThisProcess (user);
            auto* signals =
                user.OnMessageThread ([&] { return Runner().GetDesignPane()->GetCurrentTestSignalsModule(); });
            user.Require (signals != nullptr, "no test-signal module");
            // Both ends of the cable are on the same module, so the test needs no other module in
            // the rack.
            PatchCable (user, *signals, "Left Out", *signals, "Left To Host");

            auto area = user.WaitFor ("the test-signal module", [&] { return ScreenTargets::Of (signals); });
            user.Click ({ area.getCentreX(), area.getY() + 8 });
            // The rack's manager is asked, child components included, so the check holds whichever
            // part inside the rack took the focus. It must pass before Ctrl+Z, as the test is
            // about undo from there.
            user.WaitUntil ("the keyboard focus in the rack",
                            [&] { return Runner().GetCabinetManager()->hasKeyboardFocus (true); });
            user.PressKey ('z', ctrl);
            // The connection itself is queried, and its loss is awaited before the redo, whose own
            // check would otherwise be met by the cable not yet removed.
            user.WaitUntil ("the cable undone",
                            [&] { return ! AreCabled (*signals, "Left Out", *signals, "Left To Host"); });
            user.PressKey ('z', ctrl | shift);
            user.WaitUntil ("the cable redone",
                            [&] { return AreCabled (*signals, "Left Out", *signals, "Left To Host"); });

            StopRunning (user);
        });
}
