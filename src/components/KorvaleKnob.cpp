/*
 * Draws and operates a rotary knob from layered skin pictures, optionally inside a dial ring that
 * shows a level. Values set by code come in through SetComponentValue or SetComponentNormalized,
 * which round them with Snap and ignore them while the mouse holds the knob; mouse gestures go
 * through juce::Slider and come back in sliderValueChanged. The JNI entry points at the end post
 * their changes to the knob instead of touching it on the calling thread. The knob pictures come
 * from the knob's own skin and the ring pictures from ringSkin, and drawRotarySlider combines the
 * two using the angles, skew and ring settings those calls leave behind.
 */
#include "KorvaleKnob.h"
#include "core/KorvaleObjects.h"
#include "host_ui/ExitThread.h"
#include "host_ui/KorvaleToolTipManager.h"
#include "java/JavaEngine.h"
#include "modules/Module.h"
#include "patch/CabinetMgr.h"
#include "patch/KorvaleComponentUndo.h"

KorvaleKnob::KorvaleKnob (KorvaleObjects* objects)
    : KorvaleValueSlider (objects, juce::Slider::RotaryVerticalDrag), knobBackImage (this, this),
      knobTopImage (this, this), dialOffImage (this, this), dialOnImage (this, this)
{
    knobBackImage.bRoundShade = true;
    knobTopImage.bRoundShade = true;

    // The command key switches between normal dragging and velocity mode, where the speed of the
    // mouse decides how far the value moves.
    setVelocityModeParameters (1.0, 1, 0.0, true, juce::ModifierKeys::commandModifier);

    // Made now, so that the weak references that Java threads take share one pointer.
    masterReference.getSharedPointer (this);
}

KorvaleKnob::~KorvaleKnob()
{
    // From here on weak references read null, so a posted change that arrives late finds no knob.
    // It has to happen before the members are destroyed.
    masterReference.clear();
}

//==============================================================================
void KorvaleKnob::OnLoadSkin (SkinObj& skinToLoad)
{
    knobBackImage.Load (skinToLoad, "knobBack");
    knobTopImage.Load (skinToLoad, "knobTop");
    repaint();
}

void KorvaleKnob::GetResourcesUsed (juce::Array<KorvResource*>& list)
{
    // The ring has a skin of its own, so its resources must be listed as well as the knob's.
    skin.GetResourcesUsed (list);
    ringSkin.GetResourcesUsed (list);
}

//==============================================================================
double KorvaleKnob::Snap (double value) const
{
    auto range = getRange();
    auto minimum = juce::jmin (range.getStart(), range.getEnd());
    auto maximum = juce::jmax (range.getStart(), range.getEnd());

    // Steps are counted from the minimum, not from zero: with a range of 1 to 10 and an interval
    // of 3, 6 is 1.67 steps up, rounds to 2 and becomes 7. An interval of 0 leaves the value
    // continuous.
    if (getInterval() > 0.0)
        value = minimum + getInterval() * (double) juce::roundToInt ((value - minimum) / getInterval());

    // Rounding can overshoot when the interval does not divide the range: from 0 to 11 in steps of
    // 4, 11 rounds to 12 and is limited back to 11.
    return juce::jlimit (minimum, maximum, value);
}

double KorvaleKnob::ConvertComponentNormalizedValue (double normalized)
{
    // This mapping is linear and takes no account of the skew, unlike SetComponentNormalized.
    return Snap (getMinimum() + normalized * (getMaximum() - getMinimum()));
}

void KorvaleKnob::SetComponentValue (double value, bool updateGui, bool notifyJava)
{
    // The user's gesture wins: a value arriving meanwhile is dropped, not kept for later, and Java
    // is not told of it either.
    if (mouseIsDown)
        return;

    auto v = Snap (value);

    // The comparison uses the snapped value, so a request that lands on the current step changes
    // nothing on screen. Java is still told below if asked for.
    if (updateGui && v != getValue())
        SetValueWithoutEcho (v, true);

    if (notifyJava)
        TellJava (v);
}

