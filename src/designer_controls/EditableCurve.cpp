/*
 * Implements the designer's editable curve: its stored properties, panel rows, mouse handling and
 * the Java initialisation code generated for it. controlTree holds the committed values and
 * propertyPanelTree the values being edited. A panel edit is checked, written to controlTree with
 * undo, and then copied by UpdateDesignPaneCurveControl into the fields the inherited curve draws
 * from; a drag on the curve goes the other way, from those fields into the trees. Static tables of
 * properties and colour groups drive the defaults, undo names, rows and code lines, so these stay
 * in step only if the tables are complete.
 */
#include "EditableCurve.h"
#include "ControlCodeFormat.h"
#include "code_editor/CodeEditor.h"
#include "designer_ui/ChoicePropertyComponent.h"
#include "designer_ui/PropertyPanel.h"
#include "host_ui/DialogLayer.h"

// The stored key is made from the member name, so idMinValue becomes "CEditableCurve.idMinValue".
// Renaming a member changes the key, and values saved under the old one are no longer found.
#define CURVE_ID(name) const juce::Identifier CEditableCurve::name ("CEditableCurve." #name);
CURVE_ID (idBackgroundColor)
CURVE_ID (idBorderColor)
CURVE_ID (idCurveColor)
CURVE_ID (idDottedLineColor)
CURVE_ID (idCurveThickness)
CURVE_ID (idBorderThickness)
CURVE_ID (idMinValue)
CURVE_ID (idMaxValue)
CURVE_ID (idStartValue)
CURVE_ID (idEndValue)
CURVE_ID (idControlValueX)
CURVE_ID (idControlValueY)
CURVE_ID (idControlValue2X)
CURVE_ID (idControlValue2Y)
CURVE_ID (idCurveType)
CURVE_ID (idIsEditable)
CURVE_ID (idControlPt1EditType)
CURVE_ID (idIsHorizontal)
CURVE_ID (idHasRoundedCorners)
CURVE_ID (idUseCustomStateCurveColors)
CURVE_ID (idUseCustomStateBackgroundColors)
CURVE_ID (idUseCustomStateBorderColors)
CURVE_ID (idUseCustomStateDottedLineColors)
CURVE_ID (idCurveColorNormalState)
CURVE_ID (idCurveColorHoverState)
CURVE_ID (idCurveColorPushedState)
CURVE_ID (idCurveColorDisabledState)
CURVE_ID (idBGColorNormalState)
CURVE_ID (idBGColorHoverState)
CURVE_ID (idBGColorPushedState)
CURVE_ID (idBGColorDisabledState)
CURVE_ID (idBorderColorNormalState)
CURVE_ID (idBorderColorHoverState)
CURVE_ID (idBorderColorPushedState)
CURVE_ID (idBorderColorDisabledState)
CURVE_ID (idDottedLineColorNormalState)
CURVE_ID (idDottedLineColorHoverState)
CURVE_ID (idDottedLineColorPushedState)
CURVE_ID (idDottedLineColorDisabledState)
#undef CURVE_ID

