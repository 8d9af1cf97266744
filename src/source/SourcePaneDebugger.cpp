// The source pane's side of the debugger: starting and stopping sessions, gutter breakpoints,
// their storage in the project, and the session events that mark where execution stopped.
#include "SourcePane.h"
#include "code_editor/CodeEditorGlobals.h"
#include "source/ClassParser.h"
#include "prefs/LogLine.h"

namespace
{
// UpdateBreakpointsFromSourceValueTree compares its fileKey with this text. Any other key leaves
// the breakpoints of the module's editor alone.
const char* const mainSourceFileKey = "main source file";

const int keywordTokenType = 2;
const int identifierTokenType = 4;

// The binary name of the innermost class of the outline that holds the line, nested classes
// joined with "$"; empty when no class holds it.
juce::String BinaryClassNameAtLine (int line, const juce::Array<TParsedClassInfo>& classes)
{
    // Points into the caller's outline and moves one level down with each nested class found, so
    // the outline must stay unchanged while the search runs.
    const TParsedClassInfo* current = nullptr;

    for (auto& candidate : classes)
    {
        // The range runs from the line of the opening bracket to that of the closing one, both
        // included. A class header written above its bracket therefore belongs to the enclosing
        // class, or to none.
        if (candidate.bIsClass && candidate.startBracketLineNumber <= line && line <= candidate.endBracketLineNumber)
        {
            current = &candidate;
            break;
        }
    }

    if (current == nullptr)
        return {};

    auto name = current->name;

    for (bool deeper = true; deeper;)
    {
        deeper = false;

        for (auto& child : current->children)
        {
            if (child.bIsClass && child.startBracketLineNumber <= line && line <= child.endBracketLineNumber)
            {
                name << "$" << child.name;
                current = &child;
                deeper = true;
                // The level has changed, so the loop over the old level's children must end here.
                // The next pass starts on the children of the new current.
                break;
            }
        }
    }

    return name;
}

// The class outline of an editor's token lines.
juce::Array<TParsedClassInfo> ParseOutline (const juce::OwnedArray<CKorvaleCodeEditorLine>& lines)
{
    // A local parser leaves the component's own getClassParser() result untouched. The lines must
    // not change during the parse, which is why OnBreakpointChanged calls this with the token lock
    // held.
    CClassParser parser;
    parser.Parse (lines, false);

    juce::Array<TParsedClassInfo> outline;

    for (auto& record : parser.classes)
        outline.add (record);

    return outline;
}
} // namespace

//==============================================================================
juce::String CSourcePane::GetModuleFullClassName() const
{
    // Slot 0 belongs to the module's editor, since AddJavaFile inserts from index 1 on. An
    // OwnedArray returns null for an index out of range, so an empty pane gives an empty name.
    auto* editor = editors[0];
    return editor != nullptr ? editor->classSignature : juce::String();
}

juce::String CSourcePane::GetModulePackageName() const
{
    auto* module = GetModule();
    return module != nullptr ? module->GetModulePackageName() : juce::String();
}

TLocation CSourcePane::GetCurrentExecutionLocation() const
{
    // The location is written by the session events and read by ShowExecutionLocation, so it is
    // copied as a whole under its lock and a reader never gets a half-written one.
    const juce::ScopedLock lock (locationLock);
    return currentExecutionLocation;
}

void CSourcePane::SetCurrentExecutionLocation (const TLocation& location)
{
    const juce::ScopedLock lock (locationLock);
    currentExecutionLocation = location;
}

int CSourcePane::GetLineNumberInfoFromLocation (const TLocation& location, juce::String& className,
                                                juce::String& methodName, int& line, bool translate)
{
    return debugComm->GetLineNumberInfoFromLocation (location, className, methodName, line, translate);
}

