// Modules designed as a user designs them, through the real main window with real X input, and
// heard through the engine's real audio callback: the palette, the typed processing line, Build >
// Run in Test Mode, cables dragged between the jacks, and the levels that come out.
#include "MainWindowDesktopFixture.h"
#include "audio/MTK.h"
#include "build_run/EngineAudioCallback.h"
#include "build_run/testSignalsModule.h"
#include "document/ControlsPane.h"
#include "designer_ui/OruListBoxItem.h"
#include "designer_ui/OruListboxModel.h"
#include "source/SourcePane.h"
#include "designer_controls/EditableControl.h"
#include "document/EditableModule.h"
#include "document/GuiDesignerPanel.h"
#include "host_ui/PopupColorPicker.h"
#include "patch/Cable.h"
#include "patch/CabinetMgr.h"
#include "patch/KorvaleJack.h"
#include "support/ScreenPixels.h"
#include "support/ScreenTargets.h"
#include "support/TestImages.h"

#include <X11/keysym.h>

#include <numeric>

namespace
{
/**
    The engine's audio callback driven as an audio device drives it, from the user's script: the
    script's thread stands in for the audio thread. The designer opens no audio device here, so
    no other thread renders (the test checks that before it starts).
*/
class EngineOutput
{
public:
    static constexpr int blockSize = 256;

    explicit EngineOutput (CEngineAudioCallback& engineToRun) : engine (engineToRun) {}

    /** The device's announcement, before the first block: message thread, before the run. */
    void Prepare() { engine.Prepare (blockSize, CEngineAudioCallback::engineRate); }

    /** What a block's left channel is measured by: the amplitude of a wave (half the distance
        from its lowest to its highest sample) or a steady level (the mean of the samples). */
    enum class Measure
    {
        amplitude,
        steady
    };

    /** One block, measured. */
    double RenderBlock (Measure measure)
    {
        buffer.clear();
        engine.Render (juce::AudioSourceChannelInfo (&buffer, 0, blockSize));
        const auto range = buffer.findMinMax (0, 0, blockSize);
        const auto* left = buffer.getReadPointer (0);
        return measure == Measure::amplitude ? (range.getEnd() - range.getStart()) / 2.0
                                             : std::accumulate (left, left + blockSize, 0.0) / blockSize;
    }

    /** Renders until four blocks in a row measure within 1% of the expected level (of silence:
        within 0.001), and returns the last one; a failure with the last measures when the output
        never gets there. */
    double LevelSettlesAt (DesktopUser& user, Measure measure, double expected, const juce::String& what)
    {
        const auto tolerance = expected == 0.0 ? 0.001 : 0.01 * std::abs (expected);
        const auto end = juce::Time::getMillisecondCounter() + 20000;
        juce::Array<double> measures;

        while (juce::Time::getMillisecondCounter() < end)
        {
            measures.add (RenderBlock (measure));

            if (measures.size() > 4)
                measures.remove (0);

            bool settled = measures.size() == 4;

            for (auto level : measures)
                settled = settled && std::abs (level - expected) <= tolerance;

            if (settled)
            {
                std::printf ("[ level    ] %s: %.5f (expected %.5f)\n", what.toRawUTF8(), measures.getLast(), expected);
                return measures.getLast();
            }
        }

        juce::StringArray last;

        for (auto level : measures)
            last.add (juce::String (level, 5));

        user.Fail ("The output never settled at " + juce::String (expected, 5) + " for " + what +
                   "; the last blocks measured: " + last.joinIntoString (", "));
    }

private:
    CEngineAudioCallback& engine;
    juce::AudioBuffer<float> buffer{ 2, blockSize };
};

class DesignedModuleDesktopTest : public MainWindowDesktopTest
{
protected:
    /** The test-signal module and the module under test of the run under way. */
    std::pair<Module*, Module*> RunningModules (DesktopUser& user)
    {
        auto* pane = user.OnMessageThread ([&] { return Runner().GetDesignPane(); });
        auto* signals = user.OnMessageThread ([&] { return (Module*) pane->GetCurrentTestSignalsModule(); });
        auto* underTest = user.OnMessageThread ([&] { return pane->GetTestModeModule(); });
        user.Require (signals != nullptr && underTest != nullptr, "no modules in the test cabinet");
        user.WaitFor ("the test-signal module", [&] { return ScreenTargets::Of (signals); });
        user.WaitFor ("the module under test", [&] { return ScreenTargets::Of (underTest); });
        return { signals, underTest };
    }

