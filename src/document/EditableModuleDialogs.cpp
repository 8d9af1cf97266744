// The module's five dialog rows: opening each dialog filled from the document, applying what it
// hands back as one undo step, and what the package and the build take of the module's lists.
#include "EditableModule.h"
#include "assets/ExtraJarFiles.h"
#include "assets/ExtraSkinsDlg.h"
#include "assets/NewResourcesDlg.h"
#include "build_run/ModuleBuilder.h"
#include "components/ResourceManager.h"
#include "components/SkinObj.h"
#include "core/BoundedFile.h"
#include "java/JavaModule.h"
#include "designer_ui/DesignerColourIds.h"
#include "designer_ui/ModalDialogLauncher.h"
#include "designer_ui/mdUtilities.h"
#include "prefs/AtomicFile.h"
#include "prefs/LogLine.h"
#include "prefs/PlatformPaths.h"

using R = TExtraFileRecord;

namespace
{
// Keys of one entry in extraSkinsTree. ApplyExtraSkinsDialog writes them, opening the dialog and
// GetResourcesUsed read them, and the project save reads "skin ID" and "skin type" as plain
// literals, so the spelling has to stay the same in both places.
const juce::Identifier skinIDKey ("skin ID"), skinNameKey ("skin name"), skinTypeKey ("skin type");

// The stored text is parsed back to a Uuid, so records are compared by value and not by how the
// text is written. A record without the property gives the null Uuid, and two such records count
// as the same one.
juce::Uuid RecordID (const juce::ValueTree& record)
{
    return juce::Uuid (record[R::uuid].toString());
}

// Linear search, which the apply methods run once per record in both directions: a document record
// missing from the working list was removed, a working record missing from the document was added.
// An empty list gives false.
bool HasRecordWithID (const juce::ValueTree& list, juce::Uuid id)
{
    for (auto record : list)
        if (RecordID (record) == id)
            return true;

    return false;
}

/** Fits a resources or skins dialog to its buttons, keeping its position. */
template <typename Dialog> void FitTableDialog (Dialog& dialog)
{
    // The table's left and top margins are repeated at the right and bottom. With the table at x =
    // 10 and the add button ending at 410, the width becomes 420.
    dialog.setSize (dialog.addButton.getRight() + dialog.table.getX(),
                    dialog.okButton.getBottom() + dialog.table.getY());
}

/** Empties a dialog's table and its selection. */
void ClearTable (COruTableListBox& table)
{
    // The dialogs are kept and shown again, so rows and selection from the last opening would
    // otherwise still be there. updateContent comes after the model is emptied, because the list
    // box takes its row count from the model.
    table.model.rows.clear();
    table.model.selectedRowId = juce::Uuid::null();
    table.updateContent();
}

/** The text of the background colour as the document keeps it: lower-case digits, no leading zeros. */
juce::String ColourText (juce::Colour colour)
{
    // The cast keeps the bit pattern, so an opaque colour, negative as an int, still prints as its
    // eight digits: ff231f20 stays "ff231f20". An alpha of zero drops out: 0012abcd becomes
    // "12abcd".
    return juce::String::toHexString ((int) colour.getARGB());
}
} // namespace

//==============================================================================
// Opening.

