// The QWERTY keyboard panel with a real cabinet manager on the test display: its key mapping,
// the MIDI it sends for keys going down and up as the X server reports them, the bend glide,
// sustain, and its in-window dialog stepping aside for other dialogs.
#include "audio/MTK.h"
#include "components/ResourceManager.h"
#include "core/KorvaleObjects.h"
#include "host_ui/KorvaleLookAndFeel.h"
#include "patch/CabinetMgr.h"
#include "support/MessagePump.h"
#include "support/TestHome.h"
#include "support/UiDriver.h"

#include <X11/keysym.h>

namespace
{
/** Every message the panel sends, as hex bytes. */
struct HeardMessages : public KM_MidiMessageListener
{
    void OnMidiMessage (juce::MidiMessage& message) override
    {
        messages.add (juce::String::toHexString (message.getRawData(), message.getRawDataSize(), 0).toUpperCase());
    }

    juce::String Take()
    {
        auto text = messages.joinIntoString (", ");
        messages.clear();
        return text;
    }

    juce::StringArray messages;
};

class MTKTest : public KorvaleTest
{
protected:
    void SetUp() override
    {
        // The in-window dialog's colours come from the host look-and-feel, as in the designer.
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        cabinet = std::make_unique<CabinetMgr> (&objects, false);
        cabinet->setSize (1000, 600);
        window = std::make_unique<UiDriver::TestWindow> (*cabinet, 1000, 600);
        cabinet->qwertyKeyboard = std::make_unique<MTK> (&objects);
        panel = cabinet->qwertyKeyboard.get();
        panel->SetMidiReceiver (&heard);
    }

    void TearDown() override
    {
        cabinet->qwertyKeyboard.reset();
        window.reset();
        cabinet.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        ResourceManager::DeleteInstance();
    }

    /** The panel on screen with its keyboard holding the focus, as after the menu command. */
    void ShowAndFocus()
    {
        panel->Show();
        PumpFor (50);
        ASSERT_TRUE (panel->dialog != nullptr && panel->dialog->isShowing());
        ASSERT_TRUE (UiDriver::FocusForSynthesizedKeys (*panel->keyboard->keyboard));
    }

    void Key (unsigned long keysym, bool down, bool shift = false)
    {
        ASSERT_TRUE (UiDriver::XKey (*panel, keysym, down, shift));
    }

    void Tap (unsigned long keysym)
    {
        Key (keysym, true);
        Key (keysym, false);
    }

    /** "offset:key" for every mapped note, by offset. */
    juce::String Mapping()
    {
        juce::StringArray entries;

        for (int offset = 0; offset < 40; ++offset)
            if (panel->keyboard->keyboard->keyPressLabels.contains (offset))
                entries.add (juce::String (offset) + ":" +
                             juce::String::charToString (
                                 (juce::juce_wchar) panel->keyboard->keyboard->keyPressLabels[offset].getKeyCode()));

        return entries.joinIntoString (" ");
    }

    /** The keys' messages so far, once they are the expected ones or the wait ends; a short
        further pump lets late extra messages show. */
    juce::String HeardAfterWaitingFor (const juce::String& expected)
    {
        PumpUntil ([&] { return heard.messages.joinIntoString (", ") == expected; }, 3000);
        PumpFor (60);
        return heard.Take();
    }

    bool WaitForMessages (int count)
    {
        return PumpUntil ([&] { return heard.messages.size() >= count && ! panel->isTimerRunning(); }, 5000);
    }

    KorvaleLookAndFeel lookAndFeel;
    KorvaleObjects objects;
    std::unique_ptr<CabinetMgr> cabinet;
    std::unique_ptr<UiDriver::TestWindow> window;
    MTK* panel = nullptr;
    HeardMessages heard;
};
} // namespace

TEST_F (MTKTest, TheEighteenNotesLieOnTheTwoRowsFromTheStartOffset)
{
    EXPECT_EQ (panel->octave, 5);
    EXPECT_EQ (panel->velocity, 90);
    EXPECT_EQ (Mapping(), "0:a 1:W 2:s 3:E 4:d 5:f 6:T 7:g 8:Y 9:h 10:U 11:j 12:k 13:O 14:l 15:P 16:;");

    // Starting on a black note takes "Q"; running ten white keys into a black one takes "{".
    panel->SetUpKeyMapping (1);
    EXPECT_TRUE (Mapping().startsWith ("1:Q 2:a 3:W 4:s"));
    panel->SetUpKeyMapping (4);
    EXPECT_TRUE (Mapping().endsWith ("20:{")) << Mapping();
}

