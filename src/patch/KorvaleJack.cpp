/*
 * Draws a jack's socket and plug, and turns mouse gestures into hover, drag, quick-connect and
 * menu calls on the cable manager. The jack keeps its cable as an id, with 0 for none, and looks
 * the cable up when it needs it; SetCable changes that id, tells the Java object and may resize
 * the parent strip. During a press, mouseDown clears the dragging flag, the first mouseDrag that
 * starts a cable sets it and mouseUp ends the drag. Quick-connect mode is held by the cable
 * manager and takes the place of dragging.
 */
#include "KorvaleJack.h"
#include "Cable.h"
#include "CableMgr.h"
#include "CabinetMgr.h"
#include "KorvaleMultiJack.h"
#include "CableUndo.h"
#include "core/KorvaleObjects.h"
#include "host_ui/DialogLayer.h"
#include "host_ui/KorvaleInterface.h"
#include "host_ui/PopupColorPicker.h"
#include "java/JavaEngine.h"
#include "modules/Module.h"

bool JackTypes::IsPopupGesture (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return true;

    // A touch counts once it has been held for 1000 ms and is within half a pixel of where it went
    // down: 1200 ms and 0.3 pixels opens the menu, while 2 pixels away it is a drag.
    return e.source.isTouch() && e.position.getDistanceFrom (e.mouseDownPosition) <= 0.5f &&
           e.getLengthOfMousePress() >= 1000;
}

KorvaleJack::KorvaleJack (Module* owner, TJackType type)
    : KorvaleComponent (owner != nullptr ? owner->korvaleObjects : nullptr, this), module (owner),
      jackType ((int) type), stateImage (this)
{
    stateImage.ownerComponent = this;

    if (owner != nullptr)
        owner->RegisterJack (this);

    // The picture is cached, so a change of hover state shows after repaint().
    setBufferedToImage (true);
}

KorvaleJack::KorvaleJack (KorvaleObjects* objects, TJackType type)
    : KorvaleComponent (objects, this), jackType ((int) type), stateImage (this)
{
    stateImage.ownerComponent = this;
    setBufferedToImage (true);
}

KorvaleJack::~KorvaleJack()
{
    if (auto* owner = module.get())
        owner->UnregisterJack (this);

    masterReference.clear();
}

juce::String KorvaleJack::getTooltip()
{
    for (auto* c = static_cast<juce::Component*> (this); c != nullptr; c = c->getParentComponent())
        if (! c->isEnabled())
            return {};

    if (auto* strip = dynamic_cast<KorvaleMultiJack*> (getParentComponent()))
        if (auto bus = strip->getTooltip(); bus.isNotEmpty())
            return bus;

    auto text = GetTooltipText();
    return text.isNotEmpty() ? text : displayName;
}

CableMgr* KorvaleJack::GetCableMgr() const
{
    if (korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr)
        if (auto* cables = korvaleObjects->cabinetMgr->GetCableMgr())
            return cables;

    // Also reached when the jack's own record has a rack without a cable manager; the module's
    // record is the second choice.
    if (auto* owner = module.get();
        owner != nullptr && owner->korvaleObjects != nullptr && owner->korvaleObjects->cabinetMgr != nullptr)
        return owner->korvaleObjects->cabinetMgr->GetCableMgr();

    return nullptr;
}

// A null result does not prove that the id is 0: without a cable manager a set id gives null too,
// so callers test the result.
Cable* KorvaleJack::GetCable() const
{
    if (cableID == 0)
        return nullptr;

    if (auto* cables = GetCableMgr())
        return cables->FindCable (cableID);

    return nullptr;
}

void KorvaleJack::SetCable (unsigned int cableId, bool undoable)
{
    // Setting the same id again does nothing, so the Java object is not told twice and the strip
    // is not resized twice.
    if (cableId == cableID)
        return;

    // Stored before the branches because GetCable reads it to find the new cable.
    cableID = cableId;
    auto* engine = JavaEngine::GetInstance();
    auto* strip = dynamic_cast<KorvaleMultiJack*> (getParentComponent());
    auto* cables = GetCableMgr();
    // The strip changes size here when bNoDrag is set or there is no manager; otherwise its jacks
    // stay as they are.
    const bool noDrag = cables == nullptr || cables->bNoDrag;

    if (cableId != 0)
    {
        if (auto* cable = GetCable())
        {
            if (connectMethod != nullptr && javaObject != nullptr && engine != nullptr)
                engine->CallVoidMethod (javaObject, connectMethod, cable->javaObject);

            // A full strip asks for another jack: 6 cables in 6 jacks call AddNewJack, 5 in 6 do
            // not.
            if (strip != nullptr && noDrag && strip->CountJacksWithCables() == strip->GetNumJacks())
                strip->AddNewJack (undoable);
        }
    }
    else
    {
        if (disconnectMethod != nullptr && javaObject != nullptr && engine != nullptr)
            engine->CallVoidMethod (javaObject, disconnectMethod);

        // Shrinking needs at least 7 jacks and more than one spare: with 8 jacks, 6 cables remove
        // this one (8 > 7), but 7 cables do not (8 > 8 fails).
        if (strip != nullptr && noDrag && strip->GetNumJacks() >= 7 &&
            strip->GetNumJacks() > strip->CountJacksWithCables() + 1)
            strip->RemoveJack (serialID, undoable);
    }

    repaint();

    if (auto* parent = getParentComponent())
        parent->repaint();
}

