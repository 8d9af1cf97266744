/*
 * Checks that a switch's start position stays in step with the number of positions its skin
 * offers. The fixture writes small skin files to a temporary folder and loads them into the hub;
 * the tests then assign those skins through Edit and watch the start position, the component's
 * value and the undo steps. Because controls, skins and resources depend on each other, they are
 * torn down in a fixed order.
 */
#include "ControlSourceTest.h"
#include "designer_controls/ControlCodeFormat.h"
#include "components/ResourceManager.h"
#include "components/SVNCache.h"
#include "designer_controls/EditableSwitch.h"

using C = CEditableControl;

using SW = CEditableSwitch;

namespace
{
/** A switch test with switch skins of a given number of positions in the hub's user skins. */
class SwitchTest : public ControlSourceTest
{
protected:
    // The body of this destructor runs before the base class releases its members, so the hub can
    // still be emptied here in the needed order.
    ~SwitchTest() override
    {
        // The controls give their skins back before the skins and the resources go.
        hub.module.reset();
        hub.userSkins.clear();
        ResourceManager::DeleteInstance();
        delete SVNCache::svnc;
    }

    // The returned skin belongs to hub.userSkins, so the reference is valid until that list is
    // cleared.
    SkinObj& AddSwitchSkin (const juce::String& name, int positions)
    {
        auto folder = home.GetFolder().getChildFile ("switches");
        folder.createDirectory();
        auto picture = folder.getChildFile ("state.png");
        {
            // The inner block ends the stream's life, so the picture is fully written and closed
            // before the skin that names it is loaded.
            juce::Image image (juce::Image::ARGB, 10, 10, true);
            juce::Graphics (image).fillAll (juce::Colours::white);
            juce::FileOutputStream out (picture);
            juce::PNGImageFormat().writeImageToStream (image, out);
        }

        juce::String sections;
        // Three positions give the elements state0, state1 and state2. They share one picture but
        // each has its own ID.
        for (int i = 0; i < positions; ++i)
            sections << "<state" << i << "><normal ID=\"" << juce::Uuid().toString()
                     << "\" Type=\"image\" Data=\"state.png\" Mode=\"Stretched\"/></state" << i << ">";

        auto file = folder.getChildFile (name + ".skin");
        file.replaceWithText ("<skin ID=\"" + juce::Uuid().toString() + "\" Name=\"" + name +
                              "\" type=\"switch\"><Sections>" + sections + "</Sections></skin>");
        // The skin names its picture by file name alone, so the folder is registered before the
        // skin is loaded.
        ResourceManager::GetInstance()->AddResourceFolder (folder.getFullPathName(), false);

        auto* skin = hub.userSkins.add (new SkinObj());
        // An ASSERT macro returns without a value and would not compile in a function that returns
        // a reference, hence EXPECT.
        EXPECT_TRUE (skin->LoadSkin (file.getFullPathName(), juce::Uuid::null()));
        return *skin;
    }
};
} // namespace

TEST_F (SwitchTest, ANewSwitchStartsAtPositionZeroAndNamesItInItsStatement)
{
    auto* sw = dynamic_cast<SW*> (Add (kControlTypeSwitch, 10, 20));
    ASSERT_NE (sw, nullptr);
    EXPECT_EQ ((int) sw->controlTree[SW::initialState], 0);
    EXPECT_EQ (sw->controlTree[C::skin].toString(), "e176734c54ba478ea9a188b2e0df274d");
    EXPECT_EQ (sw->getBounds(), juce::Rectangle<int> (10, 20, 35, 35));
    // The skin ID is stored, but the hub holds no skin to load for it, so there are no positions.
    EXPECT_EQ (sw->GetNumPositions(), 0);

    // Without positions the grid has no start-position row.
    EXPECT_FALSE (RowTooltips (*sw).contains ("props.tooltip.switchState"));

    sw->controlTree.setProperty (C::idVariableName, "switch1", nullptr);
    sw->controlTree.setProperty (C::idControlName, "Switch 1", nullptr);
    // The placeholder is replaced by the control name, which turns this into Power Switch 1 in the
    // statement.
    sw->controlTree.setProperty (C::idDisplayName, "Power %NAME%", nullptr);
    sw->controlTree.setProperty (SW::initialState, 2, nullptr);
    EXPECT_EQ (sw->GenerateNewStatement(), "switch1 = new KorvaleSwitch( \"Switch 1\", \"Power Switch 1\", this, 2 );");
    EXPECT_EQ (CustomLines (*sw).size(), 0);
    // The corners follow from position plus size: 10 + 35 = 45 and 20 + 35 = 55.
    EXPECT_TRUE (sw->getTooltip().startsWith ("switch1\n(10, 20 - 45, 55)"));
}

TEST_F (SwitchTest, ASkinWithFewerPositionsResetsTheStartInTheSameStep)
{
    auto& three = AddSwitchSkin ("three", 3);
    auto& two = AddSwitchSkin ("two", 2);
    auto* sw = dynamic_cast<SW*> (Add (kControlTypeSwitch));
    Edit (sw, C::skin, three.skinID.toString());
    ASSERT_EQ (sw->GetNumPositions(), 3);
    EXPECT_TRUE (RowTooltips (*sw).contains ("props.tooltip.switchState"));

    hub.undoManager.clearUndoHistory();
    Edit (sw, SW::initialState, 2);
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("switch.state.1"));
    EXPECT_EQ (sw->getValue(), 2.0);

    // Two positions are numbered 0 and 1, so a start at 2 no longer exists and falls back to 0.
    // The reset adds no third step, and one undo brings back both the skin and the start.
    Edit (sw, C::skin, two.skinID.toString());
    EXPECT_EQ (sw->GetNumPositions(), 2);
    EXPECT_EQ ((int) sw->controlTree[SW::initialState], 0);
    EXPECT_EQ (sw->getValue(), 0.0);
    EXPECT_EQ (hub.GetUndoNames().size(), 2);

    ASSERT_TRUE (hub.Undo());
    EXPECT_EQ ((int) sw->controlTree[SW::initialState], 2);
    EXPECT_EQ (sw->controlTree[C::skin].toString(), three.skinID.toString());
    EXPECT_EQ (sw->getValue(), 2.0);

    // A position the new skin has stays.
    Edit (sw, SW::initialState, 1);
    Edit (sw, C::skin, two.skinID.toString());
    EXPECT_EQ ((int) sw->controlTree[SW::initialState], 1);
}
