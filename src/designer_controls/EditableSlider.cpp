/*
 * Makes the runtime slider editable in the designer, with its range, steps, orientation and part
 * sizes kept in the control tree. A panel edit is validated, written with undo, reported to
 * listeners and applied by UpdateDesignModeSliderDisplaySettings. Orientation and range type take
 * paths of their own, because they can change further properties within the same undo step. Until
 * custom sizes are switched on, the thumb follows the handle picture and the track follows the
 * slider's extent across its travel. The Java block is removed by key and written anew at its old
 * place.
 */
#include "EditableSlider.h"
#include "ControlCodeFormat.h"
#include "components/KorvaleKnob.h"
#include "designer_ui/PropertyPanel.h"
#include "designer_ui/mdUtilities.h"

// The mixed prefixes are part of the names. CopyValuesFromTree looks for these exact spellings in
// a stored tree, so a renamed one would not be found there.
const juce::Identifier CEditableSlider::idIsVertical ("isVertical");
const juce::Identifier CEditableSlider::numDiscreteSteps ("Slider:numDiscreteSteps");
const juce::Identifier CEditableSlider::displayValueInPercent ("Slider:displayPct");
const juce::Identifier CEditableSlider::customComponentSizes ("Slider:customComponentSizes");
const juce::Identifier CEditableSlider::trackWidth ("Slider:trackWidth");
const juce::Identifier CEditableSlider::thumbWidth ("Slider:thumbWidth");
const juce::Identifier CEditableSlider::thumbHeight ("Slider:thumbHeight");
const juce::Identifier CEditableSlider::extraBlankPixelsMinEnd ("Slider.idExtraBlankPixelsMinEnd");
const juce::Identifier CEditableSlider::extraBlankPixelsMaxEnd ("Slider.idExtraBlankPixelsMaxEnd");

namespace
{
using S = CEditableSlider;
using Continuous = CEditableContinuousControl;

/** The properties the slider's own edit handler applies, with their undo keys. */
struct TSliderEdit
{
    const juce::Identifier* key;
    const char* undoKey;
};

const std::vector<TSliderEdit>& SliderEdits()
{
    // An entry here makes the key one of the slider's own: the edit handler accepts it,
    // SendPropertyChangedNotification reports it as a slider setting, and AffectsDisplay refreshes
    // the canvas for it unless it is named there as an exception. A property without an entry is
    // returned as not handled.
    static const std::vector<TSliderEdit> edits = {
        { &S::idIsVertical, "slider.orient" },
        { &CEditableControl::minValueString, "slider.min" },
        { &CEditableControl::maxValueString, "slider.max" },
        { &CEditableControl::defaultValueString, "slider.default" },
        { &S::numDiscreteSteps, "slider.numSteps" },
        { &S::displayValueInPercent, "control.displayPct" },
        { &S::customComponentSizes, "slider.customCompSizes" },
        { &S::trackWidth, "slider.trackWidth" },
        { &S::thumbWidth, "slider.thumbWidth" },
        { &S::thumbHeight, "slider.thumbHeight" },
        { &Continuous::rangeType, "slider.rangeType" },
        { &Continuous::customSkewMidpoint, "slider.customSkewMidpoint" },
        { &Continuous::customSkewValue, "slider.customSkewValue" },
        { &Continuous::skewFromCenter, "slider.skewFromCenter" },
        { &S::extraBlankPixelsMinEnd, "slider.minBlankPixels" },
        { &S::extraBlankPixelsMaxEnd, "slider.maxBlankPixels" },
    };
    return edits;
}

const TSliderEdit* FindSliderEdit (const juce::Identifier& key)
{
    for (auto& edit : SliderEdits())
        if (*edit.key == key)
            return &edit;

    return nullptr;
}

/** The slider identifiers whose change the canvas display follows. */
bool AffectsDisplay (const juce::Identifier& key)
{
    // Orientation is left out because ApplyOrientationChange refreshes the canvas itself.
    return FindSliderEdit (key) != nullptr && key != S::idIsVertical && key != S::displayValueInPercent;
}

bool HasPicture (const StateImage& image)
{
    // A low quality picture alone is enough; the size code then falls back on its bounds.
    return image.bHasMainSet || image.bHasLowQualitySet;
}
} // namespace

