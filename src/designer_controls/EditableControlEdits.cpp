#include "EditableControl.h"
#include "ControlCodeFormat.h"
#include "designer_ui/ModalDialogLauncher.h"
#include "designer_ui/mdUtilities.h"
#include "document/EditableModule.h"
#include "host_ui/DialogLayer.h"

namespace
{
bool IsWholeNumberText (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789");
}

/** A whole number, optionally with one leading minus sign. */
bool IsSignedWholeNumberText (const juce::String& text)
{
    if (IsWholeNumberText (text))
        return true;

    return text.length() >= 2 && text.startsWithChar ('-') && IsWholeNumberText (text.substring (1));
}
} // namespace

//==============================================================================
juce::String CEditableControl::BackgroundFlagUndoKey() const
{
    return (bool) propertyPanelTree.getProperty (idIsBackgroundObject, false) ? "control.backgroundObject"
                                                                              : "control.foregroundObject";
}

juce::String CEditableControl::GenerateUndoString (const juce::String& undoKey) const
{
    auto selected = globalsServer != nullptr ? globalsServer->GetNumSelectedControls() : 0;

    if (selected >= 2)
        return juce::translate (undoKey + ".multi");

    auto& nameSource = undoKey == "control.name" ? propertyPanelTree : controlTree;
    return juce::translate (undoKey + ".1").replace ("%NAME%", nameSource.getProperty (idControlName).toString());
}

void CEditableControl::GenerateUndoEvent (const juce::Identifier& key, const juce::String& transactionName,
                                          const juce::Value& value, bool beginNewTransaction)
{
    auto* undo = GetUndoManager (false);

    if (undo == nullptr)
        return;

    auto skipIndex = undoSkipList.indexOf (key.toString());

    if (skipIndex >= 0)
        undoSkipList.remove (skipIndex);
    else if (beginNewTransaction)
        globalsServer->BeginUndoTransaction (transactionName);

    controlTree.setProperty (key, value.getValue(), undo);
}

void CEditableControl::PropertyChangeGenericHandler (const juce::Identifier& key, const juce::String& undoKey,
                                                     bool propagate)
{
    if (! IsUndoSuspended())
    {
        GenerateUndoEvent (key, GenerateUndoString (undoKey), propertyPanelTree.getPropertyAsValue (key, nullptr),
                           true);

        if (propagate)
        {
            auto value = controlTree.getProperty (key);
            CallListeners ([this, &key, &value] (Listener& l)
                           { l.ChangePropertyForSelectedControls (this, key, value); });
        }
    }
    else
    {
        controlTree.setProperty (key, propertyPanelTree.getProperty (key), nullptr);
    }

    SendPropertyChangedNotification (key);
    CallListeners ([this] (Listener& l) { l.OnPropertyChanged (this, "control setting"); });
}

void CEditableControl::PutBack (const juce::Identifier& key)
{
    propertyPanelTree.setProperty (key, controlTree.getProperty (key), nullptr);
}

void CEditableControl::ShowWarning (const juce::String& titleKey, const juce::String& bodyText)
{
    DialogLayer::ShowModal (DialogLayer::MakeMessageBox (DialogLayer::Icon::warning, juce::translate (titleKey),
                                                         bodyText, { juce::translate ("OK") }));
}

