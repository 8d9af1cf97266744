// The module information box: catalog texts, build number, the reused dialog frame and the wait
// for a picture that is still being downloaded.
#include "components/ResourceManager.h"
#include "core/KorvaleObjects.h"
#include "host_ui/SafeDialog.h"
#include "java/JavaModule.h"
#include "modules/AboutModuleBox.h"
#include "patch/CabinetMgr.h"
#include "store/KorvaleWeb.h"
#include "support/MessagePump.h"
#include "support/TestHome.h"

namespace
{
/** A Java module without Java: only its class name, build and copyright. */
class NamedJavaModule : public JavaModule
{
public:
    // The names given to alpha and beta below equal the fullyQualifiedPackage of the two catalog
    // items; the name given to stranger equals neither.
    NamedJavaModule (KorvaleObjects* objects, juce::String name, int build) : JavaModule (objects), fullName (name)
    {
        buildNumber = build;
        copyrightMessage = "(c) " + name;
    }

    juce::String ModuleClassName (bool) override { return fullName; }

private:
    juce::String fullName;
};

// Fills the catalog singleton with two products and holds three modules, one of them unknown to
// that catalog. The catalog is filled anew for each test because TearDown deletes the singleton.
class AboutModuleBoxTest : public KorvaleTest
{
protected:
    void SetUp() override
    {
        for (auto [id, name, image] : { std::tuple ("1", "Alpha", "imgA"), std::tuple ("2", "Beta", "imgB") })
        {
            TCatItem item;
            item.productID = id;
            item.name = name;
            item.manufacturer = juce::String ("Maker of ") + name;
            item.description = juce::String ("All about ") + name;
            item.url = juce::String ("https://example.com/") + name;
            item.fullyQualifiedPackage = juce::String ("com/maker/") + name;
            item.imageID = image;
            KorvaleWeb::GetInstance()->GetCatalog().AddItem (item);
        }

        parent.setSize (800, 600);
        parent.addToDesktop (0);
        parent.setVisible (true);
    }

    // The box is destroyed first, while both singletons still exist. Deleting these afterwards
    // keeps catalog items and requested images of one test out of the next.
    void TearDown() override
    {
        box.reset();
        KorvaleWeb::DeleteInstance();
        ResourceManager::DeleteInstance();
    }

    // Plays the part of a finished download: it writes a small PNG of a single colour into the
    // catalog's picture folder, named after the image id. No notice goes out until the test calls
    // Notice.
    void WritePicture (const juce::String& id, juce::Colour colour)
    {
        juce::File folder (KorvaleWeb::GetInstance()->GetCatalog().GetPictureFolder());
        folder.createDirectory();
        juce::Image image (juce::Image::RGB, 8, 8, true);
        image.clear (image.getBounds(), colour);
        juce::MemoryOutputStream bytes;
        juce::PNGImageFormat().writeImageToStream (image, bytes);
        folder.getChildFile (id + ".png").replaceWithData (bytes.getData(), bytes.getDataSize());
    }

    juce::Colour PictureColour() { return box->GetPicture().getImage().getPixelAt (1, 1); }

    // Action messages are delivered later through the message loop, so the loop is pumped before
    // the caller looks at the box.
    void Notice (const juce::String& text)
    {
        KorvaleWeb::GetInstance()->sendActionMessage (text);
        PumpFor (50);
    }

    // Declared first because the rack and the modules are constructed with its address; it is
    // therefore also destroyed after them.
    KorvaleObjects objects;
    CabinetMgr rack{ &objects, false };
    juce::Component parent;
    std::unique_ptr<AboutModuleBox> box = std::make_unique<AboutModuleBox>();
    // Build 0 is the case the box shows as "Unknown", while the 12 of beta appears as a number.
    NamedJavaModule alpha{ &objects, "com/maker/Alpha", 0 };
    NamedJavaModule beta{ &objects, "com/maker/Beta", 12 };
    NamedJavaModule stranger{ &objects, "com/maker/Stranger", 3 };
};
} // namespace

