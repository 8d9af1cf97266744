#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class COruListbox;

/**
    A row of a COruListbox: the row's text, id and owner data, drawn in the list's colours. Rows
    select themselves on a click, can be dragged out or onto other rows of the same list, and show
    where a dragged row would land.
*/
class COruListBoxItem : public juce::Component, public juce::DragAndDropTarget
{
public:
    COruListBoxItem (COruListbox* owner, int row);
    ~COruListBoxItem() override = default;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    /** Owner data of the row. */
    juce::ValueTree tree{ "lbitem" };
    COruListbox* owner;

    /** Kept equal to the row's position in the model. */
    int row;
    juce::String text;
    juce::Uuid id;

    /** A dragged row hovers over the lower or upper half. */
    bool bDropBelow = false;
    bool bDropAbove = false;

private:
    void SetDropMarkers (const SourceDetails& details);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (COruListBoxItem)
};
