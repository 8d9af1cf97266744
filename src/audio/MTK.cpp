/*
 * Runs an on-screen piano panel that turns mouse and computer keys into notes, pitch bend,
 * modulation and sustain, together with the dialog it appears in. The constructor builds the
 * controls, sets up the keyboard and ends with Reset. Key events reach the piano keyboard first
 * and then a list of command keys, whose position in the list selects the action. The octave and
 * the lowest mapped offset together decide which notes the computer keys play, so a change to
 * either scrolls the new range into view. Bend and modulation go straight to the keyboard's MIDI
 * receiver.
 */
#include "MTK.h"
#include "core/KorvaleObjects.h"
#include "patch/CabinetMgr.h"

namespace
{
constexpr int sideImageWidth = 268, sideImageHeight = 230;
constexpr int openSideWidth = 150, closedSideWidth = 18;
constexpr int keyboardAreaTop = 10, keyboardAreaHeight = 86;
constexpr int capWidth = 19, capHeight = 85;
// 128 notes are 10.666667 octaves of seven white keys, so a key width of 12 would give 896 pixels.
// The scroll bar and the viewport sums use this as the full width.
constexpr int keyboardWidth = (int) (MTK::keyWidth * 7 * 10.666667);
constexpr juce::uint32 yellow = 0xfffdf050;
// A glide from the centre to a full bend takes about 20 steps of 10 ms, some 200 ms.
constexpr float glideStep = 0.05f;
constexpr int glideIntervalMs = 10;
const juce::Colour sidePanelColour (0xff282828);

/** The black notes of an octave: bit p set for pitch classes 1, 3, 6, 8 and 10. */
constexpr int blackKeyMask = 0x54A;

/** The modulation values of the digit keys 0 to 9. */
constexpr float digitModulation[] = { 0.0f, 0.11f, 0.22f, 0.33f, 0.44f, 0.55f, 0.66f, 0.77f, 0.88f, 1.0f };

// These numbers are positions in the key list that the constructor fills, so both must change
// together. The bend keys alternate down and up there, which lets RunCommandKey read the direction
// from whether the index is odd.
enum CommandKey
{
    firstBendKey = 0,
    lastBendKey = 5,
    firstDigitKey = 6,
    lastDigitKey = 15,
    octaveDownKey = 16,
    octaveUpKey = 17,
    stepDownKey = 18,
    stepUpKey = 19,
    sustainKey = 20,
    lockingSustainKey = 21
};

/** Button artwork, drawn at twice the size it shows at: a dark plate with a yellow mark. */
juce::Image MakeButtonImage (int width, int height, int state,
                             const std::function<void (juce::Graphics&, juce::Rectangle<float>)>& mark)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    const auto area = image.getBounds().toFloat().reduced (1.0f);
    const juce::Colour plates[] = { juce::Colour (0xff3a3b3c), juce::Colour (0xff4a4b4c), juce::Colour (0xff202122) };
    // States 0, 1 and 2 are the normal, hover and pressed plates, in the order SetImages hands
    // them to the button.
    g.setColour (plates[juce::jlimit (0, 2, state)]);
    g.fillRoundedRectangle (area, 6.0f);
    g.setColour (juce::Colour (0xff111111));
    g.drawRoundedRectangle (area, 6.0f, 2.0f);
    g.setColour (juce::Colour (yellow));
    mark (g, area.reduced (6.0f));
    return image;
}

void SetImages (juce::ImageButton& button, const juce::Image* images, bool keepProportions)
{
    button.setImages (false, true, keepProportions, images[0], 1.0f, {}, images[1], 1.0f, {}, images[2], 1.0f, {});
}

std::array<juce::Image, 3> MakeStates (int width, int height,
                                       const std::function<void (juce::Graphics&, juce::Rectangle<float>)>& mark)
{
    return { MakeButtonImage (width, height, 0, mark), MakeButtonImage (width, height, 1, mark),
             MakeButtonImage (width, height, 2, mark) };
}

std::function<void (juce::Graphics&, juce::Rectangle<float>)> Arrow (bool up)
{
    return [up] (juce::Graphics& g, juce::Rectangle<float> r)
    {
        juce::Path p;
        const auto c = r.getCentre();
        const float s = juce::jmin (r.getWidth(), r.getHeight()) * 0.4f;
        p.addTriangle (c.x - s, up ? c.y + s * 0.5f : c.y - s * 0.5f, c.x + s, up ? c.y + s * 0.5f : c.y - s * 0.5f,
                       c.x, up ? c.y - s * 0.7f : c.y + s * 0.7f);
        g.fillPath (p);
    };
}

std::function<void (juce::Graphics&, juce::Rectangle<float>)> Text (const juce::String& text)
{
    return [text] (juce::Graphics& g, juce::Rectangle<float> r)
    {
        g.setFont (juce::Font (r.getHeight() * 0.8f, juce::Font::bold));
        g.drawFittedText (text, r.toNearestInt(), juce::Justification::centred, 1);
    };
}

juce::Image MakeSideImage()
{
    juce::Image image (juce::Image::ARGB, sideImageWidth, sideImageHeight, true);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xff9a9898));
    g.fillRoundedRectangle (image.getBounds().toFloat().reduced (4.0f), 10.0f);
    return image;
}

juce::Image MakeCapImage (bool left)
{
    juce::Image image (juce::Image::ARGB, 38, 170, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff505152), left ? 0.0f : 38.0f, 0.0f,
                                             juce::Colour (0xff2a2b2c), left ? 38.0f : 0.0f, 0.0f, false));
    g.fillAll();
    return image;
}

juce::Label* MakeLabel (std::unique_ptr<juce::Label>& label, const juce::String& name, const juce::String& text,
                        bool bold)
{
    label = std::make_unique<juce::Label> (name, text);
    label->setJustificationType (juce::Justification::topLeft);
    label->setColour (juce::Label::textColourId, juce::Colours::black);
    label->setFont (juce::Font (12.0f, bold ? juce::Font::bold : juce::Font::plain));
    label->setInterceptsMouseClicks (false, false);
    return label.get();
}
} // namespace

