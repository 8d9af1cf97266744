/*
 * Shows a debug session as an output list, two variable trees and a threads pane that share one
 * body, of which the selected tab shows one. Requests such as starting, stopping or printing are
 * posted as action messages to the pane itself, so the views change on the message thread in
 * actionListenerCallback. A start builds the class tree from the server's cached variables, and
 * the locals tree is built or refreshed for the selected frame while the program is paused. Tree
 * rows hold plain pointers to records owned by the tree's variables array or by the pane, so rows
 * must be deleted before their records.
 */
#include "OutputPane.h"
#include "prefs/LogLine.h"
#include "core/CommandIDs.h"
#include "debugger/AutoCriticalSection.h"
#include "debugger/DebugComm.h"
#include "designer_ui/mdLookAndFeel.h"
#include "designer_ui/mdUtilities.h"

namespace OutputPaneNames
{
const juce::Identifier item ("Item");
const juce::Identifier name ("name");
const juce::Identifier type ("type");
const juce::Identifier variableUuid ("variable uuid");
const juce::Identifier variablePtr ("variable ptr");
const juce::Identifier superclass ("superclass");
const juce::Identifier variablePlaceholder ("variable placeholder");
const juce::Identifier preventExpansion ("prevent expansion");
const juce::Identifier needsVarsLookedUp ("needs vars looked up");

// The bar is taller during a session, when it also holds the resume and step buttons.
const int titleBarHeight = 20;
const int debuggingTitleBarHeight = 26;

// Searches the records, their super chains and class variables at every depth.
CJavaVariable* FindDeep (CJavaVariable* record, const juce::Uuid& id)
{
    // Each level is compared first, then its fields with all that lies below them, then the next
    // super level. A null record skips the loop and gives nullptr.
    for (auto* level = record; level != nullptr; level = level->super.get())
    {
        if (level->variableUuid == id)
            return level;

        for (auto* child : level->classVars)
            if (child != nullptr)
                if (auto* found = FindDeep (child, id))
                    return found;
    }

    return nullptr;
}
} // namespace OutputPaneNames

namespace names = OutputPaneNames;

//==============================================================================
TVariablesTree::~TVariablesTree()
{
    // The root goes first, because DeleteRootItem needs the view to detach it.
    DeleteRootItem();
    treeView.reset();
}

void TVariablesTree::DeleteRootItem()
{
    // A JUCE TreeView does not own its root item. It has to let go of the root before the delete,
    // or it would keep a dangling pointer.
    if (treeView != nullptr)
        treeView->setRootItem (nullptr);

    delete rootItem;
    rootItem = nullptr;
}

//==============================================================================
COutputPane::COutputPane (CGlobalsServer* server) : CBasePane (server, 100, 100, "output"), threadsSubPane (server)
{
    titleBar.titleText = juce::translate ("tab:output");

    // The pane also works without a server or a look-and-feel manager and then keeps the default
    // look.
    auto* lookAndFeel = server != nullptr ? server->GetLookAndFeelManager() : nullptr;

    if (lookAndFeel != nullptr)
        setLookAndFeel (lookAndFeel);

    for (auto* properties : { &outputList.properties, &outputList.GetModel()->properties })
    {
        properties->fontName = juce::Font::getDefaultMonospacedFontName();
        properties->fontHeight = 13.0f;
    }

    outputList.AddListener (this);
    // The pane listens to itself: what it sends with sendActionMessage comes back later on the
    // message thread.
    addActionListener (this);

    body.addAndMakeVisible (outputList);
    // Added without being made visible; the threads tab shows it.
    body.addChildComponent (threadsSubPane);
    threadsSubPane.AddListener (this);

    resized();

    if (lookAndFeel != nullptr)
        lookAndFeel->SetListboxCustomColors (&outputList);

    // Creating a view also makes it visible, so both are hidden again and the output list is what
    // shows at first.
    CreateClassTreeViewIfNeeded();
    CreateLocalsTreeViewIfNeeded();
    classTree.treeView->setVisible (false);
    localsTree.treeView->setVisible (false);
}

COutputPane::~COutputPane()
{
    // Undoes the constructor's registrations, then deletes the roots while the records their rows
    // point to still exist.
    removeActionListener (this);
    threadsSubPane.RemoveListener (this);
    outputList.RemoveListener (this);
    localsTree.DeleteRootItem();
    classTree.DeleteRootItem();
    setLookAndFeel (nullptr);
}

CDebugComm* COutputPane::Debugger() const
{
    // Null when there is no server; callers check the result before using it.
    return globalsServer != nullptr ? globalsServer->GetDebuggerComm() : nullptr;
}

