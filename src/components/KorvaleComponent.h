#pragma once

#include <jni.h>
#include <juce_gui_basics/juce_gui_basics.h>

struct KorvaleObjects;
class KorvResource;
class Module;

/**
    The native half of every object that the Java module API shows to Java: a mix-in that gives
    the object a process-wide serial id, keeps its Java object, its names and its owning module,
    and defines the state and resource operations that modules and controls override.

    A control derives from a framework component and from this class, and hands its own
    framework component in; host objects without an on-screen part hand none.
*/
class KorvaleComponent
{
public:
    KorvaleComponent (KorvaleObjects* objects, juce::Component* component);
    virtual ~KorvaleComponent();

    virtual bool ShouldSaveToPresetTree() { return false; }
    virtual void LoadFromPresetTree (const juce::ValueTree&) {}
    virtual void SaveToPresetTree (juce::ValueTree&) {}

    /** Appends the resources the object uses. */
    virtual void GetResourcesUsed (juce::Array<KorvResource*>&) {}

    virtual juce::String WantsSkinType() { return {}; }

    /** Called by the owner before the object is deleted. */
    virtual void Destroy() {}

    virtual void SetName (juce::String newName);
    virtual void SetDisplayName (juce::String newDisplayName);

    /** The value text for a tooltip: the owning module's text for this object, or empty. */
    virtual juce::String GetTooltipText();

    /** The next serial id; the first object of a run gets 100. */
    static std::atomic<unsigned int> idGenerator;

    KorvaleObjects* korvaleObjects = nullptr;
    unsigned int serialID = 0;

    /** The on-screen part; not owned, null for objects without one. */
    juce::Component* component = nullptr;

    /** The bound Java object (global reference, owned). */
    jobject javaObject = nullptr;

    juce::String name;
    juce::String displayName;

    /** The module that registered the object. */
    juce::WeakReference<Module> module;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (KorvaleComponent)
    JUCE_DECLARE_NON_COPYABLE (KorvaleComponent)
};
