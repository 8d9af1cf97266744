/*
 * Keeps a component fitted around a straight line or arrow and draws it. The static setters hand
 * their change to PostControlChange; those that affect the bounds then run UpdateSizeAndPosition,
 * which works out the margin, moves and sizes the component, reports the result to Java and
 * repaints. The end points are held in the parent's coordinates, so paint subtracts the
 * component's position and relies on bounds and margin being up to date. Code that changes a point
 * or a width directly has to call UpdateSizeAndPosition afterwards.
 */
#include "KorvaleLine.h"
#include "java/JavaEngine.h"
#include "modules/Module.h"

#include <cmath>

KorvaleLine::KorvaleLine (KorvaleObjects* objects) : KorvaleComponent (objects, this)
{
    // Neither the line nor its children take clicks at first, so the mouse reaches what lies
    // behind the component's rectangle.
    setInterceptsMouseClicks (false, false);
}

void KorvaleLine::UpdateMargin()
{
    // A size that is not a finite number adds no margin; a huge one is kept within the
    // coordinates a component can have.
    auto half = [] (float size) { return std::isfinite (size) ? juce::jmin (size, 1.0e6f) / 2.0f : 0.0f; };

    // Half the thickness sticks out on each side of the line. A thickness of 6 gives 3, while a
    // thickness of 1 gives 0.5 and is raised to the default MarginExtra of 1.
    margin = juce::jmax (half (GetLineThickness()), MarginExtra());

    // An arrow head can be wider than the line: with a thickness of 6 and an arrow width of 20 the
    // margin grows from 3 to 10.
    if (HasArrow())
        margin = juce::jmax (margin, half (GetArrowWidth()));
}

void KorvaleLine::UpdateComponentPosition (juce::UndoManager*)
{
    UpdateMargin();
    // The cast cuts toward zero: with a margin of 2.5, a leftmost point at 10 gives 7 and one at 0
    // gives -2.
    auto x = (int) ((float) juce::jmin (GetStartXPosition(), GetEndXPosition()) - margin);
    auto y = (int) ((float) juce::jmin (GetStartYPosition(), GetEndYPosition()) - margin);
    // Only the position changes here; UpdateWidthAndHeight does the reverse and keeps the
    // position.
    setBounds (x, y, getWidth(), getHeight());
}

void KorvaleLine::UpdateWidthAndHeight (juce::UndoManager*)
{
    UpdateMargin();
    // The margin is doubled before the cast, so 2.5 adds 5 pixels and not 4. Points at x 10 and
    // 110 then give a width of 105.
    auto extra = (int) (2.0f * margin);
    auto w = std::abs (GetStartXPosition() - GetEndXPosition()) + extra;
    auto h = std::abs (GetStartYPosition() - GetEndYPosition()) + extra;
    setBounds (getX(), getY(), juce::jmax (0, w), juce::jmax (0, h));
}

void KorvaleLine::UpdateSizeAndPosition (juce::UndoManager* undoManager)
{
    UpdateMargin();
    UpdateComponentPosition (undoManager);
    UpdateWidthAndHeight (undoManager);

    // Java is called after both steps above, so it receives the final rectangle once and not a
    // half-updated one.
    if (! bNoRectangleCallback && setRectangleMethod != nullptr && javaObject != nullptr)
        JavaEngine::GetInstance()->CallVoidMethod (javaObject, setRectangleMethod, (jint) getX(), (jint) getY(),
                                                   (jint) getWidth(), (jint) getHeight());

    // New points can leave the bounds as they were, for example when a diagonal is flipped, and
    // setBounds alone would then cause no repaint.
    repaint();
}

void KorvaleLine::paint (juce::Graphics& g)
{
    auto colour = GetLineColor();
    auto t = GetLineThickness();

    if (colour.getAlpha() == 0 || t <= 0.0f)
        return;

    g.setColour (colour);

    auto arrowWidthNow = GetArrowWidth();
    auto arrowLengthNow = GetArrowLength();
    // An arrow without width or length is drawn as a plain line.
    auto drawableArrow = HasArrow() && arrowWidthNow > 0.0f && arrowLengthNow > 0.0f;
    auto sx = GetStartXPosition(), sy = GetStartYPosition(), ex = GetEndXPosition(), ey = GetEndYPosition();

    // A vertical line becomes a rectangle centred on the margin: thickness 4 and margin 2 fill x
    // from 0 to 4. The absolute length makes the order of the points irrelevant.
    if (sx == ex && ! drawableArrow)
    {
        g.fillRect (juce::Rectangle<float> (margin - t / 2.0f, margin, t, (float) std::abs (sy - ey)));
        return;
    }

    if (sy == ey && ! drawableArrow)
    {
        g.fillRect (juce::Rectangle<float> (margin, margin - t / 2.0f, (float) std::abs (sx - ex), t));
        return;
    }

    // From the parent's coordinates to local ones: a start at 10 in a component placed at 7 lies
    // at 3.
    juce::Line<float> line ((float) (sx - getX()), (float) (sy - getY()), (float) (ex - getX()), (float) (ey - getY()));

    if (drawableArrow)
    {
        juce::Path arrow;
        // The head goes to the end point, so here the order of start and end matters.
        arrow.addArrow (line, t, arrowWidthNow, arrowLengthNow);
        g.fillPath (arrow);
    }
    else
    {
        g.drawLine (line, t);
    }
}

