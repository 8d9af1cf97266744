/*
 * Implements the common behaviour of a rack module: holding its controls, jacks and labels,
 * painting the skin, saving and restoring state, and answering mouse, menu and file drags.
 * Controls enter through AddKorvaleComponent as weak references, so the loops over them test for
 * null. The rack, its undo manager and its cables are reached through korvaleObjects->cabinetMgr,
 * which may be null; the methods then do what they can without it. User edits open a named undo
 * transaction before they perform steps. Teardown has a fixed order: mappings, cables, components,
 * and last the registration with the cabinet manager.
 */
#include "Module.h"
#include "core/KorvaleObjects.h"
#include "components/ResourceManager.h"
#include "components/UtilityFunctions.h"
#include "host_ui/DialogLayer.h"
#include "host_ui/KorvaleToolTipManager.h"
#include "host_ui/WebBrowser.h"
#include "java/JavaModule.h"
#include "patch/KorvaleComponentUndo.h"
#include "patch/ModuleStateUndo.h"
#include "presets/PresetDB.h"
#include "mapping/SnapshotManager.h"
#include "modules/ModuleTapeUndo.h"
#include "patch/Cabinet.h"
#include "patch/CabinetMgr.h"
#include "patch/Cable.h"
#include "patch/KorvaleJack.h"
#include "prefs/KorvalePrefs.h"
#include "prefs/LogLine.h"

Module::Module (KorvaleObjects* objects, int width, int height) : KorvaleComponent (objects, this)
{
    if (objects != nullptr && objects->cabinetMgr != nullptr)
        objects->cabinetMgr->RegisterModule (this);

    for (auto* image : { &art.background, &art.sides[0], &art.sides[1] })
    {
        image->owner = this;
        image->ownerComponent = this;
    }

    setBounds (getX(), getY(), width, height);
    setOpaque (true);
    setWantsKeyboardFocus (true);
}

// Delegating gives the copy its size and its own registration. Beyond that only the resource name
// tables and resource uses are taken over here; controls, jacks and labels are not.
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
    // The control mappings are dropped first, while the components they refer to are still in the
    // list.
    if (korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr)
        if (auto* mappings = korvaleObjects->cabinetMgr->mappingManager.get())
            mappings->UnlearnControlsForModule (this, false);

    // The cables go while the jacks they end at still exist.
    DeleteJackCables (false);
    DeleteComponents();

    if (korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr)
        korvaleObjects->cabinetMgr->UnregisterModule (this);

    // Weak references to this module turn null here, before the base classes are taken apart.
    masterReference.clear();
}

//==============================================================================
void Module::CopyExtraStuff (Module*, bool) {}

// The name must match exactly, and the first match in registration order wins. The result is an
// empty reference when nothing fits.
juce::WeakReference<KorvaleComponent> Module::GetKorvaleComponentByName (juce::String componentName)
{
    for (auto& reference : components)
        if (auto* c = reference.get(); c != nullptr && c->name == componentName)
            return c;

    return {};
}

juce::WeakReference<KorvaleComponent> Module::GetKorvaleComponentByDisplayName (juce::String componentDisplayName)
{
    for (auto& reference : components)
        if (auto* c = reference.get(); c != nullptr && c->displayName == componentDisplayName)
            return c;

    return {};
}

void Module::SetOriginalPosition()
{
    originalPosition = Cabinet::EffectiveBounds (this).getPosition();
}

void Module::moved()
{
    // JUCE calls this for a change of position from whatever cause, so the cables follow a drag
    // and a move by code alike.
    UpdateJackCables (true, true);
}

void Module::RegisterJack (KorvaleJack* jack)
{
    // The module's own list is kept even without a cable manager, because HasJackCables and
    // DeleteJackCables walk it. Registering a jack twice leaves one entry.
    jacks.addIfNotAlreadyThere (jack);

    if (auto* cables = CableManager())
        cables->RegisterJack (jack);
}

void Module::UnregisterJack (KorvaleJack* jack)
{
    jacks.removeFirstMatchingValue (jack);

    if (auto* cables = CableManager())
        cables->UnregisterJack (jack);
}

CableMgr* Module::CableManager() const
{
    if (korvaleObjects == nullptr || korvaleObjects->cabinetMgr == nullptr)
        return nullptr;

    return korvaleObjects->cabinetMgr->GetCableMgr();
}

void Module::UpdateJackCables (bool animate, bool force)
{
    if (auto* cables = CableManager())
        cables->UpdateCablesOfJacks (jacks, animate, force);
}

void Module::DeleteJackCables (bool undoable)
{
    auto* cables = CableManager();

    if (cables == nullptr)
        return;

    // Losing a cable can take a free jack out of its strip: the list is read again each time.
    for (;;)
    {
        Cable* cable = nullptr;

        for (auto* jack : jacks)
            if ((cable = jack->GetCable()) != nullptr)
                break;

        // A refused deletion must end the loop: the same cable would be found again on the next
        // round, and the loop would never finish.
        if (cable == nullptr || ! cables->DeleteCable (cable->serialID, undoable))
            return;
    }
}

