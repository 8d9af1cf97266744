/*
 * Paints the texts of mTexts as list rows, the selected one on yellow, and passes the Return key
 * on to onReturnKey.
 */
#include "StringListModel.h"

StringListModel::StringListModel (const juce::StringArray& texts) : mTexts (texts) {}

int StringListModel::getNumRows()
{
    return mTexts.size();
}

void StringListModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // ListBox may ask for rows past the last text; these are left unpainted.
    if (! juce::isPositiveAndBelow (row, mTexts.size()))
        return;

    g.setColour (selected ? juce::Colour (0xFFFFFF00) : juce::Colours::white);
    g.fillRect (0, 0, width, height);
    g.setColour (juce::Colours::black);
    g.drawText (mTexts[row], 2, 2, juce::jmax (0, width - 4), juce::jmax (0, height - 4),
                juce::Justification::centredLeft, true);
}

void StringListModel::returnKeyPressed (int)
{
    if (onReturnKey)
        onReturnKey();
}