//==============================================================================
bool CEditableControl::HandlePropertyPanelValueTreePropertyChange (const juce::Identifier& key)
{
    auto suspended = IsUndoSuspended();
    auto handled = true;
    auto textOrImageOverlays = CanHaveTextOverlays() || CanHaveImageOverlays();

    if (key == idLeft || key == idTop)
    {
        if ((bool) controlTree.getProperty (lockPosition, false) && ! suspended && ! QueryUnlockPosition())
        {
            PutBack (key);
            return true;
        }

        auto value = (int) propertyPanelTree.getProperty (key);
        component->setTopLeftPosition (key == idLeft ? value : component->getX(),
                                       key == idTop ? value : component->getY());
        PropertyChangeGenericHandler (key, "move control", true);
    }
    else if (key == idWidth || key == idHeight)
    {
        if ((bool) controlTree.getProperty (lockSize, false) && ! suspended && ! QueryUnlockSize())
        {
            PutBack (key);
            return true;
        }

        auto isWidth = key == idWidth;
        auto n = (int) propertyPanelTree.getProperty (key);
        auto other = isWidth ? component->getHeight() : component->getWidth();

        if (PreserveAspectRatio() && aspectRatio > 0.0)
            other = isWidth ? (int) ((double) n / aspectRatio) : (int) (aspectRatio * (double) n);

        auto& otherKey = isWidth ? idHeight : idWidth;
        component->setSize (isWidth ? n : other, isWidth ? other : n);

        if (! suspended)
        {
            GenerateUndoEvent (key, GenerateUndoString ("resize control"),
                               propertyPanelTree.getPropertyAsValue (key, nullptr), true);
            controlTree.setProperty (otherKey, other, GetUndoManager (false));
            auto value = controlTree.getProperty (key);
            CallListeners ([this, &key, &value] (Listener& l)
                           { l.ChangePropertyForSelectedControls (this, key, value); });
        }
        else
        {
            controlTree.setProperty (key, n, nullptr);
            controlTree.setProperty (otherKey, other, nullptr);
        }

        SendPropertyChangedNotification (key);
    }
    else if (key == canBeAutomated)
        PropertyChangeGenericHandler (key, "control.automation", true);
    else if (key == notes)
        PropertyChangeGenericHandler (key, "control.notes", false);
    else if (key == tooltip)
        PropertyChangeGenericHandler (key, "control.props", false);
    else if (key == idControlName || key == idDisplayName)
    {
        auto newName = propertyPanelTree.getProperty (key).toString();
        auto isFree = globalsServer != nullptr &&
                      (key == idControlName ? globalsServer->IsUnusedControlName (newName, this, false)
                                            : globalsServer->IsUnusedControlDisplayName (newName, this, false));

        if (! isFree)
        {
            PutBack (key);

            if (! suspended)
                ShowWarning ("unique control name title",
                             juce::translate ("unique control name body").replace ("%NAME%", newName));

            return true;
        }

        PropertyChangeGenericHandler (key, key == idControlName ? "control.name" : "control.displayName", false);
    }
    else if (key == idVariableName)
        PropertyChangeGenericHandler (key, "control.variableName", false);
    else if (key == skin && HasSkins())
    {
        OnUserSkinSelectionChanged (true);
        auto value = controlTree.getProperty (skin);
        CallListeners ([this, &value] (Listener& l) { l.ChangePropertyForSelectedControls (this, skin, value); });
    }
    else if (key == lockPosition || key == lockSize || key == lockAspectRatio)
    {
        auto locked = (bool) propertyPanelTree.getProperty (key);
        auto name = key == lockPosition ? juce::String ("Position")
                    : key == lockSize   ? juce::String ("Size")
                                        : juce::String ("AspectRatio");
        PropertyChangeGenericHandler (key, (locked ? "control.lock" : "control.unlock") + name, true);
    }
    else if ((key == hasTextOverlay && CanHaveTextOverlays()) || (key == hasImageOverlay && CanHaveImageOverlays()))
    {
        auto& otherKey = key == hasTextOverlay ? hasImageOverlay : hasTextOverlay;
        auto undoKey = key == hasTextOverlay ? "control.textOverlay" : "control.overlay";
        auto switchingOn = (bool) propertyPanelTree.getProperty (key);
        auto exclusive = switchingOn && (bool) propertyPanelTree.getProperty (otherKey);

        if (exclusive)
        {
            if (! suspended)
            {
                GenerateUndoEvent (key, GenerateUndoString (undoKey),
                                   propertyPanelTree.getPropertyAsValue (key, nullptr), true);
                controlTree.setProperty (otherKey, false, GetUndoManager (false));
                auto value = controlTree.getProperty (key);
                CallListeners ([this, &key, &value] (Listener& l)
                               { l.ChangePropertyForSelectedControls (this, key, value); });
            }
            else
            {
                controlTree.setProperty (key, true, nullptr);
                controlTree.setProperty (otherKey, false, nullptr);
            }
        }
        else
        {
            PropertyChangeGenericHandler (key, undoKey, true);
        }

        triggerAsyncUpdate();
    }
    else if (key == overlayHasCustomRect && textOrImageOverlays)
    {
        triggerAsyncUpdate();
        PropertyChangeGenericHandler (key, "control.overlay", true);
    }
    else if (key == textOverlayFontHeight && CanHaveTextOverlays())
    {
        triggerAsyncUpdate();
        PropertyChangeGenericHandler (key, "control.textOverlay", true);
    }
    else if ((key == textOverlayText || key == textOverlayTypeface || key == textOverlayBold ||
              key == textOverlayItalics || key == textOverlayTextColor) &&
             CanHaveTextOverlays())
        PropertyChangeGenericHandler (key, "control.textOverlay", true);
    else if ((key == overlayHorizontalJustification || key == overlayVerticalJustification || key == overlayRectWidth ||
              key == overlayRectHeight || key == preserveAspectRatioInImageOverlayRect) &&
             textOrImageOverlays)
        PropertyChangeGenericHandler (key, "control.overlay", true);
    else if ((key == overlayRectLeft || key == overlayRectTop) && textOrImageOverlays)
    {
        if (IsSignedWholeNumberText (propertyPanelTree.getProperty (key).toString().trim()))
        {
            PropertyChangeGenericHandler (key, "control.overlay", true);
        }
        else
        {
            PutBack (key);
            ShowWarning ("invalidOverlayRect.title", juce::translate ("invalidOverlayRect.body"));
        }
    }
    else if (key == units)
        PropertyChangeGenericHandler (key, "control.tooltipUnits", true);
    else if (key == idIsBackgroundObject && CanBeBackgroundObject())
        PropertyChangeGenericHandler (key, BackgroundFlagUndoKey(), true);
    else if (key == idWantsMouseNotifications)
        PropertyChangeGenericHandler (key, "control.mouseNotify", true);
    else if (key == idIsHighResolution)
        PropertyChangeGenericHandler (key, "control.highRes", true);
    else
        handled = false;

    RunBackgroundTail (key);
    return handled;
}

