// The cable drawing layers on a rack in a window, read back as pixels: the cached cable layer,
// the drag layer of a cable in hand, the second cable layer of module drags and the signal dots.
#include "core/KorvaleObjects.h"
#include "java/JavaEngine.h"
#include "patch/Cabinet.h"
#include "patch/CabinetMgr.h"
#include "patch/Cable.h"
#include "patch/CableMgr.h"
#include "patch/KorvaleJack.h"
#include "patch/KorvaleMultiJack.h"
#include "support/MessagePump.h"
#include "support/RackFixture.h"
#include "support/TestHome.h"
#include "support/UiDriver.h"

namespace
{
/** How a point of a layer looks: nothing, a cable at the transparency value, or an opaque cable. */
enum class Look
{
    clear,
    translucent,
    opaque
};

const char* LookName (Look look)
{
    return look == Look::clear ? "clear" : (look == Look::translucent ? "translucent" : "opaque");
}

class CableLayersTest : public StripRackTest
{
protected:
    Cable* Connect (KorvaleMultiJack* from, int fromIndex, KorvaleMultiJack* to, int toIndex)
    {
        auto* cable = cables->AddAndConnectCable (from->GetJack (fromIndex)->serialID, to->GetJack (toIndex)->serialID,
                                                  false, nullptr);
        PumpFor (50);
        return cable;
    }

    /** A point on the cable's body as far as possible from every other cable's. */
    juce::Point<int> Sample (Cable* cable) const
    {
        juce::Point<float> best;
        float bestDistance = -1.0f;

        for (float t = 0.2f; t <= 0.8f; t += 0.05f)
        {
            const auto p = cable->drawnPath.getPointAlongPath (cable->drawnLength * t);
            float nearest = 1.0e9f;

            for (int i = 0; i < cables->GetNumCables(); ++i)
                if (auto* other = cables->GetCable (i); other != cable)
                {
                    juce::Point<float> onOther;
                    other->drawnPath.getNearestPoint (p, onOther);
                    nearest = juce::jmin (nearest, p.getDistanceFrom (onOther));
                }

            if (nearest > bestDistance)
            {
                bestDistance = nearest;
                best = p;
            }
        }

        EXPECT_GT (bestDistance, 14.0f) << "the cables of the fixture must not cross at the sample";
        return best.roundToInt();
    }

    /** What the component shows at a point of the cable manager, as the screen would (cached pictures included). */
    Look LookAt (juce::Component& layer, juce::Point<int> p) const
    {
        const auto local = layer.getLocalPoint (cables, p);
        const auto picture = layer.createComponentSnapshot ({ local.x, local.y, 1, 1 }, false, 1.0f);
        const int alpha = picture.getPixelAt (0, 0).getAlpha();
        return alpha < 10 ? Look::clear : (alpha > 245 ? Look::opaque : Look::translucent);
    }

    Look OnScreen (juce::Point<int> p) const { return LookAt (*cables, p); }
};
} // namespace

TEST_F (CableLayersTest, TheCachedCableLayerFollowsCablesAddedMovedAndRemoved)
{
    auto& layer = cables->GetCableLayer();
    auto* cache = layer.getCachedComponentImage();
    ASSERT_NE (cache, nullptr);
    cables->EnableCableDrawingCacheMode (true);
    EXPECT_EQ (layer.getCachedComponentImage(), cache);

    auto* cable = Connect (out, 0, in, 0);
    ASSERT_NE (cable, nullptr);
    const auto before = Sample (cable);
    EXPECT_EQ (OnScreen (before), Look::translucent);

    // The module with the input moves down: the cached picture drops the old curve and shows the new one.
    right->setTopLeftPosition (right->getX(), right->getY() + 150);
    PumpFor (50);
    juce::Point<float> onNew;
    cable->drawnPath.getNearestPoint (before.toFloat(), onNew);
    ASSERT_GT (onNew.getDistanceFrom (before.toFloat()), 14.0f);
    const auto after = Sample (cable);
    EXPECT_EQ (OnScreen (before), Look::clear);
    EXPECT_EQ (OnScreen (after), Look::translucent);
    EXPECT_EQ (layer.getCachedComponentImage(), cache);

    ASSERT_TRUE (cables->DeleteCable (cable->serialID, false));
    PumpFor (50);
    EXPECT_EQ (OnScreen (after), Look::clear);

    cables->EnableCableDrawingCacheMode (false);
    EXPECT_EQ (layer.getCachedComponentImage(), nullptr);
}