juce::Point<float> KorvaleJack::ConvertToCableMgr (juce::Point<float> point) const
{
    if (auto* cables = GetCableMgr())
        return cables->getLocalPoint (this, point);

    return point;
}

void KorvaleJack::OnLoadSkin (SkinObj& skin)
{
    stateImage.Load (skin, "jack");
    // Types 2 and 3 scale the disc with the jack, so a width of 45 gives 15; the width must be set
    // before the skin loads.
    plugDiscSize = (jackType == 2 || jackType == 3) ? getWidth() / 3 : 11;
}

juce::String KorvaleJack::WantsSkinType()
{
    if (jackType == 2 || jackType == 3)
        return "midijack";

    if (jackType == 4 || jackType == 5)
        return "polyjack";

    return "jack";
}

void KorvaleJack::paint (juce::Graphics& g)
{
    bool disabled = false;

    for (auto* c = static_cast<const juce::Component*> (this); c != nullptr; c = c->getParentComponent())
        disabled = disabled || ! c->isEnabled();

    // Disabled wins over hovered: a jack under the mouse in a disabled parent gets state 3.
    const int state = disabled ? 3 : (hovered ? 1 : 0);

    if (stateImage.bHasMainSet)
    {
        stateImage.Paint (g, state);
    }
    else
    {
        // A jack without a skin still shows where it is.
        auto area = getLocalBounds().toFloat().reduced (1.0f);
        g.setColour (juce::Colour (disabled ? 0xff505050 : (hovered ? 0xffb0b0b0 : 0xff909090)));
        g.fillEllipse (area);
        g.setColour (juce::Colours::black);
        g.fillEllipse (area.reduced (area.getWidth() * 0.25f));
    }

    if (auto* cable = GetCable())
    {
        // The serial ids tell which end is plugged in here; if both name this jack, it counts as
        // the first end.
        const bool first = cable->jack1ID == serialID;
        const bool second = cable->jack2ID == serialID;

        if (first || second)
            cable->paintPlugEnds (g, first, ! first && second, true);
    }
}

void KorvaleJack::mouseMove (const juce::MouseEvent& e)
{
    if (! e.mods.isAnyMouseButtonDown())
        if (auto* cables = GetCableMgr())
            cables->SetHoverJack (serialID);

    ProcessMouseMoveForNotifications (e);
}

void KorvaleJack::mouseEnter (const juce::MouseEvent&)
{
    for (auto* c = static_cast<juce::Component*> (this); c != nullptr; c = c->getParentComponent())
        if (! c->isEnabled())
            return;

    hovered = true;
    repaint();

    if (! dragging)
        if (auto* cables = GetCableMgr())
            cables->SetHoverJack (serialID);
}

void KorvaleJack::mouseExit (const juce::MouseEvent& e)
{
    bool enabled = true;

    for (auto* c = static_cast<juce::Component*> (this); c != nullptr; c = c->getParentComponent())
        enabled = enabled && c->isEnabled();

    if (enabled)
    {
        hovered = false;
        repaint();

        if (! dragging)
            if (auto* cables = GetCableMgr())
                cables->SetHoverJack (0);
    }

    ProcessMouseExitForNotifications (e);
}

void KorvaleJack::mouseDown (const juce::MouseEvent& e)
{
    dragging = false;

    if (! JackTypes::IsPopupGesture (e) && e.mods.isCommandDown())
        if (auto* cables = GetCableMgr())
            cables->SetQuickConnectMode (true);

    ProcessMouseDownForNotifications (e);
}

