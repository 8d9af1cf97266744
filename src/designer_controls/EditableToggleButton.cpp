/*
 * Gives the designer's toggle button a second, switched-on face on top of the untoggled one in
 * CEditableButtonBase: an overlay image and a text colour per button state. One table,
 * toggledStates, ties a state's properties to its rows, undo keys and Java lines, and the methods
 * loop over it. An edit arrives in propertyPanelTree, is checked and written by
 * HandlePropertyPanelValueTreePropertyChange, and then reaches the runtime button and the Java
 * lines, which read controlTree. The base method does its part first in nearly every override. An
 * open colour dialog, flagged by isColorDialogOpen, changes which face is shown and holds back
 * listener calls.
 */
#include "EditableToggleButton.h"
#include "ControlCodeFormat.h"
#include "components/KorvResource.h"
#include "designer_ui/PropertyPanel.h"
#include "designer_ui/mdUtilities.h"
#include "document/EditableModule.h"

#include <limits>

using T = CEditableToggleButton;

// These strings are the property names inside stored control trees. If one changes, values saved
// under the old name are no longer found, and CopyValuesFromTree fills in defaults for the on face
// as if they had not been saved.
const juce::Identifier T::isInitiallyToggled ("isInitiallyToggled");
const juce::Identifier T::groupID ("groupID");
const juce::Identifier T::toggledNormalStateImageOverlayUUID ("toggleButton.NormalStateImageOverlayUUID");
const juce::Identifier T::toggledHoverStateImageOverlayUUID ("toggleButton.HoverStateImageOverlayUUID");
const juce::Identifier T::toggledPushedStateImageOverlayUUID ("toggleButton.PushedStateImageOverlayUUID");
const juce::Identifier T::toggledDisabledStateImageOverlayUUID ("toggleButton.DisabledStateImageOverlayUUID");
const juce::Identifier T::toggledNormalStateImageOverlayName ("toggleButton.NormalStateImageOverlayName");
const juce::Identifier T::toggledHoverStateImageOverlayName ("toggleButton.HoverStateImageOverlayName");
const juce::Identifier T::toggledPushedStateImageOverlayName ("toggleButton.PushedStateImageOverlayName");
const juce::Identifier T::toggledDisabledStateImageOverlayName ("toggleButton.DisabledStateImageOverlayName");
const juce::Identifier T::toggledNormalStateImageOverlayFileName ("toggleButton.NormalStateImageOverlayFileName");
const juce::Identifier T::toggledHoverStateImageOverlayFileName ("toggleButton.HoverStateImageOverlayFileName");
const juce::Identifier T::toggledPushedStateImageOverlayFileName ("toggleButton.PushedStateImageOverlayFileName");
const juce::Identifier T::toggledDisabledStateImageOverlayFileName ("toggleButton.DisabledStateImageOverlayFileName");
const juce::Identifier T::toggledNormalStateTextColor ("toggleButton.toggledNormalStateTextColor");
const juce::Identifier T::toggledHoverStateTextColor ("toggleButton.toggledHoverStateTextColor");
const juce::Identifier T::toggledPushedStateTextColor ("toggleButton.toggledPushedStateTextColor");
const juce::Identifier T::toggledDisabledStateTextColor ("toggleButton.toggledDisabledStateTextColor");

