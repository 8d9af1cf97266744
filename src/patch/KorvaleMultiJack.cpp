#include "KorvaleMultiJack.h"
#include "Cable.h"
#include "CabinetMgr.h"
#include "KorvaleJack.h"
#include "core/KorvaleObjects.h"
#include "java/JavaEngine.h"
#include "modules/Module.h"

namespace
{
constexpr int deleteTimer = 13;

juce::UndoManager* PatchUndo (KorvaleObjects* objects)
{
    return objects != nullptr && objects->cabinetMgr != nullptr ? &objects->cabinetMgr->undoManager : nullptr;
}
} // namespace

KorvaleMultiJack::KorvaleMultiJack (KorvaleObjects* objects, int type)
    : KorvaleComponent (objects, this), jackType (type), jackPicture (this)
{
    jackPicture.ownerComponent = this;
    setBufferedToImage (true);
}

KorvaleMultiJack::~KorvaleMultiJack()
{
    for (auto& jack : jacks)
        if (auto* j = jack.get())
        {
            removeChildComponent (j);
            delete j;
        }

    for (auto& jack : jacksToDelete)
        delete jack.get();

    masterReference.clear();
}

void KorvaleMultiJack::AddJack (KorvaleJack* jack)
{
    if (jack == nullptr)
        return;

    jack->setVisible (false);
    const int before = jacks.size();
    jacks.add (jack);
    addChildComponent (jack, before);
    jack->setBounds (0, 0, jack->getWidth() > 0 ? jack->getWidth() : getWidth(),
                     jack->getHeight() > 0 ? jack->getHeight() : getHeight());
    jack->SetName (name);
}

KorvaleJack* KorvaleMultiJack::AddNewJack (bool undoable)
{
    auto* engine = JavaEngine::GetInstance();

    if (addJackMethod == nullptr || javaObject == nullptr || engine == nullptr)
        return nullptr;

    auto* env = engine->GetJNIEnv();
    env->ExceptionClear();
    const auto id = (unsigned int) env->CallLongMethod (javaObject, addJackMethod);

    if (env->ExceptionCheck())
    {
        auto throwable = env->ExceptionOccurred();
        env->ExceptionClear();
        JavaEngine::Log ("Exception occurred calling long method.");
        JavaEngine::Log (engine->GetExceptionMessage (throwable));
        env->DeleteLocalRef (throwable);
        return nullptr;
    }

    for (auto& jack : jacks)
        if (auto* j = jack.get(); j != nullptr && j->serialID == id && id != 0)
        {
            if (undoable)
                if (auto* undo = PatchUndo (korvaleObjects))
                    undo->perform (new MultiJackUndo (korvaleObjects, MultiJackUndo::jackAdded, j));

            return j;
        }

    return nullptr;
}

void KorvaleMultiJack::RemoveJack (unsigned int jackId, bool undoable)
{
    for (int i = 0; i < jacks.size(); ++i)
    {
        auto* jack = jacks.getReference (i).get();

        if (jack == nullptr || jack->serialID != jackId)
            continue;

        if (removeJackMethod != nullptr && javaObject != nullptr)
            if (auto* engine = JavaEngine::GetInstance())
                engine->CallBooleanMethod (javaObject, removeJackMethod, (jlong) jackId);

        if (undoable)
            if (auto* undo = PatchUndo (korvaleObjects))
                undo->perform (new MultiJackUndo (korvaleObjects, MultiJackUndo::jackRemoved, jack));

        // Out of the registry at once: an undo may bring a jack back under this id before the
        // removed one is deleted, and cables find their jacks by id.
        if (auto* owner = jack->module.get())
        {
            owner->RemoveKorvaleComponent (jack);
            owner->UnregisterJack (jack);
        }

        jacks.remove (i);
        removeChildComponent (jack);

        // The jack may be the one whose SetCable is running now: it goes a little later.
        jacksToDelete.add (jack);

        if (! isTimerRunning (deleteTimer))
            startTimer (deleteTimer, 200);

        repaint();
        return;
    }
}