//==============================================================================
CEditableSlider::CEditableSlider (KorvaleObjects* objects, CGlobalsServer* server, bool vertical)
    : CRoutedControl (server, kControlTypeSlider, objects, true)
{
    controlTree.setProperty (idIsVertical, vertical, nullptr);

    // The two switches start as false and the six numbers as 0.
    for (auto* key : { &numDiscreteSteps, &displayValueInPercent, &customComponentSizes, &trackWidth, &thumbWidth,
                       &thumbHeight, &extraBlankPixelsMinEnd, &extraBlankPixelsMaxEnd })
        controlTree.setProperty (
            *key, *key == displayValueInPercent || *key == customComponentSizes ? juce::var (false) : juce::var (0),
            nullptr);

    InitializeValueTree();

    // The runtime slider is still vertical here, so a new slider always takes the vertical skin.
    DoSkinInitialization (50, 100, false);
    setSize (defaultWidth, defaultHeight);
    // Reads the handle picture and the component's size, so it has to follow both the skin loading
    // and setSize.
    SetDefaultCustomComponentSizes (nullptr);
    SetOrientation (vertical);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // The slider takes the clicks itself, and its child components get none.
    setInterceptsMouseClicks (true, false);
    InitializePropertyPanelValueTree();
    UpdateDesignModeSliderDisplaySettings();
}

const juce::StringArray& CEditableSlider::CodeLineKeys()
{
    // AddCustomInitializationCodeToEditor picks the first six keys by index, so their order is
    // fixed. The last two belong to the base class and are listed so that an update removes the
    // whole block.
    static const juce::StringArray keys{ "control.SetTooltipUnits",
                                         "slider.DisplayValueInPercent",
                                         "slider.ExtraBlankPixelsMinEnd",
                                         "slider.ExtraBlankPixelsMaxEnd",
                                         "slider.SetTrackSize",
                                         "slider.SetSliderSize",
                                         CEditableContinuousControl::midpointLineKey,
                                         CEditableContinuousControl::skewValueLineKey };
    return keys;
}

juce::String CEditableSlider::GetPreferredSkinType() const
{
    return isVertical() ? "vert-slider" : "horiz-slider";
}

juce::String CEditableSlider::GetDefaultSkinID() const
{
    // Goes by the runtime slider's style and not by the tree, so after a change of orientation
    // SetOrientation must run before the new default skin can be asked for.
    return isVertical() ? verticalSkinId : horizontalSkinId;
}

void CEditableSlider::LoadControlSkin (juce::Uuid id)
{
    KorvaleComponent::LoadSkin (id);
    repaint();
}

void CEditableSlider::SetOrientation (bool vertical)
{
    auto style = vertical ? juce::Slider::LinearVertical : juce::Slider::LinearHorizontal;

    if (getSliderStyle() != style)
        setSliderStyle (style);
}

void CEditableSlider::TellSliderSettingChanged()
{
    CallListeners ([this] (CEditableControl::Listener& l) { l.OnPropertyChanged (this, "slider setting"); });
}

juce::UndoManager* CEditableSlider::SizeUndoManager() const
{
    // JUCE's UndoManager refuses actions performed while it is undoing or redoing, so a size
    // written through it at that moment would be lost. Null turns the write into a plain,
    // unrecorded one.
    auto* undo = GetUndoManager (true);
    return undo != nullptr && undo->isPerformingUndoRedo() ? nullptr : undo;
}

void CEditableSlider::actionListenerCallback (const juce::String& message)
{
    // Both rebuild the slider's rows when the grid shows them.
    if (message == "update prop panel" || message == "rebuild property panel")
        RefillPropertyPanel();
}

