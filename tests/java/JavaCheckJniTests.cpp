/*
 * Runs a module's life, the in-process JDK tools, the controls and the displays in a virtual
 * machine that checks its JNI calls, then searches its output for complaints. The checking is
 * switched on through an environment variable that the virtual machine reads once, at its
 * creation, so the variable has to be set before anything starts the engine or a tool. Its
 * messages go to the process's output descriptors, which ScopedOutputCapture points at a file. A
 * test passes when that file shows the option was picked up and holds neither a warning nor a
 * fatal error.
 */
#include "ControlsModuleTest.h"
#include "DisplayModuleTest.h"
#include "JavaTestTools.h"
#include "core/KorvaleObjects.h"
#include "build_run/JdkToolRun.h"
#include "java/JavaModule.h"
#include "java/KorvaleCommon.h"
#include "patch/CabinetMgr.h"
#include "patch/CableMgr.h"
#include "patch/KorvaleJack.h"
#include "components/KorvaleButton.h"
#include "components/KorvaleCanvas.h"
#include "components/KorvaleCurveControl.h"
#include "components/KorvaleKeyboard.h"
#include "components/KorvaleScrollbar.h"
#include "components/KorvaleSlider.h"
#include "components/KorvaleSwitch.h"
#include "components/KorvaleToggle.h"

#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace
{
// Part is compiled to a class file of its own, so Initialize makes the loader bring a second class
// of the package. OnRandomized throws with a cause, so the exception report runs under the checks
// too.
const char* const moduleSource = R"JAVA(package test.checked;

import korvale.core.KorvaleModule;
import korvale.core.KorvaleObjects;

public class Checked extends KorvaleModule
{
    private byte[] state = { 1, 2, 3 };

    public Checked(long moduleID, KorvaleObjects objects) { super(moduleID, objects); }

    @Override public void Initialize() { Log("Checked.Initialize " + new Part().Name()); }
    @Override public byte[] GetStateInformation() { return state; }
    @Override public void SetStateInformation(byte[] newState) { state = newState; }
    @Override public void OnRandomized() { throw new IllegalStateException("random", new RuntimeException("cause")); }
}

class Part
{
    String Name() { return "part"; }
}
)JAVA";

/** Sends the process's standard output and error into a file while it exists. */
class ScopedOutputCapture
{
public:
    // Works on descriptors 1 and 2 rather than on C++ streams, so it also catches what the virtual
    // machine writes by itself.
    explicit ScopedOutputCapture (const juce::File& fileToUse) : file (fileToUse)
    {
        // Text buffered before the switch belongs to the old destination and would otherwise end
        // up in the file.
        fflush (stdout);
        fflush (stderr);
        // Duplicates keep the original destinations open, so the destructor can put them back.
        savedOut = dup (1);
        savedError = dup (2);
        auto fd = open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Both descriptors share one open file and so one write position; output and error text
        // follow each other instead of overwriting. The file stays open through them after fd is
        // closed.
        dup2 (fd, 1);
        dup2 (fd, 2);
        close (fd);
    }

    ~ScopedOutputCapture()
    {
        // Has to come before the descriptors are restored, or text still buffered would miss the
        // file.
        fflush (stdout);
        fflush (stderr);
        dup2 (savedOut, 1);
        dup2 (savedError, 2);
        close (savedOut);
        close (savedError);
    }

private:
    juce::File file;
    int savedOut = -1, savedError = -1;
};
} // namespace

