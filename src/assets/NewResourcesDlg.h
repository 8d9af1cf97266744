#pragma once

#include "designer_ui/ModalKnowAbouter.h"
#include "designer_ui/OruTableListbox.h"

class CGlobalsServer;

/**
    The dialog that edits a module's extra resources: a table of name, type and size, "+" to add
    files through the file chooser (each classified as image, audio or binary data by its bytes),
    "-" to remove the selected row, OK and Cancel. It edits a deep copy of the module's list; the
    module applies the working list when the dialog ends with OK and the changed flag is set.
*/
class CNewResourcesDlg : public juce::Component, public juce::Button::Listener
{
public:
    /** The resource kinds the dialog gives files (the resource manager's type numbers). */
    enum TKind
    {
        kImage = 1,
        kBinary = 2,
        kAudio = 5
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The dialog is being destroyed. */
        virtual void OnCustomResourcesDialogClosing (CNewResourcesDlg*, bool /*accepted*/) {}
    };

    CNewResourcesDlg();
    ~CNewResourcesDlg() override;

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void buttonClicked (juce::Button* button) override;

    /** Adds one file as a new row and record; asks first when a row of the same name exists. */
    void OnNewFileAdded (juce::File file);

    /** Removes the record and the row with that id. */
    void RemoveItem (juce::Uuid id);

    /** The kind of a file, by its bytes: an image that decodes, audio that an audio reader opens,
        else binary data. */
    static TKind ClassifyFile (const juce::File& file);

    /** The translation key of a kind's name in the Type column. */
    static const char* GetKindKey (int kind);

    void AddListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }

    juce::ValueTree workingList;
    juce::Array<Listener*> listeners;
    bool accepted = false;
    juce::Component::SafePointer<juce::DialogWindow> dialogWindow;
    CGlobalsServer* globalsServer = nullptr;
    juce::String chooserTitle, chooserPatterns;
    bool changed = false;

    COruTableListBox table;
    juce::TextButton addButton{ "new button" }, okButton{ "ok button" }, cancelButton{ "cancel button" },
        deleteButton{ "delete button" };

private:
    void AddFiles();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CNewResourcesDlg)
};

/** Builds the five buttons' layout shared by the resources and extra skins dialogs. */
void LayOutResourceDialogButtons (juce::Component& dialog, juce::Button::Listener& listener, juce::Component& table,
                                  juce::TextButton& add, juce::TextButton& ok, juce::TextButton& cancel,
                                  juce::TextButton& remove);

/** Adds a column to a table with its kind: flags visible and resizable, no maximum width. */
void AddTableColumn (COruTableListBox& table, int columnId, const juce::String& title, int width, int minimumWidth,
                     int kind);
