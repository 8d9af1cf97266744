#pragma once

#include "app/GlobalsServer.h"
#include "app/KorvaleObjects.h"
#include "code_editor/CodeEditor.h"
#include "document/EditableModule.h"

/**
    A designer hub for tests: one undo manager, one module document, an optional module code
    editor, a count of code-update suspensions, and grid settings the test sets.
*/
class TestDesignerHub : public CGlobalsServer
{
public:
    TestDesignerHub();
    ~TestDesignerHub() override;

    juce::Component* GetMainInterfaceComponent() override { return &mainComponent; }
    juce::UndoManager* GetUndoManager (bool forRecording) override;
    bool IsUndoUnderway() const override { return undoing; }
    bool IsRedoUnderway() const override { return redoing; }
    CEditableModule* GetModule() override { return module.get(); }
    KorvaleObjects* GetKorvaleObjectStuff() override { return &objects; }
    void SetProjectDirty (bool dirty) override { projectDirty = dirty; }
    void EnableCodeUpdates (bool enable, const juce::String& reason) override;
    int GetCodeUpdateReferenceCount() const override { return codeUpdateDisableCount; }
    CCodeEditor* GetModuleCodeEditor() override { return codeEditor.get(); }
    juce::String GetSkinName (juce::Uuid id) const override { return skinNames[id.toString()]; }
    float GetGridSize() const override { return gridSize; }
    unsigned int GetSnapToGridProperties() const override { return snapBits; }
    int GetProjectFileZipCompressionLevel() const override { return zipLevel; }
    bool BackupProjectWhenSaving() const override { return backups; }
    void AddTempFileToDeletionQueue (const juce::String& path) override { tempFiles.add (path); }

    /** Makes a fresh module document (the old one goes first). */
    CEditableModule& MakeModule();

    /** Undo and redo as the main interface does them, with the underway flags set. */
    bool Undo();
    bool Redo();

    /** Ends the current transaction so that the next edit begins its own. */
    void CloseTransaction() { undoManager.beginNewTransaction(); }

    /** The name of the transaction undo would revert now. */
    juce::String GetUndoName() const { return undoManager.getUndoDescription(); }

    /** The names of the undo steps, the most recent first. */
    juce::StringArray GetUndoNames() const { return undoManager.getUndoDescriptions(); }

    juce::Component mainComponent;
    juce::UndoManager undoManager{ 0, 1000 };
    KorvaleObjects objects;
    std::unique_ptr<CEditableModule> module;
    std::unique_ptr<CCodeEditor> codeEditor;
    juce::StringPairArray skinNames;
    int codeUpdateDisableCount = 0;
    float gridSize = 0.0f;
    int snapBits = 0;
    bool projectDirty = false;
    int zipLevel = 0;
    bool backups = true;

    /** The temporary files handed over for deletion; the hub deletes them when it goes. */
    juce::StringArray tempFiles;
    bool undoing = false, redoing = false;
};