bool Module::HasJackCables() const
{
    for (auto* jack : jacks)
        if (jack->GetCable() != nullptr)
            return true;

    return false;
}

Cabinet* Module::GetCabinet()
{
    // During a drag the module still answers with the cabinet it came from, whatever `cabinet`
    // says by then; mouseUp ends this by clearing dragStartCabinet.
    if (dragging && dragStartCabinet != nullptr)
        return dragStartCabinet;

    return cabinet;
}

//==============================================================================
namespace
{
void ClearPictures (StateImage& image)
{
    // Both picture sets are emptied in every state, and the flags and bounds go with them, so
    // nothing of the former skin is left to be painted or measured.
    for (int state = 0; state < StateImage::numStates; ++state)
    {
        image.ClearState (image.mainDrawings[state]);
        image.ClearState (image.lowQualityDrawings[state]);
    }

    image.bHasMainSet = false;
    image.bHasLowQualitySet = false;
    image.mainBounds = {};
    image.lowQualityBounds = {};
}

/** A colour item's data: hexadecimal ARGB, other characters skipped, the last eight digits count. */
juce::Colour ColourFromItemData (const juce::var& data)
{
    // "#ff282828" gives an opaque dark grey, but "282828" has no alpha digits and so gives a fully
    // transparent colour.
    return juce::Colour ((juce::uint32) data.toString().getHexValue32());
}

/** Loads a resource into the normal state: SVG into the main set, a bitmap into the chosen set. */
void LoadResourceIntoNormalState (StateImage& image, const juce::Uuid& id, bool bitmapToMainSet)
{
    // The lookup with `true` takes a use of the resource, as in the copying constructor. An
    // unknown id leaves the image as it was.
    auto* resource = ResourceManager::GetInstance()->FindResource (id, true);

    if (resource == nullptr)
        return;

    auto* data = resource->data.getData();
    auto size = (int) resource->data.getSize();

    if (IsSVG (data, size))
        image.LoadSVGToState (StateImage::stateNormal, data, size, id);
    else
        image.LoadImageToState (data, size, StateImage::stateNormal, bitmapToMainSet, id);
}

bool IsTiled (SkinObj& skin, const juce::String& item)
{
    // Only "tiled", in any case of letters, counts; another word or a missing property means a
    // single picture.
    return skin.GetItemProp ("background", item, "Mode").toString().toLowerCase() == "tiled";
}
} // namespace

void Module::ClearBackground()
{
    ClearPictures (art.background);
    ClearPictures (art.sides[0]);
    ClearPictures (art.sides[1]);

    // The modes are 0 for a tiled picture, 1 for a single picture and 2 for a plain colour. The
    // sides start at 3, which LoadSideItem replaces with one of these.
    art.backgroundMode = 2;
    art.backgroundColour = juce::Colours::dimgrey;

    for (int side = 0; side < 2; ++side)
    {
        art.sideMode[side] = 3;
        art.sideColour[side] = juce::Colours::darkgrey;
        art.sideOpacity[side] = 1.0f;
        art.sideWidth[side] = 0;
        art.sideOverlaps[side] = false;
    }
}

void Module::OnLoadSkin (SkinObj& skin)
{
    // Clearing first lets items the new skin lacks fall back to the defaults instead of keeping
    // the former skin's look.
    ClearBackground();
    LoadBackgroundItem (skin, "back", false);
    // This comes after "back", so when both items exist its mode stands. A bitmap in "back" goes
    // to the low-quality set and this one to the main set, so they do not replace each other.
    LoadBackgroundItem (skin, "back hi-res", true);
    LoadSideItem (skin, 0);
    LoadSideItem (skin, 1);
    repaint();
}

// An item that is neither a colour nor an image changes nothing, which lets a skin without "back
// hi-res" keep what "back" set up.
void Module::LoadBackgroundItem (SkinObj& skin, const juce::String& itemName, bool alwaysMainSet)
{
    auto type = skin.GetItemType ("background", itemName);

    if (type == SkinObj::StringToItemType ("color"))
    {
        art.backgroundMode = 2;
        art.backgroundColour = ColourFromItemData (skin.GetItemData ("background", itemName));
    }
    else if (type == SkinObj::StringToItemType ("image"))
    {
        LoadResourceIntoNormalState (art.background, skin.GetItemRezID ("background", itemName), alwaysMainSet);
        art.background.owner = this;
        art.background.ownerComponent = this;
        art.background.bStretch = false;
        art.backgroundMode = IsTiled (skin, itemName) ? 0 : 1;
    }
}

