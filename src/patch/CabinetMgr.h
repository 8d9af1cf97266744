#pragma once

#include "mapping/SnapshotManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

struct KorvaleObjects;
class Module;

/**
    The rack of one patch: it owns what belongs to the patch as a whole (the registry of every
    live module, the undo manager every patch edit is performed on, the variations manager) and
    is reached by every host object through the KorvaleObjects record.

    Message thread only.
*/
class CabinetMgr : public juce::Component, public juce::ActionBroadcaster
{
public:
    explicit CabinetMgr (KorvaleObjects* objects);
    ~CabinetMgr() override;

    /** Called by the module constructors and destructor. */
    void RegisterModule (Module* module);
    void UnregisterModule (Module* module);

    KorvaleObjects* objects = nullptr;
    juce::UndoManager undoManager;

    /** The main display's scale factor, read once at construction. */
    double displayScale = 1.0;

    /** True while a file dialog of a module is open. */
    bool bFileDialogOpen = false;

    /** Every live module, in registration order. */
    juce::Array<Module*> modules;

    SnapshotManager snapshotManager;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (CabinetMgr)
    JUCE_DECLARE_NON_COPYABLE (CabinetMgr)
};