void CEditableModule::OnButtonComponentClicked (CNotifierButtonPropertyComponent*, juce::Uuid rowId)
{
    // Every dialog's end reaches this module only while it exists.
    auto launch = [this] (const juce::String& title, juce::Component* dialog, juce::Uuid dialogId)
    {
        // The unique_ptr owns the forwarder until the window exists. If the launch fails no dialog
        // end will come, so the forwarder is destroyed on return from here.
        auto forwarder = std::make_unique<CDialogEndForwarder<CEditableModule>> (*this);
        auto* window = LaunchModalDialogAsync (title, dialog, nullptr, forwarder.get(), dialogId);

        if (window != nullptr)
            forwarder.release(); // it deletes itself when the dialog ends

        return window;
    };

    // The clicked row's id selects the dialog; an id that matches none of the branches does
    // nothing.
    if (rowId == extraResourcesButtonID)
    {
        // Created at the first click and kept in the member afterwards, which is why the lines
        // below reset the state left from an earlier run.
        if (extraResourcesDialog == nullptr)
        {
            extraResourcesDialog = std::make_unique<CNewResourcesDlg>();
            extraResourcesDialog->globalsServer = globalsServer;
        }

        auto& dialog = *extraResourcesDialog;
        dialog.chooserTitle = juce::translate ("rezdlg.fileOpen");
        dialog.chooserPatterns = "*";
        dialog.changed = false;
        // The dialog edits a deep copy, so leaving it without accepting does not touch the
        // document. ApplyResourcesDialog later compares this copy with extraResourcesTree by
        // record ID, and does so only if changed was set after the reset above.
        dialog.workingList = extraResourcesTree.createCopy();
        ClearTable (dialog.table);

        for (auto record : extraResourcesTree)
        {
            // The row is tied to the record's ID, not to its position in the list. The returned
            // row number is what the cell texts below are set with.
            const auto row = dialog.table.model.AppendRow (RecordID (record));
            dialog.table.updateContent();
            dialog.table.ResizeTableListbox();
            dialog.table.model.SetItemText (row, 1, record[R::fileName].toString());
            dialog.table.model.SetItemText (row, 3, record[R::size].toString());
            // A record that has no stored kind is shown as kind 0.
            dialog.table.model.SetItemText (
                row, 2, juce::translate (CNewResourcesDlg::GetKindKey ((int) record.getProperty (R::resType, 0))));
        }

        dialog.table.setColour (COruTableListBox::backgroundColourId,
                                dialog.findColour (tableDialogBackgroundColourId, true));
        FitTableDialog (dialog);
        // Holds nullptr when the window could not be opened, since launch hands back what the
        // launcher returned.
        dialog.dialogWindow = launch (juce::translate ("extraRezDlg"), &dialog, extraResourcesDialogID);
    }
    else if (rowId == extraSkinsButtonID)
    {
        if (extraSkinsDialog == nullptr)
        {
            extraSkinsDialog = std::make_unique<ExtraSkinsDlg>();
            extraSkinsDialog->globalsServer = globalsServer;
        }

        // This dialog gets no working copy: its table rows are the edited state.
        // ApplyExtraSkinsDialog reads them back, so what is put into the cells here has to be
        // complete.
        auto& dialog = *extraSkinsDialog;
        ClearTable (dialog.table);
        dialog.table.owner = &dialog;
        dialog.table.globalsServer = globalsServer;

        for (auto entry : extraSkinsTree)
        {
            const juce::Uuid id (entry[skinIDKey].toString());
            const auto row = dialog.table.model.AppendRow (id);
            dialog.table.updateContent();
            dialog.table.ResizeTableListbox();
            // The name cell carries both the skin's name and its ID. On apply, a cell without an
            // ID or without a name is taken as a row with no skin chosen.
            dialog.table.model.SetItemInfo (row, ExtraSkinsDlg::nameColumn, entry[skinNameKey].toString(), id);
            // The kind cell shows a translated label, not the stored type; a type that has no
            // label key leaves the cell blank.
            const auto labelKey = ExtraSkinsDlg::GetKindLabelKey (entry[skinTypeKey].toString());
            dialog.table.model.SetItemText (row, ExtraSkinsDlg::kindColumn,
                                            labelKey.isNotEmpty() ? juce::translate (labelKey) : juce::String());
            dialog.UpdateItemThumbnail (row, id);
        }

        dialog.table.setColour (COruTableListBox::backgroundColourId,
                                dialog.findColour (tableDialogBackgroundColourId, true));
        FitTableDialog (dialog);
        // Reset before each launch, as the same dialog object is used for the next opening.
        dialog.accepted = false;
        dialog.dialogWindow = launch (juce::translate ("extra skins"), &dialog, extraSkinsDialogID);
    }
    else if (rowId == jarFilesButtonID || rowId == javaFilesButtonID)
    {
        // Both file lists share one dialog class, and this flag picks whatever differs: the
        // member, the list, the dialog ID, the texts, the pattern and the start folder. The
        // reference below binds to the unique_ptr member itself, so creating the dialog fills that
        // member.
        const auto jars = rowId == jarFilesButtonID;
        auto& dialog = jars ? jarFilesDialog : javaFilesDialog;

        if (dialog == nullptr)
        {
            dialog = std::make_unique<ExtraJarFiles>();
            dialog->globalsServer = globalsServer;
        }

        const auto startFolder = jars ? JarFilesStartFolder() : JavaFilesStartFolder();

        // Run opens the window itself, so the launch helper above is not used here. The ownership
        // rule is the same: the forwarder is let go once dialogWindow shows that there is a dialog
        // whose end will reach it.
        auto forwarder = std::make_unique<CDialogEndForwarder<CEditableModule>> (*this);
        dialog->Run (jars ? extraJarFilesTree : extraJavaFilesTree, jars ? jarFilesDialogID : javaFilesDialogID,
                     forwarder.get(), juce::translate (jars ? "jarFilesDlg" : "javaFilesDlg"),
                     jars ? "*.jar" : "*.java",
                     juce::translate (jars ? "jar file-open dlg title" : "java file-open dlg title"), startFolder);

        if (dialog->dialogWindow != nullptr)
            forwarder.release();
    }
    else if (rowId == backgroundButtonID)
    {
        if (backgroundDialog == nullptr)
        {
            backgroundDialog = std::make_unique<CModuleBackgroundDlg>();
            backgroundDialog->globalsServer = globalsServer;
            backgroundDialog->AddListener (this);
        }

        auto& dialog = *backgroundDialog;

        // A second click while the dialog shows opens nothing more.
        if (dialog.isShowing())
            return;

        // Undo stays suspended for as long as the dialog is open, so that a series of live choices
        // does not become a series of undo steps. ApplyBackgroundDialog ends the suspension.
        backgroundDialogSuspension = std::make_unique<ScopedUndoSuspension> (globalsServer, true);
        // The baseline that ApplyBackgroundDialog compares with. It has to be taken before the
        // dialog can send its first live choice, because those choices are written straight into
        // moduleTree.
        StoreBackgroundInfo (storedBackgroundInfo);
        dialog.newScrewsChoice.setVisible (false);
        dialog.wornScrewsChoice.setVisible (false);

        // The children's left and top offsets are repeated on the other sides: children starting
        // at x = 12 and 300 wide give a dialog width of 300 + 2 * 12 = 324.
        const auto r = GetBoundingRectOfComponentsChildren (dialog, false);
        dialog.setSize (r.getWidth() + 2 * r.getX(), r.getHeight() + 2 * r.getY());

        // Without a window ApplyBackgroundDialog will not be called, so the suspension has to be
        // ended here or undo would stay off.
        if (launch (juce::translate ("moduleBGDlg"), &dialog, backgroundButtonID) == nullptr)
        {
            backgroundDialogSuspension.reset();
            return;
        }

        // The image is in use just when the stored skin is "custom"; a missing or different value
        // selects the colour. The controls are filled with dontSendNotification so that showing
        // the stored state does not come back as a choice of the user.
        const auto useColour = moduleTree.getProperty (idSkin).toString() != "custom";
        dialog.colourChoice.setToggleState (useColour, juce::dontSendNotification);
        dialog.imageChoice.setToggleState (! useColour, juce::dontSendNotification);
        dialog.standardImageName.setText (moduleTree.getProperty (backgroundImageFileName).toString(),
                                          juce::dontSendNotification);
        dialog.hiResImageName.setText (moduleTree.getProperty (hiResBackgroundImageFileName).toString(),
                                       juce::dontSendNotification);
        dialog.screwsSwitch.setToggleState ((bool) moduleTree.getProperty (showScrewsOnBackground),
                                            juce::dontSendNotification);
        // The two screw choices are opposites of this one flag, so exactly one of them is on.
        const bool worn = moduleTree.getProperty (useWornScrews);
        dialog.newScrewsChoice.setToggleState (! worn, juce::dontSendNotification);
        dialog.wornScrewsChoice.setToggleState (worn, juce::dontSendNotification);
        dialog.UpdateButtonStates (useColour);
        dialog.SetCurrentColour (ReadBackgroundColour (moduleTree.getProperty (backgroundColor).toString()));
    }
}

