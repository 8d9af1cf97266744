// The skins the program ships: every kind's skins have a picture for each state its control
// draws, the pictures differ where the states look different, and the controls that wear them
// change on screen when their values change.
#include "components/KorvaleKnob.h"
#include "components/KorvaleSlider.h"
#include "components/KorvaleSwitch.h"
#include "components/ResourceManager.h"
#include "components/SVNCache.h"
#include "components/StateImage.h"
#include "support/ShippedSkins.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

namespace
{
enum : unsigned
{
    normal = 1u << StateImage::stateNormal,
    hover = 1u << StateImage::stateHover,
    pushed = 1u << StateImage::statePushed,
    disabled = 1u << StateImage::stateDisabled
};

/** A skin section and the states its control paints it in. */
struct TDrawnSection
{
    juce::String name;
    unsigned states;
};

/** What a control of one skin kind draws: its sections, and pairs of sections whose normal
    pictures show different things (lit and unlit, one position and another). */
struct TDrawnKind
{
    juce::String kind;
    std::vector<TDrawnSection> sections;
    std::vector<std::pair<juce::String, juce::String>> distinctSections;
};

const std::vector<TDrawnKind>& DrawnKinds()
{
    const std::vector<TDrawnSection> slider{ { "slider-track-back", normal },
                                             { "slider-track-filled", normal },
                                             { "slider-handle", normal | hover | disabled } };
    const std::vector<TDrawnSection> jack{ { "jack", normal | hover | disabled } };
    std::vector<TDrawnSection> counter{ { "back", normal }, { "numoff", normal } };

    for (int digit = 0; digit < 10; ++digit)
        counter.push_back ({ "num" + juce::String (digit), normal });

    // The knob paints no hover or pushed look; sliders and switches no pushed one; lights,
    // meters, counters and rings only their first state.
    static const std::vector<TDrawnKind> kinds{
        { "knob", { { "knobBack", normal | disabled }, { "knobTop", normal | disabled } }, {} },
        { "dial-ring", { { "dialOff", normal }, { "dialOn", normal } }, { { "dialOff", "dialOn" } } },
        { "button", { { "button", normal | hover | pushed | disabled } }, {} },
        { "toggle",
          { { "button", normal | hover | pushed | disabled }, { "buttonDown", normal | hover | pushed | disabled } },
          { { "button", "buttonDown" } } },
        { "vert-slider", slider, { { "slider-track-back", "slider-track-filled" } } },
        { "horiz-slider", slider, { { "slider-track-back", "slider-track-filled" } } },
        { "switch",
          { { "state0", normal | hover | disabled }, { "state1", normal | hover | disabled } },
          { { "state0", "state1" } } },
        { "led", { { "led", normal }, { "ledOff", normal } }, { { "led", "ledOff" } } },
        { "jack", jack, {} },
        { "polyjack", jack, {} },
        { "midijack", jack, {} },
        { "vert-vumeter", { { "base", normal }, { "signal", normal } }, { { "base", "signal" } } },
        { "analog-vumeter", { { "base", normal } }, {} },
        { "digital-counter", counter, { { "numoff", "num8" }, { "num1", "num7" } } },
    };
    return kinds;
}

const TDrawnKind* FindKind (const juce::String& kind)
{
    for (auto& drawn : DrawnKinds())
        if (drawn.kind == kind)
            return &drawn;

    return nullptr;
}

class ShippedSkinsTest : public KorvaleTest
{
protected:
    ~ShippedSkinsTest() override
    {
        shipped.reset();
        ResourceManager::DeleteInstance();
        delete SVNCache::svnc;
    }

    /** One state of a skin part painted at twice the skin's size. */
    static juce::Image Paint (StateImage& picture, const SkinObj& skin, int state)
    {
        juce::Rectangle<int> area (0, 0, 2 * juce::jmax (1, skin.defaultWidth), 2 * juce::jmax (1, skin.defaultHeight));
        juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        juce::Graphics g (image);
        picture.Paint (g, state, false, 0.0f, &area);
        return image;
    }

