/*
 * Saves the module to a project file and loads it back. Saving stores the editor settings as
 * properties, gathers the embedded parts beside the document, and writes everything in one atomic
 * write, zipped or plain. Loading decodes the bytes into a tree, refuses it before the document
 * changes if it is no module or has unusable controls, and then rebuilds the document in order:
 * properties, images, extra files, resources, controls and at last the source code. The tree and
 * property names are shared by both directions, so a change to one needs the same change in the
 * other.
 */
#include "EditableModule.h"
#include "prefs/LogLine.h"
#include "core/BoundedFile.h"
#include "code_editor/CodeEditor.h"
#include "components/KorvResource.h"
#include "components/ResourceManager.h"
#include "components/SkinObj.h"
#include "designer_ui/mdUtilities.h"
#include "core/ValueTreeDataCheck.h"
#include "core/ZipEntryReader.h"
#include "prefs/AtomicFile.h"
#include "core/ValueTreeWriter.h"

namespace
{
// The name of the zip's single entry. Reading takes the first entry whatever it is called.
const juce::String compressedEntryName ("compressed_project");

// The target node stays the same one and just its children are exchanged, so handles held
// elsewhere go on seeing the list. The children are copied because they still belong to source. An
// invalid source leaves the target empty.
void ReplaceTreeContent (juce::ValueTree& target, const juce::ValueTree& source)
{
    for (int i = target.getNumChildren(); --i >= 0;)
        target.removeChild (i, nullptr);

    if (source.isValid())
        for (const auto& child : source)
            target.appendChild (child.createCopy(), nullptr);
}
} // namespace

//==============================================================================
juce::String CEditableModule::GetModuleSourceFileName (const juce::File& projectFile)
{
    auto path = projectFile.getFullPathName();
    auto extension = projectFile.getFileExtension();

    // "Delay.proj" gives "Delay.java", and a name without an extension just gets ".java" added. A
    // ".java" ending is kept, so "Delay.java" gives "Delay.java.java" and the source cannot land
    // on the project file itself.
    if (extension.isNotEmpty() && ! extension.equalsIgnoreCase (".java"))
        path = path.substring (0, path.toLowerCase().lastIndexOf (extension.toLowerCase()));

    return path + ".java";
}

void CEditableModule::ClearStaleSaveTemporaries (const juce::File& projectFile)
{
    // Shared by the whole process, so a folder is swept at its first save and skipped afterwards.
    static juce::CriticalSection lock;
    static juce::StringArray sweptFolders;

    auto clearIn = [] (const juce::File& folder)
    {
        {
            // The lock covers the test and the entry, not the sweep. The folder is entered before
            // it is swept, so a second caller arriving meanwhile returns at once.
            const juce::ScopedLock hold (lock);

            if (sweptFolders.contains (folder.getFullPathName()))
                return;

            sweptFolders.add (folder.getFullPathName());
        }

        if (const auto cleared = AtomicFile::ClearStaleTemporaries (folder); cleared > 0)
            WriteLogLine ("Removed " + juce::String (cleared) + " temporary files left by unfinished saves in " +
                          folder.getFullPathName());
    };

    const auto folder = projectFile.getParentDirectory();
    // If the project file is a link, the save follows it, so temporary files may lie in the folder
    // of the file it points to.
    const auto linkedFolder = AtomicFile::ResolveLinks (projectFile).getParentDirectory();
    clearIn (folder);

    if (linkedFolder != folder)
        clearIn (linkedFolder);
}

namespace
{
/** The stored control's kind, or -1 for a kind the factory cannot make. */
int StoredControlKind (const juce::ValueTree& record)
{
    // Tested apart, since a missing property would convert to 0 and pass as a real kind.
    if (! record.hasProperty (CEditableControl::controlType))
        return -1;

    const auto type = (int) record.getProperty (CEditableControl::controlType);
    // The range is tested before the lookup, so GetControlKindInfo does not see a number outside 0
    // to 36; 37 gives -1.
    return type >= 0 && type <= 36 && GetControlKindInfo (type) != nullptr ? type : -1;
}
} // namespace

// Returns one translated message per unusable control, and an empty list if the controls can be
// created. LoadFromProjectTree calls it before it changes the document.
juce::StringArray CEditableModule::FindControlsThatCannotBeOpened (const juce::ValueTree& project)
{
    juce::StringArray problems;
    // The class name counts as taken from the start, so a control variable named like the class is
    // reported.
    juce::StringArray usedNames (project.getProperty (className).toString());
    const auto records = project.getChildWithName ("controls");

    for (int i = 0; i < records.getNumChildren(); ++i)
    {
        const auto record = records.getChild (i);
        // Counted from 1 for the reader of the message.
        const auto number = juce::String (i + 1);

        if (StoredControlKind (record) < 0)
        {
            problems.add (juce::translate ("open control of unknown kind")
                              .replace ("%NUMBER%", number)
                              .replace ("%KIND%", record.getProperty (CEditableControl::controlType).toString()));
            continue;
        }

        // A record without the name gets a fresh one from the loader; a kind without a Java
        // field stores the empty name.
        const auto name = record.getProperty (CEditableControl::idVariableName).toString();

        if (name.isEmpty())
            continue;

        // Of two controls with the same name the first keeps it and the second is reported. The
        // comparison is case-sensitive, as in Java, so "knob1" and "Knob1" may both occur. Long
        // names are cut to 80 characters in the message.
        if (! IsValidJavaVariableName (name) || usedNames.contains (name))
            problems.add (juce::translate ("open control with bad variable name")
                              .replace ("%NUMBER%", number)
                              .replace ("%NAME%", name.substring (0, 80)));
        else
            usedNames.add (name);
    }

    return problems;
}

juce::String CEditableModule::GetModuleSourceCode() const
{
    if (globalsServer != nullptr)
        if (auto* editor = globalsServer->GetModuleCodeEditor())
            return editor->document.getAllContent();

    return {};
}

