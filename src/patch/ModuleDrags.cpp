// The cabinet manager's module drags: lifting the selected modules into the drag layer,
// choosing the drop cabinet as the layer moves, and the drop with its undo step.
#include "Cabinet.h"
#include "CabinetMgr.h"
#include "modules/Module.h"

namespace
{
/** A layer this close to a cabinet's inner top snaps to it. */
constexpr int snapDistance = 20;
} // namespace

juce::Rectangle<int> CabinetMgr::BoundsInManager (Cabinet* cabinet)
{
    return getLocalArea (cabinet->getParentComponent(), cabinet->getBounds());
}

Cabinet* CabinetMgr::ReferenceCabinet() const
{
    return GetCabinetAt (0);
}

// Picks the movable cabinet with the largest vertical overlap with the area; a tie keeps the
// earlier one. Starting at -1 lets the first movable cabinet win with no overlap at all. For
// cabinets 300 high at y 0 and 300, an area 300 high at y 200 overlaps by 100 and 200, so the
// second is chosen. A null answer with bAllowNewCabinetOnDrop set asks the caller for a new
// cabinet.
Cabinet* CabinetMgr::GetClosestCabinetForDrag (juce::Rectangle<int> area)
{
    Cabinet* best = nullptr;
    int bestOverlap = -1;
    const int count = GetNumCabinets();

    for (int i = 0; i < count; ++i)
    {
        auto* cabinet = GetCabinetAt (i);

        if (! cabinet->bModulesMovable)
            continue;

        const auto bounds = BoundsInManager (cabinet);
        int overlap = 0;

        // Tests the cabinet against the manager's width, not against the area: the horizontal
        // place of the drag has no part in the choice.
        if (juce::jmin (bounds.getRight(), getWidth()) >= juce::jmax (bounds.getX(), 0))
            overlap = juce::jmax (0, juce::jmin (bounds.getBottom(), area.getBottom()) -
                                         juce::jmax (bounds.getY(), area.getY()));

        if (overlap > bestOverlap)
        {
            best = cabinet;
            bestOverlap = overlap;
        }

        // Mostly below the last cabinet: a drop there makes a cabinet of its own.
        if (i == count - 1 && area.getY() > bounds.getY() && overlap < bounds.getHeight() / 3)
            best = nullptr;
    }

    if (best == nullptr && ! bAllowNewCabinetOnDrop)
        return GetCabinetAt (0);

    return best;
}

void CabinetMgr::HideNewCabinetOutline()
{
    // The old rectangles must be repainted before the list is cleared, or their outline would stay
    // on screen.
    for (auto& r : newCabinetOutline)
        repaint (r);

    bShowNewCabinetOutline = false;
    newCabinetOutline.clear();
}

