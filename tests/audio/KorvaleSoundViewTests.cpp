/*
 * Checks the waveform view from its Java methods down to the pixels it paints. SetUp loads a Java
 * module that creates one interactive and one passive view, and the tests reach each both as a
 * Java object and as the native component behind it. Calls go in through JNI, while colours,
 * thumbnail and bounds are examined on the native side. Painting is judged from snapshots and
 * clicks are made up as mouse events, so results depend on the bounds a test sets first.
 */
#include "audio/KorvaleSoundView.h"
#include "audio/SoundManager.h"
#include "support/LoadedModuleTest.h"

namespace
{
// The field names and the LoadTone signature are looked up as strings from C++, so they must
// change together. The two views differ only in their name and the boolean argument, which is true
// for the interactive one. LoadTone passes null for the second channel, making the sound mono.
const char* const viewerSource = R"JAVA(package test.view;

import korvale.core.*;

public class Viewer extends KorvaleModule
{
    public KorvaleSoundView view, passive;

    public Viewer(long moduleID, KorvaleObjects objects) { super(moduleID, objects); }

    @Override public void Initialize()
    {
        view = new KorvaleSoundView("view", this, true, 10);
        passive = new KorvaleSoundView("passive", this, false, 10);
    }

    /** A second of a loud tone, from float samples. */
    public boolean LoadTone(KorvaleSoundView target)
    {
        float[] samples = new float[48000];
        for (int i = 0; i < samples.length; ++i)
            samples[i] = 0.9f * (float) Math.sin(i * 0.05);
        return target.LoadAudioData(samples, null, samples.length, 48000);
    }
}
)JAVA";

// Builds a single left click at x in the target's own coordinates. The height is fixed at 5, so a
// target must be taller than that for the click to lie inside it.
juce::MouseEvent ClickAt (juce::Component& target, float x)
{
    auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, 5.0f },
                             juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target,
                             now, { x, 5.0f }, now, 1, false);
}
} // namespace

/** A javac-built module with an interactive and a passive sound view. */
class SoundViewNatives : public LoadedModuleTest
{
protected:
    void SetUp() override
    {
        // The manager has to be in place before the module loads, since Initialize already creates
        // both views.
        objects.soundMgr = &sounds;
        ASSERT_TRUE (LoadModule ("test/view/Viewer", viewerSource));
        view = Field ("view");
        passive = Field ("passive");
        viewClass = env->GetObjectClass (view);
    }

    jobject Field (const char* name) { return ModuleField (name, "Lkorvale/core/KorvaleSoundView;"); }

    // Goes from the Java object to its native component. The result is null if that component is
    // not a sound view, and the caller does not own it.
    KorvaleSoundView* Native (jobject object)
    {
        return dynamic_cast<KorvaleSoundView*> (KorvaleComponent::GetComponent (env, object).get());
    }

    bool LoadTone (jobject target)
    {
        auto moduleClass = env->GetObjectClass (module->javaObject);
        auto loaded = env->CallBooleanMethod (
            module->javaObject, env->GetMethodID (moduleClass, "LoadTone", "(Lkorvale/core/KorvaleSoundView;)Z"),
            target);
        env->DeleteLocalRef (moduleClass);
        return loaded != JNI_FALSE;
    }

    // Works only for methods that take no arguments and return an int, as the fixed signature
    // "()I" says.
    int CallInt (jobject target, const char* name)
    {
        return env->CallIntMethod (target, env->GetMethodID (viewClass, name, "()I"));
    }

    KorvSoundManager sounds;
    jobject view = nullptr, passive = nullptr;
    jclass viewClass = nullptr;
};

TEST_F (SoundViewNatives, ColoursTakeTheLowEightBitsOfEachPart)
{
    auto* native = Native (view);
    ASSERT_NE (native, nullptr);
    EXPECT_EQ (native->playedColour.getARGB(), 0xfffde613u);
    EXPECT_EQ (native->unplayedColour.getARGB(), 0xffa6a6a6u);

    auto four = [&] (const char* name, int r, int g, int b, int a)
    { env->CallVoidMethod (view, env->GetMethodID (viewClass, name, "(IIII)V"), r, g, b, a); };

    four ("SetPlayedColor", 255, 0, 0, 128);
    // Alpha is passed last but stored in the top byte: 128 becomes 0x80.
    EXPECT_EQ (native->playedColour.getARGB(), 0x80ff0000u);
    // 256 is 0x100, whose low eight bits are 0, so red wraps to nothing instead of being limited
    // to 255.
    four ("SetPlayedColor", 256, 0, 0, 255);
    EXPECT_EQ (native->playedColour.getARGB(), 0xff000000u);
    four ("SetPlayIndicatorColor", 1, 2, 3, 4);
    EXPECT_EQ (native->playIndicatorColour.getARGB(), 0x04010203u);

    // The twelve values are four red, green, blue triples in the order played, unplayed,
    // background, play indicator. Without an alpha argument each colour becomes opaque, which also
    // replaces the indicator's earlier alpha of 4.
    env->CallVoidMethod (view, env->GetMethodID (viewClass, "SetColors", "(IIIIIIIIIIII)V"), 1, 2, 3, 4, 5, 6, 7, 8, 9,
                         10, 11, 12);
    EXPECT_EQ (native->playedColour.getARGB(), 0xff010203u);
    EXPECT_EQ (native->unplayedColour.getARGB(), 0xff040506u);
    EXPECT_EQ (native->backColour.getARGB(), 0xff070809u);
    EXPECT_EQ (native->playIndicatorColour.getARGB(), 0xff0a0b0cu);
}

