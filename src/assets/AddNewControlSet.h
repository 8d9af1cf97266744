#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CGlobalsServer;
class AddNewControlSet;

/** The name field of the control-set dialog: Return saves, Escape cancels. */
class CSetNameTextEditor : public juce::TextEditor
{
public:
    explicit CSetNameTextEditor (AddNewControlSet* owner);
    ~CSetNameTextEditor() override = default;

    void returnPressed() override;
    void escapePressed() override;

private:
    AddNewControlSet* ownerDialog = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSetNameTextEditor)
};

/**
    The small dialog that asks for a control set's name: for a new set saved from the module, or,
    in rename mode, for a set's new name. It only checks the name against the designer's sets and
    closes its dialog window with 1 when the name may be used; its owner saves or renames the set.
    Built once by each owner and shown again on each use.
*/
class AddNewControlSet : public juce::Component, public juce::Button::Listener
{
public:
    AddNewControlSet();
    ~AddNewControlSet() override;

    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;

    /** Checks the typed name; closes the enclosing dialog window with 1 when it may be used. */
    void OnOK();

    /** Closes the enclosing dialog window with the result; nothing outside a dialog window. */
    void CloseDialog (int result);

    /** In rename mode, the set's name before the rename. */
    juce::String oldName;

    CGlobalsServer* globalsServer = nullptr;
    bool renameMode = false;

    CSetNameTextEditor nameEditor{ this };
    juce::TextButton saveButton{ "Save" };
    juce::TextButton cancelButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AddNewControlSet)
};
