// The stand-in panel of a saved module whose package cannot be loaded: which descriptions build
// one, the jack strips it shows, the download bar or Info button, and the store picture.
#include "core/KorvaleObjects.h"
#include "components/ResourceManager.h"
#include "modules/MissingModule.h"
#include "patch/CabinetMgr.h"
#include "patch/KorvaleJack.h"
#include "patch/KorvaleMultiJack.h"
#include "store/KorvaleWeb.h"
#include "support/MessagePump.h"
#include "support/TestHome.h"

namespace
{
/** Remembers the text each progress bar drawing shows. */
class BarTextRecorder : public juce::LookAndFeel_V4
{
public:
    // Draws nothing and keeps the string the bar hands to its look and feel, so a test can read
    // the text without judging pixels.
    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int, int, double, const juce::String& text) override
    {
        lastText = text;
    }

    juce::String lastText;
};

class MissingModuleTest : public KorvaleTest
{
protected:
    void SetUp() override
    {
        // The identifiers join the parts of these tests: the package name ties the item to a
        // description, "501" ties it to a download slot, and "ph501" names its picture file and
        // the notice for it.
        TCatItem item;
        item.productID = "501";
        item.name = "Space Delay";
        item.fullyQualifiedPackage = "com/maker/SpaceDelay";
        item.placeholder_id = "ph501";
        KorvaleWeb::GetInstance()->GetCatalog().AddItem (item);
    }

    void TearDown() override
    {
        module.reset();
        KorvaleWeb::DeleteInstance();
        ResourceManager::DeleteInstance();
    }

    static juce::ValueTree Info (int width, int height, const juce::String& package = "com/maker/SpaceDelay")
    {
        juce::ValueTree info ("missingInfo");
        info.setProperty ("packageName", package, nullptr);
        info.setProperty ("width", width, nullptr);
        info.setProperty ("height", height, nullptr);
        return info;
    }

    // Replaces the fixture's module, so a reference from an earlier call dangles once this
    // returns. A wrong result from Initialize is reported but does not stop the test.
    MissingModule& Build (juce::ValueTree info, bool owned, bool expected = true)
    {
        module = std::make_unique<MissingModule> (&objects);
        EXPECT_EQ (module->Initialize (info, owned), expected);
        return *module;
    }

    juce::File PictureFile (const juce::String& id)
    {
        juce::File folder (KorvaleWeb::GetInstance()->GetCatalog().GetPictureFolder());
        folder.createDirectory();
        return folder.getChildFile (id + ".png");
    }

    void WriteRedPicture (const juce::String& id)
    {
        juce::Image red (juce::Image::ARGB, 4, 4, true);
        red.clear (red.getBounds(), juce::Colours::red);
        juce::MemoryOutputStream bytes;
        juce::PNGImageFormat().writeImageToStream (red, bytes);
        PictureFile (id).replaceWithData (bytes.getData(), bytes.getDataSize());
    }

    KorvaleObjects objects;
    CabinetMgr rack{ &objects, false };
    std::unique_ptr<MissingModule> module;
};
} // namespace

TEST_F (MissingModuleTest, DescriptionsWithoutSizeOrClassOrAKnownProductBuildNothing)
{
    // Each row spoils one property of a description that is otherwise accepted, so a refusal can
    // be put down to that property alone.
    const struct
    {
        juce::ValueTree info;
        const char* why;
    } refused[] = { { Info (0, 360), "no width" },
                    { Info (200, 0), "no height" },
                    { Info (200, 360, ""), "no package" },
                    { Info (200, 360, "com/maker/Unknown"), "not in the catalog" },
                    { Info (200000, 360), "wider than any screen" } };

    for (auto& row : refused)
    {
        SCOPED_TRACE (row.why);
        // Copying a ValueTree only shares its data, so createCopy is what keeps the jack out of
        // the table's own row.
        auto info = row.info.createCopy();
        juce::ValueTree jack ("Jack0");
        jack.setProperty ("type", 1, nullptr);
        info.appendChild (jack, nullptr);
        Build (info, false, false);
    }

    // The accepted description has no children at all, so jacks are not needed for a build to
    // succeed.
    auto& built = Build (Info (200, 360), false);
    EXPECT_EQ (built.getWidth(), 200);
    EXPECT_EQ (built.getHeight(), 360);
    EXPECT_EQ (built.ModuleClassName (false), "com/maker/SpaceDelay");
    EXPECT_EQ (built.GetCatalogRecord().productID, "501");
    EXPECT_FALSE (built.ShouldSaveToPresetTree());
}