void Module::LoadSideItem (SkinObj& skin, int side)
{
    const juce::String itemName = side == 0 ? "left" : "right";
    auto& image = art.sides[side];

    if (skin.GetItemType ("background", itemName) == SkinObj::StringToItemType ("color"))
    {
        art.sideMode[side] = 2;
        art.sideColour[side] = ColourFromItemData (skin.GetItemData ("background", itemName));
    }
    else
    {
        // Unlike the back, a side that is not a colour takes the picture path without a further
        // test of its type.
        LoadResourceIntoNormalState (image, skin.GetItemRezID ("background", itemName), true);
        image.owner = this;
        image.ownerComponent = this;
        art.sideMode[side] = IsTiled (skin, itemName) ? 0 : 1;
    }

    auto opacity = skin.GetItemProp ("background", itemName, "Opacity").toString();

    // Empty text means that the skin does not say, and the value from ClearBackground stays:
    // opacity 1.0 here and width 0 below.
    if (opacity.isNotEmpty())
        art.sideOpacity[side] = opacity.getFloatValue();

    auto width = skin.GetItemProp ("background", itemName, "Width").toString();

    if (width.isNotEmpty())
        art.sideWidth[side] = width.getIntValue();

    art.sideOverlaps[side] = (bool) skin.GetItemProp ("background", itemName, "Overlaps");
}

//==============================================================================
void Module::RandomizeModule()
{
    if (korvaleObjects == nullptr || korvaleObjects->cabinetMgr == nullptr)
        return;

    KorvaleToolTipManager::ScopedSuspension quiet (korvaleObjects->cabinetMgr->toolTipManager.get());
    auto& undoManager = korvaleObjects->cabinetMgr->undoManager;
    // One transaction gathers the steps of the loop, so a single undo brings back all the
    // controls.
    undoManager.beginNewTransaction (TRANS ("Randomize Module Controls"));

    for (auto& reference : components)
    {
        // The module is itself a KorvaleComponent and may stand in its own list; `c != this` keeps
        // it from being treated as one of its controls.
        if (auto* c = reference.get(); c != nullptr && c != this && c->CanRandomizeValue())
        {
            // The random number lies from 0 up to but not including 1, and the component turns it
            // into its own range. A control running from 0 to 10 could thus take 0.25 as 2.5 if
            // its scale is linear.
            auto newValue = c->ConvertComponentNormalizedValue (juce::Random::getSystemRandom().nextDouble());
            undoManager.perform (new KorvaleComponentUndo (korvaleObjects, c, c->GetComponentValue(), newValue, false));
        }
    }
}

void Module::ResetModule()
{
    if (korvaleObjects == nullptr || korvaleObjects->cabinetMgr == nullptr)
        return;

    auto& undoManager = korvaleObjects->cabinetMgr->undoManager;
    undoManager.beginNewTransaction (TRANS ("Reset Module Controls"));

    for (auto& reference : components)
    {
        if (auto* c = reference.get(); c != nullptr && c != this && c->bHasDefault)
        {
            auto current = c->GetComponentValue();

            // Controls already at their default add no step, so the transaction holds real changes
            // only.
            if (c->defaultValue != current)
                undoManager.perform (new KorvaleComponentUndo (korvaleObjects, c, current, c->defaultValue, false));
        }
    }
}

// The base ignores both arguments and leaves `bypassed` alone; a module that can be bypassed has
// to override this and keep the flag itself.
void Module::Bypass (bool, bool) {}

SnapshotManager* Module::GetSnapshotManager() const
{
    if (korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr)
        return &korvaleObjects->cabinetMgr->snapshotManager;

    return nullptr;
}

// Components write straight into the given tree. While a variation is being saved the labels and
// the variations flag are left out, since they belong to the patch and not to one variation; the
// bypass state is written in both cases.
void Module::SaveToPresetTree (juce::ValueTree& tree)
{
    for (auto& reference : components)
        if (auto* c = reference.get(); c != nullptr && c != this && c->ShouldSaveToPresetTree())
            c->SaveToPresetTree (tree);

    auto* variations = GetSnapshotManager();

    if (variations == nullptr || ! variations->isSavingSnapshot)
    {
        SaveLabelsToPresetTree (tree);

        tree.setProperty ("bVariationsAffectThisModule", bVariationsAffectThisModule, nullptr);
    }

    tree.setProperty ("bypassed", bypassed, nullptr);
}

