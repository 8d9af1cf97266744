// Values against the real debug agent of the JDK: locals of every kind, strings, enum constants,
// objects with their super chain and modifiers, arrays in chunks and the recursion's depth.
#include "support/JdwpDebuggee.h"
#include "support/LogCapture.h"
#include "support/TestHome.h"

namespace
{
// The values here are the expected results of the tests below, so change both together. The @stop
// line comes after every assignment, so all the printed locals hold their values when the
// breakpoint hits. The 2500 numbers are sized for chunked reading, and L1 to L5 make a chain
// longer than the recursion goes.
const char* const valuesSource = R"(package dbgv;

public class Values {
    enum Colour { RED, GREEN, BLUE }

    static class Widget {
        protected int size = 4;
    }

    static class Knob extends Widget {
        private static final int MAX = 9;
        public volatile double angle = 0.5;
        String label = "knob";
        Knob self;
        Colour tint = Colour.BLUE;
        L1 chain = new L1();
        int[] steps = { 1, 2, 3 };
        transient int[] none;
    }

    static class L1 { L2 next = new L2(); }
    static class L2 { L3 next = new L3(); }
    static class L3 { L4 next = new L4(); }
    static class L4 { L5 next = new L5(); }
    static class L5 { int last = 5; }

    public static void main(String[] args) {
        boolean z = true;
        byte b = 5;
        char c = 'A';
        short s = -3;
        int i = 42;
        long j = 1234567890123L;
        float f = 1.5f;
        double d = 2.25;
        String text = "abc";
        String nothing = null;
        Colour colour = Colour.GREEN;
        Knob knob = new Knob();
        int[] numbers = new int[2500];
        for (int k = 0; k < numbers.length; ++k) numbers[k] = k;
        String[] words = { "x", null, "z" };
        int[][] grid = new int[3][4];
        int[] empty = new int[0];
        System.out.println(z + " " + b + c + s + i + j + f + d + text + nothing + colour + knob + words + grid + empty); // @stop
    }
}
)";

// Each test gets a fresh debuggee, run to @stop, and works on the thread, frame and locals of that
// one stop. The log is declared before the debuggee, so it is built first and still there while
// the debuggee is torn down.
class DebugCommValuesTest : public KorvaleTest
{
protected:
    void SetUp() override
    {
        // An empty text means success. A failed ASSERT in SetUp also keeps the test body from
        // running, so the tests can rely on the members set here.
        const auto failure = debuggee.Start (home.GetFolder().getChildFile ("values"),
                                             { { "dbgv/Values.java", valuesSource } }, "dbgv.Values", "Ldbgv");
        ASSERT_TRUE (failure.isEmpty()) << failure;
        // The breakpoint is queued before the program is let run, and its line is found through
        // the marker, not a fixed number.
        debuggee.QueueBreakpoint ("Ldbgv/Values;", JdwpDebuggee::LineOf (valuesSource, "@stop"));
        location = debuggee.RunToBreakpoint();
        ASSERT_NE (location.threadID, 0);
        frameID = debuggee.TopFrameID (location);
        ASSERT_NE (frameID, 0);
        ASSERT_TRUE (comm().GetLocalVariables (location, locals, false));
    }

    CDebugComm& comm() { return debuggee.comm; }

    // The result points into locals, which keeps ownership: use it no longer than the fixture
    // lives. The first match wins, and an unknown name gives null.
    CJavaVariable* Local (const juce::String& name)
    {
        for (auto* local : locals.variables)
            if (local->fieldName == name)
                return local;

        return nullptr;
    }