//==============================================================================
void COutputPane::AddOutputString (const juce::String& text)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto normalised = text.replace ("\n\r", "\n").replace ("\r\n", "\n");

    if (normalised.isEmpty())
        return;

    juce::StringArray lines;
    // Both characters break lines, so without the replacement above "a\r\nb" would give an empty
    // row between "a" and "b". A text that ends in a line break still adds an empty last row.
    lines.addTokens (normalised, "\n\r", {});

    auto* model = outputList.GetModel();

    for (auto& line : lines)
    {
        // Logged before the model is checked, so the text reaches the log even when there is no
        // list to show it.
        WriteLogLine ("Output: " + line, TWithoutLogger::drop);

        if (model == nullptr)
            continue;

        const auto row = model->AppendItem (line, juce::Uuid(), nullptr);
        outputList.RequestUpdateContent();
        outputList.scrollToEnsureRowIsOnscreen (row);
    }
}

void COutputPane::PostOutputString (const juce::String& text)
{
    // Can be called off the message thread. The text arrives later in the last branch of
    // actionListenerCallback, which passes it to AddOutputString or drops it.
    sendActionMessage (text);
}

juce::String COutputPane::GetOutputPaneString (int row) const
{
    auto* model = outputList.GetModel();

    // A row outside the list, negative ones included, gives an empty string.
    if (model == nullptr || ! juce::isPositiveAndBelow (row, model->rows.size()))
        return {};

    auto* record = model->rows.getUnchecked (row);
    return record != nullptr ? record->text : juce::String();
}

juce::StringArray COutputPane::GetOutputLines() const
{
    juce::StringArray lines;

    for (auto* row : outputList.GetModel()->rows)
        lines.add (row->text);

    return lines;
}

// Only posts the request, so it returns before the tabs and trees exist. The argument has no
// effect.
void COutputPane::InitializeDebugging (bool)
{
    sendActionMessage (initDebuggingMessage);
}

// Posted like the start, so a stop sent after a start is also handled after it.
void COutputPane::StopDebugging()
{
    sendActionMessage (stopDebuggingMessage);
}

void COutputPane::SetProjectModuleDebuggerObjectID (juce::int64 id)
{
    // On the message thread the id is set at once, so code that runs next already sees it.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        classTree.objectID = id;
        return;
    }

    // The pane may be deleted before the callback runs; the SafePointer is null then and the id is
    // dropped.
    juce::MessageManager::callAsync (
        [safeThis = juce::Component::SafePointer<COutputPane> (this), id]
        {
            if (safeThis != nullptr)
                safeThis->classTree.objectID = id;
        });
}

// Only stores the frame. ShowLocalsTab and the value updates read from it when they next run.
void COutputPane::SetSelectedFrame (const TLocation& location, juce::int64 frameID)
{
    selectedFrameLocation = location;
    selectedFrameID = frameID;
}

//==============================================================================
void COutputPane::CreateClassTreeViewIfNeeded()
{
    if (classTree.treeView != nullptr)
        return;

    classTree.treeView = std::make_unique<CVariablesTreeView> ("class tab", GetGlobalsServer());
    body.addAndMakeVisible (classTree.treeView.get());
    // A new view has no size yet, so the layout runs again to give it the body's area.
    OnBodyResized();
}

void COutputPane::CreateLocalsTreeViewIfNeeded()
{
    if (localsTree.treeView != nullptr)
        return;

    localsTree.treeView = std::make_unique<CVariablesTreeView> ("locals tab", GetGlobalsServer());
    body.addAndMakeVisible (localsTree.treeView.get());
    OnBodyResized();
}

//==============================================================================
void COutputPane::actionListenerCallback (const juce::String& message)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (message == initDebuggingMessage)
    {
        InitializeDebuggingInternal();
    }
    else if (message == stopDebuggingMessage)
    {
        TearDownDebugging();
    }
    else if (message == tabUpdateMessage)
    {
        // Selects the current tab again to refresh what it shows; on the locals tab this reads the
        // values anew.
        OnNewTabSelected (currentTab, {});
    }
    else if (message == updateCallStackMessage)
    {
        // Checked again on delivery, since the program may have resumed or ended after
        // OnCachedCallStackReply posted the message.
        if (globalsServer == nullptr || ! globalsServer->IsDebuggingUnderway() ||
            ! globalsServer->IsDebugExecutionPaused())
            return;

        juce::Uuid rowID;

        {
            // OnCachedCallStackReply writes the id under the same lock. It is copied out so that
            // the lock is not held during the work on the list.
            const juce::ScopedLock lock (callStackLock);
            rowID = callStackRowID;
        }

        auto& list = threadsSubPane.GetThreadList();

        for (int row = 0; row < list.GetModel()->rows.size(); ++row)
        {
            auto* record = list.GetModel()->rows.getUnchecked (row);

            if (record != nullptr && record->id == rowID)
            {
                // Acts as if the thread's row had been selected by hand. If the thread is no
                // longer listed, nothing happens.
                threadsSubPane.OnNewRowSelected (&list, row, rowID, record->text);
                break;
            }
        }
    }
    else if (message == executionPausedMessage)
    {
        SetDebugButtonsEnabled (true);
    }
    else if (message.startsWith (arrayPlaceholderExpandedMessage))
    {
        // The row's id follows the prefix within the message. The message does not say which tree
        // the row is in, so both roots are given the id.
        const auto id = message.substring ((int) strlen (arrayPlaceholderExpandedMessage));

        if (classTree.rootItem != nullptr)
            classTree.rootItem->ExpandArrayForSubItem (id);

        if (localsTree.rootItem != nullptr)
            localsTree.rootItem->ExpandArrayForSubItem (id);
    }
    else
    {
        // A message that is none of the commands above is output text. It is dropped during a
        // background compile or while the browse-only debugger runs.
        if (globalsServer != nullptr &&
            (globalsServer->IsDoingBackgroundCompile() || globalsServer->IsRunningBrowseOnlyDebugger()))
            return;

        AddOutputString (message);
    }
}

