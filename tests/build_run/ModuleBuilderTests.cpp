/*
 * Drives a real module builder from generated Java source to a packed jar and checks its
 * arguments, listener notifications, log lines and files. The fixture ties a recording hub, a
 * module, an editor and a builder together. A test sets module properties, generates the source
 * into the hub's editor, may add user lines, then starts a build and pumps the message loop until
 * the listener hears its end. Properties must be set before generation, since the source keeps
 * what they held at that moment. Results pile up in the recorder across builds, so later checks
 * compare the whole history or a count taken before.
 */
#include "build_run/ModuleBuilder.h"
#include "designer_controls/ControlFactory.h"
#include "designer_controls/EditableControl.h"
#include "java/JavaEngine.h"
#include "prefs/PlatformPaths.h"
#include "support/DesignerHub.h"
#include "support/LogCapture.h"
#include "support/MessagePump.h"
#include "support/ScopedEnvironment.h"
#include "support/ScriptedResponder.h"
#include "support/TestHome.h"

namespace
{
/** A hub that keeps the background flag and records what reaches the output pane. */
class BuildHub : public TestDesignerHub
{
public:
    bool IsDoingBackgroundCompile() const override { return background; }
    void SetIsDoingBackgroundCompile (bool doing) override { background = doing; }
    void OnBackgroundCompileComplete (bool succeeded) override
    {
        // The flag drops with the completion call itself, so a test that has seen a background
        // build report its end can expect background to be false.
        background = false;
        backgroundResults.add (succeeded);
    }
    void PostOutputString (const juce::String& text) override { posted.add (text); }

    bool background = false;
    juce::Array<bool> backgroundResults;
    juce::StringArray posted;
};

/** Records a build's notifications in the order they come. */
class Recorder : public CModuleBuilder::Listener
{
public:
    void OnBuildStarting() override { ++starts; }
    void OnBuildOutputReceived (const juce::String& text) override { lines.add (text); }
    void OnBuildFinished (bool succeeded, const juce::String& path) override
    {
        // Results are appended, not overwritten, so comparing the whole array checks both the
        // outcomes and that no build reported its end twice.
        results.add (succeeded);
        jarPath = path;
    }

    int starts = 0;
    juce::StringArray lines;
    juce::Array<bool> results;
    juce::String jarPath;
};

/** Sets the C library's character classes for the scope and puts the old ones back. */
class ScopedCharacterLocale
{
public:
    // A null name only queries the locale. The returned pointer belongs to the C library and a
    // later setlocale may overwrite it, so the text is copied into a string before the body
    // changes anything.
    explicit ScopedCharacterLocale (const char* name) : previous (setlocale (LC_CTYPE, nullptr))
    {
        setlocale (LC_CTYPE, name);
    }

    ~ScopedCharacterLocale() { setlocale (LC_CTYPE, previous.c_str()); }

private:
    std::string previous;
};

// A prefix match serves lines whose tail varies, such as a compiler error that opens with the file
// path and goes on with a line number and message.
bool ContainsLineStarting (const juce::StringArray& lines, const juce::String& start)
{
    for (auto& line : lines)
        if (line.startsWith (start))
            return true;

    return false;
}
} // namespace

class ModuleBuilderTest : public KorvaleTest
{
protected:
    ModuleBuilderTest()
    {
        module = &hub.MakeModule();
        hub.codeEditor = std::make_unique<CCodeEditor> (nullptr);
        // A version known from the start lets builds run at once. Tests that clear it exercise the
        // refusal or the wait for the version probes instead.
        hub.javacVersion = "17.0.2";

        // Tests run side by side: each builds a class of its own name in the shared temporary folder.
        className = "BuildTest" + juce::String::toHexString (juce::Random().nextInt64()).toUpperCase();
        module->moduleTree.setProperty (CEditableModule::className, className, nullptr);
        // The builder is handed the address of a member that is destroyed before it, which is why
        // the destructor has to unregister the recorder.
        builder.AddListener (&recorder);
    }

    ~ModuleBuilderTest() override
    {
        // The folder is cleared while the module and its names still exist; the module, which the
        // fixture holds only by pointer, goes last.
        builder.ClearBuildProcessFolder();
        builder.RemoveListener (&recorder);
        hub.module.reset();
    }

    // Writes source for the module's present properties into whichever editor the hub holds now.
    // Changing a property afterwards leaves that source as it is, which one test uses on purpose
    // to make the two disagree.
    void Generate() { module->AddInitialModuleSourceToEditor (hub.codeEditor.get(), nullptr, false); }

    /** Puts a line of the developer's own after the keyed line that opens a user section. */
    void AddUserLine (const juce::String& key, const juce::String& text)
    {
        auto& document = hub.codeEditor->document;
        auto line = document.GetLineNumberContainingValue ("ID", key);
        // A key that is not found gives a negative line. The assertion leaves only this helper:
        // the failure is recorded, but the calling test goes on.
        ASSERT_GE (line, 0) << key;
        document.AddLine (text, line + 1, false, nullptr, true);
    }

    /** Asks for a foreground build and runs the message loop until it has ended. */
    bool Build (bool debug = true)
    {
        // Counting first makes the wait work for repeated builds: with one result already there,
        // it ends when the second arrives. A true return means only that the build ended, so
        // callers check the result itself separately.
        auto before = recorder.results.size();
        builder.Compile (debug, false);
        return PumpUntil ([&] { return recorder.results.size() > before; }, 120000);
    }

    juce::File BuildFolder() const { return juce::File (builder.GetBuildProcessFolder()); }

    BuildHub hub;
    CEditableModule* module = nullptr;
    // Declared after the hub it points to, so it is destroyed before the hub.
    CModuleBuilder builder{ &hub };
    Recorder recorder;
    juce::String className;
};

