/*
 * Checks that the native function table, the symbols of the shared library, the native
 * declarations in the jar and the C++ lookups of Java members agree with one another. The text
 * printed by javap is parsed into member lists per class, which two tests compare with
 * NativeTable::rows and JavaMembers::all by name, descriptor and staticness. Other tests open the
 * library with dlopen, feed bad rows to the CMake generator, or call and rebind natives in a live
 * Java engine.
 */
#include "JavaTestTools.h"
#include "java/JavaMembers.h"
#include "java/KorvaleCommon.h"
#include "java/NativeTable.h"
#include "support/TestHome.h"
#include "support/ToolProcess.h"

#include <dlfcn.h>

namespace
{
// One field, method or constructor as javap prints it. The owning class is not stored here: it is
// the key of the map that holds the list.
struct DeclaredMember
{
    juce::String name;
    juce::String descriptor;
    bool isStatic = false;
    bool isNative = false;
};

/** What javap reports each class to declare, by internal class name. */
std::map<juce::String, std::vector<DeclaredMember>> RunJavap (const juce::StringArray& dottedClassNames)
{
    // -s prints the descriptor lines that the parser waits for, and -p includes private members,
    // so a private native is compared too.
    juce::StringArray arguments{ JavaTool ("javap"), "-s", "-p", "-cp", KorvaleJar().getFullPathName() };
    arguments.addArray (dottedClassNames);

    auto result = RunProcess (arguments);
    EXPECT_EQ (result.exitCode, 0) << result.output;

    std::map<juce::String, std::vector<DeclaredMember>> classes;
    // javap spreads a member over two lines, the declaration and then its descriptor, so the first
    // is held here until the second arrives.
    juce::String currentClass, declaration;

    for (auto& line : juce::StringArray::fromLines (result.output))
    {
        if (! line.startsWith (" ") && line.trimEnd().endsWith ("{"))
        {
            auto words = juce::StringArray::fromTokens (line, " ", "");
            // indexOf gives -1 for an absent word, so the maximum is the position of the keyword
            // that is there. In "public class a.B<T> {" that is 1, and word 2 without its type
            // parameters gives "a.B".
            auto keyword = std::max ({ words.indexOf ("class"), words.indexOf ("interface"), words.indexOf ("enum") });
            currentClass = words[keyword + 1].upToFirstOccurrenceOf ("<", false, false);
        }
        else if (line.startsWith ("    descriptor: ") && declaration.isNotEmpty())
        {
            DeclaredMember member;
            // A method is cut at its bracket and a field at its semicolon, which leaves the name
            // as the last word: "public native void Log(java.lang.String);" becomes "public native
            // void Log" and then "Log".
            auto beforeName = declaration.containsChar ('(') ? declaration.upToFirstOccurrenceOf ("(", false, false)
                                                             : declaration.upToLastOccurrenceOf (";", false, false);
            member.name = beforeName.fromLastOccurrenceOf (" ", false, false);

            // javap prints a constructor under the dotted name of its class, but JNI looks it up
            // as "<init>".
            if (member.name == currentClass)
                member.name = "<init>";

            member.descriptor = line.fromFirstOccurrenceOf ("descriptor: ", false, false).trim();
            // The added spaces make this a whole-word match that also works when the modifier
            // comes first, as in "static int x();".
            member.isStatic = (" " + declaration + " ").contains (" static ");
            member.isNative = (" " + declaration + " ").contains (" native ");
            classes[currentClass.replaceCharacter ('.', '/')].push_back (member);
            // Each declaration is used once. The descriptor of a static initialiser, whose own
            // line is skipped below because of its brace, therefore finds nothing to pair with.
            declaration.clear();
        }
        else if (line.startsWith ("  ") && ! line.startsWith ("    ") && ! line.contains ("{"))
        {
            // Exactly two spaces of indentation mark a member; anything deeper is detail about the
            // member before it.
            declaration = line.trim();
        }
    }

    return classes;
}

juce::StringArray ClassesInKorvaleJar()
{
    juce::StringArray names;
    juce::ZipFile jar (KorvaleJar());

    // "korvale/core/Jack.class" loses its last six characters and becomes "korvale.core.Jack", the
    // dotted form that RunJavap takes.
    for (int i = 0; i < jar.getNumEntries(); ++i)
        if (auto name = jar.getEntry (i)->filename; name.endsWith (".class"))
            names.add (name.dropLastCharacters (6).replaceCharacter ('/', '.'));

    return names;
}

// Most symbols start with the Java class name, so KorvaleKnob gives "KorvaleKnob_". The classes
// listed here differ, and two of them share "JavaEngine_", so a prefix alone does not tell which
// Java class a symbol serves.
juce::String ExpectedSymbolPrefix (const juce::String& javaClass)
{
    if (javaClass == "KorvaleSystem" || javaClass == "KorvaleClassLoader")
        return "JavaEngine_";

    if (javaClass == "KorvaleModule")
        return "JavaModule_";

    if (javaClass == "Jack")
        return "KorvaleJack_";

    if (javaClass == "MultiJack")
        return "KorvaleMultiJack_";

    return javaClass + "_";
}

// Staticness is part of the key, so a method that is static on one side and not on the other shows
// up as a difference, for example "korvale/core/KorvaleSystem static Log(Ljava/lang/String;)V".
juce::String RowKey (const juce::String& javaClass, const juce::String& name, const juce::String& descriptor,
                     bool isStatic)
{
    return javaClass + " " + (isStatic ? "static " : "") + name + descriptor;
}
} // namespace

