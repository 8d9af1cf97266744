/*
 * Links the framework's scroll bar with a Java object and draws it in colours set from Java. User
 * moves go out through scrollBarMoved, while the static functions bring settings in through
 * PostControlChange and change the range without a notification, so Java hears no echo of its own
 * calls. Thumb colour, background and corner radius live in the scroll bar's own look-and-feel,
 * which drawScrollbar reads at each paint. Limits are best set before thumb size and position,
 * because the framework fits those two into the limits in force.
 */
#include "KorvaleScrollbar.h"
#include "java/JavaEngine.h"

KorvaleScrollbarLookAndFeel::KorvaleScrollbarLookAndFeel()
{
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff7a7a7a));
    setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0xff141414));
}

void KorvaleScrollbarLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width,
                                                 int height, bool isScrollbarVertical, int thumbStartPosition,
                                                 int thumbSize, bool isMouseOver, bool)
{
    // The framework gives the thumb only along the scrolling axis; across it the thumb takes the
    // full width or height. In a vertical bar 12 wide, a start of 20 and a size of 40 give a thumb
    // of 12 by 40 at y 20.
    auto thumb = isScrollbarVertical ? juce::Rectangle<int> (x, thumbStartPosition, width, thumbSize)
                                     : juce::Rectangle<int> (thumbStartPosition, y, thumbSize, height);

    // findColour looks at the scroll bar first and then at its look-and-feel, so the colours
    // stored here show as long as the component has none of its own.
    auto background = scrollbar.findColour (juce::ScrollBar::backgroundColourId);

    if (! background.isTransparent())
    {
        g.setColour (background);
        g.fillRect (x, y, width, height);
    }

    auto colour = scrollbar.findColour (juce::ScrollBar::thumbColourId);

    // Under the mouse the thumb lightens by a fifth of the way to white.
    if (isMouseOver)
    {
        // The default thumb channel of 122 becomes 148, since 255 - 0.8 * 133 is 148.6 and the
        // cast drops the fraction. The alpha is left alone.
        auto lighten = [] (juce::uint8 c) { return (juce::uint8) (int) (255.0f - 0.8f * (255.0f - (float) c)); };
        colour = juce::Colour (lighten (colour.getRed()), lighten (colour.getGreen()), lighten (colour.getBlue()),
                               colour.getAlpha());
    }

    g.setColour (colour);
    // The thumb is drawn one pixel in on each side, so 12 by 40 becomes 10 by 38. Raising each
    // side to at least 2 first keeps a tiny thumb from getting a negative size.
    g.fillRoundedRectangle ((float) thumb.getX() + 1.0f, (float) thumb.getY() + 1.0f,
                            (float) (juce::jmax (thumb.getWidth(), 2) - 2),
                            (float) (juce::jmax (thumb.getHeight(), 2) - 2), thumbCornerSize);
}

//==============================================================================
KorvaleScrollbar::KorvaleScrollbar (KorvaleObjects* objects, bool vertical, bool autoHide)
    : juce::ScrollBar (vertical), KorvaleComponent (objects, this)
{
    if (autoHide)
        setAutoHide (true);

    setLookAndFeel (&scrollbarLookAndFeel);
    addListener (this);

    // Made now, so that the weak references that Java threads take share one pointer.
    masterReference.getSharedPointer (this);
}

// The look-and-feel is a member and is destroyed before the ScrollBar base, so it has to be
// detached here while both still exist.
KorvaleScrollbar::~KorvaleScrollbar()
{
    removeListener (this);

    // A new scroll bar has no look-and-feel of its own: it goes back to none.
    setLookAndFeel (nullptr);
    // Weak references to the scroll bar read null from here on, before its members and bases go.
    masterReference.clear();
}

void KorvaleScrollbar::scrollBarMoved (juce::ScrollBar*, double newRangeStart)
{
    // The cast drops the fraction, so a start of 12.7 reaches Java as 12.
    if (javaOnChangeMethod != nullptr && javaObject != nullptr)
        JavaEngine::GetInstance()->CallVoidMethod (javaObject, javaOnChangeMethod, (jint) newRangeStart);
}

