// The cabinet manager's ways of putting modules into the rack: a catalog product, copies of the
// selected modules, a copy of a whole cabinet; and the add-module menu of the user's library.
#include "Cabinet.h"
#include "CabinetMgr.h"
#include "Cable.h"
#include "KorvaleJack.h"
#include "KorvaleMultiJack.h"
#include "core/KorvaleObjects.h"
#include "java/JavaModule.h"
#include "modules/Module.h"
#include "prefs/LogLine.h"
#include "store/KorvaleWeb.h"

#include <map>

namespace
{
/** Sub-menu titles of the store categories whose display name differs; keys ignore case. */
const char* const categoryTitles[][2] = {
    { "Source", "Sources" },         { "Processor", "Processors" }, { "Effect", "Effects" },
    { "Controller", "Controllers" }, { "Utility", "Utilities" },    { "Cv Processors", "CV Processors" },
};

// Looks the category up without regard to case, so "effect" gives "Effects"; one that has no row
// keeps its own name as title.
juce::String CategoryTitle (const juce::String& category)
{
    for (auto& row : categoryTitles)
        if (category.equalsIgnoreCase (row[0]))
            return row[1];

    return category;
}

/** One sub-menu of products: a name shared (in any case) by several shows the makers. */
juce::PopupMenu ProductMenu (const juce::Array<TCatItem>& items, int idBase)
{
    juce::PopupMenu menu;

    for (auto& item : items)
    {
        int sameName = 0;

        // The count includes the item itself, so only a result above 1 means that another product
        // shares the name.
        for (auto& other : items)
            sameName += other.name.equalsIgnoreCase (item.name) ? 1 : 0;

        auto text = item.name;

        if (sameName > 1)
            text << " (" << item.manufacturer << ")";

        // The menu id carries the product: with an idBase of 1000, product "42" gets id 1042. An
        // item without a file path is listed but cannot be chosen.
        menu.addItem (idBase + item.productID.getIntValue(), text, item.filePath.isNotEmpty(), false);
    }

    return menu;
}

/** The free jack of a module that takes the end of a copied cable: the next empty jack of the
    strip named like the end's, or the free jack of that name outside any strip; null when none. */
KorvaleJack* FreeJackNamed (Module* module, const juce::String& name)
{
    if (module == nullptr)
        return nullptr;

    auto* component = module->GetKorvaleComponentByName (name).get();

    if (auto* strip = dynamic_cast<KorvaleMultiJack*> (component))
        return strip->GetNextEmptyJack();

    auto* single = dynamic_cast<KorvaleJack*> (component);

    // A jack inside a strip is refused even if empty, since strips hand out their own jacks; so is
    // a jack that already holds a cable.
    if (single == nullptr || dynamic_cast<KorvaleMultiJack*> (single->getParentComponent()) != nullptr ||
        single->GetCable() != nullptr)
        return nullptr;

    return single;
}
} // namespace

//==============================================================================
juce::PopupMenu CabinetMgr::CreateModulePopupMenu (int idBase)
{
    auto& catalog = KorvaleWeb::GetInstance()->GetCatalog();
    juce::PopupMenu menu;

    // Both passes below copy this base filter, so owned, non-local modules are the common ground
    // and a condition added here reaches every sub-menu.
    TCatItemFilter filter;
    filter.bUseOwned = true;
    filter.bWantOwned = true;
    filter.bUseLocalProduct = true;
    filter.bWantLocalProduct = false;
    filter.productType = "modules";

    auto favourites = filter;
    favourites.bUseFavorite = true;
    favourites.bWantFavorite = true;

    juce::Array<TCatItem> items;
    catalog.GetItemsSorted (items, NameAtoZ, &favourites, {});

    if (! items.isEmpty())
        menu.addSubMenu ("Favorites", ProductMenu (items, idBase));

    for (auto& category : catalog.GetCategoryList())
    {
        auto inCategory = filter;
        inCategory.bUseCategory = true;
        inCategory.category = category;
        catalog.GetItemsSorted (items, NameAtoZ, &inCategory, {});

        if (! items.isEmpty())
            menu.addSubMenu (CategoryTitle (category), ProductMenu (items, idBase));
    }

    return menu;
}