//==============================================================================
YellowSlider::YellowSlider (const juce::String& name, bool centredBar) : juce::Slider (name), centred (centredBar)
{
    setSliderStyle (juce::Slider::LinearBar);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
}

void YellowSlider::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // Two pixels at each side are left for the frame; the floor of 0 keeps a slider narrower than
    // 4 pixels from getting a negative size.
    const juce::Rectangle<int> inner (2, 2, juce::jmax (w - 4, 0), juce::jmax (h - 4, 0));
    g.setColour (juce::Colours::black);
    g.fillRect (inner);

    const auto p = (float) ((getValue() - getMinimum()) / (getMaximum() - getMinimum()));
    juce::Rectangle<int> bar;

    if (! centred)
    {
        // A bar of at least one pixel stays visible at the minimum. A 114 pixel velocity slider
        // has 110 inside, so 90 in the range 1 to 127 fills 89 / 126 of it, 77 pixels.
        int width = juce::jmin (inner.getWidth(), (int) ((float) inner.getWidth() * p));
        bar = { 2, 2, width == 0 ? 1 : width, inner.getHeight() };
    }
    else
    {
        // The bend slider is 52 wide, so it has 48 inside and m is 26. A value of -0.5 gives p =
        // 0.25 and a bar from 14 to 26, the centre pixel included; 0.5 gives 12 pixels from 26.
        const int m = inner.getWidth() / 2 + 2;

        if (p < 0.5f)
        {
            const int width = (int) ((0.5f - p) * (float) inner.getWidth());
            bar = { m - width, 2, width + 1, inner.getHeight() };
        }
        else
        {
            const int width = (int) ((p - 0.5f) * (float) inner.getWidth());
            bar = { m, 2, width == 0 ? 1 : width, inner.getHeight() };
        }
    }

    g.setColour (juce::Colour (yellow));
    g.fillRect (bar);
    g.setColour (juce::Colour (0xff282828));
    g.drawRect (0, 0, w, h, 2);
}

//==============================================================================
void SpecialMTKFrame::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);

    if (keyboard == nullptr)
        return;

    const int frameWidth = getWidth();
    g.setColour (juce::Colour (0xffa7a4a4));
    g.fillRect (0, 0, frameWidth, stripHeight);
    g.setColour (juce::Colours::black.withAlpha (0.3f));
    g.drawRect (0, 0, frameWidth, stripHeight, 1);

    auto& keys = *keyboard->keyboard;
    // These starting values lie outside the real offsets: with no mapped keys highest stays -1 and
    // the yellow band is skipped.
    int lowest = 128, highest = -1;

    for (juce::HashMap<int, juce::KeyPress>::Iterator it (keys.keyPressLabels); it.next();)
    {
        lowest = juce::jmin (lowest, it.getKey());
        highest = juce::jmax (highest, it.getKey());
    }

    if (highest >= 0)
    {
        // The labels hold offsets from the base octave, so offset 4 in octave 5 is note 64.
        const int lo = juce::jlimit (0, 127, 12 * keys.labelBaseOctave + lowest);
        const int hi = juce::jlimit (0, 127, 12 * keys.labelBaseOctave + highest);
        const auto left = keys.getRectangleForKey (lo).getX() + (float) keyboard->getX();
        const auto right = keys.getRectangleForKey (hi).getRight() + (float) keyboard->getX();

        if (right > left)
        {
            g.setColour (juce::Colour (0xfff5ed6a));
            g.fillRect (juce::Rectangle<float> (left, 0.0f, right - left, (float) stripHeight));
        }
    }

    g.setOpacity (1.0f);
    g.setFont (GetLabelFont());
    g.setColour (juce::Colours::black);

    // Notes 0 to 120 in steps of 12 are the eleven Cs, C-1 to C9; note 60 reads C4.
    for (int note = 0; note <= 120; note += 12)
        if (auto area = GetOctaveLabelArea (note); ! area.isEmpty())
            g.drawText (GetOctaveLabel (note), area, juce::Justification::centred, false);
}

juce::String SpecialMTKFrame::GetOctaveLabel (int note)
{
    return "C" + juce::String (note / 12 - 1);
}

juce::Font SpecialMTKFrame::GetLabelFont() const
{
    return font.withHeight (juce::jmin (font.getHeight(), (float) stripHeight - 4.0f));
}

juce::Rectangle<float> SpecialMTKFrame::GetOctaveLabelArea (int note) const
{
    if (keyboard == nullptr)
        return {};

    const auto key = keyboard->keyboard->getRectangleForKey (note) + keyboard->getPosition().toFloat();

    if (key.getX() < 0.0f || key.getX() >= (float) getWidth())
        return {};

    // A name is wider than its key: it is centred over the C and spreads over the keys beside it,
    // which carry no name, but stays inside the strip at the keyboard's ends.
    const auto width = std::ceil (GetLabelFont().getStringWidthFloat (GetOctaveLabel (note))) + 2.0f;
    // The inner jmax keeps the upper limit from falling below the lower one when a name is wider
    // than the frame.
    const auto x = juce::jlimit (0.0f, juce::jmax (0.0f, (float) getWidth() - width), key.getCentreX() - width / 2.0f);
    return { x, 0.0f, width, (float) stripHeight };
}

void MTKScrollbarLF::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int, int, int width, int height, bool,
                                    int thumbStart, int thumbSize, bool, bool)
{
    g.fillAll (juce::Colour (0xff282828));
    g.setColour (juce::Colour (0xff060606));
    g.fillRect (2, 2, juce::jmax (width, 4) - 4, juce::jmax (height, 4) - 4);
    g.setColour (juce::Colour (yellow));
    g.fillRect (thumbStart, 2, thumbSize, juce::jmax (height, 4) - 4);
}

