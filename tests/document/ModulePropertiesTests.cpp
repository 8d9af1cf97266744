/*
 * Drives the module's property rows as a user would and checks what reaches the document. An edit
 * enters the module's property panel tree, through a row or directly. If the module accepts it,
 * the value goes on to the module tree as a named undo step and listeners may be told; if it
 * refuses, the old value returns. Undo and redo run the other way, from the module tree back to
 * the panel tree and then to the row, which catches up once messages are pumped. Later tests leave
 * the rows and cover background composition, resource registration, jar refresh and skin
 * replacement. The fixtures must take down the module before they delete the shared resource
 * manager.
 */
#include "components/KorvaleComponent.h"
#include "components/ResourceManager.h"
#include "designer_ui/BooleanPropertyComponent.h"
#include "designer_ui/ChoicePropertyComponent.h"
#include "designer_ui/mdLookAndFeel.h"
#include "document/PackageTextPropertyComponent.h"
#include "support/DesignerDocumentTest.h"
#include "support/MessagePump.h"
#include "support/TextRowTyping.h"

namespace
{
/** Records the module's notices as text. */
struct PropertyEvents : public CEditableModule::Listener
{
    // Each notice becomes one string of kind and value, such as "width 216", so a test can check
    // both with a single text comparison.
    void OnModuleWidthChanged (int pixels) override { calls.add ("width " + juce::String (pixels)); }
    void OnModuleNameChanged (const juce::String& text) override { calls.add ("name " + text); }
    void OnClassNameChanged (const juce::String& text) override { calls.add ("class " + text); }
    void OnPackageNameChanged (const juce::String& text) override { calls.add ("package " + text); }
    void OnModuleTypeChanged (const juce::String& text) override { calls.add ("type " + text); }
    void OnManufacturerChanged (const juce::String& text) override { calls.add ("manufacturer " + text); }

    // Notices in order of arrival. Tests clear the list midway when they want to compare exactly
    // what one later step sent.
    juce::StringArray calls;
};

/** The module's rows, built into a real property panel. */
class ModulePropertiesTest : public DesignerDocumentTest
{
protected:
    // The look and feel is in place before FillPropertyPanel creates the rows, and the listener is
    // registered before any test edits. The hub gets the panel last, when its rows already exist.
    ModulePropertiesTest()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        module->AddListener (&events);
        module->FillPropertyPanel (&panel);
        hub.propertyPanel = &panel;
    }

    // Order matters here: modal boxes and rows go while the module still lives, then the module,
    // then the resource manager. The manager is a singleton, so deleting it keeps registered
    // resources from leaking into the next test.
    ~ModulePropertiesTest() override
    {
        // The fixture's pointer may already be null if a test gave up the module.
        if (module != nullptr)
            module->RemoveListener (&events);

        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        hub.propertyPanel = nullptr;
        panel.clear();
        // The default look and feel is a plain pointer to a member of this fixture, so it must be
        // reset before that member is destroyed.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        // The hub owns the module; the fixture's pointer is only a view of it and is cleared right
        // after so that it does not dangle.
        hub.module.reset();
        module = nullptr;
        ResourceManager::DeleteInstance();
    }

    CPropertyComponentBase* Row (int index) const { return panel.getSection (0)->GetRow (index); }
    // Gives null when the row has another type, so the result doubles as a type check.
    template <typename RowType> RowType* RowAs (int index) const { return dynamic_cast<RowType*> (Row (index)); }

    // Reads the stored, undoable state. Comparing it with Grid shows whether an edit was accepted
    // and whether both trees agree.
    juce::var Document (const juce::Identifier& key) const { return module->moduleTree.getProperty (key); }
    // Reads the tree the rows edit. A refused value lands here first and is then replaced by the
    // document's value.
    juce::var Grid (const juce::Identifier& key) const { return module->propertyPanelTree.getProperty (key); }

    /** Types the text into a text row's editor and ends the edit, as the user would. */
    void Type (CTextPropertyComponent* row, const juce::String& text)
    {
        // A fatal assertion in a helper leaves only the helper: the test records a failure and
        // carries on with its next line.
        ASSERT_NE (row, nullptr);
        TypeIntoTextRow (*row, text);
    }

    // Declared before the panel, so it is destroyed after the rows that draw with it.
    CModuleDesignerLookAndFeel lookAndFeel;
    CPropertyPanel panel;
    PropertyEvents events;
};
} // namespace

// Pins the layout that the index-based lookups in the other tests rely on, then checks the row
// types, the button captions and ids, and the label modes.
TEST_F (ModulePropertiesTest, ModuleSectionHoldsItsThirteenRowsInOrder)
{
    ASSERT_EQ (panel.getNumSections(), 1);
    auto* section = panel.getSection (0);
    EXPECT_EQ (section->getName(), "module");
    EXPECT_TRUE (section->IsOpen());
    ASSERT_EQ (section->GetNumRows(), 13);

    const char* names[] = { "props.moduleName",
                            "props.moduleClassName",
                            "props.packageName",
                            "props.moduleType",
                            "props.moduleWidth",
                            "module.bg",
                            "extra resources",
                            "extra skins",
                            "jar files",
                            "java files",
                            " ",
                            "props.copyright",
                            "props.notes" };

    // The assertion on the row count above stops the test first if the section is shorter, so no
    // index here runs past the end.
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ (Row (i)->getName(), names[i]) << i;

    EXPECT_NE (RowAs<CTextPropertyComponent> (0), nullptr);
    EXPECT_NE (RowAs<CTextPropertyComponent> (1), nullptr);
    EXPECT_NE (RowAs<CPackageTextPropertyComponent> (2), nullptr);
    EXPECT_NE (RowAs<CChoicePropertyComponent> (3), nullptr);
    EXPECT_NE (RowAs<CChoicePropertyComponent> (4), nullptr);

    const char* buttons[] = { "runModuleBGDlg", "runRezDlg", "runSkinsDlg", "runJarFilesDlg", "runJavaFilesDlg" };
    const juce::Uuid ids[] = { module->backgroundButtonID, module->extraResourcesButtonID, module->extraSkinsButtonID,
                               module->jarFilesButtonID, module->javaFilesButtonID };

    // The five buttons are consecutive, so button i is row 5 + i; for example "runSkinsDlg" with i
    // = 2 is row 7, named "extra skins".
    for (int i = 0; i < 5; ++i)
    {
        auto* button = RowAs<CNotifierButtonPropertyComponent> (5 + i);
        ASSERT_NE (button, nullptr);
        EXPECT_EQ (button->GetButton().getButtonText(), buttons[i]);
        EXPECT_EQ (button->GetRowId(), ids[i]);
    }

    // This row's name is a single blank, so its visible caption is the button text.
    auto* bypass = RowAs<CBooleanPropertyComponent> (10);
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->GetButton().getButtonText(), "props.bypassable");
    EXPECT_TRUE (RowAs<CTextPropertyComponent> (12)->GetLabel().IsMultiLine());
    EXPECT_FALSE (RowAs<CTextPropertyComponent> (11)->GetLabel().IsMultiLine());

    // A null panel is accepted and adds nothing: the section count stays at one.
    module->FillPropertyPanel (nullptr);
    EXPECT_EQ (panel.getNumSections(), 1);
}