void Module::LoadFromPresetTree (const juce::ValueTree& tree)
{
    // The filter is the same as in SaveToPresetTree, so a component that wrote nothing is not
    // asked to read.
    for (auto& reference : components)
        if (auto* c = reference.get(); c != nullptr && c != this && c->ShouldSaveToPresetTree())
            c->LoadFromPresetTree (tree);

    auto* variations = GetSnapshotManager();

    if (variations == nullptr || ! variations->isLoadingSnapshot)
    {
        // A state holds every label the module had, so it replaces the labels shown (a module
        // preset or a state undo must not double them). Labels already there take the stored
        // states in order and keep their numbers, which the label undo steps find them by.
        auto notes = tree.getChildWithName ("Module_Notes");

        // With five labels shown and three stored, the last two go. With two shown and three
        // stored, both are reused and the loop below creates the third.
        while (labels.size() > notes.getNumChildren())
            labels.removeLast();

        for (int i = 0; i < notes.getNumChildren(); ++i)
        {
            auto note = notes.getChild (i);
            // The list gives null for an index past its end, and that is the sign that a new label
            // is needed.
            auto* label = labels[i];

            if (label == nullptr)
            {
                label = labels.add (new ModuleNoteTape (this, {}));
                addAndMakeVisible (label);
            }
            else
            {
                label->SetStyle (DEFAULT_STYLE, false);
            }

            label->LoadFromPresetTree (note);
        }

        // A state without the property turns variations on. A module that may not save or load
        // variations keeps its own flag whatever the state says.
        if (IsAllowedToSaveLoadVariations())
            bVariationsAffectThisModule = tree.getProperty ("bVariationsAffectThisModule", true);
    }

    // This runs for variations too, and a state without the property ends the bypass. The second
    // argument is false here, where the context menu passes true after opening a transaction.
    Bypass (tree.getProperty ("bypassed", false), false);
}

//==============================================================================
ModuleNoteTape* Module::AddModuleNote (juce::String text, juce::Point<int> position, bool undoable, bool showEditor)
{
    auto* label = new ModuleNoteTape (this, text);
    addAndMakeVisible (label);

    auto w = label->getWidth(), h = label->getHeight();
    // The label is pushed back inside the panel: on a module 300 wide, a label 80 wide asked for
    // at x = 280 lands at 220. A label 400 wide gets x = 0 and is cut to 300.
    auto x = position.x < 0 ? 0 : juce::jmin (position.x, juce::jmax (0, getWidth() - w));
    auto y = position.y < 0 ? 0 : juce::jmin (position.y, juce::jmax (0, getHeight() - h));
    label->setBounds (x, y, juce::jmin (getWidth(), w), juce::jmin (getHeight(), h));
    labels.add (label);

    // A label added without undo ends here, so it gets neither the manager's current label style
    // nor the editor, even when showEditor is true.
    if (! undoable || korvaleObjects == nullptr || korvaleObjects->cabinetMgr == nullptr)
        return label;

    auto* manager = korvaleObjects->cabinetMgr;
    // The style is set before the state is captured, so the undo step records the label as the
    // user sees it.
    label->SetStyle (manager->labelStyle, false);

    TapeStuff state;
    label->FillTapeStuff (state);
    manager->undoManager.beginNewTransaction ("Add Label");
    // The step names the label by module and tape number and not by pointer, because the label
    // object may be deleted and made again between undo and redo. An addition has no earlier
    // state, so the same one is given twice.
    manager->undoManager.perform (new ModuleTapeUndo (korvaleObjects, ModuleTapeUndo::labelAdded, moduleID.toString(),
                                                      label->tapeID, state, state));

    if (showEditor)
        label->ShowEditor();

    return label;
}

void Module::RemoveModuleNote (ModuleNoteTape* label, bool undoable)
{
    auto index = labels.indexOf (label);

    if (index < 0)
        return;

    if (undoable && korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr)
    {
        // The state has to be read while the label exists, since taking it out of the list deletes
        // it.
        TapeStuff state;
        label->FillTapeStuff (state);
        auto& undoManager = korvaleObjects->cabinetMgr->undoManager;
        undoManager.beginNewTransaction ("Remove Label");
        undoManager.perform (new ModuleTapeUndo (korvaleObjects, ModuleTapeUndo::labelRemoved, moduleID.toString(),
                                                 label->tapeID, state, state));
    }

    labels.remove (index);
}

// Removes by number and records no undo step; an unknown number does nothing.
void Module::RemoveModuleNote (juce::uint32 tapeID)
{
    for (int i = 0; i < labels.size(); ++i)
    {
        if (labels[i]->tapeID == tapeID)
        {
            labels.remove (i);
            return;
        }
    }
}

void Module::RemoveAllModuleNotes (bool undoable)
{
    if (undoable && ! labels.isEmpty() && korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr)
    {
        auto& undoManager = korvaleObjects->cabinetMgr->undoManager;
        undoManager.beginNewTransaction ("Remove Labels");

        // The states of all labels are recorded before the first one is deleted, in one
        // transaction, so one undo covers them together.
        for (auto* label : labels)
        {
            TapeStuff state;
            label->FillTapeStuff (state);
            undoManager.perform (new ModuleTapeUndo (korvaleObjects, ModuleTapeUndo::labelRemoved, moduleID.toString(),
                                                     label->tapeID, state, state));
        }
    }

    for (int i = labels.size(); --i >= 0;)
        labels.remove (i);

    labels.clear();
}

