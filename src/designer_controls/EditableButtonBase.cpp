/*
 * Keeps a designer button's overlay pictures, text and state colours in step between three
 * holders: the control tree, which is the recorded state, the property panel's tree, and the
 * runtime button. A panel edit is written to the control tree, then the overlay ids are resolved
 * against the library, and then the button is refreshed. That order matters, because the refresh
 * and the size calculation read the resolved ids. Loading, undo and the file chooser lead into the
 * same resolving step. The Java writers turn the control tree into keyed code lines, and removal
 * finds those lines again by key.
 */
#include "EditableButtonBase.h"
#include "prefs/LogLine.h"
#include "ControlCodeFormat.h"
#include "assets/ButtonOverlay.h"
#include "components/KorvResource.h"
#include "components/KorvaleButton.h"
#include "components/ResourceManager.h"
#include "components/SkinObj.h"
#include "designer_ui/ImageWrapper.h"
#include "designer_ui/PropertyPanel.h"
#include "designer_ui/mdUtilities.h"
#include "document/EditableModule.h"
#include "host_ui/DialogLayer.h"
#include "prefs/PlatformPaths.h"

using B = CEditableButtonBase;

// These texts are the keys under which the values sit in the control tree and in saved projects. A
// changed text would leave the value of an existing project unread, and loading would then fill in
// the default.
const juce::Identifier B::addCustomStateOverlays ("ButtonBase.addCustomStateOverlays");
const juce::Identifier B::addCustomStateTextColorOverlays ("ButtonBase.addCustomStateTextColorOverlays");
const juce::Identifier B::hoverStateImageOverlayUUID ("ButtonBase.hoverStateImageOverlayUUID");
const juce::Identifier B::pushedStateImageOverlayUUID ("ButtonBase.pushedStateImageOverlayUUID");
const juce::Identifier B::disabledStateImageOverlayUUID ("ButtonBase.disabledStateImageOverlayUUID");
const juce::Identifier B::hoverStateOverlayFileName ("ButtonBase.hoverStateOverlayFileName");
const juce::Identifier B::pushedStateOverlayFileName ("ButtonBase.pushedStateOverlayFileName");
const juce::Identifier B::disabledStateOverlayFileName ("ButtonBase.disabledStateOverlayFileName");
const juce::Identifier B::hoverStateOverlayName ("ButtonBase.hoverStateOverlayName");
const juce::Identifier B::pushedStateOverlayName ("ButtonBase.pushedStateOverlayName");
const juce::Identifier B::disabledStateOverlayName ("ButtonBase.disabledStateOverlayName");
const juce::Identifier B::hoverStateTextColor ("ButtonBase.hoverStateTextColor");
const juce::Identifier B::pushedStateTextColor ("ButtonBase.pushedStateTextColor");
const juce::Identifier B::disabledStateTextColor ("ButtonBase.disabledStateTextColor");

namespace
{
/** The button base's own properties with their defaults, in the order they are written. */
struct TButtonBaseDefault
{
    // Points at one of the static identifiers above, so the table holds no copies and needs no
    // cleanup.
    const juce::Identifier* key;
    juce::var value;
};

// The list serves twice: the constructor fills a new control from it, and CopyValuesFromTree adds
// whatever an older project lacks. A new property of the button base belongs here, or older
// projects load without a value for it. Being a local static, it is built on the first call.
const std::vector<TButtonBaseDefault>& ButtonBaseDefaults()
{
    static const std::vector<TButtonBaseDefault> defaults = {
        { &B::addCustomStateOverlays, false },     { &B::addCustomStateTextColorOverlays, false },
        { &B::hoverStateImageOverlayUUID, "" },    { &B::pushedStateImageOverlayUUID, "" },
        { &B::disabledStateImageOverlayUUID, "" }, { &B::hoverStateOverlayFileName, "" },
        { &B::pushedStateOverlayFileName, "" },    { &B::disabledStateOverlayFileName, "" },
        { &B::hoverStateOverlayName, "" },         { &B::pushedStateOverlayName, "" },
        { &B::disabledStateOverlayName, "" },      { &B::hoverStateTextColor, "0" },
        { &B::pushedStateTextColor, "0" },         { &B::disabledStateTextColor, "0" },
    };
    return defaults;
}

/** One button state past the normal one: its properties, Java name and line keys. */
struct TButtonState
{
    // The id selects the picture, while the name and file name are derived from it by
    // UpdateOverlayStateFromTree. The colour belongs to the overlay text and does not depend on
    // the picture.
    const juce::Identifier *idProperty, *nameProperty, *fileNameProperty, *colourProperty;
    // Goes into the Java line as it stands, without quotes, so it must be a valid Java expression.
    const char* javaState;
    // The line keys mark the written Java line so that it can be found later. Each must also
    // appear in OverlayLineKeys, or DeleteCustomInitializationCode leaves the line behind.
    const char* imageLineKey;
    const char* colourLineKey;
};

// The order hover, pushed, disabled is relied on: ResolveUntoggledOverlayStates pairs index 0, 1
// and 2 with the matching id members. Reordering the rows would store one state's picture under
// another.
const TButtonState buttonStates[] = {
    { &B::hoverStateImageOverlayUUID, &B::hoverStateOverlayName, &B::hoverStateOverlayFileName, &B::hoverStateTextColor,
      "KorvaleButton.ButtonState.Hover", "control.SetImageOverlayHover", "control.textHoverStateOverlayColor" },
    { &B::pushedStateImageOverlayUUID, &B::pushedStateOverlayName, &B::pushedStateOverlayFileName,
      &B::pushedStateTextColor, "KorvaleButton.ButtonState.Pushed", "control.SetImageOverlayPushed",
      "control.textPushedStateOverlayColor" },
    { &B::disabledStateImageOverlayUUID, &B::disabledStateOverlayName, &B::disabledStateOverlayFileName,
      &B::disabledStateTextColor, "KorvaleButton.ButtonState.Disabled", "control.SetImageOverlayDisabled",
      "control.textDisabledStateOverlayColor" },
};

/** The edited properties of the base and their undo keys. */
const std::pair<const juce::Identifier*, const char*> ownEdits[] = {
    { &B::addCustomStateOverlays, "button.setCustomStateOverlays" },
    { &B::addCustomStateTextColorOverlays, "button.setCustomStateTextColors" },
    { &CEditableControl::overlayUUID, "button.setNormalOverlayImage" },
    { &B::hoverStateImageOverlayUUID, "button.setHoverOverlayImage" },
    { &B::pushedStateImageOverlayUUID, "button.setPushedOverlayImage" },
    { &B::disabledStateImageOverlayUUID, "button.setDisabledOverlayImage" },
    { &B::hoverStateTextColor, "button.setHoverStateTextColor" },
    { &B::pushedStateTextColor, "button.setPushedStateTextColor" },
    { &B::disabledStateTextColor, "button.setDisabledStateTextColor" },
};

bool IsOneOf (const juce::Identifier& key, std::initializer_list<const juce::Identifier*> set)
{
    for (auto* k : set)
        if (*k == key)
            return true;

    return false;
}

using C = CEditableControl;

// Covers the normal picture and the three state pictures, which share the browse item, the
// comparison by id and the resolving step.
bool IsOverlayIdProperty (const juce::Identifier& key)
{
    return IsOneOf (key, { &C::overlayUUID, &B::hoverStateImageOverlayUUID, &B::pushedStateImageOverlayUUID,
                           &B::disabledStateImageOverlayUUID });
}

// Justification and rectangle keys are found here and in IsLayoutSetProperty, because text and
// picture share one overlay area. A change to one of them therefore runs both refreshes.
bool IsTextSetProperty (const juce::Identifier& key)
{
    return IsOneOf (key, { &C::hasTextOverlay, &C::textOverlayText, &C::textOverlayTypeface, &C::textOverlayFontHeight,
                           &C::textOverlayBold, &C::textOverlayItalics, &C::textOverlayTextColor,
                           &C::overlayHorizontalJustification, &C::overlayVerticalJustification, &C::overlayRectLeft,
                           &C::overlayRectTop, &C::overlayRectWidth, &C::overlayRectHeight, &C::overlayHasCustomRect });
}

bool IsLayoutSetProperty (const juce::Identifier& key)
{
    return IsOneOf (key, { &C::hasImageOverlay, &C::overlayHorizontalJustification, &C::overlayVerticalJustification,
                           &C::overlayRectLeft, &C::overlayRectTop, &C::overlayRectWidth, &C::overlayRectHeight,
                           &C::overlayHasCustomRect, &C::preserveAspectRatioInImageOverlayRect });
}

// The text names the undo step. A null result means that the key is not one of the button base's
// own edits, which HandlePropertyPanelValueTreePropertyChange reports to its caller as not
// handled.
const char* OwnUndoKey (const juce::Identifier& key)
{
    for (auto& [k, undoKey] : ownEdits)
        if (*k == key)
            return undoKey;

    return nullptr;
}

juce::Uuid IdOf (const juce::var& text)
{
    return KorvResource::IdFromText (text.toString());
}

// The justification names by horizontal (rows) and vertical (columns) value.
const char* const buttonJustificationNames[4][3] = { { "TopLeft", "CenteredLeft", "BottomLeft" },
                                                     { "CenteredTop", "Centered", "CenteredBottom" },
                                                     { "TopRight", "CenteredRight", "BottomRight" },
                                                     { "HorizJustified", "HorizJustified", "HorizJustified" } };

// DeleteCustomInitializationCode removes exactly the lines with these keys. A key that is written
// by one of the Java writers but missing here would survive the removal and appear a second time
// after the next writing.
const juce::StringArray& OverlayLineKeys()
{
    static const juce::StringArray keys{ "control.SetImageOverlay",
                                         "control.hasOverlay",
                                         "control.textOverlayText",
                                         "control.textOverlayFont",
                                         "control.textOverlayColor",
                                         "control.textOverlayRect",
                                         "control.textOverlayHorzOrient",
                                         "control.textOverlayVertOrient",
                                         "control.SetImageOverlayHover",
                                         "control.SetImageOverlayPushed",
                                         "control.SetImageOverlayDisabled",
                                         "control.textHoverStateOverlayColor",
                                         "control.textPushedStateOverlayColor",
                                         "control.textDisabledStateOverlayColor" };
    return keys;
}
} // namespace

