/*
 * Keeps one value bubble per control in a list of weak references, yet deletes the bubbles itself,
 * in the sweep and in RemoveAll. A request looks for the control's bubble first and creates one
 * only when none is found. Entries whose bubble is already gone are dropped while DoTipFor and the
 * sweep walk the list.
 */
#include "KorvaleToolTipManager.h"

KorvaleToolTipManager::KorvaleToolTipManager (juce::Component* parentComponent) : parent (parentComponent)
{
    if (! isTimerRunning (sweepTimerID))
        startTimer (sweepTimerID, sweepIntervalMs);
}

KorvaleToolTipManager::~KorvaleToolTipManager()
{
    RemoveAll();
    parent = nullptr;
    stopTimer (sweepTimerID);
}

juce::Component* KorvaleToolTipManager::ParentFor (KorvaleComponent* control)
{
    // A control without a view gives a null parent; a view that has no parent is its own top
    // level.
    return control->component != nullptr ? control->component->getTopLevelComponent() : nullptr;
}

void KorvaleToolTipManager::DoTipFor (KorvaleComponent* control, bool whileDragging, bool untilMouseMoves)
{
    if (suspended || control == nullptr || ! control->WantsToShowToolTips() || parent == nullptr)
        return;

    // Walking from the end lets remove (i) shift only entries that were already visited.
    for (int i = tips.size(); --i >= 0;)
    {
        auto* tip = tips.getReference (i).get();

        if (tip == nullptr)
        {
            tips.remove (i);
            continue;
        }

        if (tip->control.get() != control)
            continue;

        // A bubble that lost its view is stopped here, so the next test starts it afresh.
        if (tip->control == nullptr || tip->controlView == nullptr)
            tip->SetMonitoring (false);

        if (! tip->monitoring)
        {
            tip->SetMonitoring (true, whileDragging, untilMouseMoves);
        }
        else if (! tip->editing && (tip->whileDragging != whileDragging || tip->untilMouseMoves != untilMouseMoves))
        {
            // A mode change is a stop and a new start; a bubble being edited keeps its mode, so
            // typing is not interrupted.
            tip->SetMonitoring (false);
            tip->SetMonitoring (true, whileDragging, untilMouseMoves);
        }

        return;
    }

    tips.add (new KorvaleToolTip (control, ParentFor (control), whileDragging, untilMouseMoves));
}

void KorvaleToolTipManager::EditTip (KorvaleComponent* control)
{
    if (parent == nullptr || control == nullptr)
        return;

    for (auto& reference : tips)
    {
        if (auto* tip = reference.get(); tip != nullptr && tip->control.get() == control)
        {
            tip->EditTip();
            return;
        }
    }

    auto* tip = new KorvaleToolTip (control, ParentFor (control), false, false);
    tips.add (tip);
    tip->EditTip();
}

void KorvaleToolTipManager::RemoveAll()
{
    // Deleting a null reference does nothing, so bubbles that are already gone need no test.
    for (auto& reference : tips)
        delete reference.get();

    tips.clear();
}

void KorvaleToolTipManager::SuspendTips()
{
    // Only DoTipFor checks this flag: EditTip still opens an editor, and existing bubbles stay in
    // the list.
    suspended = true;
    stopTimer (sweepTimerID);
}

void KorvaleToolTipManager::ResumeTips()
{
    suspended = false;

    if (! isTimerRunning (sweepTimerID))
        startTimer (sweepTimerID, sweepIntervalMs);
}

void KorvaleToolTipManager::timerCallback (int timerID)
{
    if (timerID != sweepTimerID)
        return;

    for (int i = tips.size(); --i >= 0;)
    {
        auto* tip = tips.getReference (i).get();

        if (tip == nullptr)
        {
            tips.remove (i);
            continue;
        }

        // Stopping an orphaned bubble first lets the test below delete it in the same pass.
        if (tip->control == nullptr || tip->controlView == nullptr)
            tip->SetMonitoring (false);

        if (! tip->monitoring)
        {
            tips.remove (i);
            delete tip;
        }
    }
}

KorvaleToolTipManager::ScopedSuspension::ScopedSuspension (KorvaleToolTipManager* managerToSuspend)
    : manager (managerToSuspend)
{
    if (manager != nullptr)
        manager->SuspendTips();
}

KorvaleToolTipManager::ScopedSuspension::~ScopedSuspension()
{
    if (manager != nullptr)
        manager->ResumeTips();
}
