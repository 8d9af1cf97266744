/*
 * Keeps every patch cable of the rack: creates, connects, deletes, saves and loads them, routes
 * their repaints to the right layer, and runs cable dragging and quick connect. Jacks enter a
 * registry and are found by id, and a cable is reached from its jack or by its own id. Connecting
 * by mouse, by quick connect or from a preset ends in AddAndConnectCable, and removal in
 * DeleteCable, which is where undo records are made. A drag passes through start, continue and end
 * in that order, sharing draggedCable, anchorJack and the drag layer. Three timers add dots, move
 * them and ease the curves.
 */
#include "CableMgr.h"
#include "Cabinet.h"
#include "CabinetMgr.h"
#include "CableUndo.h"
#include "KorvaleJack.h"
#include "KorvaleMultiJack.h"
#include "core/KorvaleObjects.h"
#include "java/JavaModule.h"
#include "modules/Module.h"
#include "prefs/LogLine.h"

namespace
{
// Gives the strip a jack sits in, or null for a jack placed directly on something else. Callers
// use the null result to tell lone jacks from strip jacks, so a jack must be a direct child of its
// strip for this to work.
KorvaleMultiJack* StripOfJack (const KorvaleJack* jack)
{
    return jack != nullptr ? dynamic_cast<KorvaleMultiJack*> (jack->getParentComponent()) : nullptr;
}

// Ids handed to startTimer and compared in timerCallback. They must stay distinct, since one
// callback serves all three timers.
constexpr int dotStepTimer = 0;
constexpr int dotTimer = 1;
constexpr int animationTimer = 2;

/** A 5 x 5 dot: a yellow centre in a dark brown rim. */
juce::Image MakeDotPicture()
{
    juce::Image image (juce::Image::ARGB, 5, 5, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff4a2a0c));
    g.setColour (juce::Colour (0xffffe040));
    g.fillRect (1, 1, 3, 3);
    return image;
}

/** A 49 x 49 lattice of dark diagonal lines, stroked along poly cables. */
juce::Image MakeStripePicture()
{
    juce::Image image (juce::Image::ARGB, 49, 49, true);
    juce::Graphics g (image);

    // Starts left of the picture so that the diagonals also fill its lower left half: the line for
    // i = -42 enters the left edge at y = 42.
    for (int i = -49; i < 98; i += 7)
    {
        // Neighbouring lines alternate between a faint and a strong black. For i = 14, i / 7 is 2,
        // which is even and gives alpha 42; i = 21 gives 3 and alpha 155. Negative odd values
        // leave -1 as remainder, so comparing with 0 still sorts them correctly.
        g.setColour (juce::Colour ((juce::uint8) 0, 0, 0, (juce::uint8) ((i / 7) % 2 == 0 ? 42 : 155)));
        g.drawLine ((float) i, 0.0f, (float) i + 49.0f, 49.0f, 1.0f);
    }

    return image;
}
} // namespace

CableMgr::CableMgr (KorvaleObjects* objectsRecord, CabinetMgr* manager)
    : objects (objectsRecord), cabinetManager (manager)
{
    setOpaque (false);
    // Neither this component nor its children take the mouse, so clicks reach the rack that lies
    // beneath the cables.
    setInterceptsMouseClicks (false, false);
    cableLayer = std::make_unique<CableMgrCableDrawer> (this, false);
    signalLayer = std::make_unique<CableMgrSignalDrawer> (this);
    addAndMakeVisible (*cableLayer);
    addAndMakeVisible (*signalLayer);

    stripePicture = MakeStripePicture();
    dotPicture.LoadImageToState (MakeDotPicture(), StateImage::stateNormal, juce::Uuid());

    settings.bSignalDots = true;
    settings.dotSpeed = 152.0f;
    settings.dotInterval = 1290;

    if (isTimerRunning (dotTimer))
        bDotRestartPending = true;
    else
    {
        startTimer (dotTimer, settings.dotInterval);
        startTimer (dotStepTimer, dotStepInterval);
    }

    // Eases the curves every 20 ms, about 50 steps a second, apart from the dots' own timers.
    startTimer (animationTimer, 20);
    EnableCableDrawingCacheMode (true);
}

CableMgr::~CableMgr()
{
    // The cables go first because deleting them reports dirty areas, which InvalidateCable passes
    // on to the layers. Resetting a layer earlier would leave those calls with a null pointer.
    DeleteAll();
    signalLayer.reset();
    cableLayer.reset();
    secondCableLayer.reset();
}

//==============================================================================
void CableMgr::RegisterJack (KorvaleJack* jack)
{
    // The registry holds plain pointers and owns nothing, so a jack has to be unregistered before
    // it is destroyed. Registering the same jack twice has no effect.
    jackRegistry.addIfNotAlreadyThere (jack);
}

void CableMgr::UnregisterJack (KorvaleJack* jack)
{
    jackRegistry.removeFirstMatchingValue (jack);
}

KorvaleJack* CableMgr::FindJack (unsigned int jackId) const
{
    // A linear search that resolves an id afresh on each call, so callers can keep ids where a
    // pointer might outlive its jack. An id that no registered jack carries gives null.
    for (auto* jack : jackRegistry)
        if (jack->serialID == jackId)
            return jack;

    return nullptr;
}

Cable* CableMgr::FindCable (unsigned int cableId) const
{
    for (auto* cable : cables)
        if (cable->serialID == cableId)
            return cable;

    return nullptr;
}

Cable* CableMgr::AddCable (TCableType type)
{
    // The array owns the cable from here on. It has no jacks yet, so the caller must follow up
    // with setJacks.
    return cables.add (new Cable (objects, this, type));
}

