/*
 * Drives the module's resource, jar, Java, background and extra-skin dialogs from opening to
 * closing, then checks the module's own jar and resource queries. A test seeds the module's value
 * trees, opens a dialog by its row id, presses buttons with file picks and answers queued
 * beforehand, and reads the outcome from the trees, the undo names and the hub. Clicks and
 * closings travel as messages, so the message loop must be pumped before a result is read. A
 * second click on the same row uses the same dialog object again, so references taken once stay in
 * use.
 */
#include "assets/ExtraJarFiles.h"
#include "assets/ExtraSkinsDlg.h"
#include "assets/NewResourcesDlg.h"
#include "build_run/ModuleBuilder.h"
#include "components/ResourceManager.h"
#include "designer_ui/mdLookAndFeel.h"
#include "designer_ui/mdUtilities.h"
#include "support/DesignerDocumentTest.h"
#include "support/MessagePump.h"

using R = TExtraFileRecord;

namespace
{
/** The module's dialogs, opened from their rows and ended by their own buttons. */
class ModuleDialogsTest : public DesignerDocumentTest
{
protected:
    ModuleDialogsTest()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        // The mappings object passes to JUCE, which deletes it. Keys without an entry translate to
        // themselves, so tests compare against translate() of the key. The one entry given
        // contains %FILE_NAME%, which lets a test see the file's name inside the question.
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings ("language: test\n"
                                        "\"resource file exists.body\" = \"%FILE_NAME% is there\"\n",
                                        false));