//==============================================================================
MTK::MTK (KorvaleObjects* objects) : hostObjects (objects)
{
    // The controls must exist first: the lines below, and resized when the bounds are set, use
    // them without a null check.
    BuildComponents();

    auto& keys = *keyboard->keyboard;
    keys.setKeyWidth ((float) keyWidth);
    keys.setBlackNoteWidthProportion (0.833f);
    keys.setBlackNoteLengthProportion (0.64f);
    keys.setScrollButtonsVisible (false);
    keys.setAvailableRange (0, 127);
    keys.setLowestVisibleKey (0);
    keys.showKeyPressMappings = true;
    keys.keyFont = panelFont->boldened().withHeight (panelFont->getHeight() - 5.0f);
    keys.useKeyFont = true;
    keys.setVelocity (90.0f / 127.0f, false);
    keys.wheelTarget = this;
    keyboard->SetColors (juce::Colour (0xffffffff), juce::Colour (0xff000000), juce::Colour (0xff000000),
                         juce::Colour (0xff808080), juce::Colour (0xfffdf050), juce::Colour (0xffb6963f),
                         juce::Colour (0xffb6963f), juce::Colour (0xff030303), juce::Colour (0xfffedc19),
                         juce::Colour (0xff000000));
    keyboard->AddDefaultKeyMapping();

    // The order is that of CommandKey. The two Tab entries differ by Shift alone, and since
    // isCurrentlyDown compares modifiers too, just one of them counts as down at a time.
    const juce::KeyPress keys22[] = {
        { '-', juce::ModifierKeys(), '-' },
        { '+', juce::ModifierKeys(), '+' },
        { '_', juce::ModifierKeys(), '_' },
        { '=', juce::ModifierKeys(), '=' },
        { juce::KeyPress::numberPadSubtract, juce::ModifierKeys(), '-' },
        { juce::KeyPress::numberPadAdd, juce::ModifierKeys(), '+' },
        { '0', juce::ModifierKeys(), '0' },
        { '1', juce::ModifierKeys(), '1' },
        { '2', juce::ModifierKeys(), '2' },
        { '3', juce::ModifierKeys(), '3' },
        { '4', juce::ModifierKeys(), '4' },
        { '5', juce::ModifierKeys(), '5' },
        { '6', juce::ModifierKeys(), '6' },
        { '7', juce::ModifierKeys(), '7' },
        { '8', juce::ModifierKeys(), '8' },
        { '9', juce::ModifierKeys(), '9' },
        { 'z', juce::ModifierKeys(), 'z' },
        { 'x', juce::ModifierKeys(), 'x' },
        { 'c', juce::ModifierKeys(), 'c' },
        { 'v', juce::ModifierKeys(), 'v' },
        { juce::KeyPress::tabKey, juce::ModifierKeys(), 0 },
        { juce::KeyPress::tabKey, juce::ModifierKeys (juce::ModifierKeys::shiftModifier), 0 },
    };

    for (auto& key : keys22)
        commandKeys.add (key);

    commandKeyDown.insertMultiple (0, false, commandKeys.size());

    // The panel's own keys work while its keyboard has the focus.
    keys.addKeyListener (this);

    // The bar's range is in pixels of the full keyboard, so its start can be used unchanged as the
    // view's x position.
    scrollBar->setRangeLimits (0.0, (double) keyboardWidth, juce::dontSendNotification);
    scrollBar->setCurrentRange (viewport->getViewArea().getX(), viewport->getViewArea().getWidth(),
                                juce::sendNotificationAsync);
    setBounds (getX(), getY(), panelWidth, sideImageHeight / 2);
    setExplicitFocusOrder (10000);

    // Comes last, since it scrolls by the view width that setBounds has just laid out.
    Reset();
}

MTK::~MTK()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    stopTimer();
    cancelPendingUpdate();
    Hide();
    keyboard->keyboard->removeKeyListener (this);
    // The bar must let go of its look before the panel's members are destroyed, or it could point
    // to one that is gone.
    scrollBar->setLookAndFeel (nullptr);

    // Unregistered before the dialog goes, so that its destruction does not call back into a half
    // destroyed panel.
    if (dialog != nullptr)
        dialog->removeComponentListener (this);

    dialog.reset();
}

