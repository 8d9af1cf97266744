#pragma once

#include "designer_ui/ModalKnowAbouter.h"
#include "designer_ui/PropertyPanel.h"

/**
    The property row for a colour: its button opens an asynchronous dialog with a colour selector.
    The row reports, with its row id, that the dialog opened, every live change, and the final
    colour when the dialog closes; the listener stores the colour.
*/
class CColorChooserPropertyComponent : public CPropertyComponentBase,
                                       public juce::Button::Listener,
                                       public juce::ChangeListener,
                                       public CModalKnowAbouter::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnColorDialogOpen (juce::Uuid rowId, juce::Colour colour) = 0;
        virtual void OnColorDialogClose (juce::Uuid rowId, juce::Colour colour) = 0;
        virtual void OnColorUpdate (juce::Uuid rowId, juce::Colour colour) = 0;
    };

    CColorChooserPropertyComponent (const juce::String& propertyName, juce::Colour initialColour,
                                    const juce::String& dialogTitle, juce::Uuid rowId, bool showAlpha,
                                    const juce::String& tooltip);
    ~CColorChooserPropertyComponent() override;

    void addListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }

    void refresh() override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void OnModalStateFinished (int result, juce::Uuid dialogId) override;

    /** The selector's colour; opaque when the selector shows no alpha slider. */
    juce::Colour GetCurrentColour() const;

    juce::TextButton& GetButton() { return button; }
    juce::ColourSelector& GetColourSelector() { return colourSelector; }

    /** The dialog window while it is open. */
    juce::DialogWindow* GetDialogWindow() const { return dialogWindow.getComponent(); }

private:
    juce::TextButton button;
    juce::ColourSelector colourSelector;
    juce::Uuid rowId;
    juce::String dialogTitle;
    juce::String buttonText;
    juce::Array<Listener*> listeners;
    bool hasAlpha = false;
    juce::Component::SafePointer<juce::DialogWindow> dialogWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CColorChooserPropertyComponent)
};
