#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    True when the bytes hold a PNG, JPEG or GIF picture that decodes without error and
    within a sane size.

    The framework's decoders, as built here, crash on damaged files: its PNG and JPEG error
    handlers return into the system libraries instead of unwinding, and its GIF decoder
    trusts code sizes and table references. Bytes from outside (project files, packages,
    downloads) are therefore decoded once here, with sound error handling, before the
    framework is let near them. Safe on any thread.
*/
bool IsImageDataSafeToDecode (const void* data, size_t size);

/** The picture the bytes hold when IsImageDataSafeToDecode passes (PNG and JPEG decoded by the
    framework, GIF by our own decoder); an invalid image otherwise. */
juce::Image DecodeImageData (const void* data, size_t size);

/** The largest number of pixels a picture may have (8192 x 8192). */
constexpr juce::int64 maxImagePixels = (juce::int64) 1 << 26;

/** The largest picture file that is read. */
constexpr size_t maxImageFileBytes = (size_t) 128 << 20;

/** DecodeImageData for a file's bytes, read within maxImageFileBytes; an invalid image when the
    file cannot be read. */
juce::Image DecodeImageFile (const juce::File& file);