    /** The name a control's running component goes by. */
    static juce::String RunningName (DesktopUser& user, CEditableControl* control)
    {
        return user.OnMessageThread ([control]
                                     { return control->controlTree[CEditableControl::idControlName].toString(); });
    }

    /** The value of a control of the running module. */
    static double RunningValue (DesktopUser& user, Module& module, const juce::String& name)
    {
        return user.OnMessageThread (
            [&]
            {
                auto* part = module.GetKorvaleComponentByName (name).get();
                return part != nullptr ? part->GetComponentValue() : -1.0;
            });
    }

    /** The client's View > QWERTY Keyboard, until the computer keys play into the test-signal module. */
    void OpenQwertyKeyboard (DesktopUser& user)
    {
        user.OpenMenuBarMenu (*localClient->window, juce::translate ("menu:view"));
        user.ChooseMenuItem (juce::translate ("menu:mtk"));
        user.WaitUntil ("the QWERTY keyboard to take the keys",
                        [&]
                        {
                            auto* panel = Runner().GetCabinetManager()->qwertyKeyboard.get();
                            return panel != nullptr && panel->keyboard->keyboard->hasKeyboardFocus (false);
                        });
    }

    /** The running client's engine output, prepared on the message thread; only the script
        renders it. */
    EngineOutput& PreparedOutput (DesktopUser& user)
    {
        return *user.OnMessageThread (
            [&]
            {
                auto& runner = Runner();
                EXPECT_EQ (runner.deviceManager.getCurrentAudioDevice(), nullptr)
                    << "an audio device would render beside the script";
                output.emplace (runner.GetEngineAudio());
                output->Prepare();
                return &*output;
            });
    }

    std::optional<EngineOutput> output;
};
} // namespace

TEST_F (DesignedModuleDesktopTest, TheFirstModulePlaysTheTestSignalAtTheKnobsLevelAndKeepsItsCablesForTheNextRun)
{
    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });

            auto* input = DropControl (user, juce::translate ("korvale input"), { 20, 250 });
            auto* out = DropControl (user, juce::translate ("korvale output"), { 90, 250 });
            auto* knob = DropControl (user, juce::translate ("knob"), { 50, 90 });
            TypeIntoProcessSample (user, VariableName (user, out) + ".SetValue( " + VariableName (user, input) +
                                             ".GetValue() * " + VariableName (user, knob) + ".GetValue() );");
            RunInTestMode (user);
            ContinueRunInThisProcess (user);
            auto* output = &PreparedOutput (user);

            const auto inName = RunningName (user, input), outName = RunningName (user, out),
                       knobName = RunningName (user, knob);
            auto [signals, underTest] = RunningModules (user);
            PatchCable (user, *signals, "Left Out", *underTest, inName);
            PatchCable (user, *underTest, outName, *signals, "Left To Host");

            // The sine of Left Out has the amplitude 5, the host hears 0.2 of To Host at the volume 1.
            auto turnAndListen = [&] (Module& module, int pixelsUp)
            {
                const auto before = RunningValue (user, module, knobName);
                auto area =
                    user.WaitFor ("the running knob", [&] { return ScreenTargets::ModulePart (module, knobName); });
                user.Drag (area.getCentre(), area.getCentre() - juce::Point<int> (0, pixelsUp));
                const auto value = RunningValue (user, module, knobName);
                user.Require (std::abs (value - before) > 0.1 && value > 0.05,
                              "The drag turned the knob from " + juce::String (before) + " to " + juce::String (value));
                output->LevelSettlesAt (user, EngineOutput::Measure::amplitude, value,
                                        "the knob at " + juce::String (value, 4));
            };

            turnAndListen (*underTest, 40);
            turnAndListen (*underTest, -100);

            // The next run has new modules, patched as before.
            StopRunning (user);
            RunInTestMode (user);
            ContinueRunInThisProcess (user);
            output = &PreparedOutput (user);
            std::tie (signals, underTest) = RunningModules (user);
            user.WaitUntil ("the two cables back between the same jacks",
                            [&, signals = signals, underTest = underTest]
                            {
                                return AreCabled (*signals, "Left Out", *underTest, inName) &&
                                       AreCabled (*underTest, outName, *signals, "Left To Host");
                            });
            auto value = RunningValue (user, *underTest, knobName);
            output->LevelSettlesAt (user, EngineOutput::Measure::amplitude, value,
                                    "the knob of the next run at " + juce::String (value, 4));
            turnAndListen (*underTest, 60);
            StopRunning (user);
        });
}