// Creates a cable between two jacks and returns it, or null when the first jack is unknown or
// either jack already holds a cable. An unknown second jack is not refused here. The callers in
// this source check beforehand that the two jack types match, because the result of setJacks is
// not looked at.
Cable* CableMgr::AddAndConnectCable (unsigned int jack1, unsigned int jack2, bool undoable, juce::Colour* colour)
{
    // A colour is always drawn, so the random sequence does not depend on the caller.
    const auto drawn = CableColor();
    const auto use = colour != nullptr ? *colour : drawn;
    auto* first = FindJack (jack1);

    if (first == nullptr)
        return nullptr;

    // A jack holds one cable: a second one would be drawn but carry nothing once the first goes.
    if (first->GetCable() != nullptr)
        return nullptr;

    if (auto* second = FindJack (jack2); second != nullptr && second->GetCable() != nullptr)
        return nullptr;

    // The first jack alone decides the kind of cable.
    auto* cable = AddCable ((TCableType) JackTypes::CableTypeFor (first->jackType));
    cable->setJacks (jack1, jack2, undoable);
    cable->SetColor (use);

    // The undo manager takes ownership of the action and runs it at once as well as storing it, so
    // the action meets a cable that is already in place.
    if (undoable && cabinetManager != nullptr)
        cabinetManager->undoManager.perform (new CableUndo (objects, CableUndo::connect, jack1, jack2, use));

    return cable;
}

// Removes a cable and frees both its jacks; false when the id is unknown. Undo is recorded only if
// both ends are plugged in, which is why Drop first puts a dragged cable back on its jacks.
bool CableMgr::DeleteCable (unsigned int cableId, bool undoable)
{
    auto* cable = FindCable (cableId);

    if (cable == nullptr)
        return false;

    // Must come before the ends are freed and the cable deleted, while it can still report the
    // area it covers.
    cable->Invalidate();
    auto* first = cable->getJack1 (false);
    auto* second = cable->getJack2 (false);

    // The record is built from the jack ids and the colour, so it has to be made before the jacks
    // are freed and the cable object is gone.
    if (undoable && first != nullptr && second != nullptr && cabinetManager != nullptr)
        cabinetManager->undoManager.perform (
            new CableUndo (objects, CableUndo::disconnect, first->serialID, second->serialID, cable->colour));

    if (first != nullptr)
        first->SetCable (0, undoable);

    if (second != nullptr)
        second->SetCable (0, undoable);

    cables.removeObject (cable, true);
    return true;
}

void CableMgr::DeleteAll()
{
    // Frees the jacks of every cable before the array deletes them all, so that no jack goes on
    // naming a cable that no longer exists. Nothing is recorded for undo.
    for (auto* cable : cables)
    {
        cable->Invalidate();

        for (auto* jack : { cable->getJack1 (false), cable->getJack2 (false) })
            if (jack != nullptr)
                jack->SetCable (0, false);
    }

    cables.clear();
}

juce::Colour CableMgr::CableColor()
{
    // Three numbers are drawn before the flag is tested, so each call advances the random sequence
    // by the same amount in both colour modes.
    auto& random = juce::Random::getSystemRandom();
    auto hue = random.nextFloat();
    auto saturation = random.nextFloat();
    auto brightness = random.nextFloat();

    if (! bRandomColor)
        return globalCableColor;

    auto colour = juce::Colour::fromHSV (hue, saturation, brightness, 1.0f);
    auto r = colour.getFloatRed();
    auto g = colour.getFloatGreen();
    auto b = colour.getFloatBlue();

    // A weighted brightness in which green counts most and blue least. The weights add up to 1, so
    // the result never exceeds the strongest channel: a colour with brightness 0.3 scores at most
    // 0.3 and is set to 0.7. Hue and saturation stay as drawn.
    if (std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b) < 0.7f)
        colour = colour.withBrightness (0.7f);

    return colour;
}

void CableMgr::UpdateOtherCablesIfNecessary (bool selectedOnly, bool force)
{
    for (auto* cable : cables)
    {
        // With selectedOnly, a cable counts when at least one of its ends sits on a selected
        // module; the other end may be anywhere.
        if (selectedOnly)
        {
            bool selected = false;

            for (auto* jack : { cable->getJack1 (false), cable->getJack2 (false) })
                if (jack != nullptr)
                    if (auto* module = jack->module.get())
                        selected = selected || module->selected;

            if (! selected)
                continue;
        }

        cable->Update (true, force);
    }
}

void CableMgr::UpdateCablesOfJacks (const juce::Array<KorvaleJack*>& jacks, bool animate, bool force)
{
    for (auto* jack : jacks)
        if (auto* cable = jack->GetCable())
            cable->Update (animate, force);
}

void CableMgr::DeleteCablesOfJacks (const juce::Array<KorvaleJack*>& jacks, bool undoable)
{
    // Loops over a copy, so the caller's array may change while cables are deleted. A cable with
    // both ends in the list goes at its first jack, which also frees the second.
    for (auto* jack : juce::Array<KorvaleJack*> (jacks))
        if (auto* cable = jack->GetCable())
            DeleteCable (cable->serialID, undoable);
}

// Compares bounding boxes without plugs, not the curve itself, so a cable can be found although
// its line passes outside the area. The weak references turn null if a cable is deleted while the
// caller still holds the list.
juce::Array<juce::WeakReference<Cable>> CableMgr::GetCablesInRect (juce::Rectangle<int> area) const
{
    juce::Array<juce::WeakReference<Cable>> found;

    for (auto* cable : cables)
        if (cable->getBounds (false).intersects (area))
            found.add (cable);

    return found;
}

//==============================================================================
namespace
{
/** The cabinet a module counts as in: the one a drag lifted it from, else its own. */
Cabinet* CabinetOfModule (Module* module)
{
    return module != nullptr ? module->GetCabinet() : nullptr;
}
} // namespace

