/*
 * Keeps the shape of a cable between two jacks, paints it with its plugs, and moves signal dots
 * along it. setJacks, Update and StretchCableDuringDragTo work out the end points and pass them to
 * UpdatePath, which sets a target control point. The drawn control point either jumps there or is
 * brought closer by UpdateAnimation, and BuildDrawnPath turns it into the path that is painted,
 * measured and followed by the dots. Invalidate works from the path as it stands, so a change of
 * shape needs one call before it for the old area and one after it for the new. A Java object,
 * when it could be made, tells whether there is a signal to show.
 */
#include "Cable.h"
#include "CableMgr.h"
#include "CabinetMgr.h"
#include "KorvaleJack.h"
#include "KorvaleMultiJack.h"
#include "core/KorvaleObjects.h"
#include "java/JavaEngine.h"
#include "java/JavaMembers.h"

namespace
{
/** True while the rack drags modules or a cabinet. */
bool RackDragging (CableMgr* manager)
{
    auto* rack = manager != nullptr ? manager->cabinetManager : nullptr;
    return rack != nullptr && (rack->bModuleDragActive || rack->bCabinetDragActive);
}

juce::Point<float> ExactCentre (KorvaleJack* jack)
{
    return jack->ConvertToCableMgr ({ jack->getWidth() * 0.5f, jack->getHeight() * 0.5f });
}

juce::Point<float> IntegerCentre (KorvaleJack* jack)
{
    // Integer division drops the half pixel: a jack 25 wide gives 12 here and 12.5 in ExactCentre.
    return jack->ConvertToCableMgr ({ (float) (jack->getWidth() / 2), (float) (jack->getHeight() / 2) });
}

/** A colour with red, green and blue scaled by num / den (truncated). */
juce::Colour Scaled (juce::Colour c, int num, int den)
{
    // Multiplying before dividing keeps the fraction: 200 at 5 / 7 gives 1000 / 7 = 142, while 5 /
    // 7 on its own would be 0 in integers.
    return juce::Colour ((juce::uint8) (c.getRed() * num / den), (juce::uint8) (c.getGreen() * num / den),
                         (juce::uint8) (c.getBlue() * num / den), c.getAlpha());
}
} // namespace

Cable::Cable (KorvaleObjects* objects, CableMgr* manager, TCableType type)
    : KorvaleComponent (objects, nullptr), cableMgr (manager), cableType (type)
{
    colour = displayColour = manager->CableColor();

    auto* engine = JavaEngine::GetInstance();
    auto* env = engine != nullptr ? engine->GetJNIEnv() : nullptr;

    // Without a Java environment the cable can still be drawn; it just has no Java object, and
    // AddAntSignalIfNecessary then adds no dots.
    if (env == nullptr || objects == nullptr)
        return;

    if (objects->javaTwin == nullptr)
        engine->CreateJavaKorvaleObjects (objects);

    const auto& init = type == kCableTypeMidi   ? JavaMembers::MidiCableInit
                       : type == kCableTypePoly ? JavaMembers::PolyCableInit
                                                : JavaMembers::AudioCableInit;
    auto cableClass = JavaEngine::FindClass (env, init.javaClass);

    if (cableClass == nullptr)
    {
        // A failed class lookup leaves a Java exception pending, and most JNI calls are not
        // allowed until it is cleared.
        env->ExceptionClear();
        return;
    }

    auto constructor = JavaEngine::GetMethod (env, cableClass, init);
    jobject local = constructor != nullptr && objects->javaTwin != nullptr
                        ? env->NewObject (cableClass, constructor, objects->javaTwin)
                        : nullptr;
    engine->CheckExceptions (env);

    if (local != nullptr)
    {
        // A local reference lasts only as long as the current native frame, so the cable keeps a
        // global one and gives the local one back.
        SetJavaObjectAndID (env->NewGlobalRef (local));
        env->DeleteLocalRef (local);
        getHighValueMethod = JavaEngine::GetMethod (env, cableClass, JavaMembers::CableGetHighValue);
    }

    env->DeleteLocalRef (cableClass);
}

