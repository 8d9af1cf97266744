/*
 * Lays out one rack row: modules sit side by side on a textured background, in a list sorted by x
 * that the neighbour searches depend on. Moves are animated, so layout measures a module by where
 * it is heading, while originalPosition holds its resting place, against which a drag computes
 * which modules make room. Adding chooses a free spot, inserts the module in order and lets the
 * manager resize the cabinets; undoable edits go through the manager's undo manager. The mouse
 * handlers tell rubber-band selection, cabinet drags and clicks apart by flags set on press.
 * Preset loading recreates modules from saved entries, or puts a placeholder module where one
 * cannot be loaded.
 */
#include "Cabinet.h"
#include "CableMgr.h"
#include "CabinetMgr.h"
#include "CaseSkins.h"
#include "DragModuleContainer.h"
#include "ModuleUndo.h"
#include "KorvaleMultiJack.h"
#include "core/KorvaleObjects.h"
#include "host_ui/DialogLayer.h"
#include "host_ui/KorvGLTexture.h"
#include "java/JavaModule.h"
#include "modules/IOModule.h"
#include "modules/MissingModule.h"
#include "modules/Module.h"
#include "prefs/LogLine.h"
#include "store/KorvaleWeb.h"

namespace
{
// Null when there are no objects or they hold no manager yet, so callers test the result and a
// cabinet can exist without a manager.
CabinetMgr* ManagerOf (KorvaleObjects* objects)
{
    return objects != nullptr ? objects->cabinetMgr : nullptr;
}
} // namespace

//==============================================================================
CabinetBackground::CabinetBackground (Cabinet* owner) : cabinet (owner)
{
    // Being opaque obliges paint to cover the whole area, which both of its branches do with
    // fillAll.
    setOpaque (true);
    setWantsKeyboardFocus (false);
    // Clicks on bare background fall through to the cabinet, whose mouse handlers deal with them;
    // the modules, which are children of the background, still get their own.
    setInterceptsMouseClicks (false, true);
    tile = CaseSkins::BackgroundTile ("Mahogany Wood", false);
    selectedTile = CaseSkins::BackgroundTile ("Mahogany Wood", true);
    RegisterTiles();
}

CabinetBackground::~CabinetBackground()
{
    // Registration was given the addresses of the two tile members, so it has to end before they
    // are destroyed.
    UnregisterTiles();
}

void CabinetBackground::RegisterTiles()
{
    auto* objects = cabinet != nullptr ? cabinet->korvaleObjects : nullptr;
    KORVGL_CREATE_IMG (objects, &tile);
    KORVGL_CREATE_IMG (objects, &selectedTile);
}

void CabinetBackground::UnregisterTiles()
{
    auto* objects = cabinet != nullptr ? cabinet->korvaleObjects : nullptr;
    KORVGL_REMOVE_IMG (objects, &tile);
    KORVGL_REMOVE_IMG (objects, &selectedTile);
}

void CabinetBackground::paint (juce::Graphics& g)
{
    // The tile is shifted by 250 pixels per serialID, wrapped at the image width. With a 600 pixel
    // wide tile, serialID 3 gives 750 % 600 = 150. The modulo is reached with a valid image, so
    // the width is not zero.
    auto& image = bSelected ? selectedTile : tile;

    if (image.isValid())
    {
        // Neighbouring cabinets show different parts of the texture.
        auto x = (int) ((cabinet->serialID * 250u) % (unsigned int) image.getWidth());
        g.setTiledImageFill (image, x, 0, 1.0f);
        g.fillAll();
    }
    else
    {
        g.fillAll (juce::Colour (0xff303030));
    }

    if (cabinet->bReceivingDrop)
        for (auto& r : cabinet->dropRects)
        {
            // Leaves one pixel free on the left and right, so drop places that lie next to each
            // other stay distinct: x 50 with width 100 is drawn from 51 with width 98. Widths
            // below 3 become 0 rather than negative.
            const juce::Rectangle<int> shown (r.getX() + 1, r.getY(), r.getWidth() < 3 ? 0 : r.getWidth() - 2,
                                              r.getHeight());
            g.setColour (juce::Colour (0x50fee600));
            g.fillRect (shown);
            g.setColour (juce::Colours::black);
            g.drawRect (shown, 1);
        }
}

//==============================================================================
Cabinet::Cabinet (KorvaleObjects* objectsToUse, int width) : KorvaleComponent (objectsToUse, this), background (this)
{
    // The order matters. SetCaseSkin sets the side widths and the rail height, and setBounds then
    // uses the rail height for the total height and triggers resized, which places the background
    // between the sides.
    addAndMakeVisible (background);
    setOpaque (false);

    if (auto* manager = ManagerOf (objectsToUse))
        SetCaseSkin (manager->caseSkinName);

    setBounds (getX(), getY(), width, moduleAreaHeight + 2 * railHeight);
}

Cabinet::Cabinet (Cabinet* source) : Cabinet (source->korvaleObjects, source->getWidth())
{
    // The delegated constructor takes over the width and the manager's current skin, and
    // auto-align is copied here. The source's modules are not copied.
    bAutoAlign = source->bAutoAlign;
}

Cabinet::~Cabinet()
{
    // The list is emptied under the lock first and the modules are deleted outside it, so another
    // thread finds either the full list or an empty one, and module destructors do not run while
    // the lock is held.
    juce::Array<Module*> owned;

    {
        const juce::ScopedLock sl (modulesLock);
        owned.swapWith (modules);
    }

    for (auto* module : owned)
    {
        // Without this, deleting the module would call componentBeingDeleted on a cabinet that is
        // itself being destroyed. The back pointer is cleared for the same reason: the module's
        // destructor must not reach this cabinet through it.
        module->removeComponentListener (this);
        module->cabinet = nullptr;
        delete module;
    }

    removeAllChildren();
    UnregisterSideImages();
    masterReference.clear();
}

void Cabinet::UnregisterSideImages()
{
    for (auto* image : { &leftImage, &rightImage, &leftSelectedImage, &rightSelectedImage })
        KORVGL_REMOVE_IMG (korvaleObjects, image);
}

//==============================================================================
juce::Rectangle<int> Cabinet::EffectiveBounds (const Module* module)
{
    // During an animation getBounds gives a passing frame, so placement worked out from it would
    // depend on timing. The destination is what the layout has already decided on. The const_cast
    // is there because the animator takes a non-const pointer; nothing is changed.
    auto& animator = juce::Desktop::getInstance().getAnimator();

    auto* component = const_cast<Module*> (module);

    if (animator.isAnimating (component))
        return animator.getComponentDestination (component);

    return module->getBounds();
}

// useOriginal measures from the resting position with the module's current size, ignoring any
// shift made to open room during a drag. Otherwise the animation's destination counts.
juce::Rectangle<int> Cabinet::BoundsOf (const Module* module, bool useOriginal) const
{
    if (useOriginal)
        return { module->originalPosition.x, module->originalPosition.y, module->getWidth(), module->getHeight() };

    return EffectiveBounds (module);
}

