/*
 * Tests frame stepping, speed changes and resource handling of the image component. Animation is
 * driven by calling timerCallback directly, so the results do not depend on real time. Frames are
 * either put straight into the array, where their pictures do not matter, or decoded from bytes
 * and resources through AddImage, where use counts matter as well.
 */
#include "ComponentTestTools.h"
#include "components/KorvaleImage.h"

#include <gtest/gtest.h>

namespace
{
/** The frames an animation of `count` frames shows over `ticks` ticks, and whether it still runs. */
juce::String FramesShown (int count, int mode, bool loop, int start, int ticks)
{
    KorvaleImage image (nullptr, true);

    for (int i = 0; i < count; ++i)
        image.frames.add (new StateImage (&image));

    // The interval is long and no message loop runs here, so the real timer adds no ticks to the
    // ones made by hand.
    image.StartAnimation (mode, loop, 1000, start);
    juce::StringArray shown{ juce::String (image.currentFrame.load()) };

    // The list begins with the start frame and gains one entry per tick, including the tick that
    // stops the timer.
    for (int i = 0; i < ticks && image.isTimerRunning(); ++i)
    {
        image.timerCallback();
        shown.add (juce::String (image.currentFrame.load()));
    }

    return shown.joinIntoString (",") + (image.isTimerRunning() ? " running" : " stopped");
}
} // namespace

TEST (KorvaleImage, AnimationModesStepThroughTheFrames)
{
    struct Case
    {
        int count, mode;
        bool loop;
        int start, ticks;
        const char* expected;
    };

    // A run that does not loop needs one extra tick to find the end, so its last frame appears
    // twice: four frames give 0,1,2,3,3. The modes that turn round show each end frame twice as
    // well. A start of -1 means the last frame here, a start past the end is limited to it, and
    // the unknown mode 7 keeps running on the same frame.
    const Case cases[] = {
        { 4, KorvaleImage::forward, false, 0, 9, "0,1,2,3,3 stopped" },
        { 4, KorvaleImage::forward, true, 0, 6, "0,1,2,3,0,1,2 running" },
        { 4, KorvaleImage::backward, false, -1, 9, "3,2,1,0,0 stopped" },
        { 3, KorvaleImage::forwardAndBack, true, 0, 8, "0,1,2,2,1,0,0,1,2 running" },
        { 3, KorvaleImage::forwardAndBack, false, 0, 9, "0,1,2,2,1,0,0 stopped" },
        { 3, KorvaleImage::backAndForth, false, -1, 9, "2,1,0,0,1,2,2 stopped" },
        { 4, KorvaleImage::forward, false, 4, 0, "3 running" },
        { 4, KorvaleImage::forward, false, 9, 0, "3 running" },
        { 2, 7, true, 1, 2, "1,1,1 running" },
    };

    for (auto& c : cases)
        EXPECT_EQ (FramesShown (c.count, c.mode, c.loop, c.start, c.ticks), juce::String (c.expected))
            << c.count << " frames, mode " << c.mode << (c.loop ? " looping" : "");
}

TEST (KorvaleImage, FramesAndSpeedFollowTheSetters)
{
    KorvaleImage image (nullptr, true);

    for (int i = 0; i < 4; ++i)
        image.frames.add (new StateImage (&image));

    image.SetCurrentFrame (10);
    EXPECT_EQ (image.currentFrame.load(), 3);
    image.SetCurrentFrame (-5);
    EXPECT_EQ (image.currentFrame.load(), 0);

    // A speed change waits for the next tick unless it applies now; Animate uses the stored speed.
    image.StartAnimation (KorvaleImage::forward, true, 100, 0);
    image.SetAnimationSpeed (50, false);
    EXPECT_EQ (image.getTimerInterval(), 100);
    image.timerCallback();
    EXPECT_EQ (image.getTimerInterval(), 50);
    image.SetAnimationSpeed (30, true);
    EXPECT_EQ (image.getTimerInterval(), 30);

    KorvaleImage fresh (nullptr, true);
    fresh.StartAnimation (KorvaleImage::forward, false, 40, 0);
    // The 40 given to StartAnimation is not kept as the stored speed, so Animate falls back to the
    // initial 15 ms.
    fresh.Animate (true);
    EXPECT_EQ (fresh.getTimerInterval(), 15);

    // A still image always shows its first frame.
    KorvaleImage still (nullptr, false);
    still.frames.add (new StateImage (&still));
    still.frames.add (new StateImage (&still));
    still.SetCurrentFrame (1);
    EXPECT_EQ (still.FrameToPaint(), 0);
}

class KorvaleImageResourceTest : public ResourceTest
{
};

TEST_F (KorvaleImageResourceTest, BytesBecomeFramesAndResourceUsesAreGivenBack)
{
    KorvaleImage image (nullptr, true);
    image.AddImage (PngOf (juce::Colours::red, 8, 4));
    // Stops the test on a mismatch, because the next line follows the pointer to the frame.
    ASSERT_EQ (image.frames.size(), 1);
    EXPECT_EQ (image.frames[0]->GetBounds(), juce::Rectangle<int> (0, 0, 8, 4));

    // SVG from memory goes to the bitmap decoder: an empty frame.
    image.AddImage (juce::MemoryBlock (SvgOf ("red", 5, 5).toRawUTF8(), (size_t) SvgOf ("red", 5, 5).length()));
    // A failed decode still adds a frame, so later frames keep their numbers.
    ASSERT_EQ (image.frames.size(), 2);
    EXPECT_FALSE (image.frames[1]->bHasMainSet);
    EXPECT_EQ (image.numFrames.load(), 2);

    // A resource that decodes to nothing keeps no use of it.
    juce::Uuid broken;
    juce::MemoryBlock junk ("not a picture", 13);
    Resources().AddResource (broken, 1, &junk);
    image.AddImage (broken);
    // The stored resource itself accounts for 1; a use kept by the image would make it 2.
    EXPECT_EQ (UseCount (broken), 1);

    image.Clear();
    EXPECT_EQ (image.numFrames.load(), 0);
}
