#pragma once

#include "code_editor/CodeEditorGlobals.h"
#include "debugger/DebuggerRecords.h"

/** The branch of the library tree an API class belongs to. */
enum class TAPIBranch
{
    root,
    component,
    controls,
    guiHelpers,
    audioProcessing,
    values
};

/** One API class of the module API: its Java name as shown (a nested class written with a full
    stop), its API description file in the help folder, its tooltip key and its JNI signature. */
struct TAPIClassRow
{
    const char* className;
    const char* descriptionFile;
    const char* tooltipKey;
    const char* jniSignature;
    TAPIBranch branch;
};

/**
    The module API as its API description files describe it: one function table per API class
    (a value tree with one "temp" node per function, as LoadOverridableFunctionsFile reads it) and
    one class details record per class, with a method record per function, such as the debugger
    keeps for library classes.

    Until a debugger is connected this is the editors' debugger link: the class parser finds the
    API classes here by JNI signature, completion lists their methods and tooltips show their
    signatures. It never runs a program, so it answers no question about values.

    Loaded once and read only afterwards: the lists need no lock after Load.
*/
class CAPIClassDetails : public CCodeEditorDebugLink
{
public:
    CAPIClassDetails() = default;

    /** The process-wide instance, loaded from the shipped help folder on first use. */
    static CAPIClassDetails& GetInstance();

    /** Every row of the API class table, in the library tree's order. */
    static const std::vector<TAPIClassRow>& GetClassTable();

    /** The JNI signature of the API class a Java type names ("KorvaleKnob",
        "korvale.core.KorvaleKnob", "KorvaleCurve.CurveChangeNotification"); empty for any
        other type. */
    static juce::String GetJNISignatureOfType (const juce::String& javaType);

    /** Replaces everything by what the description files in the folder say; a missing or
        unreadable file leaves its class without functions. */
    void Load (const juce::File& helpFolder);

    /** The function table of an API class by its class name; an invalid tree when unknown. */
    juce::ValueTree GetFunctionTable (const juce::String& className) const;

    /** Appends a class details record with the signature: one method per function of the table,
        then per function of the parent table; a function without a name or a full signature
        gives none. */
    void LoadClassDebugInfoFromValueTree (const juce::ValueTree& apiTree, const juce::String& jniSignature,
                                          const juce::ValueTree* parentApiTree);

    //==============================================================================
    const juce::Array<TJDWPClassDetails*>& GetPermClassDetails() const override { return classList; }
    bool GetMethodSignatures (const juce::String& classJNIName, const juce::String& methodName,
                              juce::StringArray& signatures) override;
    bool GetValueOfLocalVariable (const TLocation&, juce::int64, CJavaVariable*) override { return false; }
    bool GetVariablesForClass (juce::int64, juce::OwnedArray<CJavaVariable>&, bool) override { return false; }

private:
    juce::OwnedArray<TJDWPClassDetails> details;

    /** The same records, as the debugger link hands them out. */
    juce::Array<TJDWPClassDetails*> classList;

    /** One function table per row of the class table, in its order. */
    juce::Array<juce::ValueTree> functionTables;

    JUCE_DECLARE_NON_COPYABLE (CAPIClassDetails)
};
