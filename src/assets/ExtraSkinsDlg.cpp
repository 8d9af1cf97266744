/*
 * Lets the user build a list of skins as table rows of thumbnail, kind and name, where the kind
 * picked in a row decides which library skins its name column offers. The kind cell holds only a
 * translated label, which FindKindByLabel turns back into a skin type and control kind through the
 * table in GetKinds. Picking a kind runs through SkinsListView, which clears a name that no longer
 * fits; picking a skin comes back to the dialog as a listener call that loads the thumbnail. OK
 * and Cancel only end the window: the listeners hear of the result from the destructor, through
 * the accepted flag.
 */
#include "ExtraSkinsDlg.h"
#include "NewResourcesDlg.h"
#include "core/GlobalsServer.h"
#include "designer_controls/ControlFactory.h"
#include "designer_ui/DesignerColourIds.h"

//==============================================================================
const std::vector<TExtraSkinKind>& ExtraSkinsDlg::GetKinds()
{
    // The name column offers the library skins of the kind's own type.
    static const std::vector<TExtraSkinKind> kinds{
        { "analog meter", "analog-vumeter", kControlTypeAnalogVUMeter },
        { "button", "button", kControlTypeButton },
        { "button overlay", "overlay", kControlTypeButton },
        { "digital counter", "digital-counter", kControlTypeDigitalCounter },
        { "knob", "knob", kControlTypeKnob },
        { "knob ring", "dial-ring", kControlTypeKnob },
        { "light", "led", kControlTypeLED },
        { "midi jack", "midijack", kControlTypeMIDIInputJack },
        { "mono jack", "jack", kControlTypeInputAudioJack },
        { "poly jack", "polyjack", kControlTypeInputPolyJack },
        { "vertical slider", "vert-slider", kControlTypeSlider },
        { "horizontal slider", "horiz-slider", kControlTypeSlider },
        { "switch", "switch", kControlTypeSwitch },
        { "toggle button", "toggle", kControlTypeToggleButton },
        { "meter", "vert-vumeter", kControlTypeVUMeter },
    };
    return kinds;
}

// Compares with the labels in the current language, so cell text written under another language
// may find nothing. The first match wins, so the translated labels must differ from one another.
// The pointer leads into the static table and stays valid after the call.
const TExtraSkinKind* ExtraSkinsDlg::FindKindByLabel (const juce::String& text)
{
    for (auto& kind : GetKinds())
        if (text.equalsIgnoreCase (juce::translate (kind.labelKey)))
            return &kind;

    return nullptr;
}

juce::String ExtraSkinsDlg::GetKindLabelKey (const juce::String& skinType)
{
    // The module's own type table lists the labels in its order; each type has one label.
    for (auto& kind : GetKinds())
        if (skinType.equalsIgnoreCase (kind.skinType))
            return kind.labelKey;

    return {};
}

//==============================================================================
ExtraSkinsDlg::ExtraSkinsDlg()
{
    LayOutResourceDialogButtons (*this, *this, table, addButton, okButton, cancelButton, deleteButton);
    setSize (600, 400);

    // The three columns fill the width inside the outline exactly: 48 + 200 + (inner - 248) =
    // inner. With an outline of 1 on the 500 wide table, inner is 498 and the name column gets
    // 250. The table's bounds must be set before this.
    const auto inner = table.getWidth() - 2 * table.getOutlineThickness();
    AddTableColumn (table, thumbnailColumn, {}, 48, 48, TTableColumnInfo::image);
    AddTableColumn (table, kindColumn, juce::translate ("column.type"), 200, 100, TTableColumnInfo::textChoice);
    AddTableColumn (table, nameColumn, juce::translate ("column.name"), inner - 248, 100,
                    TTableColumnInfo::pictureChoice);
    table.resized();
    table.listeners.addIfNotAlreadyThere (this);
}

ExtraSkinsDlg::~ExtraSkinsDlg()
{
    // The window can still be open when the dialog goes; the SafePointer reads null once it is
    // gone. The listeners are called from the end of the array, so one that removes itself during
    // the call does not make the loop skip another.
    if (dialogWindow != nullptr)
        dialogWindow->exitModalState (0);

    for (int i = listeners.size(); --i >= 0;)
        listeners.getUnchecked (i)->OnExtraSkinsDialogClosing (this, accepted);
}

void ExtraSkinsDlg::paint (juce::Graphics& g)
{
    // The opaque grey goes first, so that a theme colour with some transparency still gives a
    // solid background.
    g.fillAll (juce::Colour (0xFF282828));
    g.fillAll (findColour (dialogBackgroundColourId, true));
}

