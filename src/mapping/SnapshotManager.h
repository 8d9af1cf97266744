#pragma once

struct KorvaleObjects;

/**
    The variations manager of a cabinet manager: the named snapshots of the modules' states.
    Modules read its two flags to tell a variation apart from a preset while they save or
    load their state.
*/
class SnapshotManager
{
public:
    explicit SnapshotManager (KorvaleObjects* objects);

    /** True while a variation is handed to the modules. */
    bool isLoadingSnapshot = false;

    /** True while the modules' states are collected for a variation. */
    bool isSavingSnapshot = false;

    /** The current variation's position; -1 when none. */
    int currentSnapshot = -1;

    KorvaleObjects* objects = nullptr;
};
