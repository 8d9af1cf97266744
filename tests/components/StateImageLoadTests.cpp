/*
 * Builds skins in memory, loads their pictures into StateImage and checks which picture is drawn,
 * its bounds and who holds it. Use counts run through the skin tests: the registration, the loaded
 * skin and each StateImage showing a picture hold one use apiece, and each must give back its own.
 * SVG pictures are also counted in a shared cache. The last two tests load no skin and check
 * built-in art and the lookup of pictures by their bytes.
 */
#include "ComponentTestTools.h"
#include "components/SVNCache.h"
#include "components/SkinObj.h"
#include "components/StateImage.h"

#include <gtest/gtest.h>

namespace
{
class StateImageTest : public ResourceTest
{
protected:
    // The skin gives its uses back before the manager goes; every picture has given back its
    // own by then, so only the registration's use is left.
    void TearDown() override
    {
        skin.UnloadSkin();

        for (auto& [path, id] : ids)
            EXPECT_EQ (UseCount (id), 1) << path;

        ResourceTest::TearDown();
    }

    /** A skin tree with the given items, their files registered as resources the way a package
        brings them in; `items` maps "section/item" to the file's bytes. */
    void MakeSkin (const std::vector<std::pair<juce::String, juce::MemoryBlock>>& items)
    {
        juce::ValueTree tree ("skin");
        tree.setProperty ("ID", juce::Uuid().toString(), nullptr);
        juce::ValueTree sections ("Sections");
        tree.appendChild (sections, nullptr);

        for (auto& [path, bytes] : items)
        {
            // The path splits at the first slash: "button-low-quality/normal" becomes item normal
            // in section button-low-quality, and items of the same section share one node.
            auto sectionName = path.upToFirstOccurrenceOf ("/", false, false);
            auto section = sections.getChildWithName (sectionName);

            if (! section.isValid())
            {
                section = juce::ValueTree (sectionName);
                sections.appendChild (section, nullptr);
            }

            juce::Uuid id;
            juce::ValueTree item (path.fromFirstOccurrenceOf ("/", false, false));
            item.setProperty ("ID", id.toString(), nullptr).setProperty ("Type", "image", nullptr);
            section.appendChild (item, nullptr);
            // Has to come before LoadSkin. The item carries no Data, so the id is the one link
            // between the skin and its picture.
            Resources().AddResource (id, KRezImage, &bytes);
            ids[path] = id;
        }

        ASSERT_TRUE (skin.LoadSkin (tree));
    }

    static juce::Image Paint (StateImage& picture, int state, int size)
    {
        // Starts fully transparent, so alpha 0 at a pixel means that nothing was painted there.
        juce::Image image (juce::Image::ARGB, size, size, true);
        juce::Graphics g (image);
        juce::Rectangle<int> area (0, 0, size, size);
        picture.Paint (g, state, false, 0.0f, &area);
        return image;
    }

    SkinObj skin;
    // Keyed by "section/item". MakeSkin fills it and TearDown checks each entry, so a test that
    // builds its own tree leaves it empty and skips that check.
    std::map<juce::String, juce::Uuid> ids;
};

juce::MemoryBlock SvgBytes (const juce::String& fill, int w, int h)
{
    // The named local keeps the UTF-8 bytes alive until MemoryBlock has copied them; the length
    // leaves out the closing zero.
    auto text = SvgOf (fill, w, h);
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}
} // namespace

