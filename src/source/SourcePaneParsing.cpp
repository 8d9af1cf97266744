// The source pane's background parse, its module-functions tree, navigation and saved outlines.
#include "SourcePane.h"
#include "designer_ui/DesignerColourIds.h"
#include "designer_ui/mdLookAndFeel.h"
#include "prefs/LogLine.h"

namespace
{
/** The module's sections, in list order: the number is the index of the section's row id. */
struct TModuleSection
{
    // Indexes sectionIDs and is independent of the position in the table: Notify() is the fourth
    // row but has number 5. Rows can be reordered freely, while a changed number gives the section
    // another id. The numbers run from 0 to 13, so sectionIDs needs at least 14 entries.
    int number;
    const char* rowText;
    // False for method names, which are shown as written in any language. The tooltip is
    // translated either way.
    bool translated;
    // Also the text shown when the translation has no entry for it.
    const char* tooltipKey;

    /** The line key of the marker line just above the user's part of the section. */
    const char* lineKey;
};

// Drives both the building of the rows and the jump to a section, so one new row here serves both.
// Its line key must be the ID value of a line in the module's document, or selecting the row does
// nothing.
const TModuleSection moduleSections[] = {
    { 0, "User Imports", true, "module.UserImports", "user imports" },
    { 1, "Initialize()", false, "module.Initialize", "Initialize.pre-user" },
    { 2, "Destroy()", false, "module.Destroy", "Shutdown.pre-user" },
    { 5, "Notify()", false, "module.Notify", "Notify.pre-user" },
    { 3, "ProcessSample()", false, "module.ProcessSample", "ProcessSample.pre-user" },
    { 4, "ProcessBypassedSample()", false, "module.ProcessBypassedSample", "ProcessBypassedSample.pre-user" },
    { 6, "GetTooltipText()", false, "module.GetTooltipText", "GetTooltipText.pre-user" },
    { 12, "EditComponentValue()", false, "module.EditComponentValue", "EditComponentValue.pre-user" },
    { 11, "OnUndoRedo()", false, "module.OnUndoRedo", "OnUndoRedo.pre-user" },
    { 7, "GetStateInformation()", false, "module.GetStateInformation", "GetStateInformation.pre-user" },
    { 8, "SetStateInformation()", false, "module.SetStateInformation", "SetStateInformation.pre-user" },
    { 9, "GetStateInformationForVariations()", false, "module.GetStateInformationForVariations",
      "GetStateInformationForVariations.pre-user" },
    { 10, "SetStateInformationForVariations()", false, "module.SetStateInformationForVariations",
      "SetStateInformationForVariations.pre-user" },
    { 13, "User Funcs", true, "module.UserArea", "user code and variables" },
};

// Compared with a section's number, not its place in the table, where ProcessBypassedSample()
// stands at index 5.
const int bypassedSampleSection = 4;

// Marks the module editor's record in a saved outline. The loader tests only whether the property
// exists, not its value.
const juce::Identifier mainModuleKey ("main module");
const juce::Identifier lineKeyProperty ("ID");

/** A method's row tooltip: return type, name and the parameters with their names. */
juce::String RowSignature (const TParsedClassInfo& method)
{
    juce::StringArray parameters;

    // A parameter without a name contributes its type alone, so the list can read "double x, int".
    for (auto& p : method.parameters)
        parameters.add (p.name.isEmpty() ? p.type : p.type + " " + p.name);

    // With no return type, as for a constructor, the text starts at the name instead of with a
    // stray space.
    return (method.returnType.isEmpty() ? juce::String() : method.returnType + " ") + method.name + "(" +
           parameters.joinIntoString (", ") + ")";
}
} // namespace

//==============================================================================
void CSourcePane::OnCodeEditorInactivityTimerTriggered (CCodeEditor* editor)
{
    if (editor == nullptr)
        return;

    // A parse still running is let finish; if it outlives the wait, it keeps its editor and no
    // second one starts.
    if (isThreadRunning() && ! waitForThreadToExit (10000))
        return;

    // Set before the thread starts, because run() reads it on that thread. The wait above, up to
    // ten seconds on the calling thread, makes sure no earlier parse is still reading it.
    editorToParse = editor;
    startThread();
}

