// Jacks of their own (outside any strip) beside strips: the cable tree that names them, the one
// cable a jack holds whatever path plugs it, and the jack's menu of colour and disconnect.
#include "core/KorvaleObjects.h"
#include "host_ui/PopupColorPicker.h"
#include "patch/Cable.h"
#include "patch/CableUndo.h"
#include "support/LogCapture.h"
#include "support/RackFixture.h"
#include "support/ScriptedResponder.h"

namespace
{
class JackCableTest : public StripRackTest
{
protected:
    void SetUp() override
    {
        StripRackTest::SetUp();
        solo = Single (left, "solo", kJackTypeOutput);
        sink = Single (right, "sink", kJackTypeInput);
        PumpFor (50);
    }

    Cable* Connect (KorvaleJack* a, KorvaleJack* b, bool undoable = false)
    {
        return cables->AddAndConnectCable (a->serialID, b->serialID, undoable, nullptr);
    }

    KorvaleJack *solo = nullptr, *sink = nullptr;
};
} // namespace

TEST_F (JackCableTest, ACableToAJackOfItsOwnIsWrittenByNameAndFindsThatJackOnTheNextModuleWithTheSameId)
{
    ASSERT_NE (Connect (solo, in->GetJack (2)), nullptr);
    ASSERT_NE (Connect (out->GetJack (1), sink), nullptr);
    ASSERT_NE (Connect (out->GetJack (0), in->GetJack (0)), nullptr);

    juce::ValueTree tree ("test mode cables");
    cables->SaveToPresetTree (tree, nullptr, nullptr);
    ASSERT_EQ (tree.getNumChildren(), 3);
    EXPECT_EQ (tree.getChild (0)["mj1name"].toString(), "solo");
    EXPECT_EQ ((int) tree.getChild (0)["j1mjindex"], -1);
    EXPECT_EQ (tree.getChild (0)["mj2name"].toString(), "in");
    EXPECT_EQ ((int) tree.getChild (0)["j2mjindex"], 2);
    EXPECT_EQ (tree.getChild (1)["mj2name"].toString(), "sink");
    EXPECT_EQ ((int) tree.getChild (1)["j2mjindex"], -1);

    // The next run builds the module anew: another object with the same id and jack names.
    const auto id = left->moduleID;
    cabinet->Remove (left, true, false); // deletes it with its cables
    EXPECT_EQ (Topology(), "");
    left = Place (0);
    left->moduleID = id;
    out = Strip (left, "out", kJackTypeOutput, 20);
    solo = Single (left, "solo", kJackTypeOutput);
    PumpFor (50);

    cables->LoadFromPresetTree (tree, nullptr, false);
    EXPECT_EQ (Topology(), "solo>in:2 out:1>sink out:0>in:0");

    // Loaded again, every end is taken: nothing doubles.
    LogCapture log;
    cables->LoadFromPresetTree (tree, nullptr, false);
    EXPECT_EQ (cables->GetNumCables(), 3);
    EXPECT_GE (log.IndexOf ("Jacks already have a cable."), 0);

    // A name that is neither a strip nor a jack of the module is logged and skipped.
    juce::ValueTree damaged ("test mode cables");
    damaged.appendChild (tree.getChild (0).createCopy().setProperty ("mj1name", "gone", nullptr), nullptr);
    cables->DeleteAll();
    cables->LoadFromPresetTree (damaged, nullptr, false);
    EXPECT_EQ (Topology(), "");
    EXPECT_GE (log.IndexOf ("Could not find multijack gone on module " + id.toString()), 0);
}

TEST_F (JackCableTest, AJackOfItsOwnHoldsOneCableWhicheverWayASecondIsPlugged)
{
    rack->undoManager.beginNewTransaction ("Connect Cable");
    ASSERT_NE (Connect (solo, in->GetJack (0), true), nullptr);

    // Directly, at either end.
    EXPECT_EQ (Connect (solo, in->GetJack (1)), nullptr);
    EXPECT_EQ (Connect (out->GetJack (0), in->GetJack (0)), nullptr);

    // Quick connect with the plugged jack as the source, then a strip or a free jack clicked; and
    // with a strip as the source and the plugged jack clicked. Each is refused.
    const auto command = juce::ModifierKeys (juce::ModifierKeys::commandModifier);
    const auto commandLeft =
        juce::ModifierKeys (juce::ModifierKeys::commandModifier | juce::ModifierKeys::leftButtonModifier);
    auto quickConnect = [&] (juce::Component& from, juce::Component& to)
    {
        for (auto* c : { &from, &to })
        {
            UiDriver::MouseDown (*c, { 16, 16 }, commandLeft);
            UiDriver::MouseUp (*c, { 16, 16 }, command);
        }

        cables->SetQuickConnectMode (false);
    };

    quickConnect (*solo, *in2);
    quickConnect (*solo, *sink);
    quickConnect (*in2, *solo);
    EXPECT_EQ (Topology(), "solo>in:0");
    EXPECT_EQ (History(), juce::StringArray ("Connect Cable"));

    // A redo that would plug a jack taken meanwhile makes nothing.
    ASSERT_TRUE (rack->undoManager.undo());
    EXPECT_EQ (Topology(), "");
    ASSERT_NE (Connect (solo, in2->GetJack (0)), nullptr);
    rack->undoManager.redo();
    EXPECT_EQ (Topology(), "solo>in2:0");

    // Pulling out the one cable leaves nothing drawn.
    ASSERT_TRUE (cables->DeleteCable (solo->GetCableID(), false));
    EXPECT_EQ (cables->GetNumCables(), 0);
    EXPECT_EQ (solo->GetCableID(), 0u);
}

