// The debugger's browse information: the updater thread, its two class tables, the API classes
// and the tree form the browse-information cache stores.
#include "DebugComm.h"
#include "prefs/LogLine.h"

namespace
{
// Gathered classes with these prefixes belong to a library and go to the permanent table.
const char* const libraryPrefixes[] = { "Ljava/",           "Lkorvale/controllers", "Lkorvale/core",
                                        "Lkorvale/sources", "Lkorvale/utility",     "Lkorvale/processors",
                                        "Lkorvale/effects" };

//==============================================================================
// The cache's tree form of a class record.

juce::ValueTree MethodToTree (const TMethodCombinedInfo& method)
{
    // MethodFromTree finds these nodes and properties by the same literal names, so a name changed
    // here must change there too. The method ID is not stored, as it has meaning only within one
    // run of the virtual machine. The nullptr arguments mean that no undo manager records the
    // changes.
    juce::ValueTree node ("methodInfo");
    node.setProperty ("signature", method.signature, nullptr);

    juce::ValueTree info ("TMethodInfo");
    info.setProperty ("methodName", method.methodInfo.methodName, nullptr);
    info.setProperty ("jniSignature", method.methodInfo.jniSignature, nullptr);
    info.setProperty ("flags", method.methodInfo.flags, nullptr);
    node.appendChild (info, nullptr);

    juce::ValueTree lines ("TMethodLineNumberInfo");
    lines.setProperty ("lowestValidCodeIndex", method.lineNumberInfo.lowestValidCodeIndex, nullptr);
    lines.setProperty ("highestValidCodeIndex", method.lineNumberInfo.highestValidCodeIndex, nullptr);

    for (const auto& line : method.lineNumberInfo.lines)
    {
        juce::ValueTree entry ("TLineInfo");
        entry.setProperty ("lineCodeIndex", line.lineCodeIndex, nullptr);
        entry.setProperty ("lineNumber", line.lineNumber, nullptr);
        lines.appendChild (entry, nullptr);
    }

    node.appendChild (lines, nullptr);

    juce::ValueTree members ("TMemberVariables");
    members.setProperty ("wordsInFrameUsedByArguments", method.memberVariables.argCount, nullptr);

    for (auto* variable : method.memberVariables.variables)
    {
        if (variable == nullptr)
            continue;

        juce::ValueTree child ("CJavaVariable");
        variable->WriteToValueTree (child);
        members.appendChild (child, nullptr);
    }

    node.appendChild (members, nullptr);
    return node;
}

juce::ValueTree ClassToTree (const TJDWPClassDetails& details)
{
    // The node's type is the class name itself, so LoadJavaBrowseInfo cannot pick class nodes by
    // type and takes the name from the jniName property. An Identifier must not be empty;
    // CreateJavaBrowseInfoTree meets that by passing only records whose names start with Ljava.
    juce::ValueTree node{ juce::Identifier (details.jniName) };
    node.setProperty ("jniName", details.jniName, nullptr);

    juce::ValueTree variables ("variables");

    for (auto* variable : details.variables)
    {
        if (variable == nullptr)
            continue;

        // An unnamed field still needs a non-empty node type, hence the fallback. The type is not
        // used on loading, where each child of this node is read as a variable.
        juce::ValueTree child{ juce::Identifier (variable->fieldName.isNotEmpty() ? variable->fieldName : "field") };
        variable->WriteToValueTree (child);
        variables.appendChild (child, nullptr);
    }

    node.appendChild (variables, nullptr);

    juce::ValueTree methods ("methods");

    for (const auto& method : details.methods)
        methods.appendChild (MethodToTree (method), nullptr);

    node.appendChild (methods, nullptr);
    return node;
}

// The inverse of MethodToTree. Children are recognised by type, so their order does not matter,
// unknown ones are skipped, and absent numeric properties are read as 0.
TMethodCombinedInfo MethodFromTree (const juce::ValueTree& node)
{
    TMethodCombinedInfo method;
    method.signature = node.getProperty ("signature").toString();

    for (const auto& child : node)
    {
        if (child.hasType ("TMethodInfo"))
        {
            method.methodInfo.methodName = child.getProperty ("methodName").toString();
            method.methodInfo.jniSignature = child.getProperty ("jniSignature").toString();
            method.methodInfo.flags = (int) child.getProperty ("flags", 0);
        }
        else if (child.hasType ("TMethodLineNumberInfo"))
        {
            auto& lines = method.lineNumberInfo;
            lines.lines.clear();
            lines.lowestValidCodeIndex = (juce::int64) child.getProperty ("lowestValidCodeIndex", 0);
            lines.highestValidCodeIndex = (juce::int64) child.getProperty ("highestValidCodeIndex", 0);

            for (const auto& entry : child)
                if (entry.hasType ("TLineInfo"))
                    lines.lines.add ({ (juce::int64) entry.getProperty ("lineCodeIndex", 0),
                                       (juce::int32) (int) entry.getProperty ("lineNumber", 0) });
        }
        else if (child.hasType ("TMemberVariables"))
        {
            method.memberVariables.argCount = (int) child.getProperty ("wordsInFrameUsedByArguments", 0);
            method.memberVariables.variables.clear (true);

            for (const auto& entry : child)
                if (entry.hasType ("CJavaVariable"))
                    method.memberVariables.variables.add (new CJavaVariable())->ReadFromValueTree (entry);
        }
    }

    return method;
}
} // namespace

