/*
 * Draws and drives a strip of jacks that rests as one socket on its module and slides open into a
 * round platter over the rack. While closed, the jacks lie hidden at the strip's origin; a slide
 * spreads them on a circle and, on closing, the strip returns to its module. The mouse handlers
 * choose between dragging a cable, quick connect and the platter, and the timers run the slide,
 * the closing check, the highlight and late deletion. New jacks come from the Java strip object
 * and are found again by id. Undo steps look the strip up by module id and name, so neither may
 * change under them.
 */
#include "KorvaleMultiJack.h"
#include "BusManager.h"
#include "Cable.h"
#include "CabinetMgr.h"
#include "KorvaleJack.h"
#include "CableUndo.h"
#include "ChooseBusDialog.h"
#include "core/KorvaleObjects.h"
#include "host_ui/DialogLayer.h"
#include "host_ui/KorvaleInterface.h"
#include "host_ui/PopupColorPicker.h"
#include "java/JavaEngine.h"
#include "modules/Module.h"

namespace
{
// Timer ids, told apart in timerCallback. slideTimer has no branch there: whatever is not one of
// the others falls through to ContinueAnimation.
constexpr int openTimer = 10;
constexpr int slideTimer = 11;
constexpr int leaveTimer = 12;
constexpr int deleteTimer = 13;
constexpr int highlightTimer = 15;

// Length of a slide in milliseconds. With slideTimer at 40 ms that gives about eight steps.
constexpr int slideMillis = 300;
constexpr float halfPi = 1.5707964f;
constexpr float twoPi = 6.2831855f;

// Null while there is no rack. Callers then leave out the undo step but still make the change.
juce::UndoManager* PatchUndo (KorvaleObjects* objects)
{
    return objects != nullptr && objects->cabinetMgr != nullptr ? &objects->cabinetMgr->undoManager : nullptr;
}
} // namespace

// The strip is buffered to an image, so a change of hover, bus or open state shows up only after a
// repaint() call.
KorvaleMultiJack::KorvaleMultiJack (KorvaleObjects* objects, int type)
    : KorvaleComponent (objects, this), jackType (type), jackPicture (this), platterPicture (this, "jackplatter")
{
    jackPicture.ownerComponent = this;
    platterPicture.ownerComponent = this;
    setBufferedToImage (true);
}

KorvaleMultiJack::~KorvaleMultiJack()
{
    // Leaves the bus first, while the strip is still whole, so that the bus manager does not keep
    // it in its list. For a strip on no bus this returns at once.
    SetBusAssignment (0, false);

    // A juce parent does not delete its children, so the strip does it here. The references are
    // weak: a jack deleted elsewhere reads as null and is skipped.
    for (auto& jack : jacks)
        if (auto* j = jack.get())
        {
            removeChildComponent (j);
            delete j;
        }

    // Jacks still waiting for deleteTimer, which will not fire once the strip is gone.
    for (auto& jack : jacksToDelete)
        delete jack.get();

    // Weak references to the strip must turn null before its members are destroyed.
    masterReference.clear();
}

// Takes over a jack, which the strip's destructor later deletes. The jack starts hidden, because a
// closed strip shows itself as a single socket.
void KorvaleMultiJack::AddJack (KorvaleJack* jack)
{
    if (jack == nullptr)
        return;

    jack->setVisible (false);
    const int before = jacks.size();
    jacks.add (jack);
    // The child index equals the index in the array, and addChildComponent, unlike
    // addAndMakeVisible, leaves the jack hidden.
    addChildComponent (jack, before);
    // Width and height fall back to the strip's size separately, for a jack that has no size yet.
    jack->setBounds (0, 0, jack->getWidth() > 0 ? jack->getWidth() : getWidth(),
                     jack->getHeight() > 0 ? jack->getHeight() : getHeight());
    jack->SetName (name);
}

// Asks the Java strip for a new jack and gets its id back. The jack must have reached this array
// by the time that call returns, since it is then looked up here by id. Gives null when Java is
// not available, throws, returns 0 or names a jack that is not in the strip.
KorvaleJack* KorvaleMultiJack::AddNewJack (bool undoable)
{
    auto* engine = JavaEngine::GetInstance();

    if (addJackMethod == nullptr || javaObject == nullptr || engine == nullptr)
        return nullptr;

    auto* env = engine->GetJNIEnv();
    // JNI forbids most calls while an exception is pending, so one left over from earlier is
    // cleared first.
    env->ExceptionClear();
    const auto id = (unsigned int) env->CallLongMethod (javaObject, addJackMethod);

    if (env->ExceptionCheck())
    {
        // The throwable must be fetched before ExceptionClear, which forgets it, and the clearing
        // must come before the message is read through further JNI calls.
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
            // The undo manager takes ownership of the step and performs it at once. That first
            // perform does nothing, because the jack is already there.
            if (undoable)
                if (auto* undo = PatchUndo (korvaleObjects))
                    undo->perform (new MultiJackUndo (korvaleObjects, MultiJackUndo::jackAdded, j));

            return j;
        }

    return nullptr;
}

// Takes a jack out of Java, the undo history, the module's registry and the strip, in that order.
// An id that is not in the strip changes nothing.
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

        // Must come before the jack leaves the array and its parent: the undo step reads the strip
        // from the jack's parent and its index from the array.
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

        // A timer already running is not restarted, so a jack removed 150 ms after another is
        // deleted with it, 50 ms later.
        if (! isTimerRunning (deleteTimer))
            startTimer (deleteTimer, 200);

        repaint();
        return;
    }
}