// The virtual machine checks every JNI call of a module's whole life and reports each misuse.
TEST_F (JavaTest, ModuleLifeUnderCheckedJni)
{
    auto package = WriteModulePackage (home.GetFolder(), "test/checked/Checked", moduleSource, 0);

    auto output = home.GetFolder().getChildFile ("jvm-output.txt");
    setenv ("JAVA_TOOL_OPTIONS", "-Xcheck:jni", 1);

    {
        // Declared first in this block and so destroyed last: messages written while the cabinet
        // and the module go away are still captured. The block ends before the file is read.
        ScopedOutputCapture capture (output);

        KorvaleCommon common;
        KorvaleObjects objects;
        // A plain pointer to a local, so common is declared before objects and outlives it.
        objects.commonInterface = &common;
        CabinetMgr cabinet (&objects, false);

        {
            // Has its own block because the module must be gone before ResetClassLoader, which
            // keeps the old loader while a module object is still counted.
            JavaModule module (&objects);
            ASSERT_TRUE (module.Load (package.getFullPathName()));
            // Reaches OnRandomized, which throws. The log check for "Exception occurred calling
            // void method." at the end relies on this.
            module.RandomizeModule();

            juce::ValueTree preset ("modState");
            module.SaveToPresetTree (preset);
            module.LoadFromPresetTree (preset);
            module.Bypass (true, true);
            EXPECT_TRUE (module.CanBeBypassed());
            EXPECT_TRUE (module.keyPressed (juce::KeyPress ('k')) == false);
        }

        // Resetting, deleting and asking for the engine again stay inside the capture, so
        // complaints from these steps are found as well.
        Engine().ResetClassLoader();
        JavaEngine::DeleteInstance();
        Engine();
    }

    // Keeps the option from reaching virtual machines that this process or its children start
    // later.
    unsetenv ("JAVA_TOOL_OPTIONS");

    auto text = output.loadFileAsString();
    // Guards the two checks below, which would also pass on an empty file or with checking
    // switched off. A virtual machine that was already running before setenv would fail here.
    EXPECT_TRUE (text.contains ("Picked up JAVA_TOOL_OPTIONS: -Xcheck:jni")) << text;
    EXPECT_FALSE (text.contains ("WARNING in native method")) << text;
    EXPECT_FALSE (text.contains ("FATAL ERROR")) << text;
    // "part" is the answer of Part.Name(), so this line also shows that the second class was
    // loaded.
    EXPECT_TRUE (log.Contains ("Checked.Initialize part"));
    EXPECT_TRUE (log.Contains ("Exception occurred calling void method."));
}

// The in-process javac and jar, as every build in Test Mode runs them, pass the checks too: a
// compile that fails, one that succeeds and a jar listing.
TEST_F (JavaTest, InProcessToolsUnderCheckedJni)
{
    auto folder = home.GetFolder().getChildFile ("tools");
    auto broken = folder.getChildFile ("src/Broken.java");
    auto fine = folder.getChildFile ("src/Fine.java");
    // create() also makes the missing src folder, which the write of Fine.java below depends on.
    ASSERT_TRUE (broken.create() && broken.replaceWithText ("class Broken { int x = ; }"));
    ASSERT_TRUE (fine.replaceWithText ("class Fine { int x = 1; }"));
    auto classes = folder.getChildFile ("classes").getFullPathName();
    auto output = home.GetFolder().getChildFile ("jvm-output.txt");
    setenv ("JAVA_TOOL_OPTIONS", "-Xcheck:jni", 1);
    JdkToolRun::TResult failed, built, listed;

    {
        ScopedOutputCapture capture (output);
        // The return value tells whether the tool could be run, not whether it succeeded. The
        // broken source still gives true here, and its failure shows in exitCode.
        ASSERT_TRUE (JdkToolRun::RunHere ("javac", { "-d", classes, broken.getFullPathName() }, failed));
        ASSERT_TRUE (JdkToolRun::RunHere ("javac", { "-d", classes, fine.getFullPathName() }, built));
        ASSERT_TRUE (JdkToolRun::RunHere ("jar", { "--version" }, listed));
    }

    unsetenv ("JAVA_TOOL_OPTIONS");
    EXPECT_NE (failed.exitCode, 0);
    EXPECT_TRUE (failed.output.contains ("Broken.java")) << failed.output;
    EXPECT_EQ (built.exitCode, 0) << built.output;
    EXPECT_EQ (listed.exitCode, 0) << listed.output;

    auto text = output.loadFileAsString();
    EXPECT_TRUE (text.contains ("Picked up JAVA_TOOL_OPTIONS: -Xcheck:jni")) << text;
    EXPECT_FALSE (text.contains ("WARNING in native method")) << text;
    EXPECT_FALSE (text.contains ("FATAL ERROR")) << text;
}

