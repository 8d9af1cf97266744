/*
 * Drives the display components of a Java module from both sides and checks that they agree. A
 * test calls a Java method, which often does its work on Java threads; the changes wait until the
 * test, running on the message thread, pumps messages, and only then are the native component and
 * the events Java heard compared with what is expected. Queries go the other way and must answer
 * without the message thread's help. The later tests put the same paths under strain: components
 * destroyed with changes on the way, shutdown, and threads that wait for each other.
 */
#include "DisplayModuleTest.h"
#include "patch/Cable.h"
#include "patch/CableMgr.h"
#include "patch/KorvaleJack.h"
#include "support/LogCapture.h"
#include "components/KorvaleAnalogVUMeter.h"
#include "components/JavaMessageLock.h"
#include "components/KorvaleCanvas.h"
#include "components/KorvaleDigitalCounter.h"
#include "components/KorvaleEllipse.h"
#include "components/KorvaleImage.h"
#include "components/KorvaleLED.h"
#include "components/KorvaleLabel.h"
#include "components/KorvaleLine.h"
#include "components/KorvaleRectangle.h"
#include "components/KorvaleViewport.h"
#include "components/KorvaleVUMeter.h"

#include <thread>

#include <cmath>

// Checks the type behind each name as well as its presence, since Control gives null for either
// fault.
TEST_F (DisplayModuleTest, EveryDisplayComponentIsMadeOnItsModuleAndAnUnknownModuleGivesNone)
{
    EXPECT_NE (Control<KorvaleLabel> ("label"), nullptr);
    EXPECT_NE (Control<KorvaleLED> ("led"), nullptr);
    EXPECT_NE (Control<KorvaleVUMeter> ("meter"), nullptr);
    EXPECT_NE (Control<KorvaleAnalogVUMeter> ("needle"), nullptr);
    EXPECT_NE (Control<KorvaleDigitalCounter> ("counter"), nullptr);
    EXPECT_NE (Control<KorvaleImage> ("image"), nullptr);
    EXPECT_NE (Control<KorvaleCanvas> ("canvas"), nullptr);
    EXPECT_NE (Control<KorvaleRectangle> ("box"), nullptr);
    EXPECT_NE (Control<KorvaleEllipse> ("ring"), nullptr);
    EXPECT_NE (Control<KorvaleLine> ("line"), nullptr);
    EXPECT_NE (Control<KorvaleViewport> ("view"), nullptr);
    EXPECT_EQ (Control<KorvaleDigitalCounter> ("counter")->numDigits, 3);
    // The buffer has four bytes for each pixel: 40 * 20 * 4 = 3200.
    EXPECT_EQ (Control<KorvaleCanvas> ("canvas")->GetPixelBufferLength(), 40 * 20 * 4);

    // Counted beforehand so that the stray component can be shown to have had no effect on this
    // module either; Java sees its failure as an ID of 0.
    auto before = module->getNumChildComponents();
    Call ("MakeStray", "()V");
    EXPECT_EQ (Field ("strayID", "J"), "0");
    EXPECT_EQ (module->getNumChildComponents(), before);
}

TEST_F (DisplayModuleTest, LabelsTellJavaOncePerChangedTextAndTextsFromJavaThreadsApplyInOrder)
{
    auto* label = Control<KorvaleLabel> ("label");
    EXPECT_EQ (label->getText(), "first");
    // The text a label starts with does not count as a change, so Java hears nothing of "first".
    EXPECT_TRUE (eventsOfCreation.isEmpty()) << eventsOfCreation.joinIntoString ("|");

    SetTexts ({ "a", "a", "b" });
    // Nothing has been pumped yet, so the texts are still waiting and the label is unchanged.
    EXPECT_EQ (label->getText(), "first");
    ASSERT_TRUE (PumpUntil ([label] { return label->getText() == "b"; }));
    // Three texts give two events: the second "a" equals what the label already shows.
    EXPECT_EQ (Events(), juce::StringArray ({ "label a", "label b" }));

    SetTexts ({ "b" });
    // Something that should not happen cannot be waited for, so the loop runs for a fixed time in
    // which a wrong event would turn up.
    PumpFor (50);
    EXPECT_TRUE (Events().isEmpty());

    // A number editor checks every text: an invalid one is shown, then replaced by the value.
    Call ("SetUpNumber", "(Ljava/lang/String;)V", { S ("abc") });
    auto* number = Control<KorvaleLabel> ("number");
    // The text is "0" after the second of the four events as well as after the last, so this wait
    // alone may end early; the pump after it lets the rest arrive.
    ASSERT_TRUE (PumpUntil ([number] { return number->getText() == "0" && number->mMinValue == 0; }));
    PumpFor (50);
    EXPECT_EQ (Events(), juce::StringArray ({ "number -1", "number 0", "number abc", "number 0" }));
    EXPECT_EQ (number->mValue, 0);
}