// A case-sensitive prefix test that decides the table a gathered record goes to: Ljava/util/List;
// matches, Ljavax/swing/JButton; does not. Entries without a closing slash also match longer names
// that begin the same way.
bool CDebugComm::IsLibraryClass (const juce::String& jniName)
{
    for (auto* prefix : libraryPrefixes)
        if (jniName.startsWith (prefix))
            return true;

    return false;
}

// Starts a fresh gathering, first stopping one still in progress. The wait is at most 20 naps of
// 25 ms, about half a second, and if the old thread outlasts it no new one is started.
void CDebugComm::UpdateDebuggerBrowseInformation()
{
    if (m_bBeingDestroyed)
        return;

    if (auto* server = GetGlobalsServer(); server != nullptr && server->IsChildTestProcessActive())
        return;

    if (m_debugInfoUpdater.isThreadRunning())
    {
        m_bStopBrowseInfoUpdate = true;

        for (int nap = 0; nap < 20 && m_debugInfoUpdater.isThreadRunning(); ++nap)
            juce::Thread::sleep (25);

        if (m_debugInfoUpdater.isThreadRunning())
        {
            // The stop flag stays set, so the old gathering still ends early and commits nothing.
            WriteLogLine ("UpdateDebugBrowseInfo: couldn't kill previous thread");
            return;
        }
    }

    // Cleared only once no updater is running. Clearing it sooner would let the old gathering
    // carry on and commit its outdated records.
    m_bStopBrowseInfoUpdate = false;
    m_debugInfoUpdater.startThread();
}

// Gives the thread about 2 seconds (80 naps of 25 ms) to notice the flag and end by itself. Only
// then does stopThread step in, which ends a thread by force if it outlasts the 1000 ms timeout.
void CDebugComm::StopBrowseInfoUpdater()
{
    m_bStopBrowseInfoUpdate = true;

    for (int nap = 0; nap < 80 && m_debugInfoUpdater.isThreadRunning(); ++nap)
        juce::Thread::sleep (25);

    if (m_debugInfoUpdater.isThreadRunning())
        m_debugInfoUpdater.stopThread (1000);

    m_bStopBrowseInfoUpdate = false;
}