//==============================================================================
// The background dialog's live choices.

void CEditableModule::OnNewColorChosen (juce::Colour colour)
{
    // Written without undo, like the other live choices below: the document shows the colour at
    // once, and ApplyBackgroundDialog later records the difference between the first and the last
    // value. ColourText gives the same form that the comparison there uses.
    moduleTree.setProperty (backgroundColor, ColourText (colour), nullptr);

    if (globalsServer != nullptr)
        globalsServer->SetProjectDirty (true);
}

void CEditableModule::OnNewNormalResImageFileChosen (const juce::String& path)
{
    // Both resolutions go through the same handler; the flag tells it which of the two images the
    // path is for.
    OnNewBackgroundFileChosen (path, false);

    if (globalsServer != nullptr)
        globalsServer->SetProjectDirty (true);
}

void CEditableModule::OnNewHighResImageFileChosen (const juce::String& path)
{
    OnNewBackgroundFileChosen (path, true);

    if (globalsServer != nullptr)
        globalsServer->SetProjectDirty (true);
}

void CEditableModule::OnShowScrewsToggled (bool show)
{
    moduleTree.setProperty (showScrewsOnBackground, show, nullptr);

    if (globalsServer != nullptr)
        globalsServer->SetProjectDirty (true);
}

void CEditableModule::OnNewColorVsImageChoice (bool useColour)
{
    // "default" stands for the colour and "custom" for the image. Opening the dialog and
    // ApplyBackgroundDialog use the same two words, so they have to be changed together.
    moduleTree.setProperty (idSkin, useColour ? "default" : "custom", nullptr);

    if (globalsServer != nullptr)
        globalsServer->SetProjectDirty (true);
}

