// The designer used as a user uses it: the real main window on a private desktop with a window
// manager, driven by real X input only, every box and menu answered on the screen.
#include "MainWindowDesktopFixture.h"
#include "build_run/testSignalsModule.h"
#include "code_editor/CodeEditor.h"
#include "document/EditableModule.h"
#include "document/GuiDesignerPanel.h"
#include "support/ScreenPixels.h"
#include "support/ScreenTargets.h"

#include <X11/keysym.h>

TEST_F (MainWindowDesktopTest, AModuleDesignedWithMouseAndKeysRunsInTestModeAndTakesACable)
{
    auto* pane = mi->GetDesignPane();
    auto* module = mi->GetModule();
    auto* editor = mi->GetModuleCodeEditor();
    ASSERT_NE (module, nullptr);
    ASSERT_NE (editor, nullptr);
    const juce::String typedLine = "String note = \"{\" + (0.5 * 2.0) + \"}\";";

    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });

            // Three controls dragged from the palette onto the module, each where it was let go.
            struct Drop
            {
                const char* row;
                juce::Point<int> at;
            };

            const Drop drops[] = { { "knob", { 50, 90 } },
                                   { "korvale input", { 20, 250 } },
                                   { "korvale output", { 90, 250 } } };
            juce::String knobName;

            for (auto& drop : drops)
            {
                auto* control = DropControl (user, juce::translate (drop.row), drop.at);
                user.OnMessageThread (
                    [&]
                    {
                        EXPECT_LE (control->component->getPosition().getDistanceFrom (drop.at), 1) << drop.row;

                        if (control->controlKind == kControlTypeKnob)
                            knobName = control->controlTree[CEditableControl::idControlName].toString();
                    });
            }

            // A line of Java typed into ProcessSample(): on the free line under its comment (the
            // generated lines take no typing), scrolled to with the wheel.
            auto& document = editor->document;
            auto& code = *editor->component;
            auto declaration =
                user.OnMessageThread ([&] { return FindLine (document, "public void ProcessSample()"); });
            auto freeLine = user.OnMessageThread (
                [&] { return FindLine (document, "// add your own code here", declaration) + 1; });
            user.Require (declaration >= 0 && freeLine > declaration, "no comment in ProcessSample()");
            auto codeArea = user.WaitFor ("the code editor", [&] { return ScreenTargets::Of (&code); });
            auto freeLineArea = [&] { return ScreenTargets::CodeLine (code, {}, true, freeLine); };

            for (int step = 0; step < 200 && user.OnMessageThread (freeLineArea).isEmpty(); ++step)
                user.Wheel (codeArea.getCentre(), 1);

            auto line = user.WaitFor ("the free line in ProcessSample()", freeLineArea);
            user.Click ({ line.getX() + 40, line.getCentreY() });
            user.TypeText (typedLine);
            auto lineIs = [&] (const juce::String& text)
            { return [&, text] { return document.getLine (freeLine).trim() == text; }; };
            user.WaitUntil ("the typed line in ProcessSample()", lineIs (typedLine));

            // A word picked with a double click (Home first brings the line's start back into view),
            // cut from the right button's menu, and back with Ctrl+Z.
            user.PressKey (XK_Home);
            auto word =
                user.WaitFor ("the word \"note\"", [&] { return ScreenTargets::CodeText (code, freeLine, "note"); });
            user.DoubleClick (word.getCentre());
            user.WaitUntil ("the word selected",
                            [&] { return code.getTextInRange (code.getHighlightedRegion()) == "note"; });
            user.Click (word.getCentre(), 3);
            user.ChooseMenuItem (juce::translate ("Cut"));
            user.WaitUntil ("the word cut", lineIs (typedLine.replace ("note", {})));
            user.PressKey ('z', juce::ModifierKeys::ctrlModifier);
            user.WaitUntil ("the word back", lineIs (typedLine));

            // Build > Run in Test Mode; the new project's question answered "No" in the real box.
            RunInTestMode (user);
            ContinueRunInThisProcess (user);

            // The test-signal module and the module under test show, the knob drawn on its panel.
            auto* runningPane = user.OnMessageThread ([&] { return Runner().GetDesignPane(); });
            auto* signals = user.OnMessageThread ([&] { return runningPane->GetCurrentTestSignalsModule(); });
            auto* underTest = user.OnMessageThread ([&] { return runningPane->GetTestModeModule(); });
            user.Require (signals != nullptr && underTest != nullptr, "no modules in the test cabinet");
            user.WaitFor ("the test-signal module", [&] { return ScreenTargets::Of (signals); });
            auto panel = user.WaitFor ("the module under test", [&] { return ScreenTargets::Of (underTest); });
            auto knob = user.WaitFor ("the knob", [&] { return ScreenTargets::ModulePart (*underTest, knobName); });
            auto local = knob - panel.getPosition();
            user.WaitForScreen ("the knob on the module under test", panel,
                                [&] (const juce::Image& picture)
                                {
                                    auto background = ScreenPixels::DominantColour (picture);
                                    auto drawn = ScreenPixels::CountUnlike (picture, local, background, 24);
                                    return drawn * 10 > local.getWidth() * local.getHeight();
                                });

            // A cable dragged from the test-signal module's Left Out to its Left To Host, and drawn.
            auto out = user.WaitFor ("Left Out", [&] { return ScreenTargets::ModulePart (*signals, "Left Out"); });
            auto in =
                user.WaitFor ("Left To Host", [&] { return ScreenTargets::ModulePart (*signals, "Left To Host"); });
            auto around =
                out.getUnion (in).expanded (8, 0).withBottom (juce::jmax (out.getBottom(), in.getBottom()) + 60);
            auto before = user.Capture (around);
            PatchCable (user, *signals, "Left Out", *signals, "Left To Host");
            user.WaitForScreen ("the cable between the jacks", around,
                                [&] (const juce::Image& picture)
                                { return ScreenPixels::CountDifferent (before, picture, 24) > 150; });

            // Build > Stop Running, the same item in its stop form: back in design.
            StopRunning (user);
        });
}