// Puts the bytes of the image file, not the decoded picture, into the tree under the key that
// LoadBackgroundImageFromValueTreeBuffer reads. Returns false with the tree unchanged if no image
// is loaded or no file yields bytes; SaveAs then leaves the image out.
bool CEditableModule::SaveBackgroundImageFileContentsToValueTreeBuffer (juce::ValueTree& tree, bool hiRes)
{
    auto& wrapper = hiRes ? hiResBackgroundImage : normalResBackgroundImage;

    if (wrapper.GetImage() == nullptr && wrapper.GetDrawable() == nullptr)
        return false;

    // In order of preference: the remembered source file, the path of the loaded image, then the
    // temporary file named in the document.
    const juce::String candidates[] = {
        hiRes ? hiResSourceFile : normalResSourceFile,
        wrapper.GetSourcePath().isNotEmpty() ? wrapper.GetSourcePath() : wrapper.GetTemporaryPath(),
        moduleTree.getProperty (hiRes ? hiResBgImageTempFile : bgImageTempFile).toString(),
    };

    for (auto& candidate : candidates)
    {
        if (! IsExistingFile (candidate))
            continue;

        juce::File file (candidate);
        juce::MemoryBlock bytes;

        // The first candidate that exists decides. If it cannot be read the method gives up and
        // does not fall back to a later one, which might be another picture.
        if (BoundedFile::Read (file, maxProjectBytes, bytes).failed() || bytes.isEmpty())
            return false;

        tree.setProperty (hiRes ? "hi-res background image" : "background image", bytes, nullptr);
        WriteLogLine ("SaveBGImageFile: fn = <" + file.getFullPathName() + ">, " + (hiRes ? "hi-res" : "normal res"));
        return true;
    }

    return false;
}

// Writes the stored text of a record to its file when the record is newer. Returns false if a
// write failed; files that were skipped do not count as failures.
bool CEditableModule::SaveExtraJavaFileRecords()
{
    auto allWritten = true;
    auto base = ProjectsFolderPath (globalsServer);
    auto count = extraJavaFilesTree.getNumChildren();

    for (int i = 0; i < count; ++i)
    {
        auto record = extraJavaFilesTree.getChild (i);
        auto* buffer = record.getProperty ("extra-file buffer").getBinaryData();

        // Without a stored time there is nothing to compare the file with, and without a buffer
        // nothing to write.
        if (! record.hasProperty ("extra-file last write time") || buffer == nullptr)
            continue;

        auto recordTime = juce::Time::fromISO8601 (record.getProperty ("extra-file last write time").toString());
        auto local = GetLocalFileNameFromValueTreeExtraFile (record, base);

        if (! IsExistingFile (local))
            continue;

        juce::File file (local);

        // A file as new as its record, or newer, is left alone. A record of 10:05 is written over
        // a file of 10:00, but not over one of 10:05 or 10:10.
        if (file.getLastModificationTime() >= recordTime)
            continue;

        // A path that came with a project is not enough to have the file overwritten. The file
        // must have been picked in the dialog or its text edited here, see
        // AddUserChosenExtraJavaFile.
        if (! userChosenExtraJavaFiles.contains (AtomicFile::ResolveLinks (file)))
        {
            WriteLogLine ("Save: extra Java file not written, it was neither chosen nor edited here: " + local);
            continue;
        }

        if (buffer->getSize() > 0)
            if (auto written = AtomicFile::WriteData (file, buffer->getData(), buffer->getSize()); written.failed())
            {
                WriteLogLine ("Save: could not write extra Java file " + written.getErrorMessage());
                allWritten = false;
                continue;
            }

        // The record takes the file's own time after the write, so the next save finds the two
        // equal and does not write again.
        record.setProperty ("extra-file last write time", file.getLastModificationTime().toISO8601 (true), nullptr);
    }

    return allWritten;
}

void CEditableModule::AddUserChosenExtraJavaFile (const juce::File& file)
{
    // Stored with links resolved, as the test in SaveExtraJavaFileRecords does, so a link and the
    // file it points to count as one.
    userChosenExtraJavaFiles.addIfNotAlreadyThere (AtomicFile::ResolveLinks (file));
}

namespace
{
/** A part the save writes as a child of the document: a tree, or a writer of one that is never made. */
struct TSavedPart
{
    // Left invalid in a part that has a writer; WriteTreeWithLastChildren tells the two sorts
    // apart by that.
    juce::ValueTree tree;
    std::function<void (ValueTreeWriter&)> write;
};

/** Writes tree in the framework's binary form as if the parts were appended to its children (a
    part that is a child already moves to the end, as appending it would move it). */
void WriteTreeWithLastChildren (const juce::ValueTree& tree, const std::vector<TSavedPart>& last,
                                juce::OutputStream& out)
{
    // The binary form states the number of properties and of children before the items themselves,
    // so the counts passed to the writer have to match exactly what is written after them.
    ValueTreeWriter writer (out);
    writer.BeginTree (tree.getType(), tree.getNumProperties());

    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        writer.Property (name, tree.getProperty (name));
    }

    // Trees compare equal when they are the same node, not when their contents are alike, so an
    // equal-looking child of the document is not dropped by mistake.
    auto isLast = [&last] (const juce::ValueTree& child)
    { return std::any_of (last.begin(), last.end(), [&child] (const TSavedPart& p) { return p.tree == child; }); };

    juce::Array<juce::ValueTree> own;

    for (const auto& child : tree)
        if (! isLast (child))
            own.add (child);

    // A tree given twice is written once, where it was given first.
    std::vector<const TSavedPart*> parts;

    // Parts with a writer have an invalid tree, and invalid trees compare equal to one another.
    // They are let through first, otherwise the second writer would be taken for a repeat of the
    // first.
    for (const auto& part : last)
        if (! part.tree.isValid() ||
            std::none_of (parts.begin(), parts.end(), [&part] (const TSavedPart* p) { return p->tree == part.tree; }))
            parts.push_back (&part);

    // The total has to be known here: 2 own children and 13 parts are announced as 15.
    writer.Children (own.size() + (int) parts.size());

    for (const auto& child : own)
        writer.Tree (child);

    for (auto* part : parts)
        if (part->write)
            part->write (writer);
        else
            writer.Tree (part->tree);
}
} // namespace