TEST_F (DesignedModuleDesktopTest, APolyModuleCountsTheVoicesOfAChordPlayedOnTheQwertyKeyboard)
{
    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });

            auto* poly = DropControl (user, juce::translate ("poly input"), { 20, 250 });
            auto* out = DropControl (user, juce::translate ("korvale output"), { 90, 250 });
            const auto in = VariableName (user, poly);
            TypeIntoProcessSample (user, "int sounding = 0; for ( int v = 0; v < " + in +
                                             ".GetNumVoices(); ++v ) if ( " + in +
                                             ".GetVoiceValue( v ) > 0.0 ) ++sounding; " + VariableName (user, out) +
                                             ".SetValue( sounding );");
            RunInTestMode (user);
            ContinueRunInThisProcess (user);
            auto& output = PreparedOutput (user);

            auto [signals, underTest] = RunningModules (user);
            PatchCable (user, *signals, "Poly Gate Out", *underTest, RunningName (user, poly));
            PatchCable (user, *underTest, RunningName (user, out), *signals, "Left To Host");
            output.LevelSettlesAt (user, EngineOutput::Measure::steady, 0.0, "no key held");

            // C, D and E held together: three gates open, each counts 1, heard at 0.2.
            OpenQwertyKeyboard (user);

            for (auto key : { XK_a, XK_s, XK_d })
                user.KeyDown (key);

            output.LevelSettlesAt (user, EngineOutput::Measure::steady, 3 * 0.2, "three keys held");

            for (auto key : { XK_a, XK_s, XK_d })
                user.KeyUp (key);

            output.LevelSettlesAt (user, EngineOutput::Measure::steady, 0.0, "the keys let go");
            StopRunning (user);
        });
}

TEST_F (DesignedModuleDesktopTest, AMidiModuleForwardsTheNotesToItsOwnSecondInputAndPlaysTheirVelocity)
{
    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });

            auto* first = DropControl (user, juce::translate ("midi input"), { 10, 200 });
            auto* second = DropControl (user, juce::translate ("midi input"), { 75, 200 });
            auto* forward = DropControl (user, juce::translate ("midi output"), { 10, 280 });
            auto* out = DropControl (user, juce::translate ("korvale output"), { 95, 290 });
            const auto in1 = VariableName (user, first), in2 = VariableName (user, second),
                       midiOut = VariableName (user, forward);

            // Every message of the first input goes out; what the second hears sets the level: a
            // note on its velocity, a note off silence.
            TypeIntoProcessSample (user, "for ( int i = 0; i < " + in1 + ".GetNumMessages(); ++i ) " + midiOut +
                                             ".SendMessage( " + in1 + ".GetMessageStatus( i ), " + in1 +
                                             ".GetMessageData1( i ), " + in1 +
                                             ".GetMessageData2( i ) ); for ( int i = 0; i < " + in2 +
                                             ".GetNumMessages(); ++i ) { int type = " + in2 +
                                             ".GetMessageStatus( i ) & 0xf0; if ( type == 0x90 || type == 0x80 ) " +
                                             VariableName (user, out) + ".SetValue( type == 0x90 ? " + in2 +
                                             ".GetMessageData2( i ) / 127.0 : 0.0 ); }");
            RunInTestMode (user);
            ContinueRunInThisProcess (user);
            auto& output = PreparedOutput (user);

            auto [signals, underTest] = RunningModules (user);
            PatchCable (user, *signals, "MIDI Out", *underTest, RunningName (user, first));
            PatchCable (user, *underTest, RunningName (user, forward), *underTest, RunningName (user, second));
            PatchCable (user, *underTest, RunningName (user, out), *signals, "Left To Host");
            output.LevelSettlesAt (user, EngineOutput::Measure::steady, 0.0, "no note");

            // The keyboard plays at the velocity 90.
            OpenQwertyKeyboard (user);
            user.KeyDown (XK_a);
            output.LevelSettlesAt (user, EngineOutput::Measure::steady, 90.0 / 127.0 * 0.2,
                                   "a note on at the velocity 90");
            user.KeyUp (XK_a);
            output.LevelSettlesAt (user, EngineOutput::Measure::steady, 0.0, "its note off");
            StopRunning (user);
        });
}

