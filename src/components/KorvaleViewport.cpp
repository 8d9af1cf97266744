#include "KorvaleViewport.h"
#include "JavaMessageLock.h"
#include "core/KorvaleObjects.h"
#include "host_ui/ExitThread.h"
#include "patch/KorvaleJack.h"

#include <cmath>

namespace
{
juce::Thread* ExitThreadOf (KorvaleComponent& component)
{
    return component.korvaleObjects != nullptr ? component.korvaleObjects->exitThread : nullptr;
}

// A query of the viewport behind a Java object, answered under the message-manager lock so
// that it sees one consistent state; `empty` without a viewport or while the host shuts down.
template <typename Result>
Result ReadViewport (JNIEnv* env, jobject object, Result empty, std::function<Result (KorvaleViewport&)> read)
{
    auto found = KorvaleComponent::GetComponent (env, object);
    auto* target = found.get();

    if (target == nullptr || dynamic_cast<KorvaleViewport*> (target->component) == nullptr)
        return empty;

    auto* objects = target->korvaleObjects;
    const JavaMessageLock lock (ExitThreadOf (*target));

    if (! lock.lockWasGained() || KorvaleComponent::IsShuttingDown (objects))
        return empty;

    auto* viewport = found.get() != nullptr ? dynamic_cast<KorvaleViewport*> (found->component) : nullptr;
    return viewport != nullptr ? read (*viewport) : empty;
}
} // namespace

KorvaleViewport::KorvaleViewport (KorvaleObjects* objects)
    : juce::Viewport (juce::String()), KorvaleComponent (objects, this), content (std::make_unique<ColorComponent>())
{
    setViewedComponent (content.get(), false);
    content->colour = juce::Colours::black;
    content->repaint();
}

KorvaleViewport::~KorvaleViewport()
{
    setViewedComponent (nullptr, false);
    content.reset();
}

void KorvaleViewport::Destroy()
{
    skin.UnloadSkin();
    delete this;
}

bool KorvaleViewport::IsUsableZoom (float factor)
{
    return std::isfinite (factor) && factor > 0.0f;
}

void KorvaleViewport::ApplyZoom()
{
    content->setTransform (juce::AffineTransform::scale (horizontalZoom, verticalZoom));
}

//==============================================================================
jboolean KorvaleViewport::AddKorvaleComponent (JNIEnv* env, jobject object, jobject component, int x, int y)
{
    auto found = GetComponent (env, object);
    auto* target = found.get();

    if (target == nullptr || dynamic_cast<KorvaleViewport*> (target->component) == nullptr ||
        IsShuttingDown (target->korvaleObjects) || component == nullptr)
        return JNI_FALSE;

    auto child = GetComponent (env, component);

    if (child.get() == nullptr)
        return JNI_FALSE;

    // A socket scrolled inside a viewport would leave its cables hanging at the old place.
    if (dynamic_cast<KorvaleJack*> (child.get()) != nullptr)
    {
        juce::Logger::writeToLog ("Cannot add jacks to viewports.  Does not makes sense!");
        return JNI_FALSE;
    }

    if (child->component == nullptr)
        return JNI_FALSE;

    const JavaMessageLock lock (ExitThreadOf (*target));

    if (! lock.lockWasGained() || IsShuttingDown (target->korvaleObjects))
        return JNI_FALSE;

    auto* viewport = found.get() != nullptr ? dynamic_cast<KorvaleViewport*> (found->component) : nullptr;
    auto* onScreen = child.get() != nullptr ? child->component : nullptr;

    // A viewport inside itself cannot be shown.
    if (viewport == nullptr || onScreen == nullptr || onScreen == viewport || onScreen->isParentOf (viewport))
        return JNI_FALSE;

    onScreen->setVisible (true);
    viewport->content->addChildComponent (onScreen);
    onScreen->setBounds (x, y, onScreen->getWidth(), onScreen->getHeight());
    return JNI_TRUE;
}

void KorvaleViewport::RemoveKorvaleComponent (JNIEnv* env, jobject object, jobject component)
{
    auto found = GetComponent (env, object);
    auto* target = found.get();

    if (target == nullptr || dynamic_cast<KorvaleViewport*> (target->component) == nullptr || component == nullptr)
        return;

    const JavaMessageLock lock (ExitThreadOf (*target));

    if (! lock.lockWasGained() || IsShuttingDown (target->korvaleObjects))
        return;

    auto child = GetComponent (env, component);
    auto* viewport = found.get() != nullptr ? dynamic_cast<KorvaleViewport*> (found->component) : nullptr;

    if (viewport != nullptr && child.get() != nullptr && child->component != nullptr)
        viewport->content->removeChildComponent (child->component);
}

int KorvaleViewport::NumKorvaleComponents (JNIEnv* env, jobject object)
{
    return ReadViewport<int> (env, object, 0, [] (KorvaleViewport& v) { return v.content->getNumChildComponents(); });
}

jobject KorvaleViewport::GetKorvaleComponent (JNIEnv* env, jobject object, int index)
{
    // Java receives a reference of its own, made while the child surely lives.
    return ReadViewport<jobject> (
        env, object, nullptr,
        [env, index] (KorvaleViewport& v) -> jobject
        {
            auto* child = dynamic_cast<KorvaleComponent*> (v.content->getChildComponent (index));
            return child != nullptr && child->javaObject != nullptr ? env->NewLocalRef (child->javaObject) : nullptr;
        });
}