int Cabinet::GetNumModules() const
{
    const juce::ScopedLock sl (modulesLock);
    return modules.size();
}

Module* Cabinet::GetModuleAt (int index) const
{
    // The lock covers this one read. An index out of range gives null from juce::Array, which is
    // why the loops test the pointer: the list may have shrunk since they asked for its size.
    const juce::ScopedLock sl (modulesLock);
    return modules[index];
}

int Cabinet::IndexOf (const Module* module) const
{
    const juce::ScopedLock sl (modulesLock);
    return modules.indexOf (const_cast<Module*> (module));
}

Module* Cabinet::GetModule (unsigned int id) const
{
    for (int i = 0; i < GetNumModules(); ++i)
        if (auto* module = GetModuleAt (i); module != nullptr && module->serialID == id)
            return module;

    return nullptr;
}

Module* Cabinet::GetModuleByUniqueID (const juce::String& uniqueId) const
{
    for (int i = 0; i < GetNumModules(); ++i)
        if (auto* module = GetModuleAt (i); module != nullptr && module->moduleID.toString() == uniqueId)
            return module;

    return nullptr;
}

void Cabinet::InsertSorted (Module* module)
{
    // Binary search for the first module whose x is greater, so one with an equal x goes behind
    // those already there: inserting 100 into 0, 100, 100, 200 lands at index 3. It needs the list
    // to be sorted already, and the module must have been given its target before the call,
    // because its effective x is the sort key.
    const juce::ScopedLock sl (modulesLock);
    const auto x = EffectiveBounds (module).getX();
    int lo = 0, hi = modules.size();

    while (lo < hi)
    {
        const int mid = (lo + hi) / 2;

        if (EffectiveBounds (modules.getUnchecked (mid)).getX() <= x)
            lo = mid + 1;
        else
            hi = mid;
    }

    modules.insert (lo, module);
}

//==============================================================================
int Cabinet::IntersectsWithModule (juce::Rectangle<int> area, bool useOriginal) const
{
    // Gives the lowest index that overlaps, or -1. Rectangles that merely touch do not overlap: a
    // module from 0 with width 100 leaves an area starting at 100 free.
    for (int i = 0; i < GetNumModules(); ++i)
        if (auto* module = GetModuleAt (i); module != nullptr && BoundsOf (module, useOriginal).intersects (area))
            return i;

    return -1;
}

juce::Array<Module*> Cabinet::GetModulesInBounds (juce::Rectangle<int> area, bool useOriginal) const
{
    juce::Array<Module*> found;

    for (int i = 0; i < GetNumModules(); ++i)
    {
        auto* module = GetModuleAt (i);

        if (module == nullptr || ! BoundsOf (module, useOriginal).intersects (area))
            continue;

        // Insertion sort by the x on screen, with equal ones kept in list order. Callers take
        // getFirst as the leftmost and getLast as the rightmost overlapping module.
        int at = 0;

        while (at < found.size() && found.getUnchecked (at)->getX() <= module->getX())
            ++at;

        found.insert (at, module);
    }

    return found;
}

// Free pixels between module i and its neighbour on that side, or the edge of the background when
// it has none. With modules at 0 to 100 and 130 to 200, the space to the right of index 0 is 30.
// Overlaps, an empty cabinet and an index out of range give 0.
int Cabinet::SpaceAvailableInDirection (int i, TMoveDir direction, bool useOriginal) const
{
    const int count = GetNumModules();

    if (count == 0)
        return 0;

    auto boundsAt = [this, useOriginal] (int index) { return BoundsOf (GetModuleAt (index), useOriginal); };
    int space = 0;

    if (direction == left)
    {
        if (i == 0)
            space = boundsAt (0).getX();
        else if (i > 0 && i < count)
            space = boundsAt (i).getX() - boundsAt (i - 1).getRight();
    }
    else
    {
        if (i == count - 1)
            space = background.getWidth() - boundsAt (i).getRight();
        else if (i >= 0 && i < count - 1)
            space = boundsAt (i + 1).getX() - boundsAt (i).getRight();
    }

    return juce::jmax (0, space);
}

// Starts a 100 ms move and records the target as the new resting position at once, not when the
// animation ends. A negative x becomes 0. Nothing is started when the module already stands at, or
// is heading for, the target, so repeated calls do not restart a running move. Callers that shift
// modules just for a drag must put originalPosition back afterwards.
void Cabinet::AnimateTo (Module* module, juce::Rectangle<int> target)
{
    if (target.getX() < 0)
        target.setX (0);

    if (target != EffectiveBounds (module))
        juce::Desktop::getInstance().getAnimator().animateComponent (module, target, 1.0f, 100, false, 1.0, 1.0);

    module->originalPosition = target.getPosition();
}

void Cabinet::MoveModuleToPosition (Module* module, int x)
{
    x = juce::jmax (0, x);
    // A running animation would overwrite the new position on its next frame. Passing false stops
    // it where it is instead of jumping to its destination first.
    juce::Desktop::getInstance().getAnimator().cancelAnimation (module, false);
    module->setTopLeftPosition (x, 0);
    module->originalPosition = { x, 0 };
}

// Looks for a place near p.x, going through the modules from left to right. It gives the index of
// the module being looked at when a place was found, which may lie on either side of the new one,
// or -1 when the cabinet was empty or the module went behind the last one. It animates the module
// but does not insert it into the list.
int Cabinet::PositionNewModule (Module* module, juce::Point<int> p)
{
    const int w = module->getWidth(), h = module->getHeight();
    const int count = GetNumModules();

    if (count == 0)
    {
        AnimateTo (module, { p.x, 0, w, h });
        return -1;
    }

    int gapStart = 0;
    const juce::Rectangle<int> wanted (p.x, 0, w, h);

    for (int i = 0; i < count; ++i)
    {
        auto* m = GetModuleAt (i);
        const auto r = EffectiveBounds (m);
        const int gapEnd = i + 1 < count ? GetModuleAt (i + 1)->getX() : GetModuleAt (count - 1)->getX() + 1;

        // A coarse test, since the span from gapStart to gapEnd can include module i itself; the
        // intersection tests below decide. With modules at 0 to 100 and 300 to 400, width 80 and
        // p.x 50, the wanted place and the start of the row both hit module 0. gapStart becomes
        // 101, and on the second pass 101 to 181 is free and taken.
        if (gapEnd - gapStart > w)
        {
            if (gapStart <= p.x && ! wanted.intersects (r))
            {
                if (IntersectsWithModule (wanted, false) < 0)
                {
                    AnimateTo (module, wanted);
                    return i;
                }
            }
            else
            {
                const juce::Rectangle<int> atGap (gapStart, 0, w, h);

                if (! atGap.intersects (r) && IntersectsWithModule (atGap, false) < 0)
                {
                    AnimateTo (module, atGap);
                    return i;
                }
            }
        }

        gapStart = r.getRight() + 1;
    }

    // No gap fits: the module goes one pixel behind the last one, or to p.x if that is further
    // right.
    const auto last = EffectiveBounds (GetModuleAt (count - 1));
    AnimateTo (module, { juce::jmax (last.getRight() + 1, p.x), 0, w, h });
    return -1;
}

