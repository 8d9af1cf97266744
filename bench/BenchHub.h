// The least of a designer that a module document, its source and its project file need.
#pragma once

#include "core/GlobalsServer.h"
#include "core/KorvaleObjects.h"
#include "code_editor/CodeEditor.h"
#include "document/EditableModule.h"

class BenchHub : public CGlobalsServer
{
public:
    juce::Component* GetMainInterfaceComponent() override { return &mainComponent; }
    juce::UndoManager* GetUndoManager (bool) override { return &undoManager; }
    KorvaleObjects* GetKorvaleObjectStuff() override { return &objects; }
    CEditableModule* GetModule() override { return module.get(); }
    CCodeEditor* GetModuleCodeEditor() override { return codeEditor.get(); }

    juce::Component mainComponent;
    juce::UndoManager undoManager;
    KorvaleObjects objects;
    std::unique_ptr<CEditableModule> module;
    std::unique_ptr<CCodeEditor> codeEditor;
};
