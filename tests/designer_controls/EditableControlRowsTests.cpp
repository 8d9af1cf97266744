/*
 * Checks the property rows a control builds for the grid, the edits made through them, and the
 * skin list and thumbnails. The record is controlTree, while the rows work on propertyPanelTree,
 * so the tests write to one and often read the other. A test that fills a real panel first points
 * hub.propertyPanel at it and resets that pointer before the local panel is destroyed. Some
 * effects of an edit arrive through posted messages, which is why the message loop is pumped
 * before such results are read.
 */
#include "ControlTest.h"
#include "components/SkinObj.h"
#include "designer_controls/ControlFactory.h"
#include "designer_controls/EditableButtonBase.h"
#include "designer_controls/EditableCurve.h"
#include "designer_controls/EditableKnob.h"
#include "designer_ui/BooleanPropertyComponent.h"
#include "designer_ui/ChoicePropertyComponent.h"
#include "designer_ui/FancyComboBox.h"
#include "designer_ui/mdLookAndFeel.h"
#include "designer_ui/mdUtilities.h"
#include "support/MessagePump.h"
#include "support/UiDriver.h"

using C = CEditableControl;

namespace
{
/** The rows a control adds, deleted with the list. */
struct RowList
{
    // The control hands over raw pointers and the array does not delete them. A RowList must not
    // be copied, as both copies would delete the same rows.
    ~RowList()
    {
        for (auto* row : rows)
            delete row;
    }

    juce::StringArray Names() const
    {
        juce::StringArray names;

        for (auto* row : rows)
            names.add (row->getName());

        return names;
    }

    TPropertyRows rows;
};

/** A skin of the hub's lists: name, type and id, with no file behind it. */
SkinObj* MakeSkin (const juce::String& name, const juce::String& type)
{
    // The caller takes over the new object. Each skin gets a random id, so tests compare against
    // the stored skinID and not a fixed value.
    auto* skin = new SkinObj();
    skin->skinName = name;
    skin->skinType = type;
    skin->skinID = juce::Uuid();
    return skin;
}
} // namespace

TEST_F (ControlTest, MaskBitsChooseTheCommonRowsInTheirFixedOrder)
{
    auto* knob = Add (kControlTypeKnob);
    auto* jack = Add (kControlTypeInputAudioJack);

    struct Case
    {
        CEditableControl* control;
        int mask;
        juce::StringArray rows;
    };

    // Each set bit asks for at most one row. 0x19FF has eleven bits set and gives the knob eleven
    // rows; the jack drops four of them and keeps seven. 0x0200 adds nothing here, and 0x0400
    // alone brings the notes. The order in the list is the order on screen.
    const Case cases[] = {
        { knob,
          0x19FF,
          { "props.displayName", "props.controlName", "props.controlVariableName", "props.controlLeft",
            "props.controlTop", "props.controlWidth", "props.controlHeight", " ", " ", " ", " " } },
        // A jack's size is its skin's: no size, size-lock or aspect rows.
        { jack,
          0x19FF,
          { "props.displayName", "props.controlName", "props.controlVariableName", "props.controlLeft",
            "props.controlTop", " ", " " } },
        { knob, 0x0801, { "props.displayName", "props.controlName" } },
        { knob, 0x0200, {} },
        { knob, 0, {} },
        { knob, 0x0400, { "props.notes" } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString (c.mask));
        RowList list;
        c.control->AddBasicComponentPropertiesToPropertyPanel (list.rows, c.mask);
        EXPECT_EQ (list.Names(), c.rows);
    }

    // The check boxes say what they are: lock size, lock position, aspect ratio, mouse notifications.
    RowList checks;
    // Check box rows all carry a single space as their name, so Names cannot tell them apart; the
    // button text does. The four bits of 0x11C0 pick just these four rows.
    knob->AddBasicComponentPropertiesToPropertyPanel (checks.rows, 0x11C0);
    juce::StringArray texts;

    for (auto* row : checks.rows)
        if (auto* box = dynamic_cast<CBooleanPropertyComponent*> (row))
            texts.add (box->GetButton().getButtonText());

    EXPECT_EQ (texts, juce::StringArray ("props.lockSize", "props.lockPosition", "props.lockAspectRatio",
                                         "props.wantMouseNotify"));
}