Cable::~Cable()
{
    ants.clear();
    // Clearing this first makes weak references to the cable read null before its members are
    // destroyed.
    masterReference.clear();
}

KorvaleJack* Cable::LookUp (unsigned int id, juce::WeakReference<KorvaleJack>& cache, bool relookup)
{
    // The cached jack counts only while it still carries the wanted id, so changing jack1ID or
    // jack2ID makes the cache stale by itself. An id of 0 gives null.
    if (! relookup)
        if (auto* cached = cache.get(); cached != nullptr && cached->serialID == id)
            return cached;

    cache = id != 0 ? cableMgr->FindJack (id) : nullptr;
    return cache.get();
}

KorvaleJack* Cable::getJack1 (bool relookup)
{
    return LookUp (jack1ID, jack1, relookup);
}

KorvaleJack* Cable::getJack2 (bool relookup)
{
    return LookUp (jack2ID, jack2, relookup);
}

void Cable::ThicknessFromJacks()
{
    const auto factor = (float) cableMgr->settings.cableThickness;
    bool first = true;

    for (auto* jack : { getJack1 (false), getJack2 (false) })
    {
        if (jack == nullptr)
            continue;

        // The narrower jack decides: with a factor of 1, widths of 24 and 16 give 6 and 4, so the
        // cable is 4 thick. If neither jack is found, the old thickness is kept within 1 to 16.
        const float value = factor * (float) jack->getWidth() * 0.25f;
        thickness = first ? value : juce::jmin (thickness, value);
        first = false;
    }

    thickness = juce::jlimit (1.0f, 16.0f, thickness);
}

bool Cable::setJacks (unsigned int id1, unsigned int id2, bool undoable)
{
    auto* old1 = getJack1 (true);
    auto* old2 = getJack2 (true);

    // An id of 0 at either end releases both old jacks. A jack that stays connected gets the cable
    // back in the loop further down.
    if (id1 == 0 || id2 == 0)
    {
        if (old1 != nullptr)
            old1->SetCable (0, undoable);

        if (old2 != nullptr)
            old2->SetCable (0, undoable);
    }

    jack1ID = id1;
    jack2ID = id2;
    auto* j1 = getJack1 (true);
    auto* j2 = getJack2 (true);

    // Two jacks of the same type cannot be joined. Both are released and the ids and cached jacks
    // are cleared, so the cable is left unconnected and the caller gets false.
    if (j1 != nullptr && j2 != nullptr && j1->jackType == j2->jackType)
    {
        j1->SetCable (0, undoable);
        j2->SetCable (0, undoable);
        jack1ID = jack2ID = 0;
        jack1 = nullptr;
        jack2 = nullptr;
        return false;
    }

    auto newStart = startPoint, newEnd = endPoint;
    bool first = true;

    for (auto* jack : { j1, j2 })
    {
        if (jack == nullptr)
        {
            // The flag also picks the end being written, so it has to drop for a missing first
            // jack too; otherwise the second jack's centre would land in newStart.
            first = false;
            continue;
        }

        (first ? newStart : newEnd) = ExactCentre (jack);
        jack->SetCable (serialID, undoable);
        cableType = (TCableType) JackTypes::CableTypeFor (jack->jackType);
        const float value = (float) cableMgr->settings.cableThickness * (float) jack->getWidth() * 0.25f;
        thickness = first ? value : juce::jmin (thickness, value);
        first = false;
    }

    thickness = juce::jlimit (1.0f, 16.0f, thickness);

    // With only one jack found, the new points are not stored here; the shape stays as it is until
    // a later Update or drag.
    if (j1 != nullptr && j2 != nullptr)
    {
        connectedJack1ID = id1;
        connectedJack2ID = id2;
        ClearAnyAnts();
        // Distances are measured from jack 1, so dots count up when jack 1 is the output and count
        // down from the far end when jack 2 is.
        dotDirection = JackTypes::IsOutput (j1->jackType) ? 1.0f : -1.0f;

        // A cable dropped exactly on the jack's centre has not moved, but it must still drop from
        // its stretched shape into its hanging one.
        if (newStart != startPoint || newEnd != endPoint || stretched || ! pathBuilt)
        {
            Invalidate();
            startPoint = newStart;
            endPoint = newEnd;
            sagFactor = 1.0f;
            UpdatePath (true);
            Invalidate();
            // When cables are animated, UpdatePath may have moved only the target. This forced
            // step takes the drawn path a first part of the way, whatever the countdown says.
            UpdateAnimation (true);
        }
    }

    stretched = false;
    return true;
}

