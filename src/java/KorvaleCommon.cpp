#include "KorvaleCommon.h"
#include "JavaEngine.h"
#include "JavaModule.h"
#include "JavaModuleUndo.h"
#include "TSubMenuStuff.h"
#include "components/ResourceManager.h"
#include "designer_ui/ImageDataCheck.h"
#include "host_ui/DialogLayer.h"
#include "host_ui/GlobalProperties.h"
#include "host_ui/KorvaleInterface.h"
#include "patch/CabinetMgr.h"
#include "patch/KorvaleJack.h"
#include "patch/KorvaleMultiJack.h"
#include "store/KorvaleWeb.h"
#include "host_ui/ExitThread.h"
#include "core/KorvaleObjects.h"
#include "components/KorvaleComponent.h"
#include "components/JavaMessageLock.h"
#include "components/KorvaleAnalogVUMeter.h"
#include "components/KorvaleButton.h"
#include "components/KorvaleCanvas.h"
#include "components/KorvaleDigitalCounter.h"
#include "components/KorvaleEllipse.h"
#include "components/KorvaleImage.h"
#include "components/KorvaleLED.h"
#include "components/KorvaleLabel.h"
#include "components/KorvaleLine.h"
#include "components/KorvaleRectangle.h"
#include "components/KorvaleViewport.h"
#include "components/KorvaleVUMeter.h"
#include "components/KorvaleCurveControl.h"
#include "components/KorvaleKeyboard.h"
#include "components/KorvaleKnob.h"
#include "components/KorvaleScrollbar.h"
#include "components/KorvaleSlider.h"
#include "components/KorvaleSwitch.h"
#include "components/KorvaleToggle.h"
#include "java/JavaMembers.h"
#include "patch/CabinetMgr.h"
#include "modules/Module.h"

#include <cmath>

namespace
{
// The component natives act on every kind of component alike.
void PostComponentChange (JNIEnv* env, jobject object, std::function<void (KorvaleComponent&)> change)
{
    KorvaleComponent::PostControlChange<KorvaleComponent> (env, object, std::move (change));
}
} // namespace

namespace
{
jlong GetLongField (JNIEnv* env, jobject object, const JavaMember& member)
{
    if (env == nullptr || object == nullptr)
        return 0;

    auto objectClass = env->GetObjectClass (object);
    auto field = env->GetFieldID (objectClass, member.name, member.descriptor);
    env->DeleteLocalRef (objectClass);

    if (field == nullptr)
    {
        env->ExceptionClear();
        return 0;
    }

    return env->GetLongField (object, field);
}

/** The record whose address the module object carries. */
KorvaleObjects* RecordOf (JNIEnv* env, jobject object)
{
    return reinterpret_cast<KorvaleObjects*> (
        (std::intptr_t) GetLongField (env, object, JavaMembers::ModuleKorvaleObjects));
}

CabinetMgr* CabinetOf (JNIEnv* env, jobject object)
{
    auto* record = RecordOf (env, object);
    return record != nullptr ? record->cabinetMgr : nullptr;
}

/** The live module that the object's "moduleID" names among its record's modules; null when none. */
Module* FindCallingModule (JNIEnv* env, jobject object)
{
    auto* cabinet = CabinetOf (env, object);

    if (cabinet == nullptr)
        return nullptr;

    auto id = (unsigned int) (GetLongField (env, object, JavaMembers::ModuleModuleID) & 0xffffffff);
    return cabinet->FindModule (id);
}

JavaModule* FindCallingJavaModule (JNIEnv* env, jobject object)
{
    return dynamic_cast<JavaModule*> (FindCallingModule (env, object));
}

jstring NewString (JNIEnv* env, const juce::String& text)
{
    return env->NewStringUTF (text.toRawUTF8());
}

bool IsMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}

/** The pop-up services act only on the message thread, outside the designer, with no file dialog open. */
bool PopupsRefused (JNIEnv* env, jobject object)
{
    if (JavaModule::bAllowPopups || ! IsMessageThread())
        return true;

    auto* cabinet = CabinetOf (env, object);
    return cabinet != nullptr && cabinet->bFileDialogOpen;
}

const juce::MouseCursor::StandardCursorType standardCursors[] = {
    juce::MouseCursor::ParentCursor,
    juce::MouseCursor::NormalCursor,
    juce::MouseCursor::WaitCursor,
    juce::MouseCursor::IBeamCursor,
    juce::MouseCursor::CrosshairCursor,
    juce::MouseCursor::CopyingCursor,
    juce::MouseCursor::PointingHandCursor,
    juce::MouseCursor::DraggingHandCursor,
    juce::MouseCursor::LeftRightResizeCursor,
    juce::MouseCursor::UpDownResizeCursor,
    juce::MouseCursor::UpDownLeftRightResizeCursor,
    juce::MouseCursor::LeftEdgeResizeCursor,
    juce::MouseCursor::RightEdgeResizeCursor,
    juce::MouseCursor::TopEdgeResizeCursor,
    juce::MouseCursor::BottomEdgeResizeCursor,
    juce::MouseCursor::TopLeftCornerResizeCursor,
    juce::MouseCursor::TopRightCornerResizeCursor,
    juce::MouseCursor::BottomLeftCornerResizeCursor,
    juce::MouseCursor::BottomRightCornerResizeCursor,
};

/** The manufacturer whose properties the module shares, or empty when there are none to share. */
juce::String ManufacturerOf (JavaModule&)
{
    if (KorvaleWeb::mInstance == nullptr)
        return {};

    // The catalog lists no installed products yet, so every module counts as one under development.
    return "<<debugcurrentmodule>>";
}

/** Shows a file chooser for a module; the chosen file, or none when cancelled. */
juce::File ChooseFile (CabinetMgr& cabinet, const juce::String& title, const juce::File& folder,
                       const juce::String& filters, bool saving)
{
    cabinet.bFileDialogOpen = true;
    auto answer = DialogLayer::ShowModal (DialogLayer::MakeFileChooser (title, folder, filters, saving));
    cabinet.bFileDialogOpen = false;
    return answer.files.isEmpty() ? juce::File() : answer.files.getFirst();
}

/** A method of a control's Java class that the control calls back; null when the class has none. */
jmethodID FindCallback (JNIEnv* env, jclass objectClass, const JavaMember& member)
{
    return JavaEngine::GetMethod (env, objectClass, member);
}

/**
    The steps every creating native shares. The module is found by its serial id (0 without it);
    under the message-manager lock `build` makes the control with the record and sets it up,
    the control becomes a visible child of the module and is registered, it is bound to its Java
    object, `callbacks` looks up its own Java callbacks on the object's class, "nativePointer" is
    written and, for controls that pass them on, the mouse callbacks are looked up. The result is
    the control's serial id.
*/
template <typename Control>
long CreateControl (JNIEnv* env, jobject object, long moduleID, std::function<Control*(KorvaleObjects*)> build,
                    std::function<void (Control&, jclass)> callbacks, bool mouseCallbacks = true)
{
    if (env == nullptr || object == nullptr)
        return 0;

    auto* objects = reinterpret_cast<KorvaleObjects*> (
        (std::intptr_t) GetLongField (env, object, JavaMembers::ComponentKorvaleObjects));

    if (objects == nullptr || objects->cabinetMgr == nullptr)
        return 0;

    auto* module = objects->cabinetMgr->FindModule ((unsigned int) moduleID);

    if (module == nullptr)
        return 0;

    const JavaMessageLock lock (objects->exitThread);

    if (! lock.lockWasGained())
        return 0;

    auto* control = build (objects);
    module->addAndMakeVisible (control);
    module->AddKorvaleComponent (control);

    if (auto global = env->NewGlobalRef (object))
        control->SetJavaObjectAndID (global);

    auto objectClass = env->GetObjectClass (object);

    if (callbacks)
        callbacks (*control, objectClass);

    if (auto field = JavaEngine::GetField (env, objectClass, JavaMembers::ComponentNativePointer))
        env->SetLongField (object, field, (jlong) (std::intptr_t) static_cast<KorvaleComponent*> (control));

    env->DeleteLocalRef (objectClass);

    if (mouseCallbacks)
        KorvaleComponent::SetMouseNotificationFunctionPointers (env, object, control);

    return (long) control->serialID;
}
} // namespace

KorvaleCommon::~KorvaleCommon() = default;

//==============================================================================
void KorvaleCommon::JavaModule_SetMouseCursor (JNIEnv* env, jobject object, jint kind)
{
    if ((unsigned int) kind >= (unsigned int) std::size (standardCursors))
        return;

    if (auto* module = FindCallingModule (env, object))
    {
        juce::MouseCursor cursor = kind == 1 ? juce::MouseCursor() : juce::MouseCursor (standardCursors[kind]);
        module->SetCursor (cursor);
    }
}

jboolean KorvaleCommon::JavaModule_SetCustomCursor (JNIEnv* env, jobject object, jstring name, jint hotSpotX,
                                                    jint hotSpotY)
{
    auto* module = FindCallingJavaModule (env, object);

    if (module == nullptr)
        return JNI_FALSE;

    auto cursorName = JavaEngine::GetJavaString (env, name);

    if (module->customCursors.contains (cursorName))
    {
        auto cached = module->customCursors[cursorName];
        module->SetCursor (cached);
        return JNI_TRUE;
    }

    auto id = module->GetRezID (cursorName, "image");

    if (id.isNull())
        return JNI_FALSE;

    auto* resources = ResourceManager::GetInstance();
    auto* resource = resources->FindResource (id, true);

    if (resource == nullptr)
        return JNI_FALSE;

    auto image = DecodeImageData (resource->data.getData(), resource->data.getSize());

    // The use is kept only by a cursor that is cached: a failed call would take one each time.
    if (! image.isValid())
    {
        resources->UnloadResource (id);
        return JNI_FALSE;
    }

    juce::MouseCursor cursor (image, hotSpotX, hotSpotY);
    module->customCursors.set (cursorName, cursor);
    module->cursorResourceIds.add (id);
    module->SetCursor (cursor);
    return JNI_TRUE;
}

void KorvaleCommon::JavaModule_LogFromJava (JNIEnv* env, jobject, jstring text)
{
    if (text != nullptr)
        JavaEngine::Log (JavaEngine::GetJavaString (env, text));
}

void KorvaleCommon::JavaModule_LogErrorFromJava (JNIEnv* env, jobject, jstring text)
{
    if (text != nullptr)
        JavaEngine::LogError (JavaEngine::GetJavaString (env, text));
}