TEST_F (ModuleBuilderTest, ModuleWithEveryControlKindCompilesAndPacksIntoItsJar)
{
    LogCapture log;
    module->moduleTree.setProperty (CEditableModule::packageName, "com.acme.filters", nullptr);
    // A reported compiler newer than 17. The argument list expected below still has "--release
    // 17", so the target does not follow the compiler's version.
    hub.javacVersion = "21.0.1";

    int x = 0;
    juce::StringArray expectedClasses;

    for (auto& kind : GetAllControlKinds())
    {
        // The step is added before use, so controls sit at x = 15, 20, 25 and so on, each at a
        // position of its own.
        auto* control = module->AddControl (kind.type, { 10 + (x += 5), 10 }, false, nullptr, false, false, false);
        ASSERT_NE (control, nullptr) << kind.typeNameKey;

        // Drawn shapes are background objects by default; as foreground ones they get a variable.
        control->controlTree.setProperty (CEditableControl::idIsBackgroundObject, false, nullptr);

        // This is what puts the SetHighDensity call, looked for further down, into the source.
        if (kind.type == kControlTypeKnob)
            control->controlTree.setProperty (CEditableControl::idIsHighResolution, true, nullptr);

        // Kinds without a Java class declare no variable to look for, and a class shared by
        // several kinds needs only one check.
        if (juce::String (kind.javaClass).isNotEmpty())
            expectedClasses.addIfNotAlreadyThere (kind.javaClass);
    }

    Generate();
    auto source = hub.codeEditor->document.getAllContent();

    for (auto& javaClass : expectedClasses)
        EXPECT_TRUE (source.contains ("private " + javaClass + " ")) << javaClass;

    EXPECT_TRUE (source.contains ("SetHighDensity( true );"));

    ASSERT_TRUE (Build());
    // Comparing with a one-element array demands exactly one end notification as well as success.
    // The build's lines are printed on failure, since they hold the compiler's errors.
    ASSERT_EQ (recorder.results, juce::Array<bool> ({ true })) << recorder.lines.joinIntoString ("\n");

    auto folder = BuildFolder();
    auto jar = folder.getChildFile (className + ".jar");
    EXPECT_EQ (folder.getParentDirectory(),
               juce::File (PlatformPaths::GetTemporaryFolder()).getChildFile ("KorvaleModuleDesigner"));
    EXPECT_EQ (recorder.jarPath, jar.getFullPathName());
    EXPECT_EQ (recorder.starts, 1);

    juce::ZipFile zip (jar);
    // The package's dots become folders inside the jar, so com.acme.filters is found under
    // com/acme/filters/.
    EXPECT_NE (zip.getEntry ("com/acme/filters/" + className + ".class"), nullptr);
    // Only the top folder is searched, where the source copy is written. A successful build
    // removes it, while a failed one keeps it.
    EXPECT_TRUE (folder.findChildFiles (juce::File::findFiles, false, "*.java").isEmpty());

    // What the tools were given, and the lines that say so.
    auto javac = PlatformPaths::GetJavaRuntimeFolder().getChildFile ("bin/javac").getFullPathName();
    juce::StringArray expected{ javac,
                                "-g",
                                "-Xlint:all",
                                "-encoding",
                                "utf-8",
                                "--release",
                                "17",
                                "-classpath",
                                JavaEngine::GetJarFilePath() + "korvale.jar",
                                "-d",
                                folder.getFullPathName(),
                                folder.getChildFile (className + ".java").getFullPathName() };
    // Positions count here as well as contents: other tests read element 0 as the compiler and
    // element 1 as the debug option.
    EXPECT_EQ (builder.lastCompileArguments, expected);
    EXPECT_TRUE (log.Contains ("Compiling command line: " + expected.joinIntoString (" ")));

    juce::StringArray jarArguments{ PlatformPaths::GetJavaRuntimeFolder().getChildFile ("bin/jar").getFullPathName(),
                                    "cvf",
                                    jar.getFullPathName(),
                                    "-C",
                                    folder.getFullPathName(),
                                    "." };
    EXPECT_EQ (builder.lastJarArguments, jarArguments);
    EXPECT_TRUE (log.Contains ("jar command line: " + jarArguments.joinIntoString (" ")));
    EXPECT_TRUE (log.Contains ("Compile started"));

    auto order = { "compile.start", "compile.success", "link.start", "link.success" };
    // Starting at -1 makes a missing first line fail too: indexOf gives -1 for it, which is not
    // greater than -1.
    int previous = -1;

    for (auto* line : order)
    {
        auto index = recorder.lines.indexOf (line);
        EXPECT_GT (index, previous) << line;
        previous = index;
    }

    // Zero is the state of a builder with no build in progress; while the compiler runs the state
    // is 1.
    EXPECT_EQ (builder.buildState, 0);
}

TEST_F (ModuleBuilderTest, CompileErrorReachesTheListenersAndMakesNoJar)
{
    Generate();
    // A syntax error inside a section meant for user code, so the generated code around it stays
    // valid and the failure comes from this line alone.
    AddUserLine ("user code and variables", "int broken = ;");

    ASSERT_TRUE (Build (false));
    EXPECT_EQ (recorder.results, juce::Array<bool> ({ false }));
    EXPECT_EQ (recorder.jarPath, "");
    // javac starts an error with the source path and a colon, then the line number. Only the part
    // known beforehand is compared.
    EXPECT_TRUE (
        ContainsLineStarting (recorder.lines, BuildFolder().getChildFile (className + ".java").getFullPathName() + ":"))
        << recorder.lines.joinIntoString ("\n");
    // The number is javac's exit code, which is 1 when the source has errors.
    EXPECT_TRUE (recorder.lines.contains ("compile.fail 1"));
    EXPECT_FALSE (recorder.lines.contains ("link.start"));
    EXPECT_FALSE (BuildFolder().getChildFile (className + ".jar").exists());
    EXPECT_EQ (builder.lastCompileArguments[1], "-g:none");

    // The folder holds the failed build's source until the next build clears it.
    EXPECT_TRUE (BuildFolder().getChildFile (className + ".java").existsAsFile());
    EXPECT_EQ (builder.buildState, 0);
}

