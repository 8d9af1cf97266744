#include "KorvaleKnob.h"
#include "core/KorvaleObjects.h"
#include "host_ui/ExitThread.h"
#include "host_ui/KorvaleToolTipManager.h"
#include "java/JavaEngine.h"
#include "modules/Module.h"
#include "patch/CabinetMgr.h"
#include "patch/KorvaleComponentUndo.h"

KorvaleKnob::KorvaleKnob (KorvaleObjects* objects)
    : KorvaleComponent (objects, this), knobBackImage (this), knobTopImage (this), dialOffImage (this),
      dialOnImage (this)
{
    for (auto* image : { &knobBackImage, &knobTopImage, &dialOffImage, &dialOnImage })
        image->ownerComponent = this;

    knobBackImage.bRoundShade = true;
    knobTopImage.bRoundShade = true;

    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setLookAndFeel (this);
    addListener (this);
    setBufferedToImage (true);
    setVelocityModeParameters (1.0, 1, 0.0, true, juce::ModifierKeys::commandModifier);
    bCanBeAutomated = true;
}

KorvaleKnob::~KorvaleKnob()
{
    setLookAndFeel (nullptr);
    masterReference.clear();
}

void KorvaleKnob::Destroy()
{
    skin.UnloadSkin();
    delete this;
}

//==============================================================================
void KorvaleKnob::SaveToPresetTree (juce::ValueTree& tree)
{
    tree.setProperty (name, getValue(), nullptr);
}

void KorvaleKnob::LoadFromPresetTree (const juce::ValueTree& tree)
{
    if (tree.hasProperty (name))
        thread_safe_SetComponentValue ((double) tree[name], true, true, false);
}

void KorvaleKnob::OnLoadSkin (SkinObj& skinToLoad)
{
    knobBackImage.Load (skinToLoad, "knobBack");
    knobTopImage.Load (skinToLoad, "knobTop");
    repaint();
}

void KorvaleKnob::GetResourcesUsed (juce::Array<KorvResource*>& list)
{
    skin.GetResourcesUsed (list);
    ringSkin.GetResourcesUsed (list);
}

//==============================================================================
double KorvaleKnob::Snap (double value) const
{
    auto range = getRange();
    auto minimum = juce::jmin (range.getStart(), range.getEnd());
    auto maximum = juce::jmax (range.getStart(), range.getEnd());

    if (getInterval() > 0.0)
        value = minimum + getInterval() * (double) juce::roundToInt ((value - minimum) / getInterval());

    return juce::jlimit (minimum, maximum, value);
}

double KorvaleKnob::GetComponentNormalizedValue()
{
    if (getSkewFactor() == 1.0)
    {
        auto span = getMaximum() - getMinimum();
        return span == 0.0 ? 0.0 : juce::jlimit (0.0, 1.0, (getValue() - getMinimum()) / span);
    }

    return valueToProportionOfLength (getValue());
}

double KorvaleKnob::ConvertComponentNormalizedValue (double normalized)
{
    return Snap (getMinimum() + normalized * (getMaximum() - getMinimum()));
}

void KorvaleKnob::SetComponentValue (double value, bool updateGui, bool notifyJava)
{
    if (mouseIsDown)
        return;

    auto v = Snap (value);

    if (updateGui && v != getValue())
    {
        skipNextJavaEcho = true;
        setValue (v, juce::sendNotificationSync);
        skipNextJavaEcho = false;
    }

    if (notifyJava)
        TellJava (v);
}

