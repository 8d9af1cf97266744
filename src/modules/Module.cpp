#include "Module.h"
#include "app/KorvaleObjects.h"
#include "components/ResourceManager.h"
#include "mapping/SnapshotManager.h"
#include "patch/CabinetMgr.h"

Module::Module (KorvaleObjects* objects, int width, int height) : KorvaleComponent (objects, this)
{
    if (objects != nullptr && objects->cabinetMgr != nullptr)
        objects->cabinetMgr->RegisterModule (this);

    setBounds (getX(), getY(), width, height);
    setOpaque (true);
    setWantsKeyboardFocus (true);
}

Module::Module (Module* source) : Module (source->korvaleObjects, source->getWidth(), source->getHeight())
{
    for (juce::HashMap<juce::String, juce::StringPairArray>::Iterator i (source->resourceIdsByName); i.next();)
        resourceIdsByName.set (i.getKey(), i.getValue());

    for (juce::HashMap<juce::String, juce::StringPairArray>::Iterator i (source->resourceNamesById); i.next();)
        resourceNamesById.set (i.getKey(), i.getValue());

    // The copy shares the source's resources: each gets one more use.
    for (auto* resource : source->CollectResourcesInUse())
        if (resource != nullptr)
            ResourceManager::GetInstance()->FindResource (resource->id, true);
}

Module::~Module()
{
    DeleteComponents();

    if (korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr)
        korvaleObjects->cabinetMgr->UnregisterModule (this);

    masterReference.clear();
}

//==============================================================================
void Module::CopyExtraStuff (Module*, bool) {}

void Module::Bypass (bool, bool) {}

SnapshotManager* Module::GetSnapshotManager() const
{
    if (korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr)
        return &korvaleObjects->cabinetMgr->snapshotManager;

    return nullptr;
}

void Module::SaveToPresetTree (juce::ValueTree& tree)
{
    for (auto& reference : components)
        if (auto* c = reference.get(); c != nullptr && c != this && c->ShouldSaveToPresetTree())
            c->SaveToPresetTree (tree);

    auto* variations = GetSnapshotManager();

    if (variations == nullptr || !variations->isSavingSnapshot)
        tree.setProperty ("bVariationsAffectThisModule", bVariationsAffectThisModule, nullptr);

    tree.setProperty ("bypassed", bypassed, nullptr);
}

void Module::LoadFromPresetTree (const juce::ValueTree& tree)
{
    for (auto& reference : components)
        if (auto* c = reference.get(); c != nullptr && c != this && c->ShouldSaveToPresetTree())
            c->LoadFromPresetTree (tree);

    auto* variations = GetSnapshotManager();

    if ((variations == nullptr || !variations->isLoadingSnapshot) && IsAllowedToSaveLoadVariations())
        bVariationsAffectThisModule = tree.getProperty ("bVariationsAffectThisModule", true);

    Bypass (tree.getProperty ("bypassed", false), false);
}

//==============================================================================
void Module::RegisterFileTypes (juce::String types)
{
    droppableFileTypes = types;
}

bool Module::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (droppableFileTypes.isEmpty())
        return false;

    for (auto& path : files)
        if (juce::File::isAbsolutePath (path) && juce::File (path).hasFileExtension (droppableFileTypes))
            return true;

    return false;
}

void Module::filesDropped (const juce::StringArray&, int, int)
{
    fileDragOver = false;
    repaint();
}

void Module::fileDragEnter (const juce::StringArray&, int, int)
{
    fileDragOver = true;
    repaint();
}

void Module::fileDragExit (const juce::StringArray&)
{
    fileDragOver = false;
    repaint();
}

//==============================================================================
void Module::AddKorvaleComponent (KorvaleComponent* c)
{
    if (c == nullptr)
        return;

    c->module = this;
    const juce::ScopedLock sl (RegistryLock());

    for (auto& reference : components)
        if (reference.get() == c)
            return;

    components.add (c);

    if (c->component != nullptr && c->component != this)
        c->component->addMouseListener (this, true);
}

