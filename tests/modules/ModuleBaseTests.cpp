/*
 * Checks the behaviour a module shares with its registered controls: random and default values,
 * lookup by name, painting, selection and the two context menus. PlainModule and ValueControl take
 * the place of real modules and controls, so that values change in ways a test can predict. The
 * fixture's cabinet carries the shared state, namely the undo history and the list of selected
 * module IDs, and the history is cleared before a test counts steps. Menus are answered by a
 * ScriptedResponder, whose answer has to be queued before the menu is opened.
 */
#include "core/KorvaleObjects.h"
#include "support/PlainModule.h"
#include "components/ResourceManager.h"
#include "modules/Module.h"
#include "patch/CabinetMgr.h"
#include "support/ScriptedResponder.h"
#include "support/TestHome.h"

namespace
{
/** A value control reduced to its value, with an optional default. */
class ValueControl : public juce::Component, public KorvaleComponent
{
public:
    ValueControl (KorvaleObjects* objects, const juce::String& controlName, double start)
        : KorvaleComponent (objects, this), value (start)
    {
        name = controlName;
    }

    // Stores the value as given, without limits or an undo record, so the undo steps seen in these
    // tests come from the code that calls it.
    void SetComponentValue (double newValue, bool, bool) override { value = newValue; }
    double GetComponentValue() override { return value; }
    // Maps n to 10 + n, so 0.25 gives 10.25. The starts and defaults in the randomizing test are
    // at most 5.0, so a value of 10 or more there can only be a randomized one.
    double ConvertComponentNormalizedValue (double n) override { return 10.0 + n; }
    bool CanRandomizeValue() override { return randomizable; }

    double value;
    bool randomizable = true;
};

class ModuleBaseTest : public KorvaleTest
{
protected:
    void TearDown() override { ResourceManager::DeleteInstance(); }

    // The fixture owns the control, while the module holds it both as a child component and as a
    // registered control. Modules are locals of the tests, so they are gone before the controls
    // are deleted.
    ValueControl& AddControl (Module& module, const juce::String& controlName, double value)
    {
        auto* control = controls.add (new ValueControl (&objects, controlName, value));
        module.addAndMakeVisible (control);
        module.AddKorvaleComponent (control);
        return *control;
    }

    /** Blending may round a channel either way. */
    static bool Near (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2 &&
               std::abs (a.getBlue() - b.getBlue()) <= 2;
    }

    static juce::Colour PixelOf (juce::Component& c, int x, int y)
    {
        // The scale of 1.0 makes image pixels match component coordinates whatever the display.
        return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f).getPixelAt (x, y);
    }

    static juce::ValueTree BackgroundSkin (const juce::String& type, const juce::String& data,
                                           const juce::Uuid& itemID = juce::Uuid::null(), const juce::String& mode = {})
    {
        // The nesting is skin, Sections, background, back. A null itemID is written as an empty
        // ID; an image skin names its picture by that ID and can leave Data empty.
        juce::ValueTree skin ("skin");
        skin.setProperty ("ID", juce::Uuid().toDashedString(), nullptr);
        skin.setProperty ("type", "module", nullptr);
        juce::ValueTree sections ("Sections"), background ("background"), back ("back");
        back.setProperty ("ID", itemID.isNull() ? juce::String() : itemID.toDashedString(), nullptr);
        back.setProperty ("Type", type, nullptr);
        back.setProperty ("Data", data, nullptr);
        back.setProperty ("Mode", mode, nullptr);
        background.appendChild (back, nullptr);
        sections.appendChild (background, nullptr);
        skin.appendChild (sections, nullptr);
        return skin;
    }

    KorvaleObjects objects;
    CabinetMgr cabinet{ &objects, false };
    juce::OwnedArray<ValueControl> controls;
};
} // namespace

