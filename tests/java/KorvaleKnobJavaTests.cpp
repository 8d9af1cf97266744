/*
 * Tests a knob that exists twice: as a Java object and as a native slider, linked by an address
 * kept in the Java object's nativePointer field. A test builds the Java half, runs its create
 * native against the fixture's module, then fetches the native half and works it directly or
 * through Java setters. Comparing the Java field "value" with getValue() tells whether a change
 * was passed on to Java or kept quiet. Setters called from another thread take effect only once
 * the message loop is pumped. The last test needs neither half and checks two static calculations.
 */
#include "JavaComponentTest.h"
#include "support/PlainModule.h"
#include "core/KorvaleObjects.h"
#include "components/KorvaleKnob.h"
#include "components/ResourceManager.h"
#include "host_ui/ExitThread.h"
#include "java/KorvaleCommon.h"
#include "modules/Module.h"
#include "patch/CabinetMgr.h"
#include "support/MessagePump.h"

#include <cstdint>
#include <thread>

namespace
{
// Holds the steps the Java-driven tests share. Knobs are handed out as global references because a
// JNI local reference is valid only in the thread that made it, and CallOnJavaThread uses the knob
// from another one.
class KorvaleKnobJavaTest : public JavaComponentTest
{
protected:
    KorvaleKnobJavaTest() : JavaComponentTest ("korvale/core/KorvaleKnob") {}

    /** A Java knob object as module code leaves it before its create native runs. */
    jobject NewJavaKnob (const char* componentName, const char* displayName, jlong moduleID)
    {
        // AllocObject runs no constructor, so fields not set here stay zero or null. That is why
        // "value" reads 0.0 until the knob first reports to Java.
        auto local = env->AllocObject (javaClass);
        env->SetObjectField (local, env->GetFieldID (javaClass, "componentName", "Ljava/lang/String;"),
                             env->NewStringUTF (componentName));
        env->SetObjectField (local, env->GetFieldID (javaClass, "displayName", "Ljava/lang/String;"),
                             env->NewStringUTF (displayName));
        // The address travels as a plain number, which keeps nothing alive, so `objects` has to
        // stay in place as long as native code reads it back from the knob.
        env->SetLongField (local, env->GetFieldID (javaClass, "korvaleObjects", "J"), (jlong) (std::intptr_t) &objects);
        env->SetLongField (local, env->GetFieldID (javaClass, "moduleID", "J"), moduleID);
        auto global = env->NewGlobalRef (local);
        env->DeleteLocalRef (local);
        return global;
    }

    jlong Create (jobject knob, jlong moduleID, double minimum, double maximum, double defaultValue)
    {
        // Returns the new knob's serial ID, or 0 if no module has the given id. JNI does not
        // convert variable arguments, so their C++ types must fit the signature: one long, then
        // three doubles.
        auto id = env->CallLongMethod (knob, env->GetMethodID (javaClass, "CreateKnobGUIObject", "(JDDD)J"), moduleID,
                                       minimum, maximum, defaultValue);
        EXPECT_FALSE (env->ExceptionCheck());
        return id;
    }

    double JavaValue (jobject knob) { return env->GetDoubleField (knob, env->GetFieldID (javaClass, "value", "D")); }

    KorvaleKnob* NativeKnob (jobject knob)
    {
        auto address = env->GetLongField (knob, env->GetFieldID (javaClass, "nativePointer", "J"));
        // The number is the address of the KorvaleComponent part, so it is turned into that type
        // first and dynamic_cast then finds the knob around it. An unset field of 0 gives a null
        // pointer, which the callers assert against.
        return dynamic_cast<KorvaleKnob*> (reinterpret_cast<KorvaleComponent*> ((std::intptr_t) address));
    }

    /** Calls a knob method on a thread of its own, attached to the virtual machine. */
    template <typename... Args>
    void CallOnJavaThread (jobject knob, const char* method, const char* signature, Args... args)
    {
        // Joining before the return keeps the arguments captured by reference alive for as long as
        // the thread uses them, and makes the calls of a test happen in the order written.
        std::thread (
            [&]
            {
                // A JNIEnv belongs to a single thread, so the fixture's `env` cannot be used here.
                auto* threadEnv = JavaEngine::GetInstance()->GetJNIEnv();
                threadEnv->CallVoidMethod (knob, threadEnv->GetMethodID (javaClass, method, signature), args...);
                EXPECT_FALSE (threadEnv->ExceptionCheck());
                threadEnv->ExceptionClear();
            })
            .join();
    }
};
} // namespace