TEST_F (CableLayersTest, TheHoveredJacksCablesAreDrawnOpaqueOverTheTranslucentOthers)
{
    // a and b leave the strip "out"; b and c arrive at the strip "in2".
    auto* a = Connect (out, 0, in, 0);
    auto* b = Connect (out, 1, in2, 0);
    auto* c = Connect (out2, 0, in2, 1);
    const juce::Point<int> at[] = { Sample (a), Sample (b), Sample (c) };

    struct Case
    {
        const char* what;
        KorvaleMultiJack* strip;
        int jack;
        bool open, onlyAtHoveredJack;
        Look a, b, c;
    };

    const Case cases[] = {
        { "nothing hovered", nullptr, 0, false, false, Look::translucent, Look::translucent, Look::translucent },
        { "a closed strip: all its cables", out, 0, false, false, Look::opaque, Look::opaque, Look::translucent },
        { "an open strip: the jack's own cable", out, 0, true, false, Look::opaque, Look::translucent,
          Look::translucent },
        { "the other end's strip", in2, 1, false, false, Look::translucent, Look::opaque, Look::opaque },
        { "only at the hovered jack, none hovered", nullptr, 0, false, true, Look::clear, Look::clear, Look::clear },
        { "only at the hovered jack, one hovered", in2, 1, false, true, Look::translucent, Look::opaque, Look::opaque },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.what);

        // Opening a platter moves its jacks and so redraws their cables; here the strip is only
        // marked open, so the hover is taken off and put back.
        if (out->bOpen != test.open)
        {
            cables->SetHoverJack (0);
            out->bOpen = test.open;
        }

        if (cables->settings.bCablesOnlyAtHoveredJack != test.onlyAtHoveredJack)
        {
            cables->settings.bCablesOnlyAtHoveredJack = test.onlyAtHoveredJack;
            cables->GetCableLayer().InvalidateRect (cables->GetCableLayer().getLocalBounds());
        }

        cables->SetHoverJack (test.strip != nullptr ? test.strip->GetJack (test.jack)->serialID : 0u);
        PumpFor (30);
        const Look expected[] = { test.a, test.b, test.c };

        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (LookName (OnScreen (at[i])), LookName (expected[i])) << "cable " << i;
    }

    out->bOpen = false;
}

TEST_F (CableLayersTest, ACableInHandIsDrawnOnlyByTheDragLayerAndLandsInTheCachedLayer)
{
    auto* pulled = Connect (out, 0, in, 0);
    const auto wasAt = Sample (pulled);
    auto& layer = cables->GetCableLayer();
    auto& dragLayer = cables->GetDragLayer();

    // The plug is pulled out of the input and held over the gap between the modules.
    UiDriver::MouseDown (*in, { 16, 16 });

    for (int step = 1; step <= 4; ++step)
        UiDriver::MouseDrag (*in, { 16 - step * 20, 16 + step * 40 });

    PumpFor (50);
    ASSERT_EQ (cables->GetDraggedCable(), pulled);
    ASSERT_TRUE (cables->getChildren().contains (&dragLayer));
    EXPECT_EQ (layer.getCachedComponentImage(), nullptr);
    const auto inHand = Sample (pulled);
    EXPECT_EQ (OnScreen (wasAt), Look::clear);
    EXPECT_EQ (LookAt (dragLayer, inHand), Look::opaque);
    EXPECT_EQ (LookAt (layer, inHand), Look::clear);

    // Dropped on the other input: the drag layer goes and the moved cable is in the cached layer.
    UiDriver::MouseDrag (*in2, { 16, 16 });
    UiDriver::MouseUp (*in2, { 16, 16 });
    UiDriver::MoveMouse (*right, { 200, 300 }); // off the jacks: no cable is drawn opaque for the hover
    PumpFor (50);
    EXPECT_FALSE (cables->getChildren().contains (&dragLayer));
    EXPECT_TRUE (dragLayer.cables.isEmpty());
    EXPECT_EQ (cables->GetDraggedCable(), nullptr);
    EXPECT_NE (layer.getCachedComponentImage(), nullptr);
    ASSERT_EQ (cables->GetNumCables(), 1);
    const auto landed = Sample (cables->GetCable (0));
    EXPECT_EQ (OnScreen (landed), Look::translucent);
    EXPECT_EQ (OnScreen (inHand), Look::clear);
}

