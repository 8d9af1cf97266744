/*
 * Keeps a knob's range, angles and optional ring in the control tree and carries them to the
 * canvas slider and to the Java source. Panel edits are checked, written with undo and then
 * applied by UpdateDialSkin for the ring and UpdateDesignModeKnobDisplaySettings for the rest.
 * Change notifications and loads use the same two methods, but without refitting the size. The
 * tree says which ring is wanted, while appliedRingFlag and appliedRingUuid say which one the
 * present size was fitted for, so they are updated after any resizing. Java lines are tracked by
 * the keys in CodeLineKeys.
 */
#include "EditableKnob.h"
#include "ControlCodeFormat.h"
#include "components/KorvResource.h"
#include "designer_ui/ChoicePropertyComponent.h"
#include "designer_ui/FancyDropdown.h"
#include "designer_ui/PropertyPanel.h"
#include "designer_ui/mdUtilities.h"

const juce::Identifier CEditableKnob::hasKnobRing ("hasKnobRing");
const juce::Identifier CEditableKnob::knobRingSkinUUID ("knobRingUUID");
const juce::Identifier CEditableKnob::ringSize ("ring size");
const juce::Identifier CEditableKnob::ringLevelsFromCenterPos ("ring level at center pos");
const juce::Identifier CEditableKnob::numDiscreteSteps ("num discrete steps");
const juce::Identifier CEditableKnob::startAngle ("start angle");
const juce::Identifier CEditableKnob::endAngle ("end angle");
const juce::Identifier CEditableKnob::displayValueInPercent ("knob:displayPct");
const juce::Identifier CEditableKnob::knobValueControlsRingValue ("knob:knobControlsRingValue");

namespace
{
using Knob = CEditableKnob;
using Continuous = CEditableContinuousControl;

struct TKnobDefault
{
    // Points at one of the static identifiers, which live as long as the program, so the table
    // owns nothing.
    const juce::Identifier* key;
    juce::var value;

    /** A load gives it its default when the stored tree lacks it; a missing ring stays absent. */
    bool restoredOnLoad;
};

const std::vector<TKnobDefault>& KnobDefaults()
{
    // Built on the first call and shared by the constructor, which writes every row, and
    // CopyValuesFromTree, which writes just the rows marked for loading.
    static const std::vector<TKnobDefault> defaults = {
        { &Knob::hasKnobRing, false, false },
        { &Knob::knobRingSkinUUID, juce::String(), false },
        { &Knob::ringSize, 0, true },
        { &Knob::ringLevelsFromCenterPos, false, true },
        { &Knob::numDiscreteSteps, 0, true },
        { &Knob::startAngle, 215, true },
        { &Knob::endAngle, 145, true },
        { &Knob::displayValueInPercent, false, true },
        { &Knob::knobValueControlsRingValue, true, true },
    };
    return defaults;
}

/** The properties the knob's own edit handler applies, with their undo keys. */
struct TKnobEdit
{
    const juce::Identifier* key;
    // Null where the undo text depends on the new value, which is the case for hasKnobRing.
    const char* undoKey;
};

const std::vector<TKnobEdit>& KnobEdits()
{
    // A key must have a row here to be edited by the knob itself; for any other key that the base
    // class leaves, the handler returns false.
    static const std::vector<TKnobEdit> edits = {
        { &CEditableControl::minValueString, "knob.min" },
        { &CEditableControl::maxValueString, "knob.max" },
        { &CEditableControl::defaultValueString, "knob.default" },
        { &Knob::hasKnobRing, nullptr }, // "knob.showDial" or "knob.hideDial"
        { &Knob::knobRingSkinUUID, "knob.dialSkin" },
        { &Knob::ringLevelsFromCenterPos, "knob.levelFromCenter" },
        { &Knob::numDiscreteSteps, "knob.numSteps" },
        { &Knob::startAngle, "knob.startAngle" },
        { &Knob::endAngle, "knob.endAngle" },
        { &Knob::displayValueInPercent, "control.displayPct" },
        { &Knob::knobValueControlsRingValue, "knob.knobValueControlsRing" },
        { &Continuous::rangeType, "knob.rangeType" },
        { &Continuous::customSkewMidpoint, "knob.customSkewMidpoint" },
        { &Continuous::customSkewValue, "knob.customSkewValue" },
        { &Continuous::skewFromCenter, "knob.skewFromCenter" },
    };
    return edits;
}

// The pointer leads into a static table and stays valid; null means that the knob does not handle
// the key.
const TKnobEdit* FindKnobEdit (const juce::Identifier& key)
{
    for (auto& edit : KnobEdits())
        if (*edit.key == key)
            return &edit;

    return nullptr;
}

/** The properties whose change the listeners hear of as a knob setting. */
bool IsKnobSetting (const juce::Identifier& key)
{
    // ringSize, hasKnobRing and knobRingSkinUUID are left out on purpose: the ring's two keys need
    // UpdateDialSkin as well, and ringSize is a result of fitting.
    return key == CEditableControl::minValueString || key == CEditableControl::maxValueString ||
           key == CEditableControl::defaultValueString || key == Knob::displayValueInPercent ||
           key == Knob::ringLevelsFromCenterPos || key == Knob::numDiscreteSteps || key == Knob::startAngle ||
           key == Knob::endAngle || key == Knob::knobValueControlsRingValue || key == Continuous::rangeType ||
           key == Continuous::customSkewMidpoint || key == Continuous::customSkewValue ||
           key == Continuous::skewFromCenter;
}

juce::Uuid UuidOf (const juce::ValueTree& tree, const juce::Identifier& key)
{
    return KorvResource::IdFromText (tree.getProperty (key).toString());
}

/** What the resize steps read of a ring skin; false when it does not load. */
bool ReadRingSkin (const juce::Uuid& id, double& dialSize, int& width, int& height)
{
    if (id.isNull())
        return false;

    // The skin is loaded into a temporary object just to read its measures and unloaded on both
    // ways out. On false the output arguments keep what the caller put in them.
    SkinObj ring;

    if (! ring.LoadSkin (id))
    {
        ring.UnloadSkin();
        return false;
    }

    dialSize = ControlCode::ReadDouble (ring.skinTree.getProperty ("dialSize"));
    width = ring.defaultWidth;
    height = ring.defaultHeight;
    ring.UnloadSkin();
    return true;
}

/** The ring band in control pixels: the skin's band scaled by the control's width over the
    reference picture's width, truncated; 0 without a reference picture. */
int BandFor (int controlWidth, int referenceWidth, float dialSize)
{
    if (referenceWidth <= 0)
        return 0;

    // For example, a control 90 wide over a picture 60 wide with a band of 7 gives 1.5 * 7 = 10.5,
    // cut to 10.
    return (int) ((float) controlWidth / (float) referenceWidth * dialSize);
}

/** A stored angle as Java and the canvas read it: narrowed to single precision. */
float AngleOf (const juce::ValueTree& tree, const juce::Identifier& key)
{
    return (float) ControlCode::ReadDouble (tree.getProperty (key));
}
} // namespace