void KorvaleMultiJack::timerCallback (int timerID)
{
    if (timerID == deleteTimer)
    {
        stopTimer (deleteTimer);
        auto doomed = jacksToDelete;
        jacksToDelete.clear();

        for (auto& jack : doomed)
            delete jack.get();
    }
}

void KorvaleMultiJack::MoveJackToIndex (KorvaleJack* jack, int index)
{
    const int from = IndexOfJack (jack);

    if (from < 0 || ! juce::isPositiveAndBelow (index, jacks.size()) || from == index)
        return;

    jacks.move (from, index);
}

KorvaleJack* KorvaleMultiJack::GetJack (int index) const
{
    return juce::isPositiveAndBelow (index, jacks.size()) ? jacks.getReference (index).get() : nullptr;
}

int KorvaleMultiJack::IndexOfJack (const KorvaleJack* jack) const
{
    for (int i = 0; i < jacks.size(); ++i)
        if (jacks.getReference (i).get() == jack)
            return i;

    return -1;
}

int KorvaleMultiJack::CountJacksWithCables() const
{
    int count = 0;

    for (auto& jack : jacks)
        if (auto* j = jack.get(); j != nullptr && j->GetCable() != nullptr)
            ++count;

    return count;
}

KorvaleJack* KorvaleMultiJack::GetNextEmptyJack()
{
    for (auto& jack : jacks)
    {
        auto* j = jack.get();

        if (j == nullptr)
            break;

        if (j->GetCable() == nullptr)
            return j;
    }

    return AddNewJack (true);
}

void KorvaleMultiJack::SetName (juce::String newName)
{
    KorvaleComponent::SetName (newName);

    for (auto& jack : jacks)
        if (auto* j = jack.get())
            j->SetName (newName);
}

juce::String KorvaleMultiJack::WantsSkinType()
{
    if (jackType == 2 || jackType == 3)
        return "midijack";

    if (jackType == 4 || jackType == 5)
        return "polyjack";

    return "jack";
}

void KorvaleMultiJack::OnLoadSkin (SkinObj& skin)
{
    jackPicture.Load (skin, "jack");

    for (auto& jack : jacks)
        if (auto* j = jack.get())
            j->OnLoadSkin (skin);
}

void KorvaleMultiJack::paint (juce::Graphics& g)
{
    bool disabled = false;

    for (auto* c = static_cast<const juce::Component*> (this); c != nullptr; c = c->getParentComponent())
        disabled = disabled || ! c->isEnabled();

    if (jackPicture.bHasMainSet)
    {
        jackPicture.Paint (g, disabled ? 3 : 0);
    }
    else
    {
        auto area = getLocalBounds().toFloat().reduced (1.0f);
        g.setColour (juce::Colour (disabled ? 0xff505050 : 0xff909090));
        g.fillEllipse (area);
        g.setColour (juce::Colours::black);
        g.fillEllipse (area.reduced (area.getWidth() * 0.25f));
    }

    if (busAssignment != 0)
        return;

    for (auto& jack : jacks)
        if (auto* j = jack.get())
            if (auto* cable = j->GetCable())
            {
                const bool first = cable->jack1ID == j->serialID;
                const bool second = cable->jack2ID == j->serialID;

                if (first || second)
                {
                    // The jacks lie at the origin: the plug is drawn in the jack's coordinates, which are ours.
                    cable->paintPlugEnds (g, first, ! first && second, true);
                }

                return;
            }
}

void KorvaleMultiJack::resized()
{
    for (auto& jack : jacks)
        if (auto* j = jack.get())
        {
            if (j->getWidth() == 0)
                j->setSize (getWidth(), getHeight());

            j->setTopLeftPosition (0, 0);
        }
}

bool KorvaleMultiJack::hitTest (int x, int y)
{
    if (getLocalBounds().contains (x, y))
        return true;

    for (auto& jack : jacks)
        if (auto* j = jack.get(); j != nullptr && j->getBounds().contains (x, y))
            return true;

    return false;
}

