/*
 * Checks how pictures are recognised, loaded, saved and put into value trees, using real files in
 * a fresh folder. The fixture prepares the bytes of a PNG, a JPEG, a GIF and an SVG and redirects
 * TMPDIR, so that the wrapper's temporary files can be counted. Two kinds of source run through
 * the tests: a user's file, which must survive the wrapper, and a block of bytes, for which the
 * wrapper makes a temporary file and removes it again. Saving prefers the original bytes and
 * encodes the decoded bitmap where a copy won't do.
 */
#include "designer_ui/ImageWrapper.h"
#include "prefs/PlatformPaths.h"
#include "support/ScriptedResponder.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

namespace
{
// Serves for PNG and JPEG. JUCE can read GIF but not write it, so the GIF bytes are given as a
// literal below.
juce::MemoryBlock EncodedImage (juce::ImageFileFormat& format, int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    // The gradient runs from corner to corner, so the picture isn't one flat colour.
    g.setGradientFill (
        juce::ColourGradient (juce::Colours::red, 0, 0, juce::Colours::blue, (float) width, (float) height, false));
    g.fillAll();

    juce::MemoryOutputStream out;
    format.writeImageToStream (image, out);
    return out.getMemoryBlock();
}

const juce::uint8 gifBytes[] = { 0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                 0x00, 0x00, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04,
                                 0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01,
                                 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b };

// 60 by 30 gives the aspect ratio of 2 that the loading test expects.
const char* const svgText =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"30\" viewBox=\"0 0 60 30\">"
    "<rect width=\"60\" height=\"30\" fill=\"red\"/></svg>";

/** Pictures of every kind in a fresh folder, and a temporary folder of the test's own (the
    designer's private folder inside it holds the wrapper's temporary files). */
class ImageWrapperTest : public KorvaleTest
{
protected:
    void SetUp() override
    {
        // Copied into a string before setenv runs, because the pointer from getenv may not stay
        // valid after that.
        if (auto* previous = getenv ("TMPDIR"))
            savedTmpDir = previous;

        folder = home.GetFolder().getChildFile ("pictures");
        tmp = home.GetFolder().getChildFile ("tmp");
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (tmp.createDirectory());
        setenv ("TMPDIR", tmp.getFullPathName().toRawUTF8(), 1);
        // TMPDIR has to be set before this call, which derives the folder from it. The check that
        // follows stops the test if the folder lies outside the test's own, since the counts below
        // would then include other files.
        temporaries = PlatformPaths::GetDesignerTempFolder();
        ASSERT_TRUE (temporaries.isAChildOf (tmp));

        juce::PNGImageFormat png;
        juce::JPEGImageFormat jpeg;
        pngData = EncodedImage (png, 40, 20);
        jpegData = EncodedImage (jpeg, 30, 10);
        gifData = juce::MemoryBlock (gifBytes, sizeof (gifBytes));
        // strlen leaves out the terminating zero, so the block holds just the text and can be
        // compared with a saved file byte for byte.
        svgData = juce::MemoryBlock (svgText, strlen (svgText));
    }

    void TearDown() override
    {
        // The environment belongs to the whole process, so later tests would otherwise inherit a
        // folder of this one. The saved string stays empty if TMPDIR was not set, and the variable
        // is then removed instead of being set to nothing.
        if (savedTmpDir.empty())
            unsetenv ("TMPDIR");
        else
            setenv ("TMPDIR", savedTmpDir.c_str(), 1);
    }

    // Creates or overwrites the file and returns its full path, the form in which the wrapper
    // takes its files.
    juce::String Write (const juce::String& name, const juce::MemoryBlock& data)
    {
        auto file = folder.getChildFile (name);
        file.replaceWithData (data.getData(), data.getSize());
        return file.getFullPathName();
    }

    // Counts direct children only, folders included, so a leftover of either sort shows up.
    int NumTemporaryFiles() const { return temporaries.getNumberOfChildFiles (juce::File::findFilesAndDirectories); }

    // A file that can't be read gives an empty block, which then fails the comparison with the
    // expected bytes.
    static juce::MemoryBlock Read (const juce::String& path)
    {
        juce::MemoryBlock data;
        juce::File (path).loadFileAsData (data);
        return data;
    }