    /** Enough pixels apart to be seen: one in a hundred of the picture, and at least four. */
    static bool LookDifferent (const juce::Image& a, const juce::Image& b)
    {
        return CountDifferentPixels (a, b) >= juce::jmax (4, a.getWidth() * a.getHeight() / 100);
    }

    std::unique_ptr<ShippedSkins> shipped = std::make_unique<ShippedSkins>();
};
} // namespace

TEST_F (ShippedSkinsTest, EverySkinHasADistinctPictureForEachStateItsKindDraws)
{
    ASSERT_FALSE (shipped->skins.isEmpty());
    juce::StringArray kindsShipped;

    for (int i = 0; i < shipped->skins.size(); ++i)
    {
        auto& skin = *shipped->skins[i];
        SCOPED_TRACE (shipped->files[i].toStdString());
        auto* kind = FindKind (skin.skinType);
        ASSERT_NE (kind, nullptr) << "a kind no control draws: " << skin.skinType;
        kindsShipped.addIfNotAlreadyThere (skin.skinType);
        EXPECT_GT (skin.defaultWidth, 0);
        EXPECT_GT (skin.defaultHeight, 0);
        std::map<juce::String, juce::Image> normalPictures;

        for (auto& section : kind->sections)
        {
            SCOPED_TRACE (section.name.toStdString());
            StateImage picture;
            ASSERT_TRUE (picture.Load (skin, section.name));
            std::map<int, juce::Image> painted;

            for (int state = 0; state < StateImage::numStates; ++state)
            {
                if ((section.states & (1u << state)) == 0)
                    continue;

                EXPECT_TRUE (picture.mainDrawings[state].loaded)
                    << "no picture of its own: " << picture.stateNames[state];
                painted[state] = Paint (picture, skin, state);
            }

            for (auto& [state, image] : painted)
                for (auto& [other, otherImage] : painted)
                    if (state < other)
                        EXPECT_TRUE (LookDifferent (image, otherImage))
                            << picture.stateNames[state] << " and " << picture.stateNames[other] << " look the same";

            normalPictures[section.name] = painted[StateImage::stateNormal];
        }

        for (auto& [first, second] : kind->distinctSections)
            EXPECT_TRUE (LookDifferent (normalPictures[first], normalPictures[second])) << first << " and " << second;
    }

    // Every kind the controls draw comes with at least one skin of its own.
    for (auto& drawn : DrawnKinds())
        EXPECT_TRUE (kindsShipped.contains (drawn.kind)) << "no shipped skin of the kind " << drawn.kind;
}

namespace
{
/** A control of one kind wearing a shipped skin, shown at two values. */
struct TValueCase
{
    const char* skinName;
    std::function<std::unique_ptr<juce::Slider>()> make;
    double from, to;
};

/** A knob wearing a shipped knob skin (and ring), turning from 215 to 505 degrees as the
    designer's knobs do. */
struct ShownKnob
{
    ShownKnob (SkinObj* skin, SkinObj* ring, int size)
    {
        knob.setRange (0.0, 1.0, 0.0);
        knob.setRotaryParameters (juce::degreesToRadians (215.0f), juce::degreesToRadians (505.0f), true);
        auto id = skin->skinID;
        EXPECT_TRUE (knob.LoadSkin (id));

        if (ring != nullptr)
            knob.SetDialRing (ring->skinID);

        knob.setBounds (0, 0, size, size);
    }

    juce::Image At (double value)
    {
        knob.setValue (value, juce::dontSendNotification);
        return SnapshotOf (knob);
    }

    KorvaleKnob knob{ nullptr };
};
} // namespace

