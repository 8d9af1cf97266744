#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SkinObj;
class KorvaleComponent;
struct KorvaleObjects;

/**
    The pictures of one visual part of a control, one per visual state, each an SVG drawing
    (shared through SVNCache) or a bitmap (shared through the framework's image cache), painted
    scaled into the control. A main set and an optional smaller low-quality set are kept.
    Message thread only.
*/
class StateImage
{
public:
    enum ImageState
    {
        stateNormal = 0,
        stateHover = 1,
        statePushed = 2,
        stateDisabled = 3
    };

    static constexpr int numStates = 4;

    /** The picture of one state in one set. */
    struct ImageDrawing
    {
        bool loaded = false;
        bool isBitmap = false;
        juce::Image image;
        juce::DrawableComposite* drawable = nullptr; // one use held in SVNCache
        juce::Uuid resourceID = juce::Uuid::null();
    };

    StateImage();
    explicit StateImage (juce::Component* owner);

    /** For a control that hands in both of its halves, so none has to be looked for. */
    StateImage (juce::Component* owner, KorvaleComponent* ownerComponent);

    /** With the part name "jack" or "jackplatter" the built-in art of that part is loaded. */
    StateImage (juce::Component* owner, const juce::String& partName);

    ~StateImage();

    /** Loads the pictures of one skin part: the items "normal", "hover", "pushed" and "disabled"
        of the section `partName` (main set) and of `partName` + "-low-quality". True when at
        least one picture loaded. */
    bool Load (SkinObj& skin, const juce::String& partName);

    /** Loads a ready image into the main drawing of a state. */
    bool LoadImageToState (const juce::Image& image, int state, const juce::Uuid& resourceID);

    /** Shares the pictures of another state image. */
    void Copy (StateImage& other);

    /** Loads SVG data into the main drawing of a state; false when they do not parse. */
    bool LoadSVGToState (int state, const void* data, int size, const juce::Uuid& resourceID);

    /** Loads encoded bitmap data into a state of the main or the low-quality set. */
    bool LoadImageToState (const void* data, int size, int state, bool mainSet, const juce::Uuid& resourceID);

    /** Loads a bitmap through the framework's image cache into a drawing (no set flag, no bounds). */
    void LoadImageFromCache (ImageDrawing& drawing, const void* data, int size);

    /** The key of a picture's bytes in the framework's image cache: a hash of the bytes, so that
        bytes freed and others stored at the same address never find the old picture. */
    static juce::int64 CacheKeyFor (const void* data, size_t size);

    /** Releases a drawing's picture; afterwards it is empty. */
    void ClearState (ImageDrawing& drawing);

    /** Paints a state's picture scaled into the area (the owner's bounds when none), rotated by
        angle about the pivot when asked; a state without its own picture paints the normal one. */
    void Paint (juce::Graphics& g, int state, bool rotate = false, float angle = 0.0f,
                const juce::Rectangle<int>* area = nullptr, const juce::Point<float>* pivot = nullptr);

    /** The natural size of the main set's pictures. */
    juce::Rectangle<int> GetBounds() const { return mainBounds; }

    /** The item names of the states, indexed by ImageState. */
    const juce::String stateNames[numStates] = { "normal", "hover", "pushed", "disabled" };

    juce::Component* owner = nullptr;
    KorvaleComponent* ownerComponent = nullptr;
    ImageDrawing mainDrawings[numStates];
    ImageDrawing lowQualityDrawings[numStates];
    juce::Rectangle<int> mainBounds;
    juce::Rectangle<int> lowQualityBounds;
    bool bHasLowQualitySet = false;
    bool bHasMainSet = false;
    bool bStretch = true;
    bool bRoundShade = false;

private:
    /** The record whose image renderer the bitmaps are registered with: a component owner's only. */
    KorvaleObjects* RendererObjects() const;

    void ClearAll();
    void LoadDefaultArt (const juce::String& partName);
    juce::Point<int> GetOnScreenSize (juce::Point<int> targetSize) const;

    JUCE_DECLARE_NON_COPYABLE (StateImage)
};