void CEditableControl::RunBackgroundTail (const juce::Identifier& key)
{
    if (key == idIsBackgroundObject && CanBeBackgroundObject() &&
        (globalsServer == nullptr || (! globalsServer->isOpeningProject && ! globalsServer->isLoadingControlSet)))
    {
        auto* module = globalsServer != nullptr ? globalsServer->GetModule() : nullptr;

        if (module != nullptr)
            module->OnBackgroundStatusChange (this);

        auto* undo = IsUndoSuspended() ? nullptr : GetUndoManager (false);
        auto undoable = undo != nullptr;

        if (! (bool) controlTree.getProperty (idIsBackgroundObject, false))
        {
            auto clash = [this] (const juce::Identifier& nameKey)
            {
                auto name = controlTree.getProperty (nameKey).toString();

                if (globalsServer == nullptr)
                    return false;

                if (nameKey == idVariableName)
                    return ! globalsServer->IsUnusedControlVariableName (name, this, false);

                if (nameKey == idDisplayName)
                    return ! globalsServer->IsUnusedControlDisplayName (name, this, false);

                return ! globalsServer->IsUnusedControlName (name, this, false);
            };

            if (clash (idVariableName) || clash (idDisplayName) || clash (idControlName))
            {
                juce::String variableName, controlName, displayName;
                globalsServer->GenerateUniqueControlAndVariableNames (this, variableName, controlName, displayName);
                controlTree.setProperty (idVariableName, variableName, undo);
                controlTree.setProperty (idDisplayName, displayName, undo);
                controlTree.setProperty (idControlName, controlName, undo);
            }

            if (module != nullptr)
                module->SendToBack (this, undoable, false);
        }
        else if (module != nullptr)
        {
            module->BringToFront (this, undoable, false);
        }
    }

    if (PropertyChangeRequiresUpdatingSourceForAllControls (key) && globalsServer != nullptr)
        globalsServer->SetAllControlsNeedCodeUpdated (true);
}

