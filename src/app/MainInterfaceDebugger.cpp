// The main interface's side of the debugger: the Debug commands, the start of a debug run, and
// the stops and resumes the source pane reports.
#include "MainInterface.h"
#include "source/ClassParser.h"
#include "core/BoundedFile.h"
#include "core/CommandIDs.h"
#include "core/ValueTreeDataCheck.h"
#include "prefs/AtomicFile.h"
#include "prefs/LogLine.h"
#include "prefs/PlatformPaths.h"

namespace
{
// What the source pane's reports post to the main interface, handled on the message thread.
const char* const breakpointHitAction = "breakpoint hit";
// HandleDebuggerAction matches this text and the breakpoint text above as prefixes and takes the
// rest of the message as the location, so neither may begin another action's text.
const char* const stepCompletedAction = "debug step completed";
// The pause and resume messages carry no location and are compared whole, so nothing may be
// appended to them.
const char* const executionPausedAction = "debug execution paused";
const char* const executionResumedAction = "debug execution resumed";

/** Far above what the stored class and method names of a JDK take. */
constexpr size_t maxBrowseInfoFileBytes = (size_t) 64 << 20;
} // namespace

// The four state queries from here on keep no state of their own: the source pane answers, and
// without a pane the answer is false.
bool CMainInterface::IsDebuggingUnderway() const
{
    return sourcePane != nullptr && sourcePane->IsDebuggingUnderway();
}

bool CMainInterface::IsDebugExecutionUnderway() const
{
    return sourcePane != nullptr && sourcePane->IsDebugExecutionUnderway();
}

bool CMainInterface::IsDebugExecutionPaused() const
{
    return sourcePane != nullptr && sourcePane->IsDebugExecutionPaused();
}

bool CMainInterface::IsRunningBrowseOnlyDebugger() const
{
    return sourcePane != nullptr && sourcePane->IsRunningBrowseOnlyDebugger();
}

// Ends the session in both panes, each of which may be absent. The menus are updated last, after
// both panes have been told.
void CMainInterface::StopDebugging()
{
    if (sourcePane != nullptr)
        sourcePane->StopDebugging();

    if (outputPane != nullptr)
        outputPane->StopDebugging();

    UpdateMenus();
}

// Queues the stop on the message thread and returns before it has happened, so a caller can't
// count on the session being over.
void CMainInterface::RequestStopDebugging()
{
    juce::MessageManager::callAsync (
        [safeThis = juce::Component::SafePointer<CMainInterface> (this)]
        {
            // The interface may be deleted before the queued call runs; the SafePointer is then
            // null and the stop is dropped.
            if (safeThis != nullptr)
                safeThis->StopDebugging();
        });
}

// An empty name means there is no source pane. SetStartOfRunBreakpoints takes an empty name as a
// reason to set no constructor breakpoint.
juce::String CMainInterface::GetModuleFullClassName() const
{
    return sourcePane != nullptr ? sourcePane->GetModuleFullClassName() : juce::String();
}

//==============================================================================
CCodeEditorDebugLink* CMainInterface::GetDebugComm()
{
    // The link of a running debugger is preferred. Otherwise the shared API class details serve,
    // so the result is never null.
    if (sourcePane != nullptr)
        if (auto* link = sourcePane->GetDebuggerClassLink())
            return link;

    return &CAPIClassDetails::GetInstance();
}

//==============================================================================
juce::String CMainInterface::GetJavaBrowseInfoFileName() const
{
    // With the Java version in the name, each version has a cache of its own: version 17.0.2 gives
    // javaBrowseInfo-17.0.2.kmd. An unknown version shares the plain name. Loading and saving both
    // come here for the path, so they agree on the file.
    const auto name = javaVersion.isNotEmpty()
                          ? juce::File::createLegalFileName ("javaBrowseInfo-" + javaVersion + ".kmd")
                          : juce::String ("javaBrowseInfo.kmd");
    return PlatformPaths::GetUserApplicationDataFolder().getFullPathName() + "/Korvale Module Designer/" + name;
}