        // What building the module recorded is not the dialogs' business.
        hub.undoManager.clearUndoHistory();
    }

    ~ModuleDialogsTest() override
    {
        // The order matters: open dialogs are cancelled first and the loop is pumped, because
        // their end is reported by message and must reach a module that still exists.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        PumpFor (10);
        hub.module.reset();
        module = nullptr;
        // Goes after the module, whose teardown still unloads its extra resources through this
        // manager.
        ResourceManager::DeleteInstance();
        // JUCE keeps a bare pointer to the default look and feel, so it is withdrawn here, before
        // the member it points to is destroyed.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    CModuleDesignerLookAndFeel lookAndFeel;

    // Nothing creates this folder until WriteFile runs, so a test that picks the folder itself has
    // to write a file first.
    juce::File Folder() const { return home.GetFolder().getChildFile ("picked"); }

    // The name may hold a subfolder, as in "sub/WAVE.png"; the missing parent folders are made
    // before the bytes are written.
    juce::File WriteFile (const juce::String& name, const juce::MemoryBlock& bytes) const
    {
        auto file = Folder().getChildFile (name);
        file.getParentDirectory().createDirectory();
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

    // Writes the UTF-8 bytes without a terminating zero, so the file is exactly as long as its
    // text.
    juce::File WriteText (const juce::String& name, const juce::String& text) const
    {
        return WriteFile (name, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }

    // Encodes a cleared 4 by 3 image in memory, giving bytes that a PNG decoder really accepts.
    static juce::MemoryBlock PngBytes()
    {
        juce::Image image (juce::Image::ARGB, 4, 3, true);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        return out.getMemoryBlock();
    }

    // Encodes 64 silent mono samples of 16 bits, 128 bytes of sound behind a proper header.
    static juce::MemoryBlock WavBytes()
    {
        auto out = std::make_unique<juce::MemoryOutputStream>();
        // The writer takes over the stream and deletes it with itself, so a plain pointer is kept
        // for reading the result.
        auto* stream = out.get();
        juce::MemoryBlock bytes;
        {
            std::unique_ptr<juce::AudioFormatWriter> writer (
                juce::WavAudioFormat().createWriterFor (out.release(), 48000.0, 1, 16, {}, 0));
            juce::AudioBuffer<float> buffer (1, 64);
            buffer.clear();
            writer->writeFromAudioSampleBuffer (buffer, 0, 64);
            // Flushing brings the header into line with the samples written. The copy must then be
            // taken inside this scope, since the stream is gone once the writer is.
            writer->flush();
            bytes = stream->getMemoryBlock();
        }
        return bytes;
    }

    // Calls the module's handler directly with no component, so the row id alone decides which
    // dialog opens.
    void Click (juce::Uuid rowId) { module->OnButtonComponentClicked (nullptr, rowId); }

    /** Clicks a button as the user would; the click arrives a message later. */
    static void Trigger (juce::Button& button)
    {
        button.triggerClick();
        PumpFor (20);
    }

    /** Presses a dialog button and waits for the dialog's end to reach the module. */
    static void Press (juce::Button& button, juce::Component& dialog)
    {
        // The dialog object has to survive its own closing, because the wait keeps asking it
        // whether it is showing. The last pump leaves time for the callback that follows the
        // closing.
        Trigger (button);
        PumpUntil ([&dialog] { return ! dialog.isShowing(); }, 3000);
        PumpFor (20);
    }

    // A record without a file name yields an empty string instead of being skipped, so unnamed
    // records can be seen in the expected lists.
    static juce::StringArray Names (const juce::ValueTree& list)
    {
        juce::StringArray names;

        for (auto record : list)
            names.add (record[R::fileName].toString());

        return names;
    }

    /** An extra-file record of a file of the module's list. */
    static juce::ValueTree Record (const juce::String& name, int kind, const juce::String& bytes = "data")
    {
        // The file name serves as the tree's type as well as its name property. Every call draws a
        // new id.
        juce::ValueTree record (name);
        record.setProperty (R::fileName, name, nullptr);
        record.setProperty (R::uuid, juce::Uuid().toString(), nullptr);
        // A fixed text that does not follow the bytes; the table is expected to show it as stored.
        record.setProperty (R::size, "4 bytes", nullptr);

        // A negative kind leaves the property out altogether, which is how the jar and Java
        // records are made.
        if (kind >= 0)
            record.setProperty (R::resType, kind, nullptr);

        // The length is counted in characters, so the contents passed in have to be plain ASCII.
        record.setProperty (R::buffer, juce::var (juce::MemoryBlock (bytes.toRawUTF8(), bytes.length())), nullptr);
        return record;
    }
};
} // namespace

//==============================================================================
TEST_F (ModuleDialogsTest, ResourcesDialogShowsTheListAndKeepsItUntilOK)
{
    // Types 1 and 5 are pictures and sounds; anything else, or nothing, is binary data.
    for (auto kind : { 1, 5, 0, 2, -1 })
        module->extraResourcesTree.appendChild (Record ("r" + juce::String (kind), kind), nullptr);

    Click (module->extraResourcesButtonID);
    ASSERT_NE (module->extraResourcesDialog, nullptr);
    auto& dialog = *module->extraResourcesDialog;
    ASSERT_TRUE (dialog.isShowing());
    EXPECT_EQ (dialog.getWidth(), 597);
    EXPECT_EQ (dialog.getHeight(), 470);

    const char* types[] = { "rez.Image", "rez.Audio", "rez.Binary", "rez.Binary", "rez.Binary" };

    // Row i belongs to the i-th kind seeded above: 1 gives the image label, 5 the audio label, and
    // 0, 2 and the record without a kind all give the binary one.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (dialog.table.model.GetItemText (i, 2), juce::translate (types[i])) << i;

    EXPECT_EQ (dialog.table.model.GetItemText (0, 3), "4 bytes");

    // Removed in the dialog, the record stays in the module until OK; Cancel forgets it.
    dialog.table.model.selectedRowId = dialog.table.model.rows[0]->id;
    // Delete acts on the row whose id was just put into selectedRowId. Only the dialog's working
    // list shrinks, to 4, while the module still holds 5.
    Trigger (dialog.deleteButton);
    EXPECT_EQ (dialog.workingList.getNumChildren(), 4);
    EXPECT_EQ (module->extraResourcesTree.getNumChildren(), 5);
    Press (dialog.cancelButton, dialog);
    EXPECT_EQ (module->extraResourcesTree.getNumChildren(), 5);
    EXPECT_TRUE (hub.GetUndoNames().isEmpty());

    // Opened again, the table shows the module's list, not the cancelled edit.
    Click (module->extraResourcesButtonID);
    EXPECT_EQ (dialog.table.model.rows.size(), 5);
    Press (dialog.cancelButton, dialog);
}

// A picture needs both a fitting extension, in either case, and bytes that decode: PNG bytes under
// "noextension" and text under "text-named.png" both end up binary. Sound is recognised by content
// alone, so the same WAV bytes are audio even when the name ends in .dat.
TEST_F (ModuleDialogsTest, ResourceFilesAreClassifiedByTheirBytes)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        int kind;
    };

    // The explicit lengths, 13 and 8, leave out the literals' terminating zeros.
    const Case cases[] = {
        { "picture.png", PngBytes(), CNewResourcesDlg::kImage },
        { "Picture.PNG", PngBytes(), CNewResourcesDlg::kImage },
        { "sound.wav", WavBytes(), CNewResourcesDlg::kAudio },
        { "sound-named.dat", WavBytes(), CNewResourcesDlg::kAudio },
        { "text-named.png", juce::MemoryBlock ("not a picture", 13), CNewResourcesDlg::kBinary },
        { "noextension", PngBytes(), CNewResourcesDlg::kBinary },
        { "table.csv", juce::MemoryBlock ("a,b\n1,2\n", 8), CNewResourcesDlg::kBinary },
    };

    for (auto& c : cases)
        EXPECT_EQ (CNewResourcesDlg::ClassifyFile (WriteFile (c.name, c.bytes)), c.kind) << c.name;
}