void CEditableModule::OnScrewTypeChanged (bool worn)
{
    moduleTree.setProperty (useWornScrews, worn, nullptr);

    if (globalsServer != nullptr)
        globalsServer->SetProjectDirty (true);
}

//==============================================================================
// Applying the results.

void CEditableModule::ApplyJarFilesDialog (int result)
{
    WriteLogLine ("JarFilesDialog terminated with code " + juce::String (result));

    // Nothing is applied unless the dialog was accepted with 1 and reported a change; testing
    // changed avoids an undo step that does nothing.
    if (result != 1 || jarFilesDialog == nullptr || ! jarFilesDialog->changed)
        return;

    // Begun before the first edit, so that the removals and additions below fall into this named
    // step.
    if (globalsServer != nullptr)
        globalsServer->BeginUndoTransaction (juce::translate ("undo.editJarList"));

    auto* undo = GetUndoManager (false);
    auto& working = jarFilesDialog->workingList;
    WriteLogLine ("OnModalStateFinished: new jar cnt = " + juce::String (working.getNumChildren()) +
                  ", prev jar cnt = " + juce::String (extraJarFilesTree.getNumChildren()));

    // The list is rebuilt whole, not merged, so the order the dialog shows is taken over too;
    // GetJarData finds a jar by its position. Removing from the end keeps the remaining indexes
    // valid.
    for (int i = extraJarFilesTree.getNumChildren(); --i >= 0;)
        extraJarFilesTree.removeChild (i, undo);

    // A node can have one parent, and these still belong to the dialog's working list, so copies
    // go into the document.
    for (auto record : working)
        extraJarFilesTree.appendChild (record.createCopy(), undo);

    if (globalsServer != nullptr)
        globalsServer->SetProjectDirty (true);
}