TEST_F (MissingModuleTest, EveryChildBecomesAStripOfSixJacksSizedByItsDescriptionOrItsKind)
{
    // A w or h of -1 leaves the property out. One size alone is not enough: a width of 20 without
    // a height falls back to 37 by 37, while 0 by 0 counts as given. Type 9 gets the size 57 of
    // types 2 and 3 although its jacks are limited to type 5, whose size is 25, so the size
    // follows the type before it is limited.
    const struct
    {
        int type, w, h, width, height;
    } rows[] = {
        { 1, -1, -1, 37, 37 }, { 0, -1, -1, 37, 37 }, { 5, -1, -1, 25, 25 }, { 4, -1, -1, 25, 25 },
        { 3, -1, -1, 57, 57 }, { 2, -1, -1, 57, 57 }, { 9, -1, -1, 57, 57 }, { 1, 20, 30, 20, 30 },
        { 5, 20, 30, 20, 30 }, { 1, 20, -1, 37, 37 }, { 1, 0, 0, 0, 0 },
    };

    auto info = Info (300, 380);
    int n = 0;

    for (auto& row : rows)
    {
        // Whatever the children are called, each one is read, in order.
        juce::ValueTree jack (n % 2 == 0 ? "Jack" + juce::String (n) : juce::String ("strip"));
        // Positions grow with the index: the third strip belongs at (6, 20), so a strip read out
        // of order shows up as wrong bounds.
        jack.setProperty ("x", 3 * n, nullptr);
        jack.setProperty ("y", 10 * n, nullptr);
        jack.setProperty ("name", "jack " + juce::String (n), nullptr);
        jack.setProperty ("type", row.type, nullptr);

        if (row.w != -1)
            jack.setProperty ("w", row.w, nullptr);

        if (row.h != -1)
            jack.setProperty ("h", row.h, nullptr);

        info.appendChild (jack, nullptr);
        ++n;
    }

    auto& built = Build (info, false);
    juce::Array<KorvaleMultiJack*> strips;

    for (auto* child : built.getChildren())
        if (auto* strip = dynamic_cast<KorvaleMultiJack*> (child))
            strips.add (strip);

    ASSERT_EQ (strips.size(), (int) std::size (rows));

    for (int i = 0; i < strips.size(); ++i)
    {
        SCOPED_TRACE (i);
        auto* strip = strips[i];
        EXPECT_EQ (strip->getBounds(), juce::Rectangle<int> (3 * i, 10 * i, rows[i].width, rows[i].height));
        EXPECT_EQ (strip->name, "jack " + juce::String (i));
        ASSERT_EQ (strip->GetNumJacks(), 6);

        for (int j = 0; j < 6; ++j)
            EXPECT_EQ ((int) strip->GetJack (j)->jackType, juce::jlimit (0, 5, rows[i].type));
    }
}

