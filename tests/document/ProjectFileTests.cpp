/*
 * Tests how a module project is written with SaveAs and read back with ReadProjectFile and
 * LoadFromProjectFile. A typical test builds a module through the fixture, saves it into the home
 * folder, then compares the file, or a second module from hub.MakeModule, with what was put in.
 * The hub holds state shared by the modules: its compression level, backup setting and code editor
 * affect the next save or load, so they are set just before the call they are meant for. ValueTree
 * objects are handles onto shared nodes, so a tree that is altered or kept for comparison is
 * copied first.
 */
#include "designer_controls/EditableDigitalCounter.h"
#include "designer_controls/EditableKnob.h"
#include "designer_controls/EditableScrollbar.h"
#include "designer_controls/EditableSlider.h"
#include "designer_controls/EditableSwitch.h"
#include "designer_controls/EditableTextLabel.h"
#include "designer_controls/EditableToggleButton.h"
#include "support/DesignerDocumentTest.h"
#include "support/LogCapture.h"

#include <map>
#include <sys/stat.h>

namespace
{
/** The captured log has a line beginning with the text. */
bool HasLineStarting (const LogCapture& log, const juce::String& start)
{
    for (auto& line : log.GetLines())
        if (line.startsWith (start))
            return true;

    return false;
}

/** Runs a program with arguments; its standard output, or "" when it did not finish with 0. */
juce::MemoryBlock RunTool (const juce::StringArray& arguments)
{
    juce::ChildProcess process;
    juce::MemoryBlock output;

    // Only standard output is asked for, so a tool's warnings on standard error cannot mix with
    // the bytes that the tests compare.
    if (! process.start (arguments, juce::ChildProcess::wantStdOut))
        return {};

    // The stream writes straight into output, and false makes it start at the beginning instead of
    // appending.
    juce::MemoryOutputStream out (output, false);

    // Reads until the pipe is drained before asking for the exit code, because a child whose pipe
    // is full would wait for a reader and not finish.
    for (char buffer[4096];;)
    {
        auto n = process.readProcessOutput (buffer, sizeof (buffer));

        if (n <= 0)
            break;

        // Just the n bytes of this read are valid; the rest of the buffer may still hold an
        // earlier read.
        out.write (buffer, (size_t) n);
    }

    // The block grows in larger steps than the data needs, and flush trims it to the bytes
    // written. Without it, output could carry extra bytes at its end and the comparisons would
    // fail.
    out.flush();
    return process.getExitCode() == 0 ? output : juce::MemoryBlock();
}

// Two saves of one module can carry different write dates, so this property is dropped before
// trees from different files are compared.
juce::ValueTree WithoutWriteDate (juce::ValueTree tree)
{
    // Passing a ValueTree by value still shares its node. The copy keeps the removal away from the
    // caller's tree.
    tree = tree.createCopy();
    tree.removeProperty (CEditableModule::idModuleSourceFileWriteDate, nullptr);
    return tree;
}
} // namespace

// Fixture for the project file tests: it gives the hub a code editor and offers helpers for a path
// in the home folder and for replacing the editor's text.
class ProjectFileTest : public DesignerDocumentTest
{
protected:
    // The tests go through hub.codeEditor without a null check, so the editor has to exist before
    // a test body starts.
    ProjectFileTest() { hub.codeEditor = std::make_unique<CCodeEditor> (nullptr); }

    // Only builds the path. The file need not exist, which the test for a missing project relies
    // on.
    juce::File Project (const juce::String& name = "MyModule.kmod") const
    {
        return home.GetFolder().getChildFile (name);
    }

    // Replaces the whole document by removing every character and inserting the text at position
    // 0. Tests call it before a load so that source left by the previous module is not taken for
    // source from the file.
    void SetSource (const juce::String& text)
    {
        auto& document = hub.codeEditor->document;
        document.remove (0, document.getNumCharacters(), false, false);
        document.insert (text, 0, false, false, nullptr);
    }
};

// The same module is saved twice, once bare and once zipped. The zip is opened with the unzip tool
// as well as with ReadProjectFile, so the container is checked independently of the project's own
// reader.
TEST_F (ProjectFileTest, LevelZeroIsTheBareStreamAndAHigherLevelAZipWithOneEntry)
{
    Add (kControlTypeKnob);
    module->AddInitialModuleSourceToEditor (hub.codeEditor.get(), nullptr, false);
    auto bare = Project ("Bare.kmod"), zipped = Project ("Zipped.kmod");

    // The level belongs to the hub and not to the call, so it must be set before each save.
    hub.SetProjectFileZipCompressionLevel (0);
    ASSERT_TRUE (module->SaveAs (bare, false));
    hub.SetProjectFileZipCompressionLevel (9);
    ASSERT_TRUE (module->SaveAs (zipped, false));

    juce::MemoryBlock bareBytes;
    bare.loadFileAsData (bareBytes);
    // Guards the next two checks, which read the bytes at index 0 to 6.
    ASSERT_GT (bareBytes.getSize(), 7u);
    EXPECT_EQ (juce::String ((const char*) bareBytes.getData(), 7), juce::String ("module") + juce::String());
    // A ValueTree stream begins with its type name as a null-terminated string: "module" fills
    // bytes 0 to 5 and the terminator is byte 6. A zip would not start this way.
    EXPECT_EQ (((const char*) bareBytes.getData())[6], 0);

    // The -Z1 option prints one entry name per line, so equality with a single name also proves
    // that there is no second entry.
    auto listing = RunTool ({ "unzip", "-Z1", zipped.getFullPathName() }).toString().trim();
    EXPECT_EQ (listing, "compressed_project");

    // The -p option sends the entry's bytes to standard output with nothing around them, so they
    // can be read as a tree directly.
    auto inner = RunTool ({ "unzip", "-p", zipped.getFullPathName(), "compressed_project" });
    juce::MemoryInputStream in (inner, false);
    auto fromZip = juce::ValueTree::readFromStream (in);
    auto fromBare = CEditableModule::ReadProjectFile (bare);

    ASSERT_TRUE (fromZip.isValid());
    // Nothing may follow the tree inside the entry.
    EXPECT_TRUE (in.isExhausted());
    // These are two separate saves, hence the write date is left out. The next check compares two
    // readings of the same file and can include it.
    EXPECT_TRUE (WithoutWriteDate (fromZip).isEquivalentTo (WithoutWriteDate (fromBare)));
    EXPECT_TRUE (CEditableModule::ReadProjectFile (zipped).isEquivalentTo (fromZip));

    // No extra JAR, Java or skin files were added here, so their containers must be present even
    // without content.
    for (auto* type :
         { "art resources", "resource names", "skin names", "module code", "extra JAR files", "extra Java files",
           "extra resources", "extra skins", "extra skins resources", "ProcessBypassedSample" })
        EXPECT_TRUE (fromBare.getChildWithName (type).isValid()) << type;

    // The gathered children are gone from the live document again.
    EXPECT_EQ (module->moduleTree.getNumChildren(), 2);

    // The parts written straight from their data are the trees the document fills, and the file
    // is exactly the framework's writing of the tree it holds.
    juce::MemoryOutputStream rewritten;
    // Properties and children keep their order when a tree is read, so writing it again must give
    // the same bytes, not just an equivalent tree.
    fromBare.writeToStream (rewritten);
    EXPECT_EQ (rewritten.getMemoryBlock(), bareBytes);

    // Both trees are filled anew from the live module and document, independently of the file they
    // are compared with.
    juce::ValueTree resources ("art resources"), lines ("line properties");
    module->SaveResources (resources);
    hub.codeEditor->document.FillLinePropertiesTree (lines);
    const auto code = fromBare.getChildWithName ("module code");
    // Two childless trees would also compare as equal, so both are first shown to have content.
    EXPECT_GT (resources.getNumChildren(), 0);
    EXPECT_GT (lines.getNumChildren(), 0);
    EXPECT_TRUE (fromBare.getChildWithName ("art resources").isEquivalentTo (resources));
    EXPECT_TRUE (code.getChild (0).isEquivalentTo (lines));
    EXPECT_EQ (code["MODULE.SOURCE"].toString(), hub.codeEditor->document.getAllContent());
}