void Cable::BuildDrawnPath()
{
    const auto& s = cableMgr->settings;
    const bool curved = s.bCurvedCables;
    drawnPath.clear();
    drawnPath.startNewSubPath (startPoint);

    if (curved)
        drawnPath.quadraticTo (currentControlPoint, endPoint);
    else
    {
        // A straight cable also runs through the control point, so it shows a bend while that
        // point is still on its way and none once it lies on the line.
        drawnPath.lineTo (currentControlPoint);
        drawnPath.lineTo (endPoint);
    }

    drawnLength = drawnPath.getLength();
    trimmedPath.clear();

    if (s.b3DCables)
    {
        // The trimmed path starts and stops 3 pixels inside the drawn one. The lower bound of 0
        // covers cables shorter than 3 pixels.
        trimmedPath.startNewSubPath (drawnPath.getPointAlongPath (3.0f));
        const auto end = drawnPath.getPointAlongPath (juce::jmax (0.0f, drawnLength - 3.0f));

        if (curved)
            trimmedPath.quadraticTo (currentControlPoint, end);
        else
        {
            trimmedPath.lineTo (currentControlPoint);
            trimmedPath.lineTo (end);
        }
    }
}

void Cable::UpdatePath (bool animate)
{
    const auto& s = cableMgr->settings;
    restPath.clear();

    if (jack1ID != 0 && jack2ID != 0)
        ThicknessFromJacks();

    if (s.bCurvedCables)
    {
        // The cable hangs below its lower end by a fifth of its span.
        const auto span = (float) (int) startPoint.getDistanceFrom (endPoint);
        // For ends at (0, 0) and (100, 0) the control point is (50, 20) with a sagFactor of 1, and
        // (50, 2) with the 0.1 used while dragging. A quadratic curve between level ends dips half
        // as far as its control point, here 10.
        targetControlPoint = { startPoint.x + (endPoint.x - startPoint.x) * 0.5f,
                               (float) (int) juce::jmax (startPoint.y, endPoint.y) + sagFactor * span / 5.0f };
        restPath.startNewSubPath (startPoint);
        restPath.quadraticTo (targetControlPoint, endPoint);
    }
    else
    {
        restPath.startNewSubPath (startPoint);
        restPath.lineTo (endPoint);
        targetControlPoint = restPath.getPointAlongPath (0.5f);
    }

    restControlPoint = targetControlPoint;
    const bool dragging = RackDragging (cableMgr);

    // For an animated move the drawn path is left alone, and UpdateAnimation closes the gap to the
    // new target. In every other case it is rebuilt now, so that it follows its end points at
    // once.
    if (! (s.bAnimateCables && pathBuilt && animate && ! dragging))
    {
        // The control point jumps to its target when the cable is plugged at both ends outside a
        // rack drag, when it was never set (still at the origin), or when animation is off.
        // Otherwise it keeps its old place and the cable swings after its ends.
        if ((! dragging && jack1ID != 0 && jack2ID != 0) || currentControlPoint.isOrigin() || ! s.bAnimateCables)
            currentControlPoint = targetControlPoint;

        BuildDrawnPath();
        pathBuilt = true;
    }

    if (s.bCableShadows)
    {
        shadowPath = drawnPath;
        shadowPath.applyTransform (juce::AffineTransform::translation (7.0f, 7.0f));
    }
}

