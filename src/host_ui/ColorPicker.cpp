/*
 * Draws a palette picture once, shares it between pickers through the image cache, and picks
 * colours by reading the pixel under the mouse. DoColorPicker puts the picker into a container and
 * starts listening to the whole desktop. A press then goes through mouseDown, or through
 * buttonClicked for the random button, and both end in Close, which takes the picker out of its
 * container, announces the result and stops listening. The picker is only detached, not deleted,
 * so the same object can be shown again.
 */
#include "ColorPicker.h"

#include "KorvaleInterface.h"
#include "components/SVNCache.h"

namespace
{
constexpr int numColumns = 19, numRows = 5, cellSize = 17, cellPitch = 18;
const juce::Point<int> firstCell{ 5, 4 };

// Colour families by column, light (top) to dark (bottom).
const juce::uint32 cellColours[numRows][numColumns] = {
    { 0xF79979, 0xFAAC82, 0xFDCA8B, 0xF8F49F, 0xC2DE9D, 0xA2D399, 0x88CBA0, 0x7BCCC7, 0x6ECFF5, 0x7AA8D9, 0x8596CA,
      0x8882BD, 0x9D85BE, 0xB288B9, 0xF49DC3, 0xF5989E, 0xC2C0C2, 0x707072, 0xC59C68 },
    { 0xF1694E, 0xF69058, 0xFBB15E, 0xF6F171, 0xAAD371, 0x78C474, 0x32B777, 0x0DBBB3, 0x32C3F1, 0x3E8ECC, 0x5675B9,
      0x5F5CA8, 0x895EA8, 0xA462A4, 0xF06CA9, 0xF06C74, 0xADADAC, 0x525353, 0xA37B50 },
    { 0xEC222B, 0xF26824, 0xF79721, 0xF0EB26, 0x90C744, 0x3BB54A, 0x16A84B, 0x12AD9B, 0x26B6E9, 0x0772BA, 0x0D56A6,
      0x2B3891, 0x642E8F, 0x8E298D, 0xEB098E, 0xEC195C, 0x979694, 0x464647, 0x8D6438 },
    { 0x9D1D21, 0x9F4423, 0xA36428, 0xADA535, 0x58893D, 0x147B3E, 0x0C723C, 0x0E746C, 0x1078A7, 0x084F79, 0x193866,
      0x26235C, 0x40225D, 0x60205E, 0x9F1F5F, 0x9D1B39, 0x8B8C89, 0x343533, 0x774E24 },
    { 0x751113, 0x7B3219, 0x7E4C1F, 0x837E31, 0x3F6731, 0x105E31, 0x115B30, 0x0B5B51, 0x125B87, 0x1A3867, 0x1C2553,
      0x181145, 0x2E1347, 0x491449, 0x7A1648, 0x77102A, 0x6D7172, 0x090909, 0x613919 },
};

const juce::int64 paletteCacheKey = 0x4b6f72765061l; // fixed key of the generated palette in the image cache

constexpr int buttonWidth = 77, buttonHeight = 19;

// The "Random" button's three faces; the static texts give the drawable cache stable keys.
const char randomNormal[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="77" height="19" viewBox="0 0 77 19">)"
    R"(<rect x="0.5" y="0.5" width="76" height="18" rx="3" fill="#7a7a7a" stroke="#7a7a7a"/>)"
    R"(<text x="38.5" y="13.5" font-family="sans-serif" font-size="11" text-anchor="middle" fill="#010101">Random</text></svg>)";
const char randomHover[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="77" height="19" viewBox="0 0 77 19">)"
    R"(<rect x="0.5" y="0.5" width="76" height="18" rx="3" fill="#7a7a7a" stroke="#fee600"/>)"
    R"(<text x="38.5" y="13.5" font-family="sans-serif" font-size="11" text-anchor="middle" fill="#010101">Random</text></svg>)";
const char randomPushed[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="77" height="19" viewBox="0 0 77 19">)"
    R"(<rect x="0.5" y="0.5" width="76" height="18" rx="3" fill="#fee600" stroke="#fee600"/>)"
    R"(<text x="38.5" y="13.5" font-family="sans-serif" font-size="11" text-anchor="middle" fill="#010101">Random</text></svg>)";

// Gives the caller its own copy of a button face, or null when the cache has no drawable for it.
// The size is that of the whole array, so one is taken off to leave out the closing zero of the
// string.
std::unique_ptr<juce::Drawable> FaceFromCache (const char* svg, size_t size)
{
    // The button keeps copies of its own, so the cache's use is given back at once.
    std::unique_ptr<juce::Drawable> copy;

    if (auto* drawable = SVNCache::getFromMemory (svg, (int) size - 1))
    {
        copy = drawable->createCopy();
        SVNCache::remove (drawable);
    }

    return copy;
}
} // namespace