namespace
{
/** One state of the on face: its properties, rows, undo keys, Java name and line keys, indexed
    by the runtime's image state (normal, hover, pushed, disabled). */
struct TToggledState
{
    // Addresses of the identifiers defined above, not copies. Taking an address needs no
    // constructed object, so the table does not depend on the order of static initialisation.
    const juce::Identifier *idProperty, *nameProperty, *fileNameProperty, *colourProperty;
    const char *overlayLabelKey, *overlayTooltipKey, *colourLabelKey, *colourTooltipKey;
    const char *overlayUndoKey, *colourUndoKey;
    // The two line keys mark generated Java lines: the writers below tag a line with its key and
    // DeleteCustomInitializationCode removes it by the same key, so both sides must read them from
    // here.
    const char *javaState, *imageLineKey, *colourLineKey;
};

// clang-format off
const TToggledState toggledStates[StateImage::numStates] = {
    { &T::toggledNormalStateImageOverlayUUID, &T::toggledNormalStateImageOverlayName, &T::toggledNormalStateImageOverlayFileName, &T::toggledNormalStateTextColor,
      "props.buttonToggledOverlayNormal", "props.tooltip.toggledNormalButtonOverlays", "props.toggledNormalTextColor", "props.tooltip.toggledNormalTextColor",
      "button.toggledNormalOverlayImage", "button.toggledNormalTextColor",
      "KorvaleButton.ButtonState.Normal", "control.SetImageOverlayToggledNormal", "control.textToggledNormalStateOverlayColor" },
    { &T::toggledHoverStateImageOverlayUUID, &T::toggledHoverStateImageOverlayName, &T::toggledHoverStateImageOverlayFileName, &T::toggledHoverStateTextColor,
      "props.buttonToggledOverlayHover", "props.tooltip.toggledHoverButtonOverlays", "props.toggledHoverTextColor", "props.tooltip.toggledHoverTextColor",
      "button.toggledHoverOverlayImage", "button.toggledHoverTextColor",
      "KorvaleButton.ButtonState.Hover", "control.SetImageOverlayToggledHover", "control.textToggledHoverStateOverlayColor" },
    { &T::toggledPushedStateImageOverlayUUID, &T::toggledPushedStateImageOverlayName, &T::toggledPushedStateImageOverlayFileName, &T::toggledPushedStateTextColor,
      "props.buttonToggledOverlayPushed", "props.tooltip.toggledPushedButtonOverlays", "props.toggledPushedTextColor", "props.tooltip.toggledPushedTextColor",
      "button.toggledPushedOverlayImage", "button.toggledPushedTextColor",
      "KorvaleButton.ButtonState.Pushed", "control.SetImageOverlayToggledPushed", "control.textToggledPushedStateOverlayColor" },
    { &T::toggledDisabledStateImageOverlayUUID, &T::toggledDisabledStateImageOverlayName, &T::toggledDisabledStateImageOverlayFileName, &T::toggledDisabledStateTextColor,
      "props.buttonToggledOverlayDisabled", "props.tooltip.toggledDisabledButtonOverlays", "props.toggledDisabledTextColor", "props.tooltip.toggledDisabledTextColor",
      "button.toggledDisabledOverlayImage", "button.toggledDisabledTextColor",
      "KorvaleButton.ButtonState.Disabled", "control.SetImageOverlayToggledDisabled", "control.textToggledDisabledStateOverlayColor" },
};
// clang-format on

/** The state whose overlay id (or, with colours, text colour) the property is; -1 for none. */
int ToggledStateOf (const juce::Identifier& key, bool colours)
{
    // Only the id or the colour property is compared. An overlay's name and file name properties
    // give -1 either way, so a change of those is not taken for an overlay edit.
    for (int s = 0; s < StateImage::numStates; ++s)
        if (key == *(colours ? toggledStates[s].colourProperty : toggledStates[s].idProperty))
            return s;

    return -1;
}

// Trees hold ids as text, while the skin and overlay lookups take a juce::Uuid.
juce::Uuid IdOfText (const juce::var& text)
{
    return KorvResource::IdFromText (text.toString());
}
} // namespace

//==============================================================================
CEditableToggleButton::CEditableToggleButton (KorvaleObjects* objects, CGlobalsServer* server)
    : CRoutedControl (server, kControlTypeToggleButton, objects, 0)
{
    // Defaults are set with no undo manager, so creating a control leaves no steps that could be
    // undone one by one.
    controlTree.setProperty (isInitiallyToggled, false, nullptr);
    controlTree.setProperty (groupID, 0, nullptr);

    // One loop per kind, because a ValueTree keeps its properties in the order they were first
    // added: four ids, then four names, four file names and four colours.
    for (auto& s : toggledStates)
        controlTree.setProperty (*s.idProperty, "", nullptr);

    for (auto& s : toggledStates)
        controlTree.setProperty (*s.nameProperty, "", nullptr);

    for (auto& s : toggledStates)
        controlTree.setProperty (*s.fileNameProperty, "", nullptr);

    // The same default text that CopyValuesFromTree gives to projects without these colours; keep
    // the two alike.
    for (auto& s : toggledStates)
        controlTree.setProperty (*s.colourProperty, "0", nullptr);

    DoSkinInitialization (32, 16, false);
    setSize (defaultWidth, defaultHeight);
    // The button itself takes mouse clicks, its child components do not.
    setInterceptsMouseClicks (true, false);
    // Comes last, when controlTree already holds the defaults set above.
    InitializePropertyPanelValueTree();
}