TEST_F (ShippedSkinsTest, ATurnedKnobAMovedSliderAndAFlippedSwitchChangeOnScreen)
{
    auto knob = [] { return std::make_unique<KorvaleKnob> (nullptr); };
    const TValueCase cases[] = {
        { "Black Knob", knob, 0.2, 0.8 },
        { "Silver Knob", knob, 0.5, 0.6 },
        { "Plain Slider", [] { return std::make_unique<KorvaleSlider> (nullptr, true); }, 0.0, 1.0 },
        { "Plain Horizontal Slider", [] { return std::make_unique<KorvaleSlider> (nullptr, false); }, 0.3, 0.7 },
        { "Lever Switch", [] { return std::make_unique<KorvaleSwitch> (nullptr); }, 0.0, 1.0 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.skinName);
        auto* skin = shipped->Find (c.skinName);
        ASSERT_NE (skin, nullptr);
        auto control = c.make();
        auto id = skin->skinID;
        ASSERT_TRUE (dynamic_cast<KorvaleComponent*> (control.get())->LoadSkin (id));
        control->setBounds (0, 0, 2 * skin->defaultWidth, 2 * skin->defaultHeight);

        if (c.to > control->getMaximum())
            control->setRange (0.0, 1.0, 0.0);

        control->setValue (c.from, juce::dontSendNotification);
        auto before = SnapshotOf (*control);
        control->setValue (c.to, juce::dontSendNotification);
        EXPECT_TRUE (LookDifferent (before, SnapshotOf (*control)));
        control->setValue (c.from, juce::dontSendNotification);
        EXPECT_EQ (CountDifferentPixels (before, SnapshotOf (*control)), 0);
    }
}

TEST_F (ShippedSkinsTest, TheKnobsPointerTurnsAboutItsMiddleToTheValuesAngleAtAnySize)
{
    for (auto size : { 40, 90 })
    {
        ShownKnob shown (shipped->Find ("Black Knob"), nullptr, size);
        int pointerPixels = -1;

        for (auto value : { 0.0, 0.3, 0.5, 1.0 })
        {
            SCOPED_TRACE (juce::String (size) + " at " + juce::String (value));
            auto image = shown.At (value);
            double sumX = 0, sumY = 0;
            int count = 0;
            const auto middle = (float) size / 2.0f;

            // The pointer is the only near-white part of the black knob.
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    if (auto c = image.getPixelAt (x, y); c.getBrightness() > 0.8f && c.getAlpha() > 200)
                        sumX += x + 0.5 - middle, sumY += y + 0.5 - middle, ++count;

            ASSERT_GT (count, 0);

            // The whole pointer shows at every angle: none of it is turned off the knob.
            if (pointerPixels < 0)
                pointerPixels = count;

            EXPECT_NEAR (count, pointerPixels, pointerPixels / 4 + 2);

            // Its middle lies on the value's angle, clockwise from twelve o'clock, inside the knob.
            auto angle = std::atan2 (sumX, -sumY);
            auto expected = juce::degreesToRadians (215.0 + value * 290.0);
            EXPECT_NEAR (std::remainder (angle - expected, juce::MathConstants<double>::twoPi), 0.0, 0.1);
            EXPECT_LT (std::hypot (sumX / count, sumY / count), middle);
        }
    }
}

TEST_F (ShippedSkinsTest, TheRingLightsFromTheStartOrFromTheCentreUpToTheValue)
{
    ShownKnob fromStart (shipped->Find ("Black Knob"), shipped->Find ("Blue Ring"), 60);
    EXPECT_EQ (CountRingBluePixels (fromStart.At (0.0)), 0);
    auto half = CountRingBluePixels (fromStart.At (0.5));
    auto whole = CountRingBluePixels (fromStart.At (1.0));
    EXPECT_GT (half, 0);
    EXPECT_NEAR (whole, 2 * half, whole / 8);

    ShownKnob fromCentre (shipped->Find ("Black Knob"), shipped->Find ("Blue Centre Ring"), 60);
    EXPECT_TRUE (fromCentre.knob.ringLevelsFromCenter);
    EXPECT_EQ (CountRingBluePixels (fromCentre.At (0.5)), 0);
    auto left = CountRingBluePixels (fromCentre.At (0.0));
    EXPECT_GT (left, 0);
    EXPECT_NEAR (CountRingBluePixels (fromCentre.At (1.0)), left, left / 8);
}
