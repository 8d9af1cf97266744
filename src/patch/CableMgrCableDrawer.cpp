/*
 * Draws cables in layers stacked over the rack, each layer reading the manager's settings, hover
 * ids and cable list afresh on every paint and keeping no cable state of its own, apart from the
 * list of cables in hand. A cable plugged at both ends goes either to the main layer or to the
 * drag layer, depending on whether one of its ends sits on something being dragged. The cable held
 * by the mouse is left out of both and painted by its own layer. Signal dots are painted
 * separately and pause while modules or cabinets move.
 */
#include "CableMgrCableDrawer.h"
#include "BusManager.h"
#include "Cabinet.h"
#include "CabinetMgr.h"
#include "Cable.h"
#include "CableMgr.h"
#include "KorvaleJack.h"
#include "KorvaleMultiJack.h"
#include "modules/Module.h"

namespace
{
bool RackDragging (const CableMgr& manager)
{
    auto* rack = manager.cabinetManager;
    return rack != nullptr && (rack->bModuleDragActive || rack->bCabinetDragActive);
}

/** The jack's module rides in the module drag layer, or its cabinet in the cabinet drag layer. */
bool IsInDraggedSet (CabinetMgr* rack, KorvaleJack* jack)
{
    auto* module = jack->module.get();

    // Without a rack or a module the jack counts as not dragged, which leaves its cable to the
    // main layer.
    if (rack == nullptr || module == nullptr)
        return false;

    for (auto& entry : rack->GetModuleDragLayer().entries)
        if (entry.module == module)
            return true;

    // Reached only when the module itself is not dragged; it may still ride along inside a dragged
    // cabinet.
    auto* cabinet = module->GetCabinet();
    return cabinet != nullptr && rack->GetDraggedCabinets().contains (cabinet);
}
} // namespace

CableMgrCableDrawer::CableMgrCableDrawer (CableMgr* manager, bool dragLayer)
    : cableMgr (manager), bDragLayer (dragLayer)
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
}

bool CableMgrCableDrawer::PaintsCable (Cable* cable) const
{
    if (cable == nullptr || cable == cableMgr->GetDraggedCable())
        return false;

    auto* first = cable->getJack1 (false);
    auto* second = cable->getJack2 (false);

    if (first == nullptr || second == nullptr)
        return true;

    auto* rack = cableMgr->cabinetManager;
    // One dragged end is enough. A cable from a dragged module to a resting one gives true, so the
    // layer with bDragLayer set paints it and the main layer skips it.
    const bool dragged = IsInDraggedSet (rack, first) || IsInDraggedSet (rack, second);
    return dragged == bDragLayer;
}

void CableMgrCableDrawer::paintlayer (juce::Graphics& g, Module* module, PaintCableMode mode, float alpha)
{
    auto* dragged = cableMgr->GetDraggedCable();

    if (mode == kPaintModuleCables)
    {
        // A null module paints nothing, and a module is painted only by the layer matching its
        // dragging flag, so the two layers do not both draw its cables.
        if (module == nullptr || module->dragging != bDragLayer)
            return;

        // A cable between two jacks of the module is painted twice, as the jack list has it twice.
        juce::Array<Cable*> found;

        for (auto* jack : module->jacks)
            if (auto* cable = jack->GetCable())
                found.add (cable);

        for (auto* cable : found)
            if (cable != dragged)
                cable->mypaint (g, alpha);

        return;
    }

    // Both remaining modes end up here and ignore the module argument; PaintsCable does the
    // sorting between layers.
    for (int i = 0; i < cableMgr->GetNumCables(); ++i)
        if (auto* cable = cableMgr->GetCable (i); PaintsCable (cable))
            cable->mypaint (g, alpha);
}

