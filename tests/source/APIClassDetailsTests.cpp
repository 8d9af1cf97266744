/*
 * Compares the csv descriptions of the API classes with the public methods javap lists for
 * korvale.jar, then checks what CAPIClassDetails builds from them: class records, function tables,
 * signatures and type lookups. For the comparison both sides are reduced to the same text, a
 * return type, name and parameter types without packages, and matched as strings. Later tests hand
 * the shared instance to the Java parser, which resolves a variable's written type to one of its
 * records, and to CDebuggerClassLink, which puts the debugger's records ahead of the described
 * ones.
 */
#include "designer_controls/ControlTypes.h"
#include "designer_ui/csvReader.h"
#include "prefs/PlatformPaths.h"
#include "source/APIClassDetails.h"
#include "source/DebuggerClassLink.h"
#include "support/JavaTokenLines.h"
#include "support/TestHome.h"
#include "support/ToolProcess.h"

namespace
{
/** A Java type without its package or outer class ("java.lang.String" -> "String",
    "korvale.core.KorvaleModule$MessageBoxType" -> "MessageBoxType"). */
juce::String SimpleTypeName (const juce::String& type)
{
    // "java.lang.String[]" splits into "java.lang.String" and "[]", and comes back as "String[]".
    // A plain "int" passes unchanged, because fromLastOccurrenceOf returns the whole text when it
    // doesn't find the separator, while fromFirstOccurrenceOf gives an empty one for the brackets.
    auto simple = type.trim();
    const auto brackets = simple.fromFirstOccurrenceOf ("[", true, false);
    simple = simple.upToFirstOccurrenceOf ("[", false, false);
    return simple.fromLastOccurrenceOf (".", false, false).fromLastOccurrenceOf ("$", false, false) + brackets;
}

/** "returnType name(types)" of a description file row, with simple type names. */
juce::String DescribedMethod (const juce::ValueTree& function)
{
    // The signature supplies just the parameter types; the return type and the name have columns
    // of their own. With "(int x, int y)", void and SetPosition the result is "void
    // SetPosition(int, int)".
    const auto signature = function[TFunctionStorage::fullSignature].toString();
    const auto parameters =
        signature.fromFirstOccurrenceOf ("(", false, false).upToLastOccurrenceOf (")", false, false);
    juce::StringArray types;

    // Each parameter is its type followed by its name.
    for (auto& parameter : juce::StringArray::fromTokens (parameters, ",", {}))
        if (parameter.trim().isNotEmpty())
            types.add (SimpleTypeName (parameter.trim().upToLastOccurrenceOf (" ", false, false)));

    return SimpleTypeName (function[TFunctionStorage::returnType].toString()) + " " +
           function[TFunctionStorage::functionName].toString() + "(" + types.joinIntoString (", ") + ")";
}

/** Binary class name ("korvale.core.KorvaleKnob") -> its public methods as javap lists them, in
    the form of DescribedMethod, with those of its superclasses in the API's own packages (but for
    the component base, which is described on its own). */
std::map<juce::String, juce::StringArray> JavapPublicMethods (const juce::File& jar, const juce::StringArray& classes)
{
    // One javap process lists all the classes asked for, each under a header line of its own.
    auto arguments = juce::StringArray{ JavaTool ("javap"), "-public", "-cp", jar.getFullPathName() };
    arguments.addArray (classes);
    const auto listing = RunProcess (arguments);
    EXPECT_EQ (listing.exitCode, 0) << listing.output;

    std::map<juce::String, juce::StringArray> methods;
    std::map<juce::String, juce::String> parents;
    // The class whose header was read last; the method lines that follow are filed under it.
    juce::String current;

    for (auto line : juce::StringArray::fromLines (listing.output))
    {
        line = line.trim();

        if (line.endsWith ("{"))
        {
            current = line.fromFirstOccurrenceOf ("class ", false, false).upToFirstOccurrenceOf (" ", false, false);
            // Indexing creates the entry, so a class without public methods is still found by name
            // later.
            methods[current];
            const auto parent =
                line.fromFirstOccurrenceOf (" extends ", false, false).upToFirstOccurrenceOf (" ", false, false);

            // Without an extends clause the parent is empty and fails the prefix test, so the
            // climb through the superclasses ends at such a class.
            if (parent.startsWith ("korvale.") && parent != "korvale.core.KorvaleComponent")
                parents[current] = parent;

            continue;
        }

        // Fields have no parenthesis, and closing braces and the "Compiled from" line have no
        // semicolon, so what passes is a method or a constructor.
        if (! line.endsWith (";") || ! line.contains ("("))
            continue;

        const auto head = line.upToFirstOccurrenceOf ("(", false, false);
        const auto parameters = line.fromFirstOccurrenceOf ("(", false, false).upToLastOccurrenceOf (")", false, false);
        // In "public final void SetPosition" the name is the last word and the return type the one
        // before it, however many modifiers stand in front.
        const auto words = juce::StringArray::fromTokens (head, " ", {});

        // Constructors have no return type.
        if (words.size() < 2 || words[words.size() - 2] == "public")
            continue;

        // javap prints parameter types without names, so each goes straight to SimpleTypeName,
        // where DescribedMethod must first cut off the name.
        juce::StringArray types;

        for (auto& parameter : juce::StringArray::fromTokens (parameters, ",", {}))
            if (parameter.trim().isNotEmpty())
                types.add (SimpleTypeName (parameter));

        methods[current].add (SimpleTypeName (words[words.size() - 2]) + " " + words[words.size() - 1] + "(" +
                              types.joinIntoString (", ") + ")");
    }

    // Superclasses that were not asked for still have to be listed, or the methods inherited from
    // them would be reported as absent. Several classes may share a parent, hence the check for
    // duplicates.
    juce::StringArray missingParents;

    for (auto& [child, parent] : parents)
        if (methods.count (parent) == 0)
            missingParents.addIfNotAlreadyThere (parent);

    // The recursion climbs the hierarchy and stops when no parent is missing. If it lists a class
    // that is already here, merge keeps the entry in methods and drops the newcomer.
    if (! missingParents.isEmpty())
        methods.merge (JavapPublicMethods (jar, missingParents));

    // A parent listed here brings its own parents' methods along.
    for (auto& [child, parent] : parents)
        methods[child].addArray (methods[parent]);

    return methods;
}

juce::String BinaryName (const juce::String& jniSignature)
{
    // "Lkorvale/core/KorvaleKnob;" loses its first and last character and becomes
    // "korvale.core.KorvaleKnob". The "$" of a nested class stays, as it does in the jar's file
    // names.
    return jniSignature.substring (1, jniSignature.length() - 1).replaceCharacter ('/', '.');
}
} // namespace

