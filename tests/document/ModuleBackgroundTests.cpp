/*
 * Checks the pictures a module uses as its background, both the panel generated from a colour and
 * those taken from image files. The first two tests look at pixels and colour parsing. The last
 * two set the skin property to "custom", hand the module PNG files from the test folder, and
 * inspect the composed image and the source path it remembers.
 */
#include "support/DesignerDocumentTest.h"
#include "support/TestImages.h"

using ModuleBackgroundTest = DesignerDocumentTest;

TEST_F (ModuleBackgroundTest, NewModuleWritesTheColourPanelAtBothResolutions)
{
    // Both pictures are written at once, each under a name of its own in the empty folder.
    ASSERT_GE (hub.tempFiles.size(), 2);
    EXPECT_EQ (juce::File (hub.tempFiles[0]).getFileName(), "background.png");
    EXPECT_EQ (juce::File (hub.tempFiles[1]).getFileName(), "background(2).png");
    auto normal = juce::ImageFileFormat::loadFrom (juce::File (hub.tempFiles[0]));
    auto hiRes = juce::ImageFileFormat::loadFrom (juce::File (hub.tempFiles[1]));

    ASSERT_EQ (normal.getBounds(), juce::Rectangle<int> (0, 0, 144, 360));
    ASSERT_EQ (hiRes.getBounds(), juce::Rectangle<int> (0, 0, 288, 720));

    const auto colour = juce::Colour (0xff231f20);
    const auto black = juce::Colour (0xff000000);

    // The black frame is one pixel wide at normal size, so column 1 already shows the colour. At
    // double size it is two wide: column 1 is still black, column 2 is not, and row 718 of 720 is.
    EXPECT_EQ (normal.getPixelAt (0, 100), black);
    EXPECT_EQ (normal.getPixelAt (143, 100), black);
    EXPECT_EQ (normal.getPixelAt (50, 359), black);
    EXPECT_EQ (normal.getPixelAt (1, 100), colour);
    EXPECT_EQ (normal.getPixelAt (50, 215), colour);
    EXPECT_EQ (hiRes.getPixelAt (1, 100), black);
    EXPECT_EQ (hiRes.getPixelAt (2, 100), colour);
    EXPECT_EQ (hiRes.getPixelAt (50, 718), black);

    // The last interior row darkens toward 90 %.
    const double f = 1.0 - 0.1 * 142.0 / 144.0;
    // Row 358 is 142 rows below row 216, where the 144 shaded rows begin, so f is about 0.9014.
    // Channels are truncated, not rounded: red 35 gives 31.55, stored as 31.
    auto shaded = normal.getPixelAt (50, 358);
    EXPECT_EQ (shaded.getRed(), (int) (f * colour.getRed()));
    EXPECT_EQ (shaded.getGreen(), (int) (f * colour.getGreen()));
    EXPECT_EQ (shaded.getBlue(), (int) (f * colour.getBlue()));

    EXPECT_EQ (module->moduleTree[CEditableModule::skinUUID].toString(), module->backgroundSkinID.toString());
}

TEST_F (ModuleBackgroundTest, ColourTextIsReadAsHexadecimal)
{
    struct Case
    {
        const char* text;
        juce::uint32 argb;
    };

    // Nine digits overflow 32 bits: the leading 1 of 1ff231f20 drops out and the last eight digits
    // remain.
    for (auto c : { Case{ "ff231f20", 0xff231f20 }, Case{ "#80ff0000", 0x80ff0000 }, Case{ "", 0 },
                    Case{ "1ff231f20", 0xff231f20 } })
        EXPECT_EQ (CEditableModule::ReadBackgroundColour (c.text).getARGB(), c.argb) << c.text;

    // A translucent colour keeps its alpha in the flat part; the shaded rows are opaque.
    auto panel = module->GenerateModuleBackgroundFromColor (juce::Colour (0x80ff0000), false);
    EXPECT_EQ (panel.getPixelAt (10, 10).getAlpha(), 0x80);
    EXPECT_EQ (panel.getPixelAt (10, 300).getAlpha(), 0xff);
}

TEST_F (ModuleBackgroundTest, ABitmapIsFittedAndCropped)
{
    // Twice as wide as high, this picture cannot become 144 by 360 by even scaling alone, so part
    // of it must be cut off.
    juce::Image wide (juce::Image::RGB, 100, 50, true);
    wide.clear (wide.getBounds(), juce::Colours::green);
    auto file = home.GetFolder().getChildFile ("wide.png");
    {
        // The inner scope destroys the stream, which flushes the PNG to disk before the module
        // reads it.
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (wide, out);
    }

    module->moduleTree.setProperty (CEditableModule::idSkin, "custom", nullptr);
    module->OnNewBackgroundFileChosen (file.getFullPathName(), false);

    ASSERT_NE (module->normalResComposedImage, nullptr);
    EXPECT_EQ (module->normalResComposedImage->getBounds(), juce::Rectangle<int> (0, 0, 144, 360));
    EXPECT_EQ (module->normalResSourceFile, file.getFullPathName());
    // The tree keeps the bare file name, while the full path stays in the member checked above.
    EXPECT_EQ (module->moduleTree[CEditableModule::backgroundImageFileName].toString(), "wide.png");
}

TEST_F (ModuleBackgroundTest, AForcedCompositionReloadsEachPictureFromTheFileItCameFrom)
{
    auto folder = home.GetFolder().getChildFile ("pictures");
    // These sizes share the panel's 2:5 shape, and each picture has one colour, so the centre
    // pixel tells which file was used. Red would mean the older copy came back.
    auto loadedCopy = WriteTestPng (folder, "copy.png", 100, 250, juce::Colours::red);
    auto chosen = WriteTestPng (folder, "chosen.png", 100, 250, juce::Colours::green);
    auto hiRes = WriteTestPng (folder, "chosen@2x.png", 200, 500, juce::Colours::blue);

    // As a loaded project leaves it: its picture in a temporary copy; then new files are chosen.
    module->moduleTree.setProperty (CEditableModule::idSkin, "custom", nullptr);
    module->moduleTree.setProperty (CEditableModule::bgImageTempFile, loadedCopy.getFullPathName(), nullptr);
    module->UpdateCustomBackgroundImage (false, false);
    module->OnNewBackgroundFileChosen (chosen.getFullPathName(), false);
    module->OnNewBackgroundFileChosen (hiRes.getFullPathName(), true);

    module->UpdateCustomBackgroundImage (true, false);

    EXPECT_EQ (module->normalResSourceFile, chosen.getFullPathName());
    EXPECT_EQ (module->hiResSourceFile, hiRes.getFullPathName());
    ASSERT_NE (module->normalResComposedImage, nullptr);
    ASSERT_NE (module->hiResComposedImage, nullptr);
    EXPECT_EQ (module->normalResComposedImage->getPixelAt (72, 180), juce::Colour (juce::Colours::green));
    EXPECT_EQ (module->hiResComposedImage->getPixelAt (144, 360), juce::Colour (juce::Colours::blue));
}
