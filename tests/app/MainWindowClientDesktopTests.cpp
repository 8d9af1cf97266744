// The runs in a client instance as a user starts and ends them: Build > Test Mode, Debug or Profile
// in the real main window, a real client process on the same desktop driven with real X input,
// and Stop, after which the project holds what the client's run changed.
#include "MainWindowDesktopFixture.h"
#include "build_run/testSignalsModule.h"
#include "designer_controls/EditableControl.h"
#include "document/EditableModule.h"
#include "document/GuiDesignerPanel.h"
#include "support/DesktopConnection.h"
#include "support/JackServer.h"
#include "support/PrivateDesktop.h"
#include "support/ScreenPixels.h"
#include "support/ScreenTargets.h"
#include "support/ToolProcess.h"

#include <X11/keysym.h>

namespace
{
class MainWindowClientDesktopTest : public MainWindowDesktopTest
{
protected:
    static bool ClientLogHas (const juce::String& line) { return Messages (ClientLog()).contains (line); }

    /** Chooses the Build menu's item, answers "No" to the save question a project without a file
        gets, and waits until the client runs the module under test. */
    void StartClientRun (DesktopUser& user, const juce::String& item, bool saveQuestion)
    {
        user.OpenMenuBarMenu (*window, juce::translate ("menu:build"));
        user.ChooseMenuItem (item);

        if (saveQuestion)
            user.ClickDialogButton (juce::translate ("no"));

        user.WaitUntil (
            "the client to run the module",
            [&]
            {
                return Messages (ClientLog())
                    .joinIntoString ("\n")
                    .contains ("LaunchTestModeModule: fn = <" + mi->GetTestModuleFileName() + ">");
            },
            180000);
        user.Require (user.OnMessageThread ([&] { return mi->IsChildTestProcessActive() && RunState() == 1; }),
                      "the designer does not show the client's run");
    }

    /** Chooses the menu's stop item and waits until the client has ended and its window state,
        the last of what it sends back, has arrived. */
    void StopClientRun (DesktopUser& user, const juce::String& menu, const juce::String& item)
    {
        user.OpenMenuBarMenu (*window, juce::translate (menu));
        user.ChooseMenuItem (juce::translate (item));
        user.WaitUntil (
            "the client to end", [&] { return ! mi->IsClientProcessRunning(); }, 60000);
        user.WaitUntil ("the client's window state",
                        [&] { return Messages (DesignerLog()).contains ("Received dmcWindowState from client"); });
    }

    /** The client's process holds the program and one argument: the mode word and the pipe's
        number, nothing a shell would have to split. */
    void ExpectClientArguments (DesktopUser& user, const juce::String& mode)
    {
        auto arguments = user.OnMessageThread ([&] { return ClientArguments(); });
        user.Require (arguments.size() == 2, "client arguments: " + arguments.joinIntoString (" | "));
        EXPECT_TRUE (arguments[0].endsWith ("/KorvaleModuleDesigner")) << arguments[0];
        EXPECT_TRUE (arguments[1].startsWith (mode)) << arguments[1];
        const auto number = arguments[1].substring (mode.length());
        EXPECT_TRUE (number.isNotEmpty() && number.containsOnly ("0123456789")) << arguments[1];
    }

    /** The client's arguments as its process holds them, the program first. */
    juce::StringArray ClientArguments()
    {
        juce::MemoryBlock bytes;
        juce::File ("/proc/" + juce::String (mi->GetClientProcessID()) + "/cmdline").loadFileAsData (bytes);
        juce::StringArray arguments;
        auto* text = static_cast<const char*> (bytes.getData());

        for (size_t at = 0; at < bytes.getSize(); at += strlen (text + at) + 1)
            arguments.add (juce::String::fromUTF8 (text + at));

        return arguments;
    }

    /** Picks a voice count in the client's Polyphony menu with the mouse and the keys: the client's
        window is found by its process, and its menu bar is laid out as the designer's is. */
    void ChooseClientPolyphony (DesktopUser& user, int voices)
    {
        DesktopConnection client (PrivateDesktop::GetDisplayName());
        std::optional<juce::Rectangle<int>> clientWindow;
        user.WaitUntil ("the client's window", [&]
                        { return (clientWindow = client.FindWindowOfProcess (mi->GetClientProcessID())).has_value(); });

        auto title = user.OnMessageThread ([&] { return ClientMenuTitle (*clientWindow, "menu:polyphony"); });
        user.Require (! title.isEmpty(), "no Polyphony title in the client's menu bar");

        auto below = juce::Rectangle<int> (title.getX(), title.getBottom() + 2, 60, 80);
        auto closed = user.Capture (below);
        client.MovePointer (title.getCentre());
        client.SetButton (1, true);
        client.SetButton (1, false);
        user.WaitForScreen ("the client's Polyphony menu", below,
                            [&] (const juce::Image& now) { return ! SamePixels (now, closed); });

        for (int i = 0; i < voices; ++i)
        {
            client.SetKey (XK_Down, true);
            client.SetKey (XK_Down, false);
        }

        client.SetKey (XK_Return, true);
        client.SetKey (XK_Return, false);
        user.WaitUntil ("the client to take the voices",
                        [&] { return ClientLogHas ("Polyphony set to " + juce::String (voices)); });
    }

