#pragma once

#include "core/GlobalsClient.h"
#include "designer_ui/PaneResizerBar.h"

/**
    A tree of the debugged program's variables: the class variables or the locals of the
    selected stack frame, shown in the output pane while debugging. Two upright bars split the
    rows into name, value and type columns; the view keeps the widths of the first two as shares
    of its width, which the designer's preferences keep between runs.

    Message thread only.
*/
class CVariablesTreeView : public juce::TreeView, public CPaneResizerBar::Listener, public CGlobalsClient
{
public:
    CVariablesTreeView (const juce::String& name, CGlobalsServer* server);
    ~CVariablesTreeView() override;

    void resized() override;
    void OnDragPositionChanged (CPaneResizerBar* bar) override;

    /** The two shares under "debugger vars col width." + prefix + ".0" (name) and ".1" (value). */
    void SaveToPropertiesFile (juce::PropertiesFile& props, const juce::String& prefix);
    void LoadFromPropertiesFile (const juce::PropertiesFile& props, const juce::String& prefix);

    static juce::String ColumnWidthKey (const juce::String& prefix, int column);

    int GetNumResizerBars() const { return resizerBars.size(); }
    CPaneResizerBar* GetResizerBar (int index) const { return resizerBars[index]; }

    const juce::String& GetTreeName() const { return name; }

    /** The name and value columns are never narrower than this, nor is the type column by a drag. */
    static constexpr int minColumnWidth = 100;
    static constexpr int barWidth = 2;

    double nameColumnFraction = 0.4;
    double valueColumnFraction = 0.3;

private:
    juce::OwnedArray<CPaneResizerBar> resizerBars;
    juce::String name;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CVariablesTreeView)
};
