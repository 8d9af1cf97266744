#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CGlobalsServer;

/**
    The tempo window's content: a knob and a number field that set the tempo (40 to 240 beats a
    minute) the test rack runs at. A typed value takes effect with Return only; anything out of
    range or not a number puts the current tempo back in the field.

    Message thread only.
*/
class TempoEditorDlg : public juce::Component, public juce::TextEditor::Listener, public juce::Slider::Listener
{
public:
    explicit TempoEditorDlg (CGlobalsServer* server);
    ~TempoEditorDlg() override;

    static constexpr double minTempo = 40.0, maxTempo = 240.0, defaultTempo = 120.0;
    static constexpr int dialogWidth = 210, dialogHeight = 100;

    /** Shows the hub's tempo in the knob and the field, notifying no one. */
    void ShowTempo();

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void visibilityChanged() override {}

    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void sliderValueChanged (juce::Slider* slider) override;

    /** A tempo as the framework's default conversion writes it (120 not 120.0). */
    static juce::String TempoText (double tempo);

    CGlobalsServer* globalsServer;
    std::unique_ptr<juce::Slider> tempoKnob;
    std::unique_ptr<juce::TextEditor> tempoField;
    std::unique_ptr<juce::Label> tempoLabel;
    std::unique_ptr<juce::Slider> placeholderKnob;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TempoEditorDlg)
};

/** The window the tempo dialog is shown in: closing it only hides it, and Escape closes it. */
class TempoEditorWindow : public juce::DocumentWindow
{
public:
    TempoEditorWindow (const juce::String& title, TempoEditorDlg* content);

    void closeButtonPressed() override { setVisible (false); }
    bool keyPressed (const juce::KeyPress& key) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TempoEditorWindow)
};