TEST_F (KorvaleKnobJavaTest, CreatedFromJavaTheKnobTellsJavaOfUserValuesWithUndo)
{
    auto javaKnob = NewJavaKnob ("cutoff", "Cutoff", (jlong) module->serialID);
    EXPECT_EQ (Create (javaKnob, (jlong) module->serialID + 999, 0.0, 1.0, 0.5), 0); // no such module

    auto id = Create (javaKnob, (jlong) module->serialID, 0.0, 10.0, 2.5);
    auto* knob = NativeKnob (javaKnob);
    ASSERT_NE (knob, nullptr);
    EXPECT_EQ (id, (jlong) knob->serialID);
    EXPECT_EQ (knob->getParentComponent(), module.get());
    EXPECT_EQ (module->GetKorvaleComponentByName ("cutoff").get(), knob);
    EXPECT_EQ (knob->displayName, "Cutoff");
    EXPECT_EQ (knob->getValue(), 2.5);
    EXPECT_TRUE (knob->bHasDefault);
    EXPECT_EQ (knob->defaultValue, 2.5);
    EXPECT_NE (knob->javaSetValueMethod, nullptr);
    EXPECT_EQ (JavaValue (javaKnob), 0.0); // the default was set without a call back

    // A press-and-drag by the user: Java hears every value, one undo step records it.
    knob->setBounds (0, 0, 40, 40);
    // With an empty history, the description checked below can only come from this drag.
    cabinet->undoManager.clearUndoHistory();
    // The two drag calls bracket the gesture: the undo step runs from the value at the press, 2.5,
    // to the value at the release, 7.0. The synchronous notification lets Java hear 7.0 before the
    // next line.
    knob->startedDragging();
    knob->setValue (7.0, juce::sendNotificationSync);
    knob->stoppedDragging();
    EXPECT_EQ (JavaValue (javaKnob), 7.0);
    EXPECT_EQ (cabinet->undoManager.getUndoDescription(), "Set Cutoff");

    ASSERT_TRUE (cabinet->undoManager.undo());
    EXPECT_EQ (knob->getValue(), 2.5);
    EXPECT_EQ (JavaValue (javaKnob), 2.5);

    // A press that changes nothing records nothing.
    cabinet->undoManager.clearUndoHistory();
    knob->startedDragging();
    knob->stoppedDragging();
    EXPECT_FALSE (cabinet->undoManager.canUndo());

    // A value shown for Java is not echoed back; while a file chooser is open Java hears nothing.
    knob->SetComponentValue (4.0, true, false);
    EXPECT_EQ (knob->getValue(), 4.0);
    EXPECT_EQ (JavaValue (javaKnob), 2.5);
    cabinet->bFileDialogOpen = true;
    // The last argument asks for the Java call this time, so only the open dialog holds it back.
    // The knob itself still takes 5.0, as the check after the refused 9.0 shows.
    knob->SetComponentValue (5.0, true, true);
    EXPECT_EQ (JavaValue (javaKnob), 2.5);
    cabinet->bFileDialogOpen = false;

    // The user's press wins over programmatic values.
    knob->mouseIsDown = true;
    knob->SetComponentValue (9.0, true, true);
    EXPECT_EQ (knob->getValue(), 5.0);
    knob->mouseIsDown = false;

    juce::ValueTree state ("state");
    // The value is stored under the component name "cutoff", not the display name "Cutoff".
    module->SaveToPresetTree (state);
    EXPECT_EQ ((double) state["cutoff"], 5.0);
}