juce::String CEditableModule::JarFilesStartFolder() const
{
    return globalsServer != nullptr
               ? globalsServer->GetLastCustomJarFilesFolder()
               : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName();
}

juce::String CEditableModule::JavaFilesStartFolder() const
{
    // The module's own Java files live beside its project: the folder of the saved project file,
    // else the projects folder that a new project is saved into.
    if (globalsServer == nullptr)
        return JarFilesStartFolder();

    // For a source at /work/Delay/Delay.java this gives /work/Delay. An empty or relative name
    // fails the test and falls through to the projects folder.
    if (const auto source = globalsServer->GetModuleExternalSourceFileName(); juce::File::isAbsolutePath (source))
        return juce::File (source).getParentDirectory().getFullPathName();

    return globalsServer->GetProjectsFolder().getFullPathName();
}

void CEditableModule::ApplyJavaFilesDialog (int result)
{
    if (result != 1 || javaFilesDialog == nullptr || ! javaFilesDialog->changed)
        return;

    // A deep copy made before the first edit. HandleJavaFilesUpdate gets it beside the edited
    // list, so it must not share nodes with extraJavaFilesTree.
    auto previous = extraJavaFilesTree.createCopy();

    if (globalsServer != nullptr)
        globalsServer->BeginUndoTransaction (juce::translate ("undo.editJavaList"));

    auto* undo = GetUndoManager (false);
    auto& working = javaFilesDialog->workingList;

    // Unlike the jar list, this one is merged by record ID: a record found in both lists keeps its
    // node, its contents and its place.
    for (int i = extraJavaFilesTree.getNumChildren(); --i >= 0;)
    {
        auto record = extraJavaFilesTree.getChild (i);
        const auto id = RecordID (record);

        if (HasRecordWithID (working, id))
            continue;

        // The record keeps the text the editor holds, so that an undo brings that text back. An
        // editor that answers nothing leaves the stored bytes as they are.
        const auto text = globalsServer != nullptr ? globalsServer->GetSourceCodeForExtraJavaFile (id) : juce::String();

        // The record is a handle to the node in the list, so the text lands in the very node that
        // the removal below takes out and its undo puts back.
        if (text.isNotEmpty())
            record.setProperty (R::buffer, juce::var (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8())),
                                nullptr);

        extraJavaFilesTree.removeChild (i, undo);
    }

    // A record the dialog added is a file the user just picked: the save may write it back.
    for (auto record : working)
        if (! HasRecordWithID (extraJavaFilesTree, RecordID (record)))
        {
            // SaveExtraJavaFileRecords writes to a file only if it is in this set, so a picked
            // file has to be entered here. A record without an absolute path names no file that
            // could be entered.
            if (const auto path = record[R::macAbsPath].toString(); juce::File::isAbsolutePath (path))
                AddUserChosenExtraJavaFile (juce::File (path));

            extraJavaFilesTree.appendChild (record.createCopy(), undo);
        }

    if (globalsServer != nullptr)
    {
        // Called after both loops, when the list has its final content.
        globalsServer->HandleJavaFilesUpdate (previous, extraJavaFilesTree);
        globalsServer->SetProjectDirty (true);
    }
}