// Saves one project three times: first with nothing to back up, then over existing files, then
// with unchanged source. The second argument of SaveAs asks for the Java export, as shown by the
// final save, which passes false and leaves no Other.java.
TEST_F (ProjectFileTest, SaveKeepsBackupsExportsTheSourceAndLogs)
{
    LogCapture log;
    auto project = Project();
    auto java = home.GetFolder().getChildFile ("MyModule.java");
    auto javaBackup = juce::File (java.getFullPathName() + ".bak");

    // The module source as the editor holds it, with a line of the developer's own.
    auto addUserLine = [this] (const juce::String& text)
    {
        auto& document = hub.codeEditor->document;
        // The marker line is found by its key and not by number, since generated lines around it
        // may move. A negative result means the key is absent, and the ASSERT then leaves only
        // this lambda, not the test.
        auto line = document.GetLineNumberContainingValue ("ID", "Initialize.pre-user");
        ASSERT_GE (line, 0);
        // Inserting directly below the marker puts a later line above an earlier one. That is why
        // "second" stands before "first" in the export checked further down.
        document.AddLine (text, line + 1, false, nullptr, true);
    };

    module->AddInitialModuleSourceToEditor (hub.codeEditor.get(), nullptr, false);
    addUserLine ("   int first = 1;");
    // Kept to show below that exporting in marker form leaves the editor's own text unchanged.
    auto editorText = hub.codeEditor->document.getAllContent();

    ASSERT_TRUE (module->SaveAs (project, true));
    // Neither file existed before this save, so there was nothing to back up.
    EXPECT_FALSE (juce::File (project.getFullPathName() + ".bak").exists());
    EXPECT_FALSE (javaBackup.exists());

    // Marker form, every line ended by CR LF, the user's line between its section's markers.
    auto exported = java.loadFileAsString();
    EXPECT_TRUE (exported.endsWith ("\r\n"));
    // Once each CR LF pair is taken out, a remaining CR or LF would be a line ending of another
    // kind.
    EXPECT_FALSE (exported.replace ("\r\n", "").containsAnyOf ("\r\n"));
    EXPECT_TRUE (
        exported.contains ("//[user-Initialize]   Add your own initialization code here\r\n   int first = 1;\r\n"));
    EXPECT_TRUE (exported.contains ("//[/user-code-and-variables]"));
    EXPECT_EQ (hub.codeEditor->document.getAllContent(), editorText);

    // The same lines as a fresh marker-form generation holding that section.
    CCodeEditor markers (nullptr);
    // Generates from the hub's editor into a second one, so the export is compared with a result
    // made without touching the file.
    module->UpdateAutoGeneratedSource (hub.codeEditor.get(), &markers, true);
    juce::StringArray markerLines;

    for (int i = 0; i < markers.document.getNumLines(); ++i)
        markerLines.add (markers.document.getLine (i).trimCharactersAtEnd ("\r\n"));

    // The line ends were trimmed above, so the join puts CR LF between lines and the last one is
    // added by hand: lines A and B give "A\r\nB\r\n".
    EXPECT_EQ (exported, markerLines.joinIntoString ("\r\n") + "\r\n");

    // The project's bytes as they stand before the second save, which are what its backup must
    // hold afterwards.
    juce::MemoryBlock first;
    project.loadFileAsData (first);

    // The backups keep the bits of the files they were, not those of earlier backups.
    auto projectBackup = juce::File (project.getFullPathName() + ".bak");
    // Plants an old backup with other content and wider permissions. The Java backup does not
    // exist yet, so the second save covers both replacing a backup and creating one.
    ASSERT_TRUE (projectBackup.replaceWithText ("earlier"));
    ::chmod (projectBackup.getFullPathName().toRawUTF8(), 0644);
    ::chmod (project.getFullPathName().toRawUTF8(), 0600);
    ::chmod (java.getFullPathName().toRawUTF8(), 0600);

    addUserLine ("   int second = 2;");
    ASSERT_TRUE (module->SaveAs (project, true));

    juce::MemoryBlock backup;
    projectBackup.loadFileAsData (backup);
    // The planted text must be gone and the backup must equal the project from before this save.
    EXPECT_EQ (backup, first);
    EXPECT_EQ (javaBackup.loadFileAsString(), exported);

    // The project itself is in the list too: replacing its content must not widen the 0600 it had.
    for (auto& file : { project, projectBackup, javaBackup })
    {
        struct stat info
        {
        };
        ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &info), 0);
        // The mask drops the file type bits from st_mode and leaves the nine permission bits.
        EXPECT_EQ (info.st_mode & 0777, 0600u) << file.getFileName();
    }
    EXPECT_TRUE (java.loadFileAsString().contains ("   int second = 2;\r\n   int first = 1;\r\n"));

    // Unchanged lines are not written again.
    auto past = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    // An hour back is far enough that a rewrite, which would stamp the current time, could not be
    // mistaken for the old one.
    java.setLastModificationTime (past);
    ASSERT_TRUE (module->SaveAs (project, true));
    // Compared in whole seconds, because a file system may not keep the milliseconds: 5,999 ms and
    // 5,000 ms both give 5.
    EXPECT_EQ (java.getLastModificationTime().toMilliseconds() / 1000, past.toMilliseconds() / 1000);

    for (auto* line : { "Save starting...", "LogExtraResources: 0 total", "Save completed" })
        EXPECT_TRUE (HasLineStarting (log, line)) << line;

    hub.SetBackupProjectWhenSaving (false);
    auto other = Project ("Other.kmod");
    // The file has to exist first, otherwise a missing backup would say nothing about the setting.
    other.replaceWithText ("old");
    ASSERT_TRUE (module->SaveAs (other, false));
    EXPECT_FALSE (juce::File (other.getFullPathName() + ".bak").exists());
    EXPECT_FALSE (home.GetFolder().getChildFile ("Other.java").exists());

    struct Case
    {
        const char* project;
        const char* source;
    };

    // A .kmod ending is replaced whatever its case, so X.KMOD gives X.java. Any other name keeps
    // what it has and gets .java added, even when it already ends that way.
    for (auto c : { Case{ "/a/MyModule.kmod", "/a/MyModule.java" }, Case{ "/a/Plain", "/a/Plain.java" },
                    Case{ "/a/Odd.java", "/a/Odd.java.java" }, Case{ "/a/X.KMOD", "/a/X.java" } })
        EXPECT_EQ (CEditableModule::GetModuleSourceFileName (juce::File (c.project)), c.source) << c.project;
}