jint KorvaleCommon::JavaModule_ShowDropDownMenu (JNIEnv* env, jobject, jobjectArray items, jint tickedIndex,
                                                 jobject target)
{
    if (JavaModule::bAllowPopups || items == nullptr || ! IsMessageThread())
        return -1;

    juce::Component* targetComponent = nullptr;

    if (target != nullptr)
    {
        auto found = KorvaleComponent::GetComponent (env, target);

        if (auto* control = found.get())
            targetComponent = control->component;

        JavaEngine::Log ("Show menu under object " + juce::String ((juce::int64) (std::intptr_t) targetComponent));
    }

    TSubMenuStuff root;
    root.menu = std::make_unique<juce::PopupMenu>();
    auto count = env->GetArrayLength (items);

    for (jsize i = 0; i < count; ++i)
    {
        auto element = (jstring) env->GetObjectArrayElement (items, i);

        if (element == nullptr)
            continue;

        auto text = JavaEngine::GetJavaString (env, element);
        env->DeleteLocalRef (element);

        if (text == "{sep}")
        {
            auto separator = std::make_shared<TSubMenuStuff>();
            separator->isSeparator = true;
            root.children.add (separator);
            continue;
        }

        auto ticked = i == tickedIndex;
        auto disabled = false;

        if (text.contains ("{ticked}"))
        {
            text = text.replace ("{ticked}", {});
            ticked = true;
        }

        if (text.contains ("{disabled}"))
        {
            text = text.replace ("{disabled}", {});
            disabled = true;
        }

        auto* parent = &root;

        if (text.contains ("{{"))
            parent = JavaEngine::FindOrCreateMenu (text, &root, text, ticked);

        auto entry = std::make_shared<TSubMenuStuff>();

        if (text == "{sep}")
        {
            entry->isSeparator = true;
        }
        else
        {
            entry->text = text;
            entry->itemId = i + 1;
            entry->enabled = ! disabled;
            entry->ticked = ticked;
        }

        parent->children.add (entry);
    }

    if (root.children.isEmpty())
        return -1;

    JavaEngine::AppendSubMenus (&root);

    auto request = DialogLayer::MakePopupMenu (*root.menu);

    if (targetComponent != nullptr)
    {
        auto origin = targetComponent->localPointToGlobal (juce::Point<int>());
        request.menuOptions = DialogLayer::AtScreenPoint (
            { origin.x + targetComponent->getWidth() / 2, origin.y + targetComponent->getHeight() / 2 });
    }

    auto answer = DialogLayer::ShowModal (request);
    return answer.result > 0 ? answer.result - 1 : -1;
}

void KorvaleCommon::JavaModule_ShowMessageBox (JNIEnv* env, jobject object, jobject type, jstring title,
                                               jstring message)
{
    if (PopupsRefused (env, object))
        return;

    auto* module = FindCallingModule (env, object);

    if (module == nullptr)
        return;

    auto* engine = JavaEngine::GetInstance();
    engine->CheckExceptions (env);

    jint ordinal = 0;

    if (type != nullptr)
    {
        auto typeClass = env->GetObjectClass (type);

        if (auto method = env->GetMethodID (typeClass, "ordinal", "()I"))
            ordinal = env->CallIntMethod (type, method);

        env->DeleteLocalRef (typeClass);
    }

    engine->CheckExceptions (env);

    auto titleText = JavaEngine::GetJavaString (env, title);
    auto messageText = JavaEngine::GetJavaString (env, message);
    auto icon = (SafeMsgDialog::AlertIconType) ordinal;
    auto* record = module->korvaleObjects;

    if (record == nullptr)
        return;

    if (record->mainWindow != nullptr)
        record->mainWindow->DoMsgBox ("modBox", titleText, messageText, icon, false, {});
    else if (record->cabinetMgr != nullptr)
        record->cabinetMgr->DoMsgBox ("modBox", titleText, messageText, icon, false);
}

void KorvaleCommon::JavaModule_SetSkin (JNIEnv* env, jobject object, jstring name)
{
    if (name == nullptr)
        return;

    if (auto* module = FindCallingModule (env, object))
    {
        auto id = module->GetRezID (JavaEngine::GetJavaString (env, name), module->WantsSkinType());

        if (! id.isNull())
            module->LoadSkin (id);
    }
}

void KorvaleCommon::JavaModule_CreateUndoNode (JNIEnv* env, jobject object, jstring key, jstring transactionName,
                                               jdouble before, jdouble after)
{
    if (transactionName == nullptr)
        return;

    if (auto* module = FindCallingModule (env, object))
        JavaModuleUndo::Add (env, *module, RecordOf (env, object), key, transactionName, before, nullptr, after,
                             nullptr);
}

void KorvaleCommon::JavaModule_CreateUndoNodeObj (JNIEnv* env, jobject object, jstring key, jstring transactionName,
                                                  jobject before, jobject after)
{
    if (key == nullptr || transactionName == nullptr)
        return;

    if (auto* module = FindCallingModule (env, object))
        JavaModuleUndo::Add (env, *module, RecordOf (env, object), key, transactionName, 0.0, before, 0.0, after);
}

jobject KorvaleCommon::JavaModule_GetBinaryResource (JNIEnv* env, jobject object, jstring name)
{
    if (name == nullptr)
        return nullptr;

    auto* module = FindCallingModule (env, object);

    if (module == nullptr)
        return nullptr;

    auto resourceName = JavaEngine::GetJavaString (env, name);
    juce::Uuid id = juce::Uuid::null();

    for (auto* type : { "binary", "audio", "image" })
    {
        id = module->GetRezID (resourceName, type);

        if (! id.isNull())
            break;
    }

    if (id.isNull())
        return nullptr;

    auto* resource = ResourceManager::GetInstance()->FindResource (id, false);

    if (resource == nullptr)
        return nullptr;

    return env->NewDirectByteBuffer (resource->data.getData(), (jlong) resource->data.getSize());
}

jstring KorvaleCommon::JavaModule_ShowOpenFileDialog (JNIEnv* env, jobject object, jstring title, jstring folder,
                                                      jstring filters)
{
    if (PopupsRefused (env, object))
        return nullptr;

    auto* module = FindCallingJavaModule (env, object);

    if (module == nullptr || module->korvaleObjects == nullptr || module->korvaleObjects->cabinetMgr == nullptr)
        return nullptr;

    auto titleText = JavaEngine::GetJavaString (env, title);
    auto folderText = JavaEngine::GetJavaString (env, folder);
    auto filterText = JavaEngine::GetJavaString (env, filters);

    if (GlobalProperties::mGlobInstance != nullptr)
    {
        auto className = module->ModuleClassName (false);

        if (folderText.isNotEmpty())
            GlobalProperties::SetModuleGlobalProperty (className, "___internalFolder", folderText);
        else
            folderText = GlobalProperties::GetModuleGlobalProperty (className, "___internalFolder");
    }

    juce::File start;

    if (folderText.isNotEmpty() && juce::File::isAbsolutePath (folderText) && juce::File (folderText).exists())
        start = juce::File (folderText);

    auto chosen = ChooseFile (*module->korvaleObjects->cabinetMgr, titleText, start, filterText, false);

    if (chosen == juce::File() || ! chosen.exists())
        return nullptr;

    return NewString (env, chosen.getFullPathName());
}

jstring KorvaleCommon::JavaModule_ShowSaveFileDialog (JNIEnv* env, jobject object, jstring title, jstring folder,
                                                      jstring filters)
{
    if (PopupsRefused (env, object))
        return nullptr;

    auto* module = FindCallingModule (env, object);

    if (module == nullptr || module->korvaleObjects == nullptr || module->korvaleObjects->cabinetMgr == nullptr)
        return nullptr;

    auto titleText = JavaEngine::GetJavaString (env, title);
    auto folderText = JavaEngine::GetJavaString (env, folder);
    auto filterText = JavaEngine::GetJavaString (env, filters);
    auto start = juce::File::isAbsolutePath (folderText) ? juce::File (folderText) : juce::File();

    auto chosen = ChooseFile (*module->korvaleObjects->cabinetMgr, titleText, start, filterText, true);

    if (chosen == juce::File() || chosen.getFileName().isEmpty())
        return nullptr;

    return NewString (env, chosen.getFullPathName());
}

jstring KorvaleCommon::JavaModule_GetGlobalProperty (JNIEnv* env, jobject object, jstring key)
{
    auto* module = FindCallingJavaModule (env, object);

    if (module == nullptr)
        return nullptr;

    return NewString (env, GlobalProperties::GetModuleGlobalProperty (module->ModuleClassName (false),
                                                                      JavaEngine::GetJavaString (env, key)));
}

void KorvaleCommon::JavaModule_SetGlobalProperty (JNIEnv* env, jobject object, jstring key, jstring value)
{
    if (auto* module = FindCallingJavaModule (env, object))
        GlobalProperties::SetModuleGlobalProperty (module->ModuleClassName (false),
                                                   JavaEngine::GetJavaString (env, key),
                                                   JavaEngine::GetJavaString (env, value));
}

jstring KorvaleCommon::JavaModule_GetManufacturerProperty (JNIEnv* env, jobject object, jstring key)
{
    auto* module = FindCallingJavaModule (env, object);

    if (module == nullptr)
        return nullptr;

    auto manufacturer = ManufacturerOf (*module);
    auto* store = GlobalProperties::mGlobInstance;

    if (manufacturer.isEmpty() || store == nullptr)
        return nullptr;

    juce::String value;
    {
        const juce::ScopedLock hold (store->lock);
        value = store->manufacturerProperties.getValue (manufacturer + "-" + JavaEngine::GetJavaString (env, key), {});
    }

    return NewString (env, value);
}

void KorvaleCommon::JavaModule_SetManufacturerProperty (JNIEnv* env, jobject object, jstring key, jstring value)
{
    auto* module = FindCallingJavaModule (env, object);

    if (module == nullptr)
        return;

    auto manufacturer = ManufacturerOf (*module);
    auto* store = GlobalProperties::mGlobInstance;

    if (manufacturer.isEmpty() || store == nullptr)
        return;

    auto fullKey = manufacturer + "-" + JavaEngine::GetJavaString (env, key);
    auto text = JavaEngine::GetJavaString (env, value);
    const juce::ScopedLock hold (store->lock);
    store->manufacturerProperties.set (fullKey, text);
}