// Takes the module from any other cabinet, finds it a place, then inserts it by x and adjusts the
// sizes. With forced and an x of 0 or more it lands exactly at p.x with no overlap check, which is
// how preset entries keep their saved positions. A negative x is searched for even when forced.
// Returns false for a null module and nothing else.
bool Cabinet::Add (Module* module, juce::Point<int> p, bool forced)
{
    if (module == nullptr)
        return false;

    if (module->cabinet != nullptr && module->cabinet != this)
        module->cabinet->Remove (module, false, false);

    // A module added again leaves the list first. Otherwise it would be listed twice and the
    // overlap searches below would find the module itself.
    if (IndexOf (module) >= 0)
    {
        const juce::ScopedLock sl (modulesLock);
        modules.removeFirstMatchingValue (module);
    }

    module->cabinet = this;
    background.addAndMakeVisible (module);
    module->addComponentListener (this);
    module->setTopLeftPosition (p.x, 0);
    const int w = module->getWidth(), h = module->getHeight();

    if (! forced || p.x < 0)
    {
        const bool useOriginal = module->GetCabinet() != this;
        // One pixel wider than the module, so that the gap kept between neighbours is part of the
        // test.
        const int idx = IntersectsWithModule ({ p.x, 0, w + 1, h }, useOriginal);

        if (idx < 0)
        {
            PositionNewModule (module, { p.x, 0 });
        }
        else
        {
            const auto o = EffectiveBounds (GetModuleAt (idx));
            int leftSpace = SpaceAvailableInDirection (idx, left, useOriginal);
            const int rightSpace = SpaceAvailableInDirection (idx, right, useOriginal);

            // With room on both sides, the nearer edge of the module in the way decides. If that
            // module spans 200 to 300 and p.x is 280, the distances are 80 and 20, so the left
            // side is ruled out by zeroing leftSpace and PositionNewModule takes over.
            if (leftSpace > w && rightSpace > w)
            {
                const auto toLeft = (int) juce::Point<int> (p.x, 0).getDistanceFrom (o.getTopLeft());
                const auto toRight = (int) juce::Point<int> (p.x, 0).getDistanceFrom (o.getTopRight());

                if (toLeft > toRight)
                    leftSpace = 0;
            }

            if (leftSpace <= w)
            {
                PositionNewModule (module, { p.x, 0 });
            }
            else
            {
                const int count = GetNumModules();
                juce::Rectangle<int> candidate (p.x, 0, w, h);

                // Steps left until nothing overlaps, each time ending one pixel before the
                // leftmost module hit: width 80 against a module at 200 gives 119, so the
                // candidate covers 119 to 199. The round limit makes the loop end even if modules
                // overlap in a way that keeps producing hits.
                for (int round = 0; round <= count; ++round)
                {
                    auto overlapping = GetModulesInBounds (candidate, false);

                    if (overlapping.isEmpty())
                        break;

                    candidate.setPosition (overlapping.getFirst()->getX() - w - 1, overlapping.getFirst()->getY());
                }

                // The left side ran out, so the search starts again in front of the module first
                // hit and goes right instead, one pixel past the rightmost overlap in each round.
                if (candidate.getX() < 0)
                {
                    candidate.setPosition (GetModuleAt (idx)->getX() - w - 1, 0);

                    for (int round = 0; round <= count; ++round)
                    {
                        auto overlapping = GetModulesInBounds (candidate, false);

                        if (overlapping.isEmpty())
                            break;

                        candidate.setPosition (overlapping.getLast()->getRight() + 1, overlapping.getLast()->getY());
                    }
                }

                AnimateTo (module, candidate);
            }
        }
    }
    else
    {
        // No AnimateTo runs on this path, so the resting position has to be recorded here.
        module->originalPosition = { p.x, 0 };
    }

    // This has to follow the placement, because the sort key is the x the module is heading for.
    InsertSorted (module);

    // Such a module takes the full width between the sides, and the cabinet takes its height.
    // setSize runs resized straight away, so the background already has the module's height when
    // the check below compares them.
    if (module->UsesEntireCabinet())
    {
        if (auto* manager = ManagerOf (korvaleObjects))
            module->setSize (manager->CabinetWidthSize() - leftWidth - rightWidth, module->getHeight());

        setSize (getWidth(), module->getHeight() + 2 * railHeight);
    }

    // Other modules are stretched or shrunk to the row's height. A background with no height yet
    // is ignored, or the module would collapse to 0.
    if (module->getHeight() != background.getHeight() && background.getHeight() > 0)
        module->setSize (module->getWidth(), background.getHeight());

    module->firstPlacement = false;
    module->UpdateJackCables (false, true);

    if (auto* manager = ManagerOf (korvaleObjects))
        manager->UpdateCabinetSizes (true);

    return true;
}

bool Cabinet::CanReload (JavaModule* module)
{
    // True when the catalog knows the module's class and has a file to load it from. A
    // MissingModule is excluded even if its class is known, so Remove keeps that object itself
    // instead of recreating it from the catalog.
    TCatItem item;
    return KorvaleWeb::GetInstance()->GetCatalog().GetItemByFullyQualifiedPackageName (module->ModuleClassName (false),
                                                                                       item) >= 0 &&
           item.filePath.isNotEmpty() && ! dynamic_cast<MissingModule*> (module);
}

// With undoable, a manager and a module listed here, the removal is handed to an undo record and
// deleteIt plays no part. In all other cases it is done directly, and deleteIt decides between
// deleting the module and merely detaching it, as Add does when taking it from another cabinet.
void Cabinet::Remove (Module* module, bool deleteIt, bool undoable)
{
    if (module == nullptr)
        return;

    auto* manager = ManagerOf (korvaleObjects);

    if (undoable && manager != nullptr && IndexOf (module) >= 0)
    {
        // Cables and learned controls go while the module still exists, as performing the record
        // below deletes it. The undo manager reverts in the opposite order, so the module's record
        // is undone before anything recorded here.
        module->DeleteJackCables (true);

        if (manager->mappingManager != nullptr)
            manager->mappingManager->UnlearnControlsForModule (module, true);
        juce::UndoableAction* record = nullptr;

        // A module the catalog can load again is recorded by its class and state; any other
        // (the designer's own modules) is kept aside by the record so that undo can put it back.
        if (auto* javaModule = dynamic_cast<JavaModule*> (module); javaModule != nullptr && CanReload (javaModule))
            record = new ModuleAddDelUndo (korvaleObjects, javaModule, ModuleAddDelUndo::remove, -1, 0);
        else
            record = new ModuleRemoval (korvaleObjects, module);

        // The record's first perform deletes the module: its name is read before.
        const auto name = juce::translate ("Remove") + " " + module->name;

        if (manager->undoManager.perform (record))
            manager->undoManager.setCurrentTransactionName (name);

        return;
    }

    // A module that is just changing cabinets keeps its cables.
    if (deleteIt)
        module->DeleteJackCables (false);

    module->removeComponentListener (this);

    if (module->cabinet == this)
        module->cabinet = nullptr;

    background.removeChildComponent (module);
    bool wasHere;

    {
        const juce::ScopedLock sl (modulesLock);
        wasHere = modules.contains (module);
        modules.removeFirstMatchingValue (module);
    }

    // A module that was not in the list is left alone even with deleteIt, which also stops a
    // second removal from deleting it twice. The listener was taken off above, so the delete does
    // not call back into componentBeingDeleted.
    if (wasHere && deleteIt)
        delete module;

    if (manager != nullptr)
        manager->UpdateCabinetSizes (true);
}