namespace
{
/** Answers the jack menu: picks a colour in its picker, or an item by text; records what it showed. */
class JackMenuUser : public ScriptedResponder
{
public:
    using ScriptedResponder::ScriptedResponder;

    DialogLayer::Answer Respond (const DialogLayer::Request& request) override
    {
        shown.clear();
        PopupColorPicker* picker = nullptr;
        int pickerId = 0;

        for (juce::PopupMenu::MenuItemIterator it (request.menu, true); it.next();)
        {
            auto& item = it.getItem();

            if (auto* found = dynamic_cast<PopupColorPicker*> (item.customComponent.get()))
            {
                picker = found;
                pickerId = item.itemID;
            }
            else
            {
                shown.add (item.text + (item.isEnabled ? "" : " (disabled)"));
            }
        }

        auto answer = ScriptedResponder::Respond (request);

        if (pick.has_value() && picker != nullptr)
        {
            picker->picker.colour = *pick;
            answer.result = pickerId;
        }

        return answer;
    }

    std::optional<juce::Colour> pick;
    juce::StringArray shown;
};
} // namespace

TEST_F (JackCableTest, TheJackMenuRecoloursOrPullsOutItsCableAsOneNamedStepEach)
{
    JackMenuUser user (true);
    const auto right = juce::ModifierKeys::rightButtonModifier;

    // Without a cable: the global colour needs the host's window, which this program has not.
    UiDriver::Click (*solo, { 16, 16 }, false, right);
    ASSERT_EQ (user.GetNumRequests(), 1);
    EXPECT_EQ (user.shown, juce::StringArray ("Set Global Cable Color (disabled)", "Disconnect Cable (disabled)"));
    EXPECT_TRUE (History().isEmpty());

    // A Control-click is a Command-click, not a menu.
    UiDriver::Click (*solo, { 16, 16 }, false,
                     juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (user.GetNumRequests(), 1);
    cables->SetQuickConnectMode (false);

    juce::Colour green (0xff20c040);
    ASSERT_NE (cables->AddAndConnectCable (solo->serialID, in->GetJack (0)->serialID, false, &green), nullptr);
    user.pick = juce::Colour (0xffd02020);
    UiDriver::Click (*solo, { 16, 16 }, false, right);
    EXPECT_EQ (user.shown, juce::StringArray ("Set Cable Color", "Disconnect Cable"));
    EXPECT_EQ (solo->GetCable()->colour, *user.pick);
    EXPECT_EQ (History(), juce::StringArray ("Set Cable Color"));
    ASSERT_TRUE (rack->undoManager.undo());
    EXPECT_EQ (solo->GetCable()->colour, green);
    ASSERT_TRUE (rack->undoManager.redo());
    EXPECT_EQ (solo->GetCable()->colour, *user.pick);

    user.pick.reset();
    user.PushMenuItem (juce::translate ("Disconnect Cable"));
    UiDriver::Click (*solo, { 16, 16 }, false, right);
    EXPECT_EQ (Topology(), "");
    EXPECT_EQ (History(), juce::StringArray ("Disconnect Cable", "Set Cable Color")); // the latest first
    ASSERT_TRUE (rack->undoManager.undo());
    EXPECT_EQ (Topology(), "solo>in:0");

    // A dismissed menu changes nothing; a preview jack (no menu) asks nothing.
    user.PushResult (0);
    UiDriver::Click (*solo, { 16, 16 }, false, right);
    EXPECT_EQ (Topology(), "solo>in:0");
    const int asked = user.GetNumRequests();
    solo->bContextMenu = false;
    UiDriver::Click (*solo, { 16, 16 }, false, right);
    EXPECT_EQ (user.GetNumRequests(), asked);
}
