/*
 * Keeps the pictures a control shows in its states and draws them. Load and the constructor with a
 * part name fill drawings through LoadSVGToState and LoadImageToState, and Copy shares those of
 * another object. A filled drawing holds its own use of what it shows: a drawable in SVNCache or a
 * bitmap registered with the renderer, and the resource when there is an id. ClearState gives
 * these back, so a slot is cleared before it is refilled. Paint picks a set by the size on screen
 * and falls back to the normal state.
 */
#include "StateImage.h"
#include "KorvaleComponent.h"
#include "ResourceManager.h"
#include "SVNCache.h"
#include "SkinObj.h"
#include "UtilityFunctions.h"
#include "core/ImageDataCheck.h"
#include "host_ui/KorvGLTexture.h"

namespace
{
// Built-in art: an audio jack socket with its nut (normal, highlighted, greyed) and the plate of
// a multi-jack strip.
const char jackNormal[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="37" height="37" viewBox="0 0 37 37">)"
    R"(<polygon points="18.5,1 33.7,9.75 33.7,27.25 18.5,36 3.3,27.25 3.3,9.75" fill="#8c8c8c" stroke="#3c3c3c"/>)"
    R"(<circle cx="18.5" cy="18.5" r="11" fill="#c8c8c8" stroke="#505050" stroke-width="1.5"/>)"
    R"(<circle cx="18.5" cy="18.5" r="6.5" fill="#101010"/></svg>)";
const char jackHover[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="37" height="37" viewBox="0 0 37 37">)"
    R"(<polygon points="18.5,1 33.7,9.75 33.7,27.25 18.5,36 3.3,27.25 3.3,9.75" fill="#b4b4b4" stroke="#3c3c3c"/>)"
    R"(<circle cx="18.5" cy="18.5" r="11" fill="#f0f0f0" stroke="#ffd24a" stroke-width="2"/>)"
    R"(<circle cx="18.5" cy="18.5" r="6.5" fill="#101010"/></svg>)";
const char jackDisabled[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="37" height="37" viewBox="0 0 37 37">)"
    R"(<polygon points="18.5,1 33.7,9.75 33.7,27.25 18.5,36 3.3,27.25 3.3,9.75" fill="#5a5a5a" stroke="#2c2c2c"/>)"
    R"(<circle cx="18.5" cy="18.5" r="11" fill="#7a7a7a" stroke="#404040" stroke-width="1.5"/>)"
    R"(<circle cx="18.5" cy="18.5" r="6.5" fill="#303030"/></svg>)";
const char jackPlatter[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="301" height="301" viewBox="0 0 301 301">)"
    R"(<rect x="2" y="2" width="297" height="297" rx="24" fill="#3a3a3a" stroke="#1e1e1e" stroke-width="4"/>)"
    R"(<circle cx="30" cy="30" r="8" fill="#9a9a9a"/><circle cx="271" cy="30" r="8" fill="#9a9a9a"/>)"
    R"(<circle cx="30" cy="271" r="8" fill="#9a9a9a"/><circle cx="271" cy="271" r="8" fill="#9a9a9a"/></svg>)";
} // namespace

StateImage::StateImage() = default;

StateImage::StateImage (juce::Component* ownerToUse) : StateImage (ownerToUse, juce::String()) {}

StateImage::StateImage (juce::Component* ownerToUse, KorvaleComponent* korvaleOwner)
    : owner (ownerToUse), ownerComponent (korvaleOwner)
{
}

StateImage::StateImage (juce::Component* ownerToUse, const juce::String& partName)
    : owner (ownerToUse), ownerComponent (dynamic_cast<KorvaleComponent*> (ownerToUse))
{
    LoadDefaultArt (partName);
}

void StateImage::LoadDefaultArt (const juce::String& partName)
{
    auto load = [this] (int state, const char* svg, int size)
    {
        // The drawable cache keys by address: the static art is parsed once for every jack.
        LoadSVGToState (state, svg, size, juce::Uuid::null());
    };

    if (partName == "jack")
    {
        // The size leaves out the terminating zero that sizeof counts. With no pushed art, Paint
        // shows the normal one for that state.
        load (stateNormal, jackNormal, (int) sizeof (jackNormal) - 1);
        load (stateHover, jackHover, (int) sizeof (jackHover) - 1);
        load (stateDisabled, jackDisabled, (int) sizeof (jackDisabled) - 1);
    }
    else if (partName == "jackplatter")
    {
        load (stateNormal, jackPlatter, (int) sizeof (jackPlatter) - 1);
    }

    // Each load set mainBounds to its own drawing, so the size of the normal one is put back last.
    // With an unknown part name nothing was loaded and the bounds stay empty.
    if (mainDrawings[stateNormal].drawable != nullptr)
        mainBounds = mainDrawings[stateNormal].drawable->getContentArea().toNearestInt();
}

