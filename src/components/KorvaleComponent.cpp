#include "KorvaleComponent.h"
#include "java/JavaEngine.h"
#include "modules/Module.h"

std::atomic<unsigned int> KorvaleComponent::idGenerator{100};

KorvaleComponent::KorvaleComponent (KorvaleObjects* objects, juce::Component* onScreen)
    : korvaleObjects (objects), serialID (idGenerator++), component (onScreen)
{
    if (component != nullptr)
    {
        component->setWantsKeyboardFocus (false);
        component->setComponentID (juce::String (serialID));
    }
}

KorvaleComponent::~KorvaleComponent()
{
    if (javaObject != nullptr)
    {
        if (auto* engine = JavaEngine::mEngine.load())
            if (auto* env = engine->GetJNIEnv())
                env->DeleteGlobalRef (javaObject);

        javaObject = nullptr;
    }

    masterReference.clear();
}

void KorvaleComponent::SetName (juce::String newName)
{
    name = newName;

    if (component != nullptr)
        component->setName (newName);
}

void KorvaleComponent::SetDisplayName (juce::String newDisplayName)
{
    displayName = newDisplayName;
}

juce::String KorvaleComponent::GetTooltipText()
{
    auto* owner = module.get();

    if (owner == nullptr)
        return {};

    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (!c->isEnabled())
            return {};

    return owner->GetTooltipText (this);
}