// Updates the document, gathers the parts, writes the extra Java files and the exported source,
// and writes the project file last, so that it contains the times and texts set on the way. With
// exportSource the Java source is exported even if the server's setting is off. Returns true only
// if both the project and the due extra Java files were written.
bool CEditableModule::SaveAs (const juce::File& target, bool exportSource)
{
    WriteLogLine ("Save starting...");
    auto* server = globalsServer;

    ClearStaleSaveTemporaries (target);

    // Refused here, before a property of the document has been changed.
    if (target.isDirectory())
    {
        WriteLogLine ("Save failed: " + target.getFullPathName() + " is a folder");
        return false;
    }

    // Without a server the values match what loading assumes for missing ones: three spaces, no
    // tabs, no class indent.
    moduleTree.setProperty (tabSize, server != nullptr ? server->GetNumSpacesPerTab() : 3, nullptr);
    moduleTree.setProperty (useTabs, server != nullptr && server->IsCodeEditorUsingTabs(), nullptr);
    moduleTree.setProperty (indentClass, server != nullptr && server->IsCodeEditorIndentingClass(), nullptr);
    moduleTree.setProperty (idModuleSourceFileWriteDate, juce::Time::getCurrentTime().toISO8601 (true), nullptr);

    // The parts gathered for the file are written after the document's own children as if they
    // were its last children, without being added to the document: adding and removing them
    // would tell every node below them of its new parent, twice a save.
    std::vector<TSavedPart> gathered;
    // A ValueTree is a handle, so nothing is copied here, and changes made to a gathered tree
    // before the write still reach the file.
    auto append = [&gathered] (juce::ValueTree child) { gathered.push_back ({ child, {} }); };

    // "profiler settings" stays in the document; "test mode parent" is only written.
    juce::ValueTree testSettings;

    if (server != nullptr)
    {
        // These go into the document itself and are therefore written with its own children. The
        // handle kept in testSettings lets the temporary one be taken out again after the write.
        server->SaveTestModeSettingsToValueTree (moduleTree, true);
        server->SaveTestModeSettingsToValueTree (moduleTree, false);
        testSettings = moduleTree.getChildWithName ("test mode parent");
    }

    for (auto hiRes : { false, true })
    {
        juce::ValueTree image (hiRes ? "hi-res background image" : "background image");

        // Without image bytes the child is left out, and the loader takes the missing child as no
        // embedded image.
        if (SaveBackgroundImageFileContentsToValueTreeBuffer (image, hiRes))
            append (image);
    }

    // The largest parts are written from where their data is: the resources' bytes, the source's
    // lines and their keys.
    gathered.push_back ({ {}, [this] (ValueTreeWriter& writer) { WriteResources (writer, "art resources"); } });

    juce::ValueTree resourceNames ("resource names");
    SaveResourceLookup (resourceNames);
    append (resourceNames);

    juce::ValueTree skinNames ("skin names");

    // Lets a project show skin names where the skins themselves are not installed. A skin used by
    // several controls is listed more than once; the loader then sets the same name again.
    auto addSkinName = [&skinNames] (const juce::String& id, const juce::String& name, const juce::String& type)
    {
        juce::ValueTree entry (id);
        entry.setProperty ("ID", id, nullptr);
        entry.setProperty ("name", name, nullptr);
        entry.setProperty ("type", type, nullptr);
        skinNames.appendChild (entry, nullptr);
    };

    for (auto* control : controls)
    {
        auto id = control->GetSkinUUID();
        auto name = server != nullptr ? server->GetSkinName (juce::Uuid (id)) : juce::String();
        auto type = control->GetPreferredSkinType();

        // The loader ignores an entry that lacks one of the three, so it is not written.
        if (id.isNotEmpty() && name.isNotEmpty() && type.isNotEmpty())
            addSkinName (id, name, type);

        // The sub-skin call reuses id, name and type as outputs, so the control's own skin has to
        // be dealt with before this loop.
        for (int i = 0; i < control->GetNumSubSkins(); ++i)
            if (control->GetSubSkinInfo (i, id, name, type))
                addSkinName (id, name, type);
    }

    append (skinNames);

    auto* sourceEditor = server != nullptr ? server->GetModuleCodeEditor() : nullptr;

    // The node is announced with one property and one child, so both branches have to write
    // exactly one of each, also when there is no editor.
    gathered.push_back ({ {},
                          [sourceEditor] (ValueTreeWriter& writer)
                          {
                              static const juce::Identifier source ("MODULE.SOURCE"), lines ("line properties");
                              writer.BeginTree ("module code", 1);

                              if (sourceEditor != nullptr)
                                  sourceEditor->document.WriteAllContent (writer, source);
                              else
                                  writer.Property (source, juce::String());

                              writer.Children (1);

                              if (sourceEditor != nullptr)
                                  sourceEditor->document.WriteLinePropertiesTree (writer, lines);
                              else
                                  writer.Tree (juce::ValueTree (lines));
                          } });

    // The outlines of the sources, so that a loaded project knows its classes before a parse.
    juce::ValueTree parseInfo (sourceParseInfoType);

    if (server != nullptr)
        server->AddSourceCodeParseInfoToValueTree (parseInfo);

    append (parseInfo);

    // Newer jar files are read in before the list is written, so the project carries their current
    // bytes.
    if (server == nullptr || server->ShouldAutoUpdateExternalJarFiles())
        RefreshJarDataFromExternalFilesIfNewer();

    append (extraJarFilesTree);

    // Each extra Java file's record takes its editor's text; a changed text is written to the file.
    if (server != nullptr)
    {
        for (auto record : extraJavaFilesTree)
        {
            // The editor's text is compared with the stored bytes read as text. An empty answer
            // leaves the record alone, so a file without an editor keeps its stored content.
            const auto text = server->GetSourceCodeForExtraJavaFile (GetExtraFileUuid (record));
            auto* buffer = record.getProperty ("extra-file buffer").getBinaryData();
            const auto stored = buffer != nullptr
                                    ? juce::String::createStringFromData (buffer->getData(), (int) buffer->getSize())
                                    : juce::String();

            if (text.isEmpty() || text == stored)
                continue;

            // Text edited in the designer is the user's own for that file: the save writes it
            // back, also for a record read from a project, when the file is the Java file the
            // editor is named after.
            if (const auto local = GetLocalFileNameFromValueTreeExtraFile (record, ProjectsFolderPath (server));
                local.isNotEmpty() && juce::File (local).hasFileExtension (".java") &&
                juce::File (local).getFileName().equalsIgnoreCase (
                    record.getProperty ("extra-file file name").toString()))
                AddUserChosenExtraJavaFile (juce::File (local));

            // The new text and the new time belong together: the time makes the record newer than
            // its file, and that is what lets SaveExtraJavaFileRecords write the text out.
            record.setProperty ("extra-file buffer", juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()),
                                nullptr);
            record.setProperty ("extra-file last write time", juce::Time::getCurrentTime().toISO8601 (true), nullptr);
        }
    }

    // The listeners are told before and after, so they can tell these writes from changes made by
    // another program.
    CallModuleListeners ([] (Listener& l) { l.OnSaveExternalJavaFilesStarting(); });
    // Kept until the end: a failed extra file does not stop the project from being written, but it
    // makes the save report failure.
    const auto extraFilesWritten = SaveExtraJavaFileRecords();
    CallModuleListeners ([] (Listener& l) { l.OnSaveExternalJavaFilesFinished(); });

    // Each extra Java file's node carries its breakpoint lines.
    if (server != nullptr)
        server->UpdateBreakpointsValueTreesForExtraJavaFiles (extraJavaFilesTree);

    append (extraJavaFilesTree);

    WriteLogLine ("LogExtraResources: " + juce::String (extraResourcesTree.getNumChildren()) + " total");

    for (int i = 0; i < extraResourcesTree.getNumChildren(); ++i)
    {
        auto record = extraResourcesTree.getChild (i);
        WriteLogLine ("Extra Resource " + juce::String (i) + ": name " +
                      record.getProperty ("extra-file file name").toString() +
                      ", size = " + record.getProperty ("extra-file size").toString());
    }

    append (extraResourcesTree);
    append (extraSkinsTree);

    // The skins travel with the project, so that it can be opened where they are not installed.
    // The entries follow the order of extraSkinsTree.
    juce::ValueTree skinResources ("extra skins resources");

    for (int i = 0; i < extraSkinsTree.getNumChildren(); ++i)
    {
        auto record = extraSkinsTree.getChild (i);
        juce::ValueTree entry ("SkinRezTree:" + juce::String (i));
        SkinObj skin;

        // A skin that does not load leaves its entry without children, and such an entry is
        // dropped at the end of the loop.
        if (skin.LoadSkin (juce::Uuid (record.getProperty ("skin ID").toString())))
        {
            juce::ValueTree skinTree ("skin");
            skinTree.setProperty ("ID", skin.skinID.toString(), nullptr);
            skinTree.setProperty ("Name", skin.skinName, nullptr);
            skinTree.setProperty ("Type", skin.skinType, nullptr);
            // Copied, because the sections belong to the loaded skin and a node can have one
            // parent.
            skinTree.appendChild (skin.sections.createCopy(), nullptr);
            entry.appendChild (skinTree, nullptr);

            juce::ValueTree rez ("rez");
            juce::Array<KorvResource*> used;
            skin.GetResourcesUsed (used);

            for (int j = 0; j < used.size(); ++j)
            {
                juce::ValueTree node ("r" + juce::String (j));
                used[j]->Save (node);
                rez.appendChild (node, nullptr);
            }

            entry.appendChild (rez, nullptr);
        }

        entry.setProperty ("skin type", record.getProperty ("skin type"), nullptr);

        if (entry.getNumChildren() > 0)
            skinResources.appendChild (entry, nullptr);
    }

    append (skinResources);

    juce::ValueTree bypassed ("ProcessBypassedSample");
    bypassed.setProperty ("beginCodeKey", bypassedSampleSection.beginCodeKey, nullptr);
    bypassed.setProperty ("endCodeKey", bypassedSampleSection.endCodeKey, nullptr);

    if (! bypassedSampleSection.userCode.isEmpty())
    {
        juce::ValueTree lines ("userCode");

        // Stored as userCode0, userCode1 and so on. The loader counts up until a number is
        // missing, so the numbering must have no gaps. The breakpoint lines below follow the same
        // scheme.
        for (int k = 0; k < bypassedSampleSection.userCode.size(); ++k)
            lines.setProperty ("userCode" + juce::String (k), bypassedSampleSection.userCode[k], nullptr);

        bypassed.appendChild (lines, nullptr);
    }

    if (! bypassedSampleSection.breakpointLines.isEmpty())
    {
        juce::ValueTree lines ("breakpointLines");

        for (int k = 0; k < bypassedSampleSection.breakpointLines.size(); ++k)
            lines.setProperty ("breakpointLines" + juce::String (k), bypassedSampleSection.breakpointLines[k], nullptr);

        bypassed.appendChild (lines, nullptr);
    }

    append (bypassed);

    if (exportSource || (server != nullptr && server->ShouldAutoImportModuleSource()))
    {
        juce::File sourceFile (GetModuleSourceFileName (target));

        // The existing source is copied to a .bak file before it is overwritten. A failed backup,
        // like a failed export below, is logged and does not stop the save.
        if (sourceFile.existsAsFile())
            if (auto backup = AtomicFile::Copy (sourceFile, juce::File (sourceFile.getFullPathName() + ".bak"),
                                                AtomicFile::sourceMode, AtomicFile::Links::replace);
                backup.failed())
                WriteLogLine ("Save: could not write the backup: " + backup.getErrorMessage());

        if (server != nullptr && ! server->ExportModuleSourceWithReadOnlyMarkerComments (sourceFile, true))
            WriteLogLine ("Save: could not write the module source " + sourceFile.getFullPathName());

        // Set again after the export, so that the stored date is not earlier than the exported
        // file, and before the project is written, so that it is included.
        moduleTree.setProperty (idModuleSourceFileWriteDate, juce::Time::getCurrentTime().toISO8601 (true), nullptr);
    }

    // Levels 1 to 9 give a zip; another value, such as the 0 used without a server, gives the bare
    // tree.
    auto level = server != nullptr ? server->GetProjectFileZipCompressionLevel() : 0;

    // The previous project is kept as the backup when the new file is complete: the project file
    // itself is only ever replaced by the finished new file, so a failed save loses nothing. The
    // project's own link is followed; the backup replaces a link of its name rather than write through.
    AtomicFile::Backup backup;

    if (server == nullptr || server->BackupProjectWhenSaving())
        backup.file = juce::File (target.getFullPathName() + ".bak");

    auto written = AtomicFile::Write (
        target,
        [this, level, &gathered] (juce::OutputStream& out)
        {
            if (level < 1 || level > 9)
            {
                WriteTreeWithLastChildren (moduleTree, gathered, out);
                return true;
            }

            // The whole tree is built in memory first, because a zip entry is added from an input
            // stream.
            juce::MemoryOutputStream stream;
            WriteTreeWithLastChildren (moduleTree, gathered, stream);
            stream.flush();

            juce::ZipFile::Builder builder;
            // getMemoryBlock returns a temporary, so the input stream must keep its own copy,
            // which true asks for. The builder takes ownership of the stream.
            builder.addEntry (new juce::MemoryInputStream (stream.getMemoryBlock(), true), level, compressedEntryName,
                              juce::Time::getCurrentTime());
            return builder.writeToStream (out, nullptr);
        },
        backup);

    if (backup.result.failed())
        WriteLogLine ("Save: could not write the backup: " + backup.result.getErrorMessage());

    // Done before the failure return below, so the temporary settings leave the document whether
    // or not the write succeeded.
    if (testSettings.isValid())
        moduleTree.removeChild (testSettings, nullptr);

    if (written.failed())
    {
        WriteLogLine ("Save failed: " + written.getErrorMessage());
        return false;
    }

    // The project holds the edits, but a file that kept its old text is not saved.
    if (! extraFilesWritten)
    {
        WriteLogLine ("Save failed: an extra Java file could not be written");
        return false;
    }

    WriteLogLine ("Save completed");
    return true;
}

