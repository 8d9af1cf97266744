/*
 * Lets Java modules place their controls on a scrollable, zoomable surface. The viewport scrolls
 * one content component, which holds the added controls as children. Java reads never touch the
 * components: UpdateJavaView copies sizes, position, zoom and child handles into javaView, and the
 * getters answer from that copy. Most setters hand a small function to PostControlChange, while
 * adding and removing a child take the message lock and act directly. A change that the component
 * listener does not hear of, such as the zoom or the bar thickness, must call UpdateJavaView
 * itself, or Java goes on reading the old value.
 */
#include "KorvaleViewport.h"
#include "JavaMessageLock.h"
#include "core/KorvaleObjects.h"
#include "host_ui/ExitThread.h"
#include "patch/KorvaleJack.h"
#include "prefs/LogLine.h"

#include <cmath>

namespace
{
// The queries answer from the values the viewport keeps for Java, without a lock: the message
// thread may be in Java code waiting for this very thread.
template <typename Result>
Result ReadViewport (JNIEnv* env, jobject object, Result empty,
                     std::function<Result (KorvaleViewport::TJavaView&)> read)
{
    return KorvaleComponent::ReadJavaValues<KorvaleViewport::TJavaView, Result> (env, object, empty, read);
}
} // namespace

KorvaleViewport::KorvaleViewport (KorvaleObjects* objects)
    : juce::Viewport (juce::String()), KorvaleComponent (objects, this), content (std::make_unique<ColorComponent>())
{
    // The false leaves ownership with the content pointer; the viewport must not delete the
    // component too.
    setViewedComponent (content.get(), false);
    content->colour = juce::Colours::black;
    content->repaint();

    PublishJavaValues (javaView);
    // Listening to both components covers the size, position and children of the content as well
    // as the size of the viewport itself.
    content->addComponentListener (&javaViewUpdater);
    addComponentListener (&javaViewUpdater);
    // Listeners report later changes only, so the first values are filled in by hand.
    UpdateJavaView();
}

KorvaleViewport::~KorvaleViewport()
{
    // The listeners go first: taking the content out below changes its parent, which would
    // otherwise call the updater in the middle of the teardown. The content is detached before it
    // is deleted, so the viewport never holds a dead component.
    removeComponentListener (&javaViewUpdater);
    content->removeComponentListener (&javaViewUpdater);
    setViewedComponent (nullptr, false);
    content.reset();
}

void KorvaleViewport::UpdateJavaView()
{
    // The numbers are stored one by one, without a common lock, so a reader on another thread may
    // meet a new width beside an old height. Just the child list needs childLock.
    auto& view = *javaView;
    view.viewedWidth = content->getWidth();
    view.viewedHeight = content->getHeight();
    view.positionX = getViewPositionX();
    view.positionY = getViewPositionY();
    view.scrollThickness = getScrollBarThickness();
    view.canScrollVertically = canScrollVertically();
    view.canScrollHorizontally = canScrollHorizontally();
    view.horizontalZoom = horizontalZoom;
    view.verticalZoom = verticalZoom;

    std::vector<JavaHandle> children;

    // A child that is not a module control gets an empty handle, so the list keeps the order and
    // the indexes of the content's children.
    for (auto* child : content->getChildren())
        if (auto* part = dynamic_cast<KorvaleComponent*> (child))
            children.push_back (part->GetJavaHandle());
        else
            children.emplace_back();

    // The list is built before the lock is taken, so a Java thread asking for a child waits no
    // longer than the exchange takes.
    const std::lock_guard<std::mutex> hold (view.childLock);
    view.children = std::move (children);
}

bool KorvaleViewport::IsUsableZoom (float factor)
{
    // Scaling by zero would leave the content without a size and a transform that cannot be
    // inverted; negative, infinite and not-a-number factors are refused as well.
    return std::isfinite (factor) && factor > 0.0f;
}

void KorvaleViewport::ApplyZoom()
{
    // The scale changes how the content is shown, not its own size: content 400 wide at zoom 2
    // covers 800 pixels, while GetViewedWidth still answers 400.
    content->setTransform (juce::AffineTransform::scale (horizontalZoom, verticalZoom));
    UpdateJavaView();
}