// Entry i stands for (i + 1) * 0.2 inches and i + 1 HP. Index 62 is therefore 12.6 inches and
// 63HP, and the last index, 149, is 30.0 inches and 150HP.
TEST_F (ModulePropertiesTest, WidthListGivesEveryWidthAndThePixelsItShows)
{
    auto* combo = RowAs<CChoicePropertyComponent> (4)->GetComboBox();
    ASSERT_EQ (combo->getNumItems(), 150);

    // A new module is 2.0 inches wide: the row shows that entry.
    EXPECT_EQ (combo->getText(), "2.0 inches (144 pixels, 10HP)");

    struct Entry
    {
        int index;
        const char* stored;
        int pixels, units;
    };

    // Pixels are inches times 72 with the fraction cut off, not rounded: 0.8 gives 57.6 and is
    // stored as 57, 29.8 gives 2145.6 and is stored as 2145. The samples take in both ends of the
    // list and several values where rounding would differ.
    const Entry entries[] = { { 0, "0.2", 14, 1 },       { 1, "0.4", 28, 2 },     { 2, "0.6", 43, 3 },
                              { 3, "0.8", 57, 4 },       { 4, "1.0", 72, 5 },     { 7, "1.6", 115, 8 },
                              { 9, "2.0", 144, 10 },     { 62, "12.6", 907, 63 }, { 148, "29.8", 2145, 149 },
                              { 149, "30.0", 2160, 150 } };

    for (auto& e : entries)
    {
        const auto expected = juce::String (e.stored) + " inches (" + juce::String (e.pixels) + " pixels, " +
                              juce::String (e.units) + "HP)";
        EXPECT_EQ (combo->getItemText (e.index), expected);

        // One choice in the row must update the inch text, the module's own size and the pixel
        // width in both trees. The height does not depend on the width and stays at 360.
        RowAs<CChoicePropertyComponent> (4)->setIndex (e.index);
        EXPECT_EQ (Document (CEditableModule::widthInches).toString(), e.stored);
        EXPECT_EQ (module->getWidth(), e.pixels) << e.stored;
        EXPECT_EQ ((int) Document (CEditableModule::width), e.pixels);
        EXPECT_EQ ((int) Grid (CEditableModule::width), e.pixels);
        EXPECT_EQ (module->getHeight(), 360);
    }

    // Every entry's shown pixels are what the width conversion makes of its stored text.
    juce::StringArray texts;
    // Parallel to the texts: values[i] is the stored inch text of the entry shown as texts[i].
    juce::Array<juce::var> values;
    CEditableModule::GetModuleWidthChoices (texts, values);

    for (int i = 0; i < values.size(); ++i)
    {
        // No entry converts to a negative width, so a value left untouched by the conversion would
        // fail the text comparison below.
        int pixels = -1;
        ASSERT_TRUE (module->GetWidthInPixelsFromWidthInInches (values[i].toString(), pixels));
        EXPECT_TRUE (texts[i].contains ("(" + juce::String (pixels) + " pixels")) << texts[i];
    }

    EXPECT_EQ (values.getFirst().toString(), "0.2");
    EXPECT_EQ (values.getLast().toString(), "30.0");
}

// The text is read as whole inches, a period and a count of tenths, not as a decimal number.
// Anything without exactly one period, or with a sign or a letter, is no width.
TEST_F (ModulePropertiesTest, WidthConversionReadsInchesAndTenths)
{
    struct Case
    {
        const char* text;
        int pixels; // -1: no width
    };

    // "1.25" means 1 inch and 25 tenths, so 3.5 inches or 252 pixels. An empty tenths part counts
    // as zero, as in "1.". Results are held to the range of the list: "0.0" gives the 14 pixels of
    // 0.2 inches and "31.0" the 2160 of 30.0.
    const Case cases[] = { { "2.0", 144 },  { "0.2", 14 }, { "30.0", 2160 }, { "0.0", 14 }, { "31.0", 2160 },
                           { "1.", 72 },    { "1.2", 86 }, { "1.25", 252 },  { "1", -1 },   { "", -1 },
                           { "1.2.3", -1 }, { "a.2", -1 }, { "-1.0", -1 },   { "1.-2", -1 } };

    for (auto& c : cases)
    {
        // A marker no case yields: finding it again after a failed conversion proves that the
        // output argument was left alone.
        int pixels = 999;
        EXPECT_EQ (module->GetWidthInPixelsFromWidthInInches (c.text, pixels), c.pixels >= 0) << c.text;
        EXPECT_EQ (pixels, c.pixels >= 0 ? c.pixels : 999) << c.text;
    }
}