//==============================================================================
bool CEditableControl::DoesPropertyAffectCode (const juce::Identifier& key) const
{
    if (key == notes || key == lockPosition || key == lockSize || key == lockAspectRatio)
        return false;

    if ((bool) controlTree.getProperty (idIsBackgroundObject, false))
        return key == idIsBackgroundObject;

    return true;
}

bool CEditableControl::PropertyChangeRequiresUpdatingSourceForAllControls (const juce::Identifier& key) const
{
    return key == zOrderPosition || key == idIsBackgroundObject;
}

bool CEditableControl::CanEditProperty (const juce::Identifier& key) const
{
    if (key == idLeft || key == idTop)
        return ! (bool) controlTree.getProperty (lockPosition, false);

    if (key == idWidth || key == idHeight)
        return ! (bool) controlTree.getProperty (lockSize, false) && CanBeResized();

    if (key == lockAspectRatio)
        return CanEditAspectRatioFlag();

    return true;
}

void CEditableControl::HandleSecondarySelectionPropertyChange (const CEditableControl*, const juce::Identifier& key,
                                                               const juce::var& value)
{
    // The working copy is written without undo: the edit path records the control tree's change in
    // the open transaction, and a recorded copy would replay the edit inside the undo.
    propertyPanelTree.setProperty (key, value, nullptr);
}

//==============================================================================
bool CEditableControl::QueryUnlockPosition()
{
    if (! ShowYesNoMessageBox (juce::MessageBoxIconType::QuestionIcon, juce::translate ("unlock position title"),
                               juce::translate ("unlock position body")))
        return false;

    propertyPanelTree.setProperty (lockPosition, false, nullptr);

    if (! IsUndoSuspended())
        GenerateUndoEvent (lockPosition, GenerateUndoString ("control.unlockPosition"),
                           propertyPanelTree.getPropertyAsValue (lockPosition, nullptr), true);
    else
        controlTree.setProperty (lockPosition, false, nullptr);

    return true;
}

bool CEditableControl::QueryUnlockSize()
{
    if (! ShowYesNoMessageBox (juce::MessageBoxIconType::QuestionIcon, juce::translate ("unlock size title"),
                               juce::translate ("unlock size body")))
        return false;

    propertyPanelTree.setProperty (lockSize, false, nullptr);

    if (! IsUndoSuspended())
        GenerateUndoEvent (lockSize, GenerateUndoString ("control.unlockSize"),
                           propertyPanelTree.getPropertyAsValue (lockSize, nullptr), true);
    else
        controlTree.setProperty (lockSize, false, nullptr);

    return true;
}

void CEditableControl::OnUserSkinSelectionChanged (bool fromGrid)
{
    auto text = (fromGrid ? propertyPanelTree : controlTree).getProperty (skin).toString();
    juce::Uuid id (text);

    if (text.isEmpty() || id == skinUuid)
        return;

    UnloadControlSkin();
    LoadControlSkin (id);
    skinUuid = id;

    auto size = GetSkinDefaultSize();
    defaultWidth = size.x;
    defaultHeight = size.y;
    aspectRatio = size.y < 1 ? 1.0 : (double) size.x / (double) size.y;

    auto resize = true;

    if (fromGrid)
    {
        if (! IsUndoSuspended())
            GenerateUndoEvent (skin, GenerateUndoString ("control.skin"),
                               propertyPanelTree.getPropertyAsValue (skin, nullptr), true);
        else
            controlTree.setProperty (skin, text, nullptr);

        if (size.x > 0 && size.y > 0 && ShouldResetToSkinDefaultSizeWhenSkinIsChanged())
        {
            if ((bool) controlTree.getProperty (lockSize, false) && component != nullptr &&
                (component->getWidth() != size.x || component->getHeight() != size.y) &&
                (globalsServer == nullptr || globalsServer->GetNumSelectedControls() < 2))
                resize =
                    ShowYesNoMessageBox (juce::MessageBoxIconType::QuestionIcon, juce::translate ("skin resize title"),
                                         juce::translate ("skin resize body"));

            if (resize)
                SetDimensions (size.x, size.y, IsUndoSuspended() ? nullptr : GetUndoManager (false), false);
        }
    }
    else if (propertyPanelTree.getProperty (skin) != controlTree.getProperty (skin))
    {
        propertyPanelTree.setProperty (skin, text, nullptr);
    }

    auto idText = id.toString();
    CallListeners ([this, &idText] (Listener& l) { l.OnSkinChanged (this, idText); });

    if (component != nullptr)
        component->repaint();
}

