#pragma once

#include <juce_data_structures/juce_data_structures.h>

struct KorvaleObjects;
class Module;
class JavaModule;
class Cabinet;

/**
    A module added to or deleted from a cabinet. The module is named by its unique id and its
    catalog class name: redoing an add (or undoing a delete) loads it again from its package and
    gives it back its id and recorded state.
*/
class ModuleAddDelUndo : public juce::UndoableAction
{
public:
    enum MadType
    {
        add = 0,
        remove = 1
    };

    /** Records a live module; x < 0 takes its current x, cabinet id 0 its own cabinet. An add
        record skips its first perform (the module is already there); a delete record deletes it then. */
    ModuleAddDelUndo (KorvaleObjects* objects, JavaModule* module, MadType type, int x, unsigned int cabinetId);

    /** An add of a module that does not exist yet: its first perform creates it from the catalog
        product of the class name and adopts the new module's id. x -1 lets the cabinet choose. */
    ModuleAddDelUndo (KorvaleObjects* objects, const juce::String& className, unsigned int cabinetId, int x);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 80; }

    KorvaleObjects* objects = nullptr;
    MadType type = add;
    juce::String className;
    unsigned int cabinetId = 0;
    int x = -1;
    bool wasSelected = false;
    juce::ValueTree state;
    juce::String moduleId;
    bool firstCreation = false;
    bool skipNextPerform = false;

private:
    bool Create();
    void Delete();
};

/**
    One move of modules within or between cabinets: each moved module's unique id with its
    cabinet and x before and after. Modules and cabinets are found again by id when the record
    runs. A copy handed to the undo manager skips its first perform (the move has happened).
*/
class ModulePosition : public juce::UndoableAction
{
public:
    explicit ModulePosition (KorvaleObjects* objects);
    ModulePosition (const ModulePosition& other);

    /** Records where every movable module of the cabinet (of every cabinet with null) stands now. */
    void PrepareForMove (Cabinet* cabinet);

    /** Records the modules whose cabinet or x changed since; answers how many did. */
    int MoveIsFinished();

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 24; }

private:
    struct TCabModPos
    {
        unsigned int cabinetId = 0;
        juce::String moduleId;
        int x = 0;
    };

    struct TMove
    {
        TCabModPos before, after;
    };

    bool MoveTo (bool toBefore);
    void AddStartsOf (Cabinet* cabinet);

    KorvaleObjects* objects = nullptr;
    std::vector<TCabModPos> startList;
    std::vector<TMove> moves;
    bool skipNextPerform = true;
};

/**
    An undoable removal of a module from its cabinet. The removed module is kept here, out of
    the rack, so that undo puts the same module (same ids, same jacks) back where it stood.
*/
class ModuleRemoval : public juce::UndoableAction
{
public:
    ModuleRemoval (KorvaleObjects* objects, Module* module);
    ~ModuleRemoval() override;

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 256; }

private:
    KorvaleObjects* objects = nullptr;
    juce::String moduleId;
    unsigned int cabinetId = 0;
    int x = 0;

    /** The module while it is out of the rack; owned then. */
    std::unique_ptr<Module> parked;
};
