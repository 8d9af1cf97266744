#include "KorvaleCommon.h"
#include "JavaEngine.h"
#include "JavaModule.h"
#include "JavaModuleUndo.h"
#include "TSubMenuStuff.h"
#include "components/ResourceManager.h"
#include "core/ImageDataCheck.h"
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
#include "java/NativeSupport.h"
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
    auto site = NativeSupport::FindCreationSite (env, object, moduleID);

    if (! site)
        return 0;

    const JavaMessageLock lock (site.objects->exitThread);

    if (! lock.lockWasGained())
        return 0;

    auto* control = build (site.objects);
    site.module->addAndMakeVisible (control);
    site.module->AddKorvaleComponent (control);
    NativeSupport::BindToJavaObject (env, object, *control);

    if (callbacks)
    {
        auto objectClass = env->GetObjectClass (object);
        callbacks (*control, objectClass);
        env->DeleteLocalRef (objectClass);
    }

    if (mouseCallbacks)
        KorvaleComponent::SetMouseNotificationFunctionPointers (env, object, control);

    return (long) control->serialID;
}
} // namespace

KorvaleCommon::~KorvaleCommon() = default;

//==============================================================================
// KorvaleModule: each finds the calling module by the object's "moduleID" among the modules of
// its record's cabinet manager and gives its refused result (nothing, false, -1, null, 1.0) when
// there is none. The drop-down, the message box and the file dialogs act on the message thread
// only and never while JavaModule::bAllowPopups is set.

/** Kinds 0 to 18 of the standard cursors; others are ignored. */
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

/** A cursor from the module's image resource, made once per name and kept; false without the image. */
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

/** KorvaleModule.Log: writes the text as one line of the engine's log; a null text writes nothing. */
void KorvaleCommon::JavaModule_LogFromJava (JNIEnv* env, jobject, jstring text)
{
    if (text != nullptr)
        JavaEngine::Log (JavaEngine::GetJavaString (env, text));
}

/** KorvaleModule.LogError: as JavaModule_LogFromJava. */
void KorvaleCommon::JavaModule_LogErrorFromJava (JNIEnv* env, jobject, jstring text)
{
    if (text != nullptr)
        JavaEngine::LogError (JavaEngine::GetJavaString (env, text));
}

/** Blocks until the user picks an entry; its index, or -1. */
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

/** An in-window message box; returns at once. */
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

/** The skin change is queued when called off the message thread. */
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

/** One undo step holding the values before and after a change the Java code made itself. */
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

/** A direct buffer over the loaded resource's own bytes. */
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

/** Blocks until the dialog closes; the chosen path or null. */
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

/** The main display's scale factor the cabinet manager read when it was made. */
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

// Variations: these read only the record and act on its cabinet manager's variations.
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

/** The real-time modifier and mouse-button flags. */
jint KorvaleCommon::JavaModule_GetCurrentKeyStates()
{
    return juce::ModifierKeys::getCurrentModifiersRealtime().getRawFlags();
}

//==============================================================================
// KorvaleComponent: each finds the native component of the object and does nothing without one.
// The posted ones apply on the message thread (at once when called there), unless the host is
// shutting down or the component is gone by then.

/** Posted: moves the component to (x, y). */
void KorvaleCommon::KorvaleComponent_SetPosition (JNIEnv* env, jobject object, jint x, jint y)
{
    PostComponentChange (env, object, [x, y] (KorvaleComponent& c) { c.KMSet_Position (x, y); });
}

/** Posted: resizes the component. */
void KorvaleCommon::KorvaleComponent_SetSize (JNIEnv* env, jobject object, jint width, jint height)
{
    PostComponentChange (env, object, [width, height] (KorvaleComponent& c) { c.KMSet_Size (width, height); });
}

/** Posted: shows or hides the component. */
void KorvaleCommon::KorvaleComponent_SetVisible (JNIEnv* env, jobject object, jboolean visible)
{
    PostComponentChange (env, object, [visible] (KorvaleComponent& c) { c.component->setVisible (visible != 0); });
}

/** Posted: enables or disables the component. */
void KorvaleCommon::KorvaleComponent_SetEnabled (JNIEnv* env, jobject object, jboolean enabled)
{
    PostComponentChange (env, object, [enabled] (KorvaleComponent& c) { c.component->setEnabled (enabled != 0); });
}

/** Posted: sets the mouse-notification flag and whether the component takes mouse clicks. */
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

/** Posted: sets whether the control may drive a host automation parameter. */
void KorvaleCommon::KorvaleComponent_SetCanBeAutomated (JNIEnv* env, jobject object, jboolean canBeAutomated)
{
    PostComponentChange (env, object,
                         [canBeAutomated] (KorvaleComponent& c) { c.bCanBeAutomated = canBeAutomated != 0; });
}