TEST_F (ModuleDialogsTest, ResourcesAddedAndRemovedAreOneUndoStep)
{
    auto kept = Record ("kept.bin", 2);
    auto dropped = Record ("dropped.bin", 2);
    module->extraResourcesTree.appendChild (kept, nullptr);
    module->extraResourcesTree.appendChild (dropped, nullptr);
    // Registers the id of the record to be removed, so that the later check for its absence has
    // something to prove.
    module->extraResourceIds.add (dropped[R::uuid].toString());

    Click (module->extraResourcesButtonID);
    auto& dialog = *module->extraResourcesDialog;

    // Two files in one pick, one of them a folder; then one of the same name, refused at the question.
    auto picture = WriteFile ("wave.png", PngBytes());
    // Picks and answers are queued before the click, as the click itself consumes them. The folder
    // in the pick adds no row.
    responder.PushFiles ({ picture, Folder() });
    Trigger (dialog.addButton);
    // "WAVE.png" clashes with "wave.png" because names are compared without regard to case. The
    // file lies in a subfolder so that it can exist beside the first on any file system.
    responder.PushFiles ({ WriteFile ("sub/WAVE.png", PngBytes()) });
    responder.PushButton (juce::translate ("no"));
    Trigger (dialog.addButton);
    // Two seeded rows and one accepted picture make 3; the folder and the refused duplicate add
    // none.
    ASSERT_EQ (dialog.table.model.rows.size(), 3);
    EXPECT_TRUE (responder.GetLastRequest().message.contains ("WAVE.png"));

    // A row carries the id of its record, so the record's uuid is enough to select it.
    dialog.table.model.selectedRowId = juce::Uuid (dropped[R::uuid].toString());
    Trigger (dialog.deleteButton);
    Press (dialog.okButton, dialog);

    ASSERT_EQ (Names (module->extraResourcesTree), juce::StringArray ({ "kept.bin", "wave.png" }));
    // Survivors keep their places and new files follow, so the picture stands at index 1, behind
    // "kept.bin".
    auto added = module->extraResourcesTree.getChild (1);
    EXPECT_EQ ((int) added[R::resType], CNewResourcesDlg::kImage);
    EXPECT_EQ (added[R::macAbsPath].toString(), picture.getFullPathName());
    EXPECT_EQ (added[R::buffer].getBinaryData()->getSize(), picture.getSize());
    // OK also brings the id list and the resource manager up to date: the dropped id leaves the
    // list, the new one enters it, and the new picture can be found in the manager.
    EXPECT_FALSE (module->extraResourceIds.contains (dropped[R::uuid].toString()));
    EXPECT_TRUE (module->extraResourceIds.contains (added[R::uuid].toString()));
    EXPECT_NE (ResourceManager::GetInstance()->FindResource (juce::Uuid (added[R::uuid].toString()), false), nullptr);
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ({ juce::translate ("undo.editExtraResources") }));
    EXPECT_TRUE (hub.projectDirty);

    // One undo reverses the addition and the removal together, putting "dropped.bin" back at its
    // old index.
    EXPECT_TRUE (hub.Undo());
    EXPECT_EQ (Names (module->extraResourcesTree), juce::StringArray ({ "kept.bin", "dropped.bin" }));
}

