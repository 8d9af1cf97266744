/*
 * Connects a rack module to a Java object and turns host events into calls on that object.
 * ConnectToModule asks the engine for the object, fills `description` with the method ids of its
 * class and runs its start-up callbacks; the other methods rely on `javaObject` and `description`,
 * so they test both and skip the Java call when the object or the callback is absent. Preset state
 * travels as one binary property holding the Java object's own bytes, next to what the base class
 * stores. Bypass, duplication and copying between modules reuse that save and load path. The
 * destructor undoes the connection in a fixed order: Java's own clean-up, resources, instance
 * count, then the global reference.
 */
#include "JavaModule.h"
#include "JavaEngine.h"
#include "core/KorvaleObjects.h"
#include "components/ResourceManager.h"
#include "mapping/SnapshotManager.h"
#include "patch/CabinetMgr.h"
#include "patch/ModuleStateUndo.h"

JavaModule::JavaModule (KorvaleObjects* objects) : Module (objects, 200, 360) {}

// Builds the duplicate in two stages: plain fields and resource uses first, then a new Java object
// and the component values. If the source has no class name or the connection fails, it stops
// after the first stage, and the destructor still gives back the resource uses taken here.
JavaModule::JavaModule (JavaModule* source) : Module (source)
{
    panelHeight = source->panelHeight;
    // Must be set before ConnectToModule, which passes it on to the engine's LoadModule.
    isBuiltInClass = source->isBuiltInClass;
    loadedResourceIds = source->loadedResourceIds;

    // The duplicate gives these back when it goes, so it takes its own use of each.
    for (auto& id : loadedResourceIds)
        ResourceManager::GetInstance()->FindResource (id, true);

    auto sourceClass = source->ModuleClassName (false);

    // The duplicate connects under its own `serialID`. A virtual call made while this constructor
    // runs, such as the one to ModuleClassName inside ConnectToModule, reaches the version in this
    // class and not one from a subclass.
    if (sourceClass.isEmpty() || ! ConnectToModule (sourceClass.toRawUTF8(), serialID, nullptr))
        return;

    className = source->className;
    panelHeight = source->panelHeight;
    copyrightMessage = source->copyrightMessage;

    // Components are paired by position, so this relies on both objects having created theirs in
    // the same order. The smaller count limits the loop: with 5 components here and 7 in the
    // source, the source's last two are ignored.
    for (int i = 0; i < juce::jmin (components.size(), source->components.size()); ++i)
    {
        auto* from = source->components.getReference (i).get();
        auto* to = components.getReference (i).get();

        if (from != nullptr && to != nullptr && from->ShouldSaveToPresetTree())
        {
            // A fresh tree for each component keeps one component's properties from reaching the
            // next.
            juce::ValueTree copy ("copy");
            from->SaveToPresetTree (copy);
            to->LoadFromPresetTree (copy);
        }
    }
}

// By the time this runs the subclass part is gone, so ModuleClassName below is the version of this
// class, which reads `description`. That record must therefore stay intact until the instance has
// been released.
JavaModule::~JavaModule()
{
    // The engine is only fetched when there is a Java object to release, so a module that never
    // connected goes without touching it.
    auto* engine = javaObject != nullptr ? JavaEngine::GetInstance() : nullptr;

    // Java's destroy callback comes first, while the object, its resources and its cursors still
    // exist.
    if (engine != nullptr && description.destroyMethod != nullptr)
        engine->CallVoidMethod (javaObject, description.destroyMethod);

    for (auto& id : loadedResourceIds)
        ResourceManager::GetInstance()->UnloadResource (id);

    for (auto& id : cursorResourceIds)
        ResourceManager::GetInstance()->UnloadResource (id);

    if (engine != nullptr)
    {
        // The engine counted the object under the class it created it from.
        engine->ReleaseModuleInstance (ModuleClassName (false));

        // The global reference goes last because it is what keeps the Java object alive for the
        // calls above.
        if (auto* env = engine->GetJNIEnv())
            env->DeleteGlobalRef (javaObject);

        javaObject = nullptr;
    }

    customCursors.clear();
}

//==============================================================================
bool JavaModule::bAllowPopups = false;

