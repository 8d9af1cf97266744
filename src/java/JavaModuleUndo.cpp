/*
 * Turns a state change made by a module's Java code into a JUCE undo step. Add opens a transaction
 * and hands the undo manager a new step; later undo and redo both go through Deliver, which looks
 * the module up afresh and calls its Java callback. Each step owns its Java references from
 * construction to destruction.
 */
#include "JavaModuleUndo.h"
#include "JavaEngine.h"
#include "JavaModule.h"
#include "core/KorvaleObjects.h"
#include "patch/CabinetMgr.h"

namespace
{
jobject NewGlobal (JNIEnv* env, jobject object)
{
    // A local reference dies when the native call returns, but the step must keep its objects
    // until a later undo.
    return object != nullptr ? env->NewGlobalRef (object) : nullptr;
}
} // namespace

JavaModuleUndo::JavaModuleUndo (JNIEnv* env, KorvaleObjects* recordToUse, const juce::String& id, jstring keyText,
                                double before, jobject beforeObj, double after, jobject afterObj)
    : record (recordToUse), beforeValue (before), beforeObject (NewGlobal (env, beforeObj)), afterValue (after),
      afterObject (NewGlobal (env, afterObj)), moduleId (id), key ((jstring) NewGlobal (env, keyText))
{
}

JavaModuleUndo::~JavaModuleUndo()
{
    // May run on any thread that drops the step; GetJNIEnv attaches it when needed.
    auto* engine = JavaEngine::GetInstance();

    for (auto reference : { (jobject) key, beforeObject, afterObject })
        if (reference != nullptr)
            if (auto* env = engine->GetJNIEnv())
                env->DeleteGlobalRef (reference);
}

void JavaModuleUndo::Add (JNIEnv* env, Module& module, KorvaleObjects* record, jstring key, jstring transactionName,
                          double before, jobject beforeObject, double after, jobject afterObject)
{
    if (record == nullptr || record->cabinetMgr == nullptr)
        return;

    auto& undoManager = record->cabinetMgr->undoManager;
    undoManager.beginNewTransaction (JavaEngine::GetJavaString (env, transactionName));
    // The undo manager takes ownership and calls perform at once. With before 0.2 and after 0.7,
    // that call delivers nothing, an undo sends 0.2 and a redo 0.7.
    undoManager.perform (
        new JavaModuleUndo (env, record, module.moduleID.toString(), key, before, beforeObject, after, afterObject));
}

bool JavaModuleUndo::perform()
{
    if (skipNextPerform)
    {
        skipNextPerform = false;
        return true;
    }

    Deliver (afterValue, afterObject);
    return true;
}

bool JavaModuleUndo::undo()
{
    Deliver (beforeValue, beforeObject);
    // True even if no module was reached: on false the undo manager would clear its whole history.
    return true;
}

void JavaModuleUndo::Deliver (double value, jobject object)
{
    if (record == nullptr || record->cabinetMgr == nullptr)
        return;

    JavaModule* target = nullptr;
    {
        auto* cabinet = record->cabinetMgr;
        const juce::ScopedLock sl (cabinet->moduleLock);

        for (auto* module : cabinet->modules)
        {
            if (module != nullptr && module->moduleID.toString() == moduleId)
            {
                // Null if the id belongs to a module of another kind; the step then delivers
                // nothing.
                target = dynamic_cast<JavaModule*> (module);
                break;
            }
        }
    }

    if (target != nullptr && target->javaObject != nullptr && target->description.onUndoRedoMethod != nullptr)
        JavaEngine::GetInstance()->CallVoidMethod (target->javaObject, target->description.onUndoRedoMethod, key, value,
                                                   object);
}