// Pure arithmetic without a range check. The last cell, column 18 and row 4, starts at 5 + 18 * 18
// = 329 and 4 + 4 * 18 = 76 and ends at 346 and 93; the pitch is one more than the cell size,
// which leaves a one-pixel gap between cells.
juce::Rectangle<int> ColorPicker::CellBounds (int column, int row)
{
    return { firstCell.x + column * cellPitch, firstCell.y + row * cellPitch, cellSize, cellSize };
}

juce::Image ColorPicker::MakePalette()
{
    juce::Image palette (juce::Image::ARGB, paletteWidth, paletteHeight, false);
    juce::Graphics g (palette);
    g.fillAll (juce::Colour (0xFE282827));

    for (int row = 0; row < numRows; ++row)
    {
        for (int column = 0; column < numColumns; ++column)
        {
            // The table holds no alpha, so full alpha is added here: 0xF79979 becomes 0xFFF79979.
            // mouseDown accepts only pixels with alpha 255, so a cell drawn with less could not be
            // picked.
            g.setColour (juce::Colour (0xFF000000 | cellColours[row][column]));
            g.fillRect (CellBounds (column, row));
        }
    }

    return palette;
}

ColorPicker::ColorPicker() : randomButton (juce::translate ("Random"), juce::DrawableButton::ImageStretched)
{
    pickerImage = juce::ImageCache::getFromHashCode (paletteCacheKey);

    if (! pickerImage.isValid())
    {
        pickerImage = MakePalette();
        juce::ImageCache::addImageToCache (pickerImage, paletteCacheKey);
    }

    // The picture sits unscaled in the top-left corner and the component takes its exact size, so
    // a mouse position is also a pixel position in the picture. mouseDown depends on this.
    setImage (pickerImage,
              juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yTop | juce::RectanglePlacement::doNotResize);
    setSize (pickerImage.getWidth(), pickerImage.getHeight());

    auto normal = FaceFromCache (randomNormal, sizeof (randomNormal));
    auto hover = FaceFromCache (randomHover, sizeof (randomHover));
    auto pushed = FaceFromCache (randomPushed, sizeof (randomPushed));
    randomButton.setImages (normal.get(), hover.get(), pushed.get());
    // The top edge is 125 - 5 - 19 = 101, which keeps the button clear of the last row of cells,
    // ending at 93.
    randomButton.setBounds (5, paletteHeight - 5 - buttonHeight, buttonWidth, buttonHeight);
    addAndMakeVisible (randomButton);
    randomButton.addListener (this);
}

ColorPicker::~ColorPicker()
{
    randomButton.removeListener (this);

    // A picker destroyed while still showing would otherwise leave a dangling pointer in the
    // desktop's listener list.
    if (listeningToDesktop)
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

void ColorPicker::DoColorPicker (juce::Component* target, juce::Point<int> where)
{
    if (target == nullptr)
        return;

    // The flag keeps the registration to one, also when the picker is shown again before it was
    // closed.
    if (! listeningToDesktop)
    {
        juce::Desktop::getInstance().addGlobalMouseListener (this);
        listeningToDesktop = true;
    }

    juce::Component* container = target->findParentComponentOfClass<KorvaleInterface>();

    // The search above starts at the target's parent, so the target itself has to be tested
    // separately.
    if (container == nullptr)
        container = dynamic_cast<KorvaleInterface*> (target);

    // The last resort is the top-level component, which is the target itself when it has no
    // parent, so a container is found in every case.
    if (container == nullptr)
        container = target->getTopLevelComponent();

    // The point arrives in the target's coordinates but the position is set within the container,
    // so it is converted first.
    const auto topLeft = container->getLocalPoint (target, where);
    setVisible (true);
    container->addAndMakeVisible (this);
    toFront (false);
    setTopLeftPosition (topLeft);
}

void ColorPicker::mouseDown (const juce::MouseEvent& event)
{
    // A press elsewhere on the desktop comes through the global listener, relative to its own component.
    const auto point = event.getEventRelativeTo (this).getPosition();

    // The button handles its own press.
    if (randomButton.getBounds().contains (point))
        return;

    if (getLocalBounds().contains (point) && pickerImage.isValid())
    {
        const auto pixel = pickerImage.getPixelAt (point.x, point.y);

        // On a pixel with less than full alpha, or on a press outside, colour and isRandom keep
        // their values. The picker closes all the same and its listeners hear of the unchanged
        // choice.
        if (pixel.getAlpha() == 255)
        {
            colour = pixel;
            isRandom = false;
        }
    }

    Close();
}

void ColorPicker::buttonClicked (juce::Button* button)
{
    if (button != &randomButton)
        return;

    // The colour is left as it was, so listeners must look at isRandom before they use it.
    isRandom = true;
    Close();
}

void ColorPicker::Close()
{
    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);

    // The message is delivered later from the message loop, so listeners run after this method has
    // finished and read the values as they are then.
    sendChangeMessage();

    if (listeningToDesktop)
    {
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
        listeningToDesktop = false;
    }
}
