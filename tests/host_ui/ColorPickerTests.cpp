/*
 * Checks the colour palette down to single pixels, the popup-menu form of the picker, and a swatch
 * that opens its picker inside the host window. The palette and popup tests build their objects
 * directly. The swatch tests send clicks through XEvents and wait for the effect, using a shared
 * listener whose count tells when the swatch has reported a change. A press in the picker closes
 * it, so a test has to open it again before the next press.
 */
#include "InWindowFixture.h"
#include "host_ui/ColorSquare.h"
#include "host_ui/PopupColorPicker.h"

namespace
{
const juce::Colour background (0xFE282827);

// Counts notifications instead of setting a flag, so that a wait can tell a new change from one
// heard earlier in the same test.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
    int changes = 0;
};
} // namespace

TEST (ColorPickerTest, ThePaletteHasItsGridOfCellsOnAnUnpickableBackground)
{
    const auto palette = ColorPicker::MakePalette();
    ASSERT_EQ (palette.getBounds(), juce::Rectangle<int> (0, 0, 351, 125));

    struct Cell
    {
        int column, row;
        // Holds no alpha; the comparison below ORs in 0xFF000000 to get the opaque colour.
        juce::uint32 rgb;
    };

    const Cell cells[] = { { 0, 0, 0xF79979 },  { 9, 2, 0x0772BA },  { 10, 0, 0x8596CA },
                           { 18, 4, 0x613919 }, { 17, 4, 0x090909 }, { 2, 3, 0xA36428 } };

    for (auto& c : cells)
    {
        const auto area = ColorPicker::CellBounds (c.column, c.row);

        // getBottomRight() lies one pixel outside the area on both axes, so (1, 1) is taken off.
        // Cell (0, 0) is thus probed at (5, 4) and (21, 20).
        for (auto corner : { area.getTopLeft(), area.getBottomRight() - juce::Point<int> (1, 1) })
            EXPECT_EQ (palette.getPixelAt (corner.x, corner.y), juce::Colour (0xFF000000 | c.rgb))
                << c.column << "," << c.row;
    }

    // Cells are 17 pixels square and start 18 pixels apart, which leaves a one-pixel gap. Column
    // 18 starts at 5 + 18 * 18 = 329 and ends at 346; row 4 starts at 4 + 4 * 18 = 76 and ends at
    // 93.
    EXPECT_EQ (ColorPicker::CellBounds (0, 0), juce::Rectangle<int> (5, 4, 17, 17));
    EXPECT_EQ (ColorPicker::CellBounds (18, 4).getRight(), 346);
    EXPECT_EQ (ColorPicker::CellBounds (18, 4).getBottom(), 93);

    // Gaps between cells, the margins and the strip below the grid.
    for (auto p : { juce::Point<int> (22, 10), juce::Point<int> (10, 21), juce::Point<int> (4, 4),
                    juce::Point<int> (346, 50), juce::Point<int> (200, 110), juce::Point<int> (350, 124) })
        EXPECT_EQ (palette.getPixelAt (p.x, p.y), background) << p.toString();
}

TEST (ColorPickerTest, PopupEntriesAreCutAboveTheRandomStripUnlessAskedFor)
{
    for (bool withRandom : { false, true })
    {
        PopupColorPicker entry (withRandom);
        int width = 0, height = 0;
        entry.getIdealSize (width, height);
        EXPECT_EQ (width, 351);
        EXPECT_EQ (height, withRandom ? 125 : 100);
        EXPECT_EQ (entry.picker.getHeight(), height);
        // The button's bounds fit inside the picker only in the 125-pixel form; at 100 pixels they
        // reach outside it.
        EXPECT_EQ (entry.picker.getLocalBounds().contains (entry.picker.randomButton.getBounds()), withRandom);
        EXPECT_EQ (entry.picker.colour, juce::Colour (0xFFFFA500));
        EXPECT_FALSE (entry.picker.isRandom);
    }
}

