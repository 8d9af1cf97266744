#include "KorvaleSwitch.h"
#include "KorvaleKnob.h"
#include "core/KorvaleObjects.h"
#include "host_ui/KorvaleToolTipManager.h"
#include "java/JavaEngine.h"
#include "patch/CabinetMgr.h"
#include "patch/KorvaleComponentUndo.h"

KorvaleSwitch::KorvaleSwitch (KorvaleObjects* objects) : KorvaleComponent (objects, this)
{
    setSliderStyle (juce::Slider::LinearVertical);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setLookAndFeel (this);
    addListener (this);
    setBufferedToImage (true);
    setSliderSnapsToMousePosition (false);
    setMouseDragSensitivity (40);
    bCanBeAutomated = true;

    // Made now, so that the weak references that Java threads take share one pointer.
    masterReference.getSharedPointer (this);
}

KorvaleSwitch::~KorvaleSwitch()
{
    setLookAndFeel (nullptr);
    masterReference.clear();
}

void KorvaleSwitch::Destroy()
{
    skin.UnloadSkin();
    delete this;
}

//==============================================================================
void KorvaleSwitch::SaveToPresetTree (juce::ValueTree& tree)
{
    if (name.isNotEmpty())
        tree.setProperty (name, getValue(), nullptr);
}

void KorvaleSwitch::LoadFromPresetTree (const juce::ValueTree& tree)
{
    if (name.isNotEmpty() && tree.hasProperty (name))
        thread_safe_SetComponentValue ((double) tree[name], true, true, false);
}

