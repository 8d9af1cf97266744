/*
 * Lays out three centred, read-only labels in a fixed 400 by 220 box and paints the dialog's
 * background behind them. The texts are translated once, in the constructor, so a later change of
 * language does not reach a box already built.
 */
#include "About.h"
#include "designer_ui/DesignerColourIds.h"

About::About()
{
    struct Line
    {
        juce::Label* label;
        juce::String text;
        float height;
        juce::Rectangle<int> bounds;
    };

    const Line lines[] = {
        { &titleLabel, juce::translate ("Korvale Module Designer"), 24.0f, { 0, 32, 400, 32 } },
        { &versionLabel, juce::translate ("version") + " " + versionNumber, 15.0f, { 0, 88, 400, 24 } },
        { &copyrightLabel, juce::translate ("about.copyright"), 15.0f, { 0, 140, 400, 24 } },
    };

    for (auto& line : lines)
    {
        line.label->setText (line.text, juce::dontSendNotification);
        line.label->setFont (juce::Font (line.height, juce::Font::plain));
        line.label->setJustificationType (juce::Justification::centred);
        line.label->setEditable (false, false, false);
        line.label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
        line.label->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
        line.label->setBounds (line.bounds);
        addAndMakeVisible (line.label);
    }

    setSize (400, 220);
}

void About::paint (juce::Graphics& g)
{
    // An opaque fill comes first, so a dialog colour with transparency blends over dark grey and
    // not over whatever was there before.
    g.fillAll (juce::Colour (0xFF282828));
    g.fillAll (findColour (dialogBackgroundColourId, true));
}