TEST_F (ModuleBuilderTest, EmptyPackageBuildsIntoTheFolderItself)
{
    Generate();
    ASSERT_TRUE (Build());
    ASSERT_EQ (recorder.results, juce::Array<bool> ({ true })) << recorder.lines.joinIntoString ("\n");

    // Package "com.mycompany.newmodule" of the template is not the empty one the module names.
    module->moduleTree.setProperty (CEditableModule::packageName, "", nullptr);
    // A fresh editor gives the second generation an empty document, so no package line of the
    // first build is left in it.
    hub.codeEditor = std::make_unique<CCodeEditor> (nullptr);
    Generate();
    ASSERT_TRUE (Build());
    // The first build's result is still in the recorder, hence two entries.
    ASSERT_EQ (recorder.results, juce::Array<bool> ({ true, true })) << recorder.lines.joinIntoString ("\n");
    // The class file path is the build folder plus the package's folders. With no package only the
    // closing slash is added.
    EXPECT_EQ (builder.GetClassFilePath(), BuildFolder().getFullPathName() + "/");
    // Element 4 is the folder that follows "-C". The jar tool changes into it before adding ".",
    // so entries are named relative to it.
    EXPECT_EQ (builder.lastJarArguments[4], BuildFolder().getFullPathName() + "/");
    juce::ZipFile zip (BuildFolder().getChildFile (className + ".jar"));
    // A class in the unnamed package sits at the root of the jar, without a folder in front.
    EXPECT_NE (zip.getEntry (className + ".class"), nullptr);
}

TEST_F (ModuleBuilderTest, BypassableModuleWithItsBypassCodeCompiles)
{
    // Generation reads this flag, so it has to be set before the source is written.
    module->moduleTree.setProperty (CEditableModule::idCanBeBypassed, true, nullptr);
    hub.codeEditor = std::make_unique<CCodeEditor> (nullptr);
    Generate();
    // The key is looked up in the generated source, so this line also fails the test when the
    // bypass section was not written.
    AddUserLine ("ProcessBypassedSample.pre-user", "        int passedThrough = 0;");
    ASSERT_TRUE (hub.codeEditor->document.getAllContent().contains ("public void ProcessBypassedSample()"));

    ASSERT_TRUE (Build());
    ASSERT_EQ (recorder.results, juce::Array<bool> ({ true })) << recorder.lines.joinIntoString ("\n");
    juce::ZipFile zip (BuildFolder().getChildFile (className + ".jar"));
    EXPECT_NE (zip.getEntry ("com/mycompany/newmodule/" + className + ".class"), nullptr);
}

TEST_F (ModuleBuilderTest, DocumentTextsReachTheCompiledModuleUnchanged)
{
    // Every character a Java string literal cannot hold as it stands, a text that looks like a
    // Unicode escape, letters beyond ASCII, and a trailing backslash.
    const juce::String name = juce::CharPointer_UTF8 ("Say \"hi\" C:\\new \\u0022 \\\"\ttab\nline\rret "
                                                      "\x01 Gr\xc3\xbc\xc3\x9f\x65 \xce\xa9 end\\");
    module->moduleTree.setProperty (CEditableModule::idModuleName, name, nullptr);
    // Damaged type and width of a foreign project: the source stays well-formed with the defaults.
    module->moduleTree.setProperty (CEditableModule::moduleType, "ModuleType.ModuleType_Effect, 9.0 ); } /*", nullptr);
    module->moduleTree.setProperty (CEditableModule::widthInches, "2.0 ); int x = (1", nullptr);
    module->moduleTree.setProperty (CEditableModule::idCanBeBypassed, true, nullptr);
    // The module skin statement calls the host, which this check runs without.
    module->moduleTree.setProperty (CEditableModule::skinUUID, "", nullptr);
    hub.codeEditor = std::make_unique<CCodeEditor> (nullptr);
    Generate();

    // Each generated line stays one line of the document, under its key.
    auto& document = hub.codeEditor->document;
    auto superLine = document.GetLineNumberContainingValue ("ID", "super");
    ASSERT_GE (superLine, 0);
    // A raw line break from the name would split the super call and push the next key further
    // down, so the two keys being on neighbouring lines shows that the breaks were escaped.
    EXPECT_EQ (document.GetLineNumberContainingValue ("ID", "ctor variable init start"), superLine + 1);

    ASSERT_TRUE (Build());
    ASSERT_EQ (recorder.results, juce::Array<bool> ({ true }))
        << recorder.lines.joinIntoString ("\n") << document.getAllContent();

    // A small program constructs the module and writes back what Java holds.
    auto checkFolder = home.GetFolder().getChildFile ("check");
    // The check program lives outside the build folder, so neither its source nor its class mixes
    // with what the builder clears and packs.
    ASSERT_TRUE (checkFolder.createDirectory().wasOk());
    auto result = checkFolder.getChildFile ("result.txt");
    checkFolder.getChildFile ("Check.java")
        .replaceWithText (
            "public class Check {\n"
            "  public static void main(String[] a) throws Exception {\n"
            "    korvale.core.KorvaleModule m = (korvale.core.KorvaleModule) Class.forName(a[0])\n"
            "      .getConstructor(long.class, korvale.core.KorvaleObjects.class).newInstance(0L, null);\n"
            "    java.nio.file.Files.writeString(java.nio.file.Path.of(a[1]), m.name + \"|\" + m.type\n"
            "      + \"|\" + m.width + \"|\" + m.canBeBypassed, java.nio.charset.StandardCharsets.UTF_8);\n"
            "  }\n"
            "}\n");

    auto tool = [] (const char* toolName)
    { return PlatformPaths::GetJavaRuntimeFolder().getChildFile ("bin").getChildFile (toolName).getFullPathName(); };
    // Three places are needed: the library for the base class, the build folder for the module's
    // class and the check folder for Check itself. They are joined with a colon, the separator on
    // Unix-like systems.
    auto classPath = JavaEngine::GetJarFilePath() + "korvale.jar:" + BuildFolder().getFullPathName() + ":" +
                     checkFolder.getFullPathName();

    // The order matters: the first command compiles Check.java, and the second runs the class it
    // leaves, passing the module's full class name and the result file as its two arguments.
    for (auto& arguments : { juce::StringArray{ tool ("javac"), "-cp", classPath, "-d", checkFolder.getFullPathName(),
                                                checkFolder.getChildFile ("Check.java").getFullPathName() },
                             juce::StringArray{ tool ("java"), "-cp", classPath, "Check",
                                                "com.mycompany.newmodule." + className, result.getFullPathName() } })
    {
        juce::ChildProcess process;
        ASSERT_TRUE (process.start (arguments));
        // Output is read to its end before the wait. A child that fills the pipe while nobody
        // reads would block and not exit.
        auto output = process.readAllProcessOutput();
        ASSERT_TRUE (process.waitForProcessToFinish (60000));
        ASSERT_EQ (process.getExitCode(), 0u) << output;
    }

    // The name comes back character for character. The damaged type and width give way to
    // ModuleType_Utility and 2.0, while the intact bypass flag comes through as true.
    EXPECT_EQ (result.loadFileAsString(), name + "|ModuleType_Utility|2.0|true");

    // The module skin's id goes in as a literal too.
    module->moduleTree.setProperty (CEditableModule::skinUUID, "ab\"c\\", nullptr);
    hub.codeEditor = std::make_unique<CCodeEditor> (nullptr);
    Generate();
    EXPECT_TRUE (hub.codeEditor->document.getAllContent().contains ("SetSkin( \"ab\\\"c\\\\\" );"));
    ASSERT_TRUE (Build());
    EXPECT_EQ (recorder.results, juce::Array<bool> ({ true, true })) << recorder.lines.joinIntoString ("\n");
}