void CMainInterface::SaveJavaBrowseData()
{
    // A child process neither writes nor loads the cache; LoadJavaBrowseData makes the same test.
    if (sourcePane == nullptr || sourcePane->GetDebugComm() == nullptr || IsRunningAsChildProcess())
        return;

    // The version goes into the call because LoadJavaBrowseData accepts a tree only if its "java
    // version" property equals the current version.
    const auto tree = sourcePane->GetDebugComm()->CreateJavaBrowseInfoTree (javaVersion);
    const juce::File file (GetJavaBrowseInfoFileName());

    // A missing folder is made; a failed write keeps the old cache whole.
    file.getParentDirectory().createDirectory();
    const auto result = AtomicFile::Write (file,
                                           [&tree] (juce::OutputStream& out)
                                           {
                                               tree.writeToStream (out);
                                               return true;
                                           });

    // A failure is logged and not shown to the user: the file is a cache, and its data can be
    // gathered again.
    if (result.failed())
        WriteLogLine ("SaveJavaBrowseData: can't write " + file.getFullPathName() + ": " + result.getErrorMessage());
}

void CMainInterface::LoadJavaBrowseData()
{
    const auto path = GetJavaBrowseInfoFileName();

    if (path.isEmpty())
        return;

    const juce::File file (path);
    juce::MemoryBlock data;

    // A missing file is normal on a first run, so it ends the load without a message, as does one
    // that can't be read within the limit of 64 << 20 = 67108864 bytes.
    if (! file.existsAsFile() || BoundedFile::Read (file, maxBrowseInfoFileBytes, data).failed())
        return;

    // A damaged file, or one of another Java version, is left alone: the debugger gathers anew.
    const auto tree = ValueTreeDataCheck::ReadWhole (data.getData(), data.getSize());

    // The property must be present as well as equal. A missing one reads as an empty string, which
    // would match while javaVersion is itself empty.
    if (! tree.isValid() || ! tree.hasProperty ("java version") || tree["java version"].toString() != javaVersion)
        return;

    if (sourcePane == nullptr || sourcePane->GetDebugComm() == nullptr || IsRunningAsChildProcess())
        return;

    // The data is handed over before the message goes out, so whoever acts on the message finds it
    // in place.
    sourcePane->GetDebugComm()->LoadJavaBrowseInfo (tree);
    sourcePane->sendActionMessage (CSourcePane::browseInfoLoadedMessage);
}

void CMainInterface::UpdateBreakpointsValueTreesForExtraJavaFiles (const juce::ValueTree& extraFiles)
{
    if (sourcePane != nullptr)
        sourcePane->UpdateBreakpointsValueTreesForExtraJavaFiles (extraFiles);
}

//==============================================================================
void CMainInterface::HandleClientReadyForDebugInit()
{
    // The source pane is required and the output pane optional. Both are initialised with the same
    // argument.
    if (sourcePane == nullptr)
        return;

    sourcePane->InitializeDebugging (false);

    if (outputPane != nullptr)
        outputPane->InitializeDebugging (false);

    UpdateMenus();
}