void KorvaleKnob::SetComponentNormalized (double normalized, bool updateGui, bool notifyJava, bool notifyListeners)
{
    if (mouseIsDown)
        return;

    auto v = getSkewFactor() == 1.0 ? getMinimum() + normalized * (getMaximum() - getMinimum())
                                    : proportionOfLengthToValue (normalized);
    v = Snap (v);

    if (updateGui && v != getValue())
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

bool KorvaleKnob::FileDialogOpen() const
{
    auto* owner = module.get();
    auto* objects = owner != nullptr ? owner->korvaleObjects : korvaleObjects;
    return objects != nullptr && objects->cabinetMgr != nullptr && objects->cabinetMgr->bFileDialogOpen;
}

void KorvaleKnob::TellJava (double value)
{
    if (javaSetValueMethod == nullptr || javaObject == nullptr || FileDialogOpen())
        return;

    JavaEngine::GetInstance()->CallVoidMethod (javaObject, javaSetValueMethod, (jdouble) value, (jboolean) JNI_FALSE);
}

void KorvaleKnob::sliderValueChanged (juce::Slider*)
{
    auto v = getValue();

    if (javaSetValueMethod != nullptr && ! FileDialogOpen())
    {
        if (skipNextJavaEcho)
            skipNextJavaEcho = false;
        else
            TellJava (v);
    }

    if (korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr && ! bValueFromJava &&
        (wasDragged || mouseIsDown) && IsActuallyShowing())
        korvaleObjects->cabinetMgr->toolTipManager->DoTipFor (this, mouseIsDown, wasDoubleClicked);

    bValueFromJava = false;
}

//==============================================================================
bool KorvaleKnob::EnabledWithParents() const
{
    for (auto* c = static_cast<const juce::Component*> (this); c != nullptr; c = c->getParentComponent())
        if (! c->isEnabled())
            return false;

    return true;
}

bool KorvaleKnob::ModuleWantsUndo() const
{
    auto* owner = module.get();
    return korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr && owner != nullptr &&
           owner->ShouldDoUndoRedoForControls();
}

void KorvaleKnob::mouseMove (const juce::MouseEvent& e)
{
    if (! EnabledWithParents())
        return;

    juce::Slider::mouseMove (e);
    ProcessMouseMoveForNotifications (e);
}

void KorvaleKnob::mouseExit (const juce::MouseEvent& e)
{
    if (! EnabledWithParents())
        return;

    hideTextBox (true);
    juce::Slider::mouseExit (e);
    ProcessMouseExitForNotifications (e);
}

void KorvaleKnob::mouseDown (const juce::MouseEvent& e)
{
    if (! EnabledWithParents())
        return;

    mouseIsDown = true;
    wasDoubleClicked = false;
    valueAtDragStart = getValue();
    juce::Slider::mouseDown (e);
    ProcessMouseDownForNotifications (e);
}

void KorvaleKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (! EnabledWithParents())
        return;

    wasDragged = true;
    juce::Slider::mouseDrag (e);
    ProcessMouseMoveForNotifications (e);
}

void KorvaleKnob::mouseUp (const juce::MouseEvent& e)
{
    if (! EnabledWithParents())
        return;

    wasDragged = false;

    // A quick right click without movement opens the control menu (right button only).
    if (e.mods.isPopupMenu() && korvaleObjects != nullptr && ! e.mouseWasDraggedSinceMouseDown())
    {
        mouseIsDown = false;
        DoContextPopupMenu (localPointToGlobal (e.getPosition()), false, true);
    }

    juce::Slider::mouseUp (e);
    mouseIsDown = false;
    wasDoubleClicked = false;
    ProcessMouseUpForNotifications (e);
}

void KorvaleKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! EnabledWithParents())
        return;

    mouseIsDown = false;
    wasDoubleClicked = true;
    juce::Slider::mouseDoubleClick (e);
    ProcessMouseDoubleClickForNotifications (e);
}

void KorvaleKnob::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}

void KorvaleKnob::startedDragging()
{
    valueAtDragStart = getValue();

    if (ModuleWantsUndo())
        korvaleObjects->cabinetMgr->undoManager.beginNewTransaction (TRANS ("Set") + " " + displayName);
}

void KorvaleKnob::stoppedDragging()
{
    if (ModuleWantsUndo() && getValue() != valueAtDragStart)
        korvaleObjects->cabinetMgr->undoManager.perform (
            new KorvaleComponentUndo (korvaleObjects, this, valueAtDragStart, getValue(), true));
}

