/*
 * Keeps a knob and a number field in step with the tempo held by the globals server, inside a
 * small window. A turn of the knob writes to the server and then to the field; Return in the field
 * writes to the server and then to the knob. ShowTempo() goes the other way, from the server to
 * both controls. Each handler sets the opposite control without starting the other handler, so a
 * change doesn't circle back.
 */
#include "TempoEditorDlg.h"
#include "core/GlobalsServer.h"
#include "designer_ui/mdUtilities.h"

// The server is borrowed and may be null: the handlers then do nothing. It isn't read here, so the
// controls stand at 120 until ShowTempo() is called.
TempoEditorDlg::TempoEditorDlg (CGlobalsServer* server) : globalsServer (server)
{
    tempoLabel = std::make_unique<juce::Label> ("Tempo Label", juce::translate ("tempoLabel"));
    tempoLabel->setFont (juce::Font (15.0f, juce::Font::plain).withTypefaceStyle ("Regular"));
    tempoLabel->setJustificationType (juce::Justification::centredLeft);
    tempoLabel->setEditable (false, false, false);
    tempoLabel->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    tempoLabel->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    tempoLabel->setBounds (32, 16, 93, 24);
    addAndMakeVisible (tempoLabel.get());

    tempoField = std::make_unique<juce::TextEditor> ("Tempo Edit Field");
    tempoField->setMultiLine (false);
    tempoField->setReturnKeyStartsNewLine (false);
    tempoField->setReadOnly (false);
    tempoField->setScrollbarsShown (true);
    tempoField->setCaretVisible (true);
    tempoField->setPopupMenuEnabled (true);
    tempoField->setText (juce::translate ("120.0"), false);
    tempoField->addListener (this);
    tempoField->setBounds (32, 40, 87, 24);
    addAndMakeVisible (tempoField.get());

    placeholderKnob = std::make_unique<juce::Slider> ("Placeholder Tempo Knob");
    placeholderKnob->setRange (0.0, 10.0, 0.0);
    placeholderKnob->setSliderStyle (juce::Slider::Rotary);
    placeholderKnob->setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
    placeholderKnob->addListener (this);
    placeholderKnob->setBounds (136, 22, 45, 45);
    // Added without being shown. Its bounds still place the tempo knob, so it has to be built
    // before that one.
    addChildComponent (placeholderKnob.get());

    // 120 sits at the middle of the knob's travel.
    tempoKnob = std::make_unique<juce::Slider> ("Tempo Knob");
    tempoKnob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    tempoKnob->setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
    tempoKnob->setRange (minTempo, maxTempo, 0.0);
    // Needs the range set first, since the skew comes from where 120 lies in it: (120 - 40) / (240
    // - 40) = 0.4 of the span maps to half the travel.
    tempoKnob->setSkewFactorFromMidPoint (defaultTempo);
    tempoKnob->setDoubleClickReturnValue (true, defaultTempo);
    tempoKnob->setValue (defaultTempo, juce::dontSendNotification);
    tempoKnob->setBounds (placeholderKnob->getBounds());
    tempoKnob->addListener (this);
    addAndMakeVisible (tempoKnob.get());

    setSize (dialogWidth, dialogHeight);
}

TempoEditorDlg::~TempoEditorDlg()
{
    tempoKnob->removeListener (this);
    placeholderKnob->removeListener (this);
    tempoField->removeListener (this);
}

juce::String TempoEditorDlg::TempoText (double tempo)
{
    return juce::String (tempo);
}

void TempoEditorDlg::ShowTempo()
{
    const double tempo = globalsServer != nullptr ? globalsServer->GetTempo() : defaultTempo;
    tempoKnob->setValue (tempo, juce::dontSendNotification);
    tempoField->setText (TempoText (tempo), false);
}

void TempoEditorDlg::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF282828));
}

void TempoEditorDlg::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    // The null test also covers the reset at the end, which reads the server.
    if (globalsServer == nullptr || &editor != tempoField.get())
        return;

    const auto text = editor.getText().trim();

    if (StringIsPositiveNumber (text))
    {
        const double value = text.getDoubleValue();

        // Both limits are accepted: 240 is set, 240.5 falls through to the reset below.
        if (value >= minTempo && value <= maxTempo)
        {
            globalsServer->SetTempo (value);
            tempoKnob->setValue (value, juce::dontSendNotification);
            return;
        }
    }

    editor.setText (TempoText (globalsServer->GetTempo()), false);
}

void TempoEditorDlg::sliderValueChanged (juce::Slider* slider)
{
    // The placeholder knob reports here too, and its 0 to 10 range must not reach the server.
    if (slider != tempoKnob.get() || globalsServer == nullptr)
        return;

    globalsServer->SetTempo (slider->getValue());
    tempoField->setText (TempoText (slider->getValue()), true);
}

//==============================================================================
TempoEditorWindow::TempoEditorWindow (const juce::String& title, TempoEditorDlg* content)
    : juce::DocumentWindow (title, juce::Colour (0xFF282828), juce::DocumentWindow::closeButton)
{
    setUsingNativeTitleBar (false);
    // Sizes the window round the content, which set its own size in its constructor; the centring
    // below relies on that. The window doesn't delete the content, so its owner must keep it alive
    // while the window uses it.
    setContentNonOwned (content, true);
    setResizable (false, false);
    centreWithSize (getWidth(), getHeight());
}

bool TempoEditorWindow::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        closeButtonPressed();
        return true;
    }

    return juce::DocumentWindow::keyPressed (key);
}
