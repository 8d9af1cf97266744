/*
 * Turns clicks, drags and outside values into whole positions and draws the picture that belongs
 * to the current one. Loading a skin comes first in effect: it fills positionImages, and from
 * their number come the range, numPositions and the limits at which clicks turn round. Values from
 * outside enter through SetComponentValue or SetComponentNormalized, which drop them while the
 * mouse is held. The static natives post their changes to the switch, except GetNumStates, which
 * reads the atomic count directly.
 */
#include "KorvaleSwitch.h"
#include "KorvaleKnob.h"
#include "core/KorvaleObjects.h"
#include "host_ui/KorvaleToolTipManager.h"
#include "java/JavaEngine.h"
#include "patch/CabinetMgr.h"
#include "patch/KorvaleComponentUndo.h"

KorvaleSwitch::KorvaleSwitch (KorvaleObjects* objects) : KorvaleValueSlider (objects, juce::Slider::LinearVertical)
{
    setSliderSnapsToMousePosition (false);
    // Without snapping to the mouse, a press leaves the value alone and 40 pixels of drag cover
    // the full range.
    setMouseDragSensitivity (40);

    // Made now, so that the weak references that Java threads take share one pointer.
    masterReference.getSharedPointer (this);
}

KorvaleSwitch::~KorvaleSwitch()
{
    masterReference.clear();
}

//==============================================================================
void KorvaleSwitch::OnLoadSkin (SkinObj& skinToLoad)
{
    positionImages.clear();

    // A section without a loadable picture is skipped: the next section takes its position.
    for (int i = 0;; ++i)
    {
        auto section = "state" + juce::String (i);

        // The first missing section ends the search: with "state0", "state1" and "state3" the
        // switch gets two positions.
        if (skinToLoad.GetSectionIndex (section) < 0)
            break;

        auto image = std::make_unique<StateImage> (this);
        image->ownerComponent = this;

        if (image->Load (skinToLoad, section))
            positionImages.add (image.release());
    }

    auto vertical = skinToLoad.skinTree["direction"].toString() == "vertical";
    setSliderStyle (vertical ? juce::Slider::LinearVertical : juce::Slider::LinearHorizontal);

    numPositions = positionImages.size();

    // Read before the new range clamps it: a position the skin lacks goes back to 0, not to the last.
    auto outOfRange = getValue() >= numPositions;

    // Five pictures give the range 0 to 4 in steps of 1. A single position would make a range
    // without length, so the earlier range stays.
    if (numPositions >= 2)
        setRange (0.0, numPositions - 1.0, 1.0);

    if (outOfRange)
    {
        // With the value at 4 and a new skin of three pictures the switch goes to 0, where
        // clamping alone would give 2. No value-changed callback runs for this.
        setValue (0.0, juce::dontSendNotification);
        SetDefaultPosition (0);
    }

    repaint();
}

void KorvaleSwitch::SetDefaultPosition (int position)
{
    defaultValue = position;
    bHasDefault = true;
    // The framework keeps a return value of its own beside defaultValue, so the two must be set
    // together.
    setDoubleClickReturnValue (true, position, juce::ModifierKeys::altModifier);
}

//==============================================================================
double KorvaleSwitch::ConvertComponentNormalizedValue (double normalized)
{
    // Truncation means the last position needs the full 1.0: over a range of 0 to 3, 0.5 gives 1
    // and 0.99 still gives 2.
    return std::trunc (getMinimum() + normalized * (getMaximum() - getMinimum()));
}

void KorvaleSwitch::SetComponentValue (double value, bool updateGui, bool notifyJava)
{
    // A value arriving during a press is dropped, not kept for later, and Java is not told of it
    // either.
    if (mouseIsDown)
        return;

    auto v = std::trunc (value);

    if (updateGui && v != getValue())
        SetValueWithoutEcho (v, true);

    if (notifyJava)
        TellJava (v);
}