// Two targets that cannot be written: a file in a folder that does not exist, and a path already
// taken by a folder. SaveAs must return false for both.
TEST_F (ProjectFileTest, AFailedSaveReportsAndLeavesTheOldFile)
{
    LogCapture log;
    EXPECT_FALSE (module->SaveAs (home.GetFolder().getChildFile ("missing/folder/My.kmod"), false));
    EXPECT_TRUE (HasLineStarting (log, "Save failed"));

    auto folder = home.GetFolder().getChildFile ("AFolder.kmod");
    folder.createDirectory();
    EXPECT_FALSE (module->SaveAs (folder, false));
    // The folder must neither be replaced nor be moved aside as a backup.
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_FALSE (juce::File (folder.getFullPathName() + ".bak").exists());
}

// Fills the parts of a module with recognisable values, saves, loads into a second module and
// looks for each value there. Data newly added to the project format belongs in both halves of
// this test.
TEST_F (ProjectFileTest, RoundTripKeepsControlsResourcesSkinsAndSource)
{
    auto* knob = Add (kControlTypeKnob, 20, 30);
    ASSERT_NE (knob, nullptr);
    // Read before saving, since the name is given by the designer and not chosen by the test.
    auto knobName = knob->controlTree["variable name"].toString();
    Add (kControlTypeKnob, 60, 30);

    module->moduleTree.setProperty (CEditableModule::className, "Filter", nullptr);
    module->moduleTree.setProperty (CEditableModule::widthInches, "3.0", nullptr);
    // Width in inches and in pixels are separate properties and are set to agree: 3.0 inches at 72
    // pixels per inch is 216.
    module->moduleTree.setProperty (CEditableModule::width, 216, nullptr);

    juce::ValueTree record ("extra-file");
    record.setProperty ("extra-file file name", "table.bin", nullptr);
    // Matches the three bytes "abc" stored in the buffer below.
    record.setProperty ("extra-file size", 3, nullptr);
    // Random for each run and kept in a variable, so the lookup by file name after the load can be
    // checked against it.
    const juce::Uuid resourceID;
    record.setProperty ("extra-file UUID", resourceID.toString(), nullptr);
    record.setProperty ("extra-file restype", 5, nullptr);
    record.setProperty ("extra-file buffer", juce::MemoryBlock ("abc", 3), nullptr);
    module->extraResourcesTree.appendChild (record, nullptr);

    juce::ValueTree skinRecord ("extra-skin");
    skinRecord.setProperty ("skin ID", juce::Uuid().toString(), nullptr);
    module->extraSkinsTree.appendChild (skinRecord, nullptr);

    module->bypassedSampleSection.beginCodeKey = "begin-key";
    module->bypassedSampleSection.endCodeKey = "end-key";
    module->bypassedSampleSection.userCode = juce::StringArray ("a = 1;", "b = 2;");
    module->bypassedSampleSection.breakpointLines = { 4, 9 };

    juce::ValueTree oldCode ("code");
    oldCode.setProperty ("Function Name", "Init", nullptr);
    oldCode.setProperty ("Code", "x();", nullptr);
    module->codeTree.appendChild (oldCode, nullptr);

    SetSource ("");
    module->AddInitialModuleSourceToEditor (hub.codeEditor.get(), nullptr, false);
    auto& source = hub.codeEditor->document;
    // The line after the section's marker is where the user's own code begins. The same offset of
    // 1 is used to find it again after the load.
    source.ReplaceLine (source.GetLineNumberContainingValue ("ID", "user code and variables") + 1, "    int kept = 1;",
                        false);

    LogCapture log;
    auto project = Project();
    hub.SetProjectFileZipCompressionLevel (5);
    ASSERT_TRUE (module->SaveAs (project, false));
    // Taken from the live module after the save, so it is the id that the loaded module has to
    // show.
    auto savedID = module->moduleTree[CEditableModule::testModeModuleUUID].toString();
    auto saved = CEditableModule::ReadProjectFile (project);

    // The background skin's pictures travel as art resources.
    EXPECT_GT (saved.getChildWithName ("art resources").getNumChildren(), 0);

    auto& loaded = hub.MakeModule();
    // The loaded module shares this editor, so the text is replaced first. The user's line found
    // later must then come from the project.
    SetSource ("");
    // Set on purpose, so that the check below shows the load clearing it.
    hub.projectDirty = true;
    ASSERT_TRUE (loaded.LoadFromProjectFile (project));

    EXPECT_FALSE (hub.projectDirty);
    // The double negative means that the module must be generating code once the load is done.
    EXPECT_FALSE (loaded.IsGeneratingModuleCode() == false);
    ASSERT_EQ (loaded.controls.size(), 2);
    // The first control must still be first: its name and its left position of 20 come from the
    // first Add above.
    EXPECT_EQ (loaded.controls[0]->controlTree["variable name"].toString(), knobName);
    EXPECT_EQ ((int) loaded.controls[0]->controlTree["left"], 20);
    EXPECT_EQ (loaded.controlsTree.getNumChildren(), 2);
    EXPECT_EQ (loaded.moduleTree[CEditableModule::className].toString(), "Filter");
    EXPECT_EQ (loaded.moduleTree[CEditableModule::widthInches].toString(), "3.0");
    EXPECT_EQ ((int) loaded.moduleTree[CEditableModule::width], 216);
    // The component itself must have taken the stored width, not only the property.
    EXPECT_EQ (loaded.getWidth(), 216);
    // A new module could carry an id of its own. The stored one must replace it, both in the tree
    // and in moduleID.
    EXPECT_EQ (loaded.moduleTree[CEditableModule::testModeModuleUUID].toString(), savedID);
    EXPECT_EQ (loaded.moduleID.toString(), savedID);

    // The stored source comes back with its line keys, and the generated parts are written again around the
    // user's lines.
    auto classLine = source.GetLineNumberContainingValue ("ID", "class declaration");
    ASSERT_GE (classLine, 0);
    EXPECT_TRUE (source.getLineObject (classLine)->readOnly);
    EXPECT_EQ (source.getLine (classLine).trimEnd(), "public class Filter extends KorvaleModule");
    // Looked up again, because the generated parts are rewritten on load and the section may stand
    // at another line number.
    auto keptLine = source.GetLineNumberContainingValue ("ID", "user code and variables") + 1;
    EXPECT_EQ (source.getLine (keptLine).trimEnd(), "    int kept = 1;");
    // Generated lines come back read-only while the user's line stays editable, so the flags are
    // restored along with the text.
    EXPECT_FALSE (source.getLineObject (keptLine)->readOnly);
    EXPECT_EQ (loaded.extraResourcesTree.getNumChildren(), 1);

    // The extra resource is registered again for the loaded module.
    EXPECT_TRUE (loaded.extraResourceIds.contains (resourceID.toString()));
    EXPECT_EQ (loaded.GetRezID ("table.bin", "audio"), resourceID);
    EXPECT_EQ (loaded.extraSkinsTree.getNumChildren(), 1);
    EXPECT_EQ (loaded.bypassedSampleSection.beginCodeKey, "begin-key");
    EXPECT_EQ (loaded.bypassedSampleSection.userCode, juce::StringArray ("a = 1;", "b = 2;"));
    EXPECT_EQ (loaded.bypassedSampleSection.breakpointLines, juce::Array<int> ({ 4, 9 }));
    ASSERT_EQ (loaded.codeTree.getNumChildren(), 1);
    EXPECT_EQ (loaded.codeTree.getChild (0)["Code"].toString(), "x();");
    EXPECT_FALSE (loaded.artResourceIds.isEmpty());
    EXPECT_TRUE (HasLineStarting (log, "load project: num extra skins: 1"));
    // The module's property grid works on its own tree, which has to follow the loaded values
    // while keeping its "function" property.
    EXPECT_EQ (loaded.propertyPanelTree["class name"].toString(), "Filter");
    EXPECT_EQ (loaded.propertyPanelTree["function"].toString(), "properties panel");
}