//==============================================================================
void Module::RegisterFileTypes (juce::String types)
{
    // A list such as "wav;aif", in the form juce::File::hasFileExtension takes. While it is empty
    // the module accepts no file drags.
    droppableFileTypes = types;
}

bool Module::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (droppableFileTypes.isEmpty())
        return false;

    // One fitting file is enough to accept the whole drag, so a handler may also be given files of
    // other types. The path is tested first because juce::File expects an absolute one.
    for (auto& path : files)
        if (juce::File::isAbsolutePath (path) && juce::File (path).hasFileExtension (droppableFileTypes))
            return true;

    return false;
}

// The base only puts out the drag highlight and does nothing with the files. An override has to do
// the same or call this, or the panel stays dark after the drop.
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
    // The list is changed under the cabinet manager's lock, so code on other threads that takes
    // the same lock sees it whole.
    const juce::ScopedLock sl (RegistryLock());

    // A module of thousands of controls registers each new one without searching the others.
    if (std::exchange (c->everRegistered, true))
        for (auto& reference : components)
            if (reference.get() == c)
                return;

    components.add (c);

    // Passing true brings in events from nested children as well, which is why the mouse methods
    // below compare e.eventComponent with this. A component found in the list has returned by now,
    // so it is not listened to twice.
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
    // everRegistered stays true after a removal, so adding the component again goes through the
    // search for duplicates.
    components.removeIf ([c] (const juce::WeakReference<KorvaleComponent>& r) { return r.get() == c; });
}

void Module::DeleteComponents()
{
    // Going from the end keeps the remaining indices valid should a component leave the list while
    // it is destroyed.
    for (int i = components.size(); --i >= 0;)
    {
        if (auto* c = components.getReference (i).get())
        {
            if (c->component != nullptr && c->component != this)
                c->component->removeMouseListener (this);

            c->Destroy();
        }
    }

    // The lock covers only the emptying of the list; Destroy above runs without this method
    // holding it.
    const juce::ScopedLock sl (RegistryLock());
    components.clear();
    components.minimiseStorageOverheads();
}

const juce::CriticalSection& Module::RegistryLock() const
{
    // Modules without a cabinet manager share this one lock, so callers can lock without testing
    // for null.
    static const juce::CriticalSection noCabinetLock;

    if (korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr)
        return korvaleObjects->cabinetMgr->moduleLock;

    return noCabinetLock;
}

void Module::SetCursor (juce::MouseCursor& newCursor)
{
    // The cursor is remembered because SetMouseBasedOnLocation swaps it for the dragging hand and
    // later needs it back.
    cursor = newCursor;
    setMouseCursor (cursor);

    for (auto& reference : components)
        if (auto* c = reference.get(); c != nullptr && c->component != nullptr)
            c->component->setMouseCursor (cursor);
}

//==============================================================================
void Module::SetRezName (juce::String id, juce::String name, juce::String type)
{
    // The map returns its entry by value, so the changed array must be stored again. Both tables
    // are written together and must stay mirror images: GetRezID reads one and SaveResourceLookup
    // the other.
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
        // Without a type the tables are searched in the map's own order and the first hit wins, so
        // a name used under two types needs the type to be found reliably.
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

    // The module's own resources were collected above; skipping this keeps them from being counted
    // twice.
    for (auto& reference : components)
        if (auto* c = reference.get(); c != nullptr && c != this)
            c->GetResourcesUsed (used);

    return used;
}

// Writes one child per type whose properties map a name to an id: the name "knob" under the type
// "image" becomes property "knob" of the child "image". Ids no longer in use are left out, and so
// is a type with none left.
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
    // The stored tables replace the present ones, even when the node is empty; the result is then
    // false.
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
    // A plain colour wins over a picture that may still be loaded. The side panels are not painted
    // here.
    if (art.backgroundMode == 2)
        g.fillAll (art.backgroundColour);
    else
        art.background.Paint (g, StateImage::stateNormal);
}

void Module::paintOverChildren (juce::Graphics& g)
{
    auto width = getWidth();
    auto height = getHeight();

    // These veils are drawn after the children and so darken the controls too. Bypass covers with
    // alpha 130 of 255, a file drag with 51, and both can lie on top of each other.
    if (bypassed)
        g.fillAll (juce::Colour (0x82000000));

    if (fileDragOver)
        g.fillAll (juce::Colour (0x33000000));

    if (CanBeMoved() && selected)
    {
        g.setColour (juce::Colours::yellow);
        g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 2.0f);
        g.setColour (juce::Colours::grey);
        // The grey line sits just inside the yellow one: on a module of 300 by 200 it frames 296
        // by 196 from (2, 2). The zero limit keeps tiny modules from giving negative sizes.
        g.drawRect (
            juce::Rectangle<float> (2.0f, 2.0f, (float) juce::jmax (0, width - 4), (float) juce::jmax (0, height - 4)),
            1.0f);
    }

    if (mouseZone == 1)
    {
        g.setColour (juce::Colour (0x32323232));
        g.fillRect (0, 0, width, dragStripHeight);
    }
}