CEditableToggleButton::~CEditableToggleButton()
{
    // Calls made in a destructor do not go below this class, so this version runs and both faces
    // are cleared while toggledOverlayIDs still exists.
    ClearOverlayImageResourceIDs();
}

bool CEditableToggleButton::IsValidGroupID (const juce::String& text)
{
    // The length limit comes before the conversion: ten digits are at most 9999999999, which fits
    // 64 bits, so the comparison cannot be fooled by overflow. "2147483647" passes and
    // "2147483648" does not; "-1", "1.5" and blank text fail, while " 007 " passes because it is
    // trimmed and leading zeros are allowed.
    auto trimmed = text.trim();
    return trimmed.isNotEmpty() && trimmed.containsOnly ("0123456789") && trimmed.length() <= 10 &&
           trimmed.getLargeIntValue() <= std::numeric_limits<int>::max();
}

void CEditableToggleButton::ShowInitialToggleState()
{
    // Shows the stored start state without notifying button listeners, so it does not count as a
    // click. A tree without the property reads as off.
    setToggleState ((bool) controlTree.getProperty (isInitiallyToggled, false), juce::dontSendNotification);
}

void CEditableToggleButton::SetPreviewMode (bool preview)
{
    CEditableControl::SetPreviewMode (preview);
    // Done on entering and on leaving preview alike, so a toggle clicked during preview falls back
    // to its stored start state.
    ShowInitialToggleState();
    repaint();
}

void CEditableToggleButton::LoadControlSkin (juce::Uuid id)
{
    // The qualified name picks KorvaleComponent's own LoadSkin and bypasses an override.
    KorvaleComponent::LoadSkin (id);
    repaint();
}

//==============================================================================
// Rows.

void CEditableToggleButton::FillPropertyPanel (CPropertyPanel* panel)
{
    if (panel == nullptr)
        return;

    TPropertyRows rows;
    AddBasicComponentPropertiesToPropertyPanel (rows, kRowsCommon);

    // Any text may be typed; the edit refuses what is no group number.
    AddTextRow (rows, groupID, "props.groupID", "props.tooltip.groupID", 0, 5, {}, false);
    // Unlike the group number, a boolean needs no check in the edit handler.
    AddBooleanRow (rows, isInitiallyToggled, "props.isInitiallyToggled", "props.tooltip.isInitiallyToggled");
    AddSkinsToPropertyPanel (rows);

    // Stays null without a globals server; the overlay rows are still requested with that null
    // skin.
    auto* skinObject =
        globalsServer != nullptr
            ? globalsServer->GetSkinByID (IdOfText (controlTree[CEditableControl::skin]), GetPreferredSkinType())
            : nullptr;
    AddImageOverlayPropertiesToPropertyPanel (rows, skinObject, IdOfText (controlTree[overlayUUID]));
    AddTextOverlayPropertiesToPropertyPanel (rows);
    AddBasicComponentPropertiesToPropertyPanel (rows, kRowNotes);
    panel->addSection (GetControlTypeName(), rows);
}