//==============================================================================
CEditableButtonBase::CEditableButtonBase (juce::Component* runtimeButton, CGlobalsServer* server, TControlTypes type)
    : CEditableControl (runtimeButton, server, type)
{
    // Written without an undo manager, so that creating a control leaves no steps for its
    // defaults.
    for (auto& d : ButtonBaseDefaults())
        controlTree.setProperty (*d.key, d.value, nullptr);
}

CEditableButtonBase::~CEditableButtonBase()
{
    normalOverlayID = hoverOverlayID = pushedOverlayID = disabledOverlayID = juce::Uuid::null();
}

// Gives null when the component is missing or is not a KorvaleButton, so callers test the result
// before using it.
KorvaleButton* CEditableButtonBase::GetRuntimeButton() const
{
    return dynamic_cast<KorvaleButton*> (component);
}

void CEditableButtonBase::ClearOverlayImageResourceIDs()
{
    CEditableButtonBase::ForgetOverlayIds();
}

// CopyValuesFromTree calls this instead of the virtual ClearOverlayImageResourceIDs, so an
// override in a derived class does not run during a load. Null ids also make the next resolve do
// its work: UpdateOverlayStateFromTree returns early when the id it is given equals the remembered
// one.
void CEditableButtonBase::ForgetOverlayIds()
{
    normalOverlayID = hoverOverlayID = pushedOverlayID = disabledOverlayID = juce::Uuid::null();
}

// JUCE delivers action messages later from the message loop. The file dialog and the refilling of
// the panel therefore start after the property change that asked for them has returned, not in the
// middle of a callback from a row that is about to be removed.
void CEditableButtonBase::actionListenerCallback (const juce::String& message)
{
    if (message == "queuedCustomOverlayChange")
        OnChooseCustomOverlayRequested (queuedOverlayProperty);
    else if (message == "rebuild property panel")
        RefillPropertyPanel();
}

//==============================================================================
// Loading a saved control.

void CEditableButtonBase::CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo)
{
    // A second pass finds the defaults of the first in place.
    if (! skipControlLoad)
    {
        // While this is set, UpdateOverlayStateFromTree returns at once, so changes arriving
        // during the copy do not resolve overlays from a half-filled tree.
        isCopyingValues = true;
        CEditableControl::CopyValuesFromTree (saved, undo);
        isCopyingValues = false;

        // Projects saved before these properties existed get the defaults.
        for (auto& d : ButtonBaseDefaults())
            if (! controlTree.hasProperty (*d.key))
                controlTree.setProperty (*d.key, d.value, nullptr);
    }

    // The pictures stay until UpdateButtonOverlayImages puts every state's again.
    ForgetOverlayIds();
    // Each call settles one state's id on its own. A state that cannot be settled keeps the null
    // id it was just given.
    LoadOverlayStateFromTree (saved, disabledStateOverlayName, disabledStateImageOverlayUUID, &disabledOverlayID, undo);
    LoadOverlayStateFromTree (saved, pushedStateOverlayName, pushedStateImageOverlayUUID, &pushedOverlayID, undo);
    LoadOverlayStateFromTree (saved, hoverStateOverlayName, hoverStateImageOverlayUUID, &hoverOverlayID, undo);
    LoadOverlayStateFromTree (saved, overlayName, overlayUUID, &normalOverlayID, undo);

    // With this flag set, the ids are in place on return but the runtime button has not been
    // refreshed. The updates below are then left to the later pass.
    if (buttonPassFollows)
        return;

    UpdateButtonOverlayImages();
    // Without force, a saved width and height of at least 1 are kept, and only a missing size is
    // taken from the picture. Without undo, loading adds no step of its own.
    UpdateImageOverlayRect (false, false);
    UpdateParentControlTextOverlayProperties();
    UpdateParentControlCommonOverlayProperties();
}