// The updater thread: reads the module class, the classes reachable from it and the methods of
// its super classes, then commits the records to the two tables in one step.
void CDebugComm::CDebugInfoUpdater::run()
{
    if (owner == nullptr)
        return;

    auto& comm = *owner;
    const auto started = juce::Time::getMillisecondCounter();
    auto* server = comm.GetGlobalsServer();
    const auto signature = server != nullptr ? server->GetModuleFullClassName() : juce::String();
    bool successful = false;

    // The records collect in a list local to this thread, so the shared tables stay untouched
    // until the commit. A stop request skips the commit and leaves the previous tables in place.
    if (signature.isNotEmpty())
    {
        juce::OwnedArray<TJDWPClassDetails> gathered;
        juce::int64 classID = 0;

        if (comm.FindLoadedClass (signature, &classID))
            successful = comm.GatherModuleClass (signature, classID, gathered);

        // A module class not loaded yet still commits, which empties the local table.
        if (! comm.m_bStopBrowseInfoUpdate)
            comm.CommitBrowseInfo (gathered, started);
    }

    // Anything but a complete gathering ends a browse-only session: no module name, a class not
    // loaded yet, or a stop request.
    if (! successful && server != nullptr && server->IsRunningBrowseOnlyDebugger())
        server->RequestStopDebugging();
}

// Fills gathered with the module class and the classes its fields, arguments and locals lead to.
// False means the work was stopped, and gathered is then empty, so no partial set is left for the
// caller.
bool CDebugComm::GatherModuleClass (const juce::String& signature, juce::int64 classID,
                                    juce::OwnedArray<TJDWPClassDetails>& gathered)
{
    auto record = std::make_unique<TJDWPClassDetails>();
    record->jniName = signature;
    record->SetReferenceTypeID (classID);
    GetVariablesForClass (classID, record->variables, false);

    for (const auto& method : GetMethodInfoForClass (classID))
    {
        if (m_bStopBrowseInfoUpdate)
        {
            gathered.clear (true);
            return false;
        }

        TMethodCombinedInfo combined;
        combined.methodInfo = method;
        TLocation location;
        // No particular point in the code is meant here, only the method as a whole, so the
        // location has no real code index.
        location.codeIndex = -1;
        location.classID = classID;
        location.methodID = method.methodID;
        GetLocalVariables (location, combined.memberVariables, false);
        record->methods.add (combined);

        // The classes of the method's arguments and locals.
        for (auto* variable : combined.memberVariables.variables)
            GetClassInformation (variable, gathered, 0);
    }

    // From here gathered owns the record. The plain pointer stays valid while GetClassInformation
    // adds more, because an OwnedArray moves only its pointers and not the objects. It must not be
    // used after gathered is cleared.
    auto* moduleRecord = gathered.add (record.release());

    for (int i = 0; i < moduleRecord->variables.size() && ! m_bStopBrowseInfoUpdate; ++i)
        GetClassInformation (moduleRecord->variables.getUnchecked (i), gathered, 0);

    // The loop above also ends on a stop request, so the flag is tested again before the super
    // classes are read into moduleRecord, which the clear deletes.
    if (m_bStopBrowseInfoUpdate)
    {
        gathered.clear (true);
        return false;
    }

    GetSuperClassDetails (classID, moduleRecord);
    return true;
}

// Replaces the local table as a whole but only appends to the permanent one. The lock is held from
// the first removal to the last append, so code that takes it never sees the local table half
// filled.
void CDebugComm::CommitBrowseInfo (juce::OwnedArray<TJDWPClassDetails>& gathered, juce::uint32 startedMs)
{
    const CAutoCriticalSection lock (&m_debuggerLock, {}, 60000);
    const auto permBefore = m_permClassDetails.size();

    for (int i = m_localClassDetails.size(); --i >= 0;)
        m_localClassDetails.remove (i, true);

    while (! gathered.isEmpty())
    {
        // Takes the record out without deleting it; ownership passes to whichever table it is
        // added to.
        auto* record = gathered.removeAndReturn (0);

        if (record != nullptr && IsLibraryClass (record->jniName))
        {
            WriteLogLine ("added " + record->jniName + " to perm browse info array");
            m_permClassDetails.add (record);
        }
        else
        {
            m_localClassDetails.add (record);
        }
    }

    // The unsigned subtraction stays right when the millisecond counter wraps: a start of
    // 4294967290 and an end of 10 give 16.
    WriteLogLine ("<debug> UpdateBrowseInfo took " + juce::String (juce::Time::getMillisecondCounter() - startedMs) +
                  " ms for " + juce::String (m_localClassDetails.size()) + " local classes and " +
                  juce::String (m_permClassDetails.size() - permBefore) + " perm classes");
    sendActionMessage ("debugger browse info updated");
}

