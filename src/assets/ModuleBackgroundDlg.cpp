/*
 * Shows the choices for a module's background and passes each one to the listeners at the moment
 * it is made. The buttons come in through buttonClicked, image files through ChooseImage and
 * colours through the change callback of the colour selector, which opens in a window of its own.
 * After a change of mode, screws or image, UpdateButtonStates works out again which components can
 * be used, reading the screws switch and the image name labels as its state. The labels must
 * therefore be up to date before it is called.
 */
#include "ModuleBackgroundDlg.h"
#include "core/GlobalsServer.h"
#include "designer_ui/DesignerColourIds.h"
#include "designer_ui/ModalDialogLauncher.h"
#include "host_ui/DialogLayer.h"

CModuleBackgroundDlg::CModuleBackgroundDlg()
{
    struct Place
    {
        juce::Component* component;
        const char* textKey;
        int x, y, w, h;
    };

    // Position, text key and component stand together in one row. The loop below picks the set-up
    // by the component's real type: toggle and text buttons both pass the juce::Button cast and
    // get this dialog as listener, while labels get text and font.
    const Place places[] = {
        { &colourChoice, "modbg.useColor", 24, 24, 288, 24 },
        { &colourButton, "modbg.chooseColor", 80, 64, 150, 24 },
        { &screwsSwitch, "modbg.screws", 32, 318, 184, 24 },
        { &imageChoice, "modbg.useImage", 24, 116, 248, 24 },
        { &standardCaption, "modbg.std", 40, 152, 272, 24 },
        { &standardImageButton, "modbg.selImage", 135, 184, 106, 24 },
        { &standardImageName, "fn", 256, 184, 248, 24 },
        { &hiResCaption, "modbg.hiRez", 40, 230, 301, 24 },
        { &hiResImageButton, "modbg.selImage", 135, 266, 106, 24 },
        { &hiResImageName, "fn", 256, 265, 248, 24 },
        { &newScrewsChoice, "modbg.newScrews", 80, 356, 95, 24 },
        { &wornScrewsChoice, "modbg.wornScrews", 200, 356, 95, 24 },
        { &clearStandardButton, "modbg.ClearImage", 40, 184, 79, 24 },
        { &clearHiResButton, "modbg.ClearImage", 40, 266, 79, 24 },
    };

    for (auto& place : places)
    {
        const auto text = juce::translate (place.textKey);

        if (auto* button = dynamic_cast<juce::Button*> (place.component))
        {
            button->setButtonText (text);
            button->addListener (this);
        }
        else if (auto* label = dynamic_cast<juce::Label*> (place.component))
        {
            label->setText (text, juce::dontSendNotification);
            label->setFont (juce::Font (15.0f, juce::Font::plain));
            label->setJustificationType (juce::Justification::centredLeft);
            label->setEditable (false, false, false);
            label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
            label->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
        }

        place.component->setBounds (place.x, place.y, place.w, place.h);
        addAndMakeVisible (place.component);
    }

    // Two separate radio groups among children of the same parent: colour or image is group 1, new
    // or worn screws is group 2. With one shared id, choosing a screw type would switch off the
    // background mode.
    colourChoice.setRadioGroupId (1);
    imageChoice.setRadioGroupId (1);
    newScrewsChoice.setRadioGroupId (2);
    wornScrewsChoice.setRadioGroupId (2);

    // The selector is not a child of this dialog and has no row in the table above, so it needs
    // its own size before it is shown in its window.
    colourSelector.setSize (300, 300);
    colourSelector.addChangeListener (this);
    setSize (600, 400);
}

CModuleBackgroundDlg::~CModuleBackgroundDlg()
{
    // The selector is a member and is destroyed only after this body, so the dialog takes itself
    // off the selector's list while it is still whole.
    colourSelector.removeChangeListener (this);
}

void CModuleBackgroundDlg::SetCurrentColour (juce::Colour colour)
{
    currentColour = colour;
    // The dialog stops listening during the update, so that a colour set from code is not passed
    // on as if the user had picked it.
    colourSelector.removeChangeListener (this);
    colourSelector.setCurrentColour (colour, juce::dontSendNotification);
    colourSelector.addChangeListener (this);
}

void CModuleBackgroundDlg::UpdateButtonStates (bool useColour)
{
    // The colour button belongs to colour mode and the image components to image mode, while the
    // screws switch works in both. A clear button also needs an image to clear: in image mode with
    // a standard name of "a.png" and an empty high-resolution name, only the standard one is
    // enabled.
    colourButton.setEnabled (useColour);

    for (auto* c : { (juce::Component*) &standardCaption, (juce::Component*) &hiResCaption,
                     (juce::Component*) &standardImageButton, (juce::Component*) &hiResImageButton,
                     (juce::Component*) &standardImageName, (juce::Component*) &hiResImageName })
        c->setEnabled (! useColour);

    screwsSwitch.setEnabled (true);
    // The screw types follow the switch, whichever background mode is on.
    newScrewsChoice.setEnabled (screwsSwitch.getToggleState());
    wornScrewsChoice.setEnabled (screwsSwitch.getToggleState());
    clearStandardButton.setEnabled (! useColour && standardImageName.getText().isNotEmpty());
    clearHiResButton.setEnabled (! useColour && hiResImageName.getText().isNotEmpty());
}