//==============================================================================
juce::ValueTree CEditableModule::ReadProjectFile (const juce::File& file)
{
    // A file that cannot be read within the size limit gives an invalid tree, which
    // LoadFromProjectTree refuses.
    juce::MemoryBlock bytes;

    if (auto read = BoundedFile::Read (file, maxProjectBytes, bytes); read.failed())
    {
        WriteLogLine ("ReadProjectFile: " + read.getErrorMessage());
        return {};
    }

    return ReadProjectData (bytes.getData(), bytes.getSize());
}

// Decodes either form of project, and gives an invalid tree if neither fits. maxBytes limits the
// decoded size: for a zip the inflated entry, for a bare tree the data itself.
juce::ValueTree CEditableModule::ReadProjectData (const void* data, size_t size, size_t maxBytes)
{
    // A compressed project is a zip whose first entry is the bare tree; only a tree that is
    // exactly its bytes counts (the framework's reader answers the part before damaged data,
    // which would write back differently). Only bytes that start as a zip are opened as one:
    // looking for a zip directory reads the whole of any other file again, whatever its name.
    static const char zipSignature[] = { 'P', 'K', 3, 4 };

    // The length is tested first, so that the comparison does not read past the end of short data.
    if (size >= sizeof (zipSignature) && std::memcmp (data, zipSignature, sizeof (zipSignature)) == 0)
    {
        // With false the stream reads the caller's memory in place, so data has to stay valid
        // until this method returns.
        juce::MemoryInputStream in (data, size, false);
        juce::ZipFile zip (in);
        juce::MemoryBlock inflated;

        if (zip.getNumEntries() > 0)
        {
            if (! ReadZipEntry (zip, 0, maxBytes, inflated))
                WriteLogLine ("ReadProjectData: the compressed project is damaged or inflates to more than " +
                              juce::String ((juce::int64) maxBytes) + " bytes");
            else if (auto tree = ValueTreeDataCheck::ReadWhole (inflated.getData(), inflated.getSize()); tree.isValid())
                return tree;
        }
    }

    // Reached as well by data that starts like a zip but gave no project; it gets the same strict
    // reading as a bare tree.
    if (size > maxBytes)
        return {};

    return ValueTreeDataCheck::ReadWhole (data, size);
}