// Settles one state in a fixed order of preference: the id the library has for the saved name,
// then the saved id if its resource exists, otherwise none. When the saved id is used without a
// saved name, a name is found or made up too, since UpdateOverlayStateFromTree drops a picture
// that has no name.
void CEditableButtonBase::LoadOverlayStateFromTree (const juce::ValueTree& saved, const juce::Identifier& nameProperty,
                                                    const juce::Identifier& idProperty, juce::Uuid* stateId,
                                                    juce::UndoManager* undo)
{
    if (stateId == nullptr)
        return;

    auto name = saved.getProperty (nameProperty).toString();
    auto idText = saved.getProperty (idProperty).toString();
    auto variableName = controlTree.getProperty (idVariableName).toString();

    if (name.isNotEmpty() || idText.isNotEmpty())
        WriteLogLine ("Button:CopyFromTree: overlay name: <" + name + ">, id: <" + idText + ">, var name: <" +
                          variableName + ">",
                      TWithoutLogger::drop);

    // This only logs. A name without an id can still be settled through the library, and an id
    // without a name through the resources.
    if ((bool) controlTree.getProperty (hasImageOverlay, false) && (name.isEmpty() || idText.isEmpty()))
        WriteLogLine ("Button:CopyFromTree: suspicious overlay name/id combo, name <" + name + ">, id <" + idText + ">",
                      TWithoutLogger::drop);

    // A name the library knows wins over an outdated id.
    if (name.isNotEmpty() && globalsServer != nullptr)
    {
        auto libraryId = globalsServer->GetUUIDOfButtonOverlay (name, false);

        if (! libraryId.isNull())
        {
            // The tree takes the library's id as well as the member, because the Java writer and
            // the choosers read the tree. If the project says "arrow" with an old id and the
            // library now lists "arrow" under a new one, the new one is kept in both places.
            controlTree.setProperty (idProperty, libraryId.toString(), undo);
            *stateId = libraryId;
            return;
        }
    }

    auto id = KorvResource::IdFromText (idText);

    if (id.isNull())
        return;

    auto* resources = globalsServer != nullptr ? globalsServer->GetResourceManager() : nullptr;

    // The picture's data must be present before the id is accepted. On failure the state id stays
    // null and this method changes nothing in the tree.
    if (resources == nullptr || resources->FindResource (id, false) == nullptr)
    {
        WriteLogLine ("Button:CopyFromTree, UUID not in resources: overlay name: <" + name + ">, id: <" + idText +
                          ">, var name: <" + variableName + ">",
                      TWithoutLogger::drop);
        return;
    }

    controlTree.setProperty (idProperty, idText, undo);
    *stateId = id;
    // The server can be used without a test here, because the resource manager found above came
    // from it.
    auto* module = globalsServer->GetModule();

    if (name.isNotEmpty())
    {
        // Tells the module which name belongs to the resource. The name is already known from the
        // project, so no further lookup is needed.
        if (module != nullptr)
            module->RegisterResourceNameIDPair (id.toString(), name, "overlay", nullptr);

        return;
    }

    // From here on the project gave only an id. The library's name for it comes first, and the
    // id's own text is the last resort.
    auto known = globalsServer->GetNameOfButtonOverlay (id);

    if (known.isNotEmpty())
    {
        controlTree.setProperty (nameProperty, known, undo);
        return;
    }

    if (module != nullptr)
        module->RegisterResourceNameIDPair (id.toString(), id.toString(), "overlay", nullptr);

    // The id's text becomes the name, the same pair that was registered with the module, so the
    // state does not end up with an empty name.
    controlTree.setProperty (nameProperty, id.toString(), undo);
}

//==============================================================================
// Resolving the states' overlays.

void CEditableButtonBase::UpdateOverlayStateFromTree (const juce::ValueTree& tree)
{
    // A load resolves the overlays itself once all values are in place.
    if (isCopyingValues)
        return;

    // The ids must be settled before the steps below, which act on the new overlay.
    ResolveUntoggledOverlayStates (tree);
    UpdateParentControlCommonOverlayProperties();

    // While a colour dialog is open, each shade tried passes through here. Listeners are left out
    // until the dialog closes, when the final colour arrives with the flag cleared.
    if (! isColorDialogOpen)
        CallListeners ([this] (CEditableControl::Listener& l) { l.OnOverlayChanged (this); });

    UpdateButtonOverlayImages();
}

// Works only while the picture overlay is switched on in the given tree; otherwise the remembered
// ids stay as they are. The switch for custom state pictures is not consulted, so those ids are
// resolved even when their rows are hidden.
void CEditableButtonBase::ResolveUntoggledOverlayStates (const juce::ValueTree& tree)
{
    if (! (bool) tree.getProperty (hasImageOverlay, false))
        return;

    // The index ties the table row to its member: 2 is disabled, 1 is pushed and 0 is hover. The
    // normal state has no row in the table and follows separately.
    for (int s = 2; s >= 0; --s)
        UpdateOverlayStateFromTree (*buttonStates[s].nameProperty, *buttonStates[s].fileNameProperty,
                                    IdOf (tree.getProperty (*buttonStates[s].idProperty)),
                                    s == 0   ? hoverOverlayID
                                    : s == 1 ? pushedOverlayID
                                             : disabledOverlayID);

    UpdateOverlayStateFromTree (overlayName, overlayFileName, IdOf (tree.getProperty (overlayUUID)), normalOverlayID);
}

// Derives the name and file name of one state from its id and writes them to both trees. They are
// written without undo because they follow from the id: undoing the id change resolves them again.
void CEditableButtonBase::UpdateOverlayStateFromTree (const juce::Identifier& nameProperty,
                                                      const juce::Identifier& fileNameProperty, const juce::Uuid& id,
                                                      juce::Uuid& stateId)
{
    // An unchanged id skips the lookups. To have the name and file name read again for the same
    // id, the remembered id must first be cleared, as ForgetOverlayIds does.
    if (id == stateId)
        return;

    // Cleared first and set again only at the end, once a name has been found. An id without a
    // name thus stays null here and is looked up again on the next call.
    stateId = juce::Uuid::null();
    auto fileName =
        id.isNull() || globalsServer == nullptr ? juce::String() : globalsServer->GetFileNameOfButtonOverlay (id);
    controlTree.setProperty (fileNameProperty, fileName, nullptr);
    propertyPanelTree.setProperty (fileNameProperty, fileName, nullptr);

    auto name = id.isNull() || globalsServer == nullptr ? juce::String() : globalsServer->GetNameOfButtonOverlay (id);

    // An overlay the library cannot name takes the name of its file, so "/pictures/arrow.png"
    // gives "arrow.png". The path test comes before the juce::File is built, because JUCE expects
    // an absolute path there. Text containing a backslash is not used for this.
    if (name.isEmpty() && fileName.isNotEmpty() && ! fileName.containsChar ('\\') &&
        juce::File::isAbsolutePath (fileName) && juce::File (fileName).existsAsFile())
        name = juce::File (fileName).getFileName();

    controlTree.setProperty (nameProperty, name, nullptr);
    propertyPanelTree.setProperty (nameProperty, name, nullptr);

    // An image without a name shows nothing.
    if (name.isNotEmpty())
        stateId = id;
}

//==============================================================================
// Rows.

