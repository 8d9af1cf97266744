/*
 * Moves image textures through the renderer's three lists, always under its lock. Registration
 * only queues, and removal hands live textures to the deletion list instead of deleting them on
 * the calling thread. The renderer's destructor deletes whatever is left.
 */
#include "KorvGLTexture.h"

#include "KorvaleGLRenderer.h"
#include "core/KorvaleObjects.h"

KorvGLTexture::~KorvGLTexture()
{
    // Weak references must read as null before the object goes, or the lists would keep dangling
    // pointers.
    masterReference.clear();
    release();
}

KorvaleGLRenderer::~KorvaleGLRenderer()
{
    const juce::ScopedLock sl (lock);

    for (auto* list : { &liveTextures, &texturesToCreate, &texturesToDelete })
    {
        // A texture met a second time reads as null, and deleting null does nothing.
        for (auto& entry : *list)
            delete entry.get();

        list->clear();
    }
}

void KORVGL_CREATE_IMG (KorvaleObjects* objects, juce::Image* image)
{
    if (objects == nullptr || image == nullptr || objects->glRenderer == nullptr)
        return;

    auto& renderer = *objects->glRenderer;
    const juce::ScopedLock sl (renderer.lock);
    renderer.texturesToCreate.add (new KorvGLTexture (image));
}

void KORVGL_REMOVE_IMG (KorvaleObjects* objects, juce::Image* image)
{
    if (objects == nullptr || image == nullptr || objects->glRenderer == nullptr)
        return;

    auto& renderer = *objects->glRenderer;
    const juce::ScopedLock sl (renderer.lock);

    for (int i = 0; i < renderer.liveTextures.size();)
    {
        auto* texture = renderer.liveTextures.getReference (i).get();

        // Its texture was deleted elsewhere. The index stays, because the next entry has moved
        // into this place.
        if (texture == nullptr)
        {
            renderer.liveTextures.remove (i);
            continue;
        }

        if (texture->image == image)
        {
            // The texture may still be bound by the last draw.
            if (texture->getTextureID() != 0)
                juce::gl::glBindTexture (juce::gl::GL_TEXTURE_2D, 0);

            renderer.texturesToDelete.add (renderer.liveTextures.removeAndReturn (i));
            break;
        }

        ++i;
    }

    // Runs backwards so that removing an entry doesn't shift those still to be checked.
    for (int i = renderer.texturesToCreate.size(); --i >= 0;)
    {
        auto* texture = renderer.texturesToCreate.getReference (i).get();

        if (texture != nullptr && texture->image == image)
        {
            renderer.texturesToCreate.remove (i);
            delete texture;
        }
    }
}