// Later bounds are taken from controls placed earlier, so the order of creation matters. The
// members own the controls; adding them to a parent hands over no ownership.
void MTK::BuildComponents()
{
    panelFont = std::make_unique<juce::Font> (20.0f);
    scrollLook = std::make_unique<MTKScrollbarLF>();

    openSidePanel = std::make_unique<ColorComponent>();
    openSidePanel->colour = sidePanelColour;
    openSidePanel->setBounds (0, 0, openSideWidth, sideImageHeight / 2);
    addAndMakeVisible (*openSidePanel);

    divider = std::make_unique<ColorComponent>();
    divider->colour = juce::Colours::black;
    divider->setBounds (openSidePanel->getWidth(), 0, 1, openSidePanel->getHeight());
    addAndMakeVisible (*divider);
    divider->toFront (false);

    const auto closeImages = MakeStates (31, 169, Arrow (false));
    const auto openImages = MakeStates (30, 168, Arrow (true));

    sideImage = std::make_unique<juce::ImageComponent> ("");
    sideImage->setImage (MakeSideImage(), juce::RectanglePlacement::stretchToFit);

    closeTab = std::make_unique<juce::ImageButton> ("tabButtonClose");
    SetImages (*closeTab, closeImages.data(), false);
    closeTab->setBounds (3, 10, 15, 84);
    openSidePanel->addAndMakeVisible (*closeTab);
    sideImage->setBounds (closeTab->getRight() - 1, 0, sideImageWidth / 2, sideImageHeight / 2);
    openSidePanel->addAndMakeVisible (*sideImage);

    keyboardArea = std::make_unique<ColorComponent>();
    keyboardArea->colour = juce::Colours::black;
    // 163 is the open side width plus 13, the same start that resized gives the area for an open
    // side panel.
    keyboardArea->setBounds (163, keyboardAreaTop, panelWidth - 163 - 10, keyboardAreaHeight);

    leftCap = std::make_unique<juce::ImageComponent> ("");
    leftCap->setImage (MakeCapImage (true), juce::RectanglePlacement::stretchToFit);
    leftCap->setBounds (0, 0, capWidth, capHeight);
    keyboardArea->addAndMakeVisible (*leftCap);

    rightCap = std::make_unique<juce::ImageComponent> ("");
    rightCap->setImage (MakeCapImage (false), juce::RectanglePlacement::stretchToFit);
    rightCap->setBounds (keyboardArea->getWidth() - capWidth, 0, capWidth, capHeight);
    keyboardArea->addAndMakeVisible (*rightCap);

    closedSidePanel = std::make_unique<ColorComponent>();
    closedSidePanel->colour = sidePanelColour;
    closedSidePanel->setBounds (0, 0, closedSideWidth, sideImageHeight / 2);
    // Added hidden: whether this panel is visible is the folded state that resized and
    // buttonClicked read.
    addChildComponent (*closedSidePanel);

    openTab = std::make_unique<juce::ImageButton> ("tabButtonExpand");
    SetImages (*openTab, openImages.data(), false);
    openTab->setBounds (3, 10, 15, 84);
    closedSidePanel->addAndMakeVisible (*openTab);

    addAndMakeVisible (*keyboardArea);

    viewport = std::make_unique<juce::Viewport> ("");
    viewport->setScrollBarsShown (false, false);
    viewport->setBounds (capWidth, 0, keyboardArea->getWidth() - 2 * capWidth, leftCap->getHeight());
    keyboardArea->addAndMakeVisible (*viewport);

    scrollBar = std::make_unique<juce::ScrollBar> (false);
    scrollBar->setLookAndFeel (scrollLook.get());
    scrollBar->setSingleStepSize ((double) keyWidth);
    scrollBar->setAutoHide (false);
    addAndMakeVisible (*scrollBar);

    keyboardFrame = std::make_unique<SpecialMTKFrame>();
    keyboardFrame->font = *panelFont;
    keyboardFrame->setBounds (0, 0, keyboardWidth, leftCap->getHeight());
    // Passing false leaves the frame's ownership with its unique_ptr; true would have the viewport
    // delete it too.
    viewport->setViewedComponent (keyboardFrame.get(), false);

    keyboard = std::make_unique<KorvaleKeyboard> (hostObjects, juce::KeyboardComponentBase::horizontalKeyboard);
    keyboard->setBounds (0, SpecialMTKFrame::stripHeight, keyboardWidth,
                         leftCap->getHeight() - SpecialMTKFrame::stripHeight);
    keyboardFrame->addAndMakeVisible (*keyboard);
    keyboardFrame->keyboard = keyboard.get();

    velocitySlider = std::make_unique<YellowSlider> ("velocitySlider", false);
    // Starts at 1, because a MIDI note-on with velocity 0 counts as a note-off.
    velocitySlider->setRange (1.0, 127.0, 1.0);
    velocitySlider->setBounds (10, 12, 114, 16);
    sideImage->addAndMakeVisible (*velocitySlider);
    sideImage->addAndMakeVisible (MakeLabel (velocityLabel, "velocityLabel", "VELOCITY:", false));
    velocityLabel->setBounds (15, 29, 60, 35);
    sideImage->addAndMakeVisible (MakeLabel (velocityAmountLabel, "velocityAmountLabel", "90", true));
    velocityAmountLabel->setBounds (velocityLabel->getRight() - 7, velocityLabel->getY(), 50, 30);

    bendSlider = std::make_unique<YellowSlider> ("bendSlider", true);
    bendSlider->setRange (-1.0, 1.0, 0.0);
    bendSlider->setBounds (10, 47, 52, 16);
    sideImage->addAndMakeVisible (*bendSlider);
    sideImage->addAndMakeVisible (MakeLabel (bendLabel, "bendLabel", "BEND - / +", false));
    bendLabel->setBounds (bendSlider->getX() - 3, bendSlider->getBottom(), 60, 48);

    modSlider = std::make_unique<YellowSlider> ("modSlider", false);
    modSlider->setRange (0.0, 1.0, 0.0);
    modSlider->setBounds (bendSlider->getRight() + 10, bendSlider->getY(), 52, 16);
    sideImage->addAndMakeVisible (*modSlider);
    sideImage->addAndMakeVisible (MakeLabel (modLabel, "modLabel", "MOD [0-9]", false));
    modLabel->setBounds (modSlider->getX() - 3, modSlider->getBottom(), 60, 55);

    for (int state = 0; state < 3; ++state)
    {
        sustainOff[state] = MakeButtonImage (94, 34, state, Text ("SUSTAIN"));
        sustainOn[state] = MakeButtonImage (94, 34, state,
                                            [] (juce::Graphics& g, juce::Rectangle<float> r)
                                            {
                                                g.fillRoundedRectangle (r, 4.0f);
                                                g.setColour (juce::Colours::black);
                                                Text ("SUSTAIN") (g, r);
                                            });
    }

    sustainButton = std::make_unique<juce::ImageButton> ("sustainButton");
    sustainButton->setButtonText (juce::translate ("SUSTAIN"));
    sustainButton->setTooltip ("[Tab] Sustain or [Shift]+[Tab] Lock Sustain");
    SetImages (*sustainButton, sustainOff, false);
    sustainButton->setBounds (9, 86, 47, 17);
    sideImage->addAndMakeVisible (*sustainButton);
    sustainButton->toFront (false);

    const auto resetImages = MakeStates (86, 34, Text ("RESET"));
    resetButton = std::make_unique<juce::ImageButton> ("resetButton");
    resetButton->setButtonText (juce::translate ("RESET"));
    SetImages (*resetButton, resetImages.data(), false);
    resetButton->setBounds (79, sustainButton->getY(), 47, 17);
    sideImage->addAndMakeVisible (*resetButton);
    resetButton->toFront (false);

    auto shiftButton = [] (std::unique_ptr<juce::ImageButton>& button, const char* name, const char* tip, bool up,
                           juce::Component& parent, int y)
    {
        const auto images = MakeStates (34, 74, Arrow (up));
        button = std::make_unique<juce::ImageButton> (name);
        button->setTooltip (tip);
        SetImages (*button, images.data(), true);
        button->setBounds (1, y, 17, 36);
        parent.addAndMakeVisible (*button);
    };
    shiftButton (octaveDownButton, "Octave Down", "Octave Down [Z]", false, *leftCap, 1);
    shiftButton (octaveUpButton, "Octave Up", "Octave Up [X]", true, *rightCap, 1);
    shiftButton (stepDownButton, "Step Down", "Step Down [C]", false, *leftCap, leftCap->getHeight() - 37);
    shiftButton (stepUpButton, "Step Up", "Step Up [V]", true, *rightCap, rightCap->getHeight() - 37);

    for (auto* button : { sustainButton.get(), resetButton.get(), octaveDownButton.get(), octaveUpButton.get(),
                          stepDownButton.get(), stepUpButton.get(), openTab.get(), closeTab.get() })
        button->addListener (this);

    for (auto* slider : { velocitySlider.get(), bendSlider.get(), modSlider.get() })
        slider->addListener (this);

    scrollBar->addListener (this);
}