namespace
{
using Curve = CEditableCurve;

/** The control points are stored as the single-precision 0.2. */
const double defaultControlValue = (double) 0.2f;

/** One curve property: the value a new curve gets, the value a stored tree that lacks it gets,
    and the key of its undo name. */
struct TCurveProperty
{
    // A pointer, so the table refers to the static identifiers and does not copy them.
    const juce::Identifier* id;
    juce::var newValue, missingValue;
    // Also serves as the mark of a known property: UndoKeyOf returns this text, and
    // HandlePropertyPanelValueTreePropertyChange turns away keys for which it gets an empty one.
    const char* undoKey;
};

// clang-format off
const std::vector<TCurveProperty>& CurveProperties()
{
    // A property missing here gets no initial value, is not filled in on load, has no undo name
    // and has its panel edits declined. Colours are hex text with alpha first. Built on first use,
    // after which the table is constant.
    static const std::vector<TCurveProperty> properties = {
        { &Curve::idBackgroundColor,                 "ff2d3741",          "ff2d3741",          "curve.bgColor" },
        { &Curve::idBorderColor,                     "ff000000",          "ff000000",          "curve.borderColor" },
        { &Curve::idCurveColor,                      "ffff8080",          "ffff8080",          "curve.curveColor" },
        { &Curve::idDottedLineColor,                 "ff808080",          "ff808080",          "curve.dottedLineColor" },
        { &Curve::idCurveThickness,                  1.5,                 1.5,                 "curve.curveThickness" },
        { &Curve::idBorderThickness,                 1.0,                 1.0,                 "curve.borderThickness" },
        { &Curve::idMinValue,                        0.0,                 0.0,                 "curve.minValue" },
        { &Curve::idMaxValue,                        1.0,                 1.0,                 "curve.maxValue" },
        { &Curve::idStartValue,                      0.0,                 0.0,                 "curve.startValue" },
        { &Curve::idEndValue,                        1.0,                 1.0,                 "curve.endValue" },
        { &Curve::idControlValueX,                   defaultControlValue, defaultControlValue, "curve.curveValue" },
        { &Curve::idControlValueY,                   defaultControlValue, defaultControlValue, "curve.controlPt1" },
        { &Curve::idControlValue2X,                  defaultControlValue, defaultControlValue, "curve.controlPt2" },
        { &Curve::idControlValue2Y,                  defaultControlValue, defaultControlValue, "curve.controlPt2" },
        { &Curve::idCurveType,                       1,                   1,                   "curve.type" },
        { &Curve::idIsEditable,                      true,                true,                "curve.editable" },
        { &Curve::idControlPt1EditType,              0,                   0,                   "curve.ctrlY.editable" },
        { &Curve::idIsHorizontal,                    true,                true,                "curve.horizontal" },
        { &Curve::idHasRoundedCorners,               true,                true,                "curve.roundedCorners" },
        { &Curve::idUseCustomStateCurveColors,       false,               false,               "curve.useCustomStateCurveColors" },
        { &Curve::idUseCustomStateBackgroundColors,  false,               false,               "curve.useCustomStateBackgroundColors" },
        { &Curve::idUseCustomStateBorderColors,      false,               false,               "curve.useCustomStateBorderColors" },
        { &Curve::idUseCustomStateDottedLineColors,  false,               false,               "curve.useCustomStateDottedLineColors" },
        { &Curve::idCurveColorNormalState,           "ffff8080",          "ffff8080",          "curve.curveColorNormalState" },
        { &Curve::idCurveColorHoverState,            "ffff8080",          "ffff8080",          "curve.curveColorHoverState" },
        { &Curve::idCurveColorPushedState,           "ffff8080",          "ffff8080",          "curve.curveColorPushedState" },
        { &Curve::idCurveColorDisabledState,         "ffff8080",          "ffff8080",          "curve.curveColorDisabledState" },
        { &Curve::idBGColorNormalState,              "ff2d3741",          "ff2d3741",          "curve.bgColorNormalState" },
        { &Curve::idBGColorHoverState,               "ff2d3741",          "ff2d3741",          "curve.bgColorHoverState" },
        { &Curve::idBGColorPushedState,              "ff2d3741",          "ff2d3741",          "curve.bgColorPushedState" },
        { &Curve::idBGColorDisabledState,            "ff2d3741",          "ff2d3741",          "curve.bgColorDisabledState" },
        // A new curve's state borders start as its background; a stored one lacking them reads black.
        { &Curve::idBorderColorNormalState,          "ff2d3741",          "ff000000",          "curve.borderColorNormalState" },
        { &Curve::idBorderColorHoverState,           "ff2d3741",          "ff000000",          "curve.borderColorHoverState" },
        { &Curve::idBorderColorPushedState,          "ff2d3741",          "ff000000",          "curve.borderColorPushedState" },
        { &Curve::idBorderColorDisabledState,        "ff2d3741",          "ff000000",          "curve.borderColorDisabledState" },
        { &Curve::idDottedLineColorNormalState,      "ff808080",          "ff808080",          "curve.dottedLineColorNormalState" },
        { &Curve::idDottedLineColorHoverState,       "ff808080",          "ff808080",          "curve.dottedLineColorHoverState" },
        { &Curve::idDottedLineColorPushedState,      "ff808080",          "ff808080",          "curve.dottedLineColorPushedState" },
        { &Curve::idDottedLineColorDisabledState,    "ff808080",          "ff808080",          "curve.dottedLineColorDisabledState" },
    };
    return properties;
}
// clang-format on

/** A colour group: its flag, its all-states colour, its four state colours, and how Java sets it. */
struct TColourGroup
{
    // The four states stand in the order normal, hover, pushed, disabled. The same index is used
    // for stateKeys, mouseStates, the panel labels and the colour arrays of the curve, so the
    // order must be the same in all of them.
    const juce::Identifier *flag, *allStates, *states[4];
    // The name of the Java setter, used for both the all-states line and the four state lines;
    // only the mouse state argument differs.
    const char* method;
    const char* allStatesKey;
    // Names the generated lines, so that a line can be found in the source again and removed.
    const char* stateKeys[4];
};

// The all-states lines start with the background, the per-state groups with the curve.
const TColourGroup backgroundGroup = { &Curve::idUseCustomStateBackgroundColors,
                                       &Curve::idBackgroundColor,
                                       { &Curve::idBGColorNormalState, &Curve::idBGColorHoverState,
                                         &Curve::idBGColorPushedState, &Curve::idBGColorDisabledState },
                                       "SetBackgroundColor",
                                       "curve.setBGColor",
                                       { "curve.setBGColorNormalState", "curve.setBGColorHoverState",
                                         "curve.setBGColorPushedState", "curve.setBGColorDisabledState" } };

// Only addresses are stored in these groups, so they do not depend on the identifiers having been
// constructed first. Code elsewhere tells groups apart by comparing addresses, so they must not be
// copied.
const TColourGroup curveGroup = { &Curve::idUseCustomStateCurveColors,
                                  &Curve::idCurveColor,
                                  { &Curve::idCurveColorNormalState, &Curve::idCurveColorHoverState,
                                    &Curve::idCurveColorPushedState, &Curve::idCurveColorDisabledState },
                                  "SetCurveColor",
                                  "curve.setCurveColor",
                                  { "curve.setCurveColorNormalState", "curve.setCurveColorHoverState",
                                    "curve.setCurveColorPushedState", "curve.setCurveColorDisabledState" } };

const TColourGroup borderGroup = { &Curve::idUseCustomStateBorderColors,
                                   &Curve::idBorderColor,
                                   { &Curve::idBorderColorNormalState, &Curve::idBorderColorHoverState,
                                     &Curve::idBorderColorPushedState, &Curve::idBorderColorDisabledState },
                                   "SetBorderColor",
                                   "curve.setBorderColor",
                                   { "curve.setBorderColorNormalState", "curve.setBorderColorHoverState",
                                     "curve.setBorderColorPushedState", "curve.setBorderColorDisabledState" } };

const TColourGroup dottedLineGroup = { &Curve::idUseCustomStateDottedLineColors,
                                       &Curve::idDottedLineColor,
                                       { &Curve::idDottedLineColorNormalState, &Curve::idDottedLineColorHoverState,
                                         &Curve::idDottedLineColorPushedState, &Curve::idDottedLineColorDisabledState },
                                       "SetDottedLineColor",
                                       "curve.setDottedLineColor",
                                       { "curve.setDottedLineColorNormalState", "curve.setDottedLineColorHoverState",
                                         "curve.setDottedLineColorPushedState",
                                         "curve.setDottedLineColorDisabledState" } };

// Indexed like TColourGroup::states: state 2 pairs the pushed colour with
// "KorvaleCurve.MouseState.Pushed".
const char* const mouseStates[] = { "KorvaleCurve.MouseState.Normal", "KorvaleCurve.MouseState.Hover",
                                    "KorvaleCurve.MouseState.Pushed", "KorvaleCurve.MouseState.Disabled" };

/** The identifiers whose change decides which rows show. */
bool IsInRebuildSet (const juce::Identifier& key)
{
    // The four flags add or remove state colour rows, the curve type brings in the second control
    // point, the edit type hides a mirrored coordinate, and the editable and background flags
    // affect several rows. The horizontal flag is here because it changes the labels of the start
    // and end rows.
    for (auto* id : { &Curve::idUseCustomStateCurveColors, &Curve::idUseCustomStateBackgroundColors,
                      &Curve::idUseCustomStateBorderColors, &Curve::idUseCustomStateDottedLineColors,
                      &Curve::idIsHorizontal, &Curve::idCurveType, &Curve::idIsEditable, &Curve::idControlPt1EditType,
                      &CEditableControl::idIsBackgroundObject })
        if (key == *id)
            return true;

    return false;
}

/** Every number of the curve is used in single precision. */
float CurveFloat (const juce::ValueTree& tree, const juce::Identifier& key)
{
    // Narrowing both sides the same way keeps comparisons fair. A 0.2 typed as a double and one
    // stored from a float differ as doubles but are equal once both are floats.
    return (float) ControlCode::DoubleOf (tree, key);
}

/** The Java block's keys in the order a damaged block is removed key by key. */
juce::StringArray CurveCodeKeys()
{
    // Has to name every line that AddCustomInitializationCodeToEditor can write. A key left out
    // here would leave its line behind when the block is removed key by key.
    juce::StringArray keys{ "curve.setRange",           "curve.setStartValue",      "curve.setEndValue",
                            "curve.setCtrlPt1",         "curve.setCtrlPt2",         "curve.setCurveThickness",
                            "curve.setBorderThickness", "curve.setBGColor",         "curve.setCurveColor",
                            "curve.setBorderColor",     "curve.setDottedLineColor", "curve.setEditable",
                            "curve.setHorizontal",      "curve.roundedCorners",     "curve.curveType",
                            "curve.curveEditType" };

    // The state keys are listed whether or not their flags are set, since the flags may have
    // changed after the code was written. With the 16 above this makes 32 keys.
    for (auto* group : { &curveGroup, &backgroundGroup, &borderGroup, &dottedLineGroup })
        for (auto* key : group->stateKeys)
            keys.add (key);

    return keys;
}
} // namespace

