#include "KorvaleCommon.h"
#include "JavaEngine.h"
#include "host_ui/ExitThread.h"
#include "app/KorvaleObjects.h"
#include "components/KorvaleComponent.h"
#include "components/KorvaleKnob.h"
#include "java/JavaMembers.h"
#include "patch/CabinetMgr.h"
#include "modules/Module.h"

namespace
{
// Applies a change to the component of a Java object on the message thread: at once when called
// there, else posted. The change is dropped when the component is gone or the host shuts down.
void PostComponentChange (JNIEnv* env, jobject object, std::function<void (KorvaleComponent&)> change)
{
    auto found = KorvaleComponent::GetComponent (env, object);
    auto* target = found.get();

    if (target == nullptr || dynamic_cast<KorvaleComponent*> (target->component) == nullptr)
        return;

    auto* exitThread = target->korvaleObjects != nullptr ? target->korvaleObjects->exitThread : nullptr;

    auto apply = [exitThread, found, change]
    {
        if (exitThread != nullptr && exitThread->threadShouldExit())
            return;

        if (auto* c = found.get())
            change (*c);
    };

    auto* manager = juce::MessageManager::getInstanceWithoutCreating();

    if (manager != nullptr && manager->isThisTheMessageThread())
        apply();
    else
        juce::MessageManager::callAsync (apply);
}
} // namespace

KorvaleCommon::~KorvaleCommon() = default;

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
    auto alpha = 1.0f - juce::jlimit (0.0f, 1.0f, (float) transparency);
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

//==============================================================================
long KorvaleCommon::KorvaleKnob_CreateKnobGUIObject (JNIEnv* env, jobject object, long moduleID, double minimum,
                                                     double maximum, double defaultValue)
{
    if (env == nullptr || object == nullptr)
        return 0;

    auto objectClass = env->GetObjectClass (object);
    auto objectsField = env->GetFieldID (objectClass, JavaMembers::ComponentKorvaleObjects.name,
                                         JavaMembers::ComponentKorvaleObjects.descriptor);

    if (objectsField == nullptr)
    {
        env->ExceptionClear();
        env->DeleteLocalRef (objectClass);
        return 0;
    }

    auto* objects = reinterpret_cast<KorvaleObjects*> ((std::intptr_t) env->GetLongField (object, objectsField));
    Module* module = nullptr;

    if (objects != nullptr && objects->cabinetMgr != nullptr)
        module = objects->cabinetMgr->FindModule ((unsigned int) moduleID);

    if (module == nullptr)
    {
        env->DeleteLocalRef (objectClass);
        return 0;
    }

    const juce::MessageManagerLock lock;

    auto* knob = new KorvaleKnob (objects);
    module->addAndMakeVisible (knob);
    module->AddKorvaleComponent (knob);
    knob->setRange (minimum, maximum, 0.0);
    knob->setDoubleClickReturnValue (true, defaultValue, juce::ModifierKeys::altModifier);
    knob->ringLevelsFromCenter = false;
    knob->setValue (defaultValue, juce::dontSendNotification);

    if (auto global = env->NewGlobalRef (object))
        knob->SetJavaObjectAndID (global);

    knob->javaSetValueMethod =
        env->GetMethodID (objectClass, JavaMembers::KnobSetValue.name, JavaMembers::KnobSetValue.descriptor);

    if (knob->javaSetValueMethod == nullptr)
        env->ExceptionClear();

    auto pointerField = env->GetFieldID (objectClass, JavaMembers::ComponentNativePointer.name,
                                         JavaMembers::ComponentNativePointer.descriptor);

    if (pointerField != nullptr)
        env->SetLongField (object, pointerField, (jlong) (std::intptr_t) static_cast<KorvaleComponent*> (knob));
    else
        env->ExceptionClear();

    knob->defaultValue = defaultValue;
    knob->bHasDefault = true;
    KorvaleComponent::SetMouseNotificationFunctionPointers (env, object, knob);
    env->DeleteLocalRef (objectClass);
    return (long) knob->serialID;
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