namespace
{
/** The controls module with the virtual machine checking every JNI call from its start. */
class ControlsUnderCheckedJniTest : public ControlsModuleTest
{
protected:
    // The order matters: the variable first, then the capture, then the base SetUp, which brings
    // up the engine. Started earlier, the virtual machine would miss the option, or its messages
    // would miss the file.
    void SetUp() override
    {
        setenv ("JAVA_TOOL_OPTIONS", "-Xcheck:jni", 1);
        capture = std::make_unique<ScopedOutputCapture> (output);
        ControlsModuleTest::SetUp();
    }

    void TearDown() override
    {
        // Ends the capture first, so whatever the base teardown prints goes to the normal output
        // again.
        capture.reset();
        unsetenv ("JAVA_TOOL_OPTIONS");
        ControlsModuleTest::TearDown();
    }

    /** What the virtual machine wrote so far. */
    juce::String Output()
    {
        // The capture is still active when this is called, so buffered text has to be pushed into
        // the file before reading it.
        fflush (stdout);
        fflush (stderr);
        return output.loadFileAsString();
    }

    // Built from the base class's home folder, which already exists when this member is
    // initialized.
    juce::File output{ home.GetFolder().getChildFile ("jvm-output.txt") };
    std::unique_ptr<ScopedOutputCapture> capture;
};
} // namespace

// Every control native and every call back from a control passes the virtual machine's checks.
TEST_F (ControlsUnderCheckedJniTest, ControlNativesAndCallbacksPassTheChecks)
{
    Call ("SetUpSlider", "()V");
    Call ("SetUpSwitch", "(ID)V", { I (1), D (2.0) });
    Call ("SetUpScrollbar", "()V");
    Call ("SetUpButtons", "()V");
    Call ("SetUpCurve", "(II)V", { I (1), I (1) });
    Call ("SetUpKeyboard", "()V");
    Call ("PlayFromJava", "(ZI)V", { Z (true), I (60) });
    Call ("UseEveryOtherNative", "()V");
    Call ("UpdateFromJava", "(Ljava/lang/String;D)V", { S ("level"), D (2.0) });
    // The returned values don't matter here, only that the calls are legal. The ExceptionCheck
    // after each is also needed for the result: checked JNI warns when a further call follows a
    // Java call without one.
    env->CallIntMethod (module->javaObject, Method ("SwitchPositions", "()I"));
    EXPECT_FALSE (env->ExceptionCheck());
    env->CallBooleanMethod (module->javaObject, Method ("IsNoteOn", "(II)Z"), (jint) 1, (jint) 60);
    EXPECT_FALSE (env->ExceptionCheck());
    // Runs the message loop until a change asked for by Java shows on the curve, so the values
    // below meet controls that are already set up.
    ASSERT_TRUE (PumpUntil ([&] { return ! Control<KorvaleCurveControl> ("env")->roundedCorners; }));

    // Values going back to Java from every kind of control.
    Control<KorvaleSlider> ("level")->SetComponentValue (7.0, true, true);
    Control<KorvaleSwitch> ("mode")->SetComponentValue (1.0, true, true);
    Control<KorvaleButton> ("padA")->SetComponentValue (1.0, true, true);
    Control<KorvaleToggle> ("solo")->SetComponentValue (1.0, true, true);
    Control<KorvaleCurveControl> ("env")->SetComponentValue (0.3, true, true);
    // The fraction is cut off, not rounded: 12.9 arrives in Java as 12.
    Control<KorvaleScrollbar> ("scroll")->scrollBarMoved (nullptr, 12.9);
    Control<KorvaleKeyboard> ("keys")->handleNoteOn (nullptr, 1, 64, 0.5f);
    // Gives the queued events time to reach Java before they are compared as one ordered list.
    PumpFor (100);
    // Java's own note comes back once, stopped by its all-notes-off like any note.
    EXPECT_EQ (Events(), juce::StringArray ({ "keys Keyboard_NoteOff 60", "level Slider_Changed 7.0",
                                              "mode Switch_Changed 1.0", "padA Button_Changed 1.0",
                                              "solo Button_Changed 1.0", "env Curve_Changed 0.7,0.3,0.6,0.4",
                                              "scroll Scrollbar_Position 12", "keys Keyboard_NoteOn 64" }));

    auto text = Output();
    EXPECT_TRUE (text.contains ("Picked up JAVA_TOOL_OPTIONS: -Xcheck:jni")) << text;
    EXPECT_FALSE (text.contains ("WARNING in native method")) << text;
    EXPECT_FALSE (text.contains ("FATAL ERROR")) << text;
}