    /** A local read in the stopped frame. */
    CJavaVariable& Read (const juce::String& name)
    {
        // Gives a failed lookup something to return a reference to, so the test goes on after the
        // recorded failure. It is static and shared by all calls, so whatever a test writes into
        // it stays.
        static CJavaVariable missing;
        auto* local = Local (name);

        if (local == nullptr)
        {
            ADD_FAILURE() << "no local " << name;
            return missing;
        }

        // EXPECT and not ASSERT, because ASSERT needs a function that returns void. The value is
        // written into the record in locals, so reading the same name twice gives the same object.
        EXPECT_TRUE (comm().GetValueOfLocalVariable (location, frameID, local)) << name;
        return *local;
    }

    // Looks at the owner's own fields only. For an inherited field pass the super record, as with
    // size in *knob.super.
    static CJavaVariable* Field (CJavaVariable& owner, const juce::String& name)
    {
        for (auto* field : owner.classVars)
            if (field != nullptr && field->fieldName == name)
                return field;

        return nullptr;
    }

    /** The packets of a kind sent since a mark of the message log. */
    int CountSent (TMessageLogTypes type, int from)
    {
        const juce::ScopedLock sl (comm().m_debuggerLock);
        int count = 0;

        // Entries before the mark are skipped, so a mark taken just before a call leaves what was
        // logged from that call on.
        for (int i = from; i < comm().m_messageLog.size(); ++i)
            if (comm().m_messageLog[i]->logType == type)
                ++count;

        return count;
    }

    // The present size is the index the next entry will get, which is what CountSent takes as its
    // start.
    int MessageLogMark()
    {
        const juce::ScopedLock sl (comm().m_debuggerLock);
        return comm().m_messageLog.size();
    }

    LogCapture log;
    JdwpDebuggee debuggee;
    TLocation location;
    juce::int64 frameID = 0;
    TMemberVariables locals;
};
} // namespace

TEST_F (DebugCommValuesTest, LocalsOfEveryPrimitiveKindShowTheirValues)
{
    struct TCase
    {
        const char* name;
        TVariableType kind;
        char tag;
        const char* type;
        const char* value;
    };

    // Each row repeats a local of main. A byte shows decimal and hex, so 5 gives "5 (05)"; a char
    // shows the character and its code, so A gives "'A' (65)".
    const TCase cases[] = {
        { "z", vtBoolean, 'Z', "boolean", "true" }, { "b", vtByte, 'B', "byte", "5 (05)" },
        { "c", vtChar, 'C', "char", "'A' (65)" },   { "s", vtShort, 'S', "short", "-3" },
        { "i", vtInt, 'I', "int", "42" },           { "j", vtLong, 'J', "long", "1234567890123" },
        { "f", vtFloat, 'F', "float", "1.5" },      { "d", vtDouble, 'D', "double", "2.25" },
    };

    for (const auto& c : cases)
    {
        auto& local = Read (c.name);
        EXPECT_EQ (local.javaLocalProperties.type, c.kind) << c.name;
        EXPECT_EQ (local.javaLocalProperties.typeTagChar, (juce::uint8) c.tag) << c.name;
        EXPECT_EQ (local.translatedType, c.type) << c.name;
        EXPECT_EQ (local.valueString, c.value) << c.name;
        // A primitive has no class or object behind it, so both IDs stay 0 and there is no super
        // record.
        EXPECT_EQ (local.referenceTypeID, 0) << c.name;
        EXPECT_EQ (local.objectID, 0) << c.name;
        EXPECT_EQ (local.super, nullptr) << c.name;
    }

    // Every slot of the method is listed, also the loop counter out of scope here.
    EXPECT_NE (Local ("k"), nullptr);
    EXPECT_NE (Local ("args"), nullptr);
    // Only args counts as an argument: main is static, so there is no this.
    EXPECT_EQ (locals.argCount, 1);
}