TEST_F (ModuleDialogsTest, JarListTakesTheDialogsOrderAsOneStep)
{
    module->extraJarFilesTree.appendChild (Record ("old.jar", -1), nullptr);
    auto unnamed = Record ("x", -1);
    // Leaves a record that has an id and bytes but no name, the case the dialog must carry along
    // without showing it.
    unnamed.removeProperty (R::fileName, nullptr);
    module->extraJarFilesTree.appendChild (unnamed, nullptr);

    Click (module->jarFilesButtonID);
    ASSERT_NE (module->jarFilesDialog, nullptr);
    auto& dialog = *module->jarFilesDialog;
    EXPECT_EQ (dialog.getWidth(), 307);
    EXPECT_EQ (dialog.getHeight(), 304);
    EXPECT_EQ (dialog.listBox.GetModel()->rows.size(), 1); // a record without a name gets no row

    // OK without an edit changes nothing.
    Press (dialog.okButton, dialog);
    EXPECT_TRUE (hub.GetUndoNames().isEmpty());

    Click (module->jarFilesButtonID);
    auto a = WriteText ("a.jar", "AAAA");
    auto b = WriteText ("b.jar", "BB");
    // Of the four picks two are taken. The folder is skipped, and OLD.JAR matches "old.jar", which
    // is still listed because its deletion comes later.
    responder.PushFiles ({ a, Folder(), WriteText ("sub/OLD.JAR", "dup"), b });
    Trigger (dialog.addButton);
    // The folder remembered is the one holding a.jar and b.jar, although one of the picks came
    // from "sub".
    EXPECT_EQ (hub.GetLastCustomJarFilesFolder(), Folder().getFullPathName());
    // Row 0 is "old.jar", the first record with a name.
    dialog.listBox.selectRow (0);
    Trigger (dialog.deleteButton);
    Press (dialog.okButton, dialog);

    // The whole working list comes back, the unnamed record with it.
    EXPECT_EQ (Names (module->extraJarFilesTree), juce::StringArray ({ "", "a.jar", "b.jar" }));
    EXPECT_EQ (module->extraJarFilesTree.getChild (1)[R::buffer].getBinaryData()->toString(), "AAAA");
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ({ juce::translate ("undo.editJarList") }));
    EXPECT_TRUE (hub.Undo());
    // Undo restores both records in their first order, with the unnamed one last again.
    EXPECT_EQ (Names (module->extraJarFilesTree), juce::StringArray ({ "old.jar", "" }));

    // Cancel after a deletion leaves the list as it was.
    Click (module->jarFilesButtonID);
    dialog.listBox.selectRow (0);
    Trigger (dialog.deleteButton);
    Press (dialog.cancelButton, dialog);
    EXPECT_EQ (Names (module->extraJarFilesTree), juce::StringArray ({ "old.jar", "" }));
}