//==============================================================================
void CabinetMgr::OnStartDrag_Module (Module* grabbed, juce::Point<int> grabPoint, juce::Point<int> mousePoint)
{
    bModuleDragActive = true;

    for (int i = 0; i < GetNumCabinets(); ++i)
        GetCabinetAt (i)->UpdateOriginalLocations();

    // Notes each movable module's cabinet and x while all still stand in their cabinets;
    // MoveIsFinished compares against these after the drop, so this has to come before the lifting
    // below.
    currentModuleMove.PrepareForMove (nullptr);

    // The cached cables would stay on screen while the drag hides them.
    if (cableMgr->settings.bHideCablesDuringModuleDrag)
        cableMgr->EnableCableDrawingCacheMode (false);

    cableMgr->UpdateOtherCablesIfNecessary (true, false);

    auto& layer = moduleDragLayer;
    layer.entries.clear();
    layer.targetCabinet = nullptr;
    // Brought to zero size because the lifting loop grows the width from here and takes the height
    // from the first module.
    layer.setBounds (layer.getX(), layer.getY(), 0, 0);
    addAndMakeVisible (layer);
    layer.toFront (false);

    for (int c = 0; c < GetNumCabinets(); ++c)
    {
        auto* cabinet = GetCabinetAt (c);

        if (! cabinet->bModulesMovable)
            continue;

        // Lifting takes modules out of the list: walk a copy.
        juce::Array<Module*> inCabinet;

        for (int m = 0; m < cabinet->GetNumModules(); ++m)
            inCabinet.add (cabinet->GetModuleAt (m));

        for (auto* module : inCabinet)
            module->SetOriginalPosition();

        for (auto* module : inCabinet)
        {
            if (! selectedModuleIDs.contains (module->serialID) || module->UsesEntireCabinet())
                continue;

            layer.entries.add ({ cabinet, module, {} });

            // The start cabinet and position are taken once, and before the module is moved into
            // the layer: originalPosition is where OnEndDrag_Module puts it back if no cabinet
            // takes the drop.
            if (! module->dragging)
            {
                module->dragStartCabinet = cabinet;
                module->setVisible (false);
                module->dragging = true;
                module->originalPosition = module->getPosition();
            }

            // Modules line up in the layer with one pixel between them: widths 100 and 50 give a
            // layer 151 wide, with the second at x 101. The height is that of the first module
            // lifted.
            const int previousWidth = layer.getWidth();
            const bool firstOne = layer.entries.size() == 1;
            layer.setSize (previousWidth + module->getWidth() + (firstOne ? 0 : 1),
                           layer.getHeight() > 0 ? layer.getHeight() : module->getHeight());
            cabinet->Remove (module, false, false);
            module->setVisible (true);
            layer.addAndMakeVisible (module);
            module->setTopLeftPosition (firstOne ? 0 : previousWidth + 1, 0);

            // The grab point comes relative to the grabbed module; adding the module's x in the
            // layer makes it relative to the layer. Grabbed 10 pixels into the module at x 101,
            // the offset is 111.
            if (module == grabbed)
                grabPoint.x += module->getX();
        }
    }

    if (layer.entries.isEmpty())
    {
        bModuleDragActive = false;
        removeChildComponent (&layer);
        cableMgr->EnableCableDrawingCacheMode (true);
        lastModuleDragPoint = mousePoint;
        return;
    }

    beginDragAutoRepeat (50);
    startTimer (50);
    layer.grabOffset = grabPoint;
    cableMgr->SetDragMode (true, &layer);
    // A point no mouse gives, so that the call below is not dropped as a repeat and places the
    // layer at once.
    lastModuleDragPoint = { std::numeric_limits<int>::min(), 0 };
    OnContinueDrag_Module (mousePoint);
    lastModuleDragPoint = mousePoint;
}