// Works in two parts. First the breakpoint marks of each open editor are collected and passed to
// the source pane; then a breakpoint is put on the module class's constructor, which needs that
// class to be loaded already.
void CMainInterface::SetStartOfRunBreakpoints()
{
    if (sourcePane == nullptr)
        return;

    auto* debugComm = sourcePane->GetDebugComm();

    for (int i = 0; i < sourcePane->GetNumEditors(); ++i)
    {
        auto* editor = sourcePane->GetEditor (i);

        if (editor == nullptr || editor->component == nullptr)
            continue;

        auto* component = editor->component.get();
        // Both lists are filled under the token lock and used after it is released, so they hold
        // copies.
        juce::Array<int> breakpointLines;
        juce::Array<TParsedClassInfo> outline;

        {
            // The lock covers the token rebuild, the parse and the line checks together, so all
            // three work on the same tokens. Its block ends before AddBreakpoint is called.
            const CAutoCriticalSection tokenLock (&component->getTokenLock(), {}, 60000);
            auto& lines = component->getParseLines();
            // The rebuild must precede the parse and the ShouldProhibitBreakpointsAtLine checks,
            // since both read these lines.
            component->rebuildLineTokens (&lines, true);

            CClassParser parser;
            parser.Parse (lines, false);

            // The records are copied out because the parser is destroyed at the end of this block,
            // while the outline is still needed for AddBreakpoint.
            for (auto& record : parser.classes)
                outline.add (record);

            for (int line = 0; line < editor->document.getNumLines(); ++line)
                if (auto* record = editor->document.getLineObject (line); record != nullptr && record->hasBreakpoint)
                    if (! component->ShouldProhibitBreakpointsAtLine (line, &lines))
                        breakpointLines.add (line);
        }

        for (auto line : breakpointLines)
            sourcePane->AddBreakpoint (editor, line, outline);
    }

    // The module object's constructor: its breakpoint resumes at once, having read the object's id.
    auto signature = sourcePane->GetModuleFullClassName();
    juce::int64 classID = 0;

    // Without a class name, or while the class is not loaded, there is no class id to ask methods
    // for. The editors' breakpoints have been added by then.
    if (signature.isEmpty() || ! debugComm->FindLoadedClass (signature, &classID))
        return;

    for (auto& method : debugComm->GetMethodInfoForClass (classID))
    {
        // "<init>" is the name the Java virtual machine gives to constructors. The first one found
        // gets the breakpoint and the loop ends there.
        if (method.methodName != "<init>")
            continue;

        auto table = debugComm->GetLineNumberInfoForMethod (classID, method.methodID);

        TActiveBreakpoint breakpoint;
        breakpoint.className = signature;
        // A class compiled without line information has an empty table, and the line is then -1.
        // The breakpoint doesn't depend on it: code index 0 is the method's first instruction.
        breakpoint.line = table.lines.isEmpty() ? -1 : table.lines.getReference (0).lineNumber;
        breakpoint.codeIndex = 0;
        breakpoint.classID = classID;
        breakpoint.methodID = method.methodID;

        {
            // The uuid is recorded before the request is sent, so it is in place when anything
            // comes back for this breakpoint.
            const juce::ScopedLock lock (debugComm->m_debuggerLock);
            debugComm->m_constructorBreakpointUuid = breakpoint.uuid;
        }

        debugComm->SendAddBreakpointMessage (breakpoint);
        break;
    }
}

