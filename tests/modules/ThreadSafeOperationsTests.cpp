/*
 * Tests the queue that carries changes to components from other threads to the message thread. A
 * call on a worker thread leaves a record in the cabinet manager's queue, and the drain in
 * timerCallback applies it; on the message thread most setters act at once. A newer record
 * replaces a waiting one of the same component and kind and goes to the end. The test controls
 * write each change into one shared log, so the order across several controls can be checked.
 */
#include "core/KorvaleObjects.h"
#include "components/KorvaleLabel.h"
#include "components/ResourceManager.h"
#include "modules/ThreadSafeOperations.h"
#include "patch/CabinetMgr.h"
#include "support/MessagePump.h"
#include "support/TestHome.h"

#include <thread>

namespace
{
/** Records every value change it is given, with the thread it came on. */
class Control : public juce::Component, public KorvaleComponent
{
public:
    // The log is held by reference and must outlive the control. It has no lock, which works
    // because OnWorker joins its thread before the test reads on.
    Control (KorvaleObjects* objects, std::vector<juce::String>& sharedLog)
        : KorvaleComponent (objects, this), log (sharedLog)
    {
    }

    void SetComponentValue (double v, bool updateGui, bool notifyJava) override
    {
        // The thread is noted at the moment of the call, so the log tells a direct call on a
        // worker from one made by the drain.
        auto onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        log.push_back (name + " value " + juce::String (v) + (updateGui ? " gui" : "") + (notifyJava ? " java" : "") +
                       (onMessageThread ? "" : " (worker)"));
    }

    void SetDoublePropertyValue (double v, const juce::String& property, bool, bool) override
    {
        log.push_back (name + " " + property + " " + juce::String (v));
    }

    void OnLoadSkin (SkinObj& loaded) override { log.push_back (name + " skin " + loaded.skinName); }

    void paint (juce::Graphics&) override { ++paints; }

    std::vector<juce::String>& log;
    int paints = 0;
};

class UpdateQueueTest : public KorvaleTest
{
protected:
    void TearDown() override { ResourceManager::DeleteInstance(); }

    std::unique_ptr<Control> Make (const juce::String& name)
    {
        auto control = std::make_unique<Control> (&objects, log);
        control->SetName (name);
        return control;
    }

    ThreadSafeKorvaleComponentManager& Queue() { return cabinet.GetUpdateQueue(); }

    /** Runs a call on a thread that is not the message thread and waits for it. */
    static void OnWorker (const std::function<void()>& work) { std::thread (work).join(); }

    KorvaleObjects objects;
    // Owns the queue and refers to objects, so it is declared after it. The controls are locals of
    // the tests and are gone before both.
    CabinetMgr cabinet{ &objects, false };
    std::vector<juce::String> log;
};
} // namespace

TEST_F (UpdateQueueTest, TheNewestRecordPerComponentAndKindWinsAtItsOwnPlace)
{
    auto a = Make ("A"), b = Make ("B");

    OnWorker (
        [&]
        {
            a->thread_safe_SetComponentValue (1.0, true, false, false);
            b->thread_safe_SetComponentValue (2.0, true, false, false);
            a->thread_safe_SetComponentValue (3.0, true, false, false);
        });

    EXPECT_TRUE (log.empty());
    // Three calls leave two records: the value 3 removes A's waiting 1 and is added behind B, so B
    // is applied first.
    EXPECT_EQ (Queue().GetNumPending(), 2);
    // Drains the queue directly, so the test does not have to wait for the timer.
    Queue().timerCallback();
    EXPECT_EQ (log, std::vector<juce::String> ({ "B value 2 gui", "A value 3 gui" }));

    log.clear();
    Queue().timerCallback(); // an empty queue: nothing happens
    EXPECT_TRUE (log.empty());
}