// Follows one width change from the row to the document and back through undo and redo, and checks
// that the derived pixel width travels with the inch text in the same step.
TEST_F (ModulePropertiesTest, ChosenWidthIsOneUndoStepThatUndoRestores)
{
    // Compared as a difference, since the counter may have moved while the fixture was set up.
    const auto updatesBefore = hub.cabinetWidthUpdates;
    // Index 14 is the fifteenth step of 0.2 inches, and 3.0 * 72 gives the 216 pixels expected
    // below.
    RowAs<CChoicePropertyComponent> (4)->setIndex (14); // 3.0 inches

    EXPECT_EQ (module->getWidth(), 216);
    EXPECT_GT (hub.cabinetWidthUpdates, updatesBefore);
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("module.width"));
    EXPECT_TRUE (events.calls.contains ("width 216"));

    // Emptied so that the comparison after the undo sees its notices alone: exactly one, for the
    // restored width.
    events.calls.clear();
    ASSERT_TRUE (hub.Undo());
    EXPECT_EQ (Document (CEditableModule::widthInches).toString(), "2.0");
    EXPECT_EQ (Grid (CEditableModule::widthInches).toString(), "2.0");
    EXPECT_EQ (module->getWidth(), 144);
    EXPECT_EQ ((int) Document (CEditableModule::width), 144);
    EXPECT_EQ (events.calls, juce::StringArray ("width 144"));
    // The trees change at once but the row learns of it through a later message, so the test pumps
    // until index 9, the 2.0 inch entry, is selected.
    EXPECT_TRUE (PumpUntil ([this] { return RowAs<CChoicePropertyComponent> (4)->getIndex() == 9; }));

    ASSERT_TRUE (hub.Redo());
    EXPECT_EQ (module->getWidth(), 216);

    // A width text of another form changes nothing.
    module->propertyPanelTree.setProperty (CEditableModule::widthInches, "abc", nullptr);
    // The text has no period, so the conversion refuses it and the module keeps its size.
    EXPECT_EQ (module->getWidth(), 216);
    EXPECT_EQ (Document (CEditableModule::widthInches).toString(), "3.0");
    // Unlike a refused name, an unreadable width raises no message box.
    EXPECT_EQ (responder.GetNumRequests(), 0);
}

// The row shows translation keys while the document stores Java source text, so label and stored
// value have to stay matched by index.
TEST_F (ModulePropertiesTest, ModuleTypeRowStoresTheJavaExpression)
{
    auto* row = RowAs<CChoicePropertyComponent> (3);
    ASSERT_EQ (row->GetComboBox()->getNumItems(), 20);
    EXPECT_EQ (row->GetComboBox()->getText(), "moduleType.utility");

    // Includes the first and last of the 20 entries, where a list shifted by one would show up.
    // The default type is left out, so each choice is a real change and makes a step.
    const std::pair<int, const char*> choices[] = { { 5, "ModuleType.ModuleType_Filters" },
                                                    { 12, "ModuleType.ModuleType_Oscillators" },
                                                    { 0, "ModuleType.ModuleType_Controller" },
                                                    { 19, "ModuleType.ModuleType_Visualizers" } };

    for (auto& [index, stored] : choices)
    {
        EXPECT_EQ (row->GetComboBox()->getItemText (index), CEditableModule::GetModuleTypeKeys()[index]);
        row->setIndex (index);
        EXPECT_EQ (Document (CEditableModule::moduleType).toString(), stored);
        EXPECT_TRUE (events.calls.contains (juce::String ("type ") + stored));
    }

    EXPECT_EQ (hub.GetUndoNames().size(), 4);

    // One undo for each of the four choices, which leads back to the type a new module starts
    // with.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE (hub.Undo());

    EXPECT_EQ (Document (CEditableModule::moduleType).toString(), "ModuleType.ModuleType_Utility");
    EXPECT_TRUE (PumpUntil ([row] { return row->GetComboBox()->getText() == "moduleType.utility"; }));
}

// Each typed text makes a step of its own, so five edits can be taken back one by one in reverse
// order.
TEST_F (ModulePropertiesTest, TypedTextsAreCommittedAsNamedUndoSteps)
{
    Type (RowAs<CTextPropertyComponent> (0), "Wobbler");
    Type (RowAs<CTextPropertyComponent> (1), "Wobbler2");
    Type (RowAs<CPackageTextPropertyComponent> (2), "com.example.wob_2");
    Type (RowAs<CTextPropertyComponent> (11), "(c) Example");
    Type (RowAs<CTextPropertyComponent> (12), "first\nsecond");

    EXPECT_EQ (Document (CEditableModule::idModuleName).toString(), "Wobbler");
    EXPECT_EQ (Document (CEditableModule::className).toString(), "Wobbler2");
    EXPECT_EQ (Document (CEditableModule::packageName).toString(), "com.example.wob_2");
    EXPECT_EQ (Document (CEditableModule::copyrightMessage).toString(), "(c) Example");
    EXPECT_EQ (Document (CEditableModule::notes).toString(), "first\nsecond");
    // The names come newest first, the reverse of the typing order above.
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("module.notes", "module.copyright", "module.packageName",
                                                      "module.className", "module.name"));
    EXPECT_TRUE (events.calls.contains ("name Wobbler"));
    EXPECT_TRUE (events.calls.contains ("class Wobbler2"));
    EXPECT_TRUE (events.calls.contains ("package com.example.wob_2"));
    EXPECT_EQ (responder.GetNumRequests(), 0);

    // Notes and copyright tell no listener; each undo restores one text in the document and the row.
    events.calls.clear();
    ASSERT_TRUE (hub.Undo());
    ASSERT_TRUE (hub.Undo());
    EXPECT_TRUE (events.calls.isEmpty());
    EXPECT_EQ (Document (CEditableModule::notes).toString(), "");
    EXPECT_EQ (Document (CEditableModule::copyrightMessage).toString(), "");
    // The document is already restored here; the label follows only when its pending message is
    // delivered.
    EXPECT_TRUE (PumpUntil ([this] { return RowAs<CTextPropertyComponent> (12)->GetLabel().getText().isEmpty(); }));
    // The two undos must not reach past their own steps into the earlier name edit.
    EXPECT_EQ (Document (CEditableModule::idModuleName).toString(), "Wobbler");

    // Package, class and module name remain, so three more undos bring back the defaults of a new
    // module.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE (hub.Undo());

    EXPECT_EQ (Document (CEditableModule::idModuleName).toString(), "defaultModuleName");
    EXPECT_TRUE (
        PumpUntil ([this] { return RowAs<CTextPropertyComponent> (0)->GetLabel().getText() == "defaultModuleName"; }));
    EXPECT_EQ (Document (CEditableModule::packageName).toString(), "com.mycompany.newmodule");
    EXPECT_TRUE (events.calls.contains ("name defaultModuleName"));

    // Redo starts with the step undone last, which is the name, and has to update the panel tree
    // as well as the document.
    ASSERT_TRUE (hub.Redo());
    EXPECT_EQ (Document (CEditableModule::idModuleName).toString(), "Wobbler");
    EXPECT_EQ (Grid (CEditableModule::idModuleName).toString(), "Wobbler");
}