jdouble KorvaleCommon::JavaModule_GetScreenScale (JNIEnv* env, jobject object)
{
    if (FindCallingJavaModule (env, object) == nullptr)
        return 1.0;

    auto* cabinet = CabinetOf (env, object);
    return cabinet != nullptr ? cabinet->displayScale : 1.0;
}

void KorvaleCommon::JavaModule_RegisterFileTypeForFileDrop (JNIEnv* env, jobject object, jstring types)
{
    auto* module = FindCallingJavaModule (env, object);

    if (module == nullptr)
        return;

    module->RegisterFileTypes (JavaEngine::GetJavaString (env, types));

    auto objectClass = env->GetObjectClass (object);
    module->fileDroppedMethod = env->GetMethodID (objectClass, JavaMembers::ModuleOnFileDropped.name,
                                                  JavaMembers::ModuleOnFileDropped.descriptor);
    env->DeleteLocalRef (objectClass);
}

//==============================================================================
namespace
{
SnapshotManager* VariationsOf (JNIEnv* env, jobject object)
{
    auto* cabinet = CabinetOf (env, object);
    return cabinet != nullptr ? &cabinet->snapshotManager : nullptr;
}
} // namespace

jint KorvaleCommon::JavaModule_GetNumberOfVariations (JNIEnv* env, jobject object)
{
    auto* variations = VariationsOf (env, object);
    return variations != nullptr ? variations->GetNumSnapshots() : 0;
}

jint KorvaleCommon::JavaModule_GetCurrentVariationIndex (JNIEnv* env, jobject object)
{
    auto* variations = VariationsOf (env, object);
    return variations != nullptr ? variations->currentSnapshot : -1;
}

jstring KorvaleCommon::JavaModule_GetCurrentVariationName (JNIEnv* env, jobject object)
{
    auto* variations = VariationsOf (env, object);
    return NewString (env, variations != nullptr ? variations->GetSnapshotName (variations->currentSnapshot)
                                                 : juce::String());
}

jobjectArray KorvaleCommon::JavaModule_GetVariationNames (JNIEnv* env, jobject object)
{
    auto* variations = VariationsOf (env, object);
    return JavaEngine::NewStringArray (env,
                                       variations != nullptr ? variations->GetSnapshotList() : juce::StringArray());
}

jboolean KorvaleCommon::JavaModule_LoadVariationNumber (JNIEnv* env, jobject object, jint index)
{
    auto* variations = VariationsOf (env, object);
    return variations != nullptr && variations->SetSnapshot (index) ? JNI_TRUE : JNI_FALSE;
}

jboolean KorvaleCommon::JavaModule_LoadVariationName (JNIEnv* env, jobject object, jstring name)
{
    auto* variations = VariationsOf (env, object);

    if (variations == nullptr)
        return JNI_FALSE;

    auto text = JavaEngine::GetJavaString (env, name);
    auto index = variations->IndexOfSnapshot (text);
    return index >= 0 && variations->SetSnapshot (index) ? JNI_TRUE : JNI_FALSE;
}

jboolean KorvaleCommon::JavaModule_SaveVariation (JNIEnv* env, jobject object, jstring name)
{
    auto* variations = VariationsOf (env, object);
    auto text = JavaEngine::GetJavaString (env, name);
    return variations != nullptr && variations->SaveCurrentSetUpAsSnapShot (text) ? JNI_TRUE : JNI_FALSE;
}

jboolean KorvaleCommon::JavaModule_DeleteVariationNumber (JNIEnv* env, jobject object, jint index)
{
    auto* variations = VariationsOf (env, object);
    return variations != nullptr && variations->DeleteSnapshot ((int) index, true) ? JNI_TRUE : JNI_FALSE;
}

jboolean KorvaleCommon::JavaModule_DeleteVariationName (JNIEnv* env, jobject object, jstring name)
{
    auto* variations = VariationsOf (env, object);
    auto text = JavaEngine::GetJavaString (env, name);
    return variations != nullptr && variations->DeleteSnapshot (text, true) ? JNI_TRUE : JNI_FALSE;
}

jint KorvaleCommon::JavaModule_GetCurrentKeyStates()
{
    return juce::ModifierKeys::getCurrentModifiersRealtime().getRawFlags();
}

//==============================================================================
void KorvaleCommon::KorvaleComponent_SetPosition (JNIEnv* env, jobject object, jint x, jint y)
{
    PostComponentChange (env, object, [x, y] (KorvaleComponent& c) { c.KMSet_Position (x, y); });
}

void KorvaleCommon::KorvaleComponent_SetSize (JNIEnv* env, jobject object, jint width, jint height)
{
    PostComponentChange (env, object, [width, height] (KorvaleComponent& c) { c.KMSet_Size (width, height); });
}

void KorvaleCommon::KorvaleComponent_SetVisible (JNIEnv* env, jobject object, jboolean visible)
{
    PostComponentChange (env, object, [visible] (KorvaleComponent& c) { c.component->setVisible (visible != 0); });
}

void KorvaleCommon::KorvaleComponent_SetEnabled (JNIEnv* env, jobject object, jboolean enabled)
{
    PostComponentChange (env, object, [enabled] (KorvaleComponent& c) { c.component->setEnabled (enabled != 0); });
}

void KorvaleCommon::KorvaleComponent_SetWantsMouseNotifications (JNIEnv* env, jobject object, jboolean wants)
{
    PostComponentChange (env, object,
                         [wants] (KorvaleComponent& c)
                         {
                             c.bWantsMouseNotifications = wants != 0;

                             if (c.component != nullptr)
                             {
                                 auto intercepts = c.NeedsMouseEvents();
                                 c.component->setInterceptsMouseClicks (intercepts, intercepts);
                             }
                         });
}

void KorvaleCommon::KorvaleComponent_SetCanBeAutomated (JNIEnv* env, jobject object, jboolean canBeAutomated)
{
    PostComponentChange (env, object,
                         [canBeAutomated] (KorvaleComponent& c) { c.bCanBeAutomated = canBeAutomated != 0; });
}

void KorvaleCommon::KorvaleComponent_SetZOrder (JNIEnv* env, jobject object, jint index)
{
    PostComponentChange (env, object,
                         [index] (KorvaleComponent& c)
                         {
                             auto* onScreen = c.component;
                             auto* parent = onScreen->getParentComponent();

                             if (parent == nullptr)
                                 return;

                             auto position = onScreen->getPosition();
                             parent->removeChildComponent (onScreen);
                             parent->addChildComponent (onScreen, index);
                             onScreen->setBounds (position.x, position.y, onScreen->getWidth(), onScreen->getHeight());
                         });
}

void KorvaleCommon::KorvaleComponent_SetTransparency (JNIEnv* env, jobject object, jdouble transparency)
{
    // A transparency that is not a number counts as none.
    auto t = std::isnan (transparency) ? 0.0f : juce::jlimit (0.0f, 1.0f, (float) transparency);
    auto alpha = 1.0f - t;
    PostComponentChange (env, object, [alpha] (KorvaleComponent& c) { c.component->setAlpha (alpha); });
}

void KorvaleCommon::KorvaleComponent_SetSkin (JNIEnv* env, jobject object, jstring name)
{
    if (name == nullptr)
        return;

    auto found = KorvaleComponent::GetComponent (env, object);
    auto* target = found.get();

    if (target == nullptr)
        return;

    auto skinName = JavaEngine::GetJavaString (env, name);
    auto* owner = target->module.get();

    if (owner == nullptr)
        return;

    auto id = owner->GetRezID (skinName, target->WantsSkinType());

    if (! id.isNull())
        target->LoadSkin (id);
}

void KorvaleCommon::KorvaleComponent_UpdateGUIValue (JNIEnv* env, jobject object, jdouble value)
{
    auto found = KorvaleComponent::GetComponent (env, object);

    if (auto* target = found.get())
    {
        target->bValueFromJava = true;
        target->thread_safe_SetComponentValue (value, true, false, true);
    }
}

namespace
{
// Adds or removes one component's on-screen part to or from another's, under the message-manager
// lock. False when either has no on-screen component behind it, when the child would contain its
// own parent, or while the host shuts down.
bool ChangeNesting (JNIEnv* env, jobject parentObject, jobject childObject, bool add)
{
    auto parent = KorvaleComponent::GetComponent (env, parentObject);
    auto* found = parent.get();

    if (found == nullptr || dynamic_cast<KorvaleComponent*> (found->component) == nullptr || childObject == nullptr)
        return false;

    auto child = KorvaleComponent::GetComponent (env, childObject);
    auto* objects = found->korvaleObjects;

    if (auto* c = child.get(); c == nullptr || dynamic_cast<KorvaleComponent*> (c->component) == nullptr)
        return false;

    const JavaMessageLock lock (objects != nullptr ? objects->exitThread : nullptr);

    if (! lock.lockWasGained() || KorvaleComponent::IsShuttingDown (objects))
        return false;

    auto* p = parent.get();
    auto* c = child.get();

    if (p == nullptr || c == nullptr)
        return false;

    if (! add)
    {
        p->component->removeChildComponent (c->component);
        return true;
    }

    if (c->component == p->component || c->component->isParentOf (p->component))
        return false;

    p->component->addChildComponent (c->component);
    return true;
}
} // namespace

jboolean KorvaleCommon::KorvaleComponent_AddChildComponent (JNIEnv* env, jobject object, jobject child)
{
    return ChangeNesting (env, object, child, true) ? JNI_TRUE : JNI_FALSE;
}

jboolean KorvaleCommon::KorvaleComponent_RemoveChildComponent (JNIEnv* env, jobject object, jobject child)
{
    return ChangeNesting (env, object, child, false) ? JNI_TRUE : JNI_FALSE;
}

//==============================================================================
long KorvaleCommon::KorvaleKnob_CreateKnobGUIObject (JNIEnv* env, jobject object, long moduleID, double minimum,
                                                     double maximum, double defaultValue)
{
    return CreateControl<KorvaleKnob> (
        env, object, moduleID,
        [=] (KorvaleObjects* objects)
        {
            auto* knob = new KorvaleKnob (objects);
            knob->setRange (minimum, maximum, 0.0);
            knob->setDoubleClickReturnValue (true, defaultValue, juce::ModifierKeys::altModifier);
            knob->ringLevelsFromCenter = false;
            knob->setValue (defaultValue, juce::dontSendNotification);
            knob->defaultValue = defaultValue;
            knob->bHasDefault = true;
            return knob;
        },
        [env] (KorvaleKnob& knob, jclass objectClass)
        { knob.javaSetValueMethod = FindCallback (env, objectClass, JavaMembers::KnobSetValue); });
}

