#pragma once

#include "SkinObj.h"

#include <jni.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

struct KorvaleObjects;
class KorvResource;
class KorvaleComponent;
class Module;
class AutoParameter;
class TSUpdaterBase;

/** Told when a component it listens to is destroyed; held weakly by the component. */
class KorvaleComponentListener
{
public:
    virtual ~KorvaleComponentListener() = default;
    virtual void OnDelete (KorvaleComponent*) {}

    JUCE_DECLARE_WEAK_REFERENCEABLE (KorvaleComponentListener)
};

/**
    The native half of every object that the Java module API shows to Java: a mix-in that gives
    the object a process-wide serial id, binds it to its Java object, keeps its names, skin and
    listeners, defines the value interface that controls override, and forwards mouse events to
    Java when Java asked for them.

    A control derives from a framework component and from this class, and hands its own
    framework component in; host objects without an on-screen part hand none.

    Message thread only, except GetComponent, LoadSkin and the thread_safe_ operations, which any
    thread may call: off the message thread they hand an update record to the cabinet manager's
    update queue.
*/
class KorvaleComponent : public juce::AsyncUpdater
{
public:
    KorvaleComponent (KorvaleObjects* objects, juce::Component* component);
    ~KorvaleComponent() override;

    void handleAsyncUpdate() override;

    virtual bool ShouldSaveToPresetTree() { return false; }
    virtual void LoadFromPresetTree (const juce::ValueTree&) {}
    virtual void SaveToPresetTree (juce::ValueTree&) {}

    /** Appends the resources the object uses (by default its skin's). */
    virtual void GetResourcesUsed (juce::Array<KorvResource*>& list);

    /** Called after a skin was loaded into the object. */
    virtual void OnLoadSkin (SkinObj&) {}

    virtual juce::String WantsSkinType() { return {}; }

    /** Called by the owner before the object is deleted: gives back the skin's resources. The kinds
        that end themselves once their module or cabinet lets them go override it with
        UnloadSkinAndDelete. */
    virtual void Destroy();

    virtual void SetName (juce::String newName);
    virtual void SetDisplayName (juce::String newDisplayName);

    /** Sets the value; `updateGui` moves the on-screen control, `notifyJava` tells the Java object. */
    virtual void SetComponentValue (double value, bool updateGui, bool notifyJava);

    /** Clamps the value to [0, 1] (NaN gives 1) and sets it. */
    virtual void SetComponentNormalized (double value, bool updateGui, bool notifyJava, bool notifyListeners);

    virtual void SetDoublePropertyValue (double value, const juce::String& property, bool updateGui, bool notifyJava);
    virtual double ConvertComponentNormalizedValue (double value) { return value; }
    virtual double GetComponentNormalizedValue() { return 0.0; }
    virtual double GetComponentValue() { return 0.0; }
    virtual bool CanRandomizeValue() { return false; }
    virtual bool CanEditValueDirectly() { return false; }

    /** A value the user typed into the value tooltip, handed to the Java module. */
    virtual void UserEditComponentValue (double value, juce::String text);

    /** The value text for a tooltip: the owning module's text for this object, or empty. */
    virtual juce::String GetTooltipText();

    virtual bool WantsToShowToolTips() { return false; }
    virtual bool GetWantsMouseNotifications() { return bWantsMouseNotifications; }
    virtual bool NeedsMouseEvents() { return GetWantsMouseNotifications(); }

    /** Any thread: repaints part of the framework component ((0, 0, 0, 0) for all of it), through
        the update queue off the message thread or when `alwaysQueue` is set. */
    virtual void thread_safe_repaint (juce::Rectangle<int> area, bool alwaysQueue);

    /** Any thread: on the message thread the plain setter at once; elsewhere Java is told at once
        (when asked) and the control moves at the next drain of the update queue. */
    virtual void thread_safe_SetComponentNormalizedValue (double value, bool updateGui, bool notifyJava,
                                                          bool notifyListeners);
    virtual void thread_safe_SetComponentValue (double value, bool updateGui, bool notifyJava, bool);
    virtual void thread_safe_SetDoublePropertyValue (double value, const juce::String& property, bool updateGui,
                                                     bool notifyJava, bool);

    virtual void KMSet_Position (int x, int y);
    virtual void KMSet_Size (int w, int h);

    //==============================================================================
    /** Sets the serial id; with `raiseCounter` new ids are kept above it. */
    void SetID (unsigned int id, bool raiseCounter);

    /** Binds the object to its Java object (a global reference, owned from now on): writes the
        serial id into "componentID" and reads "componentName" and "displayName". */
    void SetJavaObjectAndID (jobject object);

    /** Values a component keeps up to date on the message thread for Java threads to read
        without a lock; a component publishes them once, in its constructor. */
    struct JavaValues
    {
        virtual ~JavaValues() = default;
    };