//==============================================================================
void KorvaleKnob::drawRotarySlider (juce::Graphics& g, int, int, int, int, float position, float startAngle,
                                    float endAngle, juce::Slider&)
{
    auto bounds = getLocalBounds();
    auto boundsF = bounds.toFloat();
    auto angle = startAngle + position * (endAngle - startAngle);
    auto ringAngle =
        knobAdjustsRing ? angle : startAngle + (endAngle - startAngle) * (float) valueToProportionOfLength (ringValue);
    auto knobArea = bounds;
    const bool hasOff = dialOffImage.bHasMainSet || dialOffImage.bHasLowQualitySet;
    const bool hasOn = dialOnImage.bHasMainSet || dialOnImage.bHasLowQualitySet;

    if (hasOff || hasOn)
    {
        auto middle = startAngle + (endAngle - startAngle) / 2.0f;
        auto from = ringLevelsFromCenter ? juce::jmin (middle, ringAngle) : startAngle;
        auto to = ringLevelsFromCenter ? juce::jmax (middle, ringAngle) : ringAngle;
        auto centre = boundsF.getCentre();
        auto radius = juce::jmax (boundsF.getWidth(), boundsF.getHeight());

        if (hasOff)
        {
            auto end = to < from ? from : from + juce::MathConstants<float>::twoPi;

            if (std::abs (to - end) > 0.01f)
            {
                juce::Graphics::ScopedSaveState state (g);
                juce::Path pie;
                pie.addPieSegment (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f, to, end, 0.0f);
                g.reduceClipRegion (pie);
                dialOffImage.Paint (g, StateImage::stateNormal);
            }
        }

        if (hasOn && std::abs (from - to) > 0.01f)
        {
            juce::Graphics::ScopedSaveState state (g);
            juce::Path pie;
            pie.addPieSegment (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f, from - 0.05f,
                               to + 0.05f, 0.0f);
            g.reduceClipRegion (pie);
            dialOnImage.Paint (g, StateImage::stateNormal);
        }

        auto ringWidth = (hasOff ? dialOffImage : dialOnImage).GetBounds().getWidth();

        if (ringWidth > 0)
        {
            auto inset = (int) (dialSize * (float) bounds.getWidth() / (float) ringWidth);
            knobArea = bounds.reduced (inset);
            knobArea.setSize (juce::jmax (0, knobArea.getWidth()), juce::jmax (0, knobArea.getHeight()));
        }
    }

    auto state = EnabledWithParents() ? StateImage::stateNormal : StateImage::stateDisabled;
    knobBackImage.Paint (g, state, false, 0.0f, &knobArea);
    auto pivot = knobArea.toFloat().getCentre() - knobArea.getPosition().toFloat();
    knobTopImage.Paint (g, state, true, angle, &knobArea, &pivot);
}

//==============================================================================
void KorvaleKnob::SetDialRing (juce::String ringName)
{
    if (auto* owner = module.get())
        if (auto id = owner->GetRezID (ringName, "dial-ring"); ! id.isNull())
            SetDialRing (id);
}

void KorvaleKnob::SetDialRing (const juce::Uuid& id)
{
    ringSkin.UnloadSkin();

    for (auto* image : { &dialOffImage, &dialOnImage })
    {
        for (int state = 0; state < StateImage::numStates; ++state)
        {
            image->ClearState (image->mainDrawings[state]);
            image->ClearState (image->lowQualityDrawings[state]);
        }

        image->bHasMainSet = false;
        image->bHasLowQualitySet = false;
    }

    dialSize = 0.0f;
    ringLevelsFromCenter = false;

    if (! id.isNull() && ringSkin.LoadSkin (id))
    {
        dialOffImage.Load (ringSkin, "dialOff");
        dialOnImage.Load (ringSkin, "dialOn");
        dialSize = (float) ringSkin.skinTree["dialSize"];
        ringLevelsFromCenter = (bool) ringSkin.skinTree["panlike"];
    }

    repaint();
}

void KorvaleKnob::ApplyRange (double minimum, double maximum, double interval, double newDefault)
{
    setRange (minimum, maximum, interval);
    setDoubleClickReturnValue (true, newDefault, juce::ModifierKeys::altModifier);
    setValue (newDefault, juce::dontSendNotification);
    defaultValue = newDefault;
    bHasDefault = true;
}

double KorvaleKnob::IntervalForSteps (double minimum, double maximum, int steps)
{
    if (steps >= 2)
        return (maximum - minimum) / (double) (steps - 1);

    return steps == 1 ? maximum - minimum : 0.0;
}