void CableMgrCableDrawer::paint (juce::Graphics& g)
{
    auto& manager = *cableMgr;
    const auto& s = manager.settings;
    // With transparency switched off alpha is 0, which below means that the faint cables are not
    // painted at all, not that they are opaque.
    const float alpha = manager.bTransparent ? manager.transparency : 0.0f;
    auto* hoveredJack = manager.hoveredJackID != 0 ? manager.FindJack (manager.hoveredJackID) : nullptr;
    const bool transparentLevel = s.transparencyLevel != 0.0f && manager.bTransparent;

    auto paintOpaque = [this, &g] (KorvaleJack* jack)
    {
        if (auto* cable = jack != nullptr ? jack->GetCable() : nullptr; PaintsCable (cable))
            cable->mypaint (g, 1.0f);
    };

    if (s.bCablesOnlyAtHoveredJack && hoveredJack == nullptr)
    {
        // Only the bus discs.
    }
    else if (s.bTransButCurJack)
    {
        if (alpha != 0.0f)
            paintlayer (g, nullptr, kPaintEveryCable, alpha);

        // Painted after the faint pass so that the hovered cable lies on top: at alpha 0.3 all
        // cables appear at 0.3 and this one again at 1.0. At alpha 1.0 the first pass has already
        // drawn it fully.
        if (alpha != 1.0f && hoveredJack != nullptr)
        {
            auto* strip = dynamic_cast<KorvaleMultiJack*> (hoveredJack->getParentComponent());

            // Hovering one jack of a strip that is not open brings out the cables of all its
            // jacks; in an open strip, or for a jack outside any strip, only the hovered jack's
            // cable.
            if (strip != nullptr && ! strip->bOpen)
            {
                for (int i = 0; i < strip->GetNumJacks(); ++i)
                    paintOpaque (strip->GetJack (i));
            }
            else
            {
                paintOpaque (hoveredJack);
            }
        }
    }
    else if (s.bTransButCurModule)
    {
        Module* hovered = nullptr;

        if (auto* rack = manager.cabinetManager; rack != nullptr && manager.hoveredModuleID != 0)
            for (auto* module : rack->modules)
                if (module->serialID == manager.hoveredModuleID)
                {
                    hovered = module;
                    break;
                }

        // When no module is hovered this is null and paintlayer returns at once, leaving just the
        // faint pass below.
        paintlayer (g, hovered, kPaintModuleCables, 1.0f);

        if (transparentLevel)
            paintlayer (g, nullptr, kPaintAllCables, alpha);
    }
    else if (transparentLevel)
    {
        paintlayer (g, nullptr, kPaintEveryCable, alpha);
    }

    // No branch above returns early, so the discs are painted whichever cable setting applies.
    if (auto* rack = manager.cabinetManager)
        for (auto& reference : rack->GetBusManager().GetAllBusJacks())
            if (auto* strip = reference.get(); strip != nullptr && strip->isShowing())
                strip->PaintBusAssignment (g);
}

void CableMgrCableDrawer::InvalidateRect (juce::Rectangle<int> area)
{
    repaint (area);
}

//==============================================================================
DragCableDrawer::DragCableDrawer()
{
    setInterceptsMouseClicks (false, false);
    setOpaque (false);
}

void DragCableDrawer::AddCable (Cable* cable)
{
    if (cable != nullptr)
        cables.addIfNotAlreadyThere (cable);

    repaint();
}

void DragCableDrawer::paint (juce::Graphics& g)
{
    // The list holds weak references, so a cable deleted while in hand is skipped here.
    for (auto& reference : cables)
        if (auto* cable = reference.get())
        {
            g.setColour (juce::Colours::black);
            cable->paintPlugEnds (g, true, true, false);
            cable->mypaint (g, 1.0f);
        }
}

//==============================================================================
CableMgrSignalDrawer::CableMgrSignalDrawer (CableMgr* manager) : cableMgr (manager)
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
}

void CableMgrSignalDrawer::paint (juce::Graphics& g)
{
    const auto& s = cableMgr->settings;

    if (RackDragging (*cableMgr) || ! s.bSignalDots)
        return;

    // An id of 0 means that no jack is hovered; the lookup also covers an id whose jack is no
    // longer registered.
    if (s.bCablesOnlyAtHoveredJack &&
        (cableMgr->hoveredJackID == 0 || cableMgr->FindJack (cableMgr->hoveredJackID) == nullptr))
        return;

    for (int i = 0; i < cableMgr->GetNumCables(); ++i)
        cableMgr->GetCable (i)->paintSignal (g);
}