// Decodes the embedded image and copies it to a new file in the designer's temporary folder.
// Returns that file's path for the caller to store, or an empty string if a step fails.
juce::String CEditableModule::LoadBackgroundImageFromValueTreeBuffer (const juce::ValueTree& tree, bool hiRes)
{
    auto& holder = hiRes ? hiResBackgroundImage : normalResBackgroundImage;
    juce::Identifier key (hiRes ? "hi-res background image" : "background image");
    // Cleared first, so that an image left from the previous project is not taken for the result
    // of this load.
    holder.ClearImage();

    if (auto* bytes = tree.getProperty (key).getBinaryData(); bytes != nullptr && bytes->getSize() > 0)
        holder.LoadFromMemoryBlock (bytes);

    if (holder.GetImage() == nullptr && holder.GetDrawable() == nullptr)
        return {};

    // Indexed by the image type, so the order has to follow the values of GetType: type 1 gives
    // ".jpg". A type outside the table gives a file without an extension.
    static const char* const extensions[] = { ".png", ".jpg", ".gif", ".svg" };
    auto kind = (int) holder.GetType();
    auto folder = GetModuleDesignerTempFolder();

    if (folder == juce::File())
        return {};

    // The Uuid in the name keeps the images of several loads or running designers apart.
    auto target = folder.getNonexistentChildFile ((hiRes ? "hi-res module background " : "module background ") +
                                                      juce::Uuid().toString(),
                                                  kind >= 0 && kind < 4 ? extensions[kind] : "", false);

    auto source = holder.GetSourcePath().isNotEmpty() ? holder.GetSourcePath() : holder.GetTemporaryPath();

    if (! IsExistingFile (source))
        return {};

    if (auto copied = AtomicFile::Copy (juce::File (source), target); copied.failed())
    {
        WriteLogLine ("LoadBackgroundImageFromValueTreeBuffer: " + copied.getErrorMessage());
        return {};
    }

    return target.getFullPathName();
}

