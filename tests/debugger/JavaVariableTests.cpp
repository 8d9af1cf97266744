// The debugger's variable record: deep copies, stale marks, class-variable look-ups, its stored
// form and the display order.
#include "debugger/JavaVariable.h"
#include <gtest/gtest.h>

namespace
{
// Builds a three-level chain, knob to LWidget; to Object, with one class variable on the middle
// level. The tests can thus see whether an operation reaches past the top record, both up the
// super links and into the class variables.
std::unique_ptr<CJavaVariable> MakeChain()
{
    auto record = std::make_unique<CJavaVariable>();
    record->fieldName = "knob";
    record->jniName = "LKnob;";
    record->translatedType = "Knob";
    record->accessModifiersString = "private";
    record->valueString = "x";
    record->valueUpToDate = true;
    record->numArrayElements = 3;
    record->objectID = 9;
    record->javaLocalProperties.type = vtObject;
    record->javaLocalProperties.typeTagChar = 'L';
    // One more than 32 bits can hold, so a narrowing anywhere on the way to the stored form and
    // back would turn it into 0.
    record->javaLocalProperties.firstVisibleCodeIndex = 0x1'0000'0000LL;
    // The top bit is set, which makes this negative as a 32-bit integer; the stored form is later
    // compared with the unsigned value.
    record->javaClassVariableProperties.modifierFlags = (juce::int32) 0x80004008u;
    record->javaClassVariableProperties.fieldValueType = vtArray;
    record->super = std::make_unique<CJavaVariable>();
    record->super->jniName = "LWidget;";
    record->super->super = std::make_unique<CJavaVariable>();
    record->super->super->jniName = "Ljava/lang/Object;";
    // The array owns the new record, and add returns the pointer so that its fields can be filled
    // here.
    auto* field = record->super->classVars.add (new CJavaVariable());
    field->fieldName = "size";
    field->jniName = "I";
    field->valueUpToDate = true;
    field->numArrayElements = 4;
    return record;
}
} // namespace

TEST (JavaVariableTest, CopiesAreDeepAndKeepTheirIdentity)
{
    auto original = MakeChain();
    CJavaVariable copy (*original);

    ASSERT_NE (copy.super, nullptr);
    ASSERT_NE (copy.super->super, nullptr);
    // Different addresses with equal ids: the copy owns its own super records, yet look-ups by id
    // still match the original's.
    EXPECT_NE (copy.super.get(), original->super.get());
    EXPECT_EQ (copy.variableUuid, original->variableUuid);
    EXPECT_EQ (copy.super->variableUuid, original->super->variableUuid);
    EXPECT_EQ (copy.super->super->jniName, "Ljava/lang/Object;");
    EXPECT_EQ (copy.super->classVars[0]->fieldName, "size");

    const auto uuid = copy.variableUuid;
    // Clear drops the super chain and the class variables and sets the element count from 3 to -1,
    // but the id and the access modifiers stay.
    copy.Clear();
    EXPECT_EQ (copy.super, nullptr);
    EXPECT_TRUE (copy.classVars.isEmpty());
    EXPECT_EQ (copy.variableUuid, uuid);
    EXPECT_EQ (copy.accessModifiersString, "private");
    EXPECT_EQ (copy.numArrayElements, -1);
}

TEST (JavaVariableTest, StaleMarksReachTheWholeTreeAndKeepTheTexts)
{
    auto record = MakeChain();
    record->SetValuesOutOfDate();

    EXPECT_FALSE (record->valueUpToDate);
    EXPECT_EQ (record->numArrayElements, -1);
    // The old text remains although the value is marked stale, so there is still something to show
    // until a new one is read.
    EXPECT_EQ (record->valueString, "x");
    EXPECT_FALSE (record->super->classVars[0]->valueUpToDate);
    EXPECT_EQ (record->super->classVars[0]->numArrayElements, -1);
}