void CabinetMgr::OnContinueDrag_Module (juce::Point<int> p)
{
    if (p == lastModuleDragPoint)
        return;

    lastModuleDragPoint = p;
    auto& layer = moduleDragLayer;

    if (layer.entries.isEmpty())
        return;

    const juce::Point<int> mouse (juce::jmax (0, p.x), juce::jmax (0, p.y));
    auto wanted = layer.getBounds().withPosition (mouse - layer.grabOffset);
    auto* drop = GetClosestCabinetForDrag (wanted);

    if (drop != nullptr)
    {
        HideNewCabinetOutline();
        // The background's corner marks the inner top left. With it at y 30, a layer at 45 snaps
        // to 30 and one at 50 stays, since 20 is no longer less than snapDistance.
        const auto inner = getLocalPoint (&drop->GetBackground(), juce::Point<int>());

        if (std::abs (wanted.getY() - inner.y) < snapDistance)
            wanted.setY (inner.y);

        // Limits x on the right: with width 1000, leftWidth 20 and a layer of 151 the largest x is
        // 829. The left limit is applied last, so a layer too wide for the cabinet starts at
        // inner.x.
        const int rightmost = drop->getWidth() - drop->leftWidth - wanted.getWidth();
        wanted.setX (juce::jmax (inner.x, juce::jmin (wanted.getX(), rightmost)));
    }
    else if (bAllowNewCabinetOnDrop)
    {
        // The outline of the cabinet a drop here would make, under the last one.
        auto* reference = ReferenceCabinet();
        const int side = reference != nullptr ? reference->leftWidth : 0;
        const int width = reference != nullptr ? reference->getWidth() : 0;
        // With width 1000, side 20 and a layer of 151 this limits x to 0..809 and then shifts it
        // to 20..829. The inner jmax keeps the upper limit from falling below the lower one when
        // the layer is wider than the room.
        int x = juce::jlimit (0, juce::jmax (0, width - wanted.getWidth() - 2 * side), wanted.getX()) + side;
        wanted.setX (x);
        HideNewCabinetOutline();
        bShowNewCabinetOutline = true;

        for (auto& entry : layer.entries)
        {
            // Here the targets are in the manager's coordinates, side included; OnEndDrag_Module
            // takes the side off again before it adds the modules to the new cabinet.
            entry.target = { x, contentHeight + 1, entry.module->getWidth(), entry.module->getHeight() };
            newCabinetOutline.add (entry.target);
            repaint (entry.target);
            x += entry.module->getWidth() + 1;
        }
    }

    layer.setTopLeftPosition (juce::jlimit (0, getWidth(), wanted.getX()), wanted.getY());

    auto* previous = layer.targetCabinet;

    // The cabinet the layer has just left gives up its drop state before another takes the layer;
    // this also runs when drop is null.
    if (previous != nullptr && previous != drop)
    {
        previous->ResetModules (false, 0, -1);
        previous->ClearDropTarget();
    }

    if (drop != nullptr)
    {
        auto& background = drop->GetBackground();
        const auto inBackground = background.getLocalArea (this, layer.getBounds());

        if (drop != previous)
            drop->SetDropTarget (inBackground.getX(), &layer);

        drop->OnModuleDrag4 (inBackground, background.getLocalPoint (this, p));
    }

    layer.targetCabinet = drop;
    cableMgr->UpdateOtherCablesIfNecessary (false, false);
}

void CabinetMgr::OnEndDrag_Module (juce::Point<int> p)
{
    bModuleDragActive = false;
    beginDragAutoRepeat (0);
    stopTimer();

    auto& layer = moduleDragLayer;
    Cabinet* drop = nullptr;
    bool madeCabinet = false;

    if (! layer.entries.isEmpty())
    {
        // The drop is worked out afresh from the release point, which can differ from that of the
        // last drag call.
        auto area = layer.getBounds().withPosition (p - layer.grabOffset);
        drop = GetClosestCabinetForDrag (area);

        if (drop != nullptr)
        {
            const auto cabinetArea = BoundsInManager (drop);

            if (std::abs (area.getY() - (cabinetArea.getY() + drop->railHeight)) < snapDistance)
                area.setY (cabinetArea.getY() + drop->railHeight);

            area.setX (juce::jmax (cabinetArea.getX() + drop->leftWidth, area.getX()));
            layer.setTopLeftPosition (juce::jlimit (0, getWidth(), area.getX()), area.getY());

            // The landing places belong to the cabinet under the drop.
            if (drop != layer.targetCabinet)
            {
                if (layer.targetCabinet != nullptr)
                {
                    layer.targetCabinet->ResetModules (false, 0, -1);
                    layer.targetCabinet->ClearDropTarget();
                }

                auto& background = drop->GetBackground();
                const auto inBackground = background.getLocalArea (this, layer.getBounds());
                drop->SetDropTarget (inBackground.getX(), &layer);
                drop->OnModuleDrag4 (inBackground, background.getLocalPoint (this, p));
                layer.targetCabinet = drop;
            }
        }
        else
        {
            // Begun before Add, and AddAnyModuleMoveUndos is later told not to begin another, so
            // the module moves become part of this same undo step.
            undoManager.beginNewTransaction ("Add Cabinet");
            drop = Add (-1, true);
            madeCabinet = true;
            auto* reference = ReferenceCabinet();
            const int side = reference != nullptr ? reference->leftWidth : 0;

            for (auto& entry : layer.entries)
                entry.target.translate (-side, 0);

            layer.setTopLeftPosition (juce::jlimit (0, getWidth(), layer.entries.getReference (0).target.getX()),
                                      layer.getY());
        }
    }

    auto land = [] (Module* module)
    {
        module->dragging = false;
        module->dragStartCabinet = nullptr;
        module->setVisible (true);
    };

    if (drop == nullptr)
    {
        for (int i = layer.entries.size(); --i >= 0;)
        {
            auto& entry = layer.entries.getReference (i);
            land (entry.module);
            entry.sourceCabinet->Add (entry.module, entry.module->originalPosition, true);
        }
    }
    else
    {
        juce::Array<Cabinet*> toAlign;

        for (auto& entry : layer.entries)
        {
            if (entry.sourceCabinet->bAutoAlign)
                toAlign.add (entry.sourceCabinet);

            land (entry.module);
            drop->Add (entry.module, { juce::jmax (0, entry.target.getX()), 0 }, true);
        }

        // Aligning waits until all modules have landed, as a source cabinet can also be the drop
        // cabinet or the source of further lifted modules.
        for (auto* cabinet : toAlign)
            cabinet->AlignModules (Cabinet::left, false);

        SelectCabinet (drop->serialID, true, true, false);
    }

    layer.entries.clear();

    if (drop != nullptr)
        drop->ClearDropTarget();

    layer.targetCabinet = nullptr;
    cableMgr->SetDragMode (false, &layer);

    // The final x values have to be settled before AddAnyModuleMoveUndos below compares them with
    // the start: aligned later, the record would hold places the modules no longer have.
    if (drop != nullptr && drop->bAutoAlign)
        drop->AlignModules (Cabinet::left, true);

    for (int i = 0; i < GetNumCabinets(); ++i)
        GetCabinetAt (i)->UpdateOriginalLocations();

    UpdateCabinetSizes (true);
    cableMgr->UpdateOtherCablesIfNecessary (false, true);
    AddAnyModuleMoveUndos (! madeCabinet);
    HideNewCabinetOutline();
    removeChildComponent (&layer);
    cableMgr->EnableCableDrawingCacheMode (true);
}

