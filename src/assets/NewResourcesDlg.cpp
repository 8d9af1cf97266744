/*
 * Keeps a table of files and a ValueTree of records in step while the user adds and removes
 * resources. A file from the chooser goes through OnNewFileAdded, which settles a clash of names,
 * classifies the file by its content and then writes a row and a record under one shared id;
 * RemoveItem uses that id to take both away. Each such edit sets the changed flag, and the
 * destructor reports to the listeners whether the dialog was accepted. The two free functions at
 * the top set up the buttons and table columns.
 */
#include "NewResourcesDlg.h"
#include "core/BoundedFile.h"
#include "core/GlobalsServer.h"
#include "designer_ui/DesignerColourIds.h"
#include "designer_ui/ImageWrapper.h"
#include "designer_ui/ModalDialogLauncher.h"
#include "designer_ui/mdUtilities.h"
#include "host_ui/DialogLayer.h"

#include <juce_audio_formats/juce_audio_formats.h>

using R = TExtraFileRecord;

void LayOutResourceDialogButtons (juce::Component& dialog, juce::Button::Listener& listener, juce::Component& table,
                                  juce::TextButton& add, juce::TextButton& ok, juce::TextButton& cancel,
                                  juce::TextButton& remove)
{
    // The table is 500 wide here, and the callers work out their column widths from that, so they
    // call this before adding columns.
    table.setName ("resource table");
    table.setBounds (24, 22, 500, 379);
    add.setButtonText (juce::translate ("+"));
    add.setBounds (547, 82, 26, 24);
    ok.setButtonText (juce::translate ("rezdlg.ok"));
    ok.setBounds (289, 424, 100, 24);
    cancel.setButtonText (juce::translate ("rezdlg.cancel"));
    cancel.setBounds (415, 424, 100, 24);
    remove.setButtonText (juce::translate ("-"));
    remove.setBounds (547, 129, 26, 24);

    dialog.addAndMakeVisible (table);

    for (auto* button : { &add, &ok, &cancel, &remove })
    {
        dialog.addAndMakeVisible (button);
        button->addListener (&listener);
    }
}

void AddTableColumn (COruTableListBox& table, int columnId, const juce::String& title, int width, int minimumWidth,
                     int kind)
{
    table.getHeader().addColumn (title, columnId, width, minimumWidth, -1,
                                 juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable);
    // The header knows a column's title and width, and this entry knows what its cells hold. Both
    // carry the same column id, which ties them together.
    TTableColumnInfo info;
    info.columnId = columnId;
    info.kind = kind;
    table.columnInfos.add (info);
}

//==============================================================================
CNewResourcesDlg::CNewResourcesDlg()
{
    LayOutResourceDialogButtons (*this, *this, table, addButton, okButton, cancelButton, deleteButton);

    // Type and Size take 100 each and Name gets the rest: with an outline of 1, inner is 498 and
    // Name is 298 wide.
    const auto inner = table.getWidth() - 2 * table.getOutlineThickness();
    AddTableColumn (table, 1, "Name", inner - 200, 100, TTableColumnInfo::plainText);
    AddTableColumn (table, 2, "Type", 100, 50, TTableColumnInfo::plainText);
    AddTableColumn (table, 3, "Size", 100, 50, TTableColumnInfo::plainText);
    table.resized();

    setSize (600, 400);
}

CNewResourcesDlg::~CNewResourcesDlg()
{
    // A window that is still open is ended with 0, the same result as Cancel. The accepted flag is
    // left as it was, so it stays false unless OK was clicked.
    if (dialogWindow != nullptr)
        dialogWindow->exitModalState (0);

    for (int i = listeners.size(); --i >= 0;)
        listeners.getUnchecked (i)->OnCustomResourcesDialogClosing (this, accepted);
}

const char* CNewResourcesDlg::GetKindKey (int kind)
{
    // Any number other than image or audio gets the binary key, so an unknown kind still has a
    // name to show.
    return kind == kImage ? "rez.Image" : kind == kAudio ? "rez.Audio" : "rez.Binary";
}

// Tries image, then audio, and falls back to binary. A file without an extension is binary without
// being opened, even if it holds sound. A picture needs both a listed extension and content that
// loads, while audio is found under any extension: WAV data named "a.dat" is audio, and plain text
// named "a.wav" is binary.
CNewResourcesDlg::TKind CNewResourcesDlg::ClassifyFile (const juce::File& file)
{
    const auto extension = file.getFileExtension();

    // The probes below stream the file: a FIFO would keep them waiting for ever.
    if (extension.isEmpty() || ! BoundedFile::IsRegularFile (file))
        return kBinary;

    for (auto* imageExtension : { ".jpg", ".jpeg", ".png", ".svg", ".gif" })
    {
        if (! extension.equalsIgnoreCase (imageExtension))
            continue;

        // The wrapper checks the bytes before any decoder sees them.
        CImageWrapper probe;

        if (probe.LoadFromFile (file.getFullPathName(), false))
            return kImage;

        // An image extension whose content does not load matches no other entry, so the search
        // ends here and the file goes on to the audio probe.
        break;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // Every format is tried on the bytes, whatever the file's extension says.
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file.createInputStream()));
    return reader != nullptr ? kAudio : kBinary;
}