void KorvaleMultiJack::timerCallback (int timerID)
{
    if (timerID == highlightTimer)
    {
        // Four ticks take the highlight from 0 to 1 or back; at 70 ms a tick that is 280 ms.
        highlight += bHighlightRising ? 0.25f : -0.25f;

        if (highlight >= 1.0f || highlight <= 0.0f)
        {
            highlight = juce::jlimit (0.0f, 1.0f, highlight);
            stopTimer (highlightTimer);
        }

        // The bus disc is painted in the cable manager's coordinates and not by this strip's
        // paint, so that layer's area has to be invalidated too, with a margin of 10 pixels.
        if (auto* rack = korvaleObjects != nullptr ? korvaleObjects->cabinetMgr : nullptr)
            if (auto* cables = rack->GetCableMgr())
                cables->GetCableLayer().InvalidateRect (
                    cables->GetCableLayer().getLocalArea (getParentComponent(), getBounds()).expanded (10));

        repaint();
        return;
    }

    if (timerID == deleteTimer)
    {
        // Timer and list are reset before the deletes, so that a removal set off by one of them
        // starts a new batch instead of changing the list being walked.
        stopTimer (deleteTimer);
        auto doomed = jacksToDelete;
        jacksToDelete.clear();

        for (auto& jack : doomed)
            delete jack.get();

        return;
    }

    if (timerID == openTimer)
    {
        // JUCE timers repeat, so this one stops itself to fire once.
        stopTimer (openTimer);

        // Two seconds have passed since the timer was started: the pointer must still be over the
        // strip, by the flag and by its real position.
        if (bMouseOver && PointerInside())
            AnimateToPlatter (false);

        return;
    }

    if (timerID == leaveTimer)
    {
        // Repeats until the pointer is found outside; AnimateToHome then stops the timer.
        if (bOpen && ! PointerInside())
            AnimateToHome();

        return;
    }

    ContinueAnimation();
}

// Changes the order in the array but not the child order or the layout on screen. A jack that is
// not in the strip or an index out of range is ignored.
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

// The first jack without a cable, else a new one recorded as an undo step. The result is null when
// Java makes no jack, so callers must check it.
KorvaleJack* KorvaleMultiJack::GetNextEmptyJack()
{
    for (auto& jack : jacks)
    {
        auto* j = jack.get();

        // A dead reference ends the search, and a new jack is asked for even if a free one
        // follows.
        if (j == nullptr)
            break;

        if (j->GetCable() == nullptr)
            return j;
    }

    return AddNewJack (true);
}

// The jacks share the strip's name. Undo steps and the preset property also find the strip by it,
// so those made under an earlier name no longer match after a rename.
void KorvaleMultiJack::SetName (juce::String newName)
{
    KorvaleComponent::SetName (newName);

    for (auto& jack : jacks)
        if (auto* j = jack.get())
            j->SetName (newName);
}

// Inputs and outputs of a kind share one skin; types other than 2 to 5 get the plain jack.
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

    // Disabled wins over hover: 3 is disabled, 1 is hovered, 0 is normal.
    const int state = disabled ? 3 : (bMouseOver ? 1 : 0);

    if (bOpen)
    {
        // The platter picture serves exactly six jacks; for other counts a plain ring is drawn
        // below.
        if (jacks.size() == 6)
        {
            platterPicture.Paint (g, state);
            return;
        }

        const auto w = getWidth(), h = getHeight();
        g.setColour (juce::Colour (0xff3d3d3d));
        g.fillEllipse (getLocalBounds().toFloat());
        g.setColour (juce::Colour (0xff8f8f8e));
        g.drawEllipse (getLocalBounds().toFloat(), 2.0f);
        g.setColour (juce::Colour (0xff232323));
        // A platter 80 by 80 gets a hole from 20 to 60, so the ring is a quarter of the width
        // thick.
        g.fillEllipse ((float) (w / 4), (float) (w / 4), (float) juce::jmax (0, w - w / 2),
                       (float) juce::jmax (0, h - w / 2));
        return;
    }

    if (jackPicture.bHasMainSet)
    {
        jackPicture.Paint (g, state);
    }
    else
    {
        auto area = getLocalBounds().toFloat().reduced (1.0f);
        g.setColour (juce::Colour (disabled ? 0xff505050 : 0xff909090));
        g.fillEllipse (area);
        g.setColour (juce::Colours::black);
        g.fillEllipse (area.reduced (area.getWidth() * 0.25f));
    }

    // A strip on a bus shows its numbered disc, painted by PaintBusAssignment, in place of a plug.
    if (busAssignment != 0)
        return;

    // The closed jacks lie on top of one another, so one plug stands for them: that of the first
    // jack with a cable, after which the loop ends.
    for (auto& jack : jacks)
        if (auto* j = jack.get())
            if (auto* cable = j->GetCable())
            {
                // Tells which end of the cable sits in this jack, so that the plug of that end is
                // drawn and not the other.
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

// homeRect is the resting place in the module's coordinates. During a slide or on the platter the
// bounds are the rack's, and storing those would send the strip home to the wrong place.
void KorvaleMultiJack::moved()
{
    if (! bOpen && ! bAnimating)
        homeRect = getBounds();
}

void KorvaleMultiJack::resized()
{
    if (! bOpen && ! bAnimating)
        homeRect = getBounds();

    for (auto& jack : jacks)
        if (auto* j = jack.get())
        {
            if (j->getWidth() == 0)
                j->setSize (getWidth(), getHeight());

            // Resizing puts the jacks back at the origin, on an open platter too.
            // ContinueAnimation therefore lays them out again after its setBounds.
            j->setTopLeftPosition (0, 0);
        }
}

// A jack that reaches beyond the strip counts as part of it, visible or not. ShowMenu also calls
// this directly to settle the hover state.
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
    // The jack must still be a child of its strip here; otherwise the step has no strip name or
    // index and cannot find its way back.
    auto* strip = dynamic_cast<KorvaleMultiJack*> (jack->getParentComponent());

    // Ids and names are kept instead of pointers, so the step still works after the module was
    // deleted and made again under the same id.
    if (auto* module = jack->module.get())
        moduleId = module->moduleID.toString();

    if (strip != nullptr)
    {
        stripName = strip->name;
        jackIndex = strip->IndexOfJack (jack);
    }
}