TEST_F (ModuleBaseTest, RandomizeAndResetAreOneUndoTransactionEach)
{
    PlainModule module (&objects, 200, 100);
    auto& cutoff = AddControl (module, "Cutoff", 1.0);
    auto& level = AddControl (module, "Level", 2.0);
    auto& fixed = AddControl (module, "Fixed", 3.0);
    // This control can neither be randomized nor has a default, so both operations must leave it
    // at 3.0.
    fixed.randomizable = false;
    cutoff.bHasDefault = level.bHasDefault = true;
    cutoff.defaultValue = 1.0;
    level.defaultValue = 5.0;

    auto& undo = cabinet.undoManager;
    undo.clearUndoHistory();
    module.RandomizeModule();
    EXPECT_EQ (undo.getUndoDescription(), "Randomize Module Controls");
    EXPECT_GE (cutoff.value, 10.0);
    EXPECT_GE (level.value, 10.0);
    EXPECT_EQ (fixed.value, 3.0);

    module.ResetModule();
    EXPECT_EQ (undo.getUndoDescription(), "Reset Module Controls");
    EXPECT_EQ (cutoff.value, 1.0);
    EXPECT_EQ (level.value, 5.0);

    // The first undo takes back the reset, so the random value returns; the second takes back the
    // randomizing. Level ends at 2.0, where it started, and not at its default of 5.0, so undo
    // restores recorded values.
    ASSERT_TRUE (undo.undo());
    EXPECT_GE (cutoff.value, 10.0);
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (cutoff.value, 1.0);
    EXPECT_EQ (level.value, 2.0);
    EXPECT_FALSE (undo.canUndo());

    // Nothing to randomize or reset: no action is recorded.
    PlainModule empty (&objects, 50, 50);
    undo.clearUndoHistory();
    empty.RandomizeModule();
    empty.ResetModule();
    EXPECT_FALSE (undo.canUndo());
    // With cutoff put on its default by hand, level at 2.0 against 5.0 is the one difference left,
    // and that is enough for a step. The reset after it finds nothing to change.
    cutoff.value = 1.0;
    module.ResetModule();
    EXPECT_TRUE (undo.canUndo()); // the level control still differs
    undo.clearUndoHistory();
    module.ResetModule();
    EXPECT_FALSE (undo.canUndo());
}

TEST_F (ModuleBaseTest, ComponentsAreFoundByNameInRegistrationOrder)
{
    PlainModule module (&objects, 200, 100);
    auto& first = AddControl (module, "Gain", 0.0);
    auto& second = AddControl (module, "Gain", 0.0);
    second.displayName = "Volume";
    module.AddKorvaleComponent (&first);

    EXPECT_EQ (module.components.size(), 2);
    // Both controls are called "Gain", so the one registered first wins. The next check shows that
    // upper and lower case must match.
    EXPECT_EQ (module.GetKorvaleComponentByName ("Gain").get(), &first);
    EXPECT_EQ (module.GetKorvaleComponentByName ("gain").get(), nullptr);
    EXPECT_EQ (module.GetKorvaleComponentByDisplayName ("Volume").get(), &second);

    // Taken off and registered again, twice: still held once, now last.
    module.RemoveKorvaleComponent (&first);
    module.AddKorvaleComponent (&first);
    module.AddKorvaleComponent (&first);
    ASSERT_EQ (module.components.size(), 2);
    EXPECT_EQ (module.components.getReference (1).get(), &first);
}

