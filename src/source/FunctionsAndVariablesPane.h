#pragma once

#include "LibraryPane.h"
#include "ModuleFunctionsTreeView.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** One member of an enumeration as the library shows it: its name, the key of its tooltip
    (empty: no tooltip) and the code a drop into an editor inserts. */
struct TSourceEnumItem
{
    juce::String name, tooltipKey, code;
};

/**
    The column left of the source pane's editors: the module-functions area above, the library
    pane below, with a bar between them that the user drags.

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

    explicit CFunctionsAndVariablesPane (CGlobalsServer* server = nullptr);
    ~CFunctionsAndVariablesPane() override;

    void AddListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void RemoveListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

    juce::Component& GetModuleFunctionsArea() { return moduleFunctionsArea; }
    CModuleFunctionsTreeView* GetModuleFunctionsTree() const { return moduleFunctionsTree.get(); }
    CLibraryPane& GetLibraryArea() { return libraryArea; }

    /** Appends an enumeration row under root (its node under root's node) with one constant node
        per member that has a name; nothing without a root. */
    void AddEnumTree (CValueTreeItem* root, const juce::String& enumName, const juce::String& tooltipKey,
                      const juce::Array<TSourceEnumItem*>& items);

    /** The library's top-level groups; the library tree's root item owns them. */
    CValueTreeItem* controlsItem = nullptr;
    CValueTreeItem* guiHelpersItem = nullptr;
    CValueTreeItem* audioProcessingItem = nullptr;
    CValueTreeItem* enumsItem = nullptr;
    CValueTreeItem* valuesItem = nullptr;
    juce::StretchableLayoutManager& GetLayout() { return layout; }

    /** Gives the library area the share v of the height (0 < v < 1) and lays out again. */
    void SetLibraryProportion (double v);

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** A selected row of the module-functions tree is passed on to the listeners. */
    void OnModulePaneSelectionChange (juce::Uuid id, bool isSelected) override;

    static constexpr int resizerBarHeight = 4;

private:
    /** The module-functions tree under its title strip. */
    class CModuleFunctionsPane : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override { PaintPaneTitleStrip (g, *this, juce::translate ("modules.stuff")); }
        void resized() override;
    };

    CModuleFunctionsPane moduleFunctionsArea;
    CLibraryPane libraryArea;
    std::unique_ptr<CModuleFunctionsTreeView> moduleFunctionsTree;
    juce::StretchableLayoutManager layout;
    juce::StretchableLayoutResizerBar resizerBar{ &layout, 1, false };
    juce::Array<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CFunctionsAndVariablesPane)
};