MultiJackUndo::MultiJackUndo (KorvaleObjects* objectsToUse, KorvaleMultiJack* strip, int oldBusChannel,
                              int newBusChannel)
    : objects (objectsToUse), type (busChanged), oldBus (oldBusChannel), newBus (newBusChannel)
{
    // Channel 0 stands for no bus in both the old and the new value.
    if (auto* module = strip->module.get())
        moduleId = module->moduleID.toString();

    stripName = strip->name;
}

// Looks the strip up afresh on each call. Null when the module is gone or the component of that
// name is no strip.
KorvaleMultiJack* MultiJackUndo::FindStrip() const
{
    if (objects == nullptr || objects->cabinetMgr == nullptr)
        return nullptr;

    auto* module = objects->cabinetMgr->FindModuleByUniqueID (moduleId);

    if (module == nullptr)
        return nullptr;

    return dynamic_cast<KorvaleMultiJack*> (module->GetKorvaleComponentByName (stripName).get());
}

// Makes a new jack in Java and gives it the old identity, so that cables and later undo steps
// naming the old id find it again.
bool MultiJackUndo::AddBack (KorvaleMultiJack& strip)
{
    // Not undoable: this runs inside an undo or redo, which must not record another step.
    auto* jack = strip.AddNewJack (false);

    if (jack == nullptr)
        return false;

    jack->SetID (jackId, true);
    jack->SetJavaObjectAndID (jack->javaObject); // the Java jack learns its id back
    // A new jack joins at the end of the array; this restores the order it had when the step was
    // recorded.
    strip.MoveJackToIndex (jack, jackIndex);
    return true;
}