TEST_F (ControlTest, OverlayGroupsShowTheirRowsWhenSwitchedOnAndShareTheRectangle)
{
    auto* knob = Add (kControlTypeKnob);

    RowList off;
    knob->AddTextOverlayPropertiesToPropertyPanel (off.rows);
    knob->AddImageOverlayPropertiesToPropertyPanel (off.rows, nullptr, {});
    // With both overlays switched off, the two calls together add only two rows, one for each
    // group's switch.
    EXPECT_EQ (off.rows.size(), 2);

    // The switches are set in the working copy, because that is where the rows look when they
    // decide what to add.
    knob->propertyPanelTree.setProperty (C::hasTextOverlay, true, nullptr);
    knob->propertyPanelTree.setProperty (C::hasImageOverlay, true, nullptr);
    knob->propertyPanelTree.setProperty (C::overlayHasCustomRect, true, nullptr);

    RowList text;
    knob->AddTextOverlayPropertiesToPropertyPanel (text.rows);
    // The checks below fetch rows by position in this list: 2 is the typeface, 6 the horizontal
    // chooser and 9 the custom rectangle box. In the image list that box is at 1. A row added or
    // moved here shifts those numbers.
    EXPECT_EQ (text.Names(),
               juce::StringArray ({ " ", "props.overlayText", "props.typeface", "props.fontHeight", " ", " ",
                                    "props.horzOrient", "props.vertOrient", "props.textColor", " ", "props.overlayLeft",
                                    "props.overlayTop", "props.overlayWidth", "props.overlayHeight" }));

    RowList image;
    knob->AddImageOverlayPropertiesToPropertyPanel (image.rows, nullptr, {});
    EXPECT_EQ (image.Names(), juce::StringArray ({ " ", " ", "props.overlayLeft", "props.overlayTop",
                                                   "props.overlayWidth", "props.overlayHeight", " " }));

    // Both groups' custom-rectangle boxes edit one property.
    auto* textBox = dynamic_cast<CBooleanPropertyComponent*> (text.rows[9]);
    auto* imageBox = dynamic_cast<CBooleanPropertyComponent*> (image.rows[1]);
    ASSERT_TRUE (textBox != nullptr && imageBox != nullptr);
    // Only the text group's box is changed. The loop is then pumped so that the change can travel
    // through the shared property to the image group's box.
    textBox->setState (false);
    PumpFor (20);
    EXPECT_FALSE (imageBox->getState());

    // The horizontal chooser offers justified text; the typefaces are stored as shown.
    auto* horizontal = dynamic_cast<CChoicePropertyComponent*> (text.rows[6]);
    auto* typeface = dynamic_cast<CChoicePropertyComponent*> (text.rows[2]);
    ASSERT_TRUE (horizontal != nullptr && typeface != nullptr);
    EXPECT_EQ (horizontal->GetComboBox()->getNumItems(), 4);
    EXPECT_EQ (typeface->GetComboBox()->getNumItems(), 10);
    // Index 5 is the sixth entry, and the tree must receive its name as text, not the index.
    typeface->setIndex (5);
    EXPECT_EQ (knob->propertyPanelTree[C::textOverlayTypeface].toString(), "Georgia");
}