// One Java call sets everything, and the waits are placed by the route a change takes: one for the
// posted changes, another for the values that come through the update queue.
TEST_F (DisplayModuleTest, SettersFromJavaThreadsReachEveryDisplayComponent)
{
    Call ("SetUpDisplays", "()V");
    auto* line = Control<KorvaleLine> ("line");
    auto* view = Control<KorvaleViewport> ("view");
    // Java's thumb colour, set last, is the track colour of both bars; the thumbs keep theirs.
    ASSERT_TRUE (PumpUntil (
        [view] {
            return view->getVerticalScrollBar().findColour (juce::ScrollBar::trackColourId) ==
                   juce::Colour (0xFF070809);
        }));
    EXPECT_EQ (view->getHorizontalScrollBar().findColour (juce::ScrollBar::trackColourId), juce::Colour (0xFF070809));
    // Not specified means that no colour was set on the bar itself, so the thumb still takes its
    // colour from the look and feel.
    EXPECT_FALSE (view->getHorizontalScrollBar().isColourSpecified (juce::ScrollBar::thumbColourId));
    EXPECT_FALSE (view->getVerticalScrollBar().isColourSpecified (juce::ScrollBar::thumbColourId));

    auto* label = Control<KorvaleLabel> ("label");
    EXPECT_EQ (label->getFont().getTypefaceName(), "Trebuchet");
    EXPECT_TRUE (label->getFont().isBold());
    EXPECT_EQ (label->getJustificationType(), juce::Justification::topLeft);
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xFF2C0000));
    EXPECT_EQ (label->getBorderSize(), juce::BorderSize<int> (2));
    EXPECT_EQ (label->getFont().getHorizontalScale(), 1.0f);
    EXPECT_TRUE (label->isEditableOnDoubleClick());
    EXPECT_TRUE (label->mbHasCustomTextHoverColor);
    EXPECT_EQ (Control<KorvaleLabel> ("number")->mInterval, 5);

    // Values go through the update queue, drained every 50 ms, while the blink and bar changes
    // are posted: the two kinds may interleave either way.
    auto* led = Control<KorvaleLED> ("led");
    auto* counter = Control<KorvaleDigitalCounter> ("counter");
    // Waits for both values, since having seen the posted colours says nothing about whether the
    // queue has been drained.
    ASSERT_TRUE (PumpUntil ([led, counter] { return led->lastOnValue == 0.6 && counter->value == -42; }));
    EXPECT_FALSE (led->isTimerRunning (KorvaleLED::blinkTimer));

    // The target is where the meter is heading, so the check does not depend on how far the
    // movement has got.
    EXPECT_FLOAT_EQ (Control<KorvaleVUMeter> ("meter")->glide.target, 0.5f);
    EXPECT_FLOAT_EQ (Control<KorvaleAnalogVUMeter> ("needle")->glide.target, 0.5f);

    EXPECT_EQ (counter->barStates, juce::Array<int> ({ 73, 0, 0 }));
    EXPECT_EQ (counter->justification, (int) juce::Justification::right);

    auto* image = Control<KorvaleImage> ("image");
    EXPECT_EQ (image->frames.size(), 1);
    EXPECT_EQ (image->animationInterval, 40);
    // The animation has to end by itself: nothing here stops it, and the wait fails if its timer
    // keeps running.
    ASSERT_TRUE (PumpUntil ([image] { return ! image->isTimerRunning(); }));
    EXPECT_EQ (env->CallIntMethod (module->javaObject, Method ("FramesOnJavaThread", "()I")), 100);

    auto* box = Control<KorvaleRectangle> ("box");
    EXPECT_EQ (box->GetBackgroundColor().getARGB(), 0xFF2CFF00u);
    EXPECT_EQ (box->GetBorderSize(), 2);
    EXPECT_EQ (box->GetCornerSize(), 5);
    EXPECT_EQ (Control<KorvaleEllipse> ("ring")->GetBorderColor().getAlpha(), 0);

    // The line's bounds, as it told its Java object.
    EXPECT_EQ (line->getBounds(), juce::Rectangle<int> (8, 18, 104, 4));
    // Java holds the same four numbers, x, y, width and height, so the native bounds and Java's
    // copy must not drift apart.
    EXPECT_EQ (CallText ("LineRectangle"), "8,18,104,4");
    EXPECT_EQ (line->arrowLength, 5.0f);

    // A zoom of 0 is refused; the viewport's queries on a Java thread. The zoom getters answer
    // crossed over: after a vertical zoom of 2 the vertical getter gives the horizontal 1.0.
    EXPECT_EQ (view->content->colour, juce::Colour (0xFF2C0000));
    // Only the vertical factor is 2. Had the zoom of 0 been taken, one of the factors would be 0
    // and the content would collapse.
    EXPECT_EQ (view->content->getTransform(), juce::AffineTransform::scale (1.0f, 2.0f));
    auto answers = juce::StringArray::fromTokens (AnswerOf ("ViewportAnswers"), ",", {});
    // The answers are read by position, so a wrong count ends the test before the fields are
    // compared out of step.
    ASSERT_EQ (answers.size(), 9);
    EXPECT_EQ (answers[0], "300");
    EXPECT_EQ (answers[1], "200");
    EXPECT_EQ (answers[3], "12");
    EXPECT_EQ (answers[4], "true");
    EXPECT_EQ (answers[6], "1.0");
    EXPECT_EQ (answers[7], "2.0");
    EXPECT_EQ (answers[8], "0");
}

