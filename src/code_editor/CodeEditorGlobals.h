#pragma once

#include "debugger/DebuggerRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CCodeEditorDebugLink;

/**
    What the code editor asks of the designer's globals hub: shared flags, the find bar,
    auto-completion, application key commands, tooltip settings and the debugger. The hub
    implements it; every operation answers a neutral value by default.
*/
class CCodeEditorGlobals
{
public:
    virtual ~CCodeEditorGlobals() = default;

    /** Tooltips show only while set; a key press in an editor clears it, mouse movement sets it. */
    bool tooltipsArmed = true;

    /** Set while a project is being opened. */
    bool openingProject = false;

    virtual void HideTooltip() {}
    virtual bool IsAutoCompleteWindowVisible() const { return false; }

    /** Runs the application command mapped to the key; false when none is mapped. */
    virtual bool ProcessKeyPressCommand (const juce::KeyPress&) { return false; }

    virtual void CloseSearchInterface (bool) {}
    virtual bool IsSearchInterfaceOpen() const { return false; }
    virtual juce::String GetCurrentSearchText() const { return {}; }

    virtual bool ShouldEditorDisplayTypeTooltips() const { return false; }
    virtual bool ShouldEditorDisplayDebuggerTooltips() const { return false; }
    virtual bool ShouldAutoUpdateExternallyEditedSourceFiles() const { return false; }

    virtual bool IsDebuggingUnderway() const { return false; }
    virtual bool IsDebugExecutionPaused() const { return false; }
    virtual CCodeEditorDebugLink* GetDebugComm() { return nullptr; }
    virtual bool GetLocalVariables (const TLocation*, TMemberVariables*, bool) { return false; }
    virtual bool GetValueOfLocalVariable (const TLocation&, juce::int64, CJavaVariable*) { return false; }
    virtual bool GetVariablesForClass (juce::int64, juce::OwnedArray<CJavaVariable>&, bool) { return false; }
    virtual bool UpdateVariableValues (juce::int64, juce::OwnedArray<CJavaVariable>&, bool) { return false; }
    virtual bool RetrieveVariableValue (juce::int64, CJavaVariable*) { return false; }
    virtual bool GetCallStack (juce::int64, TCallStack*) { return false; }
};

/** What the code editor and the class parser ask of the debugger link. */
class CCodeEditorDebugLink
{
public:
    virtual ~CCodeEditorDebugLink() = default;

    //==============================================================================
    // The debugger's class information, which its threads fill: read only while holding
    // GetClassListLock().

    /** Guards both class lists. */
    virtual juce::CriticalSection& GetClassListLock() { return classListLock; }

    /** The running program's own classes, replaced at every refresh. */
    virtual const juce::Array<TJDWPClassDetails*>& GetLocalClassDetails() const { return noClasses; }

    /** Classes of the Java runtime and of the module API, kept for the run; slots may be empty. */
    virtual const juce::Array<TJDWPClassDetails*>& GetPermClassDetails() const { return noClasses; }

    /** The size of the running program's reference type ids; only that many low bytes of an id
        tell whether it is blank. */
    virtual int GetReferenceTypeIDSize() const { return 8; }

    /** True when id is blank for the running program: its first GetReferenceTypeIDSize() bytes
        (least significant first, at most 8) are all 0. */
    bool IsBlankID (juce::uint64 id) const
    {
        const auto size = juce::jlimit (0, 8, GetReferenceTypeIDSize());
        const auto mask = size == 8 ? ~(juce::uint64) 0 : (((juce::uint64) 1 << (8 * size)) - 1);
        return (id & mask) == 0;
    }

    virtual bool IsDebuggerRunning() const { return false; }

    /** Asks for the class information of the running module to be gathered again. */
    virtual void UpdateDebuggerBrowseInformation() {}

    //==============================================================================
    // Signatures and values for the editor's tooltips.

    /** Under the link's class-information lock: finds the class record with this JNI name
        (running program first, then the API classes) and appends the non-empty signatures of
        its methods of that name; false when no record has the name. */
    virtual bool GetMethodSignatures (const juce::String& classJNIName, const juce::String& methodName,
                                      juce::StringArray& signatures) = 0;

    virtual bool GetValueOfLocalVariable (const TLocation&, juce::int64 frameID, CJavaVariable*) = 0;

    /** Appends one record per field of the class (declarations only). */
    virtual bool GetVariablesForClass (juce::int64 referenceTypeID, juce::OwnedArray<CJavaVariable>&, bool) = 0;

private:
    juce::CriticalSection classListLock;
    const juce::Array<TJDWPClassDetails*> noClasses{};
};