//==============================================================================
jboolean KorvaleViewport::AddKorvaleComponent (JNIEnv* env, jobject object, jobject component, int x, int y)
{
    auto found = GetComponent (env, object);

    // These tests spare a hopeless call the wait for the message lock. They settle nothing for
    // later, as either control may go away during the wait, so the pointers are tested again
    // below.
    if (found == nullptr || IsShuttingDown (found.GetObjects()) || component == nullptr)
        return JNI_FALSE;

    auto child = GetComponent (env, component);

    if (child == nullptr)
        return JNI_FALSE;

    // Both are looked at only under the lock: neither can be destroyed meanwhile.
    const JavaMessageLock lock (found.GetObjects() != nullptr ? found.GetObjects()->exitThread : nullptr);

    // The lock can be refused, and shutdown may have begun during the wait; in both cases the
    // components must not be touched.
    if (! lock.lockWasGained() || IsShuttingDown (found.GetObjects()))
        return JNI_FALSE;

    auto* viewport = found != nullptr ? dynamic_cast<KorvaleViewport*> (found->component) : nullptr;

    if (viewport == nullptr || child == nullptr)
        return JNI_FALSE;

    // A socket scrolled inside a viewport would leave its cables hanging at the old place.
    if (dynamic_cast<KorvaleJack*> (child.get()) != nullptr)
    {
        WriteLogLine ("Cannot add jacks to viewports.  Does not makes sense!");
        return JNI_FALSE;
    }

    auto* onScreen = child->component;

    // A viewport inside itself cannot be shown.
    if (onScreen == nullptr || onScreen == viewport || onScreen->isParentOf (viewport))
        return JNI_FALSE;

    // addChildComponent leaves visibility as it is, so the control is made visible here. It is
    // also taken away from a former parent; one that is already in the content is merely moved,
    // not listed twice.
    onScreen->setVisible (true);
    viewport->content->addChildComponent (onScreen);
    // The position counts from the content's corner and scrolls and zooms with it: a control at
    // 10, 20 under zoom 2 appears 20, 40 away from that corner. Its size stays as it was.
    onScreen->setBounds (x, y, onScreen->getWidth(), onScreen->getHeight());
    return JNI_TRUE;
}

void KorvaleViewport::RemoveKorvaleComponent (JNIEnv* env, jobject object, jobject component)
{
    auto found = GetComponent (env, object);

    if (found == nullptr || component == nullptr)
        return;

    const JavaMessageLock lock (found.GetObjects() != nullptr ? found.GetObjects()->exitThread : nullptr);

    if (! lock.lockWasGained() || IsShuttingDown (found.GetObjects()))
        return;

    // Looked up under the lock, so the child cannot be destroyed between the lookup and the
    // removal.
    auto child = GetComponent (env, component);
    auto* viewport = found != nullptr ? dynamic_cast<KorvaleViewport*> (found->component) : nullptr;

    if (viewport != nullptr && child != nullptr && child->component != nullptr)
        viewport->content->removeChildComponent (child->component);
}

int KorvaleViewport::NumKorvaleComponents (JNIEnv* env, jobject object)
{
    return ReadViewport<int> (env, object, 0,
                              [] (TJavaView& v)
                              {
                                  // The message thread may exchange the list at this moment, so
                                  // even its size is read under the lock. Children with an empty
                                  // handle are counted too.
                                  const std::lock_guard<std::mutex> hold (v.childLock);
                                  return (int) v.children.size();
                              });
}

jobject KorvaleViewport::GetKorvaleComponent (JNIEnv* env, jobject object, int index)
{
    // Java receives a reference of its own, made while the child surely lives.
    return ReadViewport<jobject> (env, object, nullptr,
                                  [env, index] (TJavaView& v) -> jobject
                                  {
                                      // Held until the new reference is made; otherwise
                                      // UpdateJavaView could replace the list, and the handle with
                                      // it, while it is being read.
                                      const std::lock_guard<std::mutex> hold (v.childLock);

                                      // The list may have shrunk since Java asked for the count,
                                      // so an index that was valid then can end here with null.
                                      if (index < 0 || index >= (int) v.children.size())
                                          return nullptr;

                                      return NewLocalJavaReference (env, v.children[(size_t) index]);
                                  });
}

