/*
 * Keeps a digit count and two orientations in the control tree and makes the on-canvas counter and
 * its Java lines follow them. A panel edit is checked, written to the tree with undo and then read
 * back out of the tree by ApplySettingsToDisplay, so the tree must be written first.
 * ResetPropertyPaneValueTreeToValueTree and CopyValuesFromTree end in the same apply steps. The
 * Java side consists of a constructor call with the digit count and one keyed justification line,
 * which is added, rewritten and removed under that key.
 */
#include "EditableDigitalCounter.h"
#include "ControlCodeFormat.h"
#include "designer_ui/PropertyPanel.h"

const juce::Identifier CEditableDigitalCounter::numDigits ("numDigits");
const juce::Identifier CEditableDigitalCounter::horizontalOrientation ("horizontal orientation");
const juce::Identifier CEditableDigitalCounter::verticalOrientation ("vertical orientation");

namespace
{
// The justification names by vertical (rows) and horizontal (columns) orientation.
const char* const counterJustificationNames[3][3] = { { "TopLeft", "CenteredTop", "TopRight" },
                                                      { "CenteredLeft", "Centered", "CenteredRight" },
                                                      { "BottomLeft", "CenteredBottom", "BottomRight" } };
} // namespace

CEditableDigitalCounter::CEditableDigitalCounter (CGlobalsServer* server)
    : CRoutedControl (server, kControlTypeDigitalCounter, server != nullptr ? server->GetKorvaleObjectStuff() : nullptr,
                      2)
{
    // The defaults go in before ApplySettingsToDisplay reads them, and with a null undo manager,
    // so that creating a counter leaves nothing to undo. Orientation 1 on both axes means centred.
    controlTree.setProperty (numDigits, 2, nullptr);
    controlTree.setProperty (horizontalOrientation, 1, nullptr);
    controlTree.setProperty (verticalOrientation, 1, nullptr);
    DoSkinInitialization (42, 33, false);
    setSize (defaultWidth, defaultHeight);
    setInterceptsMouseClicks (true, false);
    ApplySettingsToDisplay();
    InitializePropertyPanelValueTree();
}

void CEditableDigitalCounter::LoadControlSkin (juce::Uuid id)
{
    KorvaleComponent::LoadSkin (id);
    repaint();
}

int CEditableDigitalCounter::GetHorizontalOrientation() const
{
    auto h = ControlCode::IntOf (controlTree, horizontalOrientation);
    // Horizontal values run from 0 to 3, where 3 is justified. Anything else counts as centred,
    // because ApplyJustification uses the result as an array index without a further check.
    return h < 0 || h > 3 ? 1 : h;
}

int CEditableDigitalCounter::GetVerticalOrientation() const
{
    auto v = ControlCode::IntOf (controlTree, verticalOrientation);
    // Vertical values stop at 2, as there is no justified row. The result indexes both
    // verticalFlags and the rows of counterJustificationNames.
    return v < 0 || v > 2 ? 1 : v;
}

void CEditableDigitalCounter::ApplyJustification()
{
    static const int horizontalFlags[] = { juce::Justification::left, juce::Justification::horizontallyCentred,
                                           juce::Justification::right, juce::Justification::horizontallyJustified };
    static const int verticalFlags[] = { juce::Justification::top, juce::Justification::verticallyCentred,
                                         juce::Justification::bottom };
    // The position in each table is the stored orientation, so the order of the entries must not
    // change. With horizontal 2 and vertical 0 this gives right | top.
    justification = horizontalFlags[GetHorizontalOrientation()] | verticalFlags[GetVerticalOrientation()];
    repaint();
}

void CEditableDigitalCounter::ApplyDigits()
{
    SetNumDigits (ControlCode::IntOf (controlTree, numDigits));
    repaint();
}

void CEditableDigitalCounter::ApplySettingsToDisplay()
{
    ApplyJustification();
    ApplyDigits();
}

//==============================================================================
void CEditableDigitalCounter::FillPropertyPanel (CPropertyPanel* panel)
{
    if (panel == nullptr)
        return;

    TPropertyRows rows;
    AddBasicComponentPropertiesToPropertyPanel (rows, kRowsCommon);
    // The row itself lets through up to five digits, so a text such as 12 reaches the edit handler
    // and is refused there.
    AddTextRow (rows, numDigits, "props.numDigits", "props.counter.tooltip.numDigits", 1, 5, "0123456789", false);
    AddHorizontalOrientationsToPropertyPanel (rows,
                                              propertyPanelTree.getPropertyAsValue (horizontalOrientation, nullptr),
                                              false, juce::translate ("props.counter.tooltip.horzOrient"));
    AddVerticalOrientationsToPropertyPanel (rows, propertyPanelTree.getPropertyAsValue (verticalOrientation, nullptr),
                                            juce::translate ("props.counter.tooltip.vertOrient"));
    AddSkinsToPropertyPanel (rows);
    AddBasicComponentPropertiesToPropertyPanel (rows, kRowNotes);
    panel->addSection (GetControlTypeName(), rows);
}

