/*
 * The runtime switch shows one stored number, initialState, which lives in the control tree. Edits
 * in the properties panel go to the working copy propertyPanelTree first and reach the control
 * tree through HandlePropertyPanelValueTreePropertyChange. Edits, loads, skin changes and change
 * notifications then meet in ShowInitialState, which pushes the stored number into the switch. The
 * skin's section count limits the choices, so a skin change also has to check the stored number.
 */
#include "EditableSwitch.h"
#include "ControlCodeFormat.h"
#include "designer_ui/ChoicePropertyComponent.h"
#include "designer_ui/PropertyPanel.h"

const juce::Identifier CEditableSwitch::initialState ("initialState");

CEditableSwitch::CEditableSwitch (KorvaleObjects* objects, CGlobalsServer* server)
    : CRoutedControl (server, kControlTypeSwitch, objects)
{
    // Written without an undo manager, so creating a switch leaves no undo step for its start
    // position.
    controlTree.setProperty (initialState, 0, nullptr);
    DoSkinInitialization (35, 35, false);
    setSize (defaultWidth, defaultHeight);
    setInterceptsMouseClicks (true, false);
    InitializePropertyPanelValueTree();
    ShowInitialState();
}

void CEditableSwitch::LoadControlSkin (juce::Uuid id)
{
    // The new skin's positions give the range the start position is shown in.
    KorvaleComponent::LoadSkin (id);
    ShowInitialState();
    repaint();
}

void CEditableSwitch::ShowInitialState()
{
    SetComponentValue ((double) ControlCode::IntOf (controlTree, initialState), true, true);
}

void CEditableSwitch::FillPropertyPanel (CPropertyPanel* panel)
{
    if (panel == nullptr)
        return;

    TPropertyRows rows;
    AddBasicComponentPropertiesToPropertyPanel (rows, kRowsCommon);
    AddSkinsToPropertyPanel (rows);

    // With no positions the row is left out. A skin with 3 sections offers 0, 1 and 2, and the
    // stored value is the integer shown.
    if (auto positions = GetNumPositions(); positions > 0)
    {
        juce::StringArray texts;
        juce::Array<juce::var> values;

        for (int i = 0; i < positions; ++i)
        {
            texts.add (juce::String (i));
            values.add (i);
        }

        rows.add (new CChoicePropertyComponent (propertyPanelTree.getPropertyAsValue (initialState, nullptr),
                                                juce::translate ("props.switchState"), texts, values,
                                                juce::translate ("props.tooltip.switchState")));
    }

    AddBasicComponentPropertiesToPropertyPanel (rows, kRowNotes);
    panel->addSection (GetControlTypeName(), rows);
}

bool CEditableSwitch::HandlePropertyPanelValueTreePropertyChange (const juce::Identifier& key)
{
    // Counted before the base handler runs, because a skin change handled there can replace the
    // sections that GetNumPositions counts.
    auto positionsBefore = GetNumPositions();

    if (! CEditableControl::HandlePropertyPanelValueTreePropertyChange (key))
    {
        if (key != initialState)
            return false;

        PropertyChangeGenericHandler (initialState, "switch.state", true);
        ShowInitialState();
        return true;
    }

    if (key != CEditableControl::skin)
        return true;

    auto positions = GetNumPositions();

    if (positions == positionsBefore)
        return true;

    // A start position the new skin lacks goes back to 0 in the skin change's undo step.
    auto state = ControlCode::IntOf (controlTree, initialState);

    // With 2 positions a stored 2 is reset, since 2 >= 2, while a stored 1 stays. A stored 0 is
    // left alone even when the skin has no positions, so no needless undo entry is made.
    if (state >= 1 && state >= positions)
    {
        controlTree.setProperty (initialState, 0, GetUndoManager (true));
        CallListeners ([this] (CEditableControl::Listener& l) { l.OnPropertyChanged (this, "control setting"); });
    }

    ShowInitialState();
    CEditableControl::triggerAsyncUpdate();
    return true;
}

void CEditableSwitch::SendPropertyChangedNotification (const juce::Identifier& key)
{
    CEditableControl::SendPropertyChangedNotification (key);

    if (key == initialState)
        ShowInitialState();
}

void CEditableSwitch::CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo)
{
    CEditableControl::CopyValuesFromTree (saved, undo);
    ShowInitialState();
}

juce::String CEditableSwitch::GenerateNewStatement() const
{
    return ControlCode::FillNames (
               "%VARIABLE_NAME% = new KorvaleSwitch( \"%NAME%\", \"%DISPLAY_NAME%\", this, %INITIAL_STATE% );", *this)
        .replace ("%INITIAL_STATE%", ControlCode::IntText (ControlCode::IntOf (controlTree, initialState)));
}
