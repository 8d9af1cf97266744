/*
 * Draws a linear slider from skin pictures and translates between the framework's value and the
 * one Java sees. The static functions bring in range, sizes, skew and drag settings through
 * PostControlChange; ApplyJavaRange also keeps a copy of the range, which SnapForJava uses for
 * values told to Java. Values set by the program go through SetComponentValue or
 * SetComponentNormalized, and both are dropped while the mouse is down. Painting works out track,
 * handle and split afresh from the component's size, the value and handleRatio, which needs the
 * skin's track and handle pictures.
 */
#include "KorvaleSlider.h"
#include "KorvaleKnob.h"
#include "core/KorvaleObjects.h"
#include "host_ui/KorvaleToolTipManager.h"
#include "java/JavaEngine.h"
#include "patch/CabinetMgr.h"
#include "patch/KorvaleComponentUndo.h"

namespace
{
// Either quality is enough for a picture to count as present in sizing and drawing.
bool HasSet (const StateImage& image)
{
    return image.bHasMainSet || image.bHasLowQualitySet;
}
} // namespace

KorvaleSlider::KorvaleSlider (KorvaleObjects* objects, bool vertical)
    : KorvaleValueSlider (objects, vertical ? juce::Slider::LinearVertical : juce::Slider::LinearHorizontal),
      trackBackImage (this, this), trackFilledImage (this, this), handleImage (this, this)
{
    // An interval of 0 leaves the slider continuous until a range with steps is applied.
    setRange (0.0, 1.0, 0.0);
    // Holding the command key, which is Ctrl on Windows, swaps between normal and velocity
    // dragging.
    setVelocityModeParameters (1.0, 1, 0.0, true, juce::ModifierKeys::commandModifier);

    // Made now, so that the weak references that Java threads take share one pointer.
    masterReference.getSharedPointer (this);
}

KorvaleSlider::~KorvaleSlider()
{
    masterReference.clear();
}

//==============================================================================
void KorvaleSlider::OnLoadSkin (SkinObj& skinToLoad)
{
    trackBackImage.Load (skinToLoad, "slider-track-back");
    trackFilledImage.Load (skinToLoad, "slider-track-filled");
    handleImage.Load (skinToLoad, "slider-handle");
    // The ratio compares track and handle, so both must be loaded before this call.
    UpdateHandleRatio();
}

// Stores how much of the track's length the handle takes in the skin. A handle of 50 on a track of
// 200 gives 0.25, so a slider 300 long draws a handle of 75. The former ratio stays if a picture
// is missing or the track has no length.
void KorvaleSlider::UpdateHandleRatio()
{
    if (! HasSet (trackBackImage) || ! HasSet (handleImage))
        return;

    auto track = trackBackImage.GetBounds();
    auto handle = handleImage.GetBounds();
    auto trackLength = isVertical() ? track.getHeight() : track.getWidth();

    if (trackLength > 0)
        handleRatio = (float) (isVertical() ? handle.getHeight() : handle.getWidth()) / (float) trackLength;
}

void KorvaleSlider::resized()
{
    UpdateHandleRatio();
    juce::Slider::resized();
}

//==============================================================================
double KorvaleSlider::ConvertComponentNormalizedValue (double normalized)
{
    // Linear whatever the skew is, unlike SetComponentNormalized: in a range of -10 to 10, 0.25
    // gives -5.
    return getMinimum() + normalized * (getMaximum() - getMinimum());
}

double KorvaleSlider::SnapForJava (double value) const
{
    // Rounds to the nearest step counted from the minimum. With minimum 0 and interval 4, 9
    // becomes 8 and 10 becomes 12, which the limit below brings back to a maximum of 10.
    if (javaRangeInterval > 0.0)
        value =
            javaRangeMinimum + javaRangeInterval * std::floor ((value - javaRangeMinimum) / javaRangeInterval + 0.5);

    // An interval of 0 returns the value unrounded and unlimited. A negative one, from ends in the
    // wrong order, skips the rounding but arrives here with the maximum equal to the minimum, so
    // the result is the minimum.
    if (javaRangeInterval != 0.0)
        value = (value <= javaRangeMinimum || javaRangeMaximum <= javaRangeMinimum)
                    ? javaRangeMinimum
                    : juce::jmin (value, javaRangeMaximum);

    return value;
}