    /**
        What a Java thread holds of a component: a shared lifetime token that the component ends
        (under the live-components lock) when it is destroyed, the record it was made with, and
        the values it publishes for Java. Copying, comparing and get() are safe on any thread,
        unlike the framework's weak reference; the component behind get() may only be used
        where it cannot be destroyed meanwhile: on the message thread (where components are
        destroyed) or under the message-manager lock.
    */
    class JavaHandle
    {
    public:
        JavaHandle() = default;

        KorvaleComponent* get() const { return lifetime != nullptr ? lifetime->owner.load() : nullptr; }
        KorvaleComponent* operator->() const { return get(); }
        bool operator== (std::nullptr_t) const { return get() == nullptr; }
        bool operator!= (std::nullptr_t) const { return get() != nullptr; }

        /** The component's record, as it was when the handle was taken. */
        KorvaleObjects* GetObjects() const { return objects; }

        /** The published values, when they are of that class. */
        template <typename Values> std::shared_ptr<Values> GetJavaValues() const
        {
            return std::dynamic_pointer_cast<Values> (values);
        }

    private:
        friend class KorvaleComponent;

        struct Lifetime
        {
            std::atomic<KorvaleComponent*> owner{ nullptr };
        };

        std::shared_ptr<Lifetime> lifetime;
        std::shared_ptr<JavaValues> values;
        KorvaleObjects* objects = nullptr;
    };

    /** The native object of a Java object, by its "nativePointer" or else by its ids. Any thread. */
    static JavaHandle GetComponent (JNIEnv* env, jobject object);

    /** A handle on this component. Message thread (or under the message-manager lock). */
    JavaHandle GetJavaHandle();

    /** A new local reference to the Java object of the component behind the handle, made while
        the component surely lives; null when it is gone or unbound. Any thread. */
    static jobject NewLocalJavaReference (JNIEnv* env, const JavaHandle& handle);

    /** The control of class Control behind a Java object (its on-screen component), or null. Any thread. */
    template <typename Control> static Control* GetControl (JNIEnv* env, jobject object)
    {
        auto found = GetComponent (env, object);
        auto* target = found.get();
        return target != nullptr ? dynamic_cast<Control*> (target->component) : nullptr;
    }

    /**
        The thread rule of every setter that Java calls: applies a change to the control of class
        Control behind a Java object on the message thread, at once when called there, else
        posted; posted changes run in the order they were posted and the caller never waits.
        Nothing happens without such a control, and a change is dropped when the control is gone
        by the time it runs or the host shuts down (or its exit marker is gone). The closure
        holds the component's JavaHandle, never the framework's weak reference, whose reads race
        with the component's destruction on the message thread. Any thread.
    */
    template <typename Control>
    static void PostControlChange (JNIEnv* env, jobject object, std::function<void (Control&)> change)
    {
        auto found = GetComponent (env, object);

        if (found == nullptr)
            return;

        // The component is looked at only on the message thread: a Java thread could meet it
        // half destroyed.
        RunOnMessageThread (found.GetObjects(),
                            [found, change]
                            {
                                if (auto* c = found.get())
                                    if (auto* control = dynamic_cast<Control*> (c->component))
                                        change (*control);
                            });
    }

    /** PostControlChange for a setter that stores one field of the control and repaints it. */
    template <typename Control, typename Value>
    static void PostFieldChange (JNIEnv* env, jobject object, Value Control::*field, Value value)
    {
        PostControlChange<Control> (env, object,
                                    [field, value] (Control& control)
                                    {
                                        control.*field = value;
                                        control.repaint();
                                    });
    }

    /** Runs the function at once on the message thread, else posts it there; either way it is
        skipped while the record's host shuts down. Any thread. */
    static void RunOnMessageThread (KorvaleObjects* objects, std::function<void()> apply);

    /** The direct getters' rule: the answer of `read` for the values of class Values that the
        component behind a Java object publishes, read on the calling thread without a lock;
        `empty` without such a component or while the host shuts down. Any thread. */
    template <typename Values, typename Result>
    static Result ReadJavaValues (JNIEnv* env, jobject object, Result empty, std::function<Result (Values&)> read)
    {
        auto found = GetComponent (env, object);
        auto values = found.GetJavaValues<Values>();

        if (found == nullptr || values == nullptr || IsShuttingDown (found.GetObjects()))
            return empty;

        return read (*values);
    }

    /** A colour that Java gives as four channels: the low 8 bits of each, alpha in the top byte. */
    static juce::Colour ColourFromJava (int red, int green, int blue, int alpha);

    /** The record's shutting-down flag is raised. Any thread. */
    static bool IsShuttingDown (KorvaleObjects* objects);