// Runs one parse and reports it by message rather than touching the tree, since components belong
// to the message thread.
void CSourcePane::run()
{
    // The parse thread: it reads only the editor it was given, which the pane keeps until it ends.
    const auto changed = Reparse (editorToParse);

    // A thread told to stop sends nothing, even though Reparse may already have stored a pending
    // result.
    if (! threadShouldExit())
        sendActionMessage (changed ? parseCompleteMessage : parseUnchangedMessage);
}

// Parses the editor and stages the result for OnParseComplete. Returns true only if it differs
// from the listed result; otherwise, or with no editor component, the pending fields stay as they
// were.
bool CSourcePane::Reparse (CCodeEditor* editor)
{
    if (editor == nullptr || editor->component == nullptr)
        return false;

    // Null when there is no server or it is of another type; the parse then runs with a null debug
    // connection.
    auto* debugLink = globalsServer != nullptr ? dynamic_cast<CCodeEditorGlobals*> (globalsServer) : nullptr;
    editor->component->ParseClassesAndFunctions (nullptr, debugLink != nullptr ? debugLink->GetDebugComm() : nullptr);
    const auto results = editor->component->GetParseResults();

    // Taken only after the parse, so the message thread is not held up by a slow parse when it
    // needs the lock.
    const juce::ScopedLock parseScope (parseLock);

    if (results == listedParseResults)
        return false;

    // The editor is stored with its result, so that OnParseComplete can drop a result whose editor
    // is no longer the current one.
    pendingParseResults.CopyResultsFrom (results);
    pendingEditor = editor;
    return true;
}

// Shows the staged result, then decides about a background compile. The tree is rebuilt only if
// the result changed, its editor is still current and it holds exactly one item, a class; the
// compile check runs in every case.
void CSourcePane::OnParseComplete (bool changed)
{
    JUCE_ASSERT_MESSAGE_THREAD

    {
        const juce::ScopedLock parseScope (parseLock);
        auto* tree = functionsPane != nullptr ? functionsPane->GetModuleFunctionsTree() : nullptr;

        if (changed && tree != nullptr && pendingEditor != nullptr && pendingEditor == currentEditor &&
            pendingParseResults.classes.size() == 1 && pendingParseResults.classes.front().bIsClass)
        {
            // Clearing and refilling would lose the user's place in the list, so the position is
            // put back at the end.
            const auto scrollPosition = tree->getViewport()->getViewPosition();
            tree->Clear();

            if (pendingEditor == GetModuleCodeEditor())
                AddBasicModuleFunctionsToModulePane();

            // Forced, because the tree has just been emptied and an equal result would otherwise
            // return early and leave it so. The callee takes parseLock again, which a
            // juce::CriticalSection allows on the same thread.
            UpdateUserFunctionsList (pendingEditor, pendingParseResults, true);
            tree->getViewport()->setViewPosition (scrollPosition);
        }
    }

    // A debug build in the background lets the browse-only debugger learn the classes that
    // completion and the tooltips use.
    auto* module = GetModule();

    // No compile without completion or a debugger port of at least 1, nor while a child test
    // process is active or the module's code is being generated.
    if (globalsServer == nullptr || ! globalsServer->IsAutoCompleteEnabled() || globalsServer->GetDebuggerPort() < 1 ||
        globalsServer->IsChildTestProcessActive() || (module != nullptr && module->IsGeneratingModuleCode()))
        return;

    auto name = globalsServer->GetCurrentProjectFileName();
    WriteLogLine ("<debug> Starting background compile for " +
                  (name.isEmpty() ? juce::String ("unnamed project") : name));
    Compile (true, true);
}

