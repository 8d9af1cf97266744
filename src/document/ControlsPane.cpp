/*
 * Fills the palette list with draggable rows for control kinds and saved control sets, and lets
 * the user rename or delete a set. The pane gives each kind a row id of its own and can later turn
 * that id back into a kind; a set's row carries the set's own id. Rows pass mouse events to the
 * common list-box item unless their id is the header's. A right click goes from the row to the
 * list, which shows a menu. Deleting finishes there, while a rename finishes later in
 * OnModalStateFinished, with the set id remembered when the dialog opened.
 */
#include "ControlsPane.h"
#include "assets/AddNewControlSet.h"
#include "designer_controls/ControlSet.h"
#include "designer_ui/DesignerColourIds.h"
#include "designer_ui/ModalDialogLauncher.h"
#include "designer_ui/mdLookAndFeel.h"
#include "host_ui/DialogLayer.h"

const juce::Uuid& CControlsPane::ControlSetsHeaderId()
{
    // A default-constructed juce::Uuid is random, not null, so this id differs in practice from
    // the kind and set ids in the same list.
    static const juce::Uuid id;
    return id;
}

//==============================================================================
bool ControlsPaneListBoxItem::IsHeader() const
{
    return id == CControlsPane::ControlSetsHeaderId();
}

void ControlsPaneListBoxItem::mouseDown (const juce::MouseEvent& e)
{
    if (IsHeader())
        return;

    COruListBoxItem::mouseDown (e);

    auto* list = dynamic_cast<ControlsPanelListbox*> (owner);

    // A kind row's id belongs to no set, so a right click there opens no menu. The id is passed by
    // value, so the menu code works on its own copy while it waits for the user.
    if (list != nullptr && list->globalsServer != nullptr && list->globalsServer->DoesControlSetExist (id) &&
        e.mods.isRightButtonDown() && list->globalsServer->GetControlSetName (id).isNotEmpty())
        list->RunControlSetMenu (id);
}

void ControlsPaneListBoxItem::mouseDrag (const juce::MouseEvent& e)
{
    if (! IsHeader())
        COruListBoxItem::mouseDrag (e);
}

bool ControlsPaneListBoxItem::isInterestedInDragSource (const SourceDetails& details)
{
    // JUCE asks this before treating a row as a drop target, so the false answer keeps drops off
    // the title row.
    return ! IsHeader() && COruListBoxItem::isInterestedInDragSource (details);
}

void ControlsPaneListBoxItem::paint (juce::Graphics& g)
{
    if (! IsHeader())
    {
        COruListBoxItem::paint (g);
        return;
    }

    juce::Component& colours = owner != nullptr ? static_cast<juce::Component&> (*owner) : *this;
    g.fillAll (colours.findColour (paneTitleBarBackgroundColourId));
    g.setColour (colours.findColour (paneHeaderBackgroundColourId));
    g.drawRect (getLocalBounds(), 1);

    // The text area is 16 pixels narrower and 8 lower than the row, so 17 by 9 is the smallest row
    // that leaves it at least 1 by 1.
    if (getWidth() < 17 || getHeight() < 9)
        return;

    auto font = g.getCurrentFont();

    // Caps the font at the text area's height: in a 20-pixel row it is at most 12 high.
    if (font.getHeight() > (float) (getHeight() - 8))
        font.setHeight ((float) (getHeight() - 8));

    g.setFont (font.boldened());
    g.setColour (colours.findColour (paneTitleBarTextColourId));
    g.drawText (text, 8, 4, getWidth() - 16, getHeight() - 8, juce::Justification::centredLeft, true);
}

COruListBoxItem* ControlsPanelListboxModel::CreateListBoxRowItem (COruListbox* list, int row)
{
    return new ControlsPaneListBoxItem (list, row);
}

//==============================================================================
ControlsPanelListbox::ControlsPanelListbox (CGlobalsServer* server)
    : COruListbox ("ControlsList"), globalsServer (server)
{
    // Runs here and not in the base constructor, because virtual calls made during that one would
    // not reach this class's CreateListboxModel.
    InstallModel();
}

ControlsPanelListbox::~ControlsPanelListbox()
{
    // An open rename dialog shows the dialog without owning it: take it out and close the window.
    if (renameDialog != nullptr)
        if (auto* window = renameDialog->findParentComponentOfClass<juce::DialogWindow>())
        {
            window->setContentNonOwned (nullptr, false);
            // 0 is not the confirming result 1, so closing the window this way cannot rename the
            // set.
            window->exitModalState (0);
        }
}