void KorvaleSwitch::OnLoadSkin (SkinObj& skinToLoad)
{
    positionImages.clear();

    // A section without a loadable picture is skipped: the next section takes its position.
    for (int i = 0;; ++i)
    {
        auto section = "state" + juce::String (i);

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

    if (numPositions >= 2)
        setRange (0.0, numPositions - 1.0, 1.0);

    if (outOfRange)
    {
        setValue (0.0, juce::dontSendNotification);
        SetDefaultPosition (0);
    }

    repaint();
}

void KorvaleSwitch::SetDefaultPosition (int position)
{
    defaultValue = position;
    bHasDefault = true;
    setDoubleClickReturnValue (true, position, juce::ModifierKeys::altModifier);
}

//==============================================================================
double KorvaleSwitch::GetComponentNormalizedValue()
{
    auto span = getMaximum() - getMinimum();
    return span == 0.0 ? 0.0 : juce::jlimit (0.0, 1.0, (getValue() - getMinimum()) / span);
}

double KorvaleSwitch::ConvertComponentNormalizedValue (double normalized)
{
    return std::trunc (getMinimum() + normalized * (getMaximum() - getMinimum()));
}

void KorvaleSwitch::TellJava (double value)
{
    if (javaSetValueMethod == nullptr || javaObject == nullptr || IsFileDialogOpen())
        return;

    JavaEngine::GetInstance()->CallVoidMethod (javaObject, javaSetValueMethod, (jdouble) value, (jboolean) JNI_FALSE);
}

void KorvaleSwitch::SetComponentValue (double value, bool updateGui, bool notifyJava)
{
    if (mouseIsDown)
        return;

    auto v = std::trunc (value);

    if (updateGui && v != getValue())
    {
        skipNextJavaEcho = true;
        setValue (v, juce::sendNotificationSync);
        skipNextJavaEcho = false;
    }

    if (notifyJava)
        TellJava (v);
}

void KorvaleSwitch::SetComponentNormalized (double normalized, bool updateGui, bool notifyJava, bool notifyListeners)
{
    if (! IsEnabledWithParents() || mouseIsDown)
        return;

    auto v = ConvertComponentNormalizedValue (normalized);

    if (v == GetComponentValue())
        return;

    if (updateGui)
    {
        if (notifyListeners)
        {
            skipNextJavaEcho = true;
            setValue (v, juce::sendNotificationSync);
            skipNextJavaEcho = false;
        }
        else
        {
            setValue (v, juce::dontSendNotification);
        }
    }

    if (notifyJava)
        TellJava (v);
}

void KorvaleSwitch::sliderValueChanged (juce::Slider*)
{
    if (! IsEnabledWithParents())
        return;

    if (javaSetValueMethod != nullptr && ! IsFileDialogOpen())
    {
        if (skipNextJavaEcho)
            skipNextJavaEcho = false;
        else
            TellJava (getValue());
    }

    if (korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr && ! bValueFromJava &&
        (wasDragged || mouseIsDown) && IsActuallyShowing())
        korvaleObjects->cabinetMgr->toolTipManager->DoTipFor (this, mouseIsDown, false);

    bValueFromJava = false;
}

//==============================================================================
void KorvaleSwitch::mouseMove (const juce::MouseEvent& e)
{
    if (! IsEnabledWithParents())
        return;

    juce::Slider::mouseMove (e);
    ProcessMouseMoveForNotifications (e);
}

void KorvaleSwitch::mouseEnter (const juce::MouseEvent& e)
{
    if (! IsEnabledWithParents())
        return;

    mouseIsOver = true;
    juce::Slider::mouseEnter (e);
    repaint();
}

void KorvaleSwitch::mouseExit (const juce::MouseEvent& e)
{
    if (! IsEnabledWithParents())
        return;

    mouseIsOver = false;
    juce::Slider::mouseExit (e);
    repaint();
    ProcessMouseExitForNotifications (e);
}

void KorvaleSwitch::mouseDown (const juce::MouseEvent& e)
{
    if (! IsEnabledWithParents())
        return;

    mouseIsDown = true;

    // A press for the control menu neither moves the switch nor starts a drag.
    if (! e.mods.isPopupMenu())
        juce::Slider::mouseDown (e);

    ProcessMouseDownForNotifications (e);
}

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

void KorvaleSwitch::mouseUp (const juce::MouseEvent& e)
{
    if (! IsEnabledWithParents())
        return;

    wasDragged = false;

    if (e.mods.isPopupMenu())
    {
        // A quick right click without movement opens the control menu (right button only).
        if (korvaleObjects != nullptr && ! e.mouseWasDraggedSinceMouseDown())
        {
            mouseIsDown = false;
            DoContextPopupMenu (localPointToGlobal (e.getPosition()), false, true);
        }
    }
    else if (! e.mouseWasDraggedSinceMouseDown() && numPositions >= 1)
    {
        StepOnClick();
    }

    juce::Slider::mouseUp (e);
    mouseIsDown = false;
    ProcessMouseUpForNotifications (e);
}

void KorvaleSwitch::StepOnClick()
{
    const int count = numPositions;
    auto current = (int) std::trunc (getValue());
    auto next = current + stepDirection;
    auto target = next;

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
        undoManager.beginNewTransaction (TRANS ("Set") + " " + name);
        undoManager.perform (new KorvaleComponentUndo (korvaleObjects, this, current, target, true));
    }
}

void KorvaleSwitch::mouseDoubleClick (const juce::MouseEvent& e)
{
    // A double click is two clicks, and each has stepped already.
    ProcessMouseDoubleClickForNotifications (e);
}

void KorvaleSwitch::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}

void KorvaleSwitch::startedDragging()
{
    valueAtDragStart = getValue();

    if (ModuleWantsUndo())
        korvaleObjects->cabinetMgr->undoManager.beginNewTransaction (TRANS ("Set") + " " + displayName);
}

void KorvaleSwitch::stoppedDragging()
{
    if (ModuleWantsUndo() && getValue() != valueAtDragStart)
        korvaleObjects->cabinetMgr->undoManager.perform (
            new KorvaleComponentUndo (korvaleObjects, this, valueAtDragStart, getValue(), true));
}

//==============================================================================
void KorvaleSwitch::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                      juce::Slider::SliderStyle, juce::Slider&)
{
    auto state = ! IsEnabledWithParents() ? StateImage::stateDisabled
                 : mouseIsOver            ? StateImage::stateHover
                                          : StateImage::stateNormal;
    auto position = (int) std::trunc (getValue());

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