/** Posted: puts the component at that index among its siblings (-1 for the front). */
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

/** Posted: 0 is opaque, 1 invisible. */
void KorvaleCommon::KorvaleComponent_SetTransparency (JNIEnv* env, jobject object, jdouble transparency)
{
    // A transparency that is not a number counts as none.
    auto t = std::isnan (transparency) ? 0.0f : juce::jlimit (0.0f, 1.0f, (float) transparency);
    auto alpha = 1.0f - t;
    PostComponentChange (env, object, [alpha] (KorvaleComponent& c) { c.component->setAlpha (alpha); });
}

/** Loads the skin that the owning module's resource lookup names. */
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

/** Shows a value on the control without telling Java again. */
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

/** Under the message-manager lock: the child's on-screen part becomes the last child of the
    component's (its visibility kept); false without both, or while the host shuts down. */
jboolean KorvaleCommon::KorvaleComponent_AddChildComponent (JNIEnv* env, jobject object, jobject child)
{
    return ChangeNesting (env, object, child, true) ? JNI_TRUE : JNI_FALSE;
}

/** As AddChildComponent, removing; true also when the child was not the component's. */
jboolean KorvaleCommon::KorvaleComponent_RemoveChildComponent (JNIEnv* env, jobject object, jobject child)
{
    return ChangeNesting (env, object, child, false) ? JNI_TRUE : JNI_FALSE;
}

//==============================================================================
// KorvaleKnob: the setters are posted to the message thread as the component ones are.

/** Builds a knob in the module with that serial id; its serial id, or 0 without the module. */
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

//==============================================================================
// KorvaleButton: the setters are posted to the message thread and also act on toggles.

/** Builds a button in the module with that serial id; its serial id, or 0 without the module. */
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

//==============================================================================
// KorvaleToggle

/** Builds a toggle, on or off without telling Java; a group id of 1 or more makes it a radio member. */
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

//==============================================================================
// KorvaleSwitch

/** Builds a switch at the position; any position is kept until a skin gives the real count. */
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

//==============================================================================
// KorvaleSlider: the setters are posted to the message thread.

/** Builds a slider in the module with that serial id; its serial id, or 0 without the module. */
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

//==============================================================================
// KorvaleScrollbar: the setters are posted to the message thread and never call "OnChange".
long KorvaleCommon::KorvaleScrollbar_CreateScrollbarGUIObject (JNIEnv* env, jobject object, long moduleID,
                                                               unsigned char vertical, unsigned char autoHide)
{
    return CreateControl<KorvaleScrollbar> (
        env, object, moduleID,
        [=] (KorvaleObjects* objects) { return new KorvaleScrollbar (objects, vertical != 0, autoHide != 0); },
        [env] (KorvaleScrollbar& scrollbar, jclass objectClass)
        { scrollbar.javaOnChangeMethod = FindCallback (env, objectClass, JavaMembers::ScrollbarOnChange); });
}

//==============================================================================
// KorvaleKeyboard: the setters are posted to the message thread; IsNoteOn, RemoveKeyPressForNote
// and GetOctaveForMiddleC hold the message-manager lock on the calling thread.

/** Orientation 0 horizontal, 1 vertical facing left, 2 vertical facing right. */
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

/** Ten java.awt.Color objects, read on the calling thread. */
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

/** Accepted and ignored. */
void KorvaleCommon::KorvaleKeyboard_SetKeyPressesToAutomaticallyGoTo_IOModule (JNIEnv*, jobject, unsigned char) {}

void KorvaleCommon::KorvaleKeyboard_ClearNoteText (JNIEnv* env, jobject object, int note)
{
    KorvaleKeyboard::ClearNoteText (env, object, note);
}

//==============================================================================
// KorvaleCurve: the setters are posted to the message thread. A colour's state is 0 to 3, any
// other value sets all four.
long KorvaleCommon::KorvaleCurve_CreateCurveGUIObject (JNIEnv* env, jobject object, long moduleID)
{
    return CreateControl<KorvaleCurveControl> (
        env, object, moduleID, [] (KorvaleObjects* objects) { return new KorvaleCurveControl (objects); },
        [env] (KorvaleCurveControl& curve, jclass objectClass)
        { curve.javaOnValueEditedMethod = FindCallback (env, objectClass, JavaMembers::CurveOnValueEdited); });
}

//==============================================================================
namespace
{
juce::Colour ColourOf (jint red, jint green, jint blue, jint alpha)
{
    return KorvaleComponent::ColourFromJava (red, green, blue, alpha);
}
} // namespace