void Cabinet::AlignModules (TMoveDir direction, bool newTransaction)
{
    // The record has to see the positions before the first AnimateTo, so that it can tell
    // afterwards what moved.
    auto record = std::make_unique<ModulePosition> (korvaleObjects);
    record->PrepareForMove (this);
    const int count = GetNumModules();

    if (direction == left)
    {
        // Packs the modules with one free pixel between them: widths 100, 50 and 80 land at 0, 101
        // and 152. The right-hand branch mirrors this from the background's end: at width 400 the
        // last two go to 320 and 269.
        int x = 0;

        for (int i = 0; i < count; ++i)
        {
            auto* module = GetModuleAt (i);
            AnimateTo (module, { x, 0, module->getWidth(), module->getHeight() });
            x += module->getWidth() + 1;
        }
    }
    else
    {
        int x = background.getWidth();

        for (int i = count; --i >= 0;)
        {
            auto* module = GetModuleAt (i);
            AnimateTo (module, { x - module->getWidth(), 0, module->getWidth(), module->getHeight() });
            x = x - module->getWidth() - 1;
        }
    }

    auto* manager = ManagerOf (korvaleObjects);

    if (manager != nullptr)
        manager->UpdateCabinetSizes (true);

    // When nothing moved, or there is no manager, the unique_ptr discards the record and the undo
    // history stays as it was. Otherwise release hands ownership to the undo manager.
    const int moved = record->MoveIsFinished();

    if (moved == 0 || manager == nullptr)
        return;

    const auto name = juce::translate (moved == 1 ? "Align Module" : "Align Modules");

    // Within someone else's transaction the step joins it under that transaction's name.
    if (newTransaction)
        manager->undoManager.beginNewTransaction (name);

    manager->undoManager.perform (record.release());
}

// Sends modules from..to back to their resting positions; a negative `to` means up to the last
// one. Without strict, a module standing on its resting position is skipped. With strict, one that
// is still there but animating away is also called back.
void Cabinet::ResetModules (bool strict, int from, int to)
{
    if (to < 0)
        to = GetNumModules() - 1;

    for (int i = from; i <= to; ++i)
    {
        auto* module = GetModuleAt (i);

        if (module == nullptr)
            continue;

        const juce::Rectangle<int> target (juce::jmax (0, module->originalPosition.x), module->originalPosition.y,
                                           module->getWidth(), module->getHeight());

        if (! strict && module->getPosition() == module->originalPosition)
            continue;

        if (target != EffectiveBounds (module))
            AnimateTo (module, target);
    }
}

void Cabinet::SetDropTarget (int x, DragModContainer* layer)
{
    // Resets the last pointer position, which OnModuleDrag4 compares to skip repeated events, so a
    // new drag is not mistaken for the previous one.
    dropX = juce::jmax (0, x);
    lastDragPoint = {};
    bReceivingDrop = true;
    dragLayer = layer;
}

void Cabinet::ClearDropTarget()
{
    // The layer pointer is dropped even when no drop was in progress, so it cannot outlive the
    // drag; the rest is needed just when places were being shown.
    dragLayer = nullptr;

    if (! bReceivingDrop)
        return;

    dropRects.clear();
    bReceivingDrop = false;
    lastDragRect = {};
    repaint();
    background.repaint();
}

void Cabinet::SetModLocationsForDropDest (int x, DragModContainer* layer)
{
    // The old places have to be repainted before the list is cleared, as their rectangles are lost
    // afterwards.
    for (auto& r : dropRects)
        background.repaint (r.getIntersection (background.getLocalBounds()));

    dropRects.clear();
    dropLocationX = x;

    auto land = [this] (juce::Rectangle<int> r)
    {
        dropRects.add (r);
        background.repaint (r.getIntersection (background.getLocalBounds()));
    };

    if (layer == nullptr)
    {
        land ({ x, 0, lastDragRect.getWidth(), lastDragRect.getHeight() });
        return;
    }

    // Lays out the dragged modules one behind the other and stores the places in the layer's
    // entries. Widths 60 and 40 dropped at 100 get 100 and 161 if nothing is in the way; a module
    // in the way pushes a place to one pixel past its right edge, and the following ones start
    // from there.
    for (auto& entry : layer->entries)
    {
        juce::Rectangle<int> candidate (x, 0, entry.module->getWidth(), entry.module->getHeight());

        // Past the modules where they are going: those making room have left their places.
        for (int round = 0; round <= GetNumModules(); ++round)
        {
            auto inTheWay = GetModulesInBounds (candidate, false);

            if (inTheWay.isEmpty())
                break;

            candidate.setX (EffectiveBounds (inTheWay.getLast()).getRight() + 1);
        }

        entry.target = candidate;
        land (candidate);
        x = candidate.getRight() + 1;
    }
}