//==============================================================================
CEditableKnob::CEditableKnob (KorvaleObjects* objects, CGlobalsServer* server)
    : CRoutedControl (server, kControlTypeKnob, objects)
{
    // The defaults must be in the tree before the later steps, as
    // UpdateDesignModeKnobDisplaySettings at the end reads range, angles and ring flags from it.
    for (auto& d : KnobDefaults())
        controlTree.setProperty (*d.key, d.value, nullptr);

    InitializeValueTree();
    DoSkinInitialization (61, 61, false);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setSize (defaultWidth, defaultHeight);
    setInterceptsMouseClicks (true, false);
    InitializePropertyPanelValueTree();
    UpdateDesignModeKnobDisplaySettings();
}

CEditableKnob::~CEditableKnob()
{
    KorvaleComponent::skin.UnloadSkin();
}

const juce::StringArray& CEditableKnob::CodeLineKeys()
{
    // The order matters: AddCustomInitializationCodeToEditor picks the first six by position, and
    // UpdateCustomInitializationCode looks for the first to find where the block starts. The last
    // two keys come from the base class and are listed so that their lines are removed too.
    static const juce::StringArray keys{ "knob.SetDialRingSkin",
                                         "knob.SetKnobRange",
                                         "knob.SetKnobParams",
                                         "control.SetTooltipUnits",
                                         "knob.DisplayValueInPercent",
                                         "knob.KnobSetsRingValue",
                                         CEditableContinuousControl::midpointLineKey,
                                         CEditableContinuousControl::skewValueLineKey };
    return keys;
}

void CEditableKnob::LoadControlSkin (juce::Uuid id)
{
    KorvaleComponent::LoadSkin (id);
    repaint();
}

void CEditableKnob::TellKnobSettingChanged()
{
    CallListeners ([this] (CEditableControl::Listener& l) { l.OnPropertyChanged (this, "knob setting"); });
}