TEST_F (UpdateQueueTest, KindsAndPropertiesAreKeptApart)
{
    auto curve = Make ("Curve");

    OnWorker (
        [&]
        {
            curve->thread_safe_SetComponentValue (0.5, true, false, false);
            curve->thread_safe_repaint ({}, false);
            for (auto property : { "x1", "y1", "x2", "y2" })
                curve->thread_safe_SetDoublePropertyValue (1.0, property, true, false, false);
            // Replaces only the waiting x1 record; the property name is part of what makes records
            // the same kind.
            curve->thread_safe_SetDoublePropertyValue (9.0, "x1", true, false, false);
            // Normalized values are a kind of their own, so this does not replace the 0.5 above.
            // It is limited to 1, hence the 1 in the log.
            curve->thread_safe_SetComponentNormalizedValue (1.5, true, false, false);
        });

    // One value, one repaint, four properties and one normalized value make seven. The repaint
    // writes nothing to the log, which leaves six entries.
    EXPECT_EQ (Queue().GetNumPending(), 7);
    Queue().timerCallback();
    EXPECT_EQ (log, std::vector<juce::String> ({ "Curve value 0.5 gui", "Curve y1 1", "Curve x2 1", "Curve y2 1",
                                                 "Curve x1 9", "Curve value 1 gui" }));
}

TEST_F (UpdateQueueTest, AJavaThreadTellsJavaAtOnceAndTheControlMovesOnceAtTheDrain)
{
    auto knob = Make ("Knob");

    // Java is told on the calling thread, without a change to the screen. The queued record then
    // updates the screen without telling Java again, so Java hears of the change once.
    OnWorker ([&] { knob->thread_safe_SetComponentValue (0.7, true, true, false); });
    EXPECT_EQ (log, std::vector<juce::String> ({ "Knob value 0.7 java (worker)" }));

    ASSERT_TRUE (PumpUntil ([&] { return log.size() == 2; }, 2000));
    EXPECT_EQ (log[1], "Knob value 0.7 gui");
    // Time for further drains, to show that the record is not applied again.
    PumpFor (120);
    EXPECT_EQ (log.size(), 2u);

    // Without notifyJava Java hears nothing; on the message thread the setter acts at once.
    log.clear();
    OnWorker ([&] { knob->thread_safe_SetComponentNormalizedValue (0.2, true, false, false); });
    EXPECT_TRUE (log.empty());
    // Acts at once but leaves the worker's normalized record waiting, so the drain applies 0.2
    // after 0.3.
    knob->thread_safe_SetComponentValue (0.3, true, true, false);
    EXPECT_EQ (log, std::vector<juce::String> ({ "Knob value 0.3 gui java" }));
    ASSERT_TRUE (PumpUntil ([&] { return log.size() == 2; }, 2000));
    EXPECT_EQ (log[1], "Knob value 0.2 gui");
}

TEST_F (UpdateQueueTest, RecordsOfDeletedComponentsDoNothing)
{
    auto gone = Make ("Gone"), kept = Make ("Kept");
    OnWorker (
        [&]
        {
            gone->thread_safe_SetComponentValue (1.0, true, false, false);
            kept->thread_safe_SetComponentValue (2.0, true, false, false);
        });

    // The record outlives its component here. The drain must find the target gone, skip it and
    // still remove the record.
    gone.reset();
    Queue().timerCallback();
    EXPECT_EQ (log, std::vector<juce::String> ({ "Kept value 2 gui" }));
    EXPECT_EQ (Queue().GetNumPending(), 0);
}

