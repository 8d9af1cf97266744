#include "StateImage.h"
#include "SVNCache.h"

StateImage::StateImage() = default;

StateImage::StateImage (juce::Component* ownerComponent) : owner (ownerComponent)
{
}

StateImage::~StateImage()
{
    ClearAll();
}

void StateImage::ClearAll()
{
    for (int i = 0; i < numStates; ++i)
    {
        ClearState (mainDrawings[i]);
        ClearState (lowQualityDrawings[i]);
    }
}

void StateImage::ClearState (ImageDrawing& drawing)
{
    if (drawing.drawable != nullptr)
        SVNCache::remove (drawing.drawable);

    if (drawing.isBitmap)
    {
        drawing.image = {};
        juce::ImageCache::releaseUnusedImages();
    }

    drawing = ImageDrawing();
}

bool StateImage::LoadSVGToState (int state, const void* data, int size, const juce::Uuid& resourceID)
{
    auto& drawing = mainDrawings[state];
    ClearState (drawing);

    auto* drawable = SVNCache::getFromMemory (data, size);

    if (drawable == nullptr)
        return false;

    drawing.loaded = true;
    drawing.isBitmap = false;
    drawing.drawable = drawable;
    drawing.resourceID = resourceID;
    bHasMainSet = true;
    mainBounds = drawable->getContentArea().toNearestInt();
    return true;
}

bool StateImage::LoadImageToState (const void* data, int size, int state, bool mainSet, const juce::Uuid& resourceID)
{
    auto& drawing = mainSet ? mainDrawings[state] : lowQualityDrawings[state];
    LoadImageFromCache (drawing, data, size);

    if (! drawing.loaded)
        return false;

    drawing.resourceID = resourceID;
    auto bounds = drawing.image.getBounds();

    if (mainSet)
    {
        bHasMainSet = true;
        mainBounds = bounds;
    }
    else
    {
        bHasLowQualitySet = true;
        lowQualityBounds = bounds;
    }

    return true;
}

void StateImage::LoadImageFromCache (ImageDrawing& drawing, const void* data, int size)
{
    ClearState (drawing);

    if (data == nullptr || size <= 0)
        return;

    auto image = juce::ImageCache::getFromMemory (data, size);

    if (image.isValid())
    {
        drawing.image = image;
        drawing.loaded = true;
        drawing.isBitmap = true;
    }
}

juce::Point<int> StateImage::GetOnScreenSize (juce::Point<int> targetSize) const
{
    if (owner == nullptr)
        return targetSize;

    auto* top = owner->getTopLevelComponent();
    auto area = top->getLocalArea (owner, owner->getLocalBounds().toFloat());
    juce::Point<float> size (area.getWidth(), area.getHeight());

    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        if (display->scale != 1.0)
            size *= (float) display->scale;

    return { (int) size.x, (int) size.y };
}

void StateImage::Paint (juce::Graphics& g, int state, bool rotate, float angle, const juce::Rectangle<int>* area,
                        const juce::Point<float>* pivot)
{
    if (! bHasMainSet && ! bHasLowQualitySet)
        return;

    juce::Point<int> offset;
    juce::Point<int> targetSize;

    if (area != nullptr)
    {
        offset = area->getPosition();
        targetSize = { area->getWidth(), area->getHeight() };
    }
    else if (owner != nullptr)
    {
        targetSize = { owner->getWidth(), owner->getHeight() };
    }

    ImageDrawing* set = mainDrawings;
    juce::Rectangle<int> pictureBounds = mainBounds;
    bool forceScale = false;

    if (! bHasMainSet)
    {
        set = lowQualityDrawings;
        pictureBounds = lowQualityBounds;
    }
    else if (bHasLowQualitySet)
    {
        auto onScreen = GetOnScreenSize (targetSize);

        if (lowQualityBounds.getWidth() < onScreen.x && lowQualityBounds.getHeight() < onScreen.y)
        {
            forceScale = true;
        }
        else
        {
            set = lowQualityDrawings;
            pictureBounds = lowQualityBounds;
        }
    }

    const bool ownDrawing = set[state].loaded;
    auto& drawing = ownDrawing ? set[state] : set[stateNormal];

    if (drawing.loaded)
    {
        juce::Point<float> centre =
            pivot != nullptr ? *pivot : juce::Point<float> ((float) targetSize.x / 2.0f, (float) targetSize.y / 2.0f);
        juce::AffineTransform transform;

        if ((bStretch || (forceScale && drawing.isBitmap)) && pictureBounds.getWidth() > 0
            && pictureBounds.getHeight() > 0)
        {
            auto sx = (float) targetSize.x / (float) pictureBounds.getWidth();
            auto sy = (float) targetSize.y / (float) pictureBounds.getHeight();
            transform = transform.scaled (sx, sy);

            if (pivot != nullptr)
                centre = { centre.x * sx, centre.y * sy };
        }

        if (rotate)
            transform = transform.rotated (angle, centre.x, centre.y);

        if (area != nullptr)
            transform = transform.translated ((float) area->getX(), (float) area->getY());

        if (! drawing.isBitmap && drawing.drawable != nullptr)
            drawing.drawable->draw (g, 1.0f, transform);
        else if (drawing.isBitmap && ! g.getClipBounds().isEmpty())
            g.drawImageTransformed (drawing.image, transform);
    }

    if (state == stateDisabled && ! ownDrawing)
    {
        juce::Rectangle<float> target ((float) offset.x, (float) offset.y, (float) targetSize.x, (float) targetSize.y);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x4C));

        if (bRoundShade)
            g.fillEllipse (target);
        else
            g.fillRect (target);
    }
}
