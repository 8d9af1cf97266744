/*
 * Shows a patch socket with its skin and offers conversions from its context menu. The values that
 * differ between families come from the TJackFamily passed in, which is held by reference and must
 * outlive the jack. Direction is constant for a jack's lifetime, so a conversion is not done here:
 * the menu choice goes out as an action message ending in the jack's UUID.
 */
#include "EditableJack.h"
#include "ControlCodeFormat.h"
#include "designer_ui/PropertyPanel.h"

CEditableJack::CEditableJack (const TJackFamily& jackFamily, bool isInput, TControlTypes type, CGlobalsServer* server,
                              bool isKindJack)
    : CRoutedControl (server, type),
      KorvaleComponent (server != nullptr ? server->GetKorvaleObjectStuff() : nullptr, this), family (jackFamily),
      bIsInput (isInput), bIsKindJack (isKindJack), face (this, "jack")
{
    DoSkinInitialization (family.fallbackSize, family.fallbackSize, false);
    setSize (defaultWidth, defaultHeight);
    setInterceptsMouseClicks (true, false);
    InitializePropertyPanelValueTree();
}

int CEditableJack::GetRuntimeJackKind() const
{
    auto skinType = GetPreferredSkinType();
    // The base number is the family's input and outputs add one: a "midijack" output is 2 + 1 = 3.
    // Any skin type not named here counts as audio, 0 or 1.
    auto base = skinType == "midijack" ? 2 : skinType == "polyjack" ? 4 : 0;
    return base + (bIsInput ? 0 : 1);
}

void CEditableJack::LoadControlSkin (juce::Uuid id)
{
    KorvaleComponent::LoadSkin (id);
    repaint();
}

void CEditableJack::PaintRuntime (juce::Graphics& g)
{
    face.Paint (g, StateImage::stateNormal);
}

void CEditableJack::FillPropertyPanel (CPropertyPanel* panel)
{
    FillSkinnedPropertyPanel (panel);
}

juce::String CEditableJack::GenerateNewStatement() const
{
    return ControlCode::FillNames ("%VARIABLE_NAME% = new " + GetJavaClassName() +
                                       "( \"%NAME%\", \"%DISPLAY_NAME%\", this, %DIRECTION% );",
                                   *this)
        .replace ("%DIRECTION%", bIsInput ? family.inputDirection : family.outputDirection);
}

void CEditableJack::PopulateContextPopupMenu (juce::PopupMenu& menu)
{
    CEditableControl::PopulateContextPopupMenu (menu);
    menu.addSeparator();

    // Just the opposite direction is offered, matching the check made when the choice comes back.
    if (bIsInput)
        menu.addItem (convertToOutputId, juce::translate ("menu_popup:convert to output"));
    else
        menu.addItem (convertToInputId, juce::translate ("menu_popup:convert to input"));

    if (family.familyItemId != 0)
        menu.addItem (family.familyItemId, juce::translate (family.familyItemKey));
}

bool CEditableJack::ProcessContextPopupMenuChoice (int id)
{
    if (CEditableControl::ProcessContextPopupMenuChoice (id))
        return true;

    auto send = [this] (const juce::String& message)
    { sendActionMessage (message + controlTree.getProperty (UUID).toString()); };

    if (id == convertToInputId || id == convertToOutputId)
    {
        // Choosing the direction the jack already has does nothing.
        if (bIsInput != (id == convertToInputId))
            send (id == convertToInputId ? "Convert To Input Jack" : "Convert To Output Jack");

        return true;
    }

    // An item id of 0 marks a family without a conversion, so it must not match a menu result of
    // 0.
    if (family.familyItemId != 0 && id == family.familyItemId)
    {
        send (family.familyMessage);
        return true;
    }

    return false;
}