void KorvaleCommon::KorvaleKnob_SetKnobRange (JNIEnv* env, jobject object, double minimum, double maximum,
                                              double defaultValue, unsigned char levelsFromCenter, int steps)
{
    KorvaleKnob::SetKnobRange (env, object, minimum, maximum, defaultValue, levelsFromCenter != 0, steps);
}

void KorvaleCommon::KorvaleKnob_SetKnobParams (JNIEnv* env, jobject object, float startAngle, float endAngle)
{
    KorvaleKnob::SetKnobParams (env, object, startAngle, endAngle);
}

void KorvaleCommon::KorvaleKnob_SetDialRingSkin (JNIEnv* env, jobject object, jstring ringName)
{
    KorvaleKnob::SetDialRingSkin (env, object, ringName);
}

void KorvaleCommon::KorvaleKnob_SetMouseSensitivity (JNIEnv* env, jobject object, double sensitivity)
{
    KorvaleKnob::SetMouseSensitivity (env, object, sensitivity);
}

void KorvaleCommon::KorvaleKnob_SetKnobAdjustsRing (JNIEnv* env, jobject object, unsigned char adjusts)
{
    KorvaleKnob::_SetKnobAdjustsRing (env, object, adjusts != 0);
}

void KorvaleCommon::KorvaleKnob_SetRingValue (JNIEnv* env, jobject object, double value)
{
    KorvaleKnob::_SetRingValue (env, object, value);
}

void KorvaleCommon::KorvaleKnob_SetRangeSkewValue (JNIEnv* env, jobject object, double skew, bool symmetric)
{
    KorvaleKnob::_SetRangeSkewValue (env, object, skew, symmetric);
}

void KorvaleCommon::KorvaleKnob_SetMidpointValue (JNIEnv* env, jobject object, double midpoint)
{
    KorvaleKnob::_SetMidpointValue (env, object, midpoint);
}

//==============================================================================
long KorvaleCommon::KorvaleButton_CreateButtonGUIObject (JNIEnv* env, jobject object, long moduleID)
{
    return CreateControl<KorvaleButton> (
        env, object, moduleID, [] (KorvaleObjects* objects) { return new KorvaleButton (objects); },
        [env] (KorvaleButton& button, jclass objectClass)
        {
            button.javaSetValueMethod = FindCallback (env, objectClass, JavaMembers::ButtonSetValue);
            button.javaOnDragStartMethod = FindCallback (env, objectClass, JavaMembers::ButtonOnDragStart);
            button.javaOnDragOnMethod = FindCallback (env, objectClass, JavaMembers::ButtonOnDragOn);
            button.javaOnDragOffMethod = FindCallback (env, objectClass, JavaMembers::ButtonOnDragOff);
            button.javaOnDragEndMethod = FindCallback (env, objectClass, JavaMembers::ButtonOnDragEnd);
        });
}

void KorvaleCommon::KorvaleButton_SetImageOverlay (JNIEnv* env, jobject object, jstring name)
{
    KorvaleButton::SetImageOverlay (env, object, name);
}

void KorvaleCommon::KorvaleButton_SetButtonStateImageOverlay (JNIEnv* env, jobject object, jstring name, int state)
{
    KorvaleButton::SetButtonStateImageOverlay (env, object, name, state);
}

void KorvaleCommon::KorvaleButton_SetAutoRepeat (JNIEnv* env, jobject object, unsigned char on)
{
    KorvaleButton::SetAutoRepeat (env, object, on != 0);
}

void KorvaleCommon::KorvaleButton_ShowOverlay (JNIEnv* env, jobject object, unsigned char show)
{
    KorvaleButton::ShowOverlay (env, object, show != 0);
}

void KorvaleCommon::KorvaleButton_SetOverlayArea (JNIEnv* env, jobject object, int x, int y, int width, int height)
{
    KorvaleButton::SetOverlayArea (env, object, x, y, width, height);
}

void KorvaleCommon::KorvaleButton_SetOverlayTextFont (JNIEnv* env, jobject object, jstring typefaceName, int height,
                                                      unsigned char bold, unsigned char italic)
{
    KorvaleButton::SetOverlayTextFont (env, object, typefaceName, height, bold != 0, italic != 0);
}

void KorvaleCommon::KorvaleButton_SetOverlayText (JNIEnv* env, jobject object, jstring text)
{
    KorvaleButton::SetOverlayText (env, object, text);
}

void KorvaleCommon::KorvaleButton_SetOverlayTextJustification (JNIEnv* env, jobject object, jobject justification)
{
    KorvaleButton::SetOverlayTextJustification (env, object, justification);
}

void KorvaleCommon::KorvaleButton_SetOverlayTextColor (JNIEnv* env, jobject object, int red, int green, int blue,
                                                       int alpha)
{
    KorvaleButton::SetOverlayTextColor (env, object, red, green, blue, alpha);
}

void KorvaleCommon::KorvaleButton_SetOverlayStateTextColor (JNIEnv* env, jobject object, int red, int green, int blue,
                                                            int alpha, int state)
{
    KorvaleButton::SetOverlayStateTextColor (env, object, red, green, blue, alpha, state);
}

void KorvaleCommon::KorvaleButton_SetDragMode (JNIEnv* env, jobject object, unsigned char on)
{
    KorvaleButton::SetDragMode (env, object, on != 0);
}

//==============================================================================
long KorvaleCommon::KorvaleToggle_CreateToggleGUIObject (JNIEnv* env, jobject object, long moduleID,
                                                         unsigned char initiallyOn, long radioGroupId)
{
    auto on = initiallyOn != 0;

    return CreateControl<KorvaleToggle> (
        env, object, moduleID,
        [radioGroupId] (KorvaleObjects* objects) { return new KorvaleToggle (objects, (int) radioGroupId); },
        [env, on] (KorvaleToggle& toggle, jclass objectClass)
        {
            toggle.javaSetValueMethod = FindCallback (env, objectClass, JavaMembers::ButtonSetValue);

            // Without notifications: Java is not called back, and the other members go off quietly.
            toggle.setToggleState (on, juce::dontSendNotification);
            toggle.value = on ? 1.0 : 0.0;
            toggle.defaultValue = toggle.value;
            toggle.bHasDefault = true;
        });
}

void KorvaleCommon::KorvaleToggle_SetToggledStateImageOverlay (JNIEnv* env, jobject object, jstring name, int state)
{
    KorvaleToggle::SetToggledStateImageOverlay (env, object, name, state);
}

void KorvaleCommon::KorvaleToggle_SetToggledOverlayStateTextColor (JNIEnv* env, jobject object, int red, int green,
                                                                   int blue, int alpha, int state)
{
    KorvaleToggle::SetToggledOverlayStateTextColor (env, object, red, green, blue, alpha, state);
}

//==============================================================================
long KorvaleCommon::KorvaleSwitch_CreateSwitchGUIObject (JNIEnv* env, jobject object, long moduleID,
                                                         int initialPosition)
{
    return CreateControl<KorvaleSwitch> (
        env, object, moduleID,
        [initialPosition] (KorvaleObjects* objects)
        {
            // Any position is accepted until a skin gives the real number of positions.
            auto* control = new KorvaleSwitch (objects);
            control->setRange (0.0, 1000000.0, 1.0);
            control->setValue (initialPosition, juce::dontSendNotification);
            control->SetDefaultPosition (initialPosition);
            return control;
        },
        [env] (KorvaleSwitch& control, jclass objectClass)
        { control.javaSetValueMethod = FindCallback (env, objectClass, JavaMembers::SwitchSetValue); });
}

void KorvaleCommon::KorvaleSwitch_SetInitialState (JNIEnv* env, jobject object, int position)
{
    KorvaleSwitch::SetInitialState (env, object, position);
}

void KorvaleCommon::KorvaleSwitch_SetMouseSensitivity (JNIEnv* env, jobject object, double sensitivity)
{
    KorvaleSwitch::SetMouseSensitivity (env, object, sensitivity);
}

int KorvaleCommon::KorvaleSwitch_GetNumStates (JNIEnv* env, jobject object)
{
    return KorvaleSwitch::GetNumStates (env, object);
}

//==============================================================================
long KorvaleCommon::KorvaleSlider_CreateSliderGUIObject (JNIEnv* env, jobject object, long moduleID,
                                                         unsigned char vertical, double minimum, double maximum,
                                                         double defaultValue, int steps)
{
    auto interval = KorvaleKnob::IntervalForSteps (minimum, maximum, steps);

    return CreateControl<KorvaleSlider> (
        env, object, moduleID,
        [=] (KorvaleObjects* objects)
        {
            auto* slider = new KorvaleSlider (objects, vertical != 0);
            slider->ApplyJavaRange (minimum, maximum, interval, defaultValue);
            return slider;
        },
        [env] (KorvaleSlider& slider, jclass objectClass)
        { slider.javaSetValueMethod = FindCallback (env, objectClass, JavaMembers::SliderSetValue); });
}

void KorvaleCommon::KorvaleSlider_SetSliderRange (JNIEnv* env, jobject object, double minimum, double maximum,
                                                  double defaultValue, int steps)
{
    KorvaleSlider::SetSliderRange (env, object, minimum, maximum, defaultValue, steps);
}

void KorvaleCommon::KorvaleSlider_SetMouseDownRelativeDragMode (JNIEnv* env, jobject object, unsigned char relative)
{
    KorvaleSlider::SetMouseDownRelativeDragMode (env, object, relative != 0);
}

void KorvaleCommon::KorvaleSlider_SetMouseSensitivity (JNIEnv* env, jobject object, double sensitivity)
{
    KorvaleSlider::SetMouseSensitivity (env, object, sensitivity);
}

void KorvaleCommon::KorvaleSlider__SetSliderSize (JNIEnv* env, jobject object, int width, int height)
{
    KorvaleSlider::_SetSliderSize (env, object, width, height);
}

void KorvaleCommon::KorvaleSlider__SetTrackSize (JNIEnv* env, jobject object, int size)
{
    KorvaleSlider::_SetTrackSize (env, object, size);
}