//==============================================================================
void CEditableKnob::FillPropertyPanel (CPropertyPanel* panel)
{
    if (panel == nullptr)
        return;

    TPropertyRows rows;
    AddBasicComponentPropertiesToPropertyPanel (rows, kRowsCommon);
    AddBooleanRow (rows, displayValueInPercent, "props.displayInPct", "props.knob.tooltip.displayInPct");
    AddTextRow (rows, units, "props.units", "props.knob.tooltip.units", 0, 128, {}, false)
        ->SetInputChecker (this, units, GetUUID(), {}, {});
    AddSkinsToPropertyPanel (rows);
    AddBooleanRow (rows, hasKnobRing, "props.hasRing", "props.knob.tooltip.hasRing");

    // These rows exist just while the ring is switched on, which is why a change of hasKnobRing
    // asks for a rebuild of the panel.
    if ((bool) controlTree.getProperty (hasKnobRing, false))
    {
        AddRingSkinRow (rows);
        AddBooleanRow (rows, ringLevelsFromCenterPos, "props.knobRingLevelsFromCenter",
                       "props.tooltip.knobRingLevelsFromCenter");
        AddBooleanRow (rows, knobValueControlsRingValue, "props.knobValueControlsRingValue",
                       "props.tooltip.knobValueControlsRingValue");
    }

    // A text shorter than the row takes is refused by the row itself, with the message the
    // knob's own check gives for the property.
    struct TTextRow
    {
        const juce::Identifier* key;
        const char *label, *tooltip;
        int maxLength;
        const char* allowed;
        const char *refusalTitle, *refusalBody;
    };

    // Each row takes from 1 to maxLength of the allowed characters, so "-123.45" just fits a value
    // row. The characters alone do not make a number, as "1-2" shows, so the edit handler checks
    // the text again.
    for (auto& r : { TTextRow{ &minValueString, "props.minValue", "props.knob.tooltip.minValue", 7, "0123456789-.",
                               "invalid knob value title", "invalid knob value body" },
                     TTextRow{ &maxValueString, "props.maxValue", "props.knob.tooltip.maxValue", 7, "0123456789-.",
                               "invalid knob value title", "invalid knob value body" },
                     TTextRow{ &defaultValueString, "props.defaultValue", "props.knob.tooltip.defaultValue", 7,
                               "0123456789-.", "invalid knob value title", "invalid knob value body" },
                     TTextRow{ &numDiscreteSteps, "props.knobNumSteps", "props.tooltip.knobNumSteps", 3, "0123456789",
                               "invalid knob steps title", "invalid knob steps body" },
                     TTextRow{ &startAngle, "props.knobStartAngle", "props.tooltip.knobStartAngle", 5, "0123456789-.",
                               "invalid knob angle title", "invalid knob angle body" },
                     TTextRow{ &endAngle, "props.knobEndAngle", "props.tooltip.knobEndAngle", 5, "0123456789-.",
                               "invalid knob angle title", "invalid knob angle body" } })
        AddTextRow (rows, *r.key, r.label, r.tooltip, 1, r.maxLength, r.allowed, false)
            ->SetInputChecker (this, *r.key, GetUUID(), juce::translate (r.refusalTitle),
                               juce::translate (r.refusalBody));

    AddCustomSkewPropertiesToPropertyPanel (rows);
    AddBasicComponentPropertiesToPropertyPanel (rows, kRowNotes);
    panel->addSection (GetControlTypeName(), rows);
}

void CEditableKnob::AddRingSkinRow (TPropertyRows& rows)
{
    auto label = juce::translate ("props.knobRingSkin");
    auto value = propertyPanelTree.getPropertyAsValue (knobRingSkinUUID, nullptr);

    if (globalsServer != nullptr)
    {
        // Held while the skin and its ring list are used, since both pointers lead to data kept by
        // the server.
        const juce::ScopedLock lock (globalsServer->skinLock);
        // The list offered depends on the knob's own skin, so choosing another knob skin has to
        // rebuild the panel while the ring is on.
        auto* knobSkin =
            globalsServer->GetSkinByID (UuidOf (controlTree, CEditableControl::skin), GetPreferredSkinType());
        auto* rings = knobSkin != nullptr ? globalsServer->GetKnobRingSkinThumbnails (*knobSkin) : nullptr;

        if (rings != nullptr)
        {
            juce::Array<ChooserItem> items;

            for (auto& ring : *rings)
                if (ring.skin != nullptr)
                    items.add ({ ring.skin->skinName, ring.skin->skinID, ring.thumbnail });

            auto* row = new CChoicePropertyComponent (globalsServer, value, label,
                                                      juce::translate ("props.tooltip.skin"), items);
            rows.add (row);

            // The chooser is told which ring is current, by its id in the panel tree.
            if (auto* fancy = row->GetFancyComboBox(); fancy != nullptr && fancy->dropdown != nullptr)
                fancy->dropdown->SelectItem (UuidOf (propertyPanelTree, knobRingSkinUUID));

            return;
        }
    }

    // Reached without a server or without a ring list for this knob skin: the general skin row is
    // used, with the skin type, label and value of the ring.
    const juce::String ringType ("dial-ring");
    AddSkinsToPropertyPanel (rows, &ringType, &label, &value);
}