TEST_F (DebugCommValuesTest, StringsAndEnumConstantsTakeTheirTextFromTheirFields)
{
    auto& text = Read ("text");
    EXPECT_EQ (text.valueString, "\"abc\"");
    EXPECT_NE (text.objectID, 0);
    EXPECT_FALSE (text.needsVarsLookedUp);

    auto& nothing = Read ("nothing");
    // A null reference has an empty text, but so has the unopened knob in the next test. Only the
    // object ID of 0 tells null apart.
    EXPECT_EQ (nothing.valueString, "");
    EXPECT_EQ (nothing.objectID, 0);

    // An enum constant: its super record is java.lang.Enum, whose fields were read at once.
    auto& colour = Read ("colour");
    // GREEN is the second constant of Colour and ordinals start at 0, hence the 1.
    EXPECT_EQ (colour.valueString, "GREEN (1)");
    ASSERT_NE (colour.super, nullptr);
    EXPECT_EQ (colour.super->jniName, "Ljava/lang/Enum;");
    EXPECT_FALSE (colour.super->needsVarsLookedUp);
    ASSERT_NE (Field (*colour.super, "ordinal"), nullptr);
    EXPECT_EQ (Field (*colour.super, "ordinal")->valueString, "1");

    // The text is rebuilt from the fields alone.
    colour.valueString = {};
    // valueString was emptied just before, so a match afterwards cannot be the text left over from
    // Read.
    comm().DoCustomValueChecking (&colour);
    EXPECT_EQ (colour.valueString, "GREEN (1)");
}

TEST_F (DebugCommValuesTest, ObjectsShowTheirFieldsModifiersAndSuperChainWhenOpened)
{
    auto& knob = Read ("knob");
    EXPECT_EQ (knob.valueString, "");
    EXPECT_NE (knob.objectID, 0);
    ASSERT_NE (knob.super, nullptr);
    EXPECT_EQ (knob.super->jniName, "Ldbgv/Values$Widget;");
    EXPECT_TRUE (knob.needsVarsLookedUp) << "an object's fields wait until it is opened";
    EXPECT_TRUE (knob.classVars.isEmpty());
    EXPECT_TRUE (knob.NeedsToLookUpClassVars());

    // Opening it: its fields and the whole super chain up to java.lang.Object.
    knob.super.reset();
    // The super record was dropped before this call, so the chain checked next must have been
    // built by it and not by Read.
    comm().GetVariablesForClass (&knob, false);
    ASSERT_NE (knob.super, nullptr);
    EXPECT_EQ (knob.super->jniName, "Ldbgv/Values$Widget;");
    // jniName keeps the signature form with slashes, while fieldName holds the same class in
    // dotted form.
    EXPECT_EQ (knob.super->fieldName, "dbgv.Values$Widget");
    ASSERT_NE (Field (*knob.super, "size"), nullptr);
    EXPECT_EQ (Field (*knob.super, "size")->accessModifiersString, "protected");
    ASSERT_NE (knob.super->super, nullptr);
    EXPECT_EQ (knob.super->super->jniName, "Ljava/lang/Object;");
    // java.lang.Object ends the chain with a null super, which is where a walk up the records has
    // to stop.
    EXPECT_EQ (knob.super->super->super, nullptr);
    EXPECT_FALSE (comm().ClassHasSuperClass (knob.super->referenceTypeID)) << "Widget extends Object only";
    EXPECT_TRUE (comm().ClassHasSuperClass (knob.referenceTypeID));

    // A field without modifiers, such as label, gives an empty text. Several modifiers are joined
    // by single spaces in the order shown.
    const std::pair<const char*, const char*> modifiers[] = {
        { "MAX", "private static final" }, { "angle", "public volatile" }, { "none", "transient" }, { "label", "" }
    };

    for (const auto& [name, words] : modifiers)
    {
        auto* field = Field (knob, name);
        ASSERT_NE (field, nullptr) << name;
        EXPECT_EQ (field->accessModifiersString, words) << name;
    }

    // A field of the class's own type is listed but not expanded.
    auto* self = Field (knob, "self");
    ASSERT_NE (self, nullptr);
    // The field has the very type that holds it, so expanding it would lead to self within self
    // without an end.
    EXPECT_EQ (self->referenceTypeID, knob.referenceTypeID);
    EXPECT_TRUE (self->classVars.isEmpty());
    EXPECT_EQ (self->super, nullptr);

    // One level of values, statics and enum constants included.
    ASSERT_TRUE (comm().RetrieveValuesInternalBatch (knob.objectID, knob.GetClassVarList(), false));
    EXPECT_EQ (Field (knob, "angle")->valueString, "0.5");
    EXPECT_EQ (Field (knob, "label")->valueString, "\"knob\"");
    EXPECT_EQ (Field (knob, "MAX")->valueString, "9");
    EXPECT_EQ (Field (knob, "tint")->valueString, "BLUE (2)");
    // The Java source never assigns self, so it reads as null with ID 0, while steps refers to a
    // real array.
    EXPECT_EQ (Field (knob, "self")->objectID, 0);
    EXPECT_NE (Field (knob, "steps")->objectID, 0);
    EXPECT_TRUE (Field (knob, "angle")->valueUpToDate);

    // Inherited fields are read from the same object.
    ASSERT_TRUE (comm().RetrieveValuesInternalBatch (knob.objectID, knob.super->GetClassVarList(), false));
    EXPECT_EQ (Field (*knob.super, "size")->valueString, "4");

    EXPECT_EQ (comm().NumArrayElements (Field (knob, "steps"), knob.objectID), 3);

    // A null array field: one value request, no elements.
    auto* none = Field (knob, "none");
    // With no array ID in the record, the owner's ID in the second argument is what leads to the
    // field's value. A null array counts as 0 elements.
    none->objectID = 0;
    EXPECT_EQ (comm().NumArrayElements (none, knob.objectID), 0);
}

