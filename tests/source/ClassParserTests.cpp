/*
 * Pins down what CClassParser makes of Java text and how its results are searched. The first tests
 * parse small sources and compare the outline, variables, imports and log with expected texts; the
 * lookup tests then ask for the class, variable or chain of names at a line. The last group fills
 * records from debugger class details and carries what an earlier parse or the debugger has learnt
 * over to a new outline. ClassListLink takes the debugger's place, and line numbers count from
 * zero throughout.
 */
#include "code_editor/CodeEditorGlobals.h"
#include "source/ClassParser.h"
#include "support/JavaTokenLines.h"
#include "support/LogCapture.h"
#include "support/TestHome.h"

namespace
{
/** A debugger link holding class details, standing in for the JDWP client's class lists. */
class ClassListLink : public CCodeEditorDebugLink
{
public:
    const juce::Array<TJDWPClassDetails*>& GetLocalClassDetails() const override { return local; }
    const juce::Array<TJDWPClassDetails*>& GetPermClassDetails() const override { return perm; }
    bool IsDebuggerRunning() const override { return running; }
    // Counts the requests, so a test can tell whether a parse asked for new details.
    void UpdateDebuggerBrowseInformation() override { ++refreshes; }
    bool GetMethodSignatures (const juce::String&, const juce::String&, juce::StringArray&) override { return false; }
    bool GetValueOfLocalVariable (const TLocation&, juce::int64, CJavaVariable*) override { return false; }
    bool GetVariablesForClass (juce::int64, juce::OwnedArray<CJavaVariable>&, bool) override { return false; }

    // Keeps the records alive for the length of a test, since local and perm hold bare pointers,
    // as the link's interface asks.
    juce::OwnedArray<TJDWPClassDetails> owned;
    juce::Array<TJDWPClassDetails*> local, perm;
    bool running = true;
    int refreshes = 0;
};

// Returns a new object that the tests hand straight to a record's list of variables.
CJavaVariable* MakeDebugVariable (const juce::String& name, const juce::String& jni, const juce::String& type = {})
{
    auto* v = new CJavaVariable();
    v->fieldName = name;
    v->jniName = jni;
    v->translatedType = type;
    return v;
}

// Writes the lowest byte first: 0x1234 becomes 0x34, 0x12 and six zero bytes. The target must have
// room for eight.
void SetID (juce::uint8* bytes, juce::uint64 id)
{
    for (int i = 0; i < 8; ++i)
        bytes[i] = (juce::uint8) (id >> (8 * i));
}

// A source text and its expected outline. An entry such as "class A@0-0-1" ends with three line
// numbers, the last being that of the closing brace.
struct OutlineCase
{
    const char* text;
    const char* outline;
};
} // namespace

//==============================================================================
TEST (ClassParser, ClassHeadersThatAreAndAreNotDeclarations)
{
    // Enums and interfaces are outlined as classes. The last case shows that a class whose brace
    // is not closed gives no record.
    const OutlineCase cases[] = {
        { "class A extends B implements C, D {\n}", "class A@0-0-1" },
        { "class A<T> { }", "class A@0-0-0" },
        { "class A extends B<String> { }", "class A@0-0-0" },
        { "enum E { X, Y }\ninterface I { }", "class E@0-0-0, class I@1-1-1" },
        // A qualified name takes no type arguments, and a bound is not a type: the class is not
        // recorded, but the scan walks on through its body.
        { "class A extends p.B<String> {\n void f() { }\n}", "void f()@1-1-1" },
        { "class A<T extends B> {\n void f() { }\n}", "void f()@1-1-1" },
        // A class literal is no declaration.
        { "class A {\n Object o = String.class;\n}", "class A@0-0-2" },
        { "", "" },
        { "class A {", "" },
    };

    for (auto& c : cases)
        EXPECT_EQ (DescribeOutline (JavaTokenLines (c.text).Parse().classes), c.outline) << c.text;
}