//==============================================================================
bool CEditableKnob::HandlePropertyPanelValueTreePropertyChange (const juce::Identifier& key)
{
    // Set while writeMidpoint copies a corrected midpoint into the panel tree, so that this write
    // is not taken for an edit by the user.
    if (panelEchoGuard)
        return true;

    // A resized ring keeps its band in proportion; the new band is written once the base has
    // taken the width, so that both land in the resize's undo step.
    auto oldWidth = ControlCode::IntOf (controlTree, idWidth);
    // -1 means that there is no band to write; 0 cannot serve for that, as it is a possible
    // result.
    auto newRingSize = -1;

    // A band of 10 on a knob widened from 100 to 125 becomes 12.5, cut to 12. The old width must
    // be at least 1, as it is the divisor.
    if (key == idWidth && HasKnobRing() && ! IsUndoSuspended() && oldWidth >= 1)
        newRingSize = (int) (ControlCode::IntOf (controlTree, ringSize) *
                             (double) ControlCode::IntOf (propertyPanelTree, idWidth) / (double) oldWidth);

    if (CEditableContinuousControl::HandlePropertyPanelValueTreePropertyChange (key))
    {
        // The width in the tree is compared again because the base may have handled the key
        // without changing it, and then the band must stay as well.
        if (newRingSize >= 0 && ControlCode::IntOf (controlTree, idWidth) != oldWidth)
            controlTree.setProperty (ringSize, newRingSize, GetUndoManager (false));

        if (key == CEditableControl::skin && (bool) controlTree.getProperty (hasKnobRing, false))
            RequestRebuild();

        return true;
    }

    auto* edit = FindKnobEdit (key);

    if (edit == nullptr)
        return false;

    auto newValue = propertyPanelTree.getProperty (key);

    // An unchanged value ends here, so it makes no undo step and no notification.
    if (newValue == controlTree.getProperty (key))
        return true;

    auto undoKey = edit->undoKey != nullptr ? juce::String (edit->undoKey)
                                            : juce::String ((bool) newValue ? "knob.showDial" : "knob.hideDial");

    // Compared as ids too: two different texts for the same ring are not a change.
    if (key == knobRingSkinUUID && UuidOf (propertyPanelTree, key) == UuidOf (controlTree, key))
        return true;

    // Validation.
    auto text = newValue.toString();
    // A title that is still null after the checks means that the text was accepted.
    const char *title = nullptr, *body = nullptr;

    if (key == minValueString || key == maxValueString || key == defaultValueString)
    {
        if (! StringIsNumber (text))
            title = "invalid knob value title", body = "invalid knob value body";
    }
    else if (key == startAngle || key == endAngle)
    {
        auto angle = (float) text.trim().getDoubleValue();

        // Both ends are allowed, so 0 and 360 pass and 361 is refused.
        if (! StringIsPositiveNumber (text) || angle < 0.0f || angle > 360.0f)
            title = "invalid knob angle title", body = "invalid knob angle body";
    }
    else if (key == numDiscreteSteps)
    {
        if (! IsValidNumberOfKnobSteps (text))
            title = "invalid knob steps title", body = "invalid knob steps body";
    }

    if (title != nullptr)
    {
        // The refused text is replaced in the panel before the warning appears. With undo
        // suspended there is no message, but the value is refused all the same.
        PutBack (key);

        if (! IsUndoSuspended())
            ShowWarning (title, juce::translate (body));

        return true;
    }

    // A midpoint range needs a midpoint inside the range.
    juce::String newMidpoint;

    if (key == rangeType && ControlCode::ReadInt (newValue) == kRangeMidpoint)
    {
        auto m = ControlCode::DoubleOf (controlTree, customSkewMidpoint);
        auto lo = ControlCode::DoubleOf (controlTree, minValueString);
        auto hi = ControlCode::DoubleOf (controlTree, maxValueString);

        // The limits themselves do not count as inside. With a range of 0 to 10, a stored midpoint
        // of 0 or 12 is replaced by the middle, 5, while 3 is kept and newMidpoint stays empty.
        if (m <= lo || m >= hi)
            newMidpoint = ControlCode::FixedNumber ((lo + hi) * 0.5, 1);
    }

    // Writes the corrected midpoint to both trees. It is called after the range type has been
    // dealt with, and takes the same kind of undo as that write: the manager in a normal edit,
    // null while undo is suspended.
    auto writeMidpoint = [this, &newMidpoint] (juce::UndoManager* undo)
    {
        if (newMidpoint.isEmpty())
            return;

        controlTree.setProperty (customSkewMidpoint, newMidpoint, undo);
        const juce::ScopedValueSetter<bool> echo (panelEchoGuard, true);
        propertyPanelTree.setProperty (customSkewMidpoint, newMidpoint, nullptr);
    };

    if (! IsUndoSuspended())
    {
        GenerateUndoEvent (key, GenerateUndoString (undoKey), propertyPanelTree.getPropertyAsValue (key, nullptr),
                           true);
        writeMidpoint (GetUndoManager (false));
        // The value handed to the other selected controls is read back from the control tree, so
        // they get what this knob ended up with.
        auto value = controlTree.getProperty (key);
        CallListeners ([this, &key, &value] (CEditableControl::Listener& l)
                       { l.ChangePropertyForSelectedControls (this, key, value); });
    }
    else
    {
        // With undo suspended the value is written directly, and the other selected controls are
        // not told.
        controlTree.setProperty (key, newValue, nullptr);
        writeMidpoint (nullptr);
    }

    TellKnobSettingChanged();

    if (key == rangeType)
        RequestRebuild();

    if (key == hasKnobRing)
    {
        // True lets the control grow or shrink with the ring. The tree already has the new flag at
        // this point, which UpdateDialSkin relies on.
        UpdateDialSkin (true);
        RequestRebuild();
    }
    else if (key == knobRingSkinUUID)
    {
        UpdateDialSkin (true);
    }

    if (PropertyAffectsDesignModeKnobAppearance (key))
        UpdateDesignModeKnobDisplaySettings();

    return true;
}