TEST_F (CableLayersTest, DuringAModuleDragTheCablesHideOrRideInTheSecondLayer)
{
    // One cable crosses to the dragged module; one stays within the module that stays put.
    auto* localIn = Strip (left, "localIn", kJackTypeInput, 220, 200);
    auto* crossing = Connect (out, 0, in, 0);
    auto* local = Connect (out2, 0, localIn, 0);
    const auto crossingAt = Sample (crossing);
    const auto localAt = Sample (local);
    auto& layer = cables->GetCableLayer();
    const auto grab = rack->getLocalPoint (right, juce::Point<int> (200, 300));

    auto drag = [&]
    {
        rack->SelectModule (right->serialID, true, true);
        rack->OnStartDrag_Module (right, { 200, 300 }, grab);
        rack->OnContinueDrag_Module (grab + juce::Point<int> (0, 3));
        PumpFor (50);
    };

    // Hidden (the default): no cable at all until the drop, not even from the cached picture.
    ASSERT_TRUE (cables->settings.bHideCablesDuringModuleDrag);
    drag();
    EXPECT_EQ (rack->GetModuleDragLayer().getParentComponent(), &layer);
    EXPECT_EQ (cables->GetSecondCableLayer(), nullptr);
    EXPECT_EQ (OnScreen (localAt), Look::clear);
    EXPECT_EQ (OnScreen (crossingAt), Look::clear);
    rack->OnEndDrag_Module (grab);
    PumpFor (50);
    EXPECT_EQ (rack->GetModuleDragLayer().getParentComponent(), nullptr);
    EXPECT_NE (layer.getCachedComponentImage(), nullptr);
    EXPECT_EQ (OnScreen (Sample (local)), Look::translucent);
    EXPECT_EQ (OnScreen (Sample (crossing)), Look::translucent);

    // Shown: the dragged module's cable is painted by the second layer, in front of the module, and only there.
    cables->settings.bHideCablesDuringModuleDrag = false;
    drag();
    auto* second = cables->GetSecondCableLayer();
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->getParentComponent(), &layer);
    EXPECT_GT (layer.getIndexOfChildComponent (second), layer.getIndexOfChildComponent (&rack->GetModuleDragLayer()));
    const auto crossingNow = Sample (crossing);
    const auto localNow = Sample (local);
    EXPECT_EQ (LookAt (*second, crossingNow), Look::translucent);
    EXPECT_EQ (LookAt (*second, localNow), Look::clear);
    EXPECT_EQ (OnScreen (localNow), Look::translucent);
    rack->OnEndDrag_Module (grab);
    PumpFor (50);
    EXPECT_EQ (second->getParentComponent(), nullptr);
    EXPECT_EQ (cables->GetSecondCableLayer(), second); // kept for the next drag
    EXPECT_EQ (OnScreen (Sample (crossing)), Look::translucent);
}

TEST_F (CableLayersTest, SignalDotsRunAlongTheHoveredJacksCableOnlyWhileItCarriesASignal)
{
    auto* cable = Connect (out, 0, in, 0);
    ASSERT_NE (cable->javaObject, nullptr);
    auto* env = JavaEngine::GetInstance()->GetJNIEnv();
    auto cableClass = env->GetObjectClass (cable->javaObject);
    auto highValue = env->GetFieldID (cableClass, "highValue", "D");
    ASSERT_NE (highValue, nullptr);
    env->DeleteLocalRef (cableClass);

    // Hovering the output strip makes its module and its cable's jack the hovered ones.
    UiDriver::MoveMouse (*out, { 16, 16 });
    ASSERT_TRUE (PumpUntil ([&] { return cables->hoveredModuleID == left->serialID; }));
    EXPECT_EQ (cables->hoveredJackID, out->GetJack (0)->serialID);

    // No signal: the dot timer passes and adds nothing.
    PumpFor (1500);
    EXPECT_TRUE (cable->ants.isEmpty());

    // A signal: dots start at the output end and travel towards the input.
    env->SetDoubleField (cable->javaObject, highValue, 0.5);
    ASSERT_TRUE (PumpUntil ([&] { return ! cable->ants.isEmpty() && cable->ants[0]->distance > 40.0f; }));
    EXPECT_LT (cable->ants[0]->distance, cable->drawnLength);
    const juce::Point<float> dot (cable->ants[0]->x, cable->ants[0]->y);
    EXPECT_LT (dot.getDistanceFrom (cable->drawnPath.getPointAlongPath (cable->ants[0]->distance)), 0.5f);
    const auto shown = cables->GetSignalLayer().createComponentSnapshot (
        juce::Rectangle<int> (1, 1).withCentre (dot.roundToInt()), false, 1.0f);
    EXPECT_GT (shown.getPixelAt (0, 0).getAlpha(), 200);

    // The mouse leaves every module: the dots go at the next tick of the dot timer.
    UiDriver::MoveMouse (*cabinet, cabinet->getLocalPoint (rack.get(), juce::Point<int> (450, 200)));
    ASSERT_TRUE (PumpUntil ([&] { return cables->hoveredModuleID == 0; }));
    EXPECT_TRUE (PumpUntil ([&] { return cable->ants.isEmpty(); }));
    env->SetDoubleField (cable->javaObject, highValue, 0.0);
}