void CEditableToggleButton::AddImageOverlayControlsToPropertyPanel (TPropertyRows& rows, SkinObj* skinObject,
                                                                    const juce::Identifier& idProperty,
                                                                    const juce::Uuid& id)
{
    CEditableButtonBase::AddImageOverlayControlsToPropertyPanel (rows, skinObject, idProperty, id);

    // The on face has its own images only while custom state overlays are switched on.
    // UpdateButtonOverlayImages and AddSetImageOverlayCodeToEditor test the same flag, so rows,
    // canvas and Java lines agree.
    if (globalsServer == nullptr || ! (bool) controlTree.getProperty (addCustomStateOverlays, false))
        return;

    for (auto& s : toggledStates)
    {
        // The row is bound to the panel's tree and without an undo manager. The undo step belongs
        // to the write into the control tree, which the edit handler makes under the state's
        // overlayUndoKey.
        auto value = propertyPanelTree.getPropertyAsValue (*s.idProperty, nullptr);
        globalsServer->AddButtonOverlaysToPropertyPanel (
            rows, value, juce::translate (s.overlayLabelKey), juce::translate (s.overlayTooltipKey), skinObject,
            *s.idProperty, IdOfText (propertyPanelTree.getProperty (*s.idProperty)), this);
    }
}

void CEditableToggleButton::AddExtraStateTextColorControlsToPropertyPanel (TPropertyRows& rows)
{
    CEditableButtonBase::AddExtraStateTextColorControlsToPropertyPanel (rows);

    // Both flags are needed: state colours mean nothing without overlay text.
    // AddTextOverlayCodeToEditor applies the same pair before it writes the colour lines.
    if (! (bool) controlTree.getProperty (addCustomStateTextColorOverlays, false) ||
        ! (bool) controlTree.getProperty (hasTextOverlay, false))
        return;

    // Looped by index because toggledColorRowIDs runs parallel to the table;
    // ToggledStateOfColourRow later turns a row id back into this index.
    for (int s = 0; s < StateImage::numStates; ++s)
        AddColourRow (rows, *toggledStates[s].colourProperty, toggledStates[s].colourLabelKey,
                      toggledStates[s].colourTooltipKey, toggledColorRowIDs[s]);
}

//==============================================================================
// Loading.

void CEditableToggleButton::CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo)
{
    // The base copy runs twice. The flag marks this first pass as one that another will follow,
    // and is lowered before the on face is loaded. The order below matters: stored values, group
    // and state, defaults for absent properties, on-face overlays, then the second pass.
    buttonPassFollows = true;
    CEditableButtonBase::CopyValuesFromTree (saved, undo);
    buttonPassFollows = false;
    // The group goes in before the state, because switching a juce::Button on turns off the others
    // in its radio group, and that needs the group to be known.
    setRadioGroupId (ControlCode::IntOf (controlTree, groupID));

    // With a colour dialog open the shown face is chosen by
    // UpdateParentControlTextOverlayProperties, so the stored state must not override it.
    if ((bool) controlTree.getProperty (isInitiallyToggled, false) && ! isColorDialogOpen)
        setToggleState (true, juce::dontSendNotification);

    // Projects saved before the on face existed get its defaults; the state and group stay absent.
    for (auto& s : toggledStates)
        for (auto* key : { s.idProperty, s.nameProperty, s.fileNameProperty })
            if (! controlTree.hasProperty (*key))
                controlTree.setProperty (*key, "", nullptr);

    for (auto& s : toggledStates)
        if (! controlTree.hasProperty (*s.colourProperty))
            controlTree.setProperty (*s.colourProperty, "0", nullptr);

    // Ids held from the previous tree are dropped before the new ones are loaded, so that none of
    // the on face's old ids outlives the load.
    ForgetOverlayIds();

    // Counts down: the decrement happens in the test, so with four states s runs 3, 2, 1, 0, from
    // disabled to normal. UpdateOverlayStateFromTree uses the same order.
    for (int s = StateImage::numStates; --s >= 0;)
        LoadOverlayStateFromTree (saved, *toggledStates[s].nameProperty, *toggledStates[s].idProperty,
                                  &toggledOverlayIDs[s], undo);

    // Once more for the untoggled states alone, which also pushes all eight images.
    skipControlLoad = true;
    CEditableButtonBase::CopyValuesFromTree (saved, undo);
    skipControlLoad = false;
}

//==============================================================================
// Edits.