TEST_F (MTKTest, StepsWrapIntoTheNextOctaveAndStopAtTheEnds)
{
    struct Case
    {
        int octave, start, step;
        int octaveAfter, lowestAfter;
    };
    const Case cases[] = {
        { 5, 0, 1, 5, 1 },   // "v": "Q" plays 61
        { 5, 11, 1, 6, 0 },  // wraps to C of the next octave
        { 5, 0, -1, 4, 11 }, // and back
        { 0, 0, -1, 0, 0 },  // below note 0: refused
        { 8, 11, 1, 8, 0 },  // lowest note 108 passes, the octave cannot rise
        { 8, 1, 12, 8, 1 },  // above 108: refused
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.octave) + " " + juce::String (c.start) + " " + juce::String (c.step));
        panel->octave = c.octave;
        panel->SetUpKeyMapping (c.start);
        panel->ChangeByStep (c.step);
        EXPECT_EQ (panel->octave, c.octaveAfter);
        EXPECT_TRUE (panel->keyboard->keyboard->keyPressLabels.contains (c.lowestAfter));
        EXPECT_FALSE (panel->keyboard->keyboard->keyPressLabels.contains (c.lowestAfter - 1));
    }

    panel->octave = 8;
    panel->ChangeOctave (1);
    EXPECT_EQ (panel->octave, 8);
    panel->octave = 0;
    panel->ChangeOctave (-1);
    EXPECT_EQ (panel->octave, 0);
}

TEST_F (MTKTest, KeysPlayNotesAndTheCommandKeysSendModulationAndHoldSustain)
{
    ShowAndFocus();

    // "a" plays middle C at velocity 90; its release stops it.
    Key (XK_a, true);
    EXPECT_EQ (HeardAfterWaitingFor ("903C5A"), "903C5A");
    Key (XK_a, false);
    EXPECT_EQ (HeardAfterWaitingFor ("803C00"), "803C00");

    // "5" sends controller 1 at 69, once.
    Tap (XK_5);
    EXPECT_EQ (HeardAfterWaitingFor ("B00145"), "B00145");
    Tap (XK_5);
    EXPECT_EQ (HeardAfterWaitingFor (""), "");

    // "v" moves the rows up a semitone: "q" now plays 61 and "a" 62.
    Tap (XK_v);
    Key (XK_q, true);
    Key (XK_q, false);
    EXPECT_EQ (HeardAfterWaitingFor ("903D5A, 803D00"), "903D5A, 803D00");
    Tap (XK_c);

    // Tab held: the release waits for Tab to go up.
    Key (XK_Tab, true);
    Key (XK_a, true);
    Key (XK_a, false);
    EXPECT_EQ (HeardAfterWaitingFor ("903C5A"), "903C5A");
    Key (XK_Tab, false);
    EXPECT_EQ (HeardAfterWaitingFor ("803C00"), "803C00");

    // Shift+Tab locks sustain through Tab presses; a second one releases the held note.
    Key (XK_Shift_L, true);
    Key (XK_Tab, true, true);
    Key (XK_Tab, false, true);
    Key (XK_Shift_L, false, true);
    EXPECT_TRUE (PumpUntil ([this] { return panel->keyboard->keyboard->sustain; }, 3000));
    Key (XK_a, true);
    Key (XK_a, false);
    Tap (XK_Tab);
    EXPECT_EQ (HeardAfterWaitingFor ("903C5A"), "903C5A");
    Key (XK_Shift_L, true);
    Key (XK_Tab, true, true);
    Key (XK_Tab, false, true);
    Key (XK_Shift_L, false, true);
    EXPECT_TRUE (PumpUntil ([this] { return ! panel->keyboard->keyboard->sustain; }, 3000));
    EXPECT_EQ (HeardAfterWaitingFor ("803C00"), "803C00");
}