TEST_F (DebugCommValuesTest, ArraysAreReadInChunksAndWindows)
{
    auto& numbers = Read ("numbers");
    ASSERT_NE (numbers.objectID, 0);
    EXPECT_EQ (comm().NumArrayElements (&numbers, 0), 2500);

    // 2500 values from 0 take three requests: 1000, 1000 and 500.
    juce::Array<TArrayRegionItem> items;
    // The mark is taken after NumArrayElements on purpose: a length request is counted under
    // ltGetArrayValues too, as the "only the length" check further down shows.
    auto mark = MessageLogMark();
    ASSERT_TRUE (comm().GetArrayValues (numbers.objectID, items, 2500, 0));
    EXPECT_EQ (CountSent (ltGetArrayValues, mark), 3);
    ASSERT_EQ (items.size(), 2500);
    // Each element holds its own index. 1999 ends the second chunk and 2499 the short third one,
    // so a wrong offset at a chunk border would show here.
    EXPECT_EQ (items[1999].valueString, "1999");
    EXPECT_EQ (items[2499].valueString, "2499");
    EXPECT_EQ (items[7].tag, 'I');

    mark = MessageLogMark();
    // Asking for no values succeeds and sends nothing, yet it still empties the list, which held
    // 2500 items until now.
    EXPECT_TRUE (comm().GetArrayValues (numbers.objectID, items, 0, 0));
    EXPECT_TRUE (items.isEmpty());
    EXPECT_EQ (CountSent (ltGetArrayValues, mark), 0);

    // Windows of 50: the first replaces, the next appends.
    ASSERT_TRUE (comm().AddArrayElements (&numbers, true, 0, 50));
    ASSERT_TRUE (comm().AddArrayElements (&numbers, true, 50, 50));
    ASSERT_EQ (numbers.classVars.size(), 100);
    EXPECT_EQ (numbers.classVars[0]->fieldName, "[0]");
    EXPECT_EQ (numbers.classVars[99]->fieldName, "[99]");
    // Element 99 comes from the second window, at start 50 plus position 49, so its name and value
    // prove that the start is added in.
    EXPECT_EQ (numbers.classVars[99]->valueString, "99");
    EXPECT_EQ (numbers.classVars[99]->translatedType, "int");
    EXPECT_TRUE (numbers.classVars[99]->isArrayElement);
    EXPECT_TRUE (numbers.classVars[99]->valueUpToDate);

    // Without reading: every element, no values, no value request.
    mark = MessageLogMark();
    // When nothing is read, the window of 0 and 50 does not limit the list. The 100 records from
    // before are replaced, which gives 2500 and not 2600.
    ASSERT_TRUE (comm().AddArrayElements (&numbers, false, 0, 50));
    EXPECT_EQ (numbers.classVars.size(), 2500);
    EXPECT_EQ (numbers.classVars[2499]->fieldName, "[2499]");
    EXPECT_EQ (numbers.classVars[2499]->valueString, "");
    EXPECT_EQ (CountSent (ltGetArrayValues, mark), 1) << "only the length";

    // Refreshing the texts of the records there are.
    ASSERT_TRUE (comm().GetArrayValues (&numbers, 0, 50));
    EXPECT_EQ (numbers.classVars[49]->valueString, "49");
    EXPECT_TRUE (numbers.classVars[49]->valueUpToDate);
    EXPECT_FALSE (numbers.classVars[50]->valueUpToDate);
    EXPECT_EQ (numbers.numArrayElements, 2500);

    // Objects carry their own tags.
    auto& words = Read ("words");
    // A count of -1 reads up to the end of the array, and the earlier content of items is
    // replaced.
    ASSERT_TRUE (comm().GetArrayValues (words.objectID, items, -1, 0));
    ASSERT_EQ (items.size(), 3);
    // The tag tells what the element is, here a string. The null in the middle keeps its place in
    // the list, with ID 0.
    EXPECT_EQ (items[0].tag, 's');
    EXPECT_NE (items[0].objectID, 0);
    EXPECT_EQ (items[1].objectID, 0);

    // An array of arrays: the element signature loses every bracket.
    auto& grid = Read ("grid");
    ASSERT_TRUE (comm().AddArrayElements (&grid, true, 0, 50));
    ASSERT_EQ (grid.classVars.size(), 3);
    EXPECT_EQ (grid.classVars[0]->jniName, "I");
    EXPECT_EQ (grid.classVars[0]->translatedType, "int");

    auto& empty = Read ("empty");
    // An empty array is a success and not an error, and the three words left in items are cleared.
    EXPECT_TRUE (comm().GetArrayValues (empty.objectID, items, -1, 0));
    EXPECT_TRUE (items.isEmpty());
    EXPECT_TRUE (log.Contains ("GetArrayValues returning, array size 0"));
}