void Cable::UpdateAnimation (bool force)
{
    const auto& s = cableMgr->settings;

    if (! s.bAnimateCables && ! s.bCablesMoveAway)
    {
        countdown = 0;
        return;
    }

    if (currentControlPoint == targetControlPoint)
        return;

    // A positive countdown holds the cable still for that many calls, unless the step is forced.
    if (countdown >= 1 && ! force)
    {
        --countdown;
        return;
    }

    Invalidate();
    const float distance = currentControlPoint.getDistanceFrom (targetControlPoint);

    // Each step covers 15 percent of what is left, so 100 becomes 85 and then 72.25. That alone
    // would never arrive, so the last 2 pixels are taken in one go, which makes the equality test
    // above end the animation.
    if (distance > 2.0f && s.bAnimateCables)
        currentControlPoint += (targetControlPoint - currentControlPoint) * 0.15f;
    else
        currentControlPoint = targetControlPoint;

    BuildDrawnPath();
    shadowPath = drawnPath;
    shadowPath.applyTransform (juce::AffineTransform::translation (7.0f, 7.0f));
    Invalidate();
}

void Cable::StretchCableDuringDragTo (juce::Point<float> point)
{
    countdown = 0;
    auto newStart = startPoint, newEnd = endPoint;

    // Jack 1 is the fixed end whenever it is found, and the end point follows the drag. Otherwise
    // the start point follows, and jack 2, if found, holds the other end.
    if (auto* j1 = getJack1 (false))
    {
        newStart = IntegerCentre (j1);
        newEnd = point;
    }
    else
    {
        if (auto* j2 = getJack2 (false))
            newEnd = IntegerCentre (j2);

        newStart = point;
    }

    if (newStart == startPoint && newEnd == endPoint)
        return;

    // setJacks reads this flag to rebuild the hanging shape even when the cable is dropped where
    // its ends already are.
    stretched = true;
    Invalidate();
    sagFactor = 0.1f;
    startPoint = newStart;
    endPoint = newEnd;
    UpdatePath (false);
    Invalidate();
}

bool Cable::Update (bool animate, bool force)
{
    auto newStart = startPoint, newEnd = endPoint;

    if (auto* j1 = getJack1 (false))
        newStart = IntegerCentre (j1);

    if (auto* j2 = getJack2 (false))
        newEnd = IntegerCentre (j2);

    // An end without a jack keeps its last point, so only a jack that moved, or force, gets past
    // this test.
    if (newStart == startPoint && newEnd == endPoint && ! force)
        return false;

    Invalidate();
    startPoint = newStart;
    endPoint = newEnd;
    UpdatePath (animate);
    Invalidate();
    return true;
}

void Cable::Invalidate()
{
    // mypaint draws nothing under the same condition, so there is no area to refresh.
    if (cableMgr->settings.bHideCablesDuringModuleDrag && RackDragging (cableMgr))
        return;

    const auto t = (int) thickness;
    auto area = drawnPath.getBounds().getSmallestIntegerContainer().expanded (t);

    if (! shadowPath.isEmpty())
        area =
            area.withX (area.getX() - 7).withY (area.getY() - 7).withSize (area.getWidth() + 14, area.getHeight() + 14);

    area.setSize (juce::jmax (0, area.getWidth()), juce::jmax (0, area.getHeight()));
    cableMgr->InvalidateCable (this, area);
    // mypaint skips the cable when the clip misses this area, so it has to be stored with every
    // change of shape.
    invalidatedArea = area;

    const int plug = cableMgr->PlugSize (cableType);

    if (! drawnPath.isEmpty())
        for (auto p : { startPoint, endPoint })
            cableMgr->InvalidateCable (
                this, juce::Rectangle<int> ((int) p.x - plug / 2 - 1, (int) p.y - plug / 2 - 1, plug + 2, plug + 2));

    InvalidateDots();
}

juce::Rectangle<int> Cable::getBounds (bool withPlugs) const
{
    const auto t = (int) thickness;
    auto area = drawnPath.getBounds().getSmallestIntegerContainer().expanded (t);

    if (! shadowPath.isEmpty())
    {
        const auto shadow = shadowPath.getBounds().getSmallestIntegerContainer();

        if (shadow.getWidth() >= 1 && shadow.getHeight() >= 1)
            area = area.getUnion (shadow);
    }

    if (withPlugs)
    {
        const int half = cableMgr->PlugSize (cableType) / 2;
        // The plugs are centred on the end points, which can lie on the edge of the path's bounds,
        // so half a plug is added all round.
        area = area.expanded (half);
    }

    return area.withSize (juce::jmax (0, area.getWidth()), juce::jmax (0, area.getHeight()));
}