TEST_F (ModuleDialogsTest, JavaListKeepsSurvivorsInPlaceAndAppendsNewFiles)
{
    auto first = Record ("First.java", -1, "class First {}");
    auto second = Record ("Second.java", -1, "class Second {}");
    module->extraJavaFilesTree.appendChild (first, nullptr);
    module->extraJavaFilesTree.appendChild (second, nullptr);
    // Holds an edited text under the record's id, different from the bytes stored in the record,
    // so the undo check can tell which of the two came back.
    hub.extraJavaTexts.set (first[R::uuid].toString(), "class First { int edited; }");

    Click (module->javaFilesButtonID);
    auto& dialog = *module->javaFilesDialog;
    responder.PushFiles ({ WriteText ("Third.java", "class Third {}") });
    Trigger (dialog.addButton);
    EXPECT_EQ (responder.GetLastRequest().filePatterns, "*.java");
    // First.java is deleted after Third.java was added, so a single OK has to deal with a removal
    // and an addition.
    dialog.listBox.selectRow (0);
    Trigger (dialog.deleteButton);
    Press (dialog.okButton, dialog);

    EXPECT_EQ (Names (module->extraJavaFilesTree), juce::StringArray ({ "Second.java", "Third.java" }));
    // The hub is told once for the whole edit, with the names before and after it, rather than
    // once per file.
    ASSERT_EQ (hub.javaFileUpdates.size(), 1);
    EXPECT_EQ (hub.javaFileUpdates[0], "First.java,Second.java -> Second.java,Third.java");
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ({ juce::translate ("undo.editJavaList") }));

    // The removed file comes back with the text its editor held.
    EXPECT_TRUE (hub.Undo());
    ASSERT_EQ (Names (module->extraJavaFilesTree), juce::StringArray ({ "First.java", "Second.java" }));
    EXPECT_EQ (module->extraJavaFilesTree.getChild (0)[R::buffer].getBinaryData()->toString(),
               "class First { int edited; }");
}

TEST_F (ModuleDialogsTest, BackgroundDialogRecordsTheNetChangeAsOneStep)
{
    module->moduleTree.setProperty (CEditableModule::idSkin, "custom", nullptr);
    // The stray "#" and "x" are deliberate: dropping them leaves the eight digits ff102030.
    module->moduleTree.setProperty (CEditableModule::backgroundColor, "#ff10x2030", nullptr);
    hub.undoManager.clearUndoHistory();
    Click (module->backgroundButtonID);
    ASSERT_NE (module->backgroundDialog, nullptr);
    auto& dialog = *module->backgroundDialog;

    // Seeded from the document: image mode, the colour with the other characters skipped.
    EXPECT_TRUE (dialog.imageChoice.getToggleState());
    EXPECT_FALSE (dialog.colourButton.isEnabled());
    EXPECT_EQ (dialog.currentColour.getARGB(), 0xff102030u);
    EXPECT_FALSE (dialog.newScrewsChoice.isVisible());
    EXPECT_FALSE (dialog.wornScrewsChoice.isVisible());
    // Undo is held off while the dialog is open, so that previews can write to the document
    // without leaving steps behind.
    EXPECT_TRUE (hub.IsUndoSuspended());

    // Switched to colour mode and given a colour: previewed at once, without undo.
    Trigger (dialog.colourChoice);
    PumpFor (10);
    // The selector reports its change by message, so the loop is pumped before the document is
    // read.
    dialog.colourSelector.setCurrentColour (juce::Colour (0xff405060));
    PumpFor (20);
    // The preview goes straight into the module's tree: colour mode stores the "default" skin, and
    // the colour becomes eight lower-case hex digits.
    EXPECT_EQ (module->moduleTree[CEditableModule::idSkin].toString(), "default");
    EXPECT_EQ (module->moduleTree[CEditableModule::backgroundColor].toString(), "ff405060");
    EXPECT_TRUE (hub.GetUndoNames().isEmpty());

    auto* window = dialog.findParentComponentOfClass<juce::DialogWindow>();
    ASSERT_NE (window, nullptr);
    // Ending the window's modal state is what closes this dialog. The pump after it lets the
    // module lift the suspension and record the difference between opening and closing as one
    // step.
    window->exitModalState (0);
    PumpFor (20);
    EXPECT_FALSE (hub.IsUndoSuspended());
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ({ juce::translate ("module.background") }));

    EXPECT_TRUE (hub.Undo());
    EXPECT_EQ (module->moduleTree[CEditableModule::idSkin].toString(), "custom");
    // Compares the colour that is read, not its text, so the check does not depend on how the
    // restored value is spelled.
    EXPECT_EQ (CEditableModule::ReadBackgroundColour (module->moduleTree[CEditableModule::backgroundColor]),
               juce::Colour (0xff102030));

    // Screws switched off and on again: the background is as it was, nothing is recorded.
    hub.undoManager.clearUndoHistory();
    Click (module->backgroundButtonID);
    Trigger (dialog.screwsSwitch);
    PumpFor (10);
    Trigger (dialog.screwsSwitch);
    PumpFor (10);
    dialog.findParentComponentOfClass<juce::DialogWindow>()->exitModalState (0);
    PumpFor (20);
    EXPECT_TRUE (hub.GetUndoNames().isEmpty());
}