TEST (APIClassDetails, EveryClassAndMethodTheDescriptionFilesNameIsInTheJar)
{
    const auto help = PlatformPaths::GetHelpFolder();
    const auto jar = PlatformPaths::GetShippedDataFolder().getChildFile ("korvale.jar");
    // With neither jar nor help folder, the comparison below would find file and class equally
    // absent and agree, so the test stops here instead.
    ASSERT_TRUE (jar.existsAsFile());
    ASSERT_TRUE (help.isDirectory());

    juce::ZipFile zip (jar);
    // jarClasses holds names in the form BinaryName gives: the entry
    // "korvale/core/KorvaleKnob.class" loses its last six characters and has its slashes turned
    // into dots. described collects the classes that have a description file, to be passed to
    // javap.
    juce::StringArray jarClasses, described;

    for (int i = 0; i < zip.getNumEntries(); ++i)
        if (auto name = zip.getEntry (i)->filename; name.endsWith (".class"))
            jarClasses.add (name.dropLastCharacters (6).replaceCharacter ('/', '.'));

    // Each class of the table that the jar has is described, and only those.
    for (auto& row : CAPIClassDetails::GetClassTable())
    {
        const auto binary = BinaryName (row.jniSignature);
        const auto file = help.getChildFile (row.descriptionFile);
        // Comparing the two answers catches both a description without a class and a class without
        // a description.
        EXPECT_EQ (file.existsAsFile(), jarClasses.contains (binary)) << row.descriptionFile << " for " << binary;

        if (file.existsAsFile())
            described.add (binary);
    }

    // The loop above starts from the table and can't see a stray file, so this one starts from the
    // folder.
    for (auto& file : help.findChildFiles (juce::File::findFiles, false, "*.csv"))
        EXPECT_TRUE (std::any_of (CAPIClassDetails::GetClassTable().begin(), CAPIClassDetails::GetClassTable().end(),
                                  [&file] (const TAPIClassRow& row)
                                  { return file.getFileName() == row.descriptionFile; }))
            << file.getFileName() << " is not named by the class table";

    // Stops before javap is run with no class names, or with so few that the comparison would mean
    // little.
    ASSERT_GE (described.size(), 4);
    const auto javap = JavapPublicMethods (jar, described);
    int functions = 0;

    for (auto& row : CAPIClassDetails::GetClassTable())
    {
        auto file = help.getChildFile (row.descriptionFile);

        if (! file.existsAsFile())
            continue;

        juce::ValueTree table ("table");
        // Adds one child to the table for each function row of the file.
        LoadOverridableFunctionsFile (file, table);
        const auto found = javap.find (BinaryName (row.jniSignature));
        ASSERT_TRUE (found != javap.end()) << row.className;

        for (const auto& function : table)
        {
            // Counted so that the check after the loop fails if the files load but yield hardly
            // any rows.
            ++functions;
            const auto method = DescribedMethod (function);
            // The check goes one way: each described method must be in the jar, but the jar may
            // have public methods that no file describes.
            EXPECT_TRUE (found->second.contains (method))
                << row.descriptionFile << " names " << method << "; the jar's " << row.className << " has "
                << found->second.joinIntoString ("; ");
            // For "void SetPosition(int, int)" this is "int, int", which gives two tokens. An
            // empty list gives none, since fromTokens adds nothing for an empty text, and so
            // matches a count of 0.
            const auto inside = method.fromFirstOccurrenceOf ("(", false, false).dropLastCharacters (1);
            EXPECT_EQ (function[TFunctionStorage::numParms].toString().getIntValue(),
                       juce::StringArray::fromTokens (inside, ",", {}).size())
                << method;
        }
    }

    EXPECT_GT (functions, 50) << "the module, system and component classes are described";
}