//==============================================================================
bool CMainInterface::DoDebugMenuCommand (int id)
{
    // Returns true for any id in the debug range once there is a debug connection, even if the
    // current state made the command do nothing. False means the id is not in the range or there
    // is no connection.
    auto* debugComm = sourcePane != nullptr ? sourcePane->GetDebugComm() : nullptr;

    // The test relies on the debug command ids being one unbroken range from pause to
    // deleteBreakpoints. A new debug command has to lie within it to get past this line.
    if (id < CommandIDs::pause || id > CommandIDs::deleteBreakpoints || debugComm == nullptr)
        return false;

    // The program goes on from a stop. The stop is over before the debugger lock lets the next
    // event through: a reply to the resume may come after the next stop's event. A command that
    // did not reach the program leaves it stopped, and says so.
    auto* pane = sourcePane.get();
    auto notSent = [this]
    {
        if (outputPane != nullptr)
            outputPane->AddOutputString (juce::translate ("dbg.notSent"));
    };

    // The clears come before the send because step requests and queued call stack requests belong
    // to the stop that is ending. The juce lock is reentrant, so what is called here may take it
    // again on this thread.
    auto resume = [debugComm, pane, &notSent]
    {
        const juce::ScopedLock lock (debugComm->m_debuggerLock);
        debugComm->ClearSingleStepRequests();
        debugComm->ClearCallStackRequestQueue();

        // A return of 0xffffffff is taken to mean that the message did not go out. Only a sent
        // resume may mark the program as running.
        if (debugComm->SendHeaderOnlyMessage (JDWP::CommandSet::VirtualMachine, JDWP::VirtualMachine::Resume,
                                              ltResume) == 0xffffffff)
            notSent();
        else
            pane->OnExecutionResumed();
    };

    switch (id)
    {
        // One item serves as a toggle: stopped it resumes, running it sends Suspend, and with no
        // session it does nothing. Sending Suspend does not mark the program as paused here.
        case CommandIDs::pause:
            // The same item resumes while the program is stopped.
            if (IsDebugExecutionPaused())
                resume();
            else if (IsDebuggingUnderway() &&
                     debugComm->SendHeaderOnlyMessage (JDWP::CommandSet::VirtualMachine, JDWP::VirtualMachine::Suspend,
                                                       ltSuspend) == 0xffffffff)
                notSent();
            break;

        case CommandIDs::stop:
            StopDebugging();
            break;

        case CommandIDs::stepIn:
        case CommandIDs::stepOver:
        case CommandIDs::stepOut:
            // A step makes sense only from a stop; while the program runs, the command is ignored.
            if (IsDebugExecutionPaused())
            {
                // Held over both the request and OnExecutionResumed, as in resume above, so that
                // the event ending the step can't be handled before this stop is marked as over.
                const juce::ScopedLock lock (debugComm->m_debuggerLock);

                // The subtraction turns the command into a step type, stepIn giving 0. It relies
                // on the three command ids being consecutive and in the order of TStepType.
                if (debugComm->RequestStepExecution ((TStepType) (id - CommandIDs::stepIn)))
                    sourcePane->OnExecutionResumed();
                else
                    notSent();
            }
            break;

        // Clears the requests in the running program, if there is one, and then the marks in the
        // editors. Without a session just the marks go.
        case CommandIDs::deleteBreakpoints:
        {
            if (IsDebuggingUnderway())
            {
                // Deferred requests are dropped as well, since ClearAllBreakpoints removes just
                // what the program has already been given.
                debugComm->ClearDeferredRequests();
                debugComm->SendHeaderOnlyMessage (JDWP::CommandSet::EventRequest,
                                                  JDWP::EventRequest::ClearAllBreakpoints, ltClearAllBreakpoints);
            }

            bool anyCleared = false;

            for (int i = 0; i < sourcePane->GetNumEditors(); ++i)
            {
                auto* editor = sourcePane->GetEditor (i);

                // A line may have no record, hence the null test before the mark is read.
                for (int line = 0; line < editor->document.getNumLines(); ++line)
                {
                    if (auto* record = editor->document.getLineObject (line);
                        record != nullptr && record->hasBreakpoint)
                    {
                        record->hasBreakpoint = false;
                        anyCleared = true;
                    }
                }

                editor->repaint();

                if (editor->component != nullptr)
                    editor->component->repaint();
            }

            // The project becomes dirty only if a mark was really removed, so the command changes
            // nothing in a project without breakpoints.
            if (anyCleared)
                SetProjectDirty (true);

            break;
        }

        default:
            break;
    }

    UpdateMenus();
    return true;
}

//==============================================================================
void CMainInterface::OnBreakpointHit (const TLocation& location)
{
    // The location is appended with no separator, because HandleDebuggerAction cuts the prefix off
    // by its length. Posting an action message moves the work to the message thread.
    sendActionMessage (breakpointHitAction + sourcePane->GetDebugComm()->GetFriendlyLocationName (location));
}

void CMainInterface::OnStepCompleted (const TLocation& location)
{
    sendActionMessage (stepCompletedAction + sourcePane->GetDebugComm()->GetFriendlyLocationName (location));
}

void CMainInterface::OnExecutionPaused()
{
    sendActionMessage (executionPausedAction);
}

void CMainInterface::OnExecutionResumed()
{
    sendActionMessage (executionResumedAction);
}

