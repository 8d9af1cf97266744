/*
 * Follows image textures through the three lists of a KorvaleGLRenderer: queued in
 * texturesToCreate, live in liveTextures, handed over in texturesToDelete. The first tests call
 * the create and remove macros directly; the later ones let a Cabinet and StateImages register
 * their bitmaps, and end the owner's scope to see them withdrawn. MakeWaitingLive does the
 * promotion to live by hand, and ImagesOf turns a list into image pointers that can be compared in
 * order.
 */
#include "core/KorvaleObjects.h"
#include "components/KorvaleLED.h"
#include "components/StateImage.h"
#include "host_ui/KorvaleGLRenderer.h"
#include "patch/Cabinet.h"

#include <gtest/gtest.h>

namespace
{
// An entry whose texture is gone becomes a null pointer instead of being skipped, so the result
// keeps the list's length and positions.
juce::Array<juce::Image*> ImagesOf (const KorvaleGLRenderer::TextureList& list)
{
    juce::Array<juce::Image*> images;

    for (auto& entry : list)
        images.add (entry != nullptr ? entry->image : nullptr);

    return images;
}

// Stands in for the render thread: the waiting textures become live.
void MakeWaitingLive (KorvaleGLRenderer& renderer)
{
    // Held across both steps, so that code taking the same lock cannot see a texture in both
    // lists.
    const juce::ScopedLock sl (renderer.lock);
    renderer.liveTextures.addArray (renderer.texturesToCreate);
    renderer.texturesToCreate.clear();
}
} // namespace

TEST (KorvGLTextureTest, WithoutARendererImageOrRecordNothingIsQueued)
{
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    KorvaleObjects noRenderer;
    KORVGL_CREATE_IMG (&noRenderer, &image);
    KORVGL_REMOVE_IMG (&noRenderer, &image);
    KORVGL_CREATE_IMG (nullptr, &image);
    KORVGL_REMOVE_IMG (nullptr, &image);

    KorvaleGLRenderer renderer;
    KorvaleObjects objects;
    objects.glRenderer = &renderer;
    KORVGL_CREATE_IMG (&objects, nullptr);
    KORVGL_REMOVE_IMG (&objects, nullptr);

    EXPECT_TRUE (renderer.liveTextures.isEmpty());
    EXPECT_TRUE (renderer.texturesToCreate.isEmpty());
    EXPECT_TRUE (renderer.texturesToDelete.isEmpty());
}

TEST (KorvGLTextureTest, RemovingMovesTheFirstLiveTextureAndDeletesEveryWaitingOne)
{
    juce::Image first (juce::Image::ARGB, 4, 4, true), second (juce::Image::ARGB, 4, 4, true);
    KorvaleGLRenderer renderer;
    KorvaleObjects objects;
    objects.glRenderer = &renderer;

    KORVGL_CREATE_IMG (&objects, &second);
    KORVGL_CREATE_IMG (&objects, &first);
    KORVGL_CREATE_IMG (&objects, &first);
    ASSERT_EQ (ImagesOf (renderer.texturesToCreate), (juce::Array<juce::Image*>{ &second, &first, &first }));
    EXPECT_EQ (renderer.texturesToCreate[0]->getTextureID(), 0u);
    EXPECT_EQ (renderer.texturesToCreate[0]->getWidth(), 0);

    MakeWaitingLive (renderer);

    // A texture the renderer deleted on its own leaves an empty entry that the walk drops.
    delete renderer.liveTextures[0].get();
    KORVGL_CREATE_IMG (&objects, &first);
    // Held weakly, because the removal below deletes this texture object and the test must see
    // that it is gone.
    juce::WeakReference<KorvGLTexture> waiting = renderer.texturesToCreate[0];

    KORVGL_REMOVE_IMG (&objects, &first);

    // The live list was empty, first, first. One removal drops the empty entry, moves one match to
    // the delete list and leaves the other live, so two creations need two removals.
    EXPECT_EQ (ImagesOf (renderer.liveTextures), (juce::Array<juce::Image*>{ &first }));
    EXPECT_EQ (ImagesOf (renderer.texturesToDelete), (juce::Array<juce::Image*>{ &first }));
    EXPECT_TRUE (renderer.texturesToCreate.isEmpty());
    EXPECT_EQ (waiting.get(), nullptr);

    KORVGL_REMOVE_IMG (&objects, &first);
    EXPECT_TRUE (renderer.liveTextures.isEmpty());
    EXPECT_EQ (ImagesOf (renderer.texturesToDelete), (juce::Array<juce::Image*>{ &first, &first }));
}

TEST (KorvGLTextureTest, ACabinetRegistersItsSidesAndTilesAndGivesThemBack)
{
    KorvaleGLRenderer renderer;
    KorvaleObjects objects;
    objects.glRenderer = &renderer;

    {
        Cabinet cabinet (&objects, 800);
        EXPECT_EQ (ImagesOf (renderer.texturesToCreate),
                   (juce::Array<juce::Image*>{ &cabinet.GetBackground().tile, &cabinet.GetBackground().selectedTile }));

        cabinet.SetCaseSkin ("Black Gloss");
        const auto waiting = ImagesOf (renderer.texturesToCreate);
        // The two tiles are joined by four images of the skin.
        EXPECT_EQ (waiting.size(), 6);
        EXPECT_TRUE (waiting.contains (&cabinet.GetBackground().tile));
        EXPECT_TRUE (waiting.contains (&cabinet.GetBackground().selectedTile));

        MakeWaitingLive (renderer);
        cabinet.SetCaseSkin ("Graffiti");
        // All six were live, so the new skin hands six over for deletion and queues six again.
        EXPECT_EQ (renderer.texturesToDelete.size(), 6);
        EXPECT_EQ (renderer.texturesToCreate.size(), 6);
    }

    EXPECT_TRUE (renderer.texturesToCreate.isEmpty());
}

TEST (KorvGLTextureTest, StateImagesOfAComponentRegisterTheirBitmapsAndOthersDoNot)
{
    KorvaleGLRenderer renderer;
    KorvaleObjects objects;
    objects.glRenderer = &renderer;
    const juce::Image picture (juce::Image::ARGB, 8, 8, true);

    // Declared outside the block, so the LED outlives the state images that were given its
    // address.
    KorvaleLED led (&objects);
    {
        StateImage image (&led);
        ASSERT_TRUE (image.LoadImageToState (picture, StateImage::stateNormal, juce::Uuid::null()));
        EXPECT_EQ (ImagesOf (renderer.texturesToCreate),
                   (juce::Array<juce::Image*>{ &image.mainDrawings[StateImage::stateNormal].image }));

        StateImage copy (&led);
        copy.Copy (image);
        // A copy registers its own bitmap next to the one of its source.
        EXPECT_EQ (renderer.texturesToCreate.size(), 2);

        juce::Component plain;
        // A plain component as owner leads to no renderer: the image loads, but the count stays at
        // 2.
        StateImage unowned (&plain);
        ASSERT_TRUE (unowned.LoadImageToState (picture, StateImage::stateNormal, juce::Uuid::null()));
        EXPECT_EQ (renderer.texturesToCreate.size(), 2);
    }

    EXPECT_TRUE (renderer.texturesToCreate.isEmpty());
}