// The message thread may be in Java code that waits for a Java thread: the viewport's queries
// on that thread answer without waiting for the message thread.
TEST_F (DisplayModuleTest, ViewportQueriesAnswerWhileTheMessageThreadIsInJava)
{
    Call ("SetUpDisplays", "()V");
    auto* view = Control<KorvaleViewport> ("view");
    // The scroll position goes into the expected text below, so it has to have moved first. From
    // here on the test does not pump.
    ASSERT_TRUE (PumpUntil ([view] { return view->verticalZoom == 2.0f && view->getViewPositionY() > 0; }));
    // Gives the content one child, which the answer reports as 1.
    view->content->addChildComponent (Control<juce::Component> ("box"));

    // The call keeps the message thread inside Java until the other thread has its answers. A
    // query that needed the message thread would hang here and not merely fail.
    EXPECT_EQ (CallText ("ViewportAnswersWhileWaiting"),
               "300," + juce::String (view->getViewPositionY()) + ",1,true,2.0");
}

// Java threads keep driving a viewport while the message thread destroys it: what was posted is
// dropped and the queries answer empty from then on.
TEST_F (DisplayModuleTest, AViewportDestroyedWhileJavaThreadsDriveIt)
{
    auto* view = Control<KorvaleViewport> ("view");
    view->content->addChildComponent (Control<juce::Component> ("box"));
    // Reads the Java counter afresh at each call; it is a long, which Field returns as text.
    auto rounds = [this] { return Field ("hammered", "J").getLargeIntValue(); };
    Call ("HammerViewport", "()V");
    // Lets the threads get well under way, so that the destruction falls among changes already
    // posted and queries in progress.
    ASSERT_TRUE (PumpUntil ([&] { return rounds() > 200; }));

    view->Destroy();
    auto atDestruction = rounds();
    // Another 200 rounds show that the threads neither stop nor hang once the viewport is gone:
    // destroyed at round 260, say, the wait lasts until the count passes 460.
    ASSERT_TRUE (PumpUntil ([&] { return rounds() > atDestruction + 200; }));
    Call ("StopHammering", "()V");

    // Asks by name, because the old pointer is not to be used after Destroy.
    EXPECT_EQ (Control<KorvaleViewport> ("view"), nullptr);
    EXPECT_EQ (AnswerOf ("ViewportAnswers"), "0,0,0,0,false,false,0.0,0.0,0");
}

