/*
 * Keeps the list that links controller sources (performance controls, parameter indexes and key
 * codes) to controls on modules, and turns incoming performance values into control changes. In
 * normal mode a value is looked up by source name, shaped by the mapping's curve, scaled to its
 * range and sent to the control. In learn mode SetLearnControl first stores a target, and the next
 * performance control to report a value is mapped to it. The object is its own lock, which public
 * methods take before touching the list; JUCE's lock is re-entrant, so they may call each other
 * while holding it. List edits schedule an asynchronous update rather than notifying directly.
 */
#include "ControlMappingManager.h"
#include "components/KorvaleToggle.h"
#include "core/KorvaleObjects.h"
#include "modules/Module.h"
#include "modules/PerformPanelModule.h"
#include "patch/CabinetMgr.h"
#include "patch/MappingUndo.h"

ControlMappingManager::ControlMappingManager (KorvaleObjects* objectsToUse) : objects (objectsToUse) {}

ControlMappingManager::~ControlMappingManager()
{
    // A pending callback must be cancelled first, or it could arrive while the object is being
    // torn down.
    cancelPendingUpdate();

    for (int i = mappings.size(); --i >= 0;)
        mappings.remove (i);
}

PerformPanelModule* ControlMappingManager::GetPerformPanel() const
{
    if (objects != nullptr && objects->cabinetMgr != nullptr)
        return objects->cabinetMgr->performPanel.get();

    return nullptr;
}

juce::UndoManager* ControlMappingManager::GetUndoManager() const
{
    if (objects != nullptr && objects->cabinetMgr != nullptr)
        return &objects->cabinetMgr->undoManager;

    return nullptr;
}

// Registers an edit that the caller carries out itself, passing a copy of the mapping data so that
// the undo step doesn't depend on the mapping object surviving.
void ControlMappingManager::RecordDone (int kind, const KorvaleMapping::MapData& data)
{
    auto* undoManager = GetUndoManager();

    // Edits made while a step is undone or redone belong to that step already.
    if (undoManager == nullptr || undoManager->isPerformingUndoRedo())
        return;

    undoManager->perform (new ControllerMappingUndo (objects, data, nullptr, kind, true));
}

_controlID ControlMappingManager::DescribeControl (KorvaleComponent* control)
{
    _controlID id;

    if (control == nullptr)
        return id;

    if (auto* module = control->module.get())
    {
        id.moduleID = module->serialID;
        id.moduleUUID = module->moduleID.toString();
    }

    id.controlName = control->name;
    id.controlID = control->serialID;
    return id;
}

// Matches on the target side only, whatever kind of source the mapping has, and returns -1 if
// there is none. It takes no lock, so callers must already hold it, and the index is valid only
// until the list changes.
int ControlMappingManager::FirstMappingOf (juce::uint32 moduleSerialId, const juce::String& controlName)
{
    for (int i = 0; i < mappings.size(); ++i)
        if (mappings[i]->ModuleID() == moduleSerialId && mappings[i]->mapData.target.controlName == controlName)
            return i;

    return -1;
}

int ControlMappingManager::FirstMappingOf (KorvaleComponent* control)
{
    auto* module = control != nullptr ? control->module.get() : nullptr;

    if (module == nullptr)
        return -1;

    return FirstMappingOf (module->serialID, control->name);
}

// Shared removal step for the learn and unlearn methods, which hold the lock when they call it.
// References into the mapping's data are dead afterwards, so callers copy what they still need.
void ControlMappingManager::RemoveAt (int index, bool undoable)
{
    if (auto* mapping = mappings[index])
    {
        // The undo record has to be made before the removal, because it reads the data of the
        // mapping about to go.
        if (undoable)
            RecordDone (ControllerMappingUndo::remove, mapping->mapData);

        mappings.remove (index);
        triggerAsyncUpdate();
    }
}

//==============================================================================
void ControlMappingManager::AddMapping (const KorvaleMapping::MapData* data)
{
    if (data == nullptr)
        return;

    const juce::ScopedLock sl (*this);
    auto* mapping = new KorvaleMapping (objects);
    mapping->mapData = *data;
    mappings.add (mapping);
    triggerAsyncUpdate();
}

