/*
 * Builds the property-panel rows that designer controls have in common, plus the skin chooser and
 * the skin thumbnails. The Add functions append row components to a list that the caller later
 * hands to the panel as one section, so the order of calls is the order on screen. Text, check-box
 * and choice rows are bound to values in propertyPanelTree, while colour rows take a colour once
 * from controlTree and report back through a listener. Optional rows depend on flags read during
 * the fill, so a changed flag shows its effect only when the panel is filled again.
 * RefillPropertyPanel does that for the control the panel currently shows.
 */
#include "EditableControl.h"
#include "components/KorvResource.h"
#include "components/SkinObj.h"
#include "designer_ui/BooleanPropertyComponent.h"
#include "designer_ui/ChoicePropertyComponent.h"
#include "designer_ui/PropertyPanel.h"
#include "designer_ui/mdUtilities.h"
#include "document/EditableModule.h"

namespace
{
/** The typefaces the overlay rows offer, shown and stored as they stand. */
const juce::StringArray& GetOverlayTypefaces()
{
    static const juce::StringArray typefaces{ "<Sans-Serif>", "Arial",   "Arial Black", "Comic Sans MS",
                                              "Courier New",  "Georgia", "Impact",      "Times New Roman",
                                              "Trebuchet",    "Verdana" };
    return typefaces;
}

// Has no minus sign, so a row restricted to this set cannot take a negative number. The overlay
// left and top rows pass their own set for that reason.
const char* const digits = "0123456789";

/** One skin of a listing, before it is sorted. */
struct TSkinPrep
{
    // The sort key of the listing, compared without regard to case.
    juce::String name;
    juce::Uuid id;
    // Borrowed from globalsServer, not owned. It is read under skinLock and stays null if there is
    // no picture for the skin.
    const juce::Image* thumbnail = nullptr;
};
} // namespace

//==============================================================================
// Common rows.

CTextPropertyComponent* CEditableControl::AddTextRow (TPropertyRows& rows, const juce::Identifier& key,
                                                      const char* labelKey, const char* tooltipKey, int minLength,
                                                      int maxLength, const juce::String& allowed, bool multiLine,
                                                      juce::UndoManager* undo)
{
    // The row is bound to the tree property, so an edit in it lands in propertyPanelTree. With a
    // null undo manager that write is not recorded as an undo step. The returned pointer is the
    // one already in rows; callers use it to attach a checker or adjust the text and must not
    // delete it.
    auto* row =
        new CTextPropertyComponent (propertyPanelTree.getPropertyAsValue (key, undo), juce::translate (labelKey),
                                    minLength, maxLength, allowed, multiLine, true, juce::translate (tooltipKey), {});
    rows.add (row);
    return row;
}

// The check box writes straight to propertyPanelTree without an undo manager.
void CEditableControl::AddBooleanRow (TPropertyRows& rows, const juce::Identifier& key, const char* labelKey,
                                      const char* tooltipKey)
{
    rows.add (new CBooleanPropertyComponent (propertyPanelTree.getPropertyAsValue (key, nullptr), " ",
                                             juce::translate (labelKey), juce::translate (tooltipKey)));
}

// Unlike the other rows this one has no bound value. The chooser starts from a copy of the stored
// colour, and later changes arrive at this control as listener calls that carry rowId, so rowId
// must be unique among the control's colour rows.
void CEditableControl::AddColourRow (TPropertyRows& rows, const juce::Identifier& key, const char* labelKey,
                                     const char* tooltipKey, juce::Uuid rowId, bool editAlpha)
{
    // The stored text is eight hex digits with alpha first: "ff2d3741" parses to 0xff2d3741, which
    // is opaque with red 2d, green 37 and blue 41.
    auto* row = new CColorChooserPropertyComponent (
        juce::translate (labelKey),
        juce::Colour ((juce::uint32) controlTree.getProperty (key).toString().getHexValue32()),
        juce::translate ("color dlg title"), rowId, editAlpha, juce::translate (tooltipKey));
    row->addListener (this);
    rows.add (row);
}