TEST_F (DesignedModuleDesktopTest, EveryPaletteKindShowsOnTheRunningModuleWhereItWasDesignedAndTheControlsMove)
{
    auto* module = mi->GetModule();
    auto* palette = mi->GetControlsPane();
    auto pictures = home.GetFolder().getChildFile ("pictures");
    const auto face = WriteTestPng (pictures, "face.png", 40, 40, juce::Colours::orange);

    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });

            // Room for every kind: the module widened in its Width row, the source pane put away so
            // that the design and the test cabinet show it whole.
            auto width = user.WaitFor ("the Width row", [&]
                                       { return ScreenTargets::PropertyEditor (*mi->GetPropertiesPane(), "Width"); });
            user.Click (width.getCentre());
            user.ChooseMenuItem ("6.4 inches (460 pixels, 32HP)");
            user.WaitUntil ("the module 460 pixels wide", [&] { return module->getWidth() == 460; });
            user.OpenMenuBarMenu (*window, juce::translate ("menu:view"));
            user.ChooseMenuItem (juce::translate ("menu_view:source"));
            user.WaitUntil ("the source pane put away", [&] { return ! mi->GetSourceCodePane()->isShowing(); });

            // What the pointer rests on shows a tooltip: it waits off the modules for each picture.
            auto outOfTheWay = user.WaitFor ("the palette", [&] { return ScreenTargets::Of (palette); }).getCentre();
            auto wholeRunningModule = [&]
            {
                auto* underTest = Runner().GetDesignPane()->GetTestModeModule();
                auto area = ScreenTargets::Of (underTest);
                return area == underTest->getScreenBounds() ? area : juce::Rectangle<int>();
            };

            // The bare panel as it runs in the client instance's window, the background every control
            // is measured against.
            RunInTestMode (user);
            user.MoveTo (outOfTheWay);
            const auto bareWindow = CaptureClientWindow (user);
            StopRunning (user);

            // Each row of the palette dropped in turn, left to right in rows, each row starting
            // below the last where the widest kind would not fit in what is left.
            struct Placed
            {
                juce::String row, name;
                TControlTypes kind;
                juce::Rectangle<int> bounds;
            };

            std::vector<Placed> placed;
            const auto rows = user.OnMessageThread (
                [&]
                {
                    juce::StringArray texts;

                    for (auto* row : palette->GetList().GetModel()->rows)
                        if (row->id != CControlsPane::ControlSetsHeaderId())
                            texts.add (row->text);

                    return texts;
                });
            const int margin = 8, widest = 110;
            juce::Point<int> at{ margin, margin };
            int rowHeight = 0;

            for (auto& row : rows)
            {
                if (at.x + widest > 460 - margin)
                {
                    at = { margin, at.y + rowHeight + margin };
                    rowHeight = 0;
                }

                const bool asksForPicture = row == juce::translate ("image") || row == juce::translate ("animation");
                auto* control = DropControl (user, row, at, asksForPicture ? face : juce::File());
                auto entry = user.OnMessageThread (
                    [&]
                    {
                        return Placed{ row, control->controlTree[CEditableControl::idControlName].toString(),
                                       control->controlKind, control->component->getBounds() };
                    });
                // A line starts where it was let go; its box has a margin round the line for the handles.
                const auto lineMargin = entry.kind == kControlTypeLine ? 5 : 0;
                EXPECT_LE (entry.bounds.getPosition().getDistanceFrom (at - juce::Point<int> (lineMargin, lineMargin)),
                           1)
                    << row;
                EXPECT_TRUE (module->getLocalBounds().contains (entry.bounds)) << row << " " << entry.bounds.toString();
                placed.push_back (entry);
                rowHeight = juce::jmax (rowHeight, entry.bounds.getHeight());
                at.x = entry.bounds.getRight() + margin;
            }

            RunInTestMode (user);
            user.MoveTo (outOfTheWay);
            const auto runningWindow = CaptureClientWindow (user);
            user.Require (runningWindow.getBounds() == bareWindow.getBounds(),
                          "The client's window has another size than at the bare run.");

            // The client of this process, laid out alike, shows where the module is in the window.
            ContinueRunInThisProcess (user);
            auto* underTest = user.OnMessageThread ([&] { return Runner().GetDesignPane()->GetTestModeModule(); });
            auto panel = user.WaitFor ("the whole module under test", wholeRunningModule);
            const auto inWindow =
                user.OnMessageThread ([&] { return panel - localClient->window->getScreenPosition(); });
            const auto bare = bareWindow.getClippedImage (inWindow);
            const auto running = runningWindow.getClippedImage (inWindow);

            // Each kind where it was designed: its running part there (the background kinds are
            // painted into the panel and have none), and its pixels in the client's window unlike
            // the bare panel's.

            for (auto& entry : placed)
            {
                auto part = user.OnMessageThread (
                    [&]
                    {
                        auto* found = underTest->GetKorvaleComponentByName (entry.name).get();
                        return found != nullptr ? std::optional (found->component->getBounds()) : std::nullopt;
                    });

                if (part.has_value())
                    EXPECT_EQ (*part, entry.bounds) << entry.row;

                // A canvas shows what the module's code paints on it, and no row of its properties
                // gives it a picture of its own: on this module it is blank.
                if (entry.kind == kControlTypeCanvas)
                    continue;

                const auto area = entry.bounds.getWidth() * entry.bounds.getHeight();
                const auto drawn = ScreenPixels::CountDifferent (bare.getClippedImage (entry.bounds),
                                                                 running.getClippedImage (entry.bounds), 24);
                EXPECT_GE (drawn, juce::jmin (20, area / 20))
                    << entry.row << ": " << drawn << " of " << area << " pixels unlike the bare panel";
            }

            // A knob turned and a slider moved with drags, a switch flipped with a click: each
            // takes a new value and shows it.
            auto changesOnScreen = [&] (TControlTypes kind, const std::function<void (juce::Rectangle<int>)>& act)
            {
                auto entry = std::find_if (placed.begin(), placed.end(), [kind] (auto& p) { return p.kind == kind; });
                user.Require (entry != placed.end(), "no control of the kind " + juce::String ((int) kind));
                auto area = user.OnMessageThread ([&] { return underTest->localAreaToGlobal (entry->bounds); });
                const auto before = user.Capture (area);
                const auto valueBefore = RunningValue (user, *underTest, entry->name);
                act (area);
                user.MoveTo (outOfTheWay);
                user.WaitForScreen (entry->row + " changed on the running module", area,
                                    [&] (const juce::Image& now)
                                    { return ScreenPixels::CountDifferent (before, now, 24) > 10; });
                EXPECT_NE (RunningValue (user, *underTest, entry->name), valueBefore) << entry->row;
            };

            changesOnScreen (kControlTypeKnob, [&] (juce::Rectangle<int> area)
                             { user.Drag (area.getCentre(), area.getCentre() - juce::Point<int> (0, 40)); });
            changesOnScreen (kControlTypeSlider, [&] (juce::Rectangle<int> area)
                             { user.Drag (area.getCentre(), area.getCentre() - juce::Point<int> (0, 30)); });
            changesOnScreen (kControlTypeSwitch, [&] (juce::Rectangle<int> area) { user.Click (area.getCentre()); });
            StopRunning (user);
        });
}