TEST (ClassParser, MethodsConstructorsAndTheDeclarationsThatHideThem)
{
    JavaTokenLines text ("class M {\n"                                          // 0
                         "  public static\n"                                    // 1
                         "  void main(String[] args, int values[]) {\n"         // 2
                         "  }\n"                                                // 3
                         "  M(int a) { }\n"                                     // 4
                         "  int size() throws IOException, Foo { return 0; }\n" // 5
                         "  int bad() throws java.io.IOException { return 0; }\n"
                         "  void fin(final int a) { }\n"
                         "  void ann(@Deprecated int a) { }\n"
                         "  void varargs(int... a) { }\n"
                         "  abstract void noBody();\n"
                         "  @Override String toString() { return \"\"; }\n"
                         "  java.util.Date when() { return null; }\n" // 12
                         "}\n"
                         "interface I { void x(); default void y() { } }\n"); // 14

    EXPECT_EQ (DescribeOutline (text.Parse().classes),
               "class M@0-0-13{ void main(String[] args, int[] values)@2-2-3, M(int a)@4-4-4, int size()@5-5-5, "
               "java.util.Date when()@12-12-12 }, class I@14-14-14{ void y()@14-14-14 }");
}

TEST (ClassParser, AnonymousAndLocalClassesNestWhereTheyAreDeclared)
{
    JavaTokenLines text ("class A {\n"                                                // 0
                         "  void f() {\n"                                             // 1
                         "    Runnable r = new Runnable() {\n"                        // 2
                         "      public void run() { }\n"                              // 3
                         "    };\n"                                                   // 4
                         "    class Local { int g() { return 1; } }\n"                // 5
                         "    Runnable l = () -> { };\n"                              // 6
                         "  }\n"                                                      // 7
                         "  Runnable g = new Runnable() { public void run() { } };\n" // 8
                         "}\n");

    EXPECT_EQ (DescribeOutline (text.Parse().classes),
               "class A@0-0-9{ void f()@1-1-7{ void run()@3-3-3, class Local@5-5-5{ int g()@5-5-5 } }, "
               "void run()@8-8-8 }");
}

TEST (ClassParser, FieldsAndLocalsWithTheirTypesModifiersAndScopes)
{
    JavaTokenLines text ("class V {\n"                                 // 0
                         "  static int a, b = 2, c;\n"                 // 1
                         "  List<String> names = new ArrayList<>();\n" // 2
                         "  Map<String, List<Integer>> bad;\n"         // 3
                         "  int[] arr; int[][] grid; int late[];\n"    // 4
                         "  java.util.Date when;\n"                    // 5
                         "  protected long p;\n"                       // 6
                         "  private static final double K = 1.0;\n"    // 7
                         "  V self;\n"                                 // 8
                         "  Map<?, ?> any;\n"                          // 9
                         "  void f(int x) {\n"                         // 10
                         "    for (int i = 0; i < 3; i++) { }\n"       // 11
                         "    int local = x, other = K;\n"             // 12
                         "    if (x > 0) { String s = \"a\"; }\n"      // 13
                         "  }\n"                                       // 14
                         "}\n");
    // Kept in a variable because the references v and f point into its classes.
    const auto parser = text.Parse();
    ASSERT_EQ (parser.classes.size(), 1u);
    auto& v = parser.classes[0];

    // Not among the fields are bad, with its nested type arguments, late, with brackets after the
    // name, and self, whose type is the class itself. Of the modifiers, protected doesn't show up
    // in the text for p.
    EXPECT_EQ (DescribeVariables (v), "static int a@1, int b@1, int c@1, List<String> names@2, int[] arr@4, "
                                      "int[][] grid@4, java.util.Date when@5, long p@6, "
                                      "private static final double K@7, Map<?,?> any@9");
    EXPECT_TRUE (v.variables[0].bStatic);
    EXPECT_FALSE (v.variables[1].bStatic) << "a continuation takes only the type";
    EXPECT_EQ (v.variables[0].parentClass, "V");

    ASSERT_EQ (v.children.size(), 1u);
    auto& f = v.children[0];
    EXPECT_EQ (DescribeVariables (f), "int i@11-14, int local@12-14, int other@12-14, String s@13-13");
    // The fields carry the name of their class, while this local has an empty one.
    EXPECT_TRUE (f.variables[0].parentClass.isEmpty());
}