//==============================================================================
void CabinetMgr::AddModule (TCatItem& item, unsigned int cabinetId, bool select, bool newTransaction)
{
    // A caller that has already opened a step passes false, so that the add joins it and one undo
    // takes back both.
    if (newTransaction)
        undoManager.beginNewTransaction (juce::translate ("Add") + " " + item.name);

    // Taken before the add, so that modules pushed aside by the new one can be recorded as moved
    // in the same undo step.
    currentModuleMove.PrepareForMove (nullptr);

    // The record stays with the undo manager once performed, so its noted id can be read after.
    auto* record = new ModuleAddDelUndo (objects, item.fullyQualifiedPackage, cabinetId, -1);

    // The undo manager deletes a record whose perform fails, so record must not be read on this
    // path.
    if (! undoManager.perform (record))
        return;

    const auto addedId = record->moduleId;

    if (currentModuleMove.MoveIsFinished() > 0)
        undoManager.perform (new ModulePosition (currentModuleMove));

    auto* module = FindModuleByUniqueID (addedId);

    if (module != nullptr && select)
        SelectModule (module->serialID, true, true);
}

void CabinetMgr::AddModule (juce::String productID)
{
    TCatItem item;

    // A negative result means the catalog has no such product; nothing is added and no undo step
    // is opened.
    if (KorvaleWeb::GetInstance()->GetCatalog().GetItemByID (productID, item) < 0)
        return;

    // Opened before the cabinet is chosen: a cabinet made for the module belongs to its step.
    undoManager.beginNewTransaction (juce::translate ("Add") + " " + item.name);

    if (auto* cabinet = GetAvailableCabinet())
        AddModule (item, cabinet->serialID, true, false);
}

//==============================================================================
Module* CabinetMgr::DuplicateSelectedModules (bool undoable, bool selectCopies, Module* grabbed, bool recordPositions)
{
    if (selectedModuleIDs.isEmpty())
        return nullptr;

    if (undoable)
    {
        undoManager.beginNewTransaction (
            juce::translate (selectedModuleIDs.size() == 1 ? "Duplicate Module" : "Duplicate Modules"));

        if (recordPositions)
            currentModuleMove.PrepareForMove (nullptr);
    }

    juce::Array<JavaModule*> sources;

    // Modules the user cannot remove (the designer's own) are the rack's, not the user's to copy.
    for (auto id : selectedModuleIDs)
        if (auto* javaModule = dynamic_cast<JavaModule*> (FindModule (id));
            javaModule != nullptr && javaModule->CanBeDeletedByUser())
            sources.add (javaModule);

    // Copies are appended one after another, so sorting by left edge makes them stand in the order
    // of their sources, whatever order they were selected in. The stable sort keeps selection
    // order for equal edges.
    std::stable_sort (sources.begin(), sources.end(),
                      [] (JavaModule* a, JavaModule* b)
                      { return Cabinet::EffectiveBounds (a).getX() < Cabinet::EffectiveBounds (b).getX(); });

    Module* result = nullptr;
    juce::Array<unsigned int> copies;

    for (auto* source : sources)
    {
        auto* cabinet = source->GetCabinet();

        if (cabinet == nullptr)
            continue;

        auto point = source->getPosition();

        // Each copy goes one pixel past the right edge of the cabinet's last module: an edge at
        // 400 gives x 401. The last module is looked up anew each round, so copies already placed
        // are taken into account.
        if (auto count = cabinet->GetNumModules(); count > 0)
        {
            const auto last = Cabinet::EffectiveBounds (cabinet->GetModuleAt (count - 1));
            point = { last.getRight() + 1, source->getY() };
        }

        auto copy = std::make_unique<JavaModule> (source);

        // A copy without its Java object is given up; the unique_ptr still owns it here and
        // deletes it on continue.
        if (copy->javaObject == nullptr)
        {
            WriteLogLine ("CabinetMgr::DuplicateSelectedModules : could not copy " + source->name);
            continue;
        }

        auto* placed = copy.release();
        cabinet->Add (placed, point, false);
        // Jumps to the end of any slide begun by Add, so the copy stands at its final place before
        // it is recorded.
        juce::Desktop::getInstance().getAnimator().cancelAnimation (placed, true);

        if (undoable)
        {
            undoManager.perform (new ModuleAddDelUndo (objects, placed, ModuleAddDelUndo::add,
                                                       placed->originalPosition.x, cabinet->serialID));
            placed->CopyExtraStuff (source, true);
        }
        else
        {
            placed->CopyExtraStuff (source, false);
        }

        // The caller gets the copy of the module it named, or null when that one was not among
        // those copied.
        if (source == grabbed)
            result = placed;

        copies.add (placed->serialID);
    }

    if (selectCopies)
    {
        // Done after the loop, when the new ids are held in their own array and the old selection
        // is no longer needed.
        UnselectAll();

        for (auto id : copies)
            SelectModule (id, true, false);
    }

    if (recordPositions && undoable && currentModuleMove.MoveIsFinished() > 0)
        undoManager.perform (new ModulePosition (currentModuleMove));

    return result;
}