void CEditableButtonBase::AddImageOverlayControlsToPropertyPanel (TPropertyRows& rows, SkinObj* skinObject,
                                                                  const juce::Identifier& idProperty, const juce::Uuid&)
{
    // Builds one chooser row for one state. It is used for the normal picture and, with the switch
    // on, for the other three.
    auto chooser = [&] (const juce::Identifier& property, const char* labelKey, const char* tooltipKey)
    {
        if (globalsServer == nullptr)
            return;

        // The value is a live link to the panel tree, so a choice in the row changes that property
        // directly. It carries no undo manager; the recorded step comes later, when the edit is
        // written to the control tree.
        auto value = propertyPanelTree.getPropertyAsValue (property, nullptr);
        globalsServer->AddButtonOverlaysToPropertyPanel (rows, value, juce::translate (labelKey),
                                                         juce::translate (tooltipKey), skinObject, property,
                                                         IdOf (propertyPanelTree.getProperty (property)), this);
    };

    chooser (idProperty, "props.buttonOverlays", "props.tooltip.buttonOverlays");
    AddBooleanRow (rows, addCustomStateOverlays, "props.hasCustomStateOverlays",
                   "props.tooltip.hasCustomStateOverlays");

    // Read from the control tree, so the rows match the recorded switch. Turning it on or off
    // calls triggerAsyncUpdate to have the rows follow.
    if ((bool) controlTree.getProperty (addCustomStateOverlays, false))
    {
        chooser (hoverStateImageOverlayUUID, "props.buttonOverlayHover", "props.tooltip.hoverButtonOverlays");
        chooser (pushedStateImageOverlayUUID, "props.buttonOverlayPushed", "props.tooltip.pushedButtonOverlays");
        chooser (disabledStateImageOverlayUUID, "props.buttonOverlayDisabled", "props.tooltip.disabledButtonOverlays");
    }
}

void CEditableButtonBase::AddExtraStateTextColorControlsToPropertyPanel (TPropertyRows& rows)
{
    // The switch is offered even when there is no text overlay, but the colour rows below need
    // both the switch and the text.
    AddBooleanRow (rows, addCustomStateTextColorOverlays, "props.hasCustomStateTextColors",
                   "props.tooltip.hasCustomStateTextColors");

    if (! (bool) controlTree.getProperty (addCustomStateTextColorOverlays, false) ||
        ! (bool) controlTree.getProperty (hasTextOverlay, false))
        return;

    // The row ids are how the colour dialog's callbacks find their state again:
    // StateTextColourProperty turns them back into the property, and the preview picks the button
    // state by them.
    AddColourRow (rows, hoverStateTextColor, "props.hoverTextColor", "props.tooltip.hoverTextColor", hoverColorRowID);
    AddColourRow (rows, pushedStateTextColor, "props.pushedTextColor", "props.tooltip.pushedTextColor",
                  pushedColorRowID);
    AddColourRow (rows, disabledStateTextColor, "props.disabledTextColor", "props.tooltip.disabledTextColor",
                  disabledColorRowID);
}

//==============================================================================
// Edits.

bool CEditableButtonBase::HandlePropertyPanelValueTreePropertyChange (const juce::Identifier& key)
{
    // The plain chooser stores the browse item's id instead of reporting it.
    if (IsOverlayIdProperty (key) &&
        IdOf (propertyPanelTree.getProperty (key)) == juce::Uuid (CEditableModule::browseOverlayIdText))
        customOverlayRequested = true;

    if (IsOverlayIdProperty (key) && customOverlayRequested)
    {
        // The message carries only text, so the property waits here until it is delivered. A
        // second request before then replaces the first.
        queuedOverlayProperty = key;
        sendActionMessage ("queuedCustomOverlayChange");
        // Returning before anything is written keeps the browse item's id out of the control tree
        // and out of the undo history.
        return true;
    }

    // An empty text and the null id both mean no overlay: a chooser that shows its first item for
    // an empty property records no edit.
    if (IsOverlayIdProperty (key) && IdOf (controlTree.getProperty (key)) == IdOf (propertyPanelTree.getProperty (key)))
    {
        controlTree.setProperty (key, propertyPanelTree.getProperty (key), nullptr);
        return true;
    }

    // The base class gets the first chance. For a key it accepts, only the effects on this button
    // are followed up here, and the lookup of the button's own edits is not reached.
    if (CEditableControl::HandlePropertyPanelValueTreePropertyChange (key))
    {
        // The picture choosers are built for a given skin, so a new skin needs new rows while a
        // picture overlay is shown.
        if (((key == skin || key == hasImageOverlay) && (bool) controlTree.getProperty (hasImageOverlay, false)) ||
            key == overlayUUID)
            sendActionMessage ("rebuild property panel");

        if (IsTextSetProperty (key))
            UpdateParentControlTextOverlayProperties();

        if (IsLayoutSetProperty (key))
        {
            UpdateOverlayStateFromTree (propertyPanelTree);

            // Switching the custom area on gives it a size if it has none yet: with a picture of
            // 64 by 32 and a stored size of 0 by 0, it becomes 64 by 32. The change is recorded,
            // so undo can take it back.
            if (key == overlayHasCustomRect && (bool) controlTree.getProperty (hasImageOverlay, false) &&
                (bool) controlTree.getProperty (overlayHasCustomRect, false))
                UpdateImageOverlayRect (false, true);
        }

        // Typing one side recalculates the other. Switching the ratio on does so at once, while
        // switching it off leaves the size alone.
        if (key == overlayRectWidth || key == overlayRectHeight ||
            (key == preserveAspectRatioInImageOverlayRect && (bool) propertyPanelTree.getProperty (key, false)))
            ProcessOverlayRectSizeChange (key, false);

        return true;
    }

    auto* undoKey = OwnUndoKey (key);

    // False leaves the key to the caller, which lets a derived class handle properties of its own.
    if (undoKey == nullptr)
        return false;

    // The control tree must have the new value first, because the size and text updates below read
    // it. The ids come next, since the size is taken from the picture that normalOverlayID names.
    WriteButtonEdit (key, undoKey);

    UpdateOverlayStateFromTree (propertyPanelTree);
    UpdateImageOverlayRect (true, true);
    UpdateParentControlTextOverlayProperties();

    // These two switches decide which rows exist, so the rows have to be brought up to date after
    // the edit.
    if (key == addCustomStateOverlays || key == addCustomStateTextColorOverlays)
        triggerAsyncUpdate();

    if (key == overlayUUID)
        sendActionMessage ("rebuild property panel");

    return true;
}

// Applies an edit made on another selected control to this one. The values go into the panel's
// tree, and the button is refreshed at the end in either case.
void CEditableButtonBase::HandleSecondarySelectionPropertyChange (const CEditableControl* source,
                                                                  const juce::Identifier& key, const juce::var& value)
{
    auto* undo = GetUndoManager (false);

    if (source != nullptr && key == overlayUUID)
    {
        // The picture switch has to follow the source before the id is resolved.
        // ResolveUntoggledOverlayStates ignores the ids while the switch is off, so a control
        // without a picture would otherwise take the id and show nothing.
        auto sourceShows = source->controlTree.getProperty (hasImageOverlay);

        if (sourceShows != controlTree.getProperty (hasImageOverlay))
            propertyPanelTree.setProperty (hasImageOverlay, sourceShows, undo);

        propertyPanelTree.setProperty (key, value, undo);
        UpdateOverlayStateFromTree (propertyPanelTree);
    }
    else
    {
        propertyPanelTree.setProperty (key, value, undo);
    }

    UpdateParentControlCommonOverlayProperties();
    UpdateParentControlTextOverlayProperties();
}

