/*
 * Edits an ordered list of image frames held twice: as trees in workingList and as rows in the
 * list box. Run fills both from a copy, and adding or deleting with the buttons changes both.
 * Moves, drags and the menu's delete change the rows first, after which
 * RebuildValueTreeFromListbox makes the tree list again from them. A new way of editing has to
 * keep the two in step and set the changed flag, which Run clears.
 */
#include "AnimationsDlg.h"
#include "components/KorvResource.h"
#include "components/ResourceManager.h"
#include "core/GlobalsServer.h"
#include "designer_ui/DesignerColourIds.h"
#include "designer_ui/ImageWrapper.h"
#include "designer_ui/ModalDialogLauncher.h"
#include "designer_ui/OruListBoxItem.h"
#include "designer_ui/OruListboxModel.h"
#include "document/EditableModule.h"
#include "host_ui/DialogLayer.h"

AnimationsDlg::AnimationsDlg()
{
    addButton.setButtonText (juce::translate ("+"));
    addButton.setBounds (256, 48, 23, 24);
    listBox.setBounds (40, 40, 200, 208);
    deleteButton.setButtonText (juce::translate ("-"));
    deleteButton.setBounds (256, 88, 23, 24);

    addAndMakeVisible (addButton);
    addAndMakeVisible (listBox);
    addAndMakeVisible (deleteButton);
    addButton.addListener (this);
    deleteButton.addListener (this);

    setSize (600, 400);
    listBox.setColour (juce::ListBox::backgroundColourId, findColour (dialogListBackgroundColourId, true));
    listBox.AddListener (this);
}

AnimationsDlg::~AnimationsDlg()
{
    // The safe pointer is null once the window has deleted itself; a window still up is dismissed
    // here, before the component it shows goes away.
    if (dialogWindow != nullptr)
        dialogWindow->exitModalState (0);
}

void AnimationsDlg::Run (juce::ValueTree frames, juce::Uuid dialogId, CModalKnowAbouter::Listener* listener,
                         const juce::String& dialogTitle, const juce::String& patterns, const juce::String& title,
                         const juce::String& folder)
{
    filePatterns = patterns;
    chooserTitle = title;
    startFolder = folder;
    changed = false;

    // Shrinks the dialog to its contents with equal margins: 279 + 40 = 319 wide and 208 + 2 * 40
    // = 288 high, in place of the constructor's 600 by 400.
    setSize (addButton.getRight() + listBox.getX(), listBox.getHeight() + 2 * listBox.getY());

    // The control's tree stays untouched: the dialog edits a copy only.
    workingList = frames.isValid() ? frames.createCopy() : juce::ValueTree ("animation files");

    listBox.GetModel()->ClearItems();
    listBox.RequestUpdateContent();

    // A frame without a file name gets no row, as there would be nothing to show for it.
    for (auto frame : workingList)
        if (frame["imageFileName"].toString().isNotEmpty())
            AppendRow (frame);

    listBox.GetModel()->bReorderable = true;
    dialogWindow = LaunchModalDialogAsync (dialogTitle, this, nullptr, listener, dialogId);
}

void AnimationsDlg::AppendRow (const juce::ValueTree& frame)
{
    // The row is given the frame's tree as well as its name and id, because a later rebuild reads
    // the frames back from the rows.
    listBox.GetModel()->AppendItem (frame["imageFileName"].toString(),
                                    KorvResource::IdFromText (frame["imageUUID"].toString()), &frame);
    listBox.RequestUpdateContent();
}

void AnimationsDlg::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF323E44));
    g.fillAll (findColour (dialogBackgroundColourId, true));
}

void AnimationsDlg::buttonClicked (juce::Button* button)
{
    if (button == &addButton)
        AddFiles();
    else if (button == &deleteButton)
        DeleteSelected();
}