TEST_F (ModuleBaseTest, PaintsTheSkinsColourOrPictureAndItsOverlays)
{
    PlainModule module (&objects, 60, 60);
    EXPECT_EQ (PixelOf (module, 30, 30), juce::Colours::dimgrey);

    auto colourSkin = BackgroundSkin ("color", "0xff336699");
    ASSERT_TRUE (module.skin.LoadSkin (colourSkin));
    module.OnLoadSkin (module.skin);
    EXPECT_EQ (module.art.backgroundMode, 2);
    EXPECT_EQ (module.art.sideMode[0], 1);
    EXPECT_EQ (PixelOf (module, 30, 30), juce::Colour (0xff336699));

    // Six digits leave the alpha at zero, so "0x000000" means fully transparent and not black,
    // whereas "0xff336699" is opaque.
    auto transparent = BackgroundSkin ("color", "0x000000");
    ASSERT_TRUE (module.skin.LoadSkin (transparent));
    module.OnLoadSkin (module.skin);
    EXPECT_EQ (module.art.backgroundColour, juce::Colour (0x00000000));

    // A picture is drawn at its natural size from the top-left corner, not stretched.
    juce::Image picture (juce::Image::ARGB, 20, 20, true);
    picture.clear (picture.getBounds(), juce::Colours::red);
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (picture, png);
    juce::Uuid pictureID;
    juce::MemoryBlock bytes (png.getData(), png.getDataSize());
    // The skin carries only this ID, with no data of its own, so the picture has to be in the
    // ResourceManager under it before the module can paint it.
    ResourceManager::GetInstance()->AddResource (pictureID, KRezImage, &bytes);

    auto imageSkin = BackgroundSkin ("image", {}, pictureID, "Tiled");
    ASSERT_TRUE (module.skin.LoadSkin (imageSkin));
    module.OnLoadSkin (module.skin);
    EXPECT_EQ (module.art.backgroundMode, 0);
    EXPECT_EQ (PixelOf (module, 10, 10), juce::Colours::red);

    // Goes back to a plain colour, the dimgrey that the overlay checks below take as their base.
    module.ClearBackground();
    EXPECT_EQ (module.art.backgroundMode, 2);
    EXPECT_EQ (module.art.sideMode[1], 3);

    // Selection frame, bypass shade and the drag-strip highlight lie over the background.
    cabinet.SelectModule (module.serialID, true, true);
    EXPECT_TRUE (module.selected);
    EXPECT_EQ (PixelOf (module, 0, 30), juce::Colours::yellow);
    // Grey has channels of 0x80 and the dimgrey background 0x69, so this pixel still belongs to
    // the frame, which has a second tone inside the yellow.
    EXPECT_EQ (PixelOf (module, 2, 30), juce::Colours::grey);

    module.bypassed = true;
    // Black at alpha 0x82 covers 130/255 of the background, so a dimgrey channel of 105 drops to
    // about 51.
    EXPECT_TRUE (Near (PixelOf (module, 30, 30), juce::Colours::dimgrey.overlaidWith (juce::Colour (0x82000000))));
    module.bypassed = false;
    module.mouseZone = 1;
    // Channel value 50 at alpha 50 turns 105 into about 94. At y = 40 the background is unchanged,
    // so the highlight must not reach that far down.
    EXPECT_TRUE (Near (PixelOf (module, 30, 10), juce::Colours::dimgrey.overlaidWith (juce::Colour (0x32323232))));
    EXPECT_EQ (PixelOf (module, 30, 40), juce::Colours::dimgrey);
}

TEST_F (ModuleBaseTest, SelectionIsExclusiveOrTogglesAndFollowsPressesOnControls)
{
    PlainModule a (&objects, 50, 50), b (&objects, 50, 50);
    // With the third argument true the module replaces the selection, with false it is added after
    // those already selected. A second argument of false, further down, takes out one module and
    // leaves the others.
    cabinet.SelectModule (a.serialID, true, true);
    cabinet.SelectModule (b.serialID, true, false);
    EXPECT_EQ (cabinet.selectedModuleIDs, juce::Array<unsigned int> ({ a.serialID, b.serialID }));

    cabinet.SelectModule (a.serialID, false, false);
    EXPECT_FALSE (a.selected);
    EXPECT_EQ (cabinet.selectedModuleIDs, juce::Array<unsigned int> ({ b.serialID }));

    // A press on a control of an unselected module selects that module alone.
    auto& knob = AddControl (a, "Knob", 0.0);
    knob.setBounds (10, 10, 10, 10);
    auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    // The event is built by hand with the knob as its component and no modifier keys, then given
    // straight to the module, which has to cope with presses that did not land on itself.
    juce::MouseEvent press (mouse, { 12.0f, 12.0f }, {}, 1.0f, 0, 0, 0, 0, &knob, &knob, juce::Time::getCurrentTime(),
                            { 12.0f, 12.0f }, juce::Time::getCurrentTime(), 1, false);
    a.mouseDown (press);
    EXPECT_EQ (cabinet.selectedModuleIDs, juce::Array<unsigned int> ({ a.serialID }));
    EXPECT_TRUE (a.selected);
    EXPECT_FALSE (b.selected);

    {
        PlainModule gone (&objects, 50, 50);
        // The module is added without replacing the selection, so its destruction at the end of
        // the block has to take out its own ID and leave the other.
        cabinet.SelectModule (gone.serialID, true, false);
    }
    EXPECT_EQ (cabinet.selectedModuleIDs, juce::Array<unsigned int> ({ a.serialID }));
}