TEST_F (ControlTest, GridRowsCheckTheirEntriesAndTheNotesAreAnUndoStep)
{
    auto* knob = Add (kControlTypeKnob, 20, 30);
    module->SelectControl (knob, false);

    // Declared before the panel so that it is destroyed after it; a JUCE look-and-feel has to
    // outlive the components that use it.
    CModuleDesignerLookAndFeel lookAndFeel;
    CPropertyPanel panel;
    panel.setLookAndFeel (&lookAndFeel);
    hub.propertyPanel = &panel;
    knob->FillPropertyPanel (&panel);
    UiDriver::TestWindow window (panel, 300, 700);

    // Searches the first section and returns the first row of that name. The result is null both
    // when no row matches and when the match is not a text row, so callers assert on it before
    // use.
    auto rowNamed = [&panel] (const juce::String& name) -> CTextPropertyComponent*
    {
        auto* section = panel.getSection (0);

        for (int i = 0; i < section->GetNumRows(); ++i)
            if (section->GetRow (i)->getName() == name)
                return dynamic_cast<CTextPropertyComponent*> (section->GetRow (i));

        return nullptr;
    };

    // Edits a row as a user would: a click opens the editor, selecting all lets the new text
    // replace the old, and return commits it. Empty text needs a backspace, since typing nothing
    // would leave the old value in place. A failed assertion in here leaves only this lambda, not
    // the test.
    auto type = [] (CTextPropertyComponent* row, const juce::String& text)
    {
        UiDriver::Click (row->GetLabel(), { 5, 5 });
        ASSERT_TRUE (UiDriver::Focus (*row->GetLabel().getCurrentTextEditor()));
        row->GetLabel().getCurrentTextEditor()->selectAll();

        if (text.isEmpty())
            UiDriver::PressKey (juce::KeyPress (juce::KeyPress::backspaceKey));
        else
            UiDriver::TypeText (text);

        UiDriver::PressKey (juce::KeyPress (juce::KeyPress::returnKey));
    };

    // Letters cannot be typed into a position, and no sixth digit.
    auto* left = rowNamed ("props.controlLeft");
    ASSERT_NE (left, nullptr);
    // The letter is dropped while typing, so 4a0 arrives as 40. The stored value and the component
    // both have to move from 20 to 40.
    type (left, "4a0");
    EXPECT_EQ ((int) knob->controlTree[C::idLeft], 40);
    EXPECT_EQ (knob->component->getX(), 40);

    // An empty position is refused and explained.
    responder.Clear();
    type (left, "");
    PumpFor (50);
    EXPECT_EQ ((int) knob->controlTree[C::idLeft], 40);
    ASSERT_GE (responder.GetNumRequests(), 1);
    EXPECT_EQ (responder.GetLastRequest().title, "invalid control pos title");

    // An empty step count is refused by the row, with the knob's own message.
    auto* steps = rowNamed ("props.knobNumSteps");
    ASSERT_NE (steps, nullptr);
    responder.Clear();
    type (steps, "");
    // Waits for the message itself instead of a fixed time, then checks that the stored step count
    // is still 0.
    ASSERT_TRUE (PumpUntil ([this] { return responder.GetNumRequests() >= 1; }));
    EXPECT_EQ (knob->controlTree[CEditableKnob::numDiscreteSteps].toString(), "0");
    EXPECT_EQ (responder.GetLastRequest().title, "invalid knob steps title");
    EXPECT_EQ (responder.GetLastRequest().message, "invalid knob steps body");

    // A variable name the module checks: a taken one is refused.
    auto* other = Add (kControlTypeKnob);
    auto* variable = rowNamed ("props.controlVariableName");
    ASSERT_NE (variable, nullptr);
    responder.Clear();
    type (variable, other->controlTree[C::idVariableName].toString());
    PumpFor (50);
    EXPECT_NE (knob->controlTree[C::idVariableName], other->controlTree[C::idVariableName]);
    EXPECT_EQ (responder.GetLastRequest().title, "unique variable name title");

    // The notes row writes the working copy through the designer's undo manager.
    hub.CloseTransaction();
    auto* notesRow = rowNamed ("props.notes");
    ASSERT_NE (notesRow, nullptr);
    UiDriver::Click (notesRow->GetLabel(), { 5, 5 });
    ASSERT_TRUE (UiDriver::Focus (*notesRow->GetLabel().getCurrentTextEditor()));
    UiDriver::TypeText ("first");
    // Passing false keeps the typed text, so closing the editor commits it.
    notesRow->GetLabel().hideEditor (false); // as a click elsewhere ends the edit
    EXPECT_EQ (knob->controlTree[C::notes].toString(), "first");
    ASSERT_TRUE (hub.Undo());
    // The typed text was checked in the record; the undo is checked in the working copy, which
    // must follow it back to empty.
    EXPECT_EQ (knob->propertyPanelTree[C::notes].toString(), "");
    hub.propertyPanel = nullptr;
    panel.setLookAndFeel (nullptr);
}