void KorvaleJack::mouseDrag (const juce::MouseEvent& e)
{
    auto* cables = GetCableMgr();

    // In quick-connect mode a drag pulls no cable. Otherwise the first event starts the cable and
    // later ones continue it, in the cable manager's coordinates because the mouse leaves the
    // jack.
    if (cables != nullptr && ! JackTypes::IsPopupGesture (e) && ! cables->IsInQuickConnectMode())
    {
        const auto point = ConvertToCableMgr (e.position);

        if (! dragging)
        {
            cables->OnCableDrag_Start (this, point, false);
            dragging = true;
        }
        else
        {
            cables->OnCableDrag_Continue (this, point, e);
        }
    }

    ProcessMouseMoveForNotifications (e);
}

void KorvaleJack::mouseUp (const juce::MouseEvent& e)
{
    if (JackTypes::IsPopupGesture (e))
    {
        // The menu may take the jack away (its module removed meanwhile).
        juce::Component::SafePointer<KorvaleJack> self (this);

        if (bContextMenu)
            ShowMenu (e);

        if (self != nullptr)
            ProcessMouseUpForNotifications (e);

        return;
    }

    auto* cables = GetCableMgr();

    if (cables != nullptr)
    {
        if (cables->IsInQuickConnectMode())
        {
            cables->OnQuickConnectJack (this);

            // With the command key still down, the mode goes on to the next jack. The mode is
            // tested again because OnQuickConnectJack may already have ended it.
            if (! e.mods.isCommandDown() && cables->IsInQuickConnectMode())
                cables->SetQuickConnectMode (false);
        }
        else if (dragging)
        {
            dragging = false;
            cables->OnCableDrag_End (this, ConvertToCableMgr (e.position), e);
        }
    }

    ProcessMouseUpForNotifications (e);
}

void KorvaleJack::modifierKeysChanged (const juce::ModifierKeys& mods)
{
    if (! mods.isCommandDown())
        if (auto* cables = GetCableMgr(); cables != nullptr && cables->IsInQuickConnectMode())
            cables->SetQuickConnectMode (false);
}

void KorvaleJack::ShowMenu (const juce::MouseEvent& e)
{
    // The menu acts on the rack of the jack's own record.
    auto* rack = korvaleObjects != nullptr ? korvaleObjects->cabinetMgr : nullptr;
    auto* cables = rack != nullptr ? rack->GetCableMgr() : nullptr;

    if (cables == nullptr)
        return;

    // Decides what the menu offers and how its choice is read: if the cable goes while the menu is
    // open, a colour choice is dropped rather than applied as the global colour.
    const bool hasCable = cableID != 0;
    auto* hostWindow = korvaleObjects->mainWindow;

    // Reference counting keeps the picker alive for this method, so the chosen colour can still be
    // read after the menu has closed.
    juce::ReferenceCountedObjectPtr<PopupColorPicker> picker (new PopupColorPicker (false));
    auto* current = GetCable();
    picker->picker.colour = current != nullptr ? current->colour : cables->globalCableColor;

    juce::PopupMenu menu;
    menu.addSubMenu (juce::translate (hasCable ? "Set Cable Color" : "Set Global Cable Color"),
                     PopupColorPicker::MakeMenu (picker, menuCableColour), hasCable || hostWindow != nullptr);
    menu.addItem (menuDisconnectCable, juce::translate ("Disconnect Cable"), hasCable);

    const auto pressedAt = e.getMouseDownScreenPosition();
    auto request = DialogLayer::MakePopupMenu (menu);
    request.menuOptions = DialogLayer::AtScreenPoint (pressedAt);

    if (hostWindow != nullptr)
        request.menuOptions = request.menuOptions.withParentComponent (hostWindow);
    juce::Component::SafePointer<KorvaleJack> self (this);
    const int chosen = DialogLayer::ShowModal (request).result;

    if (self == nullptr)
        return;

    auto& undo = rack->undoManager;

    if (chosen == menuCableColour && hasCable)
    {
        // A transaction of its own makes the recolouring a separate undo step; the undo manager
        // then owns the record and performs it at once.
        undo.beginNewTransaction (juce::translate ("Set Cable Color"));

        if (auto* cable = GetCable())
            undo.perform (new CableUndo (korvaleObjects, CableUndo::colour, cable, picker->picker.colour));
    }
    else if (chosen == menuCableColour)
    {
        if (hostWindow != nullptr)
            hostWindow->SetGlobalCableColour (picker->picker.colour, picker->picker.isRandom);
    }
    else if (chosen == menuDisconnectCable && hasCable)
    {
        undo.beginNewTransaction (juce::translate ("Disconnect Cable"));

        if (auto* cable = GetCable())
            cables->DeleteCable (cable->serialID, true);
    }

    // The mouse may have moved away while the menu was open, so hover is worked out afresh.
    hovered = getLocalBounds().contains (getMouseXYRelative());
    repaint();
}