void CModuleBackgroundDlg::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF323E44));
    g.fillAll (findColour (dialogBackgroundColourId, true));
}

void CModuleBackgroundDlg::buttonClicked (juce::Button* button)
{
    if (button == &colourChoice)
    {
        // JUCE also sends a click for the radio button that a new choice turns off, so both
        // buttons of the group arrive here. Choosing the image gives UpdateButtonStates false from
        // this branch and false again from the image branch, while only the button that is now on
        // tells the listeners.
        UpdateButtonStates (colourChoice.getToggleState());

        if (colourChoice.getToggleState())
            CallListeners ([] (Listener& l) { l.OnNewColorVsImageChoice (true); });
    }
    else if (button == &imageChoice)
    {
        UpdateButtonStates (! imageChoice.getToggleState());

        if (imageChoice.getToggleState())
            CallListeners ([] (Listener& l) { l.OnNewColorVsImageChoice (false); });
    }
    else if (button == &colourButton)
    {
        juce::Component::unfocusAllComponents();
        // The colour window takes over the input, so the button is put back to its normal look
        // first and is not left drawn as pressed or hovered behind it.
        colourButton.setState (juce::Button::buttonNormal);
        colourButton.repaint();
        LaunchModalDialogAsync (juce::translate ("modbg.ColorDlgTitle"), &colourSelector, nullptr, nullptr,
                                juce::Uuid::null());
    }
    else if (button == &screwsSwitch)
    {
        // The mode stays as it is; the call is needed to enable or disable the two screw types.
        UpdateButtonStates (colourChoice.getToggleState());
        const auto show = screwsSwitch.getToggleState();
        CallListeners ([show] (Listener& l) { l.OnShowScrewsToggled (show); });
    }
    else if (button == &standardImageButton || button == &hiResImageButton)
    {
        ChooseImage (button == &hiResImageButton);
    }
    else if (button == &newScrewsChoice || button == &wornScrewsChoice)
    {
        if (button->getToggleState())
        {
            const auto worn = button == &wornScrewsChoice;
            CallListeners ([worn] (Listener& l) { l.OnScrewTypeChanged (worn); });
        }
    }
    else if (button == &clearStandardButton || button == &clearHiResButton)
    {
        // Empty text tells the listeners that the image was cleared. The label is emptied first,
        // so that UpdateButtonStates then disables this clear button. It can pass false because
        // the clear buttons are enabled only in image mode.
        const auto hiRes = button == &clearHiResButton;
        (hiRes ? hiResImageName : standardImageName).setText ({}, juce::dontSendNotification);
        CallListeners (
            [hiRes] (Listener& l)
            {
                if (hiRes)
                    l.OnNewHighResImageFileChosen ({});
                else
                    l.OnNewNormalResImageFileChosen ({});
            });
        UpdateButtonStates (false);
    }
}

void CModuleBackgroundDlg::ChooseImage (bool hiRes)
{
    const auto start = globalsServer != nullptr ? globalsServer->GetLastImageFolder() : juce::String();
    auto answer = DialogLayer::ShowModal (DialogLayer::MakeFileChooser (
        juce::translate ("module bg file-open dlg title"), start.isNotEmpty() ? juce::File (start) : juce::File(),
        "*.jpg;*.jpeg;*.png;*.svg;*.gif", false));

    // Nothing changes when no file was chosen or the name given is not an existing file.
    if (answer.files.isEmpty() || ! answer.files.getFirst().existsAsFile())
        return;

    // The label shows the bare file name, while the listeners get the full path.
    const auto file = answer.files.getFirst();
    (hiRes ? hiResImageName : standardImageName).setText (file.getFileName(), juce::dontSendNotification);
    UpdateButtonStates (false);
    const auto path = file.getFullPathName();
    CallListeners (
        [hiRes, &path] (Listener& l)
        {
            if (hiRes)
                l.OnNewHighResImageFileChosen (path);
            else
                l.OnNewNormalResImageFileChosen (path);
        });
}

void CModuleBackgroundDlg::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != &colourSelector)
        return;

    // The colour is made fully opaque. The cast selects the overload of withAlpha that takes 0 to
    // 255; the other one takes a float from 0 to 1.
    const auto colour = colourSelector.getCurrentColour().withAlpha ((juce::uint8) 0xFF);
    CallListeners ([colour] (Listener& l) { l.OnNewColorChosen (colour); });
}