bool CEditableModule::ImageFileExistsAndIsNewerThanProjectFile (const juce::String& imagePath,
                                                                const juce::String& projectPath)
{
    // Images in the designer's temporary folder are extracted copies, so being newer than the
    // project does not mean that the user edited them.
    if (! IsExistingFile (imagePath) || imagePath.startsWith (GetModuleDesignerTempFolder().getFullPathName()))
        return false;

    if (! IsExistingFile (projectPath))
        return false;

    // The image must be strictly newer; equal times keep the one stored in the project.
    return juce::File (imagePath).getLastModificationTime().toMilliseconds() >
           juce::File (projectPath).getLastModificationTime().toMilliseconds();
}

void CEditableModule::TUserCodeSectionsInformation::Clear()
{
    beginCodeKey.clear();
    endCodeKey.clear();
    userCode.clear();
    breakpointLines.clear();
}

bool CEditableModule::LoadFromProjectFile (const juce::File& file)
{
    return LoadFromProjectTree (ReadProjectFile (file), file);
}

// Both checks come before the first write, so a refused tree leaves the open document as it was.
// After them there is no further failure: parts that are absent take defaults, and single bad
// entries are skipped. The file is used for log texts and to compare the project's date with that
// of its images.
bool CEditableModule::LoadFromProjectTree (const juce::ValueTree& loaded, const juce::File& file)
{
    // A file that does not decode to one whole project is refused before the document changes.
    if (! loaded.isValid() || ! loaded.hasType ("module"))
    {
        WriteLogLine ("LoadFromProjectFile: " + file.getFullPathName() + " is not a readable project");
        return false;
    }

    if (const auto problems = FindControlsThatCannotBeOpened (loaded); ! problems.isEmpty())
    {
        WriteLogLine ("LoadFromProjectFile: " + file.getFullPathName() + " refused: " + problems.joinIntoString ("; "));
        return false;
    }

    auto* server = globalsServer;
    generatingModuleCode = true;
    // A named object, so the hold lasts until the method returns and the steps between can change
    // the document without a code update for each.
    const ScopedCodeUpdateHold held (server, "LoadFromProjectFile", ScopedCodeUpdateHold::releaseOnly);

    moduleTree.setProperty (zOrderStart, juce::String(), nullptr);
    moduleTree.setProperty (zOrderFinish, juce::String(), nullptr);

    // Four ways to take over a property. copied and copy write even when the key is missing, which
    // clears the previous document's value; presentOrDefault puts a default there; presentOnly
    // keeps what the document has.
    auto copied = [&] (const juce::Identifier& key, const juce::Identifier& from)
    { moduleTree.setProperty (key, loaded.getProperty (from), nullptr); };
    auto copy = [&] (const juce::Identifier& key) { copied (key, key); };
    auto presentOrDefault = [&] (const juce::Identifier& key, const juce::var& fallback)
    { moduleTree.setProperty (key, loaded.hasProperty (key) ? loaded.getProperty (key) : fallback, nullptr); };
    auto presentOnly = [&] (const juce::Identifier& key)
    {
        if (loaded.hasProperty (key))
            copy (key);
    };
    // Reads the older key only if the newer one is missing, so the newer value wins in a project
    // that has both.
    auto oldOrNew = [&] (const juce::Identifier& key, const juce::Identifier& old)
    { copied (key, loaded.hasProperty (old) && ! loaded.hasProperty (key) ? old : key); };

    // Both widths are taken from the project or both from the default pair; a width without the
    // inches is not used.
    if (! loaded.getProperty (widthInches).isVoid())
    {
        copy (widthInches);
        oldOrNew (width, idOldWidthField);
    }
    else
    {
        moduleTree.setProperty (widthInches, "2.0", nullptr);
        moduleTree.setProperty (width, 144, nullptr);
    }

    oldOrNew (idModuleName, idOldModuleNameField);

    for (auto* key : { &className, &manufacturer, &packageName, &moduleType })
        copy (*key);

    oldOrNew (idSkin, idOldSkinField);
    copy (skinUUID);
    copy (notes);
    presentOrDefault (tabSize, 3);
    presentOrDefault (useTabs, false);
    presentOrDefault (indentClass, false);
    presentOrDefault (copyrightMessage, juce::String());
    presentOrDefault (backgroundColor, "ff231f20");
    presentOrDefault (showScrewsOnBackground, false);
    presentOrDefault (testModeWindowProperties, juce::String());
    presentOrDefault (useWornScrews, false);
    // The flag mirrors the property and is set after it, so a default is taken over as well.
    useWornScrewsFlag = (bool) moduleTree.getProperty (useWornScrews);
    presentOrDefault (nextPolyInputJackID, 1);
    presentOrDefault (nextPolyOutputJackID, 1);
    presentOrDefault (nextScrollbarID, 1);

    presentOnly (idLastModuleSourceExportFile);
    presentOnly (idModuleSourceFileWriteDate);

    // A project without an ID leaves moduleID unchanged.
    if (loaded.hasProperty (testModeModuleUUID))
    {
        copy (testModeModuleUUID);
        auto text = loaded.getProperty (testModeModuleUUID).toString();
        WriteLogLine ("Loading project: module ID is " + text);
        moduleID = juce::Uuid (text);
    }

    if (server != nullptr)
    {
        server->LoadTestModeSettingsFromValueTree (loaded, true);
        server->LoadTestModeSettingsFromValueTree (loaded, false);
    }

    // Cleared first, because a project without this node would otherwise keep the previous
    // project's section.
    bypassedSampleSection.Clear();

    if (auto bypassed = loaded.getChildWithName ("ProcessBypassedSample"); bypassed.isValid())
    {
        bypassedSampleSection.beginCodeKey = bypassed.getProperty ("beginCodeKey").toString();
        bypassedSampleSection.endCodeKey = bypassed.getProperty ("endCodeKey").toString();

        auto lines = bypassed.getChildWithName ("userCode");

        // Reads upwards from 0 and ends at the first missing number, the counterpart of the
        // numbering in SaveAs.
        for (int i = 0; lines.hasProperty ("userCode" + juce::String (i)); ++i)
            bypassedSampleSection.userCode.add (lines.getProperty ("userCode" + juce::String (i)).toString());

        auto breakpoints = bypassed.getChildWithName ("breakpointLines");

        for (int i = 0; breakpoints.hasProperty ("breakpointLines" + juce::String (i)); ++i)
            bypassedSampleSection.breakpointLines.add (
                (int) breakpoints.getProperty ("breakpointLines" + juce::String (i)));
    }

    auto tempFolder = GetModuleDesignerTempFolder().getFullPathName();

    // Raised while the image paths are replaced and lowered again before the extracted image's
    // path is set, so that just the last of these changes is treated as a normal one.
    ignorePropertyChanges = true;
    copy (backgroundImageFile);
    copy (backgroundImageFileName);
    WriteLogLine ("LoadFromProjectFile: set bgImageFile to " + moduleTree.getProperty (backgroundImageFile).toString() +
                  ", " + moduleTree.getProperty (backgroundImageFileName).toString());

    // A stored path inside the temporary folder names an extracted copy from an earlier run, not a
    // file of the user, so it is dropped.
    if (moduleTree.getProperty (backgroundImageFile).toString().startsWith (tempFolder))
        moduleTree.setProperty (backgroundImageFile, juce::String(), nullptr);

    moduleTree.setProperty (bgImageTempFile, juce::String(), nullptr);
    ignorePropertyChanges = false;
    preferDiskImage = false;

    if (auto image = loaded.getChildWithName ("background image"); image.isValid())
        if (auto path = LoadBackgroundImageFromValueTreeBuffer (image, false); IsExistingFile (path))
            moduleTree.setProperty (bgImageTempFile, path, nullptr);

    ignorePropertyChanges = true;
    // presentOnly would keep the previous project's path if the key is missing, so the property is
    // emptied first. The file name below is treated the same way.
    moduleTree.setProperty (hiResBackgroundImageFile, juce::String(), nullptr);
    presentOnly (hiResBackgroundImageFile);

    if (moduleTree.getProperty (hiResBackgroundImageFile).toString().startsWith (tempFolder))
        moduleTree.setProperty (hiResBackgroundImageFile, juce::String(), nullptr);

    moduleTree.setProperty (hiResBackgroundImageFileName, juce::String(), nullptr);
    presentOnly (hiResBackgroundImageFileName);
    moduleTree.setProperty (hiResBgImageTempFile, juce::String(), nullptr);
    ignorePropertyChanges = false;
    preferDiskHiResImage = false;

    if (auto image = loaded.getChildWithName ("hi-res background image"); image.isValid())
        if (auto path = LoadBackgroundImageFromValueTreeBuffer (image, true); IsExistingFile (path))
            moduleTree.setProperty (hiResBgImageTempFile, path, nullptr);

    // The list is replaced before the refresh, so that the refresh looks at this project's jars
    // and not at those of the previous one.
    ReplaceTreeContent (extraJarFilesTree, loaded.getChildWithName ("extra JAR files"));

    if ((server == nullptr || server->ShouldAutoUpdateExternalJarFiles()) &&
        RefreshJarDataFromExternalFilesIfNewer() >= 1 && server != nullptr)
        server->SetProjectDirty (true);

    ReplaceTreeContent (extraJavaFilesTree, loaded.getChildWithName ("extra Java files"));

    for (auto record : extraJavaFilesTree)
        if (RefreshExtraFileValueTreeIfFileIsNewer (record, ProjectsFolderPath (server)) && server != nullptr)
            server->SetProjectDirty (true);

    ReplaceTreeContent (extraResourcesTree, loaded.getChildWithName ("extra resources"));

    // Done after the records are in the document, so registration works on the document's own
    // nodes.
    for (auto record : extraResourcesTree)
        RegisterResourcesForExtraResourceItem (record, true);

    ReplaceTreeContent (extraSkinsTree, loaded.getChildWithName ("extra skins"));

    auto* resources = server != nullptr ? server->GetResourceManager() : nullptr;

    if (auto travelling = loaded.getChildWithName ("extra skins resources");
        travelling.isValid() && resources != nullptr)
    {
        for (const auto& record : travelling)
        {
            auto skinTree = record.getChildWithName ("skin");
            juce::Uuid id (skinTree.getProperty ("ID").toString());

            // A skin that is already installed is kept, and the copy in the project is ignored. A
            // record without a skin node gives the null ID and is skipped.
            if (id.isNull() || resources->FindResource (id, false) != nullptr)
                continue;

            if (auto rez = record.getChildWithName ("rez"); rez.isValid())
                resources->LoadResources (rez);
        }
    }

    WriteLogLine ("load project: num extra skins: " + juce::String (extraSkinsTree.getNumChildren()));

    for (auto* key : { &nextKnobID, &nextInputJackID, &nextOutputJackID, &nextButtonID })
        copy (*key);

    presentOrDefault (idCanBeBypassed, false);
    // Stored again as a real bool, whatever type the project had for it.
    moduleTree.setProperty (idCanBeBypassed, (bool) moduleTree.getProperty (idCanBeBypassed), nullptr);

    if (server != nullptr)
    {
        // A stored zoom the canvas cannot show (out of range, not a number) shows the panel unzoomed.
        auto zoom = loaded.hasProperty (idZoomLevel) ? (float) loaded.getProperty (idZoomLevel) : 1.0f;
        server->Zoom (zoom >= server->MinZoomLevel() && zoom <= server->MaxZoomLevel() ? zoom : 1.0f);
    }

    // The listener is off while the tree is exchanged and its functionKey set, so these changes do
    // not come back as edits made in the panel. The panel gets a deep copy, made once the module's
    // properties above are in place.
    propertyPanelTree.removeListener (this);
    propertyPanelTree = moduleTree.createCopy();
    propertyPanelTree.setProperty (functionKey, "properties panel", nullptr);
    propertyPanelTree.addListener (this);

    auto* artManager = resources != nullptr ? resources : ResourceManager::GetInstance();
    auto art = loaded.getChildWithName ("art resources");

    if (art.isValid() && resources != nullptr)
        resources->LoadResources (art);

    // At this point artResourceIds still lists the previous project's resources, so they have to
    // be unloaded before the list is cleared and filled again.
    if (resources != nullptr)
        for (auto& id : artResourceIds)
            resources->UnloadResource (id);

    artResourceIds.clear();

    for (const auto& record : art)
    {
        juce::Uuid id (record.getProperty ("id").toString());

        if (id.isNull())
            continue;

        // Only resources that can be found are listed, since the next load unloads by this list.
        if (artManager->FindResource (id, false) != nullptr)
            artResourceIds.add (id);
        else
            WriteLogLine ("ResourceManager failed to load embedded resource <" + id.toString() + ">");
    }

    for (const auto& names : loaded.getChildWithName ("resource names"))
        for (int i = 0; i < names.getNumProperties(); ++i)
        {
            auto name = names.getPropertyName (i);
            // Stored the other way round: the property's name is the resource name and its value
            // the ID, while the lookup goes from ID to name.
            localSkinNames.set (names.getProperty (name).toString(), name.toString());
        }

    for (const auto& entry : loaded.getChildWithName ("skin names"))
    {
        auto name = entry.getProperty ("name").toString();
        auto id = entry.getProperty ("ID").toString();
        auto type = entry.getProperty ("type").toString();

        if (name.isNotEmpty() && id.isNotEmpty() && type.isNotEmpty())
        {
            // Comes after the resource names, so for an ID found in both, the name from here
            // stays.
            localSkinNames.set (id, name);
            SetRezName (id, name, type);
        }
    }

    // Set until the controls and the source are in place, and cleared near the end of the method.
    zOrderUpdating = true;
    auto records = loaded.getChildWithName ("controls");
    auto count = records.getNumChildren();
    {
        // The inner block ends the deferral straight after the last control, before the source
        // code is loaded.
        const ScopedPreviewModeDeferral oncePreviewed (*this);

        for (int i = 0; i < count; ++i)
        {
            auto record = records.getChild (i);
            auto type = StoredControlKind (record);

            if (type < 0)
                continue;

            // A control without a stored position is placed at 0, 0.
            juce::Point<int> position ((int) record.getProperty (CEditableControl::idLeft, 0),
                                       (int) record.getProperty (CEditableControl::idTop, 0));
            AddControl ((TControlTypes) type, position, false, &record, false, false, true);
        }
    }

    codeTree.removeAllProperties (nullptr);

    for (const auto& entry : loaded.getChildWithName ("code"))
    {
        juce::ValueTree code ("code");

        // Just these four properties are taken over; others in the stored entry are dropped.
        for (auto* key : { "Function Name", "Function ID", "Category", "Code" })
            code.setProperty (key, entry.getProperty (key), nullptr);

        codeTree.appendChild (code, nullptr);
    }

    if (server != nullptr)
    {
        auto moduleCode = loaded.getChildWithName ("module code");

        // The stored source has to be in the editor first, because the update below writes the
        // generated sections around the user code it finds there.
        if (moduleCode.isValid())
            server->LoadModuleSourceFromValueTree (moduleCode);

        // The generated sections are written again around the stored user code, with the controls
        // just re-created; a project of the old layout, without a stored source, gets them here.
        UpdateAutoGeneratedSource (nullptr, nullptr, false);

        // Breakpoints come back on the lines whose text is unchanged.
        if (auto* editor = server->GetModuleCodeEditor(); editor != nullptr && moduleCode.isValid())
            editor->UpdateBreakpointsFromSourceValueTree (moduleCode);
    }

    // Undo stays suspended to the end of the method, so setting up the background leaves no step
    // that would undo part of the load.
    const ScopedUndoSuspension quiet (server, true);
    // The extraction above used these two holders to decode the embedded images. They are emptied
    // so that UpdateCustomBackgroundImage loads from the paths now in the document.
    normalResBackgroundImage.ClearImage();
    hiResBackgroundImage.ClearImage();

    // The user may have edited the image file since the project was saved; a newer file is then
    // preferred to the embedded copy.
    if (ImageFileExistsAndIsNewerThanProjectFile (moduleTree.getProperty (backgroundImageFile).toString(),
                                                  file.getFullPathName()))
    {
        preferDiskImage = true;

        if (server != nullptr)
            server->SetProjectDirty (true);
    }

    if (ImageFileExistsAndIsNewerThanProjectFile (moduleTree.getProperty (hiResBackgroundImageFile).toString(),
                                                  file.getFullPathName()))
    {
        preferDiskHiResImage = true;

        if (server != nullptr)
            server->SetProjectDirty (true);
    }

    UpdateCustomBackgroundImage (false, false);
    // The preference is meant for this one update, so it is withdrawn right after it.
    preferDiskImage = preferDiskHiResImage = false;

    if (server != nullptr)
    {
        server->SetCodeEditorUsingTabs (server->IsCodeEditorUsingTabs(), false);
        server->SetNumSpacesPerTab (server->GetNumSpacesPerTab(), false);
    }

    // Nothing is left for the end of the hold to deliver.
    for (auto* control : controls)
        control->codeUpdatePending = false;

    zOrderUpdating = false;

    if (server != nullptr)
        server->SetProjectDirty (false);

    return true;
}

// The base folder for locating extra Java files. Without a server, or if the server has no folder,
// it is the user's documents folder, so the result is not empty because of a missing setting.
juce::String CEditableModule::ProjectsFolderPath (CGlobalsServer* server)
{
    auto folder = server != nullptr ? server->GetProjectsFolder() : juce::File();

    if (folder == juce::File())
        folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    return folder.getFullPathName();
}