//==============================================================================
void CEditableSlider::FillPropertyPanel (CPropertyPanel* panel)
{
    if (panel == nullptr)
        return;

    TPropertyRows rows;
    AddBasicComponentPropertiesToPropertyPanel (rows, kRowsCommon);
    AddBooleanRow (rows, displayValueInPercent, "props.displayInPct", "props.slider.tooltip.displayInPct");
    AddTextRow (rows, units, "props.units", "props.slider.tooltip.units", 0, 128, {}, false);
    AddSkinsToPropertyPanel (rows);
    AddTextRow (rows, minValueString, "props.minValue", "props.slider.tooltip.minValue", 1, 7, "0123456789.-", false);
    AddTextRow (rows, maxValueString, "props.maxValue", "props.slider.tooltip.maxValue", 1, 7, "0123456789.-", false);
    AddTextRow (rows, defaultValueString, "props.defaultValue", "props.slider.tooltip.defaultValue", 1, 7,
                "0123456789.-", false);
    AddTextRow (rows, numDiscreteSteps, "props.knobNumSteps", "props.slider.tooltip.numSteps", 1, 3, "0123456789",
                false);
    AddBooleanRow (rows, idIsVertical, "props.isVertical", "props.slider.tooltip.isVertical");
    AddBooleanRow (rows, customComponentSizes, "props.customCompSizes", "props.slider.customCompSizes");

    // These three rows exist just while custom sizes are on, which is why a change of that switch
    // has to rebuild the panel.
    if ((bool) controlTree.getProperty (customComponentSizes, false))
    {
        AddTextRow (rows, trackWidth, "props.trackWidth", "props.slider.tooltip.trackWidth", 1, 4, "0123456789", false);
        AddTextRow (rows, thumbWidth, "props.thumbWidth", "props.slider.tooltip.thumbWidth", 1, 4, "0123456789", false);
        AddTextRow (rows, thumbHeight, "props.thumbHeight", "props.slider.tooltip.thumbHeight", 1, 4, "0123456789",
                    false);
    }

    AddCustomSkewPropertiesToPropertyPanel (rows);

    // The minimum end is the bottom of a vertical slider and the left of a horizontal one, so the
    // labels of both blank pixel rows depend on the orientation.
    auto vertical = (bool) controlTree.getProperty (idIsVertical, true);
    AddTextRow (rows, extraBlankPixelsMinEnd, vertical ? "slider.blankPixelsBottom" : "Blank Pixels at Left",
                vertical ? "slider.tooltip.blankPixelsBottom" : "slider.tooltip.blankPixelsLeft", 1, 2, "0123456789",
                false);
    AddTextRow (rows, extraBlankPixelsMaxEnd, vertical ? "slider.blankPixelsTop" : "slider.blankPixelsRight",
                vertical ? "slider.tooltip.blankPixelsTop" : "slider.tooltip.blankPixelsRight", 1, 2, "0123456789",
                false);
    AddBasicComponentPropertiesToPropertyPanel (rows, kRowNotes);
    panel->addSection (GetControlTypeName(), rows);
}