// Each bit of mask asks for one row, but the order comes from the tests below and not from the
// mask. A caller that wants other rows in between calls this more than once, as
// FillSkinnedPropertyPanel does to put the notes last.
void CEditableControl::AddBasicComponentPropertiesToPropertyPanel (TPropertyRows& rows, int mask)
{
    // Null when there is no globalsServer. The rows are still built then, and SetInputChecker
    // receives the null.
    auto* checker = globalsServer != nullptr ? static_cast<CInputChecker*> (globalsServer->GetModule()) : nullptr;
    auto id = GetUUID();

    // Ties a text row to the checker, together with the property key and this control's id. The
    // title and body are the message texts for the row; a null key for either becomes an empty
    // string, which is what the variable name row passes.
    auto checked =
        [&] (CTextPropertyComponent* row, const juce::Identifier& key, const char* titleKey, const char* bodyKey)
    {
        row->SetInputChecker (checker, key, id, titleKey != nullptr ? juce::translate (titleKey) : juce::String(),
                              bodyKey != nullptr ? juce::translate (bodyKey) : juce::String());
    };

    // Asked once and used for the width, height, lock size and aspect ratio rows, so a control of
    // fixed size shows none of them whatever the mask says.
    auto sizeEditable = SizeCanBeEdited();

    if ((mask & kRowDisplayName) != 0)
        AddTextRow (rows, idDisplayName, "props.displayName", "props.tooltip.displayName", 0, 512, {}, false);

    if ((mask & kRowControlName) != 0)
        AddTextRow (rows, idControlName, "props.controlName", "props.tooltip.controlName", 0, 512, {}, false);

    if ((mask & kRowVariableName) != 0)
        checked (AddTextRow (rows, idVariableName, "props.controlVariableName", "props.tooltip.controlVariableName", 0,
                             512, {}, false),
                 idVariableName, nullptr, nullptr);

    // One to five digits without a sign, so the row accepts 0 to 99999 and the checker judges the
    // value after that.
    if ((mask & kRowLeft) != 0)
        checked (AddTextRow (rows, idLeft, "props.controlLeft", "props.tooltip.controlLeft", 1, 5, digits, false),
                 idLeft, "invalid control pos title", "invalid control pos body");

    if ((mask & kRowTop) != 0)
        checked (AddTextRow (rows, idTop, "props.controlTop", "props.tooltip.controlTop", 1, 5, digits, false), idTop,
                 "invalid control pos title", "invalid control pos body");

    if ((mask & kRowWidth) != 0 && sizeEditable)
        checked (AddTextRow (rows, idWidth, "props.controlWidth", "props.tooltip.controlWidth", 1, 5, digits, false),
                 idWidth, "invalid control size title", "invalid control size body");

    if ((mask & kRowHeight) != 0 && sizeEditable)
        checked (AddTextRow (rows, idHeight, "props.controlHeight", "props.tooltip.controlHeight", 1, 5, digits, false),
                 idHeight, "invalid control size title", "invalid control size body");

    if ((mask & kRowLockSize) != 0 && sizeEditable)
        AddBooleanRow (rows, lockSize, "props.lockSize", "props.tooltip.lockSize");

    if ((mask & kRowLockPosition) != 0)
        AddBooleanRow (rows, lockPosition, "props.lockPosition", "props.tooltip.lockPosition");

    // Three conditions must hold: the mask asks for the row, the control supports the flag and its
    // size can be edited.
    if ((mask & kRowLockAspectRatio) != 0 && CanEditAspectRatioFlag() && sizeEditable)
        AddBooleanRow (rows, lockAspectRatio, "props.lockAspectRatio", "props.tooltip.lockAspectRatio");

    // The notes row's own edits are undo steps of the working copy.
    if ((mask & kRowNotes) != 0)
        AddTextRow (rows, notes, "props.notes", "props.control.tooltip.notes", 0, 0, {}, true, GetUndoManager (false));

    if ((mask & kRowWantsMouseNotifications) != 0)
        AddBooleanRow (rows, idWantsMouseNotifications, "props.wantMouseNotify", "props.tooltip.wantMouseNotify");
}

void CEditableControl::AddHorizontalOrientationsToPropertyPanel (TPropertyRows& rows, const juce::Value& value,
                                                                 bool withJustified, const juce::String& tooltipText)
{
    juce::StringArray texts{ juce::translate ("props.horzLeft"), juce::translate ("props.horzCenter"),
                             juce::translate ("props.horzRight") };
    // Parallel to texts: the number at an index is what gets stored when the text at that index is
    // picked. Left is 0, centre 1 and right 2, and both lists must grow together.
    juce::Array<juce::var> values{ 0, 1, 2 };

    if (withJustified)
    {
        // Only callers that pass withJustified offer the value 3, so for the others it cannot be
        // chosen here.
        texts.add (juce::translate ("props.horzJustified"));
        values.add (3);
    }

    rows.add (new CChoicePropertyComponent (value, juce::translate ("props.horzOrient"), texts, values, tooltipText));
}

