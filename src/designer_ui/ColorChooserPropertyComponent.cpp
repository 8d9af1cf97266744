/*
 * Opens a colour selector in an asynchronous dialog and reports opening, changes and closing to
 * the row's listeners. The selector belongs to the row and is only lent to the dialog, so its
 * colour carries over from one opening to the next. Since either the row or the dialog may end
 * first, a separate forwarder delivers the dialog's end, and the destructor takes the selector out
 * of a window that is still open.
 */
#include "ColorChooserPropertyComponent.h"

#include "designer_ui/ModalDialogLauncher.h"

namespace
{
int SelectorFlags (bool showAlpha)
{
    auto flags = juce::ColourSelector::showColourAtTop | juce::ColourSelector::showSliders |
                 juce::ColourSelector::showColourspace;
    return showAlpha ? (flags | juce::ColourSelector::showAlphaChannel) : flags;
}

/** Hands the dialog's end to the row only while the row still exists (the panel may be refilled,
    deleting the row, while its dialog is open); it deletes itself once the dialog has ended. */
class DialogEndForwarder : public CModalKnowAbouter::Listener
{
public:
    explicit DialogEndForwarder (CColorChooserPropertyComponent& r) : row (&r) {}

    void OnModalStateFinished (int result, juce::Uuid dialogId) override
    {
        // Taking ownership of itself frees the forwarder on return, whether or not the row is
        // still there. It must therefore live on the heap and be called only once.
        std::unique_ptr<DialogEndForwarder> deleter (this);

        if (auto* target = row.getComponent())
            target->OnModalStateFinished (result, dialogId);
    }

private:
    juce::Component::SafePointer<CColorChooserPropertyComponent> row;
};
} // namespace

CColorChooserPropertyComponent::CColorChooserPropertyComponent (const juce::String& propertyName,
                                                                juce::Colour initialColour, const juce::String& title,
                                                                juce::Uuid id, bool showAlpha,
                                                                const juce::String& tooltip)
    : CPropertyComponentBase (propertyName), colourSelector (SelectorFlags (showAlpha), 8, 7), rowId (id),
      dialogTitle (title), hasAlpha (showAlpha)
{
    tooltipText = tooltip;

    colourSelector.setSize (300, 300);
    // Set silently and before the listener is added, so building the row does not report a colour
    // update.
    colourSelector.setCurrentColour (initialColour, juce::dontSendNotification);
    colourSelector.addChangeListener (this);

    buttonText = juce::translate ("button.choose color");
    addAndMakeVisible (button);
    button.setTriggeredOnMouseDown (true);
    button.addListener (this);
    button.setButtonText (buttonText);
}

CColorChooserPropertyComponent::~CColorChooserPropertyComponent()
{
    // An open dialog shows the selector without owning it: take the selector out and close it.
    if (auto* window = dialogWindow.getComponent())
    {
        // Detach first: the selector is destroyed with this row, while the window may live on
        // until its modal state has ended.
        window->setContentNonOwned (nullptr, false);
        window->exitModalState (0);
    }

    colourSelector.removeChangeListener (this);
    button.removeListener (this);
}

juce::Colour CColorChooserPropertyComponent::GetCurrentColour() const
{
    auto colour = colourSelector.getCurrentColour();
    // Without an alpha slider the user could not see or change transparency, so a half-transparent
    // 0x80FF0000 is reported as 0xFFFF0000.
    return hasAlpha ? colour : colour.withAlpha ((juce::uint8) 0xFF);
}

void CColorChooserPropertyComponent::refresh()
{
    button.setButtonText (buttonText);
}

void CColorChooserPropertyComponent::buttonClicked (juce::Button* clicked)
{
    // Listeners receive the starting colour before the dialog is launched, and so before any
    // update from it.
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->OnColorDialogOpen (rowId, GetCurrentColour());

    // Dropping keyboard focus now lets a focused editor handle its focus loss before the dialog
    // appears.
    juce::Component::unfocusAllComponents();

    if (clicked != nullptr)
    {
        // The button fires on mouse-down, so it is still drawn pressed here; the dialog may take
        // the mouse release that would normally reset it.
        clicked->setState (juce::Button::buttonNormal);
        clicked->repaint();
    }

    auto forwarder = std::make_unique<DialogEndForwarder> (*this);
    dialogWindow = LaunchModalDialogAsync (dialogTitle, &colourSelector, nullptr, forwarder.get(), rowId);

    // Once a window exists, the forwarder deletes itself when the dialog ends, so ownership is
    // given up. Without a window, the unique_ptr keeps it and frees it here.
    if (dialogWindow != nullptr)
        forwarder.release();
}

void CColorChooserPropertyComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != &colourSelector)
        return;

    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->OnColorUpdate (rowId, GetCurrentColour());
}

void CColorChooserPropertyComponent::OnModalStateFinished (int, juce::Uuid)
{
    // The result is ignored: however the dialog was ended, listeners get the colour the selector
    // last held. A listener that wants to restore the old colour has to keep the one from
    // OnColorDialogOpen().
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->OnColorDialogClose (rowId, GetCurrentColour());
}