// Opens room for the dragged rectangle r, with the pointer at p. It is worked out anew from the
// resting positions on each event, so shifts do not add up as the mouse moves. The hit module
// nearest the pointer becomes the pivot, the drop goes before or behind it, and neighbours slide
// right first, then left, by just the pixels missing. An unchanged rectangle and pointer return at
// once.
void Cabinet::OnModuleDrag4 (juce::Rectangle<int> r, juce::Point<int> p)
{
    const int x = juce::jmax (r.getX(), 0);
    const juce::Rectangle<int> area (x, 0, r.getWidth(), r.getHeight());

    if (area == lastDragRect && p == lastDragPoint)
        return;

    lastDragRect = area;
    lastDragPoint = p;
    const int count = GetNumModules();

    if (count == 0)
    {
        SetModLocationsForDropDest (x, dragLayer);
        return;
    }

    const auto hits = GetModulesInBounds (area, true);
    // Calls back modules shifted by the previous event. Those that still have to give way are sent
    // off again below.
    ResetModules (false, 0, -1);
    int targetX = x;

    if (! hits.isEmpty())
    {
        const int w = r.getWidth();
        const int backgroundWidth = background.getWidth();
        auto left = [this] (int i) { return GetModuleAt (i)->originalPosition.x; };
        auto right = [this] (int i) { return GetModuleAt (i)->originalPosition.x + GetModuleAt (i)->getWidth(); };

        // Free pixels right of module `from` on, up to the background's end; stops past w.
        auto roomRight = [&] (int from)
        {
            int room = 0;

            for (int i = from; i < count && room <= w; ++i)
                room += (i + 1 < count ? left (i + 1) : backgroundWidth) - right (i);

            return room;
        };

        // Free pixels left of module `from` down to the background's start, each gap less the
        // pixel that keeps neighbours apart; `end` is the last module that has to move.
        auto roomLeft = [&] (int from, int& end)
        {
            int room = 0;
            end = 0;

            for (int i = from; i >= 0; --i)
            {
                room += i > 0 ? left (i) - right (i - 1) - 1 : juce::jmax (0, left (0));

                if (room > w)
                {
                    end = i;
                    break;
                }
            }

            return room;
        };

        // The first hit whose right edge reaches the pointer is the pivot, or the last hit when
        // the pointer is beyond them all. The pointer's side of its middle then decides between
        // dropping in front and behind.
        auto* pivot = hits.getLast();

        for (auto* hit : hits)
            if (hit->originalPosition.x + hit->getWidth() >= p.x)
            {
                pivot = hit;
                break;
            }

        const int idx = IndexOf (pivot);
        const int pivotX = left (idx);
        int shiftLeft = 0, shiftRight = 0, leftStart = -1, leftEnd = 0, rightStart = -1;

        if (p.x <= pivotX + pivot->getWidth() / 2)
        {
            // In front of the pivot.
            const int gap = idx > 0 ? pivotX - right (idx - 1) : pivotX;
            int need = w + 1 + (idx > 0 ? 1 : 0) - gap;
            // The drop would end one pixel before the pivot. Say the pivot is at 200, its left
            // neighbour ends at 150 and w is 80: the gap is 50, need is 80 + 1 + 1 - 50 = 32 and
            // targetX is 119. Moving the pivot right by 32 puts it at 232 and the drop at 151 to
            // 231.
            targetX = pivotX - w - 1;

            if (need > 0)
            {
                shiftRight = juce::jmin (need, roomRight (idx));
                targetX += shiftRight;
                need -= shiftRight;
                rightStart = idx;

                if (idx > 0 && need > 0)
                {
                    shiftLeft = juce::jmin (need, roomLeft (idx - 1, leftEnd));
                    leftStart = idx - 1;
                    need -= shiftLeft;
                }

                // Both sides together are too small, so the rest goes to the right, beyond the end
                // of the background.
                if (need > 0)
                {
                    shiftRight += need;
                    targetX += need;
                }
            }
        }
        else
        {
            // Behind the pivot.
            const bool last = idx == count - 1;
            const int end = last ? backgroundWidth : left (idx + 1);
            // Room needed behind the pivot. If it ends at 200, the next module starts at 230 and w
            // is 80, need is 200 - 230 + 80 + 1 + 1 = 52. The drop sits at 201 to 281 and the next
            // module moves to 282. A last module has no neighbour to keep a pixel from, so that
            // pixel is left out.
            int need = right (idx) - end + w + 1 + (last ? 0 : 1);
            targetX = right (idx) + 1;

            if (need > 0)
            {
                if (! last)
                {
                    shiftRight = juce::jmin (need, roomRight (idx + 1));
                    need -= shiftRight;
                    rightStart = idx + 1;
                }

                if (need > 0)
                {
                    // The pivot itself moves left here, so the drop place moves with it. When the
                    // pivot is last this is the one way to gain room, and any shortage lets the
                    // drop run past the background's end.
                    shiftLeft = juce::jmin (need, roomLeft (idx, leftEnd));
                    leftStart = idx;
                    targetX -= shiftLeft;
                    need -= shiftLeft;

                    if (need > 0 && ! last)
                        shiftRight += need;
                }
            }
        }

        if (shiftLeft > 0 && leftStart >= 0)
        {
            int shift = shiftLeft;

            // Walks left, and the shift shrinks by the spare room in each gap: with a shift of 30
            // and a gap of 11, one pixel of which is kept, the next module moves 20. Restoring
            // originalPosition inside the loop matters, because left and right read it for the
            // next module.
            for (int i = leftStart; i >= leftEnd && shift >= 1; --i)
            {
                if (i < leftStart)
                    shift = juce::jmax (0, shift - (left (i + 1) - right (i) - 1));

                auto* module = GetModuleAt (i);
                const auto original = module->originalPosition;
                AnimateTo (module,
                           { juce::jmax (0, original.x - shift), original.y, module->getWidth(), module->getHeight() });
                // AnimateTo remembers the target; the drag still measures from where it stood.
                module->originalPosition = original;
            }
        }

        if (shiftRight >= 1 && rightStart >= 0)
        {
            int previousRight = -1;

            // The first module moves by the full shift and the others just as far as they are
            // pushed. If it now ends at 282, one resting at 260 goes to 283, while one resting at
            // 400 stays there.
            for (int i = rightStart; i < count; ++i)
            {
                auto* module = GetModuleAt (i);
                const auto original = module->originalPosition;
                const int newX = i == rightStart ? juce::jmax (0, original.x) + shiftRight
                                                 : juce::jmax (previousRight + 1, original.x);
                AnimateTo (module, { newX, module->getY(), module->getWidth(), module->getHeight() });
                module->originalPosition = original;
                previousRight = newX + module->getWidth();
            }
        }
    }

    // This comes after the shifts, because the drop places are checked against where the modules
    // are heading.
    SetModLocationsForDropDest (targetX, dragLayer);
}

void Cabinet::UpdateOriginalLocations()
{
    for (int i = 0; i < GetNumModules(); ++i)
        GetModuleAt (i)->SetOriginalPosition();
}

// The width needed to show the modules where they are heading, counting each at its minimum width
// rather than its current one. An empty cabinet needs just its two sides. skipDragged leaves out
// modules that are being dragged.
int Cabinet::GetMinWidth (bool skipDragged) const
{
    int right = 0;

    for (int i = 0; i < GetNumModules(); ++i)
        if (auto* module = GetModuleAt (i); module != nullptr && ! (skipDragged && module->dragging))
            right = juce::jmax (right, EffectiveBounds (module).getX() + module->getMinWidth());

    return leftWidth + rightWidth + right;
}

void Cabinet::SetWidth (int width)
{
    // resized fits the background but not the modules, so a module filling the cabinet has to be
    // given its new width here.
    if (GetNumModules() == 1)
        if (auto* only = GetModuleAt (0); only->UsesEntireCabinet())
            only->setSize (width - leftWidth - rightWidth, only->getHeight());

    setSize (width, getHeight());
}