// Five files that must be refused: one cut in half, one with bytes after its end, plain text, a
// well-formed tree of another type, and one that does not exist.
TEST_F (ProjectFileTest, DamagedOrForeignFilesAreRefusedAndChangeNothing)
{
    Add (kControlTypeKnob);
    auto project = Project();
    ASSERT_TRUE (module->SaveAs (project, false));

    juce::MemoryBlock bytes;
    project.loadFileAsData (bytes);

    auto truncated = Project ("Truncated.kmod");
    truncated.replaceWithData (bytes.getData(), bytes.getSize() / 2);
    auto padded = Project ("Padded.kmod");
    // MemoryBlock copies its bytes on assignment, so appending here leaves the original data
    // alone.
    auto withJunk = bytes;
    withJunk.append ("junk", 4);
    padded.replaceWithData (withJunk.getData(), withJunk.getSize());
    auto text = Project ("Text.kmod");
    text.replaceWithText ("hello");

    juce::MemoryOutputStream other;
    // A readable tree whose type is "preset" and not "module", so its type alone has to be the
    // reason for refusal.
    juce::ValueTree ("preset").writeToStream (other);
    auto foreign = Project ("Foreign.kmod");
    foreign.replaceWithData (other.getData(), other.getDataSize());

    auto& fresh = hub.MakeModule();
    // A copy, since a second handle onto the same node would change along with it and the
    // comparison at the end could never fail.
    auto before = fresh.moduleTree.createCopy();

    for (auto& file : { truncated, padded, text, foreign, Project ("Missing.kmod") })
    {
        auto size = file.getSize();
        EXPECT_FALSE (fresh.LoadFromProjectFile (file)) << file.getFileName();
        // A refused load must not write to the file either. For the missing file, getSize is 0
        // both times.
        EXPECT_EQ (file.getSize(), size);
    }

    // Checked after the five attempts together: a load that fails halfway must not leave
    // properties or controls behind.
    EXPECT_TRUE (fresh.moduleTree.isEquivalentTo (before));
    EXPECT_TRUE (fresh.controls.isEmpty());
}

