/*
 * Builds a fixed-layout information box and fills it for one module at a time. The constructor
 * creates the elements empty; Show looks the module up in the store catalog, writes the texts,
 * loads the picture and puts the box in a dialog that is kept for reuse. If the picture is not at
 * hand, the box registers with the web client and waits for a notice carrying its image id. The
 * listeningToWeb flag mirrors that registration, and closing, destruction or the next Show ends
 * the wait.
 */
#include "AboutModuleBox.h"
#include "host_ui/SafeDialog.h"
#include "java/JavaModule.h"
#include "store/KorvaleWeb.h"

namespace
{
// Start of the notice text; the image id follows it directly.
const char* const downloadedImageNotice = "downloaded_image_";

// Creates a read-only label and adds it to the box as a child. The caller must keep the returned
// pointer, since the box's child list does not own it.
std::unique_ptr<juce::Label> MakeAboutLabel (juce::Component& box, const juce::String& text, const char* style,
                                             juce::Justification justification, juce::Rectangle<int> bounds)
{
    auto label = std::make_unique<juce::Label> (juce::String(), text);
    label->setFont (juce::Font (15.0f).withTypefaceStyle (style));
    label->setJustificationType (justification);
    label->setEditable (false, false, false);
    label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    label->setBounds (bounds);
    box.addAndMakeVisible (*label);
    return label;
}
} // namespace

AboutModuleBox::AboutModuleBox()
{
    const auto right = juce::Justification::centredRight, left = juce::Justification::centredLeft;

    picture = std::make_unique<juce::ImageComponent>();
    picture->setBounds (10, 10, 128, 128);
    addAndMakeVisible (*picture);

    nameCaption = MakeAboutLabel (*this, juce::translate ("Name:"), "Bold", right, { 151, 16, 55, 24 });
    buildCaption = MakeAboutLabel (*this, juce::translate ("Build:"), "Bold", right, { 151, 48, 55, 24 });
    makerCaption = MakeAboutLabel (*this, juce::translate ("Author:"), "Bold", right, { 151, 80, 55, 24 });
    copyrightCaption = MakeAboutLabel (*this, juce::translate ("Copyright:"), "Bold", right, { -11, 306, 96, 24 });

    // The address stays empty until Show sets the one from the catalog record.
    webLink = std::make_unique<juce::HyperlinkButton> (juce::translate ("Web Page"), juce::URL());
    webLink->setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xffecff99));
    webLink->setBounds (144, 112, 96, 24);
    addAndMakeVisible (*webLink);

    description = std::make_unique<juce::TextEditor>();
    description->setMultiLine (true, true);
    description->setReturnKeyStartsNewLine (false);
    description->setReadOnly (true);
    description->setScrollbarsShown (true);
    description->setCaretVisible (false);
    description->setPopupMenuEnabled (true);
    description->setColour (juce::TextEditor::textColourId, juce::Colours::white);
    description->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff242424));
    description->setBounds (8, 164, 432, 136);
    addAndMakeVisible (*description);

    // The value labels start empty; Show fills them for each module.
    name = MakeAboutLabel (*this, {}, "Regular", left, { 204, 16, 228, 24 });
    build = MakeAboutLabel (*this, {}, "Regular", left, { 204, 48, 184, 24 });
    maker = MakeAboutLabel (*this, {}, "Regular", left, { 204, 80, 184, 24 });
    copyright = MakeAboutLabel (*this, {}, "Regular", juce::Justification::topLeft, { 86, 310, 352, 40 });
    descriptionCaption = MakeAboutLabel (*this, juce::translate ("Description:"), "Bold", left, { 7, 141, 137, 24 });

    setSize (450, 345);
}

AboutModuleBox::~AboutModuleBox()
{
    // The web client keeps a plain pointer to its listeners, so the box must be taken off before
    // it goes.
    StopListeningToWeb();

    // The dialog reference is weak: if the host already deleted the frame it reads null here, and
    // nothing is deleted twice.
    if (auto* frame = dynamic_cast<SafeDialog*> (dialog.get()))
        delete frame;
}