TEST_F (ModuleBuilderTest, SourceInAnotherPackageThanTheModuleNamesGivesNoClassFile)
{
    Generate();
    // Changed after generation, so the source still declares com.mycompany.newmodule. The compiler
    // succeeds and writes the class under that package's folders, but the builder looks below
    // com/other, finds nothing and reports a failure of its own.
    module->moduleTree.setProperty (CEditableModule::packageName, "com.other", nullptr);

    ASSERT_TRUE (Build());
    EXPECT_EQ (recorder.results, juce::Array<bool> ({ false }));
    EXPECT_TRUE (recorder.lines.contains ("compile.fail.noclass"));
}

TEST_F (ModuleBuilderTest, NamesThatAreNoJavaNamesNeverReachTheFileSystem)
{
    Generate();
    auto base = juce::File (PlatformPaths::GetTemporaryFolder()).getChildFile ("KorvaleModuleDesigner");
    // A class name of "../escaped..." joined to the shared base folder would lead here, one level
    // above it.
    auto outside = base.getSiblingFile ("escaped" + className);

    struct Case
    {
        juce::String className, packageName;
    };

    // The cases cover a step up, a slash and a keyword as class name, then a step up and an empty
    // part inside a package name, and last an empty class name. Source is not generated again for
    // them, because the names are refused before it matters.
    for (auto& c : { Case{ "../escaped" + className, "" }, Case{ "a/b", "" }, Case{ "class", "" },
                     Case{ "Good" + className, "com/../../escaped" + className }, Case{ "Good" + className, "com..x" },
                     Case{ "", "" } })
    {
        recorder.lines.clear();
        module->moduleTree.setProperty (CEditableModule::className, c.className, nullptr);
        module->moduleTree.setProperty (CEditableModule::packageName, c.packageName, nullptr);
        auto finished = recorder.results.size();

        ASSERT_TRUE (Build()) << c.className;
        // The wait ends at the first new result; the exact count also rules out a second one sent
        // along with it.
        EXPECT_EQ (recorder.results.size(), finished + 1);
        EXPECT_FALSE (recorder.results.getLast()) << c.className << " " << c.packageName;
        EXPECT_TRUE (recorder.lines.contains ("compile.fail.badName")) << c.className << " " << c.packageName;
        EXPECT_FALSE (outside.exists());
        EXPECT_FALSE (base.getChildFile ("Good" + className).exists());
        // The shared base folder has to survive every refused name, since tests running side by
        // side build in it.
        EXPECT_TRUE (base.isDirectory());
    }

    EXPECT_TRUE (CModuleBuilder::IsValidPackageName ("com.acme.filters"));
    // An empty package stands for Java's unnamed package and is accepted, unlike an empty class
    // name. A closing dot is refused because it leaves an empty last part.
    EXPECT_TRUE (CModuleBuilder::IsValidPackageName (""));
    EXPECT_FALSE (CModuleBuilder::IsValidPackageName ("com.acme."));
}

TEST_F (ModuleBuilderTest, TheGridAndTheBuilderTakeTheSameJavaNames)
{
    ScriptedResponder responder (true);

    // Under a UTF-8 locale the C library counts letters beyond ASCII as letters: the rule must not
    // depend on the locale the process runs in.
    const ScopedCharacterLocale utf8 ("C.UTF-8");
    Generate();
    auto* knob = module->AddControl (kControlTypeKnob, { 10, 10 }, false, nullptr, false, false, false);
    ASSERT_NE (knob, nullptr);

    // Builds of names taken stop at the missing compiler, in a temporary folder of this test's own.
    auto empty = home.GetFolder().getChildFile ("empty");
    auto temporary = home.GetFolder().getChildFile ("tmp");
    ASSERT_TRUE (empty.createDirectory() && temporary.createDirectory());
    // The three overrides last until the end of the test and are then undone, so each build in the
    // loop below sees the same bare environment.
    ScopedEnvironment javaHome ("JAVA_HOME", empty.getFullPathName());
    ScopedEnvironment path ("PATH", empty.getFullPathName());
    ScopedEnvironment tmp ("TMPDIR", temporary.getFullPathName());

    struct Name
    {
        const char* utf8;
        bool valid;
    };

    // Case matters, so "Class" passes where "class" does not. A lone underscore is a keyword since
    // Java 9, goto is reserved though unused, and null and true are literals. Letters beyond ASCII
    // are refused here although Java itself would take them.
    const Name names[] = {
        { "Gain", true },
        { "$", true },
        { "$x1", true },
        { "_x", true },
        { "x_$9", true },
        { "Class", true },
        { "var", true },
        { "_", false },
        { "class", false },
        { "enum", false },
        { "goto", false },
        { "null", false },
        { "true", false },
        { "1x", false },
        { "9", false },
        { "", false },
        { " Gain", false },
        { "Gain ", false },
        { "a b", false },
        { "a-b", false },
        { "a.b", false },
        { "caf\xc3\xa9", false },
        { "\xc3\x9c"
          "ber",
          false },
        { "\xe5\x90\x8d\xe5\x89\x8d", false },
    };

    for (auto& n : names)
    {
        // The table holds UTF-8 bytes, so the conversion is spelled out; otherwise the letters
        // beyond ASCII would not arrive as single characters.
        const auto name = juce::String::fromUTF8 (n.utf8);

        // The property grid: a control's variable name row and the module's class name row.
        module->moduleTree.setProperty (CEditableModule::className, "Before", nullptr);
        // Both trees go back to a known valid name. Setting the tested name is then a real change
        // that listeners hear, and a refused name shows as the module tree still holding "Before".
        module->propertyPanelTree.setProperty (CEditableModule::className, "Before", nullptr);
        juce::String body, title;
        EXPECT_EQ (knob->ValidateInput (CEditableControl::idVariableName, name, {}, body, title), n.valid) << n.utf8;

        // Cleared after the reset, so requests counted below come from the tested name alone.
        responder.Clear();
        module->propertyPanelTree.setProperty (CEditableModule::className, name, nullptr);
        EXPECT_EQ (module->moduleTree.getProperty (CEditableModule::className).toString() == name, n.valid) << n.utf8;
        // An accepted name passes silently, while a refused one brings up at least one message.
        EXPECT_EQ (responder.GetNumRequests() == 0, n.valid) << n.utf8;

        // The builder: a refused name never reaches the compiler.
        module->moduleTree.setProperty (CEditableModule::className, name, nullptr);
        recorder.lines.clear();
        // Emptied beforehand, so arguments found after the build prove that this name got as far
        // as the compiler call, even though no compiler can be started here.
        builder.lastCompileArguments.clear();
        ASSERT_TRUE (Build()) << n.utf8;
        EXPECT_EQ (recorder.lines.contains ("compile.fail.badName"), ! n.valid) << n.utf8;
        EXPECT_EQ (builder.lastCompileArguments.isEmpty(), ! n.valid) << n.utf8;
        builder.ClearBuildProcessFolder();
    }
}