void CabinetMgr::AddAnyModuleMoveUndos (bool newTransaction)
{
    // Fills currentModuleMove with what changed; a drop back on the same spot gives 0 and leaves
    // no undo step.
    const int moved = currentModuleMove.MoveIsFinished();

    if (moved == 0)
        return;

    if (newTransaction)
        undoManager.beginNewTransaction (juce::translate (moved == 1 ? "Move Module" : "Move Modules"));

    undoManager.perform (new ModulePosition (currentModuleMove));
}

//==============================================================================
int CabinetMgr::CabinetDropSlot (juce::Point<int> p)
{
    // The leading edge of the layer decides: its top going up, its bottom going down.
    const int layerHeight = cabinetDragLayer.getHeight();
    // Example: pressed at y 500, grab offset 10, railHeight 20, layer 300 high. Moved up to 450
    // the reference is 420; moved down to 600 it is 870. Over resting cabinets of 300 each, the
    // first gives slot 1 and the second slot 2.
    const int reference =
        (p.y <= cabinetPressPoint.y ? p.y - cabinetGrabPoint.y : p.y + layerHeight - cabinetGrabPoint.y) - railHeight;
    int slot = 0, total = 0;

    for (int i = 0; i < GetNumCabinets(); ++i)
    {
        auto* cabinet = GetCabinetAt (i);

        if (draggedCabinets.contains (cabinet))
            continue;

        total += cabinet->getHeight();

        if (total > reference)
            break;

        ++slot;
    }

    return slot;
}

// Restacks the resting cabinets from the top and leaves the gap above the one at the slot: heights
// of 300, slot 1 and gap 300 put them at 0, 600 and 900. A slot past the last one leaves no gap,
// as the room below is free.
void CabinetMgr::StackCabinetsAroundGap (int slot, int gap)
{
    int y = 0, index = 0;

    for (int i = 0; i < GetNumCabinets(); ++i)
    {
        auto* cabinet = GetCabinetAt (i);

        if (draggedCabinets.contains (cabinet))
            continue;

        if (index++ == slot)
            y += gap;

        cabinet->setTopLeftPosition (0, y);
        y += cabinet->getHeight();
    }
}