void Module::RemoveKorvaleComponent (KorvaleComponent* c)
{
    if (c == nullptr)
        return;

    if (c->component != nullptr && c->component != this)
        c->component->removeMouseListener (this);

    c->module = nullptr;
    const juce::ScopedLock sl (RegistryLock());
    components.removeIf ([c] (const juce::WeakReference<KorvaleComponent>& r) { return r.get() == c; });
}

void Module::DeleteComponents()
{
    for (int i = components.size(); --i >= 0;)
    {
        if (auto* c = components.getReference (i).get())
        {
            if (c->component != nullptr && c->component != this)
                c->component->removeMouseListener (this);

            c->Destroy();
        }
    }

    const juce::ScopedLock sl (RegistryLock());
    components.clear();
    components.minimiseStorageOverheads();
}

const juce::CriticalSection& Module::RegistryLock() const
{
    static const juce::CriticalSection noCabinetLock;

    if (korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr)
        return korvaleObjects->cabinetMgr->moduleLock;

    return noCabinetLock;
}

void Module::SetCursor (juce::MouseCursor& newCursor)
{
    cursor = newCursor;
    setMouseCursor (cursor);

    for (auto& reference : components)
        if (auto* c = reference.get(); c != nullptr && c->component != nullptr)
            c->component->setMouseCursor (cursor);
}

//==============================================================================
void Module::SetRezName (juce::String id, juce::String name, juce::String type)
{
    auto idsByName = resourceIdsByName[type];
    idsByName.set (name, id);
    resourceIdsByName.set (type, idsByName);

    auto namesById = resourceNamesById[type];
    namesById.set (id, name);
    resourceNamesById.set (type, namesById);
}

juce::Uuid Module::GetRezID (juce::String name, juce::String type)
{
    juce::String idText;

    if (type.isNotEmpty())
    {
        idText = resourceIdsByName[type][name];
    }
    else
    {
        for (juce::HashMap<juce::String, juce::StringPairArray>::Iterator i (resourceIdsByName); i.next();)
        {
            idText = i.getValue()[name];

            if (idText.isNotEmpty())
                break;
        }
    }

    return juce::Uuid (idText);
}

juce::Array<KorvResource*> Module::CollectResourcesInUse()
{
    juce::Array<KorvResource*> used;
    GetResourcesUsed (used);

    for (auto& reference : components)
        if (auto* c = reference.get(); c != nullptr && c != this)
            c->GetResourcesUsed (used);

    return used;
}

void Module::SaveResourceLookup (juce::ValueTree& node)
{
    juce::StringArray idsInUse;

    for (auto* resource : CollectResourcesInUse())
        if (resource != nullptr)
            idsInUse.add (resource->id.toString());

    for (juce::HashMap<juce::String, juce::StringPairArray>::Iterator i (resourceNamesById); i.next();)
    {
        juce::ValueTree child (i.getKey());
        auto pairs = i.getValue();

        for (int p = 0; p < pairs.size(); ++p)
        {
            auto id = pairs.getAllKeys()[p];

            if (idsInUse.contains (id))
                child.setProperty (pairs.getAllValues()[p], id, nullptr);
        }

        if (child.getNumProperties() > 0)
            node.appendChild (child, nullptr);
    }
}

bool Module::LoadResourceLookup (juce::ValueTree& node)
{
    resourceIdsByName.clear();
    resourceNamesById.clear();
    int numRead = 0;

    for (auto child : node)
    {
        auto type = child.getType().toString();

        for (int p = 0; p < child.getNumProperties(); ++p)
        {
            auto name = child.getPropertyName (p);
            SetRezName (child[name].toString(), name.toString(), type);
            ++numRead;
        }
    }

    return numRead > 0;
}

//==============================================================================
void Module::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::dimgrey);
}

void Module::paintOverChildren (juce::Graphics& g)
{
    if (bypassed)
        g.fillAll (juce::Colour (0x82000000));

    if (fileDragOver)
        g.fillAll (juce::Colour (0x33000000));
}