    juce::File folder, tmp, temporaries;
    juce::MemoryBlock pngData, jpegData, gifData, svgData;
    std::string savedTmpDir;
};
} // namespace

TEST_F (ImageWrapperTest, TypesComeFromTheBytes)
{
    juce::MemoryBlock jp2 (24, true);
    // Puts the four characters at offsets 20 to 23 of an otherwise zero block of 24 bytes, which
    // is enough to be recognised as JPEG.
    jp2.copyFrom ("jp2 ", 20, 4);

    struct Case
    {
        const char* name;
        juce::MemoryBlock data;
        TImageFileType type;
    };

    // Names and contents disagree on purpose: a PNG named .jpg is still a PNG, and text named .png
    // is nothing. The short entries begin like real pictures but have too few bytes: 3 of a PNG
    // and 20 of a JPEG both count as no image.
    const Case cases[] = {
        { "png-named.jpg", pngData, imageTypePNG },
        { "photo.png", jpegData, imageTypeJPEG },
        { "anim", gifData, imageTypeGIF },
        { "drawing.txt", svgData, imageTypeSVG },
        { "jpeg2000.jp2", jp2, imageTypeJPEG },
        { "text.png", juce::MemoryBlock ("hello, world", 12), imageTypeNone },
        { "short.png", juce::MemoryBlock ("\x89PN", 3), imageTypeNone },
        { "short.jpg", juce::MemoryBlock (jpegData.getData(), 20), imageTypeNone },
        { "html.svg", juce::MemoryBlock ("<html><body/></html>", 20), imageTypeNone },
    };

    for (auto& c : cases)
        EXPECT_EQ (GetImageType (Write (c.name, c.data)), c.type) << c.name;

    EXPECT_EQ (GetImageType (folder.getChildFile ("missing.png").getFullPathName()), imageTypeNone);
    EXPECT_EQ (GetImageType (folder.getFullPathName()), imageTypeNone);
    // A bare file name is not resolved against any folder and gives no type.
    EXPECT_EQ (GetImageType ("photo.png"), imageTypeNone);
}

TEST_F (ImageWrapperTest, LoadsUserFilesAndKeepsThem)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock data;
        TImageFileType type;
        double aspectRatio;
    };

    const Case cases[] = {
        { "a.png", pngData, imageTypePNG, 2.0 },
        { "b.jpeg", jpegData, imageTypeJPEG, 3.0 },
        { "c.gif", gifData, imageTypeGIF, 1.0 },
        { "d.svg", svgData, imageTypeSVG, 2.0 },
    };

    for (auto& c : cases)
    {
        auto path = Write (c.name, c.data);

        {
            // The inner scope destroys the wrapper before the file is looked for again, so a
            // destructor that deleted the user's file would be noticed.
            CImageWrapper wrapper;
            ASSERT_TRUE (wrapper.LoadFromFile (path, false)) << c.name;
            EXPECT_EQ (wrapper.GetType(), c.type);
            // A loaded wrapper holds either a bitmap or a drawable: the drawable for SVG, the
            // bitmap for the other three types.
            EXPECT_EQ (wrapper.GetImage() != nullptr, c.type != imageTypeSVG);
            EXPECT_EQ (wrapper.GetDrawable() != nullptr, c.type == imageTypeSVG);
            EXPECT_EQ (wrapper.GetSourcePath(), path);
            EXPECT_EQ (wrapper.GetTemporaryPath(), "");
            EXPECT_DOUBLE_EQ (wrapper.GetAspectRatio(), c.aspectRatio) << c.name;
        }

        EXPECT_TRUE (juce::File (path).existsAsFile()) << c.name;

        int width = 0, height = 0;
        GetImageSize (path, width, height);
        // The cast comes first, as integer division would cut off the fraction. If both sizes
        // stayed 0, the result would be NaN, which equals nothing and fails the check.
        EXPECT_DOUBLE_EQ ((double) width / height, c.aspectRatio) << c.name;
    }

    // Starting at -1 shows that a file that is no picture has both sizes set to 0, not just left
    // as they were.
    int width = -1, height = -1;
    GetImageSize (Write ("text.txt", juce::MemoryBlock ("text", 4)), width, height);
    EXPECT_EQ (width, 0);
    EXPECT_EQ (height, 0);
}

