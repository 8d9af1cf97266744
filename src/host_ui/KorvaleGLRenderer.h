#pragma once

#include "KorvGLTexture.h"

/**
    What an OpenGL image renderer offers the image registration: its lock and its three lists of
    textures. The drawing itself (turning waiting textures into OpenGL textures on the render
    thread) belongs to the renderer's owner; this application installs none, so the record's
    renderer stays null here. The renderer owns every texture in its lists.
*/
class KorvaleGLRenderer
{
public:
    KorvaleGLRenderer() = default;
    ~KorvaleGLRenderer();

    using TextureList = juce::Array<juce::WeakReference<KorvGLTexture>>;

    /** Guards the three lists. */
    juce::CriticalSection lock;

    TextureList liveTextures;
    TextureList texturesToCreate;
    TextureList texturesToDelete;

private:
    JUCE_DECLARE_NON_COPYABLE (KorvaleGLRenderer)
};
