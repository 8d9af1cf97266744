/*
 * Loads each skin file found under the shipped resources folder, and compares or counts the pixels
 * of pictures. The constructor fills two parallel lists, so files[i] is the path of skins[i], and
 * Find searches the loaded skins by name. SnapshotOf yields pictures that the two counting
 * functions can take.
 */
#include "ShippedSkins.h"
#include "components/ResourceManager.h"
#include "prefs/PlatformPaths.h"

#include <gtest/gtest.h>

ShippedSkins::ShippedSkins()
{
    auto folder = Folder();
    ResourceManager::GetInstance()->AddResourceFolder (folder.getFullPathName(), true);
    auto found = folder.findChildFiles (juce::File::findFiles, true, "*.skin");
    // The order of a folder search depends on the file system; sorting makes the order of the
    // lists, and so the first match in Find, repeatable.
    found.sort();

    for (auto& file : found)
    {
        auto skin = std::make_unique<SkinObj>();
        // A failed load is reported without ending the loop, and the skin still takes its place,
        // which keeps both lists in step.
        EXPECT_TRUE (skin->LoadSkin (file.getFullPathName(), juce::Uuid::null())) << file.getFullPathName();
        files.add (file.getFullPathName());
        skins.add (skin.release());
    }
}

ShippedSkins::~ShippedSkins()
{
    // Runs before the array member deletes the skin objects.
    for (auto* skin : skins)
        skin->UnloadSkin();
}

juce::File ShippedSkins::Folder()
{
    return PlatformPaths::GetShippedDataFolder().getChildFile ("resources");
}

SkinObj* ShippedSkins::Find (const juce::String& name)
{
    for (auto* skin : skins)
        if (skin->skinName == name)
            return skin;

    ADD_FAILURE() << "no shipped skin " << name;
    return nullptr;
}

int CountDifferentPixels (const juce::Image& a, const juce::Image& b)
{
    // Pictures of unequal size count as wholly different: 10 x 4 against 10 x 5 gives 40.
    if (a.getBounds() != b.getBounds())
        return a.getWidth() * a.getHeight();

    const juce::Image::BitmapData left (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData right (b, juce::Image::BitmapData::readOnly);
    int count = 0;

    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            auto p = left.getPixelColour (x, y), q = right.getPixelColour (x, y);
            // A difference of 6 still passes: 100 against 106 is equal, 100 against 107 is not.
            auto apart = [] (juce::uint8 u, juce::uint8 v) { return std::abs ((int) u - (int) v) > 6; };

            if (apart (p.getAlpha(), q.getAlpha()) || apart (p.getRed(), q.getRed()) ||
                apart (p.getGreen(), q.getGreen()) || apart (p.getBlue(), q.getBlue()))
                ++count;
        }
    }

    return count;
}

int CountRingBluePixels (const juce::Image& image)
{
    int count = 0;

    // Blue must exceed red by more than 80: blue 200 with red 100 counts, with red 120 it does
    // not. Green and alpha play no part.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (auto c = image.getPixelAt (x, y); c.getBlue() > 180 && c.getBlue() > c.getRed() + 80)
                ++count;

    return count;
}

juce::Image SnapshotOf (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}