void CEditableKnob::HandleSecondarySelectionPropertyChange (const CEditableControl* source, const juce::Identifier& key,
                                                            const juce::var& value)
{
    if (key == knobRingSkinUUID && source != nullptr)
    {
        // The ring travels with its skin: choosing one turns the ring on for every selected knob.
        if (dynamic_cast<const CEditableKnob*> (source) != nullptr)
        {
            auto sourceHasRing = (bool) source->controlTree.getProperty (hasKnobRing, false);

            // The flag is brought over first, and in both directions: a source without a ring also
            // switches it off here. A source that is not a knob leaves the flag alone.
            if (sourceHasRing != (bool) controlTree.getProperty (hasKnobRing, false))
                CEditableControl::HandleSecondarySelectionPropertyChange (source, hasKnobRing, sourceHasRing);
        }

        CEditableControl::HandleSecondarySelectionPropertyChange (source, key, value);
        // Runs once the flag and the skin id are both in place. Between the two writes it would
        // fit the size to the new flag with the old skin.
        UpdateDialSkin (true);
        return;
    }

    CEditableControl::HandleSecondarySelectionPropertyChange (source, key, value);

    if (key == rangeType)
        RequestRebuild();
}

void CEditableKnob::SendPropertyChangedNotification (const juce::Identifier& key)
{
    if (IsKnobSetting (key))
    {
        TellKnobSettingChanged();
    }
    else if (key == hasKnobRing || key == knobRingSkinUUID)
    {
        // Undo and redo bring back the size the ring was fitted with.
        UpdateDialSkin (false);
        TellKnobSettingChanged();

        if (key == hasKnobRing)
            RequestRebuild();
    }
    else
    {
        CEditableContinuousControl::SendPropertyChangedNotification (key);
    }

    // Runs after the ring has been updated, because the display settings look at the ring's state
    // as well.
    if (PropertyAffectsDesignModeKnobAppearance (key))
        UpdateDesignModeKnobDisplaySettings();
}

void CEditableKnob::ResetPropertyPaneValueTreeToValueTree (juce::ValueTree& source, const juce::Identifier& key)
{
    CEditableContinuousControl::ResetPropertyPaneValueTreeToValueTree (source, key);

    // Both cases change which rows or choices the panel has to show, so refreshing the values in
    // the existing rows is not enough.
    if (key == rangeType || (key == CEditableControl::skin && (bool) controlTree.getProperty (hasKnobRing, false)))
        RequestRebuild();
}

void CEditableKnob::CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo)
{
    CEditableContinuousControl::CopyValuesFromTree (saved, undo);

    // The saved tree is asked, not the control tree, which already has values from the
    // constructor. A key missing from the save therefore gets its default and not whatever the
    // control held before.
    for (auto& d : KnobDefaults())
        if (d.restoredOnLoad && ! saved.hasProperty (*d.key))
            controlTree.setProperty (*d.key, d.value, undo);

    // False, because the saved bounds already include the ring; fitting again would enlarge the
    // knob on each load.
    UpdateDialSkin (false);
    UpdateDesignModeKnobDisplaySettings();
}

//==============================================================================
bool CEditableKnob::HasKnobRing() const
{
    // The flag alone is not enough: a ring that is switched on but has no skin chosen yet counts
    // as no ring.
    return (bool) controlTree.getProperty (hasKnobRing, false) && ! UuidOf (controlTree, knobRingSkinUUID).isNull();
}