void CEditableModule::ApplyResourcesDialog (int result)
{
    WriteLogLine ("ResourcesDialog terminated with code " + juce::String (result));

    if (result != 1 || extraResourcesDialog == nullptr || ! extraResourcesDialog->changed)
        return;

    if (globalsServer != nullptr)
        globalsServer->BeginUndoTransaction (juce::translate ("undo.editExtraResources"));

    auto* undo = GetUndoManager (false);
    auto& working = extraResourcesDialog->workingList;
    auto* resources = globalsServer != nullptr ? globalsServer->GetResourceManager() : nullptr;

    // Merged by record ID like the Java files: a resource found in both lists stays loaded and is
    // not registered again.
    for (int i = extraResourcesTree.getNumChildren(); --i >= 0;)
    {
        const auto id = RecordID (extraResourcesTree.getChild (i));

        if (HasRecordWithID (working, id))
            continue;

        // The loaded resource, its entry in extraResourceIds and its record are dropped together,
        // so that no ID stays listed for a record that is gone.
        if (resources != nullptr)
            resources->UnloadResource (id);

        extraResourceIds.removeString (id.toString());
        extraResourcesTree.removeChild (i, undo);
    }

    for (auto record : working)
    {
        if (HasRecordWithID (extraResourcesTree, RecordID (record)))
            continue;

        auto copy = record.createCopy();
        extraResourcesTree.appendChild (copy, undo);
        // Registration gets the node that is now in the document, not the dialog's own record, so
        // anything it might write would land in the document.
        RegisterResourcesForExtraResourceItem (copy, false);

        if (globalsServer != nullptr)
            globalsServer->SetProjectDirty (true);
    }
}

void CEditableModule::ApplyBackgroundDialog()
{
    // The live previews went in without undo; from here on the net change is recorded.
    backgroundDialogSuspension.reset();

    // A second snapshot in the same form as the one taken at opening. There is no result code to
    // test: whatever the live choices left in the document is the new state.
    TModuleBackgroundInfo after;
    StoreBackgroundInfo (after);
    const auto& before = storedBackgroundInfo;

    // One property with its value before and after. The key is a reference, so the identifier has
    // to outlive the array. The difference is worked out in advance, since colours and flags are
    // compared exactly and texts without regard to case.
    struct TField
    {
        const juce::Identifier& key;
        juce::var was, now;
        bool differs;
    };

    auto text = [] (const juce::Identifier& key, const juce::String& was, const juce::String& now) {
        return TField{ key, was, now, ! was.equalsIgnoreCase (now) };
    };

    const TField fields[] = {
        { idSkin, before.bUseColor ? "default" : "custom", after.bUseColor ? "default" : "custom",
          before.bUseColor != after.bUseColor },
        { showScrewsOnBackground, before.bShowScrews, after.bShowScrews, before.bShowScrews != after.bShowScrews },
        { backgroundColor, ColourText (before.backgroundColor), ColourText (after.backgroundColor),
          before.backgroundColor != after.backgroundColor },
        text (bgImageTempFile, before.bgImageTempFile, after.bgImageTempFile),
        text (hiResBgImageTempFile, before.hiResBgImageTempFile, after.hiResBgImageTempFile),
        text (backgroundImageFile, before.backgroundImageFile, after.backgroundImageFile),
        text (backgroundImageFileName, before.backgroundImageFileName, after.backgroundImageFileName),
        text (hiResBackgroundImageFile, before.hiResBackgroundImageFile, after.hiResBackgroundImageFile),
        text (hiResBackgroundImageFileName, before.hiResBackgroundImageFileName, after.hiResBackgroundImageFileName),
    };

    // Opening and closing the dialog without a net change leaves no undo step. Switching from
    // colour to image and back again counts as no change.
    if (std::none_of (std::begin (fields), std::end (fields), [] (const TField& f) { return f.differs; }))
        return;

    if (globalsServer != nullptr)
        globalsServer->BeginUndoTransaction (juce::translate ("module.background"));

    const ScopedTransactionGroup group (globalsServer);
    const juce::ScopedValueSetter<bool> applying (ignorePropertyChanges, true);
    auto* undo = GetUndoManager (false);

    // The marker is emptied without undo first, so the recorded change starts from a known value.
    // The markers enclose the field changes whichever way the step is replayed: redo meets "bg
    // undo start" first, undo meets "bg undo end" first.
    moduleTree.setProperty (backgroundUndoRedoGroupID, juce::String(), nullptr);
    moduleTree.setProperty (backgroundUndoRedoGroupID, "bg undo start", undo);

    for (auto& field : fields)
    {
        if (! field.differs)
            continue;

        // The document already holds the new value, and setting an equal value with an undo
        // manager records nothing. So the old value is put back silently and the new one is set
        // with undo. For a switch to an image that is "default" without undo, then "custom" with
        // it, and undo returns to "default".
        moduleTree.setProperty (field.key, field.was, nullptr);
        moduleTree.setProperty (field.key, field.now, undo);
    }

    moduleTree.setProperty (backgroundUndoRedoGroupID, "bg undo end", undo);
}