//==============================================================================
MultiJackUndo::MultiJackUndo (KorvaleObjects* objectsToUse, TMultiJackUndoType undoType, KorvaleJack* jack)
    : objects (objectsToUse), type (undoType), jackId (jack->serialID)
{
    auto* strip = dynamic_cast<KorvaleMultiJack*> (jack->getParentComponent());

    if (auto* module = jack->module.get())
        moduleId = module->moduleID.toString();

    if (strip != nullptr)
    {
        stripName = strip->name;
        jackIndex = strip->IndexOfJack (jack);
    }
}

KorvaleMultiJack* MultiJackUndo::FindStrip() const
{
    if (objects == nullptr || objects->cabinetMgr == nullptr)
        return nullptr;

    auto* module = objects->cabinetMgr->FindModuleByUniqueID (moduleId);

    if (module == nullptr)
        return nullptr;

    return dynamic_cast<KorvaleMultiJack*> (module->GetKorvaleComponentByName (stripName).get());
}

bool MultiJackUndo::AddBack (KorvaleMultiJack& strip)
{
    auto* jack = strip.AddNewJack (false);

    if (jack == nullptr)
        return false;

    jack->SetID (jackId, true);
    jack->SetJavaObjectAndID (jack->javaObject); // the Java jack learns its id back
    strip.MoveJackToIndex (jack, jackIndex);
    return true;
}

bool MultiJackUndo::perform()
{
    if (firstCall)
    {
        firstCall = false;
        return true;
    }

    auto* strip = FindStrip();

    if (strip == nullptr)
        return false;

    if (type == jackRemoved)
    {
        strip->RemoveJack (jackId, false);
        return true;
    }

    // Redone only when its undo took the jack away; otherwise the strip's own rule kept it.
    if (type == jackAdded && ! removedByUndo)
        return true;

    return type == jackAdded && AddBack (*strip);
}

bool MultiJackUndo::undo()
{
    auto* strip = FindStrip();

    if (strip == nullptr)
        return false;

    if (type == jackAdded)
    {
        // Undoing the cable that filled the strip may have shrunk it already: a strip keeps six
        // jacks and one free jack, and the jack goes only while that still holds.
        removedByUndo = false;

        for (int i = 0; i < strip->GetNumJacks(); ++i)
            if (auto* jack = strip->GetJack (i); jack != nullptr && jack->serialID == jackId)
                removedByUndo = jack->GetCable() == nullptr && strip->GetNumJacks() > 6 &&
                                strip->GetNumJacks() > strip->CountJacksWithCables() + 1;

        if (removedByUndo)
            strip->RemoveJack (jackId, false);

        return true;
    }

    return type == jackRemoved && AddBack (*strip);
}

//==============================================================================
namespace
{
CableMgr* CableLayerOf (KorvaleObjects* objects)
{
    return objects != nullptr && objects->cabinetMgr != nullptr ? objects->cabinetMgr->GetCableMgr() : nullptr;
}
} // namespace

bool KorvaleMultiJack::IsEnabledWithParents() const
{
    return isEnabled();
}

KorvaleJack* KorvaleMultiJack::FirstJackWithCable() const
{
    for (auto& jack : jacks)
        if (auto* j = jack.get(); j != nullptr && j->GetCable() != nullptr)
            return j;

    return nullptr;
}

void KorvaleMultiJack::OnMouseOverMultiJack (bool over)
{
    if (! IsEnabledWithParents() || bMouseOver == over)
        return;

    bMouseOver = over;
    repaint();
}

juce::Point<float> KorvaleMultiJack::DragPoint (const juce::MouseEvent& e) const
{
    auto* cables = CableLayerOf (korvaleObjects);
    auto* jack = dragJack.get();

    if (cables == nullptr)
        return e.position;

    // The jacks of a closed strip lie at its origin: the point is the same in the jack's terms.
    const juce::Component* from = jack != nullptr ? static_cast<const juce::Component*> (jack) : this;
    return cables->getLocalPoint (from, e.getEventRelativeTo (const_cast<juce::Component*> (from)).position);
}

