#pragma once

#include "components/SkinObj.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The skins the program ships in the kind folders of its data folder, each loaded from its file
    as the designer's library loads it (its folder registered for the pictures it names). The
    skins give their resources back when this goes.
*/
class ShippedSkins
{
public:
    ShippedSkins();
    ~ShippedSkins();

    /** The shipped resources folder that holds the kind folders. */
    static juce::File Folder();

    /** The shipped skin of that name; fails the test and returns null when there is none. */
    SkinObj* Find (const juce::String& name);

    juce::OwnedArray<SkinObj> skins;
    juce::StringArray files;

private:
    JUCE_DECLARE_NON_COPYABLE (ShippedSkins)
};

/** How many pixels of two pictures of one size differ by more than a few levels in any channel. */
int CountDifferentPixels (const juce::Image& a, const juce::Image& b);

/** How many pixels are the lit blue of the shipped dial rings. */
int CountRingBluePixels (const juce::Image& image);

/** What the component draws, with its children, on a transparent picture of its size. */
juce::Image SnapshotOf (juce::Component& component);
