#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Writes a PNG of the size, filled with the colour, into the folder under the name; its file. */
inline juce::File WriteTestPng (const juce::File& folder, const juce::String& name, int width, int height,
                                juce::Colour colour = juce::Colours::orange)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    folder.createDirectory();
    auto file = folder.getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    out.flush();
    return file;
}