//==============================================================================
void MTK::SetMidiReceiver (KM_MidiMessageListener* receiver)
{
    // With null, SendPitchBendMessage and SendModulationMessage return before they change
    // anything.
    keyboard->midiReceiver = receiver;
}

int MTK::LowestMappedOffset() const
{
    // The map has no order, so it is searched in full. SetUpKeyMapping gives its first note a key,
    // so the result is the start of the current mapping; an empty map gives 128.
    int lowest = 128;

    for (juce::HashMap<int, juce::KeyPress>::Iterator it (keyboard->keyboard->keyPressLabels); it.next();)
        lowest = juce::jmin (lowest, it.getKey());

    return lowest;
}

int MTK::HighestMappedOffset() const
{
    int highest = 0;

    for (juce::HashMap<int, juce::KeyPress>::Iterator it (keyboard->keyboard->keyPressLabels); it.next();)
        highest = juce::jmax (highest, it.getKey());

    return highest;
}

// Puts the panel back to octave 5, start 0 and velocity 90. The sliders notify asynchronously, so
// the velocity text, modulation and bend follow later through sliderValueChanged, when a slider's
// value really changes.
void MTK::Reset()
{
    auto& keys = *keyboard->keyboard;
    keys.setVelocity (90.0f / 127.0f, false);
    octave = 5;
    velocity = 90;

    SetUpKeyMapping (0);
    keys.labelBaseOctave = octave;
    keys.setKeyPressBaseOctave (octave);
    keys.repaint();

    velocitySlider->setValue (90.0, juce::sendNotificationAsync);
    modSlider->setValue (0.0, juce::sendNotificationAsync);
    bendSlider->setValue (0.0, juce::sendNotificationAsync);

    SetSustain (false);
    // The flags must match commandKeys in number again, as keyStateChanged compares them by index.
    // A command key held during a reset counts as newly pressed at the next check.
    commandKeyDown.clearQuick();
    commandKeyDown.insertMultiple (0, false, commandKeys.size());

    EnsureKeyboardKeysAreVisible();
    repaint();
}

// Maps numMappedNotes semitones from start onto the typing rows, as offsets from the base octave.
// An octave change therefore needs no new mapping.
void MTK::SetUpKeyMapping (int start)
{
    keyboard->keyboard->ClearAllKeyPresses();
    const int s = start % 12;
    // Counts the white keys used so far; a black note takes the black row's entry at that count,
    // the place between two white keys. From C, offset 0 takes white 0, 1 takes black 1, 2 takes
    // white 1, 3 takes black 2, 4 and 5 take white 2 and 3, and 6 takes black 4; black 3 is
    // skipped, since no black note lies between E and F.
    int white = 0;
    const int whiteRowLength = (int) std::strlen (musTypingWhiteKeyAltRow);

    for (int i = 0; i < numMappedNotes; ++i)
    {
        const int offset = s + i;
        const int pitchClass = offset % 12;
        const bool black = pitchClass >= 0 && pitchClass <= 10 && ((blackKeyMask >> pitchClass) & 1) != 0;
        int keyCode = 0;

        if (black)
            keyCode = musTypingBlackKeyRow[white];
        else if (white < whiteRowLength)
            keyCode = musTypingWhiteKeyAltRow[white++];
        else
            continue;

        keyboard->SetKeyPressForNote (keyCode, offset);
    }

    keyboard->keyboard->repaint();
    keyboardFrame->repaint();
}

// Moves the mapping by semitones. A start outside 0 to 11 is carried into the octave: octave 5,
// start 0 and step -1 give s = -1, then start 11 in octave 4; both stand for note 59.
void MTK::ChangeByStep (int step)
{
    int s = LowestMappedOffset() + step;

    if (12 * octave + s < 0 || 12 * octave + s > 108)
        return;

    bool octaveChanged = false;

    if (s < 0)
    {
        s += 12;
        octave = juce::jmax (octave - 1, 0);
        octaveChanged = true;
    }
    else if (s > 11)
    {
        s -= 12;
        octave = juce::jmin (octave + 1, 8);
        octaveChanged = true;
    }

    if (octaveChanged)
    {
        // The two octave values must change together: one goes to the keyboard's handling of the
        // computer keys, the other places the yellow band in the strip above.
        keyboard->keyboard->setKeyPressBaseOctave (octave);
        keyboard->keyboard->labelBaseOctave = octave;
        keyboard->keyboard->repaint();
        repaint();
        EnsureKeyboardKeysAreVisible();
    }

    SetUpKeyMapping (s);
    EnsureKeyboardKeysAreVisible();
    repaint();
}

void MTK::ChangeOctave (int direction)
{
    // The start offset stays, so the range moves by 12 notes: octave 5 with start 2 goes from note
    // 62 up to 74. The octave stays within 0 to 8.
    octave = direction < 0 ? juce::jmax (octave - 1, 0) : juce::jmin (octave + 1, 8);
    keyboard->keyboard->setKeyPressBaseOctave (octave);
    keyboard->keyboard->labelBaseOctave = octave;
    keyboard->keyboard->repaint();
    keyboardFrame->repaint();
    EnsureKeyboardKeysAreVisible();
    repaint();
}

