/*
 * Edits a list of extra files held both as records in workingList and as rows in the list box,
 * starting from a copy of the caller's tree. Adding and deleting change the two together and set
 * the changed flag. The edits take effect in workingList at once: OK closes the window with 1 and
 * Cancel with 0, but Cancel does not take them back, so the result is what tells the owner which
 * button was used.
 */
#include "ExtraJarFiles.h"
#include "core/GlobalsServer.h"
#include "designer_ui/DesignerColourIds.h"
#include "designer_ui/ModalDialogLauncher.h"
#include "designer_ui/OruListboxModel.h"
#include "designer_ui/mdUtilities.h"
#include "host_ui/DialogLayer.h"

using R = TExtraFileRecord;

ExtraJarFiles::ExtraJarFiles()
{
    listBox.setBounds (28, 24, 200, 208);
    okButton.setButtonText (juce::translate ("OK"));
    okButton.setBounds (24, 256, 104, 24);
    cancelButton.setButtonText (juce::translate ("Cancel"));
    cancelButton.setBounds (176, 256, 104, 24);
    addButton.setButtonText (juce::translate ("+"));
    addButton.setBounds (256, 32, 23, 24);
    deleteButton.setButtonText (juce::translate ("-"));
    deleteButton.setBounds (256, 72, 23, 24);

    addAndMakeVisible (listBox);

    for (auto* button : { &okButton, &cancelButton, &addButton, &deleteButton })
    {
        addAndMakeVisible (button);
        button->addListener (this);
    }

    setSize (600, 400);
    listBox.setColour (juce::ListBox::backgroundColourId, findColour (dialogListBackgroundColourId, true));
}

ExtraJarFiles::~ExtraJarFiles()
{
    // If the window is still up when the component is destroyed, it is dismissed with the same
    // result as Cancel.
    if (dialogWindow != nullptr)
        dialogWindow->exitModalState (0);
}

void ExtraJarFiles::Run (juce::ValueTree list, juce::Uuid dialogId, CModalKnowAbouter::Listener* listener,
                         const juce::String& dialogTitle, const juce::String& patterns, const juce::String& title,
                         const juce::String& folder)
{
    filePatterns = patterns;
    chooserTitle = title;
    startFolder = folder;
    changed = false;

    // Fits the dialog to its contents: 256 + 23 + 28 = 307 wide and 256 + 24 + 24 = 304 high.
    setSize (addButton.getRight() + listBox.getX(), okButton.getBottom() + listBox.getY());

    // The caller's tree stays untouched: the dialog edits a copy only.
    workingList = list.isValid() ? list.createCopy() : juce::ValueTree ("extra files");

    listBox.GetModel()->ClearItems();
    listBox.RequestUpdateContent();

    // Records without a file name stay in the working list but get no row.
    for (auto record : workingList)
        if (record[R::fileName].toString().isNotEmpty())
            AppendRow (record);

    dialogWindow = LaunchModalDialogAsync (dialogTitle, this, nullptr, listener, dialogId);
}

void ExtraJarFiles::AppendRow (const juce::ValueTree& record)
{
    listBox.GetModel()->AppendItem (record[R::fileName].toString(), juce::Uuid (record[R::uuid].toString()), &record);
    listBox.RequestUpdateContent();
}

void ExtraJarFiles::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF282828));
    g.fillAll (findColour (dialogBackgroundColourId, true));
}

void ExtraJarFiles::buttonClicked (juce::Button* button)
{
    if (button == &okButton || button == &cancelButton)
    {
        if (dialogWindow != nullptr)
            dialogWindow->exitModalState (button == &okButton ? 1 : 0);
    }
    else if (button == &addButton)
    {
        AddFiles();
    }
    else if (button == &deleteButton)
    {
        DeleteSelected();
    }
}

void ExtraJarFiles::AddFiles()
{
    auto request = DialogLayer::MakeFileChooser (chooserTitle, juce::File (startFolder), filePatterns, false);
    request.multipleFiles = true;
    auto answer = DialogLayer::ShowModal (request);

    if (answer.files.isEmpty())
        return;

    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // Without a server the user's documents folder stands in for the projects folder.
    const auto projects = (globalsServer != nullptr ? globalsServer->GetProjectsFolder() : documents).getFullPathName();

    for (auto& file : answer.files)
    {
        if (! file.existsAsFile())
            continue;

        // Files are told apart by name alone, ignoring case and folder: with "Lib.jar" listed,
        // "lib.jar" from elsewhere is skipped. The list grows inside the loop, so this also
        // catches two such names in one selection.
        bool listed = false;

        for (auto record : workingList)
            listed = listed || record[R::fileName].toString().equalsIgnoreCase (file.getFileName());

        if (listed)
            continue;

        // Each added file gets a new id, which is how DeleteSelected later finds the record that
        // belongs to a row.
        auto record = MakeExtraFileRecord (file, projects, juce::Uuid());
        AppendRow (record);
        changed = true;

        // Stored for each file added, so the folder of the last one stays; skipped files do not
        // change it.
        if (globalsServer != nullptr)
            globalsServer->SetLastCustomJarFilesFolder (file.getParentDirectory().getFullPathName());

        workingList.appendChild (record, nullptr);
    }
}

void ExtraJarFiles::DeleteSelected()
{
    const auto row = listBox.getSelectedRow();
    auto* model = listBox.GetModel();

    if (row < 0)
        return;

    const auto id = juce::isPositiveAndBelow (row, model->rows.size()) ? model->rows[row]->id : juce::Uuid::null();

    // Goes backwards so that a removal does not shift the children still to be looked at. The row
    // is removed and the flag set only when a record with the id is found.
    for (int i = workingList.getNumChildren(); --i >= 0;)
    {
        if (juce::Uuid (workingList.getChild (i)[R::uuid].toString()) != id)
            continue;

        workingList.removeChild (i, nullptr);
        listBox.RemoveItem (id);
        changed = true;
    }
}