TEST_F (ControlTest, BuildingTheGridLeavesTheControlsRecordAndTheUndoListAsTheyWere)
{
    // Stored values that a row shows in another form, and switches that bring more rows.
    struct Case
    {
        TControlTypes kind;
        std::vector<std::pair<juce::Identifier, juce::var>> stored;
    };

    const Case cases[] = {
        { kControlTypeCurve,
          { { CEditableCurve::idMinValue, 0.25 },
            { CEditableCurve::idStartValue, 0.333 },
            { CEditableCurve::idCurveType, 0 },
            { CEditableCurve::idCurveThickness, 0.0 } } },
        { kControlTypeToggleButton,
          { { C::hasImageOverlay, true },
            { CEditableButtonBase::addCustomStateOverlays, true },
            { C::hasTextOverlay, true },
            { CEditableButtonBase::addCustomStateTextColorOverlays, true } } },
        { kControlTypeButton, { { C::hasImageOverlay, true }, { CEditableButtonBase::addCustomStateOverlays, true } } },
        { kControlTypeKnob, { { CEditableKnob::startAngle, 215.5 } } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE ((int) c.kind);
        auto* control = Add (c.kind);

        for (auto& [key, value] : c.stored)
            control->controlTree.setProperty (key, value, nullptr);

        // The values above went straight into the record, so the working copy is set up again
        // before rows are built from it.
        control->InitializePropertyPanelValueTree();
        module->SelectControl (control, false);
        hub.CloseTransaction();
        // Both snapshots are taken after all the preparation, so a difference later can only come
        // from filling and showing the panel.
        const auto record = control->controlTree.toXmlString();
        const auto steps = hub.GetUndoNames();

        CPropertyPanel panel;
        hub.propertyPanel = &panel;
        control->FillPropertyPanel (&panel);
        UiDriver::TestWindow window (panel, 300, 900);

        // Everything the rows posted while they were built is handled before the marker.
        for (int round = 0; round < 2; ++round)
        {
            bool handled = false;
            juce::MessageManager::callAsync ([&handled] { handled = true; });
            ASSERT_TRUE (PumpUntil ([&handled] { return handled; }));
        }

        // The comparison is on text, so a row that merely rewrites a value in another form, such
        // as 0.25 as 0.250, also fails.
        EXPECT_EQ (control->controlTree.toXmlString(), record);
        EXPECT_EQ (hub.GetUndoNames(), steps);
        // The panel is local to this pass of the loop, so the hub must let go of it before the
        // next one begins.
        hub.propertyPanel = nullptr;
    }
}

TEST_F (ControlTest, UndoAndRedoOfARowSwitchTakeItsRowsAwayAndBringThemBack)
{
    for (auto* key : { &C::hasImageOverlay, &CEditableButtonBase::addCustomStateOverlays })
    {
        SCOPED_TRACE (key->toString());
        auto* toggle = Add (kControlTypeToggleButton);
        // The image overlay starts off when it is the switch under test and on when the custom
        // state switch is tested, so each pass turns on exactly one switch that was off.
        toggle->controlTree.setProperty (C::hasImageOverlay, *key != C::hasImageOverlay, nullptr);
        toggle->InitializePropertyPanelValueTree();
        module->SelectControl (toggle, false);

        CPropertyPanel panel;
        hub.propertyPanel = &panel;
        toggle->FillPropertyPanel (&panel);
        // Counts no rows while the panel has no section, so it can be polled at any moment, even
        // if a refill has emptied the panel.
        auto rows = [&panel] { return panel.getNumSections() > 0 ? panel.getSection (0)->GetNumRows() : 0; };
        const auto without = rows();

        // Puts the edit into a transaction of its own, so that a single undo reverts the switch
        // alone.
        hub.CloseTransaction();
        Edit (toggle, *key, true);
        // The extra rows may appear some time after the edit, so the count is polled. It is then
        // stored as the number that redo must restore.
        ASSERT_TRUE (PumpUntil ([&] { return rows() > without; }));
        const auto with = rows();

        ASSERT_TRUE (hub.Undo());
        EXPECT_TRUE (PumpUntil ([&] { return rows() == without; }));
        ASSERT_TRUE (hub.undoManager.redo());
        EXPECT_TRUE (PumpUntil ([&] { return rows() == with; }));
        hub.propertyPanel = nullptr;
    }
}

TEST_F (ControlTest, RefillKeepsTheScrollPositionOfTheControlShown)
{
    auto* knob = Add (kControlTypeKnob);
    auto* other = Add (kControlTypeKnob);
    // Makes the first knob the one the grid shows, whichever control was added last.
    module->SelectControl (knob, false);

    CPropertyPanel panel;
    // A height of 120 is less than the rows need, which leaves room to scroll down by 60.
    panel.setSize (200, 120);
    hub.propertyPanel = &panel;
    knob->FillPropertyPanel (&panel);
    // The panel is in no window here, so it is laid out by hand before the scroll position is set.
    panel.resized();

    panel.getViewport().setViewPosition (0, 60);
    knob->RefillPropertyPanel();
    EXPECT_EQ (panel.getViewport().getViewPositionY(), 60);
    // The refill must replace the old section; a second one would mean that the rows had been
    // appended.
    EXPECT_EQ (panel.getNumSections(), 1);

    // Repeated from the top to show that a refill keeps the current position and does not return
    // to the earlier 60.
    panel.getViewport().setViewPosition (0, 0);
    knob->RefillPropertyPanel();
    EXPECT_EQ (panel.getViewport().getViewPositionY(), 0);

    // A control the grid does not show leaves it alone.
    auto* section = panel.getSection (0);
    other->RefillPropertyPanel();
    EXPECT_EQ (panel.getSection (0), section);
    hub.propertyPanel = nullptr;
}

TEST_F (ControlTest, SkinRowListsTheWantedSkinsByNameWithTheirThumbnails)
{
    // Of these five skins three are wanted: KNOB matches in spite of its capitals, while the jack
    // and the skin with an empty name are left out.
    hub.builtInSkins.add (MakeSkin ("beta", "knob"));
    hub.builtInSkins.add (MakeSkin ("Alpha", "KNOB"));
    hub.builtInSkins.add (MakeSkin ("Jack", "jack"));
    hub.builtInSkins.add (MakeSkin ("", "knob"));
    hub.userSkins.add (MakeSkin ("alpha2", "knob"));

    // Thumbnails pair with skins by index, so each list gets one entry per skin. The user skin has
    // a null entry, which must come through as an item without an image.
    for (int i = 0; i < hub.builtInSkins.size(); ++i)
        hub.builtInThumbnails.add (new juce::Image (juce::Image::ARGB, 10 + i, 10, true));

    hub.userThumbnails.add (nullptr);

    auto* knob = Add (kControlTypeKnob);
    juce::Array<ChooserItem> items;
    // A null type lists the skins for the control's own type. Built-in and user skins are merged
    // into one order by name, so Alpha precedes beta although it was added second, and each item
    // keeps its own id and image.
    knob->FillArrayOfFancySkins (nullptr, items);
    ASSERT_EQ (items.size(), 3);
    EXPECT_EQ (items[0].text, "Alpha");
    EXPECT_EQ (items[1].text, "alpha2");
    EXPECT_EQ (items[2].text, "beta");
    EXPECT_EQ (items[0].image, hub.builtInThumbnails[1]);
    EXPECT_EQ (items[1].image, nullptr);
    EXPECT_EQ (items[2].id, hub.builtInSkins[0]->skinID);

    // A type given in capitals lists that type whatever the control wants.
    items.clear();
    const juce::String jackType ("JACK");
    knob->FillArrayOfFancySkins (&jackType, items);
    ASSERT_EQ (items.size(), 1);
    EXPECT_EQ (items[0].text, "Jack");

    // The row opens on the current skin.
    knob->propertyPanelTree.setProperty (C::skin, hub.builtInSkins[0]->skinID.toString(), nullptr);
    RowList list;
    knob->AddSkinsToPropertyPanel (list.rows);
    auto* row = dynamic_cast<CChoicePropertyComponent*> (list.rows[0]);
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->getName(), "props.skin");
    ASSERT_NE (row->GetFancyComboBox()->dropdown, nullptr);
    EXPECT_EQ (row->GetFancyComboBox()->dropdown->selectedId, hub.builtInSkins[0]->skinID);
}