// Hand-built trees in older layouts must load with the current property names and with defaults
// for what they lack.
TEST_F (ProjectFileTest, OldLayoutsAreUpgraded)
{
    struct Case
    {
        std::function<void (juce::ValueTree&)> fill;
        const char* widthInches;
        int width;
        const char* name;
    };

    // The first case has a width but no inches, so 300 is not taken over and 2.0 inches gives 144.
    // The second uses unprefixed names. The third has both forms, and the prefixed ones win: 288
    // over 1 and "New" over "Old".
    const Case cases[] = {
        { [] (juce::ValueTree& t) { t.setProperty ("width", 300, nullptr); }, "2.0", 144, "" },
        { [] (juce::ValueTree& t)
          {
              t.setProperty ("width Inches", "4.0", nullptr);
              t.setProperty ("width", 288, nullptr);
              t.setProperty ("name", "Old", nullptr);
          },
          "4.0", 288, "Old" },
        { [] (juce::ValueTree& t)
          {
              t.setProperty ("width Inches", "4.0", nullptr);
              t.setProperty ("width", 1, nullptr);
              t.setProperty ("CEditableModule.width", 288, nullptr);
              t.setProperty ("name", "Old", nullptr);
              t.setProperty ("CEditableModule.name", "New", nullptr);
          },
          "4.0", 288, "New" },
    };

    for (auto& c : cases)
    {
        juce::ValueTree tree ("module");
        c.fill (tree);
        juce::ValueTree bypassed ("ProcessBypassedSample");
        juce::ValueTree lines ("userCode");
        lines.setProperty ("userCode0", "zero", nullptr);
        lines.setProperty ("userCode1", "one", nullptr);
        // Number 2 is missing on purpose. Reading the numbered lines stops at the first gap, so
        // "three" is not taken and two lines remain.
        lines.setProperty ("userCode3", "three", nullptr);
        bypassed.appendChild (lines, nullptr);
        tree.appendChild (bypassed, nullptr);

        tree.appendChild (juce::ValueTree ("controls"), nullptr);

        auto file = Project ("Old.kmod");
        juce::FileOutputStream out (file);
        // A FileOutputStream on an existing file starts at its end. The cases share Old.kmod, so
        // without going back and truncating, the second tree would stand behind the first.
        out.setPosition (0);
        out.truncate();
        tree.writeToStream (out);
        // The stream is still open while the project is loaded below, so its buffered bytes must
        // reach the file first.
        out.flush();

        auto& loaded = hub.MakeModule();
        ASSERT_TRUE (loaded.LoadFromProjectFile (file));
        EXPECT_EQ (loaded.moduleTree[CEditableModule::widthInches].toString(), c.widthInches);
        EXPECT_EQ ((int) loaded.moduleTree[CEditableModule::width], c.width);
        EXPECT_EQ (loaded.moduleTree[CEditableModule::idModuleName].toString(), c.name);
        EXPECT_TRUE (loaded.moduleTree[CEditableModule::className].isVoid());
        // No case stores a tab size or a background colour, so these values come from the
        // defaults.
        EXPECT_EQ ((int) loaded.moduleTree[CEditableModule::tabSize], 3);
        EXPECT_EQ (loaded.moduleTree[CEditableModule::backgroundColor].toString(), "ff231f20");
        EXPECT_EQ (loaded.bypassedSampleSection.userCode, juce::StringArray ("zero", "one"));
        EXPECT_TRUE (loaded.controls.isEmpty());
    }
}

// The chosen image must be stored as the file's exact bytes, not as a new encoding of its pixels,
// and must be recoverable from the project.
TEST_F (ProjectFileTest, StoredBackgroundImageIsSavedAsItsOwnBytesAndRestored)
{
    juce::Image picture (juce::Image::RGB, 144, 360, true);
    picture.clear (picture.getBounds(), juce::Colours::orange);
    auto png = home.GetFolder().getChildFile ("panel.png");
    {
        // The inner scope closes the stream, so the PNG is complete on disk before the module
        // reads it.
        juce::FileOutputStream out (png);
        juce::PNGImageFormat().writeImageToStream (picture, out);
    }

    module->moduleTree.setProperty (CEditableModule::idSkin, "custom", nullptr);
    module->OnNewBackgroundFileChosen (png.getFullPathName(), false);
    ASSERT_NE (module->normalResBackgroundImage.GetImage(), nullptr);

    LogCapture log;
    auto project = Project();
    ASSERT_TRUE (module->SaveAs (project, false));
    EXPECT_TRUE (HasLineStarting (log, "SaveBGImageFile: fn = <" + png.getFullPathName() + ">, normal res"));

    juce::MemoryBlock original;
    png.loadFileAsData (original);
    auto saved = CEditableModule::ReadProjectFile (project);
    // Points into the property held by saved, so it is valid only while that tree lives. It is
    // null when the property is not binary data.
    auto* stored = saved.getChildWithName ("background image")["background image"].getBinaryData();
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (*stored, original);
    // No hi-res picture was chosen, so there must be no child for one.
    EXPECT_FALSE (saved.getChildWithName ("hi-res background image").isValid());

    // The image file is older than the project: the stored copy is restored into the temporary folder.
    png.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));
    auto& loaded = hub.MakeModule();
    ASSERT_TRUE (loaded.LoadFromProjectFile (project));
    auto temp = loaded.moduleTree[CEditableModule::bgImageTempFile].toString();
    EXPECT_TRUE (temp.startsWith (loaded.GetModuleDesignerTempFolder().getFullPathName()));
    juce::MemoryBlock restored;
    juce::File (temp).loadFileAsData (restored);
    EXPECT_EQ (restored, original);
    EXPECT_NE (loaded.normalResBackgroundImage.GetImage(), nullptr);
    juce::File (temp).deleteFile();
}

