// The screw heads the designer ships and draws on a module whose "show screws" is on.
#include "MainInterfaceTestTools.h"
#include "designer_ui/ImageWrapper.h"
#include "document/EditableModule.h"
#include "document/ModuleLayers.h"

namespace
{
class MainInterfaceScrewsTest : public MainInterfaceTest
{
};
} // namespace

TEST_F (MainInterfaceScrewsTest, ShippedScrewHeadsAreDrawnInTheModulesCorners)
{
    CMainInterface designer ("");
    CGlobalsServer& hub = designer;
    ASSERT_EQ (hub.GetNumNewScrewImages(), 6);
    ASSERT_EQ (hub.GetNumWornScrewImages(), 6);
    EXPECT_EQ (
        hub.GetNewScrewImageInfo (0),
        CMainInterface::GetResourcesRootFolder().getChildFile ("screws/screw-head-01-new.svg").getFullPathName());
    // The index counts from 0 while the file names count from 1, so index 5 is head 06. An index
    // past either end gives an empty string.
    EXPECT_TRUE (hub.GetWornScrewImageInfo (5).endsWith ("screw-head-06-worn.svg"));
    EXPECT_EQ (hub.GetNewScrewImageInfo (6), "");
    EXPECT_EQ (hub.GetWornScrewImageInfo (-1), "");

    auto* module = designer.GetModule();
    ASSERT_NE (module, nullptr);
    // Taken before the screws are switched on. The point (8, 8) later lies under the first head,
    // so this is the plain panel colour to compare with.
    const auto background = module->createComponentSnapshot (module->getLocalBounds()).getPixelAt (8, 8);

    module->propertyPanelTree.setProperty (CEditableModule::showScrewsOnBackground, true, nullptr);
    // A reference to the layer's own list, so the checks after the switch to worn screws see its
    // current contents.
    auto& screws = module->screwsLayer->screws;
    ASSERT_EQ (screws.size(), 4);

    const juce::Point<int> corners[] = { { 2, 2 }, { 129, 2 }, { 2, 345 }, { 129, 345 } };

    for (int k = 0; k < 4; ++k)
    {
        ASSERT_NE (screws[k]->image, nullptr);
        EXPECT_NE (screws[k]->image->GetDrawable(), nullptr) << k;
        EXPECT_TRUE (screws[k]->image->GetSourcePath().contains ("-new.svg")) << k;
        EXPECT_EQ (screws[k]->getPosition(), corners[k]) << k;
        EXPECT_TRUE (screws[k]->isVisible()) << k;
    }

    // A screw head is drawn where there was only the panel's colour; the middle keeps the colour.
    auto snapshot = module->createComponentSnapshot (module->getLocalBounds());
    // Averages over the whole area, because a single pixel could fall on a dark part of a head.
    auto brightness = [&snapshot] (juce::Rectangle<int> area)
    {
        float sum = 0.0f;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                sum += snapshot.getPixelAt (x, y).getBrightness();

        return sum / (float) (area.getWidth() * area.getHeight());
    };

    // The difference is signed: a head must be brighter than the panel by more than 0.2, not
    // merely different.
    for (auto corner : corners)
        EXPECT_GT (brightness ({ corner.x, corner.y, 13, 13 }) - background.getBrightness(), 0.2f) << corner.toString();

    // The heads span x 2 to 142, so x 72 is midway between them, and y 100 is far below the upper
    // pair.
    EXPECT_EQ (snapshot.getPixelAt (72, 100), background);

    // Changing the style swaps the pictures and must not add a second set of four screws.
    module->propertyPanelTree.setProperty (CEditableModule::useWornScrews, true, nullptr);
    ASSERT_EQ (screws.size(), 4);

    for (auto* screw : screws)
        EXPECT_TRUE (screw->image->GetSourcePath().contains ("-worn.svg"));
}