void CNewResourcesDlg::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF282828));
    g.fillAll (findColour (dialogBackgroundColourId, true));
}

void CNewResourcesDlg::buttonClicked (juce::Button* button)
{
    if (button == &okButton)
    {
        if (dialogWindow != nullptr)
        {
            accepted = true;
            dialogWindow->exitModalState (1);
        }
    }
    else if (button == &cancelButton)
    {
        if (dialogWindow != nullptr)
            dialogWindow->exitModalState (0);
    }
    else if (button == &addButton)
    {
        AddFiles();
    }
    else if (button == &deleteButton)
    {
        // The row is removed by its id and not by its index, since the record in the working list
        // has to be found as well. A null id means that no row is selected.
        if (! table.model.selectedRowId.isNull())
            RemoveItem (table.model.selectedRowId);
    }
}

void CNewResourcesDlg::AddFiles()
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName();
    const auto start = globalsServer != nullptr ? globalsServer->GetLastCustomResourcesFolder() : documents;
    auto request = DialogLayer::MakeFileChooser (chooserTitle, juce::File (start), chooserPatterns, false);
    // The request is made for a single file and widened here, before it is shown.
    request.multipleFiles = true;

    // Reading the member directly keeps the whole returned answer alive for the loop. A getter
    // returning a reference would not do so before C++23.
    for (auto& file : DialogLayer::ShowModal (request).files)
        if (file.existsAsFile())
            OnNewFileAdded (file);
}

void CNewResourcesDlg::OnNewFileAdded (juce::File file)
{
    if (! file.existsAsFile())
        return;

    const auto name = file.getFileName();
    const auto rowCount = table.model.rows.size();

    // Only the file name counts, ignoring case, so "Logo.png" from one folder clashes with
    // "logo.png" from another. If the user declines, the new file is dropped and the old entry
    // stays.
    for (int i = 0; i < rowCount; ++i)
    {
        if (! table.model.GetItemText (i, 1).equalsIgnoreCase (name))
            continue;

        const auto replace =
            ShowYesNoMessageBox (juce::MessageBoxIconType::QuestionIcon, juce::translate ("resource file exists.title"),
                                 juce::translate ("resource file exists.body").replace ("%FILE_NAME%", name));

        if (! replace)
            return;

        RemoveItem (table.model.rows[i]->id);
    }

    // A default-built Uuid is random, not null. The row and the record both get this one, which is
    // how RemoveItem finds the pair later.
    const juce::Uuid id;
    const auto row = table.model.AppendRow (id);
    table.updateContent();
    table.ResizeTableListbox();
    table.model.SetItemText (row, 1, name);

    const auto kind = ClassifyFile (file);
    const auto sizeText = juce::File::descriptionOfSizeInBytes (file.getSize());
    table.model.SetItemText (row, 2, juce::translate (GetKindKey (kind)));
    table.model.SetItemText (row, 3, sizeText);
    table.repaint();

    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    const auto projects = globalsServer != nullptr ? globalsServer->GetProjectsFolder() : documents;
    auto record = MakeExtraFileRecord (file, projects.getFullPathName(), id);
    // The size is kept as display text, not as a byte count. The kind is kept as its number, so an
    // audio file is stored as 5 while its row shows the translated name.
    record.setProperty (R::size, sizeText, nullptr);
    record.setProperty (R::resType, (int) kind, nullptr);

    // An invalid tree cannot take children. The null undo manager keeps edits of the working list
    // out of any undo history.
    if (workingList.isValid())
        workingList.appendChild (record, nullptr);

    changed = true;

    if (globalsServer != nullptr)
        globalsServer->SetLastCustomResourcesFolder (file.getParentDirectory().getFullPathName());
}

// The record is looked up first: an id without one in the working list leaves the table and the
// flag untouched.
void CNewResourcesDlg::RemoveItem (juce::Uuid id)
{
    for (int i = 0; i < workingList.getNumChildren(); ++i)
    {
        // Comparing as Uuid and not as text makes letter case and dashes in the stored id
        // irrelevant.
        if (juce::Uuid (workingList.getChild (i)[R::uuid].toString()) != id)
            continue;

        workingList.removeChild (i, nullptr);

        for (int row = 0; row < table.model.rows.size(); ++row)
        {
            if (table.model.rows[row]->id == id)
            {
                table.model.RemoveRowByIndex (row);
                break;
            }
        }

        // The list box has to be told that the model has fewer rows. The return below ends the
        // search, so the loop does not go on over a list whose indices have shifted.
        table.updateContent();
        table.ResizeTableListbox();
        changed = true;
        return;
    }
}