// Appends one child per fully connected cable. A null cabinet or module switches that filter off.
// The cabinet filter wants both ends inside the cabinet, while the module filter is content with
// one end on the module.
void CableMgr::SaveToPresetTree (juce::ValueTree& tree, Cabinet* cabinet, JavaModule* module)
{
    for (int i = 0; i < cables.size(); ++i)
    {
        auto* cable = cables.getUnchecked (i);
        auto* first = cable->getJack1 (false);
        auto* second = cable->getJack2 (false);

        if (first == nullptr || second == nullptr)
            continue;

        auto* firstModule = first->module.get();
        auto* secondModule = second->module.get();

        if (cabinet != nullptr &&
            (firstModule == nullptr || secondModule == nullptr || CabinetOfModule (firstModule) != cabinet ||
             CabinetOfModule (secondModule) != cabinet))
            continue;

        if (module != nullptr && firstModule != (Module*) module && secondModule != (Module*) module)
            continue;

        // A jack of a strip is named by the strip and its place in it; a jack of its own (the
        // test-signal module's sockets) by its own name, with no place.
        auto nameOf = [] (KorvaleJack* jack)
        {
            auto* strip = StripOfJack (jack);
            return strip != nullptr ? strip->name : jack->name;
        };
        auto indexOf = [] (KorvaleJack* jack)
        {
            auto* strip = StripOfJack (jack);
            return strip != nullptr ? strip->IndexOfJack (jack) : -1;
        };

        // The number is the cable's place in the list, so skipped cables leave gaps: with the
        // second of three left out, the children are cable_0 and cable_2. Loading goes by the
        // children's order and does not read these names.
        juce::ValueTree child ("cable_" + juce::String (i));
        child.setProperty ("j1mod", firstModule != nullptr ? firstModule->moduleID.toString() : juce::String(),
                           nullptr);
        child.setProperty ("mj1name", nameOf (first), nullptr);
        child.setProperty ("j1mjindex", indexOf (first), nullptr);
        child.setProperty ("j2mod", secondModule != nullptr ? secondModule->moduleID.toString() : juce::String(),
                           nullptr);
        child.setProperty ("mj2name", nameOf (second), nullptr);
        child.setProperty ("j2mjindex", indexOf (second), nullptr);
        // Stored as hexadecimal ARGB, so opaque red becomes ffff0000. LoadFromPresetTree reads the
        // same form back.
        child.setProperty ("color", juce::String::toHexString ((int) cable->colour.getARGB()), nullptr);
        tree.appendChild (child, nullptr);
    }
}

// Turns a stored module id, component name and index into a jack, adding jacks to a strip when it
// has too few. Null means that the end could not be found, and the caller then skips the cable.
KorvaleJack* CableMgr::FindLoadedEnd (const juce::String& moduleId, const juce::String& stripName, int index)
{
    Module* module = cabinetManager != nullptr ? cabinetManager->FindModuleByUniqueID (moduleId) : nullptr;

    if (module == nullptr)
    {
        WriteLogLine ("Could not find module " + moduleId);
        return nullptr;
    }

    auto* component = module->GetKorvaleComponentByName (stripName).get();
    auto* strip = dynamic_cast<KorvaleMultiJack*> (component);

    // Has to precede the index check: a lone jack is saved with index -1, which that check would
    // turn away.
    if (auto* single = dynamic_cast<KorvaleJack*> (component); single != nullptr && StripOfJack (single) == nullptr)
        return single;

    if (strip == nullptr)
    {
        WriteLogLine ("Could not find multijack " + stripName + " on module " + moduleId);
        return nullptr;
    }

    // A stored index is outside data: the strip grows one jack at a time, but never without bound.
    if (index < 0 || index > maxLoadedJackIndex)
        return nullptr;

    // Index 3 on a strip with one jack needs four, so three are added. The break ends the loop
    // when the strip gives no further jack, as the count would then never reach the goal.
    while (strip->GetNumJacks() < index + 1)
        if (strip->AddNewJack (false) == nullptr)
            break;

    return strip->GetJack (index);
}

// Rebuilds the cables from a saved tree. Each child is handled on its own: one that names an
// unknown jack, an occupied jack or two types that do not match is logged and skipped, and the
// rest still load.
void CableMgr::LoadFromPresetTree (const juce::ValueTree& tree, juce::StringPairArray* moduleIdMap, bool undoable)
{
    for (const auto& child : tree)
    {
        juce::String firstId = child.getProperty ("j1mod").toString();
        const juce::String firstName = child.getProperty ("mj1name").toString();
        // A property that is absent reads as 0, which is the first jack of a strip.
        const int firstIndex = child.getProperty ("j1mjindex");
        juce::String secondId = child.getProperty ("j2mod").toString();
        const juce::String secondName = child.getProperty ("mj2name").toString();
        const int secondIndex = child.getProperty ("j2mjindex");

        if (moduleIdMap != nullptr)
        {
            // The second argument is the fallback, so an id with no entry in the map stays as
            // stored.
            firstId = moduleIdMap->getValue (firstId, firstId);
            secondId = moduleIdMap->getValue (secondId, secondId);
        }

        auto colour = CableColor();
        const auto stored = child.getProperty ("color").toString();

        // The stored alpha is replaced, so a loaded cable is opaque: 80ff0000 becomes ffff0000.
        // Without a stored colour the one from CableColor stands.
        if (stored.isNotEmpty())
            colour = juce::Colour ((juce::uint32) stored.getHexValue32()).withAlpha ((juce::uint8) 0xff);

        auto* first = FindLoadedEnd (firstId, firstName, firstIndex);
        auto* second = FindLoadedEnd (secondId, secondName, secondIndex);

        if (first == nullptr || second == nullptr)
        {
            WriteLogLine ("Failed to connect cable from " + firstId + " (" + firstName + ") to " + secondId + " (" +
                          secondName + ").");
            continue;
        }

        if (first->GetCable() != nullptr || second->GetCable() != nullptr)
        {
            WriteLogLine ("Jacks already have a cable.");
            continue;
        }

        // Checked here because AddAndConnectCable goes on without looking at whether setJacks
        // accepted the pair.
        if (first->jackType != JackTypes::MatchingType (second->jackType))
        {
            WriteLogLine ("Jacks input/outputs don't match!");
            continue;
        }

        AddAndConnectCable (first->serialID, second->serialID, undoable, &colour);
    }
}

//==============================================================================
bool CableMgr::IsInHand (Cable* cable) const
{
    if (cable == nullptr)
        return false;

    if (cable == draggedCable.get())
        return true;

    // Every cable of a whole-strip drag is drawn by the drag layer too.
    return dragLayer.getParentComponent() == this && dragLayer.cables.contains (cable);
}

