#pragma once

#include "debugger/DebuggerRecords.h"
#include "debugger/ThreadsSubPane.h"
#include "debugger/VariablesTreeView.h"
#include "designer_ui/BasePane.h"

/**
    The output pane: build and run output and the designer's messages as rows of text; while
    debugging it also shows the threads view and the variables trees. Text posted from any
    thread comes back to the pane as an action message on the message thread.
*/
class COutputPane : public CBasePane,
                    public COruListbox::Listener,
                    public juce::ActionListener,
                    public juce::ActionBroadcaster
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

    explicit COutputPane (CGlobalsServer* server);
    ~COutputPane() override;

    void AddListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void RemoveListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

    /** Any thread: the text is appended, one row per line, on the message thread. */
    void PostOutputString (const juce::String& text);

    /** Make the class-variables (locals) tree once, visible in the body. */
    void CreateClassTreeViewIfNeeded();
    void CreateLocalsTreeViewIfNeeded();

    COruListbox& GetOutputList() { return outputList; }
    CThreadsSubPane& GetThreadsSubPane() { return threadsSubPane; }
    CVariablesTreeView* GetClassTreeView() const { return classTreeView.get(); }
    CVariablesTreeView* GetLocalsTreeView() const { return localsTreeView.get(); }

    /** The output rows as texts, top to bottom. */
    juce::StringArray GetOutputLines() const;

    void actionListenerCallback (const juce::String& message) override;
    void OnNewRowSelected (COruListbox* list, int row, juce::Uuid id, const juce::String& text) override;
    void OnListBoxItemClicked (COruListbox* list, int row, const juce::MouseEvent& e) override;
    void OnBodyResized() override;

private:
    template <typename Function> void CallListeners (Function&& function)
    {
        for (int i = listeners.size(); --i >= 0;)
            if (i < listeners.size())
                function (*listeners.getUnchecked (i));
    }

    COruListbox outputList{ {} };
    CThreadsSubPane threadsSubPane;
    std::unique_ptr<CVariablesTreeView> classTreeView;
    std::unique_ptr<CVariablesTreeView> localsTreeView;

    // Debugger view state: where execution stands and stood, the tab shown, the ids of the
    // title-bar buttons debugging adds, the variable being looked at and the cached stack.
    TLocation currentLocation;
    TLocation previousLocation;
    bool bHasCurrentLocation = false;
    int selectedTab = 0;
    juce::Uuid debugButtonIds[4];
    CJavaVariable inspectedVariable;
    std::unique_ptr<TCallStack> cachedCallStack;

    juce::Array<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (COutputPane)
};
