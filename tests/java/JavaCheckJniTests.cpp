#include "JavaTestTools.h"
#include "core/KorvaleObjects.h"
#include "java/JavaModule.h"
#include "java/KorvaleCommon.h"
#include "patch/CabinetMgr.h"

#include <fcntl.h>
#include <unistd.h>

namespace
{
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
    explicit ScopedOutputCapture (const juce::File& fileToUse) : file (fileToUse)
    {
        fflush (stdout);
        fflush (stderr);
        savedOut = dup (1);
        savedError = dup (2);
        auto fd = open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2 (fd, 1);
        dup2 (fd, 2);
        close (fd);
    }

    ~ScopedOutputCapture()
    {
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
    auto jar = CompileJar (home.GetFolder().getChildFile ("checked"), {{"test/checked/Checked.java", moduleSource}});
    auto package = home.GetFolder().getChildFile ("Checked.module");
    WriteTree (MakePackage ("test/checked/Checked", jar), package);

    auto output = home.GetFolder().getChildFile ("jvm-output.txt");
    setenv ("JAVA_TOOL_OPTIONS", "-Xcheck:jni", 1);

    {
        ScopedOutputCapture capture (output);

        KorvaleCommon common;
        KorvaleObjects objects;
        objects.commonInterface = &common;
        CabinetMgr cabinet (&objects, false);

        {
            JavaModule module (&objects);
            ASSERT_TRUE (module.Load (package.getFullPathName()));
            module.RandomizeModule();

            juce::ValueTree preset ("modState");
            module.SaveToPresetTree (preset);
            module.LoadFromPresetTree (preset);
            module.Bypass (true, true);
            EXPECT_TRUE (module.CanBeBypassed());
            EXPECT_TRUE (module.keyPressed (juce::KeyPress ('k')) == false);
        }

        Engine().ResetClassLoader();
        JavaEngine::DeleteInstance();
        Engine();
    }

    unsetenv ("JAVA_TOOL_OPTIONS");

    auto text = output.loadFileAsString();
    EXPECT_TRUE (text.contains ("Picked up JAVA_TOOL_OPTIONS: -Xcheck:jni")) << text;
    EXPECT_FALSE (text.contains ("WARNING in native method")) << text;
    EXPECT_FALSE (text.contains ("FATAL ERROR")) << text;
    EXPECT_TRUE (log.Contains ("Checked.Initialize part"));
    EXPECT_TRUE (log.Contains ("Exception occurred calling void method."));
}