namespace
{
/** The source line for line: flags, line key, the control a line belongs to (as its place in the
    module) and the text. Control ids are random, their places are not. */
juce::String DescribeSource (const CKorvaleCodeDocument& document, const CEditableModule& module)
{
    // Maps each control's id to its index in the module. This keeps the description the same from
    // run to run although the ids differ.
    std::map<juce::String, int> places;

    for (int c = 0; c < module.controls.size(); ++c)
        places[module.controls[c]->controlTree[CEditableControl::UUID].toString()] = c;

    juce::MemoryOutputStream out;

    for (int i = 0; i < document.getNumLines(); ++i)
    {
        auto* line = document.getLineObject (i);
        // A line of the result looks like "ro -- [type|key|3] text": read-only, no breakpoint, the
        // line's properties, and the control at place 3.
        out << (line->readOnly ? "ro " : "rw ") << (line->hasBreakpoint ? "bp " : "-- ");

        // A line may have no properties at all, and its brackets are then left out.
        if (auto* tree = line->properties.get())
        {
            out << "[" << tree->getType().toString() << "|" << tree->getProperty ("ID").toString();

            if (auto id = tree->getProperty ("Control ID").toString(); id.isNotEmpty())
                out << "|" << (places.count (id) > 0 ? places[id] : -1);

            out << "] ";
        }

        out << line->text.trimCharactersAtEnd ("\r\n") << "\n";
    }

    return out.toString();
}

/** Where two trees first differ, as a path of types and a property name; empty when they are alike. */
juce::String FirstDifference (const juce::ValueTree& a, const juce::ValueTree& b, const juce::String& path = {})
{
    // The path grows with each level: a difference in the second child of the root reads like
    // "/module[1]/controls children 2 vs 3".
    auto here = path + "/" + a.getType().toString();

    if (a.getType() != b.getType())
        return here + " vs " + b.getType().toString();

    if (a.getNumProperties() != b.getNumProperties())
        return here + " properties " + juce::String (a.getNumProperties()) + " vs " +
               juce::String (b.getNumProperties());

    // The counts are equal here, so finding each of a's properties in b is enough to show that b
    // has no others. Their order is not compared.
    for (int i = 0; i < a.getNumProperties(); ++i)
    {
        auto name = a.getPropertyName (i);

        // The types must match too: the number 1 and the text "1" differ, although the message
        // prints both as 1.
        if (! b.hasProperty (name) || ! a[name].equalsWithSameType (b[name]))
            return here + " " + name.toString() + ": " + a[name].toString() + " vs " + b[name].toString();
    }

    if (a.getNumChildren() != b.getNumChildren())
        return here + " children " + juce::String (a.getNumChildren()) + " vs " + juce::String (b.getNumChildren());

    // Children are compared by position and depth first, so the same children in another order
    // count as a difference.
    for (int i = 0; i < a.getNumChildren(); ++i)
        if (auto found = FirstDifference (a.getChild (i), b.getChild (i), here + "[" + juce::String (i) + "]");
            found.isNotEmpty())
            return found;

    return {};
}
} // namespace

// A control read from a project answers edits in its property grid like one placed by hand.
TEST_F (ProjectFileTest, ALoadedControlTakesEditsFromItsPropertyGrid)
{
    Add (kControlTypeKnob, 20, 30);
    auto file = Project ("Edited.kmod");
    ASSERT_TRUE (module->SaveAs (file, false));

    auto& loaded = hub.MakeModule();
    SetSource ("");
    ASSERT_TRUE (loaded.LoadFromProjectFile (file));
    ASSERT_EQ (loaded.controls.size(), 1);

    auto* knob = loaded.controls[0];
    // The edit goes into the grid's tree only. It reaches controlTree just if the load connected
    // the two, which is what is tested.
    knob->propertyPanelTree.setProperty (CEditableControl::notes, "centre detent", nullptr);
    EXPECT_EQ (knob->controlTree[CEditableControl::notes].toString(), "centre detent");
}