//==============================================================================
void CSourcePane::InitializeDebugging (bool)
{
    // A run as the debugger's client starts no session of its own and leaves the flags below as
    // they were.
    if (globalsServer != nullptr && globalsServer->IsRunningAsDebuggerClient())
        return;

    bDebuggingUnderway = true;
    bExecutionPaused = false;

    {
        // The package is fetched before the lock is taken, which keeps the locked part down to the
        // assignment. The prefix is the start of a JNI signature: "com.acme.app" becomes
        // "Lcom/acme/app", and an empty package gives an empty prefix rather than a bare "L".
        auto package = GetModulePackageName();
        const juce::ScopedLock lock (debugComm->m_debuggerLock);
        debugComm->m_classPrefix =
            package.isEmpty() ? juce::String() : ("L" + package.replaceCharacter ('.', '/')).trimCharactersAtEnd (";");
    }

    // The session connects to the agent that waits for it; two seconds at most.
    if (! debugComm->isThreadRunning())
        debugComm->StartSession (2000);

    // This comes after the session start because ResolveEditorClass asks the session for loaded
    // classes and their ids.
    for (auto* editor : editors)
        if (editor != nullptr)
            ResolveEditorClass (*editor);

    if (globalsServer != nullptr && globalsServer->ShouldEditorDisplayTypeTooltips())
        debugComm->UpdateDebuggerBrowseInformation();
}

// Works in three stages: clear what the last session left, read the class and package names from
// the tokens, then ask the session for the ids. Each stage stores its result before the next
// begins, so an early return leaves the editor with what is known so far. A class not loaded yet
// keeps its signature with both ids at 0, and the signature is all that a breakpoint request
// needs.
void CSourcePane::ResolveEditorClass (CCodeEditor& editor)
{
    WriteLogLine ("Entered CCodeEditor::OnDebuggingStarting");
    const auto fallbackPackage = GetModulePackageName();

    {
        // The debugger lock guards the editor's session fields. It is released before the token
        // lock is taken further down, so this method never holds both.
        const juce::ScopedLock lock (debugComm->m_debuggerLock);
        editor.cachedClassVariables.clear (true);
        editor.className = {};
        editor.packageName = {};
        editor.classSignature = {};
        editor.classObjectID = 0;
        editor.referenceTypeID = 0;
    }

    auto* component = editor.component.get();

    if (component == nullptr)
        return;

    juce::String className, packageName;

    {
        const CAutoCriticalSection tokenLock (&component->getTokenLock(), {}, 60000);
        auto& lines = component->getParseLines();
        // The tokens may be older than the text, so they are rebuilt before the search, under the
        // same lock that covers the reading.
        component->rebuildLineTokens (&lines, true);

        // The class name: the first identifier after the first "class" keyword.
        bool afterClassKeyword = false;

        for (auto* row : lines)
        {
            for (auto& token : row->tokens)
            {
                auto text = token.text.trim();

                // The keyword only arms the search; the name is taken from a later token, which
                // may be on a later line. "public final class Main extends Base" gives "Main",
                // because the search ends at the first identifier.
                if (! afterClassKeyword)
                    afterClassKeyword = token.tokenType == keywordTokenType && text == "class";
                else if (token.tokenType == identifierTokenType && text.isNotEmpty())
                    className = text;

                if (className.isNotEmpty())
                    break;
            }

            if (className.isNotEmpty())
                break;
        }

        // Without a class name there is no signature to build, so the fields stay as cleared
        // above.
        if (className.isEmpty())
            return;

        // The package: what follows the first "package" keyword up to ";" or the end of its line.
        for (auto* row : lines)
        {
            int start = -1;

            // The condition on start ends the loop at the first keyword found. The name begins
            // with the token after it.
            for (int i = 0; i < row->tokens.size() && start < 0; ++i)
            {
                auto& token = row->tokens.getReference (i);

                if (token.tokenType == keywordTokenType && token.text.trim() == "package")
                    start = i + 1;
            }

            if (start < 0)
                continue;

            for (int i = start; i < row->tokens.size(); ++i)
            {
                auto text = row->tokens.getReference (i).text;

                if (text.trim() == ";" || text.containsAnyOf ("\r\n"))
                    break;

                // The name arrives in pieces, which are trimmed and joined: "com", ".", "acme"
                // become "com.acme", even with spaces around the dots.
                packageName << text.trim();
            }

            break;
        }
    }

    if (packageName.isEmpty())
        packageName = fallbackPackage;

    // A class of the default package has no package part at all.
    auto dottedName = packageName.isEmpty() ? className : packageName + "." + className;
    // JNI form, as the debugger protocol uses it: package "com.acme" and class "Main" give
    // "Lcom/acme/Main;", and an empty package gives "LMain;".
    auto signature = "L" + dottedName.replaceCharacter ('.', '/') + ";";

    {
        const juce::ScopedLock lock (debugComm->m_debuggerLock);
        editor.className = className;
        editor.packageName = packageName;
        editor.classSignature = signature;
    }

    WriteLogLine ("OnDebuggingStarting: getting ref type ID");
    juce::int64 referenceTypeID = 0;

    // A class the virtual machine has not loaded has no id yet. That is no error here: the names
    // stored above stay in place.
    if (! debugComm->FindLoadedClass (signature, &referenceTypeID))
        return;

    WriteLogLine ("OnDebuggingStarting: getting class object ID");

    if (referenceTypeID == 0)
        return;

    juce::int64 classObjectID = 0;

    if (! debugComm->GetClassIDFromReferenceTypeID (referenceTypeID, classObjectID))
        return;

    // The class's fields, read once per session; a browse-only session shows no values.
    juce::OwnedArray<CJavaVariable> classVariables;

    if (! bBrowseOnly)
        debugComm->GetVariablesForClass (referenceTypeID, classVariables, true);

    {
        // The fields were read into a local array without the lock, so the lock is not held while
        // the session answers. The swap then publishes the ids and the fields together.
        const juce::ScopedLock lock (debugComm->m_debuggerLock);
        editor.referenceTypeID = referenceTypeID;
        editor.classObjectID = classObjectID;
        editor.cachedClassVariables.swapWith (classVariables);
    }

    WriteLogLine ("OnDebuggingStarting: class " + className +
                  ", refTypeID = " + CDebugComm::GetStringFromClassID (referenceTypeID) +
                  ", classID = " + CDebugComm::GetStringFromClassID (classObjectID));
}

