#pragma once

#include "core/GlobalsServer.h"
#include "core/KorvaleObjects.h"
#include "code_editor/CodeEditor.h"
#include "components/SkinObj.h"
#include "document/EditableModule.h"

/**
    A designer hub for tests: one undo manager, one module document, an optional module code
    editor and a count of code-update suspensions; the settings are the hub's own.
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

    TControlTypes GetControlTypeFromUUID (juce::Uuid id) const override
    {
        return (TControlTypes) (int) paletteKinds[id.toString()];
    }
    void AddTempFileToDeletionQueue (const juce::String& path) override { tempFiles.add (path); }
    juce::File GetProjectsFolder() const override { return projectsFolder; }
    CPropertyPanel* GetPropertyPanel() override { return propertyPanel; }
    void UpdateCabinetWidth() override { ++cabinetWidthUpdates; }
    juce::String GetSourceCodeForExtraJavaFile (juce::Uuid id) const override { return extraJavaTexts[id.toString()]; }
    void HandleJavaFilesUpdate (const juce::ValueTree& before, const juce::ValueTree& after) override;
    int NumBuiltInSkins() const override { return builtInSkins.size(); }
    int NumUserSkins() const override { return userSkins.size(); }
    SkinObj* GetBuiltInSkin (int index) override { return builtInSkins[index]; }
    SkinObj* GetUserSkin (int index) override { return userSkins[index]; }
    juce::Image* GetBuiltInSkinThumbnail (int index) override { return builtInThumbnails[index]; }
    juce::Image* GetUserSkinThumbnail (int index) override { return userThumbnails[index]; }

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

    /** The palette rows the hub answers for: row id text to kind. */
    juce::NamedValueSet paletteKinds;
    bool projectDirty = false;

    juce::File projectsFolder;
    CPropertyPanel* propertyPanel = nullptr;
    int cabinetWidthUpdates = 0;

    /** The skin libraries, each skin with its thumbnail at the same index. */
    juce::OwnedArray<SkinObj> builtInSkins, userSkins;
    juce::OwnedArray<juce::Image> builtInThumbnails, userThumbnails;

    /** The editor texts of extra Java files by id text; each Java list update as "old -> new" names. */
    juce::StringPairArray extraJavaTexts;
    juce::StringArray javaFileUpdates;

    /** The temporary files handed over for deletion; the hub deletes them when it goes. */
    juce::StringArray tempFiles;
    bool undoing = false, redoing = false;
};