//==============================================================================
void Module::RepaintDragStrip()
{
    repaint (0, 0, getWidth(), juce::jmin (getHeight(), dragStripHeight));
}

void Module::UpdateModuleForMouseLocation (const juce::MouseEvent& e)
{
    // The zone is frozen during a drag, because the module moves under the pointer and a changed
    // zone would switch the cursor midway.
    if (! CanBeMoved() || dragging)
        return;

    // With dragging allowed from any spot, the whole panel counts as zone 1 and so also shows the
    // strip and the hand; otherwise only the top strip does.
    int zone = juce::roundToInt (e.position.y) <= dragStripHeight
                   ? 1
                   : (KorvalePrefs::GetInstance()->settings.bAllowDraggingOfModulesFromAnySpot ? 1 : 0);

    if (zone != mouseZone)
    {
        mouseZone = zone;
        RepaintDragStrip();
        SetMouseBasedOnLocation();
    }
}

void Module::SetMouseBasedOnLocation()
{
    auto shown = mouseZone == 1 ? juce::MouseCursor (juce::MouseCursor::DraggingHandCursor) : cursor;
    setMouseCursor (shown);

    for (auto& reference : components)
        if (auto* c = reference.get(); c != nullptr && c->component != nullptr && c->component != this)
            c->component->setMouseCursor (shown);
}

void Module::mouseEnter (const juce::MouseEvent& e)
{
    // Events from children carry positions relative to the child, which would give a wrong zone
    // here.
    if (e.eventComponent == this)
        UpdateModuleForMouseLocation (e);
}

void Module::mouseMove (const juce::MouseEvent& e)
{
    if (e.eventComponent != this)
        return;

    UpdateModuleForMouseLocation (e);

    // The cable layer tracks the module under the pointer, marks the cable there and ends a
    // quick connect once Command is let go.
    if (auto* cables = CableManager())
        cables->HandleMouseMoveCableLogic (e);
}

void Module::mouseExit (const juce::MouseEvent& e)
{
    if (e.eventComponent == this && CanBeMoved() && mouseZone != 0)
    {
        // A repaint is only a request, so although it comes first, the strip is drawn after
        // mouseZone has become 0 and disappears.
        RepaintDragStrip();
        mouseZone = 0;
        SetMouseBasedOnLocation();
    }
}

bool Module::IsSelected() const
{
    if (korvaleObjects == nullptr || korvaleObjects->cabinetMgr == nullptr)
        return selected;

    // The manager's list decides; the module's own flag serves only when there is no manager.
    return korvaleObjects->cabinetMgr->selectedModuleIDs.contains (serialID);
}

void Module::mouseDown (const juce::MouseEvent& e)
{
    // A press on a control selects the module at once. A press on the bare panel waits for
    // mouseUp, so that dragging several selected modules does not first reduce the selection to
    // one.
    if (e.eventComponent != this && ! IsSelected() && korvaleObjects != nullptr &&
        korvaleObjects->cabinetMgr != nullptr)
        korvaleObjects->cabinetMgr->SelectModule (serialID, true, true);

    dragging = false;
}

void Module::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent != this || korvaleObjects == nullptr || korvaleObjects->cabinetMgr == nullptr)
        return;

    auto* manager = korvaleObjects->cabinetMgr;
    manager->lastClickedModuleID = serialID;
    manager->lastClickPosition = e.getPosition();

    if (dragging)
    {
        // The drag is finished before the two fields are cleared, so GetCabinet still answers with
        // the starting cabinet while the manager drops the module. The return keeps the end of a
        // drag from counting as a click.
        manager->OnEndDrag_Module (manager->getLocalPoint (nullptr, e.getScreenPosition()));
        dragging = false;
        dragStartCabinet = nullptr;
        return;
    }

    if (cabinet == nullptr)
        return;

    const bool notSelected = ! IsSelected();
    const bool command = e.mods.isCommandDown();
    // A finger held for a second without moving stands in for the right button: 1200 ms gives 1.2
    // and opens the menu, 900 ms is an ordinary tap.
    const bool touchHeld = e.source.isTouch() && juce::roundToInt (e.getDistanceFromDragStart()) == 0 &&
                           (e.eventTime - e.mouseDownTime).inMilliseconds() * 0.001 >= 1.0;

    if (e.mods.isRightButtonDown() || touchHeld)
    {
        // With a context menu the third argument is true only for an unselected module. A right
        // click on a selected one passes false, which leaves room for menu commands that act on
        // several selected modules.
        manager->SelectModule (serialID, notSelected || ! command, showsContextMenu ? notSelected : ! command);

        if (showsContextMenu)
            ShowContextMenu (e.mouseDownPosition.roundToInt());
    }
    else
    {
        // A plain click passes true and true. Command passes true and false on an unselected
        // module, and false and false on a selected one, so the second argument turns false only
        // in that last case.
        manager->SelectModule (serialID, notSelected || ! command, ! command);
    }
}