// Pictures loaded before are gone even when this returns false, because the clearing comes before
// the search for the section.
bool StateImage::Load (SkinObj& skin, const juce::String& partName)
{
    ClearAll();
    bHasMainSet = false;
    bHasLowQualitySet = false;

    if (skin.GetSectionIndex (partName) < 0)
        return false;

    auto* manager = ResourceManager::GetInstance();
    bool loadedAny = false;

    for (const juce::String suffix : { "", "-low-quality" })
    {
        auto section = partName + suffix;

        for (int state = 0; state < numStates; ++state)
        {
            auto& item = stateNames[state];

            // A missing item or section reports type 0 and is skipped here, so a skin without the
            // low-quality section needs no test of its own.
            if (skin.GetItemType (section, item) != 1)
                continue;

            auto id = skin.GetItemRezID (section, item);

            if (id.isNull())
                continue;

            // Passing true counts a use for this picture. The loaders store the id in the drawing,
            // and ClearState gives that use back.
            auto* resource = manager->FindResource (id, true);

            if (resource == nullptr)
            {
                auto data = skin.GetItemData (section, item).toString();

                if (data.isNotEmpty())
                    resource = manager->AddResource (data, id);

                if (resource == nullptr)
                    continue;
            }

            auto* bytes = resource->data.getData();
            auto size = (int) resource->data.getSize();

            bool loaded = false;

            // The bytes decide before the resource type does, so SVG data are drawn as SVG
            // whatever type they are stored under.
            if (IsSVG (bytes, size))
                loaded = LoadSVGToState (state, bytes, size, id);
            else if (resource->type == KRezImage)
                loaded = LoadImageToState (bytes, size, state, suffix.isEmpty(), id);

            // A picture that did not load holds no use of its resource.
            if (! loaded)
                manager->UnloadResource (id);

            loadedAny |= loaded;
        }
    }

    return loadedAny;
}

// ownerComponent must still exist here, since releasing a bitmap reads its korvaleObjects.
StateImage::~StateImage()
{
    ClearAll();
}

KorvaleObjects* StateImage::RendererObjects() const
{
    return ownerComponent != nullptr ? ownerComponent->korvaleObjects : nullptr;
}

// Leaves the set flags and bounds as they are, so Load and Copy reset the flags themselves.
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
        // The renderer was given the address of drawing.image, so it is told before the image is
        // dropped. The cache frees only images that nobody else holds, which is why the drawing
        // lets go of its reference before releaseUnusedImages runs.
        KORVGL_REMOVE_IMG (RendererObjects(), &drawing.image);
        drawing.image = {};
        juce::ImageCache::releaseUnusedImages();
    }

    if (! drawing.resourceID.isNull())
        ResourceManager::GetInstance()->UnloadResource (drawing.resourceID);

    drawing = ImageDrawing();
}

// On failure the drawing stays empty and does not take over the id, so the caller still has to
// give back the use it counted; Load does so.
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
    // Paint scales every state of a set by these one bounds, which are those of the picture loaded
    // last, so the pictures of a set should share one size.
    mainBounds = drawable->getContentArea().toNearestInt();
    return true;
}

// The caller counts the resource's use before the call, and a successful load hands it to the
// drawing. The bytes must stay valid through ClearState, which may release the resource the
// drawing held before.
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

bool StateImage::LoadImageToState (const juce::Image& image, int state, const juce::Uuid& resourceID)
{
    auto& drawing = mainDrawings[state];
    ClearState (drawing);

    if (! image.isValid())
        return false;

    drawing.image = image;
    drawing.loaded = true;
    drawing.isBitmap = true;
    drawing.resourceID = resourceID;
    bHasMainSet = true;
    mainBounds = image.getBounds();
    KORVGL_CREATE_IMG (RendererObjects(), &drawing.image);
    return true;
}