void AboutModuleBox::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff282828));
}

void AboutModuleBox::Show (juce::Component* parent, JavaModule* module)
{
    if (module == nullptr)
        return;

    // A negative result means the catalog has no such package, and the method leaves before any
    // text or dialog is touched. Otherwise the call has filled catalogRecord, which the rest of
    // the box reads.
    if (KorvaleWeb::GetInstance()->GetCatalog().GetItemByFullyQualifiedPackageName (module->ModuleClassName (false),
                                                                                    catalogRecord) < 0)
        return;

    copyright->setText (module->GetCopyrightMessage(), juce::dontSendNotification);
    name->setText (catalogRecord.name, juce::dontSendNotification);
    // Build numbers below 1 count as not known, so 0 shows "Unknown" and 12 shows "12".
    build->setText (module->buildNumber >= 1 ? juce::String (module->buildNumber) : juce::translate ("Unknown"),
                    juce::dontSendNotification);
    maker->setText (catalogRecord.manufacturer, juce::dontSendNotification);
    webLink->setURL (juce::URL (catalogRecord.url));
    description->setText (catalogRecord.description, false);

    // A wait left from the previous module must end before LoadPicture runs. In the reverse order
    // this call would cancel the wait LoadPicture may just have started.
    StopListeningToWeb();
    LoadPicture();

    auto* frame = dynamic_cast<SafeDialog*> (dialog.get());

    // A frame still alive from an earlier Show is reused. One deleted on close has nulled the weak
    // reference, so a new one is made and this box becomes its listener again.
    if (frame == nullptr)
    {
        frame = new SafeDialog (true, false, false); // deleted by this box, or by its host on close
        dialog = frame;
        frame->listener = this;
    }

    // Without a parent the box is filled, and its dialog exists, but nothing is shown.
    if (parent != nullptr)
        frame->ShowCentered (parent, this, catalogRecord.name, "aboutDlg");
}

void AboutModuleBox::LoadPicture()
{
    juce::Image image;

    if (KorvaleWeb::GetInstance()->GetCatalog().GetImage (catalogRecord, catalogRecord.imageID, image, true, false))
    {
        if (image != picture->getImage())
            picture->setImage (image);

        return;
    }

    // The catalog has asked for the picture; its notice brings it.
    if (! listeningToWeb)
    {
        // The flag guards against a second registration and tells StopListeningToWeb that there is
        // one to undo.
        KorvaleWeb::GetInstance()->addActionListener (this);
        listeningToWeb = true;
    }
}

void AboutModuleBox::actionListenerCallback (const juce::String& message)
{
    if (! message.contains (downloadedImageNotice))
        return;

    // What remains after the prefix is the image id: "downloaded_image_42" leaves "42". A notice
    // for another picture is ignored and the wait goes on.
    if (message.replace (downloadedImageNotice, "").trim() != catalogRecord.imageID)
        return;

    juce::Image image;

    if (KorvaleWeb::GetInstance()->GetCatalog().GetImage (catalogRecord, catalogRecord.imageID, image, true, false) &&
        image != picture->getImage())
        picture->setImage (image);

    // The wait ends once the matching notice has come, even when the catalog still cannot supply
    // the image.
    StopListeningToWeb();
}

bool AboutModuleBox::OnDialogClose (juce::String)
{
    StopListeningToWeb();
    return true;
}

void AboutModuleBox::StopListeningToWeb()
{
    if (! listeningToWeb)
        return;

    listeningToWeb = false;

    // The web client may already be gone at shutdown, so the instance pointer is tested first. The
    // flag above is cleared in either case.
    if (KorvaleWeb::mInstance != nullptr)
        KorvaleWeb::mInstance->removeActionListener (this);
}