// Must run on the message thread, because ClearExecutionMarks asserts it. The flags drop before
// the wait for the debug thread, and the marks go last, once that wait is over.
void CSourcePane::StopDebugging()
{
    bDebuggingUnderway = false;
    bBrowseOnly = false;
    bExecutionPaused = false;

    if (debugComm->isThreadRunning())
        debugComm->StopDebugThread (2000);

    ClearExecutionMarks();
    repaint();
}

void CSourcePane::ClearExecutionMarks()
{
    JUCE_ASSERT_MESSAGE_THREAD

    for (auto* editor : editors)
    {
        // Every line of every editor is cleared, so no caller has to remember where the last mark
        // was.
        for (int i = 0; i < editor->document.getNumLines(); ++i)
            if (auto* line = editor->document.getLineObject (i))
                line->isExecutionLine = false;

        if (editor->component != nullptr)
            editor->component->repaint();
    }
}

//==============================================================================
void CSourcePane::OnBreakpointChanged (int line, bool set, CCodeEditor* editor)
{
    // Comes before the checks below: a changed breakpoint alters the project whether or not a
    // session runs.
    if (globalsServer != nullptr)
        globalsServer->SetProjectDirty (true);

    // Changes made while no session runs are sent when the next run starts.
    if (editor == nullptr || ! IsDebuggingUnderway() || line < 0 || line >= editor->document.getNumLines() ||
        editor->document.getLineObject (line) == nullptr || editor->component == nullptr)
        return;

    auto* component = editor->component.get();
    const CAutoCriticalSection tokenLock (&component->getTokenLock(), {}, 60000);
    // The edit that moved the line may not be in the tokens yet. The rebuild and the outline share
    // one lock, so the outline matches the text at this moment.
    component->rebuildLineTokens (&component->getParseLines(), true);
    auto outline = ParseOutline (component->getParseLines());

    if (set)
    {
        AddBreakpoint (editor, line, outline);
        return;
    }

    // Without a class name, ResolveEditorClass has found no class in this editor and there is no
    // signature to send.
    if (editor->className.isEmpty() || (editor->packageName.isEmpty() && GetModulePackageName().isEmpty()))
        return;

    // A clear is sent for any line: the line may have been allowed when it was set.
    juce::Array<TParsedClassInfo> ownOutline;

    for (auto& record : component->getClassParser().classes)
        ownOutline.add (record);

    auto signature = GetBreakpointClassSignature (*editor, line, ownOutline);
    WriteLogLine ("Remove breakpoint for class <" + signature + ">, line number " + juce::String (line));

    auto request = std::make_unique<TBreakpointRequest>();
    request->className = signature;
    request->line = line;
    request->bAdd = false;
    // The request is handed over to the queue, which owns it from here. This method does not wait
    // for an answer.
    debugComm->QueueRequest (std::move (request));
}