TEST_F (MTKTest, ABendKeyGlidesToTheEndInNineteenStepsAndBackWhenReleased)
{
    ShowAndFocus();
    auto bendValues = [this]
    {
        juce::StringArray values;
        for (auto& message : heard.messages)
        {
            auto bytes = juce::MemoryBlock();
            bytes.loadFromHexString (message);
            auto* b = static_cast<const juce::uint8*> (bytes.getData());
            values.add (juce::String (b[1] + 128 * b[2]));
        }
        heard.messages.clear();
        return values;
    };

    Key (XK_equal, true);
    ASSERT_TRUE (WaitForMessages (19));
    auto up = bendValues();
    ASSERT_EQ (up.size(), 19);
    EXPECT_EQ (juce::StringArray (up[0], up[1], up[2]).joinIntoString (" "), "8601 9011 9420");
    EXPECT_EQ (juce::StringArray (up[16], up[17], up[18]).joinIntoString (" "), "15155 15564 16383");

    Key (XK_equal, false);
    ASSERT_TRUE (WaitForMessages (19));
    auto down = bendValues();
    ASSERT_EQ (down.size(), 19);
    EXPECT_EQ (down[18], "8192");

    // Dragging the bend slider sends its positions, and letting go one centre message.
    panel->bendSlider->setValue (0.5, juce::sendNotificationSync);
    panel->sliderDragEnded (panel->bendSlider.get());
    PumpFor (50);
    EXPECT_EQ (bendValues().joinIntoString (" "), "12288 8192");
}

TEST_F (MTKTest, WithoutAReceiverTheModulationSliderSendsNothingAndChangesNothing)
{
    panel->SetMidiReceiver (nullptr);
    panel->modSlider->setValue (0.5, juce::sendNotificationSync);
    EXPECT_EQ (panel->lastModulation, 0.0f);
    EXPECT_EQ (panel->modSlider->getValue(), 0.5);

    panel->SetMidiReceiver (&heard);
    panel->SendModulationMessage (1.0f);
    EXPECT_EQ (heard.Take(), "B0017F");
}

TEST_F (MTKTest, FoldingTheSidePanelWidensTheViewAndTheWheelStepsOneKey)
{
    EXPECT_EQ (panel->getWidth(), 518);
    EXPECT_EQ (panel->keyboardArea->getBounds(), juce::Rectangle<int> (163, 10, 345, 86));
    EXPECT_EQ (panel->viewport->getWidth(), 307);
    EXPECT_EQ (panel->scrollBar->getBounds(), juce::Rectangle<int> (182, 98, 307, 10));

    // The mapped keys (C5 up) are in view; folding keeps the view's proportional place.
    const int x0 = panel->viewport->getViewPositionX();
    EXPECT_GT (x0, 0);
    panel->buttonClicked (panel->closeTab.get());
    EXPECT_EQ (panel->viewport->getWidth(), 452);
    EXPECT_EQ (panel->viewport->getViewPositionX(), juce::roundToInt ((double) x0 / (1344 - 307) * (1344 - 452)));
    panel->buttonClicked (panel->openTab.get());
    EXPECT_EQ (panel->viewport->getWidth(), 307);

    // One notch up: 18 pixels left, never below 0; the scroll bar follows.
    panel->viewport->setViewPosition (10, 0);
    panel->mouseWheelMove ({ juce::Desktop::getInstance().getMainMouseSource(),
                             {},
                             {},
                             0.0f,
                             0.0f,
                             0.0f,
                             0.0f,
                             0.0f,
                             panel,
                             panel,
                             juce::Time(),
                             {},
                             juce::Time(),
                             1,
                             false },
                           { 0.0f, 1.0f, false, false, false });
    PumpFor (20);
    EXPECT_EQ (panel->viewport->getViewPositionX(), 0);
    EXPECT_EQ (panel->scrollBar->getCurrentRangeStart(), 0.0);

    EXPECT_EQ (panel->GetMinSize().getWidth(), 400);
    EXPECT_EQ (panel->GetMaxSize().getWidth(), 1530);
    EXPECT_FALSE (panel->CanResizeVertically());
}

TEST_F (MTKTest, TheBendBarRunsFromTheCentreColumn)
{
    auto bar = [this] (double value)
    {
        panel->bendSlider->setValue (value, juce::dontSendNotification);
        auto image = panel->bendSlider->createComponentSnapshot (panel->bendSlider->getLocalBounds(), true, 1.0f);
        juce::String columns;
        for (int x = 2; x < image.getWidth() - 2; ++x)
            columns << (image.getPixelAt (x, 8) == juce::Colour (0xfffdf050) ? "#" : ".");
        return columns;
    };

    // 48 inner columns: the centre is column 24 (x 26).
    EXPECT_EQ (bar (0.0), juce::String::repeatedString (".", 24) + "#" + juce::String::repeatedString (".", 23));
    EXPECT_EQ (bar (-1.0), juce::String::repeatedString ("#", 25) + juce::String::repeatedString (".", 23));
}