void KorvaleLine::RepaintModuleOverLine()
{
    auto* owner = module.get();

    if (owner == nullptr)
        return;

    // The bounds are used as module coordinates, which fits a line placed directly on the module's
    // panel. Parts beyond the panel are cut off.
    auto area = getBoundsInParent().expanded (1).getIntersection (owner->getLocalBounds());

    if (! area.isEmpty())
        owner->repaint (area);
}

void KorvaleLine::RepaintModule()
{
    if (auto* owner = module.get())
        owner->repaint();
}

//==============================================================================
void KorvaleLine::SetLineColorNative (JNIEnv* env, jobject object, juce::Colour colour)
{
    PostControlChange<KorvaleLine> (env, object,
                                    [colour] (KorvaleLine& l)
                                    {
                                        l.lineColor = colour;
                                        l.repaint();
                                    });
}

void KorvaleLine::SetLineWidthNative (JNIEnv* env, jobject object, float thickness)
{
    PostControlChange<KorvaleLine> (env, object,
                                    [thickness] (KorvaleLine& l)
                                    {
                                        // The thickness enters the margin, so the bounds must
                                        // follow.
                                        l.lineThickness = thickness;
                                        l.UpdateSizeAndPosition (nullptr);
                                    });
}

void KorvaleLine::SetStartPositionNative (JNIEnv* env, jobject object, int x, int y)
{
    PostControlChange<KorvaleLine> (env, object,
                                    [x, y] (KorvaleLine& l)
                                    {
                                        l.startX = x;
                                        l.startY = y;
                                        l.UpdateSizeAndPosition (nullptr);
                                        // Repainting the whole module covers the place the line
                                        // has left as well as the new one.
                                        l.RepaintModule();
                                    });
}

void KorvaleLine::SetEndPositionNative (JNIEnv* env, jobject object, int x, int y)
{
    PostControlChange<KorvaleLine> (env, object,
                                    [x, y] (KorvaleLine& l)
                                    {
                                        l.endX = x;
                                        l.endY = y;
                                        l.UpdateSizeAndPosition (nullptr);
                                        l.RepaintModule();
                                    });
}

void KorvaleLine::SetPositionNative (JNIEnv* env, jobject object, int newStartX, int newStartY, int newEndX,
                                     int newEndY)
{
    PostControlChange<KorvaleLine> (env, object,
                                    [=] (KorvaleLine& l)
                                    {
                                        // This must come before the points change, because the old
                                        // bounds are lost once the component moves. All four
                                        // coordinates are then set before a single update, so Java
                                        // is told one rectangle.
                                        l.RepaintModuleOverLine();
                                        l.startX = newStartX;
                                        l.startY = newStartY;
                                        l.endX = newEndX;
                                        l.endY = newEndY;
                                        l.UpdateSizeAndPosition (nullptr);
                                    });
}

void KorvaleLine::SetHasArrowNative (JNIEnv* env, jobject object, bool arrow)
{
    PostControlChange<KorvaleLine> (env, object,
                                    [arrow] (KorvaleLine& l)
                                    {
                                        l.hasArrow = arrow;
                                        l.UpdateSizeAndPosition (nullptr);
                                    });
}

void KorvaleLine::SetArrowWidthNative (JNIEnv* env, jobject object, float width)
{
    PostControlChange<KorvaleLine> (env, object,
                                    [width] (KorvaleLine& l)
                                    {
                                        l.arrowWidth = width;
                                        l.UpdateSizeAndPosition (nullptr);
                                    });
}

void KorvaleLine::SetArrowLengthNative (JNIEnv* env, jobject object, float length)
{
    PostControlChange<KorvaleLine> (env, object,
                                    [length] (KorvaleLine& l)
                                    {
                                        // The length has no part in the margin, so a repaint is
                                        // enough.
                                        l.arrowLength = length;
                                        l.repaint();
                                    });
}