void KorvaleSlider::SetComponentValue (double value, bool updateGui, bool notifyJava)
{
    // A change that arrives during a drag is dropped, not kept for later, so the handle stays with
    // the user's mouse.
    if (mouseIsDown)
        return;

    if (updateGui && value != getValue())
        SetValueWithoutEcho (value, true);

    // Java is told even if the slider already had the value or updateGui is false, and it gets the
    // passed value after snapping, not getValue().
    if (notifyJava)
        TellJava (SnapForJava (value));
}

void KorvaleSlider::SetComponentNormalized (double normalized, bool updateGui, bool notifyJava, bool notifyListeners)
{
    if (! IsEnabledWithParents() || mouseIsDown)
        return;

    // With a skew the framework does the mapping: in a range of 0 to 100 with a plain skew of 0.5,
    // a normalized 0.5 gives 25 and not 50.
    auto v = getSkewFactor() == 1.0 ? getMinimum() + normalized * (getMaximum() - getMinimum())
                                    : proportionOfLengthToValue (normalized);

    // An unchanged value ends here without telling listeners or Java, unlike in SetComponentValue.
    if (v == GetComponentValue())
        return;

    if (updateGui)
        SetValueWithoutEcho (v, notifyListeners);

    if (notifyJava)
        TellJava (SnapForJava (v));
}

