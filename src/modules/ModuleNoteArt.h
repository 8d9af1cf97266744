#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

/**
    The artwork of the module note labels, drawn by the program itself the first time it is
    needed and then kept for the life of the process: the tape pictures of every label style
    (left end, middle tile, right end, each 19 pixels high) as PNG data, and the two lettering
    typefaces, a label-maker face of embossed capitals and a hand-lettered marker face for
    masking tape.

    Message thread only.
*/
class ModuleNoteArt
{
public:
    static ModuleNoteArt& GetInstance();

    /** The parts of one style's picture, in the order left end, middle tile, right end. */
    enum Part
    {
        leftEnd = 0,
        middleTile,
        rightEnd
    };

    /** The PNG data of one part of the named style; empty for an unknown style. */
    const juce::MemoryBlock& GetPNG (const juce::String& styleName, Part part) const;

    juce::Typeface::Ptr labelMakerTypeface;
    juce::Typeface::Ptr tapeTypeface;

    /** Height in pixels of every picture. */
    static constexpr int pictureHeight = 19;

private:
    ModuleNoteArt();

    struct StylePictures
    {
        juce::MemoryBlock png[3];
    };

    std::map<juce::String, StylePictures> pictures;
    juce::MemoryBlock noPicture;

    JUCE_DECLARE_NON_COPYABLE (ModuleNoteArt)
};
