/*
 * Keeps an ordered list of variations, each a tree with one saved state per module, and recalls,
 * adds or removes them. Additions and undoable removals run as ListChange actions on the cabinet's
 * undo manager; these end in Insert and Remove, which also serve undo and redo. Those two keep
 * currentSnapshot on the same variation as positions shift, then tell the Java modules that the
 * list changed. Recall and saving raise a flag around their module loop, so modules can tell a
 * variation from a preset.
 */
#include "SnapshotManager.h"
#include "core/KorvaleObjects.h"
#include "java/JavaModule.h"
#include "patch/CabinetMgr.h"

/** Adds or removes one variation as an undoable step. */
class SnapshotManager::ListChange : public juce::UndoableAction
{
public:
    ListChange (SnapshotManager& managerToUse, int indexToUse, juce::ValueTree snapshotToUse, bool adding)
        : manager (&managerToUse), index (indexToUse), snapshot (snapshotToUse), isAdd (adding)
    {
    }

    bool perform() override { return Apply (isAdd); }
    bool undo() override { return Apply (! isAdd); }

private:
    // Undo of an add is a remove at the same index, and the reverse, so one index and one tree
    // serve both directions. The manager is held weakly because the undo history may outlive it;
    // the action then does nothing but still reports success, which keeps the history usable.
    bool Apply (bool add)
    {
        if (auto* m = manager.get())
        {
            if (add)
                m->Insert (index, snapshot);
            else
                m->Remove (index);
        }

        return true;
    }

    juce::WeakReference<SnapshotManager> manager;
    int index;
    juce::ValueTree snapshot;
    bool isAdd;
};

SnapshotManager::SnapshotManager (KorvaleObjects* objectsToUse) : objects (objectsToUse) {}

SnapshotManager::~SnapshotManager()
{
    masterReference.clear();
}

juce::String SnapshotManager::GetSnapshotName (int index) const
{
    // An index outside the list yields an invalid tree, whose missing name reads as an empty
    // string.
    return snapshots[index]["name"].toString();
}

juce::StringArray SnapshotManager::GetSnapshotList() const
{
    juce::StringArray names;

    for (auto& snapshot : snapshots)
        names.add (snapshot["name"].toString());

    return names;
}

int SnapshotManager::IndexOfSnapshot (juce::String& name) const
{
    // With duplicate names the first one in list order is found.
    return GetSnapshotList().indexOf (name);
}

bool SnapshotManager::SetSnapshot (int index)
{
    if (! juce::isPositiveAndBelow (index, snapshots.size()))
        return false;

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        Recall (index);
    }
    else
    {
        // The posted call may run after the manager is gone or the list has shrunk, so it holds a
        // weak reference and checks the index again. True therefore means accepted here, not yet
        // recalled.
        juce::WeakReference<SnapshotManager> self (this);
        juce::MessageManager::callAsync (
            [self, index]
            {
                if (auto* m = self.get(); m != nullptr && juce::isPositiveAndBelow (index, m->snapshots.size()))
                    m->Recall (index);
            });
    }

    return true;
}

void SnapshotManager::Recall (int index)
{
    auto* cabinet = objects != nullptr ? objects->cabinetMgr : nullptr;

    if (cabinet == nullptr)
        return;

    auto snapshot = snapshots[index];
    isLoadingSnapshot = true;

    // The loop walks a copy of the module list, so a module that changes the list while loading
    // cannot upset it.
    for (auto* module : juce::Array<Module*> (cabinet->modules))
    {
        // States are matched by unique id, not position. A module added after the variation was
        // saved has no state in it and keeps its present settings.
        auto state = snapshot.getChildWithProperty ("moduleID", module->moduleID.toString());

        if (state.isValid() && module->bVariationsAffectThisModule)
            module->LoadFromPresetTree (state);
    }

    isLoadingSnapshot = false;
    currentSnapshot = index;
}

bool SnapshotManager::SaveCurrentSetUpAsSnapShot (juce::String& name)
{
    auto* cabinet = objects != nullptr ? objects->cabinetMgr : nullptr;

    if (cabinet == nullptr || name.isEmpty())
        return false;

    juce::ValueTree snapshot ("variation");
    snapshot.setProperty ("name", name, nullptr);
    isSavingSnapshot = true;

    for (auto* module : cabinet->modules)
    {
        juce::ValueTree state ("modState");
        module->SaveToPresetTree (state);
        // The id is written after the module has saved itself, so it is the value Recall will
        // search for whatever the module put in the tree.
        state.setProperty ("moduleID", module->moduleID.toString(), nullptr);
        snapshot.appendChild (state, nullptr);
    }

    isSavingSnapshot = false;
    // Opening a transaction makes this save one undo step of its own. The perform call below does
    // the actual insert, at the end of the list, and the undo manager takes ownership of the
    // action.
    cabinet->undoManager.beginNewTransaction ("Add Variation");
    return cabinet->undoManager.perform (new ListChange (*this, snapshots.size(), snapshot, true));
}

bool SnapshotManager::DeleteSnapshot (int index, bool undoable)
{
    if (! juce::isPositiveAndBelow (index, snapshots.size()))
        return false;

    auto* cabinet = objects != nullptr ? objects->cabinetMgr : nullptr;

    if (! undoable || cabinet == nullptr)
    {
        // Without undo, or without a cabinet to hold the history, the entry is removed directly.
        Remove (index);
        return true;
    }

    cabinet->undoManager.beginNewTransaction ("Remove Variation");
    return cabinet->undoManager.perform (new ListChange (*this, index, snapshots[index], false));
}

bool SnapshotManager::DeleteSnapshot (juce::String& name, bool undoable)
{
    // An unknown name gives index -1, which the range check in the other overload turns into
    // false.
    return DeleteSnapshot (IndexOfSnapshot (name), undoable);
}

void SnapshotManager::Insert (int index, const juce::ValueTree& snapshot)
{
    snapshots.insert (index, snapshot);

    // With variation 2 current, an insert at 1 moves it to 3. An insert at the end, such as index
    // 3 of three entries, leaves the marker alone.
    if (currentSnapshot >= index)
        ++currentSnapshot;

    NotifyListChanged();
}

void SnapshotManager::Remove (int index)
{
    snapshots.remove (index);

    // Removing the current variation leaves none current. With 3 current, removing 1 gives 2,
    // while removing 5 changes nothing.
    if (currentSnapshot == index)
        currentSnapshot = -1;
    else if (currentSnapshot > index)
        --currentSnapshot;

    NotifyListChanged();
}

void SnapshotManager::NotifyListChanged()
{
    if (auto* cabinet = objects != nullptr ? objects->cabinetMgr : nullptr)
        for (auto* module : juce::Array<Module*> (cabinet->modules))
            if (auto* javaModule = dynamic_cast<JavaModule*> (module))
                javaModule->OnShapshotListChanged();
}