void KorvaleKnob::SetComponentNormalized (double normalized, bool updateGui, bool notifyJava, bool notifyListeners)
{
    if (mouseIsDown)
        return;

    // With a skew the position follows the slider's curve: in a range of 0 to 10 with a skew of
    // 0.5, a normalized 0.5 becomes 0.25 of the range, 2.5. The curve does not round to the
    // interval, hence the Snap after it.
    auto v = getSkewFactor() == 1.0 ? getMinimum() + normalized * (getMaximum() - getMinimum())
                                    : proportionOfLengthToValue (normalized);
    v = Snap (v);

    if (updateGui && v != getValue())
        SetValueWithoutEcho (v, notifyListeners);

    if (notifyJava)
        TellJava (v);
}

void KorvaleKnob::sliderValueChanged (juce::Slider*)
{
    // Unlike the slider's, the knob's changes are reported while it is disabled too.
    ReportValueChange (wasDoubleClicked);
}

//==============================================================================
void KorvaleKnob::mouseExit (const juce::MouseEvent& e)
{
    if (! IsEnabledWithParents())
        return;

    // True discards whatever was typed but not confirmed in the text box.
    hideTextBox (true);
    juce::Slider::mouseExit (e);
    ProcessMouseExitForNotifications (e);
}

void KorvaleKnob::mouseDown (const juce::MouseEvent& e)
{
    if (! IsEnabledWithParents())
        return;

    mouseIsDown = true;
    wasDoubleClicked = false;
    // Taken before the base class sees the click, because that call can already change the value:
    // an alt-click returns it to the default set in ApplyRange.
    valueAtDragStart = getValue();
    juce::Slider::mouseDown (e);
    ProcessMouseDownForNotifications (e);
}

void KorvaleKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (! IsEnabledWithParents())
        return;

    wasDragged = true;
    juce::Slider::mouseDrag (e);
    ProcessMouseMoveForNotifications (e);
}

void KorvaleKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! IsEnabledWithParents())
        return;

    // Both flags must be set before the base call, which sets the default value and notifies
    // synchronously, so sliderValueChanged reads wasDoubleClicked during it. The flag stays set
    // until the next mouseDown.
    mouseIsDown = false;
    wasDoubleClicked = true;
    juce::Slider::mouseDoubleClick (e);
    ProcessMouseDoubleClickForNotifications (e);
}