// Brings the panel's copy of one property back to the control tree's value, as undo and redo need,
// and then repeats the refreshes that an edit of that property would cause.
void CEditableButtonBase::ResetPropertyPaneValueTreeToValueTree (juce::ValueTree& tree, const juce::Identifier& key)
{
    if (key == overlayUUID || key == hasImageOverlay)
    {
        propertyPanelTree.setProperty (key, controlTree.getProperty (key), nullptr);
        // Resolved from the control tree, which already holds the restored value.
        UpdateOverlayStateFromTree (controlTree);

        if (key == hasImageOverlay)
            sendActionMessage ("rebuild property panel");
    }
    else
    {
        CEditableControl::ResetPropertyPaneValueTreeToValueTree (tree, key);

        if (key == skin)
            sendActionMessage ("rebuild property panel");
    }

    // These tests stand outside the branches above, so they apply whichever branch restored the
    // value.
    if (IsTextSetProperty (key))
        UpdateParentControlTextOverlayProperties();

    if (IsLayoutSetProperty (key))
        UpdateParentControlCommonOverlayProperties();

    // The panel's copy must be restored before this point, because the ids are read from it. For
    // an id that is already settled, the call finds it unchanged and only refreshes the button.
    if (IsOverlayIdProperty (key))
        UpdateOverlayStateFromTree (propertyPanelTree);

    // The per-state rows come and go with their switches on undo and redo too.
    if (key == addCustomStateOverlays || key == addCustomStateTextColorOverlays)
        triggerAsyncUpdate();
}

//==============================================================================
// The runtime button.

void CEditableButtonBase::UpdateParentControlTextOverlayProperties()
{
    // Pushes the text overlay from the control tree to the runtime button and chooses the state in
    // which the button is shown. It may run at any time, as it derives everything from the tree
    // and the colour dialog's two members.
    auto* button = GetRuntimeButton();

    if (button == nullptr)
        return;

    auto colourOf = [this] (const juce::Identifier& key) { return ControlCode::ColourOf (controlTree, key); };

    // A colour dialog of a state previews that state; otherwise the button rests in its normal look.
    if (isColorDialogOpen && colorDialogRowID == hoverColorRowID)
    {
        // Enabled first, then the state: in JUCE a change of enablement makes the button work out
        // its state anew, which would overwrite one set earlier.
        button->setEnabled (true);
        button->setState (juce::Button::buttonOver);
        button->overlayTextColours[StateImage::stateHover] = colourOf (hoverStateTextColor);
    }
    else if (isColorDialogOpen && colorDialogRowID == pushedColorRowID)
    {
        button->setEnabled (true);
        button->setState (juce::Button::buttonDown);
        button->overlayTextColours[StateImage::statePushed] = colourOf (pushedStateTextColor);
    }
    else if (isColorDialogOpen && colorDialogRowID == disabledColorRowID)
    {
        // The disabled look comes from the enablement, not from a button state, so the state
        // itself stays normal.
        button->setEnabled (false);
        button->setState (juce::Button::buttonNormal);
        button->overlayTextColours[StateImage::stateDisabled] = colourOf (disabledStateTextColor);
    }
    else if (isColorDialogOpen)
    {
        // The normal text colour is being chosen, so only the colour changes and the button keeps
        // its present state.
        button->overlayTextColours[StateImage::stateNormal] = colourOf (textOverlayTextColor);
    }
    else
    {
        // Also ends a preview: after the dialog for the disabled colour, this is what enables the
        // button again.
        button->setEnabled (true);
        button->setState (juce::Button::buttonNormal);
    }

    // One switch on the button serves both kinds of overlay, so it stays on while either of them
    // is wanted.
    auto show = (bool) controlTree.getProperty (hasImageOverlay, false) ||
                (bool) controlTree.getProperty (hasTextOverlay, false);

    if (button->showOverlay != show)
    {
        button->showOverlay = show;
        button->repaint();
    }

    // Without a text overlay the method ends here and does not reach the placement update at its
    // end. Callers that change the area or the justification of a picture must call
    // UpdateParentControlCommonOverlayProperties themselves.
    if (! (bool) controlTree.getProperty (hasTextOverlay, false))
    {
        if (button->overlayText.isNotEmpty())
        {
            button->overlayText.clear();
            button->repaint();
        }

        return;
    }

    button->SetZeOverlayTextFont (controlTree.getProperty (textOverlayTypeface).toString(),
                                  (float) ControlCode::DoubleOf (controlTree, textOverlayFontHeight),
                                  (bool) controlTree.getProperty (textOverlayBold, false),
                                  (bool) controlTree.getProperty (textOverlayItalics, false));
    button->overlayText = controlTree.getProperty (textOverlayText).toString();
    button->overlayTextColours[StateImage::stateNormal] = colourOf (textOverlayTextColor);
    button->repaint();
    UpdateParentControlCommonOverlayProperties();
}

// Passes on what text and picture share: the area and the justification.
void CEditableButtonBase::UpdateParentControlCommonOverlayProperties()
{
    auto* button = GetRuntimeButton();

    if (button == nullptr)
        return;

    auto width = ControlCode::IntOf (controlTree, overlayRectWidth);
    // A width of 0 counts as no area even with the custom area switched on, so an area that has
    // not been given a size yet does not squeeze the overlay to nothing.
    button->hasOverlayArea = (bool) controlTree.getProperty (overlayHasCustomRect, false) && width != 0;

    if (button->hasOverlayArea)
        button->overlayArea = { ControlCode::IntOf (controlTree, overlayRectLeft),
                                ControlCode::IntOf (controlTree, overlayRectTop), width,
                                ControlCode::IntOf (controlTree, overlayRectHeight) };

    // The stored numbers are positions in these tables, not JUCE flags. Their order must match
    // buttonJustificationNames, or the designer and the Java code would place the overlay
    // differently.
    static const int horizontal[] = { juce::Justification::left, juce::Justification::horizontallyCentred,
                                      juce::Justification::right, juce::Justification::horizontallyJustified };
    static const int vertical[] = { juce::Justification::top, juce::Justification::verticallyCentred,
                                    juce::Justification::bottom };
    auto h = ControlCode::IntOf (controlTree, overlayHorizontalJustification);
    auto v = ControlCode::IntOf (controlTree, overlayVerticalJustification);
    // A number outside its table falls back to 1, the centre. For example, 2 and 0 give right and
    // top, while 7 and 0 give centred and top.
    button->overlayJustification = horizontal[h < 0 || h > 3 ? 1 : h] | vertical[v < 0 || v > 2 ? 1 : v];
    button->repaint();
}

//==============================================================================
// State text colours.

