// The cabinet menu, the rack commands and the add-module menu of the user's library.
#include "core/KorvaleObjects.h"
#include "patch/Cabinet.h"
#include "patch/CabinetMgr.h"
#include "store/KorvaleWeb.h"
#include "support/MessagePump.h"
#include "support/PlainModule.h"
#include "support/ScriptedResponder.h"
#include "support/TestHome.h"

namespace
{
// Each test starts with a rack that holds one empty cabinet, `first`, so cabinets added with index
// -1 land behind it. `objects` is declared before `rack`, which takes its address, and so outlives
// it.
class CabinetMenuTest : public KorvaleTest
{
protected:
    void SetUp() override
    {
        KorvaleTest::SetUp();
        rack = std::make_unique<CabinetMgr> (&objects, false);
        first = rack->Add (-1, false);
    }

    // The order matters: clearing the history deletes the recorded actions while the rack they
    // work on is still whole, and the rack goes before the KorvaleWeb instance. Deleting that
    // instance also keeps products added to its catalog by one test out of the next one.
    void TearDown() override
    {
        rack->undoManager.clearUndoHistory();
        rack.reset();
        KorvaleWeb::DeleteInstance();
        KorvaleTest::TearDown();
    }

    // Passing true places the module exactly at x, with no search for a free spot. The cabinet
    // takes the module over, so the returned pointer is good only while the cabinet keeps it.
    PlainModule* Place (Cabinet* cabinet, int x)
    {
        auto* module = new PlainModule (&objects, 100, 360);
        cabinet->Add (module, { x, 0 }, true);
        return module;
    }

    /** "text:enabled" of the menu's top-level entries, separators as "-". */
    static juce::String Entries (const juce::PopupMenu& menu)
    {
        juce::StringArray entries;

        // The iterator does not descend into sub-menus unless asked to, so only top-level entries
        // are collected. next() has to succeed before getItem() may be called.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            auto& item = it.getItem();
            entries.add (item.isSeparator ? juce::String ("-") : item.text + ":" + (item.isEnabled ? "on" : "off"));
        }

        return entries.joinIntoString (" | ");
    }

    KorvaleObjects objects;
    std::unique_ptr<CabinetMgr> rack;
    Cabinet* first = nullptr;
    ScriptedResponder responder{ true };
};

// Builds a product that passes every condition of the add-module menu: owned, of type "modules"
// and with a file. Tests then spoil one property at a time. The maker is derived from the id, "12"
// giving "Maker12", so products with equal names can still be told apart.
TCatItem Product (const juce::String& id, const juce::String& name, const juce::String& category)
{
    TCatItem item;
    item.productID = id;
    item.name = name;
    item.manufacturer = "Maker" + id;
    item.productType = "modules";
    item.category = category;
    item.bOwnedByUser = true;
    item.filePath = "/somewhere/" + id + ".module";
    return item;
}

/** "title: text[:off], ..." per sub-menu. */
juce::String Describe (const juce::PopupMenu& menu, int idBase)
{
    juce::StringArray lines;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto& sub = it.getItem();
        juce::StringArray items;

        if (sub.subMenu != nullptr)
            for (juce::PopupMenu::MenuItemIterator inner (*sub.subMenu); inner.next();)
            {
                auto& item = inner.getItem();
                // Subtracting the base turns the menu id back into the product id: with base 1000,
                // item 1012 prints as 12. Only disabled entries get a suffix here, unlike in
                // Entries.
                items.add (item.text + "=" + juce::String (item.itemID - idBase) + (item.isEnabled ? "" : ":off"));
            }

        lines.add (sub.text + ": " + items.joinIntoString (", "));
    }

    return lines.joinIntoString ("\n");
}
} // namespace