TEST_F (ControlTest, SkinThumbnailsFitInAHundredPixelsKeepingTheirShape)
{
    struct Case
    {
        int width, height, skinWidth, skinHeight, thumbnailWidth, thumbnailHeight;
    };

    // The longer side is cut to 100 and the other scaled with it: 150 by 149 gives 100 by 99, as
    // 99.33 is rounded down. Smaller sizes are not enlarged. A skin's default size counts only if
    // both sides are set, so 0 by 80 falls back to the control's 60 by 40, while 300 by 30
    // replaces it and gives 100 by 10.
    const Case cases[] = {
        { 400, 200, 0, 0, 100, 50 }, { 150, 149, 0, 0, 100, 99 },  { 60, 40, 0, 0, 60, 40 },
        { 60, 40, 0, 80, 60, 40 },   { 60, 40, 300, 30, 100, 10 },
    };

    for (auto& c : cases)
    {
        // Each case uses a fresh control straight from the factory, owned here and not added to a
        // module.
        std::unique_ptr<CEditableControl> knob (
            CControlFactory::CreateControl (&hub.objects, kControlTypeKnob, nullptr));
        knob->component->setSize (c.width, c.height);

        SkinObj skin;
        skin.skinType = "knob";
        skin.defaultWidth = c.skinWidth;
        skin.defaultHeight = c.skinHeight;

        TLoadedSkin loaded;
        ASSERT_TRUE (knob->CreateSkinThumbnail (loaded, &skin));
        ASSERT_NE (loaded.thumbnail, nullptr);
        EXPECT_EQ (loaded.thumbnail->getWidth(), c.thumbnailWidth);
        EXPECT_EQ (loaded.thumbnail->getHeight(), c.thumbnailHeight);
        // The thumbnail belongs to the caller, and the loaded skin does not delete it.
        delete loaded.thumbnail;
    }

    // A skin the control does not wear makes no thumbnail.
    std::unique_ptr<CEditableControl> knob (CControlFactory::CreateControl (&hub.objects, kControlTypeKnob, nullptr));
    SkinObj jackSkin;
    jackSkin.skinType = "jack";
    TLoadedSkin loaded;
    // On a type mismatch the function returns false and leaves the thumbnail null, so there is
    // nothing to delete.
    EXPECT_FALSE (knob->CreateSkinThumbnail (loaded, &jackSkin));
    EXPECT_EQ (loaded.thumbnail, nullptr);
}