// Fills the tree for an editor at once, parsing on the calling thread if needed and bypassing the
// pending result. Without force, a result equal to the listed one leaves the tree alone, along
// with its scroll position and open rows.
void CSourcePane::ResetModulePaneForEditor (CCodeEditor* editor, bool force)
{
    auto* tree = functionsPane != nullptr ? functionsPane->GetModuleFunctionsTree() : nullptr;

    if (tree == nullptr || editor == nullptr || editor->component == nullptr)
        return;

    // An editor never parsed yet, or one whose whole source the designer replaced (forced), is
    // parsed now, so that its rows and tooltips follow its text.
    auto parsePending = force;

    if (! parsePending)
    {
        // Guards only the reading of the flag; the block ends, and the lock with it, before the
        // parse starts.
        const juce::ScopedLock tokenScope (editor->component->getTokenLock());
        parsePending = editor->component->getClassParser().bParsePending;
    }

    if (parsePending)
    {
        auto* debugLink = globalsServer != nullptr ? dynamic_cast<CCodeEditorGlobals*> (globalsServer) : nullptr;
        editor->component->ParseClassesAndFunctions (nullptr,
                                                     debugLink != nullptr ? debugLink->GetDebugComm() : nullptr);
    }

    const auto results = editor->component->GetParseResults();

    if (! force && results == GetListedParseResults())
        return;

    tree->Clear();

    if (editor == GetModuleCodeEditor())
        AddBasicModuleFunctionsToModulePane();

    UpdateUserFunctionsList (editor, results, true);
}

//==============================================================================
void CSourcePane::AddBasicModuleFunctionsToModulePane()
{
    auto* tree = functionsPane != nullptr ? functionsPane->GetModuleFunctionsTree() : nullptr;

    if (tree == nullptr)
        return;

    // Empties the whole tree, user rows included, so UpdateUserFunctionsList has to come after
    // this method.
    tree->Clear();

    // The bypassed-sample section exists only in a module that can be bypassed.
    const auto bypassable = globalsServer != nullptr && globalsServer->CanBeBypassed();

    for (auto& section : moduleSections)
    {
        if (section.number == bypassedSampleSection && ! bypassable)
            continue;

        const auto rowText = section.translated ? juce::translate (section.rowText) : juce::String (section.rowText);
        // The empty node carries no bracket lines, so a section row is later found through its
        // line key instead.
        tree->AddItem (sectionIDs[section.number], rowText, juce::translate (section.tooltipKey, section.tooltipKey),
                       tree->GetRootID(), {});
    }
}

// Swaps the user's rows for those of a new result. It relies on listedParseResults being the
// result whose ids are in the tree, and updates both together under the lock.
void CSourcePane::UpdateUserFunctionsList (CCodeEditor* editor, const CClassParser& results, bool force)
{
    auto* tree = functionsPane != nullptr ? functionsPane->GetModuleFunctionsTree() : nullptr;

    if (tree == nullptr)
    {
        WriteLogLine ("UpdateUserFunctionsList: returning, no functions tree view");
        return;
    }

    const juce::ScopedLock parseScope (parseLock);

    if (! force && results == listedParseResults)
        return;

    // The old user rows go by the ids the listed result gave them.
    if (! listedParseResults.classes.empty() && listedParseResults.classes.front().bIsClass)
    {
        // Walks the direct children only: removing a row or a node takes everything nested in it
        // along. After a Clear the lookups find nothing and the loop changes nothing.
        for (auto& child : listedParseResults.classes.front().children)
        {
            if (auto* row = tree->GetTreeViewItemByID (child.uuid); row != nullptr && row->getParentItem() != nullptr)
                row->getParentItem()->removeSubItem (row->getIndexInParent(), true);

            // The row and its node are separate structures, so each is removed on its own.
            if (auto node = tree->GetValueTreeByID (child.uuid); node.isValid() && node.getParent().isValid())
                node.getParent().removeChild (node, nullptr);
        }
    }

    // Zero lets every child through, as wanted for an editor other than the module's.
    auto firstLine = 0;

    if (editor != nullptr && editor == GetModuleCodeEditor())
    {
        firstLine = editor->document.GetLineNumberContainingValue (lineKeyProperty, "user code and variables");

        // Without the marker line the user's part cannot be told from the rest, so no rows are
        // added.
        if (firstLine < 0)
            return;
    }

    // Copied before the rows are made, because the rows take their ids from this copy and the next
    // call removes them by those ids.
    listedParseResults.CopyResultsFrom (results);

    if (! listedParseResults.classes.empty() && listedParseResults.classes.front().bIsClass)
        AddChildrenToModuleTreeView (tree, listedParseResults.classes.front().children, tree->GetRootID(), firstLine);
}