TEST (NativeTable, RowsFollowTheSymbolAndBindingRules)
{
    juce::StringArray classesSeen;
    juce::String previousClass;

    for (auto& row : NativeTable::rows)
    {
        SCOPED_TRACE (row.symbol);
        juce::String javaClass (row.javaClass);

        // A class's rows stand together: registration binds them in one call.
        if (javaClass != previousClass)
        {
            // With rows in the order A, B, A, the third row differs from previousClass while A is
            // already in the list, so a split group fails here.
            EXPECT_FALSE (classesSeen.contains (javaClass));
            classesSeen.add (javaClass);
            previousClass = javaClass;
        }

        EXPECT_TRUE (juce::String (row.symbol).startsWith (ExpectedSymbolPrefix (javaClass)));
        // Comparing two booleans tests both directions: each KorvaleSystem row must be static, and
        // no row of another class may be. The next line does the same for the class loader.
        EXPECT_EQ (row.binding == NativeTableRow::Binding::Static, javaClass == "KorvaleSystem");
        EXPECT_EQ (row.server == NativeTableRow::Server::ClassLoader, javaClass == "KorvaleClassLoader");
        // Brackets must be followed by at least one character of return type: "()V" matches, "()"
        // does not.
        EXPECT_TRUE (juce::String (row.signature).matchesWildcard ("(*)?*", false));
    }

    ASSERT_GE (classesSeen.size(), 3);
    EXPECT_EQ (classesSeen[0], "KorvaleSystem");
    EXPECT_EQ (classesSeen[1], "KorvaleClassLoader");
    EXPECT_EQ (classesSeen[2], "KorvaleModule");
}