//==============================================================================
void KorvaleScrollbar::mouseMove (const juce::MouseEvent& e)
{
    ProcessMouseMoveForNotifications (e);
}

void KorvaleScrollbar::mouseExit (const juce::MouseEvent& e)
{
    ProcessMouseExitForNotifications (e);
}

void KorvaleScrollbar::mouseDown (const juce::MouseEvent& e)
{
    // The framework handles the press first, so its drag has begun by the time the notification
    // goes out; drag and release keep the same order.
    juce::ScrollBar::mouseDown (e);
    ProcessMouseDownForNotifications (e);
}

void KorvaleScrollbar::mouseDrag (const juce::MouseEvent& e)
{
    juce::ScrollBar::mouseDrag (e);
    ProcessMouseMoveForNotifications (e);
}

void KorvaleScrollbar::mouseUp (const juce::MouseEvent& e)
{
    juce::ScrollBar::mouseUp (e);
    ProcessMouseUpForNotifications (e);
}

void KorvaleScrollbar::mouseDoubleClick (const juce::MouseEvent& e)
{
    ProcessMouseDoubleClickForNotifications (e);
}

//==============================================================================
void KorvaleScrollbar::_SetRange (JNIEnv* env, jobject object, int low, int high)
{
    // A high end below the low one gives an empty range: 10 and 5 become 10 to 10.
    juce::Range<double> limits ((double) low, (double) juce::jmax (low, high));
    PostControlChange<KorvaleScrollbar> (
        env, object, [limits] (KorvaleScrollbar& s) { s.setRangeLimits (limits, juce::dontSendNotification); });
}

void KorvaleScrollbar::_SetThumbSize (JNIEnv* env, jobject object, int size)
{
    // The thumb size is the length of the visible range, whose start is kept if it fits. With
    // limits 0 to 100 and a start of 95, a size of 20 moves the start to 80, and Java is not told.
    PostControlChange<KorvaleScrollbar> (
        env, object,
        [size] (KorvaleScrollbar& s)
        { s.setCurrentRange (s.getCurrentRange().withLength (juce::jmax (0, size)), juce::dontSendNotification); });
}

void KorvaleScrollbar::_SetSingleStepSize (JNIEnv* env, jobject object, int size)
{
    PostControlChange<KorvaleScrollbar> (env, object, [size] (KorvaleScrollbar& s) { s.setSingleStepSize (size); });
}

void KorvaleScrollbar::_ScrollTo (JNIEnv* env, jobject object, int position)
{
    // The visible length is kept, so with limits 0 to 100 and a length of 20, a position of 95
    // ends at 80.
    PostControlChange<KorvaleScrollbar> (env, object,
                                         [position] (KorvaleScrollbar& s)
                                         { s.setCurrentRangeStart (position, juce::dontSendNotification); });
}

void KorvaleScrollbar::_SetThumbColor (JNIEnv* env, jobject object, int red, int green, int blue, int alpha)
{
    auto colour = ColourFromJava (red, green, blue, alpha);
    PostControlChange<KorvaleScrollbar> (
        env, object,
        [colour] (KorvaleScrollbar& s) { s.scrollbarLookAndFeel.setColour (juce::ScrollBar::thumbColourId, colour); });
}

void KorvaleScrollbar::_SetBackgroundColor (JNIEnv* env, jobject object, int red, int green, int blue, int alpha)
{
    auto colour = ColourFromJava (red, green, blue, alpha);
    PostControlChange<KorvaleScrollbar> (
        env, object,
        [colour] (KorvaleScrollbar& s)
        { s.scrollbarLookAndFeel.setColour (juce::ScrollBar::backgroundColourId, colour); });
}

void KorvaleScrollbar::_SetThumbCornerSize (JNIEnv* env, jobject object, double size)
{
    // A negative size gives square corners; NaN is kept as it came.
    auto corner = size < 0.0 ? 0.0f : (float) size;
    PostControlChange<KorvaleScrollbar> (
        env, object, [corner] (KorvaleScrollbar& s) { s.scrollbarLookAndFeel.thumbCornerSize = corner; });
}