// Filtering happens while text is being inserted, and the check for a blank when the edit ends, so
// this test works on the open editor and not through the typing helper.
TEST_F (ModulePropertiesTest, PackageRowTakesOnlyThePackageCharacters)
{
    auto* row = RowAs<CPackageTextPropertyComponent> (2);
    EXPECT_EQ (row->GetLabel().getText(), "com.mycompany.newmodule");

    auto& label = row->GetLabel();
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->selectAll();
    // The hyphen, the blank and the accented letter, two bytes in UTF-8, are dropped. Letters of
    // both cases, digits, periods and underscores stay.
    editor->insertTextAtCaret (juce::String::fromUTF8 ("com-my pkg.Ab_9\xc3\xa9"));
    EXPECT_EQ (editor->getText(), "commypkg.Ab_9");

    // A blank is refused by the row itself: the last accepted text comes back.
    editor->selectAll();
    // Inserting nothing over a full selection deletes it, which leaves the editor blank.
    editor->insertTextAtCaret ("");
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (PumpUntil ([&label] { return ! label.isBeingEdited(); }));
    EXPECT_EQ (label.getText(), "com.mycompany.newmodule");
    EXPECT_EQ (Document (CEditableModule::packageName).toString(), "com.mycompany.newmodule");
    // The row restored its text before anything was committed, so there is no step to undo.
    EXPECT_TRUE (hub.GetUndoNames().isEmpty());
}

// Writes straight into the panel tree, past any filter in the rows, so the module's own checks
// must catch the bad value. A refusal has to leave both trees at the old value and show one
// message.
TEST_F (ModulePropertiesTest, RefusedNamesNeverReachTheDocument)
{
    // The control provides a control name and a variable name already in use, which the module's
    // name and class name must not repeat.
    auto* control = Add (kControlTypeKnob);
    ASSERT_NE (control, nullptr);
    const auto controlName = control->controlTree.getProperty (CEditableControl::idControlName).toString();
    const auto variableName = control->controlTree.getProperty (CEditableControl::idVariableName).toString();
    // Taken after the control is added, because adding it may record steps of its own.
    const auto stepsBefore = hub.GetUndoNames().size();

    struct Case
    {
        // A reference suffices, since the identifiers are static members that outlive the table.
        const juce::Identifier& key;
        juce::String typed, title, body;
    };

    const Case cases[] = {
        { CEditableModule::idModuleName, "   ", "invalid module name title", "invalid module name body" },
        { CEditableModule::idModuleName, controlName, "unique control name title", controlName + " is taken" },
        { CEditableModule::className, "1abc", "invalid class name title", "invalid class name body" },
        { CEditableModule::className, variableName, "unique variable name title", "unique variable name body" },
        { CEditableModule::packageName, "com..x", "package.periods.title", "package.periods.body" },
    };

    for (auto& c : cases)
    {
        const auto before = Document (c.key);
        // Cleared for each case, so the count of one below belongs to this refusal.
        responder.Clear();
        module->propertyPanelTree.setProperty (c.key, c.typed, nullptr);

        EXPECT_EQ (Document (c.key), before) << c.typed;
        EXPECT_EQ (Grid (c.key), before) << c.typed;
        ASSERT_EQ (responder.GetNumRequests(), 1) << c.typed;
        EXPECT_EQ (responder.GetLastRequest().title, c.title);
        EXPECT_EQ (responder.GetLastRequest().message, c.body);
    }

    EXPECT_EQ (hub.GetUndoNames().size(), stepsBefore);

    // While undo is suspended a refusal shows no box for the module's own checks.
    responder.Clear();

    {
        // Suspension ends with the block, before the expectations run. The bad name is still
        // refused meanwhile; just the message is left out.
        const ScopedUndoSuspension quiet (&hub, true);
        module->propertyPanelTree.setProperty (CEditableModule::className, "1abc", nullptr);
    }

    EXPECT_EQ (responder.GetNumRequests(), 0);
    // The panel tree is put back to the default class name even though no message was shown.
    EXPECT_EQ (Grid (CEditableModule::className).toString(), "MyModule");
}

// Covers the two ways an edit reaches the document: as a recorded step, and directly while undo is
// suspended.
TEST_F (ModulePropertiesTest, BypassRowAndSuspendedUndoWriteTheDocument)
{
    auto* bypass = RowAs<CBooleanPropertyComponent> (10);
    bypass->setState (true);
    EXPECT_TRUE ((bool) Document (CEditableModule::idCanBeBypassed));
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("module.bypass"));

    ASSERT_TRUE (hub.Undo());
    EXPECT_FALSE ((bool) Document (CEditableModule::idCanBeBypassed));
    EXPECT_TRUE (PumpUntil ([bypass] { return ! bypass->getState(); }));

    // With undo suspended an edit goes straight into the document and records nothing.
    hub.undoManager.clearUndoHistory();

    {
        // The history is cleared just before, so anything found in it afterwards would have been
        // recorded by the edits in this block.
        const ScopedUndoSuspension quiet (&hub, true);
        // Index 4 is 1.0 inch. The derived width of 72 pixels has to follow although no undo
        // action carries it.
        RowAs<CChoicePropertyComponent> (4)->setIndex (4);
        // The manufacturer has no row in this section, so its edit is written to the panel tree
        // directly.
        module->propertyPanelTree.setProperty (CEditableModule::manufacturer, "Acme", nullptr);
    }

    EXPECT_EQ (Document (CEditableModule::widthInches).toString(), "1.0");
    EXPECT_EQ ((int) Document (CEditableModule::width), 72);
    EXPECT_EQ (module->getWidth(), 72);
    EXPECT_EQ (Document (CEditableModule::manufacturer).toString(), "Acme");
    EXPECT_TRUE (events.calls.contains ("manufacturer Acme"));
    EXPECT_FALSE (hub.undoManager.canUndo());
}