//==============================================================================
void KorvaleKnob::drawRotarySlider (juce::Graphics& g, int, int, int, int, float position, float startAngle,
                                    float endAngle, juce::Slider&)
{
    auto bounds = getLocalBounds();
    auto boundsF = bounds.toFloat();
    auto angle = startAngle + position * (endAngle - startAngle);
    // The ring either follows the knob or shows ringValue, which is placed on the same skewed
    // scale as the knob's value.
    auto ringAngle =
        knobAdjustsRing ? angle : startAngle + (endAngle - startAngle) * (float) valueToProportionOfLength (ringValue);
    auto knobArea = bounds;
    const bool hasOff = dialOffImage.bHasMainSet || dialOffImage.bHasLowQualitySet;
    const bool hasOn = dialOnImage.bHasMainSet || dialOnImage.bHasLowQualitySet;

    if (hasOff || hasOn)
    {
        // A centred ring lights the arc between the middle and the level. With angles from 4 to 8
        // the middle is 6, so a level at 5 lights 5 to 6 and one at 7 lights 6 to 7.
        auto middle = startAngle + (endAngle - startAngle) / 2.0f;
        auto from = ringLevelsFromCenter ? juce::jmin (middle, ringAngle) : startAngle;
        auto to = ringLevelsFromCenter ? juce::jmax (middle, ringAngle) : ringAngle;
        auto centre = boundsF.getCentre();
        // The longer side as radius makes the pie reach past the corners, so the clip cuts by
        // angle only.
        auto radius = juce::jmax (boundsF.getWidth(), boundsF.getHeight());

        if (hasOff)
        {
            // The off picture fills the rest of the circle, from the end of the lit arc round to
            // its start: a lit arc from 4 to 5 leaves 5 to 10.28. With nothing lit it covers the
            // full turn.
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
            // The lit arc is widened by 0.05 radians at each end and painted second, so it
            // overlaps the off picture and leaves no gap at the seams.
            pie.addPieSegment (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f, from - 0.05f,
                               to + 0.05f, 0.0f);
            g.reduceClipRegion (pie);
            dialOnImage.Paint (g, StateImage::stateNormal);
        }

        auto ringWidth = (hasOff ? dialOffImage : dialOnImage).GetBounds().getWidth();

        if (ringWidth > 0)
        {
            // dialSize is measured in the ring picture's units and scaled to the knob's width: 20
            // in a picture 200 wide gives an inset of 10 on a knob 100 wide.
            auto inset = (int) (dialSize * (float) bounds.getWidth() / (float) ringWidth);
            knobArea = bounds.reduced (inset);
            knobArea.setSize (juce::jmax (0, knobArea.getWidth()), juce::jmax (0, knobArea.getHeight()));
        }
    }

    auto state = IsEnabledWithParents() ? StateImage::stateNormal : StateImage::stateDisabled;
    knobBackImage.Paint (g, state, false, 0.0f, &knobArea);

    // No pivot given: the picture turns about the knob area's centre at any scale (a given pivot
    // is read in the picture's own units).
    knobTopImage.Paint (g, state, true, angle, &knobArea);
}

//==============================================================================
void KorvaleKnob::SetDialRing (juce::String ringName)
{
    // Without a module, or with a name it cannot resolve, the present ring stays. Removing the
    // ring takes a null id passed to the other overload.
    if (auto* owner = module.get())
        if (auto id = owner->GetRezID (ringName, "dial-ring"); ! id.isNull())
            SetDialRing (id);
}

void KorvaleKnob::SetDialRing (const juce::Uuid& id)
{
    ringSkin.UnloadSkin();

    // Everything from the old ring is cleared first, so a null id or a failed load leaves a knob
    // without a ring; drawRotarySlider decides by these flags whether to draw one.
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
    // The range comes first because setValue limits the value to it. The current value is replaced
    // by the default without notifying listeners.
    setRange (minimum, maximum, interval);
    setDoubleClickReturnValue (true, newDefault, juce::ModifierKeys::altModifier);
    setValue (newDefault, juce::dontSendNotification);
    defaultValue = newDefault;
    bHasDefault = true;
}

double KorvaleKnob::IntervalForSteps (double minimum, double maximum, int steps)
{
    // Steps count the positions including both ends: 0 to 10 in 11 steps gives an interval of 1.
    // One step gives the whole span, leaving just the two ends, and 0 or fewer means continuous.
    if (steps >= 2)
        return (maximum - minimum) / (double) (steps - 1);

    return steps == 1 ? maximum - minimum : 0.0;
}

int KorvaleKnob::PixelsForSensitivity (double sensitivity, double naturalPixels, int fewest)
{
    // A higher sensitivity means a shorter drag: with 250 natural pixels, 2 gives 125, while 0.1
    // gives 2500 and is cut to 1000.
    auto pixels = naturalPixels / sensitivity;

    // NaN is no length: it takes the shortest drag, as a negative sensitivity does. 0 divides
    // to infinity and ends at the longest. Only a value inside the limits is converted.
    if (std::isnan (pixels) || pixels < (double) fewest)
        return fewest;

    if (pixels >= 1000.0)
        return 1000;

    return (int) pixels;
}

