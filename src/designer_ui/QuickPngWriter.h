#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    Writes a picture as a PNG file quickly: 8-bit RGBA rows without prediction filters, deflated
    at zlib's fastest level. The framework's writer tries every filter on every row and deflates
    harder, which makes the files smaller and takes several times as long: this one is for the
    designer's temporary pictures, which are written often and read back at once. Any thread.
*/
namespace QuickPngWriter
{
/** False when the picture is empty or the stream refuses the bytes. */
bool Write (const juce::Image& image, juce::OutputStream& out);
} // namespace QuickPngWriter