void KorvaleMultiJack::mouseMove (const juce::MouseEvent& e)
{
    auto* cables = CableLayerOf (korvaleObjects);

    if (cables != nullptr)
    {
        cables->HandleMouseMoveCableLogic (e);

        if (! e.mods.isAnyMouseButtonDown() && ! bOpen && IsEnabledForMouse())
            if (auto* withCable = FirstJackWithCable())
                cables->SetHoverJack (withCable->serialID);
    }

    ProcessMouseMoveForNotifications (e);
}

void KorvaleMultiJack::mouseEnter (const juce::MouseEvent&)
{
    bMouseOver = true;
    repaint();

    if (dragging || bOpen || ! IsEnabledForMouse())
        return;

    if (auto* withCable = FirstJackWithCable())
        if (auto* cables = CableLayerOf (korvaleObjects))
            cables->SetHoverJack (withCable->serialID);
}

void KorvaleMultiJack::mouseExit (const juce::MouseEvent& e)
{
    if (IsEnabledForMouse())
    {
        bMouseOver = false;
        repaint();

        if (! bOpen && ! dragging)
            if (auto* cables = CableLayerOf (korvaleObjects))
                cables->SetHoverJack (0);
    }

    ProcessMouseExitForNotifications (e);
}

void KorvaleMultiJack::mouseDown (const juce::MouseEvent& e)
{
    if (IsEnabledForMouse() && ! e.mods.isPopupMenu() && ! bOpen)
    {
        if (e.mods.isCommandDown())
        {
            if (auto* cables = CableLayerOf (korvaleObjects))
                cables->SetQuickConnectMode (true);
        }
        else
        {
            // Without the platter view, a press always takes the first plugged jack (or jack 0).
            dragging = false;
            dragJack = FirstJackWithCable();

            if (dragJack == nullptr)
                dragJack = GetJack (0);
        }
    }

    ProcessMouseDownForNotifications (e);
}

void KorvaleMultiJack::mouseDrag (const juce::MouseEvent& e)
{
    auto* cables = CableLayerOf (korvaleObjects);

    if (cables != nullptr && IsEnabledForMouse() && ! e.mods.isPopupMenu() && ! cables->IsInQuickConnectMode() &&
        dragJack != nullptr && (dragging || juce::roundToInt (e.getDistanceFromDragStart()) >= 3))
    {
        const auto point = DragPoint (e);

        if (! dragging)
        {
            dragging = true;
            cables->OnCableDrag_Start (dragJack.get(), point, e.mods.isShiftDown());
        }
        else
        {
            cables->OnCableDrag_Continue (dragJack.get(), point, e);
        }
    }

    ProcessMouseMoveForNotifications (e);
}

void KorvaleMultiJack::mouseUp (const juce::MouseEvent& e)
{
    auto* cables = CableLayerOf (korvaleObjects);

    if (cables != nullptr && ! e.mods.isPopupMenu() && IsEnabledForMouse())
    {
        if (cables->IsInQuickConnectMode())
        {
            cables->OnQuickConnectJack (this);

            if (! e.mods.isCommandDown() && cables->IsInQuickConnectMode())
                cables->SetQuickConnectMode (false);
        }
        else if (dragging)
        {
            if (auto* jack = dragJack.get())
                cables->OnCableDrag_End (jack, DragPoint (e), e);
        }
    }

    dragging = false;
    dragJack = nullptr;
    ProcessMouseUpForNotifications (e);
}

void KorvaleMultiJack::modifierKeysChanged (const juce::ModifierKeys& mods)
{
    if (! mods.isCommandDown())
        if (auto* cables = CableLayerOf (korvaleObjects); cables != nullptr && cables->IsInQuickConnectMode())
            cables->SetQuickConnectMode (false);
}