//==============================================================================
void Cabinet::SetCaseSkin (const juce::String& name)
{
    // The side images and tiles are registered by address, so the old ones are unregistered before
    // their members are overwritten, and the new ones registered once loaded. Changing the order
    // would leave registrations for images that have been replaced.
    UnregisterSideImages();
    leftImage = CaseSkins::Side (name, false, false);
    rightImage = CaseSkins::Side (name, true, false);
    leftSelectedImage = CaseSkins::Side (name, false, true);
    rightSelectedImage = CaseSkins::Side (name, true, true);
    leftWidth = leftImage.isValid() ? leftImage.getWidth() : 0;
    rightWidth = rightImage.isValid() ? rightImage.getWidth() : 0;
    railHeight = 1;
    background.UnregisterTiles();
    background.tile = CaseSkins::BackgroundTile (name, false);
    background.selectedTile = CaseSkins::BackgroundTile (name, true);
    background.RegisterTiles();
    background.repaint();

    for (auto* image : { &leftImage, &rightImage, &leftSelectedImage, &rightSelectedImage })
        KORVGL_CREATE_IMG (korvaleObjects, image);

    // Called directly because the side widths may have changed while the cabinet's own size has
    // not, in which case JUCE would not call it.
    resized();
    repaint();
}

void Cabinet::SetSelected (bool selected)
{
    if (bSelected == selected)
        return;

    // The background paints itself from its own copy of the flag, so both have to change together
    // and both need repainting.
    bSelected = selected;
    background.bSelected = selected;
    repaint();
    background.repaint();
}

void Cabinet::resized()
{
    // Module coordinates are relative to this component, so x 0 is the first pixel right of the
    // left side. The limits keep the size from going negative when the cabinet is narrower than
    // its two sides.
    background.setBounds (leftWidth, railHeight, juce::jmax (0, getWidth() - leftWidth - rightWidth),
                          juce::jmax (0, getHeight() - 2 * railHeight));
}

void Cabinet::paint (juce::Graphics& g)
{
    const int inner = juce::jmax (0, getWidth() - leftWidth - rightWidth);
    const int strip = juce::jmin (railHeight, getHeight());
    g.setColour (juce::Colour (0xfff5f5f5));
    g.fillRect (leftWidth, 0, inner, strip);
    g.fillRect (leftWidth, getHeight() - strip, inner, strip);

    // A width of 1 or more implies a valid image, as SetCaseSkin sets 0 for a missing one. The
    // texture's starting height depends on the cabinet's y, so rows can show different parts of
    // it: at y 260 a 240 pixel tall image is anchored at 20.
    if (leftWidth >= 1)
    {
        auto& image = bSelected ? leftSelectedImage : leftImage;
        g.setTiledImageFill (image, 0, getY() % juce::jmax (1, image.getHeight()), 1.0f);
        g.fillRect (0, 0, juce::jmin (leftWidth, getWidth()), getHeight());
    }

    if (rightWidth >= 1)
    {
        auto& image = bSelected ? rightSelectedImage : rightImage;
        // When the cabinet is too narrow for both sides, the left one keeps its width and the
        // right one gets what is left, possibly nothing.
        const int w = juce::jmin (rightWidth, juce::jmax (0, getWidth() - leftWidth));
        const int x = getWidth() - w;
        g.setTiledImageFill (image, x, getY() % juce::jmax (1, image.getHeight()), 1.0f);
        g.fillRect (x, 0, w, getHeight());
    }
}

//==============================================================================
void Cabinet::mouseMove (const juce::MouseEvent& e)
{
    if (auto* manager = ManagerOf (korvaleObjects))
        manager->GetCableMgr()->HandleMouseMoveCableLogic (e);
}

void Cabinet::mouseDown (const juce::MouseEvent& e)
{
    // Starts a new gesture. A press on the background commits it to rubber-band selection, while a
    // press elsewhere leaves mouseDrag to decide from the movement.
    bCabinetDragStarted = false;
    bRubberBandShown = false;
    bRubberBandPress = background.getBounds().contains (e.getMouseDownPosition());
}

void Cabinet::mouseDrag (const juce::MouseEvent& e)
{
    auto* manager = ManagerOf (korvaleObjects);

    if (manager == nullptr || ! e.mods.isLeftButtonDown())
        return;

    // Setting the press flag keeps the gesture a rubber band for the events that follow, whatever
    // direction the mouse takes. The shown flag tells mouseUp to close the band instead of
    // treating the release as a click.
    auto band = [this, manager, &e]
    {
        bRubberBandPress = true;
        bRubberBandShown = true;
        manager->DrawSelectionRect (e);
    };

    if (bCabinetDragStarted)
    {
        if (bRubberBandPress)
            band();
        else
            manager->OnContinueDrag_Cabinet (manager->getLocalPoint (this, e.getPosition()), e);

        return;
    }

    // Movement under 2 pixels is ignored, so a slightly unsteady click still counts as a click.
    if (juce::roundToInt (e.getDistanceFromDragStart()) < 2)
        return;

    if (bRubberBandPress || e.getMouseDownX() >= leftWidth)
    {
        band();
        return;
    }

    // Reached for a press on the left side of the case. More than 4 pixels vertically starts a
    // cabinet drag, and more than 4 horizontally a rubber band; the vertical test comes first, so
    // a diagonal move drags the cabinet. Smaller movements wait for the next event.
    if (std::abs (e.getDistanceFromDragStartY()) > 4)
    {
        bCabinetDragStarted = true;

        if (manager->bAllowCabinetDrag)
        {
            if (! bSelected)
                manager->SelectCabinet (serialID, true, ! e.mods.isCommandDown(), false);

            const auto press = e.getMouseDownPosition();
            manager->OnStartDrag_Cabinet (press, manager->getLocalPoint (this, press), e);
        }
    }
    else if (std::abs (e.getDistanceFromDragStartX()) > 4)
    {
        band();
    }
}

// The release ends whichever gesture the flags record: a rubber band, a cabinet drag or, if
// neither began, a click that may select the cabinet and open the menu.
void Cabinet::mouseUp (const juce::MouseEvent& e)
{
    auto* manager = ManagerOf (korvaleObjects);

    if (manager != nullptr)
    {
        if (bRubberBandShown)
        {
            manager->HideSelectionRect (e);
        }
        else if (bCabinetDragStarted)
        {
            manager->OnEndDrag_Cabinet (manager->getLocalPoint (this, e.getPosition()), e);
        }
        else
        {
            const bool onBackground = background.getBounds().contains (e.getMouseDownPosition());

            if (manager->bAllowCabinetClickSelect)
            {
                // Without the command key a click selects this cabinet even if it was selected
                // already. With the key held it toggles: the second argument is false just when
                // the cabinet is selected and the key is down.
                const bool command = e.mods.isCommandDown();
                manager->lastClickedModuleID = 0;
                manager->lastClickPosition = {};
                manager->SelectCabinet (serialID, ! bSelected || ! command, ! command, true);
            }

            // The background's free parts open the menu whether or not clicks select the cabinet.
            const bool touchHeld = e.source.isTouch() && juce::roundToInt (e.getDistanceFromDragStart()) == 0 &&
                                   (e.eventTime - e.mouseDownTime).inMilliseconds() >= 1000;
            const bool popup = e.mods.isPopupMenu() || touchHeld;

            if (popup && manager->bAllowCabinetContextMenu && (onBackground || manager->bAllowCabinetClickSelect))
            {
                // "Remove Cabinet" deletes this cabinet inside the menu call.
                juce::Component::SafePointer<Cabinet> self (this);
                ShowContextMenu (e.getMouseDownPosition());

                // The flags reset at the end are members, so nothing below may run once the
                // cabinet is gone.
                if (self == nullptr)
                    return;
            }
        }
    }

    bCabinetDragStarted = false;
    bRubberBandPress = false;
    bRubberBandShown = false;
}

