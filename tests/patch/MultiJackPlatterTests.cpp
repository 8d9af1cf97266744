// The platter of a multi-jack strip: where it opens to, how it slides, where its jacks go on
// the circle and how it paints, on a real rack in a window (no Java side: strips keep their size).
#include "core/KorvaleObjects.h"
#include "patch/Cabinet.h"
#include "patch/CabinetMgr.h"
#include "patch/Cable.h"
#include "patch/CableMgr.h"
#include "patch/KorvaleJack.h"
#include "patch/KorvaleMultiJack.h"
#include "support/MessagePump.h"
#include "support/RackFixture.h"
#include "support/PlainModule.h"
#include "support/TestHome.h"
#include "support/UiDriver.h"

namespace
{
class PlatterTest : public RackTest
{
protected:
    void SetUp() override
    {
        RackTest::SetUp();
        ShowInWindow();
        module = new PlainModule (&objects, 400, 360);
        cabinet->Add (module, { 300, 0 }, true);
        cables = rack->GetCableMgr();
        cables->settings.bAnimateCables = false;
        PumpFor (100);
    }

    /** A strip of 20-pixel jacks at a point of the module. */
    KorvaleMultiJack* Strip (const juce::String& name, TJackType type, juce::Point<int> at, int numJacks = 6)
    {
        auto* strip = new KorvaleMultiJack (&objects, type);
        strip->SetName (name);
        module->addAndMakeVisible (strip);
        module->AddKorvaleComponent (strip);
        strip->setBounds (at.x, at.y, 20, 20);

        for (int i = 0; i < numJacks; ++i)
        {
            auto* jack = new KorvaleJack (module, type);
            jack->setSize (20, 20);
            strip->AddJack (jack);
        }

        return strip;
    }

    /** Runs the slide of a strip to its end at once. */
    static void FinishSlide (KorvaleMultiJack& strip)
    {
        strip.startTime -= 1000;
        strip.ContinueAnimation();
    }

    void Connect (KorvaleMultiJack& from, int fromJack, KorvaleMultiJack& to, int toJack)
    {
        ASSERT_NE (cables->AddAndConnectCable (from.GetJack (fromJack)->serialID, to.GetJack (toJack)->serialID, false,
                                               nullptr),
                   nullptr);
    }

    juce::Rectangle<int> InRack (juce::Component& c) const
    {
        return rack->getLocalArea (c.getParentComponent(), c.getBounds());
    }

    PlainModule* module = nullptr;
    CableMgr* cables = nullptr;
};
} // namespace

TEST_F (PlatterTest, OpeningGrowsByAJackOnEachSideAndMoreForSevenOrMoreJacksAndStaysInsideTheRack)
{
    struct Case
    {
        int numJacks;
        juce::Point<int> at; // in the module
        int grow, size;      // growth of x and y before clamping, and the side of the platter
    };

    const Case cases[] = {
        { 6, { 100, 50 }, 20, 60 },
        { 7, { 100, 120 }, 23, 66 },
        { 8, { 100, 190 }, 28, 76 },
        { 6, { 100, 260 }, 20, 60 },
    };

    for (const auto& c : cases)
    {
        auto* strip = Strip ("s" + juce::String (c.numJacks), kJackTypeInput, c.at, c.numJacks);
        const auto home = InRack (*strip);
        strip->AnimateToPlatter (false);

        EXPECT_EQ (strip->getParentComponent(), rack.get());
        EXPECT_TRUE (strip->bOpen && strip->bAnimating);
        EXPECT_EQ (strip->startRect, home);
        EXPECT_EQ (strip->targetRect, juce::Rectangle<int> (home.getX() - c.grow, home.getY() - c.grow, c.size, c.size))
            << c.numJacks << " jacks";
        EXPECT_GT (rack->getIndexOfChildComponent (cables), rack->getIndexOfChildComponent (strip));

        for (int i = 0; i < strip->GetNumJacks(); ++i)
            EXPECT_TRUE (strip->GetJack (i)->isVisible());

        FinishSlide (*strip);
        EXPECT_EQ (strip->getBounds(), strip->targetRect);
        EXPECT_FALSE (strip->bAnimating);
        EXPECT_TRUE (strip->bOpen);
        strip->AnimateToHome();
        FinishSlide (*strip);
    }

    // At the rack's edges the platter is pushed inside.
    auto* corner = Strip ("corner", kJackTypeInput, {}, 6);
    corner->setTopLeftPosition (module->getLocalPoint (rack.get(), juce::Point<int> (5, 5)));
    corner->AnimateToPlatter (false);
    EXPECT_EQ (corner->targetRect, juce::Rectangle<int> (0, 0, 60, 60));
    corner->AnimateToHome();
    FinishSlide (*corner);

    auto* right = Strip ("right", kJackTypeInput, {}, 6);
    right->setTopLeftPosition (module->getLocalPoint (rack.get(), juce::Point<int> (rack->getWidth() - 25, 100)));
    right->AnimateToPlatter (false);
    EXPECT_EQ (right->targetRect, juce::Rectangle<int> (rack->getWidth() - 60, 80, 60, 60));
}