// The reply may arrive after the program has gone on. Its frames would then be out of date, so it
// is dropped unless the program is still stopped.
void CMainInterface::OnCachedCallStackReply (juce::int64 threadID)
{
    if (outputPane != nullptr && IsDebuggingUnderway() && IsDebugExecutionPaused())
        outputPane->OnCachedCallStackReply (threadID);
}

CDebugComm* CMainInterface::GetDebuggerComm()
{
    return sourcePane != nullptr ? sourcePane->GetDebugComm() : nullptr;
}

juce::String CMainInterface::GetModuleClassName() const
{
    return moduleDocument != nullptr ? moduleDocument->GetModuleClassName() : juce::String();
}

// The id is read under the debugger lock, and 0 stands for no editor at that index.
juce::int64 CMainInterface::GetClassID (int index) const
{
    auto* editor = sourcePane != nullptr ? sourcePane->GetEditor (index) : nullptr;

    if (editor == nullptr)
        return 0;

    const juce::ScopedLock lock (sourcePane->GetDebugComm()->m_debuggerLock);
    return editor->classObjectID;
}

// Follows GetClassID, lock and 0 included, but for the reference type id, which the editor stores
// separately.
juce::int64 CMainInterface::GetClassReferenceTypeID (int index) const
{
    auto* editor = sourcePane != nullptr ? sourcePane->GetEditor (index) : nullptr;

    if (editor == nullptr)
        return 0;

    const juce::ScopedLock lock (sourcePane->GetDebugComm()->m_debuggerLock);
    return editor->referenceTypeID;
}

// The pointer leads into the editor's own record, so it is good only while that editor exists.
// Names must match exactly. Null means no such editor, which differs from an editor whose list is
// empty.
juce::OwnedArray<CJavaVariable>* CMainInterface::GetCachedVariablesForClass (const juce::String& name)
{
    if (sourcePane == nullptr || name.isEmpty())
        return nullptr;

    for (int i = 0; i < sourcePane->GetNumEditors(); ++i)
        if (auto* editor = sourcePane->GetEditor (i); editor != nullptr && editor->className == name)
            return &editor->cachedClassVariables;

    return nullptr;
}

void CMainInterface::SetProjectModuleDebuggerObjectID (juce::int64 id)
{
    if (outputPane != nullptr)
        outputPane->SetProjectModuleDebuggerObjectID (id);
}

// The location is stored before the message is sent, so that listeners read the newly selected
// frame and not the previous one.
void CMainInterface::OnNewStackFrameSelected (const TLocation& location)
{
    if (sourcePane == nullptr)
        return;

    sourcePane->SetCurrentExecutionLocation (location);
    sourcePane->sendActionMessage (CSourcePane::executionStoppedMessage);
}