// Replaces the data of the last mapping in the list whose target has the same controlID. With no
// match the list stays as it is and no update is scheduled. Nothing is recorded for undo here, nor
// in AddMapping or RemoveMapping.
void ControlMappingManager::UpdateMapping (const KorvaleMapping::MapData* data)
{
    if (data == nullptr)
        return;

    const juce::ScopedLock sl (*this);

    for (int i = mappings.size(); --i >= 0;)
    {
        if (mappings[i]->mapData.target.controlID == data->target.controlID)
        {
            mappings[i]->mapData = *data;
            triggerAsyncUpdate();
            return;
        }
    }
}

// Finds the entry by its source: the type must agree, then the one field that identifies a source
// of that type. The search runs from the end and removes at most one entry; an unknown type
// matches nothing.
void ControlMappingManager::RemoveMapping (const KorvaleMapping::MapData* data)
{
    if (data == nullptr)
        return;

    const juce::ScopedLock sl (*this);

    for (int i = mappings.size(); --i >= 0;)
    {
        const auto& m = mappings[i]->mapData;

        if (m.controlType != data->controlType)
            continue;

        bool same = false;

        switch (data->controlType)
        {
            case kMapTypePerform:
                same = m.perfControllerName == data->perfControllerName;
                break;
            case kMapTypeParam:
                same = m.autoParamIndex == data->autoParamIndex;
                break;
            case kMapTypeKeyboard:
                same = m.keycode == data->keycode;
                break;
            default:
                break;
        }

        if (same)
        {
            mappings.remove (i);
            break;
        }
    }

    triggerAsyncUpdate();
}

//==============================================================================
void ControlMappingManager::Drive (KorvaleMapping& mapping, KorvaleComponent& control, double level)
{
    // Maps a level of 0 to 1 onto the mapping's range, which may be inverted: with min 0.8 and max
    // 0.2, a level of 0.25 gives 0.8 - 0.6 * 0.25 = 0.65.
    const double lo = mapping.mapData.target.controller_min;
    const double hi = mapping.mapData.target.controller_max;
    const double out = hi >= lo ? lo + (hi - lo) * level : lo - (lo - hi) * level;
    control.thread_safe_SetComponentNormalizedValue (out, true, true, true);
}

// Outside learn mode, returns whether any mapping uses this name, even if its control can't be
// found at present. In learn mode, returns whether the stored target is now mapped to this name.
bool ControlMappingManager::OnSoftwarePerformanceControl (const juce::String& name, double value)
{
    const juce::ScopedLock sl (*this);

    if (! learnMode)
    {
        bool found = false;

        // There is no early exit, since one performance control may drive several targets.
        for (int i = 0; i < mappings.size(); ++i)
        {
            auto& mapping = *mappings[i];

            if (mapping.mapData.controlType != kMapTypePerform || mapping.mapData.perfControllerName != name)
                continue;

            found = true;
            auto* control = mapping.GetKorvaleComponent();

            if (control == nullptr)
                continue;

            // A positive curve lifts the middle of the travel and a negative one lowers it, while
            // 0 and 1 stay put. With k = 1 an input of 0.25 becomes 0.5; with k = -1 an input of
            // 0.5 becomes 0.25.
            const double k = mapping.mapData.target.curve;
            double x = value;

            if (value != 0.0 && k > 0.0)
                x = std::pow (value, 1.0 / (1.0 + k));
            else if (value != 0.0 && k < 0.0)
                x = std::pow (value, 1.0 - k);

            auto* toggle = dynamic_cast<KorvaleToggle*> (control->component);

            if (toggle != nullptr && ! toggle->IsInRadioGroup())
            {
                // A plain toggle flips on each rise of its input to one half or more.
                const bool rising = x >= 0.5 && mapping.lastControllerValue < 0.5;
                // Stored even when nothing flips, so the input must fall below one half before it
                // can flip the toggle again: 0.3, 0.6, 0.9 flips once, at 0.6.
                mapping.lastControllerValue = x;

                if (! rising)
                    continue;

                // From here x is the toggle's new state rather than the input, and it still passes
                // through the mapping's range in Drive.
                x = toggle->getToggleState() ? 0.0 : 1.0;
            }

            Drive (mapping, *control, x);
        }

        return found;
    }

    // A zero moduleID means that no target has been chosen since learn mode was switched on.
    if (learnTarget.moduleID == 0)
        return false;

    const int first = FirstMappingOf (learnTarget.moduleID, learnTarget.controlName);
    // Repeated values from the same source, as when a knob keeps turning, must not replace the
    // mapping or add undo steps each time.
    const bool alreadyMapped = first >= 0 && mappings[first]->mapData.controlType == kMapTypePerform &&
                               mappings[first]->mapData.perfControllerName == name;

    if (! alreadyMapped)
    {
        if (first >= 0)
            RemoveAt (first, true);

        auto* panel = GetPerformPanel();

        // A performance control can't be mapped to a target of its own name, nor to anything on
        // the perform panel itself.
        if (learnTarget.controlName == name || (panel != nullptr && panel->serialID == learnTarget.moduleID))
            return false;

        auto* mapping = mappings.add (new KorvaleMapping (objects, name, learnTarget));
        RecordDone (ControllerMappingUndo::add, mapping->mapData);
        triggerAsyncUpdate();

        if (auto* control = mapping->GetKorvaleComponent())
            control->thread_safe_repaint ({}, false);
    }

    if (oneShotLearn)
    {
        // Leaving learn mode first makes the nested call take the normal path, so the value that
        // taught the mapping also moves the control at once.
        SetLearnMode (false, 0);
        OnSoftwarePerformanceControl (name, value);
    }

    return true;
}