// Gets the Java object, then runs its start-up in this order: Initialize, the key probe, the
// callback that adds it to the system, and the name. It returns false when there is no object or
// its class has no Initialize method. In the second case `javaObject` stays set, so the destructor
// still releases it; `isConnected`, not `javaObject`, tells whether start-up ran.
bool JavaModule::ConnectToModule (const char* moduleClassName, unsigned int moduleId, jobject existing)
{
    auto* engine = JavaEngine::GetInstance();
    auto object =
        engine->LoadModule (korvaleObjects, moduleClassName, moduleId, &description, isBuiltInClass, existing);

    if (object == nullptr)
        return false;

    javaObject = object;
    isConnected = true;
    // The class record decides the width and the height is left alone: a width of 2.5 gives 180
    // pixels. The cast drops any fraction. LoadPackage applies the package's height afterwards.
    setSize ((int) (description.width * 72.0), getHeight());

    if (description.initializeMethod == nullptr)
    {
        isConnected = false;
        return false;
    }

    if (auto* env = engine->GetJNIEnv())
    {
        // The method is looked up on the object's actual class, so an override in a subclass is
        // the one called. The id stays valid because `javaObject` keeps its class loaded, while
        // the local class reference can go at once.
        auto objectClass = env->GetObjectClass (javaObject);
        keyPressMethod = JavaEngine::GetMethod (env, objectClass, JavaMembers::ModuleNotifyKeyPress);
        env->DeleteLocalRef (objectClass);
    }

    engine->CallVoidMethod (javaObject, description.initializeMethod);

    // Probes with a key that does not exist, all four values zero. A handler that answers true
    // even to this claims everything, so its answers cannot be trusted and `javaHandlesKeys`
    // becomes false; one that answers false is believed later on. The probe comes after Initialize
    // so that the handler runs on an initialised object.
    if (keyPressMethod != nullptr)
        javaHandlesKeys =
            ! engine->CallBooleanMethod (javaObject, keyPressMethod, (jint) 0, (jint) 0, (jint) 0, (jint) 0);

    if (description.addToSystemMethod != nullptr)
        engine->CallVoidMethod (javaObject, description.addToSystemMethod);

    SetName (ModuleClassName (true));
    return true;
}

juce::String JavaModule::ModuleClassName (bool shortName)
{
    auto fullName = juce::String::fromUTF8 (description.className);
    // For "korvale/core/KorvaleModule" the short form is "KorvaleModule". A name without a slash
    // comes back whole, since fromLastOccurrenceOf returns the full string when it finds no match.
    return shortName ? fullName.fromLastOccurrenceOf ("/", false, false) : fullName;
}

juce::String JavaModule::GetPackageName()
{
    auto fullName = ModuleClassName (false);

    if (! fullName.containsChar ('/'))
        return fullName;

    // "korvale/core/KorvaleModule" becomes "korvale.core".
    return fullName.upToLastOccurrenceOf ("/", false, false).replaceCharacter ('/', '.');
}

void JavaModule::GetResourcesUsed (juce::Array<KorvResource*>& list)
{
    // The module's own skin first, then the resources its Java code uses.
    Module::GetResourcesUsed (list);

    for (auto& idText : extraResourceIds)
    {
        // The lookup passes false, where the duplicating constructor passes true to take a use:
        // listing resources must not change their use counts. An id that is not found is left out
        // of the list.
        auto* resource = ResourceManager::GetInstance()->FindResource (juce::Uuid (idText), false);

        if (resource != nullptr)
            list.addIfNotAlreadyThere (resource);
    }
}

bool JavaModule::GetJarData (int, juce::ValueTree&, const juce::String&)
{
    // A plain Java module has no jar to give out. NumJarFiles returns 0 to match, so Save does not
    // ask for one; a subclass that carries jars has to override both.
    return false;
}

void JavaModule::OnShapshotListChanged()
{
    if (javaObject != nullptr && description.onVariationListChangedMethod != nullptr)
        JavaEngine::GetInstance()->CallVoidMethod (javaObject, description.onVariationListChangedMethod);
}