TEST_F (ImageWrapperTest, FailedLoadsLeaveItEmpty)
{
    CImageWrapper wrapper;
    // A good picture is loaded first, so the first failure in the loop must also drop what the
    // wrapper held before.
    ASSERT_TRUE (wrapper.LoadFromFile (Write ("a.png", pngData), false));

    auto odd = folder.getChildFile ("odd\\name.png");
    // The file gets the whole PNG, so its rejection comes from the backslash in the path and not
    // from the content.
    odd.replaceWithData (pngData.getData(), pngData.getSize());

    // Decodable bytes are needed beyond the signature.
    auto truncated = pngData;
    // 16 bytes keep the complete 8-byte PNG signature but not enough to decode a picture.
    truncated.setSize (16);

    for (auto& path : { odd.getFullPathName(), Write ("text.png", juce::MemoryBlock ("text", 4)),
                        Write ("broken.png", truncated), folder.getChildFile ("none.png").getFullPathName() })
    {
        EXPECT_FALSE (wrapper.LoadFromFile (path, false)) << path;
        EXPECT_EQ (wrapper.GetType(), imageTypeNone);
        EXPECT_EQ (wrapper.GetImage(), nullptr);
        EXPECT_EQ (wrapper.GetSourcePath(), "");
        // An empty wrapper reports a ratio of 1, so callers can divide by it without a special
        // case.
        EXPECT_DOUBLE_EQ (wrapper.GetAspectRatio(), 1.0);
    }
}

TEST_F (ImageWrapperTest, PicturesFromBytesLiveInTemporaryFilesOfTheirOwn)
{
    struct Case
    {
        juce::MemoryBlock data;
        const char* extension;
    };

    const Case cases[] = { { pngData, ".png" }, { jpegData, ".jpg" }, { gifData, ".gif" }, { svgData, ".svg" } };

    for (auto& c : cases)
    {
        {
            CImageWrapper wrapper;
            ASSERT_TRUE (wrapper.LoadFromMemoryBlock (&c.data)) << c.extension;

            juce::File temporary (wrapper.GetTemporaryPath());
            EXPECT_TRUE (temporary.existsAsFile());
            EXPECT_EQ (temporary.getParentDirectory(), temporaries);
            EXPECT_TRUE (temporary.getFileName().startsWith ("tempImage"));
            EXPECT_EQ (temporary.getFileExtension(), c.extension);
            EXPECT_TRUE (wrapper.WasLoadedFromTemporaryFile());
            // The temporary file holds the given bytes unchanged, not a new encoding of the
            // decoded picture. Its extension follows from the type found in those bytes.
            EXPECT_EQ (Read (temporary.getFullPathName()), c.data);
            EXPECT_EQ (NumTemporaryFiles(), 1);

            wrapper.ClearImage();
            EXPECT_EQ (NumTemporaryFiles(), 0) << c.extension;

            // Loaded again after ClearImage so that the destructor, too, has a temporary file to
            // remove at the end of the scope.
            ASSERT_TRUE (wrapper.LoadFromMemoryBlock (&c.data));
        }

        EXPECT_EQ (NumTemporaryFiles(), 0) << c.extension << " outlived its wrapper";
    }

    auto truncated = pngData;
    truncated.setSize (16);
    juce::MemoryBlock empty;
    juce::MemoryBlock text ("no picture at all", 17);

    // The cast gives all four list entries the same pointer type; a plain nullptr would keep the
    // compiler from deducing one. A null block is refused just like an empty one.
    for (auto* data : { &text, &truncated, &empty, static_cast<juce::MemoryBlock*> (nullptr) })
    {
        CImageWrapper wrapper;
        EXPECT_FALSE (wrapper.LoadFromMemoryBlock (data));
        EXPECT_EQ (wrapper.GetType(), imageTypeNone);
        // Counted while the wrapper still exists, so the failed load itself must have left no file
        // behind.
        EXPECT_EQ (NumTemporaryFiles(), 0);
    }
}