TEST_F (DisplayModuleTest, ViewportAndComponentNativesMoveComponentsBetweenParents)
{
    auto* box = Control<KorvaleRectangle> ("box");
    auto* view = Control<KorvaleViewport> ("view");
    EXPECT_EQ (AnswerOf ("MoveIntoViewport"), "true,true,false,1,true,true,true,0");
    EXPECT_EQ (box->getParentComponent(), nullptr);
    EXPECT_EQ (view->content->getNumChildComponents(), 0);

    // The moves above left the box without a parent, so it goes back on the module before the
    // nesting starts.
    module->addAndMakeVisible (box);
    EXPECT_EQ (AnswerOf ("NestAndUnnest"), "true,false,false,true,true");
    EXPECT_EQ (Control<KorvaleEllipse> ("ring")->getParentComponent(), nullptr);

    struct Case
    {
        double transparency;
        int byte;
    };

    // 0.25 * 255 = 63.75, which rounds to 64; values outside 0 to 1 are clamped, and NaN counts as
    // 0. Each expected byte differs from the one before it, so a change that was ignored would
    // show.
    const Case cases[] = { { 0.25, 64 }, { -3.0, 0 }, { 7.0, 255 }, { std::nan (""), 0 } };

    for (auto& c : cases)
    {
        Call ("SetComponentTransparency", "(D)V", { D (c.transparency) });
        PumpFor (30);
        // JUCE's alpha is opacity, the reverse of Java's transparency, and is held in 8 bits,
        // hence the comparison in whole steps of 255.
        EXPECT_EQ (juce::roundToInt ((1.0f - box->getAlpha()) * 255.0f), c.byte) << c.transparency;
    }
}

TEST_F (DisplayModuleTest, AViewportRefusesAJackAndSaysWhy)
{
    auto* jack = Control<KorvaleJack> ("above");
    ASSERT_NE (jack, nullptr);
    auto* parent = jack->getParentComponent();
    // Must exist before the call, or the message would be logged unseen.
    LogCapture log;

    EXPECT_EQ (AnswerOf ("MoveJackIntoViewport"), "false,0");
    EXPECT_TRUE (log.Contains ("Cannot add jacks to viewports.  Does not makes sense!"))
        << log.GetLines().joinIntoString ("\n");
    // A refusal has to come before the jack is taken from its old parent, or it would be left
    // without one.
    EXPECT_EQ (jack->getParentComponent(), parent);
    EXPECT_EQ (Control<KorvaleViewport> ("view")->content->getNumChildComponents(), 0);
}

TEST_F (DisplayModuleTest, ALabelsEditorHidesTheCablesCrossingItUntilItCloses)
{
    auto* label = Control<KorvaleLabel> ("label");
    auto* above = Control<KorvaleJack> ("above");
    auto* below = Control<KorvaleJack> ("below");
    ASSERT_TRUE (label != nullptr && above != nullptr && below != nullptr);
    auto* cables = cabinet->GetCableMgr();
    auto* crossing = cables->AddAndConnectCable (above->serialID, below->serialID, false, nullptr);
    ASSERT_NE (crossing, nullptr);
    PumpFor (50);
    // Both areas must be in the cable manager's coordinates to be compared.
    const auto labelArea = cables->getLocalArea (label, label->getLocalBounds());
    // A precondition: if the cable missed the label, it would have no reason to be hidden and the
    // checks below would mean nothing.
    ASSERT_TRUE (crossing->getBounds (false).intersects (labelArea)) << crossing->getBounds (false).toString();

    // Paints the cable alone on a transparent image and reports whether any pixel was touched, so
    // hiding is checked by its effect and not only by the flag.
    auto paints = [crossing]
    {
        juce::Image image (juce::Image::ARGB, 400, 400, true);
        {
            // The inner scope ends the drawing before the pixels are read.
            juce::Graphics g (image);
            crossing->mypaint (g, 1.0f);
        }

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return true;

        return false;
    };
    // Shows that the cable does paint inside the image, without which the later false would prove
    // nothing.
    EXPECT_TRUE (paints());

    label->setEditable (true, false, false);
    label->showEditor();
    ASSERT_TRUE (label->isBeingEdited());
    EXPECT_TRUE (crossing->hidden);
    EXPECT_FALSE (paints());

    label->hideEditor (true);
    EXPECT_FALSE (crossing->hidden);

    // A label that goes while its editor is open leaves no cable hidden.
    label->showEditor();
    ASSERT_TRUE (crossing->hidden);
    label->Destroy();
    // The cable belongs to the cable manager and outlives the label, so nobody else would show it
    // again.
    EXPECT_FALSE (crossing->hidden);
    cables->DeleteAll();
}