//==============================================================================
CEditableCurve::CEditableCurve (CGlobalsServer* server)
    : CRoutedControl (server, kControlTypeCurve, server != nullptr ? server->GetKorvaleObjectStuff() : nullptr)
{
    // The skin set-up is followed by the curve's own default size, so the size set here is the one
    // a new curve ends up with.
    DoSkinInitialization (50, 50, false);
    setSize (defaultWidth, defaultHeight);
    // The curve takes mouse clicks itself and lets none through to child components.
    setInterceptsMouseClicks (true, false);

    // Written without an undo manager, so creating a curve does not leave one undo step per
    // property.
    for (auto& property : CurveProperties())
        controlTree.setProperty (*property.id, property.newValue, nullptr);

    controlTree.setProperty (lockAspectRatio, false, nullptr);
    // Needs the defaults in controlTree, so it must follow the loop above.
    UpdateDesignPaneCurveControl();

    // Each colour property gets a new random id for its panel row: 4 all-states colours here and
    // 16 state colours below. The ids last as long as the control, so rows rebuilt later still
    // match their entries.
    for (auto* group : { &backgroundGroup, &borderGroup, &curveGroup, &dottedLineGroup })
        colorCombos.add ({ juce::Uuid(), *group->allStates, UndoKeyOf (*group->allStates) });

    for (auto* group : { &curveGroup, &backgroundGroup, &borderGroup, &dottedLineGroup })
        for (auto* state : group->states)
            colorCombos.add ({ juce::Uuid(), *state, UndoKeyOf (*state) });

    startHandleEnabled = endHandleEnabled = hoverHitTestAlways = true;
    // Comes last, when controlTree already holds the full set of curve properties.
    InitializePropertyPanelValueTree();
}

//==============================================================================
void CEditableCurve::UpdateDesignPaneCurveControl()
{
    // Set while OnValueChangedViaDrag has stored only one of a point's two coordinates. A reload
    // at that moment would overwrite the other coordinate with its old value.
    if (suspendDesignPaneUpdates)
        return;

    auto& tree = controlTree;

    // First of two colour passes: the all-states colour fills all four slots, and the loop at the
    // end replaces them for groups whose flag is set. The order matters, as the reverse would wipe
    // out the state colours.
    for (auto* group : { &backgroundGroup, &borderGroup, &curveGroup, &dottedLineGroup })
    {
        auto colour = ControlCode::ColourOf (tree, *group->allStates);
        auto* colours = group == &backgroundGroup ? backgroundColours
                        : group == &borderGroup   ? borderColours
                        : group == &curveGroup    ? curveColours
                                                  : dottedLineColours;
        std::fill (colours, colours + 4, colour);
    }

    // Sorted, so that rangeMinimum is never above rangeMaximum even if a stored tree has the two
    // the wrong way round.
    auto a = CurveFloat (tree, idMinValue), b = CurveFloat (tree, idMaxValue);
    rangeMinimum = juce::jmin (a, b);
    rangeMaximum = juce::jmax (a, b);

    for (auto* v : { &startValue, &endValue, &controlPoint1.x, &controlPoint1.y, &controlPoint2.x, &controlPoint2.y })
        *v = juce::jlimit (rangeMinimum, rangeMaximum, *v);

    startValue = CurveFloat (tree, idStartValue);
    defaultControlPointValue = CurveFloat (tree, idControlValueX);
    endValue = CurveFloat (tree, idEndValue);
    repaint();

    // Only 0 means cubic; any other number, including an unknown one from a stored tree, is
    // treated as quadratic.
    curveType = ControlCode::IntOf (tree, idCurveType) == 0 ? 0 : 1;
    controlPoint1 = { CurveFloat (tree, idControlValueX), CurveFloat (tree, idControlValueY) };
    repaint();
    controlPoint2 = { CurveFloat (tree, idControlValue2X), CurveFloat (tree, idControlValue2Y) };
    repaint();

    borderSize = CurveFloat (tree, idBorderThickness);
    curveThickness = CurveFloat (tree, idCurveThickness);
    horizontal = (bool) tree.getProperty (idIsHorizontal, true);
    roundedCorners = (bool) tree.getProperty (idHasRoundedCorners, true);
    // JUCE only marks the area as dirty here and paints later from the message loop, so the edit
    // type and state colours set below are in place by the time the curve is drawn.
    repaint();

    auto editType = ControlCode::IntOf (tree, idControlPt1EditType);
    // Anything but 1 or 2 falls back to 0, which leaves both coordinates editable.
    controlPointEditType = editType == 1 || editType == 2 ? editType : 0;

    for (auto* group : { &curveGroup, &backgroundGroup, &borderGroup, &dottedLineGroup })
    {
        // A group without its flag keeps the single colour from the first pass. With the
        // background flag off, "ff2d3741" stays in all four slots; with it on, each slot takes its
        // own property.
        if (! (bool) tree.getProperty (*group->flag, false))
            continue;

        auto* colours = group == &backgroundGroup ? backgroundColours
                        : group == &borderGroup   ? borderColours
                        : group == &curveGroup    ? curveColours
                                                  : dottedLineColours;

        for (int state = 0; state < 4; ++state)
            colours[state] = ControlCode::ColourOf (tree, *group->states[state]);
    }
}