TEST_F (StateImageTest, ASkinPartLoadsItsStatesAndLowQualitySetWithOneUseEach)
{
    MakeSkin ({ { "button/normal", PngOf (juce::Colours::green, 8, 6) },
                { "button/pushed", SvgBytes ("#ff0000", 20, 10) },
                { "button-low-quality/normal", PngOf (juce::Colours::blue, 4, 3) } });

    {
        StateImage picture;
        ASSERT_TRUE (picture.Load (skin, "button"));
        EXPECT_TRUE (picture.bHasMainSet);
        EXPECT_TRUE (picture.bHasLowQualitySet);
        EXPECT_EQ (picture.lowQualityBounds, juce::Rectangle<int> (0, 0, 4, 3));
        EXPECT_TRUE (picture.mainDrawings[StateImage::statePushed].loaded);
        EXPECT_FALSE (picture.mainDrawings[StateImage::statePushed].isBitmap);
        EXPECT_FALSE (picture.mainDrawings[StateImage::stateHover].loaded);

        // The skin holds one use, the drawing another.
        for (auto& [path, id] : ids)
            EXPECT_EQ (UseCount (id), 3) << path;

        // Loading again first gives back every use it held.
        ASSERT_TRUE (picture.Load (skin, "button"));
        EXPECT_EQ (UseCount (ids["button/normal"]), 3);

        // A missing section, or one without image items, leaves it empty.
        EXPECT_FALSE (picture.Load (skin, "knob"));
        EXPECT_FALSE (picture.bHasMainSet);
        // A failed load still changes the picture: its old drawings go, so the count falls from 3
        // to 2, the registration's use and the skin's.
        EXPECT_EQ (UseCount (ids["button/normal"]), 2);
    }

    for (auto& [path, id] : ids)
        EXPECT_EQ (UseCount (id), 2) << path;
}

TEST_F (StateImageTest, AnUnregisteredItemIsReadFromTheFileItNames)
{
    Write ("art/face.png", PngOf (juce::Colours::yellow, 5, 5));
    Resources().AddResourceFolder (home.GetFolder().getChildFile ("art").getFullPathName(), false);

    juce::Uuid id;
    juce::ValueTree item ("normal");
    item.setProperty ("ID", id.toString(), nullptr).setProperty ("Type", "image", nullptr);
    item.setProperty ("Data", "face.png", nullptr);
    juce::ValueTree section ("face"), sections ("Sections"), tree ("skin");
    section.appendChild (item, nullptr);
    sections.appendChild (section, nullptr);
    tree.appendChild (sections, nullptr);
    tree.setProperty ("ID", juce::Uuid().toString(), nullptr);
    ASSERT_TRUE (skin.LoadSkin (tree));

    StateImage picture;
    ASSERT_TRUE (picture.Load (skin, "face"));
    EXPECT_EQ (picture.GetBounds(), juce::Rectangle<int> (0, 0, 5, 5));
    EXPECT_EQ (UseCount (id), 1); // the drawing's use is the one that added it
}

TEST_F (StateImageTest, SVGPicturesAreSharedAndCopiesTakeTheirOwnUses)
{
    MakeSkin ({ { "knob/normal", SvgBytes ("#00ff00", 20, 20) }, { "knob/hover", PngOf (juce::Colours::red, 4, 4) } });

    StateImage first, second;
    ASSERT_TRUE (first.Load (skin, "knob"));
    ASSERT_TRUE (second.Load (skin, "knob"));
    auto* drawable = first.mainDrawings[StateImage::stateNormal].drawable;
    EXPECT_EQ (second.mainDrawings[StateImage::stateNormal].drawable, drawable);
    // The PNG for hover is not in this cache, so the one entry is the SVG shared by both pictures.
    // The assertion also guards the entries[0] reads that follow.
    ASSERT_EQ (SVNCache::svnc->entries.size(), 1);
    EXPECT_EQ (SVNCache::svnc->entries[0].useCount, 2);

    {
        StateImage copy;
        copy.Copy (first);
        EXPECT_EQ (copy.mainDrawings[StateImage::stateNormal].drawable, drawable);
        EXPECT_EQ (SVNCache::svnc->entries[0].useCount, 3);
        // Registration, skin, first, second and copy make 5 uses.
        EXPECT_EQ (UseCount (ids["knob/hover"]), 5);
        EXPECT_EQ (copy.GetBounds(), first.GetBounds());
        // A 4 by 4 picture painted unscaled from the corner would stop at pixel 3, so red at 4,4
        // shows that the area decides where it goes.
        EXPECT_EQ (Paint (copy, StateImage::stateHover, 8).getPixelAt (4, 4).getARGB(), 0xFFFF0000u);
    }

    EXPECT_EQ (SVNCache::svnc->entries[0].useCount, 2);
    EXPECT_EQ (UseCount (ids["knob/hover"]), 4);
}