bool MultiJackUndo::perform()
{
    // The undo manager performs a step when it is recorded, but the strip's own method makes that
    // first change. Later calls are redos and do the work.
    if (firstCall)
    {
        firstCall = false;
        return true;
    }

    auto* strip = FindStrip();

    // On a failed undo or redo the juce::UndoManager clears its history, so later steps do not run
    // against a rack that no longer fits them.
    if (strip == nullptr)
        return false;

    if (type == busChanged)
    {
        strip->SetBusAssignment (newBus, false);
        return true;
    }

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

    if (type == busChanged)
    {
        strip->SetBusAssignment (oldBus, false);
        return true;
    }

    if (type == jackAdded)
    {
        // Undoing the cable that filled the strip may have shrunk it already: a strip keeps six
        // jacks and one free jack, and the jack goes only while that still holds.
        removedByUndo = false;

        // With seven jacks and five cables the jack goes, as 7 is more than 6 and more than 5 + 1.
        // With six cables it stays, as it is the last free one. If the jack is already gone,
        // removedByUndo remains false and a redo adds nothing.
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

// Worked out on each call, because the module's place in the rack can change. Without a rack or a
// module the rectangle comes back in the module's coordinates.
juce::Rectangle<int> KorvaleMultiJack::HomeInRack() const
{
    auto* rack = korvaleObjects != nullptr ? korvaleObjects->cabinetMgr : nullptr;
    auto* owner = module.get();

    if (rack == nullptr || owner == nullptr)
        return homeRect;

    return rack->getLocalArea (owner, homeRect);
}

// Asks for the real pointer position instead of trusting enter and exit events: on an open platter
// the pointer may be over a jack, which counts as having left the strip. The test is the bounding
// rectangle, not the circle.
bool KorvaleMultiJack::PointerInside() const
{
    const auto p = getMouseXYRelative();
    return p.x >= 0 && p.x < getWidth() && p.y >= 0 && p.y < getHeight();
}

// Moves the strip from its module into the rack and starts the slide to the platter. Nothing
// happens without a rack or a parent. For a touch the platter stays open longer before it may
// close by itself.
void KorvaleMultiJack::AnimateToPlatter (bool touch)
{
    auto* rack = korvaleObjects != nullptr ? korvaleObjects->cabinetMgr : nullptr;
    auto* parent = getParentComponent();

    if (rack == nullptr || parent == nullptr)
        return;

    toFront (false);
    stopTimer (openTimer);
    // Both flags must be set before the strip changes parent and bounds, or moved() would
    // overwrite homeRect with rack coordinates.
    bOpen = true;
    bAnimating = true;
    startRect = HomeInRack();

    // Into the rack without moving on screen, under the cable layer so cables stay above the platter.
    const auto topLeft = rack->getLocalPoint (parent, getPosition());
    const int w = getWidth(), h = getHeight();
    // As a child of the rack the platter can grow beyond its module's edges without being clipped
    // by them.
    parent->removeChildComponent (this);
    setVisible (true);
    rack->addChildComponent (this);
    setBounds (topLeft.x, topLeft.y, w, h);

    if (auto* cables = rack->GetCableMgr())
        cables->toFront (false);

    targetRect = getBounds();

    if (auto* first = GetJack (0))
    {
        const int jackW = first->getWidth(), jackH = first->getHeight();
        // Grows by one jack on each side about the same centre: a 30 pixel strip with 30 pixel
        // jacks becomes 90 by 90.
        targetRect = juce::Rectangle<int> (targetRect.getX() - jackW, targetRect.getY() - jackH,
                                           juce::jmax (0, targetRect.getWidth() + 2 * jackW),
                                           juce::jmax (0, targetRect.getHeight() + 2 * jackH));

        // With seven or more jacks the circle must give each one and a half jack widths.
        if (jacks.size() >= 7)
        {
            // Seven jacks of 30 pixels need a circumference of 315, so a diameter of about 100.3.
            // Against 90 the excess is 10, and adding 5 on each side gives 100.
            const float diameter = 2.0f * (1.5f * (float) jackW * (float) jacks.size() / twoPi);
            const int excess = (int) (diameter - (float) targetRect.getWidth());

            // An excess below 2 would halve to nothing, so it is left alone.
            if (diameter > (float) targetRect.getWidth() && excess >= 2)
            {
                const int half = excess / 2;
                targetRect = juce::Rectangle<int> (targetRect.getX() - half, targetRect.getY() - half,
                                                   targetRect.getWidth() + 2 * half, targetRect.getHeight() + 2 * half);
            }
        }
    }

    // Shifts the platter back into the rack without shrinking it: in a rack 800 wide, a 90 pixel
    // platter at 750 moves to 710.
    if (targetRect.getX() < 0)
        targetRect.setX (0);
    else if (targetRect.getRight() > rack->getWidth())
        targetRect.setX (rack->getWidth() - targetRect.getWidth());

    if (targetRect.getY() < 0)
        targetRect.setY (0);
    else if (targetRect.getBottom() > rack->getHeight())
        targetRect.setY (rack->getHeight() - targetRect.getHeight());

    startTime = juce::Time::currentTimeMillis();

    // Shown from the start of the slide, so the jacks move out together with the growing platter.
    for (auto& jack : jacks)
        if (auto* j = jack.get())
            j->setVisible (true);

    startTimer (slideTimer, 40);
    // Sets both the delay before the first check for a pointer outside and the time between
    // checks.
    startTimer (leaveTimer, touch ? 2200 : 200);
    ContinueAnimation();
}

// Starts the slide home. The strip remains a child of the rack until ContinueAnimation reaches the
// end and hands it back to the module.
void KorvaleMultiJack::AnimateToHome()
{
    stopTimer (leaveTimer);
    stopTimer (openTimer);
    bAnimating = true;
    bMouseOver = false;
    // Cleared at the start of closing, not at its end; until then bAnimating alone marks the strip
    // as not at rest.
    bOpen = false;
    // Starts from the present bounds, so a leave timer that fires after 200 ms of the 300 ms
    // opening turns the slide round where it is.
    startRect = getBounds();
    targetRect = HomeInRack();
    startTime = juce::Time::currentTimeMillis();
    startTimer (slideTimer, 40);
    ContinueAnimation();
}

void KorvaleMultiJack::ContinueAnimation()
{
    // From the wall clock, so that a late step catches up instead of slowing the slide.
    const auto elapsed = juce::Time::currentTimeMillis() - startTime;
    // After 150 ms t is 0.5, and from 300 ms on it is 1. If the system clock is set back the slide
    // waits at its start instead of running outwards.
    const float t = elapsed <= slideMillis ? (float) juce::jmax ((juce::int64) 0, elapsed) / (float) slideMillis : 1.0f;

    // Closing follows home: the rack may have scrolled or the module moved since the slide began.
    if (! bOpen)
        targetRect = HomeInRack();

    auto bounds = targetRect;

    if (t < 1.0f)
    {
        // From 100 to 40 at t = 0.5 gives 100 - 30 = 70. The cast rounds towards the start, which
        // leaves no error at the end because the last step uses the target itself.
        auto between = [t] (int from, int to) { return from - (int) ((float) (from - to) * t); };
        bounds = juce::Rectangle<int> (between (startRect.getX(), targetRect.getX()),
                                       between (startRect.getY(), targetRect.getY()),
                                       between (startRect.getWidth(), targetRect.getWidth()),
                                       between (startRect.getHeight(), targetRect.getHeight()));
    }

    // Before the layout: setBounds puts the jacks at the origin through resized(), and the layout
    // reads the new bounds.
    setBounds (bounds);
    LayOutJacksOnCircle();
    repaint();

    if (t < 1.0f)
        return;

    bAnimating = false;
    stopTimer (slideTimer);

    // An opened platter stays in the rack; what follows belongs to closing.
    if (bOpen)
        return;

    // Closed: the jacks lie hidden at the origin again, so every cable ends at the socket.
    for (auto& jack : jacks)
        if (auto* j = jack.get())
        {
            j->setVisible (false);
            j->setTopLeftPosition (0, 0);
        }

    auto* owner = module.get();
    auto* parent = getParentComponent();

    // With its module gone there is nowhere to return to, and the strip stays where it is.
    if (owner != nullptr && parent != nullptr && parent != owner)
    {
        const auto topLeft = owner->getLocalPoint (parent, getPosition());
        const int w = getWidth(), h = getHeight();
        parent->removeChildComponent (this);
        setVisible (true);
        owner->addChildComponent (this);
        // Both flags are down by now, so moved() takes these bounds as homeRect, again in the
        // module's coordinates.
        setBounds (topLeft.x, topLeft.y, w, h);
    }

    // After the change of parent, so that the cables are drawn to the jacks' final place.
    for (auto& jack : jacks)
        if (auto* j = jack.get())
            if (auto* cable = j->GetCable())
                cable->Update (true, false);
}

// Spreads the jacks over evenly spaced slots so that cables leave the platter towards their far
// ends. It first lists the jacks with the direction of their far ends, then fills slot after slot
// with the best jack left. It runs on each step of a slide, closing included.
void KorvaleMultiJack::LayOutJacksOnCircle()
{
    auto* rack = korvaleObjects != nullptr ? korvaleObjects->cabinetMgr : nullptr;
    auto* first = GetJack (0);

    if (rack == nullptr || first == nullptr || getParentComponent() == nullptr)
        return;

    // One jack to be placed. farPoint, in rack coordinates, counts only when hasCable is true; a
    // free jack keeps angle 0.
    struct Entry
    {
        KorvaleJack* jack = nullptr;
        float angle = 0.0f;
        bool hasCable = false;
        juce::Point<int> farPoint;
    };

    const auto area = rack->getLocalArea (getParentComponent(), getBounds());
    const juce::Point<int> centre (area.getX() + area.getWidth() / 2, area.getY() + area.getHeight() / 2);
    juce::Array<Entry> entries;

    for (auto& reference : jacks)
    {
        auto* jack = reference.get();

        if (jack == nullptr)
            continue;

        Entry entry;
        entry.jack = jack;

        if (auto* cable = jack->GetCable())
        {
            // The cable does not say which end is ours, so the second jack is taken when the first
            // is this one. A cable without another jack at its far end leaves this one treated as
            // free.
            auto* far = cable->getJack1 (false);

            if (far == jack)
                far = cable->getJack2 (false);

            if (far != nullptr && far != jack)
            {
                const juce::Point<int> farHalf (far->getWidth() / 2, far->getHeight() / 2);
                auto* farStrip = dynamic_cast<KorvaleMultiJack*> (far->getParentComponent());
                // A far jack in a strip is measured from the strip's origin, where it lies when
                // closed, so the far strip's own layout does not sway this one.
                const juce::Component* farOrigin = farStrip != nullptr ? static_cast<juce::Component*> (farStrip) : far;
                const auto farCentre = rack->getLocalPoint (farOrigin, farHalf);
                // Turns the direction into an angle that is 0 straight up and grows clockwise, as
                // for the slots below. A far end to the right gives pi - pi/2 = pi/2; one to the
                // left gives -pi/2, which becomes 3 pi/2.
                float angle = std::atan2 ((float) (centre.y - farCentre.y), (float) (centre.x - farCentre.x)) - halfPi;

                if (angle < 0.0f)
                    angle += twoPi;

                // Adding a full turn to a tiny negative angle can round to exactly 2 pi; this
                // folds it back to 0.
                entry.angle = std::fmod (angle, twoPi);
                entry.hasCable = true;
                entry.farPoint = farCentre;
            }
        }

        // Sorted by angle; an equal angle goes after those already there.
        int at = 0;

        while (at < entries.size() && entries.getReference (at).angle <= entry.angle)
            ++at;

        entries.insert (at, entry);
    }

    const int count = entries.size();
    const int jackWidth = first->getWidth();
    const int w = getWidth(), h = getHeight();
    // Keeps the jacks inside the edge: 45 - 15 = 30 for a 90 pixel platter with 30 pixel jacks. At
    // the start of the slide strip and jack may be equally wide, and the radius is then 1.
    const int radius = juce::jmax (w / 2 - jackWidth / 2, 1);
    // The count is at least 1, as the first jack was checked above.
    const float step = twoPi / (float) count;
    const int cx = w / 2 - jackWidth / 2;
    const int cy = h / 2 - jackWidth / 2;

    for (int k = 0; k < count; ++k)
    {
        // Slot 0 lies at the right and the others follow clockwise; with six jacks they are 60
        // degrees apart.
        const float a = (float) k * step + halfPi;
        const int px = cx + (int) (std::sin (a) * (float) radius);
        const int py = cy - (int) (std::cos (a) * (float) radius);
        // The slot in rack coordinates, to be compared with the far points.
        const auto q = rack->getLocalPoint (this, juce::Point<int> (px, py));

        // The cabled jack pointing within one step of this slot whose far end lies nearest to it.
        int chosen = -1;
        double nearest = 2000000.0;

        for (int i = 0; i < entries.size(); ++i)
        {
            const auto& entry = entries.getReference (i);

            if (! entry.hasCable || std::abs (entry.angle - a) >= step)
                continue;

            const auto dx = (double) (entry.farPoint.x - q.x), dy = (double) (entry.farPoint.y - q.y);
            const double distance = std::sqrt (dx * dx + dy * dy);

            if (distance < nearest)
            {
                nearest = distance;
                chosen = i;
            }
        }

        // Second choice: a free jack, since it can go into whichever slot is left over.
        for (int i = 0; chosen < 0 && i < entries.size(); ++i)
            if (! entries.getReference (i).hasCable)
                chosen = i;

        // Last resort: a cabled jack that points elsewhere. One entry leaves the list per slot, so
        // there is one left here.
        if (chosen < 0)
            chosen = 0;

        auto* jack = entries.getReference (chosen).jack;
        entries.remove (chosen);
        jack->setBounds (px, py, jack->getWidth(), jack->getHeight());

        // The cable ends at the jack just moved and has to follow on each step of the slide.
        if (auto* cable = jack->GetCable())
        {
            cable->Update (true, false);
            cable->UpdateAnimation (true);
        }
    }
}

bool KorvaleMultiJack::IsEnabledWithParents() const
{
    // juce::Component::isEnabled is false when a parent is disabled, so no walk up the parents is
    // needed.
    return isEnabled();
}

// First in strip order, the same jack whose plug paint() draws on a closed strip. Hovering and
// dragging therefore act on the cable the user sees.
KorvaleJack* KorvaleMultiJack::FirstJackWithCable() const
{
    for (auto& jack : jacks)
        if (auto* j = jack.get(); j != nullptr && j->GetCable() != nullptr)
            return j;

    return nullptr;
}

// Hover reported from outside the strip's own mouse events.
void KorvaleMultiJack::OnMouseOverMultiJack (bool over)
{
    if (! IsEnabledWithParents())
        return;

    if (! over)
    {
        if (bMouseOver)
        {
            bMouseOver = false;
            repaint();
        }

        return;
    }

    // Starts the two second wait once: repeated calls find bMouseOver set and do not put the
    // opening off. A call with false leaves the timer running, but its callback then finds the
    // flag cleared and does not open.
    if (! bMouseOver && ! bAnimating && FirstJackWithCable() != nullptr)
    {
        bMouseOver = true;
        repaint();
        startTimer (openTimer, 2000);
    }

    AnimateAllBusJacks (false);
}

// The event's position in the cable manager's coordinates, measured through the dragged jack if
// there is one. Without a cable manager it is the raw position.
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

        // Only at rest and with no button held. On a platter the jacks stand apart, and the first
        // cabled one need not be under the pointer.
        if (! e.mods.isAnyMouseButtonDown() && ! bOpen && ! bAnimating && IsEnabledForMouse())
            if (auto* withCable = FirstJackWithCable())
                cables->SetHoverJack (withCable->serialID);
    }

    ProcessMouseMoveForNotifications (e);
}