//==============================================================================
void COutputPane::ConfigureView (CVariablesTreeView& view)
{
    // Has to run before MakeRootItem, as it clears the view's root.
    view.setRootItem (nullptr);
    // The root only groups the variables, so it stays hidden and its children look like top-level
    // rows.
    view.setRootItemVisible (false);
    view.setDefaultOpenness (false);
    view.setOpenCloseButtonsVisible (true);
    view.setMultiSelectEnabled (false);
}

CVariablesValueTreeItem* COutputPane::MakeRootItem (CVariablesTreeView& view, TVariablesTree& tree)
{
    // The tree owns the root and frees it in DeleteRootItem. Any earlier root must be deleted
    // before this call, because the pointer is overwritten.
    auto* root = new CVariablesValueTreeItem (createTree ("root"), globalsServer);
    root->AddListener (this);
    root->addActionListener (this);
    tree.rootItem = root;
    view.setRootItem (root);
    return root;
}

juce::ValueTree COutputPane::MakeVariableNode (CJavaVariable& record, bool local)
{
    auto node = createTree (record.fieldName);
    // The JNI name stands in when the record has no translated type.
    const auto typeText = record.translatedType.isNotEmpty() ? record.translatedType : record.jniName;

    if (local)
    {
        node.setProperty (names::variableUuid, record.variableUuid.toString(), nullptr);
        // The node keeps the record's address and does not own it, so the record has to outlive
        // the node.
        AddPointerToValueTree (&record, node, names::variablePtr.toString(), nullptr);
        node.setProperty (names::type, typeText, nullptr);
        // Only locals carry this mark; fields are made without it.
        node.setProperty (names::needsVarsLookedUp, true, nullptr);
    }
    else
    {
        node.setProperty (names::type, typeText, nullptr);
        node.setProperty (names::variableUuid, record.variableUuid.toString(), nullptr);
        AddPointerToValueTree (&record, node, names::variablePtr.toString(), nullptr);
    }

    return node;
}

void COutputPane::AttachItem (TVariablesTree& tree, const juce::ValueTree& node, CJavaVariable* record)
{
    // Needs tree.rootItem to exist. The root takes ownership of the item and deletes it along with
    // itself.
    auto* item = new CVariablesValueTreeItem (node, globalsServer);
    item->AddListener (this);
    item->addActionListener (this);
    item->variable = record;
    // Nodes and items form two parallel trees, so both get the new child. A ValueTree is a shared
    // handle, so what the caller later adds to its node is also seen through the item.
    tree.rootItem->GetValueTree().appendChild (node, nullptr);
    tree.rootItem->addSubItem (item);
    item->setOpen (false);
}

bool COutputPane::ClassHasContent (juce::int64 referenceTypeID)
{
    auto* debugComm = Debugger();

    // Without a class id or a debugger nothing can be looked up, and the row counts as having no
    // content.
    if (CJavaVariable::IsBlankID (referenceTypeID) || debugComm == nullptr)
        return false;

    // A superclass is enough: a class without variables of its own can still be opened to show the
    // inherited ones.
    return debugComm->GetNumVariablesForClass (referenceTypeID) > 0 || debugComm->ClassHasSuperClass (referenceTypeID);
}

void COutputPane::ApplyPlaceholderRule (juce::ValueTree& node, CJavaVariable* record)
{
    if (record == nullptr)
        return;

    const auto isArray = CVariablesValueTreeItem::CountsAsArray (record);

    // An array gets a child even when it has no elements, shown as "<empty>". Another record gets
    // one only if its class has content; otherwise its row has nothing to open.
    if (isArray || ClassHasContent (record->referenceTypeID))
        AddPlaceholderChild (node, isArray ? "<empty>" : "");
}