class ColorSquareTest : public InWindowTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the swatch is added to its host.
        InWindowTest::SetUp();
        swatch = std::make_unique<ColorSquare> (juce::Colours::red, juce::Colours::white);
        swatch->setBounds (100, 60, 56, 24);
        host->addAndMakeVisible (*swatch);
        swatch->addChangeListener (&heard);
    }

    void TearDown() override
    {
        // The swatch goes before the base teardown, while the host it was added to is still there.
        swatch.reset();
        InWindowTest::TearDown();
    }

    bool OpenPicker()
    {
        XEvents::Click (*swatch, { 20, 12 });
        return WaitFor ([this] { return swatch->picker.getParentComponent() == host.get(); });
    }

    /** Presses in the open picker and waits until the swatch has heard its change. */
    bool PressInPicker (juce::Point<int> where)
    {
        // Read before the click, so that a change arriving during the click still counts as new.
        const int before = heard.changes;
        XEvents::Click (swatch->picker, where);
        // Both conditions matter: the picker must also have left its parent, or the next
        // OpenPicker() could succeed on the picker still open from before.
        return WaitFor ([&] { return heard.changes > before && swatch->picker.getParentComponent() == nullptr; });
    }

    juce::Colour PixelOfSwatch (int x, int y)
    {
        return swatch->createComponentSnapshot ({ x, y, 1, 1 }).getPixelAt (0, 0);
    }

    ChangeCounter heard;
    std::unique_ptr<ColorSquare> swatch;
};

TEST_F (ColorSquareTest, APickOpensBelowTheSwatchAndOnlyACellChangesItsColour)
{
    ASSERT_TRUE (OpenPicker());
    // Left edges line up, and the top is the swatch's bottom edge: 60 + 24 = 84.
    EXPECT_EQ (swatch->picker.getPosition(), juce::Point<int> (100, 84));
    EXPECT_TRUE (swatch->picker.isVisible());

    ASSERT_TRUE (PressInPicker (ColorPicker::CellBounds (9, 2).getCentre()));
    EXPECT_EQ (swatch->colour, juce::Colour (0xFF0772BA));
    EXPECT_FALSE (swatch->isRandom);
    EXPECT_EQ (PixelOfSwatch (20, 12), juce::Colour (0xFF0772BA));

    // A press in a gap between cells closes it and keeps the colour; the owner still hears of it.
    ASSERT_TRUE (OpenPicker());
    // x is 5 + 3 * 18 + 17 = 76, the gap before column 4 at 77; y = 30 lies within row 1, which
    // covers 22 to 38.
    ASSERT_TRUE (PressInPicker ({ ColorPicker::CellBounds (3, 1).getRight(), 30 }));
    EXPECT_EQ (swatch->colour, juce::Colour (0xFF0772BA));

    // A press anywhere else on the desktop closes it too.
    ASSERT_TRUE (OpenPicker());
    const int before = heard.changes;
    XEvents::Click (*host, { 900, 700 });
    ASSERT_TRUE (WaitFor ([&] { return heard.changes > before && swatch->picker.getParentComponent() == nullptr; }));
    EXPECT_EQ (swatch->colour, juce::Colour (0xFF0772BA));
}

TEST_F (ColorSquareTest, RandomKeepsTheColourAndPaintsACheckerboard)
{
    // Without an outline, the pixels along the swatch's edge show the checkerboard itself.
    swatch->outlineThickness = 0;
    ASSERT_TRUE (OpenPicker());
    ASSERT_TRUE (PressInPicker (swatch->picker.randomButton.getBounds().getCentre()));
    EXPECT_TRUE (swatch->isRandom);
    EXPECT_EQ (swatch->colour, juce::Colours::red);

    // The four probes fit squares of 5 pixels, white where x / 5 + y / 5 is even. (5, 5) gives 1 +
    // 1, white; (4, 9) gives 0 + 1, black.
    EXPECT_EQ (PixelOfSwatch (0, 0), juce::Colours::white);
    EXPECT_EQ (PixelOfSwatch (5, 0), juce::Colours::black);
    EXPECT_EQ (PixelOfSwatch (5, 5), juce::Colours::white);
    EXPECT_EQ (PixelOfSwatch (4, 9), juce::Colours::black);
}