void MTK::SetSustain (bool on)
{
    // The keyboard's own flag holds the sustain state, so a repeated request neither reaches the
    // keyboard nor swaps the pictures.
    if (keyboard->keyboard->sustain == on)
        return;

    keyboard->keyboard->SetSustain (on);
    ShowSustainImages (on);
}

void MTK::ShowSustainImages (bool on)
{
    SetImages (*sustainButton, on ? sustainOn : sustainOff, false);
    sustainButton->repaint();
}

void MTK::SendPitchBendMessage (float position)
{
    auto* receiver = keyboard->midiReceiver;

    if (receiver == nullptr)
        return;

    // -1 gives 0, 0 gives the centre 8192, and 1 gives 16384, which the limit brings down to
    // 16383, the top of the 14-bit range.
    const int b = juce::jlimit (0, 16383, (int) ((position + 1.0f) * 8192.0f));
    // Pitch bend on channel 1, low seven bits first: 8192 goes out as 0 and 64.
    auto message = juce::MidiMessage (0xe0, b & 0x7f, (b >> 7) & 0x7f, 0.0);
    receiver->OnMidiMessage (message);
    // No notification here: sliderValueChanged would take the position for a new target and stop
    // the glide after its first step.
    bendSlider->setValue (position, juce::dontSendNotification);
    bendSlider->repaint();
}

void MTK::SendModulationMessage (float value)
{
    auto* receiver = keyboard->midiReceiver;

    // Equal values are not sent twice. Without a receiver lastModulation keeps its old value, so
    // the same value can still go out once there is one.
    if (value == lastModulation || receiver == nullptr)
        return;

    // Controller 1 takes 0 to 127: the digit 5 stands for 0.55, which gives 69.85 and is cut to
    // 69.
    const int m = ((int) (value * 127.0f)) & 0x7f;
    auto message = juce::MidiMessage (0xb0, 0x01, m, 0.0);
    receiver->OnMidiMessage (message);
    lastModulation = value;
    modSlider->setValue (value, juce::dontSendNotification);
    modSlider->repaint();
}

void MTK::EnsureKeyboardKeysAreVisible()
{
    auto& keys = *keyboard->keyboard;
    const int lo = juce::jlimit (0, 127, 12 * octave + LowestMappedOffset());
    const int hi = juce::jlimit (0, 127, 12 * octave + HighestMappedOffset());
    const auto loRect = keys.getRectangleForKey (lo).toNearestInt();
    const auto hiRect = keys.getRectangleForKey (hi).toNearestInt();
    auto keyUnion = loRect.isEmpty() ? hiRect : (hiRect.isEmpty() ? loRect : loRect.getUnion (hiRect));

    const int viewX = viewport->getViewPositionX();
    const int viewWidth = viewport->getViewWidth();
    // The space at each side that centres the range: for a view of 400 and a range of 200 pixels
    // it is 100. A range from 600 to 800 then puts the view at 500, whether it was out of sight to
    // the left or to the right, unless an end of the keyboard stops it.
    const int margin = viewWidth / 2 - keyUnion.getWidth() / 2;
    int x = 0;

    if (loRect.getX() < viewX)
        x = juce::jmax (0, loRect.getX() - margin);
    else if (keyUnion.getRight() <= viewX + viewWidth)
        return;
    else
        x = juce::jmin (keyboardWidth - viewWidth, keyUnion.getRight() - viewWidth + margin);

    viewport->setViewPosition (x, 0);
    scrollBar->setCurrentRangeStart ((double) x, juce::sendNotificationAsync);
}

//==============================================================================
bool MTK::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    return keyboard->keyboard->keyPressed (key) || commandKeys.contains (key);
}

bool MTK::keyStateChanged (bool isKeyDown, juce::Component*)
{
    if (hiddenForOtherDialog)
        return false;

    // A key change that the piano keyboard takes ends the call; the command keys are then not
    // looked at.
    if (keyboard->keyboard->keyStateChanged (isKeyDown))
        return true;

    bool changed = false;

    for (int i = commandKeys.size(); --i >= 0;)
    {
        const bool down = commandKeys.getReference (i).isCurrentlyDown();

        // Only changes count, so a held key's repeats do not run a command again.
        if (down == commandKeyDown[i])
            continue;

        commandKeyDown.set (i, down);
        changed = true;
        RunCommandKey (i, down);
    }

    return changed;
}

void MTK::RunCommandKey (int index, bool down)
{
    if (index >= firstBendKey && index <= lastBendKey)
    {
        // Indices 1, 3 and 5 bend up. Letting go aims for 0, so the bend glides back to the
        // centre.
        const bool bendsUp = (index % 2) == 1;
        SetBendTarget (down ? (bendsUp ? 1.0f : -1.0f) : 0.0f);
        return;
    }

    if (index >= firstDigitKey && index <= lastDigitKey)
    {
        // The release is ignored, so the modulation stays until another value is set. The key 1
        // has index 7, hence entry 1, 0.11.
        if (down)
            SendModulationMessage (digitModulation[index - firstDigitKey]);
        return;
    }

    switch (index)
    {
        case octaveDownKey:
        case octaveUpKey:
            if (down)
                ChangeOctave (index == octaveDownKey ? -1 : 1);
            break;
        case stepDownKey:
        case stepUpKey:
            if (down)
                ChangeByStep (index == stepDownKey ? -1 : 1);
            break;
        case sustainKey:
            // Plain Tab sustains as long as it is held; while locked, neither its press nor its
            // release has an effect.
            if (! sustainLocked)
                SetSustain (down);
            break;
        case lockingSustainKey:
            if (down)
            {
                // The lock follows the state just set: from off, the first press turns sustain on
                // and locks it, the next turns it off and unlocks it.
                SetSustain (! keyboard->keyboard->sustain);
                sustainLocked = keyboard->keyboard->sustain;
            }
            break;
        default:
            break;
    }
}

