#pragma once

#include "debugger/DebuggerRecords.h"
#include "debugger/ThreadsSubPane.h"
#include "debugger/VariablesTreeView.h"
#include "debugger/VariablesValueTreeItem.h"
#include "designer_ui/BasePane.h"

/** One variables tab of the output pane: its view, root row and the records it shows. */
struct TVariablesTree
{
    explicit TVariablesTree (const juce::String& treeName) : name (treeName) {}
    ~TVariablesTree();

    /** Takes the root row out of the view and deletes it. */
    void DeleteRootItem();

    CVariablesValueTreeItem* rootItem = nullptr;
    std::unique_ptr<CVariablesTreeView> treeView;
    juce::OwnedArray<CJavaVariable> variables;

    /** Class tab: the module object through which the field values are read; 0 in the locals tab. */
    juce::int64 objectID = 0;

    /** Class tab: the module class's reference type. */
    juce::int64 referenceTypeID = 0;

    juce::String name;

    JUCE_DECLARE_NON_COPYABLE (TVariablesTree)
};

/**
    The output pane: build and run output and the designer's messages as rows of text. While
    debugging its title bar carries four tabs (output, the module class's variables, the selected
    frame's locals, the threads with their call stacks) and the resume and step buttons. Text
    posted from any thread, and the debugger's requests, come back to the pane as action
    messages on the message thread.
*/
class COutputPane : public CBasePane,
                    public COruListbox::Listener,
                    public juce::ActionListener,
                    public juce::ActionBroadcaster,
                    public CThreadsSubPane::Listener,
                    public CVariablesValueTreeItem::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnNewOutputPaneRowSelected (int, juce::Uuid, const juce::String&) {}
        virtual void OnOutputLineClicked (int, juce::Uuid, const juce::MouseEvent&, const juce::String&) {}
        virtual void OnNewStackFrameSelected (const TLocation&) {}
    };

    /** Tab indices. */
    enum
    {
        outputTab = 0,
        classTab = 1,
        localsTab = 2,
        threadsTab = 3
    };

    /** Action messages the pane understands; any other text is output. */
    static constexpr const char* initDebuggingMessage = "%INIT_DEBUGGING%";
    static constexpr const char* stopDebuggingMessage = "%STOP_DEBUGGING%";
    static constexpr const char* tabUpdateMessage = "tab update";
    static constexpr const char* updateCallStackMessage = "update call stack";
    static constexpr const char* executionPausedMessage = "output pane: debug execution paused";
    static constexpr const char* arrayPlaceholderExpandedMessage = "array placeholder expanded.";

    explicit COutputPane (CGlobalsServer* server);
    ~COutputPane() override;

    void AddListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void RemoveListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

    /** Appends the lines of the text, one row each (message thread). */
    void AddOutputString (const juce::String& text);

    /** Any thread: the text is appended, one row per line, on the message thread. */
    void PostOutputString (const juce::String& text);

    /** The text of output row; empty when there is no such row. */
    juce::String GetOutputPaneString (int row) const;

    /** Any thread: builds (tears down) the debugger views on the message thread. */
    void InitializeDebugging (bool);
    void StopDebugging();

    /** The module object's id, through which the class tab reads its values. Any thread. */
    void SetProjectModuleDebuggerObjectID (juce::int64 id);

    /** The JDWP thread: a call stack arrived after its requester had stopped waiting. */
    void OnCachedCallStackReply (juce::int64 threadID);

    /** Make the class-variables (locals) tree view once, visible in the body. */
    void CreateClassTreeViewIfNeeded();
    void CreateLocalsTreeViewIfNeeded();

    COruListbox& GetOutputList() { return outputList; }
    CThreadsSubPane& GetThreadsSubPane() { return threadsSubPane; }
    CVariablesTreeView* GetClassTreeView() const { return classTree.treeView.get(); }
    CVariablesTreeView* GetLocalsTreeView() const { return localsTree.treeView.get(); }
    TVariablesTree& GetClassTree() { return classTree; }
    TVariablesTree& GetLocalsTree() { return localsTree; }
    CJavaVariable& GetSuperClassRecord() { return superClassRecord; }
    int GetCurrentTab() const { return currentTab; }

    /** Where the selected stack frame stands, and its JDWP frame id. */
    const TLocation& GetSelectedFrameLocation() const { return selectedFrameLocation; }
    juce::int64 GetSelectedFrameID() const { return selectedFrameID; }
    void SetSelectedFrame (const TLocation& location, juce::int64 frameID);

    /** The ids of the resume, step-in, step-over and step-out buttons. */
    juce::Uuid GetDebugButtonID (int index) const { return debugButtonIds[index]; }

    /** Enables or disables the four debugger buttons of the title bar. */
    void SetDebugButtonsEnabled (bool enabled);

    /** The output rows as texts, top to bottom. */
    juce::StringArray GetOutputLines() const;

    //==============================================================================
    // Building and refreshing the variables trees.

    static juce::ValueTree createTree (const juce::String& name);
    static void AddPlaceholderChild (juce::ValueTree& parent, const juce::String& name);
    static CJavaVariable* GetVariableWithIDInternal (const juce::OwnedArray<CJavaVariable>& records,
                                                     const juce::Uuid& id);

    /** The record a row of either tab shows, found by its id among the pane's records at every
        depth. */
    CJavaVariable* FindRecordForRow (const juce::Uuid& id);

    void AddVariableSubItemsToTree (juce::ValueTree& parent, CJavaVariable* record);
    void RefreshAndExpandArray (CJavaVariable* array, juce::ValueTree& node, int first, int count);
    void UpdateVisibleVariableValues (CVariablesValueTreeItem* item, juce::int64 objectID,
                                      juce::OwnedArray<CJavaVariable>& records);
    void UpdateLocalVariableValues (CVariablesValueTreeItem* item);

    //==============================================================================
    void actionListenerCallback (const juce::String& message) override;
    void OnNewRowSelected (COruListbox* list, int row, juce::Uuid id, const juce::String& text) override;
    void OnListBoxItemClicked (COruListbox* list, int row, const juce::MouseEvent& e) override;
    void OnNewStackFrameSelected (const TLocation& location, juce::int64 frameID) override;
    void OnSubTreeOpened (CVariablesValueTreeItem* item) override;
    void OnNewTabSelected (int index, const juce::String& name) override;
    void OnButtonClicked (juce::Button* button, juce::Uuid id) override;
    void OnBodyResized() override;