bool CEditableDigitalCounter::HandlePropertyPanelValueTreePropertyChange (const juce::Identifier& key)
{
    // The base class gets the key first; true means that it has dealt with the edit and nothing is
    // left to do here.
    if (CEditableControl::HandlePropertyPanelValueTreePropertyChange (key))
        return true;

    const char* undoKey = nullptr;

    if (key == numDigits)
    {
        auto text = propertyPanelTree.getProperty (key).toString().trim();
        auto n = text.getIntValue();

        // The count must be from 1 to 9: "9" passes, "0" and "10" are refused. Leading zeros pass
        // as long as the text has at most five characters, so "007" counts as 7.
        if (text.isEmpty() || ! text.containsOnly ("0123456789") || text.length() > 5 || n < 1 || n > 9)
        {
            // Refused without a message: the row shows the stored count again.
            propertyPanelTree.setProperty (key, controlTree.getProperty (key), nullptr);
            // A refused edit still answers true, because the key belongs to this control and has
            // been handled.
            return true;
        }

        undoKey = "counter.numDigits";
    }
    else if (key == horizontalOrientation)
    {
        undoKey = "undo.horzOrient";
    }
    else if (key == verticalOrientation)
    {
        undoKey = "undo.vertOrient";
    }
    else
    {
        return false;
    }

    // The tree is written before the display is refreshed, since the display reads the tree, and
    // listeners are told last, when both agree.
    WriteEditWithUndo (key, undoKey);
    ApplySettingsToDisplay();
    CallListeners ([this] (CEditableControl::Listener& l) { l.OnPropertyChanged (this, "counter setting"); });
    return true;
}

void CEditableDigitalCounter::ResetPropertyPaneValueTreeToValueTree (juce::ValueTree& tree, const juce::Identifier& key)
{
    // Compared before the base call, which may change the panel's copy and so hide the difference.
    auto alreadyShown = controlTree.getProperty (key) == propertyPanelTree.getProperty (key);
    CEditableControl::ResetPropertyPaneValueTreeToValueTree (tree, key);

    // Equal values mean that the display needs no refresh and listeners have nothing to hear.
    if (alreadyShown)
        return;

    if (key == numDigits)
    {
        ApplyDigits();
        CallListeners ([this] (CEditableControl::Listener& l) { l.OnPropertyChanged (this, "counter setting"); });
    }
    else if (key == horizontalOrientation || key == verticalOrientation)
    {
        ApplySettingsToDisplay();
        CallListeners ([this] (CEditableControl::Listener& l) { l.OnPropertyChanged (this, "text changed"); });
    }
}

void CEditableDigitalCounter::CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo)
{
    CEditableControl::CopyValuesFromTree (saved, undo);

    // A saved tree without orientations must still give a centred counter, so a key that is absent
    // after the base copy gets 1. The digit count has no such default here.
    for (auto* key : { &horizontalOrientation, &verticalOrientation })
        if (! controlTree.hasProperty (*key))
            controlTree.setProperty (*key, 1, undo);

    ApplySettingsToDisplay();
}

//==============================================================================
juce::String CEditableDigitalCounter::GenerateNewStatement() const
{
    // The count comes from the runtime display's own member. The qualified name is needed because
    // this class's numDigits is the property identifier and hides it.
    return ControlCode::FillNames (
               "%VARIABLE_NAME% = new KorvaleDigitalCounter( \"%NAME%\", \"%DISPLAY_NAME%\", this, %NUM_DIGITS% );",
               *this)
        .replace ("%NUM_DIGITS%", ControlCode::IntText (KorvaleDigitalCounter::numDigits));
}

int CEditableDigitalCounter::AddCustomInitializationCodeToEditor (CCodeEditor* editor, int line)
{
    auto h = GetHorizontalOrientation();

    // Justified (3) has no entry in the three-column name table. No line is written, and the
    // unchanged line number lets the following code start at the same place.
    if (h > 2)
        return line;

    // Rows are vertical and columns horizontal: vertical 0 with horizontal 2 gives
    // KorvaleDigitalCounter.Justification.TopRight.
    auto name =
        juce::String ("KorvaleDigitalCounter.Justification.") + counterJustificationNames[GetVerticalOrientation()][h];
    return ControlCode::WriteLines (
        *this, editor, line,
        { { justificationLineKey,
            ControlCode::WithVariableName ("%VARIABLE_NAME%.SetJustificationFlags( %JUST% );", *this)
                .replace ("%JUST%", name) } });
}

void CEditableDigitalCounter::UpdateCustomInitializationCode (CCodeEditor* editor, bool)
{
    RewriteCustomInitializationCode (editor);
}

void CEditableDigitalCounter::DeleteCustomInitializationCode (CCodeEditor* editor)
{
    ControlCode::RemoveLines (*this, editor, { justificationLineKey });
}
