#pragma once

#include "debugger/DebugComm.h"
#include "source/APIClassDetails.h"

/**
    The editors' debugger link while the source pane's debugger exists: the class parser, the
    completion list and the tooltips see the classes the debugger has gathered (from a session or
    from the browse-information cache) and, after them, the module API's classes.

    The debugger's tables grow on its own threads under its lock, which is this link's class-list
    lock: the lists handed out are views of those tables, made again under that lock whenever the
    tables have changed, so a caller holding the lock reads a stable list.
*/
class CDebuggerClassLink : public CCodeEditorDebugLink
{
public:
    CDebuggerClassLink (CDebugComm& debugger, CAPIClassDetails& api) : comm (debugger), apiClasses (api) {}

    juce::CriticalSection& GetClassListLock() override { return comm.m_debuggerLock; }

    const juce::Array<TJDWPClassDetails*>& GetLocalClassDetails() const override
    {
        const juce::ScopedLock lock (comm.m_debuggerLock);
        Refresh (localView, { &comm.m_localClassDetails }, nullptr);
        return localView;
    }

    /** The debugger's permanent classes first, then the API classes it lacks. */
    const juce::Array<TJDWPClassDetails*>& GetPermClassDetails() const override
    {
        const juce::ScopedLock lock (comm.m_debuggerLock);
        Refresh (permView, { &comm.m_permClassDetails }, &apiClasses.GetPermClassDetails());
        return permView;
    }

    bool GetMethodSignatures (const juce::String& classJNIName, const juce::String& methodName,
                              juce::StringArray& signatures) override
    {
        {
            const juce::ScopedLock lock (comm.m_debuggerLock);

            for (auto* table : { &comm.m_localClassDetails, &comm.m_permClassDetails })
            {
                for (auto* record : *table)
                {
                    if (record == nullptr || record->jniName != classJNIName)
                        continue;

                    for (auto& method : record->methods)
                        if (method.methodInfo.methodName == methodName && method.signature.isNotEmpty())
                            signatures.add (method.signature);

                    return true;
                }
            }
        }

        return apiClasses.GetMethodSignatures (classJNIName, methodName, signatures);
    }

    bool GetValueOfLocalVariable (const TLocation&, juce::int64, CJavaVariable*) override { return false; }
    bool GetVariablesForClass (juce::int64, juce::OwnedArray<CJavaVariable>&, bool) override { return false; }

private:
    /** Makes view hold the tables' records, then the extra records whose JNI name none of them
        has; left as it is when that is what it holds, so that a caller walking it is not upset
        by a nested look-up. The caller holds the debugger's lock. */
    static void Refresh (juce::Array<TJDWPClassDetails*>& view,
                         std::initializer_list<const juce::OwnedArray<TJDWPClassDetails>*> tables,
                         const juce::Array<TJDWPClassDetails*>* extra)
    {
        juce::Array<TJDWPClassDetails*> wanted;

        for (auto* table : tables)
            for (auto* record : *table)
                wanted.add (record);

        if (extra != nullptr)
        {
            for (auto* record : *extra)
            {
                auto known = record == nullptr || std::any_of (wanted.begin(), wanted.end(),
                                                               [record] (const TJDWPClassDetails* d) {
                                                                   return d != nullptr && d->jniName == record->jniName;
                                                               });

                if (! known)
                    wanted.add (record);
            }
        }

        if (wanted != view)
            view.swapWith (wanted);
    }

    CDebugComm& comm;
    CAPIClassDetails& apiClasses;
    mutable juce::Array<TJDWPClassDetails*> localView, permView;

    JUCE_DECLARE_NON_COPYABLE (CDebuggerClassLink)
};
