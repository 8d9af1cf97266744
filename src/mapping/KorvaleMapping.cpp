/*
 * Holds the copyable content of a mapping and finds the live module and control it points at. The
 * target is kept as a module's unique id text and a control name; GetKorvaleComponent and ModuleID
 * turn these into live objects through ResolveModule, which searches the cabinet only when the
 * weakly cached module is gone. Both callers store the serial id of the module they find, so that
 * id stays in step with the cache.
 */
#include "KorvaleMapping.h"
#include "core/KorvaleObjects.h"
#include "modules/Module.h"
#include "patch/CabinetMgr.h"

KorvaleMapping::MapData::MapData (const MapData& other)
{
    *this = other;
}

KorvaleMapping::MapData::MapData (const MapData* other)
{
    // A null source leaves the defaults: no type, no MIDI message and parameter index -1.
    if (other != nullptr)
        *this = *other;
}

KorvaleMapping::MapData& KorvaleMapping::MapData::operator= (const MapData& other)
{
    // Self-assignment must stop here, as the reset below would destroy the message before it could
    // be copied.
    if (this == &other)
        return *this;

    controlType = other.controlType;
    // Resetting first makes a source without a message clear an old one. A source with one gets
    // its message cloned, so neither copy shares ownership.
    midiMessage.reset();

    if (other.midiMessage != nullptr)
        midiMessage = std::make_unique<juce::MidiMessage> (*other.midiMessage);

    keycode = other.keycode;
    perfControllerName = other.perfControllerName;
    autoParamIndex = other.autoParamIndex;
    autoParamName = other.autoParamName;
    target = other.target;
    return *this;
}

//==============================================================================
KorvaleMapping::KorvaleMapping (KorvaleObjects* objectsToUse) : objects (objectsToUse) {}

KorvaleMapping::KorvaleMapping (KorvaleObjects* objectsToUse, juce::String performanceControlName,
                                const _controlID& target)
    : objects (objectsToUse)
{
    mapData.controlType = kMapTypePerform;
    mapData.perfControllerName = performanceControlName;
    mapData.target = target;
}

KorvaleMapping::~KorvaleMapping() = default;

juce::Component* KorvaleMapping::ResolveModule()
{
    if (auto* module = dynamic_cast<Module*> (cachedModule.get()))
        return module;

    cachedModule = nullptr;

    // When the search finds nothing the cache stays null, so the next call searches again and can
    // pick up a module loaded later.
    if (objects != nullptr && objects->cabinetMgr != nullptr)
        cachedModule = objects->cabinetMgr->FindModuleByUniqueID (mapData.target.moduleUUID);

    return cachedModule.get();
}

juce::uint32 KorvaleMapping::ModuleID()
{
    if (dynamic_cast<Module*> (cachedModule.get()) != nullptr)
        return mapData.target.moduleID;

    auto* module = dynamic_cast<Module*> (ResolveModule());
    mapData.target.moduleID = module != nullptr ? module->serialID : 0;
    return mapData.target.moduleID;
}

KorvaleComponent* KorvaleMapping::GetKorvaleComponent()
{
    auto* module = dynamic_cast<Module*> (cachedModule.get());

    if (module == nullptr)
    {
        module = dynamic_cast<Module*> (ResolveModule());

        if (module == nullptr)
            return nullptr;

        mapData.target.moduleID = module->serialID;
    }

    // The control is looked up by name on each call and not cached, so the result is null when the
    // module has no control of that name.
    return module->GetKorvaleComponentByName (mapData.target.controlName).get();
}
