#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The list model of a message box's list of choices: one row per text. */
class StringListModel : public juce::ListBoxModel
{
public:
    explicit StringListModel (const juce::StringArray& texts);

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void returnKeyPressed (int lastRowSelected) override;

    juce::StringArray mTexts;

    /** Called for the Return key, which the list itself takes before any button shortcut sees it. */
    std::function<void()> onReturnKey;
};