//==============================================================================
bool CEditableSlider::HandlePropertyPanelValueTreePropertyChange (const juce::Identifier& key)
{
    // The control is writing into the panel's tree itself, as with the recentred midpoint below.
    // Claiming the key as handled keeps that write from becoming an edit with its own undo step.
    if (panelEchoGuard)
        return true;

    if (CEditableContinuousControl::HandlePropertyPanelValueTreePropertyChange (key))
    {
        // Without custom sizes, track and thumb are derived again from the new size.
        if ((key == idWidth || key == idHeight) && ! (bool) controlTree.getProperty (customComponentSizes, false))
            SetDefaultCustomComponentSizes (SizeUndoManager());

        return true;
    }

    auto* edit = FindSliderEdit (key);

    if (edit == nullptr)
        return false;

    auto text = propertyPanelTree.getProperty (key).toString();
    // Puts the old value back and warns the user unless undo is suspended. It returns true because
    // a refused edit has still been dealt with.
    auto reject = [this, &key] (const char* title, const char* body)
    {
        PutBack (key);

        if (! IsUndoSuspended())
            ShowWarning (title, juce::translate (body));

        return true;
    };

    // Orientation does its own writing and recording, so it must leave before the general write
    // further down.
    if (key == idIsVertical)
        return ApplyOrientationChange();

    // This checks the form of the number alone. Whether minimum, default and maximum are in order
    // is tested in UpdateDesignModeSliderDisplaySettings.
    if ((key == minValueString || key == maxValueString || key == defaultValueString) && ! StringIsNumber (text))
        return reject ("invalid slider value title", "invalid slider value body");

    if (key == numDiscreteSteps && ! IsValidNumberOfKnobSteps (text))
        return reject ("invalid slider steps title", "invalid slider steps body");

    if (key == rangeType)
    {
        // A midpoint range needs a midpoint inside the range; the recentred one joins the step.
        juce::String newMidpoint;

        if (ControlCode::ReadInt (propertyPanelTree.getProperty (key)) == kRangeMidpoint)
        {
            auto m = ControlCode::DoubleOf (controlTree, customSkewMidpoint);
            auto lo = ControlCode::DoubleOf (controlTree, minValueString);
            auto hi = ControlCode::DoubleOf (controlTree, maxValueString);

            // A midpoint lying on either end counts as outside. With a range of 0 to 100 and a
            // midpoint of 100, the new one is (0 + 100) * 0.5 = 50, written with one decimal.
            if (m <= lo || m >= hi)
                newMidpoint = ControlCode::FixedNumber ((lo + hi) * 0.5, 1);
        }

        auto writeMidpoint = [this, &newMidpoint]
        {
            if (newMidpoint.isEmpty())
                return;

            controlTree.setProperty (customSkewMidpoint, newMidpoint, GetUndoManager (false));
            // The guard makes the handler return at its first test when the panel's tree reports
            // this write.
            const juce::ScopedValueSetter<bool> echo (panelEchoGuard, true);
            propertyPanelTree.setProperty (customSkewMidpoint, newMidpoint, nullptr);
        };

        if (IsUndoSuspended())
        {
            // With undo suspended both values are written plainly, and the other selected controls
            // are not told.
            controlTree.setProperty (key, propertyPanelTree.getProperty (key), nullptr);
            writeMidpoint();
        }
        else
        {
            // The range type is recorded first and the midpoint added after it, so that a single
            // undo takes back both.
            GenerateUndoEvent (key, GenerateUndoString (edit->undoKey),
                               propertyPanelTree.getPropertyAsValue (key, nullptr), true);
            writeMidpoint();
            // The other selected controls receive the range type without the midpoint, which was
            // worked out from this slider's own limits.
            auto value = controlTree.getProperty (key);
            CallListeners ([this, &key, &value] (CEditableControl::Listener& l)
                           { l.ChangePropertyForSelectedControls (this, key, value); });
        }

        TellSliderSettingChanged();
        sendActionMessage ("update prop panel");
        UpdateDesignModeSliderDisplaySettings();
        return true;
    }

    // Comes before the steps below, because they read the new value from the control tree.
    WriteEditWithUndo (key, edit->undoKey);
    TellSliderSettingChanged();

    if (key == customComponentSizes)
    {
        // Sizes below 1 mean that none have been chosen yet, as with the zeros CopyValuesFromTree
        // fills in. They are replaced by the natural sizes before the rows show them.
        if (ControlCode::IntOf (controlTree, trackWidth) < 1 || ControlCode::IntOf (controlTree, thumbWidth) < 1 ||
            ControlCode::IntOf (controlTree, thumbHeight) < 1)
            SetDefaultCustomComponentSizes (SizeUndoManager());

        sendActionMessage ("update prop panel");
    }

    if (AffectsDisplay (key))
        UpdateDesignModeSliderDisplaySettings();

    return true;
}

bool CEditableSlider::ApplyOrientationChange()
{
    auto vertical = (bool) propertyPanelTree.getProperty (idIsVertical);

    // Going on without a real change would swap width and height of a slider that already lies the
    // right way.
    if (vertical == isVertical())
    {
        PutBack (idIsVertical);
        return true;
    }

    // Both values are read before the writes below, which put each into the other's place: a thumb
    // of 20 by 40 becomes 40 by 20.
    auto oldThumbWidth = controlTree.getProperty (thumbWidth);
    auto oldThumbHeight = controlTree.getProperty (thumbHeight);
    // When this is false, undo stays null and the tree writes below go unrecorded.
    auto recording = ! IsUndoSuspended() && GetUndoManager (false) != nullptr;

    // The orientation, the swapped size and thumb and the orientation's skin are one undo step,
    // so that undo brings back the slider as it was.
    std::unique_ptr<ScopedTransactionGroup> oneStep;
    juce::UndoManager* undo = nullptr;

    if (recording)
    {
        GenerateUndoEvent (idIsVertical, GenerateUndoString ("slider.orient"),
                           propertyPanelTree.getPropertyAsValue (idIsVertical, nullptr), true);
        // Other selected controls are sent the orientation alone, not this slider's size, thumb or
        // skin.
        auto value = controlTree.getProperty (idIsVertical);
        CallListeners ([this, &value] (CEditableControl::Listener& l)
                       { l.ChangePropertyForSelectedControls (this, idIsVertical, value); });
        oneStep = std::make_unique<ScopedTransactionGroup> (globalsServer);
        undo = GetUndoManager (false);
    }
    else
    {
        controlTree.setProperty (idIsVertical, vertical, nullptr);
    }

    // Must come before the skin lines, because GetDefaultSkinID answers for the style the runtime
    // slider has at that moment.
    SetOrientation (vertical);

    // Turns 50 by 100 into 100 by 50, except while a project opens, when the size is left as it
    // is.
    if (globalsServer == nullptr || ! globalsServer->isOpeningProject)
        SetDimensions (getHeight(), getWidth(), undo, false);

    controlTree.setProperty (thumbWidth, oldThumbHeight, undo);
    controlTree.setProperty (thumbHeight, oldThumbWidth, undo);
    // A skin picked for the old orientation is not kept: the default skin of the new one goes into
    // both the control tree and the panel's tree.
    controlTree.setProperty (CEditableControl::skin, GetDefaultSkinID(), undo);
    propertyPanelTree.setProperty (CEditableControl::skin, GetDefaultSkinID(), nullptr);

    // Without custom sizes the swapped thumb is replaced by values derived from the handle picture
    // and the new size, within the same undo step.
    if (! (bool) controlTree.getProperty (customComponentSizes, false))
        SetDefaultCustomComponentSizes (recording ? undo : nullptr);

    // Closes the group once its parts are written and before the listeners hear of the change.
    oneStep.reset();
    TellSliderSettingChanged();
    sendActionMessage ("update prop panel");
    UpdateDesignModeSliderDisplaySettings();
    return true;
}

