#pragma once

#include "ModuleFunctionsTreeView.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The column left of the source pane's editors: the module-functions area above, the library
    area below, with a bar between them that the user drags.

    Message thread only.
*/
class CFunctionsAndVariablesPane : public juce::Component, public CModuleFunctionsTreeView::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnNewModulePaneItemSelected (juce::Uuid) {}
    };

    CFunctionsAndVariablesPane();
    ~CFunctionsAndVariablesPane() override;

    void AddListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void RemoveListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

    juce::Component& GetModuleFunctionsArea() { return moduleFunctionsArea; }
    CModuleFunctionsTreeView* GetModuleFunctionsTree() const { return moduleFunctionsTree.get(); }
    juce::Component& GetLibraryArea() { return libraryArea; }
    juce::StretchableLayoutManager& GetLayout() { return layout; }

    /** Gives the library area the share v of the height (0 < v < 1) and lays out again. */
    void SetLibraryProportion (double v);

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** A selected row of the module-functions tree is passed on to the listeners. */
    void OnModulePaneSelectionChange (juce::Uuid id, bool isSelected) override;

    static constexpr int resizerBarHeight = 4;

private:
    juce::Component moduleFunctionsArea;
    juce::Component libraryArea;
    std::unique_ptr<CModuleFunctionsTreeView> moduleFunctionsTree;
    juce::StretchableLayoutManager layout;
    juce::StretchableLayoutResizerBar resizerBar{ &layout, 1, false };
    juce::Array<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CFunctionsAndVariablesPane)
};