int KorvaleKnob::PixelsForSensitivity (double sensitivity)
{
    auto pixels = 250.0 / sensitivity;

    // NaN is no length: it takes the shortest drag, as a negative sensitivity does. 0 divides
    // to infinity and ends at the longest. Only a value inside the limits is converted.
    if (std::isnan (pixels) || pixels < 25.0)
        return 25;

    if (pixels >= 1000.0)
        return 1000;

    return (int) pixels;
}

//==============================================================================
void KorvaleKnob::PostKnobChange (JNIEnv* env, jobject object, std::function<void (KorvaleKnob&)> change)
{
    auto found = KorvaleComponent::GetComponent (env, object);
    auto* target = found.get();

    if (target == nullptr)
        return;

    auto* knob = dynamic_cast<KorvaleKnob*> (target->component);

    if (knob == nullptr)
        return;

    auto* exitThread = target->korvaleObjects != nullptr ? target->korvaleObjects->exitThread : nullptr;
    juce::WeakReference<KorvaleKnob> weakKnob (knob);

    auto apply = [exitThread, weakKnob, change]
    {
        if (exitThread != nullptr && exitThread->threadShouldExit())
            return;

        if (auto* k = weakKnob.get())
            change (*k);
    };

    auto* manager = juce::MessageManager::getInstanceWithoutCreating();

    if (manager != nullptr && manager->isThisTheMessageThread())
        apply();
    else
        juce::MessageManager::callAsync (apply);
}

void KorvaleKnob::SetKnobRange (JNIEnv* env, jobject object, double minimum, double maximum, double defaultValue,
                                bool levelsFromCenter, int steps)
{
    PostKnobChange (env, object,
                    [=] (KorvaleKnob& k)
                    {
                        k.ApplyRange (minimum, maximum, IntervalForSteps (minimum, maximum, steps), defaultValue);
                        k.ringLevelsFromCenter = levelsFromCenter;
                    });
}

void KorvaleKnob::SetKnobParams (JNIEnv* env, jobject object, float startDegrees, float endDegrees)
{
    if (endDegrees <= startDegrees)
        endDegrees += 360.0f;

    auto start = startDegrees * juce::MathConstants<float>::twoPi / 360.0f;
    auto end = endDegrees * juce::MathConstants<float>::twoPi / 360.0f;
    PostKnobChange (env, object, [start, end] (KorvaleKnob& k) { k.setRotaryParameters (start, end, true); });
}

void KorvaleKnob::SetDialRingSkin (JNIEnv* env, jobject object, jstring ringName)
{
    auto text = JavaEngine::GetJavaString (env, ringName);
    PostKnobChange (env, object, [text] (KorvaleKnob& k) { k.SetDialRing (text); });
}

void KorvaleKnob::SetMouseSensitivity (JNIEnv* env, jobject object, double sensitivity)
{
    auto pixels = PixelsForSensitivity (sensitivity);
    PostKnobChange (env, object, [pixels] (KorvaleKnob& k) { k.setMouseDragSensitivity (pixels); });
}

void KorvaleKnob::_SetKnobAdjustsRing (JNIEnv* env, jobject object, bool adjusts)
{
    PostKnobChange (env, object, [adjusts] (KorvaleKnob& k) { k.knobAdjustsRing = adjusts; });
}

void KorvaleKnob::_SetRingValue (JNIEnv* env, jobject object, double value)
{
    PostKnobChange (env, object,
                    [value] (KorvaleKnob& k)
                    {
                        if (k.ringValue != value)
                        {
                            k.ringValue = value;
                            k.repaint();
                        }
                    });
}

void KorvaleKnob::_SetRangeSkewValue (JNIEnv* env, jobject object, double skew, bool symmetric)
{
    PostKnobChange (env, object,
                    [skew, symmetric] (KorvaleKnob& k)
                    {
                        k.setSkewFactor (skew, symmetric);
                        k.repaint();
                    });
}

void KorvaleKnob::_SetMidpointValue (JNIEnv* env, jobject object, double midpoint)
{
    PostKnobChange (env, object,
                    [midpoint] (KorvaleKnob& k)
                    {
                        auto minimum = k.getMinimum();
                        auto maximum = k.getMaximum();

                        if (minimum < midpoint && midpoint < maximum)
                        {
                            k.setSkewFactor (std::log (0.5) / std::log ((midpoint - minimum) / (maximum - minimum)),
                                             false);
                            k.repaint();
                        }
                    });
}