void KorvaleMultiJack::mouseEnter (const juce::MouseEvent&)
{
    bMouseOver = true;
    repaint();

    if (dragging || bOpen || bAnimating || ! IsEnabledForMouse())
        return;

    if (auto* withCable = FirstJackWithCable())
        if (auto* cables = CableLayerOf (korvaleObjects))
            cables->SetHoverJack (withCable->serialID);

    AnimateAllBusJacks (true);
}

void KorvaleMultiJack::mouseExit (const juce::MouseEvent& e)
{
    if (IsEnabledForMouse())
    {
        // Onto one of the platter's own jacks: the platter stays as it is.
        const auto where = e.getEventRelativeTo (this).getPosition();

        // JUCE also reports an exit when the pointer passes onto a child, so the position decides
        // whether it really left the open platter.
        if (! (bOpen && getLocalBounds().contains (where)))
        {
            stopTimer (openTimer);

            // On an open platter this timer must go on running, since it is what closes the
            // platter.
            if (! bOpen)
                stopTimer (leaveTimer);

            bMouseOver = false;
            repaint();
        }

        if (! bOpen && ! dragging)
            if (auto* cables = CableLayerOf (korvaleObjects))
                cables->SetHoverJack (0);

        dragging = false;
        dragJack = nullptr;
        AnimateAllBusJacks (false);
    }

    ProcessMouseExitForNotifications (e);
}