//==============================================================================
int JavaModule::GetApiKeyCode (const juce::KeyPress& key)
{
    using K = juce::KeyPress;

    // Built once, on the first call. JUCE defines these key codes per platform as run-time
    // constants, so they cannot serve as case labels in a switch.
    static const std::vector<std::pair<int, int>> table = []
    {
        std::vector<std::pair<int, int>> codes{ { K::spaceKey, 1 },
                                                { K::escapeKey, 2 },
                                                { K::returnKey, 3 },
                                                { K::tabKey, 4 },
                                                { K::deleteKey, 5 },
                                                { K::backspaceKey, 6 },
                                                { K::insertKey, 7 },
                                                { K::upKey, 8 },
                                                { K::downKey, 9 },
                                                { K::leftKey, 10 },
                                                { K::rightKey, 11 },
                                                { K::pageUpKey, 12 },
                                                { K::pageDownKey, 13 },
                                                { K::homeKey, 14 },
                                                { K::endKey, 15 },
                                                { K::numberPadAdd, 61 },
                                                { K::numberPadSubtract, 62 },
                                                { K::numberPadMultiply, 63 },
                                                { K::numberPadDivide, 64 },
                                                { K::numberPadSeparator, 65 },
                                                { K::numberPadDecimalPoint, 66 },
                                                { K::numberPadEquals, 67 },
                                                { K::numberPadDelete, 68 },
                                                { K::playKey, 69 },
                                                { K::stopKey, 70 },
                                                { K::fastForwardKey, 71 },
                                                { K::rewindKey, 72 } };

        const int functionKeys[] = { K::F1Key,  K::F2Key,  K::F3Key,  K::F4Key,  K::F5Key,  K::F6Key,  K::F7Key,
                                     K::F8Key,  K::F9Key,  K::F10Key, K::F11Key, K::F12Key, K::F13Key, K::F14Key,
                                     K::F15Key, K::F16Key, K::F17Key, K::F18Key, K::F19Key, K::F20Key, K::F21Key,
                                     K::F22Key, K::F23Key, K::F24Key, K::F25Key, K::F26Key, K::F27Key, K::F28Key,
                                     K::F29Key, K::F30Key, K::F31Key, K::F32Key, K::F33Key, K::F34Key, K::F35Key };

        // Function keys take a continuous range: F1 gives 16 and F35 gives 16 + 34 = 50. The array
        // has to stay in key order, since the position alone decides the code.
        for (int n = 0; n < 35; ++n)
            codes.push_back ({ functionKeys[n], 16 + n });

        const int numberPad[] = { K::numberPad0, K::numberPad1, K::numberPad2, K::numberPad3, K::numberPad4,
                                  K::numberPad5, K::numberPad6, K::numberPad7, K::numberPad8, K::numberPad9 };

        // The digits follow directly: number pad 0 gives 51 and 9 gives 60, just below the 61 of
        // the number pad's plus key. Adding a function key above would make the ranges collide.
        for (int n = 0; n < 10; ++n)
            codes.push_back ({ numberPad[n], 51 + n });

        return codes;
    }();

    // The first match wins, so if two JUCE constants share a value on some platform, the earlier
    // entry decides.
    for (auto& [keyCode, apiCode] : table)
        if (key.getKeyCode() == keyCode)
            return apiCode;

    return 0;
}

bool JavaModule::keyPressed (const juce::KeyPress& key)
{
    if (keyPressMethod == nullptr || javaObject == nullptr)
        return false;

    auto apiKeyCode = GetApiKeyCode (key);
    auto textCharacter = (int) key.getTextCharacter();

    // A key with neither an API code nor a character would reach Java with nothing to identify it
    // but the raw code, so that code also stands in for the character. A key with code 65 and no
    // text arrives as 65, 65, 0. F1 keeps a character of 0, because its API code 16 identifies it.
    if (apiKeyCode == 0 && textCharacter == 0)
        textCharacter = key.getKeyCode();

    auto used = JavaEngine::GetInstance()->CallBooleanMethod (javaObject, keyPressMethod, (jint) key.getKeyCode(),
                                                              (jint) textCharacter, (jint) apiKeyCode,
                                                              (jint) key.getModifiers().getRawFlags());
    // Java sees the key in either case, but its answer only counts if the probe in ConnectToModule
    // found it meaningful. Returning false lets JUCE offer the key to the parent components.
    return used && javaHandlesKeys;
}

void JavaModule::filesDropped (const juce::StringArray& files, int x, int y)
{
    // The base class handles the drop first, also for modules whose Java object takes no files.
    Module::filesDropped (files, x, y);

    if (fileDroppedMethod == nullptr || javaObject == nullptr || droppableFileTypes.isEmpty())
        return;

    auto* engine = JavaEngine::GetInstance();
    auto* env = engine->GetJNIEnv();

    if (env == nullptr)
        return;

    for (auto& path : files)
    {
        // `droppableFileTypes` may list several extensions separated by semicolons, which
        // hasFileExtension understands. Files of other types are skipped one by one, so a mixed
        // drop still delivers the matching ones, with one call per file.
        if (! juce::File (path).hasFileExtension (droppableFileTypes))
            continue;

        auto javaPath = env->NewStringUTF (path.toRawUTF8());
        engine->CallVoidMethod (javaObject, fileDroppedMethod, javaPath);
        // Freed inside the loop, because local references would otherwise pile up with the number
        // of files dropped.
        env->DeleteLocalRef (javaPath);
    }
}