// Tells whether the cable belongs on the second layer, which exists for module and cabinet drags.
// One end on a moving module or cabinet is enough.
bool CableMgr::IsMoving (Cable* cable) const
{
    if (secondCableLayer == nullptr || cabinetManager == nullptr || cable == nullptr)
        return false;

    auto* first = cable->getJack1 (false);
    auto* second = cable->getJack2 (false);
    juce::Array<Module*> ends;

    for (auto* jack : { first, second })
        if (jack != nullptr)
            if (auto* module = jack->module.get())
                ends.add (module);

    // A module drag is decided by the modules' selection alone; the selection of cabinets is
    // looked at only when no module drag is running.
    if (cabinetManager->bModuleDragActive)
    {
        for (auto* module : ends)
            if (module->selected)
                return true;

        return false;
    }

    if (cabinetManager->bCabinetDragActive)
        for (auto* module : ends)
            if (auto* cabinet = module->GetCabinet(); cabinet != nullptr && cabinet->IsSelected())
                return true;

    return false;
}

// Sends a dirty area to the one layer that draws the cable at this moment: the drag layer, the
// second layer or the ordinary one. The answer depends on the drag state, so a cable that changes
// layers must be reported before the change to clear its old place and after it to appear in the
// new one.
void CableMgr::InvalidateCable (Cable* cable, juce::Rectangle<int> area)
{
    // Cuts very wide areas down to the cabinet width. A new cable's invalidatedArea is 10000000
    // wide, for example, and an area of that size would be reduced to the width of the rack.
    if (cabinetManager != nullptr)
        area.setWidth (juce::jmin (area.getWidth(), cabinetManager->CabinetWidthSize()));

    if (IsInHand (cable))
        dragLayer.repaint (area.getIntersection (dragLayer.getLocalBounds()));
    else if (IsMoving (cable))
        secondCableLayer->InvalidateRect (area);
    else
        cableLayer->InvalidateRect (area);
}

void CableMgr::InvalidateSignal (Cable*, juce::Rectangle<int> area)
{
    if (cabinetManager != nullptr)
        area.setWidth (juce::jmin (area.getWidth(), cabinetManager->CabinetWidthSize()));

    // Dots share one layer, whichever layer draws their cable.
    signalLayer->repaint (area.getIntersection (signalLayer->getLocalBounds()));
}

void CableMgr::resized()
{
    cableLayer->setBounds (getLocalBounds());
    signalLayer->setBounds (getLocalBounds());

    if (secondCableLayer != nullptr)
    {
        // The layer may be left over from an earlier drag. It is dropped once the setting says
        // that cables are hidden during drags, and IsMoving then answers false because it is null.
        if (settings.bHideCablesDuringModuleDrag)
            secondCableLayer.reset();
        else
            secondCableLayer->setBounds (getLocalBounds());
    }
}

// Prepares the layers for dragging a module or cabinet and restores them afterwards. The dragged
// component becomes a child of the cable layer for that time. When the drag ends, the second layer
// is only detached and is kept for the next drag, unless cables are to be hidden.
void CableMgr::SetDragMode (bool on, juce::Component* dragged)
{
    if (! on)
    {
        if (dragged != nullptr)
            cableLayer->removeChildComponent (dragged);

        if (secondCableLayer != nullptr)
        {
            cableLayer->removeChildComponent (secondCableLayer.get());

            if (settings.bHideCablesDuringModuleDrag)
                secondCableLayer.reset();
        }

        return;
    }

    // Raises the cabinets first and this component last, so the cables end up above every cabinet.
    // The false argument leaves the keyboard focus where it is.
    if (cabinetManager != nullptr)
        for (int i = 0; i < cabinetManager->GetNumCabinets(); ++i)
            if (auto* cabinet = cabinetManager->GetCabinetAt (i))
                cabinet->toFront (false);

    toFront (false);

    if (dragged != nullptr)
    {
        dragged->setVisible (true);
        cableLayer->addChildComponent (dragged);
    }

    cableLayer->InvalidateRect (cableLayer->getLocalBounds());

    if (! settings.bHideCablesDuringModuleDrag)
    {
        if (secondCableLayer == nullptr)
            secondCableLayer = std::make_unique<CableMgrCableDrawer> (this, true);

        // These bounds are relative to the second layer's parent, the cable layer. They fit
        // because resized places the cable layer at the origin.
        secondCableLayer->setBounds (cableLayer->getBounds());
        secondCableLayer->setVisible (true);
        // Added after the dragged component and therefore above it, so moving cables are painted
        // over the module they are plugged into.
        cableLayer->addChildComponent (secondCableLayer.get());
    }
}

// Switches the picture cache of the cable layer. Cable drags turn it off at the start and on again
// at the end. On a primary display with a scale of 2.0 the request to enable is ignored and the
// layer goes on painting directly.
void CableMgr::EnableCableDrawingCacheMode (bool enable)
{
    if (! enable)
    {
        cableLayer->setBufferedToImage (false);
        return;
    }

    // A display that magnifies the rack would blur a picture cached at scale 1. The host window
    // that could magnify it offers no zoom of its own, so only the display's scale counts.
    if (objects != nullptr && objects->mainWindow != nullptr)
        if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
            display != nullptr && display->scale > 1.0)
            return;

    if (cableLayer->getCachedComponentImage() == nullptr)
        cableLayer->setBufferedToImage (true);
}

Module* CableMgr::HoveredModule() const
{
    if (cabinetManager == nullptr || hoveredModuleID == 0)
        return nullptr;

    // The hovered module is remembered by id and looked up each time, so a module that has been
    // deleted meanwhile gives null and not a stale pointer.
    for (auto* module : cabinetManager->modules)
        if (module->serialID == hoveredModuleID)
            return module;

    return nullptr;
}

void CableMgr::SetHoverJack (unsigned int jackId)
{
    if (jackId != hoveredJackID && (settings.bCablesOnlyAtHoveredJack || settings.bTransButCurJack))
    {
        // The cached cable layer must repaint the cables that change their opacity.
        for (auto id : { hoveredJackID, jackId })
            if (auto* jack = id != 0 ? FindJack (id) : nullptr)
            {
                if (auto* strip = dynamic_cast<KorvaleMultiJack*> (jack->getParentComponent()))
                    strip->InvalidateJackAndCables();
                else if (auto* cable = jack->GetCable())
                    cable->Invalidate();
            }
    }

    hoveredJackID = jackId;

    if (jackId == 0)
    {
        hoveredCableID = 0;
        return;
    }

    if (auto* jack = FindJack (jackId))
        if (auto* cable = jack->GetCable())
            hoveredCableID = cable->serialID;
}