TEST_F (ImageWrapperTest, SavingCopiesTheOriginalFileWhenItCan)
{
    CImageWrapper jpeg;
    ASSERT_TRUE (jpeg.LoadFromFile (Write ("photo.jpeg", jpegData), false));

    // The extension matches the source's apart from case, so the file is copied byte for byte. The
    // folder "out" does not exist yet and is created by the save.
    auto copied = folder.getChildFile ("out/copy.JPEG").getFullPathName();
    EXPECT_TRUE (jpeg.SaveToFile (copied));
    EXPECT_EQ (Read (copied), jpegData);

    auto encoded = folder.getChildFile ("encoded.jpg").getFullPathName();
    EXPECT_TRUE (jpeg.SaveToFile (encoded));
    // The source ends in .jpeg and the target in .jpg. Though both mean the same format, the
    // extensions differ as text, so the picture is encoded anew and the bytes change while the
    // type stays JPEG.
    EXPECT_NE (Read (encoded), jpegData);
    EXPECT_EQ (GetImageType (encoded), imageTypeJPEG);

    CImageWrapper svg;
    ASSERT_TRUE (svg.LoadFromFile (Write ("drawing.svg", svgData), false));
    EXPECT_TRUE (svg.SaveToFile (folder.getChildFile ("again.svg").getFullPathName()));
    EXPECT_EQ (Read (folder.getChildFile ("again.svg").getFullPathName()), svgData);

    CImageWrapper png;
    ASSERT_TRUE (png.LoadFromFile (Write ("picture.png", pngData), false));
    auto fromTemporary = svgData;
    CImageWrapper temporarySvg;
    ASSERT_TRUE (temporarySvg.LoadFromMemoryBlock (&fromTemporary));

    // Refers to the wrappers instead of copying them, so they are declared before the table and
    // outlive it.
    struct Case
    {
        const char* what;
        const CImageWrapper& wrapper;
        const char* target;
        bool saved;
    };

    // The target's extension decides. The same extension allows a copy, even for an SVG that lives
    // in a temporary file. A different one needs an encoder, and there is none from drawing to
    // bitmap, from bitmap to SVG or for GIF; unknown and absent extensions fail as well.
    const Case cases[] = {
        { "SVG as PNG", svg, "x.png", false },        { "PNG as SVG", png, "x.svg", false },
        { "unknown extension", png, "x.bmp", false }, { "no extension", png, "x", false },
        { "PNG as GIF", png, "x.gif", false },        { "temporary SVG copied", temporarySvg, "t.svg", true },
        { "PNG copied", png, "p.png", true },
    };

    for (auto& c : cases)
        EXPECT_EQ (c.wrapper.SaveToFile (folder.getChildFile (c.target).getFullPathName()), c.saved) << c.what;

    CImageWrapper empty;
    EXPECT_FALSE (empty.SaveToFile (folder.getChildFile ("e.png").getFullPathName()));
    // The wrapper holds a picture, so these two saves fail because of the target: one path is
    // empty, the other not absolute.
    EXPECT_FALSE (png.SaveToFile ({}));
    EXPECT_FALSE (png.SaveToFile ("relative.png"));
}

TEST_F (ImageWrapperTest, SavingEncodesWhenTheOriginalIsGone)
{
    auto source = Write ("gone.png", pngData);
    CImageWrapper png;
    ASSERT_TRUE (png.LoadFromFile (source, false));
    // Deleted only after loading, so no original is left to copy and the save has to encode the
    // bitmap kept in memory.
    ASSERT_TRUE (juce::File (source).deleteFile());

    auto target = folder.getChildFile ("new.png").getFullPathName();
    EXPECT_TRUE (png.SaveToFile (target));
    int width = 0, height = 0;
    GetImageSize (target, width, height);
    EXPECT_EQ (width, 40);
    EXPECT_EQ (height, 20);

    // A GIF cannot be encoded: the save fails and an existing target keeps its bytes.
    auto gifTarget = Write ("keep.gif", gifData);
    EXPECT_FALSE (png.SaveToFile (gifTarget));
    EXPECT_EQ (Read (gifTarget), gifData);

    auto newGif = folder.getChildFile ("new.gif");
    EXPECT_FALSE (png.SaveToFile (newGif.getFullPathName()));
    EXPECT_FALSE (newGif.exists());
    // JUCE's TemporaryFile puts "_temp" into the names it makes next to a target, so a count of 0
    // shows that the failed saves left no partial file.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*_temp*").size(), 0);
}