void COutputPane::InitializeDebuggingInternal()
{
    // A second start without a stop between them begins from the idle views.
    if (auto* tabBar = titleBar.GetTabBar(); tabBar != nullptr && tabBar->getNumTabs() > 0)
        TearDownDebugging();

    titleBar.AddTab (juce::translate ("tab:output"));

    const auto className = globalsServer != nullptr ? globalsServer->GetModuleClassName() : juce::String();
    const auto classID = globalsServer != nullptr ? globalsServer->GetClassID (0) : 0;

    // Without a module class the session shows just the output tab, with no trees and no step
    // buttons.
    if (CJavaVariable::IsBlankID (classID) || className.isEmpty())
        return;

    classTree.objectID = classID;
    classTree.referenceTypeID = globalsServer->GetClassReferenceTypeID (0);

    // The order of adding decides each tab's index, and OnNewTabSelected tells the tabs apart by
    // index, so the two must agree.
    titleBar.AddTab (className);
    titleBar.AddTab (juce::translate ("outputTab.locals"));
    titleBar.AddTab (juce::translate ("outputTab.threads"));

    // The old rows go here, before the records they point to are cleared below.
    if (classTree.treeView != nullptr)
        classTree.DeleteRootItem();
    else
        CreateClassTreeViewIfNeeded();

    auto& view = *classTree.treeView;
    view.setVisible (false);
    view.setEnabled (false);

    if (auto* cached = globalsServer->GetCachedVariablesForClass (className))
    {
        if (cached->size() > 1)
        {
            CJavaVariablePointerComparator comparator;
            // Sorts the server's cached array in place; true keeps records that compare equal in
            // their present order.
            cached->sort (comparator, true);
        }

        classTree.variables.clear (true);

        for (auto* record : *cached)
            if (record != nullptr)
                classTree.variables.add (new CJavaVariable (*record));

        ConfigureView (view);
        MakeRootItem (view, classTree);

        auto* debugComm = Debugger();

        // The record is a member of the pane because its row keeps a pointer to it for the whole
        // session.
        if (debugComm != nullptr && debugComm->GetSuperClassInfo (classTree.referenceTypeID, &superClassRecord, true))
        {
            // Brackets set the superclass apart from the fields: a fieldName of "Base" is shown as
            // "[Base]".
            auto node = createTree ("[" + superClassRecord.fieldName + "]");
            node.setProperty (names::type,
                              superClassRecord.translatedType.isNotEmpty() ? superClassRecord.translatedType
                                                                           : superClassRecord.jniName,
                              nullptr);
            // UpdateVisibleVariableValues looks for this mark and then reads the row's fields from
            // the same object as its parent's.
            node.setProperty (names::superclass, true, nullptr);
            node.setProperty (names::variableUuid, superClassRecord.variableUuid.toString(), nullptr);
            AddPointerToValueTree (&superClassRecord, node, names::variablePtr.toString(), nullptr);
            AttachItem (classTree, node, &superClassRecord);

            // A JNI name that starts with "L" is a class signature; such a row can be opened even
            // if the lookup finds no content.
            if (ClassHasContent (superClassRecord.referenceTypeID) || superClassRecord.jniName.startsWith ("L"))
                AddPlaceholderChild (node, {});
        }

        for (auto* record : classTree.variables)
        {
            auto node = MakeVariableNode (*record, false);
            AttachItem (classTree, node, record);
            ApplyPlaceholderRule (node, record);
        }
    }

    for (auto* root : { classTree.rootItem, localsTree.rootItem })
        if (root != nullptr)
            for (int i = 0; i < root->getNumSubItems(); ++i)
                root->getSubItem (i)->setOpen (false);

    threadsSubPane.ClearLists();

    titleBar.height = names::debuggingTitleBarHeight;
    resized();
    repaint();

    // The index ties each button to its command: OnButtonClicked has a table in the same order, so
    // a change here needs one there.
    titleBar.AddTextButton ("resume", debugButtonIds[0]);
    titleBar.AddTextButton ("step in", debugButtonIds[1]);
    titleBar.AddTextButton ("step over", debugButtonIds[2]);
    titleBar.AddTextButton ("step out", debugButtonIds[3]);
    // The buttons stay disabled until executionPausedMessage reports a stop.
    SetDebugButtonsEnabled (false);

    // Lays out once more, now that the title bar has its buttons.
    resized();
}

void COutputPane::TearDownDebugging()
{
    if (auto* tabBar = titleBar.GetTabBar())
    {
        tabBar->clearTabs();
        tabBar->setVisible (false);
    }

    titleBar.repaint();
    titleBar.RemoveAllTextButtons();
    titleBar.height = names::titleBarHeight;
    resized();
    repaint();

    // Another tab may have been showing, and with the tabs gone the user could not get back to the
    // output.
    outputList.setVisible (true);

    if (classTree.treeView != nullptr)
    {
        classTree.treeView->setVisible (false);
        // Rows first, then the records they point to.
        classTree.DeleteRootItem();
        classTree.variables.clear (true);
    }

    if (localsTree.treeView != nullptr)
    {
        localsTree.treeView->setVisible (false);
        localsTree.DeleteRootItem();
    }

    // The next session's first locals tab builds its tree anew.
    localsLocation = TLocation();
    threadsSubPane.ClearLists();
    threadsSubPane.setVisible (false);
}