bool CEditableToggleButton::HandlePropertyPanelValueTreePropertyChange (const juce::Identifier& key)
{
    // The chooser's "add an image file" entry asks for the file instead of storing its own id.
    if (ToggledStateOf (key, false) >= 0 && customOverlayRequested)
    {
        // Must be tested before the base handler and before any write. The action message is
        // delivered later, so the property it concerns is kept in a member until then. Returning
        // true ends the edit with no undo step.
        queuedOverlayProperty = key;
        sendActionMessage ("queuedCustomOverlayChange");
        return true;
    }

    // A property the base class claims is finished here; what follows deals with the toggle's own
    // properties.
    if (CEditableButtonBase::HandlePropertyPanelValueTreePropertyChange (key))
        return true;

    auto overlayState = ToggledStateOf (key, false);
    auto colourState = ToggledStateOf (key, true);
    // Also decides whether the property belongs to the toggle at all. For
    // toggledHoverStateTextColor, overlayState is -1 and colourState is 1, which gives
    // "button.toggledHoverTextColor"; a foreign property gives null, and the method reports it as
    // not handled.
    const char* undoKey = key == isInitiallyToggled ? "button.initialToggle"
                          : key == groupID          ? "button.groupID"
                          : overlayState >= 0       ? toggledStates[overlayState].overlayUndoKey
                          : colourState >= 0        ? toggledStates[colourState].colourUndoKey
                                                    : nullptr;

    if (undoKey == nullptr)
        return false;

    if (key == groupID && ! IsValidGroupID (propertyPanelTree.getProperty (key).toString()))
    {
        // A refused group number is put back before anything is written, so the control tree and
        // the radio group keep the last good value.
        PutBack (key);

        // While undo is suspended the text is still put back, but no message appears. The method
        // returns true below because a refused edit is also a finished one.
        if (! IsUndoSuspended())
            ShowWarning ("invalid group Id title", juce::translate ("invalid group ID body"));

        return true;
    }

    // The write comes first: the steps after it read the new value from controlTree.
    WriteButtonEdit (key, undoKey);

    // A colour dialog sends a change for each colour tried. Listeners stay quiet until
    // OnColorDialogClose lowers the flag and makes its final write.
    if (! isColorDialogOpen)
        CallListeners ([this] (CEditableControl::Listener& l) { l.OnPropertyChanged (this, "button setting"); });

    if (key == isInitiallyToggled)
    {
        ShowInitialToggleState();
    }
    else if (key == groupID)
    {
        setRadioGroupId (ControlCode::IntOf (controlTree, groupID));
    }
    else
    {
        // Resolves the overlays from the panel's tree. It returns early while values are being
        // copied, which is why the images are pushed again by the separate call after it.
        UpdateOverlayStateFromTree (propertyPanelTree);
        UpdateButtonOverlayImages();
        UpdateParentControlTextOverlayProperties();
    }

    return true;
}

void CEditableToggleButton::ResetPropertyPaneValueTreeToValueTree (juce::ValueTree& tree, const juce::Identifier& key)
{
    // Compared before the base call, since that call resets the panel's value from the control's
    // and the difference would be lost.
    auto differed = controlTree.getProperty (key) != propertyPanelTree.getProperty (key);
    CEditableButtonBase::ResetPropertyPaneValueTreeToValueTree (tree, key);

    if (ToggledStateOf (key, false) >= 0)
        UpdateOverlayStateFromTree (propertyPanelTree);

    // The canvas follows an undone or redone state, group or colour as it follows an edit.
    if (key == isInitiallyToggled)
        ShowInitialToggleState();
    else if (key == groupID)
        setRadioGroupId (ControlCode::IntOf (controlTree, groupID));
    else if (ToggledStateOf (key, true) >= 0)
        UpdateParentControlTextOverlayProperties();

    // Listeners hear of a state or group only if the two trees really differed, so a reset that
    // changes nothing sends no message.
    if (differed && (key == isInitiallyToggled || key == groupID))
        CallListeners ([this] (CEditableControl::Listener& l) { l.OnPropertyChanged (this, "button setting"); });
}