int KorvaleViewport::GetViewedWidth (JNIEnv* env, jobject object)
{
    // The single numbers are atomic and need no childLock; 0 is the answer handed over for the
    // case that there are no values to read.
    return ReadViewport<int> (env, object, 0, [] (TJavaView& v) { return v.viewedWidth.load(); });
}

int KorvaleViewport::GetViewedHeight (JNIEnv* env, jobject object)
{
    return ReadViewport<int> (env, object, 0, [] (TJavaView& v) { return v.viewedHeight.load(); });
}

int KorvaleViewport::GetViewedPositionX (JNIEnv* env, jobject object)
{
    return ReadViewport<int> (env, object, 0, [] (TJavaView& v) { return v.positionX.load(); });
}

int KorvaleViewport::GetViewedPositionY (JNIEnv* env, jobject object)
{
    return ReadViewport<int> (env, object, 0, [] (TJavaView& v) { return v.positionY.load(); });
}

int KorvaleViewport::GetScrollThickness (JNIEnv* env, jobject object)
{
    return ReadViewport<int> (env, object, 0, [] (TJavaView& v) { return v.scrollThickness.load(); });
}

jboolean KorvaleViewport::CanScrollVertically (JNIEnv* env, jobject object)
{
    return ReadViewport<jboolean> (env, object, JNI_FALSE,
                                   [] (TJavaView& v) { return v.canScrollVertically ? JNI_TRUE : JNI_FALSE; });
}

jboolean KorvaleViewport::CanScrollHorizontally (JNIEnv* env, jobject object)
{
    return ReadViewport<jboolean> (env, object, JNI_FALSE,
                                   [] (TJavaView& v) { return v.canScrollHorizontally ? JNI_TRUE : JNI_FALSE; });
}

// The zoom getters answer crossed over, as the modules written against them expect.
float KorvaleViewport::GetVerticalZoom (JNIEnv* env, jobject object)
{
    // After SetHorizontalZoom with 3 and SetVerticalZoom with 2, this answers 3 and
    // GetHorizontalZoom answers 2. Uncrossing the pair would change what existing modules receive.
    return ReadViewport<float> (env, object, 0.0f, [] (TJavaView& v) { return v.horizontalZoom.load(); });
}

float KorvaleViewport::GetHorizontalZoom (JNIEnv* env, jobject object)
{
    return ReadViewport<float> (env, object, 0.0f, [] (TJavaView& v) { return v.verticalZoom.load(); });
}

//==============================================================================
void KorvaleViewport::SetViewedSize (JNIEnv* env, jobject object, int width, int height)
{
    // The function keeps copies of its arguments, so it does not depend on the Java call still
    // being in progress when it runs. The same holds for the setters below; a getter called
    // straight after one may still answer the old value.
    PostControlChange<KorvaleViewport> (env, object,
                                        [=] (KorvaleViewport& v) {
                                            // The content keeps its place, so a resize does not
                                            // scroll by itself. Negative sizes become 0: -5 by 300
                                            // gives 0 by 300.
                                            v.content->setBounds (v.content->getX(), v.content->getY(),
                                                                  juce::jmax (0, width), juce::jmax (0, height));
                                        });
}

void KorvaleViewport::SetViewedPosition (JNIEnv* env, jobject object, int x, int y)
{
    // The framework keeps the position within the content: with content 500 wide and 200 visible,
    // an x of 400 ends at 300. Java may therefore read back another position than it asked for.
    PostControlChange<KorvaleViewport> (env, object, [=] (KorvaleViewport& v) { v.setViewPosition (x, y); });
}

