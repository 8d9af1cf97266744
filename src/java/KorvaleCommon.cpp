#include "KorvaleCommon.h"
#include "JavaEngine.h"
#include "host_ui/ExitThread.h"
#include "app/KorvaleObjects.h"
#include "components/KorvaleComponent.h"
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