TEST_F (ModuleBuilderTest, BuildsThatEndEarlyStillReportTheirEnd)
{
    LogCapture log;
    ScriptedResponder responder (true);
    Generate();

    // No compiler version, and no JDK to ask for one: refused before anything is prepared.
    hub.javacVersion = {};
    auto empty = home.GetFolder().getChildFile ("empty");
    empty.createDirectory();
    {
        ScopedEnvironment javaHome ("JAVA_HOME", empty.getFullPathName());
        ScopedEnvironment path ("PATH", empty.getFullPathName());
        // The environment is restored at the end of the block, so the build has to reach its end
        // inside it.
        ASSERT_TRUE (Build());
    }

    EXPECT_EQ (recorder.results, juce::Array<bool> ({ false }));
    EXPECT_TRUE (log.Contains ("Not running compile, don't know compiler version yet"));
    EXPECT_EQ (hub.posted.size(), 1);
    // The refusal comes before the start notification, so a listener must cope with an end that
    // had no start.
    EXPECT_EQ (recorder.starts, 0);

    // No JDK anywhere: the compiler cannot be started.
    hub.javacVersion = "17.0.2";
    {
        ScopedEnvironment javaHome ("JAVA_HOME", empty.getFullPathName());
        ScopedEnvironment path ("PATH", empty.getFullPathName());
        ASSERT_TRUE (Build());
    }

    EXPECT_EQ (recorder.results, juce::Array<bool> ({ false, false }));
    // With no JDK folder to put in front, the bare tool name is used and left to the system's
    // search path, which finds nothing either.
    EXPECT_EQ (builder.lastCompileArguments[0], "javac");
    EXPECT_TRUE (
        log.Contains ("Java compiler failed to launch. Not attempting to use a JDK Path (because none is provided)."));
    // The message box is asked for apart from the end of the build, so its request may arrive
    // after the result and has to be waited for.
    ASSERT_TRUE (PumpUntil ([&] { return responder.GetNumRequests() == 1; }));
    EXPECT_EQ (responder.GetLastRequest().title, "no.javac.title");
    EXPECT_EQ (builder.buildState, 0);

    // A background build that cannot start shows no message box and tells the hub it failed.
    {
        ScopedEnvironment javaHome ("JAVA_HOME", empty.getFullPathName());
        ScopedEnvironment path ("PATH", empty.getFullPathName());
        builder.Compile (true, true);
        ASSERT_TRUE (PumpUntil ([&] { return recorder.results.size() == 3; }));
    }

    // Time for a message box that came late to show up; without it the unchanged count would prove
    // little.
    PumpFor (50);
    EXPECT_EQ (responder.GetNumRequests(), 1);
    EXPECT_EQ (hub.backgroundResults, juce::Array<bool> ({ false }));
}

TEST_F (ModuleBuilderTest, RequestsDuringABackgroundBuildAreQueuedAndTheBestOneRuns)
{
    LogCapture log;
    Generate();

    builder.Compile (true, true);
    EXPECT_TRUE (hub.background);
    // The first call is already running in the background, so this one and the three after it are
    // queued.
    builder.Compile (true, true);
    builder.Compile (false, false);
    builder.Compile (false, false);
    // The latest request, yet not the one that runs: release beats debug, and foreground beats
    // background, whatever the order of asking.
    builder.Compile (true, false);

    for (auto* line : { "Compile: queueing debug bg compile", "Compile: queueing release fg compile",
                        "Compile: queueing debug fg compile" })
        EXPECT_TRUE (log.Contains (line)) << line;

    // Five requests end in two builds: the background one already running and the single one
    // picked from the queue.
    ASSERT_TRUE (PumpUntil ([&] { return recorder.results.size() == 2; }, 120000));
    // Keeps the loop going so that a third build, started wrongly from the rest of the queue,
    // would be noticed.
    PumpFor (300);

    // The foreground release request won, once; its command line was logged, the background one's not.
    EXPECT_EQ (recorder.results, juce::Array<bool> ({ true, true }));
    EXPECT_EQ (recorder.starts, 2);
    EXPECT_EQ (builder.lastCompileArguments[1], "-g:none");
    int commandLines = 0;

    for (auto& line : log.GetLines())
        if (line.startsWith ("Compiling command line: "))
            ++commandLines;

    EXPECT_EQ (commandLines, 1);

    // During a foreground build a request is dropped.
    builder.Compile (true, false);
    // Compile returns before its build ends, so this call surely meets the first one still in
    // progress.
    builder.Compile (true, false);
    ASSERT_TRUE (PumpUntil ([&] { return recorder.results.size() == 3; }, 120000));
    PumpFor (300);
    EXPECT_EQ (recorder.results.size(), 3);
}

