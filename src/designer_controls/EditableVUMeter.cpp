/*
 * Carries a meter's display mode between the control tree, the property panel and the Java source.
 * The panel row edits a copy held in propertyPanelTree; the change handler passes that edit to
 * WriteEditWithUndo and then tells the listeners. The Java line is built from controlTree, so it
 * follows the stored mode and not the panel's copy.
 */
#include "EditableVUMeter.h"
#include "ControlCodeFormat.h"
#include "EditableLED.h"
#include "designer_ui/ChoicePropertyComponent.h"
#include "designer_ui/PropertyPanel.h"

const juce::Identifier CEditableVUMeter::displayMode ("logarithmic");

CEditableVUMeter::CEditableVUMeter (KorvaleObjects* objects, CGlobalsServer* server)
    : CRoutedControl (server, kControlTypeVUMeter, objects)
{
    // The null undo manager keeps this default from becoming an undo step.
    controlTree.setProperty (displayMode, "logarithmic", nullptr);
    DoSkinInitialization (15, 41, false);
    setSize (defaultWidth, defaultHeight);
    // Clicks land on the meter itself and never on its child components.
    setInterceptsMouseClicks (true, false);
    InitializePropertyPanelValueTree();
}

void CEditableVUMeter::LoadControlSkin (juce::Uuid id)
{
    KorvaleComponent::LoadSkin (id);
    repaint();
}

void CEditableVUMeter::FillPropertyPanel (CPropertyPanel* panel)
{
    if (panel == nullptr)
        return;

    TPropertyRows rows;
    AddBasicComponentPropertiesToPropertyPanel (rows, kRowsCommon);
    AddSkinsToPropertyPanel (rows);
    // The row below binds to the panel tree, so the stored mode is copied there first; otherwise
    // the row could show an old value.
    propertyPanelTree.setProperty (displayMode, controlTree.getProperty (displayMode), nullptr);
    rows.add (new CChoicePropertyComponent (
        propertyPanelTree.getPropertyAsValue (displayMode, nullptr), juce::translate ("vu.displayMode"),
        { juce::translate ("vu.linear"), juce::translate ("vu.log") }, { "linear", "logarithmic" },
        juce::translate ("props.tooltip.vuDisplayMode")));
    AddBasicComponentPropertiesToPropertyPanel (rows, kRowNotes);
    panel->addSection (GetControlTypeName(), rows);
}

bool CEditableVUMeter::HandlePropertyPanelValueTreePropertyChange (const juce::Identifier& key)
{
    // The base class gets first refusal; a key it handles never reaches the mode check.
    if (CEditableControl::HandlePropertyPanelValueTreePropertyChange (key))
        return true;

    if (key != displayMode)
        return false;

    WriteEditWithUndo (displayMode, "undo.vu.displayMode");
    CallListeners ([this] (CEditableControl::Listener& l) { l.OnPropertyChanged (this, "control setting"); });
    return true;
}

void CEditableVUMeter::CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo)
{
    CEditableControl::CopyValuesFromTree (saved, undo);
    // A saved tree without the property gets the constructor's default.
    controlTree.setProperty (displayMode, saved.getProperty (displayMode, "logarithmic"), undo);
}

bool CEditableVUMeter::CreateSkinThumbnail (TLoadedSkin& loaded, SkinObj* skinObject)
{
    return CreateLevelStripThumbnail (*this, loaded, skinObject,
                                      [this] (double level) { ForceComponentValue (level); });
}

juce::String CEditableVUMeter::GenerateNewStatement() const
{
    return ControlCode::FillNames ("%VARIABLE_NAME% = new KorvaleVUMeter( \"%NAME%\", \"%DISPLAY_NAME%\", this );",
                                   *this);
}

int CEditableVUMeter::AddCustomInitializationCodeToEditor (CCodeEditor* editor, int line)
{
    // Only the exact text "linear" gives SetLinearMode( true ); any other value, even an empty
    // one, gives false.
    auto linear = controlTree.getProperty (displayMode).toString() == "linear";
    return ControlCode::WriteLines (
        *this, editor, line,
        { { displayModeLineKey, ControlCode::WithVariableName ("%VARIABLE_NAME%.SetLinearMode( %MODE% );", *this)
                                    .replace ("%MODE%", ControlCode::BoolText (linear)) } });
}

void CEditableVUMeter::UpdateCustomInitializationCode (CCodeEditor* editor, bool)
{
    if (editor == nullptr)
        return;

    auto index =
        globalsServer != nullptr ? globalsServer->GetSourceCodeLineNumberForControl (this, displayModeLineKey) : -1;

    // An existing line is removed and written again at the same index, so it keeps its place and
    // is not doubled. Without one, the start of the initialization code is used; if that is
    // negative too, nothing is written.
    if (index >= 0)
        ControlCode::RemoveLines (*this, editor, { displayModeLineKey });
    else
        index = GetLineNumberWhereCustomInitializationCodeShouldStart();

    if (index >= 0)
        AddCustomInitializationCodeToEditor (editor, index);
}