//==============================================================================
void CEditableControl::ResetPropertyPaneValueTreeToValueTree (juce::ValueTree&, const juce::Identifier& key)
{
    if (component != nullptr && (key == idLeft || key == idTop || key == idWidth || key == idHeight))
    {
        auto b = component->getBounds();
        auto v = (int) controlTree.getProperty (key);

        if (key == idLeft)
            b.setX (v);
        else if (key == idTop)
            b.setY (v);
        else if (key == idWidth)
            b.setWidth (v);
        else
            b.setHeight (v);

        component->setBounds (b);
    }
    else if (key == skin)
    {
        OnUserSkinSelectionChanged (false);
    }
    else if (key == idIsBackgroundObject &&
             (globalsServer == nullptr || (! globalsServer->isOpeningProject && ! globalsServer->isLoadingControlSet)))
    {
        if (auto* module = globalsServer != nullptr ? globalsServer->GetModule() : nullptr)
        {
            module->OnBackgroundStatusChange (this);
            module->UpdateZOrderStuffToMatchControlsArray (nullptr);
        }
    }

    if (controlTree.getProperty (key) != propertyPanelTree.getProperty (key))
    {
        propertyPanelTree.setProperty (key, controlTree.getProperty (key), nullptr);
        CallListeners ([this] (Listener& l) { l.OnPropertyChanged (this, "control setting"); });
    }

    // The switches that bring rows bring them back on undo and redo as they do on an edit.
    if (key == hasTextOverlay || key == hasImageOverlay || key == overlayHasCustomRect || key == textOverlayFontHeight)
        triggerAsyncUpdate();
}

void CEditableControl::FollowStoredValues (const juce::ValueTree& before)
{
    if (component == nullptr)
        return;

    auto changed = [this, &before] (const juce::Identifier& key)
    { return controlTree.getProperty (key) != before.getProperty (key); };

    // A kind with skins has loaded the stored one in CopyValuesFromTree.
    if (! HasSkins() && changed (skin))
        OnUserSkinSelectionChanged (false);

    if (changed (idIsBackgroundObject) &&
        (globalsServer == nullptr || (! globalsServer->isOpeningProject && ! globalsServer->isLoadingControlSet)))
        if (auto* module = globalsServer != nullptr ? globalsServer->GetModule() : nullptr)
        {
            module->OnBackgroundStatusChange (this);
            module->UpdateZOrderStuffToMatchControlsArray (nullptr);
        }
}