// Every kind read from a project looks and sits as it did when it was set up in the grid: the
// values come in with nothing listening and each kind follows the finished tree once.
TEST_F (ProjectFileTest, EveryKindLoadsLookingAsItWasSetUp)
{
    // One edit for one kind of control. The key is a pointer to the identifier constant of the
    // property.
    struct TEdit
    {
        TControlTypes kind;
        const juce::Identifier* key;
        juce::var value;
    };

    // Rows are applied in this order, so a text overlay is switched on before its text is set.
    const TEdit edits[] = {
        { kControlTypeSlider, &CEditableSlider::idIsVertical, false },
        { kControlTypeKnob, &CEditableKnob::hasKnobRing, true },
        { kControlTypeToggleButton, &CEditableToggleButton::isInitiallyToggled, true },
        { kControlTypeToggleButton, &CEditableControl::hasTextOverlay, true },
        { kControlTypeToggleButton, &CEditableControl::textOverlayText, "On" },
        { kControlTypeButton, &CEditableControl::hasTextOverlay, true },
        { kControlTypeButton, &CEditableControl::textOverlayText, "Go" },
        { kControlTypeDigitalCounter, &CEditableDigitalCounter::numDigits, "4" },
        { kControlTypeSwitch, &CEditableSwitch::initialState, 1 },
        { kControlTypeTextLabel, &CEditableTextLabel::idText, "Hello" },
        { kControlTypeScrollbar, &CEditableScrollbar::idIsVertical, true },
        { kControlTypeRectangle, &CEditableControl::idIsBackgroundObject, false },
        { kControlTypeLine, &CEditableControl::idIsBackgroundObject, false },
    };

    std::vector<CEditableControl*> placed;

    // Walks a range of type numbers and skips those without kind information, so a new kind below
    // 64 is covered without a change here.
    for (int type = 0; type < 64; ++type)
    {
        if (GetControlKindInfo (type) == nullptr)
            continue;

        // The number of controls placed so far gives the next cell in a grid of six columns. For n
        // = 7 that is column 1, row 1, at x = 140 and y = 120.
        auto n = (int) placed.size();
        auto* control = Add ((TControlTypes) type, 10 + (n % 6) * 130, 10 + (n / 6) * 110);

        if (control == nullptr)
            continue;

        // Edits that the control does not allow are passed over. For the others the stored value
        // is compared as text, so "4" and 4 would both do.
        for (auto& edit : edits)
            if (edit.kind == type && control->CanEditProperty (*edit.key))
            {
                Edit (control, *edit.key, edit.value);
                EXPECT_EQ (control->controlTree[*edit.key].toString(), edit.value.toString())
                    << control->GetControlTypeName() << " " << edit.key->toString();
            }

        placed.push_back (control);
    }

    // Without a lower bound, the comparison below would also succeed if hardly any control had
    // been placed.
    ASSERT_GE (placed.size(), 20u);
    auto file = Project ("Kinds.kmod");
    ASSERT_TRUE (module->SaveAs (file, false));

    // What is compared for a control, held by value so that it does not depend on the component.
    // The name only labels failures.
    struct TLook
    {
        juce::Rectangle<int> bounds;
        juce::Image picture;
        bool background;
        juce::String name, state;
    };

    // The picture, and the runtime part's state where the picture may not tell it.
    auto lookOf = [] (CEditableControl& control)
    {
        auto& c = *control.component;
        juce::String state;

        // Picks the state by the component's real class. A component that is neither a slider nor
        // a button leaves it empty and is judged by its picture and bounds.
        if (auto* slider = dynamic_cast<juce::Slider*> (&c))
            state << "style " << (int) slider->getSliderStyle() << " value " << slider->getValue() << " range "
                  << slider->getMinimum() << ".." << slider->getMaximum();

        if (auto* button = dynamic_cast<juce::Button*> (&c))
            state << "on " << (int) button->getToggleState() << " group " << button->getRadioGroupId();

        return TLook{ c.getBounds(), c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f),
                      (bool) control.controlTree[CEditableControl::idIsBackgroundObject], control.GetControlTypeName(),
                      state };
    };

    // Neither module shows a selection while the pictures are taken.
    module->OnNewForegroundControl (nullptr, false);
    // Keyed by the control's id, which the project keeps, so the pairs are found without relying
    // on the order of the controls.
    std::map<juce::String, TLook> before;

    for (auto* control : placed)
        before[control->GetUUID().toString()] = lookOf (*control);

    auto& loaded = hub.MakeModule();
    SetSource ("");
    ASSERT_TRUE (loaded.LoadFromProjectFile (file));
    loaded.OnNewForegroundControl (nullptr, false);
    ASSERT_EQ ((size_t) loaded.controls.size(), before.size());

    for (auto* control : loaded.controls)
    {
        auto found = before.find (control->GetUUID().toString());
        ASSERT_NE (found, before.end());
        auto& was = found->second;
        auto now = lookOf (*control);
        EXPECT_EQ (now.bounds, was.bounds) << was.name;
        EXPECT_EQ (now.background, was.background) << was.name;
        EXPECT_EQ (now.state, was.state) << was.name;
        // Controls marked as background objects must sit in the background layer and the others
        // must not. The comparison of two booleans covers both directions.
        EXPECT_EQ (control->component->getParentComponent() == loaded.backgroundLayer.get(), was.background)
            << was.name;

        // The size is compared first, so both pictures can be read at the same coordinates. The
        // loops stop at the first pixel that differs.
        auto samePixels = now.picture.getBounds() == was.picture.getBounds();

        for (int y = 0; samePixels && y < now.picture.getHeight(); ++y)
            for (int x = 0; samePixels && x < now.picture.getWidth(); ++x)
                samePixels = now.picture.getPixelAt (x, y) == was.picture.getPixelAt (x, y);

        EXPECT_TRUE (samePixels) << was.name;
    }
}

// A large module reads back to the same controls and source, and writes back the same values.
TEST_F (ProjectFileTest, AThousandControlsLoadAndSaveBackIdentically)
{
    const TControlTypes kinds[] = { kControlTypeKnob,         kControlTypeSlider, kControlTypeButton,
                                    kControlTypeToggleButton, kControlTypeLED,    kControlTypeRectangle,
                                    kControlTypeTextLabel };

    // Lays the controls out in 40 columns and 25 rows, 20 pixels apart: number 41 is at (25, 25)
    // and the last one, 999, at (785, 485). The kinds take turns through i % 7.
    for (int i = 0; i < 1000; ++i)
        module->AddControl (kinds[i % 7], { 5 + (i % 40) * 20, 5 + (i / 40) * 20 }, false, nullptr, false, false,
                            false);

    // A background control, linked controls and a user line in the source.
    module->controls[5]->controlTree.setProperty (CEditableControl::idIsBackgroundObject, true, nullptr);
    // The link is stored as a property named after the other control's id, so it survives only if
    // that id does.
    module->controls[0]->linkedControlsTree.setProperty (module->controls[1]->GetUUID().toString(), 1, nullptr);

    SetSource ("");
    module->AddInitialModuleSourceToEditor (hub.codeEditor.get(), nullptr, false);
    auto& source = hub.codeEditor->document;
    source.ReplaceLine (source.GetLineNumberContainingValue ("ID", "user code and variables") + 1, "    int kept = 1;",
                        false);

    auto first = Project ("First.kmod"), second = Project ("Second.kmod");
    ASSERT_TRUE (module->SaveAs (first, false));

    auto& loaded = hub.MakeModule();
    SetSource ("");
    ASSERT_TRUE (loaded.LoadFromProjectFile (first));
    ASSERT_EQ (loaded.controls.size(), 1000);

    // Each control's property grid starts as a copy of its stored values.
    for (auto* control : loaded.controls)
    {
        auto panel = control->propertyPanelTree.createCopy();
        // "function" tells the grid's tree apart from the control's own, so it is taken out of
        // both copies.
        panel.removeProperty ("function", nullptr);
        auto own = control->controlTree.createCopy();
        own.removeProperty ("function", nullptr);
        ASSERT_TRUE (panel.isEquivalentTo (own)) << control->controlTree["variable name"].toString();
    }

    // The source written on load, line for line. The module's background skin is made again on
    // each load under a new id: the ids stand as one placeholder.
    auto stored = CEditableModule::ReadProjectFile (first);
    // The stored and the loaded module have different skin ids, and either could stand in the
    // source, so both are replaced.
    auto description = DescribeSource (hub.codeEditor->document, loaded)
                           .replace (stored[CEditableModule::skinUUID].toString(), "<skin>")
                           .replace (loaded.moduleTree[CEditableModule::skinUUID].toString(), "<skin>");
    // The hash covers the text, keys, flags and control places of each line, so one changed
    // character alters it. An intended change to the generated source needs a new value here.
    EXPECT_EQ (juce::SHA256 (description.toUTF8()).toHexString(),
               "076d489197bb8e975ba1bce42e1ba00744dcee47b4af1e76813aa54aa3b839ca");

    ASSERT_TRUE (loaded.SaveAs (second, false));
    // Removes what may change between two saves. WithoutWriteDate already returns a copy, so the
    // removals that follow do not touch the tree passed in.
    auto withoutSkin = [] (juce::ValueTree tree)
    {
        tree = WithoutWriteDate (tree);
        tree.removeProperty (CEditableModule::skinUUID, nullptr);

        // The next-number counters only have to stay ahead of the numbers in use.
        for (auto* key : { &CEditableModule::nextKnobID, &CEditableModule::nextInputJackID,
                           &CEditableModule::nextOutputJackID, &CEditableModule::nextButtonID })
            tree.removeProperty (*key, nullptr);

        return tree;
    };
    // A saved load reads and saves back to the same values.
    auto third = Project ("Third.kmod");
    // The second file is itself the result of a load and a save. Comparing it with the third shows
    // that another round changes nothing more.
    auto& again = hub.MakeModule();
    SetSource ("");
    ASSERT_TRUE (again.LoadFromProjectFile (second));
    ASSERT_TRUE (again.SaveAs (third, false));
    auto before = withoutSkin (CEditableModule::ReadProjectFile (second)),
         after = withoutSkin (CEditableModule::ReadProjectFile (third));
    ASSERT_TRUE (after.isValid());
    // The background skin travels under its new id in the art and the source: the controls are compared.
    for (auto* child : { "controls" })
        EXPECT_EQ (FirstDifference (before.getChildWithName (child), after.getChildWithName (child)), "") << child;

    // With the children gone, the last comparison covers only the module's own properties. Both
    // trees are copies read from disk, so nothing else is affected.
    before.removeAllChildren (nullptr);
    after.removeAllChildren (nullptr);
    EXPECT_EQ (FirstDifference (before, after), "");
}