bool CEditableKnob::GetSubSkinInfo (int index, juce::String& uuid, juce::String& name, juce::String& type)
{
    // The ring is the one sub-skin, at index 0. On false the three output strings are left as they
    // were.
    if (index != 0 || GetNumSubSkins() < 1)
        return false;

    uuid = controlTree.getProperty (knobRingSkinUUID).toString();
    name =
        globalsServer != nullptr ? globalsServer->GetSkinName (UuidOf (controlTree, knobRingSkinUUID)) : juce::String();
    type = "dial-ring";
    return true;
}

void CEditableKnob::UpdateDialRingFlags()
{
    // Records which ring the control's bounds now allow for. With the flag off the id is recorded
    // as null, even if the tree still remembers a ring skin.
    appliedRingFlag = (bool) controlTree.getProperty (hasKnobRing, false);
    appliedRingUuid = appliedRingFlag ? UuidOf (controlTree, knobRingSkinUUID) : juce::Uuid::null();
}

int CEditableKnob::GetReferenceImageWidth() const
{
    // The first picture found decides, in the order off, on, back, and within each the main set
    // comes before the low-quality one. With none loaded the result is 0, for which BandFor gives
    // a band of 0.
    for (auto* image : { &dialOffImage, &dialOnImage, &knobBackImage })
    {
        if (image->bHasMainSet)
            return image->mainBounds.getWidth();

        if (image->bHasLowQualitySet)
            return image->lowQualityBounds.getWidth();
    }

    return 0;
}

// Brings the drawn ring in line with the tree and, if adjustSize is true, the bounds too.
// Comparing the wanted ring with the applied one gives three cases: ring gone, so shrink; ring
// new, so grow; ring exchanged, so shrink and grow again.
void CEditableKnob::UpdateDialSkin (bool adjustSize)
{
    auto clearRing = [this] { SetDialRing (juce::Uuid::null()); };

    if (! (bool) controlTree.getProperty (hasKnobRing, false))
    {
        // Shrunk while the old ring's pictures still give the reference width.
        if (adjustSize && appliedRingFlag)
            UpdateSizeAndPosForRingRemoved();

        clearRing();
    }
    else
    {
        auto id = UuidOf (controlTree, knobRingSkinUUID);
        auto name = globalsServer != nullptr ? globalsServer->GetSkinName (id) : juce::String();

        // An id for which the server has no name draws no ring, though the id stays in the tree.
        if (name.isNotEmpty())
            SetDialRing (id);
        else
            clearRing();

        if (adjustSize)
        {
            // A null id means that the present bounds hold no ring, either because the flag was
            // off or because no skin had been chosen.
            if (appliedRingUuid.isNull())
            {
                UpdateSizeAndPosForRingAdded();
            }
            else
            {
                double oldBand = 0.0, newBand = 0.0;
                int oldW = 0, oldH = 0, newW = 0, newH = 0;

                // The bounds are refitted if both skins load and differ in band, width or height.
                // Exchanging rings with equal measures leaves the size and position alone.
                if (ReadRingSkin (appliedRingUuid, oldBand, oldW, oldH) &&
                    ReadRingSkin (UuidOf (controlTree, knobRingSkinUUID), newBand, newW, newH) &&
                    ! ((float) oldBand == (float) newBand && oldW == newW && oldH == newH))
                {
                    // Removal measures the applied ring and adding measures the one in the tree,
                    // so the applied values must still be the old ones here.
                    UpdateSizeAndPosForRingRemoved();
                    UpdateSizeAndPosForRingAdded();
                }
            }
        }
    }

    // Must stay last: everything above needs to know the ring that the old size was made for.
    UpdateDialRingFlags();
    repaint();
}

void CEditableKnob::UpdateSizeAndPosForRingAdded()
{
    // The bounds without a ring; each refinement starts again from these, so the trials do not add
    // up.
    auto x = getX(), y = getY(), w = getWidth(), h = getHeight();
    double band = 0.0;
    int skinW = 0, skinH = 0;

    if (! ReadRingSkin (UuidOf (controlTree, knobRingSkinUUID), band, skinW, skinH))
        return;

    auto d = (int) band;
    auto r = d, boundsBand = d;
    setBounds (x, y, w + 2 * r, h + 2 * r);

    // The band in control pixels depends on the control's width, which depends on the band:
    // refine until the two agree.
    for (int refinement = 1; refinement <= 5; ++refinement)
    {
        // With a knob 60 wide, a band of 10 and a picture 100 wide, the first width is 80. That
        // gives a band of 8 and width 76, then 7 and width 74, for which the band is 7 again, and
        // the loop ends.
        auto next = BandFor (getWidth(), GetReferenceImageWidth(), (float) d);

        if (next == r)
            break;

        r = next;

        // The last pass sets no bounds, so boundsBand keeps the band that the current bounds were
        // made with, and the width and height stored below match the component.
        if (refinement < 5)
        {
            boundsBand = r;
            setBounds (x, y, w + 2 * r, h + 2 * r);
        }
    }

    // Moving left and up by the band makes room for the ring on those sides, so the knob inside it
    // keeps its place on the canvas.
    setBounds (x - r, y - r, getWidth(), getHeight());

    auto* undo = GetUndoManager (true);
    controlTree.setProperty (idWidth, w + 2 * boundsBand, undo);
    controlTree.setProperty (idHeight, h + 2 * boundsBand, undo);
    controlTree.setProperty (idLeft, x - r, undo);
    controlTree.setProperty (idTop, y - r, undo);
    controlTree.setProperty (ringSize, r, undo);
}