const juce::Identifier* CEditableButtonBase::StateTextColourProperty (juce::Uuid rowId) const
{
    // Null means that the row belongs to none of the three states, as with the normal text colour,
    // and the callers then leave it alone. The pointers refer to static identifiers and stay
    // valid.
    if (rowId == hoverColorRowID)
        return &hoverStateTextColor;

    if (rowId == pushedColorRowID)
        return &pushedStateTextColor;

    if (rowId == disabledColorRowID)
        return &disabledStateTextColor;

    return nullptr;
}

// The flag and the row id must be set before the refresh, which uses them to choose the previewed
// state. From then on WriteButtonEdit also writes without undo.
void CEditableButtonBase::OnColorDialogOpen (juce::Uuid rowId, juce::Colour colour)
{
    CEditableControl::OnColorDialogOpen (rowId, colour);
    isColorDialogOpen = true;
    colorDialogRowID = rowId;
    UpdateParentControlTextOverlayProperties();
}

// A state colour goes only into the panel's tree. The edit handler carries it on to the control
// tree, where the preview reads it.
void CEditableButtonBase::OnColorUpdate (juce::Uuid rowId, juce::Colour colour)
{
    if (rowId == textColourRowId)
        CEditableControl::OnColorUpdate (rowId, colour);
    else if (auto* key = StateTextColourProperty (rowId))
        propertyPanelTree.setProperty (*key, ControlCode::ColourText (colour), nullptr);
}

// Turns all the shades tried in the dialog into one undo step. Opened on red, dragged to blue and
// closed on green, the colour first returns to red unrecorded, and then red to green is written as
// the step.
void CEditableButtonBase::OnColorDialogClose (juce::Uuid rowId, juce::Colour colour)
{
    CEditableControl::OnColorDialogClose (rowId, colour);

    // The colour at opening goes back first, so that the final write is the one recorded step.
    if (auto* key = StateTextColourProperty (rowId))
        propertyPanelTree.setProperty (*key, ControlCode::ColourText (juce::Colour (colourAtDialogOpen)), nullptr);

    // Must lie between the two writes. Cleared earlier, the return to the old colour would be
    // recorded as well; cleared later, the final colour would not be recorded at all.
    isColorDialogOpen = false;

    if (StateTextColourProperty (rowId) != nullptr)
        OnColorUpdate (rowId, colour);

    // With the flag cleared, this puts the button back into its enabled, normal look.
    UpdateParentControlTextOverlayProperties();
}

//==============================================================================
// The skin chooser's picture.

bool CEditableButtonBase::CreateSkinThumbnail (TLoadedSkin& loaded, SkinObj* skinObject)
{
    if (component == nullptr)
        return false;

    if (skinObject != nullptr)
    {
        // Checked before loading, so a skin of another type leaves this control as it was.
        if (! WantSkinsOfType (skinObject->skinType))
            return false;

        // The skin is loaded into this control itself, which also takes on the thumbnail's size,
        // position and button value. None of these is put back at the end.
        LoadControlSkin (skinObject->skinID);

        if (component->getWidth() < 1 || component->getHeight() < 1)
            return false;

        auto size = ThumbnailSize ({ component->getWidth(), component->getHeight() }, skinObject, 50, 100);
        component->setSize (size.x, size.y);
    }

    component->setTopLeftPosition (0, 0);
    const auto w = component->getWidth(), h = component->getHeight();

    // Needed again, because without a skin object the size has not been tested yet, and with one
    // it has just been recalculated.
    if (w < 1 || h < 1)
        return false;

    constexpr int gap = 16;
    // Holds both pictures side by side with the gap between them. With a width of 40 the image is
    // 96 wide, and the second picture starts at 56.
    auto pair = std::make_unique<juce::Image> (juce::Image::ARGB, 2 * w + gap, h, true);
    {
        juce::Graphics g (*pair);
        auto* button = GetRuntimeButton();

        for (auto state : { 0, 1 })
        {
            if (button != nullptr)
                button->SetComponentValue (state, true, false);

            // Each state is painted into an image of its own, so its drawing starts at 0, 0 and is
            // cut off at the control's size instead of reaching into the gap or the other picture.
            juce::Image picture (juce::Image::ARGB, w, h, true);
            {
                // The inner block ends this drawing context before the picture is used below.
                juce::Graphics pictureGraphics (picture);
                component->paint (pictureGraphics);
            }

            g.drawImageAt (picture, state * (w + gap), 0);
        }
    }

    loaded.ReplaceThumbnail (std::move (pair));
    return true;
}

//==============================================================================
// Overlay image files and the overlay area.

void CEditableButtonBase::OnCustomIDSelected (const juce::Uuid& id, juce::Value&)
{
    // Only notes the request. The dialog is opened by the message that the edit handler or
    // OnExtraButtonClicked sends afterwards.
    if (id == juce::Uuid (CEditableModule::browseOverlayIdText))
        customOverlayRequested = true;
}

void CEditableButtonBase::OnExtraButtonClicked (const TExtraButtonInfo& info)
{
    if (info.id != juce::Uuid (CEditableModule::browseOverlayIdText))
        return;

    auto value = propertyPanelTree.getPropertyAsValue (info.identifier, nullptr);
    // The property must be noted before the message is sent, because actionListenerCallback reads
    // it from this member.
    queuedOverlayProperty = info.identifier;
    OnCustomIDSelected (info.id, value);
    sendActionMessage ("queuedCustomOverlayChange");
}

void CEditableButtonBase::OnChooseCustomOverlayRequested (const juce::Identifier& property)
{
    // Cleared before anything can return early. Left set after a cancelled dialog, it would make
    // the next ordinary choice of an overlay open the dialog again.
    customOverlayRequested = false;

    if (! property.isValid())
        return;

    auto request = DialogLayer::MakeFileChooser (juce::translate ("image.load"), PlatformPaths::GetUserPicturesFolder(),
                                                 "*.svg;*.png;*.jpg;*.jpeg", false);
    auto answer = DialogLayer::ShowModal (request);

    if (answer.files.isEmpty())
        return;

    auto file = answer.files.getFirst();
    juce::Uuid id;

    // Without a resource nothing has been changed yet, so the present overlay stays. On success
    // the id is used for the library entry and for the property.
    if (ResourceManager::GetInstance()->AddResource (file.getFullPathName(), id) == nullptr)
        return;

    if (globalsServer != nullptr)
    {
        // The overlay has to be in the library before the property is set.
        // UpdateOverlayStateFromTree asks the library for the name, and an id without a name is
        // not shown.
        auto overlay = std::make_unique<TButtonOverlay>();
        overlay->fileName = file.getFullPathName();
        overlay->name = file.getFileName();
        overlay->id = id;
        overlay->isUserOverlay = true;
        overlay->pickedFromFile = true;
        globalsServer->AddButtonOverlay (std::move (overlay));

        if (auto* module = globalsServer->GetModule())
            module->RegisterResourceNameIDPair (id.toString(), file.getFileName(), "overlay", nullptr);
    }

    auto* panel = globalsServer != nullptr ? globalsServer->GetPropertyPanel() : nullptr;
    // The panel is touched only if it shows this very control; the user may have selected another
    // one while the message was waiting.
    auto shown = panel != nullptr && globalsServer->GetCurrentPropertyPanelControlID() == GetUUID();
    auto scroll = shown ? panel->getViewport().getViewPosition() : juce::Point<int>();

    // The rows are removed before the properties they are linked to change, and they are built
    // anew at the end. The scroll position was read above because refilling the panel would lose
    // it.
    if (shown)
        panel->clear();

    // Only the control tree is recorded: undo then brings the panel's copy back through the
    // control tree, which also resolves the overlay and rewrites the Java lines.
    // The added file is a step of its own, named as a choice from the list is.
    auto* undo = GetUndoManager (false);

    if (auto* undoKey = OwnUndoKey (property); undo != nullptr && undoKey != nullptr && globalsServer != nullptr)
        globalsServer->BeginUndoTransaction (GenerateUndoString (undoKey));

    // The control tree comes before the panel's tree. The panel's change then carries an id equal
    // to the recorded one, which the edit handler treats as no edit, so no second step appears.
    controlTree.setProperty (property, id.toString(), undo);
    propertyPanelTree.setProperty (property, id.toString(), nullptr);

    UpdateOverlayStateFromTree (controlTree);
    // Uses the id resolved in the line before. Forcing it gives a custom area the size of the new
    // picture in place of that of the old one.
    UpdateImageOverlayRect (true, true);
    UpdateParentControlTextOverlayProperties();

    if (shown)
    {
        RefillPropertyPanel();

        if (scroll.y != 0)
            panel->getViewport().setViewPosition (scroll);
    }
}