TEST_F (ModuleDialogsTest, ExtraSkinsAreListedByKindAndRebuiltOnlyWhenChanged)
{
    struct Entry
    {
        const char* type;
        // Translation key of the kind shown in the table; an empty key means the cell stays blank.
        const char* shownKey;
    };

    // The mixed case is intended: "KNOB" and "Dial-Ring" must be recognised like their lower-case
    // forms, while "wobbler" matches no kind.
    const Entry entries[] = { { "KNOB", "knob" },
                              { "Dial-Ring", "knob ring" },
                              { "jack", "mono jack" },
                              { "polyjack", "poly jack" },
                              { "wobbler", "" } };

    for (auto& e : entries)
    {
        juce::Uuid id;
        juce::ValueTree entry (id.toString());
        entry.setProperty ("skin ID", id.toString(), nullptr);
        entry.setProperty ("skin name", juce::String ("skin ") + e.type, nullptr);
        entry.setProperty ("skin type", e.type, nullptr);
        module->extraSkinsTree.appendChild (entry, nullptr);
    }

    Click (module->extraSkinsButtonID);
    ASSERT_NE (module->extraSkinsDialog, nullptr);
    auto& dialog = *module->extraSkinsDialog;
    EXPECT_EQ (dialog.getWidth(), 597);
    EXPECT_EQ (dialog.getHeight(), 470);

    for (int i = 0; i < 5; ++i)
    {
        auto key = juce::String (entries[i].shownKey);
        EXPECT_EQ (dialog.table.model.GetItemText (i, ExtraSkinsDlg::kindColumn),
                   key.isEmpty() ? juce::String() : juce::translate (key))
            << i;
    }

    // Only the unknown type differs from what it is stored as; the rest compare equal ignoring case.
    EXPECT_EQ (dialog.GetItemSkinType (0), "knob");
    EXPECT_EQ (dialog.GetItemSkinType (4), "");

    // Unchanged but for the case of a name: nothing is recorded.
    dialog.table.model.GetCell (0, ExtraSkinsDlg::nameColumn)->text = "SKIN KNOB";
    // The dialog reads "wobbler" as an empty type, which would count as a change on OK. Emptying
    // the stored type removes that difference and leaves only the case of a name to compare.
    module->extraSkinsTree.getChild (4).setProperty ("skin type", "", nullptr);
    Press (dialog.okButton, dialog);
    EXPECT_TRUE (hub.GetUndoNames().isEmpty());

    // One row removed: the list is rebuilt from the table as one step.
    Click (module->extraSkinsButtonID);
    // Row 1 is the "Dial-Ring" entry. With it gone, "jack" moves up from index 2 to index 1.
    dialog.table.selectRow (1);
    Trigger (dialog.deleteButton);
    Press (dialog.okButton, dialog);
    ASSERT_EQ (module->extraSkinsTree.getNumChildren(), 4);
    EXPECT_EQ (module->extraSkinsTree.getChild (1)["skin type"].toString(), "jack");
    EXPECT_FALSE (module->extraSkinsTree.getChild (1).getChildWithName ("resources").isValid());
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ({ juce::translate ("extraSkins.undo") }));
    EXPECT_TRUE (hub.Undo());
    EXPECT_EQ (module->extraSkinsTree.getNumChildren(), 5);
}