// A free call to GenerateUndoEvent opens a transaction under its own name. Inside a group the
// calls add to the current one and their names are dropped.
TEST_F (ModulePropertiesTest, HeldTransactionsJoinAndFreeEditsOpenTheirOwn)
{
    auto value = [] (const juce::var& v) { return juce::Value (v); };

    module->GenerateUndoEvent (CEditableModule::notes, "first", value ("a"));
    module->GenerateUndoEvent (CEditableModule::copyrightMessage, "second", value ("b"));
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("second", "first"));

    // Beginning a transaction just marks a boundary in the undo manager. "held" appears in the
    // history once the first grouped edit is performed.
    hub.undoManager.beginNewTransaction ("held");

    {
        const ScopedTransactionGroup oneStep (&hub);
        module->GenerateUndoEvent (CEditableModule::notes, "third", value ("c"));
        module->GenerateUndoEvent (CEditableModule::copyrightMessage, "fourth", value ("d"));
    }

    // One new entry stands for both grouped edits; "third" and "fourth" do not appear.
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("held", "second", "first"));

    ASSERT_TRUE (hub.Undo());
    EXPECT_EQ (Document (CEditableModule::notes).toString(), "a");
    EXPECT_EQ (Document (CEditableModule::copyrightMessage).toString(), "b");
    EXPECT_EQ (Grid (CEditableModule::notes).toString(), "a");
}

// Colour changes between the markers are held back and composed once at the end, so replaying a
// multi-part background edit does not rebuild the picture for each part.
TEST_F (ModulePropertiesTest, BackgroundGroupRecomposesOnceWhenItCloses)
{
    // Each composition that makes a new background skin adds one id to this list, so its growth
    // counts the recompositions.
    auto skinLoads = [this] { return module->backgroundSkinResourceIds.size(); };
    const auto before = skinLoads();

    // "start" opens the group. The two colours that follow change the tree but must not compose
    // anything yet.
    module->moduleTree.setProperty (CEditableModule::backgroundUndoRedoGroupID, "start", nullptr);
    module->moduleTree.setProperty (CEditableModule::backgroundColor, "ff102030", nullptr);
    module->moduleTree.setProperty (CEditableModule::backgroundColor, "ff405060", nullptr);
    EXPECT_EQ (skinLoads(), before);

    module->moduleTree.setProperty (CEditableModule::backgroundUndoRedoGroupID, "end", nullptr);
    EXPECT_EQ (skinLoads(), before + 1);
    // The panel tree ends with the second colour, the last one set inside the group.
    EXPECT_EQ (Grid (CEditableModule::backgroundColor).toString(), "ff405060");

    // Outside a group each colour change recomposes; composing the pictures the skin shows
    // already keeps the skin.
    module->moduleTree.setProperty (CEditableModule::backgroundColor, "ff708090", nullptr);
    EXPECT_EQ (skinLoads(), before + 2);
    module->UpdateCustomBackgroundImage (false, false);
    EXPECT_EQ (skinLoads(), before + 2);
    // This colour was composed earlier, yet returning to it makes a new skin: the comparison is
    // with the skin shown now, not with older ones.
    module->moduleTree.setProperty (CEditableModule::backgroundColor, "ff405060", nullptr);
    EXPECT_EQ (skinLoads(), before + 3);

    // The screws layer follows "show screws".
    module->propertyPanelTree.setProperty (CEditableModule::showScrewsOnBackground, true, nullptr);
    EXPECT_TRUE (module->screwsLayer->isVisible());
    // The switch went through the panel tree, so it is recorded like an edit made in a row.
    EXPECT_EQ (hub.GetUndoName(), "module.showScrews");

    ASSERT_TRUE (hub.Undo());
    EXPECT_FALSE (module->screwsLayer->isVisible());
}

// Both markers are recorded as undoable changes around a reordering. Writing them the first time
// must not regenerate code, while undo and redo must.
TEST_F (ModulePropertiesTest, ZOrderMarkersRegenerateTheConstructorOnlyWhenReplayed)
{
    // The constructor block needs an editor with the module's initial source before it can be
    // rewritten.
    hub.codeEditor = std::make_unique<CCodeEditor> (nullptr);
    module->AddInitialModuleSourceToEditor (hub.codeEditor.get(), nullptr, false);

    // Rewriting the constructor block clears the flag that asks for it.
    module->SetAllControlsNeedCodeUpdated (true);
    hub.undoManager.beginNewTransaction ("z-order");
    module->moduleTree.setProperty (CEditableModule::zOrderStart, "z-order undo start", &hub.undoManager);
    module->moduleTree.setProperty (CEditableModule::zOrderFinish, "z-order undo end", &hub.undoManager);
    // Still set, so first-time writes of the markers did not touch the constructor.
    EXPECT_TRUE (module->GetAllControlsNeedCodeUpdated());

    // Undo replays the two markers in reverse order, and that triggers the rewrite which clears
    // the flag.
    ASSERT_TRUE (hub.Undo());
    EXPECT_FALSE (module->GetAllControlsNeedCodeUpdated());

    // Raised again, because otherwise the flag cleared by the undo would let the redo check pass
    // on its own.
    module->SetAllControlsNeedCodeUpdated (true);
    ASSERT_TRUE (hub.Redo());
    EXPECT_FALSE (module->GetAllControlsNeedCodeUpdated());
}

TEST_F (ModulePropertiesTest, RefreshTimerRebuildsTheModuleRows)
{
    module->propertyPanelTree.setProperty (CEditableModule::idModuleName, "Renamed", nullptr);
    // One millisecond lets the pump reach the callback quickly. The timer stops itself after the
    // rebuild, and that is what the loop waits for.
    module->refreshTimer.startTimer (1);
    ASSERT_TRUE (PumpUntil ([this] { return ! module->refreshTimer.isTimerRunning(); }));

    // Still one section: the rebuild replaces the old rows instead of adding a second set. Row
    // pointers taken before it would be stale, so the row is looked up afresh.
    ASSERT_EQ (panel.getNumSections(), 1);
    EXPECT_EQ (panel.getSection (0)->GetNumRows(), 13);
    EXPECT_EQ (RowAs<CTextPropertyComponent> (0)->GetLabel().getText(), "Renamed");
}