void KorvaleCommon::KorvaleSlider_SetRangeSkewValue (JNIEnv* env, jobject object, double skew, bool symmetric)
{
    KorvaleSlider::_SetRangeSkewValue (env, object, skew, symmetric);
}

void KorvaleCommon::KorvaleSlider_SetMidpointValue (JNIEnv* env, jobject object, double midpoint)
{
    KorvaleSlider::_SetMidpointValue (env, object, midpoint);
}

void KorvaleCommon::KorvaleSlider_SetRangeMinBlankPixels (JNIEnv* env, jobject object, int pixels)
{
    KorvaleSlider::_SetRangeMinBlankPixels (env, object, pixels);
}

void KorvaleCommon::KorvaleSlider_SetRangeMaxBlankPixels (JNIEnv* env, jobject object, int pixels)
{
    KorvaleSlider::_SetRangeMaxBlankPixels (env, object, pixels);
}

//==============================================================================
long KorvaleCommon::KorvaleScrollbar_CreateScrollbarGUIObject (JNIEnv* env, jobject object, long moduleID,
                                                               unsigned char vertical, unsigned char autoHide)
{
    return CreateControl<KorvaleScrollbar> (
        env, object, moduleID,
        [=] (KorvaleObjects* objects) { return new KorvaleScrollbar (objects, vertical != 0, autoHide != 0); },
        [env] (KorvaleScrollbar& scrollbar, jclass objectClass)
        { scrollbar.javaOnChangeMethod = FindCallback (env, objectClass, JavaMembers::ScrollbarOnChange); });
}

void KorvaleCommon::KorvaleScrollbar__SetRange (JNIEnv* env, jobject object, int low, int high)
{
    KorvaleScrollbar::_SetRange (env, object, low, high);
}

void KorvaleCommon::KorvaleScrollbar__SetThumbSize (JNIEnv* env, jobject object, int size)
{
    KorvaleScrollbar::_SetThumbSize (env, object, size);
}

void KorvaleCommon::KorvaleScrollbar__SetSingleStepSize (JNIEnv* env, jobject object, int size)
{
    KorvaleScrollbar::_SetSingleStepSize (env, object, size);
}

void KorvaleCommon::KorvaleScrollbar__ScrollTo (JNIEnv* env, jobject object, int position)
{
    KorvaleScrollbar::_ScrollTo (env, object, position);
}

void KorvaleCommon::KorvaleScrollbar__SetThumbColor (JNIEnv* env, jobject object, int red, int green, int blue,
                                                     int alpha)
{
    KorvaleScrollbar::_SetThumbColor (env, object, red, green, blue, alpha);
}

void KorvaleCommon::KorvaleScrollbar__SetBackgroundColor (JNIEnv* env, jobject object, int red, int green, int blue,
                                                          int alpha)
{
    KorvaleScrollbar::_SetBackgroundColor (env, object, red, green, blue, alpha);
}

void KorvaleCommon::KorvaleScrollbar__SetThumbCornerSize (JNIEnv* env, jobject object, double size)
{
    KorvaleScrollbar::_SetThumbCornerSize (env, object, size);
}

//==============================================================================
long KorvaleCommon::KorvaleKeyboard_CreateKeyboardGUIObject (JNIEnv* env, jobject object, long moduleID,
                                                             int orientation)
{
    auto shape = orientation == 1   ? juce::KeyboardComponentBase::verticalKeyboardFacingLeft
                 : orientation == 2 ? juce::KeyboardComponentBase::verticalKeyboardFacingRight
                                    : juce::KeyboardComponentBase::horizontalKeyboard;

    return CreateControl<KorvaleKeyboard> (
        env, object, moduleID, [shape] (KorvaleObjects* objects) { return new KorvaleKeyboard (objects, shape); },
        [env] (KorvaleKeyboard& keyboard, jclass objectClass)
        {
            keyboard.javaOnNoteOnMethod = FindCallback (env, objectClass, JavaMembers::KeyboardOnNoteOn);
            keyboard.javaOnNoteOffMethod = FindCallback (env, objectClass, JavaMembers::KeyboardOnNoteOff);
        },
        false);
}

void KorvaleCommon::KorvaleKeyboard_SetKeyboardColors (JNIEnv* env, jobject object, jobject whiteNote,
                                                       jobject blackNote, jobject separatorLine,
                                                       jobject mouseOverOverlay, jobject keyDownOverlay,
                                                       jobject textLabel, jobject blackNoteText,
                                                       jobject buttonBackground, jobject buttonArrow, jobject shadow)
{
    jobject colours[10] = { whiteNote, blackNote,     separatorLine,    mouseOverOverlay, keyDownOverlay,
                            textLabel, blackNoteText, buttonBackground, buttonArrow,      shadow };
    KorvaleKeyboard::SetKeyboardColors (env, object, colours);
}

void KorvaleCommon::KorvaleKeyboard_SetKeySizes (JNIEnv* env, jobject object, float keyWidth, float blackWidth,
                                                 float blackLength)
{
    KorvaleKeyboard::SetKeySizes (env, object, keyWidth, blackWidth, blackLength);
}

void KorvaleCommon::KorvaleKeyboard_SetKeyRange (JNIEnv* env, jobject object, int lowest, int highest)
{
    KorvaleKeyboard::SetKeyRange (env, object, lowest, highest);
}

void KorvaleCommon::KorvaleKeyboard_SetScrollButtonsVisible (JNIEnv* env, jobject object, unsigned char visible)
{
    KorvaleKeyboard::SetScrollButtonsVisible (env, object, visible != 0);
}

void KorvaleCommon::KorvaleKeyboard_SetScrollButtonWidth (JNIEnv* env, jobject object, int width)
{
    KorvaleKeyboard::SetScrollButtonWidth (env, object, width);
}

void KorvaleCommon::KorvaleKeyboard_SetVelocity (JNIEnv* env, jobject object, float velocity,
                                                 unsigned char useMousePosition)
{
    KorvaleKeyboard::SetVelocity (env, object, velocity, useMousePosition != 0);
}

void KorvaleCommon::KorvaleKeyboard_SetMidiChannel (JNIEnv* env, jobject object, int channel)
{
    KorvaleKeyboard::SetMidiChannel (env, object, channel);
}

jboolean KorvaleCommon::KorvaleKeyboard_IsNoteOn (JNIEnv* env, jobject object, int channel, int note)
{
    return KorvaleKeyboard::IsNoteOn (env, object, channel, note) ? JNI_TRUE : JNI_FALSE;
}

void KorvaleCommon::KorvaleKeyboard_SetNoteOn (JNIEnv* env, jobject object, int channel, int note, float velocity)
{
    KorvaleKeyboard::SetNoteOn (env, object, channel, note, velocity);
}

void KorvaleCommon::KorvaleKeyboard_SetNoteOff (JNIEnv* env, jobject object, int channel, int note, float velocity)
{
    KorvaleKeyboard::SetNoteOff (env, object, channel, note, velocity);
}

void KorvaleCommon::KorvaleKeyboard_SetAllNotesOff (JNIEnv* env, jobject object, int channel)
{
    KorvaleKeyboard::SetAllNotesOff (env, object, channel);
}

void KorvaleCommon::KorvaleKeyboard_SetKeyPressesToAutomaticallyGoTo_IOModule (JNIEnv*, jobject, unsigned char) {}

void KorvaleCommon::KorvaleKeyboard_ClearNoteText (JNIEnv* env, jobject object, int note)
{
    KorvaleKeyboard::ClearNoteText (env, object, note);
}

void KorvaleCommon::KorvaleKeyboard_ClearAllNoteText (JNIEnv* env, jobject object)
{
    KorvaleKeyboard::ClearAllNoteText (env, object);
}

void KorvaleCommon::KorvaleKeyboard_SetNoteText (JNIEnv* env, jobject object, int note, jstring text)
{
    KorvaleKeyboard::SetNoteText (env, object, note, text);
}

void KorvaleCommon::KorvaleKeyboard_SetKeyPressForNote (JNIEnv* env, jobject object, int keyCode, int noteOffset)
{
    KorvaleKeyboard::SetKeyPressForNote (env, object, keyCode, noteOffset);
}

void KorvaleCommon::KorvaleKeyboard_RemoveKeyPressForNote (JNIEnv* env, jobject object, int noteOffset)
{
    KorvaleKeyboard::RemoveKeyPressForNote (env, object, noteOffset);
}

void KorvaleCommon::KorvaleKeyboard_SetKeyPressBaseOctave (JNIEnv* env, jobject object, int octave)
{
    KorvaleKeyboard::SetKeyPressBaseOctave (env, object, octave);
}

void KorvaleCommon::KorvaleKeyboard_SetShowKeyPressMappingsOnKeys (JNIEnv* env, jobject object, unsigned char show)
{
    KorvaleKeyboard::SetShowKeyPressMappingsOnKeys (env, object, show != 0);
}

void KorvaleCommon::KorvaleKeyboard_SetOctaveForMiddleC (JNIEnv* env, jobject object, int octave)
{
    KorvaleKeyboard::SetOctaveForMiddleC (env, object, octave);
}

jint KorvaleCommon::KorvaleKeyboard_GetOctaveForMiddleC (JNIEnv* env, jobject object)
{
    return KorvaleKeyboard::GetOctaveForMiddleC (env, object);
}

//==============================================================================
long KorvaleCommon::KorvaleCurve_CreateCurveGUIObject (JNIEnv* env, jobject object, long moduleID)
{
    return CreateControl<KorvaleCurveControl> (
        env, object, moduleID, [] (KorvaleObjects* objects) { return new KorvaleCurveControl (objects); },
        [env] (KorvaleCurveControl& curve, jclass objectClass)
        { curve.javaOnValueEditedMethod = FindCallback (env, objectClass, JavaMembers::CurveOnValueEdited); });
}

void KorvaleCommon::KorvaleCurve_SetBackgroundColor (JNIEnv* env, jobject object, int red, int green, int blue,
                                                     int alpha, int state)
{
    KorvaleCurveControl::SetBackgroundColorNative (env, object, red, green, blue, alpha, state);
}

void KorvaleCommon::KorvaleCurve_SetBorderColor (JNIEnv* env, jobject object, int red, int green, int blue, int alpha,
                                                 int state)
{
    KorvaleCurveControl::SetBorderColorNative (env, object, red, green, blue, alpha, state);
}

void KorvaleCommon::KorvaleCurve_SetCurveColor (JNIEnv* env, jobject object, int red, int green, int blue, int alpha,
                                                int state)
{
    KorvaleCurveControl::SetCurveColorNative (env, object, red, green, blue, alpha, state);
}