void CEditableModule::ApplyExtraSkinsDialog()
{
    if (extraSkinsDialog == nullptr)
        return;

    auto& dialog = *extraSkinsDialog;
    auto& model = dialog.table.model;
    const auto rows = model.rows.size();

    // Rows are compared in order, so moving a skin counts as a change. A row without a name cell
    // is compared as the null ID with an empty name. Name and type are compared without regard to
    // case.
    auto sameAsList = [&]
    {
        if (rows != extraSkinsTree.getNumChildren())
            return false;

        for (int i = 0; i < rows; ++i)
        {
            auto entry = extraSkinsTree.getChild (i);
            auto* cell = model.GetCell (i, ExtraSkinsDlg::nameColumn);
            const auto id = cell != nullptr ? cell->id : juce::Uuid::null();
            const auto name = cell != nullptr ? cell->text : juce::String();

            if (id != juce::Uuid (entry[skinIDKey].toString()) || ! name.equalsIgnoreCase (entry[skinNameKey]) ||
                ! entry[skinTypeKey].toString().equalsIgnoreCase (dialog.GetItemSkinType (i)))
                return false;
        }

        return true;
    };

    if (sameAsList())
        return;

    // From here on the list is rebuilt from the rows; the group keeps the removals and additions
    // together as one undo step.
    if (globalsServer != nullptr)
        globalsServer->BeginUndoTransaction (juce::translate ("extraSkins.undo"));

    const ScopedTransactionGroup group (globalsServer);
    auto* undo = GetUndoManager (false);

    for (int i = extraSkinsTree.getNumChildren(); --i >= 0;)
        extraSkinsTree.removeChild (i, undo);

    extraSkinsTree.removeAllProperties (undo);

    for (int i = 0; i < rows; ++i)
    {
        auto* cell = model.GetCell (i, ExtraSkinsDlg::nameColumn);

        // A row whose skin was never chosen names nothing to store.
        if (cell == nullptr || cell->id.isNull() || cell->text.isEmpty())
            continue;

        // The node is named by the skin's ID, and the ID is stored as a property as well; the
        // readers use the property.
        juce::ValueTree entry (cell->id.toString());
        entry.setProperty (skinIDKey, cell->id.toString(), undo);
        entry.setProperty (skinNameKey, cell->text, undo);
        entry.setProperty (skinTypeKey, dialog.GetItemSkinType (i), undo);

        SkinObj skinObject;

        // A skin that does not load is still listed, with its ID, name and type, just without
        // stored resources.
        if (skinObject.LoadSkin (cell->id))
        {
            juce::Array<KorvResource*> used;
            skinObject.GetResourcesUsed (used);

            if (! used.isEmpty())
            {
                juce::ValueTree resourcesTree ("resources");

                for (int k = 0; k < used.size(); ++k)
                {
                    if (used[k] == nullptr)
                        continue;

                    // Numbered by position in the used list, so a missing resource leaves a gap:
                    // with the second one null, the nodes are r0 and r2.
                    juce::ValueTree node ("r" + juce::String (k));
                    used[k]->Save (node);
                    resourcesTree.appendChild (node, undo);
                }

                entry.appendChild (resourcesTree, undo);
            }

            // The used list holds plain pointers, so the skin is unloaded after the last of them
            // has been saved.
            skinObject.UnloadSkin();
        }

        extraSkinsTree.appendChild (entry, undo);
    }
}

//==============================================================================
// The package and the build.