void Cable::SetColor (juce::Colour newColour)
{
    colour = displayColour = newColour;
    Invalidate();

    for (auto* jack : { getJack1 (true), getJack2 (true) })
        if (jack != nullptr)
            if (auto* strip = dynamic_cast<KorvaleMultiJack*> (jack->getParentComponent()))
                strip->repaint();
}

void Cable::mypaint (juce::Graphics& g, float alpha)
{
    const auto& s = cableMgr->settings;

    if (hidden || g.getClipBounds().isEmpty() || (s.bHideCablesDuringModuleDrag && RackDragging (cableMgr)) ||
        ! invalidatedArea.intersects (g.getClipBounds()) || drawnPath.isEmpty())
        return;

    const bool poly = cableType == kCableTypePoly;
    const juce::PathStrokeType full (thickness, poly ? juce::PathStrokeType::curved : juce::PathStrokeType::mitered,
                                     poly ? juce::PathStrokeType::rounded : juce::PathStrokeType::butt);

    if (s.bCableShadows)
    {
        g.setColour (juce::Colours::black.withAlpha (0.15f * alpha));
        g.strokePath (shadowPath, full);
    }

    float bodyWidth = thickness;

    if (s.b3DCables)
    {
        g.setColour (Scaled (displayColour, 5, 7).withAlpha (alpha));
        g.strokePath (trimmedPath, full);
        // The body is 5 narrower than the darker casing beneath it: at a thickness of 8 it is 3
        // wide, with 2.5 of casing on each side. The jmax below keeps thin cables from getting a
        // negative width.
        bodyWidth = thickness - 5.0f;
    }

    g.setColour (displayColour.withAlpha (alpha));
    g.strokePath (drawnPath,
                  juce::PathStrokeType (juce::jmax (0.0f, bodyWidth), full.getJointStyle(), full.getEndStyle()));

    if (poly)
    {
        g.setTiledImageFill (cableMgr->stripePicture, 0, 0, 0.6f * alpha);
        g.strokePath (s.b3DCables ? trimmedPath : drawnPath, full);
    }
}

void Cable::paintPlugEnds (juce::Graphics& g, bool end1, bool end2, bool inJack)
{
    if (hidden || g.getClipBounds().isEmpty() || drawnPath.isEmpty())
        return;

    auto* j1 = getJack1 (false);
    auto* j2 = getJack2 (false);
    const int picture = cableMgr->PlugSize (cableType);
    const float defaultDisc = (picture / 2 - 3) * 0.3f;

    auto discOf = [defaultDisc] (KorvaleJack* jack)
    { return jack != nullptr ? (float) jack->plugDiscSize : defaultDisc; };
    // An unplugged end borrows the disc size of the other end's jack, so both plugs match; the
    // default serves only when neither jack is found.
    const float disc1 = j1 != nullptr ? discOf (j1) : discOf (j2);
    const float disc2 = j2 != nullptr ? discOf (j2) : discOf (j1);

    auto start = startPoint, end = endPoint;

    if (inJack)
    {
        // Inside a jack the graphics use that jack's own coordinates, so the points are converted
        // from those of the cable manager.
        if (j1 != nullptr)
            start = j1->getLocalPoint (cableMgr, start + juce::Point<float> (0.5f, 0.5f));

        if (j2 != nullptr)
            end = j2->getLocalPoint (cableMgr, end);
    }

    auto plug = [&] (juce::Point<float> at, float disc, float ringDisc)
    {
        g.setColour (displayColour);
        g.fillEllipse (juce::Rectangle<float> (disc, disc).withCentre (at));
        g.setColour (Scaled (displayColour, 5, 6));
        g.drawEllipse (juce::Rectangle<float> (disc, disc).withCentre (at),
                       cableMgr->settings.b3DCables ? ringDisc * 0.25f : 1.0f);
    };

    if (end1)
        plug (start, disc1, disc1);

    if (end2)
        plug (end, disc2, j1 != nullptr ? disc1 : disc2);
}

