#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

class CGlobalsServer;

/**
    The dialog that sets a module's background: a colour or standard and high-resolution images,
    and whether screws are shown. It keeps no copy: every choice goes at once to its listeners (the
    module document), which preview it on the canvas; the module records the net change as one
    undo step when the dialog's window is closed.
*/
class CModuleBackgroundDlg : public juce::Component, public juce::ChangeListener, public juce::Button::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnNewColorChosen (juce::Colour) {}

        /** A standard-resolution image was chosen (its full path) or cleared (empty text). */
        virtual void OnNewNormalResImageFileChosen (const juce::String&) {}
        virtual void OnNewHighResImageFileChosen (const juce::String&) {}
        virtual void OnShowScrewsToggled (bool) {}
        virtual void OnNewColorVsImageChoice (bool /*useColour*/) {}
        virtual void OnScrewTypeChanged (bool /*worn*/) {}
    };

    CModuleBackgroundDlg();
    ~CModuleBackgroundDlg() override;

    /** Enables the components of the chosen mode. */
    void UpdateButtonStates (bool useColour);

    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    void AddListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }

    /** Sets the colour the selector shows, without telling the listeners. */
    void SetCurrentColour (juce::Colour colour);

    CGlobalsServer* globalsServer = nullptr;
    juce::ColourSelector colourSelector{ juce::ColourSelector::showColourAtTop | juce::ColourSelector::showColourspace |
                                             juce::ColourSelector::editableColour,
                                         8, 7 };
    juce::Colour currentColour{ 0u };
    juce::Array<Listener*> listeners;

    juce::ToggleButton colourChoice{ "color bg button" };
    juce::TextButton colourButton{ "color button" };
    juce::ToggleButton screwsSwitch{ "screws checkbox" };
    juce::ToggleButton imageChoice{ "image radio button" };
    juce::Label standardCaption{ "regular image label" };
    juce::TextButton standardImageButton{ "standard rez button" };
    juce::Label standardImageName{ "std image name label" };
    juce::Label hiResCaption{ "hi res image label" };
    juce::TextButton hiResImageButton{ "high rez button" };
    juce::Label hiResImageName{ "hi rez image name label" };
    juce::ToggleButton newScrewsChoice{ "new screws radio button" };
    juce::ToggleButton wornScrewsChoice{ "worn screws radio button" };
    juce::TextButton clearStandardButton{ "clear image button" };
    juce::TextButton clearHiResButton{ "clear high res image button" };

private:
    template <typename Function> void CallListeners (Function&& f)
    {
        for (int i = listeners.size(); --i >= 0;)
            if (i < listeners.size())
                f (*listeners.getUnchecked (i));
    }

    void ChooseImage (bool hiRes);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CModuleBackgroundDlg)
};