namespace
{
/** Item id -> enabled, of a menu's top level. */
std::map<int, bool> EnabledItems (const juce::PopupMenu& menu)
{
    std::map<int, bool> items;

    // Sub-menus are not entered, and items that share an ID fall into one entry, where the last
    // one wins.
    for (juce::PopupMenu::MenuItemIterator i (menu); i.next();)
        items[i.getItem().itemID] = i.getItem().isEnabled;

    return items;
}
} // namespace

TEST_F (ModuleBaseTest, TheControlMenuReturnsToTheDefaultAsOneUndoStep)
{
    ScriptedResponder responder (true);
    PlainModule module (&objects, 200, 100);
    auto& cutoff = AddControl (module, "cutoff", 0.5);
    cutoff.displayName = "Cutoff";
    cutoff.bHasDefault = true;
    // The value 0.5 is 0.0004 away and counts as already at the default, so the item is disabled.
    // Further down, 0.502 is 0.0016 away and enables it, so the comparison needs a tolerance
    // between those two distances.
    cutoff.defaultValue = 0.5004;

    responder.PushResult (0);
    cutoff.DoContextPopupMenu ({ 100, 100 }, false, true);
    ASSERT_EQ (responder.GetNumRequests(), 1);
    EXPECT_EQ (EnabledItems (responder.GetLastRequest().menu), (std::map<int, bool>{ { 1, false }, { 2, false } }));
    EXPECT_EQ (ScriptedResponder::FindMenuItemId (responder.GetLastRequest().menu, "Edit Value"), 1);
    EXPECT_EQ (ScriptedResponder::FindMenuItemId (responder.GetLastRequest().menu, "Return To Default Value"), 2);

    cabinet.undoManager.clearUndoHistory();
    cutoff.value = 0.502;
    responder.PushMenuItem ("Return To Default Value");
    cutoff.DoContextPopupMenu ({ 100, 100 }, false, true);
    EXPECT_TRUE (EnabledItems (responder.GetLastRequest().menu)[2]);
    EXPECT_EQ (cutoff.value, 0.5004);
    // The step is named after the display name "Cutoff", not after the name "cutoff".
    EXPECT_EQ (cabinet.undoManager.getUndoDescription(), "Edit Cutoff");
    ASSERT_TRUE (cabinet.undoManager.undo());
    EXPECT_EQ (cutoff.value, 0.502);

    // No menu for a disabled control, or one whose menu is switched off.
    cutoff.setEnabled (false);
    cutoff.DoContextPopupMenu ({ 100, 100 }, false, true);
    cutoff.setEnabled (true);
    cutoff.bContextMenu = false;
    cutoff.DoContextPopupMenu ({ 100, 100 }, false, true);
    EXPECT_EQ (responder.GetNumRequests(), 2);

    // Without a default the item is disabled: the menu cannot be answered with it.
    cutoff.bContextMenu = true;
    cutoff.bHasDefault = false;
    responder.PushResult (0);
    cutoff.DoContextPopupMenu ({ 100, 100 }, false, true);
    EXPECT_FALSE (EnabledItems (responder.GetLastRequest().menu)[2]);
    EXPECT_EQ (cutoff.value, 0.502);
}