void CEditableKnob::UpdateSizeAndPosForRingRemoved()
{
    double band = 0.0;
    int skinW = 0, skinH = 0;

    // Measured from the applied ring, because the tree may already name another one or have the
    // ring switched off. If that skin does not load, the size stays as it is.
    if (! ReadRingSkin (appliedRingUuid, band, skinW, skinH))
        return;

    auto d = (float) band;

    if (d <= 0.0f || skinW < 1)
        return;

    auto x = getX(), y = getY(), w = getWidth(), h = getHeight();
    // The width still includes the ring, which is what BandFor expects. Continuing the numbers of
    // the growing step, 74 over 100 with a band of 10 gives 7, and the width returns to 60.
    auto r = BandFor (w, GetReferenceImageWidth(), d);
    auto* undo = GetUndoManager (false);
    controlTree.setProperty (idWidth, w - 2 * r, undo);
    controlTree.setProperty (idHeight, h - 2 * r, undo);
    controlTree.setProperty (idLeft, x + r, undo);
    controlTree.setProperty (idTop, y + r, undo);
    controlTree.setProperty (ringSize, 0, undo);
    setBounds (x + r, y + r, w - 2 * r, h - 2 * r);
}

bool CEditableKnob::PropertyAffectsDesignModeKnobAppearance (const juce::Identifier& key) const
{
    // ringSize and the bounds are named besides the knob settings because they change how the
    // picture is laid out, though they are not knob settings for the listeners.
    return key == idWidth || key == idHeight || key == ringSize || key == hasKnobRing || key == knobRingSkinUUID ||
           IsKnobSetting (key);
}

void CEditableKnob::UpdateDesignModeKnobDisplaySettings()
{
    auto lo = ControlCode::DoubleOf (controlTree, minValueString);
    auto hi = ControlCode::DoubleOf (controlTree, maxValueString);
    auto def = ControlCode::DoubleOf (controlTree, defaultValueString);

    // Minimum, maximum and default are edited one at a time, so they can disagree for a while. The
    // display then keeps its last consistent state until they fit together.
    if (def > hi || lo > hi || def < lo)
        return;

    auto interval = IntervalForSteps (lo, hi, ControlCode::IntOf (controlTree, numDiscreteSteps));

    // A range of one value cannot be turned through: the knob keeps its travel and shows it.
    auto applyRange = [&]
    {
        if (hi > lo)
            ApplyRange (lo, hi, interval, def);

        ringLevelsFromCenter = (bool) controlTree.getProperty (ringLevelsFromCenterPos, false);
    };

    // Applied here and again after UpdateDesignModeDisplaySettings, so that whatever that call
    // does to the range, the slider ends with the one from the tree.
    applyRange();

    constexpr float twoPi = 6.2831855f;
    auto a = AngleOf (controlTree, startAngle), b = AngleOf (controlTree, endAngle);
    auto start = a * twoPi / 360.0f;
    // JUCE turns clockwise from start to end, so the end has to be the larger angle. The defaults
    // 215 and 145 become 215 and 145 + 360 = 505 degrees, a sweep of 290. Equal angles give a full
    // turn.
    auto end = b > a ? b * twoPi / 360.0f : (b + 360.0f) * twoPi / 360.0f;
    setRotaryParameters (start, end, false);

    knobAdjustsRing = (bool) controlTree.getProperty (knobValueControlsRingValue, true);

    if (hi > lo)
        UpdateDesignModeDisplaySettings (*this);

    applyRange();

    // The knob shows its default value on the canvas. No notification is sent, since showing it is
    // not a change made by the user.
    if (hi > lo)
        setValue (def, juce::dontSendNotification);

    // The ring is set to the same default, so that knob and ring agree on the canvas.
    if (HasKnobRing() && ringValue != def)
    {
        ringValue = def;
        repaint();
    }

    repaint();
}