TEST_F (DebugCommValuesTest, RecursionStopsAtTheFourthLevel)
{
    juce::int64 firstClass = 0;
    // The search covers loaded classes only. L1 is loaded by now because main created a Knob,
    // whose initialisers build the whole chain before @stop.
    ASSERT_TRUE (comm().FindLoadedClass ("Ldbgv/Values$L1;", &firstClass));

    // A chain of five classes: the fields of L1 are level 1, and the record of the fourth level
    // (a field of type L5) comes back looked up but without class variables.
    juce::OwnedArray<CJavaVariable> fields;
    comm().GetVariablesForClass (firstClass, fields, true);
    ASSERT_EQ (fields.size(), 1);
    auto* level = fields[0];

    // Three steps down: from L1's next (type L2) to L2's next (L3), then L3's next (L4) and last
    // L4's next (L5), the record of level 4.
    for (int depth = 1; depth < 4; ++depth)
    {
        ASSERT_EQ (level->classVars.size(), 1) << "level " << depth;
        EXPECT_FALSE (level->needsVarsLookedUp);
        level = level->classVars[0];
    }

    EXPECT_EQ (level->jniName, "Ldbgv/Values$L5;");
    // L5 does have a field, last. The empty list comes from the depth limit, and the cleared flag
    // means the record does not ask for another lookup.
    EXPECT_TRUE (level->classVars.isEmpty());
    EXPECT_FALSE (level->needsVarsLookedUp);

    // Beyond the limit the caller's list stays as it was.
    fields.clear (true);
    // The clear has deleted the old records, so level points to nothing valid from here on. The
    // new record is a marker: had the list been emptied or refilled, its size or name would
    // differ.
    fields.add (new CJavaVariable())->fieldName = "kept";
    comm().GetVariablesForClass (firstClass, fields, true, 5);
    ASSERT_EQ (fields.size(), 1);
    EXPECT_EQ (fields[0]->fieldName, "kept");
}