//==============================================================================
void CDebugComm::LoadClassDebugInfoFromValueTree (const juce::ValueTree& apiTree, const juce::String& classSignature,
                                                  const juce::ValueTree* extraTree)
{
    // Turns API rows into one class record holding only method names and display signatures; it
    // has no fields, line tables or IDs. The extra tree is optional, and its methods follow those
    // of the API tree.
    auto record = std::make_unique<TJDWPClassDetails>();
    record->jniName = classSignature;

    for (const auto* tree : { &apiTree, extraTree })
    {
        if (tree == nullptr)
            continue;

        for (const auto& row : *tree)
        {
            const auto name = row.getProperty ("function name").toString();
            const auto returnType = row.getProperty ("return type").toString();
            const auto fullSignature = row.getProperty ("full signature").toString();

            // A row lacking either text could not be shown as a method and is skipped. A missing
            // return type is allowed.
            if (name.isEmpty() || fullSignature.isEmpty())
                continue;

            TMethodCombinedInfo method;
            method.methodInfo.methodName = name;
            // A return type of void and a full signature of foo (int x) give "void foo (int x)".
            method.signature = returnType.isNotEmpty() ? returnType + " " + fullSignature : fullSignature;
            record->methods.add (method);
        }
    }

    // Taken only now that the record is complete, so the parsing above does not hold up other
    // users of the tables.
    const juce::ScopedLock lock (m_debuggerLock);
    m_permClassDetails.add (record.release());
}

void CDebugComm::LoadJavaBrowseInfo (const juce::ValueTree& tree)
{
    const auto started = juce::Time::getMillisecondCounter();

    // Records are built without the lock; it is held only for the search and the append.
    for (const auto& classNode : tree)
    {
        auto record = std::make_unique<TJDWPClassDetails>();
        record->jniName = classNode.getProperty ("jniName").toString();

        // getChildWithName gives an invalid tree when the child is absent, and such a tree has no
        // children, so a class node without variables or methods still loads.
        for (const auto& variable : classNode.getChildWithName ("variables"))
            record->variables.add (new CJavaVariable())->ReadFromValueTree (variable);

        for (const auto& method : classNode.getChildWithName ("methods"))
            record->methods.add (MethodFromTree (method));

        const juce::ScopedLock lock (m_debuggerLock);

        // The search and the append share one lock, so no other holder can add the same class in
        // between. A class already in the table keeps its record, and the one just built is freed
        // when the pass ends.
        if (FindPermClass (record->jniName) == nullptr)
            m_permClassDetails.add (record.release());
    }

    WriteLogLine ("LoadJavaBrowseInfo took " + juce::String (juce::Time::getMillisecondCounter() - started) +
                      " ms for " + juce::String (tree.getNumChildren()) + " classes",
                  TWithoutLogger::drop);
}

// Only permanent records go into the cache, and of these only names that start with Ljava. The
// korvale library classes in the same table are left out.
juce::ValueTree CDebugComm::CreateJavaBrowseInfoTree (const juce::String& javaVersion)
{
    juce::ValueTree root ("java browse info");
    const juce::ScopedLock lock (m_debuggerLock);
    WriteLogLine ("Saving java browse info to tree: " + juce::String (m_permClassDetails.size()) + " classes");

    for (auto* details : m_permClassDetails)
        if (details != nullptr && details->jniName.startsWith ("Ljava"))
            root.appendChild (ClassToTree (*details), nullptr);

    // Stored for whoever reads the tree back; LoadJavaBrowseInfo itself does not compare it.
    root.setProperty ("java version", javaVersion, nullptr);
    return root;
}