// Display components: every create native builds the component in the module with that
// serial id and returns its serial id, or 0 without the module; every setter applies on the
// message thread (posted from other threads) unless the host shuts down or the component is
// gone by then. A colour is four channels, each cut to its low 8 bits; the viewport's are
// three, opaque.

// KorvaleLabel: a label that Java made reports each notifying text change to "SetText".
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

void KorvaleCommon::KorvaleLabel_SetTextHoverColor (JNIEnv* env, jobject object, jint red, jint green, jint blue,
                                                    jint alpha)
{
    KorvaleLabel::SetTextHoverColor (env, object, ColourOf (red, green, blue, alpha));
}

//==============================================================================
// KorvaleLED, KorvaleVUMeter, KorvaleAnalogVUMeter, KorvaleDigitalCounter: levels, brightness
// and numbers arrive through the component value.
jlong KorvaleCommon::KorvaleLED_CreateLEDGUIObject (JNIEnv* env, jobject object, jlong moduleID)
{
    return CreateControl<KorvaleLED> (env, object, (long) moduleID,
                                      [] (KorvaleObjects* objects) { return new KorvaleLED (objects); }, {});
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

//==============================================================================
// KorvaleCanvas: paints ask the Java object's "GetPixelDataRect" for the pixels.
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

//==============================================================================
// KorvaleImage: the two getters read on the calling thread.
jlong KorvaleCommon::KorvaleImage_CreateImageGUIObject (JNIEnv* env, jobject object, jlong moduleID, jboolean animation)
{
    return CreateControl<KorvaleImage> (
        env, object, (long) moduleID,
        [animation] (KorvaleObjects* objects) { return new KorvaleImage (objects, animation != 0); }, {});
}

//==============================================================================
// KorvaleRectangle, KorvaleEllipse and KorvaleLine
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

/** A line reports its bounds to the Java object's "_SetRectangle" whenever they are recomputed. */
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

//==============================================================================
// KorvaleViewport: the setters are posted; the queries, adding and removing hold the
// message-manager lock on the calling thread.
jlong KorvaleCommon::KorvaleViewport_CreateViewportGUIObject (JNIEnv* env, jobject object, jlong moduleID)
{
    return CreateControl<KorvaleViewport> (env, object, (long) moduleID,
                                           [] (KorvaleObjects* objects) { return new KorvaleViewport (objects); }, {});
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

jmethodID SocketMethod (JNIEnv* env, jobject object, const JavaMember& member)
{
    auto objectClass = env->GetObjectClass (object);
    auto method = JavaEngine::GetMethod (env, objectClass, member);
    env->DeleteLocalRef (objectClass);

    if (method == nullptr)
        env->ExceptionClear();

    return method;
}

} // namespace

// Jack and MultiJack: the create natives return the new host object's serial id, or 0 when no
// live module has the id; they change the module's components under the message-manager lock.

/** A jack of the kind's ordinal, registered with the module and the cable manager. */
jlong KorvaleCommon::KorvaleJack_CreateJackGUIObject (JNIEnv* env, jobject object, jlong moduleID, jobject kind)
{
    auto* module = NativeSupport::FindCreationSite (env, object, moduleID).module;

    if (module == nullptr)
        return 0;

    const int type = JackKindOf (env, kind);
    const juce::MessageManagerLock lock (module->korvaleObjects != nullptr ? module->korvaleObjects->exitThread
                                                                           : nullptr);

    if (! lock.lockWasGained())
        return 0;

    // The constructor registers the jack with the module and the cable manager's registry.
    auto* jack = new KorvaleJack (module, (TJackType) type);
    NativeSupport::BindToJavaObject (env, object, *jack);
    module->addAndMakeVisible (jack);
    module->AddKorvaleComponent (jack);
    module->RegisterJack (jack);
    KorvaleComponent::SetMouseNotificationFunctionPointers (env, object, jack);
    jack->connectMethod = SocketMethod (env, object, JavaMembers::JackConnect);
    jack->disconnectMethod = SocketMethod (env, object, JavaMembers::JackDisconnect);
    return (jlong) jack->serialID;
}

/** Appends the jack to the strip; nothing when either is not what it claims to be. */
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

/** A strip of the kind, with no jacks yet. */
jlong KorvaleCommon::KorvaleMultiJack_CreateMultiJackGUIObject (JNIEnv* env, jobject object, jlong moduleID,
                                                                jobject kind)
{
    auto* module = NativeSupport::FindCreationSite (env, object, moduleID).module;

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
    NativeSupport::BindToJavaObject (env, object, *strip);
    strip->setVisible (true);
    module->addChildComponent (strip, 10000);
    module->AddKorvaleComponent (strip);
    KorvaleComponent::SetMouseNotificationFunctionPointers (env, object, strip);
    return (jlong) strip->serialID;
}
