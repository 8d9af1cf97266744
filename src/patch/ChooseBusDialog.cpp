/*
 * Runs the form that adds or edits a bus for a multi-jack. Show fills the controls from the bus
 * manager and opens or reuses the frame; OK or Return leads to buttonClicked, which has UpdateBus
 * write the values back and then closes the frame. The channel member links the two halves: it
 * holds the channel the form was opened for until UpdateBus replaces it with the chosen one.
 */
#include "ChooseBusDialog.h"
#include "CabinetMgr.h"
#include "KorvaleMultiJack.h"
#include "core/KorvaleObjects.h"
#include "host_ui/SafeDialog.h"

namespace
{
// The owner shows the label but does not own it: the returned pointer does and must be kept, or
// the label vanishes at once. Bold text makes a right-aligned caption, plain text a left-aligned
// value.
std::unique_ptr<juce::Label> MakeLabel (juce::Component& owner, const juce::String& text, bool bold,
                                        juce::Rectangle<int> area)
{
    auto label = std::make_unique<juce::Label> (juce::String(), text);
    label->setFont (juce::Font (15.0f, bold ? juce::Font::bold : juce::Font::plain));
    label->setJustificationType (bold ? juce::Justification::centredRight : juce::Justification::centredLeft);
    label->setEditable (false, false, false);
    label->setBounds (area);
    owner.addAndMakeVisible (*label);
    return label;
}
} // namespace

ChooseBusDialog::ChooseBusDialog (KorvaleObjects* objectsToUse) : objects (objectsToUse)
{
    kindCaption = MakeLabel (*this, juce::translate ("Type:"), true, { 13, 10, 64, 24 });
    kindValue = MakeLabel (*this, "MIDI", false, { 83, 11, 113, 24 });
    // The negative x gives a longer caption room; its right edge still falls at -24 + 102 = 78,
    // within a pixel of the other captions.
    channelCaption = MakeLabel (*this, juce::translate ("Channel:"), true, { -24, 43, 102, 24 });

    channelChooser = std::make_unique<juce::ComboBox>();
    channelChooser->setEditableText (false);
    channelChooser->setJustificationType (juce::Justification::centredLeft);
    channelChooser->setTextWhenNothingSelected ({});
    channelChooser->setTextWhenNoChoicesAvailable (juce::translate ("(no choices)"));
    channelChooser->addListener (this);
    channelChooser->setBounds (88, 46, 55, 21);
    addAndMakeVisible (*channelChooser);

    colourCaption = MakeLabel (*this, juce::translate ("Color:"), true, { 14, 79, 64, 24 });

    swatch = std::make_unique<ColorSquare> (juce::Colours::red, juce::Colours::white);
    swatch->isRandom = false;
    swatch->picker.setSize (swatch->picker.getWidth(), 100);
    swatch->setBounds (88, 82, 56, 24);
    addAndMakeVisible (*swatch);

    nameCaption = MakeLabel (*this, juce::translate ("Name:"), true, { 14, 117, 64, 24 });

    nameEditor = std::make_unique<juce::TextEditor>();
    nameEditor->setMultiLine (false);
    nameEditor->setReturnKeyStartsNewLine (false);
    nameEditor->setEscapeAndReturnKeysConsumed (false);
    nameEditor->setColour (juce::TextEditor::textColourId, juce::Colour (0xfff0f0f0));
    nameEditor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff242424));
    nameEditor->setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00101010));
    nameEditor->setText ("Channel 15", false);
    // okButton does not exist yet at this point; the lambda reads it when Return is pressed.
    nameEditor->onReturnKey = [this] { buttonClicked (okButton.get()); };
    nameEditor->setBounds (84, 117, 176, 24);
    addAndMakeVisible (*nameEditor);

    okButton = std::make_unique<juce::TextButton> (juce::translate ("OK"));
    okButton->setWantsKeyboardFocus (true);
    okButton->addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
    okButton->addListener (this);
    okButton->setBounds (184, 155, 78, 24);
    addAndMakeVisible (*okButton);

    setSize (276, 190);
}

ChooseBusDialog::~ChooseBusDialog()
{
    // The frame is ours: it goes with the form it shows.
    if (auto* shown = frame.getComponent())
    {
        shown->listener = nullptr;
        delete shown;
    }

    okButton->removeListener (this);
    channelChooser->removeListener (this);
}

SafeDialog* ChooseBusDialog::GetFrame() const
{
    return frame.getComponent();
}

BusManager* ChooseBusDialog::Buses() const
{
    return objects != nullptr && objects->cabinetMgr != nullptr ? &objects->cabinetMgr->GetBusManager() : nullptr;
}

void ChooseBusDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff282828));
}

void ChooseBusDialog::Show (juce::Component* parent, KorvaleMultiJack* jack, int channelToShow, juce::Point<int>* where)
{
    auto* buses = Buses();

    if (parent == nullptr || jack == nullptr || buses == nullptr)
        return;

    multiJack = jack;
    channel = channelToShow;
    busType = BusManager::BusTypeOfJackType (jack->jackType);
    defaultName = jack->name;

    kindValue->setText (buses->GetTypeName (busType), juce::dontSendNotification);

    channelChooser->clear (juce::dontSendNotification);
    const auto free = buses->GetAvailableBuses (busType);

    for (auto n : free)
        channelChooser->addItem (juce::String (n), n);

    // A new bus is offered the first free channel: opened for 0 with 3 and 5 free, the form shows
    // 3. The channel member stays 0, which is how UpdateBus later knows the bus is new.
    int shown = channel;

    if (shown < 1 && ! free.isEmpty())
        shown = free.getFirst();

    channelChooser->setText (juce::String (shown), juce::dontSendNotification);

    juce::String title;
    BusManager::_TBusInfo info;

    // A negative result is taken as no such bus, so the form offers an unused colour and the
    // jack's name, selected for overtyping.
    if (buses->GetBusInfo (busType, channel, info) < 0)
    {
        nameEditor->setText (defaultName, false);
        swatch->colour = buses->GetUnusedRandomColor();
        swatch->repaint();
        title = "Add Bus";
        nameEditor->selectAll();
    }
    else
    {
        title = "Edit Bus";
        nameEditor->setText (info.name, false);
        swatch->colour = info.colour;
        swatch->repaint();
    }

    if (frame == nullptr)
    {
        frame = new SafeDialog (true, false, false);
        frame->listener = this;
    }

    if (where == nullptr)
    {
        frame->ShowCentered (parent, this, title, "chooseBusDlg");
        return;
    }

    auto* top = parent->getTopLevelComponent();
    const auto point = top->getLocalPoint (parent, *where);
    const int W = top->getWidth(), H = top->getHeight();
    const int w = getWidth(), h = getHeight() + 31;

    // In an 800 by 600 window, the 276 by 221 frame asked for at (700, 500) is first pulled back
    // to (524, 379). Its far edges then lie within the 50 and 30 pixel margins, so it ends at
    // (474, 349).
    int x = point.x < 0 ? 0 : juce::jmin (point.x, juce::jmax (W - w, 0));
    int y = point.y < 0 ? 0 : juce::jmin (point.y, juce::jmax (H - h, 0));
    const int fw = juce::jmin (w, W), fh = juce::jmin (h, H);

    if (y + fh >= H - 30)
        y -= 30;

    if (x + fw >= W - 50)
        x -= 50;

    frame->ShowAt (parent, this, title, { x, y, fw, fh }, "chooseBusDlg");
}

void ChooseBusDialog::UpdateBus()
{
    auto* buses = Buses();

    if (buses == nullptr)
        return;

    // Saved before channel is overwritten below: a bus opened on 4 and moved to 7 must still be
    // addressed as 4, with 7 passed inside info.
    const int openedFor = channel;

    BusManager::_TBusInfo info;
    info.name = nameEditor->getText();
    // The text is read rather than the selected id, because a channel being edited may not be
    // among the free ones and then has no item. Empty text or "-1" gives 0.
    const auto typed = channelChooser->getText();
    info.channel = juce::CharacterFunctions::isDigit (typed[0]) ? typed.getIntValue() : 0;
    info.colour = swatch->colour;
    info.type = busType;
    info.jackCount = 0;
    channel = info.channel;

    if (openedFor >= 1)
        buses->EditBus (busType, openedFor, info, true);
    else
        buses->EditBus (busType, channel, info, true);

    // The multi-jack may have been deleted while the form was open; the bus edit above still
    // stands.
    if (auto* jack = multiJack.get())
        jack->SetBusAssignment (channel, true);
}

bool ChooseBusDialog::OnDialogClose (juce::String)
{
    return true;
}

void ChooseBusDialog::OnSafeDialogShow()
{
    // Focus is taken here and not in Show because a component must be on screen to receive it.
    nameEditor->grabKeyboardFocus();
}

void ChooseBusDialog::buttonClicked (juce::Button* button)
{
    // Return may reach both the name editor and the button's shortcut: only the showing form applies.
    if (button != okButton.get() || frame == nullptr || frame->GetContent() != this)
        return;

    UpdateBus();

    if (auto* shown = frame.getComponent())
        shown->CloseDialog();
}