// Gives the size of the normal state's picture, or 0 by 0 when there is no picture or it cannot be
// loaded. Callers have to expect the zeros.
juce::Point<int> CEditableButtonBase::GetOverlayImageNativeDimensions() const
{
    auto* resources = globalsServer != nullptr ? globalsServer->GetResourceManager() : ResourceManager::GetInstance();
    auto* resource =
        normalOverlayID.isNull() || resources == nullptr ? nullptr : resources->FindResource (normalOverlayID, false);

    if (resource == nullptr)
        return {};

    CImageWrapper image;

    if (! image.LoadFromMemoryBlock (&resource->data))
        return {};

    if (auto* bitmap = image.GetImage())
        return { bitmap->getWidth(), bitmap->getHeight() };

    if (auto* drawing = dynamic_cast<const juce::DrawableComposite*> (image.GetDrawable()))
    {
        // The content area is the size the drawing declares for itself, including empty margins
        // that the bounds of its shapes would leave out.
        auto area = drawing->getContentArea();
        return { (int) area.getWidth(), (int) area.getHeight() };
    }

    if (auto* drawing = image.GetDrawable())
    {
        // Any other drawing is measured by its shapes. Fractions are cut off, so 24.8 becomes 24.
        auto bounds = drawing->getDrawableBounds();
        return { (int) bounds.getWidth(), (int) bounds.getHeight() };
    }

    return {};
}

// Sets the custom area to the picture's own size. Without force it does so only if the width or
// height is below 1, which protects a size entered by the user. It needs the picture switched on,
// a settled normal id and the custom area switched on.
void CEditableButtonBase::UpdateImageOverlayRect (bool force, bool withUndo)
{
    if (! (bool) controlTree.getProperty (hasImageOverlay, false) || normalOverlayID.isNull() ||
        ! (bool) controlTree.getProperty (overlayHasCustomRect, false))
        return;

    auto width = ControlCode::IntOf (controlTree, overlayRectWidth);
    auto height = ControlCode::IntOf (controlTree, overlayRectHeight);

    if (width >= 1 && height >= 1 && ! force)
        return;

    auto native = GetOverlayImageNativeDimensions();

    // An equal size ends here, so no undo entry is made for a change that changes nothing.
    if (native.x == width && native.y == height)
        return;

    auto* undo = withUndo ? GetUndoManager (false) : nullptr;
    controlTree.setProperty (overlayRectWidth, native.x, undo);
    controlTree.setProperty (overlayRectHeight, native.y, undo);
    UpdateParentControlCommonOverlayProperties();
}

// Keeps the area in the picture's proportions by recalculating the side that was not edited. It
// acts only while the picture, the custom area and the fixed ratio are all switched on.
void CEditableButtonBase::ProcessOverlayRectSizeChange (const juce::Identifier& property, bool)
{
    if (! (bool) controlTree.getProperty (hasImageOverlay, false) ||
        ! (bool) controlTree.getProperty (overlayHasCustomRect, false) ||
        ! (bool) controlTree.getProperty (preserveAspectRatioInImageOverlayRect, false))
        return;

    auto native = GetOverlayImageNativeDimensions();

    // Stops a picture without a usable size from causing a division by zero below.
    if (native.x < 1 || native.y < 1)
        return;

    // Width over height. A picture of 200 by 100 gives 2, so a typed height of 30 makes the width
    // 60, and a typed width of 50 makes the height 25. Fractions are cut off: at a ratio of 1.5, a
    // width of 50 gives 33. When the ratio is switched on, the width leads.
    auto ratio = (double) native.x / (double) native.y;
    auto* undo = GetUndoManager (false);

    if (property == overlayRectHeight)
        controlTree.setProperty (overlayRectWidth, (int) (ratio * ControlCode::IntOf (controlTree, overlayRectHeight)),
                                 undo);
    else if (property == overlayRectWidth || property == preserveAspectRatioInImageOverlayRect)
        controlTree.setProperty (overlayRectHeight, (int) (ControlCode::IntOf (controlTree, overlayRectWidth) / ratio),
                                 undo);
}

//==============================================================================
// Java lines.

int CEditableButtonBase::AddCustomInitializationCodeToEditor (CCodeEditor* editor, int line)
{
    // Writes the overlay's Java lines one after another and returns the line at which the next
    // code goes. Without an editor or with a negative line, it gives the line back unchanged.
    if (editor == nullptr || line < 0)
        return line;

    auto shows = [this]
    {
        return (bool) controlTree.getProperty (hasImageOverlay, false) ||
               (bool) controlTree.getProperty (hasTextOverlay, false);
    };

    // Written in both cases, with false when neither a picture nor a text is shown.
    auto position = ControlCode::WriteLines (
        *this, editor, line,
        { { "control.hasOverlay",
            ControlCode::WithVariableName ("%VARIABLE_NAME%.ShowOverlay( %SHOW% );", *this,
                                           { { "%SHOW%", ControlCode::BoolText (shows()) } }) } });
    // The two writers report their progress differently: this one returns the number of lines it
    // wrote, while the next one moves the position it is given.
    position += AddSetImageOverlayCodeToEditor (editor, position);
    AddTextOverlayCodeToEditor (editor, position);
    codeInsertionLine = position;

    if (shows())
    {
        auto custom = (bool) controlTree.getProperty (overlayHasCustomRect, false);
        // Without a custom area all four numbers go out as 0, whatever sizes are still stored in
        // the tree.
        auto number = [this, custom] (const juce::Identifier& key)
        { return custom ? ControlCode::IntText (ControlCode::IntOf (controlTree, key)) : juce::String ("0"); };
        auto h = ControlCode::IntOf (controlTree, overlayHorizontalJustification);
        auto v = ControlCode::IntOf (controlTree, overlayVerticalJustification);
        // The same fallback to the centre as on the runtime button, and it also keeps the indexes
        // inside the table of names. For example, 2 and 0 give
        // KorvaleButton.Justification.TopRight.
        h = h < 0 || h > 3 ? 1 : h;
        v = v < 0 || v > 2 ? 1 : v;

        codeInsertionLine = ControlCode::WriteLines (
            *this, editor, codeInsertionLine,
            { { "control.textOverlayRect",
                ControlCode::WithVariableName ("%VARIABLE_NAME%.SetOverlayArea( %X%, %Y%, %WIDTH%, %HEIGHT% );", *this)
                    .replace ("%X%", number (overlayRectLeft))
                    .replace ("%Y%", number (overlayRectTop))
                    .replace ("%WIDTH%", number (overlayRectWidth))
                    .replace ("%HEIGHT%", number (overlayRectHeight)) },
              { "control.textOverlayHorzOrient",
                ControlCode::WithVariableName ("%VARIABLE_NAME%.SetOverlayTextJustification( %ORIENT% );", *this)
                    .replace ("%ORIENT%",
                              juce::String ("KorvaleButton.Justification.") + buttonJustificationNames[h][v]) } });
    }

    return codeInsertionLine;
}

