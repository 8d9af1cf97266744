#pragma once

#include "designer_ui/ModalKnowAbouter.h"
#include "designer_ui/OruTableListbox.h"

class CGlobalsServer;
class ExtraSkinsDlg;

/** One kind of extra skin: the label the kind column shows (a translation key), the skin type
    stored, and the control kind whose skins the name column offers. */
struct TExtraSkinKind
{
    const char* labelKey;
    const char* skinType;
    int controlKind;
};

/** The table of the extra skins dialog: the kind pop-up and the skin drop-down of each row. */
class SkinsListView : public COruTableListBox
{
public:
    SkinsListView() = default;
    ~SkinsListView() override = default;

    void OnTextPopupFinished (int result) override;
    void FillTextDropdown (juce::Array<TTextDropdownInfo>& choices, int row, int columnId) override;
    void FillFancyDropdown (juce::Array<ChooserItem>& choices, int row, int columnId) override;

    ExtraSkinsDlg* owner = nullptr;
    CGlobalsServer* globalsServer = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkinsListView)
};

/**
    The dialog that edits a module's extra skins: one row per skin with its thumbnail, its kind
    and its name, chosen from the library skins of the kind. The module fills it from its list at
    every opening and writes the table back as one undo step when it ends with OK.
*/
class ExtraSkinsDlg : public juce::Component, public COruTableListBox::Listener, public juce::Button::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The dialog is being destroyed. */
        virtual void OnExtraSkinsDialogClosing (ExtraSkinsDlg*, bool /*accepted*/) {}
    };

    /** Column ids of the table. */
    enum
    {
        thumbnailColumn = 1,
        kindColumn = 2,
        nameColumn = 3
    };

    ExtraSkinsDlg();
    ~ExtraSkinsDlg() override;

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void OnFancyDropdownItemSelected (int row, int columnId, const juce::Uuid& id, const juce::String& text) override;
    void buttonClicked (juce::Button* button) override;

    /** Shows the library thumbnail of the skin with that id in the row (none when there is none). */
    void UpdateItemThumbnail (int row, const juce::Uuid& id);

    /** The skin type of the row's kind; empty when the kind cell names no kind. */
    juce::String GetItemSkinType (int row) const;

    /** The kinds in the order the kind pop-up offers them. */
    static const std::vector<TExtraSkinKind>& GetKinds();

    /** The kind whose translated label is the text (ignoring case); null for any other text. */
    static const TExtraSkinKind* FindKindByLabel (const juce::String& text);

    /** The translation key of the label of a stored skin type (ignoring case); empty for another type. */
    static juce::String GetKindLabelKey (const juce::String& skinType);

    void AddListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }

    juce::Array<Listener*> listeners;
    bool accepted = false;
    juce::Component::SafePointer<juce::DialogWindow> dialogWindow;
    CGlobalsServer* globalsServer = nullptr;

    SkinsListView table;
    juce::TextButton addButton{ "new button" }, okButton{ "ok button" }, cancelButton{ "cancel button" },
        deleteButton{ "delete button" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExtraSkinsDlg)
};