TEST_F (ModuleBuilderTest, MessageLoopKeepsRunningWhileABuildRuns)
{
    // A timer counts the message loop's turns until the build's result comes; a build that held
    // the message thread would leave it no turn at all.
    struct Ticker : juce::Timer
    {
        void timerCallback() override { ++ticks; }
        int ticks = 0;
    } ticker;

    Generate();
    // JUCE delivers timer callbacks through the message thread, so the count grows only while that
    // thread is free.
    ticker.startTimer (1);
    builder.Compile (true, false);
    EXPECT_TRUE (recorder.results.isEmpty()) << "the build finished before Compile returned";
    // Turns are counted from after Compile returns, so only those taken during the build count. At
    // least three are asked for, as one or two could be chance.
    const int ticksAtStart = ticker.ticks;
    ASSERT_TRUE (PumpUntil ([&] { return ! recorder.results.isEmpty(); }, 120000));
    ticker.stopTimer();

    EXPECT_EQ (recorder.results, juce::Array<bool> ({ true }));
    EXPECT_GT (ticker.ticks - ticksAtStart, 2);
}

TEST_F (ModuleBuilderTest, BuildsAskedForBeforeTheVersionIsKnownWaitForTheProbesAndRunOnce)
{
    Generate();
    // Unlike the test with no JDK, the tools can be found here, so an unknown version leads to
    // probes and a wait instead of a refusal.
    hub.javacVersion = {};

    // A background build, then a foreground one, while the answers are awaited: one build, in front.
    builder.Compile (true, true);
    EXPECT_TRUE (builder.versionProbesStarted);
    EXPECT_FALSE (builder.versionProbes.isEmpty());
    // The waiting background debug request and this foreground release one become a single build
    // with the second one's settings: one start, one result, background false and debug false.
    ASSERT_TRUE (Build (false));
    EXPECT_TRUE (hub.javacVersion.startsWith ("17")) << hub.javacVersion;
    EXPECT_EQ (recorder.results, juce::Array<bool> ({ true })) << recorder.lines.joinIntoString ("\n");
    EXPECT_EQ (recorder.starts, 1);
    EXPECT_FALSE (hub.background);
    EXPECT_FALSE (builder.currentBuildIsDebug);

    // Nothing else was waiting.
    PumpFor (500);
    EXPECT_EQ (recorder.results.size(), 1);
}

TEST_F (ModuleBuilderTest, VersionProbesAndOutputLines)
{
    hub.javacVersion = {};
    builder.StartVersionProbes();
    EXPECT_TRUE (hub.versionAnswerPending);
    // Both conditions are needed: the answers may be in before the finished probe processes have
    // left the list.
    ASSERT_TRUE (PumpUntil ([&] { return ! hub.versionAnswerPending && builder.versionProbes.isEmpty(); }, 60000));
    EXPECT_TRUE (hub.javaVersion.startsWith ("17")) << hub.javaVersion;
    EXPECT_TRUE (hub.javacVersion.startsWith ("17")) << hub.javacVersion;

    struct Case
    {
        const char* text;
        juce::StringArray lines;
    };

    // A closing line break gives a last empty line, and \r\n counts as one break. A break between
    // double quotes is dropped without splitting: x "q, break, r" y becomes x "qr" y. A quote that
    // is not closed joins all that follows into one line.
    for (auto& c : { Case{ "a\nb\n", { "a", "b", "" } }, Case{ "one\r\ntwo", { "one", "two" } },
                     Case{ "x \"q\nr\" y\nz", { "x \"qr\" y", "z" } },
                     Case{ "say \"open\nstill\nopen", { "say \"openstillopen" } } })
    {
        recorder.lines.clear();
        auto length = (int) strlen (c.text);
        // The bytes go in without a closing zero, since the length is passed along. The text has
        // to fit the builder's buffer.
        memcpy (builder.outputBuffer, c.text, (size_t) length);
        builder.ProcessChildProcessOutputBuffer (length);
        EXPECT_EQ (recorder.lines, c.lines) << c.text;
        // The buffer is marked empty after use, so old text cannot be taken for new output.
        EXPECT_EQ (builder.outputBuffer[0], 0);
    }

    // Answers are taken only while pending, each once.
    hub.javaVersion = {};
    hub.javacVersion = {};
    hub.versionAnswerPending = true;

    // The first line sets the compiler version to 17.0.2. The second finds it already answered, so
    // 99 is ignored. The third gives the Java version from between its quotes, 17.0.9, and with
    // both known the pending flag falls.
    for (auto* text : { "javac 17.0.2\n", "javac 99\n", "openjdk version \"17.0.9\" 2023-10-17\n" })
    {
        auto length = (int) strlen (text);
        memcpy (builder.outputBuffer, text, (size_t) length);
        builder.ProcessChildProcessOutputBuffer (length);
    }

    EXPECT_EQ (hub.javacVersion, "17.0.2");
    EXPECT_EQ (hub.javaVersion, "17.0.9");
    EXPECT_FALSE (hub.versionAnswerPending);
}

TEST_F (ModuleBuilderTest, JDKFolderIsFoundBelowThePreferenceOrInTheJavaHome)
{
    // With no preference set, the running JDK is used. The returned path ends in a slash, so a
    // tool's name can be added directly.
    EXPECT_EQ (builder.GetJDKFolder(),
               PlatformPaths::GetJavaRuntimeFolder().getChildFile ("bin").getFullPathName() + "/");

    auto jdk = home.GetFolder().getChildFile ("jdk");
    auto tools = jdk.getChildFile ("b/deep/bin");
    tools.createDirectory();
    // Empty files are enough, because the search goes by name and runs nothing.
    tools.getChildFile ("javac").replaceWithText ("");
    tools.getChildFile ("jar").replaceWithText ("");
    jdk.getChildFile ("a").createDirectory();
    // The link inside "a" leads back to the top folder, so a search that followed links without
    // care would go round for ever and not get to "b".
    ASSERT_TRUE (jdk.createSymbolicLink (jdk.getChildFile ("a/loop"), true));

    hub.SetJDKLocationPreference (jdk.getFullPathName());
    EXPECT_EQ (builder.GetJDKFolder(), tools.getFullPathName() + "/");

    hub.SetJDKLocationPreference (jdk.getChildFile ("missing").getFullPathName());
    // A preference that leads nowhere gives an empty path; there is no falling back to the running
    // JDK found at the start.
    EXPECT_EQ (builder.GetJDKFolder(), "");
}