//==============================================================================
bool CEditableCurve::IsCurveProperty (const juce::Identifier& key) const
{
    for (auto& property : CurveProperties())
        if (*property.id == key)
            return true;

    return false;
}

juce::String CEditableCurve::UndoKeyOf (const juce::Identifier& key) const
{
    // Belongs to the base class and so is not in the table, but its edits run through the same
    // checks and commit as the curve's own.
    if (key == idIsBackgroundObject)
        return "curve.bgObject";

    for (auto& property : CurveProperties())
        if (*property.id == key)
            return property.undoKey;

    // Empty means that the key is not handled by this class.
    return {};
}

// Finds which colour property a dialog belongs to, or null for an id that is not one of this
// curve's. The pointer refers into colorCombos and is valid only while that array is left
// unchanged.
const CEditableCurve::TColorCombos* CEditableCurve::FindCombo (juce::Uuid rowId) const
{
    for (auto& combo : colorCombos)
        if (combo.dialogID == rowId)
            return &combo;

    return nullptr;
}

// Sends one general text whatever changed, so listeners cannot tell from it which property it was.
void CEditableCurve::TellCurveChanged()
{
    CallListeners ([this] (Listener& l) { l.OnPropertyChanged (this, "curve changed"); });
}

//==============================================================================
void CEditableCurve::FillPropertyPanel (CPropertyPanel* panel)
{
    if (panel == nullptr)
        return;

    TPropertyRows rows;
    auto background = (bool) controlTree.getProperty (idIsBackgroundObject, false);
    auto horizontalCurve = (bool) controlTree.getProperty (idIsHorizontal, true);
    auto editableCurve = (bool) controlTree.getProperty (idIsEditable, true);
    auto cubic = ControlCode::IntOf (controlTree, idCurveType) == 0;
    auto editType = ControlCode::IntOf (controlTree, idControlPt1EditType);

    // The allowed characters include a sign and a point, and the text is limited to ten
    // characters. The bound value is then shown with fixed places: 0.2 appears as "0.20" with two
    // places.
    auto numberRow = [&] (const juce::Identifier& key, const char* label, const char* tooltipKey, int places)
    {
        auto* row = AddTextRow (rows, key, label, tooltipKey, 1, 10, "-.0123456789", false);
        row->setText (juce::String ((double) CurveFloat (controlTree, key), places), false);

        if (places == 2)
            row->SetNumDecimalPlaces (2);
    };

    // A thickness takes three characters without a sign, so "1.5" fits and "12.5" does not. Zero
    // or less is shown as a plain "0".
    auto sizeRow = [&] (const juce::Identifier& key, const char* label, const char* tooltipKey)
    {
        auto* row = AddTextRow (rows, key, label, tooltipKey, 1, 3, ".0123456789", false);

        if (CurveFloat (controlTree, key) <= 0.0f)
            row->setText ("0", false);
    };

    // Looks up the entry for the property to get the row id that OnColorUpdate and
    // OnColorDialogClose will receive. A property without an entry in colorCombos gets no row.
    // With ownTitle the dialog is headed by the row's label, otherwise by the general colour
    // title.
    auto colourRow = [&] (const juce::Identifier& key, const char* label, const char* tooltipKey, bool ownTitle)
    {
        for (auto& combo : colorCombos)
        {
            if (combo.propertyID != key)
                continue;

            auto* row =
                new CColorChooserPropertyComponent (juce::translate (label), ControlCode::ColourOf (controlTree, key),
                                                    juce::translate (ownTitle ? label : "color dlg title"),
                                                    combo.dialogID, true, juce::translate (tooltipKey));
            row->addListener (this);
            rows.add (row);
        }
    };

    auto choiceRow = [&] (const juce::Identifier& key, const char* label, const char* tooltipKey,
                          std::initializer_list<const char*> items)
    {
        juce::StringArray texts;
        juce::Array<juce::var> values;

        for (auto* item : items)
        {
            // Taken before the text is added, so the first item stores 0, the second 1 and so on.
            // The order in which callers list the items is thus part of the stored format.
            values.add (texts.size());
            texts.add (juce::translate (item));
        }

        rows.add (new CChoicePropertyComponent (propertyPanelTree.getPropertyAsValue (key, nullptr),
                                                juce::translate (label), texts, values, juce::translate (tooltipKey)));
    };

    // A background object shows no name rows, and further down no rows for making it editable.
    if (! background)
        AddBasicComponentPropertiesToPropertyPanel (rows, kRowsNames);

    AddBooleanRow (rows, idIsBackgroundObject, "props.isBackground", "props.tooltip.isBackground");
    AddBasicComponentPropertiesToPropertyPanel (rows, kRowsPlace);
    AddBasicComponentPropertiesToPropertyPanel (rows, kRowsLocks);
    AddBooleanRow (rows, idIsHorizontal, "props.curveHorizontal", "props.tooltip.isCurveHorz");
    AddBooleanRow (rows, idHasRoundedCorners, "props.curveRoundedCorners", "props.tooltip.curve.rounded");
    // The range rows show one decimal place, the start, end and control point rows two.
    numberRow (idMinValue, "props.curveMinValue", "props.tooltip.curve.min", 1);
    numberRow (idMaxValue, "props.curveMaxValue", "props.tooltip.curve.max", 1);
    // Only the label depends on the direction; the same property is edited either way.
    numberRow (idStartValue, horizontalCurve ? "props.curveStartValue" : "props.curveVertStartValue",
               "props.tooltip.curve.start", 2);
    numberRow (idEndValue, horizontalCurve ? "props.curveEndValue" : "props.curveVertEndValue",
               "props.tooltip.curve.end", 2);
    // The order must stay cubic, then quadratic, because the position is the stored number and 0
    // is tested as cubic throughout.
    choiceRow (idCurveType, "props.curveType", "props.tooltip.curve.type", { "curve.cubic", "curve.quadratic" });

    if (! background)
        AddBooleanRow (rows, idIsEditable, "props.curveEditable", "props.tooltip.curve.editable");

    // Choosing which coordinate can be edited makes sense only if the user may drag the curve and
    // it has a single control point.
    auto editsOnePoint = ! background && editableCurve && ! cubic;

    if (editsOnePoint)
        choiceRow (idControlPt1EditType, "props.curveEditType", "props.tootlip.curve.editType",
                   { "props.curveEditType.both", "props.curveEditType.XisY", "props.curveEditType.YisX" });

    // A mirrored coordinate follows the other one and has no row of its own.
    auto mirrors = editableCurve && ! cubic;

    // With edit type 1 the X value follows Y, so only Y gets a row; with 2 it is the other way
    // round. With 0, or for a cubic curve, both are shown.
    if (! (mirrors && editType == 1))
        numberRow (idControlValueX, "props.curveXValue", "props.tooltip.curve.ctrlPt1.x", 2);

    if (! (mirrors && editType == 2))
        numberRow (idControlValueY, "props.curveYValue", "props.tooltip.curve.ctrlPt1.y", 2);

    // Only a cubic curve uses the second control point. Its values stay in the tree when the rows
    // are hidden, so switching back to cubic finds them again.
    if (cubic)
    {
        numberRow (idControlValue2X, "props.curveX2Value", "props.tooltip.curve.ctrlPt2.x", 2);
        numberRow (idControlValue2Y, "props.curveY2Value", "props.tooltip.curve.ctrlPt2.y", 2);
    }

    sizeRow (idCurveThickness, "props.curveThickness", "props.tooltip.curve.width");
    sizeRow (idBorderThickness, "props.borderWidth", "props.tooltip.curve.borderWidth");
    colourRow (idCurveColor, "props.curveColor", "props.tooltip.curve.color", false);
    colourRow (idBackgroundColor, "props.textBGColor", "props.tooltip.curve.bgColor", false);
    colourRow (idBorderColor, "props.textBorderColor", "props.tooltip.curve.borderColor", false);
    colourRow (idDottedLineColor, "props.curveBaselineColor", "props.tooltip.curve.baselineColor", false);

    // Panel texts for one colour group. The entries of labels and tooltips run parallel to the
    // group's states.
    struct TStateRows
    {
        const TColourGroup* group;
        const char* flagLabel;
        const char* flagTooltip;
        const char* labels[4];
        const char* tooltips[4];
    };

    const TStateRows stateRows[] = {
        { &curveGroup,
          "props.curveCustomCurveStateColors",
          "props.tooltip.curve.useCustomColors",
          { "props.curveColorNormalState", "props.curveColorHoverState", "props.curveColorPushedState",
            "props.curveColorDisabledState" },
          { "props.tooltip.curve.clr.normal", "props.tooltip.curve.clr.hover", "props.tooltip.curve.clr.pushed",
            "props.tooltip.curve.clr.disabled" } },
        { &backgroundGroup,
          "props.curveCustomBGStateColors",
          "props.tooltip.curve.useCustomBgColors",
          { "props.bgColorNormalState", "props.bgColorHoverState", "props.bgColorPushedState",
            "props.bgColorDisabledState" },
          { "props.tooltip.curve.bgClr.normal", "props.tooltip.curve.bgClr.hover", "props.tooltip.curve.bgClr.pushed",
            "props.tooltip.curve.bgClr.disabled" } },
        { &borderGroup,
          "props.curveCustomBorderStateColors",
          "props.tooltip.curve.useCustomBorderColors",
          { "props.borderColorNormalState", "props.borderColorHoverState", "props.borderColorPushedState",
            "props.borderColorDisabledState" },
          { "props.tooltip.curve.bdrClr.normal", "props.tooltip.curve.bdrClr.hover",
            "props.tooltip.curve.bdrClr.pushed", "props.tooltip.curve.bdrClr.disabled" } },
        { &dottedLineGroup,
          "props.curveCustomLineStateColors",
          "props.tooltip.curve.useCustomBaselineColors",
          { "props.dottedLineColorNormalState", "props.dottedLineColorHoverState", "props.dottedLineColorPushedState",
            "props.dottedLineColorDisabledState" },
          { "props.tooltip.curve.baseClr.normal", "props.tooltip.curve.baseClr.hover",
            "props.tooltip.curve.baseClr.pushed", "props.tooltip.curve.baseClr.disabled" } },
    };

    for (auto& entry : stateRows)
    {
        // The flag row is always present, since it is the way to bring up the four colour rows
        // below it.
        AddBooleanRow (rows, *entry.group->flag, entry.flagLabel, entry.flagTooltip);

        // Only the normal state passes true for ownTitle, so its dialog bears the row's own label
        // and the other three the general title.
        if ((bool) controlTree.getProperty (*entry.group->flag, false))
            for (int state = 0; state < 4; ++state)
                colourRow (*entry.group->states[state], entry.labels[state], entry.tooltips[state], state == 0);
    }

    AddBasicComponentPropertiesToPropertyPanel (rows, kRowNotes);
    panel->addSection (GetControlTypeName(), rows);
}