// Builds the menu, waits for the choice and carries it out before returning. Entries that change
// the rack open a named undo transaction first, so that their edits form one step.
void Cabinet::ShowContextMenu (juce::Point<int> where)
{
    auto* manager = ManagerOf (korvaleObjects);

    if (manager == nullptr)
        return;

    const bool hasModules = GetNumModules() > 0;
    juce::PopupMenu menu;
    menu.addSubMenu (TRANS ("Add Module..."), CabinetMgr::CreateModulePopupMenu (menuFirstModule));
    menu.addItem (menuAddEmptyCabinet, TRANS ("Add Empty Cabinet"));
    menu.addItem (menuSaveCabinet, TRANS ("Save Cabinet"), bModulesSelectable && hasModules);

    // Where modules cannot be selected, this entry is left out altogether, while the neighbouring
    // ones stay visible but disabled.
    if (bModulesSelectable)
        menu.addItem (menuDuplicateCabinet, TRANS ("Duplicate Cabinet"), hasModules);

    menu.addItem (menuDuplicateWithExternalCables, TRANS ("Duplicate Cabinet With External Cables"),
                  bModulesSelectable && hasModules);
    menu.addSeparator();
    // A cabinet the rack must keep (the designer's test cabinet) is never removed.
    menu.addItem (menuRemoveCabinet, TRANS ("Remove Cabinet"), bModulesSelectable && bRemovable);
    menu.addSeparator();
    // Aligning needs the host's own window; without one the entry does nothing.
    menu.addItem (menuAlignModules, TRANS ("Align Modules"));
    menu.addItem (menuSelectModulesInCabinet, TRANS ("Select All Modules In Cabinet"));
    menu.addItem (menuSelectAllModules, TRANS ("Select All Modules"));

    const auto onScreen = localPointToGlobal (where);
    auto request = DialogLayer::MakePopupMenu (menu);
    request.menuOptions = DialogLayer::AtScreenPoint (onScreen);
    const int chosen = DialogLayer::ShowModal (request).result;
    auto& undo = manager->undoManager;

    switch (chosen)
    {
        case menuAddEmptyCabinet:
        {
            undo.beginNewTransaction (TRANS ("Add Empty Cabinet"));
            // Passes the index of the first selected cabinet, or -1 when none is selected.
            auto* selected = manager->GetSelectedCabinet (0);
            manager->Add (selected != nullptr ? manager->IndexOfCabinet (selected) : -1, true);
            break;
        }

        case menuSaveCabinet:
            manager->ShowSaveCabinetDialog (this, getPosition().translated (20, 0));
            break;

        case menuDuplicateCabinet:
        case menuDuplicateWithExternalCables:
            undo.beginNewTransaction (TRANS ("Duplicate Cabinet"));
            manager->Duplicate (this, true, chosen == menuDuplicateWithExternalCables);
            break;

        case menuRemoveCabinet:
            undo.beginNewTransaction (TRANS ("Remove Cabinet"));
            // From here on no member may be used. The undo reference belongs to the manager and
            // not to this cabinet, so the transaction can still be renamed.
            manager->Remove (this, true, true); // deletes this cabinet

            // Its modules' removals named the step after themselves; it is the cabinet's.
            undo.setCurrentTransactionName (TRANS ("Remove Cabinet"));
            break;

        case menuSelectModulesInCabinet:
            manager->SelectAllModules (this);
            break;

        case menuSelectAllModules:
            manager->SelectAllModules (nullptr);
            break;

        default:
            // Module entries are numbered from menuFirstModule upwards; the offset is passed on as
            // text to say which module to add.
            if (chosen >= menuFirstModule)
                manager->AddModule (juce::String (chosen - menuFirstModule));

            break;
    }
}

void Cabinet::componentBeingDeleted (juce::Component& component)
{
    // A module deleted by its owner (the designer's own module) leaves the cabinet with it.
    const juce::ScopedLock sl (modulesLock);

    // This is called from the component's base destructor, when its Module part is already gone,
    // so nothing but the address is compared. Returning right after the removal matters, since the
    // loop must not go on over a changed array.
    for (auto* module : modules)
        if (module == &component)
        {
            modules.removeFirstMatchingValue (module);
            return;
        }
}

//==============================================================================
void Cabinet::SaveToPresetTree (juce::ValueTree& tree)
{
    tree.setProperty ("auto-align", bAutoAlign, nullptr);

    // The list may change between passes: each element is read under the lock on its own.
    for (int i = 0; i < GetNumModules(); ++i)
        if (auto* module = dynamic_cast<JavaModule*> (GetModuleAt (i));
            module != nullptr && module->ShouldSaveToPresetTree())
            SaveModuleToPresetTree (module, tree, i);
}

void Cabinet::SaveModuleToPresetTree (JavaModule* module, juce::ValueTree& parent, int index)
{
    if (module == nullptr)
        return;

    // The number in the name is the position in the list, so modules that are not saved leave
    // gaps: module_0 may be followed by module_2.
    juce::ValueTree entry ("module_" + juce::String (index));
    parent.appendChild (entry, nullptr);
    entry.setProperty ("module-type", module->ModuleClassName (false), nullptr);
    entry.setProperty ("module-id", module->moduleID.toString(), nullptr);
    entry.setProperty ("module-locationX", module->getX(), nullptr);
    entry.setProperty ("module-width", module->getWidth(), nullptr);

    if (module->CanBeMoved())
    {
        // Records size and jack layout, so that loading can show a MissingModule of the same shape
        // when the real one is unavailable.
        juce::ValueTree missingInfo ("missingInfo");
        int count = 0;
        juce::Point<int> last (-1, -1);

        for (auto& reference : module->components)
        {
            auto* strip = dynamic_cast<KorvaleMultiJack*> (reference.get());

            // Several multi-jacks in a row at the same position are written once. The comparison
            // is with the last one written, so two at the same place with another between them
            // both appear.
            if (strip == nullptr || strip->getPosition() == last)
                continue;

            juce::ValueTree jack ("Jack" + juce::String (count));
            jack.setProperty ("x", strip->getX(), nullptr);
            jack.setProperty ("y", strip->getY(), nullptr);
            jack.setProperty ("w", strip->getWidth(), nullptr);
            jack.setProperty ("h", strip->getHeight(), nullptr);
            jack.setProperty ("name", strip->name, nullptr);
            jack.setProperty ("type", strip->jackType, nullptr);
            missingInfo.appendChild (jack, nullptr);
            last = strip->getPosition();
            ++count;
        }

        missingInfo.setProperty ("NumJacks", count, nullptr);
        missingInfo.setProperty ("packageName", module->ModuleClassName (false), nullptr);
        missingInfo.setProperty ("width", module->getWidth(), nullptr);
        missingInfo.setProperty ("height", module->getHeight(), nullptr);
        entry.appendChild (missingInfo, nullptr);
    }

    // The module adds its own state to the same entry, which LoadModuleFromPresetTree later hands
    // back to it.
    module->SaveToPresetTree (entry);
}