TEST_F (PlatterTest, TheSlideFollowsTheClockAndClosingPutsTheStripBackHomeWithItsJacksHidden)
{
    auto* strip = Strip ("in", kJackTypeInput, { 100, 50 });
    const auto home = strip->getBounds();
    const auto start = InRack (*strip);
    strip->AnimateToPlatter (false);
    const auto target = strip->targetRect;

    // 150 ms in, each coordinate is halfway (the difference times 0.5, truncated).
    strip->startTime = juce::Time::currentTimeMillis() - 150;
    strip->ContinueAnimation();
    auto half = [] (int from, int to) { return from - (int) ((float) (from - to) * 0.5f); };
    EXPECT_EQ (strip->getBounds(),
               juce::Rectangle<int> (half (start.getX(), target.getX()), half (start.getY(), target.getY()),
                                     half (start.getWidth(), target.getWidth()),
                                     half (start.getHeight(), target.getHeight())));
    EXPECT_TRUE (strip->bAnimating);

    strip->startTime = juce::Time::currentTimeMillis() - 300;
    strip->ContinueAnimation();
    EXPECT_EQ (strip->getBounds(), target);
    EXPECT_FALSE (strip->bAnimating);

    // The home rectangle stays frozen while the strip is open, whatever it is moved to.
    strip->setTopLeftPosition (target.getX() + 3, target.getY());
    EXPECT_EQ (strip->homeRect, home);

    strip->AnimateToHome();
    EXPECT_FALSE (strip->bOpen);
    EXPECT_TRUE (strip->bAnimating);
    EXPECT_EQ (strip->getParentComponent(), rack.get());
    FinishSlide (*strip);

    EXPECT_EQ (strip->getParentComponent(), module);
    EXPECT_EQ (strip->getBounds(), home);
    EXPECT_TRUE (strip->isVisible());
    EXPECT_FALSE (strip->bAnimating);

    for (int i = 0; i < strip->GetNumJacks(); ++i)
    {
        EXPECT_FALSE (strip->GetJack (i)->isVisible());
        EXPECT_EQ (strip->GetJack (i)->getPosition(), juce::Point<int>());
    }

    // Closed and at rest, the home rectangle follows the strip again.
    strip->setTopLeftPosition (120, 60);
    EXPECT_EQ (strip->homeRect, juce::Rectangle<int> (120, 60, 20, 20));
}

TEST_F (PlatterTest, JacksWithoutCablesTakeTheSlotsInOrderClockwiseFromTheRight)
{
    auto* strip = Strip ("in", kJackTypeInput, { 100, 50 });
    strip->AnimateToPlatter (false);
    FinishSlide (*strip);
    ASSERT_EQ (strip->getBounds().getWidth(), 60);

    EXPECT_EQ (strip->GetJack (0)->getPosition(), juce::Point<int> (40, 20));
    EXPECT_EQ (strip->GetJack (3)->getPosition(), juce::Point<int> (0, 20));
    EXPECT_EQ (strip->GetJack (1)->getY(), 37);
    EXPECT_EQ (strip->GetJack (2)->getY(), 37);
    EXPECT_EQ (strip->GetJack (4)->getY(), 3);
    EXPECT_EQ (strip->GetJack (5)->getY(), 3);
    EXPECT_GT (strip->GetJack (1)->getX(), strip->GetJack (2)->getX()); // clockwise on screen
    EXPECT_LT (strip->GetJack (4)->getX(), strip->GetJack (5)->getX());
}