void COutputPane::SetDebugButtonsEnabled (bool enabled)
{
    for (auto& id : debugButtonIds)
    {
        for (auto* button : titleBar.GetTextButtons())
        {
            if (button != nullptr && button->id == id)
            {
                button->setEnabled (enabled);
                // Leaves only the inner loop, so the search goes on with the next id. An id
                // without a button, as before a session, is skipped.
                break;
            }
        }
    }
}

//==============================================================================
void COutputPane::OnNewTabSelected (int index, const juce::String& name)
{
    // Remembered for tabUpdateMessage, which selects the tab again, and for OnSubTreeOpened, which
    // acts only on the class tab.
    currentTab = index;
    auto show = [] (juce::Component* c, bool visible)
    {
        if (c != nullptr)
            c->setVisible (visible);
    };

    switch (index)
    {
        case outputTab:
            show (classTree.treeView.get(), false);
            show (localsTree.treeView.get(), false);
            show (&outputList, true);
            show (&threadsSubPane, false);
            break;

        case classTab:
            show (classTree.treeView.get(), true);
            show (localsTree.treeView.get(), false);
            show (&outputList, false);
            show (&threadsSubPane, false);
            break;

        case localsTab:
            show (&outputList, false);
            show (&threadsSubPane, false);
            show (classTree.treeView.get(), false);
            // Shows the locals view itself, and only after its values have been read.
            ShowLocalsTab();
            break;

        case threadsTab:
            show (classTree.treeView.get(), false);
            show (localsTree.treeView.get(), false);
            show (&outputList, false);
            show (&threadsSubPane, true);
            break;

        // An unknown index leaves the views as they are, but the base class is still told.
        default:
            break;
    }

    repaint();
    CBasePane::OnNewTabSelected (index, name);
}

void COutputPane::ShowLocalsTab()
{
    const auto paused = globalsServer != nullptr && globalsServer->IsDebugExecutionPaused();

    // Frame values can be read only while the program is stopped. Until then the tab shows the
    // tree it has, or an empty view.
    if (! paused)
    {
        CreateLocalsTreeViewIfNeeded();
        localsTree.treeView->setVisible (true);
        return;
    }

    // The same method's frame keeps its tree; its values are read again, as a stop makes them stale.
    const auto sameMethod = localsTree.treeView != nullptr && localsTree.rootItem != nullptr &&
                            selectedFrameLocation.classID == localsLocation.classID &&
                            selectedFrameLocation.methodID == localsLocation.methodID;

    // A step within one method, say from code index 4 to 9, keeps the rows and what is open in
    // them. Another method, or a missing root, builds the tree anew.
    if (! sameMethod)
    {
        if (localsTree.rootItem != nullptr)
            localsTree.rootItem->SetBatchMode (true);

        // Set before the lookup, yet a failed lookup is still tried again: it leaves no root, and
        // that alone makes sameMethod false next time.
        localsLocation = selectedFrameLocation;

        if (localsTree.treeView != nullptr)
            localsTree.DeleteRootItem();
        else
            CreateLocalsTreeViewIfNeeded();

        auto& view = *localsTree.treeView;
        view.setVisible (false);
        view.setRootItem (nullptr);

        TMemberVariables locals;
        auto* debugComm = Debugger();

        if (debugComm != nullptr && debugComm->GetLocalVariables (selectedFrameLocation, locals, false))
        {
            if (locals.variables.size() > 1)
            {
                CJavaVariablePointerComparator comparator;
                locals.variables.sort (comparator, true);
            }

            // The rows that pointed to the old records were deleted above. The new ones are copied
            // because locals ends with this block while the rows live on.
            localsTree.variables.clear (true);

            for (auto* record : locals.variables)
                if (record != nullptr)
                    localsTree.variables.add (new CJavaVariable (*record));

            ConfigureView (view);
            auto* root = MakeRootItem (view, localsTree);
            root->SetBatchMode (true);

            for (auto* record : localsTree.variables)
            {
                auto node = MakeVariableNode (*record, true);
                auto* item = new CVariablesValueTreeItem (node, globalsServer);
                item->AddListener (this);
                item->addActionListener (this);
                item->variable = record;
                root->GetValueTree().appendChild (node, nullptr);
                root->addSubItem (item);
                // The node is already in the tree; the placeholder still reaches the item, which
                // shares the node.
                ApplyPlaceholderRule (node, record);
                item->setOpen (false);
            }

            root->SetBatchMode (false);
            resized();
        }
    }
    else
    {
        for (auto* record : localsTree.variables)
            record->SetValuesOutOfDate();
    }

    UpdateLocalVariableValues (localsTree.rootItem);

    // Comes after the locals are read, since an array local's value tells which array it now
    // refers to.
    if (localsTree.rootItem != nullptr)
        localsTree.rootItem->UpdateArrayValuesAndSizes();

    CreateLocalsTreeViewIfNeeded();
    localsTree.treeView->repaint();
    // Shown only now, so that old values do not appear while new ones are being read.
    localsTree.treeView->setVisible (true);
}