// Opens the menu on three cabinets that differ in one respect each. `builtIn` has a module but
// forbids selecting it, which turns off saving, duplicating and removing. `first` is empty, so
// there is nothing to save or duplicate, yet it can be removed. `filled` offers everything except
// adding a module.
TEST_F (CabinetMenuTest, EntriesFollowTheCabinetsPermissionsAndModules)
{
    auto* builtIn = rack->Add (-1, false);
    builtIn->bModulesSelectable = false;
    Place (builtIn, 0);
    auto* filled = rack->Add (-1, false);
    Place (filled, 0);

    struct Row
    {
        Cabinet* cabinet;
        juce::String entries;
    };

    const Row rows[] = {
        { builtIn, "Add Module...:off | Add Empty Cabinet:on | Save Cabinet:off | "
                   "Duplicate Cabinet With External Cables:off | - | Remove Cabinet:off | - | Align Modules:on | "
                   "Select All Modules In Cabinet:on | Select All Modules:on" },
        { first, "Add Module...:off | Add Empty Cabinet:on | Save Cabinet:off | Duplicate Cabinet:off | "
                 "Duplicate Cabinet With External Cables:off | - | Remove Cabinet:on | - | Align Modules:on | "
                 "Select All Modules In Cabinet:on | Select All Modules:on" },
        { filled, "Add Module...:off | Add Empty Cabinet:on | Save Cabinet:on | Duplicate Cabinet:on | "
                  "Duplicate Cabinet With External Cables:on | - | Remove Cabinet:on | - | Align Modules:on | "
                  "Select All Modules In Cabinet:on | Select All Modules:on" },
    };

    // With an empty library "Add Module..." has nothing to offer.
    for (auto& row : rows)
    {
        // Without this the requests of earlier rows would add up and the count of 1 would fail
        // from the second row on. No answer is queued either, so the menu closes without a choice.
        responder.Clear();
        row.cabinet->ShowContextMenu ({ 5, 5 });
        // An ASSERT, because the next line reads the last request and needs one to exist.
        ASSERT_EQ (responder.GetNumRequests(), 1);
        EXPECT_EQ (Entries (responder.GetLastRequest().menu), row.entries);
    }

    // Dismissing the menu changes nothing and records nothing.
    EXPECT_EQ (rack->GetNumCabinets(), 3);
    // The history was not cleared in this test, so this also shows that Add with false and the
    // forced placements left no undo step.
    EXPECT_FALSE (rack->undoManager.canUndo());
}

TEST_F (CabinetMenuTest, AddEmptyCabinetGoesAtTheSelectedCabinetsPlaceAsOneStep)
{
    auto* second = rack->Add (-1, false);
    auto* third = rack->Add (-1, false);
    // The selected cabinet and the one clicked differ on purpose: the menu opens on `third`, but
    // the new cabinet must take index 1 from `second` and push it to 2.
    rack->SelectCabinet (second->serialID, true, true, false);

    // The answer has to be queued before the menu opens, since ShowContextMenu is expected to have
    // acted on it by the time it returns.
    responder.PushMenuItem ("Add Empty Cabinet");
    third->ShowContextMenu ({ 5, 5 });

    ASSERT_EQ (rack->GetNumCabinets(), 4);
    auto* added = rack->GetCabinetAt (1);
    EXPECT_TRUE (added != first && added != second && added != third);
    EXPECT_EQ (rack->GetCabinetAt (2), second);
    // Comparing the whole list proves that there is exactly one step, not just that the latest one
    // has this name.
    EXPECT_EQ (rack->undoManager.getUndoDescriptions(), juce::StringArray ("Add Empty Cabinet"));

    ASSERT_TRUE (rack->undoManager.undo());
    EXPECT_EQ (rack->GetNumCabinets(), 3);
    EXPECT_EQ (rack->IndexOfCabinet (second), 1);
}

TEST_F (CabinetMenuTest, RemoveAndSelectEntriesActOnTheCabinetOrTheWholeRack)
{
    auto* second = rack->Add (-1, false);
    auto* a = Place (first, 0);
    auto* b = Place (second, 0);
    auto* c = Place (second, 200);

    responder.PushMenuItem ("Select All Modules In Cabinet");
    second->ShowContextMenu ({ 5, 5 });
    // Array equality includes the order, so the selection must list the modules from left to
    // right, and `a` in the other cabinet must stay out.
    EXPECT_EQ (rack->selectedModuleIDs, juce::Array<unsigned int> (b->serialID, c->serialID));

    responder.PushMenuItem ("Select All Modules");
    second->ShowContextMenu ({ 5, 5 });
    // One module in `first` and two in `second` make 3, so this entry reaches beyond the cabinet
    // that was clicked.
    EXPECT_EQ (rack->selectedModuleIDs.size(), 3);
    EXPECT_TRUE (rack->selectedModuleIDs.contains (a->serialID));

    responder.PushMenuItem ("Remove Cabinet");
    second->ShowContextMenu ({ 5, 5 });
    EXPECT_EQ (rack->GetNumCabinets(), 1);
    EXPECT_EQ (rack->undoManager.getCurrentTransactionName(), "Remove Cabinet");
}