// Adds one level of rows and calls itself for the nested ones. A child is added before its own
// children, since they name its id as their parent.
void CSourcePane::AddChildrenToModuleTreeView (CModuleFunctionsTreeView* view,
                                               const std::vector<TParsedClassInfo>& children, juce::Uuid parentId,
                                               int firstLine)
{
    if (view == nullptr)
        return;

    auto* lookAndFeel = globalsServer != nullptr ? globalsServer->GetLookAndFeelManager() : nullptr;

    for (auto& child : children)
    {
        if (child.lineNumber < firstLine)
            continue;

        juce::ValueTree node (juce::Identifier (child.name.isEmpty() ? "item" : child.name));
        // OnNewModulePaneItemSelected reads these two lines back to find the place to jump to.
        node.setProperty (CModuleFunctionsTreeView::openingBracketLineKey, child.startBracketLineNumber, nullptr);
        node.setProperty (CModuleFunctionsTreeView::closingBracketLineKey, child.endBracketLineNumber, nullptr);

        // Rows of the module's own source stand out from those of extra files.
        if (firstLine >= 1 && lookAndFeel != nullptr)
            node.setProperty ("vt_text_color", lookAndFeel->findColour (moduleTreeEntryTextColourId).toString(),
                              nullptr);

        view->AddItem (child.uuid, child.bIsClass ? child.name : child.name + "()",
                       child.bIsClass ? child.name : RowSignature (child), parentId, node);
        AddChildrenToModuleTreeView (view, child.children, child.uuid, firstLine);
    }

    // Done after the children are in, so that a nested level ends up closed. The root is left as
    // it is.
    if (parentId != view->GetRootID())
        if (auto* row = view->GetTreeViewItemByID (parentId))
            row->setOpen (false);
}

// Returns a copy made under the lock, so the caller can compare it without holding the lock.
CClassParser CSourcePane::GetListedParseResults() const
{
    const juce::ScopedLock parseScope (parseLock);
    return listedParseResults;
}

