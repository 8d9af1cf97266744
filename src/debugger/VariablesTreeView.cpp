/*
 * Adds two draggable column bars to a tree view and keeps their places as shares of the view's
 * width. Dragging a bar updates its share, resized() turns the shares back into positions, and
 * saving and loading carry them through a properties file. The first share runs from the left
 * edge, the second from the right edge of the first bar.
 */
#include "VariablesTreeView.h"

CVariablesTreeView::CVariablesTreeView (const juce::String& treeName, CGlobalsServer* server)
    : juce::TreeView (juce::String()), CGlobalsClient (server), name (treeName)
{
    for (int i = 0; i < 2; ++i)
    {
        auto* bar = resizerBars.add (new CPaneResizerBar (true));
        addAndMakeVisible (bar);
        bar->AddListener (this);
    }
}

CVariablesTreeView::~CVariablesTreeView()
{
    // The output pane owns the root row.
    setRootItem (nullptr);

    for (auto* bar : resizerBars)
        bar->RemoveListener (this);
}

// Prefix "locals" and column 1 give "debugger vars col width.locals.1"; saving and loading must
// use the same prefix to meet at the same key.
juce::String CVariablesTreeView::ColumnWidthKey (const juce::String& prefix, int column)
{
    return "debugger vars col width." + prefix + "." + juce::String (column);
}

void CVariablesTreeView::resized()
{
    juce::TreeView::resized();

    const auto w = getWidth();
    const auto h = getHeight();

    if (w < 1 || h < 1 || resizerBars.size() < 2)
        return;

    // Each column keeps minColumnWidth even when its share of a narrow view comes to less.
    const auto nameWidth = juce::jmax (minColumnWidth, (int) (w * nameColumnFraction));
    const auto valueWidth = juce::jmax (minColumnWidth, (int) (w * valueColumnFraction));

    resizerBars[0]->setBounds (nameWidth, 0, barWidth, h);
    resizerBars[1]->setBounds (nameWidth + barWidth + valueWidth, 0, barWidth, h);
}

void CVariablesTreeView::OnDragPositionChanged (CPaneResizerBar* bar)
{
    const auto w = getWidth();

    if (bar == nullptr || w < 1 || resizerBars.size() < 2)
        return;

    auto* first = resizerBars[0];
    auto* second = resizerBars[1];
    auto p = bar->GetPosition();

    if (bar == first)
    {
        if (p < minColumnWidth)
            p = minColumnWidth;
        else if (second->getX() - p - first->getWidth() < minColumnWidth)
            p = second->getX() - first->getWidth() - minColumnWidth;

        if (p == first->getX())
            return;

        first->setTopLeftPosition (p, first->getY());
        nameColumnFraction = (double) p / (double) w;
    }
    else if (bar == second)
    {
        const auto left = first->getX() + first->getWidth();

        if (p - left < minColumnWidth)
            p = left + minColumnWidth;
        else if (w - p - second->getWidth() < minColumnWidth)
            p = w - second->getWidth() - minColumnWidth;

        if (p == second->getX())
            return;

        second->setTopLeftPosition (p, second->getY());
        // Measured from the first bar's right edge, as resized() expects: with left at 202 and p
        // at 402 in a width of 1000, the share is 0.2.
        valueColumnFraction = (double) (p - left) / (double) w;
    }
    else
    {
        return;
    }

    repaint();

    if (auto* viewport = getViewport())
        viewport->repaint();
}

void CVariablesTreeView::SaveToPropertiesFile (juce::PropertiesFile& props, const juce::String& prefix)
{
    props.setValue (ColumnWidthKey (prefix, 0), nameColumnFraction);
    props.setValue (ColumnWidthKey (prefix, 1), valueColumnFraction);
}

void CVariablesTreeView::LoadFromPropertiesFile (const juce::PropertiesFile& props, const juce::String& prefix)
{
    // The current share is the default, so a missing key leaves the column as it is.
    nameColumnFraction =
        props.getValue (ColumnWidthKey (prefix, 0), juce::String (nameColumnFraction)).getDoubleValue();
    valueColumnFraction =
        props.getValue (ColumnWidthKey (prefix, 1), juce::String (valueColumnFraction)).getDoubleValue();
    // Applies the loaded shares now; while the view has no size this returns early and the next
    // resize uses them.
    resized();
}