//==============================================================================
// Colour dialogs of the on-state text colours.

int CEditableToggleButton::ToggledStateOfColourRow (juce::Uuid rowId) const
{
    // Rows that belong to the untoggled face match none of these ids and give -1, which the
    // callers take as "leave it to the base class".
    for (int s = 0; s < StateImage::numStates; ++s)
        if (rowId == toggledColorRowIDs[s])
            return s;

    return -1;
}

void CEditableToggleButton::OnColorUpdate (juce::Uuid rowId, juce::Colour colour)
{
    // The base class gets its turn first; for an on-state row the colour then goes into the
    // panel's tree, from where it follows the normal edit path. No undo manager is passed, because
    // recording is up to that path.
    CEditableButtonBase::OnColorUpdate (rowId, colour);

    if (auto s = ToggledStateOfColourRow (rowId); s >= 0)
        propertyPanelTree.setProperty (*toggledStates[s].colourProperty, ControlCode::ColourText (colour), nullptr);
}

void CEditableToggleButton::OnColorDialogClose (juce::Uuid rowId, juce::Colour colour)
{
    auto s = ToggledStateOfColourRow (rowId);

    if (s < 0)
    {
        // Rows of the untoggled face are closed entirely by the base class, so none of the steps
        // below may run for them.
        CEditableButtonBase::OnColorDialogClose (rowId, colour);
        return;
    }

    // The colour at opening goes back while the dialog still counts as open (no step), so that the
    // final write is the one recorded step.
    propertyPanelTree.setProperty (*toggledStates[s].colourProperty,
                                   ControlCode::ColourText (juce::Colour (colourAtDialogOpen)), nullptr);
    isColorDialogOpen = false;
    // If the dialog ends on the colour it opened with, this write changes nothing, and a ValueTree
    // reports no change for an equal value, so no step is recorded.
    OnColorUpdate (rowId, colour);
    // Needed even when the colour did not change: with the flag lowered, this takes the button out
    // of the pose it held for the dialog and back to its stored start state.
    UpdateParentControlTextOverlayProperties();
}

//==============================================================================
// The runtime toggle.

void CEditableToggleButton::UpdateButtonOverlayImages()
{
    // Both faces are emptied first and then only the enabled images are set, so an overlay that
    // has just been switched off does not linger on the button.
    for (int state = 0; state < StateImage::numStates; ++state)
    {
        SetOverlayImage (juce::Uuid::null(), state);
        SetToggledOverlayImage (juce::Uuid::null(), state);
    }

    if ((bool) controlTree.getProperty (hasImageOverlay, false))
    {
        // The normal image comes from the id already resolved into normalOverlayID, the other
        // states straight from controlTree. Without custom state overlays this is the one image
        // set.
        SetOverlayImage (normalOverlayID);

        if ((bool) controlTree.getProperty (addCustomStateOverlays, false))
        {
            SetOverlayImage (IdOfText (controlTree[hoverStateImageOverlayUUID]), StateImage::stateHover);
            SetOverlayImage (IdOfText (controlTree[pushedStateImageOverlayUUID]), StateImage::statePushed);
            SetOverlayImage (IdOfText (controlTree[disabledStateImageOverlayUUID]), StateImage::stateDisabled);

            for (int state = 0; state < StateImage::numStates; ++state)
                SetToggledOverlayImage (IdOfText (controlTree[*toggledStates[state].idProperty]), state);
        }
    }

    repaint();
}

void CEditableToggleButton::UpdateOverlayStateFromTree (const juce::ValueTree& tree)
{
    // During a copy the tree is only partly filled; CopyValuesFromTree loads the on-face overlays
    // itself.
    if (isCopyingValues)
        return;

    ResolveUntoggledOverlayStates (tree);

    // With image overlays off the held on-face ids are left as they are; the push at the end still
    // empties the images, because it tests the flag itself.
    if ((bool) tree.getProperty (hasImageOverlay, false))
        for (int s = StateImage::numStates; --s >= 0;)
            UpdateOverlayStateFromTree (*toggledStates[s].nameProperty, *toggledStates[s].fileNameProperty,
                                        IdOfText (tree.getProperty (*toggledStates[s].idProperty)),
                                        toggledOverlayIDs[s]);

    UpdateParentControlCommonOverlayProperties();

    if (! isColorDialogOpen)
        CallListeners ([this] (CEditableControl::Listener& l) { l.OnOverlayChanged (this); });

    // Pushes from controlTree, whichever tree was passed in, so an edit has to be stored before
    // this method is called.
    UpdateButtonOverlayImages();
}