void KorvaleViewport::SetShowScrollbarsIfNeeded (JNIEnv* env, jobject object, bool vertical, bool horizontal)
{
    // The last two arguments allow scrolling in a direction whose bar is hidden, so switching off
    // a bar does not lock the content in place.
    PostControlChange<KorvaleViewport> (
        env, object, [=] (KorvaleViewport& v) { v.setScrollBarsShown (vertical, horizontal, true, true); });
}

void KorvaleViewport::SetScrollThickness (JNIEnv* env, jobject object, int thickness)
{
    PostControlChange<KorvaleViewport> (env, object,
                                        [thickness] (KorvaleViewport& v)
                                        {
                                            v.setScrollBarThickness (thickness);
                                            // A new thickness changes neither the viewport's own
                                            // bounds nor its children, so no listener call can be
                                            // relied on to publish it.
                                            v.UpdateJavaView();
                                        });
}

void KorvaleViewport::SetScrollSingleStep (JNIEnv* env, jobject object, int xStep, int yStep)
{
    PostControlChange<KorvaleViewport> (env, object, [=] (KorvaleViewport& v) { v.setSingleStepSizes (xStep, yStep); });
}

void KorvaleViewport::SetZoom (JNIEnv* env, jobject object, float factor)
{
    // Refused before anything is posted, so the zoom in use and the one Java reads both stay as
    // they were.
    if (! IsUsableZoom (factor))
        return;

    PostControlChange<KorvaleViewport> (env, object,
                                        [factor] (KorvaleViewport& v)
                                        {
                                            // Both factors are set before ApplyZoom, so the
                                            // content goes to its new scale in one step and is not
                                            // shown stretched in between.
                                            v.horizontalZoom = v.verticalZoom = factor;
                                            v.ApplyZoom();
                                        });
}

void KorvaleViewport::SetVerticalZoom (JNIEnv* env, jobject object, float factor)
{
    if (! IsUsableZoom (factor))
        return;

    PostControlChange<KorvaleViewport> (env, object,
                                        [factor] (KorvaleViewport& v)
                                        {
                                            // The horizontal factor stays: from 2 by 2, a vertical
                                            // factor of 3 gives 2 across and 3 down.
                                            v.verticalZoom = factor;
                                            v.ApplyZoom();
                                        });
}

void KorvaleViewport::SetHorizontalZoom (JNIEnv* env, jobject object, float factor)
{
    if (! IsUsableZoom (factor))
        return;

    PostControlChange<KorvaleViewport> (env, object,
                                        [factor] (KorvaleViewport& v)
                                        {
                                            v.horizontalZoom = factor;
                                            v.ApplyZoom();
                                        });
}

void KorvaleViewport::SetBackgroundColor (JNIEnv* env, jobject object, juce::Colour colour)
{
    PostControlChange<KorvaleViewport> (env, object,
                                        [colour] (KorvaleViewport& v)
                                        {
                                            v.content->colour = colour;
                                            // The colour is a plain field of the content;
                                            // assigning it draws nothing, so the repaint is asked
                                            // for here.
                                            v.content->repaint();
                                        });
}

void KorvaleViewport::SetScrollBarColour (JNIEnv* env, jobject object, int colourId, juce::Colour colour)
{
    PostControlChange<KorvaleViewport> (env, object,
                                        [colourId, colour] (KorvaleViewport& v)
                                        {
                                            // Both bars get the colour, so they look alike
                                            // whichever of them is showing.
                                            v.getHorizontalScrollBar().setColour (colourId, colour);
                                            v.getVerticalScrollBar().setColour (colourId, colour);
                                        });
}

void KorvaleViewport::SetScrollBackColor (JNIEnv* env, jobject object, juce::Colour colour)
{
    // The background and track setters differ in the colour id alone; posting the change is left
    // to SetScrollBarColour.
    SetScrollBarColour (env, object, juce::ScrollBar::backgroundColourId, colour);
}

void KorvaleViewport::SetScrollTrackColor (JNIEnv* env, jobject object, juce::Colour colour)
{
    SetScrollBarColour (env, object, juce::ScrollBar::trackColourId, colour);
}