TEST (NativeTable, LibraryExportsEveryRowSymbolAndTheStartupEntries)
{
    auto path = JavaEngine::GetLibraryPath() + JavaEngine::GetCommonLibraryFileName();
    // RTLD_NOW resolves the library's undefined functions at once, so a missing one fails here and
    // not at its first call.
    auto* library = dlopen (path.toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (library, nullptr) << dlerror();

    for (auto* entry : { "GetLibraryVersion", "IsInitialized", "SetInitialized", "SetFolders" })
        EXPECT_NE (dlsym (library, entry), nullptr) << entry;

    // dlsym takes the name exactly as written in the row, so a function exported under a mangled
    // C++ name would not be found.
    for (auto& row : NativeTable::rows)
        EXPECT_NE (dlsym (library, row.symbol), nullptr) << row.symbol;

    auto version = (int (*)()) dlsym (library, "GetLibraryVersion");
    ASSERT_NE (version, nullptr);
    EXPECT_EQ (version(), JavaEngine::commonLibraryVersion);
    // Closed last, because the version pointer points into the library.
    dlclose (library);
}

TEST (NativeTable, TheBuildRefusesRowsThatDisagreeOrNameATargetTheyCannotHave)
{
    struct Case
    {
        const char* rows;
        const char* message;
    };

    // The first two cases share one symbol between two rows, differing in signature ("(I)V"
    // against "(D)V") and then only in target. The next two give a C++ target to a Library and a
    // CommonBare row. The last writes the target with a dot, which the generator cannot parse.
    const Case cases[] = {
        { "ROW (KorvaleKnob, \"A\", \"(I)V\", KorvaleKnob_A, Instance, Common, KorvaleKnob::A)\n"
          "ROW (KorvaleKnob, \"B\", \"(D)V\", KorvaleKnob_A, Instance, Common, KorvaleKnob::A)",
          "disagree on signature or target" },
        { "ROW (KorvaleKnob, \"A\", \"(I)V\", KorvaleKnob_A, Instance, Common, KorvaleKnob::A)\n"
          "ROW (KorvaleKnob, \"B\", \"(I)V\", KorvaleKnob_A, Instance, Common, Own)",
          "disagree on signature or target" },
        { "ROW (KorvaleSystem, \"A\", \"()V\", JavaEngine_A, Static, Library, KorvaleKnob::A)",
          "Only a Common row can name a C++ target" },
        { "ROW (KorvaleModule, \"A\", \"()I\", JavaModule_A, Instance, CommonBare, KorvaleKnob->A)",
          "Only a Common row can name a C++ target" },
        { "ROW (KorvaleKnob, \"A\", \"(I)V\", KorvaleKnob_A, Instance, Common, KorvaleKnob.A)",
          "Unreadable native table row" },
    };

    TestHome home;
    auto table = home.GetFolder().getChildFile ("table.h");
    auto generator = juce::File (KORVALE_TEST_SOURCE_DIR).getSiblingFile ("korvale-common/GenerateForwarders.cmake");

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.rows);
        ASSERT_TRUE (table.replaceWithText (c.rows));
        // Builds a definition such as -DEXPORTS=<home>/EXPORTS, so what the generator writes lands
        // in the test's own folder. CMake needs the definitions before -P for the script to see
        // them.
        auto out = [&] (const char* name)
        { return "-D" + juce::String (name) + "=" + home.GetFolder().getChildFile (name).getFullPathName(); };
        auto result = RunProcess ({ "/usr/bin/env", "cmake", "-DTABLE=" + table.getFullPathName(), out ("EXPORTS"),
                                    out ("DECLARATIONS"), out ("OPERATIONS"), "-P", generator.getFullPathName() });
        EXPECT_NE (result.exitCode, 0);
        // The exit code alone would also be nonzero if cmake or the script could not be run, so
        // the message shows that the intended check stopped the build.
        EXPECT_TRUE (result.output.contains (c.message)) << result.output;
    }
}

TEST (NativeTable, JavaNativeDeclarationsAreExactlyTheTableRows)
{
    juce::StringArray declared, tabled;

    for (auto& [javaClass, members] : RunJavap (ClassesInKorvaleJar()))
        for (auto& member : members)
            if (member.isNative)
                declared.add (RowKey (javaClass, member.name, member.descriptor, member.isStatic));

    // Rows hold the bare class name, so the package is put in front to match the slashed class
    // keys from RunJavap.
    for (auto& row : NativeTable::rows)
        tabled.add (RowKey (NativeTable::javaPackage + juce::String (row.javaClass), row.javaName, row.signature,
                            row.binding == NativeTableRow::Binding::Static));

    // The two sides list their members in different orders, so both are sorted. They stay lists
    // and not sets, so a row entered twice still makes them unequal.
    declared.sort (false);
    tabled.sort (false);
    EXPECT_EQ (declared, tabled) << "declared:\n"
                                 << declared.joinIntoString ("\n") << "\ntable:\n"
                                 << tabled.joinIntoString ("\n");
}

TEST (NativeTable, EveryLookedUpMemberIsDeclaredAsItIsLookedUp)
{
    juce::StringArray classNames;

    for (auto& member : JavaMembers::all)
        classNames.addIfNotAlreadyThere (juce::String (member.javaClass).replaceCharacter ('/', '.'));

    auto classes = RunJavap (classNames);

    for (auto& member : JavaMembers::all)
    {
        SCOPED_TRACE (juce::String (member.javaClass) + "." + member.name + " " + member.descriptor);
        // A class that javap did not report gives an empty list here, so its members fail the
        // search below one by one.
        auto& declared = classes[member.javaClass];
        bool wantStatic = member.kind == JavaMember::Kind::StaticMethod || member.kind == JavaMember::Kind::StaticField;

        auto found = std::find_if (declared.begin(), declared.end(),
                                   [&] (const DeclaredMember& d) {
                                       // The name is not enough, as methods can be overloaded, and
                                       // JNI looks up static and instance members through separate
                                       // functions, so all three parts must match.
                                       return d.name == member.name && d.descriptor == member.descriptor &&
                                              d.isStatic == wantStatic;
                                   });

        EXPECT_NE (found, declared.end());
    }
}