// Queues a request to set a breakpoint unless the component prohibits the line or the editor has
// no resolved class. Both cases return without a message, and the breakpoint mark in the document
// is left as it is.
void CSourcePane::AddBreakpoint (CCodeEditor* editor, int line, const juce::Array<TParsedClassInfo>& outline)
{
    if (editor == nullptr || editor->component == nullptr)
        return;

    auto* component = editor->component.get();

    {
        const CAutoCriticalSection tokenLock (&component->getTokenLock(), {}, 60000);
        // The prohibition test reads the tokens, so they are brought up to date first under the
        // same lock.
        component->rebuildLineTokens (&component->getParseLines(), true);

        if (component->ShouldProhibitBreakpointsAtLine (line, &component->getParseLines()))
            return;
    }

    // The package only gates: the signature found when debugging started already holds it.
    if (editor->className.isEmpty() || (editor->packageName.isEmpty() && GetModulePackageName().isEmpty()))
        return;

    auto signature = GetBreakpointClassSignature (*editor, line, outline);
    WriteLogLine ("Add breakpoint for class <" + signature + ">, line number " + juce::String (line));

    auto request = std::make_unique<TBreakpointRequest>();
    request->className = signature;
    request->line = line;
    request->bAdd = true;
    debugComm->QueueRequest (std::move (request));
}

// Starts from the signature of the editor's class and adds the nested part only if the line is
// inside a nested class. An empty outline, a first entry that is no class, or a line below the end
// of the first class gives the plain signature.
juce::String CSourcePane::GetBreakpointClassSignature (const CCodeEditor& editor, int line,
                                                       const juce::Array<TParsedClassInfo>& outline) const
{
    auto signature = editor.classSignature;

    if (line < 0 || outline.isEmpty() || ! outline.getReference (0).bIsClass ||
        outline.getReference (0).endBracketLineNumber < line)
        return signature;

    auto name = BinaryClassNameAtLine (line, outline);

    // Without a "$" the line is directly in a top-level class or in none, and the editor's own
    // signature stands.
    if (! name.containsChar ('$'))
        return signature;

    // Puts the nested part before the closing semicolon. "Lcom/acme/Main;" with the name
    // "Main$Inner$Deep" gives "Lcom/acme/Main$Inner$Deep;".
    return signature.upToLastOccurrenceOf (";", false, false) + name.fromFirstOccurrenceOf ("$", true, false) + ";";
}

//==============================================================================
void CSourcePane::UpdateBreakpointsFromSourceValueTree (const juce::String& fileKey, const juce::ValueTree& moduleCode)
{
    if (! editors.isEmpty() && fileKey == mainSourceFileKey)
        editors.getFirst()->UpdateBreakpointsFromSourceValueTree (moduleCode);
}

void CSourcePane::UpdateBreakpointsValueTreesForExtraJavaFiles (const juce::ValueTree& extraFiles)
{
    // A ValueTree is a handle on shared data, so changes to this loop copy reach the caller's
    // tree. A record with no open editor is skipped and keeps its stored breakpoints.
    for (auto file : extraFiles)
    {
        auto* editor = FindEditor (GetExtraFileID (file));

        if (editor == nullptr)
            continue;

        auto node = file.getChildWithName ("extra file breakpoints");

        if (node.isValid())
        {
            // The old entries go first, or each save would add the same breakpoints again.
            // Counting down keeps the remaining indexes valid, and the null undo manager keeps
            // these changes out of undo.
            for (int i = node.getNumChildren(); --i >= 0;)
                node.removeChild (i, nullptr);
        }
        else
        {
            node = juce::ValueTree ("extra file breakpoints");
            file.appendChild (node, nullptr);
        }

        for (int i = 0; i < editor->document.getNumLines(); ++i)
        {
            auto* line = editor->document.getLineObject (i);

            if (line == nullptr || ! line->hasBreakpoint)
                continue;

            juce::ValueTree breakpoint ("a breakpoint");
            breakpoint.setProperty ("line number", i, nullptr);
            // The text is stored beside the number so that AddJavaFile can tell on loading whether
            // the line is still the same one.
            breakpoint.setProperty ("line text", line->text, nullptr);
            node.appendChild (breakpoint, nullptr);
        }
    }
}