void COutputPane::OnButtonClicked (juce::Button* button, juce::Uuid id)
{
    // The debug menu's pause item resumes a stopped program.
    const int commands[] = { CommandIDs::pause, CommandIDs::stepIn, CommandIDs::stepOver, CommandIDs::stepOut };

    // Both arrays share the index, so the third button, "step over", sends stepOver. An id that
    // matches none of them goes to the base class.
    for (int i = 0; i < 4; ++i)
    {
        if (id == debugButtonIds[i])
        {
            if (globalsServer != nullptr)
                globalsServer->SendMenuCommand (commands[i]);

            return;
        }
    }

    CBasePane::OnButtonClicked (button, id);
}

void COutputPane::OnNewStackFrameSelected (const TLocation& location, juce::int64 frameID)
{
    // Stored before the listeners are called, so one that refreshes the locals already gets the
    // new frame.
    SetSelectedFrame (location, frameID);
    CallListeners ([&] (Listener& l) { l.OnNewStackFrameSelected (location); });
}

void COutputPane::OnSubTreeOpened (CVariablesValueTreeItem*)
{
    // Whichever row was opened, the whole class tree is updated from its root. Values can be read
    // only during a pause, and the locals tab has its own update.
    if (globalsServer != nullptr && globalsServer->IsDebugExecutionPaused() && currentTab == classTab)
        UpdateVisibleVariableValues (classTree.rootItem, classTree.objectID, classTree.variables);
}

void COutputPane::OnCachedCallStackReply (juce::int64 threadID)
{
    if (globalsServer == nullptr || ! globalsServer->IsDebuggingUnderway() ||
        ! globalsServer->IsDebugExecutionPaused() || CJavaVariable::IsBlankID (threadID))
        return;

    auto* debugComm = Debugger();

    if (debugComm == nullptr)
        return;

    // A null id means that the thread was not found, and then no message is sent.
    juce::Uuid rowID = juce::Uuid::null();

    {
        // Guards the thread list during the search. It is released before callStackLock is taken,
        // so this method never holds both.
        const CAutoCriticalSection lock (&debugComm->m_debuggerLock, {}, 60000);

        for (auto* thread : debugComm->GetThreadInfo()->threads)
        {
            if (thread != nullptr && thread->threadID == threadID)
            {
                rowID = thread->uuid;
                break;
            }
        }
    }

    if (rowID.isNull())
        return;

    {
        const juce::ScopedLock lock (callStackLock);
        callStackRowID = rowID;
    }

    // The row itself is selected on the message thread, when this message arrives.
    sendActionMessage (updateCallStackMessage);
}

//==============================================================================
void COutputPane::OnNewRowSelected (COruListbox* list, int row, juce::Uuid id, const juce::String& text)
{
    // Selections in other lists are not passed on.
    if (list == &outputList)
        CallListeners ([&] (Listener& l) { l.OnNewOutputPaneRowSelected (row, id, text); });
}

void COutputPane::OnListBoxItemClicked (COruListbox* list, int row, const juce::MouseEvent& e)
{
    if (list == nullptr)
        return;

    auto* model = list->GetModel();
    // A click outside the rows still reaches the listeners, with an empty text and a null id.
    juce::String text;
    juce::Uuid id = juce::Uuid::null();

    if (model != nullptr && juce::isPositiveAndBelow (row, model->rows.size()))
    {
        if (auto* record = model->rows.getUnchecked (row))
        {
            text = record->text;
            id = record->id;
        }
    }

    CallListeners ([&] (Listener& l) { l.OnOutputLineClicked (row, id, e, text); });
}

void COutputPane::OnBodyResized()
{
    auto area = body.getLocalBounds();

    // A body without an area keeps the views' former bounds.
    if (area.getWidth() < 1 || area.getHeight() < 1)
        return;

    for (juce::Component* view :
         { static_cast<juce::Component*> (&outputList), static_cast<juce::Component*> (classTree.treeView.get()),
           static_cast<juce::Component*> (localsTree.treeView.get()), static_cast<juce::Component*> (&threadsSubPane) })
        if (view != nullptr)
            view->setBounds (area);
}

//==============================================================================
juce::ValueTree COutputPane::createTree (const juce::String& name)
{
    juce::ValueTree node (names::item);
    node.setProperty (names::name, name, nullptr);
    return node;
}

void COutputPane::AddPlaceholderChild (juce::ValueTree& parent, const juce::String& name)
{
    auto node = createTree (name.isEmpty() ? juce::String ("variable placeholder") : name);
    node.setProperty (names::type, juce::String(), nullptr);
    node.setProperty (names::preventExpansion, true, nullptr);
    // Expansion is prevented during appendChild because ValueTree listeners run inside that call.
    // Once the node is in place, the last line allows expansion.
    node.setProperty (names::variablePlaceholder, true, nullptr);
    parent.appendChild (node, nullptr);
    node.setProperty (names::preventExpansion, false, nullptr);
}