namespace
{
/** The colour entry of an open pop-up menu, or null. Message thread. */
PopupColorPicker* ShownColourEntry()
{
    std::function<PopupColorPicker*(juce::Component&)> find = [&] (juce::Component& c) -> PopupColorPicker*
    {
        if (auto* entry = dynamic_cast<PopupColorPicker*> (&c); entry != nullptr && entry->isShowing())
            return entry;

        for (auto* child : c.getChildren())
            if (auto* found = find (*child))
                return found;

        return nullptr;
    };

    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* found = find (*desktop.getComponent (i)))
            return found;

    return nullptr;
}
} // namespace

TEST_F (DesignedModuleDesktopTest, AJacksMenuRecoloursItsCableWithTheCellClickedInThePalette)
{
    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });

            auto* input = DropControl (user, juce::translate ("korvale input"), { 20, 250 });
            RunInTestMode (user);
            ContinueRunInThisProcess (user);
            const auto inName = RunningName (user, input);
            auto [signals, underTest] = RunningModules (user);
            PatchCable (user, *signals, "Left Out", *underTest, inName);

            auto jack = user.WaitFor ("the running input jack",
                                      [&, m = underTest] { return ScreenTargets::ModulePart (*m, inName); });
            user.Click (jack.getCentre(), 3);
            const auto item =
                user.WaitFor ("the colour item", [] { return ScreenTargets::PopupMenuItem ("Set Cable Color"); });
            user.MoveTo (item.getCentre());

            const auto entry =
                user.WaitFor ("the palette beside the menu",
                              []
                              {
                                  auto* shown = ShownColourEntry();
                                  return shown != nullptr ? shown->getScreenBounds() : juce::Rectangle<int>();
                              });
            user.MoveTo ({ entry.getX() + 2, item.getCentreY() });
            user.Click (entry.getTopLeft() + ColorPicker::CellBounds (9, 2).getCentre());

            user.WaitUntil ("the cable to take the cell's colour",
                            [&, m = underTest]
                            {
                                auto* jackOfCable = JackOf (*m, inName);
                                auto* cable = jackOfCable != nullptr ? jackOfCable->GetCable() : nullptr;
                                return cable != nullptr && cable->colour == juce::Colour (0xFF0772BA);
                            });
            StopRunning (user);
        });
}