TEST (ClassParser, AnInitializerEndsAtTheFirstCommaEvenInsideArguments)
{
    // In "(x, y, z)" the initializer ends after x, and y, which another comma follows, is taken
    // for the next variable of type Foo; z is followed by a parenthesis and is not taken. In "(x,
    // y)" the same holds for y, so that line adds just the variable two.
    JavaTokenLines text ("class W {\n"
                         "  Foo three = new Foo(x, y, z);\n"
                         "  Foo two = new Foo(x, y);\n"
                         "}\n");

    EXPECT_EQ (DescribeVariables (text.Parse().classes[0]), "Foo three@1, Foo y@1, Foo two@2");
}

TEST (ClassParser, SkipAreasAreWholeLines)
{
    // before and after are fields in Java, but each shares a line with a method, and the class's
    // own scan leaves out such lines whole. Just kept, on a line by itself, is listed for the
    // class.
    JavaTokenLines text ("class S {\n"                              // 0
                         "  int before; void m() { int inside; }\n" // 1
                         "  void n() {\n"                           // 2
                         "  } int after;\n"                         // 3
                         "  int kept;\n"                            // 4
                         "}\n");
    const auto parser = text.Parse();
    auto& s = parser.classes[0];

    EXPECT_EQ (DescribeVariables (s), "int kept@4");
    EXPECT_EQ (DescribeVariables (s.children[0]), "int inside@1-1");
    EXPECT_EQ (DescribeVariables (s.children[1]), "int after@3-5") << "scanned for the method, to its last line";
}

TEST (ClassParser, EachParseLogsOneLineAndAsksTheDebuggerOnlyWhenTheOutlineChanged)
{
    {
        // The capture ends with this block, so the parses further down are not part of it.
        LogCapture log;
        JavaTokenLines ("").Parse();
        ASSERT_EQ (log.GetLines().size(), 1);
        // The first "*" stands for the time taken, which differs from run to run. An empty text
        // still gives its one line, with a count of 0.
        EXPECT_TRUE (log.GetLines()[0].matchesWildcard ("ParseVariables took * ms, main class has 0 children", false));
    }

    // Declared before the parser, which holds a plain pointer to it, so that it is destroyed
    // later.
    ClassListLink link;
    CClassParser parser;
    parser.debugComm = &link;
    JavaTokenLines one ("class A {\n void f() { }\n}\n"), two ("class A {\n void f() { }\n void g() { }\n}\n");

    // The first parse counts as a change, since there was no outline before it.
    parser.Parse (one.lines, false);
    EXPECT_EQ (link.refreshes, 1);
    EXPECT_FALSE (parser.bParsePending);

    parser.Parse (one.lines, false);
    EXPECT_EQ (link.refreshes, 1) << "same outline";

    parser.Parse (two.lines, false);
    EXPECT_EQ (link.refreshes, 2) << "a method was added";

    // Going back to the shorter text changes the outline again, so the unchanged count below is
    // due to this flag alone.
    link.running = false;
    parser.Parse (one.lines, false);
    EXPECT_EQ (link.refreshes, 2) << "no debugger running";
}