namespace
{
/** Answers the updater's one question: the module class. */
struct ModuleClassHub : public CGlobalsServer
{
    juce::Component* GetMainInterfaceComponent() override { return nullptr; }
    // In signature form, the same text that is later looked for among the local classes.
    juce::String GetModuleFullClassName() const override { return "Ldbgv/Values;"; }
};

// Polls up to 600 times with 50 ms between, about 30 seconds. Lines before the index after are
// ignored, and found is set only when the result is true.
bool WaitForLine (LogCapture& log, const juce::String& start, int after, juce::String& found)
{
    for (int i = 0; i < 600; ++i)
    {
        // A fresh copy of the lines each round, searched again from after, so lines logged since
        // the last round are seen.
        auto lines = log.GetLines();

        for (int n = after; n < lines.size(); ++n)
            if (lines[n].startsWith (start))
            {
                found = lines[n];
                return true;
            }

        juce::Thread::sleep (50);
    }

    return false;
}
} // namespace

TEST_F (DebugCommValuesTest, BrowseInformationSortsLibraryClassesIntoThePermanentTable)
{
    ModuleClassHub hub;
    comm().SetGlobalsServer (&hub);
    // Drops the lines of the start-up, so the search from index 0 below sees only what this test
    // causes.
    log.Clear();

    // The gathering runs on its own thread.
    comm().UpdateDebuggerBrowseInformation();
    juce::String summary;
    // The summary line serves as the sign that the gathering thread is done; the tables are looked
    // at only after it.
    ASSERT_TRUE (WaitForLine (log, "<debug> UpdateBrowseInfo took ", 0, summary));
    EXPECT_TRUE (log.Contains ("added Ljava/lang/String; to perm browse info array"));
    // The space before the 0 matters: without it, a count such as 10 or 120 would match as well.
    EXPECT_FALSE (summary.endsWith (" 0 perm classes")) << summary;

    {
        // The tables are read under the debugger lock, and the braces release it before the second
        // gathering starts.
        const juce::ScopedLock lock (comm().m_debuggerLock);
        juce::StringArray local;

        for (auto* record : comm().m_localClassDetails)
            local.add (record->jniName);

        EXPECT_TRUE (local.contains ("Ldbgv/Values;")) << local.joinIntoString (",");
        EXPECT_TRUE (local.contains ("Ldbgv/Values$Knob;")) << local.joinIntoString (",");

        for (auto& name : local)
            EXPECT_FALSE (CDebugComm::IsLibraryClass (name)) << name;

        for (auto* record : comm().m_permClassDetails)
            EXPECT_TRUE (CDebugComm::IsLibraryClass (record->jniName)) << record->jniName;
    }

    // Library classes are gathered once per run.
    const auto mark = log.GetLines().size();
    comm().UpdateDebuggerBrowseInformation();
    ASSERT_TRUE (WaitForLine (log, "<debug> UpdateBrowseInfo took ", mark, summary));
    EXPECT_TRUE (summary.endsWith (" 0 perm classes")) << summary;

    // The hub is a local of this test and comm outlives it, so the pointer is taken back before
    // the hub goes, after the session has been told to stop.
    comm().StopDebugThread (2000);
    comm().SetGlobalsServer (nullptr);
}