// The list opens with two fixed entries, and the current value selects an entry by id.
TEST_F (ModulePropertiesTest, OverlayDropDownStartsWithNoOverlayAndBrowse)
{
    juce::Array<CPropertyComponentBase*> rows;
    // A random id that matches no overlay, so the selection falls back to entry 0.
    juce::Value value (juce::Uuid().toString());
    module->AddFancyButtonOverlaysToPropertyPanelWithoutButtonSkins (rows, value, "Overlay", "tip");
    ASSERT_EQ (rows.size(), 1);
    // The rows come back as raw pointers and are not added to a panel here, so the test takes
    // ownership.
    std::unique_ptr<CChoicePropertyComponent> row (dynamic_cast<CChoicePropertyComponent*> (rows[0]));
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->GetComboBox()->getNumItems(), 2);
    EXPECT_EQ (row->GetComboBox()->getItemText (0), "props.dropdown.noOverlay");
    EXPECT_EQ (row->GetComboBox()->getItemText (1), "props.dropdown.browse");
    EXPECT_EQ (row->getIndex(), 0);

    // Registered overlays follow, except one picked from a file on a control.
    juce::Image picture (juce::Image::ARGB, 4, 4, true);
    // A default-constructed Uuid is random, which makes these two distinct.
    const juce::Uuid first, second;
    module->RegisterResourceNameIDPair (first.toString(), "Arrow", "Overlay", &picture);
    // Registered with a lower-case kind, it still counts as an overlay and becomes entry 1 of
    // buttonOverlays. The "image" registration after it stays out of the drop-down.
    module->RegisterResourceNameIDPair (second.toString(), "Dot", "overlay", nullptr);
    module->RegisterResourceNameIDPair (juce::Uuid().toString(), "Other", "image", nullptr);
    // Marks "Dot" as picked from a file, which should keep it out of the list.
    module->buttonOverlays[1]->pickedFromFile = true;

    rows.clear();
    juce::Value chosen (first.toString());
    module->AddFancyButtonOverlaysToPropertyPanelWithoutButtonSkins (rows, chosen, "Overlay", "tip");
    std::unique_ptr<CChoicePropertyComponent> withOverlays (dynamic_cast<CChoicePropertyComponent*> (rows[0]));
    // The two fixed entries plus "Arrow", which therefore sits at index 2 and is selected because
    // the value holds its id.
    ASSERT_EQ (withOverlays->GetComboBox()->getNumItems(), 3);
    EXPECT_EQ (withOverlays->GetComboBox()->getItemText (2), "Arrow");
    EXPECT_EQ (withOverlays->getIndex(), 2);
}

//==============================================================================
namespace
{
// Builds an extra-file record in the stored form the module reads. Empty bytes leave the buffer
// property out altogether, which gives a record without data.
juce::ValueTree ResourceRecord (const juce::Uuid& id, const juce::String& name, int resType, const juce::String& bytes)
{
    juce::ValueTree record ("extra file");
    record.setProperty ("extra-file UUID", id.toString(), nullptr);
    record.setProperty ("extra-file file name", name, nullptr);
    record.setProperty ("extra-file restype", resType, nullptr);

    if (bytes.isNotEmpty())
        record.setProperty ("extra-file buffer", juce::MemoryBlock (bytes.toRawUTF8(), bytes.getNumBytesAsUTF8()),
                            nullptr);

    return record;
}
} // namespace

// Good records enter both the resource manager and the module's id list; a record without data or
// without a name enters neither. The second half checks that undo and redo of the tree keep both
// places in step.
TEST_F (ModulePropertiesTest, ExtraResourcesAreRegisteredByKindAndListedOnce)
{
    auto* resources = ResourceManager::GetInstance();
    const juce::Uuid audioId, dataId, imageId, emptyId, unnamedId;

    // The number is the stored resource type: the table below expects 5 to register as audio, 3 as
    // data and 1 as an image.
    auto audio = ResourceRecord (audioId, "hit.wav", 5, "RIFF");
    auto data = ResourceRecord (dataId, "table.bin", 3, "0123");
    auto image = ResourceRecord (imageId, "dot.png", 1, "PNG!");
    auto empty = ResourceRecord (emptyId, "none.bin", 2, {});
    auto unnamed = ResourceRecord (unnamedId, {}, 2, "data");
    auto nullId = ResourceRecord (juce::Uuid::null(), "null.bin", 2, "data");

    // The audio record appears twice on purpose: it must be listed once, although the second
    // registration takes another use of the resource.
    for (auto* record : { &audio, &audio, &data, &image, &empty, &unnamed, &nullId })
        module->RegisterResourcesForExtraResourceItem (*record, false);

    const std::tuple<juce::Uuid, int, const char*, const char*> registered[] = {
        { audioId, KRezAudio, "hit.wav", "audio" },
        { dataId, KRezData, "table.bin", "binary" },
        { imageId, KRezImage, "dot.png", "image" },
    };

    for (auto& [id, type, name, word] : registered)
    {
        auto* resource = resources->FindResource (id, false);
        ASSERT_NE (resource, nullptr) << name;
        EXPECT_EQ (resource->type, type);
        // The lookup by name and kind word has to lead back to the same id.
        EXPECT_EQ (module->GetRezID (name, word), id);
    }

    // The exact comparison also proves that the records without data, name or valid id were left
    // out.
    EXPECT_EQ (module->extraResourceIds, juce::StringArray (audioId.toString(), dataId.toString(), imageId.toString()));
    EXPECT_EQ (resources->FindResource (emptyId, false), nullptr);
    EXPECT_EQ (resources->FindResource (unnamedId, false), nullptr);
    resources->UnloadResource (audioId); // the use of the second registration

    // A record that an undo takes out of the module's resources leaves the list; redo brings it back.
    auto record = ResourceRecord (juce::Uuid(), "loop.wav", 5, "RIFFloop");
    const auto id = record.getProperty ("extra-file UUID").toString();
    hub.undoManager.beginNewTransaction ("add resource");
    // The tree change is undoable but the registration after it is not. Undo therefore has to
    // unregister the resource in response to the record leaving the tree.
    module->extraResourcesTree.appendChild (record, &hub.undoManager);
    module->RegisterResourcesForExtraResourceItem (record, false);
    ASSERT_TRUE (module->extraResourceIds.contains (id));

    ASSERT_TRUE (hub.Undo());
    EXPECT_FALSE (module->extraResourceIds.contains (id));
    EXPECT_EQ (resources->FindResource (juce::Uuid (id), false), nullptr);

    // The test does not register again here: the returning record must do that itself.
    ASSERT_TRUE (hub.Redo());
    EXPECT_TRUE (module->extraResourceIds.contains (id));
    EXPECT_NE (resources->FindResource (juce::Uuid (id), false), nullptr);
}