void MTK::SetBendTarget (float target)
{
    // An unchanged target leaves a running glide alone. A new one starts from the present bend
    // position, so a key released halfway turns back from there.
    if (bendTarget == target)
        return;

    stopTimer();
    bendTarget = target;
    startTimer (glideIntervalMs);
}

void MTK::timerCallback()
{
    const float step = bendTarget > bendPosition ? glideStep : -glideStep;
    bendPosition = juce::jlimit (-1.0f, 1.0f, bendPosition + step);

    // Within one step of the target the position lands on it exactly and the timer ends; fixed
    // steps of 0.05 could otherwise swing around a target they never hit.
    if (std::abs (bendTarget - bendPosition) < glideStep)
    {
        bendPosition = bendTarget;
        stopTimer();
    }

    SendPitchBendMessage (bendPosition);
}

void MTK::handleAsyncUpdate()
{
    // The update no longer counts as pending once this runs, so Show does not turn back at its
    // pending check.
    Show();
    EnsureKeyboardKeysAreVisible();
    repaint();
}

//==============================================================================
void MTK::buttonClicked (juce::Button* button)
{
    if (button == sustainButton.get())
        SetSustain (! keyboard->keyboard->sustain);
    else if (button == resetButton.get())
        Reset();
    else if (button == octaveDownButton.get() || button == octaveUpButton.get())
        ChangeOctave (button == octaveDownButton.get() ? -1 : 1);
    else if (button == stepDownButton.get() || button == stepUpButton.get())
        ChangeByStep (button == stepDownButton.get() ? -1 : 1);
    else if (button == closeTab.get() || button == openTab.get())
    {
        const bool fold = button == closeTab.get();

        if (closedSidePanel->isVisible() == fold)
            return;

        openSidePanel->setVisible (! fold);
        closedSidePanel->setVisible (fold);
        // Swapping the side panels does not change the panel's own size, so the layout is asked
        // for here.
        resized();
    }
}

void MTK::sliderValueChanged (juce::Slider* slider)
{
    if (slider == velocitySlider.get())
    {
        velocity = (int) slider->getValue();
        keyboard->keyboard->setVelocity ((float) slider->getValue() / 127.0f, false);
        velocityAmountLabel->setText (juce::String (velocity), juce::dontSendNotification);
    }
    else if (slider == bendSlider.get())
    {
        const auto p = juce::jlimit (-1.0f, 1.0f, (float) slider->getValue());

        // A value equal to the target has been dealt with already. A new one stops the glide and
        // takes effect at once; position and target are both set, so nothing is left to glide to.
        if (p != bendTarget)
        {
            stopTimer();
            bendPosition = bendTarget = p;
            SendPitchBendMessage (p);
        }
    }
    else if (slider == modSlider.get())
    {
        SendModulationMessage ((float) slider->getValue());
    }
}

void MTK::sliderDragEnded (juce::Slider* slider)
{
    // The bend springs back to the centre; the notification goes to sliderValueChanged, which
    // sends it. Velocity and modulation keep their values after a drag.
    if (slider == bendSlider.get())
        bendSlider->setValue (0.0, juce::sendNotificationAsync);
}

//==============================================================================
void MTK::resized()
{
    const bool folded = closedSidePanel->isVisible();
    // The keyboard area begins at 18 when folded and at 163 when open; in a 1000 pixel panel that
    // leaves it 972 or 827 wide.
    const int areaX = folded ? closeTab->getRight() : openSideWidth + 13;
    divider->setBounds (folded ? closeTab->getRight() : openSidePanel->getWidth(), 0, 1, openSidePanel->getHeight());

    const int areaWidth = getWidth() - areaX - 10;
    keyboardArea->setBounds (areaX, keyboardAreaTop, areaWidth, keyboardAreaHeight);
    rightCap->setTopLeftPosition (areaWidth - capWidth, 0);

    const int x0 = viewport->getViewPositionX();
    const int v0 = viewport->getViewWidth();
    viewport->setSize (areaWidth - 2 * capWidth, viewport->getHeight());
    const int newWidth = viewport->getWidth();
    // The scroll position keeps its share of the scroll range: halfway before is halfway after. If
    // the old view showed the whole keyboard there is no range, and x is 0.
    const int span = keyboardWidth - v0;
    const int x = span > 0 ? juce::jmax (0, juce::roundToInt ((double) x0 / span * (keyboardWidth - newWidth))) : 0;
    viewport->setViewPosition (x, 0);

    scrollBar->setBounds (keyboardArea->getX() + rightCap->getWidth(), keyboardArea->getBottom() + 2,
                          areaWidth - 2 * rightCap->getWidth(), 10);
    scrollBar->setCurrentRange (viewport->getViewPositionX(), viewport->getViewWidth(), juce::sendNotificationAsync);
}

void MTK::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff4d4e4e));
}

void MTK::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // One key width for each event, whatever the wheel's speed; a positive or zero delta goes
    // towards the low notes.
    const int step = wheel.deltaY >= 0 ? -keyWidth : keyWidth;
    const int x =
        juce::jlimit (0, juce::jmax (0, keyboardWidth - viewport->getViewWidth()), viewport->getViewPositionX() + step);
    viewport->setViewPosition (x, 0);
    scrollBar->setCurrentRangeStart ((double) viewport->getViewPositionX(), juce::sendNotificationAsync);
}

void MTK::scrollBarMoved (juce::ScrollBar*, double newRangeStart)
{
    viewport->setViewPosition ((int) newRangeStart, 0);
}

//==============================================================================
bool MTK::IsShowingOrHidden() const
{
    // Also true while the panel is waiting to return after another dialog, or while a show is
    // pending, so that Hide can cancel both.
    return (dialog != nullptr && dialog->isShowing()) || hiddenForOtherDialog || isUpdatePending();
}

void MTK::AttachListeners()
{
    if (hostObjects != nullptr && hostObjects->cabinetMgr != nullptr)
    {
        hostObjects->cabinetMgr->removeActionListener (this);
        hostObjects->cabinetMgr->addActionListener (this);
    }
}