// Works out which module and which cable lie under the mouse. The event may come from any
// component, so its position is first converted to this component's coordinates, in which the
// cable paths are compared.
void CableMgr::HandleMouseMoveCableLogic (const juce::MouseEvent& e)
{
    const auto point = getLocalPoint (e.eventComponent, e.getPosition());
    hoveredCableID = 0;
    Module* found = nullptr;

    if (getLocalBounds().contains (point))
    {
        if (cabinetManager != nullptr)
            for (auto* module : cabinetManager->modules)
                if (cabinetManager->getLocalArea (module, module->getLocalBounds())
                        .contains (cabinetManager->getLocalPoint (this, point)))
                {
                    found = module;
                    break;
                }

        // An opened strip lies outside its module.
        if (found == nullptr)
            for (auto* c = e.eventComponent; c != nullptr; c = c->getParentComponent())
                if (auto* strip = dynamic_cast<KorvaleMultiJack*> (c))
                {
                    auto* first = strip->GetJack (0);
                    found = first != nullptr ? first->module.get() : strip->findParentComponentOfClass<Module>();
                    break;
                }

        // Where several cables cross, the last one in the list wins, as each hit overwrites the
        // one before. Cables being stretched by a drag are passed over.
        for (auto* cable : cables)
            if (! cable->stretched && cable->drawnPath.contains (point.toFloat(), 1.0f))
                hoveredCableID = cable->serialID;
    }

    const unsigned int foundId = found != nullptr ? found->serialID : 0u;
    const bool rackDragging =
        cabinetManager != nullptr && (cabinetManager->bModuleDragActive || cabinetManager->bCabinetDragActive);

    // During a module or cabinet drag the hovered module stays as it was, although the mouse may
    // cross others.
    if (foundId != hoveredModuleID && ! rackDragging)
    {
        if (settings.bTransButCurModule)
            for (auto* module : { found, HoveredModule() })
                if (module != nullptr)
                    for (auto* jack : module->jacks)
                        if (auto* cable = jack->GetCable())
                            cable->Invalidate();

        hoveredModuleID = foundId;
    }

    // Quick connect lasts only while Command is held.
    if (bQuickConnectMode && ! e.mods.isCommandDown())
        SetQuickConnectMode (false);
}

int CableMgr::PlugSize (TCableType type) const
{
    return type == kCableTypeMidi ? 49 : (type == kCableTypePoly ? 25 : 21);
}

void CableMgr::timerCallback (int timerID)
{
    if (timerID == dotStepTimer)
    {
        if (auto* module = HoveredModule())
        {
            juce::Array<Cable*> stepped;

            // A cable joining two jacks of the same module is met twice here. The list of cables
            // already moved keeps its dots from advancing two steps in one tick.
            for (auto* jack : module->jacks)
                if (auto* cable = jack->GetCable(); cable != nullptr && ! stepped.contains (cable))
                {
                    stepped.add (cable);
                    cable->UpdateSignalAnimation (true);
                }
        }

        return;
    }

    if (timerID == dotTimer)
    {
        auto* module = HoveredModule();

        // Dots start only on cables of the hovered jack or hovered module, depending on which of
        // the two settings is on, with the jack setting taking precedence. Every other cable loses
        // its dots at once, so with neither setting on no dots remain.
        for (auto* cable : cables)
        {
            auto* first = cable->getJack1 (false);
            auto* second = cable->getJack2 (false);
            bool wanted = false;

            if (module == nullptr)
                wanted = false;
            else if (settings.bTransButCurJack)
                wanted = (first != nullptr ? first->serialID : 0u) == hoveredJackID ||
                         (second != nullptr ? second->serialID : 0u) == hoveredJackID;
            else if (settings.bTransButCurModule)
                wanted = (first != nullptr && first->module.get() == module) ||
                         (second != nullptr && second->module.get() == module);

            if (wanted)
                cable->AddAntSignalIfNecessary();
            else
                cable->ClearAnyAnts();
        }

        // Starting a running timer again makes it use the current interval. The flag is cleared so
        // that this happens once.
        if (bDotRestartPending)
        {
            startTimer (dotTimer, settings.dotInterval);
            bDotRestartPending = false;
        }

        return;
    }

    if (timerID != animationTimer)
        return;

    const bool rackDragging =
        cabinetManager != nullptr && (cabinetManager->bModuleDragActive || cabinetManager->bCabinetDragActive);

    // The easing pauses while the mouse drags something that is neither a cable nor part of the
    // rack. bNoDrag is false only between the start and the end of a cable drag.
    if (juce::Desktop::getInstance().getNumDraggingMouseSources() > 0 && ! rackDragging && bNoDrag)
        return;

    for (auto* cable : cables)
    {
        cable->UpdateAnimation (false);
        cable->UpdateSignalAnimation (false);
    }
}

//==============================================================================
namespace
{
unsigned int IdOf (const KorvaleJack* jack)
{
    return jack != nullptr ? jack->serialID : 0u;
}
} // namespace

// Gives the deepest rack component at a point in this component's coordinates; without a rack
// there is none. The drag methods use it to find what the cable is held over, since their events
// belong to the jack where the drag began.
juce::Component* CableMgr::ComponentUnder (juce::Point<float> point) const
{
    if (cabinetManager == nullptr)
        return nullptr;

    auto* rack = static_cast<juce::Component*> (cabinetManager);
    return rack->getComponentAt (rack->getLocalPoint (this, point).roundToInt());
}