namespace
{
/** The display module with the virtual machine checking every JNI call from its start. */
class DisplayUnderCheckedJniTest : public DisplayModuleTest
{
protected:
    void SetUp() override
    {
        // As for the controls: option and capture have to be in place before the base SetUp brings
        // up the engine.
        setenv ("JAVA_TOOL_OPTIONS", "-Xcheck:jni", 1);
        capture = std::make_unique<ScopedOutputCapture> (output);
        DisplayModuleTest::SetUp();
    }

    void TearDown() override
    {
        // Must come before the printing below; otherwise std::cout would still lead into the very
        // file being read.
        capture.reset();
        unsetenv ("JAVA_TOOL_OPTIONS");

        // The failure messages went into the capture with the virtual machine's output.
        if (HasFailure())
            std::cout << output.loadFileAsString() << std::endl;

        DisplayModuleTest::TearDown();
    }

    juce::File output{ home.GetFolder().getChildFile ("jvm-output.txt") };
    std::unique_ptr<ScopedOutputCapture> capture;
};
} // namespace

// Every display native, the label's and the line's call-backs and the canvas's pixel fetch pass
// the virtual machine's checks.
TEST_F (DisplayUnderCheckedJniTest, DisplayNativesAndCallbacksPassTheChecks)
{
    Call ("SetUpDisplays", "()V");
    Call ("SetUpNumber", "(Ljava/lang/String;)V", { S ("12") });
    SetTexts ({ "x", "y" });
    EXPECT_EQ (AnswerOf ("MoveIntoViewport"), "true,true,false,1,true,true,true,0");
    // JUCE takes a component away from its previous parent when it is added to another, so the
    // nesting check starts with the box directly in the module.
    module->addAndMakeVisible (Control<juce::Component> ("box"));
    EXPECT_EQ (AnswerOf ("NestAndUnnest"), "true,false,false,true,true");
    // The answers are not compared; the calls are made so that their natives run under the checks.
    AnswerOf ("ViewportAnswers");
    env->CallIntMethod (module->javaObject, Method ("FramesOnJavaThread", "()I"));
    EXPECT_FALSE (env->ExceptionCheck());
    ASSERT_TRUE (PumpUntil ([this] { return CallText ("LineRectangle") == "8,18,104,4"; }));

    // Painting into an image in memory makes the canvas fetch its pixels from Java without a
    // window on screen.
    juce::Image target (juce::Image::ARGB, 40, 20, true);
    juce::Graphics g (target);
    Control<KorvaleCanvas> ("canvas")->paint (g);
    PumpFor (100);
    EXPECT_EQ (Events().joinIntoString ("|"), "number -1|number 0|number 12|label x|label y");

    // A cable plugged in and pulled out tells both Java jacks; a jack asks its module for its tooltip.
    auto* above = Control<KorvaleJack> ("above");
    auto* below = Control<KorvaleJack> ("below");
    // Stops the test before either pointer is used below.
    ASSERT_TRUE (above != nullptr && below != nullptr);
    ASSERT_NE (cabinet->GetCableMgr()->AddAndConnectCable (above->serialID, below->serialID, false, nullptr), nullptr);
    EXPECT_EQ (above->getTooltip(), "above");
    // Pulls the cable before the output is read, so the disconnect call-backs are covered by the
    // checks below.
    cabinet->GetCableMgr()->DeleteAll();

    fflush (stdout);
    fflush (stderr);
    auto text = output.loadFileAsString();
    EXPECT_TRUE (text.contains ("Picked up JAVA_TOOL_OPTIONS: -Xcheck:jni")) << text;
    EXPECT_FALSE (text.contains ("WARNING in native method")) << text;
    EXPECT_FALSE (text.contains ("FATAL ERROR")) << text;
}