void KorvaleCommon::KorvaleCurve_SetDottedLineColor (JNIEnv* env, jobject object, int red, int green, int blue,
                                                     int alpha, int state)
{
    KorvaleCurveControl::SetDottedLineColorNative (env, object, red, green, blue, alpha, state);
}

void KorvaleCommon::KorvaleCurve_SetBorderSize (JNIEnv* env, jobject object, float size)
{
    KorvaleCurveControl::SetBorderSizeNative (env, object, size);
}

void KorvaleCommon::KorvaleCurve_SetCurveThickness (JNIEnv* env, jobject object, float thickness)
{
    KorvaleCurveControl::SetCurveThicknessNative (env, object, thickness);
}

void KorvaleCommon::KorvaleCurve_SetStartValue (JNIEnv* env, jobject object, float value)
{
    KorvaleCurveControl::SetStartValueNative (env, object, value);
}

void KorvaleCommon::KorvaleCurve_SetEndValue (JNIEnv* env, jobject object, float value)
{
    KorvaleCurveControl::SetEndValueNative (env, object, value);
}

void KorvaleCommon::KorvaleCurve_SetRange (JNIEnv* env, jobject object, float a, float b)
{
    KorvaleCurveControl::SetRangeNative (env, object, a, b);
}

void KorvaleCommon::KorvaleCurve_SetEditable (JNIEnv* env, jobject object, unsigned char editable)
{
    KorvaleCurveControl::SetEditableNative (env, object, editable != 0);
}

void KorvaleCommon::KorvaleCurve_SetHorizontal (JNIEnv* env, jobject object, unsigned char horizontal)
{
    KorvaleCurveControl::SetHorizontalNative (env, object, horizontal != 0);
}

void KorvaleCommon::KorvaleCurve_SetHasRoundedCorners (JNIEnv* env, jobject object, unsigned char rounded)
{
    KorvaleCurveControl::SetHasRoundedCornersNative (env, object, rounded != 0);
}

void KorvaleCommon::KorvaleCurve_SetCurveType (JNIEnv* env, jobject object, int type)
{
    KorvaleCurveControl::SetCurveTypeNative (env, object, type);
}

void KorvaleCommon::KorvaleCurve_SetControlPointEditType (JNIEnv* env, jobject object, int type)
{
    KorvaleCurveControl::SetControlPointEditTypeNative (env, object, type);
}

void KorvaleCommon::KorvaleCurve_SetControlPoint1 (JNIEnv* env, jobject object, float x, float y)
{
    KorvaleCurveControl::SetControlPoint1Native (env, object, x, y);
}

void KorvaleCommon::KorvaleCurve_SetControlPoint2 (JNIEnv* env, jobject object, float x, float y)
{
    KorvaleCurveControl::SetControlPoint2Native (env, object, x, y);
}

//==============================================================================
namespace
{
juce::Colour ColourOf (jint red, jint green, jint blue, jint alpha)
{
    return KorvaleComponent::ColourFromJava (red, green, blue, alpha);
}
} // namespace

jlong KorvaleCommon::KorvaleLabel_CreateLabelGUIObject (JNIEnv* env, jobject object, jlong moduleID, jstring text)
{
    auto initialText = JavaEngine::GetJavaString (env, text);

    return CreateControl<KorvaleLabel> (
        env, object, (long) moduleID,
        [initialText] (KorvaleObjects* objects)
        {
            auto* label = new KorvaleLabel (objects);
            label->setText (initialText, juce::dontSendNotification);
            return label;
        },
        [env] (KorvaleLabel& label, jclass objectClass)
        { label.mSetTextMethod = FindCallback (env, objectClass, JavaMembers::LabelSetText); });
}

void KorvaleCommon::KorvaleLabel_SetNativeText (JNIEnv* env, jobject object, jstring text)
{
    KorvaleLabel::SetNativeText (env, object, text);
}

void KorvaleCommon::KorvaleLabel_SetFont (JNIEnv* env, jobject object, jstring faceName, jint height, jboolean bold,
                                          jboolean italic)
{
    KorvaleLabel::SetFont (env, object, faceName, height, bold != 0, italic != 0);
}

void KorvaleCommon::KorvaleLabel_SetJustificationFlags (JNIEnv* env, jobject object, jobject justification)
{
    KorvaleLabel::SetJustificationFlags (env, object, justification);
}

void KorvaleCommon::KorvaleLabel_SetEditable (JNIEnv* env, jobject object, jboolean onSingleClick,
                                              jboolean onDoubleClick)
{
    KorvaleLabel::SetEditable (env, object, onSingleClick != 0, onDoubleClick != 0);
}

void KorvaleCommon::KorvaleLabel_SetMultiLineEdit (JNIEnv* env, jobject object, jboolean on)
{
    KorvaleLabel::SetMultiLineEdit (env, object, on != 0);
}

void KorvaleCommon::KorvaleLabel_SetTextColor (JNIEnv* env, jobject object, jint red, jint green, jint blue, jint alpha)
{
    KorvaleLabel::SetLabelColour (env, object, juce::Label::textColourId, ColourOf (red, green, blue, alpha));
}

void KorvaleCommon::KorvaleLabel_SetBackgroundColor (JNIEnv* env, jobject object, jint red, jint green, jint blue,
                                                     jint alpha)
{
    KorvaleLabel::SetLabelColour (env, object, juce::Label::backgroundColourId, ColourOf (red, green, blue, alpha));
}

void KorvaleCommon::KorvaleLabel_SetZeBorderColor (JNIEnv* env, jobject object, jint red, jint green, jint blue,
                                                   jint alpha)
{
    KorvaleLabel::SetLabelColour (env, object, juce::Label::outlineColourId, ColourOf (red, green, blue, alpha));
}

void KorvaleCommon::KorvaleLabel_SetBorderSize (JNIEnv* env, jobject object, jint size)
{
    KorvaleLabel::SetBorderSize (env, object, size);
}

void KorvaleCommon::KorvaleLabel_SetZeEditBackColor (JNIEnv* env, jobject object, jint red, jint green, jint blue,
                                                     jint alpha)
{
    KorvaleLabel::SetLabelColour (env, object, juce::Label::backgroundWhenEditingColourId,
                                  ColourOf (red, green, blue, alpha));
}

void KorvaleCommon::KorvaleLabel_SetZeEditTextColor (JNIEnv* env, jobject object, jint red, jint green, jint blue,
                                                     jint alpha)
{
    KorvaleLabel::SetLabelColour (env, object, juce::Label::textWhenEditingColourId,
                                  ColourOf (red, green, blue, alpha));
}

void KorvaleCommon::KorvaleLabel_SetZeEditOutlineColor (JNIEnv* env, jobject object, jint red, jint green, jint blue,
                                                        jint alpha)
{
    KorvaleLabel::SetLabelColour (env, object, juce::Label::outlineWhenEditingColourId,
                                  ColourOf (red, green, blue, alpha));
}

void KorvaleCommon::KorvaleLabel_SetHorizScale (JNIEnv* env, jobject object, jdouble scale)
{
    KorvaleLabel::SetHorizScale (env, object, scale);
}

void KorvaleCommon::KorvaleLabel_SetIsNumberEditor (JNIEnv* env, jobject object, jboolean on)
{
    KorvaleLabel::SetIsNumberEditor (env, object, on != 0);
}

void KorvaleCommon::KorvaleLabel_SetNumberEditorRange (JNIEnv* env, jobject object, jint minimum, jint maximum)
{
    KorvaleLabel::SetNumberEditorRange (env, object, minimum, maximum);
}

void KorvaleCommon::KorvaleLabel_SetTextHoverColor (JNIEnv* env, jobject object, jint red, jint green, jint blue,
                                                    jint alpha)
{
    KorvaleLabel::SetTextHoverColor (env, object, ColourOf (red, green, blue, alpha));
}

void KorvaleCommon::KorvaleLabel_SetNumberEditorInterval (JNIEnv* env, jobject object, jint interval)
{
    KorvaleLabel::SetNumberEditorInterval (env, object, interval);
}

void KorvaleCommon::KorvaleLabel_SetNumberEditorUsesMouseWheel (JNIEnv* env, jobject object, jboolean on)
{
    KorvaleLabel::SetNumberEditorUsesMouseWheel (env, object, on != 0);
}

void KorvaleCommon::KorvaleLabel_SetHasCustomTextHoverColor (JNIEnv* env, jobject object, jboolean on)
{
    KorvaleLabel::SetHasCustomTextHoverColor (env, object, on != 0);
}

//==============================================================================
jlong KorvaleCommon::KorvaleLED_CreateLEDGUIObject (JNIEnv* env, jobject object, jlong moduleID)
{
    return CreateControl<KorvaleLED> (env, object, (long) moduleID,
                                      [] (KorvaleObjects* objects) { return new KorvaleLED (objects); }, {});
}

void KorvaleCommon::KorvaleLED_SetMomentaryBlink (JNIEnv* env, jobject object, jint milliseconds)
{
    KorvaleLED::SetMomentaryBlink (env, object, milliseconds);
}

void KorvaleCommon::KorvaleLED_SetBlinkEvery (JNIEnv* env, jobject object, jint period, jint litTime)
{
    KorvaleLED::SetBlinkEvery (env, object, period, litTime);
}

void KorvaleCommon::KorvaleLED_SetStopBlinking (JNIEnv* env, jobject object)
{
    KorvaleLED::SetStopBlinking (env, object);
}

jlong KorvaleCommon::KorvaleVUMeter_CreateVUMeterGUIObject (JNIEnv* env, jobject object, jlong moduleID)
{
    return CreateControl<KorvaleVUMeter> (env, object, (long) moduleID,
                                          [] (KorvaleObjects* objects) { return new KorvaleVUMeter (objects); }, {});
}

jlong KorvaleCommon::KorvaleAnalogVUMeter_CreateAnalogVUMeterGUIObject (JNIEnv* env, jobject object, jlong moduleID)
{
    return CreateControl<KorvaleAnalogVUMeter> (
        env, object, (long) moduleID, [] (KorvaleObjects* objects) { return new KorvaleAnalogVUMeter (objects); }, {});
}