TEST_F (PlatterTest, ACabledJackTurnsTowardsItsFarEndUnlessItPointsAboveTheFirstSlot)
{
    // The platter's strip at the module's middle; the far end straight right, below, left or above.
    struct Case
    {
        const char* where;
        juce::Point<int> farAt;
        int slot;
    };

    const Case cases[] = {
        { "right", { 340, 170 }, 0 },
        { "below", { 200, 320 }, 1 },
        // Left and a little up: exactly left would lie one step from slot 2, which comes first.
        { "left", { 20, 165 }, 3 },
        // Straight up gives angle 0, which matches no slot: the free jacks fill the slots first.
        { "above", { 200, 20 }, 5 },
    };

    for (const auto& c : cases)
    {
        auto* strip = Strip (juce::String ("in-") + c.where, kJackTypeInput, { 200, 170 });
        auto* far = Strip (juce::String ("out-") + c.where, kJackTypeOutput, c.farAt);
        Connect (*far, 0, *strip, 2);
        strip->AnimateToPlatter (false);
        FinishSlide (*strip);

        const int radius = 20, cx = 20, cy = 20;
        const float a = (float) c.slot * (6.2831855f / 6.0f) + 1.5707964f;
        const juce::Point<int> slot (cx + (int) (std::sin (a) * (float) radius),
                                     cy - (int) (std::cos (a) * (float) radius));
        EXPECT_EQ (strip->GetJack (2)->getPosition(), slot) << c.where;

        // The cable now ends at the jack on the platter.
        auto* cable = strip->GetJack (2)->GetCable();
        ASSERT_NE (cable, nullptr);
        const auto jackCentre = cables->getLocalPoint (strip->GetJack (2), juce::Point<float> (10.0f, 10.0f));
        EXPECT_LT (cable->endPoint.getDistanceFrom (jackCentre) + 0.0f, 1.0f) << c.where;

        strip->AnimateToHome();
        FinishSlide (*strip);
        const auto closedCentre = cables->getLocalPoint (strip, juce::Point<float> (10.0f, 10.0f));
        EXPECT_LT (cable->endPoint.getDistanceFrom (closedCentre), 1.0f) << c.where;
        cables->DeleteAll();
    }
}

TEST_F (PlatterTest, AnOpenStripOfSixShowsThePlatterPictureAndOtherwiseADrawnPlatter)
{
    auto paintOf = [] (KorvaleMultiJack& strip)
    {
        juce::Image picture (juce::Image::ARGB, strip.getWidth(), strip.getHeight(), true);
        juce::Graphics g (picture);
        strip.paint (g);
        return picture;
    };

    auto* seven = Strip ("seven", kJackTypeInput, { 100, 50 }, 7);
    seven->AnimateToPlatter (false);
    FinishSlide (*seven);
    const auto drawn = paintOf (*seven);
    const int w = drawn.getWidth();
    EXPECT_EQ (drawn.getPixelAt (w / 2, w / 2).getARGB(), 0xff232323u);
    EXPECT_EQ (drawn.getPixelAt (w / 2, w / 8).getARGB(), 0xff3d3d3du);
    EXPECT_EQ (drawn.getPixelAt (1, 1).getAlpha(), 0); // outside the circle

    auto* six = Strip ("six", kJackTypeInput, { 100, 200 }, 6);
    six->AnimateToPlatter (false);
    FinishSlide (*six);
    const auto shown = paintOf (*six);
    StateImage art (nullptr, "jackplatter");
    juce::Image expected (juce::Image::ARGB, shown.getWidth(), shown.getHeight(), true);
    {
        juce::Graphics g (expected);
        const auto area = six->getLocalBounds();
        art.Paint (g, 0, false, 0.0f, &area);
    }

    int differing = 0;

    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
            differing += shown.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;

    EXPECT_EQ (differing, 0);
    EXPECT_NE (shown.getPixelAt (w / 2, w / 2).getARGB(), 0xff232323u);
}