TEST_F (KorvaleKnobJavaTest, SettersFromJavaThreadsApplyOnTheMessageThread)
{
    auto javaKnob = NewJavaKnob ("pan", "Pan", (jlong) module->serialID);
    Create (javaKnob, (jlong) module->serialID, 0.0, 1.0, 0.0);
    auto* knob = NativeKnob (javaKnob);
    ASSERT_NE (knob, nullptr);

    CallOnJavaThread (javaKnob, "SetKnobRange", "(DDDZI)V", (jdouble) 0.0, (jdouble) 1.0, (jdouble) 0.5,
                      (jboolean) JNI_TRUE, (jint) 11);
    // C++ promotes a float passed through variable arguments to double, so jdouble is right for
    // the two F parameters.
    CallOnJavaThread (javaKnob, "SetKnobParams", "(FF)V", (jdouble) 200.0f, (jdouble) 160.0f);
    CallOnJavaThread (javaKnob, "SetMouseSensitivity", "(D)V", (jdouble) 2.0);
    CallOnJavaThread (javaKnob, "_SetKnobAdjustsRing", "(Z)V", (jboolean) JNI_FALSE);
    CallOnJavaThread (javaKnob, "_SetRingValue", "(D)V", (jdouble) 0.25);
    EXPECT_EQ (knob->getInterval(), 0.0); // nothing before the message loop runs

    // The ring value was sent last, so once it arrives the four setters before it have been
    // applied too, and the checks below need no waits of their own.
    ASSERT_TRUE (PumpUntil ([&] { return knob->ringValue == 0.25; }, 2000));
    // Eleven stops leave ten gaps: (1.0 - 0.0) / (11 - 1) = 0.1.
    EXPECT_DOUBLE_EQ (knob->getInterval(), 0.1);
    EXPECT_EQ (knob->getValue(), 0.5);
    EXPECT_TRUE (knob->ringLevelsFromCenter);
    EXPECT_EQ (knob->defaultValue, 0.5);
    EXPECT_EQ (JavaValue (javaKnob), 0.0); // the new default is not sent to Java
    auto rotary = knob->getRotaryParameters();
    EXPECT_FLOAT_EQ (rotary.startAngleRadians, 200.0f * juce::MathConstants<float>::twoPi / 360.0f);
    // The end angle of 160 degrees lies below the start of 200, so a full turn is added to keep
    // the end after the start: 160 + 360 = 520.
    EXPECT_FLOAT_EQ (rotary.endAngleRadians, 520.0f * juce::MathConstants<float>::twoPi / 360.0f);
    EXPECT_TRUE (rotary.stopAtEnd);
    EXPECT_FALSE (knob->knobAdjustsRing);

    // The midpoint skew; a midpoint at an end of the range changes nothing.
    env->CallVoidMethod (javaKnob, env->GetMethodID (javaClass, "_SetMidpointValue", "(D)V"), (jdouble) 0.25);
    // The skew is chosen so that raising the midpoint's proportion to it gives one half: log 0.5 /
    // log 0.25 is 0.5, and 0.25 to the power 0.5 is 0.5.
    EXPECT_DOUBLE_EQ (knob->getSkewFactor(), std::log (0.5) / std::log (0.25));
    env->CallVoidMethod (javaKnob, env->GetMethodID (javaClass, "_SetMidpointValue", "(D)V"), (jdouble) 1.0);
    EXPECT_DOUBLE_EQ (knob->getSkewFactor(), std::log (0.5) / std::log (0.25));
    env->CallVoidMethod (javaKnob, env->GetMethodID (javaClass, "_SetRangeSkewValue", "(DZ)V"), (jdouble) 0.5,
                         (jboolean) JNI_TRUE);
    // The factor was already 0.5 from the midpoint, so the symmetric flag is the check that shows
    // this call took effect.
    EXPECT_EQ (knob->getSkewFactor(), 0.5);
    EXPECT_TRUE (knob->isSymmetricSkew());

    // An unknown ring name leaves the knob without a ring.
    env->CallVoidMethod (javaKnob, env->GetMethodID (javaClass, "_SetRingSkin", "(Ljava/lang/String;)V"),
                         env->NewStringUTF ("nothing"));
    EXPECT_FALSE (knob->dialOffImage.bHasMainSet);
    EXPECT_FALSE (env->ExceptionCheck());
}

TEST (KorvaleKnob, StopsAndSensitivityGiveIntervalsAndDragLengths)
{
    struct Case
    {
        int steps;
        double interval;
    };

    // N stops divide the range by N - 1. A single stop has no gap to divide by and gets the whole
    // range; zero or fewer give 0.0, which a JUCE slider treats as continuous.
    for (auto c : { Case{ 11, 0.1 }, Case{ 2, 1.0 }, Case{ 1, 1.0 }, Case{ 0, 0.0 }, Case{ -3, 0.0 } })
        EXPECT_DOUBLE_EQ (KorvaleKnob::IntervalForSteps (0.0, 1.0, c.steps), c.interval) << c.steps;

    // The expected lengths follow 250 / sensitivity, held within 25 to 1000: 250 / 2 = 125, while
    // 250 / 0.1 = 2500 is cut to 1000. The zeros compare equal yet divide to opposite infinities,
    // so 0.0 lands on the upper limit and -0.0 on the lower. NaN must end at 25 as well.
    const std::pair<double, int> sensitivities[] = { { 1.0, 250 },
                                                     { 2.0, 125 },
                                                     { 0.1, 1000 },
                                                     { 100.0, 25 },
                                                     { 0.0, 1000 },
                                                     { -0.0, 25 },
                                                     { -1.0, 25 },
                                                     { std::numeric_limits<double>::quiet_NaN(), 25 },
                                                     { std::numeric_limits<double>::infinity(), 25 },
                                                     { 1.0e-300, 1000 } };

    for (auto [sensitivity, pixels] : sensitivities)
        EXPECT_EQ (KorvaleKnob::PixelsForSensitivity (sensitivity), pixels) << sensitivity;
}