TEST (JavaVariableTest, ClassVariablesAreLookedUpOnlyForReferences)
{
    CJavaVariable primitive;
    primitive.jniName = "I";
    EXPECT_FALSE (primitive.NeedsToLookUpClassVars());
    EXPECT_FALSE (primitive.needsVarsLookedUp);

    CJavaVariable object;
    object.jniName = "Ljava/lang/Object;";
    EXPECT_TRUE (object.NeedsToLookUpClassVars());
    EXPECT_TRUE (object.needsVarsLookedUp);

    CJavaVariable array;
    array.jniName = "[I";
    // With a class variable already present the call returns false, yet it still sets
    // needsVarsLookedUp. The result and the flag answer different questions, and the call changes
    // the record.
    array.classVars.add (new CJavaVariable());
    EXPECT_FALSE (array.NeedsToLookUpClassVars());
    EXPECT_TRUE (array.needsVarsLookedUp);
}

TEST (JavaVariableTest, StoredFormComesBackWithoutRunTimeParts)
{
    auto record = MakeChain();
    // A null entry must be skipped by the writer. As it is the sole entry at this level, no
    // classVars child may appear at all.
    record->classVars.add (nullptr);
    juce::ValueTree tree ("CJavaVariable");
    record->WriteToValueTree (tree);

    EXPECT_EQ (tree.getNumProperties(), 5);
    EXPECT_FALSE (tree.getChildWithName ("classVars").isValid()) << "only null class variables";
    // The flags are stored as the positive number 2147500040, not as the negative value that the
    // 32-bit field holds.
    EXPECT_EQ ((juce::int64) tree.getChildWithName ("javaClassVariableProperties").getProperty ("modifierFlags"),
               (juce::int64) 0x80004008LL);

    CJavaVariable back;
    const auto uuid = back.variableUuid;
    back.ReadFromValueTree (tree);
    EXPECT_EQ (back.fieldName, "knob");
    EXPECT_EQ (back.accessModifiersString, "private");
    // Value text, object id and element count were "x", 9 and 3 in the source record; they come
    // back at their defaults because they describe a running program.
    EXPECT_EQ (back.valueString, "");
    EXPECT_EQ (back.objectID, 0);
    EXPECT_EQ (back.numArrayElements, -1);
    EXPECT_EQ (back.variableUuid, uuid);
    EXPECT_EQ (back.javaLocalProperties.typeTagChar, 'L');
    EXPECT_EQ (back.javaLocalProperties.firstVisibleCodeIndex, 0x1'0000'0000LL);
    EXPECT_EQ ((juce::uint32) back.javaClassVariableProperties.modifierFlags, 0x80004008u);
    EXPECT_EQ (back.javaClassVariableProperties.fieldValueType, vtArray);
    ASSERT_NE (back.super, nullptr);
    ASSERT_NE (back.super->super, nullptr);
    ASSERT_EQ (back.super->classVars.size(), 1);
    EXPECT_EQ (back.super->classVars[0]->fieldName, "size");

    // Kinds outside the known ones fall back to "other".
    for (const auto& [stored, expected] : std::vector<std::pair<int, TVariableType>>{
             { 16, vtOther }, { 17, vtOther }, { -1, vtOther }, { 0, vtArray }, { 15, vtClassObject } })
    {
        juce::ValueTree node ("CJavaVariable");
        node.appendChild (juce::ValueTree ("javaLocalProperties", { { "type", stored } }), nullptr);
        node.appendChild (juce::ValueTree ("javaClassVariableProperties", { { "fieldValueType", stored } }), nullptr);
        // The same record is read again and again, so a kind left from the round before would
        // show. Stored 0 and 15 are the ends that still map to named kinds; 16, 17 and -1 all give
        // vtOther.
        back.ReadFromValueTree (node);
        EXPECT_EQ (back.javaLocalProperties.type, expected) << stored;
        EXPECT_EQ (back.javaClassVariableProperties.fieldValueType, expected) << stored;
    }
}

TEST (JavaVariableTest, ThisComesFirstThenNamesIgnoringCase)
{
    juce::OwnedArray<CJavaVariable> records;

    for (auto* name : { "Beta", "alpha", "this", "Alpha" })
        records.add (new CJavaVariable())->fieldName = name;

    CJavaVariablePointerComparator comparator;
    // The second argument asks for a stable sort. "alpha" was added before "Alpha" and still ends
    // up behind it, so names differing just in case are ordered by the comparator and not by
    // insertion.
    records.sort (comparator, true);

    juce::StringArray order;

    for (auto* record : records)
        order.add (record->fieldName);

    EXPECT_EQ (order.joinIntoString (","), "this,Alpha,alpha,Beta");
}