void MTK::DetachListeners()
{
    if (hostObjects != nullptr && hostObjects->cabinetMgr != nullptr)
        hostObjects->cabinetMgr->removeActionListener (this);

    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void MTK::Show()
{
    if ((dialog != nullptr && dialog->isShowing()) || hiddenForOtherDialog || isUpdatePending())
        return;

    auto* cabinetMgr = hostObjects != nullptr ? hostObjects->cabinetMgr : nullptr;

    if (cabinetMgr == nullptr)
        return;

    // The dialog is made once and reused. On later shows the keyboard stays scrolled where the
    // user left it.
    const bool isNew = dialog == nullptr;

    if (isNew)
    {
        dialog = std::make_unique<SafeDialog> (false, true, true);
        dialog->listener = this;
        dialog->addComponentListener (this);
    }

    AttachListeners();

    // An empty rectangle means that no place has been remembered yet.
    if (lastDialogBounds.getWidth() >= 1 && lastDialogBounds.getHeight() >= 1)
        dialog->ShowAt (cabinetMgr, this, juce::translate ("QWERTY Keyboard"), lastDialogBounds, "MTK");
    else
        dialog->ShowCentered (cabinetMgr, this, juce::translate ("QWERTY Keyboard"), "MTK");

    dialog->EnsureVisible (false);

    if (isNew)
        EnsureKeyboardKeysAreVisible();
}

void MTK::Hide()
{
    if (! IsShowingOrHidden())
        return;

    cancelPendingUpdate();

    if (dialog != nullptr)
        dialog->CloseDialog();

    // Cleared so that a closing message of another dialog does not bring back a panel that was
    // hidden on purpose.
    hiddenForOtherDialog = false;
    otherDialogCount = 0;
    DetachListeners();
}

void MTK::OnSafeDialogShow()
{
    // The computer keys play while the keyboard has the focus.
    keyboard->keyboard->grabKeyboardFocus();
    // The count of presses at this moment lets globalFocusChanged tell whether the user has
    // pressed the mouse since.
    pressesWhenShown = juce::Desktop::getInstance().getMouseButtonClickCounter();
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

void MTK::globalFocusChanged (juce::Component* focusedComponent)
{
    // The panel is mostly opened from a menu. When the window gets its focus back from the menu's
    // window (the window manager's event comes after the panel has shown), the window hands the
    // focus to what had it before the menu opened, and the keys would play nothing. Until the
    // user presses the mouse somewhere, the focus goes back to the keyboard.
    auto& desktop = juce::Desktop::getInstance();

    if (desktop.getMouseButtonClickCounter() != pressesWhenShown)
    {
        desktop.removeFocusChangeListener (this);
        return;
    }

    // Focus inside the dialog is left alone, which also ends the chain: the grab below causes
    // another focus change, and the keyboard lies within the dialog.
    if (focusedComponent == nullptr || dialog == nullptr || ! dialog->isShowing() || hiddenForOtherDialog ||
        dialog->isParentOf (focusedComponent) || keyboard->keyboard->isCurrentlyBlockedByAnotherModalComponent())
        return;

    keyboard->keyboard->grabKeyboardFocus();
}

bool MTK::OnDialogClose (juce::String)
{
    DetachListeners();
    // Ends sustain so that notes are not held on after the keyboard has closed.
    SetSustain (false);
    RememberDialogPlace();
    return true;
}

void MTK::componentMovedOrResized (juce::Component& component, bool, bool)
{
    if (&component == dialog.get())
        RememberDialogPlace();
}

void MTK::RememberDialogPlace()
{
    auto* cabinetMgr = hostObjects != nullptr ? hostObjects->cabinetMgr : nullptr;

    // Without a parent the dialog has no place within the cabinet manager, so the last known place
    // is kept.
    if (dialog == nullptr || cabinetMgr == nullptr || dialog->getParentComponent() == nullptr)
        return;

    const int b = dialog->mResizeBorder;
    // Takes off the border at both sides but once in height: with a border of 5, 810 by 200
    // becomes 800 by 195. The next line turns it into the cabinet manager's coordinates, the form
    // in which ShowAt is given it.
    const juce::Rectangle<int> inner (0, 0, dialog->getWidth() - 2 * b, dialog->getHeight() - b);
    lastDialogBounds = cabinetMgr->getLocalArea (dialog.get(), inner);
}

void MTK::actionListenerCallback (const juce::String& message)
{
    auto* cabinetMgr = hostObjects != nullptr ? hostObjects->cabinetMgr : nullptr;

    if (message == "safedialog_showing" || message == "preset-drop-showing")
    {
        if ((dialog != nullptr && dialog->isShowing()) || hiddenForOtherDialog || isUpdatePending())
        {
            // Marks the panel as hidden by another dialog rather than by the user. A panel that
            // was not open stays unmarked, and such messages are not counted for it.
            hiddenForOtherDialog = true;

            if (dialog != nullptr)
                dialog->CloseDialog();
        }

        // Counts the dialogs that are open at once: with two of them the count goes to 2, and it
        // takes two closing messages to reach 0 again.
        if (hiddenForOtherDialog)
            ++otherDialogCount;
    }
    else if (message == "safedialog_closing" || message == "preset-drop-hiding")
    {
        if (! hiddenForOtherDialog)
            return;

        if (--otherDialogCount <= 0 && cabinetMgr != nullptr && dialog != nullptr)
        {
            otherDialogCount = 0;
            hiddenForOtherDialog = false;
            dialog->ShowAt (cabinetMgr, this, juce::translate ("QWERTY Keyboard"), lastDialogBounds, "MTK");
        }
    }
}

void MTK::OnDialogUserResize (juce::Rectangle<int> r)
{
    if (r != getBounds())
        setBounds (r.getX(), getY(), r.getWidth(), r.getHeight());
}

juce::Rectangle<int> MTK::GetMinSize()
{
    // The minimum and maximum have the same height, 115, so the limits leave just the width to
    // change, from 400 to 1530.
    return { 0, 0, 400, sideImage->getHeight() };
}

juce::Rectangle<int> MTK::GetMaxSize()
{
    return { 0, 0, 1530, sideImage->getHeight() };
}