// A jar is read again when its file is newer than the write time stored in its record.
TEST_F (ModulePropertiesTest, JarRecordsWhoseFilesChangedAreReadAgain)
{
    hub.projectsFolder = home.GetFolder().getChildFile ("Projects");
    ASSERT_TRUE (hub.projectsFolder.createDirectory());

    // One fixed time serves all three files, so the offsets below are exact relative to each
    // other.
    const auto now = juce::Time::getCurrentTime();
    // Milliseconds added to the file's time to get the stored one. At -60000 the record is a
    // minute behind its file and must be read again; at 60000 it is ahead and keeps its data. A
    // minute is far more than file systems round off.
    const std::pair<const char*, juce::int64> files[] = { { "a.jar", -60000 },
                                                          { "b.jar", 60000 },
                                                          { "c.jar", -60000 } };

    for (auto& [name, storedOffset] : files)
    {
        auto file = hub.projectsFolder.getChildFile (name);
        ASSERT_TRUE (file.replaceWithText (juce::String ("new ") + name));
        file.setLastModificationTime (now);

        juce::ValueTree record ("extra file");
        record.setProperty ("extra-file file name", name, nullptr);
        record.setProperty ("extra-file mac abs path", file.getFullPathName(), nullptr);
        record.setProperty ("extra-file buffer", juce::MemoryBlock ("old", 3), nullptr);
        record.setProperty ("extra-file last write time",
                            (now + juce::RelativeTime::milliseconds (storedOffset)).toISO8601 (true), nullptr);
        module->extraJarFilesTree.appendChild (record, nullptr);
    }

    // The result counts the records read again, here a.jar and c.jar.
    EXPECT_EQ (module->RefreshJarDataFromExternalFilesIfNewer(), 2);

    auto bufferOf = [this] (int i)
    { return module->extraJarFilesTree.getChild (i).getProperty ("extra-file buffer").getBinaryData()->toString(); };

    EXPECT_EQ (bufferOf (0), "new a.jar");
    EXPECT_EQ (bufferOf (1), "old");
    EXPECT_EQ (bufferOf (2), "new c.jar");
    // Reading also brings the stored write time up to date, so a second pass finds nothing newer.
    EXPECT_EQ (module->RefreshJarDataFromExternalFilesIfNewer(), 0);
}

//==============================================================================
namespace
{
/** A designer control whose runtime part is a host component that loads skins. */
class SkinnedControl : public juce::Component, public KorvaleComponent, public CEditableControl
{
public:
    // The object serves as its own component for both bases, so the host part and the designer
    // part act on the same control.
    SkinnedControl (KorvaleObjects* objects, CGlobalsServer* server, const juce::Uuid& defaultSkin)
        : KorvaleComponent (objects, this), CEditableControl (this, server, kControlTypeKnob),
          defaultSkinID (defaultSkin.toString())
    {
    }

    void handleAsyncUpdate() override { KorvaleComponent::handleAsyncUpdate(); }
    // The skin a control falls back to while its own is being replaced.
    juce::String GetDefaultSkinID() const override { return defaultSkinID; }

    /** The id of the skin the host component shows. */
    juce::Uuid ShownSkin() const { return KorvaleComponent::skin.skinID; }

    juce::String defaultSkinID;
};

/** Stores a skin tree in the resource manager under the id. */
void StoreSkin (const juce::Uuid& id, const juce::String& name)
{
    // The smallest skin the tests need: an id, a name, a type and an empty section list.
    juce::ValueTree tree ("skin");
    tree.setProperty ("ID", id.toString(), nullptr);
    tree.setProperty ("Name", name, nullptr);
    tree.setProperty ("Type", "knob", nullptr);
    tree.appendChild (juce::ValueTree ("Sections"), nullptr);

    juce::MemoryBlock block;
    juce::MemoryOutputStream stream (block, false);
    tree.writeToStream (stream);
    // Flushing trims the block to the bytes written. Without it the stored data could carry spare
    // capacity at its end.
    stream.flush();
    ResourceManager::GetInstance()->AddResource (id, KRezSkin, &block);
}

class SkinReplacementTest : public DesignerDocumentTest
{
protected:
    // The four skins are stored first, so the controls can load any of them by id.
    SkinReplacementTest()
    {
        for (auto* id : { &defaultSkin, &edited, &other, &replacement })
            StoreSkin (*id, id->toString());
    }

    ~SkinReplacementTest() override
    {
        // The controls and library skins go before the resource manager that holds the skin data.
        hub.module.reset();
        module = nullptr;
        hub.builtInSkins.clear();
        hub.userSkins.clear();
        ResourceManager::DeleteInstance();
    }

    /** A control on the module that shows the skin named by the text. */
    SkinnedControl* AddSkinned (const juce::String& skinText)
    {
        // The module's control array takes ownership. The host objects and the server both come
        // from the hub.
        auto* control = new SkinnedControl (&hub.objects, &hub, defaultSkin);
        module->controls.add (control);
        control->controlTree.setProperty (CEditableControl::skin, skinText, nullptr);
        // Parsing an id ignores letter case, so an upper-case text loads the same skin while the
        // tree keeps the text as given. The tests below use this to tell text matches from id
        // matches.
        juce::Uuid id (skinText);
        control->LoadSkin (id);
        return control;
    }