TEST_F (StateImageTest, TheLowQualitySetIsUsedUntilTheControlIsLargerOnScreen)
{
    MakeSkin ({ { "slider/normal", PngOf (juce::Colours::green, 200, 200) },
                { "slider-low-quality/normal", PngOf (juce::Colours::red, 100, 100) } });

    // Declared before the picture, which is given a pointer to it, so that it is destroyed after
    // the picture.
    juce::Component owner;
    StateImage picture (&owner);
    ASSERT_TRUE (picture.Load (skin, "slider"));
    auto scale = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->scale;

    // Paint gets no area here, so the size under test comes from the owner, which must be resized
    // before painting.
    auto colourAt = [&] (int size)
    {
        owner.setSize (size, size);
        juce::Image image (juce::Image::ARGB, size, size, true);
        juce::Graphics g (image);
        picture.Paint (g, StateImage::stateNormal);
        return image.getPixelAt (size / 2, size / 2).getARGB();
    };

    // The owner's size is in logical units, the picture's bounds in pixels. At scale 2, 100 / 2
    // gives 50: a side of 50 covers 100 pixels and shows the red low quality set, while 51 covers
    // 102 and shows the green main one.
    auto equal = (int) std::ceil (100.0 / scale);
    EXPECT_EQ (colourAt (equal), 0xFFFF0000u);
    EXPECT_EQ (colourAt (equal + 1), 0xFF008000u);
}

TEST_F (StateImageTest, JackArtIsThereBeforeAnySkin)
{
    StateImage jack (nullptr, "jack");
    // Built-in art goes by the name given: "button" has none and stays empty, and painting it must
    // draw nothing.
    StateImage button (nullptr, "button");
    EXPECT_EQ (jack.GetBounds(), juce::Rectangle<int> (0, 0, 37, 37));
    EXPECT_TRUE (jack.mainDrawings[StateImage::stateDisabled].loaded);
    EXPECT_FALSE (button.bHasMainSet);

    EXPECT_GT (Paint (jack, StateImage::stateNormal, 37).getPixelAt (18, 18).getAlpha(), 0);
    EXPECT_EQ (Paint (button, StateImage::stateNormal, 37).getPixelAt (18, 18).getAlpha(), 0);

    StateImage platter (nullptr, "jackplatter");
    EXPECT_EQ (platter.GetBounds(), juce::Rectangle<int> (0, 0, 301, 301));
}

// Pictures are cached by their bytes: bytes written where a freed picture's bytes stood show the
// new picture, not the one cached for the old bytes at that address.
TEST (StateImageCache, BytesAtAnAddressOnceUsedShowTheirOwnPicture)
{
    auto pngOf = [] (juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, 6, 4, true);
        image.clear (image.getBounds(), colour);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        return out.getMemoryBlock();
    };

    auto red = pngOf (juce::Colours::red), blue = pngOf (juce::Colours::blue);
    // Large enough for either PNG, so neither copy moves the block and both pictures are read from
    // one address.
    juce::MemoryBlock place (juce::jmax (red.getSize(), blue.getSize()));
    StateImage pictures (nullptr);
    StateImage::ImageDrawing first, second;

    place.copyFrom (red.getData(), 0, red.getSize());
    pictures.LoadImageFromCache (first, place.getData(), (int) red.getSize());
    place.copyFrom (blue.getData(), 0, blue.getSize());
    pictures.LoadImageFromCache (second, place.getData(), (int) blue.getSize());

    ASSERT_TRUE (first.image.isValid() && second.image.isValid());
    // Still red after its source bytes were overwritten, so the loaded picture no longer depends
    // on them.
    EXPECT_EQ (first.image.getPixelAt (1, 1), juce::Colours::red);
    EXPECT_EQ (second.image.getPixelAt (1, 1), juce::Colours::blue);
    // These two drawings are locals outside the picture's own sets, so they are cleared by hand.
    pictures.ClearState (first);
    pictures.ClearState (second);
}