void KorvaleMultiJack::mouseDown (const juce::MouseEvent& e)
{
    // Remembers that this very press opened the platter, so that its release does not close it
    // again. bAnimating cannot tell that, because a long press outlasts the slide.
    bPressOpenedPlatter = false;

    if (IsEnabledForMouse() && ! JackTypes::IsPopupGesture (e) && ! bOpen && ! bAnimating)
    {
        // Command starts quick connect. With two or more cables a plain press opens the platter,
        // as it is unclear which one is meant; Shift skips that and takes the first. In the
        // remaining cases the press prepares a drag.
        if (e.mods.isCommandDown())
        {
            if (auto* cables = CableLayerOf (korvaleObjects))
                cables->SetQuickConnectMode (true);
        }
        else if (CountJacksWithCables() >= 2 && ! e.mods.isShiftDown())
        {
            bPressOpenedPlatter = true;
            AnimateToPlatter (e.source.isTouch());
        }
        else
        {
            dragging = false;
            // An existing cable is picked up first; a strip without cables drags from its first
            // jack.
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

    if (cables != nullptr && IsEnabledForMouse() && ! JackTypes::IsPopupGesture (e) &&
        ! cables->IsInQuickConnectMode() && dragJack != nullptr &&
        (dragging || juce::roundToInt (e.getDistanceFromDragStart()) >= 3))
    {
        // Otherwise the platter could open under a cable being dragged.
        stopTimer (openTimer);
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

    if (JackTypes::IsPopupGesture (e))
    {
        AnimateAllBusJacks (false);
        // The menu runs modally, and the strip can be deleted before it returns.
        juce::Component::SafePointer<KorvaleMultiJack> safeThis (this);

        if (bContextMenu)
            ShowMenu (e);

        if (safeThis != nullptr)
            ProcessMouseUpForNotifications (e);

        return;
    }

    juce::Component::SafePointer<KorvaleMultiJack> safeThis (this);

    if (cables != nullptr && IsEnabledForMouse())
    {
        if (cables->IsInQuickConnectMode())
        {
            cables->OnQuickConnectJack (this);

            // With Command still held the mode stays on for the next jack. It is asked again
            // because the connecting call may have ended the mode itself.
            if (! e.mods.isCommandDown() && cables->IsInQuickConnectMode())
                cables->SetQuickConnectMode (false);
        }
        else if (dragging)
        {
            if (auto* jack = dragJack.get())
                cables->OnCableDrag_End (jack, DragPoint (e), e);
        }
        else if (! bPressOpenedPlatter && ! bAnimating)
        {
            if (bOpen)
                AnimateToHome();
            else
                AnimateToPlatter (e.source.isTouch());
        }
    }

    if (safeThis == nullptr)
        return;

    dragging = false;
    dragJack = nullptr;
    ProcessMouseUpForNotifications (e);
}

void KorvaleMultiJack::mouseDoubleClick (const juce::MouseEvent& e)
{
    // The slide from the first click may still be running; the second click then does not turn it
    // round.
    if (IsEnabledForMouse() && ! bAnimating)
    {
        if (bOpen)
            AnimateToHome();
        else
            AnimateToPlatter (e.source.isTouch());
    }

    ProcessMouseDoubleClickForNotifications (e);
}

// Ends quick connect when Command is let go between clicks, when no mouseUp comes to do it.
void KorvaleMultiJack::modifierKeysChanged (const juce::ModifierKeys& mods)
{
    if (! mods.isCommandDown())
        if (auto* cables = CableLayerOf (korvaleObjects); cables != nullptr && cables->IsInQuickConnectMode())
            cables->SetQuickConnectMode (false);
}

//==============================================================================
namespace
{
BusManager* BusesOf (KorvaleObjects* objects)
{
    return objects != nullptr && objects->cabinetMgr != nullptr ? &objects->cabinetMgr->GetBusManager() : nullptr;
}

// Channel n has the id menuBusOff + n, so channel 3 is 1003. The ids below menuAddNewBus leave
// room for channels 1 to 32; a higher BusManager::maxChannel would run into it.
enum MenuResults
{
    menuCableColour = 1,
    menuDisconnectCables = 2,
    menuConvertBus = 5,
    menuBusOff = 1000,
    menuAddNewBus = 1033
};
} // namespace

int KorvaleMultiJack::GetBusType() const
{
    return BusManager::BusTypeOfJackType (jackType);
}

// Moves the strip to a bus, or to none for channel 0, and tells the bus manager, the undo history
// and Java. The channel it already has changes nothing.
void KorvaleMultiJack::SetBusAssignment (int channel, bool undoable)
{
    if (channel == busAssignment)
        return;

    if (auto* buses = BusesOf (korvaleObjects))
    {
        if (busAssignment > 0)
            buses->OnRemoveJackFromBus (this, busAssignment);

        if (channel > 0)
            buses->OnAddJackToBus (this, channel);
    }

    // Recorded before busAssignment changes, because the step takes the old channel from it.
    if (undoable)
        if (auto* undo = PatchUndo (korvaleObjects))
            undo->perform (new MultiJackUndo (korvaleObjects, this, busAssignment, channel));

    busAssignment = channel;

    // Java counts buses from 0: channel 1 is sent as 0, and no bus as -1. During shutdown Java is
    // not called.
    if (assignBusMethod != nullptr && javaObject != nullptr && ! IsShuttingDown (korvaleObjects))
        if (auto* engine = JavaEngine::GetInstance())
            engine->CallVoidMethod (javaObject, assignBusMethod, (jint) (channel - 1));

    repaint();

    // A fresh cached picture of the cable layer shows the disc.
    if (auto* cables = CableLayerOf (korvaleObjects))
    {
        cables->EnableCableDrawingCacheMode (false);
        cables->EnableCableDrawingCacheMode (true);
    }
}

// Gives for instance "Bus: (3) Drums", or an empty string when the strip is on no bus or the bus
// has no entry.
juce::String KorvaleMultiJack::GetTooltipText()
{
    BusManager::_TBusInfo info;

    if (auto* buses = BusesOf (korvaleObjects); buses != nullptr && busAssignment > 0)
        if (buses->GetBusInfo (GetBusType(), busAssignment, info) >= 0)
            return "Bus: (" + juce::String (busAssignment) + ") " + info.name;

    return {};
}

void KorvaleMultiJack::SaveToPresetTree (juce::ValueTree& tree)
{
    auto* owner = module.get();

    // A strip on no bus writes nothing, so a missing property is how a preset says so.
    if (owner == nullptr || owner->loadingModulePreset || busAssignment < 1)
        return;

    if (korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr &&
        ! korvaleObjects->cabinetMgr->bSaveBusAssignments)
        return;

    // The strip's name is the key, so two strips of a module under one name would overwrite each
    // other's value.
    tree.setProperty (name + "-busAssignment", busAssignment, nullptr);
}

void KorvaleMultiJack::LoadFromPresetTree (const juce::ValueTree& tree)
{
    auto* owner = module.get();
    const juce::Identifier property (name + "-busAssignment");

    // A missing property leaves the present assignment as it is; it does not take the strip off
    // its bus.
    if (owner == nullptr || owner->loadingModulePreset || ! tree.hasProperty (property))
        return;

    const int channel = (int) tree.getProperty (property);

    if (channel < 1)
        return;

    if (auto* buses = BusesOf (korvaleObjects))
    {
        BusManager::_TBusInfo info;

        // The preset may name a bus this rack does not have. It is created first, in green and
        // under the strip's name, so that the assignment has an entry for its name and colour.
        if (buses->GetBusInfo (GetBusType(), channel, info) < 0)
        {
            info.channel = channel;
            info.name = name;
            info.colour = juce::Colours::green;
            info.type = GetBusType();
            info.jackCount = 0;
            buses->EditBus (GetBusType(), channel, info, false);
        }
    }

    SetBusAssignment (channel, false);
}

// Makes the discs of the other strips on the same bus grow or shrink, which shows where the bus
// leads. The calling strip is left out.
void KorvaleMultiJack::AnimateAllBusJacks (bool rising)
{
    auto* buses = BusesOf (korvaleObjects);

    if (busAssignment < 1 || buses == nullptr)
        return;

    for (auto& other : buses->GetJacksOfType (GetBusType(), busAssignment))
    {
        auto* strip = other.get();

        if (strip == nullptr || strip == this)
            continue;

        strip->bHighlightRising = rising;

        // A strip at rest starts from the opposite end, 0 for rising and 1 for falling. One in
        // mid-run keeps its level and just turns: from 0.5 it falls to 0 in two ticks.
        if (! strip->isTimerRunning (highlightTimer))
            strip->highlight = rising ? 0.0f : 1.0f;

        strip->startTimer (highlightTimer, 70);
    }
}

// Draws in the cable manager's coordinates, so the graphics context must be that layer's and not
// the strip's.
void KorvaleMultiJack::PaintBusAssignment (juce::Graphics& g)
{
    auto* buses = BusesOf (korvaleObjects);
    auto* cables = CableLayerOf (korvaleObjects);

    if (busAssignment < 1 || buses == nullptr || cables == nullptr || getParentComponent() == nullptr)
        return;

    const auto r = cables->getLocalArea (getParentComponent(), getBounds()).toFloat();
    auto* first = GetJack (0);
    const float p = (float) (first != nullptr ? first->plugDiscSize : 15);
    // From the plug's size at highlight 0 to the strip's width at 1: with a strip 40 wide and a
    // plug of 15, a highlight of 0.5 gives 27.5.
    const float d = highlight * (r.getWidth() - p) + p;
    const juce::Rectangle<float> disc (r.getX() + (r.getWidth() - d) / 2.0f, r.getY() + (r.getHeight() - d) / 2.0f, d,
                                       d);
    const auto colour = buses->GetBusColor (this);
    g.setColour (colour);
    g.fillEllipse (disc);

    const float red = colour.getFloatRed(), green = colour.getFloatGreen(), blue = colour.getFloatBlue();
    // Weighs the channels by how bright they look to the eye. Full green gives about 0.83 and gets
    // black digits; full blue gives about 0.26 and gets white ones.
    const float brightness = std::sqrt (0.241f * red * red + 0.691f * green * green + 0.068f * blue * blue);
    g.setColour (brightness >= 0.5f ? juce::Colours::black : juce::Colours::white);
    // Taken from the plug's size, not the disc's, so the number keeps its size while the disc
    // grows.
    const int side = juce::roundToInt (p - 2.0f);
    const auto centre = disc.getCentre();
    g.drawFittedText (juce::String (busAssignment),
                      { juce::roundToInt (centre.x - (float) side / 2.0f),
                        juce::roundToInt (centre.y - (float) side / 2.0f), side, side },
                      juce::Justification::centred, 1, 0.1f);
    g.setColour (juce::Colours::darkgrey);
    g.drawEllipse (disc, 1.0f);
}

// Builds the menu, waits for the choice and carries it out. No menu appears without a rack, since
// buses, cables and undo all come from it.
void KorvaleMultiJack::ShowMenu (const juce::MouseEvent& e)
{
    auto* buses = BusesOf (korvaleObjects);
    auto* cables = CableLayerOf (korvaleObjects);
    auto* undo = PatchUndo (korvaleObjects);

    if (buses == nullptr || cables == nullptr || undo == nullptr)
        return;

    const auto kind = GetBusType();
    const bool anyCable = FirstJackWithCable() != nullptr;
    juce::PopupMenu menu;

    // The picker starts from the colour of the first cable, or of cables to come.
    juce::ReferenceCountedObjectPtr<PopupColorPicker> picker (new PopupColorPicker (false));
    auto* firstCabled = FirstJackWithCable();
    auto* firstCable = firstCabled != nullptr ? firstCabled->GetCable() : nullptr;
    picker->picker.colour = firstCable != nullptr ? firstCable->colour : cables->globalCableColor;
    const bool hostWindow = korvaleObjects != nullptr && korvaleObjects->mainWindow != nullptr;
    // With no cable plugged the item sets the colour of cables to come, which the main window
    // handles; without that window it is greyed out.
    menu.addSubMenu (juce::translate (anyCable ? "Set Cable Color" : "Set Global Cable Color"),
                     PopupColorPicker::MakeMenu (picker, menuCableColour), anyCable || hostWindow);
    menu.addItem (menuDisconnectCables, juce::translate ("Disconnect Cables"), anyCable);

    if (jackType != 6)
    {
        menu.addSeparator();
        juce::PopupMenu busMenu;
        busMenu.addItem (menuBusOff, "Off", true, busAssignment == 0);
        busMenu.addSeparator();
        bool anyBus = false;

        for (int n = 1; n <= BusManager::maxChannel; ++n)
        {
            BusManager::_TBusInfo info;

            if (buses->GetBusInfo (kind, n, info) >= 0)
            {
                busMenu.addItem (menuBusOff + n, juce::String (n) + " (" + info.name + ")", true, busAssignment == n);
                anyBus = true;
            }
        }

        if (anyBus)
            busMenu.addSeparator();

        busMenu.addItem (menuAddNewBus, "Add New Bus...", buses->GetNumBuses (kind) < BusManager::maxChannel);
        menu.addSubMenu (juce::translate ("Assign To " + buses->GetTypeName (kind) + " Bus"), busMenu);
        // A cable needs an output and an input, so a bus with one side alone has nothing to
        // convert.
        menu.addItem (menuConvertBus, juce::translate ("Convert Bus To Cables"),
                      busAssignment >= 1 && buses->BusHasInputAndOutputJacks (kind, busAssignment));
    }

    auto request = DialogLayer::MakePopupMenu (menu);
    request.menuOptions = DialogLayer::AtScreenPoint (e.getMouseDownScreenPosition());
    juce::Component::SafePointer<KorvaleMultiJack> safeThis (this);
    const int chosen = DialogLayer::ShowModal (request).result;

    // The strip may have been deleted while the menu was open.
    if (safeThis == nullptr)
        return;

    if (chosen == menuCableColour && anyCable)
    {
        const auto name = juce::translate ("Set Cable Color");
        // One transaction for the whole loop, so a single undo brings back the old colours of the
        // strip's cables.
        undo->beginNewTransaction (name);

        for (auto& jack : jacks)
            if (auto* j = jack.get())
                if (auto* cable = j->GetCable())
                {
                    undo->perform (new CableUndo (korvaleObjects, CableUndo::colour, cable, picker->picker.colour));
                    undo->setCurrentTransactionName (name);
                }
    }
    else if (chosen == menuCableColour)
    {
        if (hostWindow)
            korvaleObjects->mainWindow->SetGlobalCableColour (picker->picker.colour, picker->picker.isRandom);
    }
    else if (chosen == menuDisconnectCables)
    {
        undo->beginNewTransaction (juce::translate ("Disconnect Cables"));
        // The ids are collected first: deleting a cable frees its jack, which can make the strip
        // shrink and change the array during the loop.
        juce::Array<unsigned int> ids;

        for (auto& jack : jacks)
            if (auto* j = jack.get())
                if (auto* cable = j->GetCable())
                    ids.add (cable->serialID);

        for (auto id : ids)
            cables->DeleteCable (id, true);
    }
    else if (chosen == menuConvertBus)
    {
        buses->ConvertBusToCables (kind, busAssignment);
    }
    else if (chosen == menuAddNewBus)
    {
        undo->beginNewTransaction (juce::translate ("Set Bus"));
        buses->GetChooser().Show (korvaleObjects->cabinetMgr, this, -1, nullptr);
    }
    else if (chosen >= menuBusOff && chosen < menuAddNewBus)
    {
        // Opened before the assignment, so that it becomes an undo step of its own under this
        // name. The item for Off gives channel 0.
        undo->beginNewTransaction (juce::translate ("Set Bus"));
        buses->OnSetBus (this, chosen - menuBusOff, true, nullptr);
    }

    if (safeThis != nullptr)
    {
        // Mouse events went to the menu while it was open, so the hover state is worked out afresh
        // from the pointer's position.
        bMouseOver = hitTest (getMouseXYRelative().x, getMouseXYRelative().y);
        repaint();
    }
}

// Marks the attached cables for redrawing along with the strip, as they are separate from the
// strip's own picture.
void KorvaleMultiJack::InvalidateJackAndCables()
{
    for (auto& reference : jacks)
        if (auto* jack = reference.get())
            if (auto* cable = jack->GetCable())
                cable->Invalidate();

    repaint();
}
