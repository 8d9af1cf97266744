#pragma once

#include <jni.h>
#include <juce_data_structures/juce_data_structures.h>

struct KorvaleObjects;
class Module;

/**
    An undo step that a module's Java code recorded for a change of its own state: undo and redo
    hand the key and the value before or after the change back to the module's "OnUndoRedo".
    The module is found again by its unique id, so a step outlives the module's removal and
    reaches it again when the module comes back.
*/
class JavaModuleUndo : public juce::UndoableAction
{
public:
    /** Takes new global references to the key and the objects (either may be null). */
    JavaModuleUndo (JNIEnv* env, KorvaleObjects* record, const juce::String& moduleId, jstring key, double before,
                    jobject beforeObject, double after, jobject afterObject);
    ~JavaModuleUndo() override;

    /** Starts a transaction named `transactionName` on the record's undo manager and adds a step
        for the change that the Java code has applied already. */
    static void Add (JNIEnv* env, Module& module, KorvaleObjects* record, jstring key, jstring transactionName,
                     double before, jobject beforeObject, double after, jobject afterObject);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 40; }

private:
    void Deliver (double value, jobject object);

    KorvaleObjects* record = nullptr;
    double beforeValue = 0.0;
    jobject beforeObject = nullptr;
    double afterValue = 0.0;
    jobject afterObject = nullptr;
    juce::String moduleId;
    jstring key = nullptr;

    /** The change was applied before the step was made: the first perform does nothing. */
    bool skipNextPerform = true;

    JUCE_DECLARE_NON_COPYABLE (JavaModuleUndo)
};