private:
    template <typename Function> void CallListeners (Function&& function)
    {
        for (int i = listeners.size(); --i >= 0;)
            if (i < listeners.size())
                function (*listeners.getUnchecked (i));
    }

    void InitializeDebuggingInternal();
    void TearDownDebugging();
    void ShowLocalsTab();
    CDebugComm* Debugger() const;
    CVariablesValueTreeItem* MakeRootItem (CVariablesTreeView& view, TVariablesTree& tree);
    void AttachItem (TVariablesTree& tree, const juce::ValueTree& node, CJavaVariable* record);
    void ApplyPlaceholderRule (juce::ValueTree& node, CJavaVariable* record);
    bool ClassHasContent (juce::int64 referenceTypeID);
    static void ConfigureView (CVariablesTreeView& view);
    static juce::ValueTree MakeVariableNode (CJavaVariable& record, bool local);

    COruListbox outputList{ {} };
    juce::Array<Listener*> listeners;
    TVariablesTree classTree{ "class tab" };
    TVariablesTree localsTree{ "locals tab" };
    CThreadsSubPane threadsSubPane;
    TLocation localsLocation;
    TLocation selectedFrameLocation;
    juce::int64 selectedFrameID = 0;
    CJavaVariable superClassRecord;
    int currentTab = 0;
    juce::Uuid debugButtonIds[4];
    juce::Uuid callStackRowID{ juce::Uuid::null() };
    juce::CriticalSection callStackLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (COutputPane)
};