void CEditableModule::GetResourcesUsed (juce::Array<KorvResource*>& list)
{
    // The base class fills in its resources first; the extra skins add theirs without repeating
    // one that is already listed.
    JavaModule::GetResourcesUsed (list);

    for (auto entry : extraSkinsTree)
    {
        const juce::Uuid id (entry[skinIDKey].toString());

        // For an overlay the stored ID is that of the resource itself, so it is looked up directly
        // and no skin is loaded. An ID that is not found adds nothing.
        if (entry[skinTypeKey].toString().equalsIgnoreCase ("overlay"))
        {
            if (auto* resource = ResourceManager::GetInstance()->FindResource (id, false))
                list.addIfNotAlreadyThere (resource);

            continue;
        }

        SkinObj skinObject;

        if (skinObject.LoadSkin (id))
        {
            juce::Array<KorvResource*> used;
            skinObject.GetResourcesUsed (used);

            for (auto* resource : used)
                if (resource != nullptr)
                    list.addIfNotAlreadyThere (resource);

            skinObject.UnloadSkin();
        }
    }
}

// Index 0 is the module's own built jar; higher indexes are the extra jars, shifted by one, so
// index 2 is the second record of extraJarFilesTree. The bytes go into jarData under propertyName.
bool CEditableModule::GetJarData (int index, juce::ValueTree& jarData, const juce::String& propertyName)
{
    if (index < 0 || index >= NumJarFiles())
        return false;

    // Newer files on disk are read in before the bytes are handed out. A refresh alters the stored
    // records, hence the dirty mark. Without a globals server the refresh is done regardless.
    if (globalsServer == nullptr || globalsServer->ShouldAutoUpdateExternalJarFiles())
        if (RefreshJarDataFromExternalFilesIfNewer() > 0 && globalsServer != nullptr)
            globalsServer->SetProjectDirty (true);

    if (index > 0)
    {
        jarData.setProperty (propertyName, extraJarFilesTree.getChild (index - 1)[R::buffer], nullptr);
        return true;
    }

    const juce::File jar (CModuleBuilder (globalsServer).GetModuleJarFileFullPathName());
    juce::MemoryBlock bytes;

    // A jar that cannot be read within the size limit, or that has no bytes, gives false and
    // leaves jarData as it was.
    if (BoundedFile::Read (jar, JavaModule::maxPackageBytes, bytes).failed() || bytes.isEmpty())
        return false;

    jarData.setProperty (propertyName, juce::var (std::move (bytes)), nullptr);
    return true;
}

// The index counts the extra jars from 0, without the module's own jar that GetJarData puts first.
// The result is the full path of the written copy, or an empty string when nothing was written.
juce::String CEditableModule::CopyExtraJarFile (int index, const juce::String& folder) const
{
    if (! juce::isPositiveAndBelow (index, GetNumExtraJarFiles()))
        return {};

    const juce::File target (folder);

    // The folder has to exist already; it is not created here.
    if (! juce::File::isAbsolutePath (folder) || ! target.isDirectory())
        return {};

    auto record = extraJarFilesTree.getChild (index);
    const auto fileName = record[R::fileName].toString();
    auto* bytes = record[R::buffer].getBinaryData();

    if (fileName.isEmpty() || bytes == nullptr || bytes->isEmpty())
        return {};

    // The name comes from a project file: it may only name a file directly in the folder.
    const auto copy = PlatformPaths::GetConfinedChild (target, PlatformPaths::MakeLegalFileName (fileName));

    // An empty File means the name could not be kept inside the folder, and a folder that already
    // has this name cannot be replaced by a file.
    if (copy == juce::File() || copy.isDirectory())
        return {};

    // The pointer stays valid during the write because record holds the buffer it points into.
    const auto written = AtomicFile::Write (copy, [bytes] (juce::OutputStream& out)
                                            { return out.write (bytes->getData(), bytes->getSize()); });

    if (written.failed())
    {
        WriteLogLine ("Could not write the extra JAR file " + copy.getFullPathName() + ": " +
                      written.getErrorMessage());
        return {};
    }

    return copy.getFullPathName();
}