TEST (APIClassDetails, DescriptionFilesBecomeClassRecordsWithTheComponentsMethodsAfterAControlsOwn)
{
    auto& api = CAPIClassDetails::GetInstance();
    const auto& records = api.GetPermClassDetails();
    // Each table row gets a record, whether or not it has a description file.
    ASSERT_EQ (records.size(), (int) CAPIClassDetails::GetClassTable().size());

    // Finds a record by its JNI name. Null means there is none, which is why the results are
    // asserted before they are dereferenced.
    auto record = [&records] (const juce::String& signature) -> const TJDWPClassDetails*
    {
        for (auto* r : records)
            if (r->jniName == signature)
                return r;

        return nullptr;
    };

    auto* knob = record ("Lkorvale/core/KorvaleKnob;");
    auto* component = record ("Lkorvale/core/KorvaleComponent;");
    ASSERT_TRUE (knob != nullptr && component != nullptr);
    EXPECT_TRUE (component->methods.isEmpty()) << "the component's functions come with each control";

    // The function tables keep the two sets apart, so their sizes tell where each must lie in the
    // knob's record: entries 0 to knobOwn - 1 are its own, and entry knobOwn is the first of the
    // component's.
    const auto knobOwn = api.GetFunctionTable ("KorvaleKnob").getNumChildren();
    const auto componentFunctions = api.GetFunctionTable ("KorvaleComponent").getNumChildren();
    ASSERT_GT (knobOwn, 0);
    ASSERT_EQ (knob->methods.size(), knobOwn + componentFunctions);
    EXPECT_EQ (knob->methods.getReference (0).methodInfo.methodName,
               api.GetFunctionTable ("KorvaleKnob").getChild (0)[TFunctionStorage::functionName].toString());
    EXPECT_EQ (knob->methods.getReference (knobOwn).methodInfo.methodName,
               api.GetFunctionTable ("KorvaleComponent").getChild (0)[TFunctionStorage::functionName].toString());
    EXPECT_EQ (api.GetFunctionTable ("KorvaleModule").getType().toString(), "module API");

    juce::StringArray signatures;
    // SetPosition belongs to the component but is found under the knob's JNI name. Joining the
    // list with "|" lets one comparison check the number of signatures as well as their text.
    EXPECT_TRUE (api.GetMethodSignatures ("Lkorvale/core/KorvaleKnob;", "SetPosition", signatures));
    EXPECT_EQ (signatures.joinIntoString ("|"), "void SetPosition(int x, int y)");
    EXPECT_FALSE (api.GetMethodSignatures ("Lkorvale/core/Nothing;", "SetPosition", signatures));

    // A type may be written with or without its package, and a nested class with the dot of Java
    // source, which becomes "$". An empty signature is the answer for a type outside the API and
    // for a mere part of a class name, such as "Knob".
    struct
    {
        const char* type;
        const char* signature;
    } const types[] = {
        { "KorvaleKnob", "Lkorvale/core/KorvaleKnob;" },
        { "korvale.core.KorvaleKnob", "Lkorvale/core/KorvaleKnob;" },
        { "KorvaleCurve.CurveChangeNotification", "Lkorvale/core/KorvaleCurve$CurveChangeNotification;" },
        { "String", "" },
        { "Knob", "" },
    };

    for (auto& t : types)
        EXPECT_EQ (CAPIClassDetails::GetJNISignatureOfType (t.type), t.signature) << t.type;
}