//==============================================================================
void KorvaleKnob::SetKnobRange (JNIEnv* env, jobject object, double minimum, double maximum, double defaultValue,
                                bool levelsFromCenter, int steps)
{
    PostControlChange<KorvaleKnob> (env, object,
                                    [=] (KorvaleKnob& k)
                                    {
                                        k.ApplyRange (minimum, maximum, IntervalForSteps (minimum, maximum, steps),
                                                      defaultValue);
                                        // This replaces the choice the ring skin made through
                                        // "panlike", so whichever of SetKnobRange and SetDialRing
                                        // runs last decides.
                                        k.ringLevelsFromCenter = levelsFromCenter;
                                    });
}

void KorvaleKnob::SetKnobParams (JNIEnv* env, jobject object, float startDegrees, float endDegrees)
{
    // An end at or before the start is taken to lie one turn further on: 225 to 135 becomes 225 to
    // 495, a sweep of 270 degrees.
    if (endDegrees <= startDegrees)
        endDegrees += 360.0f;

    auto start = startDegrees * juce::MathConstants<float>::twoPi / 360.0f;
    auto end = endDegrees * juce::MathConstants<float>::twoPi / 360.0f;
    PostControlChange<KorvaleKnob> (env, object,
                                    [start, end] (KorvaleKnob& k) { k.setRotaryParameters (start, end, true); });
}

void KorvaleKnob::SetDialRingSkin (JNIEnv* env, jobject object, jstring ringName)
{
    // The string is read here because the JNI environment and the reference belong to this call
    // and thread; the posted change carries a copy.
    auto text = JavaEngine::GetJavaString (env, ringName);
    PostControlChange<KorvaleKnob> (env, object, [text] (KorvaleKnob& k) { k.SetDialRing (text); });
}

void KorvaleKnob::SetMouseSensitivity (JNIEnv* env, jobject object, double sensitivity)
{
    auto pixels = PixelsForSensitivity (sensitivity);
    PostControlChange<KorvaleKnob> (env, object, [pixels] (KorvaleKnob& k) { k.setMouseDragSensitivity (pixels); });
}

void KorvaleKnob::_SetKnobAdjustsRing (JNIEnv* env, jobject object, bool adjusts)
{
    PostControlChange<KorvaleKnob> (env, object, [adjusts] (KorvaleKnob& k) { k.knobAdjustsRing = adjusts; });
}

void KorvaleKnob::_SetRingValue (JNIEnv* env, jobject object, double value)
{
    PostControlChange<KorvaleKnob> (env, object,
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
    PostControlChange<KorvaleKnob> (env, object,
                                    [skew, symmetric] (KorvaleKnob& k)
                                    {
                                        // The value stays the same but its position on the dial
                                        // moves, so the knob has to be repainted explicitly.
                                        k.setSkewFactor (skew, symmetric);
                                        k.repaint();
                                    });
}

void KorvaleKnob::_SetMidpointValue (JNIEnv* env, jobject object, double midpoint)
{
    PostControlChange<KorvaleKnob> (env, object,
                                    [midpoint] (KorvaleKnob& k)
                                    {
                                        if (ApplyMidpoint (k, midpoint))
                                            k.repaint();
                                    });
}

bool KorvaleKnob::ApplyMidpoint (juce::Slider& slider, double midpoint)
{
    auto minimum = slider.getMinimum();
    auto maximum = slider.getMaximum();

    // A midpoint on either end would put log 0 or a division by log 1 into the formula below. Such
    // values, those outside the range and NaN are refused, and the skew stays as it was.
    if (! (minimum < midpoint && midpoint < maximum))
        return false;

    // Solves for the skew that puts the midpoint at half travel. For 0 to 100 with midpoint 25 it
    // is log 0.5 / log 0.25 = 0.5, and 0.25 to the power 0.5 is 0.5; a midpoint of 50 gives 1, a
    // linear scale.
    slider.setSkewFactor (std::log (0.5) / std::log ((midpoint - minimum) / (maximum - minimum)), false);
    return true;
}