void CEditableSlider::HandleSecondarySelectionPropertyChange (const CEditableControl* source,
                                                              const juce::Identifier& key, const juce::var& value)
{
    CEditableControl::HandleSecondarySelectionPropertyChange (source, key, value);

    // The range type arrived from another selected slider, and the rows of this one have to be
    // rebuilt for it as well.
    if (key == rangeType)
        sendActionMessage ("update prop panel");
}

void CEditableSlider::ResetPropertyPaneValueTreeToValueTree (juce::ValueTree& source, const juce::Identifier& key)
{
    // An undone or redone orientation change: the size, thumb and skin come back with their own
    // records; the runtime slider's style follows the tree here.
    if (key == idIsVertical)
        SetOrientation ((bool) controlTree.getProperty (idIsVertical, true));

    CEditableContinuousControl::ResetPropertyPaneValueTreeToValueTree (source, key);

    // This also runs during undo and redo, where SizeUndoManager returns null so that the derived
    // sizes are not recorded again.
    if ((key == idWidth || key == idHeight || key == idIsVertical) &&
        ! (bool) controlTree.getProperty (customComponentSizes, false))
        SetDefaultCustomComponentSizes (SizeUndoManager());

    // These keys decide which rows are shown or how they are labelled, so changing the values in
    // the existing rows is not enough.
    if (key == customComponentSizes || key == rangeType || key == idIsVertical)
        sendActionMessage ("update prop panel");
}

void CEditableSlider::SendPropertyChangedNotification (const juce::Identifier& key)
{
    // The slider's own properties go out under one common text; others keep the base class's
    // notification.
    if (FindSliderEdit (key) != nullptr)
        TellSliderSettingChanged();
    else
        CEditableContinuousControl::SendPropertyChangedNotification (key);

    if (AffectsDisplay (key))
        UpdateDesignModeSliderDisplaySettings();
}

void CEditableSlider::CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo)
{
    CEditableContinuousControl::CopyValuesFromTree (saved, undo);
    SetOrientation ((bool) saved.getProperty (idIsVertical, false));

    if (! saved.hasProperty (numDiscreteSteps))
        controlTree.setProperty (numDiscreteSteps, 0, undo);

    if (! saved.hasProperty (displayValueInPercent))
        controlTree.setProperty (displayValueInPercent, false, undo);

    if (! saved.hasProperty (customComponentSizes))
        controlTree.setProperty (customComponentSizes, false, nullptr);

    // A size of 0 stands for "not chosen yet" and is replaced once custom sizes are switched on.
    for (auto* key : { &trackWidth, &thumbWidth, &thumbHeight })
        if (! saved.hasProperty (*key))
            controlTree.setProperty (*key, 0, nullptr);

    // Applied once at the end, when the stored values and the substitutes for missing ones are in
    // the tree.
    UpdateDesignModeSliderDisplaySettings();
}

