#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Holds one child component centred inside a table cell, optionally stretched to the cell's width. */
class CellContainer : public juce::Component
{
public:
    /** Takes ownership of the child. */
    CellContainer (juce::Component* child, bool stretch, int minimumWidth);
    ~CellContainer() override;

    void resized() override;

    juce::Component* GetChild() const { return mChild.get(); }

private:
    std::unique_ptr<juce::Component> mChild;
    bool mStretch = false;
    int mMinimumWidth = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CellContainer)
};