juce::String JavaModule::GetTooltipText (KorvaleComponent* component)
{
    if (javaObject == nullptr || description.getTooltipTextMethod == nullptr || component == nullptr)
        return {};

    auto* engine = JavaEngine::GetInstance();
    auto* env = engine->GetJNIEnv();

    if (env == nullptr)
        return {};

    auto text = (jstring) engine->CallObjectMethod (javaObject, description.getTooltipTextMethod,
                                                    (void*) component->javaObject);
    // The text has to be read before its local reference is deleted below.
    auto result = JavaEngine::GetJavaString (env, text);

    if (text != nullptr)
        env->DeleteLocalRef (text);

    return result;
}

void JavaModule::EditComponentValue (jobject component, double value, juce::String text)
{
    if (javaObject == nullptr || description.editComponentValueMethod == nullptr)
        return;

    auto* engine = JavaEngine::GetInstance();
    auto* env = engine->GetJNIEnv();

    if (env == nullptr)
        return;

    auto javaText = env->NewStringUTF (text.toRawUTF8());
    engine->CallVoidMethod (javaObject, description.editComponentValueMethod, component, value, javaText);

    if (javaText != nullptr)
        env->DeleteLocalRef (javaText);
}

//==============================================================================
bool JavaModule::CanBeBypassed()
{
    if (javaObject == nullptr)
        return false;

    auto* env = JavaEngine::GetInstance()->GetJNIEnv();

    if (env == nullptr)
        return false;

    auto objectClass = env->GetObjectClass (javaObject);
    bool result = false;

    // A class without this field counts as one that cannot be bypassed.
    if (auto field = JavaEngine::GetField (env, objectClass, JavaMembers::ModuleCanBeBypassed))
        result = env->GetBooleanField (javaObject, field) == 1;

    env->DeleteLocalRef (objectClass);
    return result;
}

// Sets the flag on both sides, Java's field and the native `bypassed`, and records an undo step on
// request. Asking for the current state returns early, so it adds no empty undo step.
void JavaModule::Bypass (bool bypass, bool withUndo)
{
    if (bypassed == bypass)
        return;

    if (javaObject != nullptr)
    {
        if (auto* env = JavaEngine::GetInstance()->GetJNIEnv())
        {
            auto objectClass = env->GetObjectClass (javaObject);

            if (auto field = JavaEngine::GetField (env, objectClass, JavaMembers::ModuleIsBypassed))
                env->SetBooleanField (javaObject, field, bypass ? JNI_TRUE : JNI_FALSE);

            env->DeleteLocalRef (objectClass);
        }
    }

    if (withUndo)
    {
        juce::ValueTree before ("before");
        SaveToPresetTree (before);
        // The flag changes between the two saves, so each tree is taken with its own value of
        // `bypassed`.
        bypassed = bypass;
        juce::ValueTree after ("after");
        SaveToPresetTree (after);

        if (korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr)
        {
            auto& undoManager = korvaleObjects->cabinetMgr->undoManager;
            // A new transaction makes the bypass an undo step of its own. The undo manager takes
            // ownership of the action and performs it straight away.
            undoManager.beginNewTransaction (TRANS ("ByPass Module"));
            undoManager.perform (new ModuleStateUndo (korvaleObjects, moduleID.toString(), before, after));
        }
    }

    bypassed = bypass;
    repaint();
}

void JavaModule::RandomizeModule()
{
    // The native part runs first, so the Java callback finds it finished. ResetModule keeps the
    // same order.
    Module::RandomizeModule();

    if (javaObject != nullptr && description.onRandomizedMethod != nullptr)
        JavaEngine::GetInstance()->CallVoidMethod (javaObject, description.onRandomizedMethod);
}

void JavaModule::ResetModule()
{
    Module::ResetModule();

    if (javaObject != nullptr && description.onResetMethod != nullptr)
        JavaEngine::GetInstance()->CallVoidMethod (javaObject, description.onResetMethod);
}

