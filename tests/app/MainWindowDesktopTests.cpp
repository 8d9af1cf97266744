// The designer used as a user uses it: the real main window on a private desktop with a window
// manager, driven by real X input only, every box and menu answered on the screen.
#include "MainInterfaceTestTools.h"
#include "app/MainWindow.h"
#include "code_editor/CodeEditor.h"
#include "debugger/OutputPane.h"
#include "document/ControlsPane.h"
#include "document/EditableModule.h"
#include "document/GuiDesignerPanel.h"
#include "patch/Cable.h"
#include "patch/CableMgr.h"
#include "patch/KorvaleJack.h"
#include "build_run/testSignalsModule.h"
#include "support/DesktopUser.h"
#include "support/PrivateDesktop.h"
#include "support/ScreenPixels.h"
#include "support/ScreenTargets.h"

#include <X11/keysym.h>

namespace
{
class MainWindowDesktopTest : public MainInterfaceTest
{
protected:
    void SetUp() override
    {
        auto error = PrivateDesktop::Start();
        ASSERT_TRUE (error.isEmpty()) << error;
        window = std::make_unique<CMainWindow> ("Korvale Module Designer", "");
        mi = window->GetMainInterface();
    }

    // The window goes while the Java engine is still there.
    void TearDown() override
    {
        window.reset();
        MainInterfaceTest::TearDown();
    }

    /** The build-and-run state: 0 building, 1 running in test mode, 2 designing. */
    int RunState() const { return mi->GetBuildAndRunState(); }

    // The desktop has no sound server, and none is started for the designer: the JACK client
    // library would try to, and can hang while it does on a loaded machine.
    ScopedEnvironment noJackServer{ "JACK_NO_START_SERVER", "1" };
    std::unique_ptr<CMainWindow> window;
    CMainInterface* mi = nullptr;
};

/** The index of the first line at or after `from` that contains the text; -1 when none does. */
int FindLine (CKorvaleCodeDocument& document, const juce::String& text, int from = 0)
{
    for (int line = from; line < document.getNumLines(); ++line)
        if (document.getLine (line).contains (text))
            return line;

    return -1;
}
} // namespace

TEST_F (MainWindowDesktopTest, AModuleDesignedWithMouseAndKeysRunsInTestModeAndTakesACable)
{
    auto* pane = mi->GetDesignPane();
    auto* palette = mi->GetControlsPane();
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
                TControlTypes kind;
                juce::Point<int> at;
            };

            const Drop drops[] = { { "knob", kControlTypeKnob, { 50, 90 } },
                                   { "korvale input", kControlTypeInputAudioJack, { 20, 250 } },
                                   { "korvale output", kControlTypeOutputAudioJack, { 90, 250 } } };

            for (auto& drop : drops)
            {
                auto row = juce::translate (drop.row);
                auto from =
                    user.WaitFor ("the palette row " + row, [&] { return ScreenTargets::PaletteRow (*palette, row); });
                auto to = user.OnMessageThread ([&] { return module->localPointToGlobal (drop.at); });
                user.Drag (from.getCentre(), to);
                user.WaitUntil ("a control of the row " + row + " on the module",
                                [&]
                                {
                                    for (auto* control : module->controls)
                                        if (control->controlKind == drop.kind)
                                            return true;

                                    return false;
                                });
                user.OnMessageThread (
                    [&]
                    {
                        for (auto* control : module->controls)
                            if (control->controlKind == drop.kind)
                                EXPECT_LE (control->component->getPosition().getDistanceFrom (drop.at), 1) << row;
                    });
            }

            auto knobName = user.OnMessageThread (
                [&]
                {
                    for (auto* control : module->controls)
                        if (control->controlKind == kControlTypeKnob)
                            return control->controlTree[CEditableControl::idControlName].toString();

                    return juce::String();
                });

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
            user.OpenMenuBarMenu (*window, juce::translate ("menu:build"));
            user.ChooseMenuItem (juce::translate ("menu:test mode"));
            user.ClickDialogButton (juce::translate ("no"));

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

            // The test-signal module and the module under test show, the knob drawn on its panel.
            auto* signals = user.OnMessageThread ([&] { return pane->GetCurrentTestSignalsModule(); });
            auto* underTest = user.OnMessageThread ([&] { return pane->GetTestModeModule(); });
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
            user.Drag (out.getCentre(), in.getCentre());
            user.WaitUntil (
                "a cable from Left Out to Left To Host",
                [&]
                {
                    auto* from = dynamic_cast<KorvaleJack*> (signals->GetKorvaleComponentByName ("Left Out").get());
                    auto* to = dynamic_cast<KorvaleJack*> (signals->GetKorvaleComponentByName ("Left To Host").get());

                    if (from == nullptr || to == nullptr)
                        return false;

                    auto* cables = from->GetCableMgr();

                    for (int i = 0; i < cables->GetNumCables(); ++i)
                    {
                        auto* cable = cables->GetCable (i);
                        auto* a = cable->getJack1 (true);
                        auto* b = cable->getJack2 (true);

                        if ((a == from && b == to) || (a == to && b == from))
                            return true;
                    }

                    return false;
                });
            user.WaitForScreen ("the cable between the jacks", around,
                                [&] (const juce::Image& picture)
                                { return ScreenPixels::CountDifferent (before, picture, 24) > 150; });

            // Build > Stop Running, the same item in its stop form: back in design.
            user.OpenMenuBarMenu (*window, juce::translate ("menu:build"));
            user.ChooseMenuItem (juce::translate ("menu:stop running"));
            user.WaitUntil ("the design view", [&] { return RunState() == 2 && pane->GetTestModeModule() == nullptr; });
        });
}