TEST_F (SoundViewNatives, AnEmptyViewPaintsItsBackgroundAndArrayDataShowsAtOnce)
{
    auto* native = Native (view);
    ASSERT_NE (native, nullptr);
    EXPECT_EQ (native->getParentComponent(), module.get());
    // The snapshots cover the local bounds, so the view needs a size before it can be drawn.
    native->setBounds (0, 0, 200, 40);

    auto empty = native->createComponentSnapshot (native->getLocalBounds(), true, 1.0f);
    for (int x = 0; x < 200; x += 7)
        for (int y = 0; y < 40; y += 5)
            ASSERT_EQ (empty.getPixelAt (x, y).getARGB(), 0xff000000u);

    ASSERT_TRUE (LoadTone (view));
    ASSERT_NE (native->GetThumbnail(), nullptr);
    // Checked without waiting: data from an array must be complete when the load returns, not
    // scanned later in the background.
    EXPECT_TRUE (native->GetThumbnail()->isFullyLoaded());
    EXPECT_DOUBLE_EQ (native->GetThumbnail()->getTotalLength(), 1.0);

    // Nothing played yet: the whole waveform in the unplayed grey, no play line.
    auto drawn = native->createComponentSnapshot (native->getLocalBounds(), true, 1.0f);
    // Only exact colour matches count, so blended edge pixels are left out. More than 200 grey
    // pixels means more than one per column on average over the width of 200.
    int grey = 0, yellow = 0;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 40; ++y)
        {
            const auto pixel = drawn.getPixelAt (x, y).getARGB();
            grey += pixel == 0xffa6a6a6u ? 1 : 0;
            yellow += pixel == 0xfffde613u ? 1 : 0;
        }
    EXPECT_GT (grey, 200);
    EXPECT_EQ (yellow, 0);
}

TEST_F (SoundViewNatives, AClickSeeksToItsFractionAndTheLeftEdgeGoesToTheStart)
{
    auto* native = Native (view);
    ASSERT_TRUE (LoadTone (view));
    native->setBounds (0, 0, 200, 40);

    // The click's share of the width becomes the same share of the sound: 100 / 200 * 48000 =
    // 24000.
    native->mouseDown (ClickAt (*native, 100.0f));
    EXPECT_EQ (CallInt (view, "CurrentOffset"), 24000);
    EXPECT_EQ (native->GetPlayedWidth(), 100);

    // The played part keeps its colour with the sound stopped; there is no play line.
    auto drawn = native->createComponentSnapshot (native->getLocalBounds(), true, 1.0f);
    // Columns 50 and 150 lie on either side of the played width of 100. Each is scanned over its
    // full height, so the check does not depend on where the waveform crosses it.
    bool yellowLeft = false, yellowRight = false;
    for (int y = 0; y < 40; ++y)
    {
        yellowLeft = yellowLeft || drawn.getPixelAt (50, y).getARGB() == 0xfffde613u;
        yellowRight = yellowRight || drawn.getPixelAt (150, y).getARGB() == 0xfffde613u;
    }
    EXPECT_TRUE (yellowLeft);
    EXPECT_FALSE (yellowRight);

    // In proportion this would be sample 960, but a click this close to the left edge goes to 0,
    // so the start is easy to hit.
    native->mouseDown (ClickAt (*native, 4.0f)); // 2 % of the width
    EXPECT_EQ (CallInt (view, "CurrentOffset"), 0);

    native->mouseDown (ClickAt (*native, 150.0f));
    EXPECT_EQ (CallInt (view, "CurrentOffset"), 36000);
}

TEST_F (SoundViewNatives, APassiveViewLetsClicksThroughToWhatLiesBelow)
{
    auto* interactive = Native (view);
    auto* through = Native (passive);
    ASSERT_NE (through, nullptr);
    // A hit test finds nothing outside the parent's bounds or in an invisible parent, so the
    // module must be wide enough and shown.
    ASSERT_GE (module->getWidth(), 50);
    module->setVisible (true);
    interactive->setBounds (0, 0, 50, 20);
    through->setBounds (0, 30, 50, 20);

    // The views do not overlap, so each point tests one of them. The second point lies inside the
    // passive view, yet the module itself is found there.
    EXPECT_EQ (module->getComponentAt (10, 10), interactive);
    EXPECT_EQ (module->getComponentAt (10, 40), module.get());
}