void CEditableControl::AddVerticalOrientationsToPropertyPanel (TPropertyRows& rows, const juce::Value& value,
                                                               const juce::String& tooltipText)
{
    juce::StringArray texts{ juce::translate ("props.vertTop"), juce::translate ("props.vertCenter"),
                             juce::translate ("props.vertBottom") };
    // Top, centre and bottom are stored as 0, 1 and 2, in the order of texts.
    rows.add (
        new CChoicePropertyComponent (value, juce::translate ("props.vertOrient"), texts, { 0, 1, 2 }, tooltipText));
}

void CEditableControl::AddTypefacesToPropertyPanel (TPropertyRows& rows, const juce::Value& value)
{
    // Filled from the same list that supplies the texts, so the stored value is the name and not
    // an index: picking "Georgia" stores "Georgia" rather than 5. Reordering the list therefore
    // leaves stored choices intact.
    juce::Array<juce::var> values;

    for (auto& typeface : GetOverlayTypefaces())
        values.add (typeface);

    rows.add (new CChoicePropertyComponent (value, juce::translate ("props.typeface"), GetOverlayTypefaces(), values,
                                            juce::translate ("props.tooltip.typeface")));
}

void CEditableControl::AddOverlayRectangleRows (TPropertyRows& rows)
{
    // The top and height take three characters, the left and width five.
    AddTextRow (rows, overlayRectLeft, "props.overlayLeft", "props.tooltip.overlayLeft", 1, 5, "0123456789-", false);
    // The minus sign counts as a character. The top can therefore run from -99 to 999, and the
    // left, with five characters, from -9999 to 99999.
    AddTextRow (rows, overlayRectTop, "props.overlayTop", "props.tooltip.overlayTop", 1, 3, "0123456789-", false);
    // The width and height use the plain digit set, so neither can be negative.
    AddTextRow (rows, overlayRectWidth, "props.overlayWidth", "props.tooltip.overlayWidth", 1, 5, digits, false);
    AddTextRow (rows, overlayRectHeight, "props.overlayHeight", "props.tooltip.overlayHeight", 1, 3, digits, false);
}

// Reveals its rows in steps: the overlay flag first, then the image rows if it is set, then the
// rectangle rows if the custom rectangle flag is set too. Each early return leaves out everything
// below it.
void CEditableControl::AddImageOverlayPropertiesToPropertyPanel (TPropertyRows& rows, SkinObj* skinObject,
                                                                 juce::Uuid id)
{
    AddBooleanRow (rows, hasImageOverlay, "props.hasOverlays", "props.tooltip.hasOverlays");

    // Read from the same tree that the check box above writes to, so a refill after a click sees
    // the new state. An absent flag counts as off.
    if (! (bool) propertyPanelTree.getProperty (hasImageOverlay, false))
        return;

    AddImageOverlayControlsToPropertyPanel (rows, skinObject, overlayUUID, id);
    AddBooleanRow (rows, overlayHasCustomRect, "props.hasOverlayCustomRect", "props.tooltip.hasOverlayCustomRect");

    if (! (bool) propertyPanelTree.getProperty (overlayHasCustomRect, false))
        return;

    AddOverlayRectangleRows (rows);
    AddBooleanRow (rows, preserveAspectRatioInImageOverlayRect, "props.preserveOverlayRectAspectRatio",
                   "props.tooltip.preserveOverlayRectAspectRatio");
}