TEST_F (ImageWrapperTest, ValueTreesGetTheOriginalBytes)
{
    juce::ValueTree tree ("frame");
    juce::UndoManager undo;

    CImageWrapper jpeg;
    ASSERT_TRUE (jpeg.LoadFromFile (Write ("photo.jpg", jpegData), false));
    jpeg.SaveToValueTree (tree, "imageBuffer", &undo);
    ASSERT_TRUE (tree["imageBuffer"].isBinaryData());
    EXPECT_EQ (*tree["imageBuffer"].getBinaryData(), jpegData);
    // The property was set through the undo manager, so a single undo takes it out of the tree
    // again.
    undo.undo();
    EXPECT_FALSE (tree.hasProperty ("imageBuffer"));

    CImageWrapper fromBytes;
    ASSERT_TRUE (fromBytes.LoadFromMemoryBlock (&gifData));
    fromBytes.SaveToValueTree (tree, "imageBuffer", nullptr);
    // The null undo manager makes this a plain change. The tree gets the bytes originally given,
    // not a new encoding.
    EXPECT_EQ (*tree["imageBuffer"].getBinaryData(), gifData);

    // With its file gone a bitmap is stored encoded as PNG; the file made for that goes again.
    auto source = Write ("gone.jpg", jpegData);
    CImageWrapper gone;
    ASSERT_TRUE (gone.LoadFromFile (source, false));
    juce::File (source).deleteFile();
    gone.SaveToValueTree (tree, "imageBuffer", nullptr);
    // Passing false means the stream reads the tree's block without copying it, so the property
    // must stay unchanged while the stream is in use.
    juce::MemoryInputStream stored (*tree["imageBuffer"].getBinaryData(), false);
    EXPECT_TRUE (juce::PNGImageFormat().canUnderstand (stored));
    // The one file left belongs to fromBytes, which is still alive; the file made for encoding has
    // already been removed.
    EXPECT_EQ (NumTemporaryFiles(), 1);

    // A drawing without its file cannot be stored: the property is left alone.
    auto svgSource = Write ("gone.svg", svgData);
    CImageWrapper svg;
    ASSERT_TRUE (svg.LoadFromFile (svgSource, false));
    // SVG has no bitmap to encode, so once the file is deleted there is nothing that could be
    // stored.
    juce::File (svgSource).deleteFile();
    juce::ValueTree untouched ("frame");
    svg.SaveToValueTree (untouched, "imageBuffer", nullptr);
    EXPECT_FALSE (untouched.hasProperty ("imageBuffer"));

    CImageWrapper empty;
    empty.SaveToValueTree (untouched, "imageBuffer", nullptr);
    EXPECT_FALSE (untouched.hasProperty ("imageBuffer"));
}

TEST_F (ImageWrapperTest, OpenImageDialogReturnsExistingFilesOnly)
{
    ScriptedResponder responder (true);
    auto picture = Write ("chosen.png", pngData);

    // Queued answers are used up one for each dialog, so every call below has its own answer
    // pushed just before it.
    responder.PushFiles ({ juce::File (picture) });
    EXPECT_EQ (RunOpenImageDialog (folder.getFullPathName(), "Choose a picture"), picture);

    auto& request = responder.GetLastRequest();
    EXPECT_EQ (request.kind, DialogLayer::Kind::fileChooser);
    EXPECT_EQ (request.title, "Choose a picture");
    EXPECT_EQ (request.filePatterns, "*.jpg;*.jpeg;*.png;*.svg;*.gif");
    // The folder passed as a path comes back as the starting location of the file chooser.
    EXPECT_EQ (request.initialLocation, folder);
    EXPECT_FALSE (request.saving);
    EXPECT_FALSE (request.chooseFolders);

    responder.PushFiles ({ folder.getChildFile ("missing.png") });
    EXPECT_EQ (RunOpenImageDialog (folder.getFullPathName(), "t"), "");

    // A folder exists but is not a file, so it's turned into an empty result just like the missing
    // file before it.
    responder.PushFiles ({ folder });
    EXPECT_EQ (RunOpenImageDialog (folder.getFullPathName(), "t"), "");

    EXPECT_EQ (RunOpenImageDialog (folder.getFullPathName(), "t"), ""); // cancelled
}