TEST (APIClassDetails, EveryControlKindsJavaClassIsAControlsClassWithItsSignature)
{
    for (auto& kind : GetAllControlKinds())
    {
        const juce::String javaClass (kind.javaClass);

        // Kinds without a Java class have no row to look for.
        if (javaClass.isEmpty())
            continue;

        SCOPED_TRACE (javaClass);
        auto& table = CAPIClassDetails::GetClassTable();
        auto row =
            std::find_if (table.begin(), table.end(), [&] (const TAPIClassRow& r) { return javaClass == r.className; });
        // Fatal, because row is dereferenced in the next lines.
        ASSERT_NE (row, table.end());
        EXPECT_EQ (row->branch, TAPIBranch::controls);
        EXPECT_EQ (juce::String (row->jniSignature), "Lkorvale/core/" + javaClass + ";");
        EXPECT_EQ (CAPIClassDetails::GetJNISignatureOfType (javaClass), row->jniSignature);
    }
}

TEST (APIClassDetails, AMissingHelpFolderGivesClassesWithoutFunctions)
{
    TestHome home;
    // An instance of its own, so that loading from a folder that doesn't exist leaves the shared
    // one, which other tests use, as it was.
    CAPIClassDetails api;
    api.Load (home.GetFolder().getChildFile ("no help here"));

    EXPECT_EQ (api.GetPermClassDetails().size(), (int) CAPIClassDetails::GetClassTable().size());
    // The tree is valid but empty, so a caller may count its children without asking first whether
    // the class was described.
    EXPECT_TRUE (api.GetFunctionTable ("KorvaleKnob").isValid());
    EXPECT_EQ (api.GetFunctionTable ("KorvaleKnob").getNumChildren(), 0);

    for (auto* record : api.GetPermClassDetails())
        EXPECT_TRUE (record->methods.isEmpty()) << record->jniName;
}