//==============================================================================
//==============================================================================
void KorvaleSlider::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                      juce::Slider::SliderStyle, juce::Slider&)
{
    // The positions the framework passes in are ignored; the layout comes from the component's own
    // size.
    const int width = getWidth();
    const int height = getHeight();
    const bool vertical = isVertical();

    juce::Rectangle<int> track (0, 0, width, height);

    if (hasCustomTrackSize)
    {
        // A custom size sets only the thickness, centred across the slider: a size of 10 in a
        // vertical slider 40 wide starts at x 15. Along the slider the track keeps the full
        // length, so its offset there is 0.
        auto trackWidth = vertical ? trackSize : width;
        auto trackHeight = vertical ? height : trackSize;
        track = { width / 2 - trackWidth / 2, height / 2 - trackHeight / 2, trackWidth, trackHeight };
    }

    // The track pictures leave the blank pixels at the ends; the handle still travels the whole track.
    juce::Rectangle<int> pictures;

    if (vertical)
    {
        // The maximum is at the top. A height of 200 with 10 blank pixels at the maximum and 5 at
        // the minimum puts the pictures from 10 to 195.
        auto top = track.getY() + maxBlankPixels;
        auto bottom =
            track.getY() + maxBlankPixels + juce::jmax (0, track.getHeight() - maxBlankPixels) - minBlankPixels;
        // Blank pixels that exceed the track leave an empty rectangle, not a negative height.
        top = juce::jmin (top, bottom);
        pictures = { track.getX(), top, track.getWidth(), bottom - top };
    }
    else
    {
        // The maximum is at the right: the same 200, 10 and 5 put the pictures from 5 to 190.
        auto right = track.getRight() - maxBlankPixels;
        auto left = juce::jmin (track.getX(), right);
        pictures = { left + minBlankPixels, track.getY(), juce::jmax (0, right - left - minBlankPixels),
                     track.getHeight() };
    }

    int handleW = handleWidth, handleH = handleHeight;

    // Without a custom size the handle fills the track's thickness and scales with the slider's
    // length.
    if (! hasCustomHandleSize)
    {
        handleW = vertical ? track.getWidth() : (int) (handleRatio * (float) width);
        handleH = vertical ? (int) (handleRatio * (float) height) : track.getHeight();
    }

    auto proportion = valueToProportionOfLength (getValue());

    // A range with equal ends can lead to 0 / 0, and casting a value that is not finite to int has
    // no defined result.
    if (! std::isfinite (proportion))
        proportion = 0.0;

    juce::Rectangle<int> handle;

    if (vertical)
    {
        // The highest value is at y 0, so the offset is taken from the travel: with a height of
        // 200, a handle of 20 and a proportion of 0.25, y is 180 - 45 = 135.
        auto travel = track.getHeight() - handleH;
        handle = { track.getX() + track.getWidth() / 2 - handleW / 2, travel - (int) (proportion * travel), handleW,
                   handleH };
    }
    else
    {
        auto travel = track.getWidth() - handleW;
        handle = { (int) (proportion * travel), track.getY() + track.getHeight() / 2 - handleH / 2, handleW, handleH };
    }

    if (HasSet (trackFilledImage))
    {
        // The two track pictures meet under the middle of the handle: a horizontal handle at x 90
        // and 20 wide splits them at 100. Both are painted into the same rectangle and only
        // clipped differently, so they line up at the split.
        auto split = vertical ? juce::jmin (handle.getY() + handle.getHeight() / 2, track.getHeight())
                              : juce::jmin (handle.getX() + handle.getWidth() / 2, track.getWidth());
        auto back = vertical ? track.withTrimmedTop (split) : track.withTrimmedLeft (split);
        auto filled = vertical ? track.withHeight (split) : track.withWidth (split);

        {
            // Restoring the state removes this clip; otherwise the second picture would be cut to
            // the first one's half as well.
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (back);
            trackBackImage.Paint (g, StateImage::stateNormal, false, 0.0f, &pictures);
        }

        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (filled);
            trackFilledImage.Paint (g, StateImage::stateNormal, false, 0.0f, &pictures);
        }
    }
    else
    {
        trackBackImage.Paint (g, StateImage::stateNormal, false, 0.0f, &pictures);
    }

    // Disabled wins over hover, so a disabled slider does not light up under the mouse.
    auto state = ! IsEnabledWithParents() ? StateImage::stateDisabled
                 : mouseIsOver            ? StateImage::stateHover
                                          : StateImage::stateNormal;
    // Painted last, so that the handle covers the split.
    handleImage.Paint (g, state, false, 0.0f, &handle);
}

//==============================================================================
void KorvaleSlider::ApplyJavaRange (double minimum, double maximum, double interval, double newDefault)
{
    javaRangeMinimum = minimum;
    // The copy's maximum is never below its minimum, which SnapForJava relies on for ends in the
    // wrong order.
    javaRangeMaximum = minimum < maximum ? maximum : minimum;
    javaRangeInterval = interval;

    // Ends in the wrong order give a negative interval, which the framework cannot snap to.
    setRange (minimum, maximum, juce::jmax (0.0, interval));
    // The new range must be in place first: against the starting range of 0 to 1, a default of 50
    // would be cut to 1.
    setValue (newDefault, juce::dontSendNotification);
    // A double click, or a single click with Alt held, goes back to the default.
    setDoubleClickReturnValue (true, newDefault, juce::ModifierKeys::altModifier);
    defaultValue = newDefault;
    bHasDefault = true;
}

void KorvaleSlider::SetSliderRange (JNIEnv* env, jobject object, double minimum, double maximum, double defaultValue,
                                    int steps)
{
    auto interval = KorvaleKnob::IntervalForSteps (minimum, maximum, steps);
    PostControlChange<KorvaleSlider> (
        env, object, [=] (KorvaleSlider& s) { s.ApplyJavaRange (minimum, maximum, interval, defaultValue); });
}

