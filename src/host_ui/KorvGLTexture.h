#pragma once

#include <juce_opengl/juce_opengl.h>

struct KorvaleObjects;

/**
    The texture an OpenGL image renderer keeps for one framework image. The renderer's lists
    hold weak references to it, so an entry whose texture was deleted reads as null.
*/
class KorvGLTexture : public juce::OpenGLTexture
{
public:
    explicit KorvGLTexture (juce::Image* imageToShow) : image (imageToShow) {}
    virtual ~KorvGLTexture();

    /** The image this texture shows; not owned. */
    juce::Image* image = nullptr;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (KorvGLTexture)
    JUCE_DECLARE_NON_COPYABLE (KorvGLTexture)
};

/** Queues a texture for the image with the record's renderer. Any thread; no renderer: nothing. */
void KORVGL_CREATE_IMG (KorvaleObjects* objects, juce::Image* image);

/** Queues the image's live texture for deletion and drops those still waiting to be made. Any thread. */
void KORVGL_REMOVE_IMG (KorvaleObjects* objects, juce::Image* image);