void AnimationsDlg::AddFiles()
{
    // A relative or empty start folder becomes an empty File, since juce::File expects an absolute
    // path.
    auto request = DialogLayer::MakeFileChooser (
        chooserTitle, juce::File::isAbsolutePath (startFolder) ? juce::File (startFolder) : juce::File(), filePatterns,
        false);
    request.multipleFiles = true;
    auto answer = DialogLayer::ShowModal (request);
    auto* module = globalsServer != nullptr ? globalsServer->GetModule() : nullptr;

    for (auto& file : answer.files)
    {
        if (! file.existsAsFile())
            continue;

        // Files of the same name share one image id.
        auto fileName = file.getFileName();
        // A name the module already knows brings back its id, so adding the same file twice gives
        // two frames with one id. Without a module the id is null and each file gets a fresh one
        // below.
        auto id = module != nullptr ? module->GetUUIDForImageFileResource (fileName) : juce::Uuid::null();

        if (id.isNull())
        {
            id = juce::Uuid();

            if (module != nullptr)
                module->RegisterResourceNameIDPair (id.toString(), fileName, "image", nullptr);
        }

        // A ValueTree refers to shared data, so the properties set after appendChild still reach
        // the working list. The row is added last because AppendRow reads the file name and id
        // from the frame.
        juce::ValueTree frame (id.toString());
        workingList.appendChild (frame, nullptr);
        frame.setProperty ("imageUUID", id.toString(), nullptr);
        frame.setProperty ("imageFullPath", file.getFullPathName(), nullptr);
        frame.setProperty ("imageFileName", fileName, nullptr);

        CImageWrapper image;

        // A path with a backslash or a picture that fails to load still becomes a frame, but one
        // without an aspect ratio or image buffer, and it is not added to the resources.
        if (! file.getFullPathName().containsChar ('\\') && image.LoadFromFile (file.getFullPathName(), false))
        {
            frame.setProperty ("aspectRatio", image.GetAspectRatio(), nullptr);
            image.SaveToValueTree (frame, "imageBuffer", nullptr);

            if (globalsServer != nullptr)
                if (auto* resources = globalsServer->GetResourceManager())
                    resources->AddResource (file.getFullPathName(), id);
        }

        AppendRow (frame);
        changed = true;
    }
}

void AnimationsDlg::DeleteSelected()
{
    auto row = listBox.getSelectedRow();
    auto* model = listBox.GetModel();

    if (! juce::isPositiveAndBelow (row, model->rows.size()))
        return;

    auto id = model->rows[row]->id;

    // Runs from the end because each removal shifts the later children down. With frames A, B, A
    // and the first A selected, indices 2 and 0 go and B remains.
    for (int i = workingList.getNumChildren(); --i >= 0;)
        if (KorvResource::IdFromText (workingList.getChild (i)["imageUUID"].toString()) == id)
            workingList.removeChild (i, nullptr);

    listBox.RemoveItem (id);
    changed = true;
}

void AnimationsDlg::OnListBoxItemClicked (COruListbox* list, int row, const juce::MouseEvent& e)
{
    auto* model = listBox.GetModel();
    // The menu needs at least two rows, so a lone frame can be removed only with the "-" button.
    auto numRows = model->rows.size();

    if (list != &listBox || ! juce::isPositiveAndBelow (row, numRows) || numRows < 2 ||
        ! (e.mods.isRightButtonDown() || e.mods.isCtrlDown()))
        return;

    juce::PopupMenu menu;

    if (row > 0)
        menu.addItem (1, juce::translate ("anim_popup:move up"));

    if (row < numRows - 1)
        menu.addItem (2, juce::translate ("anim_popup:move down"));

    menu.addItem (3, juce::translate ("anim_popup:delete"));
    auto choice = DialogLayer::ShowModal (DialogLayer::MakePopupMenu (menu, &listBox)).result;

    if (choice == 1)
        listBox.MoveItem (row, -1, true);
    else if (choice == 2)
        listBox.MoveItem (row, 1, true);
    else if (choice == 3)
        listBox.RemoveItem (model->rows[row]->id);
    else
        return;

    changed = true;
    RebuildValueTreeFromListbox();
}

void AnimationsDlg::OnItemDraggedToNewPosition (int, int)
{
    RebuildValueTreeFromListbox();
    changed = true;
}

void AnimationsDlg::RebuildValueTreeFromListbox()
{
    // Copying and then emptying the list keeps its type and its own properties. Each row's tree is
    // copied too, since a ValueTree can have only one parent. The assignment below points
    // workingList at a new tree, so a reference taken earlier no longer follows the edits.
    auto rebuilt = workingList.createCopy();
    rebuilt.removeAllChildren (nullptr);

    for (auto* row : listBox.GetModel()->rows)
        rebuilt.appendChild (row->tree.createCopy(), nullptr);

    workingList = rebuilt;
}