// Brings the output pane up to date after a stop: old values are marked, the class tree is
// refreshed, the views are enabled, and then the thread list is rebuilt. The debug connection is
// needed for the threads, so nothing is done without it.
void CMainInterface::RefreshDebuggerViewsOnStop()
{
    auto* debugComm = sourcePane != nullptr ? sourcePane->GetDebugComm() : nullptr;

    if (outputPane == nullptr || debugComm == nullptr)
        return;

    const auto location = sourcePane->GetCurrentExecutionLocation();
    // Frame id 0 is provisional. It is replaced further down by the top frame's id if the stopped
    // thread's call stack is already cached.
    outputPane->SetSelectedFrame (location, 0);

    // Every value shown so far belongs to the previous stop.
    auto& classTree = outputPane->GetClassTree();

    for (auto* record : classTree.variables)
        if (record != nullptr)
            record->SetValuesOutOfDate();

    for (auto* record : outputPane->GetSuperClassRecord().classVars)
        if (record != nullptr)
            record->SetValuesOutOfDate();

    if (auto* root = classTree.rootItem)
    {
        // Batch mode brackets both updates of the tree and must be switched off again on any path
        // added between these lines.
        root->SetBatchMode (true);
        outputPane->UpdateVisibleVariableValues (root, classTree.objectID, classTree.variables);
        root->UpdateArrayValuesAndSizes();
        root->SetBatchMode (false);
    }

    // DisableDebuggerViewsOnResume disabled these two views when the program last went on.
    for (auto* view : { outputPane->GetClassTreeView(), outputPane->GetLocalsTreeView() })
    {
        if (view != nullptr)
        {
            view->setEnabled (true);
            view->repaint();
        }
    }

    // The threads tab: every thread, the stopped one selected with its call stack. The list is
    // made anew at every stop, a pause too (which has no stopped thread): frames of an earlier
    // stop are no longer valid once the program has run on.
    auto& threads = outputPane->GetThreadsSubPane();
    threads.ClearLists();
    threads.ClearSelectedThreadID();
    debugComm->UpdateThreadInfo (location);

    auto& list = threads.GetThreadList();
    // Stays -1 if no listed thread is the stopped one, as after a pause; no row is selected then.
    int stoppedRow = -1;

    {
        // The lock keeps the thread array from changing while it is walked. It is released before
        // the list is updated.
        const juce::ScopedLock lock (debugComm->m_debuggerLock);

        for (auto* thread : debugComm->GetThreadInfo()->threads)
        {
            if (thread == nullptr)
                continue;

            const auto row = list.GetModel()->AppendItem (thread->name, thread->uuid, nullptr);

            if (thread->threadID == location.threadID)
                stoppedRow = row;
        }
    }

    // The list box must learn its new row count before selectRow below, which can't select a row
    // it doesn't know of.
    list.updateContent();
    list.repaint();

    TCallStack stack;

    // Only a cached stack is used here. If it isn't cached yet, the selection stays at frame 0.
    if (location.threadID != 0 && debugComm->GetCachedCallStack (location.threadID, stack) && ! stack.frames.isEmpty())
        outputPane->SetSelectedFrame (location, stack.frames.getFirst()->frameID);

    if (stoppedRow >= 0)
        list.selectRow (stoppedRow);

    outputPane->sendActionMessage (COutputPane::tabUpdateMessage);
    outputPane->sendActionMessage (COutputPane::executionPausedMessage);
}

// The views are disabled but keep their contents; the values in them are marked out of date at the
// next stop.
void CMainInterface::DisableDebuggerViewsOnResume()
{
    if (outputPane == nullptr)
        return;

    for (auto* view : { outputPane->GetClassTreeView(), outputPane->GetLocalsTreeView() })
        if (view != nullptr)
            view->setEnabled (false);

    outputPane->SetDebugButtonsEnabled (false);
    outputPane->GetThreadsSubPane().repaint();
}

// Returns false for a message that is none of the debugger's four, leaving it to the caller. The
// text is composed first, then the views change, and the text is posted last.
bool CMainInterface::HandleDebuggerAction (const juce::String& message)
{
    JUCE_ASSERT_MESSAGE_THREAD

    juce::String text;

    // The rest after the prefix is the location: "breakpoint hit" has 14 characters, so substring
    // (14) of "breakpoint hitFoo.bar" leaves "Foo.bar".
    if (message.startsWith (breakpointHitAction))
        text = juce::translate ("dbg.hitBreakpoint") + message.substring ((int) strlen (breakpointHitAction));
    else if (message.startsWith (stepCompletedAction))
        text = juce::translate ("dbg.step") + message.substring ((int) strlen (stepCompletedAction));
    else if (message == executionPausedAction)
        text = juce::translate ("dbg.paused");
    else if (message == executionResumedAction)
        text = juce::translate ("dbg.resume");
    else
        return false;

    // A client instance runs the debugged module: it comes to the front while its code runs.
    if (message == executionResumedAction)
    {
        DisableDebuggerViewsOnResume();
        SendResumeToClient();
    }
    else
    {
        RefreshDebuggerViewsOnStop();
    }

    if (outputPane != nullptr)
        outputPane->PostOutputString (text);

    UpdateMenus();
    return true;
}