CJavaVariable* COutputPane::GetVariableWithIDInternal (const juce::OwnedArray<CJavaVariable>& records,
                                                       const juce::Uuid& id)
{
    // Checks each record and its direct super, then the fields of both with everything below them.
    // FindDeep differs in that it follows the whole super chain.
    for (auto* record : records)
    {
        if (record == nullptr)
            continue;

        if (record->variableUuid == id)
            return record;

        if (record->super != nullptr && record->super->variableUuid == id)
            return record->super.get();

        if (auto* found = GetVariableWithIDInternal (record->classVars, id))
            return found;

        if (record->super != nullptr)
            if (auto* found = GetVariableWithIDInternal (record->super->classVars, id))
                return found;
    }

    return nullptr;
}

CJavaVariable* COutputPane::FindRecordForRow (const juce::Uuid& id)
{
    // Locals are searched first, then the superclass record, then the class variables; an unknown
    // id gives nullptr.
    for (auto* record : localsTree.variables)
        if (auto* found = names::FindDeep (record, id))
            return found;

    if (auto* found = names::FindDeep (&superClassRecord, id))
        return found;

    for (auto* record : classTree.variables)
        if (auto* found = names::FindDeep (record, id))
            return found;

    return nullptr;
}

void COutputPane::AddVariableSubItemsToTree (juce::ValueTree& parent, CJavaVariable* record)
{
    if (record == nullptr)
        return;

    // The super part comes first, as its own bracketed row above the fields. A super record
    // without a JNI name is left out.
    if (auto* super = record->super.get(); super != nullptr && super->jniName.isNotEmpty())
    {
        const auto typeText = super->translatedType.isNotEmpty() ? super->translatedType : super->jniName;
        auto node = createTree ("[" + typeText + "]");
        node.setProperty (names::type, typeText, nullptr);
        node.setProperty (names::superclass, true, nullptr);
        node.setProperty (names::variableUuid, super->variableUuid.toString(), nullptr);
        AddPointerToValueTree (super, node, names::variablePtr.toString(), nullptr);
        parent.appendChild (node, nullptr);

        // An object and its super part are one object at run time, so the super part takes over
        // the object's id to have its fields read. An id it already has is kept.
        if (super->GetValueLocation() == 0 && record->GetValueLocation() != 0)
            super->objectID = record->GetValueLocation();

        if (ClassHasContent (super->referenceTypeID))
            AddPlaceholderChild (node, "variable placeholder");
    }

    if (record->classVars.size() > 1)
    {
        CJavaVariablePointerComparator comparator;
        // Sorting moves only the pointers in the array, so nodes that hold a record's address stay
        // valid.
        record->classVars.sort (comparator, true);
    }

    for (auto* element : record->classVars)
    {
        if (element == nullptr || element->fieldName.isEmpty())
            continue;

        auto node = MakeVariableNode (*element, false);
        parent.appendChild (node, nullptr);
        ApplyPlaceholderRule (node, element);
    }
}

void COutputPane::RefreshAndExpandArray (CJavaVariable* array, juce::ValueTree& node, int first, int count)
{
    if (array == nullptr)
        return;

    // A first of 0 or less starts over. The nodes go before the records they point to, and from
    // the last to the first, so that removals do not shift the indices still to come.
    if (first < 1)
    {
        for (int i = node.getNumChildren(); --i >= 0;)
            node.removeChild (i, nullptr);

        array->classVars.clear (true);
    }

    // The array may be in either tree, so batch mode is set on both roots, and it is ended on both
    // after the work even when there is no debugger.
    for (auto* root : { localsTree.rootItem, classTree.rootItem })
        if (root != nullptr)
            root->SetBatchMode (true);

    auto* debugComm = Debugger();

    if (debugComm != nullptr)
    {
        // A count below 1 asks for one slice of the default size.
        debugComm->AddArrayElements (array, true, first, count < 1 ? CVariablesValueTreeItem::sliceSize : count);

        auto elementType = array->translatedType.isNotEmpty() ? array->translatedType : array->jniName;
        // All brackets go: "int[]" and "int[][]" both become "int", and the JNI name "[I" becomes
        // "I".
        elementType = elementType.removeCharacters ("[]");
        const auto elementClass = debugComm->GetReferenceID (array);

        // Starts at first so that earlier rows are not added twice: with first 100 and 150 records
        // held, the rows [100] to [149] are added.
        for (int i = juce::jmax (0, first); i < array->classVars.size(); ++i)
        {
            auto* element = array->classVars.getUnchecked (i);

            if (element == nullptr)
                continue;

            // An element without a class id takes the one found for the array.
            // ApplyPlaceholderRule needs it to tell whether the element can be opened.
            if (elementClass != 0 && CJavaVariable::IsBlankID (element->referenceTypeID))
                element->referenceTypeID = elementClass;

            auto child = createTree ("[" + juce::String (i) + "]");
            child.setProperty (names::type, elementType, nullptr);
            child.setProperty (names::variableUuid, element->variableUuid.toString(), nullptr);
            AddPointerToValueTree (element, child, names::variablePtr.toString(), nullptr);
            node.appendChild (child, nullptr);
            ApplyPlaceholderRule (child, element);
        }
    }

    for (auto* root : { localsTree.rootItem, classTree.rootItem })
        if (root != nullptr)
            root->SetBatchMode (false);
}

