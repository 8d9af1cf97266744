/*
 * Adds an auto-repeat setting to the skinned designer button and feeds its overlay images to the
 * runtime button. A change to the setting in the grid goes to
 * HandlePropertyPanelValueTreePropertyChange, which writes it with undo and tells the listeners.
 * The shared button base goes first in loading, change handling and code writing, and this class
 * then adds its own part. Overlay ids are stored in controlTree or in normalOverlayID, and
 * UpdateButtonOverlayImages applies them to the button.
 */
#include "EditableButton.h"
#include "ControlCodeFormat.h"
#include "components/KorvResource.h"
#include "designer_ui/BooleanPropertyComponent.h"
#include "designer_ui/PropertyPanel.h"

const juce::Identifier CEditableButton::autoRepeat ("autoRepeat");

CEditableButton::CEditableButton (CGlobalsServer* server)
    : CRoutedControl (server, kControlTypeButton, server != nullptr ? server->GetKorvaleObjectStuff() : nullptr)
{
    controlTree.setProperty (autoRepeat, false, nullptr);
    DoSkinInitialization (32, 16, false);
    setSize (defaultWidth, defaultHeight);
    setInterceptsMouseClicks (true, false);
    InitializePropertyPanelValueTree();
}

CEditableButton::~CEditableButton()
{
    // A null id clears the overlay of a state, so the loop leaves none set on the runtime button.
    for (int state = 0; state < StateImage::numStates; ++state)
        SetOverlayImage (juce::Uuid::null(), state);
}

void CEditableButton::SetPreviewMode (bool preview)
{
    CEditableControl::SetPreviewMode (preview);
    // Both entering and leaving preview start from the untoggled look, and dontSendNotification
    // keeps listeners from taking the reset for a click.
    setToggleState (false, juce::dontSendNotification);
    repaint();
}

void CEditableButton::LoadControlSkin (juce::Uuid id)
{
    KorvaleComponent::LoadSkin (id);
    repaint();
}

void CEditableButton::FillPropertyPanel (CPropertyPanel* panel)
{
    if (panel == nullptr)
        return;

    TPropertyRows rows;
    AddBasicComponentPropertiesToPropertyPanel (rows, kRowsCommon);
    // The row edits the value in propertyPanelTree, not the one in controlTree, so the edit can be
    // written with undo afterwards.
    rows.add (new CBooleanPropertyComponent (propertyPanelTree.getPropertyAsValue (autoRepeat, nullptr), " ",
                                             juce::translate ("props.autoRepeat"),
                                             juce::translate ("props.button.tooltip.autoRepeat")));
    AddSkinsToPropertyPanel (rows);

    // The library's button skin the control wears, for the overlay choosers.
    auto* skinObject = globalsServer != nullptr ? globalsServer->GetSkinByID (KorvResource::IdFromText (GetSkinUUID()),
                                                                              GetPreferredSkinType())
                                                : nullptr;

    AddImageOverlayPropertiesToPropertyPanel (rows, skinObject,
                                              KorvResource::IdFromText (controlTree[overlayUUID].toString()));
    AddTextOverlayPropertiesToPropertyPanel (rows);
    AddBasicComponentPropertiesToPropertyPanel (rows, kRowNotes);
    panel->addSection (GetControlTypeName(), rows);
}

juce::String CEditableButton::GenerateNewStatement() const
{
    return ControlCode::FillNames ("%VARIABLE_NAME% = new KorvaleButton( \"%NAME%\", \"%DISPLAY_NAME%\", this );",
                                   *this);
}

void CEditableButton::UpdateButtonOverlayImages()
{
    // Every state is cleared first, so an overlay switched off since the last call does not
    // linger. With image overlays on but custom states off, only the normal overlay is set again.
    for (int state = 0; state < StateImage::numStates; ++state)
        SetOverlayImage (juce::Uuid::null(), state);

    if ((bool) controlTree.getProperty (hasImageOverlay, false))
    {
        if ((bool) controlTree.getProperty (addCustomStateOverlays, false))
        {
            SetOverlayImage (KorvResource::IdFromText (controlTree[hoverStateImageOverlayUUID].toString()),
                             StateImage::stateHover);
            SetOverlayImage (KorvResource::IdFromText (controlTree[pushedStateImageOverlayUUID].toString()),
                             StateImage::statePushed);
            SetOverlayImage (KorvResource::IdFromText (controlTree[disabledStateImageOverlayUUID].toString()),
                             StateImage::stateDisabled);
        }

        SetOverlayImage (normalOverlayID);
    }

    repaint();
}

void CEditableButton::ClearOverlayImageResourceIDs()
{
    CEditableButtonBase::ClearOverlayImageResourceIDs();
    // No state is passed, so the runtime method's default state is the one cleared.
    SetOverlayImage (juce::Uuid::null());
}

void CEditableButton::CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo)
{
    CEditableButtonBase::CopyValuesFromTree (saved, undo);

    // A saved tree without this setting ends up with false, the same value the constructor gives.
    if (! controlTree.hasProperty (autoRepeat))
        controlTree.setProperty (autoRepeat, false, undo);
}

bool CEditableButton::HandlePropertyPanelValueTreePropertyChange (const juce::Identifier& key)
{
    // A true result means the base has dealt with the key. Keys unknown to both return false, so
    // the caller can tell that nothing was done.
    if (CEditableButtonBase::HandlePropertyPanelValueTreePropertyChange (key))
        return true;

    if (key != autoRepeat)
        return false;

    WriteEditWithUndo (key, "button.autoRepeat");
    CallListeners ([this] (CEditableControl::Listener& l) { l.OnPropertyChanged (this, "button setting"); });
    return true;
}

int CEditableButton::AddCustomInitializationCodeToEditor (CCodeEditor* editor, int line)
{
    if (editor == nullptr || line < 0)
        return line;

    // The base writes its lines first and returns where the next one goes. If that result is
    // negative, the auto-repeat line starts at the original line instead. A control without an id
    // gets no auto-repeat line.
    auto r = CEditableButtonBase::AddCustomInitializationCodeToEditor (editor, line);

    if (controlTree.getProperty (UUID).toString().isEmpty())
        return r;

    return ControlCode::WriteLines (
        *this, editor, r < 0 ? line : r,
        { { "button.autoRepeat",
            ControlCode::WithVariableName (
                "%VARIABLE_NAME%.SetAutoRepeat( %REPEAT% );", *this,
                { { "%REPEAT%", ControlCode::BoolText ((bool) controlTree.getProperty (autoRepeat, false)) } }) } });
}

void CEditableButton::UpdateCustomInitializationCode (CCodeEditor* editor, bool)
{
    RewriteCustomInitializationCode (editor);
}

void CEditableButton::DeleteCustomInitializationCode (CCodeEditor* editor)
{
    if (editor == nullptr)
        return;

    // The base removes its own lines, then the two tags named here are removed. A further line
    // written in AddCustomInitializationCodeToEditor needs its tag in this list, or it would stay
    // behind.
    CEditableButtonBase::DeleteCustomInitializationCode (editor);
    ControlCode::RemoveLines (*this, editor, { "control.SetImageOverlay", "button.autoRepeat" });
}