//==============================================================================
TEST (ClassParserLookups, ClassNamesAndClassesAtLines)
{
    // Local sits inside a method, and f has its brace on the line after its header. The lookups
    // below depend on these two details.
    JavaTokenLines text ("class Mod {\n"       // 0
                         "  int value;\n"      // 1
                         "  void Init() {\n"   // 2
                         "    class Local {\n" // 3
                         "      int inner;\n"  // 4
                         "    }\n"             // 5
                         "    int count = 0;\n"
                         "  }\n"
                         "  int f()\n" // 8
                         "  {\n"       // 9
                         "  }\n"
                         "}\n");
    const auto parser = text.Parse();

    // Gives the top-level record around the line, and a name that leads from there to the
    // innermost class: "Mod", "$", the method "Init", "1" and "Local". A line outside all classes
    // gives a null record and an empty name, so a caller must test the pointer before using it.
    auto [record, name] = parser.GetClassName (4, parser.classes);
    EXPECT_EQ (name, "Mod$Init1Local");
    EXPECT_EQ (record, &parser.classes[0]);
    EXPECT_EQ (parser.GetClassName (1, parser.classes).second, "Mod");
    EXPECT_EQ (parser.GetClassName (40, parser.classes).first, nullptr);
    EXPECT_TRUE (parser.GetClassName (40, parser.classes).second.isEmpty());

    TParsedClassInfo cls, method;
    ASSERT_TRUE (parser.GetClassAtLineNumber (9, parser.classes[0], cls, method));
    EXPECT_EQ (cls.name, "Mod");
    EXPECT_EQ (method.name, "f") << "the line of the method's \"{\"";

    TParsedClassInfo untouched;
    // A marker: if it is still there after the call, the method argument was not written. The call
    // succeeds all the same, as the line does lie in a class.
    untouched.name = "none";
    ASSERT_TRUE (parser.GetClassAtLineNumber (8, parser.classes[0], cls, untouched));
    EXPECT_EQ (untouched.name, "none") << "the return type's line is outside the body";

    ASSERT_TRUE (parser.GetClassAtLineNumber (4, parser.classes[0], cls, method));
    EXPECT_EQ (cls.name, "Local") << "deeper classes win";

    TParsedClassInfo found;
    EXPECT_TRUE (parser.FindClassWithName (parser.classes[0], "Local", found)) << "found inside a method body";
    // With no names to follow, the result is the class around the position itself.
    EXPECT_TRUE (parser.ResolveParentListToClass (4, {}, cls, method, found));
    EXPECT_EQ (found.name, "Local");
}

TEST (ClassParserLookups, VariablesByScopeFieldsFirstLocalsBeforeParameters)
{
    JavaTokenLines text ("class L {\n"          // 0
                         "  void Init() {\n"    // 1
                         "    int count = 0;\n" // 2
                         "  }\n"                // 3
                         "  void g(int n) {\n"  // 4
                         "    { int n = 1; }\n" // 5
                         "  }\n"                // 6
                         "}\n");
    const auto parser = text.Parse();
    auto& l = parser.classes[0];
    TFullVariableInfo info;

    // A line of -1 turns off the check of the scope, and an empty type accepts any type.
    EXPECT_TRUE (parser.FindMatchingVariable (l, "count", {}, -1, info)) << "any scope without a line";
    // For a local, classInfo is the record of the method that declares it rather than of the
    // class.
    EXPECT_EQ (info.classInfo.name, "Init");
    EXPECT_FALSE (parser.FindMatchingVariable (l, "count", {}, 5, info)) << "outside the local's scope";
    EXPECT_FALSE (parser.FindMatchingVariable (l, "count", "float", -1, info)) << "type filter";

    // A new object for each lookup, so that a half filled by an earlier one can't be mistaken for
    // part of this result.
    TFullVariableInfo local;
    ASSERT_TRUE (parser.FindMatchingVariable (l, "n", {}, 5, local));
    EXPECT_EQ (local.variable.name, "n") << "variables before parameters";
    EXPECT_TRUE (local.parameter.name.isEmpty());

    TFullVariableInfo parameter;
    ASSERT_TRUE (parser.FindMatchingVariable (l, "n", {}, 6, parameter));
    EXPECT_EQ (parameter.parameter.type, "int");
    EXPECT_TRUE (parameter.variable.name.isEmpty());
}