void Cabinet::LoadFromPresetTree (const juce::ValueTree& tree)
{
    bAutoAlign = tree.getProperty ("auto-align", false);
    // Makes up for modules whose width has changed since saving. If one saved at 100 pixels now
    // loads at 120, shift becomes 20 and the next one, saved at 101, goes to 121. A narrower
    // module pulls the following ones left. Entries without a saved width, or whose load returns
    // null, add nothing.
    int shift = 0;

    for (auto child : tree)
    {
        const auto type = child.getProperty ("module-type").toString();
        const auto id = child.getProperty ("module-id").toString();
        const int x = child.getProperty ("module-locationX");
        const int savedWidth = child.getProperty ("module-width");
        WriteLogLine ("Loading Module: " + type);
        auto* module = LoadModuleFromPresetTree (child, type, id, x + shift, false);

        if (savedWidth >= 1 && module != nullptr && module->CanBeMoved() && module->getWidth() != savedWidth)
        {
            auto* javaModule = dynamic_cast<JavaModule*> (module);
            WriteLogLine ("Module " + (javaModule != nullptr ? javaModule->ModuleClassName (false) : type) +
                          " is width " + juce::String (module->getWidth()) + " but was saved as width " +
                          juce::String (savedWidth));
            shift += module->getWidth() - savedWidth;
        }
    }
}

void Cabinet::LoadFromPresetTree (const juce::ValueTree& tree, juce::StringPairArray* idTable, bool undoable)
{
    bAutoAlign = tree.getProperty ("auto-align", false);

    for (auto child : tree)
    {
        const auto type = child.getProperty ("module-type").toString();
        auto id = child.getProperty ("module-id").toString();
        const int x = child.getProperty ("module-locationX");

        // With a table, modules get fresh ids, so the same entries can be loaded next to the
        // modules they were saved from. The table maps old ids to new ones, which lets the caller
        // translate other references to them.
        if (idTable != nullptr)
        {
            const auto fresh = juce::Uuid().toString();
            idTable->set (id, fresh);
            id = fresh;
        }

        WriteLogLine ("Loading Module: " + type);
        LoadModuleFromPresetTree (child, type, id, x, undoable);
    }
}

// Returns the loaded module, or null. Null does not mean that nothing was placed: after a failed
// load a MissingModule may stand in the cabinet. A product that may not be loaded returns null
// before that, without a placeholder.
Module* Cabinet::LoadModuleFromPresetTree (juce::ValueTree& entry, juce::String type, juce::String id, int x,
                                           bool undoable)
{
    TCatItem item;
    auto& catalog = KorvaleWeb::GetInstance()->GetCatalog();
    const bool productKnown = catalog.GetItemByFullyQualifiedPackageName (type, item) >= 0;
    juce::String path;
    auto* manager = ManagerOf (korvaleObjects);

    if (productKnown)
    {
        if (! CanLoadModule (item))
        {
            WriteLogLine ("Not Allowed To load module :" + type + " ID:" + id + "\r\n");
            return nullptr;
        }

        path = item.filePath;
    }

    auto loaded = [&] (JavaModule* module)
    {
        module->SetOriginalPosition();
        WriteLogLine ("Load module success :" + type + " ID:" + id + " Build=" + juce::String (item.revisionNumber) +
                      "\r\n");
        return module;
    };

    // The patch's own input/output module is never made twice: its entry re-binds to it.
    if (auto* io = manager != nullptr ? manager->ioModule.get() : nullptr;
        io != nullptr && io->ModuleClassName (false) == type)
    {
        // The existing module takes the saved id and state. It is not added here, so the entry's x
        // has no effect.
        io->moduleID = juce::Uuid (id);
        io->LoadFromPresetTree (entry);
        return loaded (io);
    }

    if (! productKnown)
        WriteLogLine ("Cabinet::LoadModuleFromPresetTree: Could not find module in catalog -> " + type);

    JavaModule* module = nullptr;

    if (undoable && manager != nullptr)
    {
        // Performing the record creates the module in this cabinet, where it is found by the
        // record's id. The undo manager takes ownership and deletes a record whose perform fails,
        // so the record is read after success alone.
        auto* record = new ModuleAddDelUndo (korvaleObjects, type, serialID, x);

        if (manager->undoManager.perform (record))
        {
            module = dynamic_cast<JavaModule*> (GetModuleByUniqueID (record->moduleId));

            if (module != nullptr)
            {
                // The module takes the id from the entry, and the record's id has to follow, or it
                // would name a module that no longer exists. The state is copied because a
                // ValueTree shares its data, and later edits to the entry would otherwise change
                // the undo step too.
                module->moduleID = juce::Uuid (id);
                module->SetOriginalPosition();
                record->moduleId = id;
                record->state = entry.createCopy();
            }
        }
    }
    else if (! undoable && path.isNotEmpty())
    {
        // If loading the file fails, the unique_ptr deletes the half-made module and the fallback
        // below takes over.
        auto created = std::make_unique<JavaModule> (korvaleObjects);

        if (created->Load (path))
        {
            module = created.release();
            module->moduleID = juce::Uuid (id);
        }
    }

    if (module == nullptr)
    {
        // The placeholder is built from the size and jack layout saved with the entry and put at
        // the saved x without an overlap check. An entry without that information, or with
        // unusable information, leaves the place empty.
        auto missingInfo = entry.getChildWithName ("missingInfo");

        if (missingInfo.isValid())
        {
            WriteLogLine ("Missing module - but preset has missing info...showing missing module.");
            auto stand = std::make_unique<MissingModule> (korvaleObjects);
            stand->moduleID = juce::Uuid (id);

            if (stand->Initialize (missingInfo, productKnown))
            {
                stand->savedEntry = entry;
                auto* placed = stand.release();
                Add (placed, { x, 0 }, true);
                placed->SetOriginalPosition();
            }
            else
            {
                WriteLogLine ("Missing module info was bad -> deleting.");
            }
        }

        if (productKnown)
            catalog.BumpProduct (item.productID);

        WriteLogLine ("FAILED To load module :" + type + " ID:" + id + "\r\n");
        return nullptr;
    }

    // On the direct path the state is restored before Add, so the module enters the cabinet
    // already set up. On the undoable path the record has placed it already, and adding it again
    // would be redundant.
    module->LoadFromPresetTree (entry);

    if (! undoable)
        Add (module, { x, 0 }, true);

    return loaded (module);
}