void Module::mouseDrag (const juce::MouseEvent& e)
{
    if (e.eventComponent != this || ! e.mods.isLeftButtonDown() || ! CanBeMoved() || UsesEntireCabinet() ||
        korvaleObjects == nullptr || korvaleObjects->cabinetMgr == nullptr)
        return;

    auto* manager = korvaleObjects->cabinetMgr;

    // The module moves under the mouse while it is dragged: measure on the screen.
    const auto inManager = manager->getLocalPoint (nullptr, e.getScreenPosition());

    if (dragging)
    {
        manager->OnContinueDrag_Module (inManager);
        return;
    }

    // A drag begins only in zone 1 and after the pointer has moved by a rounded pixel: 0.4 is
    // still a click, 0.6 starts it.
    if (cabinet == nullptr || mouseZone != 1 || juce::roundToInt (e.getDistanceFromDragStart()) < 1)
        return;

    if (! IsSelected())
        manager->SelectModule (serialID, true, ! e.mods.isCommandDown());

    Module* grabbed = this;

    // With Alt the copy is dragged and the original stays; if no copy comes back, the original is
    // dragged after all.
    if (e.mods.isAltDown())
        if (auto* copy = manager->DuplicateSelectedModules (true, true, this, true))
            grabbed = copy;

    const auto press = e.getMouseDownPosition();
    manager->OnStartDrag_Module (grabbed, press, manager->getLocalPoint (this, press));
    // The flag is set on this module even when a copy is being dragged, because JUCE keeps sending
    // the drag and release to the component that was pressed.
    dragging = true;
}

//==============================================================================
namespace
{
/** Shows a file in the desktop's file browser: a folder is opened, a file's folder is. */
void RevealToUser (const juce::File& file)
{
    WebBrowser::Open ((file.isDirectory() ? file : file.getParentDirectory()).getFullPathName());
}
} // namespace

juce::PopupMenu Module::BuildContextMenu (const juce::StringArray& presetNames)
{
    juce::PopupMenu presets;
    presets.addItem (menuSavePreset, TRANS ("Save As..."));

    if (! presetNames.isEmpty())
    {
        presets.addItem (menuManagePresets, TRANS ("Manage..."));
        presets.addSeparator();

        // Ids follow the order of the list, and ShowContextMenu subtracts menuFirstPreset to find
        // the name again: the third preset has menuFirstPreset + 2 and means presetNames[2].
        for (int i = 0; i < presetNames.size(); ++i)
            presets.addItem (menuFirstPreset + i, presetNames[i]);
    }

    juce::PopupMenu menu;
    menu.addSubMenu ("Module Preset", presets);
    menu.addSeparator();

    // A module the user may not delete has no Duplicate item at all, whereas Remove below stays
    // visible but disabled.
    if (CanBeDeletedByUser())
        menu.addItem (menuDuplicate, TRANS ("Duplicate"));

    menu.addSeparator();
    menu.addItem (menuRandomize, "Randomize Controls");
    menu.addItem (menuReset, TRANS ("Reset Controls"));
    menu.addSeparator();

    if (CanBeBypassed())
        menu.addItem (menuBypass, TRANS ("Bypass Module"), true, bypassed);

    menu.addItem (menuEnableVariations, TRANS ("Enable Variations"), true, bVariationsAffectThisModule);

    menu.addItem (menuDisconnectCables, TRANS ("Disconnect Cables"), HasJackCables());
    menu.addItem (menuRemove, TRANS ("Remove"), CanBeDeletedByUser());
    return menu;
}

