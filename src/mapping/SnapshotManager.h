#pragma once

#include <juce_data_structures/juce_data_structures.h>

struct KorvaleObjects;

/**
    The variations manager of a cabinet manager: the named snapshots of the modules' states.
    Modules read its two flags to tell a variation apart from a preset while they save or
    load their state.

    Message thread only, except SetSnapshot, which posts the recall when called elsewhere.
*/
class SnapshotManager
{
public:
    explicit SnapshotManager (KorvaleObjects* objects);
    ~SnapshotManager();

    int GetNumSnapshots() const { return snapshots.size(); }

    /** The name at the index; empty outside the list. */
    juce::String GetSnapshotName (int index) const;

    juce::StringArray GetSnapshotList() const;

    /** The index of the variation with that name; -1 when none. */
    int IndexOfSnapshot (juce::String& name) const;

    /** Recalls the variation at the index: at once on the message thread, else posted. False outside the list. */
    bool SetSnapshot (int index);

    /** Stores the modules' current states as a new variation, as the undoable step "Add Variation". */
    bool SaveCurrentSetUpAsSnapShot (juce::String& name);

    /** Removes a variation; with `undoable`, as the undoable step "Remove Variation". False when there is none. */
    bool DeleteSnapshot (int index, bool undoable);
    bool DeleteSnapshot (juce::String& name, bool undoable);

    /** True while a variation is handed to the modules. */
    bool isLoadingSnapshot = false;

    /** True while the modules' states are collected for a variation. */
    bool isSavingSnapshot = false;

    /** The current variation's position; -1 when none. */
    int currentSnapshot = -1;

    KorvaleObjects* objects = nullptr;

private:
    class ListChange;

    void Recall (int index);
    void Insert (int index, const juce::ValueTree& snapshot);
    void Remove (int index);
    void NotifyListChanged();

    /** One "variation" tree per snapshot: its "name" and one "modState" child per module ("moduleID"). */
    juce::Array<juce::ValueTree> snapshots;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SnapshotManager)
};