// Begins a drag. A jack with a cable gives up that plug, and a free jack gets a new cable with one
// open end. With wholeStrip, the other cables of the strip come along. The changes made here are
// not recorded for undo; OnCableDrag_End decides what is.
void CableMgr::OnCableDrag_Start (KorvaleJack* jack, juce::Point<float> point, bool wholeStrip)
{
    if (jack == nullptr)
        return;

    bNoDrag = false;

    if (cabinetManager != nullptr)
    {
        // Opens one transaction for the whole drag, so a move recorded later as a disconnect and a
        // connect is undone in a single step.
        cabinetManager->undoManager.beginNewTransaction (juce::translate ("Connect Cable"));
        cabinetManager->EnableAutoScroll (true);
    }

    // The cached picture would have to be rebuilt at each change during the drag, so the layer
    // paints directly until the drag ends.
    EnableCableDrawingCacheMode (false);
    Cable* cable = nullptr;

    // Pulls the plug out of the grabbed jack: the far end keeps its jack in the slot it had.
    auto pull = [] (Cable* c, KorvaleJack* grabbed) -> KorvaleJack*
    {
        KorvaleJack* anchor = nullptr;

        if (c->getJack1 (false) == grabbed)
        {
            anchor = c->getJack2 (true);
            c->setJacks (IdOf (anchor), 0, false);
        }
        else
        {
            anchor = c->getJack1 (true);
            c->setJacks (0, IdOf (anchor), false);
        }

        return anchor;
    };

    if (auto* held = jack->GetCable())
    {
        bNewCableDrag = false;
        cable = held;
        anchorJack = pull (cable, jack);
    }
    else
    {
        cable = AddCable ((TCableType) JackTypes::CableTypeFor (jack->jackType));
        cable->setJacks (jack->serialID, 0, false);
        anchorJack = jack;
        bNewCableDrag = true;
    }

    // Reported before draggedCable is set, while the cable does not yet count as in hand. The area
    // therefore goes to the layer that showed it until now, which must erase it.
    InvalidateCable (cable, cable->getBounds (true));
    draggedCable = cable;
    hoveredCableID = cable->serialID;
    cable->StretchCableDuringDragTo (point);

    dragLayer.Clear();
    addAndMakeVisible (dragLayer);
    dragLayer.setBounds (getLocalBounds());
    dragLayer.AddCable (cable);

    if (auto* strip = StripOfJack (jack); strip != nullptr && wholeStrip)
        for (int i = 0; i < strip->GetNumJacks(); ++i)
            if (auto* other = strip->GetJack (i); other != nullptr && other != jack)
                if (auto* otherCable = other->GetCable())
                {
                    // Only the grabbed cable sets anchorJack and draggedCable. The others follow
                    // the mouse through the drag layer's list.
                    pull (otherCable, other);
                    otherCable->StretchCableDuringDragTo (point);
                    dragLayer.AddCable (otherCable);
                }

    bStripsGreyed = false;
    dragStartPoint = point;
}

// Moves the cables in hand with the mouse, snapping to a jack that fits. It does nothing until the
// mouse has left the point where the drag began.
void CableMgr::OnCableDrag_Continue (KorvaleJack*, juce::Point<float> point, const juce::MouseEvent& e)
{
    auto* cable = draggedCable.get();

    if (point == dragStartPoint || cable == nullptr)
        return;

    auto* under = ComponentUnder (point);
    KorvaleJack* candidate = dynamic_cast<KorvaleJack*> (under);

    // Over a strip, the free jack it offers next stands in for a jack under the mouse. A disabled
    // strip, such as one greyed for this drag, offers none.
    if (candidate == nullptr)
        if (auto* strip = dynamic_cast<KorvaleMultiJack*> (under); strip != nullptr && strip->IsEnabledWithParents())
            candidate = strip->GetNextEmptyJack();

    if (candidate != nullptr)
    {
        auto* end1 = cable->getJack1 (true);
        auto* end2 = cable->getJack2 (true);
        // One end is open during a drag, so in effect the candidate is compared with the end that
        // is still plugged in.
        const bool fits = (end1 != nullptr && candidate->jackType == JackTypes::MatchingType (end1->jackType)) ||
                          (end2 != nullptr && candidate->jackType == JackTypes::MatchingType (end2->jackType));

        if (fits)
        {
            const auto centre =
                juce::Point<float> ((float) (candidate->getWidth() / 2), (float) (candidate->getHeight() / 2));
            const auto local = candidate->getLocalPoint (this, point);

            // The plug snaps within a box of 20 by 20 around the jack's centre. A jack 21 wide has
            // its centre at 10, so local x from 0 up to but not including 20 lies inside.
            if (local.x >= centre.x - 10.0f && local.x < centre.x + 10.0f && local.y >= centre.y - 10.0f &&
                local.y < centre.y + 10.0f)
                point = getLocalPoint (candidate, centre) + juce::Point<float> (0.5f, 0.5f);
        }
    }

    // Strips that cannot take the cable are greyed once per drag, and only after the mouse has
    // moved 11 pixels, so a mere click on a jack does not make the rack flicker.
    if (juce::roundToInt (e.getDistanceFromDragStart()) >= 11 && ! bStripsGreyed)
    {
        UpdateJacksForDrag (true, nullptr);
        bStripsGreyed = true;
    }

    // Every cable in hand goes to the same point, including those of a whole strip. A reference
    // that has turned null belongs to a deleted cable.
    for (auto& reference : dragLayer.cables)
        if (auto* c = reference.get())
            c->StretchCableDuringDragTo (point);

    if (auto* strip = dynamic_cast<KorvaleMultiJack*> (under))
    {
        strip->OnMouseOverMultiJack (true);

        // Only one strip at a time shows itself as under the mouse, so the previous one is reset
        // when the drag reaches another.
        if (auto* last = lastDragStrip.getComponent();
            last != nullptr && last != strip && last->IsEnabledWithParents() && last->bMouseOver)
        {
            last->bMouseOver = false;
            last->repaint();
        }

        lastDragStrip = strip;
    }
}

void CableMgr::PutBack (Cable* cable, unsigned int id1, unsigned int id2)
{
    // Compares the jacks themselves and not the ids, so an id that no longer leads to a jack
    // equals an open end, and setJacks is not called without need.
    if (cable->getJack1 (false) != FindJack (id1) || cable->getJack2 (false) != FindJack (id2))
        cable->setJacks (id1, id2, false);
}