int KorvaleViewport::GetViewedWidth (JNIEnv* env, jobject object)
{
    return ReadViewport<int> (env, object, 0, [] (KorvaleViewport& v) { return v.content->getWidth(); });
}

int KorvaleViewport::GetViewedHeight (JNIEnv* env, jobject object)
{
    return ReadViewport<int> (env, object, 0, [] (KorvaleViewport& v) { return v.content->getHeight(); });
}

int KorvaleViewport::GetViewedPositionX (JNIEnv* env, jobject object)
{
    return ReadViewport<int> (env, object, 0, [] (KorvaleViewport& v) { return v.getViewPositionX(); });
}

int KorvaleViewport::GetViewedPositionY (JNIEnv* env, jobject object)
{
    return ReadViewport<int> (env, object, 0, [] (KorvaleViewport& v) { return v.getViewPositionY(); });
}

int KorvaleViewport::GetScrollThickness (JNIEnv* env, jobject object)
{
    return ReadViewport<int> (env, object, 0, [] (KorvaleViewport& v) { return v.getScrollBarThickness(); });
}

jboolean KorvaleViewport::CanScrollVertically (JNIEnv* env, jobject object)
{
    return ReadViewport<jboolean> (env, object, JNI_FALSE,
                                   [] (KorvaleViewport& v) { return v.canScrollVertically() ? JNI_TRUE : JNI_FALSE; });
}

jboolean KorvaleViewport::CanScrollHorizontally (JNIEnv* env, jobject object)
{
    return ReadViewport<jboolean> (
        env, object, JNI_FALSE, [] (KorvaleViewport& v) { return v.canScrollHorizontally() ? JNI_TRUE : JNI_FALSE; });
}

float KorvaleViewport::GetVerticalZoom (JNIEnv* env, jobject object)
{
    return ReadViewport<float> (env, object, 0.0f, [] (KorvaleViewport& v) { return v.verticalZoom; });
}

float KorvaleViewport::GetHorizontalZoom (JNIEnv* env, jobject object)
{
    return ReadViewport<float> (env, object, 0.0f, [] (KorvaleViewport& v) { return v.horizontalZoom; });
}

//==============================================================================
void KorvaleViewport::SetViewedSize (JNIEnv* env, jobject object, int width, int height)
{
    PostControlChange<KorvaleViewport> (env, object,
                                        [=] (KorvaleViewport& v) {
                                            v.content->setBounds (v.content->getX(), v.content->getY(),
                                                                  juce::jmax (0, width), juce::jmax (0, height));
                                        });
}

void KorvaleViewport::SetViewedPosition (JNIEnv* env, jobject object, int x, int y)
{
    PostControlChange<KorvaleViewport> (env, object, [=] (KorvaleViewport& v) { v.setViewPosition (x, y); });
}

void KorvaleViewport::SetShowScrollbarsIfNeeded (JNIEnv* env, jobject object, bool vertical, bool horizontal)
{
    PostControlChange<KorvaleViewport> (
        env, object, [=] (KorvaleViewport& v) { v.setScrollBarsShown (vertical, horizontal, true, true); });
}

void KorvaleViewport::SetScrollThickness (JNIEnv* env, jobject object, int thickness)
{
    PostControlChange<KorvaleViewport> (env, object,
                                        [thickness] (KorvaleViewport& v) { v.setScrollBarThickness (thickness); });
}

void KorvaleViewport::SetScrollSingleStep (JNIEnv* env, jobject object, int xStep, int yStep)
{
    PostControlChange<KorvaleViewport> (env, object, [=] (KorvaleViewport& v) { v.setSingleStepSizes (xStep, yStep); });
}

void KorvaleViewport::SetZoom (JNIEnv* env, jobject object, float factor)
{
    if (! IsUsableZoom (factor))
        return;

    PostControlChange<KorvaleViewport> (env, object,
                                        [factor] (KorvaleViewport& v)
                                        {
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
                                            v.content->repaint();
                                        });
}

void KorvaleViewport::SetScrollBarColour (JNIEnv* env, jobject object, int colourId, juce::Colour colour)
{
    PostControlChange<KorvaleViewport> (env, object,
                                        [colourId, colour] (KorvaleViewport& v)
                                        {
                                            v.getHorizontalScrollBar().setColour (colourId, colour);
                                            v.getVerticalScrollBar().setColour (colourId, colour);
                                        });
}

void KorvaleViewport::SetScrollBackColor (JNIEnv* env, jobject object, juce::Colour colour)
{
    SetScrollBarColour (env, object, juce::ScrollBar::backgroundColourId, colour);
}

void KorvaleViewport::SetScrollTrackColor (JNIEnv* env, jobject object, juce::Colour colour)
{
    SetScrollBarColour (env, object, juce::ScrollBar::trackColourId, colour);
}

void KorvaleViewport::SetScrollThumbColor (JNIEnv* env, jobject object, juce::Colour colour)
{
    SetScrollBarColour (env, object, juce::ScrollBar::thumbColourId, colour);
}