//==============================================================================
juce::String CEditableKnob::GenerateNewStatement() const
{
    juce::String low, high, centre;
    // Fills the three texts; the SetRange line gets them from the same call, so the constructor
    // and that line carry the same numbers.
    ValidateMinMaxDefaultValues (low, high, centre);
    return ControlCode::FillNames (
        "%VARIABLE_NAME% = new KorvaleKnob( \"%NAME%\", \"%DISPLAY_NAME%\", this, %MIN%, %MAX%, %DEFAULT% );", *this,
        { { "%MIN%", low }, { "%MAX%", high }, { "%DEFAULT%", centre } });
}

int CEditableKnob::AddCustomInitializationCodeToEditor (CCodeEditor* editor, int line)
{
    using namespace ControlCode;

    // Without an editor or a valid line nothing is written, and the line number goes back
    // unchanged.
    if (editor == nullptr || line < 0)
        return line;

    auto named = [this] (const char* lineTemplate, std::vector<TFill> fills = {})
    { return WithVariableName (lineTemplate, *this, std::move (fills)); };
    auto& keys = CodeLineKeys();
    std::vector<TCodeLine> lines;

    // The ring line names the skin, so it is left out when the server has no name for the id, just
    // as UpdateDialSkin then draws no ring.
    if (HasKnobRing() && globalsServer != nullptr)
        if (auto name = globalsServer->GetSkinName (UuidOf (controlTree, knobRingSkinUUID)); name.isNotEmpty())
            lines.push_back ({ keys[0], named ("%VARIABLE_NAME%.SetRingSkin( \"%SKIN_NAME%\" );",
                                               { { "%SKIN_NAME%", EscapeJavaStringText (name) } }) });

    juce::String low, high, centre;
    ValidateMinMaxDefaultValues (low, high, centre);
    lines.push_back ({ keys[1], named ("%VARIABLE_NAME%.SetRange( %low%, %high%, %center%, %bShowLevelFromCenterPos%, "
                                       "%numberOfStops% );",
                                       { { "%low%", low },
                                         { "%high%", high },
                                         { "%center%", centre },
                                         { "%bShowLevelFromCenterPos%",
                                           BoolText (controlTree.getProperty (ringLevelsFromCenterPos, false)) },
                                         { "%numberOfStops%", IntText (IntOf (controlTree, numDiscreteSteps)) } }) });
    lines.push_back ({ keys[2], named ("%VARIABLE_NAME%.SetKnobParams( %startAngleDeg%, %endAngleDeg% );",
                                       { { "%startAngleDeg%", GeneralNumber (AngleOf (controlTree, startAngle)) },
                                         { "%endAngleDeg%", GeneralNumber (AngleOf (controlTree, endAngle)) } }) });

    // Units that are empty or just spaces produce no line.
    if (auto unitsText = controlTree.getProperty (units).toString().trim(); unitsText.isNotEmpty())
        lines.push_back ({ keys[3], named ("%VARIABLE_NAME%.SetUnits( \"%UNITS%\" );",
                                           { { "%UNITS%", EscapeJavaStringText (unitsText) } }) });

    lines.push_back ({ keys[4], named ("%VARIABLE_NAME%.DisplayValueInPercent( %DISPLAY_PCT% );",
                                       { { "%DISPLAY_PCT%",
                                           BoolText (controlTree.getProperty (displayValueInPercent, false)) } }) });
    lines.push_back (
        { keys[5],
          named ("%VARIABLE_NAME%.SetKnobAdjustsRing( %knobAdjustsRing% );",
                 { { "%knobAdjustsRing%", BoolText (controlTree.getProperty (knobValueControlsRingValue, true)) } }) });

    line = WriteLines (*this, editor, line, lines);
    // The base class adds its lines from the line number returned by WriteLines, so they follow
    // the knob's own.
    return CEditableContinuousControl::AddCustomInitializationCodeToEditor (editor, line);
}

void CEditableKnob::UpdateCustomInitializationCode (CCodeEditor* editor, bool)
{
    if (editor == nullptr)
        return;

    auto& keys = CodeLineKeys();
    // Looked up before the removal below, while the line can still be found. A knob without a ring
    // has no line under this key, so the start then comes from the general position.
    auto start = globalsServer != nullptr ? globalsServer->GetSourceCodeLineNumberForControl (this, keys[0]) : -1;

    if (start < 0)
        start = GetLineNumberWhereCustomInitializationCodeShouldStart();

    // All the keys are removed, not just those about to be written, so that a ring or units line
    // goes away once its setting has gone.
    ControlCode::RemoveLines (*this, editor, keys);

    // Without a valid start the old lines are gone and none are written.
    if (start >= 0)
        AddCustomInitializationCodeToEditor (editor, start);
}