// Returns how many lines were written, not a position. It is 0 when the picture is switched off or
// the control has no id of its own.
int CEditableButtonBase::AddSetImageOverlayCodeToEditor (CCodeEditor* editor, int line)
{
    if (editor == nullptr || line < 0 || ! (bool) controlTree.getProperty (hasImageOverlay, false) ||
        controlTree.getProperty (UUID).toString().isEmpty())
        return 0;

    auto nameOf = [this] (juce::Uuid id)
    { return globalsServer != nullptr ? globalsServer->GetNameOfButtonOverlay (id) : juce::String(); };
    std::vector<ControlCode::TCodeLine> lines;
    auto normalName = nameOf (normalOverlayID);

    // If the library has no name for the normal picture, the name stored in the tree is used. The
    // other states have no such fallback.
    if (normalName.isEmpty())
        normalName = controlTree.getProperty (overlayName).toString();

    if (normalName.isNotEmpty())
        lines.push_back ({ "control.SetImageOverlay",
                           ControlCode::WithVariableName ("%VARIABLE_NAME%.SetImageOverlay( \"%IMAGE_NAME%\" );", *this)
                               .replace ("%IMAGE_NAME%", EscapeJavaStringText (normalName)) });

    if ((bool) controlTree.getProperty (addCustomStateOverlays, false))
    {
        for (auto& state : buttonStates)
        {
            auto id = IdOf (controlTree.getProperty (*state.idProperty));
            auto name = id.isNull() ? juce::String() : nameOf (id);

            // A state without a picture or without a known name gets no line of its own.
            if (name.isEmpty())
                continue;

            // The name may come from a file chosen by the user, so it is escaped before it goes
            // between the Java quotes.
            lines.push_back ({ state.imageLineKey,
                               ControlCode::WithVariableName (
                                   "%VARIABLE_NAME%.SetButtonStateImageOverlay( \"%IMAGE_NAME%\", %STATE% );", *this)
                                   .replace ("%IMAGE_NAME%", EscapeJavaStringText (name))
                                   .replace ("%STATE%", state.javaState) });
        }
    }

    return ControlCode::WriteLines (*this, editor, line, lines) - line;
}

// Moves the caller's line past what it wrote and keeps codeInsertionLine at the same place.
void CEditableButtonBase::AddTextOverlayCodeToEditor (CCodeEditor* editor, int& line)
{
    codeInsertionLine = line;

    if (editor == nullptr || line < 0)
        return;

    auto hasText = (bool) controlTree.getProperty (hasTextOverlay, false);
    std::vector<ControlCode::TCodeLine> lines;
    // Written even when the text overlay is off, then with an empty text. The font and colour
    // lines follow only when there is text.
    lines.push_back (
        { "control.textOverlayText",
          ControlCode::WithVariableName (
              "%VARIABLE_NAME%.SetOverlayText( \"%TEXT%\" );", *this,
              { { "%TEXT%",
                  hasText ? EscapeJavaStringText (controlTree.getProperty (textOverlayText).toString()) : "" } }) });

    if (hasText)
    {
        lines.push_back (
            { "control.textOverlayFont",
              ControlCode::WithVariableName (
                  "%VARIABLE_NAME%.SetOverlayTextFont( \"%typeFace%\", %fontSize%, %bBold%, %bItalic% );", *this)
                  .replace ("%typeFace%", EscapeJavaStringText (controlTree.getProperty (textOverlayTypeface)))
                  .replace ("%fontSize%",
                            ControlCode::IntText (ControlCode::IntOf (controlTree, textOverlayFontHeight)))
                  .replace ("%bBold%", ControlCode::BoolText ((bool) controlTree.getProperty (textOverlayBold, false)))
                  .replace ("%bItalic%",
                            ControlCode::BoolText ((bool) controlTree.getProperty (textOverlayItalics, false))) });
        lines.push_back (
            { "control.textOverlayColor",
              ControlCode::FillColour (
                  ControlCode::WithVariableName (
                      "%VARIABLE_NAME%.SetOverlayTextColor( new Color( %RED%, %GREEN%, %BLUE% ) );", *this),
                  ControlCode::ColourOf (controlTree, textOverlayTextColor)) });

        if ((bool) controlTree.getProperty (addCustomStateTextColorOverlays, false))
        {
            for (auto& state : buttonStates)
            {
                auto colour = ControlCode::ColourOf (controlTree, *state.colourProperty);

                // A fully transparent colour counts as no colour for this state, so no line is
                // written for it.
                if (colour.getAlpha() == 0)
                    continue;

                // Unlike the normal text colour above, a state's colour is written with its alpha
                // value.
                lines.push_back (
                    { state.colourLineKey,
                      ControlCode::FillColour (
                          ControlCode::WithVariableName ("%VARIABLE_NAME%.SetOverlayStateTextColor( new Color( %RED%, "
                                                         "%GREEN%, %BLUE%, %ALPHA% ), %STATE% );",
                                                         *this)
                              .replace ("%STATE%", state.javaState),
                          colour) });
            }
        }
    }

    codeInsertionLine = ControlCode::WriteLines (*this, editor, codeInsertionLine, lines);
    line = codeInsertionLine;
}

void CEditableButtonBase::DeleteCustomInitializationCode (CCodeEditor* editor)
{
    ControlCode::RemoveLines (*this, editor, OverlayLineKeys());
}

void CEditableButtonBase::UpdateCustomInitializationCode (CCodeEditor* editor, bool)
{
    RewriteCustomInitializationCode (editor);
}

// Copies one edited value from the panel's tree to the control tree. While a colour dialog is
// open, the shades are written without undo, and OnColorDialogClose sees to it that only the final
// colour becomes a step.
void CEditableButtonBase::WriteButtonEdit (const juce::Identifier& key, const char* undoKey)
{
    if (isColorDialogOpen)
        controlTree.setProperty (key, propertyPanelTree.getProperty (key), nullptr);
    else
        WriteEditWithUndo (key, undoKey);
}