//==============================================================================
void CEditableSlider::SetDefaultCustomComponentSizes (juce::UndoManager* undo)
{
    // The main picture wins, and the low quality bounds stand in when there is none.
    auto handle = handleImage.bHasMainSet ? handleImage.mainBounds : handleImage.lowQualityBounds;
    controlTree.setProperty (thumbWidth, handle.getWidth(), undo);
    controlTree.setProperty (thumbHeight, handle.getHeight(), undo);
    // Measures across the travel: the width of a vertical slider, the height of a horizontal one.
    // The orientation comes from the tree here, so it has to be written there before this call.
    auto cross = (bool) controlTree.getProperty (idIsVertical, true) ? getWidth() : getHeight();
    // The track gets at least 8 pixels: a slider 5 wide yields 8, one 50 wide yields 50.
    controlTree.setProperty (trackWidth, juce::jmax (8, cross), undo);
}

void CEditableSlider::SetTrackWidth (int width)
{
    // A width equal to the cross extent counts as natural if there is a track picture; the custom
    // flag is then cleared and the stored size is 0. Without a picture even that width is kept as
    // a custom size.
    auto natural = width == GetCrossExtent() && (HasPicture (trackBackImage) || HasPicture (trackFilledImage));
    hasCustomTrackSize = ! natural;
    trackSize = natural ? 0 : width;
    resized();
}

void CEditableSlider::SetThumbSize (int width, int height)
{
    // Natural means exactly the size of the main handle picture. A size taken from the low quality
    // picture alone is therefore stored as a custom one.
    auto natural = handleImage.bHasMainSet && width == handleImage.mainBounds.getWidth() &&
                   height == handleImage.mainBounds.getHeight();
    hasCustomHandleSize = ! natural;
    handleWidth = natural ? 0 : width;
    handleHeight = natural ? 0 : height;
    resized();
}

void CEditableSlider::UpdateDesignModeSliderDisplaySettings()
{
    auto lo = ControlCode::DoubleOf (controlTree, minValueString);
    auto hi = ControlCode::DoubleOf (controlTree, maxValueString);
    auto def = ControlCode::DoubleOf (controlTree, defaultValueString);

    // Values out of order leave the canvas as it was. A minimum of 50 entered over a maximum of 20
    // stays in the tree, and the display follows once the three values fit together.
    if (def > hi || lo > hi || def < lo)
        return;

    // A range of one value has no travel: the slider keeps its range.
    if (hi > lo)
    {
        // The range goes first because JUCE clips a value to the current range. The step count is
        // turned into the interval between stops.
        setRange (lo, hi, KorvaleKnob::IntervalForSteps (lo, hi, ControlCode::IntOf (controlTree, numDiscreteSteps)));
        // No notification is sent, so showing the default does not look like a user moving the
        // slider.
        setValue (def, juce::dontSendNotification);
    }

    if ((bool) controlTree.getProperty (customComponentSizes, false))
    {
        SetTrackWidth (ControlCode::IntOf (controlTree, trackWidth));
        SetThumbSize (ControlCode::IntOf (controlTree, thumbWidth), ControlCode::IntOf (controlTree, thumbHeight));
    }
    else
    {
        // Passing the cross extent lets SetTrackWidth fall back on the natural track when a
        // picture exists.
        SetTrackWidth (GetCrossExtent());

        // Without a handle picture there is no natural size, and the thumb settings stay
        // untouched.
        if (HasPicture (handleImage))
        {
            auto handle = handleImage.bHasMainSet ? handleImage.mainBounds : handleImage.lowQualityBounds;
            SetThumbSize (handle.getWidth(), handle.getHeight());
        }
    }

    // Negative margins are raised to 0 at both ends.
    minBlankPixels = juce::jmax (0, ControlCode::IntOf (controlTree, extraBlankPixelsMinEnd));
    maxBlankPixels = juce::jmax (0, ControlCode::IntOf (controlTree, extraBlankPixelsMaxEnd));

    if (hi > lo)
        UpdateDesignModeDisplaySettings (*this);

    repaint();
}

//==============================================================================
juce::String CEditableSlider::GenerateNewStatement() const
{
    juce::String low, high, centre;
    // Supplies the three numbers as text, so the statement does not use the raw strings of the
    // tree.
    ValidateMinMaxDefaultValues (low, high, centre);
    return ControlCode::FillNames (
        "%VARIABLE_NAME% = new KorvaleSlider( \"%NAME%\", \"%DISPLAY_NAME%\", this, %VERTICAL%, %MIN%, %MAX%, "
        "%DEFAULT%, %NUMSTOPS% );",
        *this,
        { { "%VERTICAL%", ControlCode::BoolText (controlTree.getProperty (idIsVertical, true)) },
          { "%MIN%", low },
          { "%MAX%", high },
          { "%DEFAULT%", centre },
          { "%NUMSTOPS%", ControlCode::IntText (ControlCode::IntOf (controlTree, numDiscreteSteps)) } });
}