jlong KorvaleCommon::KorvaleDigitalCounter_CreateDigitalCounterGUIObject (JNIEnv* env, jobject object, jlong moduleID,
                                                                          jint numberOfDigits)
{
    return CreateControl<KorvaleDigitalCounter> (
        env, object, (long) moduleID,
        [numberOfDigits] (KorvaleObjects* objects) { return new KorvaleDigitalCounter (objects, numberOfDigits); }, {});
}

void KorvaleCommon::KorvaleDigitalCounter_SetDigitsBars (JNIEnv* env, jobject object, jint digit, jint bars)
{
    KorvaleDigitalCounter::SetDigitsBars (env, object, digit, bars);
}

void KorvaleCommon::KorvaleDigitalCounter_ClearDigitsBars (JNIEnv* env, jobject object, jint digit)
{
    KorvaleDigitalCounter::ClearDigitsBars (env, object, digit);
}

void KorvaleCommon::KorvaleDigitalCounter_SetJustificationFlags (JNIEnv* env, jobject object, jobject justification)
{
    KorvaleDigitalCounter::SetJustificationFlags (env, object, justification);
}

//==============================================================================
jlong KorvaleCommon::KorvaleCanvas_CreateImageGUIObject (JNIEnv* env, jobject object, jlong moduleID, jint width,
                                                         jint height)
{
    return CreateControl<KorvaleCanvas> (
        env, object, (long) moduleID,
        [width, height] (KorvaleObjects* objects)
        {
            auto* canvas = new KorvaleCanvas (objects, width, height);
            canvas->setBounds (0, 0, juce::jmax (0, (int) width), juce::jmax (0, (int) height));
            return canvas;
        },
        [env] (KorvaleCanvas& canvas, jclass objectClass)
        {
            canvas.getPixelDataRectMethod = FindCallback (env, objectClass, JavaMembers::CanvasGetPixelDataRect);
            canvas.bWantsMouseNotifications = true;
            auto intercepts = canvas.NeedsMouseEvents();
            canvas.setInterceptsMouseClicks (intercepts, intercepts);
        });
}

void KorvaleCommon::KorvaleCanvas_Invalidate (JNIEnv* env, jobject object)
{
    KorvaleCanvas::Invalidate (env, object);
}

void KorvaleCommon::KorvaleCanvas_InvalidateRect (JNIEnv* env, jobject object, jint x, jint y, jint width, jint height)
{
    KorvaleCanvas::InvalidateRect (env, object, x, y, width, height);
}

void KorvaleCommon::KorvaleCanvas_SetHighDensity (JNIEnv* env, jobject object, jboolean highDensity)
{
    KorvaleCanvas::SetHighDensity (env, object, highDensity != 0);
}

//==============================================================================
jlong KorvaleCommon::KorvaleImage_CreateImageGUIObject (JNIEnv* env, jobject object, jlong moduleID, jboolean animation)
{
    return CreateControl<KorvaleImage> (
        env, object, (long) moduleID,
        [animation] (KorvaleObjects* objects) { return new KorvaleImage (objects, animation != 0); }, {});
}

void KorvaleCommon::KorvaleImage_SetCurrentImage (JNIEnv* env, jobject object, jstring name)
{
    KorvaleImage::SetCurrentImage (env, object, name);
}

void KorvaleCommon::KorvaleImage_AddNewImage (JNIEnv* env, jobject object, jstring name)
{
    KorvaleImage::AddNewImage (env, object, name);
}

void KorvaleCommon::KorvaleImage_StartAnimation (JNIEnv* env, jobject object, jobject mode, jboolean loop,
                                                 jint milliseconds, jint startFrame)
{
    KorvaleImage::StartAnimation (env, object, mode, loop != 0, milliseconds, startFrame);
}

void KorvaleCommon::KorvaleImage_Animate (JNIEnv* env, jobject object, jboolean loop)
{
    KorvaleImage::_Animate (env, object, loop != 0);
}

void KorvaleCommon::KorvaleImage_SetAnimateMode (JNIEnv* env, jobject object, jobject mode)
{
    KorvaleImage::_SetAnimateMode (env, object, mode);
}

void KorvaleCommon::KorvaleImage_SetAnimationSpeed (JNIEnv* env, jobject object, jint milliseconds, jboolean applyNow)
{
    KorvaleImage::SetAnimationSpeed (env, object, milliseconds, applyNow != 0);
}

jint KorvaleCommon::KorvaleImage_GetNumberOfFrames (JNIEnv* env, jobject object)
{
    return KorvaleImage::GetNumberOfFrames (env, object);
}

void KorvaleCommon::KorvaleImage_SetCurrentFrame (JNIEnv* env, jobject object, jint frame)
{
    KorvaleImage::SetCurrentFrame (env, object, frame);
}

jint KorvaleCommon::KorvaleImage_GetCurrentFrame (JNIEnv* env, jobject object)
{
    return KorvaleImage::GetCurrentFrame (env, object);
}

void KorvaleCommon::KorvaleImage_AddImageFromMemory (JNIEnv* env, jobject object, jbyteArray bytes)
{
    KorvaleImage::_AddImageFromMemory (env, object, bytes);
}

void KorvaleCommon::KorvaleImage_Clear (JNIEnv* env, jobject object)
{
    KorvaleImage::_Clear (env, object);
}

//==============================================================================
jlong KorvaleCommon::KorvaleRectangle_CreateRectangleGUIObject (JNIEnv* env, jobject object, jlong moduleID)
{
    return CreateControl<KorvaleRectangle> (
        env, object, (long) moduleID, [] (KorvaleObjects* objects) { return new KorvaleRectangle (objects); }, {});
}

void KorvaleCommon::KorvaleRectangle_SetRectangleColor (JNIEnv* env, jobject object, jint red, jint green, jint blue,
                                                        jint alpha)
{
    KorvaleRectangle::SetFillColorNative (env, object, ColourOf (red, green, blue, alpha));
}

void KorvaleCommon::KorvaleRectangle_SetBorderColor (JNIEnv* env, jobject object, jint red, jint green, jint blue,
                                                     jint alpha)
{
    KorvaleRectangle::SetBorderColorNative (env, object, ColourOf (red, green, blue, alpha));
}

void KorvaleCommon::KorvaleRectangle_SetBorderSize (JNIEnv* env, jobject object, jint size)
{
    KorvaleRectangle::SetBorderSizeNative (env, object, size);
}

void KorvaleCommon::KorvaleRectangle_SetCornerSize (JNIEnv* env, jobject object, jint size)
{
    KorvaleRectangle::SetCornerSizeNative (env, object, size);
}

jlong KorvaleCommon::KorvaleEllipse_CreateEllipseGUIObject (JNIEnv* env, jobject object, jlong moduleID)
{
    return CreateControl<KorvaleEllipse> (env, object, (long) moduleID,
                                          [] (KorvaleObjects* objects) { return new KorvaleEllipse (objects); }, {});
}

void KorvaleCommon::KorvaleEllipse_SetEllipseColor (JNIEnv* env, jobject object, jint red, jint green, jint blue,
                                                    jint alpha)
{
    KorvaleEllipse::SetFillColorNative (env, object, ColourOf (red, green, blue, alpha));
}

void KorvaleCommon::KorvaleEllipse_SetBorderColor (JNIEnv* env, jobject object, jint red, jint green, jint blue,
                                                   jint alpha)
{
    KorvaleEllipse::SetBorderColorNative (env, object, ColourOf (red, green, blue, alpha));
}

void KorvaleCommon::KorvaleEllipse_SetBorderSize (JNIEnv* env, jobject object, jint size)
{
    KorvaleEllipse::SetBorderSizeNative (env, object, size);
}

jlong KorvaleCommon::KorvaleLine_CreateLineGUIObject (JNIEnv* env, jobject object, jlong moduleID)
{
    return CreateControl<KorvaleLine> (
        env, object, (long) moduleID, [] (KorvaleObjects* objects) { return new KorvaleLine (objects); },
        [env] (KorvaleLine& line, jclass objectClass)
        { line.setRectangleMethod = FindCallback (env, objectClass, JavaMembers::LineSetRectangle); });
}

void KorvaleCommon::KorvaleLine_SetLineColorNative (JNIEnv* env, jobject object, jint red, jint green, jint blue,
                                                    jint alpha)
{
    KorvaleLine::SetLineColorNative (env, object, ColourOf (red, green, blue, alpha));
}

void KorvaleCommon::KorvaleLine_SetLineWidthNative (JNIEnv* env, jobject object, jfloat thickness)
{
    KorvaleLine::SetLineWidthNative (env, object, thickness);
}

void KorvaleCommon::KorvaleLine_SetStartPositionNative (JNIEnv* env, jobject object, jint x, jint y)
{
    KorvaleLine::SetStartPositionNative (env, object, x, y);
}

void KorvaleCommon::KorvaleLine_SetEndPositionNative (JNIEnv* env, jobject object, jint x, jint y)
{
    KorvaleLine::SetEndPositionNative (env, object, x, y);
}

void KorvaleCommon::KorvaleLine_SetPositionNative (JNIEnv* env, jobject object, jint startX, jint startY, jint endX,
                                                   jint endY)
{
    KorvaleLine::SetPositionNative (env, object, startX, startY, endX, endY);
}

void KorvaleCommon::KorvaleLine_SetHasArrowNative (JNIEnv* env, jobject object, jboolean hasArrow)
{
    KorvaleLine::SetHasArrowNative (env, object, hasArrow != 0);
}

void KorvaleCommon::KorvaleLine_SetArrowWidthNative (JNIEnv* env, jobject object, jfloat width)
{
    KorvaleLine::SetArrowWidthNative (env, object, width);
}

void KorvaleCommon::KorvaleLine_SetArrowLengthNative (JNIEnv* env, jobject object, jfloat length)
{
    KorvaleLine::SetArrowLengthNative (env, object, length);
}

//==============================================================================
jlong KorvaleCommon::KorvaleViewport_CreateViewportGUIObject (JNIEnv* env, jobject object, jlong moduleID)
{
    return CreateControl<KorvaleViewport> (env, object, (long) moduleID,
                                           [] (KorvaleObjects* objects) { return new KorvaleViewport (objects); }, {});
}

jboolean KorvaleCommon::KorvaleViewport_AddKorvaleComponent (JNIEnv* env, jobject object, jobject component, jint x,
                                                             jint y)
{
    return KorvaleViewport::AddKorvaleComponent (env, object, component, x, y);
}