void Module::ShowContextMenu (juce::Point<int> position)
{
    juce::String packageName;

    if (auto* asJavaModule = dynamic_cast<JavaModule*> (this))
        packageName = asJavaModule->GetPackageName();

    auto presetManager =
        korvaleObjects != nullptr ? (juce::int64) (juce::pointer_sized_int) korvaleObjects->presetMgr : 0;
    WriteLogLine ("Module::ShowContextMenu - enter");
    WriteLogLine ("Module::ShowContextMenu -  modulePackageName = " + packageName);
    WriteLogLine ("Module::ShowContextMenu -  mKorvaleObjects->presetManager = " + juce::String (presetManager));
    WriteLogLine ("Module::ShowContextMenu -  Before GetModulePresets()");
    auto* javaModule = dynamic_cast<JavaModule*> (this);
    auto* presets = PresetDB::GetInstance();
    auto presetNames = javaModule != nullptr ? presets->GetModulePresets (packageName) : juce::StringArray();
    // Natural order puts "Pad 2" before "Pad 10". The sorting must come before the menu is built,
    // because the chosen id is turned back into an index of this same list.
    presetNames.sortNatural();
    WriteLogLine ("Module::ShowContextMenu -  After GetModulePresets()");

    auto menu = BuildContextMenu (presetNames);
    bool hasItem = false;

    for (juce::PopupMenu::MenuItemIterator i (menu); i.next();)
        hasItem = hasItem || ! i.getItem().isSeparator;

    if (! hasItem)
        return;

    auto request = DialogLayer::MakePopupMenu (menu);
    request.menuOptions = DialogLayer::AtScreenPoint (localPointToGlobal (position));
    auto chosen = DialogLayer::ShowModal (request).result;

    auto* manager = korvaleObjects != nullptr ? korvaleObjects->cabinetMgr : nullptr;

    switch (chosen)
    {
        case menuDuplicate:
            if (manager != nullptr)
                manager->DuplicateSelectedModules (true, false, nullptr, true);
            break;

        case menuRemove:
            if (manager != nullptr)
                manager->RemoveSelectedModules();
            break;

        case menuRandomize:
            RandomizeModule();
            break;

        case menuDisconnectCables:
            DisconnectCablesOfSelection();
            break;

        case menuReset:
            ResetModule();
            break;

        case menuBypass:
            // The transaction is opened first, so that what Bypass records does not join the
            // user's previous action.
            if (korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr)
                korvaleObjects->cabinetMgr->undoManager.beginNewTransaction ("Change Bypass");

            Bypass (! bypassed, true);
            break;

        case menuEnableVariations:
            bVariationsAffectThisModule = ! bVariationsAffectThisModule;
            break;

        case menuSavePreset:
            // This only opens the box for the name; moduleID goes along to tell which module is
            // meant.
            if (korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr)
                korvaleObjects->cabinetMgr->DoMsgBoxWithEdit ("save_module_preset", "Save Module Preset",
                                                              "Choose a name for this module preset.",
                                                              SafeMsgDialog::NoIcon, moduleID.toString(), "Save");
            break;

        case menuManagePresets:
        {
            auto files = presets->GetModulePresetFiles (packageName);

            if (! files.isEmpty())
                RevealToUser (files.getFirst());
            else if (auto folder = presets->GetModulePresetFolder(); folder.isDirectory())
                RevealToUser (folder.getChildFile (packageName));

            break;
        }

        default:
            // Both bounds are tested, so a closed menu or an id past the list loads nothing.
            if (chosen >= menuFirstPreset && chosen - menuFirstPreset < presetNames.size())
                LoadModulePresetWithUndo (presetNames[chosen - menuFirstPreset]);

            break;
    }
}

void Module::DisconnectCablesOfSelection()
{
    if (korvaleObjects == nullptr || korvaleObjects->cabinetMgr == nullptr)
        return;

    auto* manager = korvaleObjects->cabinetMgr;
    manager->undoManager.beginNewTransaction ("Disconnect Cables");

    // The loop walks a copy of the ids, so a selection that changes while cables are deleted
    // cannot disturb it. An id whose module is gone is skipped.
    for (auto id : juce::Array<unsigned int> (manager->selectedModuleIDs))
        if (auto* module = manager->FindModule (id))
            module->DeleteJackCables (true);

    // The module whose menu was used is included even when it is not selected, and exactly once.
    if (! manager->selectedModuleIDs.contains (serialID))
        DeleteJackCables (true);
}

void Module::LoadModulePresetWithUndo (const juce::String& presetName)
{
    juce::ValueTree before ("before");
    // The state has to be captured before loading, since the preset overwrites it. If loading
    // fails, the method returns without leaving an undo step.
    SaveToPresetTree (before);

    if (! PresetDB::GetInstance()->LoadModulePreset (dynamic_cast<JavaModule*> (this), presetName))
        return;

    juce::ValueTree after ("after");
    SaveToPresetTree (after);

    if (korvaleObjects == nullptr || korvaleObjects->cabinetMgr == nullptr)
        return;

    auto& undoManager = korvaleObjects->cabinetMgr->undoManager;
    undoManager.beginNewTransaction (TRANS ("Load Module Preset"));
    undoManager.perform (new ModuleStateUndo (korvaleObjects, moduleID.toString(), before, after));
}

void Module::SaveLabelsToPresetTree (juce::ValueTree& tree)
{
    // Without labels no "Module_Notes" child is written. LoadFromPresetTree then finds no notes
    // and removes the labels shown, so an empty set survives the round trip.
    if (labels.isEmpty())
        return;

    juce::ValueTree notes ("Module_Notes");
    // A ValueTree is a shared handle, so notes added after it has been appended still reach the
    // saved tree.
    tree.appendChild (notes, nullptr);

    for (int i = 0; i < labels.size(); ++i)
    {
        // The names run "note0", "note1" and so on, but loading goes by position, so the order of
        // the children is what counts.
        juce::ValueTree note ("note" + juce::String (i));
        notes.appendChild (note, nullptr);
        labels[i]->SaveToPresetTree (note);
    }
}