TEST_F (UpdateQueueTest, RepaintsAreQueuedWholeOrClippedToTheComponent)
{
    juce::Component window;
    window.setBounds (0, 0, 200, 200);
    // A component counts as on screen only when its window is on the desktop and visible, and
    // repaints depend on that.
    window.addToDesktop (0);
    window.setVisible (true);
    auto box = Make ("Box");
    window.addAndMakeVisible (*box);
    box->setBounds (10, 10, 100, 100);

    // An action without effect, used to put a record into the queue directly.
    struct Probe : TSUpdaterBase
    {
        using TSUpdaterBase::TSUpdaterBase;
        int Type() override { return 99; }
        bool DoAction() override { return true; }
        std::unique_ptr<TSUpdaterBase> Copy() override { return std::make_unique<Probe> (target.get()); }
    };

    // The message thread repaints at once; alwaysQueue goes through the queue, the empty area
    // standing for the whole component.
    box->thread_safe_repaint ({ 0, 0, 0, 0 }, true);
    // Without alwaysQueue this repaints directly on the message thread, so the count stays at one.
    box->thread_safe_repaint ({ 0, 0, 0, 5 }, false);
    ASSERT_EQ (Queue().GetNumPending(), 1);

    // Reaches past the top left corner of the box: of the 30 by 30 area only 20 by 20 from its
    // origin lies inside.
    box->thread_safe_repaint ({ -10, -10, 30, 30 }, true); // replaces the waiting repaint
    ASSERT_EQ (Queue().GetNumPending(), 1);

    // Paints from before the drain must not count. JUCE paints later, from the message loop, so
    // the test pumps until one arrives.
    box->paints = 0;
    Queue().timerCallback();
    ASSERT_TRUE (PumpUntil ([&] { return box->paints > 0; }, 2000));

    // Off screen nothing is repainted on the message thread and nothing is queued.
    box->setVisible (false);
    box->thread_safe_repaint ({}, false);
    EXPECT_EQ (Queue().GetNumPending(), 0);
    // The queue takes the record even though the box is hidden: the check for visibility belongs
    // to thread_safe_repaint.
    Queue().AddThreadSafeAction (std::make_unique<Probe> (box.get()));
    EXPECT_EQ (Queue().GetNumPending(), 1);
    Queue().Clear();
    EXPECT_EQ (Queue().GetNumPending(), 0);
}

TEST_F (UpdateQueueTest, LabelTextReachesLabelsOnly)
{
    KorvaleLabel label (&objects);
    auto other = Make ("Other");

    OnWorker (
        [&]
        {
            label.SetZeText ("first", false);
            label.SetZeText ("second", true);
            // This record is aimed at a component that is not a label; the drain must pass over it
            // without effect.
            Queue().AddThreadSafeAction (std::make_unique<TSSetLabelText> (other.get(), "ignored"));
        });

    EXPECT_TRUE (label.getText().isEmpty());
    Queue().timerCallback();
    EXPECT_EQ (label.getText(), "second");
    EXPECT_TRUE (log.empty());

    // On the message thread the text is set at once, with no drain needed.
    label.SetZeText ("now", true);
    EXPECT_EQ (label.getText(), "now");
}

TEST_F (UpdateQueueTest, SkinChangesFromOtherThreadsLoadAtTheDrain)
{
    // Builds a skin resource in memory: a binary ValueTree that carries the same ID under which it
    // is added to the ResourceManager.
    juce::ValueTree tree ("skin");
    juce::Uuid id;
    tree.setProperty ("ID", id.toString(), nullptr).setProperty ("Name", "Steel", nullptr);
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    auto bytes = out.getMemoryBlock();
    ResourceManager::GetInstance()->AddResource (id, KRezSkin, &bytes);

    auto onScreen = Make ("Knob");
    bool queued = false;
    // On a worker, true means only that the request was queued. The skin ID stays null until the
    // drain loads the skin on the message thread.
    OnWorker ([&] { queued = onScreen->LoadSkin (id); });
    EXPECT_TRUE (queued);
    EXPECT_TRUE (onScreen->skin.skinID.isNull());

    Queue().timerCallback();
    EXPECT_EQ (log, std::vector<juce::String> ({ "Knob skin Steel" }));
    EXPECT_EQ (onScreen->skin.skinID, id);
    onScreen->Destroy();
}