    /** Where the client's menu bar shows the title: its bar lies at the top of its window and is
        laid out by the same look-and-feel as the designer's, with the client's titles. */
    juce::Rectangle<int> ClientMenuTitle (juce::Rectangle<int> clientWindow, const juce::String& key)
    {
        struct Titles : juce::MenuBarModel
        {
            juce::StringArray getMenuBarNames() override
            {
                return { juce::translate ("menu:edit"), juce::translate ("menu:view"), juce::translate ("menu:modules"),
                         juce::translate ("menu:polyphony") };
            }
            juce::PopupMenu getMenuForIndex (int, const juce::String&) override { return {}; }
            void menuItemSelected (int, int) override {}
        } titles;

        juce::MenuBarComponent bar (&titles);
        bar.setBounds (0, 0, clientWindow.getWidth(), window->getMenuBarComponent()->getHeight());

        // The bar's children are its titles, in the order of the names.
        const auto index = titles.getMenuBarNames().indexOf (juce::translate (key));
        auto* item = bar.getChildComponent (index);
        return item != nullptr ? item->getBounds() + clientWindow.getPosition() : juce::Rectangle<int>();
    }

    static bool SamePixels (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }

    juce::File projectFile{ home.GetFolder().getChildFile ("Client Run.kmod") };
};
} // namespace

TEST_F (MainWindowClientDesktopTest, StopDebuggingSavesTheVoicesAndWindowStateTheClientSendsAfterIt)
{
    auto* module = mi->GetModule();
    ASSERT_NE (module, nullptr);

    // The project has a file, so the run saves it before the build and again when it ends.
    auto file = projectFile;
    ASSERT_TRUE (mi->SaveAs (file));
    ASSERT_NE (mi->GetPolyphony(), 4);

    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });
            StartClientRun (user, juce::translate ("menu:debugger"), false);
            ChooseClientPolyphony (user, 4);
            StopClientRun (user, "menu:debug", "menu_debug:stop");
        });

    EXPECT_EQ (mi->GetClientExitCode(), 0);
    EXPECT_EQ (mi->GetBuildAndRunState(), 2);

    // The file holds the client's voices and window state, and nothing is left to save.
    auto saved = CEditableModule::ReadProjectFile (projectFile);
    ASSERT_TRUE (saved.isValid());
    EXPECT_EQ ((int) saved.getChildWithName ("test mode parent")["polyphony"], 4);
    const auto windowState = module->moduleTree[CEditableModule::testModeWindowProperties].toString();
    EXPECT_TRUE (windowState.isNotEmpty());
    EXPECT_EQ (saved[CEditableModule::testModeWindowProperties].toString(), windowState);
    EXPECT_FALSE (mi->IsProjectDirty());
}

TEST_F (MainWindowClientDesktopTest, ProfileRunsTheModuleInAProfileClientThatStopEndsCleanly)
{
    auto* module = mi->GetModule();
    ASSERT_NE (module, nullptr);

    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });
            StartClientRun (user, juce::translate ("menu:profile"), true);

            ExpectClientArguments (user, "PROFILE_CLIENT");

            // The virtual machine's profiling support: a profiler attaches to the running client.
            const auto client = user.OnMessageThread ([&] { return mi->GetClientProcessID(); });
            auto flags = RunProcess ({ JavaTool ("jcmd"), juce::String (client), "VM.flags" });
            EXPECT_EQ (flags.exitCode, 0) << flags.output;
            EXPECT_TRUE (flags.output.contains ("-XX:+UseG1GC")) << flags.output;

            StopClientRun (user, "menu:build", "menu:stop running");
        });

    EXPECT_EQ (mi->GetClientExitCode(), 0);
    EXPECT_EQ (mi->GetBuildAndRunState(), 2);
    EXPECT_FALSE (mi->IsChildTestProcessActive());

    // A profile client runs without the debug agent, and what it sends back is the profiler's.
    auto clientLog = Messages (ClientLog()).joinIntoString ("\n");
    EXPECT_FALSE (clientLog.contains ("assigning debugger port"));
    EXPECT_FALSE (clientLog.contains ("jdwp"));
    EXPECT_TRUE (module->moduleTree[CEditableModule::idProfilerTestModeWindowProperties].toString().isNotEmpty());
    EXPECT_FALSE (module->moduleTree.hasProperty (CEditableModule::testModeWindowProperties));
}