void CabinetMgr::OnStartDrag_Cabinet (juce::Point<int> grabPoint, juce::Point<int> mousePoint,
                                      const juce::MouseEvent& e)
{
    currentCabinetMove.PrepareForMove();
    cableMgr->UpdateOtherCablesIfNecessary (true, false);
    bCabinetDragActive = true;
    cabinetGrabPoint = grabPoint;
    cabinetPressPoint = mousePoint;

    draggedCabinets.clear();
    cabinetDragLayer.setBounds (cabinetDragLayer.getX(), cabinetDragLayer.getY(), 0, 0);
    addAndMakeVisible (cabinetDragLayer);
    cableMgr->SetDragMode (true, &cabinetDragLayer);
    beginDragAutoRepeat (50);
    startTimer (50);

    for (auto id : selectedCabinetIDs)
        if (auto* cabinet = GetCabinet (id))
            draggedCabinets.add (cabinet);

    // The selection has its own order; sorting by y stacks the layer as the cabinets stood, and
    // the drop keeps that order.
    std::stable_sort (draggedCabinets.begin(), draggedCabinets.end(),
                      [] (Cabinet* a, Cabinet* b) { return a->getY() < b->getY(); });

    for (auto* cabinet : draggedCabinets)
    {
        const int top = cabinetDragLayer.getHeight();
        cabinetDragLayer.setSize (cabinetDragLayer.getWidth() > 0 ? cabinetDragLayer.getWidth() : cabinet->getWidth(),
                                  top + cabinet->getHeight());
        cabinetDragLayer.addAndMakeVisible (cabinet);
        cabinet->setTopLeftPosition (0, top);
    }

    OnContinueDrag_Cabinet (mousePoint, e);
}

void CabinetMgr::OnContinueDrag_Cabinet (juce::Point<int> p, const juce::MouseEvent&)
{
    if (! bCabinetDragActive)
        return;

    cabinetDragLayer.setTopLeftPosition (0, juce::jmax (p.y - cabinetGrabPoint.y, 0));
    StackCabinetsAroundGap (CabinetDropSlot (p), cabinetDragLayer.getHeight());
    cableMgr->UpdateOtherCablesIfNecessary (false, true);
}

void CabinetMgr::OnEndDrag_Cabinet (juce::Point<int> p, const juce::MouseEvent&)
{
    if (! bCabinetDragActive)
        return;

    beginDragAutoRepeat (0);
    stopTimer();
    // Worked out before draggedCabinets is cleared, since the slot skips what that list holds.
    const int slot = CabinetDropSlot (p);
    auto dropped = draggedCabinets;

    // All dragged cabinets leave the list before the first is put back, so that slot + i counts
    // from the resting ones alone: two cabinets at slot 1 go to 1 and 2.
    for (auto* cabinet : dropped)
    {
        cabinetDragLayer.removeChildComponent (cabinet);
        Remove (cabinet, false, false);
    }

    // In their order from the top: each goes below the one dropped before it, and is selected
    // alone as it lands.
    for (int i = 0; i < dropped.size(); ++i)
    {
        auto* cabinet = dropped.getUnchecked (i);
        Add (cabinet, juce::jmin (slot + i, GetNumCabinets()), false);
        cabinet->toBack();
    }

    draggedCabinets.clear();
    cableMgr->SetDragMode (false, &cabinetDragLayer);
    bCabinetDragActive = false;
    UpdateCabinetSizes (true);
    cableMgr->UpdateOtherCablesIfNecessary (false, true);
    cableMgr->toFront (false);

    if (currentCabinetMove.MoveIsFinished() > 0)
    {
        undoManager.beginNewTransaction (juce::translate (dropped.size() == 1 ? "Move Cabinet" : "Move Cabinets"));
        undoManager.perform (new CabinetPosition (currentCabinetMove));
    }

    cabinetDragLayer.setBounds (cabinetDragLayer.getX(), cabinetDragLayer.getY(), 0, 0);
    removeChildComponent (&cabinetDragLayer);
}