void ControlsPanelListbox::RunControlSetMenu (juce::Uuid setId)
{
    juce::PopupMenu menu;
    menu.addItem (1, juce::translate ("menu_popup:rename control set"));
    menu.addItem (2, juce::translate ("menu_popup:delete control set"));

    auto chosen = DialogLayer::ShowModal (DialogLayer::MakePopupMenu (menu, this)).result;

    if (globalsServer == nullptr)
        return;

    if (chosen == 1)
    {
        auto name = globalsServer->GetControlSetName (setId);

        if (name.isEmpty())
            return;

        // The dialog ends after this method has returned, so the set it is about must be kept in
        // members for OnModalStateFinished.
        renamedSetId = setId;
        renamedSetName = name;

        if (renameDialog == nullptr)
        {
            renameDialog = std::make_unique<AddNewControlSet>();
            renameDialog->setSize (360, 200);
            renameDialog->globalsServer = globalsServer;
            renameDialog->renameMode = true;
        }

        // The dialog object is reused, so the text and old name of an earlier rename have to be
        // replaced on each opening.
        renameDialog->nameEditor.setText (name, false);
        renameDialog->oldName = name;

        // Owned here until the launch succeeds; when it returns null, the unique_ptr frees the
        // forwarder.
        auto forwarder = std::make_unique<CDialogEndForwarder<ControlsPanelListbox>> (*this);

        if (LaunchModalDialogAsync (juce::translate ("dlg.renameControlSet"), renameDialog.get(), nullptr,
                                    forwarder.get(), renameDialogId) != nullptr)
            forwarder.release(); // it deletes itself when the dialog ends
    }
    else if (chosen == 2)
    {
        auto body = juce::translate ("delete control set.body")
                        .replace ("%CONTROL_SET_NAME%", globalsServer->GetControlSetName (setId));

        if (ShowYesNoMessageBox (juce::MessageBoxIconType::QuestionIcon, juce::translate ("delete control set.title"),
                                 body))
            globalsServer->DeleteControlSet (setId);
    }
}

void ControlsPanelListbox::OnModalStateFinished (int result, juce::Uuid dialogId)
{
    if (result != 1 || dialogId != renameDialogId || renameDialog == nullptr || globalsServer == nullptr)
        return;

    globalsServer->RenameControlSet (renamedSetId, renameDialog->nameEditor.getText());
}

//==============================================================================
CControlsPane::CControlsPane (CGlobalsServer* server) : CBasePane (server, 100, 300, "Controls"), list (server)
{
    titleBar.titleText = juce::translate ("tab:controls");

    if (server != nullptr)
        if (auto* lookAndFeel = server->GetLookAndFeelManager())
            setLookAndFeel (lookAndFeel);

    body.addAndMakeVisible (list);
    list.bAnyButtonSelection = true;

    // The type value indexes rowIds, so each palette kind needs a value from 0 to 36.
    for (auto* kind : GetPaletteKinds())
        list.GetModel()->AppendItem (juce::translate (kind->typeNameKey), rowIds[(int) kind->type], nullptr);

    list.properties.allowDragOut = true;
    list.GetModel()->properties.allowDragOut = true;
    list.RequestUpdateContent();
    resized();
}

CControlsPane::~CControlsPane()
{
    setLookAndFeel (nullptr);
}

TControlTypes CControlsPane::GetControlTypeFromUUID (juce::Uuid id) const
{
    for (int i = 0; i < numTypeValues; ++i)
        if (rowIds[i] == id)
            return (TControlTypes) i;

    return (TControlTypes) 0;
}

void CControlsPane::AddControlSet (const CControlSet* set)
{
    if (set == nullptr)
        return;

    // Rows are only appended, so the header has to go in before the first set; the kind rows from
    // the constructor stay above it.
    if (! headerAdded)
    {
        list.GetModel()->AppendItem (juce::translate ("Control.Sets"), ControlSetsHeaderId(), nullptr);
        headerAdded = true;
    }

    list.GetModel()->AppendItem (set->setName, set->setID, nullptr);
    list.RequestUpdateContent();
    list.repaint();
}

void CControlsPane::paint (juce::Graphics& g)
{
    if (GetState() != 1)
        g.fillAll (juce::Colour (0xFF535353));
}

void CControlsPane::OnBodyResized()
{
    list.setBounds (body.getLocalBounds());
}

void CControlsPane::OnMinimized()
{
    list.setVisible (false);
}

void CControlsPane::OnRestored()
{
    list.setVisible (true);
}