// Maps a control directly, without learn mode. An identical existing mapping is left alone; a
// different one on the same control is replaced, with both the removal and the addition recorded
// for undo.
void ControlMappingManager::MapToPerformanceControl (KorvaleComponent* control, juce::String name)
{
    if (control == nullptr || control->module.get() == nullptr)
        return;

    const juce::ScopedLock sl (*this);
    const auto target = DescribeControl (control);
    const int first = FirstMappingOf (control);

    if (first >= 0)
    {
        const auto& data = mappings[first]->mapData;

        if (data.controlType == kMapTypePerform && data.perfControllerName == name)
            return;

        RemoveAt (first, true);
    }

    auto mapping = std::make_unique<KorvaleMapping> (objects, name, target);

    if (auto* panel = GetPerformPanel())
    {
        // The new mapping isn't in the list yet, so this asks about other mappings only. An idle
        // performance control takes over the target's current value; one already in use keeps its
        // own.
        if (! IsPerformanceControlControllingAnything (name))
            panel->SetControlValue (name, control->GetComponentNormalizedValue());

        if (panel->HasDefaultName (name))
            panel->UpdatePerformControlName (name, control->displayName, true, true);
    }

    auto* added = mappings.add (mapping.release());
    RecordDone (ControllerMappingUndo::add, added->mapData);
    triggerAsyncUpdate();
}

// Returns the panel's parameter index for the control's mapping, or -1 if there is no panel, no
// mapping, or one of another type.
int ControlMappingManager::MappedToPerformanceControlIndex (KorvaleComponent* control)
{
    const juce::ScopedLock sl (*this);
    const int first = FirstMappingOf (control);
    auto* panel = GetPerformPanel();

    if (first < 0 || panel == nullptr || mappings[first]->mapData.controlType != kMapTypePerform)
        return -1;

    return panel->ParamIndexByControlName (mappings[first]->mapData.perfControllerName);
}

bool ControlMappingManager::IsPerformanceControlControllingAnything (const juce::String& name)
{
    const juce::ScopedLock sl (*this);

    for (int i = mappings.size(); --i >= 0;)
        if (mappings[i]->mapData.controlType == kMapTypePerform && mappings[i]->mapData.perfControllerName == name)
            return true;

    return false;
}

// Returns the first match only, though several mappings may share the name. The lock is released
// on return, so the pointer is good only while that mapping stays in the list.
KorvaleMapping* ControlMappingManager::GetMappingForPerformanceControl (juce::String name)
{
    const juce::ScopedLock sl (*this);

    for (auto* mapping : mappings)
        if (mapping->mapData.controlType == kMapTypePerform && mapping->mapData.perfControllerName == name)
            return mapping;

    return nullptr;
}

void ControlMappingManager::UnlearnPerformanceMappings (KorvaleComponent* control)
{
    const juce::ScopedLock sl (*this);
    const int first = FirstMappingOf (control);

    if (first < 0 || mappings[first]->mapData.controlType != kMapTypePerform)
        return;

    // Copied because RemoveAt destroys the mapping that holds the name.
    const auto name = mappings[first]->mapData.perfControllerName;
    RemoveAt (first, true);

    // The panel's control is cleared only once its last mapping has gone.
    if (! IsPerformanceControlControllingAnything (name))
        if (auto* panel = GetPerformPanel())
            panel->ClearControl (name);

    triggerAsyncUpdate();
}