// Ends a drag that leads to no connection. A new cable vanishes without a trace in the undo
// history, as it was never recorded. An existing one is first returned to its old jacks, because
// DeleteCable records undo only with both ends plugged in; undoing then brings it back as it was
// before the drag.
void CableMgr::Drop (Cable* cable, bool isNew, unsigned int id1, unsigned int id2)
{
    if (isNew)
    {
        DeleteCable (cable->serialID, false);
        return;
    }

    PutBack (cable, id1, id2);
    DeleteCable (cable->serialID, true);
}

// Settles each cable in hand: it is connected where it was released or removed. A move is carried
// out as a deletion followed by a new connection, so the cable object and its id change.
void CableMgr::OnCableDrag_End (KorvaleJack*, juce::Point<float> point, const juce::MouseEvent&)
{
    bNoDrag = true;

    if (cabinetManager != nullptr)
        cabinetManager->EnableAutoScroll (false);
    const bool isNew = bNewCableDrag;
    // A copy, so the loop does not depend on the layer's list while cables are deleted. The
    // references are weak, so a cable deleted on the way is skipped.
    auto inHand = dragLayer.cables;

    for (auto& reference : inHand)
    {
        auto* cable = reference.get();

        if (cable == nullptr)
            continue;

        // These ids must still name the jacks the cable had before it was grabbed, since PutBack
        // and Drop restore it from them. The jack ids themselves already have one end at 0.
        const auto l1 = cable->connectedJack1ID, l2 = cable->connectedJack2ID;
        auto* fixed = cable->getJack1 (true);

        if (fixed == nullptr)
            fixed = cable->getJack2 (true);

        cable->StretchCableDuringDragTo (point);
        // Saved because the cable may be replaced below; the new one takes over the control point,
        // so the curve does not jump.
        const auto controlPoint = cable->currentControlPoint;

        // The jack (or strip) the cable is released over.
        KorvaleJack* target = nullptr;
        auto* under = ComponentUnder (point);
        auto* underJack = dynamic_cast<KorvaleJack*> (under);
        auto* underStrip = dynamic_cast<KorvaleMultiJack*> (under);

        // A jack that is hidden, as in a closed strip, does not count as hit by itself. Its strip
        // is asked for a free jack instead.
        if (underJack != nullptr && underJack->isVisible())
            target = underJack;
        else if (underJack != nullptr)
            underStrip = StripOfJack (underJack);

        if (target == nullptr && underStrip != nullptr && underStrip->IsEnabledWithParents() && ! underStrip->bOpen)
        {
            target = underStrip->GetNextEmptyJack();

            // A full strip opens so that the user sees which of its cables to replace.
            if (target == nullptr)
            {
                juce::LookAndFeel::getDefaultLookAndFeel().playAlertSound();
                underStrip->AnimateToPlatter (false);
            }
        }

        // Released over nothing usable, or over a full strip: a new cable is discarded and an
        // existing one is unplugged for good, with undo.
        if (target == nullptr)
        {
            Drop (cable, isNew, l1, l2);
            continue;
        }

        if (auto* other = target->GetCable(); other != nullptr && other != cable)
        {
            PutBack (cable, l1, l2);
            DeleteCable (other->serialID, true);
        }

        if (fixed == nullptr || target->jackType != JackTypes::MatchingType (fixed->jackType))
        {
            Drop (cable, isNew, l1, l2);
            continue;
        }

        if (target->serialID == l1 && fixed->serialID == l2)
        {
            if (! cable->setJacks (l1, l2, true))
                Drop (cable, isNew, l1, l2);

            continue;
        }

        auto* targetStrip = StripOfJack (target);
        auto* fixedStrip = StripOfJack (fixed);
        // The old cable must be back on its jacks before the deletion so that undo can record both
        // ends, and its colour has to be copied while the object still exists. Moving a cable from
        // A-B so that A stays and B becomes C records a disconnect of A-B and then a connect of
        // C-A.
        PutBack (cable, l1, l2);
        auto colour = cable->colour;
        DeleteCable (cable->serialID, ! isNew);
        // A jack outside any strip takes the cable itself: it was freed above.
        auto* first = targetStrip != nullptr ? targetStrip->GetNextEmptyJack() : target;
        auto* second = fixedStrip != nullptr ? fixedStrip->GetNextEmptyJack() : fixed;

        if (auto* made = AddAndConnectCable (IdOf (first), IdOf (second), true, &colour))
        {
            made->currentControlPoint = controlPoint;
            made->UpdateAnimation (true);
        }
    }

    UpdateJacksForDrag (false, nullptr);
    // The layer is removed and draggedCable cleared before the repaint below. InvalidateCable then
    // no longer sees the cables as in hand and sends their areas to the layer that has to show
    // them again.
    removeChildComponent (&dragLayer);
    draggedCable = nullptr;
    anchorJack = nullptr;

    for (auto& reference : dragLayer.cables)
        if (auto* cable = reference.get())
            InvalidateCable (cable, cable->getBounds (true));

    dragLayer.Clear();
    EnableCableDrawingCacheMode (true);
}

// Disables the strips that cannot take the other end of a cable, or enables them again when
// dragging is false. The type comes from the given jack, else from anchorJack; if there is
// neither, wanted keeps its starting value.
void CableMgr::UpdateJacksForDrag (bool dragging, KorvaleJack* jack)
{
    int wanted = 6;

    if (jack != nullptr)
        wanted = JackTypes::MatchingType (jack->jackType);
    else if (auto* anchor = anchorJack.get())
        wanted = JackTypes::MatchingType (anchor->jackType);

    // A strip is visited once for each of its registered jacks. The tests of bGreyedForDrag make
    // the repeats harmless: a strip of four is disabled at the first visit and left alone at the
    // other three.
    for (auto* registered : juce::Array<KorvaleJack*> (jackRegistry))
    {
        auto* strip = StripOfJack (registered);

        if (strip == nullptr)
            continue;

        if (! dragging)
        {
            // The flag marks strips that were disabled by this method, so a strip disabled for
            // another reason is not switched on here.
            if (strip->bGreyedForDrag)
            {
                strip->bGreyedForDrag = false;
                strip->setEnabled (true);
            }

            continue;
        }

        // An open strip stays enabled whatever its type.
        if (strip->bOpen || strip->jackType == wanted)
        {
            if (strip->bGreyedForDrag)
            {
                strip->bGreyedForDrag = false;
                strip->setEnabled (true);
            }
        }
        else if (strip->IsEnabledWithParents() && ! strip->bGreyedForDrag)
        {
            strip->bGreyedForDrag = true;
            strip->setEnabled (false);
        }
    }
}

