/*
 * Plays the main interface for one module document at a time. Undo and redo wrap the shared undo
 * manager with flags and with notices to the module, while code-update suspensions and Java list
 * changes are recorded for tests to read.
 */
#include "DesignerHub.h"

#include "components/ResourceManager.h"

TestDesignerHub::TestDesignerHub() = default;

TestDesignerHub::~TestDesignerHub()
{
    // The module goes first, while the undo manager, the objects and this class's overrides still
    // exist.
    module.reset();
    codeEditor.reset();

    for (auto& path : tempFiles)
        juce::File (path).deleteFile();

    // The resource manager outlives its documents, as in the main interface, and goes with the hub.
    ResourceManager::DeleteInstance();
}

juce::UndoManager* TestDesignerHub::GetUndoManager (bool forRecording)
{
    return forRecording && IsUndoSuspended() ? nullptr : &undoManager;
}

void TestDesignerHub::EnableCodeUpdates (bool enable, const juce::String& reason)
{
    // Suspensions nest: two disables and one enable leave 1.
    codeUpdateDisableCount += enable ? -1 : 1;
    CGlobalsServer::EnableCodeUpdates (enable, reason);
}

CEditableModule& TestDesignerHub::MakeModule()
{
    module.reset();
    module = std::make_unique<CEditableModule> (&objects, this);
    // Drops steps left from the old document or from building the new one.
    undoManager.clearUndoHistory();
    return *module;
}

bool TestDesignerHub::Undo()
{
    if (module != nullptr)
        module->NotifyControlsOfUndoRedo (false, true);

    // The flag covers the undo itself, not the notices before and after it.
    undoing = true;
    auto done = undoManager.undo();
    undoing = false;

    if (module != nullptr)
        module->NotifyControlsOfUndoRedo (false, false);

    return done;
}

bool TestDesignerHub::Redo()
{
    if (module != nullptr)
        module->NotifyControlsOfUndoRedo (true, true);

    redoing = true;
    auto done = undoManager.redo();
    redoing = false;

    if (module != nullptr)
        module->NotifyControlsOfUndoRedo (true, false);

    return done;
}

void TestDesignerHub::HandleJavaFilesUpdate (const juce::ValueTree& before, const juce::ValueTree& after)
{
    auto names = [] (const juce::ValueTree& list)
    {
        juce::StringArray found;

        for (auto record : list)
            found.add (record["extra-file file name"].toString());

        return found.joinIntoString (",");
    };

    javaFileUpdates.add (names (before) + " -> " + names (after));
}