TEST_F (CabinetMenuTest, RackCommandsDescribeThemselvesAndAct)
{
    juce::Array<juce::CommandID> ids;
    rack->getAllCommands (ids);
    EXPECT_EQ (ids, juce::Array<juce::CommandID> (0x8000, 0x8001, 0x8002, 0x8003, 0x8004));

    // Asks the rack anew on each call, so the flags reflect the modules present at that moment and
    // not an earlier state.
    auto info = [this] (juce::CommandID id)
    {
        juce::ApplicationCommandInfo result (id);
        rack->getCommandInfo (id, result);
        return result;
    };

    EXPECT_EQ (info (0x8000).shortName, "Add Empty Cabinet");
    // commandModifier is the Command key on macOS and Ctrl on other systems.
    EXPECT_EQ (info (0x8000).defaultKeypresses[0], juce::KeyPress ('b', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ (info (0x8002).defaultKeypresses[0], juce::KeyPress (juce::KeyPress::deleteKey));
    // Labels and randomizing need the host's own window.
    EXPECT_TRUE ((info (0x8003).flags & juce::ApplicationCommandInfo::isDisabled) != 0);
    EXPECT_TRUE ((info (0x8004).flags & juce::ApplicationCommandInfo::isDisabled) != 0);

    // "Select All Modules" is active from three modules on.
    Place (first, 0);
    Place (first, 200);
    EXPECT_TRUE ((info (0x8001).flags & juce::ApplicationCommandInfo::isDisabled) != 0);
    Place (first, 400);
    EXPECT_FALSE ((info (0x8001).flags & juce::ApplicationCommandInfo::isDisabled) != 0);
    // invokeDirectly runs a command only while it is active, so this works only after the third
    // module. Passing false makes it run at once, which lets the next line check the result.
    EXPECT_TRUE (rack->invokeDirectly (0x8001, false));
    EXPECT_EQ (rack->selectedModuleIDs.size(), 3);

    EXPECT_TRUE (rack->invokeDirectly (0x8000, false));
    EXPECT_EQ (rack->GetNumCabinets(), 2);
    // The command names its step "Add Cabinet", while the menu entry of the same effect records
    // "Add Empty Cabinet".
    EXPECT_EQ (rack->undoManager.getUndoDescriptions(), juce::StringArray ("Add Cabinet"));
    ASSERT_TRUE (rack->undoManager.undo());
    EXPECT_EQ (rack->GetNumCabinets(), 1);

    // Without a clicked module the label and randomize commands do nothing, yet succeed.
    EXPECT_TRUE (rack->perform (juce::ApplicationCommandTarget::InvocationInfo (0x8004)));
    // An id past the last command is refused. The disabled 0x8004 above is sent through perform
    // because invokeDirectly would not run an inactive command.
    EXPECT_FALSE (rack->invokeDirectly (0x8005, false));
}

TEST_F (CabinetMenuTest, TheAddModuleMenuListsTheDownloadedLibraryModulesByCategory)
{
    auto& catalog = KorvaleWeb::GetInstance()->GetCatalog();
    // A favourite is listed twice: under "Favorites" and again under its own category.
    auto favourite = Product ("12", "Filter", "Processor");
    favourite.bIsFavorite = true;
    catalog.AddItem (favourite);
    catalog.AddItem (Product ("13", "filter", "processor")); // same name in another case
    catalog.AddItem (Product ("14", "Noise", "utility"));
    // A product without a file is still listed, but switched off.
    auto notDownloaded = Product ("15", "Clock", "Utility");
    notDownloaded.filePath.clear();
    catalog.AddItem (notDownloaded);
    catalog.AddItem (Product ("16", "Oddity", "Weird Stuff"));

    // Each of these three breaks a single condition, being not owned, local or not a module, and
    // must be missing from the menu altogether.
    auto notOwned = Product ("20", "Bought Elsewhere", "Processor");
    notOwned.bOwnedByUser = false;
    auto local = Product ("21", "Mine", "Processor");
    local.localProduct = true;
    auto preset = Product ("22", "A Preset", "Processor");
    preset.productType = "presets";

    for (auto& left : { notOwned, local, preset })
        catalog.AddItem (left);

    // "Processor" and "processor" end up in one sub-menu. There the two filters have the same name
    // apart from case, so both get their maker added, while the single one under "Favorites" keeps
    // its plain name. Clock sorts before Noise although it was added later, and an unknown
    // category becomes a sub-menu under its own name.
    EXPECT_EQ (Describe (CabinetMgr::CreateModulePopupMenu (1000), 1000),
               "Favorites: Filter=12\n"
               "Processors: Filter (Maker12)=12, filter (Maker13)=13\n"
               "Utilities: Clock=15:off, Noise=14\n"
               "Weird Stuff: Oddity=16");

    // Without favourites there is no "Favorites" sub-menu.
    favourite.bIsFavorite = false;
    // This relies on AddItem replacing the product with the same id. If the old entry stayed
    // beside the new one, "Favorites" would still appear.
    catalog.AddItem (favourite);
    EXPECT_FALSE (Describe (CabinetMgr::CreateModulePopupMenu (1000), 1000).contains ("Favorites"));
}