    const juce::Uuid defaultSkin, edited, other, replacement;
};
} // namespace

// A replacement has two phases: preparing moves the matching controls to their default skin and
// remembers them, completing loads their own skin again.
TEST_F (SkinReplacementTest, ControlsOfTheEditedSkinShowTheDefaultUntilTheReplacementCompletes)
{
    auto* exact = AddSkinned (edited.toString());
    auto* otherCase = AddSkinned (edited.toString().toUpperCase());
    auto* unrelated = AddSkinned (other.toString());
    ASSERT_EQ (exact->ShownSkin(), edited);
    ASSERT_EQ (otherCase->ShownSkin(), edited);

    // An empty id starts nothing.
    module->PrepForSkinReplacement ({});
    EXPECT_TRUE (module->pendingSkinReplacements.isEmpty());
    EXPECT_TRUE (module->replacedSkinID.isEmpty());

    hub.PrepForSkinReplacement (edited.toString());
    EXPECT_EQ (exact->ShownSkin(), defaultSkin);
    EXPECT_EQ (otherCase->ShownSkin(), edited); // the text differs in case
    EXPECT_EQ (unrelated->ShownSkin(), other);
    ASSERT_EQ (module->pendingSkinReplacements.size(), 1);
    // The control has several bases, so its address is converted to the base pointer type that the
    // list holds.
    EXPECT_EQ (module->pendingSkinReplacements[0], static_cast<CEditableControl*> (exact));
    // The document keeps the edited skin's id during the swap, and completing returns the control
    // to that id.
    EXPECT_EQ (exact->controlTree.getProperty (CEditableControl::skin).toString(), edited.toString());

    hub.OnSkinReplacementComplete();
    EXPECT_EQ (exact->ShownSkin(), edited);
    EXPECT_TRUE (module->pendingSkinReplacements.isEmpty());
    EXPECT_TRUE (module->replacedSkinID.isEmpty());

    // Without a pending replacement completing changes nothing.
    module->pendingSkinReplacements.add (unrelated);
    // With no replaced id set, the call just empties the list, and the control added by hand keeps
    // its skin.
    module->OnSkinReplacementComplete();
    EXPECT_TRUE (module->pendingSkinReplacements.isEmpty());
    EXPECT_EQ (unrelated->ShownSkin(), other);
}

// Here ids are matched regardless of letter case, unlike in the preparing step, and controls kept
// for undo are included so that restoring one does not bring back the old skin.
TEST_F (SkinReplacementTest, ReplaceSkinRepointsLiveAndDeletedControlsWithoutUndo)
{
    auto* exact = AddSkinned (edited.toString());
    auto* otherCase = AddSkinned (edited.toString().toUpperCase());
    auto* unrelated = AddSkinned (other.toString());
    auto* deleted = AddSkinned (edited.toString());
    // Passing false keeps the object alive while it moves to the deleted list, which then owns it.
    module->controls.removeObject (deleted, false);
    module->deletedControls.add (deleted);
    // Cleared so that any step found afterwards must come from ReplaceSkin.
    hub.undoManager.clearUndoHistory();

    SkinObj newSkin;
    newSkin.skinID = replacement;
    module->ReplaceSkin (edited, newSkin);

    for (auto* control : { (CEditableControl*) exact, (CEditableControl*) otherCase, (CEditableControl*) deleted })
        EXPECT_EQ (control->GetSkinUUID(), replacement.toString());

    EXPECT_EQ (unrelated->GetSkinUUID(), other.toString());
    EXPECT_FALSE (hub.undoManager.canUndo());
    // Suspension and grouping must both be lifted by the time the call returns, or later edits
    // would go unrecorded or join one step.
    EXPECT_FALSE (hub.IsUndoSuspended());
    EXPECT_FALSE (hub.AreTransactionsGrouped());
    // The id was assigned by hand without loading the skin, so it is cleared before the object is
    // destroyed.
    newSkin.skinID = juce::Uuid::null();
}

TEST_F (SkinReplacementTest, ThumbnailsComeFromTheLibrariesAndNamesFromTheProject)
{
    // Skins and thumbnails are parallel arrays, so both are appended together and the index of a
    // skin finds its picture.
    auto addSkin = [] (juce::OwnedArray<SkinObj>& skins, juce::OwnedArray<juce::Image>& thumbnails,
                       const juce::Uuid& id, int width)
    {
        skins.add (new SkinObj())->skinID = id;
        thumbnails.add (new juce::Image (juce::Image::ARGB, width, 1, true));
    };

    addSkin (hub.builtInSkins, hub.builtInThumbnails, other, 1);
    addSkin (hub.builtInSkins, hub.builtInThumbnails, edited, 2);
    addSkin (hub.userSkins, hub.userThumbnails, edited, 3);
    addSkin (hub.userSkins, hub.userThumbnails, replacement, 4);

    // This id is in both libraries, at index 1 of the built-in one and index 0 of the user's, so
    // the result shows which is searched first.
    EXPECT_EQ (hub.GetThumbnailForSkin (edited), hub.builtInThumbnails[1]); // built-in wins
    EXPECT_EQ (module->GetThumbnailForSkin (replacement), hub.userThumbnails[1]);
    // A fresh random id is in neither library and gives null.
    EXPECT_EQ (module->GetThumbnailForSkin (juce::Uuid()), nullptr);

    for (auto* skins : { &hub.builtInSkins, &hub.userSkins })
        for (auto* skinObject : *skins)
            skinObject->skinID = juce::Uuid::null();

    // A module created without a server has no libraries to search and answers null.
    CEditableModule alone (&hub.objects, nullptr);
    EXPECT_EQ (alone.GetThumbnailForSkin (edited), nullptr);

    // Local names are keyed by the id's text; an id without an entry gives an empty name.
    module->localSkinNames.set (edited.toString(), "Brushed Steel");
    EXPECT_EQ (module->GetLocalSkinName (edited), "Brushed Steel");
    EXPECT_EQ (module->GetLocalSkinName (other), "");
}