//==============================================================================
bool Cable::IsPlugged()
{
    return getJack1 (false) != nullptr && getJack2 (false) != nullptr;
}

juce::Rectangle<int> Cable::DotSquare (const TAntOnALog& ant) const
{
    const int r = juce::jmax (1, (int) thickness / 4);
    // At a thickness of 12 the radius is 3, and a dot at 50 gets 46 to 54. The extra pixel on each
    // side covers the difference between truncating here and rounding in paintSignal.
    return { (int) ant.x - r - 1, (int) ant.y - r - 1, 2 * r + 2, 2 * r + 2 };
}

void Cable::InvalidateDots()
{
    if (! cableMgr->settings.bSignalDots || ! IsPlugged())
        return;

    for (auto* ant : ants)
        cableMgr->InvalidateSignal (this, DotSquare (*ant));
}

void Cable::AddAntSignalIfNecessary()
{
    if (getHighValueMethod == nullptr || javaObject == nullptr)
        return;

    auto* engine = JavaEngine::GetInstance();

    if (engine == nullptr)
        return;

    if (auto* env = engine->GetJNIEnv())
        env->ExceptionClear();

    if ((float) engine->CallDoubleMethod (javaObject, getHighValueMethod) == 0.0f)
        return;

    auto* ant = ants.add (new TAntOnALog());
    // A dot starts at the output's end of the cable. Its position is worked out at once so that it
    // can be painted before its first step.
    ant->distance = dotDirection > 0.0f ? 0.0f : drawnLength;
    const auto at = drawnPath.getPointAlongPath (ant->distance);
    ant->x = at.x;
    ant->y = at.y;
}

void Cable::ClearAnyAnts()
{
    if (ants.isEmpty())
        return;

    // The squares to refresh come from the dots themselves, so this must run before they are
    // deleted.
    InvalidateDots();
    ants.clear();
}

void Cable::UpdateSignalAnimation (bool force)
{
    const auto& s = cableMgr->settings;

    if (force && s.bSignalDots && IsPlugged())
    {
        InvalidateDots();
        // The interval is divided by 1000, so a dotSpeed of 100 with an interval of 50 moves each
        // dot 5 along the path.
        const float step = s.dotSpeed * (float) cableMgr->dotStepInterval / 1000.0f;

        // Counting down lets a dot be removed without skipping the next one. Dots left beyond the
        // end of a cable that became shorter are dropped here as well.
        for (int i = ants.size(); --i >= 0;)
        {
            auto* ant = ants.getUnchecked (i);
            ant->distance += step * dotDirection;

            if (ant->distance < 0.0f || ant->distance > drawnLength)
            {
                ants.remove (i);
                continue;
            }

            const auto at = drawnPath.getPointAlongPath (ant->distance);
            ant->x = at.x;
            ant->y = at.y;
        }

        InvalidateDots();
    }

    if (s.bFlicker)
    {
        // f lies above 0.5 and up to 1, so a channel can only get brighter: 55 ends between 55 and
        // 155. Starting from colour and not displayColour keeps the flicker from drifting towards
        // white.
        const float f = 1.0f / (1.0f + juce::Random::getSystemRandom().nextFloat());
        auto lift = [f] (juce::uint8 c) { return (juce::uint8) (255.0f - f * (255.0f - (float) c)); };
        displayColour =
            juce::Colour (lift (colour.getRed()), lift (colour.getGreen()), lift (colour.getBlue()), colour.getAlpha());
        Invalidate();
    }
}

void Cable::paintSignal (juce::Graphics& g)
{
    if (drawnPath.isEmpty() || ! cableMgr->settings.bSignalDots || ! IsPlugged() || ants.isEmpty())
        return;

    const int r = juce::jmax (1, (int) (thickness / 4.0f));

    for (auto* ant : ants)
    {
        const juce::Rectangle<int> square (juce::roundToInt (ant->x - (float) r), juce::roundToInt (ant->y - (float) r),
                                           2 * r, 2 * r);
        cableMgr->dotPicture.Paint (g, StateImage::stateNormal, false, 0.0f, &square);
    }
}