void KorvaleCommon::KorvaleViewport_RemoveKorvaleComponent (JNIEnv* env, jobject object, jobject component)
{
    KorvaleViewport::RemoveKorvaleComponent (env, object, component);
}

jint KorvaleCommon::KorvaleViewport_NumKorvaleComponents (JNIEnv* env, jobject object)
{
    return KorvaleViewport::NumKorvaleComponents (env, object);
}

jobject KorvaleCommon::KorvaleViewport_GetKorvaleComponent (JNIEnv* env, jobject object, jint index)
{
    return KorvaleViewport::GetKorvaleComponent (env, object, index);
}

void KorvaleCommon::KorvaleViewport_SetViewedSize (JNIEnv* env, jobject object, jint width, jint height)
{
    KorvaleViewport::SetViewedSize (env, object, width, height);
}

jint KorvaleCommon::KorvaleViewport_GetViewedWidth (JNIEnv* env, jobject object)
{
    return KorvaleViewport::GetViewedWidth (env, object);
}

jint KorvaleCommon::KorvaleViewport_GetViewedHeight (JNIEnv* env, jobject object)
{
    return KorvaleViewport::GetViewedHeight (env, object);
}

void KorvaleCommon::KorvaleViewport_SetViewedPosition (JNIEnv* env, jobject object, jint x, jint y)
{
    KorvaleViewport::SetViewedPosition (env, object, x, y);
}

jint KorvaleCommon::KorvaleViewport_GetViewedPositionX (JNIEnv* env, jobject object)
{
    return KorvaleViewport::GetViewedPositionX (env, object);
}

jint KorvaleCommon::KorvaleViewport_GetViewedPositionY (JNIEnv* env, jobject object)
{
    return KorvaleViewport::GetViewedPositionY (env, object);
}

void KorvaleCommon::KorvaleViewport_SetShowScrollbarsIfNeeded (JNIEnv* env, jobject object, jboolean vertical,
                                                               jboolean horizontal)
{
    KorvaleViewport::SetShowScrollbarsIfNeeded (env, object, vertical != 0, horizontal != 0);
}

void KorvaleCommon::KorvaleViewport_SetScrollThickness (JNIEnv* env, jobject object, jint thickness)
{
    KorvaleViewport::SetScrollThickness (env, object, thickness);
}

jint KorvaleCommon::KorvaleViewport_GetScrollThickness (JNIEnv* env, jobject object)
{
    return KorvaleViewport::GetScrollThickness (env, object);
}

jboolean KorvaleCommon::KorvaleViewport_CanScrollVertically (JNIEnv* env, jobject object)
{
    return KorvaleViewport::CanScrollVertically (env, object);
}

jboolean KorvaleCommon::KorvaleViewport_CanScrollHorizontally (JNIEnv* env, jobject object)
{
    return KorvaleViewport::CanScrollHorizontally (env, object);
}

void KorvaleCommon::KorvaleViewport_SetScrollSingleStep (JNIEnv* env, jobject object, jint xStep, jint yStep)
{
    KorvaleViewport::SetScrollSingleStep (env, object, xStep, yStep);
}

void KorvaleCommon::KorvaleViewport_SetZoom (JNIEnv* env, jobject object, jfloat factor)
{
    KorvaleViewport::SetZoom (env, object, factor);
}

void KorvaleCommon::KorvaleViewport_SetVerticalZoom (JNIEnv* env, jobject object, jfloat factor)
{
    KorvaleViewport::SetVerticalZoom (env, object, factor);
}

void KorvaleCommon::KorvaleViewport_SetHorizontalZoom (JNIEnv* env, jobject object, jfloat factor)
{
    KorvaleViewport::SetHorizontalZoom (env, object, factor);
}

jfloat KorvaleCommon::KorvaleViewport_GetVerticalZoom (JNIEnv* env, jobject object)
{
    return KorvaleViewport::GetVerticalZoom (env, object);
}

jfloat KorvaleCommon::KorvaleViewport_GetHorizontalZoom (JNIEnv* env, jobject object)
{
    return KorvaleViewport::GetHorizontalZoom (env, object);
}

void KorvaleCommon::KorvaleViewport_SetBackgroundColor (JNIEnv* env, jobject object, jint red, jint green, jint blue)
{
    KorvaleViewport::SetBackgroundColor (env, object, ColourOf (red, green, blue, 255));
}

void KorvaleCommon::KorvaleViewport_SetScrollBackColor (JNIEnv* env, jobject object, jint red, jint green, jint blue)
{
    KorvaleViewport::SetScrollBackColor (env, object, ColourOf (red, green, blue, 255));
}

void KorvaleCommon::KorvaleViewport_SetScrollTrackColor (JNIEnv* env, jobject object, jint red, jint green, jint blue)
{
    KorvaleViewport::SetScrollTrackColor (env, object, ColourOf (red, green, blue, 255));
}

void KorvaleCommon::KorvaleViewport_SetScrollThumbColor (JNIEnv* env, jobject object, jint red, jint green, jint blue)
{
    // Java's thumb colour has always set the track: modules are drawn with that result.
    KorvaleViewport::SetScrollTrackColor (env, object, ColourOf (red, green, blue, 255));
}

//==============================================================================
namespace
{
/** The jack kind: the ordinal of the Java enumeration value, 0 for a missing one. */
int JackKindOf (JNIEnv* env, jobject kind)
{
    if (kind == nullptr)
        return 0;

    auto kindClass = env->GetObjectClass (kind);
    auto ordinal = env->GetMethodID (kindClass, "ordinal", "()I");
    env->DeleteLocalRef (kindClass);
    const int value = ordinal != nullptr ? env->CallIntMethod (kind, ordinal) : 0;

    if (auto* engine = JavaEngine::GetInstance())
        engine->CheckExceptions (env);

    return value;
}

/** Binds a new host socket to its Java object and gives the object its address. */
void BindSocket (JNIEnv* env, jobject object, KorvaleComponent& socket)
{
    if (auto global = env->NewGlobalRef (object))
        socket.SetJavaObjectAndID (global);

    auto objectClass = env->GetObjectClass (object);

    if (auto field = JavaEngine::GetField (env, objectClass, JavaMembers::ComponentNativePointer))
        env->SetLongField (object, field, (jlong) (std::intptr_t) &socket);

    env->DeleteLocalRef (objectClass);
}

jmethodID SocketMethod (JNIEnv* env, jobject object, const JavaMember& member)
{
    auto objectClass = env->GetObjectClass (object);
    auto method = JavaEngine::GetMethod (env, objectClass, member);
    env->DeleteLocalRef (objectClass);

    if (method == nullptr)
        env->ExceptionClear();

    return method;
}

/** The module that a socket's "moduleID" argument names among its record's modules. */
Module* SocketModule (JNIEnv* env, jobject object, jlong moduleID)
{
    if (env == nullptr || object == nullptr)
        return nullptr;

    auto* objects = reinterpret_cast<KorvaleObjects*> (
        (std::intptr_t) GetLongField (env, object, JavaMembers::ComponentKorvaleObjects));

    if (objects == nullptr || objects->cabinetMgr == nullptr)
        return nullptr;

    return objects->cabinetMgr->FindModule ((unsigned int) moduleID);
}
} // namespace

jlong KorvaleCommon::KorvaleJack_CreateJackGUIObject (JNIEnv* env, jobject object, jlong moduleID, jobject kind)
{
    auto* module = SocketModule (env, object, moduleID);

    if (module == nullptr)
        return 0;

    const int type = JackKindOf (env, kind);
    const juce::MessageManagerLock lock (module->korvaleObjects != nullptr ? module->korvaleObjects->exitThread
                                                                           : nullptr);

    if (! lock.lockWasGained())
        return 0;

    // The constructor registers the jack with the module and the cable manager's registry.
    auto* jack = new KorvaleJack (module, (TJackType) type);
    BindSocket (env, object, *jack);
    module->addAndMakeVisible (jack);
    module->AddKorvaleComponent (jack);
    module->RegisterJack (jack);
    KorvaleComponent::SetMouseNotificationFunctionPointers (env, object, jack);
    jack->connectMethod = SocketMethod (env, object, JavaMembers::JackConnect);
    jack->disconnectMethod = SocketMethod (env, object, JavaMembers::JackDisconnect);
    return (jlong) jack->serialID;
}

void KorvaleCommon::KorvaleJack_AddToMultiJack (JNIEnv* env, jobject object, jobject multiJack)
{
    if (env == nullptr || object == nullptr || multiJack == nullptr)
        return;

    auto jackPart = KorvaleComponent::GetComponent (env, object);
    auto stripPart = KorvaleComponent::GetComponent (env, multiJack);
    juce::Component::SafePointer<KorvaleJack> jack (
        jackPart != nullptr ? dynamic_cast<KorvaleJack*> (jackPart->component) : nullptr);
    juce::Component::SafePointer<KorvaleMultiJack> strip (
        stripPart != nullptr ? dynamic_cast<KorvaleMultiJack*> (stripPart->component) : nullptr);

    if (jack == nullptr || strip == nullptr)
        return;

    auto* objects = jack->korvaleObjects;
    const juce::MessageManagerLock lock (objects != nullptr ? objects->exitThread : nullptr);

    if (lock.lockWasGained() && jack != nullptr && strip != nullptr)
        strip->AddJack (jack);
}

jlong KorvaleCommon::KorvaleMultiJack_CreateMultiJackGUIObject (JNIEnv* env, jobject object, jlong moduleID,
                                                                jobject kind)
{
    auto* module = SocketModule (env, object, moduleID);

    if (module == nullptr)
        return 0;

    const int type = JackKindOf (env, kind);
    const juce::MessageManagerLock lock (module->korvaleObjects != nullptr ? module->korvaleObjects->exitThread
                                                                           : nullptr);

    if (! lock.lockWasGained())
        return 0;

    auto* strip = new KorvaleMultiJack (module->korvaleObjects, type);
    strip->assignBusMethod = SocketMethod (env, object, JavaMembers::MultiJackAssignBus);
    strip->addJackMethod = SocketMethod (env, object, JavaMembers::MultiJackAddJack);
    strip->removeJackMethod = SocketMethod (env, object, JavaMembers::MultiJackRemoveJack);
    BindSocket (env, object, *strip);
    strip->setVisible (true);
    module->addChildComponent (strip, 10000);
    module->AddKorvaleComponent (strip);
    KorvaleComponent::SetMouseNotificationFunctionPointers (env, object, strip);
    return (jlong) strip->serialID;
}