TEST_F (MainWindowClientDesktopTest, TestModeRunsTheLaidOutModuleInAPlainClientThatStopEndsCleanly)
{
    auto* module = mi->GetModule();
    ASSERT_NE (module, nullptr);

    // The project has a file: the run saves it before the build and again with what comes back.
    auto file = projectFile;
    ASSERT_TRUE (mi->SaveAs (file));
    juce::String knobName;
    int client = -1;

    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });
            auto* knob = DropControl (user, juce::translate ("knob"), { 40, 80 });
            user.Require (knob != nullptr, "no knob dropped from the palette");
            knobName =
                user.OnMessageThread ([&] { return knob->controlTree[CEditableControl::idControlName].toString(); });

            // Build > Run in Test Mode; the project with a file is saved without a question.
            StartClientRun (user, juce::translate ("menu:test mode"), false);
            client = user.OnMessageThread ([&] { return mi->GetClientProcessID(); });

            ExpectClientArguments (user, "NON_DEBUG_CLIENT");

            // The client's own window shows the rack: the test signals beside the module under test.
            DesktopConnection desktop (PrivateDesktop::GetDisplayName());
            std::optional<juce::Rectangle<int>> clientWindow;
            user.WaitUntil ("the client's window",
                            [&] { return (clientWindow = desktop.FindWindowOfProcess (client)).has_value(); });
            user.WaitForScreen ("the rack drawn in the client's window", *clientWindow,
                                [&] (const juce::Image& picture)
                                {
                                    auto background = ScreenPixels::DominantColour (picture);
                                    return ScreenPixels::CountUnlike (picture, picture.getBounds(), background, 24) >
                                           picture.getWidth() * picture.getHeight() / 20;
                                });

            // The designer stays in its design view while the client runs.
            user.Require (user.OnMessageThread ([&] { return mi->GetDesignPane()->GetTestModeModule() == nullptr; }),
                          "the designer runs the module itself");

            StopClientRun (user, "menu:build", "menu:stop running");
        });

    EXPECT_EQ (mi->GetClientExitCode(), 0);
    EXPECT_EQ (mi->GetBuildAndRunState(), 2);
    EXPECT_FALSE (mi->IsChildTestProcessActive());

    // The client ran the package with the knob in it, without the debug agent.
    auto clientLog = Messages (ClientLog());
    EXPECT_TRUE (
        clientLog.contains ("CTestModeModule::Load returns 1, id = " + module->GetTestModeModuleID().toString()))
        << clientLog.joinIntoString ("\n");
    EXPECT_FALSE (clientLog.joinIntoString ("\n").contains ("assigning debugger port"));

    // Its run's set-up and window state are in the saved project, and nothing is left to save.
    auto saved = CEditableModule::ReadProjectFile (projectFile);
    ASSERT_TRUE (saved.isValid());
    EXPECT_EQ ((int) saved.getChildWithName ("test mode parent")["test module x"], CTestSignalsModule::panelWidth + 1);
    const auto windowState = module->moduleTree[CEditableModule::testModeWindowProperties].toString();
    EXPECT_TRUE (windowState.isNotEmpty());
    EXPECT_EQ (saved[CEditableModule::testModeWindowProperties].toString(), windowState);
    EXPECT_FALSE (mi->IsProjectDirty());

    // No zombie: the process is gone, reaped.
    ASSERT_GT (client, 0);
    EXPECT_FALSE (juce::File ("/proc/" + juce::String (client)).exists());
}

// A designer with a stored JACK setup starts a run: its client opens the named device, closes it
// and opens it again for the run, and its log tells each step in the order the run takes them.
TEST_F (MainWindowClientDesktopTest, TestModeWithAStoredJackSetupPlaysThroughTheNamedDevice)
{
    ScopedJackServer jack;
    ASSERT_TRUE (jack.WaitUntilRunning());

    // As the preferences left it in an earlier session.
    mi->mSavedAudioSettings = juce::parseXML (
        R"(<DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"/>)");

    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });
            StartClientRun (user, juce::translate ("menu:test mode"), true);
            user.WaitUntil (
                "the client's device on the JACK server",
                [&]
                {
                    return ClientLogHas ("Enter EnableChosenMIDIDevices, 0 devices") &&
                           RunProcess ({ "/usr/bin/jack_lsp" }).output.contains ("JUCEJack:out_1");
                },
                60000);
            StopClientRun (user, "menu:build", "menu:stop running");
        });

    auto clientLog = Messages (ClientLog());
    const juce::String order[] = { "Received dmcAudioSettings from host via dmcAllSettings",
                                   "initialize device manager returns <>",
                                   "StoreEnabledMIDIDevices: 0 devices",
                                   "Received dmcWindowState from host via dmcAllSettings",
                                   "LaunchTestModeModule: fn = <" + mi->GetTestModuleFileName() + ">",
                                   "LaunchTestModeModule: no cable settings",
                                   "CMainInterface::prepareToPlay: spbe = 512, sampleRate = 48000.0",
                                   "Enter EnableChosenMIDIDevices, 0 devices" };
    int at = 0;

    for (auto& line : order)
    {
        at = clientLog.indexOf (line, false, at);
        EXPECT_GE (at, 0) << line << "\n" << clientLog.joinIntoString ("\n");
    }

    EXPECT_EQ (mi->GetClientExitCode(), 0);
}