TEST (ClassParserLookups, ChainsOfNamesBeforeAPosition)
{
    // word and occurrence pick the token to start from, and startAtPosition says whether that
    // token belongs to the chain. Empty names mean that the scan must fail.
    struct Case
    {
        const char* text;
        const char* word;
        int occurrence;
        bool startAtPosition;
        const char* names;
    };

    // Starting at d without including it gives "a b c". Comments between the tokens are skipped,
    // while a doubled dot or a string literal ends the chain. If nothing has been collected by
    // then, as in the last case, there is no parent.
    const Case cases[] = {
        { "x = a.b.c;", "c", 0, true, "a b c" },       { "x = a.b.c.d;", "d", 0, false, "a b c" },
        { "x = a . /* c */ b;", "b", 0, true, "a b" }, { "x = a..b;", "b", 0, true, "b" },
        { "x = \"t\".a.b;", "b", 0, true, "a b" },     { "x = \"t\".b;", "b", 0, false, "" },
    };

    // Nothing is parsed here, since the scan works on the tokens before the position and needs no
    // outline.
    CClassParser parser;

    for (auto& c : cases)
    {
        JavaTokenLines text (c.text);
        // A success must replace this entry with the chain, and a failure must leave it in place.
        juce::StringArray names ("kept");
        const auto found = parser.ScanForParentObject (text.Find (0, c.word, c.occurrence), names, c.startAtPosition);
        EXPECT_EQ (found, juce::String (c.names).isNotEmpty()) << c.text;
        // On failure this compares the expected text with itself, so the next line is the one that
        // judges those cases.
        EXPECT_EQ (found ? names.joinIntoString (" ") : juce::String (c.names), c.names) << c.text;
        EXPECT_TRUE (found || names == juce::StringArray ("kept")) << "left as it was";
    }
}

TEST (ClassParserLookups, AVariableOfAChainIsResolvedThroughItsType)
{
    JavaTokenLines text ("class B {\n" // 0
                         "  int Get() { return 0; }\n"
                         "  int size;\n" // 2
                         "}\n"
                         "class A {\n"                    // 4
                         "  B obj;\n"                     // 5
                         "  void f() { x = obj.size; }\n" // 6
                         "}\n");
    const auto parser = text.Parse();

    TFullVariableInfo info;
    juce::Array<TParsedClassInfo> chain;
    juce::StringArray names;
    ASSERT_TRUE (parser.FindMatchingVariable ("size", {}, 6, info, text.Find (6, "size"), chain, names));
    EXPECT_EQ (names, juce::StringArray ("obj"));
    EXPECT_EQ (info.classInfo.name, "B");
    // The chain starts with the class around the line and ends with the one that owns the
    // variable.
    ASSERT_EQ (chain.size(), 2);
    EXPECT_EQ (chain[0].name, "A");
    EXPECT_EQ (chain[1].name, "B");
}

//==============================================================================
TEST (ClassParserDebugInfo, RecordsMadeFromClassDetails)
{
    ClassListLink link;
    TJDWPClassDetails details;
    details.jniName = "Ljava/lang/String;";
    SetID (details.referenceTypeID, 0x1234);
    details.variables.add (MakeDebugVariable ("values", "[I"));
    // A null among the variables is skipped, so the record below has just one.
    details.variables.add (nullptr);
    TMethodCombinedInfo length;
    length.methodInfo.methodName = "length";
    length.methodInfo.jniSignature = "()I";
    length.methodInfo.methodID = 7;
    details.methods.add (length);

    TParsedClassInfo record;
    // The JNI name yields both the short and the dotted name, and the array type "[I" becomes
    // "int[]" for display while its raw form is kept beside it.
    record.InitializeFromDebugBrowseInfo (details, &link);
    EXPECT_EQ (record.name, "String");
    EXPECT_EQ (record.jniName, "Ljava/lang/String;");
    EXPECT_EQ (record.fullyQualifiedName, "java.lang.String");
    EXPECT_EQ (record.classID, 0x1234u);
    EXPECT_TRUE (record.bIsClass);
    // Such a record comes from no source text, so it has no line.
    EXPECT_EQ (record.lineNumber, -1);
    ASSERT_EQ (record.variables.size(), 1);
    EXPECT_EQ (record.variables[0].type, "int[]");
    EXPECT_EQ (record.variables[0].typeFullyQualifiedName, "[I");
    ASSERT_EQ (record.children.size(), 1u);
    // In the record of a method this field holds the method's id.
    EXPECT_EQ (record.children[0].classID, 7u);
    EXPECT_TRUE (record.children[0].returnType.isEmpty()) << "learnt from the running program";
    // Without a return type no signature is composed, and the empty text tells the caller so.
    EXPECT_TRUE (record.children[0].ComposeFunctionSignature ({}).isEmpty());

    TJDWPClassDetails plain;
    // The short name is found even without the leading "L".
    plain.jniName = "Plain;";
    // The record is used a second time, so this also checks that the name, id and kind from the
    // first filling are replaced.
    record.InitializeFromDebugBrowseInfo (plain, nullptr);
    EXPECT_EQ (record.name, "Plain");
    EXPECT_FALSE (record.bIsClass) << "a blank id";
    EXPECT_EQ (record.classID, 0u);

    // These details do have a variable and a method, so it is the null link that leaves the lists
    // empty.
    record.InitializeFromDebugBrowseInfo (details, nullptr);
    EXPECT_TRUE (record.variables.isEmpty() && record.children.empty()) << "no members without a debugger";
}