void ControlMappingManager::ClearPerformanceAssignments (KorvaleComponent* performanceControl, bool undoable)
{
    if (performanceControl == nullptr)
        return;

    const juce::ScopedLock sl (*this);
    const auto name = performanceControl->name;

    // Counting down keeps the indexes still to be visited valid as entries are removed.
    for (int i = mappings.size(); --i >= 0;)
        if (mappings[i]->mapData.controlType == kMapTypePerform && mappings[i]->mapData.perfControllerName == name)
            RemoveAt (i, undoable);

    if (auto* panel = GetPerformPanel())
        panel->ClearControl (name);

    triggerAsyncUpdate();
}

void ControlMappingManager::UnlearnControl (KorvaleComponent* control, bool undoable)
{
    const juce::ScopedLock sl (*this);
    const int first = FirstMappingOf (control);

    if (first < 0)
        return;

    const int type = mappings[first]->mapData.controlType;
    const auto name = mappings[first]->mapData.perfControllerName;
    // The control can't be null here, as FirstMappingOf gives -1 for null and the method has
    // already returned.
    control->thread_safe_repaint ({}, true);
    RemoveAt (first, undoable);

    if (type == kMapTypePerform && ! IsPerformanceControlControllingAnything (name))
        if (auto* panel = GetPerformPanel())
            panel->ClearControl (name);
}

void ControlMappingManager::UnlearnControlsForModule (Module* module, bool undoable)
{
    if (module == nullptr)
        return;

    const juce::ScopedLock sl (*this);

    // Mappings that target the perform panel are left in place.
    if (module == GetPerformPanel())
        return;

    for (int i = mappings.size(); --i >= 0;)
    {
        if (mappings[i]->ModuleID() != module->serialID)
            continue;

        if (auto* control = mappings[i]->GetKorvaleComponent())
            control->thread_safe_repaint ({}, true);

        RemoveAt (i, undoable);
    }

    triggerAsyncUpdate();
}

// Removes only parameter mappings; performance and keyboard mappings to the same module stay.
void ControlMappingManager::ClearAutomationParamsForModule (unsigned int moduleSerialId, bool withUndo)
{
    const juce::ScopedLock sl (*this);

    for (int i = mappings.size(); --i >= 0;)
        if (mappings[i]->mapData.controlType == kMapTypeParam && mappings[i]->ModuleID() == moduleSerialId)
            RemoveAt (i, withUndo);
}

//==============================================================================
void ControlMappingManager::SetLearnMode (bool on, unsigned int excludedModule)
{
    // Asking for the current state changes nothing, so the excluded module and the chosen target
    // survive a repeated call.
    if (on == learnMode)
        return;

    learnMode = on;
    excludedModuleID = excludedModule;
    learnTarget.controlName = {};
    learnTarget.moduleID = 0;
    learnTarget.moduleUUID = {};
    learnTarget.controlID = 0;
    oneShotLearn = false;
}

// Chooses the control that the next performance value will be mapped to. Returns false, leaving
// the previous target in place, for a null control or one on the excluded module; an excluded ID
// of 0 excludes nothing.
bool ControlMappingManager::SetLearnControl (KorvaleComponent* control, bool oneShot)
{
    if (control == nullptr)
        return false;

    auto* module = control->module.get();

    if (excludedModuleID != 0 && module != nullptr && module->serialID == excludedModuleID)
        return false;

    // One-shot learning switches learn mode on by itself, and it ends after the first successful
    // mapping.
    if (oneShot)
        learnMode = oneShotLearn = true;

    const auto described = DescribeControl (control);
    learnTarget.controlName = described.controlName;
    learnTarget.moduleID = described.moduleID;
    learnTarget.moduleUUID = described.moduleUUID;
    learnTarget.controlID = described.controlID;
    control->thread_safe_repaint ({}, false);
    return true;
}

// JUCE calls this on the message thread, and several triggers before it runs are merged into one
// call.
void ControlMappingManager::handleAsyncUpdate()
{
    // The store's views refresh here; none is attached in the designer.
}