//==============================================================================
bool CEditableCurve::HandlePropertyPanelValueTreePropertyChange (const juce::Identifier& key)
{
    if (CEditableControl::HandlePropertyPanelValueTreePropertyChange (key))
        return true;

    auto undoKey = UndoKeyOf (key);

    if (undoKey.isEmpty())
        return false;

    // Computed for whatever key arrives, but used below only for numeric ones; for colours and
    // flags the number has no meaning and is ignored.
    auto value = (float) ControlCode::ReadDouble (propertyPanelTree.getProperty (key));
    auto minimum = CurveFloat (controlTree, idMinValue), maximum = CurveFloat (controlTree, idMaxValue);
    const char* refusal = nullptr;

    // The minimum must stay strictly below the maximum. With a maximum of 1.0, a minimum of 1.0 is
    // refused and 0.9 is accepted, so the range cannot become empty.
    if (key == idMinValue && value >= maximum)
        refusal = "invalid.curve.min";
    else if (key == idMaxValue && value <= minimum)
        refusal = "invalid.curve.max";
    else if ((key == idStartValue || key == idEndValue || key == idControlValueX || key == idControlValueY ||
              key == idControlValue2X || key == idControlValue2Y) &&
             (value < minimum || value > maximum))
        refusal = "invalid.curve.value";

    if (refusal != nullptr)
    {
        // Puts the committed value back into the panel before the message appears, so the refused
        // number is not left standing behind the dialog. controlTree has not been touched at this
        // point.
        propertyPanelTree.setProperty (key, controlTree.getProperty (key), nullptr);

        // While undo is suspended the value is still refused and put back, but without a dialog.
        if (! IsUndoSuspended())
            DialogLayer::ShowModal (DialogLayer::MakeMessageBox (
                DialogLayer::Icon::warning, juce::translate (juce::String (refusal) + ".title"),
                juce::translate (juce::String (refusal) + ".body"), { juce::translate ("OK") }));

        return true;
    }

    // From here on controlTree holds the new value, which everything below relies on.
    WriteEditWithUndo (key, undoKey);

    // A narrower range can leave other values outside it, so they are pulled in before the curve
    // is redrawn.
    if (key == idMinValue || key == idMaxValue)
        OnMinMaxValuesChanged();

    UpdateDesignPaneCurveControl();

    // Edits to a background object are not announced. The flag itself is the exception, so
    // listeners hear of a switch in either direction.
    if (! (bool) controlTree.getProperty (idIsBackgroundObject, false) || key == idIsBackgroundObject)
        TellCurveChanged();

    // JUCE delivers action messages later from the message loop, so the rows are not destroyed
    // while one of them is still reporting its change.
    if (IsInRebuildSet (key))
        sendActionMessage ("rebuild property panel");

    return true;
}