// Follows the same pattern as the image overlay: with the flag off, its check box is the only row
// added.
void CEditableControl::AddTextOverlayPropertiesToPropertyPanel (TPropertyRows& rows)
{
    AddBooleanRow (rows, hasTextOverlay, "props.hasTextOverlay", "props.tooltip.hasTextOverlay");

    if (! (bool) propertyPanelTree.getProperty (hasTextOverlay, false))
        return;

    AddTextRow (rows, textOverlayText, "props.overlayText", "props.tooltip.overlayText", 0, 10193, {}, false);
    AddTypefacesToPropertyPanel (rows, propertyPanelTree.getPropertyAsValue (textOverlayTypeface, nullptr));
    AddTextRow (rows, textOverlayFontHeight, "props.fontHeight", "props.tooltip.fontHeight", 1, 3, digits, false);
    AddBooleanRow (rows, textOverlayBold, "props.bold", "props.tooltip.bold");
    AddBooleanRow (rows, textOverlayItalics, "props.italic", "props.tooltip.italic");
    // Text overlays pass true for withJustified, so this row offers the fourth choice, stored as
    // 3.
    AddHorizontalOrientationsToPropertyPanel (
        rows, propertyPanelTree.getPropertyAsValue (overlayHorizontalJustification, nullptr), true,
        juce::translate ("props.textOverlay.tooltip.horzOrient"));
    AddVerticalOrientationsToPropertyPanel (
        rows, propertyPanelTree.getPropertyAsValue (overlayVerticalJustification, nullptr),
        juce::translate ("props.textOverlay.tooltip.vertOrient"));

    // The text colour is parsed by CEditableModule and not by the hex parse in AddColourRow, which
    // is why this row is built by hand. It uses textColourRowId so the listener can recognise it,
    // and it does not offer alpha editing.
    auto colour = CEditableModule::ReadBackgroundColour (controlTree.getProperty (textOverlayTextColor).toString());
    auto* colourRow = new CColorChooserPropertyComponent (juce::translate ("props.textColor"), colour,
                                                          juce::translate ("color dlg title"), textColourRowId, false,
                                                          juce::translate ("props.tooltip.textColor"));
    colourRow->addListener (this);
    rows.add (colourRow);

    AddExtraStateTextColorControlsToPropertyPanel (rows);
    AddBooleanRow (rows, overlayHasCustomRect, "props.hasOverlayCustomRect", "props.tooltip.text.hasOverlayCustomRect");

    // The text and image overlays share overlayHasCustomRect and the overlayRect properties, so a
    // rectangle set for one is the rectangle of the other.
    if ((bool) propertyPanelTree.getProperty (overlayHasCustomRect, false))
        AddOverlayRectangleRows (rows);
}

void CEditableControl::RefillPropertyPanel()
{
    // The panel may be showing another control. Without this test its rows would be cleared and
    // replaced by this control's.
    if (globalsServer == nullptr || globalsServer->GetCurrentPropertyPanelControlID() != GetUUID())
        return;

    auto* panel = globalsServer->GetPropertyPanel();

    if (panel == nullptr)
        return;

    // Must be read before clear, because the view has nothing left to scroll once the rows are
    // gone.
    auto position = panel->getViewport().getViewPosition();
    panel->clear();
    panel->updatePropHolderLayout();
    FillPropertyPanel (panel);

    // Restored only after the refill, when the content is tall enough to scroll again. A panel
    // that stood at the top needs no move.
    if (position.y != 0)
        panel->getViewport().setViewPosition (position);
}

//==============================================================================
// Skin rows and thumbnails.

void CEditableControl::FillSkinnedPropertyPanel (CPropertyPanel* panel)
{
    if (panel == nullptr)
        return;

    // The basic rows are added in two passes so that the skin chooser stands between the common
    // rows and the notes.
    TPropertyRows rows;
    AddBasicComponentPropertiesToPropertyPanel (rows, kRowsCommon);
    AddSkinsToPropertyPanel (rows);
    AddBasicComponentPropertiesToPropertyPanel (rows, kRowNotes);
    panel->addSection (GetControlTypeName(), rows);
}

// Each pointer may be null and then has a default: the control's own choice of skin types, the
// general skin label, and the control's skin property as the bound value.
void CEditableControl::AddSkinsToPropertyPanel (TPropertyRows& rows, const juce::String* skinType,
                                                const juce::String* rowName, juce::Value* value)
{
    juce::Array<ChooserItem> items;
    FillArrayOfFancySkins (skinType, items);

    // Copying a juce::Value copies a reference to the same source, so the row edits the caller's
    // value and not a private copy.
    auto bound = value != nullptr ? *value : propertyPanelTree.getPropertyAsValue (skin, nullptr);
    auto* row = new CChoicePropertyComponent (globalsServer, bound,
                                              rowName != nullptr ? *rowName : juce::translate ("props.skin"),
                                              juce::translate ("props.tooltip.skin"), items);
    rows.add (row);

    // Shows the current skin as selected by turning the stored text back into an id. The row may
    // have no fancy combo box or drop-down, hence both null tests.
    if (auto* fancy = row->GetFancyComboBox(); fancy != nullptr && fancy->dropdown != nullptr)
        fancy->dropdown->SelectItem (KorvResource::IdFromText (bound.getValue().toString()));
}

