#pragma once

#include <juce_core/juce_core.h>

/**
    A listener list that any thread may call: the listeners are copied under the list's lock
    and called without it, from the last added to the first, so a callback may take other locks
    or remove itself. A listener removes itself before it goes and while no call can reach it.
*/
template <typename ListenerType> class CAnyThreadListenerList
{
public:
    void Add (ListenerType* listener)
    {
        if (listener != nullptr)
            listeners.addIfNotAlreadyThere (listener);
    }

    void Remove (ListenerType* listener) { listeners.removeFirstMatchingValue (listener); }

    bool Contains (ListenerType* listener) const { return listeners.contains (listener); }

    template <typename Callback> void Call (Callback&& callback) const
    {
        juce::Array<ListenerType*> snapshot;

        {
            const juce::ScopedLock lock (listeners.getLock());
            snapshot.addArray (listeners.begin(), listeners.size());
        }

        for (int i = snapshot.size(); --i >= 0;)
            if (listeners.contains (snapshot.getUnchecked (i)))
                callback (*snapshot.getUnchecked (i));
    }

private:
    juce::Array<ListenerType*, juce::CriticalSection> listeners;
};