void CEditableToggleButton::ForgetOverlayIds()
{
    CEditableButtonBase::ForgetOverlayIds();

    // Drops the held ids only; the id texts in the control tree stay and can be resolved again.
    for (auto& id : toggledOverlayIDs)
        id = juce::Uuid::null();
}

void CEditableToggleButton::ClearOverlayImageResourceIDs()
{
    // Goes further than ForgetOverlayIds by emptying the images of both faces too. The stored
    // properties are not touched.
    ForgetOverlayIds();

    for (int state = 0; state < StateImage::numStates; ++state)
    {
        SetOverlayImage (juce::Uuid::null(), state);
        SetToggledOverlayImage (juce::Uuid::null(), state);
    }
}

void CEditableToggleButton::UpdateParentControlTextOverlayProperties()
{
    CEditableButtonBase::UpdateParentControlTextOverlayProperties();

    // The on face's colours; without state colours none is set and the normal colour stands.
    auto stateColours = (bool) controlTree.getProperty (addCustomStateTextColorOverlays, false);

    for (int s = 0; s < StateImage::numStates; ++s)
        onOverlayTextColours[s] =
            stateColours ? ControlCode::ColourOf (controlTree, *toggledStates[s].colourProperty) : juce::Colour();

    // Is -1 both without a dialog and with a dialog on a row of the untoggled face, so the
    // branches below must test isColorDialogOpen first.
    auto dialogState = isColorDialogOpen ? ToggledStateOfColourRow (colorDialogRowID) : -1;

    if (! isColorDialogOpen)
    {
        // No dialog: the button returns to its stored start state, enabled, not pressed and in the
        // normal state, which undoes any pose left from a dialog.
        ShowInitialToggleState();
        pressed = false;
        setEnabled (true);
        setState (juce::Button::buttonNormal);
    }
    else if (dialogState >= 0)
    {
        // The colour being picked shows on the toggle switched on, in that colour's state.
        onOverlayTextColours[dialogState] =
            ControlCode::ColourOf (controlTree, *toggledStates[dialogState].colourProperty);
        // Disabled is not a juce::Button state but the component's enabled flag. Picking the
        // disabled colour therefore gives setEnabled (false) with buttonNormal, while picking the
        // pushed one gives an enabled button with buttonDown.
        setEnabled (dialogState != StateImage::stateDisabled);
        pressed = dialogState == StateImage::statePushed;
        setState (dialogState == StateImage::stateHover    ? juce::Button::buttonOver
                  : dialogState == StateImage::statePushed ? juce::Button::buttonDown
                                                           : juce::Button::buttonNormal);
        setToggleState (true, juce::dontSendNotification);
    }
    else
    {
        // The dialog is on a row outside the on face, so the toggle is shown switched off, where
        // an untoggled colour can be seen.
        setToggleState (false, juce::dontSendNotification);
        pressed = false;
    }

    repaint();
}

//==============================================================================
// Java lines.