//==============================================================================
void CableMgr::SetQuickConnectMode (bool on)
{
    if (bQuickConnectMode == on)
        return;

    bQuickConnectMode = on;

    if (on)
    {
        if (cabinetManager != nullptr)
            cabinetManager->undoManager.beginNewTransaction (juce::translate ("Connect Cable"));

        return;
    }

    quickConnectType = 6;
    quickSourceJack = nullptr;
    quickSourceStrip = nullptr;
    UpdateJacksForDrag (false, nullptr);
}

void CableMgr::mouseUp (const juce::MouseEvent& e)
{
    // A release on a jack or strip keeps the mode, since that click may be part of a connection.
    if (bQuickConnectMode && ! e.mods.isCommandDown() && dynamic_cast<KorvaleJack*> (e.eventComponent) == nullptr &&
        dynamic_cast<KorvaleMultiJack*> (e.eventComponent) == nullptr)
        SetQuickConnectMode (false);
}

// The first click chooses the source and the next one on a matching jack connects. The source is
// kept afterwards, so further clicks can add more cables from the same strip, each from its next
// free jack.
void CableMgr::OnQuickConnectJack (KorvaleJack* jack)
{
    if (jack == nullptr)
        return;

    auto* sourceJack = quickSourceJack.get();
    auto* sourceStrip = quickSourceStrip.getComponent();

    if (sourceJack == nullptr && sourceStrip == nullptr)
    {
        quickSourceJack = jack;
        quickSourceStrip = nullptr;
        quickConnectType = jack->jackType;
        UpdateJacksForDrag (bQuickConnectMode, jack);
        return;
    }

    if (JackTypes::MatchingType (jack->jackType) != quickConnectType)
        return;

    // Gives the jack itself if it is free, else the next free jack of its strip. Null means that
    // the strip is full, or that a lone jack already has its cable.
    auto freeOf = [] (KorvaleJack* j) -> KorvaleJack*
    {
        if (j == nullptr || j->GetCable() == nullptr)
            return j;

        auto* strip = StripOfJack (j);
        return strip != nullptr ? strip->GetNextEmptyJack() : nullptr;
    };

    auto* clicked = freeOf (jack);
    auto* from = sourceJack != nullptr ? freeOf (sourceJack) : sourceStrip->GetNextEmptyJack();

    if (from != nullptr && clicked != nullptr)
    {
        AddAndConnectCable (from->serialID, clicked->serialID, true, nullptr);
        return;
    }

    juce::LookAndFeel::getDefaultLookAndFeel().playAlertSound();

    // Each strip that had no free jack opens on its platter.
    auto* fromStrip = sourceJack != nullptr ? StripOfJack (sourceJack) : sourceStrip;

    if (from == nullptr && fromStrip != nullptr)
        fromStrip->AnimateToPlatter (false);

    if (clicked == nullptr)
        if (auto* clickedStrip = StripOfJack (jack))
            clickedStrip->AnimateToPlatter (false);
}

// The same two steps for a click on a strip as a whole, with the next free jack taken for it. A
// full strip cannot become the source: it opens and the choice is left unset.
void CableMgr::OnQuickConnectJack (KorvaleMultiJack* strip)
{
    if (strip == nullptr)
        return;

    auto* sourceJack = quickSourceJack.get();
    auto* sourceStrip = quickSourceStrip.getComponent();

    if (sourceJack == nullptr && sourceStrip == nullptr)
    {
        if (strip->GetNextEmptyJack() == nullptr)
        {
            juce::LookAndFeel::getDefaultLookAndFeel().playAlertSound();
            strip->AnimateToPlatter (false);
            return;
        }

        quickSourceStrip = strip;
        quickSourceJack = nullptr;
        quickConnectType = strip->jackType;
        UpdateJacksForDrag (bQuickConnectMode, strip->GetJack (0));
        return;
    }

    // The first jack stands for the type of the whole strip; a strip without jacks cannot be
    // connected.
    auto* firstJack = strip->GetJack (0);

    if (firstJack == nullptr || JackTypes::MatchingType (firstJack->jackType) != quickConnectType)
        return;

    if (sourceJack != nullptr)
    {
        auto* target = strip->GetNextEmptyJack();

        if (target == nullptr)
            return;

        auto* from = sourceJack;

        // A source outside any strip has no other jack to give: while it holds its cable it
        // takes no second one.
        if (from->GetCable() != nullptr)
        {
            auto* sourceJackStrip = StripOfJack (from);
            from = sourceJackStrip != nullptr ? sourceJackStrip->GetNextEmptyJack() : nullptr;
        }

        if (from != nullptr)
        {
            AddAndConnectCable (target->serialID, from->serialID, true, nullptr);
        }
        else
        {
            juce::LookAndFeel::getDefaultLookAndFeel().playAlertSound();

            if (auto* sourceJackStrip = StripOfJack (sourceJack))
                sourceJackStrip->AnimateToPlatter (false);
        }

        return;
    }

    // Both strips offer their next free jack. If either is full nothing is connected, and each
    // full strip opens on its platter.
    auto* from = sourceStrip->GetNextEmptyJack();
    auto* target = strip->GetNextEmptyJack();

    if (from != nullptr && target != nullptr)
    {
        AddAndConnectCable (from->serialID, target->serialID, true, nullptr);
        return;
    }

    juce::LookAndFeel::getDefaultLookAndFeel().playAlertSound();

    if (from == nullptr)
        sourceStrip->AnimateToPlatter (false);

    if (target == nullptr)
        strip->AnimateToPlatter (false);
}