void CEditableControl::SendPropertyChangedNotification (const juce::Identifier& key)
{
    auto value = controlTree.getProperty (key);

    if (key == idLeft)
        CallListeners ([this, &value] (Listener& l) { l.OnLeftPositionChanged (this, (int) value); });
    else if (key == idTop)
        CallListeners ([this, &value] (Listener& l) { l.OnTopPositionChanged (this, (int) value); });
    else if (key == idWidth)
        CallListeners ([this, &value] (Listener& l) { l.OnWidthChanged (this, (int) value); });
    else if (key == idHeight)
        CallListeners ([this, &value] (Listener& l) { l.OnHeightChanged (this, (int) value); });
    else if (key == idVariableName)
        CallListeners ([this, &value] (Listener& l) { l.OnControlVariableNameChanged (this, value.toString()); });
    else if (key == idControlName)
        CallListeners ([this, &value] (Listener& l) { l.OnControlNameChanged (this, value.toString()); });
    else if (key == zOrderPosition)
    {
        CallListeners ([this] (Listener& l) { l.OnZOrderPropertyChanged (this); });
        CallListeners ([this] (Listener& l) { l.OnPropertyChanged (this, "Z-Order changed"); });
    }
    else
        CallListeners ([this] (Listener& l) { l.OnPropertyChanged (this, "control setting"); });
}

//==============================================================================
void CEditableControl::LockPosition (bool locked)
{
    propertyPanelTree.setProperty (lockPosition, locked, nullptr);
    auto value = controlTree.getProperty (lockPosition);
    CallListeners ([this, &value] (Listener& l) { l.ChangePropertyForSelectedControls (this, lockPosition, value); });
}

void CEditableControl::LockSize (bool locked)
{
    propertyPanelTree.setProperty (lockSize, locked, nullptr);
    auto value = controlTree.getProperty (lockSize);
    CallListeners ([this, &value] (Listener& l) { l.ChangePropertyForSelectedControls (this, lockSize, value); });
}

void CEditableControl::OnColorDialogOpen (juce::Uuid, juce::Colour colour)
{
    colourAtDialogOpen = colour.getARGB();
}

void CEditableControl::OnColorUpdate (juce::Uuid rowId, juce::Colour colour)
{
    if (rowId == textColourRowId)
        controlTree.setProperty (textOverlayTextColor, colour.toString(), nullptr);
}

void CEditableControl::OnColorDialogClose (juce::Uuid rowId, juce::Colour colour)
{
    if (rowId != textColourRowId)
        return;

    if (! IsUndoSuspended())
    {
        controlTree.setProperty (textOverlayTextColor, juce::Colour (colourAtDialogOpen).toString(), nullptr);
        propertyPanelTree.setProperty (textOverlayTextColor, colour.toString(), nullptr);
        GenerateUndoEvent (textOverlayTextColor, GenerateUndoString ("control.textOverlayTextColor"),
                           propertyPanelTree.getPropertyAsValue (textOverlayTextColor, nullptr), true);
    }
    else
    {
        controlTree.setProperty (textOverlayTextColor, colour.toString(), nullptr);
    }

    CallListeners ([this] (Listener& l) { l.OnPropertyChanged (this, "control setting"); });
}

//==============================================================================
bool CEditableControl::ValidateInput (const juce::Identifier& key, const juce::String& text, juce::Uuid,
                                      juce::String& messageBody, juce::String& messageTitle)
{
    if (key == idLeft || key == idTop)
    {
        auto t = text.trim();
        return IsWholeNumberText (t) && t.getIntValue() >= 0;
    }

    if (key == idWidth || key == idHeight)
    {
        auto t = text.trim();
        return IsWholeNumberText (t) && t.getIntValue() > 0;
    }

    if (key == idVariableName)
    {
        if (! IsValidJavaVariableName (text))
        {
            if (! IsUndoSuspended())
            {
                messageBody = juce::translate ("invalid variable name body");
                messageTitle = juce::translate ("invalid variable name title");
            }

            return false;
        }

        if (globalsServer == nullptr || ! globalsServer->IsUnusedControlVariableName (text, this, false))
        {
            if (! IsUndoSuspended())
            {
                messageBody = juce::translate ("unique variable name body").replace ("%NAME%", text);
                messageTitle = juce::translate ("unique variable name title");
            }

            return false;
        }
    }

    return true;
}