int CEditableToggleButton::AddSetImageOverlayCodeToEditor (CCodeEditor* editor, int line)
{
    if (editor == nullptr || line < 0)
        return 0;

    // The result is a number of lines, not a position. The on-face lines start after those of the
    // base class, and if a condition below fails the base count is returned alone.
    auto written = CEditableButtonBase::AddSetImageOverlayCodeToEditor (editor, line);

    if (! (bool) controlTree.getProperty (hasImageOverlay, false) ||
        controlTree.getProperty (UUID).toString().isEmpty() ||
        ! (bool) controlTree.getProperty (addCustomStateOverlays, false))
        return written;

    std::vector<ControlCode::TCodeLine> lines;

    for (auto& s : toggledStates)
    {
        auto id = IdOfText (controlTree.getProperty (*s.idProperty));
        auto name =
            id.isNull() || globalsServer == nullptr ? juce::String() : globalsServer->GetNameOfButtonOverlay (id);

        // No line is written for a state without an overlay, without a server to ask, or whose
        // overlay yields no name; the Java call needs a name.
        if (name.isEmpty())
            continue;

        // The image name lands inside a Java string literal, so quotes and backslashes in it have
        // to be escaped.
        lines.push_back ({ s.imageLineKey,
                           ControlCode::WithVariableName (
                               "%VARIABLE_NAME%.SetButtonToggledStateImageOverlay( \"%IMAGE_NAME%\", %STATE% );", *this)
                               .replace ("%IMAGE_NAME%", EscapeJavaStringText (name))
                               .replace ("%STATE%", s.javaState) });
    }

    return ControlCode::WriteLines (*this, editor, line + written, lines) - line;
}

void CEditableToggleButton::AddTextOverlayCodeToEditor (CCodeEditor* editor, int& line)
{
    // The line is passed by reference, so the base class can move it on and the on-state colours
    // follow its lines.
    CEditableButtonBase::AddTextOverlayCodeToEditor (editor, line);

    if (editor == nullptr || line < 0 || ! (bool) controlTree.getProperty (addCustomStateTextColorOverlays, false) ||
        ! (bool) controlTree.getProperty (hasTextOverlay, false))
        return;

    std::vector<ControlCode::TCodeLine> lines;

    for (auto& s : toggledStates)
    {
        auto colour = ControlCode::ColourOf (controlTree, *s.colourProperty);

        // A fully transparent colour counts as not set, so the state gets no line.
        if (colour.getAlpha() == 0)
            continue;

        lines.push_back ({ s.colourLineKey,
                           ControlCode::FillColour (
                               ControlCode::WithVariableName ("%VARIABLE_NAME%.SetToggledOverlayStateTextColor( new "
                                                              "Color( %RED%, %GREEN%, %BLUE%, %ALPHA% ), %STATE% );",
                                                              *this)
                                   .replace ("%STATE%", s.javaState),
                               colour) });
    }

    line = ControlCode::WriteLines (*this, editor, line, lines);
    // The caller's line and the shared insertion position both move past the new lines, so that
    // code added next lands after them.
    codeInsertionLine = line;
}

void CEditableToggleButton::DeleteCustomInitializationCode (CCodeEditor* editor)
{
    if (editor == nullptr)
        return;

    CEditableButtonBase::DeleteCustomInitializationCode (editor);
    // The keys of all four states are removed whatever the flags say now, so lines written before
    // an overlay or colour option was switched off are removed as well.
    juce::StringArray keys;

    for (auto& s : toggledStates)
        keys.add (s.imageLineKey);

    for (auto& s : toggledStates)
        keys.add (s.colourLineKey);

    ControlCode::RemoveLines (*this, editor, keys);
}

juce::String CEditableToggleButton::GenerateNewStatement() const
{
    // Written as a plain decimal: a leading zero would make it an octal literal, and "08" no number.
    auto group = controlTree.getProperty (groupID).toString().trim();

    // Loaded projects do not pass the edit check, so the group is tested again here. "08" becomes
    // 8, and text that is no valid group number becomes 0, which means no radio group in JUCE.
    return ControlCode::FillNames (
        "%VARIABLE_NAME% = new KorvaleToggle( \"%NAME%\", \"%DISPLAY_NAME%\", this, %INITIALLYTOGGLED%, "
        "%OPTIONALGROUPID% );",
        *this,
        { { "%INITIALLYTOGGLED%", ControlCode::BoolText ((bool) controlTree.getProperty (isInitiallyToggled, false)) },
          { "%OPTIONALGROUPID%",
            IsValidGroupID (group) ? ControlCode::IntText (group.getIntValue()) : juce::String ("0") } });
}