void KorvaleSlider::SetMouseDownRelativeDragMode (JNIEnv* env, jobject object, bool relative)
{
    // In relative mode a press must not move the handle to the mouse, hence the inversion.
    auto snaps = ! relative;
    PostControlChange<KorvaleSlider> (env, object,
                                      [snaps] (KorvaleSlider& s) { s.setSliderSnapsToMousePosition (snaps); });
}

void KorvaleSlider::SetMouseSensitivity (JNIEnv* env, jobject object, double sensitivity)
{
    auto pixels = KorvaleKnob::PixelsForSensitivity (sensitivity);
    PostControlChange<KorvaleSlider> (env, object, [pixels] (KorvaleSlider& s) { s.setMouseDragSensitivity (pixels); });
}

void KorvaleSlider::_SetSliderSize (JNIEnv* env, jobject object, int width, int height)
{
    PostControlChange<KorvaleSlider> (env, object,
                                      [width, height] (KorvaleSlider& s)
                                      {
                                          // The handle picture's own size needs no override.
                                          auto natural = s.handleImage.GetBounds();

                                          // Asking for exactly the picture's size does not fix the
                                          // handle at that size: it goes back to scaling through
                                          // handleRatio. Other sizes stay fixed when the slider is
                                          // resized.
                                          if (s.handleImage.bHasMainSet && natural.getWidth() == width &&
                                              natural.getHeight() == height)
                                          {
                                              s.hasCustomHandleSize = false;
                                          }
                                          else
                                          {
                                              s.handleWidth = width;
                                              s.handleHeight = height;
                                              s.hasCustomHandleSize = true;
                                          }

                                          s.resized();
                                      });
}

void KorvaleSlider::_SetTrackSize (JNIEnv* env, jobject object, int size)
{
    PostControlChange<KorvaleSlider> (env, object,
                                      [size] (KorvaleSlider& s)
                                      {
                                          // The size is compared with the slider's present
                                          // thickness. If a slider 20 thick is given 20 and has a
                                          // track picture, the override is dropped and the track
                                          // follows later size changes, for example to 30.
                                          auto thickness = s.isVertical() ? s.getWidth() : s.getHeight();

                                          if (size == thickness && HasSet (s.trackBackImage))
                                          {
                                              s.hasCustomTrackSize = false;
                                          }
                                          else
                                          {
                                              s.trackSize = size;
                                              s.hasCustomTrackSize = true;
                                          }

                                          s.resized();
                                      });
}

void KorvaleSlider::_SetRangeSkewValue (JNIEnv* env, jobject object, double skew, bool symmetric)
{
    // A symmetric skew works outward from the centre, so the middle of the slider still gives the
    // middle of the range.
    PostControlChange<KorvaleSlider> (env, object,
                                      [skew, symmetric] (KorvaleSlider& s) { s.setSkewFactor (skew, symmetric); });
}

void KorvaleSlider::_SetMidpointValue (JNIEnv* env, jobject object, double midpoint)
{
    PostControlChange<KorvaleSlider> (env, object,
                                      [midpoint] (KorvaleSlider& s) { KorvaleKnob::ApplyMidpoint (s, midpoint); });
}

void KorvaleSlider::_SetRangeMinBlankPixels (JNIEnv* env, jobject object, int pixels)
{
    // Shortens the pictures at the bottom of a vertical slider or the left of a horizontal one;
    // values are not remapped.
    PostControlChange<KorvaleSlider> (env, object,
                                      [pixels] (KorvaleSlider& s) { s.minBlankPixels = juce::jmax (0, pixels); });
}

void KorvaleSlider::_SetRangeMaxBlankPixels (JNIEnv* env, jobject object, int pixels)
{
    // The same for the other end, the top or the right, with negative counts again taken as 0.
    PostControlChange<KorvaleSlider> (env, object,
                                      [pixels] (KorvaleSlider& s) { s.maxBlankPixels = juce::jmax (0, pixels); });
}