TEST_F (AboutModuleBoxTest, AKnownModuleFillsEveryTextAndShowsInOneReusedFrame)
{
    EXPECT_EQ (box->getWidth(), 450);
    EXPECT_EQ (box->getHeight(), 345);

    box->Show (&parent, nullptr);
    box->Show (&parent, &stranger);
    EXPECT_EQ (box->GetDialog(), nullptr);
    EXPECT_TRUE (box->GetNameLabel().getText().isEmpty());

    box->Show (&parent, &alpha);
    auto* frame = dynamic_cast<SafeDialog*> (box->GetDialog());
    ASSERT_NE (frame, nullptr);
    EXPECT_EQ (frame->GetTitle(), "Alpha");
    EXPECT_EQ (frame->GetTag(), "aboutDlg");
    EXPECT_EQ (frame->GetContent(), box.get());
    EXPECT_EQ (box->GetBuildLabel().getText(), "Unknown");

    // Every text and the link follow the next module; the frame stays the same.
    box->Show (&parent, &beta);
    EXPECT_EQ (box->GetDialog(), frame);
    EXPECT_EQ (frame->GetTitle(), "Beta");
    EXPECT_EQ (box->GetNameLabel().getText(), "Beta");
    EXPECT_EQ (box->GetBuildLabel().getText(), "12");
    EXPECT_EQ (box->GetMakerLabel().getText(), "Maker of Beta");
    EXPECT_EQ (box->GetCopyrightLabel().getText(), "(c) com/maker/Beta");
    EXPECT_EQ (box->GetDescription().getText(), "All about Beta");
    EXPECT_EQ (box->GetWebLink().getURL().toString (false), "https://example.com/Beta");

    // A module the catalog does not know leaves the box as it was.
    box->Show (&parent, &stranger);
    EXPECT_EQ (box->GetNameLabel().getText(), "Beta");
    EXPECT_EQ (box->GetCatalogRecord().productID, "2");

    // A frame deleted meanwhile is made again.
    delete frame;
    // After the deletion GetDialog gives null and not the old address, which is how the next Show
    // comes to build a new frame.
    EXPECT_EQ (box->GetDialog(), nullptr);
    box->Show (&parent, &alpha);
    EXPECT_NE (box->GetDialog(), nullptr);
}

TEST_F (AboutModuleBoxTest, APictureBeingDownloadedArrivesByItsOwnNoticeUnlessAnotherModuleCameFirst)
{
    // Only the picture of beta is on disk at the start, so alpha has to take the waiting path.
    WritePicture ("imgB", juce::Colours::blue);

    // Alpha's picture is not there yet: the box waits, and another picture's notice leaves it waiting.
    box->Show (&parent, &alpha);
    EXPECT_TRUE (box->IsWaitingForPicture());
    EXPECT_TRUE (KorvaleWeb::GetInstance()->GetCatalog().GetRequestedImages().contains ("imgA"));
    // The file is there from now on, yet the picture stays invalid until a notice names this very
    // image.
    WritePicture ("imgA", juce::Colours::red);
    Notice ("downloaded_image_imgB");
    EXPECT_TRUE (box->IsWaitingForPicture());
    EXPECT_FALSE (box->GetPicture().getImage().isValid());
    // The id has blanks around it here and is still recognised as imgA.
    Notice ("downloaded_image_ imgA ");
    EXPECT_FALSE (box->IsWaitingForPicture());
    EXPECT_EQ (PictureColour(), juce::Colours::red);

    // Beta's cached picture shows at once; a late notice for Alpha's then changes nothing.
    juce::File (KorvaleWeb::GetInstance()->GetCatalog().GetPictureFolder()).getChildFile ("imgA.png").deleteFile();
    // The file of alpha was deleted just before, so this Show waits again, and the wait is still
    // open when beta replaces alpha.
    box->Show (&parent, &alpha);
    EXPECT_TRUE (box->IsWaitingForPicture());
    box->Show (&parent, &beta);
    EXPECT_FALSE (box->IsWaitingForPicture());
    EXPECT_EQ (PictureColour(), juce::Colours::blue);
    // With the file in place before the notice, a picture that stays blue shows that the notice
    // itself was ignored.
    WritePicture ("imgA", juce::Colours::red);
    Notice ("downloaded_image_imgA");
    EXPECT_EQ (PictureColour(), juce::Colours::blue);

    // Closing the dialog ends the wait.
    juce::File (KorvaleWeb::GetInstance()->GetCatalog().GetPictureFolder()).getChildFile ("imgA.png").deleteFile();
    // The red picture may outlive its file in JUCE's image cache; releasing unused images keeps
    // the next Show from finding it there instead of waiting.
    juce::ImageCache::releaseUnusedImages();
    box->Show (&parent, &alpha);
    ASSERT_TRUE (box->IsWaitingForPicture());
    EXPECT_TRUE (box->OnDialogClose ("aboutDlg"));
    EXPECT_FALSE (box->IsWaitingForPicture());
}