void CEditableCurve::OnMinMaxValuesChanged()
{
    auto minimum = CurveFloat (controlTree, idMinValue), maximum = CurveFloat (controlTree, idMaxValue);

    for (auto* key :
         { &idStartValue, &idEndValue, &idControlValueX, &idControlValueY, &idControlValue2X, &idControlValue2Y })
    {
        auto value = CurveFloat (controlTree, *key);

        if (value >= minimum && value <= maximum)
            continue;

        AddToUndoSetSkipQueue (*key);
        // Written with the undo manager, since the move is a side effect of the user's edit that
        // should be reversible along with it.
        controlTree.setProperty (*key, (double) (value < minimum ? minimum : maximum), GetUndoManager (true));

        // The panel is only a copy of controlTree, so it follows without an undo entry of its own.
        if (propertyPanelTree.getProperty (*key) != controlTree.getProperty (*key))
            propertyPanelTree.setProperty (*key, controlTree.getProperty (*key), nullptr);
    }
}

// Brings the panel back in line with a tree that already holds the wanted value, which is why it
// writes without undo. The drawing fields are reloaded from controlTree, not from source, so
// controlTree must be up to date before the call.
void CEditableCurve::ResetPropertyPaneValueTreeToValueTree (juce::ValueTree& source, const juce::Identifier& key)
{
    if (IsCurveProperty (key))
    {
        propertyPanelTree.setProperty (key, source.getProperty (key), nullptr);
        UpdateDesignPaneCurveControl();
        repaint();
    }
    else
    {
        CEditableControl::ResetPropertyPaneValueTreeToValueTree (source, key);
    }

    // Tested for both branches, because the background flag is handled by the base class but also
    // decides which rows show. If the panel belongs to another control there is nothing to
    // rebuild.
    if (IsInRebuildSet (key) && globalsServer != nullptr &&
        globalsServer->GetCurrentPropertyPanelControlID() == GetUUID())
        sendActionMessage ("rebuild property panel");
}

void CEditableCurve::CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo)
{
    // Has to run first: the checks below look for what is still missing once the saved values have
    // been copied.
    CEditableControl::CopyValuesFromTree (saved, undo);

    // Looks at the saved tree and not at controlTree, so only what was stored counts. A curve
    // saved without the flag is loaded as a background object.
    if (! saved.hasProperty (idIsBackgroundObject))
        controlTree.setProperty (idIsBackgroundObject, true, undo);

    // Fills gaps only, and without undo, because completing an old tree is not something the user
    // did. The missing values are used here and not the new ones, which differ for the state
    // border colours.
    for (auto& property : CurveProperties())
        if (! controlTree.hasProperty (*property.id))
            controlTree.setProperty (*property.id, property.missingValue, nullptr);

    // Needed once more at the end, as the drawing fields do not follow controlTree by themselves.
    UpdateDesignPaneCurveControl();
}

//==============================================================================
void CEditableCurve::OnColorUpdate (juce::Uuid rowId, juce::Colour colour)
{
    if (auto* combo = FindCombo (rowId))
        PreviewDialogColour (combo->propertyID, colour);
}

void CEditableCurve::OnColorDialogClose (juce::Uuid rowId, juce::Colour colour)
{
    auto* combo = FindCombo (rowId);

    if (combo == nullptr)
        return;

    // The undo key was stored with the entry in the constructor, so the step bears the name of the
    // property that changed. The drawing fields are reloaded only after this write.
    CommitDialogColour (combo->propertyID, combo->undoKey, colour);
    UpdateDesignPaneCurveControl();
    TellCurveChanged();
}

