#pragma once

#include "components/KorvaleComponent.h"

/**
    One change of one component, made on another thread and applied on the message thread by
    the update queue. A record whose component is gone does nothing.
*/
class TSUpdaterBase
{
public:
    explicit TSUpdaterBase (KorvaleComponent* component) : target (component) {}
    virtual ~TSUpdaterBase() = default;

    /** The kind code; the queue keeps one waiting record per component and kind. */
    virtual int Type() = 0;

    /** Applies the change; message thread only. */
    virtual bool DoAction() = 0;

    /** A new record with the same target and payload. */
    virtual std::unique_ptr<TSUpdaterBase> Copy() = 0;

    juce::WeakReference<KorvaleComponent> target;
};

/** Repaints an area of the target. */
class TSRepainter : public TSUpdaterBase
{
public:
    TSRepainter (KorvaleComponent* component, juce::Rectangle<int> areaToRepaint)
        : TSUpdaterBase (component), area (areaToRepaint)
    {
    }

    int Type() override { return 0; }
    bool DoAction() override;
    std::unique_ptr<TSUpdaterBase> Copy() override { return std::make_unique<TSRepainter> (target.get(), area); }

    juce::Rectangle<int> area;
};

/** Loads the stored skin with an id into the target. */
class TSUpdateSkin : public TSUpdaterBase
{
public:
    TSUpdateSkin (KorvaleComponent* component, const juce::Uuid& id) : TSUpdaterBase (component), skinID (id) {}

    int Type() override { return 1; }
    bool DoAction() override;
    std::unique_ptr<TSUpdaterBase> Copy() override { return std::make_unique<TSUpdateSkin> (target.get(), skinID); }

    juce::Uuid skinID;
};

/** Sets the target's value without telling Java. */
class TSSetValue : public TSUpdaterBase
{
public:
    TSSetValue (KorvaleComponent* component, double newValue, bool shouldNotifyJava, bool shouldUpdateGui)
        : TSUpdaterBase (component), value (newValue), notifyJava (shouldNotifyJava), updateGui (shouldUpdateGui)
    {
    }

    int Type() override { return 2; }
    bool DoAction() override;
    std::unique_ptr<TSUpdaterBase> Copy() override
    {
        return std::make_unique<TSSetValue> (target.get(), value, notifyJava, updateGui);
    }

    double value;
    bool notifyJava;
    bool updateGui;
};

/** Sets the target's normalized value without telling Java. */
class TSSetNormalizedValue : public TSUpdaterBase
{
public:
    TSSetNormalizedValue (KorvaleComponent* component, double newValue, bool shouldNotifyJava, bool shouldUpdateGui,
                          bool shouldNotifyListeners)
        : TSUpdaterBase (component), value (newValue), notifyJava (shouldNotifyJava), updateGui (shouldUpdateGui),
          notifyListeners (shouldNotifyListeners)
    {
    }

    int Type() override { return 3; }
    bool DoAction() override;

    std::unique_ptr<TSUpdaterBase> Copy() override
    {
        return std::make_unique<TSSetNormalizedValue> (target.get(), value, notifyJava, updateGui, notifyListeners);
    }

    double value;
    bool notifyJava;
    bool updateGui;
    bool notifyListeners;
};

/** Sets the text of a label. */
class TSSetLabelText : public TSUpdaterBase
{
public:
    TSSetLabelText (KorvaleComponent* component, const juce::String& newText)
        : TSUpdaterBase (component), text (newText)
    {
    }

    int Type() override { return 4; }
    bool DoAction() override;
    std::unique_ptr<TSUpdaterBase> Copy() override { return std::make_unique<TSSetLabelText> (target.get(), text); }

    juce::String text;
};

/** Sets one named double property of the target without telling Java. */
class TSSetDoublePropertyValue : public TSUpdaterBase
{
public:
    TSSetDoublePropertyValue (KorvaleComponent* component, double newValue, bool shouldNotifyJava, bool shouldUpdateGui,
                              const juce::String& propertyName)
        : TSUpdaterBase (component), value (newValue), notifyJava (shouldNotifyJava), updateGui (shouldUpdateGui),
          property (propertyName)
    {
    }

    int Type() override { return 5; }
    bool DoAction() override;

    std::unique_ptr<TSUpdaterBase> Copy() override
    {
        return std::make_unique<TSSetDoublePropertyValue> (target.get(), value, notifyJava, updateGui, property);
    }

    double value;
    bool notifyJava;
    bool updateGui;
    juce::String property;
};

/**
    The queue through which component changes made on other threads reach the message thread.
    Any thread hands it records; a 50 ms timer on the message thread applies them in order. A
    newer record of the same component and kind (and property, for double properties) replaces
    a waiting one, so only the latest change of each kind is applied.
*/
class ThreadSafeKorvaleComponentManager : public juce::Timer, public juce::CriticalSection
{
public:
    ThreadSafeKorvaleComponentManager();

    /** The owner stops every producer first; no lock is taken. */
    ~ThreadSafeKorvaleComponentManager() override;

    /** Any thread: queues the record, replacing a waiting one of its kind. */
    void AddThreadSafeAction (std::unique_ptr<TSUpdaterBase> record);

    /** Any thread: deletes every waiting record. */
    void Clear();

    /** The drain; message thread. */
    void timerCallback() override;

    /** The number of records waiting. */
    int GetNumPending() const;

private:
    juce::OwnedArray<TSUpdaterBase> queue;
    juce::OwnedArray<TSUpdaterBase> runList;

    JUCE_DECLARE_NON_COPYABLE (ThreadSafeKorvaleComponentManager)
};
