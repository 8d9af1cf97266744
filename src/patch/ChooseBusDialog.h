#pragma once

#include "BusManager.h"
#include "host_ui/ColorSquare.h"
#include "host_ui/SafeDialogListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

struct KorvaleObjects;
class KorvaleMultiJack;
class SafeDialog;

/**
    The in-window form that adds a bus or edits one for a multi-jack: the kind is shown, the user
    picks a free channel, a colour and a name, and OK applies them and puts the multi-jack on the
    bus. One instance, owned by the bus manager and shown again each time; non-modal in the
    framework's sense (Show returns at once).

    Message thread only.
*/
class ChooseBusDialog : public juce::Component,
                        public SafeDialogListener,
                        public juce::Button::Listener,
                        public juce::ComboBox::Listener
{
public:
    explicit ChooseBusDialog (KorvaleObjects* objects);
    ~ChooseBusDialog() override;

    /** Fills the form for the multi-jack and channel (below 1: a new bus) and shows it at the point
        (in parent's coordinates), or centred when it is null. */
    void Show (juce::Component* parent, KorvaleMultiJack* jack, int channel, juce::Point<int>* where);

    /** Applies the form to the bus manager and the multi-jack. */
    void UpdateBus();

    void paint (juce::Graphics& g) override;
    void resized() override {}

    bool OnDialogClose (juce::String tag) override;
    void OnSafeDialogShow() override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox*) override {}

    /** The frame showing the form, or null. */
    SafeDialog* GetFrame() const;

    juce::Label& GetKindValue() { return *kindValue; }
    juce::ComboBox& GetChannelChooser() { return *channelChooser; }
    ColorSquare& GetSwatch() { return *swatch; }
    juce::TextEditor& GetNameEditor() { return *nameEditor; }
    juce::TextButton& GetOkButton() { return *okButton; }

    /** The channel the form was opened for, or after OK the one chosen. */
    int GetChannel() const { return channel; }

private:
    BusManager* Buses() const;

    KorvaleObjects* objects = nullptr;
    juce::WeakReference<KorvaleMultiJack> multiJack;
    int channel = 0;
    BusManager::BusType busType = 2;
    juce::String defaultName;
    juce::Component::SafePointer<SafeDialog> frame;

    std::unique_ptr<juce::Label> kindCaption, kindValue, channelCaption, colourCaption, nameCaption;
    std::unique_ptr<juce::ComboBox> channelChooser;
    std::unique_ptr<ColorSquare> swatch;
    std::unique_ptr<juce::TextEditor> nameEditor;
    std::unique_ptr<juce::TextButton> okButton;

    JUCE_DECLARE_NON_COPYABLE (ChooseBusDialog)
};