//==============================================================================
Cabinet* CabinetMgr::Duplicate (Cabinet* source, bool withCables, bool withExternalCables)
{
    if (source == nullptr || ! source->bModulesSelectable)
        return nullptr;

    // The copy goes right behind its source: a source at index 2 puts it at 3. An index below zero
    // is passed on as -1.
    const int index = IndexOfCabinet (source);
    auto* copy = new Cabinet (source);
    Add (copy, index < 0 ? -1 : index + 1, true);

    // Each source module with its copy: a module that cannot be copied leaves no gap that would
    // send the cables of the modules after it to the wrong copies.
    std::map<Module*, Module*> copies;

    for (int i = 0; i < source->GetNumModules(); ++i)
    {
        auto* module = dynamic_cast<JavaModule*> (source->GetModuleAt (i));

        if (module == nullptr)
            continue;

        auto duplicate = std::make_unique<JavaModule> (module);

        if (duplicate->javaObject == nullptr)
        {
            WriteLogLine ("CabinetMgr::Duplicate : could not copy " + module->name);
            continue;
        }

        auto* placed = duplicate.release();
        undoManager.perform (new ModuleAddDelUndo (objects, placed, ModuleAddDelUndo::add,
                                                   Cabinet::EffectiveBounds (module).getX(), copy->serialID));
        // The source's own bounds are reused, so gaps between modules carry over.
        copy->Add (placed, Cabinet::EffectiveBounds (module).getPosition(), false);
        placed->CopyExtraStuff (module, true);
        copies[module] = placed;
    }

    if (! withCables)
        return copy;

    // Null for a module that was not copied; FreeJackNamed passes the null on and the cable is
    // left out.
    auto copyOf = [&copies] (Module* module)
    {
        auto found = copies.find (module);
        return found != copies.end() ? found->second : nullptr;
    };

    // A fixed list is taken first because AddAndConnectCable below adds cables to the same manager
    // while the loop runs.
    juce::Array<Cable*> existing;

    for (int i = 0; i < cableMgr->GetNumCables(); ++i)
        existing.add (cableMgr->GetCable (i));

    for (auto* cable : existing)
    {
        auto* jack1 = cable->getJack1 (true);
        auto* jack2 = cable->getJack2 (true);

        auto* module1 = jack1 != nullptr ? jack1->module.get() : nullptr;
        auto* module2 = jack2 != nullptr ? jack2->module.get() : nullptr;

        if (module1 == nullptr || module2 == nullptr)
            continue;

        const bool inside1 = module1->GetCabinet() == source;
        const bool inside2 = module2->GetCabinet() == source;

        // A cable with both ends in the source qualifies in any case, one with a single end inside
        // only on request, and one wholly outside never.
        if ((! inside1 && ! inside2) || (inside1 != inside2 && ! withExternalCables))
            continue;

        // An inside end moves to the copied module; an outside end stays on its module and needs
        // another free jack there. A single outside jack still holds the source's cable and so
        // gives null, while a strip can offer its next empty jack.
        auto* free1 = FreeJackNamed (inside1 ? copyOf (module1) : module1, jack1->name);
        auto* free2 = FreeJackNamed (inside2 ? copyOf (module2) : module2, jack2->name);

        if (free1 != nullptr && free2 != nullptr)
            cableMgr->AddAndConnectCable (free1->serialID, free2->serialID, true, nullptr);
    }

    return copy;
}
