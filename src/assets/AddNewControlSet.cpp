/*
 * Takes a typed control set name and turns it into a modal result: 1 when the name may be used, 0
 * when the user cancels. Save and Return both end in OnOK, Cancel and Escape both in CloseDialog.
 * A refused name leaves the window open with the text still in the field. The owner sets
 * globalsServer before showing the dialog, and in rename mode also oldName, because OnOK judges
 * the name against them.
 */
#include "AddNewControlSet.h"
#include "core/GlobalsServer.h"
#include "designer_ui/ModalDialogLauncher.h"
#include "designer_ui/mdUtilities.h"
#include "designer_ui/DesignerColourIds.h"
#include "host_ui/DialogLayer.h"

namespace
{
void ShowNameMessage (const char* titleKey, const char* bodyKey)
{
    DialogLayer::ShowModal (DialogLayer::MakeMessageBox (DialogLayer::Icon::info, juce::translate (titleKey),
                                                         juce::translate (bodyKey), { juce::translate ("OK") }));
}
} // namespace

CSetNameTextEditor::CSetNameTextEditor (AddNewControlSet* owner)
    : juce::TextEditor ("control set text editor"), ownerDialog (owner)
{
}

void CSetNameTextEditor::returnPressed()
{
    juce::TextEditor::returnPressed();

    if (ownerDialog != nullptr)
        ownerDialog->OnOK();
}

void CSetNameTextEditor::escapePressed()
{
    juce::TextEditor::escapePressed();

    if (ownerDialog != nullptr)
        ownerDialog->CloseDialog (0);
}

//==============================================================================
AddNewControlSet::AddNewControlSet() : cancelButton ("cancel")
{
    nameEditor.setMultiLine (false, true);
    nameEditor.setReturnKeyStartsNewLine (false);
    nameEditor.setReadOnly (false);
    nameEditor.setScrollbarsShown (true);
    nameEditor.setCaretVisible (true);
    nameEditor.setPopupMenuEnabled (true);
    nameEditor.setBounds (48, 72, 240, 24);

    saveButton.setButtonText ("Save");
    saveButton.setBounds (48, 120, 96, 24);
    cancelButton.setButtonText (juce::translate ("Cancel"));
    cancelButton.setBounds (176, 120, 112, 24);

    for (auto* child :
         { (juce::Component*) &nameEditor, (juce::Component*) &saveButton, (juce::Component*) &cancelButton })
        addAndMakeVisible (child);

    saveButton.addListener (this);
    cancelButton.addListener (this);
    setSize (600, 400);
}

AddNewControlSet::~AddNewControlSet()
{
    saveButton.removeListener (this);
    cancelButton.removeListener (this);
}

void AddNewControlSet::paint (juce::Graphics& g)
{
    g.fillAll (findColour (dialogBackgroundColourId));
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (15.0f, juce::Font::plain));
    g.drawText (juce::translate ("Control Set Name"), 52, 28, 200, 30, juce::Justification::centredLeft, true);
}

void AddNewControlSet::buttonClicked (juce::Button* button)
{
    if (button == &saveButton)
        OnOK();
    else if (button == &cancelButton)
        CloseDialog (0);
}

void AddNewControlSet::CloseDialog (int result)
{
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (result);
}

void AddNewControlSet::OnOK()
{
    // Without an enclosing window there is nothing to close, and without the server no name can be
    // checked, so the call does nothing.
    if (findParentComponentOfClass<juce::DialogWindow>() == nullptr || globalsServer == nullptr)
        return;

    auto name = nameEditor.getText();

    // The legal file name serves only as a test here; the field keeps the text as typed.
    if (CreateLegalFileName (name).isEmpty())
    {
        ShowNameMessage ("invalid control set.title", "invalid control set.body");
        return;
    }

    // A new set may replace an existing one, but only after a Yes. The question comes up just when
    // the name is taken, and a No keeps the dialog open.
    if (! renameMode)
    {
        if (! globalsServer->DoesControlSetExist (name) ||
            ShowYesNoMessageBox (juce::MessageBoxIconType::QuestionIcon, juce::translate ("control set exists title"),
                                 juce::translate ("control set exists body")))
            CloseDialog (1);

        return;
    }

    // Names that differ only in case, or that lead to the same file name, count as unchanged:
    // "Lead" to "LEAD" is refused. This runs before the existence check so that an unchanged name
    // gets its own message.
    if (name.equalsIgnoreCase (oldName) || CreateLegalFileName (name).equalsIgnoreCase (CreateLegalFileName (oldName)))
    {
        ShowNameMessage ("same control set name.title", "same control set name.body");
        return;
    }

    // Unlike saving a new set, a rename never offers to replace another set.
    if (globalsServer->DoesControlSetExist (name))
    {
        ShowNameMessage ("control set exists.title", "control set exists.body");
        return;
    }

    CloseDialog (1);
}