TEST (APIClassDetails, AVariableOfAnAPIOrOutlineClassResolvesThroughItsWrittenType)
{
    // The numbers on the right are the zero-based lines that the lookups below pass. Helper is
    // known from the outline and the Korvale types from the API descriptions, while String is
    // known to neither.
    JavaTokenLines text ("class M {\n"                  // 0
                         "  KorvaleKnob knob;\n"        // 1
                         "  Helper helper;\n"           // 2
                         "  String title;\n"            // 3
                         "  void Tick() {\n"            // 4
                         "    KorvaleLED led = null;\n" // 5
                         "  }\n"                        // 6
                         "  class Helper {\n"           // 7
                         "    void Help() { }\n"        // 8
                         "  }\n"                        // 9
                         "  KorvalePolyJack voices;\n"  // 10
                         "  KorvaleMidiJack notes;\n"   // 11
                         "}\n");
    // The API details are passed as the parser's debugger link, so types missing from the outline
    // can still be resolved.
    const auto parser = text.Parse (&CAPIClassDetails::GetInstance());
    ASSERT_EQ (parser.classes.size(), 1u);
    const auto& cls = parser.classes[0];
    TParsedClassInfo method, found;
    // Fields are not among the children, so Tick, the first method, is child 0 although four
    // fields or types precede it in the text.
    method = cls.children[0];
    ASSERT_EQ (method.name, "Tick");

    // Nested classes are children as well as methods, so they are left out of the names.
    auto methodNames = [] (const TParsedClassInfo& record)
    {
        juce::StringArray names;

        for (auto& child : record.children)
            if (! child.bIsClass)
                names.add (child.name);

        return names;
    };

    ASSERT_TRUE (parser.ResolveParentListToClass (5, { "knob" }, cls, method, found));
    EXPECT_EQ (found.jniName, "Lkorvale/core/KorvaleKnob;");
    EXPECT_TRUE (methodNames (found).contains ("SetKnobRange")) << "its own";
    EXPECT_TRUE (methodNames (found).contains ("SetPosition")) << "the component's";

    ASSERT_TRUE (parser.ResolveParentListToClass (5, { "led" }, cls, method, found));
    EXPECT_EQ (found.jniName, "Lkorvale/core/KorvaleLED;");

    // The jacks' signal methods, inherited ones included, beside the component's.
    for (auto [variable, own] : { std::pair ("voices", "SetVoiceValue"), std::pair ("notes", "SendMessage") })
    {
        ASSERT_TRUE (parser.ResolveParentListToClass (5, { variable }, cls, method, found)) << variable;
        EXPECT_TRUE (methodNames (found).contains (own)) << variable;
        EXPECT_TRUE (methodNames (found).contains ("IsConnected")) << variable;
        EXPECT_TRUE (methodNames (found).contains ("SetPosition")) << variable;
    }

    // The exact list shows that a class from the outline gets no component methods mixed in.
    ASSERT_TRUE (parser.ResolveParentListToClass (5, { "helper" }, cls, method, found));
    EXPECT_EQ (methodNames (found).joinIntoString (","), "Help");

    // Both fail, for different reasons: title is a field whose type has no record, and missing is
    // no variable at all.
    EXPECT_FALSE (parser.ResolveParentListToClass (5, { "title" }, cls, method, found));
    EXPECT_FALSE (parser.ResolveParentListToClass (5, { "missing" }, cls, method, found));
}

TEST (APIClassDetails, AParameterResolvesAfterTheMethodsLocalsAndBeforeTheClassesFields)
{
    // The names clash on purpose. knob is both a field and a parameter, and label both a parameter
    // and a local, each time with another type, so the JNI name found tells which declaration won.
    JavaTokenLines text ("class M {\n"                                          // 0
                         "  KorvaleKnob knob;\n"                                // 1
                         "  void Tick(KorvaleLED knob, KorvaleLabel label) {\n" // 2
                         "    KorvaleButton label = null;\n"                    // 3
                         "  }\n"                                                // 4
                         "  void Tock() { }\n"                                  // 5
                         "}\n");
    const auto parser = text.Parse (&CAPIClassDetails::GetInstance());
    ASSERT_EQ (parser.classes.size(), 1u);
    const auto& cls = parser.classes[0];
    ASSERT_EQ (cls.children.size(), 2u);
    TParsedClassInfo found;

    ASSERT_TRUE (parser.ResolveParentListToClass (3, { "knob" }, cls, cls.children[0], found));
    EXPECT_EQ (found.jniName, "Lkorvale/core/KorvaleLED;") << "the parameter hides the field";
    ASSERT_TRUE (parser.ResolveParentListToClass (3, { "label" }, cls, cls.children[0], found));
    EXPECT_EQ (found.jniName, "Lkorvale/core/KorvaleButton;") << "the local comes first";
    ASSERT_TRUE (parser.ResolveParentListToClass (5, { "knob" }, cls, cls.children[1], found));
    EXPECT_EQ (found.jniName, "Lkorvale/core/KorvaleKnob;") << "another method's parameter is out of scope";
}