juce::String ExtraSkinsDlg::GetItemSkinType (int row) const
{
    auto* kind = FindKindByLabel (table.model.GetItemText (row, kindColumn));
    return kind != nullptr ? juce::String (kind->skinType) : juce::String();
}

void ExtraSkinsDlg::UpdateItemThumbnail (int row, const juce::Uuid& id)
{
    if (globalsServer == nullptr)
        return;

    // A skin without a thumbnail puts an empty image in the cell, which takes away the picture of
    // the skin chosen before.
    const juce::Image* picture = globalsServer->GetThumbnailForSkin (id);

    // The table keeps its own copy: the library may replace its picture later.
    table.model.SetItemImage (row, thumbnailColumn, picture != nullptr ? picture->createCopy() : juce::Image());
    table.repaint();
}

void ExtraSkinsDlg::OnFancyDropdownItemSelected (int row, int, const juce::Uuid& id, const juce::String&)
{
    UpdateItemThumbnail (row, id);
}

void ExtraSkinsDlg::buttonClicked (juce::Button* button)
{
    if (button == &addButton)
    {
        // A default-built Uuid is a fresh random one, not the null id. The placeholder set below
        // matches no kind label as long as its translation differs from them all, so the name
        // drop-down stays empty until a kind is picked.
        const auto row = table.model.AppendRow (juce::Uuid());
        table.updateContent();
        table.ResizeTableListbox();
        table.model.SetItemText (row, kindColumn, juce::translate ("chooseSkinType"));
        table.model.SetItemText (row, nameColumn, {});
        table.repaint();
    }
    else if (button == &okButton)
    {
        if (dialogWindow != nullptr)
        {
            // Set before the window is told to close, because the destructor hands this flag to
            // the listeners.
            accepted = true;
            dialogWindow->exitModalState (1);
        }
    }
    else if (button == &cancelButton)
    {
        if (dialogWindow != nullptr)
            dialogWindow->exitModalState (0);
    }
    else if (button == &deleteButton)
    {
        const auto selected = table.getSelectedRow();

        if (selected >= 0)
        {
            table.model.RemoveRowByIndex (selected);
            table.updateContent();
            table.ResizeTableListbox();
        }
    }
}

//==============================================================================
void SkinsListView::FillTextDropdown (juce::Array<TTextDropdownInfo>& choices, int row, int)
{
    const auto current = model.GetItemText (row, ExtraSkinsDlg::kindColumn);
    // Ids start at 1 because a JUCE pop-up menu returns 0 when it is dismissed without a choice.
    // They follow the order of GetKinds, from 1 for the analog meter to 15 for the meter.
    int id = 1;

    for (auto& kind : ExtraSkinsDlg::GetKinds())
    {
        const auto label = juce::translate (kind.labelKey);
        choices.add ({ label, id++, label.equalsIgnoreCase (current), true });
    }
}

void SkinsListView::OnTextPopupFinished (int result)
{
    // Row and label are read before the base class handles the result, so the comparison below has
    // the old label. Dismissing the pop-up or picking the same kind again leaves name and picture
    // alone.
    const auto row = editRow;
    const auto before = model.GetItemText (row, ExtraSkinsDlg::kindColumn);
    COruTableListBox::OnTextPopupFinished (result);

    // Another kind's skins do not fit: the name and the picture go, the cell keeps its id.
    if (model.GetItemText (row, ExtraSkinsDlg::kindColumn) != before)
    {
        model.SetItemText (row, ExtraSkinsDlg::nameColumn, {});
        model.SetItemImage (row, ExtraSkinsDlg::thumbnailColumn, {});
        repaint();
    }
}

void SkinsListView::FillFancyDropdown (juce::Array<ChooserItem>& choices, int row, int)
{
    auto* kind = ExtraSkinsDlg::FindKindByLabel (model.GetItemText (row, ExtraSkinsDlg::kindColumn));

    if (kind == nullptr || globalsServer == nullptr)
        return;

    // Made without the hub, so that it takes no name or number from the module; it only lists.
    auto lister = CControlFactory::CreateControl (nullptr, (TControlTypes) kind->controlKind, nullptr);

    if (lister == nullptr)
        return;

    lister->SetGlobalsServer (globalsServer);
    // The control kind alone is not enough: a button and a button overlay share one, as do a knob
    // and a knob ring. The skin type string tells them apart.
    const juce::String skinType (kind->skinType);
    lister->FillArrayOfFancySkins (&skinType, choices);
}