TEST_F (ModuleDialogsTest, KindPopupOffersEveryKindAndAKindChangeClearsTheName)
{
    Click (module->extraSkinsButtonID);
    auto& dialog = *module->extraSkinsDialog;
    Trigger (dialog.addButton);
    ASSERT_EQ (dialog.table.model.rows.size(), 1);
    // A new row has no kind yet and shows the prompt to choose one.
    EXPECT_EQ (dialog.table.model.GetItemText (0, ExtraSkinsDlg::kindColumn), juce::translate ("chooseSkinType"));

    juce::Array<COruTableListBox::TTextDropdownInfo> choices;
    dialog.table.FillTextDropdown (choices, 0, ExtraSkinsDlg::kindColumn);
    ASSERT_EQ (choices.size(), 15);
    EXPECT_EQ (choices[11].text, juce::translate ("horizontal slider"));

    // Chose "horizontal slider": stored as its type; a name chosen, then another kind empties it.
    dialog.table.editRow = 0;
    dialog.table.editColumnId = ExtraSkinsDlg::kindColumn;
    dialog.table.textChoices = choices;
    // The popup reports the id of a choice, not its index, hence choices[11].id.
    dialog.table.OnTextPopupFinished (choices[11].id);
    EXPECT_EQ (dialog.GetItemSkinType (0), "horiz-slider");
    dialog.table.model.SetItemInfo (0, ExtraSkinsDlg::nameColumn, "Fader", juce::Uuid());
    // Choosing the kind the row already has keeps the name "Fader"; only the different kind at
    // index 4 empties it.
    dialog.table.OnTextPopupFinished (choices[11].id);
    EXPECT_EQ (dialog.table.model.GetItemText (0, ExtraSkinsDlg::nameColumn), "Fader");
    dialog.table.OnTextPopupFinished (choices[4].id);
    EXPECT_EQ (dialog.table.model.GetItemText (0, ExtraSkinsDlg::nameColumn), "");
    Press (dialog.cancelButton, dialog);
}