TEST (ClassParserDebugInfo, DisplaySignaturesOfMethods)
{
    // The JNI signature names one parameter, yet the text lists two: parameters come from the
    // member variables, and the signature gives the return type, where V is void. "this" is among
    // the three arguments but is left out of the text.
    TMethodCombinedInfo tick;
    tick.methodInfo.methodName = "Tick";
    tick.methodInfo.jniSignature = "(J)V";
    tick.memberVariables.argCount = 3;
    tick.memberVariables.variables.add (MakeDebugVariable ("this", "LMod;", "Mod"));
    tick.memberVariables.variables.add (MakeDebugVariable ("time", "J", "long"));
    tick.memberVariables.variables.add (MakeDebugVariable ("count", "I", "int"));
    EXPECT_EQ (tick.GenerateFunctionSignature(), "void Tick(long time, int count)");

    // A copy must bring along its variables, or the same call would lose the parameters.
    TMethodCombinedInfo copy (tick);
    EXPECT_EQ (copy.GenerateFunctionSignature(), "void Tick(long time, int count)");

    TMethodCombinedInfo bare;
    bare.methodInfo.methodName = "Run";
    // A signature that can't be read leaves out the return type, and without variables the
    // parentheses stay empty.
    bare.methodInfo.jniSignature = "broken";
    EXPECT_EQ (bare.GenerateFunctionSignature(), "Run()");

    // A signature that is already present is returned as it stands, before anything is put
    // together from the other parts.
    TMethodCombinedInfo given;
    given.signature = "boolean Notify(int n)";
    EXPECT_EQ (given.GenerateFunctionSignature(), "boolean Notify(int n)") << "even without a name";

    TParsedClassInfo notify;
    notify.name = "Notify";
    notify.returnType = "boolean";
    notify.parameters.add ({ "int", "n" });
    notify.parameters.add ({ "double", "d" });
    EXPECT_EQ (notify.ComposeFunctionSignature ({}), "boolean Notify(int n, double d)");
    EXPECT_EQ (notify.ComposeFunctionSignature ("static"), "boolean static Notify(int n, double d)");
}