TEST_F (MissingModuleTest, AnOwnedProductShowsItsDownloadOthersAnInfoButtonInTheMiddle)
{
    // Halving is done in whole pixels: (200 - 60) / 2 and (201 - 60) / 2 both give 70, so an odd
    // width must not shift the button.
    for (int width : { 200, 201 })
    {
        SCOPED_TRACE (width);
        auto& built = Build (Info (width, 360), false);
        EXPECT_TRUE (built.GetInfoButton().isVisible());
        EXPECT_EQ (built.GetInfoButton().getParentComponent(), &built);
        EXPECT_EQ (built.GetInfoButton().getBounds(), juce::Rectangle<int> (70, 1, 60, 20));
        EXPECT_EQ (built.GetInfoButton().getButtonText(), "Info...");
        EXPECT_EQ (built.GetProgressBar().getParentComponent(), nullptr);

        // Without the synthesizer's window a click does nothing.
        built.GetInfoButton().triggerClick();
        // triggerClick posts a message, so the click is handled only while messages are being
        // pumped.
        PumpFor (20);
    }

    auto& owned = Build (Info (200, 360), true);
    auto& bar = owned.GetProgressBar();
    EXPECT_EQ (owned.GetInfoButton().getParentComponent(), nullptr);
    EXPECT_TRUE (bar.isVisible());
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (2, 2, 196, 16));
    bool clicks = true, childClicks = true;
    bar.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks);

    BarTextRecorder recorder;
    bar.setLookAndFeel (&recorder);
    // A snapshot makes the bar paint at once, after which the recorder holds the text of that
    // painting.
    auto shownText = [&]
    {
        bar.createComponentSnapshot (bar.getLocalBounds());
        return recorder.lastText;
    };
    EXPECT_EQ (shownText(), "Downloading");

    // Another product's download, or this one's at 0 percent, changes nothing.
    auto* web = KorvaleWeb::GetInstance();
    web->SetDownloadSlot (0, { 2, "999", 50 });
    owned.timerCallback();
    web->SetDownloadSlot (1, { 2, "501", 0 });
    owned.timerCallback();
    EXPECT_EQ (owned.GetProgress(), 0.0);
    EXPECT_EQ (shownText(), "Downloading");

    web->SetDownloadSlot (1, { 2, "501", 37 });
    owned.timerCallback();
    EXPECT_DOUBLE_EQ (owned.GetProgress(), 0.37);
    EXPECT_TRUE (PumpUntil ([&] { return shownText() == "37%"; })) << shownText(); // the bar glides there

    // The finished download leaves the bar as it was.
    web->SetDownloadSlot (1, { 0, "501", 100 });
    // The slot now says 100 for the right product, yet the progress stays at 0.37: the first
    // field, 0 instead of 2, decides whether the percentage is taken over.
    owned.timerCallback();
    EXPECT_DOUBLE_EQ (owned.GetProgress(), 0.37);
    // The recorder is a local that dies before the bar does, so the bar has to let go of it here.
    bar.setLookAndFeel (nullptr);
}

TEST_F (MissingModuleTest, ThePictureLiesUnderADarkVeilAndALatePictureArrivesByItsNotice)
{
    // The point lies inside the panel, well below the button and the bar. Alpha is forced to full
    // so that the colour channels alone are compared.
    auto pixel = [] (MissingModule& m)
    { return m.createComponentSnapshot (m.getLocalBounds()).getPixelAt (100, 300).withAlpha ((juce::uint8) 255); };

    // Without a picture: the plain grey, and the picture is asked for.
    auto& waiting = Build (Info (200, 360), false);
    EXPECT_FALSE (waiting.GetProductPicture().isValid());
    EXPECT_EQ (pixel (waiting), juce::Colour (0xff282828));
    EXPECT_TRUE (KorvaleWeb::GetInstance()->GetCatalog().GetRequestedImages().contains ("ph501"));

    // Another picture's notice changes nothing; this one's, with blanks around, loads it.
    WriteRedPicture ("ph501");
    // The file is already on disk here, so this shows that it is not loaded before its own notice
    // comes. Notices are delivered by the message loop, hence the pumping.
    KorvaleWeb::GetInstance()->sendActionMessage ("downloaded_image_ph777");
    PumpFor (50);
    EXPECT_FALSE (waiting.GetProductPicture().isValid());
    KorvaleWeb::GetInstance()->sendActionMessage ("downloaded_image_ ph501 ");
    ASSERT_TRUE (PumpUntil ([&] { return waiting.GetProductPicture().isValid(); }));

    // The veil weighs 180/255, about 0.71: red falls from 255 to about 103 and green rises from 0
    // to about 28. The tolerance of 2 absorbs rounding.
    const auto veiled = juce::Colours::red.interpolatedWith (juce::Colour (0xff282828), 180.0f / 255.0f);
    auto shown = pixel (waiting);
    EXPECT_NEAR (shown.getRed(), veiled.getRed(), 2);
    EXPECT_NEAR (shown.getGreen(), veiled.getGreen(), 2);

    // A picture already in the cache shows at once.
    auto& cached = Build (Info (200, 360), true);
    // No messages are pumped between the build and this check, so the picture has to be loaded
    // during the build itself.
    EXPECT_TRUE (cached.GetProductPicture().isValid());
}