void COutputPane::UpdateVisibleVariableValues (CVariablesValueTreeItem* item, juce::int64 objectID,
                                               juce::OwnedArray<CJavaVariable>& records)
{
    auto* debugComm = Debugger();

    if (item == nullptr || debugComm == nullptr)
        return;

    // Without an object the rows are read one by one as locals of the selected frame. With one,
    // the fields are read in a single batch.
    if (objectID == 0)
    {
        for (int i = 0; i < item->getNumSubItems(); ++i)
            if (auto* sub = item->GetSubRow (i); sub != nullptr && sub->variable != nullptr)
                debugComm->GetValueOfLocalVariable (selectedFrameLocation, selectedFrameID, sub->variable);
    }
    else
    {
        juce::Array<CJavaVariable*> list;

        for (auto* record : records)
            if (record != nullptr)
                list.add (record);

        debugComm->RetrieveValuesInternalBatch (objectID, list, false);
    }

    for (int i = 0; i < item->getNumSubItems(); ++i)
    {
        auto* sub = item->GetSubRow (i);

        if (sub == nullptr || sub->variable == nullptr || sub->getNumSubItems() == 0)
            continue;

        if (sub->GetValueTree().hasProperty (names::variablePlaceholder))
            continue;

        auto* record = sub->variable;
        auto* only = sub->getNumSubItems() == 1 ? sub->GetSubRow (0) : nullptr;

        // A lone placeholder means the row's real children were never loaded, so there is nothing
        // to update below it. An array that now has elements gets its sub-items refreshed, as it
        // may have been empty before.
        if (only != nullptr && only->GetValueTree().hasProperty (names::variablePlaceholder))
        {
            if (CVariablesValueTreeItem::CountsAsArray (record) && debugComm->NumArrayElements (record, 0) > 0)
                sub->refreshSubItems();

            continue;
        }

        // A superclass row belongs to the same object as its parent, so it passes the same id on.
        // Any other row is an object of its own and passes the id from its record.
        UpdateVisibleVariableValues (
            sub, sub->GetValueTree().hasProperty (names::superclass) ? objectID : record->objectID, record->classVars);
    }
}

void COutputPane::UpdateLocalVariableValues (CVariablesValueTreeItem* item)
{
    auto* debugComm = Debugger();

    if (item == nullptr || debugComm == nullptr)
        return;

    for (int i = 0; i < item->getNumSubItems(); ++i)
    {
        auto* sub = item->GetSubRow (i);

        if (sub == nullptr || sub->variable == nullptr)
            continue;

        auto* record = sub->variable;
        const auto& local = record->javaLocalProperties;

        if (local.type != vtOther)
        {
            const auto at = selectedFrameLocation.codeIndex;

            // Outside its range a local's slot may hold another variable, so it is not read. One
            // first visible at code index 8 is out of scope at 3: it shows that text, counts as up
            // to date, and the rows below it are skipped.
            if (at < local.firstVisibleCodeIndex || at > local.firstVisibleCodeIndex + local.visibleLength)
            {
                record->valueString = juce::translate ("local.outOfScope");
                record->valueUpToDate = true;
                continue;
            }
        }

        // Fields and elements below a local are read with it and by the array refresh; only
        // locals are read from the frame.
        if (local.type == vtOther)
        {
            UpdateLocalVariableValues (sub);
            continue;
        }

        // If the read fails, the record is not marked up to date and the rows below it are left
        // alone.
        if (! debugComm->GetValueOfLocalVariable (selectedFrameLocation, selectedFrameID, record))
            continue;

        record->valueUpToDate = true;

        if (auto* super = record->super.get();
            super != nullptr && record->GetValueLocation() != 0 && super->GetValueLocation() == 0)
        {
            // The super part shares the object, so it gets the id just read from the frame.
            super->objectID = record->GetValueLocation();

            // Strings without text yet, enum constants and direct subclasses of either are read a
            // second time, now that the super part knows its object.
            if ((record->valueString.isEmpty() && record->jniName == CDebugComm::stringSignature) ||
                super->jniName == CDebugComm::stringSignature || record->IsEnumConstant() ||
                super->jniName == CDebugComm::enumSignature)
                debugComm->GetValueOfLocalVariable (selectedFrameLocation, selectedFrameID, record);
        }

        // Goes on below the local with the id already passed to its super part.
        UpdateLocalVariableValues (sub);
    }
}