TEST (ClassParserDebugInfo, EarlierOutlinesAndDebuggerDetailsFillTheNewOne)
{
    // Inner comes before f, so below it is child 0 and f is child 1.
    JavaTokenLines text ("class Mod {\n"
                         "  int value;\n"
                         "  class Inner { }\n"
                         "  float f() { int count = 0; return 0; }\n"
                         "}\n");
    auto fresh = text.Parse();
    auto& mod = fresh.classes[0];

    // What an earlier parse had learnt, with another return type for f.
    auto earlier = text.Parse();
    auto& old = earlier.classes[0];
    old.jniName = "LMod;";
    old.classID = 42;
    old.variables.getReference (0).typeJNIname = "I";
    // The source says float, so finding int in the new outline proves that the value was carried
    // over.
    old.children[1].returnType = "int";
    old.children[0].jniName = "LMod$Inner;";

    // The new record comes first and is filled from the old one. The parents are null because both
    // are top-level classes.
    CClassParser::CopyJNIStuffInternal (mod, nullptr, old, nullptr);
    EXPECT_EQ (mod.jniName, "LMod;");
    EXPECT_EQ (mod.classID, 42u);
    EXPECT_EQ (mod.variables[0].typeJNIname, "I");
    EXPECT_EQ (mod.children[1].returnType, "int") << "taken over by name and kind";
    EXPECT_EQ (mod.children[0].jniName, "LMod$Inner;");

    // A top-level class matched inside a candidate of another name.
    TParsedClassInfo holder;
    holder.name = "Holder";
    holder.bIsClass = true;
    // This stores a copy of old, so the match expected below is the holder's child and not old
    // itself.
    holder.children.push_back (old);
    auto [match, matchParent] = CClassParser::GetMatchingClassInfo (mod, nullptr, holder, nullptr);
    EXPECT_EQ (match, &holder.children[0]);
    EXPECT_EQ (matchParent, &holder);

    // The debugger's details: field and local types, the nested class found by its id.
    ClassListLink link;
    auto* details = link.owned.add (new TJDWPClassDetails());
    details->jniName = "LMod;";
    details->variables.add (MakeDebugVariable ("value", "J"));
    TMethodCombinedInfo f1, f2;
    // Two overloads share the name f but give count different types, which shows which of them is
    // used.
    f1.methodInfo.methodName = f2.methodInfo.methodName = "f";
    f1.memberVariables.variables.add (MakeDebugVariable ("count", "I"));
    f2.memberVariables.variables.add (MakeDebugVariable ("count", "J"));
    details->methods.add (f1);
    details->methods.add (f2);
    auto* inner = link.owned.add (new TJDWPClassDetails());
    // The id is the link between the two: this record has no name, and the outline's Inner is
    // given the same id, 99, below.
    SetID (inner->referenceTypeID, 99);
    mod.children[0].classID = 99;
    // Inner is empty in the source, so the field to be filled is added by hand.
    mod.children[0].variables.add ({});
    mod.children[0].variables.getReference (0).name = "hidden";
    inner->variables.add (MakeDebugVariable ("hidden", "Ljava/lang/String;"));
    // The nested class's details have to be in one of the link's lists to be found, while those of
    // Mod are passed to the call directly.
    link.perm.add (inner);

    CClassParser::OnDebugBrowseInfoUpdatedInternal (link, &mod, details);
    // This replaces the "I" taken from the earlier outline above, so the debugger's word counts
    // for more.
    EXPECT_EQ (mod.variables[0].typeJNIname, "J");
    EXPECT_EQ (mod.children[1].variables[0].typeJNIname, "I") << "the first method of the name";
    EXPECT_EQ (mod.children[0].variables[0].typeFullyQualifiedName, "java.lang.String");
}

TEST (ClassParser, ImportsAreReadAsWrittenUpToTheFirstBrace)
{
    // Two of the six imports written here are kept. The static one, the one in a comment, the one
    // in a string and the one after the class are left out, and blanks inside a name are dropped.
    JavaTokenLines source ("package a.b;\n"
                           "import java.util.*;\n"
                           "import static java.lang.Math.max;\n"
                           "import  java.util.concurrent . atomic.AtomicInteger ; // spaced\n"
                           "/* import java.io.*; */\n"
                           "class A\n{\n"
                           "    String text = \"import x.y;\";\n"
                           "}\n"
                           "import java.late.*;\n");
    const auto parser = source.Parse();
    EXPECT_EQ (parser.imports.joinIntoString (","), "java.util.*,java.util.concurrent.atomic.AtomicInteger");

    // Imports belong to the results that are copied, so a parser that never saw the text has them
    // too.
    CClassParser copy;
    copy.CopyResultsFrom (parser);
    EXPECT_EQ (copy.imports, parser.imports);
}