TEST_F (DisplayModuleTest, ChangesForAGoneComponentOrAfterShutdownAreDropped)
{
    auto* label = Control<KorvaleLabel> ("label");
    SetTexts ({ "late" });
    // No messages are pumped between the two lines, so the text is still on its way when its label
    // goes.
    label->Destroy();
    PumpFor (50);
    EXPECT_TRUE (Events().isEmpty());

    auto* counter = Control<KorvaleDigitalCounter> ("counter");
    // From here on the program counts as shutting down, though every component still exists.
    exitThread.signalThreadShouldExit();
    Call ("SetUpDisplays", "()V");
    PumpFor (100);
    EXPECT_TRUE (counter->showNumber);
    // The same empty answers as from a destroyed viewport, here with the viewport still present.
    EXPECT_EQ (AnswerOf ("ViewportAnswers"), "0,0,0,0,false,false,0.0,0.0,0");
}

// The paint asks Java for the pixels on its own (the message) thread.
TEST_F (DisplayModuleTest, CanvasPaintsFetchTheJavaPixelsOfTheDirtyArea)
{
    auto* canvas = Control<KorvaleCanvas> ("canvas");
    ASSERT_NE (canvas, nullptr);

    juce::Image target (juce::Image::ARGB, 40, 20, true);
    juce::Graphics g (target);
    g.reduceClipRegion (10, 5, 6, 4);
    canvas->paint (g);

    auto painter = env->GetObjectField (module->javaObject,
                                        env->GetFieldID (moduleClass, "canvas", "Ltest/display/Display$Painter;"));
    auto painterClass = env->GetObjectClass (painter);
    auto request =
        (jstring) env->GetObjectField (painter, env->GetFieldID (painterClass, "lastRequest", "Ljava/lang/String;"));
    // The clip of x 10, y 5, width 6 and height 4 reaches Java as left, top, right, bottom: 10 + 6
    // = 16 and 5 + 4 = 9.
    EXPECT_EQ (JavaEngine::GetJavaString (env, request), "10,5,16,9");
    EXPECT_TRUE (env->CallBooleanMethod (module->javaObject, Method ("CanvasPaintedOnThisThread", "()Z")));
    env->DeleteLocalRef (request);
    env->DeleteLocalRef (painterClass);
    env->DeleteLocalRef (painter);

    EXPECT_EQ (canvas->backingImage.getPixelAt (10, 5).getARGB(), 0xFFFEFE00u);
    // Row 8 is the last one inside the area, as the bottom edge of 9 is exclusive.
    EXPECT_EQ (canvas->backingImage.getPixelAt (11, 8).getARGB(), 0xFFFE0000u);
}

// A Java thread that holds what the canvas's Java code needs and waits for the message thread
// (to make a component) does not deadlock against a canvas paint.
TEST_F (DisplayModuleTest, CanvasPaintDoesNotDeadlockAgainstAJavaThreadWaitingForTheMessageThread)
{
    auto* canvas = Control<KorvaleCanvas> ("canvas");
    Call ("MakeComponentWhileHoldingThePainterLock", "()V");

    // Without dispatching messages, so that the Java thread stays waiting for the lock.
    auto deadline = juce::Time::getMillisecondCounter() + 30000;

    // The deadline turns a Java thread that never gets as far as waiting into a failure after 30
    // seconds, not an endless loop.
    while (! JavaMessageLock::WaitersExist() && juce::Time::getMillisecondCounter() < deadline)
        std::this_thread::yield();

    ASSERT_TRUE (JavaMessageLock::WaitersExist());
    // Wipes earlier pixels, so that whatever is found after the paint was put there by it.
    canvas->backingImage.clear (canvas->backingImage.getBounds());
    juce::Image target (juce::Image::ARGB, 40, 20, true);
    juce::Graphics g (target);
    canvas->paint (g);
    // Still transparent: the paint returned without fetching from Java, whose code needs the lock
    // that the waiting thread holds.
    EXPECT_EQ (canvas->backingImage.getPixelAt (0, 0).getAlpha(), 0);

    // Pumping at last lets the waiting thread have its turn and make its component; only after
    // that can it let go of the painter's lock.
    ASSERT_TRUE (PumpUntil ([this] { return Control<KorvaleLED> ("late") != nullptr; }));
    ASSERT_TRUE (PumpUntil ([this] { return Field ("holding", "Z") == "false"; }));

    // The area is fetched again once the Java call is over.
    ASSERT_TRUE (PumpUntil ([canvas] { return canvas->backingImage.getPixelAt (0, 0).getARGB() == 0xFFFEFE00u; }));
}