//==============================================================================
TEST_F (JavaTest, MemberForwardedNativesOnAnObjectWithoutItsComponentGiveTheirEmptyAnswers)
{
    KorvaleCommon common;
    auto* env = Engine().GetJNIEnv();
    // A plain java.lang.String stands in for the Java object. It is a valid reference but has no
    // host component behind it, so each native has to give its fallback: zero, false or null.
    auto notAComponent = env->NewStringUTF ("not a component");
    auto path = env->NewStringUTF ("/no/such/plugin.vst3");

    EXPECT_EQ (common.KorvaleSound_NumSamples (env, notAComponent), 0);
    EXPECT_EQ (common.KorvaleSound_SampleRate (env, notAComponent), 0.0);
    EXPECT_EQ (common.KorvaleSound_IsStereo (env, notAComponent), JNI_FALSE);
    common.KorvaleSound_Play (env, notAComponent, JNI_TRUE);
    EXPECT_EQ (common.KorvalePluginHost_Load (env, notAComponent, path, 0), JNI_FALSE);
    EXPECT_EQ (common.KorvalePluginHost_GetName (env, notAComponent), nullptr);
    EXPECT_EQ (common.KorvalePluginHost_GetParameters (env, notAComponent), nullptr);
    EXPECT_EQ (common.KorvalePluginHost_GetParameterValue (env, notAComponent, 3), 0.0f);
    EXPECT_EQ (common.KorvaleAudioDevice_Start (env, notAComponent), JNI_FALSE);
    // A failed member lookup can leave a Java exception pending even when the returned value is
    // right, so this is checked as well.
    EXPECT_FALSE (env->ExceptionCheck());
    env->DeleteLocalRef (path);
    env->DeleteLocalRef (notAComponent);
}

TEST_F (JavaTest, SystemNativesReachTheHostLogThroughTheLibrary)
{
    auto* env = Engine().GetJNIEnv();
    auto system = env->FindClass ("korvale/core/KorvaleSystem");

    // One loop serves all three because they share a signature. Log comes before LogError, whose
    // text "line from LogError" also contains "line from Log".
    for (auto* method : { "OutputDebug", "Log", "LogError" })
    {
        auto text = env->NewStringUTF ((juce::String ("line from ") + method).toRawUTF8());
        env->CallStaticVoidMethod (system, env->GetStaticMethodID (system, method, "(Ljava/lang/String;)V"), text);
        EXPECT_FALSE (env->ExceptionCheck()) << method;
        EXPECT_TRUE (log.Contains (juce::String ("line from ") + method)) << method;
        env->DeleteLocalRef (text);
    }

    env->DeleteLocalRef (system);
}

TEST_F (JavaTest, RegistrationDropsNullRowsAndEmptiesTheQueueEvenForAMissingClass)
{
    auto& engine = Engine();
    auto* env = engine.GetJNIEnv();

    // Static, because a member function of a local struct cannot use the automatic variables of
    // the enclosing function.
    static std::atomic<int> calls{ 0 };
    struct Replacement
    {
        static void JNICALL LogError (JNIEnv*, jclass, jstring) { ++calls; }
    };

    // Rows for a class that does not exist are discarded with the class.
    engine.RegisterJavaFunction ("NoSuchMethod", "()V", (void*) &Replacement::LogError);
    engine.RegisterJavaFunctions ("korvale/core/NoSuchClass");
    EXPECT_FALSE (env->ExceptionCheck());

    // A row without an address is dropped; the queue now holds only the one good row.
    engine.RegisterJavaFunction ("Log", "(Ljava/lang/String;)V", nullptr);
    engine.RegisterJavaFunction ("LogError", "(Ljava/lang/String;)V", (void*) &Replacement::LogError);
    // Had the NoSuchMethod row stayed in the queue, it would now be registered on KorvaleSystem,
    // which does not declare it, and JNI would raise NoSuchMethodError.
    engine.RegisterJavaFunctions ("korvale/core/KorvaleSystem");
    EXPECT_FALSE (env->ExceptionCheck());

    auto system = env->FindClass ("korvale/core/KorvaleSystem");
    // Null is fine as the text because the replacement only counts. A count of one shows that the
    // Java method now leads to it.
    env->CallStaticVoidMethod (system, env->GetStaticMethodID (system, "LogError", "(Ljava/lang/String;)V"), nullptr);
    EXPECT_EQ (calls.load(), 1);

    // Log keeps the library's binding.
    auto text = env->NewStringUTF ("still bound");
    env->CallStaticVoidMethod (system, env->GetStaticMethodID (system, "Log", "(Ljava/lang/String;)V"), text);
    EXPECT_TRUE (log.Contains ("still bound"));
    env->DeleteLocalRef (text);
    env->DeleteLocalRef (system);
}