//==============================================================================
void CSourcePane::OnNewModulePaneItemSelected (juce::Uuid item)
{
    if (currentEditor == nullptr)
        return;

    // Stays -1 when no place is found, and the method then ends without moving anything.
    auto line = -1;
    const TModuleSection* section = nullptr;

    for (auto& s : moduleSections)
        if (section == nullptr && sectionIDs[s.number] == item)
            section = &s;

    // A section row counts only while the module's editor is current. With another editor it falls
    // to the branch below, where its node has no bracket lines, and nothing happens.
    if (currentEditor == GetModuleCodeEditor() && section != nullptr)
    {
        line = currentEditor->document.GetLineNumberContainingValue (lineKeyProperty, section->lineKey);
    }
    else
    {
        auto* tree = functionsPane != nullptr ? functionsPane->GetModuleFunctionsTree() : nullptr;

        if (tree == nullptr)
            return;

        const auto node = tree->GetValueTreeByID (item);

        if (node.isValid() && node.hasProperty (CModuleFunctionsTreeView::openingBracketLineKey) &&
            node.hasProperty (CModuleFunctionsTreeView::closingBracketLineKey))
        {
            const int opening = node[CModuleFunctionsTreeView::openingBracketLineKey];
            const int closing = node[CModuleFunctionsTreeView::closingBracketLineKey];
            // Aims at the line after the opening bracket, or at the bracket's own line if the body
            // has no further lines: 40 and 55 lead to target 41, while 40 and 40 lead to target
            // 40.
            line = closing > opening ? opening : opening - 1;
        }
    }

    if (line < 0)
        return;

    // One past the line found, which for a section is the first line below its marker.
    const auto target = line + 1;

    if (target >= currentEditor->document.getNumLines())
        return;

    auto* editor = currentEditor;
    BringEditorToTop (editor, true);

    if (auto* component = editor->component.get())
    {
        // A range centred on the target comes into view.
        const auto visible = component->getNumLinesOnScreen(), first = component->getFirstLineOnScreen();
        const auto total = editor->document.getNumLines();
        // With 40 visible lines of 200, target 100 gives the range 80 to 120, target 10 gives 0 to
        // 39, and target 190 gives 159 to 199.
        auto r0 = target - visible / 2, r1 = 0;

        if (r0 < 0)
        {
            r0 = 0;
            r1 = visible - 1;
        }
        else if (r0 + visible < total)
        {
            r1 = r0 + visible;
        }
        else
        {
            r1 = total - 1;
            // The floor of zero serves a document shorter than the view: 30 lines with 40 visible
            // would otherwise start at -11.
            r0 = juce::jmax (total - 1 - visible, 0);
        }

        r1 = juce::jmax (r0, r1);

        // Scrolls only as far as needed: up to the range's start if the view begins below it, or
        // down until the range's end is the last visible line.
        if (first > r0)
            component->scrollToLine (r0);
        else if (first + visible <= r1)
            component->scrollToLine (r1 - visible + 1);

        component->MoveCaretToLineNumber (target);
    }
}

//==============================================================================
void CSourcePane::AddSourceCodeParseInfoToValueTree (juce::ValueTree& tree) const
{
    auto* moduleEditor = GetModuleCodeEditor();

    for (auto* editor : editors)
    {
        if (editor == nullptr || editor->component == nullptr)
            continue;

        // Each editor becomes one node named by its id, with one child per parsed class in order.
        juce::ValueTree editorNode (juce::Identifier (editor->editorId.toString()));
        const auto results = editor->component->GetParseResults();

        for (size_t i = 0; i < results.classes.size(); ++i)
        {
            juce::ValueTree record (juce::Identifier (juce::String ((int) i)));
            results.classes[i].SaveToValueTree (record);
            editorNode.appendChild (record, nullptr);
        }

        // The loader finds the module's editor by this mark instead of by id, so its outline is
        // restored even if the id has changed.
        if (editor == moduleEditor)
            editorNode.setProperty (mainModuleKey, "1", nullptr);

        tree.appendChild (editorNode, nullptr);
    }
}

void CSourcePane::InitializeSourceCodeParseInfoFromValueTree (const juce::ValueTree& tree)
{
    for (const auto& editorNode : tree)
    {
        CCodeEditor* target = nullptr;

        if (editorNode.hasProperty (mainModuleKey))
        {
            target = GetModuleCodeEditor();
        }
        else
        {
            juce::MemoryBlock bytes;
            bytes.loadFromHexString (editorNode.getType().toString());
            // The juce::Uuid constructor reads 16 bytes from the pointer. A shorter name is padded
            // with zeros and a longer one cut, so the read stays inside the block.
            bytes.setSize (16, true);
            const juce::Uuid id (static_cast<const juce::uint8*> (bytes.getData()));

            for (auto* editor : editors)
                if (target == nullptr && editor != nullptr && editor->editorId == id)
                    target = editor;
        }

        // An outline whose editor is not open is skipped.
        if (target == nullptr || target->component == nullptr)
            continue;

        // Starts from the editor's current result and replaces only the classes, so its other
        // fields are kept.
        auto results = target->component->GetParseResults();
        results.classes.clear();

        for (const auto& record : editorNode)
            results.classes.emplace_back().LoadFromValueTree (record);

        target->component->SetParseResults (results);
    }
}