    /** Looks up the object's seven mouse callbacks on its Java class. */
    static void SetMouseNotificationFunctionPointers (JNIEnv* env, jobject object, KorvaleComponent* component);

    void ProcessMouseMoveForNotifications (const juce::MouseEvent& e);
    void ProcessMouseExitForNotifications (const juce::MouseEvent& e);
    void ProcessMouseDownForNotifications (const juce::MouseEvent& e);
    void ProcessMouseUpForNotifications (const juce::MouseEvent& e);
    void ProcessMouseDoubleClickForNotifications (const juce::MouseEvent& e);

    /** Loads the stored skin with that id; off the message thread it is queued and true returned. */
    bool LoadSkin (juce::Uuid& id);

    void AddListener (KorvaleComponentListener* listener);
    void RemoveListener (KorvaleComponentListener* listener);

    /** The control's right-click menu at a screen position: type a value, or return to the default
        as one undo step. Returns after the choice was carried out. */
    void DoContextPopupMenu (juce::Point<int> screenPosition, bool, bool);

    /** True when the framework component shows and overlaps its top-level window. */
    bool IsActuallyShowing();

    /** The framework component and every parent of it are enabled (true without one). */
    bool IsEnabledWithParents() const;

    /** A module of the cabinet manager shows a file chooser: controls tell Java nothing meanwhile. */
    bool IsFileDialogOpen() const;

    /** The component has a record with a cabinet manager and a module that records undo steps
        for its controls. */
    bool ModuleWantsUndo() const;

    /** The framework's raw modifier bits that Java receives: shift 1, ctrl 2, alt 4, command 8,
        left 16, right 32, middle 64. */
    static int GetJavaModifierFlags (const juce::MouseEvent& e);

    //==============================================================================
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

    /** The next click handler clears it instead of recording an undo step. */
    bool bSkipNextUndo = false;
    bool bWantsMouseNotifications = false;

    /** Value changes made by the user are recorded as undo steps. */
    bool bUndo = true;

    SkinObj skin;

    /** The module that registered the object. */
    juce::WeakReference<Module> module;

    /** Some module has registered the object at least once: only then can a registry hold it already. */
    bool everRegistered = false;

    bool bCanBeAutomated = false;
    bool bHasDefault = false;
    double defaultValue = 0.0;
    juce::WeakReference<AutoParameter> hostParameter;

    /** A host-automation gesture is under way; only a plug-in build begins one. */
    bool bGesture = false;

    /** The control offers its right-click menu. */
    bool bContextMenu = true;

    /** The current value change came from Java: no value tooltip for it. */
    bool bValueFromJava = false;

    juce::Array<juce::WeakReference<KorvaleComponentListener>> listeners;

    bool bPendingRepaint = false;
    juce::Rectangle<int> pendingRepaintArea;
    bool bPendingSkin = false;
    juce::Uuid pendingSkinID = juce::Uuid::null();

    jmethodID onMouseMoveMethod = nullptr;
    jmethodID onMouseLeaveMethod = nullptr;
    jmethodID onLeftButtonDownMethod = nullptr;
    jmethodID onLeftButtonUpMethod = nullptr;
    jmethodID onRightButtonDownMethod = nullptr;
    jmethodID onRightButtonUpMethod = nullptr;
    jmethodID onLeftButtonDoubleClickMethod = nullptr;

private:
    bool MouseNotificationsAllowed() const;
    static bool IsRightClick (const juce::MouseEvent& e);
    void QueueUpdate (std::unique_ptr<TSUpdaterBase> record);

    /** A handle on the candidate when it is live; the live-components lock is held. */
    static JavaHandle MakeHandleWhileLive (KorvaleComponent* candidate);

protected:
    /** Publishes the values this component keeps for Java threads. Constructor only. */
    void PublishJavaValues (std::shared_ptr<JavaValues> values);

    /** The end of a kind that owns itself: gives back the skin's resources, then deletes the object. */
    void UnloadSkinAndDelete();

private:
    std::shared_ptr<JavaHandle::Lifetime> lifetime = std::make_shared<JavaHandle::Lifetime>();
    std::shared_ptr<JavaValues> javaValues;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KorvaleComponent)
    JUCE_DECLARE_NON_COPYABLE (KorvaleComponent)
};

/** The service component of class Service (one without a panel part) behind a Java object, held
    by its handle for the length of a native call; empty when the object has none of that class. */
template <typename Service> class ServiceComponentRef
{
public:
    ServiceComponentRef (JNIEnv* env, jobject object) : reference (KorvaleComponent::GetComponent (env, object)) {}

    Service* get() const { return dynamic_cast<Service*> (reference.get()); }
    Service* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    KorvaleComponent::JavaHandle reference;
};