namespace
{
/** A builder whose owner has extra Java and jar files, as the source pane supplies them. */
class ExtraFilesBuilder : public CModuleBuilder
{
public:
    using CModuleBuilder::CModuleBuilder;

    // Returned by value from public arrays, so a test can change the files between two builds of
    // the same builder.
    juce::Array<TExtraJavaFile> GetExtraJavaFiles() const override { return javaFiles; }
    juce::StringArray GetExtraJarFiles() const override { return jarFiles; }

    juce::Array<TExtraJavaFile> javaFiles;
    juce::StringArray jarFiles;
};
} // namespace

TEST_F (ModuleBuilderTest, ExtraJavaAndJarFilesAreCopiedIntoTheBuildFolderOnly)
{
    // A second builder on the same hub with a recorder of its own. The fixture's recorder hears
    // nothing of it, so the waits below watch the extra one instead of calling Build.
    ExtraFilesBuilder extra (&hub);
    Recorder extraRecorder;
    extra.AddListener (&extraRecorder);

    Generate();
    // The call compiles only if Util.java goes through the compiler together with the module's
    // source.
    AddUserLine ("user code and variables", "int two = Util.Two();");

    auto library = home.GetFolder().getChildFile ("library.jar");
    ASSERT_TRUE (juce::File (JavaEngine::GetJarFilePath() + "korvale.jar").copyFileTo (library));
    // The class has no public modifier, so it must declare the same package as the module's source
    // to be visible there.
    extra.javaFiles.add (
        { "Util.java", "package com.mycompany.newmodule;\nclass Util { static int Two() { return 2; } }\n", {} });
    // The second jar does not exist. The build still succeeds, and the class path checked below
    // names only the copy of the first.
    extra.jarFiles = { library.getFullPathName(), home.GetFolder().getChildFile ("missing.jar").getFullPathName() };

    extra.Compile (true, false);
    ASSERT_TRUE (PumpUntil ([&] { return extraRecorder.results.size() == 1; }, 120000));
    ASSERT_EQ (extraRecorder.results, juce::Array<bool> ({ true })) << extraRecorder.lines.joinIntoString ("\n");

    auto folder = juce::File (extra.GetBuildProcessFolder());
    auto& arguments = extra.lastCompileArguments;
    EXPECT_EQ (arguments[arguments.indexOf ("-classpath") + 1],
               JavaEngine::GetJarFilePath() + "korvale.jar:" + folder.getChildFile ("library.jar").getFullPathName());
    // The module's own source comes first and the extra ones after it, at the end of the
    // arguments.
    EXPECT_EQ (arguments[arguments.size() - 2], folder.getChildFile (className + ".java").getFullPathName());
    EXPECT_EQ (arguments[arguments.size() - 1], folder.getChildFile ("Util.java").getFullPathName());

    // The jar copies are gone before the jar is packed; the extra class is in it.
    EXPECT_TRUE (extra.tempJarFiles.isEmpty());
    EXPECT_FALSE (folder.getChildFile ("library.jar").exists());
    juce::ZipFile zip (folder.getChildFile (className + ".jar"));
    EXPECT_NE (zip.getEntry ("com/mycompany/newmodule/Util.class"), nullptr);
    EXPECT_EQ (zip.getEntry ("library.jar"), nullptr);

    // A file name that would leave the build folder stops the build before anything is written.
    extra.javaFiles.clearQuick();
    // The copy would land beside the build folder, in the folder shared by all builds.
    extra.javaFiles.add ({ "../Escape.java", "class Escape {}", {} });
    extra.Compile (true, false);
    ASSERT_TRUE (PumpUntil ([&] { return extraRecorder.results.size() == 2; }, 120000));
    EXPECT_FALSE (extraRecorder.results[1]);
    EXPECT_TRUE (extraRecorder.lines.contains ("compile.fail.badName"));
    EXPECT_FALSE (folder.getSiblingFile ("Escape.java").exists());

    // The recorder is destroyed before the builder that knows its address, so it has to be taken
    // off first.
    extra.RemoveListener (&extraRecorder);
    extra.ClearBuildProcessFolder();
}

namespace
{
/** A JDK folder of links to the running JDK's javac and jar: the same tools, but not the virtual
    machine's own folder, so builds with it run them as child processes. */
juce::File MakeLinkedJDK (const juce::File& parent)
{
    auto bin = parent.getChildFile ("linked-jdk/bin");
    bin.createDirectory();

    for (auto* tool : { "javac", "jar" })
        PlatformPaths::GetJavaRuntimeFolder().getChildFile ("bin").getChildFile (tool).createSymbolicLink (
            bin.getChildFile (tool), true);

    return bin.getParentDirectory();
}

juce::StringArray WithoutEmptyLines (juce::StringArray lines)
{
    // The list is taken by value, so the caller keeps its blank lines.
    lines.removeEmptyStrings();
    return lines;
}
} // namespace