// Appends to items without clearing it. With no globalsServer the list is left as it was.
void CEditableControl::FillArrayOfFancySkins (const juce::String* skinType, juce::Array<ChooserItem>& items)
{
    if (globalsServer == nullptr)
        return;

    // Held to the end of the function, since the skin and thumbnail pointers used below belong to
    // lists that this lock guards.
    const juce::ScopedLock lock (globalsServer->skinLock);
    juce::Array<TSkinPrep> found;

    // Runs the same filter over both skin sources. The two getters must agree on the index,
    // because a skin and its thumbnail are paired only by i.
    auto collect = [&] (int count, auto getSkin, auto getThumbnail)
    {
        for (int i = 0; i < count; ++i)
        {
            auto* skinObject = getSkin (i);

            if (skinObject == nullptr)
                continue;

            // An explicit type must match apart from case; without one the control decides through
            // WantSkinsOfType.
            auto wanted = skinType != nullptr ? skinObject->skinType.equalsIgnoreCase (*skinType)
                                              : WantSkinsOfType (skinObject->skinType);

            // A skin without a name could not be shown, and one with a null id could not be told
            // apart when chosen, so both are left out.
            if (wanted && skinObject->skinName.isNotEmpty() && ! skinObject->skinID.isNull())
                found.add ({ skinObject->skinName, skinObject->skinID, getThumbnail (i) });
        }
    };

    auto* hub = globalsServer;
    collect (
        hub->NumBuiltInSkins(), [hub] (int i) { return hub->GetBuiltInSkin (i); },
        [hub] (int i) { return hub->GetBuiltInSkinThumbnail (i); });
    collect (
        hub->NumUserSkins(), [hub] (int i) { return hub->GetUserSkin (i); },
        [hub] (int i) { return hub->GetUserSkinThumbnail (i); });

    // Sorting after both passes mixes built-in and user skins into one alphabetical list.
    // std::sort is not stable, so skins with equal names may come out in either order.
    std::sort (found.begin(), found.end(),
               [] (const TSkinPrep& a, const TSkinPrep& b) { return a.name.compareIgnoreCase (b.name) < 0; });

    for (auto& prep : found)
        items.add ({ prep.name, prep.id, prep.thumbnail });
}

// Shrinks a size to fit the box and keeps its proportions; a size that already fits is not
// enlarged.
juce::Point<int> CEditableControl::ThumbnailSize (juce::Point<int> size, const SkinObj* skinObject, int boxWidth,
                                                  int boxHeight)
{
    auto w = size.x, h = size.y;

    // The skin's own default size wins over the passed size, but only if both of its sides are at
    // least 1. One side is never taken without the other.
    if (skinObject != nullptr && skinObject->defaultWidth >= 1 && skinObject->defaultHeight >= 1)
    {
        w = skinObject->defaultWidth;
        h = skinObject->defaultHeight;
    }

    if (w > boxWidth || h > boxHeight)
    {
        // The larger ratio decides, so both sides fit. For 250 by 99 in a 100 by 100 box the
        // ratios are 2.5 and 0.99; dividing by 2.5 gives 100 and 39.6, which the cast cuts to 39.
        auto scale = juce::jmax ((double) w / (double) boxWidth, (double) h / (double) boxHeight);
        w = (int) ((double) w / scale);
        h = (int) ((double) h / scale);
    }

    return { w, h };
}

// Uses the control itself as the renderer: it loads the skin, resizes the component and paints it
// into an image. The loaded skin and the new bounds are not put back, so the caller must not count
// on the earlier ones.
bool CEditableControl::CreateSkinThumbnail (TLoadedSkin& loaded, SkinObj* skinObject)
{
    if (component == nullptr || skinObject == nullptr || ! WantSkinsOfType (skinObject->skinType))
        return false;

    LoadControlSkin (skinObject->skinID);

    // Tested after the load, so a size that changes while the skin is loaded is the one that
    // counts.
    if (component->getWidth() < 1 || component->getHeight() < 1)
        return false;

    auto size = ThumbnailSize ({ component->getWidth(), component->getHeight() }, skinObject, 100, 100);
    auto w = size.x, h = size.y;
    // The paint routine draws to the component's current size, so the bounds must match the image
    // before paint is called.
    component->setBounds (0, 0, w, h);

    // The last argument clears the image, so pixels that paint does not touch stay transparent.
    auto image = std::make_unique<juce::Image> (juce::Image::ARGB, w, h, true);
    {
        // The inner scope ends the Graphics object, and with it all drawing into the image, before
        // the image is moved away. Calling paint directly draws this component only, not its
        // children.
        juce::Graphics g (*image);
        component->paint (g);
    }

    loaded.ReplaceThumbnail (std::move (image));
    return true;
}