//==============================================================================
void CEditableCurve::OnValueChangedViaDrag (TCurveHitType hit)
{
    // Indexed by the number of the hit type, so the order must match TCurveHitType. Dragging the
    // curve itself has its own name but stores the same point as the first handle.
    static const char* const undoKeys[] = { "curve.curveValue", "curve.controlPt1", "curve.controlPt2",
                                            "curve.startValue", "curve.endValue" };

    // Guards the array access below: only 0 to 4 have a name, and any other hit stores nothing.
    if ((int) hit < 0 || (int) hit > 4)
        return;

    auto name = GenerateUndoString (undoKeys[(int) hit]);

    // Opened before the first write, so both coordinates of a point fall into one named step and
    // are undone together.
    if (globalsServer != nullptr && GetUndoManager (false) != nullptr && globalsServer->CanBeginUndoTransaction())
        globalsServer->BeginUndoTransaction (name);

    auto* undo = GetUndoManager (false);

    switch (hit)
    {
        case hitCurve:
        case hitControlPoint1:
            // Suspends the reload while only X is stored. If a point is dragged from (0.2, 0.2) to
            // (0.6, 0.7), a reload after the X write would set the field to (0.6, 0.2), and the Y
            // write would then store 0.2 instead of 0.7.
            suspendDesignPaneUpdates = true;
            propertyPanelTree.setProperty (idControlValueX, (double) controlPoint1.x, undo);
            suspendDesignPaneUpdates = false;
            AddToUndoSetSkipQueue (idControlValueX);
            AddToUndoSetSkipQueue (idControlValueY);
            // Written with updates enabled again, when X is already stored, so a reload from here
            // on sees the complete point.
            propertyPanelTree.setProperty (idControlValueY, (double) controlPoint1.y, undo);
            AddToUndoSetSkipQueue (idControlValueY);
            break;

        case hitControlPoint2:
            // The same protection for the second point, whose values are written to controlTree
            // directly and not by way of the panel tree.
            suspendDesignPaneUpdates = true;
            controlTree.setProperty (idControlValue2X, (double) controlPoint2.x, undo);
            suspendDesignPaneUpdates = false;
            AddToUndoSetSkipQueue (idControlValue2X);
            AddToUndoSetSkipQueue (idControlValue2Y);
            controlTree.setProperty (idControlValue2Y, (double) controlPoint2.y, undo);
            AddToUndoSetSkipQueue (idControlValue2Y);
            break;

        case hitStartPoint:
        case hitEndPoint:
        {
            // Start and end are single numbers, so no half-stored state can arise and updates need
            // not be suspended.
            auto& key = hit == hitStartPoint ? idStartValue : idEndValue;
            controlTree.setProperty (key, (double) (hit == hitStartPoint ? startValue : endValue), undo);

            // Copied to the panel without undo, because the write to controlTree is the one that
            // undo has to reverse.
            if (propertyPanelTree.getProperty (key) != controlTree.getProperty (key))
                propertyPanelTree.setProperty (key, controlTree.getProperty (key), nullptr);

            AddToUndoSetSkipQueue (key);
            break;
        }

        case hitNothing:
        default:
            break;
    }
}

//==============================================================================
void CEditableCurve::mouseDoubleClick (const juce::MouseEvent& e)
{
    // In preview mode the control acts like the running curve; in design mode the event goes to
    // the designer's handler instead.
    if (previewMode)
        KorvaleCurveControl::mouseDoubleClick (e);
    else
        OnMouseDoubleClick (e);
}

void CEditableCurve::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (previewMode)
        KorvaleCurveControl::mouseWheelMove (e, wheel);
    else
        HandleMouseWheel (e, wheel);
}

// The designer part always sees the movement. The curve follows only when no designer drag is
// under way and the pointer is neither on an edge nor over a pass-through control; visualState 2
// skips the last two conditions, but not the first.
void CEditableCurve::mouseMove (const juce::MouseEvent& e)
{
    HandleMouseMove (e);

    if (! DesignerDragUnderway() && (visualState == 2 || (GetEdgeTypeFromPosition (e) == kNoEdge && ! passThrough)))
        KorvaleCurveControl::mouseMove (e);
}

// The designer is told first, and the curve's own hover handling runs only if the control is not
// being dragged or passed through.
void CEditableCurve::mouseEnter (const juce::MouseEvent& e)
{
    HandleMouseEnter (e);

    if (! DesignerDragUnderway() && ! passThrough)
        KorvaleCurveControl::mouseEnter (e);
}

void CEditableCurve::mouseExit (const juce::MouseEvent& e)
{
    HandleMouseExit (e);

    if (! DesignerDragUnderway() && ! passThrough)
        KorvaleCurveControl::mouseExit (e);
}

void CEditableCurve::mouseDown (const juce::MouseEvent& e)
{
    // An edge wins over a curve handle, so a handle lying on the border does not block resizing.
    // Away from the edges, a press on a curve part belongs to the curve and does not start a
    // designer drag; with passThrough set, such a press does nothing.
    if (GetEdgeTypeFromPosition (e) == kNoEdge && GetHitType (e.position) != hitNothing)
    {
        if (! passThrough)
            KorvaleCurveControl::mouseDown (e);

        return;
    }

    OnMouseDown (e);
}

void CEditableCurve::mouseDrag (const juce::MouseEvent& e)
{
    // The designer gets the event first, and the question whether its drag is under way is asked
    // only afterwards. A movement is thus not used both for moving the control and for bending the
    // curve.
    OnMouseDrag (e);

    if (! DesignerDragUnderway() && ! passThrough)
        KorvaleCurveControl::mouseDrag (e);
}

void CEditableCurve::mouseUp (const juce::MouseEvent& e)
{
    // Asked before OnMouseUp is called, so the release goes to the side that had the drag and
    // never to both.
    if (DesignerDragUnderway())
    {
        OnMouseUp (e);
        return;
    }

    if (! passThrough)
        KorvaleCurveControl::mouseUp (e);
}

//==============================================================================
juce::String CEditableCurve::GenerateNewStatement() const
{
    return ControlCode::FillNames ("%VARIABLE_NAME% = new KorvaleCurve( \"%NAME%\", \"%DISPLAY_NAME%\", this );",
                                   *this);
}