TEST (DebuggerClassLink, TheDebuggersClassesComeFirstThenTheAPIClassesItLacks)
{
    CDebugComm comm (nullptr);
    auto& api = CAPIClassDetails::GetInstance();
    CDebuggerClassLink link (comm, api);
    // The link lends out the debugger's own lock, so filling the lists on one side and reading
    // them on the other exclude each other.
    EXPECT_EQ (&link.GetClassListLock(), &comm.m_debuggerLock);

    {
        const juce::ScopedLock lock (link.GetClassListLock());
        // With nothing gathered yet, the link's list holds the very same pointers as the API's.
        EXPECT_EQ (link.GetPermClassDetails(), api.GetPermClassDetails()) << "before any gathering";
        EXPECT_TRUE (link.GetLocalClassDetails().isEmpty());
    }

    // A runtime class from the cache, an API class a session gathered, and the module's own class.
    auto add =
        [] (juce::OwnedArray<TJDWPClassDetails>& table, const char* jniName, const char* method, const char* signature)
    {
        // The table owns the record; the pointer returned serves to recognise it later.
        auto* record = table.add (new TJDWPClassDetails());
        record->jniName = jniName;
        TMethodCombinedInfo info;
        info.methodInfo.methodName = method;
        info.signature = signature;
        record->methods.add (info);
        return record;
    };
    const TJDWPClassDetails *string, *knob, *module;
    {
        const juce::ScopedLock lock (comm.m_debuggerLock);
        string = add (comm.m_permClassDetails, "Ljava/lang/String;", "length", "int length()");
        // The API describes this class too, but names the parameters x and y. The different names
        // show below which record answered.
        knob = add (comm.m_permClassDetails, "Lkorvale/core/KorvaleKnob;", "SetPosition",
                    "void SetPosition(int a, int b)");
        module = add (comm.m_localClassDetails, "Lmine/Mod;", "Tick", "void Tick()");
    }

    {
        const juce::ScopedLock lock (link.GetClassListLock());
        const auto& perm = link.GetPermClassDetails();
        // Two records were gathered and one of them replaces a described one, so n described
        // classes become n - 1 + 2 = n + 1.
        ASSERT_EQ (perm.size(), api.GetPermClassDetails().size() + 1);
        EXPECT_EQ (perm[0], string);
        EXPECT_EQ (perm[1], knob);
        // Leaving out the described knob may not leave a null in its place.
        EXPECT_EQ (perm.indexOf (nullptr), -1);
        EXPECT_EQ (std::count_if (perm.begin(), perm.end(),
                                  [] (auto* d) { return d->jniName == "Lkorvale/core/KorvaleKnob;"; }),
                   1)
            << "the gathered record stands for the described one";
        EXPECT_EQ (link.GetLocalClassDetails(),
                   juce::Array<TJDWPClassDetails*>{ const_cast<TJDWPClassDetails*> (module) });
    }

    // Signatures: the gathered record's when the debugger has the class, the descriptions' otherwise.
    juce::StringArray signatures;
    EXPECT_TRUE (link.GetMethodSignatures ("Lkorvale/core/KorvaleKnob;", "SetPosition", signatures));
    EXPECT_EQ (signatures.joinIntoString ("|"), "void SetPosition(int a, int b)");
    // Emptied so that a result of the first call can't pass for one of the second.
    signatures.clear();
    // No KorvaleLED was gathered, so the answer comes from the descriptions, with x and y.
    EXPECT_TRUE (link.GetMethodSignatures ("Lkorvale/core/KorvaleLED;", "SetPosition", signatures));
    EXPECT_EQ (signatures.joinIntoString ("|"), "void SetPosition(int x, int y)");
    EXPECT_FALSE (link.GetMethodSignatures ("Lnothing/Here;", "SetPosition", signatures));
}