void KorvaleSwitch::SetComponentNormalized (double normalized, bool updateGui, bool notifyJava, bool notifyListeners)
{
    if (! IsEnabledWithParents() || mouseIsDown)
        return;

    auto v = ConvertComponentNormalizedValue (normalized);

    // Small moves within one position end here without a message to Java: over 0 to 3, both 0.4
    // and 0.5 give 1.
    if (v == GetComponentValue())
        return;

    if (updateGui)
        SetValueWithoutEcho (v, notifyListeners);

    if (notifyJava)
        TellJava (v);
}

//==============================================================================
void KorvaleSwitch::mouseDrag (const juce::MouseEvent& e)
{
    if (! IsEnabledWithParents())
        return;

    wasDragged = true;

    // The framework never saw a menu press, so its drag would start from an older one.
    if (! e.mods.isPopupMenu())
        juce::Slider::mouseDrag (e);

    ProcessMouseMoveForNotifications (e);
}

void KorvaleSwitch::ClickedInPlace()
{
    if (numPositions < 1)
        return;

    const int count = numPositions;
    auto current = (int) std::trunc (getValue());
    auto next = current + stepDirection;
    auto target = next;

    // With three positions, clicks from 0 go 1, 2, 1, 0, 1: at 2 the next would be 3, so the
    // direction becomes -1 and the target 1. With a single position the target is 0.
    if (next >= count)
    {
        stepDirection = -1;
        target = count >= 2 ? count - 2 : 0;
    }
    else if (next < 0)
    {
        stepDirection = 1;
        target = count >= 2 ? 1 : 0;
    }

    // The value-changed callback tells Java of the new position.
    setValue (target, juce::sendNotificationSync);

    // A click is an undo step named by the switch's name, also where the module keeps none for drags.
    if (target != current && korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr)
    {
        auto& undoManager = korvaleObjects->cabinetMgr->undoManager;
        // The new transaction keeps this click from merging with the step before it; the undo
        // manager then owns the action.
        undoManager.beginNewTransaction (TRANS ("Set") + " " + name);
        undoManager.perform (new KorvaleComponentUndo (korvaleObjects, this, current, target, true));
    }
}

void KorvaleSwitch::mouseDoubleClick (const juce::MouseEvent& e)
{
    // A double click is two clicks, and each has stepped already.
    ProcessMouseDoubleClickForNotifications (e);
}

//==============================================================================
void KorvaleSwitch::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                      juce::Slider::SliderStyle, juce::Slider&)
{
    auto state = ! IsEnabledWithParents() ? StateImage::stateDisabled
                 : mouseIsOver            ? StateImage::stateHover
                                          : StateImage::stateNormal;
    auto position = (int) std::trunc (getValue());

    // The array gives null for an index it lacks, so nothing is drawn before a skin has supplied
    // pictures.
    if (auto* picture = positionImages[position])
        picture->Paint (g, state);
}

//==============================================================================
int KorvaleSwitch::PixelsForSensitivity (double sensitivity)
{
    return KorvaleKnob::PixelsForSensitivity (sensitivity, 40.0, 5);
}

void KorvaleSwitch::SetInitialState (JNIEnv* env, jobject object, int position)
{
    PostControlChange<KorvaleSwitch> (env, object, [position] (KorvaleSwitch& s) { s.SetDefaultPosition (position); });
}

void KorvaleSwitch::SetMouseSensitivity (JNIEnv* env, jobject object, double sensitivity)
{
    auto pixels = PixelsForSensitivity (sensitivity);
    PostControlChange<KorvaleSwitch> (env, object, [pixels] (KorvaleSwitch& s) { s.setMouseDragSensitivity (pixels); });
}

int KorvaleSwitch::GetNumStates (JNIEnv* env, jobject object)
{
    auto* found = GetControl<KorvaleSwitch> (env, object);

    if (found == nullptr || IsShuttingDown (found->korvaleObjects))
        return 0;

    return found->numPositions;
}