// A stored control of a kind the designer cannot make vanished on open and was gone after the next
// save; a stored variable name went into the generated source as it stood. Either refuses the file.
TEST_F (ProjectFileTest, ControlsThatCannotBeOpenedAsTheyAreRefuseTheProject)
{
    // The problems are told in the shipped words.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (
        juce::File (KORVALE_TEST_SOURCE_DIR).getSiblingFile ("data").getChildFile ("english.mds").loadFileAsString(),
        false));
    Add (kControlTypeKnob);
    Add (kControlTypeKnob);
    auto project = Project();
    ASSERT_TRUE (module->SaveAs (project, false));
    const auto saved = CEditableModule::ReadProjectFile (project);
    ASSERT_EQ (saved.getChildWithName ("controls").getNumChildren(), 2);
    const auto otherName =
        saved.getChildWithName ("controls").getChild (1)[CEditableControl::idVariableName].toString();

    // One way to spoil the first stored control, with the message expected for it. Control numbers
    // in the messages count from 1.
    struct Case
    {
        const char* what;
        std::function<void (juce::ValueTree&)> change;
        const char* problem; // a piece of the one problem found, or null
        int control = 1;     // the control it names: a name used twice is the later one's fault
    };

    // Makes a change that sets one property. The key and value are captured by copy because the
    // returned function outlives the arguments.
    auto set = [] (const juce::Identifier& key, juce::var value)
    { return [key, value] (juce::ValueTree& control) { control.setProperty (key, value, nullptr); }; };

    const Case cases[] = {
        { "a kind from a later version", set (CEditableControl::controlType, 99), "(99)" },
        { "a negative kind", set (CEditableControl::controlType, -1), "(-1)" },
        { "no kind", [] (juce::ValueTree& c) { c.removeProperty (CEditableControl::controlType, nullptr); }, "()" },
        { "code in the name", set (CEditableControl::idVariableName, "k; System.exit(0); Object x"), "System.exit" },
        { "a reserved word", set (CEditableControl::idVariableName, "class"), "\"class\"" },
        { "the other knob's name", set (CEditableControl::idVariableName, otherName), otherName.toRawUTF8(), 2 },
        { "the module's class name", set (CEditableControl::idVariableName, saved[CEditableModule::className]),
          saved[CEditableModule::className].toString().toRawUTF8() },
        { "a fresh valid name", set (CEditableControl::idVariableName, "volume"), nullptr },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new copy for each case, so one case's change cannot add a problem to the next.
        auto tree = saved.createCopy();
        auto first = tree.getChildWithName ("controls").getChild (0);
        // The handle refers to the node inside tree, so this changes the tree that is checked and
        // written below.
        c.change (first);

        const auto problems = CEditableModule::FindControlsThatCannotBeOpened (tree);
        auto file = Project ("Changed.kmod");
        juce::MemoryOutputStream out;
        // Writes the bare tree without a zip around it, which the loader also accepts.
        tree.writeToStream (out);
        ASSERT_TRUE (file.replaceWithData (out.getData(), out.getDataSize()));

        auto& fresh = hub.MakeModule();

        // The counter-check: a changed but valid name must still open, so the refusals are due to
        // the values and not to the file having been altered.
        if (c.problem == nullptr)
        {
            EXPECT_TRUE (problems.isEmpty()) << problems.joinIntoString ("; ");
            EXPECT_TRUE (fresh.LoadFromProjectFile (file));
            EXPECT_EQ (fresh.controls.size(), 2);
            continue;
        }

        // Exactly one problem is expected, which also makes the index 0 below valid.
        ASSERT_EQ (problems.size(), 1) << problems.joinIntoString ("; ");
        EXPECT_TRUE (problems[0].contains (c.problem)) << problems[0];
        // The space after the number keeps "control 1 " from matching a text such as "control 10
        // ".
        EXPECT_TRUE (problems[0].contains ("control " + juce::String (c.control) + " ")) << problems[0];
        // The loader must act on the same findings as the check above and refuse the whole
        // project, not open it without the faulty control.
        EXPECT_FALSE (fresh.LoadFromProjectFile (file));
        EXPECT_TRUE (fresh.controls.isEmpty());
    }
}