void CEditableControl::ValidateMinMaxDefaultValues (juce::String& minText, juce::String& maxText,
                                                    juce::String& defaultText) const
{
    minText = controlTree.getProperty (minValueString).toString();
    maxText = controlTree.getProperty (maxValueString).toString();
    defaultText = controlTree.getProperty (defaultValueString).toString();

    auto minIsNumber = StringIsNumber (minText);
    auto maxIsNumber = StringIsNumber (maxText);
    auto lo = minIsNumber ? minText.getDoubleValue() : maxIsNumber ? maxText.getDoubleValue() : 0.0;
    auto hi = maxIsNumber ? maxText.getDoubleValue() : lo;

    if (lo > hi)
    {
        std::swap (lo, hi);
        minText = juce::String (lo, 2);
        maxText = juce::String (hi, 2);
    }
    else
    {
        if (! minIsNumber)
            minText = juce::String (lo, 2);

        if (! maxIsNumber)
            maxText = juce::String (hi, 2);
    }

    auto defaultIsNumber = StringIsNumber (defaultText);
    auto d = defaultIsNumber ? defaultText.getDoubleValue() : 0.5;

    if (! defaultIsNumber || d < lo || d > hi)
        defaultText = juce::String ((lo + hi) / 2.0, 2);
}

juce::String CEditableControl::GetControlTypeName() const
{
    auto* kind = GetKindInfo();
    return kind != nullptr ? juce::translate (kind->typeNameKey) : juce::String();
}

juce::String CEditableControl::GetJavaClassName() const
{
    auto* kind = GetKindInfo();
    return kind != nullptr ? juce::String (kind->javaClass) : juce::String();
}

juce::String CEditableControl::GetPreferredSkinType() const
{
    auto* kind = GetKindInfo();
    return kind != nullptr ? juce::String (kind->skinType) : juce::String();
}

bool CEditableControl::WantSkinsOfType (const juce::String& type) const
{
    auto preferred = GetPreferredSkinType();
    return preferred.isNotEmpty() && type.equalsIgnoreCase (preferred);
}

juce::String CEditableControl::ComposeTooltip() const
{
    if (previewMode)
        return controlTree.getProperty (tooltip).toString();

    auto text = controlTree.getProperty (idVariableName).toString();

    if (component != nullptr)
    {
        auto b = component->getBounds();
        text << "\n"
             << juce::String ("(L, T - R, B)")
                    .replace ("L", juce::String (b.getX()))
                    .replace ("T", juce::String (b.getY()))
                    .replace ("R", juce::String (b.getRight()))
                    .replace ("B", juce::String (b.getBottom()));
    }

    return text;
}

//==============================================================================
void CEditableControl::PreviewDialogColour (const juce::Identifier& key, juce::Colour colour)
{
    controlTree.setProperty (key, ControlCode::ColourText (colour), nullptr);

    if (component != nullptr)
        component->repaint();
}

void CEditableControl::CommitDialogColour (const juce::Identifier& key, const juce::String& undoKey,
                                           juce::Colour colour)
{
    if (IsUndoSuspended())
    {
        controlTree.setProperty (key, ControlCode::ColourText (colour), nullptr);
        return;
    }

    // The record runs from the colour before the dialog, not from the last preview.
    controlTree.setProperty (key, ControlCode::ColourText (juce::Colour (colourAtDialogOpen)), nullptr);
    propertyPanelTree.setProperty (key, ControlCode::ColourText (colour), nullptr);
    GenerateUndoEvent (key, GenerateUndoString (undoKey), propertyPanelTree.getPropertyAsValue (key, nullptr), true);
}

void CEditableControl::WriteEditWithUndo (const juce::Identifier& key, const juce::String& undoKey)
{
    if (IsUndoSuspended())
    {
        controlTree.setProperty (key, propertyPanelTree.getProperty (key), nullptr);
        return;
    }

    GenerateUndoEvent (key, GenerateUndoString (undoKey), propertyPanelTree.getPropertyAsValue (key, nullptr), true);
    auto value = controlTree.getProperty (key);
    CallListeners ([this, &key, &value] (Listener& l) { l.ChangePropertyForSelectedControls (this, key, value); });
}