// Takes over another module's state by saving it to a tree and loading that tree here. A source
// that is not meant to be saved to presets is not copied either.
void JavaModule::CopyExtraStuff (Module* source, bool withUndo)
{
    if (source == nullptr || ! source->ShouldSaveToPresetTree())
        return;

    juce::ValueTree sourceState ("stateInfo");
    source->SaveToPresetTree (sourceState);

    if (withUndo && korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr)
    {
        juce::ValueTree currentState ("stateInfo");
        SaveToPresetTree (currentState);
        // No new transaction is begun here, so the action joins the current one, and copying can
        // be undone together with whatever else that transaction holds.
        korvaleObjects->cabinetMgr->undoManager.perform (
            new ModuleStateUndo (korvaleObjects, moduleID.toString(), currentState, sourceState));
    }

    LoadFromPresetTree (sourceState);
}

//==============================================================================
void JavaModule::SaveToPresetTree (juce::ValueTree& tree)
{
    if (javaObject != nullptr && description.getStateInformationMethod != nullptr)
    {
        auto* variations = GetSnapshotManager();
        // While a snapshot is being saved, the Java class may supply different bytes from those of
        // a full preset. LoadFromPresetTree makes the same choice, so bytes written by one kind of
        // method go back to its counterpart.
        auto method = variations != nullptr && variations->isSavingSnapshot
                          ? description.getStateInformationForVariationsMethod
                          : description.getStateInformationMethod;

        auto* engine = JavaEngine::GetInstance();
        auto* env = engine->GetJNIEnv();

        if (env != nullptr && method != nullptr)
        {
            if (auto state = (jbyteArray) engine->CallObjectMethod (javaObject, method))
            {
                auto length = env->GetArrayLength (state);

                // An empty array adds no property, and loading then makes no state call to Java.
                if (length >= 1)
                {
                    juce::MemoryBlock bytes ((size_t) length);
                    env->GetByteArrayRegion (state, 0, length, (jbyte*) bytes.getData());
                    tree.setProperty ("ModuleStateData", bytes, nullptr);
                }

                env->DeleteLocalRef (state);
            }
        }
    }

    Module::SaveToPresetTree (tree);
}

// Restores the Java object's bytes first and the base class's part second, with the loading status
// set to true before both and to false after them, so Java can tell that changes arriving in
// between come from a load.
void JavaModule::LoadFromPresetTree (const juce::ValueTree& tree)
{
    auto* variations = GetSnapshotManager();
    bool variation = variations != nullptr && variations->isLoadingSnapshot;

    // Leaves before the status call, so a module that variations do not affect sees no sign of the
    // snapshot.
    if (variation && ! bVariationsAffectThisModule)
        return;

    auto* engine = javaObject != nullptr ? JavaEngine::GetInstance() : nullptr;
    auto statusMethod =
        variation ? description.setVariationLoadingStatusMethod : description.setPresetLoadingStatusMethod;

    if (engine != nullptr && statusMethod != nullptr)
        engine->CallVoidMethod (javaObject, statusMethod, (jboolean) JNI_TRUE);

    if (engine != nullptr && description.setStateInformationMethod != nullptr)
    {
        // The pointer refers to data owned by the tree, which outlives its use here. It is null
        // when the property is missing or not binary, and then only the base class's part is
        // loaded.
        auto* block = tree["ModuleStateData"].getBinaryData();
        auto* env = engine->GetJNIEnv();
        auto method =
            variation ? description.setStateInformationForVariationsMethod : description.setStateInformationMethod;

        if (block != nullptr && env != nullptr && method != nullptr)
        {
            if (auto state = env->NewByteArray ((jsize) block->getSize()))
            {
                env->SetByteArrayRegion (state, 0, (jsize) block->getSize(), (const jbyte*) block->getData());
                engine->CallVoidMethod (javaObject, method, state);
                env->DeleteLocalRef (state);
            }
            else
            {
                // A null array means that Java ran out of memory and left an exception pending. It
                // has to be dealt with before the next JNI call, which may be the status call
                // below.
                engine->CheckExceptions (env);
            }
        }
    }

    Module::LoadFromPresetTree (tree);

    if (engine != nullptr && statusMethod != nullptr)
        engine->CallVoidMethod (javaObject, statusMethod, (jboolean) JNI_FALSE);
}

//==============================================================================
void JavaModule::RegisterJavaFunctions (JavaEngine* engine)
{
    engine->RegisterNativeTableClass ("KorvaleModule");
}