TEST_F (MTKTest, EveryOctaveNameIsWrittenWholeAboveItsC)
{
    auto& frame = *panel->keyboardFrame;
    const auto font = frame.GetLabelFont();
    const auto strip = juce::Rectangle<float> (0.0f, 0.0f, (float) frame.getWidth(), SpecialMTKFrame::stripHeight);
    auto image = frame.createComponentSnapshot (frame.getLocalBounds(), false, 1.0f);
    juce::Rectangle<float> previous;

    for (int note = 0; note <= 120; note += 12)
    {
        auto name = SpecialMTKFrame::GetOctaveLabel (note);
        SCOPED_TRACE (name);
        auto area = frame.GetOctaveLabelArea (note);
        auto key = panel->keyboard->keyboard->getRectangleForKey (note) + panel->keyboard->getPosition().toFloat();

        // Room for the whole name in the strip, clear of the name before.
        EXPECT_GE (area.getWidth(), font.getStringWidthFloat (name));
        EXPECT_GE (area.getHeight(), font.getHeight());
        EXPECT_TRUE (strip.contains (area));
        EXPECT_FALSE (area.intersects (previous));

        // Centred over its C, but for the lowest, which stays inside the strip.
        if (note > 0)
            EXPECT_NEAR (area.getCentreX(), key.getCentreX(), 1.0f);

        previous = area;

        // Its letters are drawn there: dark pixels on the strip.
        int dark = 0;

        for (int y = (int) area.getY(); y < (int) area.getBottom(); ++y)
            for (int x = (int) area.getX(); x < (int) area.getRight(); ++x)
                dark += image.getPixelAt (x, y).getBrightness() < 0.3f ? 1 : 0;

        EXPECT_GT (dark, 10);
    }

    // The computer keys' names fit on the keys they play.
    auto& keys = *panel->keyboard->keyboard;

    for (juce::HashMap<int, juce::KeyPress>::Iterator it (keys.keyPressLabels); it.next();)
    {
        auto text = it.getValue().getTextDescription();
        EXPECT_LE (keys.keyFont.getStringWidthFloat (text),
                   keys.getRectangleForKey (12 * keys.labelBaseOctave + it.getKey()).getWidth())
            << text;
    }
}

TEST_F (MTKTest, TheDialogStepsAsideForOtherDialogsAndComesBackWhereItWas)
{
    panel->Show();
    ASSERT_TRUE (panel->dialog->isShowing());
    const auto centred = panel->dialog->getBounds();

    // Moved and closed by the user, it comes back where it was left.
    panel->dialog->setTopLeftPosition (30, 40);
    ASSERT_TRUE (panel->OnDialogClose ("MTK"));
    panel->dialog->CloseDialog();
    panel->Show();
    EXPECT_EQ (panel->dialog->getPosition(), juce::Point<int> (30, 40));
    EXPECT_NE (centred.getPosition(), juce::Point<int> (30, 40));

    // Two other dialogs: the panel comes back only when the second has gone too.
    panel->actionListenerCallback ("safedialog_showing");
    EXPECT_FALSE (panel->dialog->isShowing());
    panel->actionListenerCallback ("safedialog_showing");
    panel->actionListenerCallback ("safedialog_closing");
    EXPECT_FALSE (panel->dialog->isShowing());
    panel->Show();
    EXPECT_FALSE (panel->dialog->isShowing());
    panel->actionListenerCallback ("safedialog_closing");
    EXPECT_TRUE (panel->dialog->isShowing());
    EXPECT_EQ (panel->dialog->getPosition(), juce::Point<int> (30, 40));

    // Closed by the user, a preset list showing and going neither counts nor re-opens it.
    ASSERT_TRUE (panel->OnDialogClose ("MTK"));
    panel->dialog->CloseDialog();
    panel->actionListenerCallback ("preset-drop-showing");
    panel->actionListenerCallback ("preset-drop-hiding");
    EXPECT_FALSE (panel->dialog->isShowing());
    EXPECT_FALSE (panel->hiddenForOtherDialog);
    EXPECT_EQ (panel->otherDialogCount, 0);
}