TEST_F (PlatterTest, PressesAndClicksOpenAndCloseThePlatter)
{
    auto* out = Strip ("out", kJackTypeOutput, { 20, 20 });
    auto* in = Strip ("in", kJackTypeInput, { 200, 170 });
    auto* one = Strip ("one", kJackTypeInput, { 200, 20 });
    Connect (*out, 0, *in, 0);
    Connect (*out, 1, *in, 1);
    Connect (*out, 2, *one, 0);

    // Two cables: the press itself opens it, and its release is no click that would close it.
    UiDriver::MouseDown (*in, { 10, 10 });
    EXPECT_TRUE (in->bOpen);
    EXPECT_TRUE (in->bPressOpenedPlatter);
    UiDriver::MouseUp (*in, { 10, 10 });
    EXPECT_TRUE (in->bOpen);
    FinishSlide (*in);

    // A click on the open platter between its jacks closes it.
    UiDriver::Click (*in, { in->getWidth() / 2, in->getHeight() / 2 });
    EXPECT_FALSE (in->bOpen);
    FinishSlide (*in);
    EXPECT_EQ (in->getParentComponent(), module);

    // Shift-press on two cables starts no platter; one cable: a drag of two pixels is still a click.
    UiDriver::MouseDown (
        *in, { 10, 10 },
        juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_FALSE (in->bOpen);
    UiDriver::MouseUp (*in, { 10, 10 });
    EXPECT_TRUE (in->bOpen); // its release was a click
    FinishSlide (*in);
    in->AnimateToHome();
    FinishSlide (*in);

    UiDriver::MouseDown (*one, { 10, 10 });
    EXPECT_FALSE (one->bOpen);
    UiDriver::MouseDrag (*one, { 12, 10 });
    EXPECT_EQ (cables->GetDragLayer().getParentComponent(), nullptr);
    UiDriver::MouseUp (*one, { 12, 10 });
    EXPECT_TRUE (one->bOpen);
    FinishSlide (*one);
}

TEST_F (PlatterTest, ACableDroppedOnAFullStripOpensItsPlatterAndADropOnAPlatterJackConnects)
{
    auto* out = Strip ("out", kJackTypeOutput, { 20, 20 });
    auto* spare = Strip ("spare", kJackTypeOutput, { 20, 120 });
    auto* in = Strip ("in", kJackTypeInput, { 250, 170 });

    for (int i = 0; i < 6; ++i)
        Connect (*out, i, *in, i);

    auto drag = [&] (juce::Component& to, juce::Point<int> at)
    {
        UiDriver::MouseDown (*spare, { 10, 10 });

        for (int step = 1; step <= 4; ++step)
            UiDriver::MouseDrag (*spare, { 10 + step * 15, 10 + step * 3 });

        UiDriver::MouseDrag (to, at);
        UiDriver::MouseUp (to, at);
    };

    // Every jack taken (and no Java strip to grow): nothing connects, the strip opens to show them.
    drag (*in, { 10, 10 });
    EXPECT_EQ (cables->GetNumCables(), 6);
    EXPECT_TRUE (in->bOpen);
    EXPECT_TRUE (rack->undoManager.getUndoDescriptions().isEmpty());
    FinishSlide (*in);

    // Dropped on a jack of the open platter the new cable replaces the one there, as one step.
    auto* target = in->GetJack (3);
    const auto replaced = target->GetCable()->serialID;
    drag (*target, { 10, 10 });
    EXPECT_EQ (cables->GetNumCables(), 6);
    EXPECT_EQ (cables->FindCable (replaced), nullptr);
    EXPECT_NE (spare->GetJack (0)->GetCable(), nullptr);
    EXPECT_EQ (rack->undoManager.getUndoDescriptions(), juce::StringArray ("Connect Cable"));
    ASSERT_TRUE (rack->undoManager.undo());
    ASSERT_NE (target->GetCable(), nullptr);
    EXPECT_EQ (target->GetCable()->getJack1 (true), out->GetJack (3));
    EXPECT_EQ (spare->GetJack (0)->GetCable(), nullptr);
    EXPECT_EQ (cables->GetNumCables(), 6);
}