namespace
{
// Gives the answers the menu asks a module for. Bypass just sets the flag, so the effect of a
// choice can be read back directly.
class BypassableModule : public PlainModule
{
public:
    using PlainModule::PlainModule;
    bool CanBeBypassed() override { return true; }
    bool CanBeDeletedByUser() override { return deletable; }
    void Bypass (bool bypass, bool) override { bypassed = bypass; }
    bool deletable = true;
};

/** (id, text, enabled, ticked) of every item of a menu, sub-menus after their own item; separators as id -1. */
juce::StringArray Describe (const juce::PopupMenu& menu)
{
    juce::StringArray lines;

    // Passing true walks the sub-menus too. The item that opens a sub-menu has ID 0, as in "0
    // Module Preset".
    for (juce::PopupMenu::MenuItemIterator i (menu, true); i.next();)
    {
        auto& item = i.getItem();

        if (item.isSeparator)
            lines.add ("-");
        else
            lines.add (juce::String (item.itemID) + " " + item.text + (item.isEnabled ? "" : " (disabled)") +
                       (item.isTicked ? " (ticked)" : ""));
    }

    return lines;
}
} // namespace

TEST_F (ModuleBaseTest, TheModuleMenuHasItsFixedItemsAndRunsTheChoice)
{
    BypassableModule module (&objects, 100, 100);
    module.bypassed = true;

    // Natural sorting ignores case and compares digits as numbers, so "B2" comes before "b10". The
    // menu numbers the presets by position from 1003, so the order of this list decides which
    // preset an ID stands for.
    auto sorted = juce::StringArray{ "b10", "B2", "a" };
    sorted.sortNatural();
    EXPECT_EQ (sorted, juce::StringArray ({ "a", "B2", "b10" }));

    EXPECT_EQ (Describe (module.BuildContextMenu (sorted)),
               juce::StringArray ({ "0 Module Preset", "1000 Save As...", "1001 Manage...", "-", "1003 a", "1004 B2",
                                    "1005 b10", "-", "4 Duplicate", "-", "6 Randomize Controls", "7 Reset Controls",
                                    "-", "9 Bypass Module (ticked)", "10 Enable Variations (ticked)",
                                    "11 Disconnect Cables (disabled)", "12 Remove" }));

    // With no presets and a module the user may not delete, "Manage...", the preset list and
    // "Duplicate" are left out, while "Remove" stays visible but disabled.
    module.deletable = false;
    module.bVariationsAffectThisModule = false;
    PlainModule plain (&objects, 100, 100);
    EXPECT_EQ (Describe (module.BuildContextMenu ({})),
               juce::StringArray ({ "0 Module Preset", "1000 Save As...", "-", "6 Randomize Controls",
                                    "7 Reset Controls", "-", "9 Bypass Module (ticked)", "10 Enable Variations",
                                    "11 Disconnect Cables (disabled)", "12 Remove (disabled)" }));
    EXPECT_FALSE (Describe (plain.BuildContextMenu ({})).contains ("9 Bypass Module"));

    ScriptedResponder responder (true);
    // The flag was switched off above, so choosing the item turns it on. The bypass choice after
    // it works the other way, from on to off, so both items toggle.
    responder.PushMenuItem ("Enable Variations");
    module.ShowContextMenu ({ 5, 5 });
    EXPECT_TRUE (module.bVariationsAffectThisModule);

    responder.PushMenuItem ("Bypass Module");
    module.ShowContextMenu ({ 5, 5 });
    EXPECT_FALSE (module.bypassed);

    responder.PushResult (0); // dismissed
    module.ShowContextMenu ({ 5, 5 });
    EXPECT_FALSE (module.bypassed);
    EXPECT_TRUE (module.bVariationsAffectThisModule);
    EXPECT_EQ (responder.GetNumRequests(), 3);
}