TEST_F (ModuleBuilderTest, ToolsInTheVirtualMachineGiveTheChildProcessesOutputExitCodesAndLogLines)
{
    LogCapture log;
    Generate();
    // Both added lines are well-formed Java with errors of type and name. A syntax error would
    // stop javac before it checks types, and the two errors counted below would not both be
    // reported.
    AddUserLine ("user code and variables", "int broken = \"text\";");
    AddUserLine ("user code and variables", "String unknown = Missing.TEXT;");

    // The same broken source through the tools in the virtual machine, then through child processes.
    ASSERT_TRUE (Build (false));
    EXPECT_TRUE (builder.toolsRunInVirtualMachine);
    // A copy, because the recorder's lines are cleared before the second build.
    auto inMachine = recorder.lines;
    auto inMachineArguments = builder.lastCompileArguments;

    recorder.lines.clear();
    // The preference now leads to the linked tools. Nothing else changes between the two builds,
    // so any difference in output comes from the way the tools are run.
    hub.SetJDKLocationPreference (MakeLinkedJDK (home.GetFolder()).getFullPathName());
    ASSERT_TRUE (Build (false));
    EXPECT_FALSE (builder.toolsRunInVirtualMachine);
    auto childProcess = recorder.lines;

    EXPECT_EQ (recorder.results, juce::Array<bool> ({ false, false }));
    // Blank lines are left out of the comparison, as they may fall differently when output arrives
    // in pieces; all other lines must match in text and order.
    EXPECT_EQ (WithoutEmptyLines (inMachine), WithoutEmptyLines (childProcess))
        << inMachine.joinIntoString ("\n") << "\n----\n"
        << childProcess.joinIntoString ("\n");

    // The error lines name the build copy (which the output pane opens), and the exit code follows.
    auto copy = BuildFolder().getChildFile (className + ".java").getFullPathName();
    EXPECT_TRUE (ContainsLineStarting (inMachine, copy + ":")) << inMachine.joinIntoString ("\n");
    EXPECT_TRUE (inMachine.contains ("2 errors")) << inMachine.joinIntoString ("\n");
    EXPECT_TRUE (inMachine.contains ("compile.fail 1"));
    EXPECT_FALSE (inMachine.contains ("link.start"));
    EXPECT_TRUE (log.Contains ("Compiling command line: " + inMachineArguments.joinIntoString (" ")));

    // Bad arguments end the tool in the virtual machine with its own exit code, as its program does.
    JdkToolRun::TResult result;
    // A true return says that the tool was run, not that it succeeded. The exit code is judged
    // separately, and javac gives 2 for bad arguments. For "java" the return is false, as it is
    // not run this way.
    ASSERT_TRUE (JdkToolRun::RunHere ("javac", { "-no-such-option" }, result));
    EXPECT_EQ (result.exitCode, 2);
    EXPECT_TRUE (result.output.contains ("-no-such-option")) << result.output;
    EXPECT_FALSE (JdkToolRun::RunHere ("java", { "-version" }, result));
}

TEST_F (ModuleBuilderTest, ASuccessfulBuildInTheVirtualMachinePacksTheJarWithTheJarToolsListing)
{
    LogCapture log;
    Generate();
    ASSERT_TRUE (Build());
    ASSERT_EQ (recorder.results, juce::Array<bool> ({ true })) << recorder.lines.joinIntoString ("\n");
    EXPECT_TRUE (builder.toolsRunInVirtualMachine);

    // The jar tool's verbose lines reach the listeners between its start and its success.
    auto start = recorder.lines.indexOf ("link.start");
    auto end = recorder.lines.indexOf ("link.success");
    ASSERT_GE (start, 0);
    ASSERT_GT (end, start);
    // The v in "cvf" makes the jar tool print what it adds, and this line about the manifest is
    // part of that listing.
    EXPECT_TRUE (ContainsLineStarting (recorder.lines, "added manifest")) << recorder.lines.joinIntoString ("\n");
    EXPECT_TRUE (log.Contains ("jar command line: " + builder.lastJarArguments.joinIntoString (" ")));

    juce::ZipFile zip (BuildFolder().getChildFile (className + ".jar"));
    EXPECT_NE (zip.getEntry ("com/mycompany/newmodule/" + className + ".class"), nullptr);
}

TEST_F (ModuleBuilderTest, ABuilderThatGoesWhileItsCompilerRunsDropsTheResultAndLeavesNoStaleClass)
{
    // The first build's source holds a marker that the second's lacks.
    Generate();
    AddUserLine ("user code and variables", "String marker = \"firstBuildMarker\";");

    // Held by pointer so that it can be destroyed in the middle of its build.
    auto going = std::make_unique<CModuleBuilder> (&hub);
    Recorder goingRecorder;
    going->AddListener (&goingRecorder);
    going->Compile (true, false);
    // State 1 means the compiler is running. Waiting for it makes sure that the builder goes
    // during the compile and not before or after it.
    ASSERT_TRUE (PumpUntil ([&] { return going->buildState == 1 && going->toolsRunInVirtualMachine; }, 60000));
    EXPECT_TRUE (JdkToolRun::IsFolderBusy (BuildFolder()));

    // Gone mid-compile: its compiler runs on, abandoned, and nobody hears of it.
    auto linesHeard = goingRecorder.lines.size();
    going.reset();

    hub.codeEditor = std::make_unique<CCodeEditor> (nullptr);
    Generate();
    AddUserLine ("user code and variables", "String marker = \"secondBuildMarker\";");
    // The class name is unchanged, so this build uses the very folder in which the abandoned
    // compiler may still be writing.
    ASSERT_TRUE (Build());
    ASSERT_EQ (recorder.results, juce::Array<bool> ({ true })) << recorder.lines.joinIntoString ("\n");
    EXPECT_TRUE (goingRecorder.results.isEmpty());
    EXPECT_FALSE (JdkToolRun::IsFolderBusy (BuildFolder()));

    // The jar holds the second build's class only.
    juce::ZipFile zip (BuildFolder().getChildFile (className + ".jar"));
    auto* entry = zip.getEntry ("com/mycompany/newmodule/" + className + ".class");
    ASSERT_NE (entry, nullptr);
    // The stream is handed over to the caller, so it is put into an owning pointer at once.
    std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (*entry));
    juce::MemoryBlock bytes;
    stream->readIntoMemoryBlock (bytes);
    // Built from pointer and size, because a class file contains zero bytes at which a plain C
    // string would end.
    const std::string classBytes (static_cast<const char*> (bytes.getData()), bytes.getSize());
    // A class file stores its string constants as text, and plain ASCII appears there byte for
    // byte, so a simple search tells which source the class was compiled from.
    EXPECT_NE (classBytes.find ("secondBuildMarker"), std::string::npos);
    EXPECT_EQ (classBytes.find ("firstBuildMarker"), std::string::npos);
    // Gives a late result of the abandoned compile time to arrive, so that the silence checked
    // next means something.
    PumpFor (300);
    EXPECT_TRUE (goingRecorder.results.isEmpty());
    EXPECT_EQ (goingRecorder.lines.size(), linesHeard);
}