// Builds the setter lines as pairs of key and text and leaves the writing to WriteLines, whose
// result is returned. The keys let DeleteCustomInitializationCode find the lines again.
int CEditableCurve::AddCustomInitializationCodeToEditor (CCodeEditor* editor, int line)
{
    using namespace ControlCode;
    auto named = [this] (const juce::String& lineTemplate) { return WithVariableName (lineTemplate, *this); };
    // Formats a stored number with fixed places; a property that is absent counts as 0.0.
    auto number = [this] (const juce::Identifier& key, int places)
    { return FixedFloat (ReadDouble (controlTree.getProperty (key, 0.0)), places); };
    // Takes the number as stored. Values other than 1 and 2 end up in the last branch below, the
    // same fallback the design view uses.
    auto editType = ControlCode::IntOf (controlTree, idControlPt1EditType);

    // The range line must stay first, because DeleteCustomInitializationCode takes it as the top
    // of the block. It also means that the generated program sets the range before the values that
    // lie in it.
    std::vector<TCodeLine> lines = {
        { "curve.setRange", named ("%VARIABLE_NAME%.SetRange( (float)%MIN%, (float)%MAX% );")
                                .replace ("%MIN%", number (idMinValue, 1))
                                .replace ("%MAX%", number (idMaxValue, 1)) },
        { "curve.setStartValue",
          named ("%VARIABLE_NAME%.SetStartValue( (float)%VAL% );").replace ("%VAL%", number (idStartValue, 1)) },
        { "curve.setEndValue",
          named ("%VARIABLE_NAME%.SetEndValue( (float)%VAL% );").replace ("%VAL%", number (idEndValue, 1)) },
        { "curve.setCtrlPt1", named ("%VARIABLE_NAME%.SetControlPoint1( (float)%VAL1%, (float)%VAL2% );")
                                  .replace ("%VAL1%", number (idControlValueX, 2))
                                  .replace ("%VAL2%", number (idControlValueY, 2)) },
        { "curve.setCtrlPt2", named ("%VARIABLE_NAME%.SetControlPoint2( (float)%VAL1%, (float)%VAL2% );")
                                  .replace ("%VAL1%", number (idControlValue2X, 2))
                                  .replace ("%VAL2%", number (idControlValue2Y, 2)) },
        { "curve.setCurveThickness", named ("%VARIABLE_NAME%.SetCurveThickness( (float)%VAL% );")
                                         .replace ("%VAL%", number (idCurveThickness, 1)) },
        { "curve.setBorderThickness",
          named ("%VARIABLE_NAME%.SetBorderSize( (float)%VAL% );").replace ("%VAL%", number (idBorderThickness, 1)) },
        { "curve.roundedCorners",
          named ("%VARIABLE_NAME%.SetHasRoundedCorners( %VAL% );")
              .replace ("%VAL%", BoolText (controlTree.getProperty (idHasRoundedCorners, false))) },
        { "curve.curveType", named ("%VARIABLE_NAME%.SetCurveType( %VAL% );")
                                 .replace ("%VAL%", ControlCode::IntOf (controlTree, idCurveType) == 0
                                                        ? "KorvaleCurve.CurveType.Cubic"
                                                        : "KorvaleCurve.CurveType.Quadratic") },
        { "curve.curveEditType",
          named ("%VARIABLE_NAME%.SetControlPoint1EditType( %VAL% );")
              .replace ("%VAL%", editType == 1   ? "KorvaleCurve.ControlPt1EditType.XMirrorsY"
                                 : editType == 2 ? "KorvaleCurve.ControlPt1EditType.YMirrorsX"
                                                 : "KorvaleCurve.ControlPt1EditType.BothXAndYEditable") },
    };

    // One template serves all groups: the method name comes from the group, the colour from
    // controlTree and the mouse state from the caller. For the curve group's pushed colour it
    // yields a SetCurveColor call ending in KorvaleCurve.MouseState.Pushed.
    auto colourLine = [&] (const TColourGroup& group, const juce::String& key, const juce::Identifier& property,
                           const juce::String& state)
    {
        auto text = named ("%VARIABLE_NAME%." + juce::String (group.method) +
                           "( new Color( %RED%, %GREEN%, %BLUE%, %ALPHA%), %WHICH% );");
        lines.push_back (
            { key, FillColour (text, ControlCode::ColourOf (controlTree, property)).replace ("%WHICH%", state) });
    };

    // The all-states lines come before the state lines, matching the two passes of the design
    // view: at run time the general colour is set first and a state's own colour then replaces it.
    for (auto* group : { &backgroundGroup, &curveGroup, &borderGroup, &dottedLineGroup })
        colourLine (*group, group->allStatesKey, *group->allStates, "KorvaleCurve.MouseState.ALL_Mouse_States");

    // State lines are written only for groups whose flag is set. With no flag set the block has 16
    // entries, and each set flag adds four.
    for (auto* group : { &curveGroup, &backgroundGroup, &borderGroup, &dottedLineGroup })
        if ((bool) controlTree.getProperty (*group->flag, false))
            for (int state = 0; state < 4; ++state)
                colourLine (*group, group->stateKeys[state], *group->states[state], mouseStates[state]);

    lines.push_back (
        { "curve.setEditable", named ("%VARIABLE_NAME%.SetEditable( %VAL% );")
                                   .replace ("%VAL%", BoolText (controlTree.getProperty (idIsEditable, false))) });
    // Must remain the last entry, as DeleteCustomInitializationCode uses this key as the bottom of
    // the block. New lines belong above it.
    lines.push_back (
        { "curve.setHorizontal", named ("%VARIABLE_NAME%.SetHorizontal( %VAL% );")
                                     .replace ("%VAL%", BoolText (controlTree.getProperty (idIsHorizontal, false))) });

    return WriteLines (*this, editor, line, lines);
}

void CEditableCurve::DeleteCustomInitializationCode (CCodeEditor* editor)
{
    if (editor == nullptr)
        return;

    // Without a globalsServer both lookups give -1, which leads to the removal by key below.
    auto first =
        globalsServer != nullptr ? globalsServer->GetSourceCodeLineNumberForControl (this, "curve.setRange") : -1;
    auto last =
        globalsServer != nullptr ? globalsServer->GetSourceCodeLineNumberForControl (this, "curve.setHorizontal") : -1;

    // If both ends are found in the right order, the block is removed in one go, including
    // whatever stands between them. If one end is missing or they are reversed, the positions
    // cannot bound a block and are not used.
    if (first >= 1 && last > first)
    {
        editor->document.RemoveLines (first, last, false);
        return;
    }

    // Removes line by line by key, so the setters that are still there go even when the first or
    // last one has been deleted by hand.
    ControlCode::RemoveLines (*this, editor, CurveCodeKeys());
}

// Replaces the whole block instead of editing single lines, since changed flags alter the number
// of lines. The second parameter is not used.
void CEditableCurve::UpdateCustomInitializationCode (CCodeEditor* editor, bool)
{
    DeleteCustomInitializationCode (editor);
    // The start line is asked for after the removal, because deleting the old block shifts the
    // lines below it and an earlier answer could be out of date.
    AddCustomInitializationCodeToEditor (editor, GetLineNumberWhereCustomInitializationCodeShouldStart());
}