//==============================================================================
TEST_F (ModuleDialogsTest, JarDataIsTheBuiltJarThenTheExtraJarsInOrder)
{
    module->moduleTree.setProperty (CEditableModule::className, "Wobbler", nullptr);
    module->extraJarFilesTree.appendChild (Record ("one.jar", -1, "ONE"), nullptr);
    module->extraJarFilesTree.appendChild (Record ("two.jar", -1, "TWO"), nullptr);
    // The module's own jar counts even before it is built: 1 + 2 extra jars = 3, with valid
    // indexes 0 to 2.
    ASSERT_EQ (module->NumJarFiles(), 3);

    juce::ValueTree jarData ("jarData");

    for (auto outside : { -1, 3 })
        EXPECT_FALSE (module->GetJarData (outside, jarData, "bytes")) << outside;

    // Before a build there is no module jar to carry.
    EXPECT_FALSE (module->GetJarData (0, jarData, "bytes"));
    // A failed call must leave the target tree untouched, not store an empty block.
    EXPECT_FALSE (jarData.hasProperty ("bytes"));

    // A file written at the path the builder names stands in for a real build.
    const juce::File jar (CModuleBuilder (&hub).GetModuleJarFileFullPathName());
    ASSERT_TRUE (jar.replaceWithText ("PK built"));
    EXPECT_TRUE (module->GetJarData (0, jarData, "bytes"));
    EXPECT_EQ (jarData["bytes"].getBinaryData()->toString(), "PK built");
    // Index 0 is the module's jar, so index 2 is the second extra jar, "TWO". It replaces the
    // bytes stored under the same property by the call before.
    EXPECT_TRUE (module->GetJarData (2, jarData, "bytes"));
    EXPECT_EQ (jarData["bytes"].getBinaryData()->toString(), "TWO");
    // A jar left at this path would break the check for a module not yet built the next time the
    // test met it.
    jar.deleteFile();
}

TEST_F (ModuleDialogsTest, ExtraJarCopiesStayInTheirFolder)
{
    auto folder = home.GetFolder().getChildFile ("build");
    folder.createDirectory();

    // Names come from project files: none may reach beyond the folder.
    for (auto name : { "lib.jar", "../escape.jar", "sub/dir.jar", "/tmp/abs.jar" })
        module->extraJarFilesTree.appendChild (Record (name, -1, "JAR"), nullptr);

    // Index 4, a record with a name but no bytes.
    module->extraJarFilesTree.appendChild (Record ("empty.jar", -1, ""), nullptr);
    // An older file of the same name must be overwritten, so copy 0 has to read "JAR" and not
    // "stale".
    folder.getChildFile ("lib.jar").replaceWithText ("stale");

    for (int i = 0; i < 4; ++i)
    {
        // This index counts the extra jars alone, so 0 is "lib.jar"; GetJarData gives index 0 to
        // the module's own jar.
        const juce::File copy (module->CopyExtraJarFile (i, folder.getFullPathName()));
        ASSERT_EQ (copy.getParentDirectory(), folder) << i;
        EXPECT_EQ (copy.loadFileAsString(), "JAR") << i;
    }

    // An empty path reports that nothing was copied: here for a record without bytes, then for an
    // index past the end, then for a target that is a file instead of a folder.
    EXPECT_EQ (module->CopyExtraJarFile (4, folder.getFullPathName()), "");
    EXPECT_EQ (module->CopyExtraJarFile (5, folder.getFullPathName()), "");
    EXPECT_EQ (module->CopyExtraJarFile (0, folder.getChildFile ("lib.jar").getFullPathName()), "");
    EXPECT_FALSE (home.GetFolder().getChildFile ("escape.jar").exists());
}

TEST_F (ModuleDialogsTest, ResourcesUsedAddAnOverlayEntryOnce)
{
    juce::Uuid overlayId;
    auto picture = WriteFile ("arrow.png", PngBytes());
    ASSERT_NE (ResourceManager::GetInstance()->AddResource (picture.getFullPathName(), overlayId), nullptr);
    // The same id goes into both the id list and the skin list, so a collector that merely walked
    // the two would return the resource twice.
    module->extraResourceIds.add (overlayId.toString());

    juce::ValueTree entry (overlayId.toString());
    entry.setProperty ("skin ID", overlayId.toString(), nullptr);
    entry.setProperty ("skin name", "arrow.png", nullptr);
    entry.setProperty ("skin type", "Overlay", nullptr);
    module->extraSkinsTree.appendChild (entry, nullptr);

    juce::Array<KorvResource*> used;
    module->GetResourcesUsed (used);
    int found = 0;

    // The list may hold null entries, so each is tested before its id is read.
    for (auto* resource : used)
        found += resource != nullptr && resource->id == overlayId ? 1 : 0;

    EXPECT_EQ (found, 1);
}