//==============================================================================
void CSourcePane::OnBreakpointHit (const TLocation& location, juce::Uuid breakpointID)
{
    bool atConstructor = false;

    {
        // The id is shared with the session and is read under its lock. A null breakpoint id never
        // counts as the constructor's, even if that one is not set.
        const juce::ScopedLock lock (debugComm->m_debuggerLock);
        atConstructor = ! breakpointID.isNull() && breakpointID == debugComm->m_constructorBreakpointUuid;
    }

    if (atConstructor)
    {
        // The module object exists from here on: its id lets the views show its fields. The
        // developer never sees this stop.
        TMemberVariables locals;
        debugComm->GetLocalVariables (location, locals, false);
        CJavaVariable* self = nullptr;

        for (auto* variable : locals.variables)
            if (variable->fieldName == "this")
                self = variable;

        if (self != nullptr)
        {
            TCallStack stack;

            // The conditions run in order: the stack supplies the frame, the frame supplies the
            // value, and only then is objectID tested. If one fails, the ids stay unchanged, but
            // the program is still resumed below.
            if (debugComm->GetCallStack (location.threadID, stack, 100) && ! stack.frames.isEmpty() &&
                debugComm->GetValueOfLocalVariable (location, stack.frames.getFirst()->frameID, self) &&
                self->objectID != 0 && ! editors.isEmpty())
            {
                {
                    const juce::ScopedLock lock (debugComm->m_debuggerLock);
                    editors.getFirst()->classObjectID = self->objectID;
                }

                if (globalsServer != nullptr)
                    globalsServer->SetProjectModuleDebuggerObjectID (self->objectID);
            }
        }

        debugComm->ClearSingleStepRequests();
        debugComm->ClearCallStackRequestQueue();
        // Resumes without setting bExecutionPaused or telling the listeners. A resume event that
        // follows finds the flag false and is dropped by OnExecutionResumed.
        debugComm->SendHeaderOnlyMessage (JDWP::CommandSet::VirtualMachine, JDWP::VirtualMachine::Resume, ltResume);
        return;
    }

    bExecutionPaused = true;

    {
        // The location is stored before the message and the listener calls, so whoever reacts to
        // them reads the new stop and not the previous one.
        const juce::ScopedLock lock (locationLock);
        currentExecutionLocation = location;
    }

    sendActionMessage (executionStoppedMessage);
    listeners.Call ([&] (Listener& l) { l.OnBreakpointHit (location); });
}

void CSourcePane::OnStepCompleted (const TLocation& location)
{
    bExecutionPaused = true;

    {
        const juce::ScopedLock lock (locationLock);
        currentExecutionLocation = location;
    }

    sendActionMessage (executionStoppedMessage);
    listeners.Call ([&] (Listener& l) { l.OnStepCompleted (location); });
}

void CSourcePane::OnExecutionPaused()
{
    bExecutionPaused = true;

    {
        const juce::ScopedLock lock (locationLock);
        // A plain pause brings no location, so the old one is reset; otherwise the place of the
        // last stop would pass for the current one.
        currentExecutionLocation = TLocation();
    }

    listeners.Call ([] (Listener& l) { l.OnExecutionPaused(); });
    sendActionMessage (repaintMessage);
}

void CSourcePane::OnExecutionResumed()
{
    // Only a resume from a stop is news.
    if (! bExecutionPaused.exchange (false))
        return;

    sendActionMessage (repaintMessage);
    listeners.Call ([] (Listener& l) { l.OnExecutionResumed(); });
}

void CSourcePane::OnCachedCallStackReplyReceived (juce::int64 threadID)
{
    listeners.Call ([&] (Listener& l) { l.OnCachedCallStackReply (threadID); });
}

//==============================================================================
void CSourcePane::ShowExecutionLocation()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! IsDebugExecutionPaused())
        return;

    juce::String className, methodName;
    int line = -1;

    // The mark of the last stop goes even when the new one is in no editor (a step out into code
    // the project does not hold).
    ClearExecutionMarks();

    // Only the result 3 counts as a usable class and line. With any other result the old marks are
    // gone and no new one is set.
    if (GetLineNumberInfoFromLocation (GetCurrentExecutionLocation(), className, methodName, line, false) != 3)
        return;

    // A nested or anonymous class lives in the source of its outermost class.
    auto outerSignature =
        className.containsChar ('$') ? className.upToFirstOccurrenceOf ("$", false, false) + ";" : className;

    for (auto* editor : editors)
    {
        if (editor->classSignature != outerSignature)
            continue;

        if (auto* lineObject = editor->document.getLineObject (line - 1))
            lineObject->isExecutionLine = true;

        BringEditorToTop (editor, false);

        if (editor->component != nullptr)
        {
            editor->component->MoveCaretToLineNumber (line - 1);
            editor->component->repaint();
        }

        return;
    }
}