// other must be a different object, because ClearAll runs before its drawings are read.
void StateImage::Copy (StateImage& other)
{
    ClearAll();
    bHasMainSet = false;
    bHasLowQualitySet = false;

    auto share = [this] (ImageDrawing& to, const ImageDrawing& from)
    {
        to.loaded = from.loaded;
        to.isBitmap = from.isBitmap;
        to.image = from.image;

        if (to.image.isValid())
            KORVGL_CREATE_IMG (RendererObjects(), &to.image);

        // The copy counts its own use of the drawable and, below, of the resource, so either
        // object can be cleared first.
        if (from.drawable != nullptr)
            to.drawable = SVNCache::IncrementUse (from.drawable);

        to.resourceID = from.resourceID;

        if (! to.resourceID.isNull())
            ResourceManager::GetInstance()->FindResource (to.resourceID, true);
    };

    for (int state = 0; state < numStates; ++state)
    {
        share (mainDrawings[state], other.mainDrawings[state]);
        share (lowQualityDrawings[state], other.lowQualityDrawings[state]);
    }

    bHasMainSet = other.bHasMainSet;
    bHasLowQualitySet = other.bHasLowQualitySet;
    bStretch = other.bStretch;
    mainBounds = other.mainBounds;
    lowQualityBounds = other.lowQualityBounds;
}

juce::int64 StateImage::CacheKeyFor (const void* data, size_t size)
{
    // 64-bit FNV-1a over the bytes and their length.
    auto hash = (juce::uint64) 14695981039346656037ull;
    auto* bytes = static_cast<const juce::uint8*> (data);

    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;

    return (juce::int64) ((hash ^ (juce::uint64) size) * 1099511628211ull);
}

void StateImage::LoadImageFromCache (ImageDrawing& drawing, const void* data, int size)
{
    ClearState (drawing);

    // Stops after the clearing, so empty input leaves an empty drawing and not the old picture.
    if (data == nullptr || size <= 0)
        return;

    // Decoded with the checks, as the bytes come from resources of projects and packages.
    auto hashCode = CacheKeyFor (data, (size_t) size);
    auto image = juce::ImageCache::getFromHashCode (hashCode);

    if (! image.isValid())
    {
        image = DecodeImageData (data, (size_t) size);

        if (image.isValid())
            juce::ImageCache::addImageToCache (image, hashCode);
    }

    if (image.isValid())
    {
        drawing.image = image;
        drawing.loaded = true;
        drawing.isBitmap = true;
        KORVGL_CREATE_IMG (RendererObjects(), &drawing.image);
    }
}

// The owner's size with the transforms up to its top-level component and the primary display's
// scale applied. An owner of 40 x 40 inside a component scaled by 1.5 gives 60 x 60, and a display
// scale of 2 makes that 120 x 120. targetSize matters only without an owner.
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

        // The main set is taken only when the low-quality one is too small in both directions.
        // With 64 x 64 low-quality pictures, 120 x 120 on screen uses the main set, while 120 x 50
        // stays with the low-quality one, as its height is enough.
        if (lowQualityBounds.getWidth() < onScreen.x && lowQualityBounds.getHeight() < onScreen.y)
        {
            // Makes a main bitmap fit the target even with bStretch off, where it would otherwise
            // keep its natural size.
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

        if ((bStretch || (forceScale && drawing.isBitmap)) && pictureBounds.getWidth() > 0 &&
            pictureBounds.getHeight() > 0)
        {
            auto sx = (float) targetSize.x / (float) pictureBounds.getWidth();
            auto sy = (float) targetSize.y / (float) pictureBounds.getHeight();
            transform = transform.scaled (sx, sy);

            // A given pivot is in the picture's own pixels and has to be scaled along, while the
            // default centre is in target units already. A 100 x 100 picture in a 50 x 50 target
            // has scale 0.5, so the pivot (50, 80) becomes (25, 40).
            if (pivot != nullptr)
                centre = { centre.x * sx, centre.y * sy };
        }

        // The angle is in radians. Rotation comes after scaling and before the move to the area,
        // because centre is measured from the area's corner.
        if (rotate)
            transform = transform.rotated (angle, centre.x, centre.y);

        if (area != nullptr)
            transform = transform.translated ((float) area->getX(), (float) area->getY());

        if (! drawing.isBitmap && drawing.drawable != nullptr)
            drawing.drawable->draw (g, 1.0f, transform);
        else if (drawing.isBitmap && ! g.getClipBounds().isEmpty())
            g.drawImageTransformed (drawing.image, transform);
    }

    // A disabled state without its own picture gets a black shade of alpha 76 of 255, about 30
    // percent, over the normal one. The shade is drawn without the transform, hence the offset.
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
