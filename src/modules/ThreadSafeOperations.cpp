/*
 * Carries component changes from other threads to the message thread. A producer hands over a
 * record, which waits in queue under the manager's own lock. The timer copies the waiting records
 * to runList, empties the queue, then runs each DoAction with the lock released. Every DoAction
 * first resolves its weak target, so a change for a deleted component falls away.
 */
#include "ThreadSafeOperations.h"
#include "components/KorvaleLabel.h"

bool TSRepainter::DoAction()
{
    if (auto* c = target.get(); c != nullptr && c->component != nullptr)
    {
        // The component may have shrunk since the repaint was queued, so the area is clipped to
        // its present bounds.
        auto visible = area.getIntersection (c->component->getLocalBounds());

        if (! visible.isEmpty())
            c->component->repaint (visible);
    }

    return true;
}

bool TSUpdateSkin::DoAction()
{
    if (auto* c = target.get(); c != nullptr && c->component != nullptr)
    {
        if (c->skin.LoadSkin (skinID))
            c->OnLoadSkin (c->skin);

        if (c->component->isShowing())
            c->component->repaint();
    }

    return true;
}

bool TSSetValue::DoAction()
{
    if (auto* c = target.get())
        c->SetComponentValue (value, updateGui, false);

    return true;
}

bool TSSetNormalizedValue::DoAction()
{
    if (auto* c = target.get())
        c->SetComponentNormalized (value, updateGui, false, notifyListeners);

    return true;
}

bool TSSetLabelText::DoAction()
{
    if (auto* c = target.get(); c != nullptr && c->component != nullptr)
        if (auto* label = dynamic_cast<KorvaleLabel*> (c))
            label->SetZeText (text, false);

    return true;
}

bool TSSetDoublePropertyValue::DoAction()
{
    if (auto* c = target.get())
        c->SetDoublePropertyValue (value, property, updateGui, false);

    return true;
}

//==============================================================================
ThreadSafeKorvaleComponentManager::ThreadSafeKorvaleComponentManager()
{
    startTimer (50);
}

ThreadSafeKorvaleComponentManager::~ThreadSafeKorvaleComponentManager()
{
    stopTimer();

    for (int i = runList.size(); --i >= 0;)
        runList.remove (i);

    for (int i = queue.size(); --i >= 0;)
        queue.remove (i);
}

void ThreadSafeKorvaleComponentManager::AddThreadSafeAction (std::unique_ptr<TSUpdaterBase> record)
{
    if (record == nullptr)
        return;

    const juce::ScopedLock sl (*this);
    auto* newTarget = record->target.get();
    auto type = record->Type();
    auto* newProperty = dynamic_cast<TSSetDoublePropertyValue*> (record.get());

    for (int i = 0; i < queue.size(); ++i)
    {
        auto* waiting = queue.getUnchecked (i);

        if (waiting->target.get() != newTarget || waiting->Type() != type)
            continue;

        // Records for two different properties of one component must both survive; without this
        // test the second would push out the first.
        if (newProperty != nullptr)
            if (auto* waitingProperty = dynamic_cast<TSSetDoublePropertyValue*> (waiting))
                if (waitingProperty->property != newProperty->property)
                    continue;

        // The newcomer goes to the end instead of taking the old place: value, skin, value leaves
        // skin, then the second value.
        queue.remove (i);
        break;
    }

    queue.add (record.release());
}

void ThreadSafeKorvaleComponentManager::Clear()
{
    const juce::ScopedLock sl (*this);

    for (int i = queue.size(); --i >= 0;)
        queue.remove (i);

    queue.clear();
}

int ThreadSafeKorvaleComponentManager::GetNumPending() const
{
    const juce::ScopedLock sl (*this);
    return queue.size();
}

void ThreadSafeKorvaleComponentManager::timerCallback()
{
    {
        const juce::ScopedLock sl (*this);

        if (queue.isEmpty())
            return;

        // runList is filled under the lock but run after it, so a DoAction that queues a new
        // change adds to queue and not to the list being walked.
        for (auto* record : queue)
            runList.add (record->Copy().release());

        for (int i = queue.size(); --i >= 0;)
            queue.remove (i);

        queue.clear();
    }

    // Applied without the lock: producers never wait for painting or Java.
    for (auto* record : runList)
        record->DoAction();

    for (int i = runList.size(); --i >= 0;)
        runList.remove (i);

    // Restarts the countdown, so the next tick comes 50 ms after this batch ended, however long it
    // took.
    startTimer (50);
}