int CEditableSlider::AddCustomInitializationCodeToEditor (CCodeEditor* editor, int line)
{
    using namespace ControlCode;

    // Handing the line back unchanged lets a caller carry on from the same place.
    if (editor == nullptr || line < 0)
        return line;

    auto named = [this] (const char* lineTemplate) { return WithVariableName (lineTemplate, *this); };
    auto& keys = CodeLineKeys();
    std::vector<TCodeLine> lines;

    // Blank units write no line at all. The text is escaped because a quotation mark in it would
    // end the Java string early.
    if (auto unitsText = controlTree.getProperty (units).toString().trim(); unitsText.isNotEmpty())
        lines.push_back ({ keys[0], WithVariableName ("%VARIABLE_NAME%.SetUnits( \"%UNITS%\" );", *this,
                                                      { { "%UNITS%", EscapeJavaStringText (unitsText) } }) });

    // Of the six lines this method can write itself, this is the one that does not depend on a
    // setting.
    lines.push_back (
        { keys[1], WithVariableName (
                       "%VARIABLE_NAME%.DisplayValueInPercent( %DISPLAY_PCT% );", *this,
                       { { "%DISPLAY_PCT%", BoolText (controlTree.getProperty (displayValueInPercent, false)) } }) });

    // A count of 0 writes no line, so setting it back to 0 removes the old line: the update
    // deletes by key and then finds nothing to add.
    if (auto pixels = IntOf (controlTree, extraBlankPixelsMinEnd); pixels >= 1)
        lines.push_back (
            { keys[2], named ("%VARIABLE_NAME%.SetRangeMinBlankPixels( %NP% );").replace ("%NP%", IntText (pixels)) });

    if (auto pixels = IntOf (controlTree, extraBlankPixelsMaxEnd); pixels >= 1)
        lines.push_back (
            { keys[3], named ("%VARIABLE_NAME%.SetRangeMaxBlankPixels( %NP% );").replace ("%NP%", IntText (pixels)) });

    // Track and thumb lines appear together or not at all, governed by the same switch as their
    // property rows.
    if ((bool) controlTree.getProperty (customComponentSizes, false))
    {
        lines.push_back ({ keys[4], named ("%VARIABLE_NAME%.SetTrackSize( %SIZE% );")
                                        .replace ("%SIZE%", IntText (IntOf (controlTree, trackWidth))) });
        lines.push_back ({ keys[5], named ("%VARIABLE_NAME%.SetSliderSize( %WIDTH%, %HEIGHT% );")
                                        .replace ("%WIDTH%", IntText (IntOf (controlTree, thumbWidth)))
                                        .replace ("%HEIGHT%", IntText (IntOf (controlTree, thumbHeight))) });
    }

    // The base class continues at the line WriteLines returns, so its own lines follow these.
    line = WriteLines (*this, editor, line, lines);
    return CEditableContinuousControl::AddCustomInitializationCodeToEditor (editor, line);
}

void CEditableSlider::UpdateCustomInitializationCode (CCodeEditor* editor, bool)
{
    if (editor == nullptr)
        return;

    // The block goes back where its first line stood.
    auto start = -1;

    // Several lines are optional, so no single key can mark the start. The smallest line number
    // found is used: results of 14, -1 and 12 give 12.
    for (auto& key : CodeLineKeys())
    {
        auto index = globalsServer != nullptr ? globalsServer->GetSourceCodeLineNumberForControl (this, key) : -1;

        if (index >= 0)
            start = start < 0 ? index : juce::jmin (start, index);
    }

    // None of the keys was found, so the block goes to the general starting place for this
    // control.
    if (start < 0)
        start = GetLineNumberWhereCustomInitializationCodeShouldStart();

    // Removal waits until the start is known. When it came from the search, it is the topmost of
    // the lines found, so deleting those below does not shift it.
    ControlCode::RemoveLines (*this, editor, CodeLineKeys());

    // If there is still no valid line, nothing is inserted.
    if (start >= 0)
        AddCustomInitializationCodeToEditor (editor, start);
}
