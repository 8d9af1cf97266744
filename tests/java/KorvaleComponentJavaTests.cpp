/*
 * Exercises the link between a Java component object and its native control in both directions.
 * The fixture creates Java objects whose fields hold the ids and the address by which the native
 * side finds the control. Tests then call the Java methods either on a separate thread, where the
 * change has to wait for the message loop, or on the test's own message thread, where it applies
 * at once. The last test goes the other way: it feeds mouse events to a control and reads back
 * what a small compiled Java class recorded.
 */
#include "JavaComponentTest.h"
#include "support/PlainModule.h"
#include "host_ui/ExitThread.h"
#include "core/KorvaleObjects.h"
#include "components/KorvaleComponent.h"
#include "components/ResourceManager.h"
#include "java/KorvaleCommon.h"
#include "modules/Module.h"
#include "patch/CabinetMgr.h"
#include "support/MessagePump.h"

#include <cstdint>
#include <thread>

namespace
{
// Fills the jvalue member that a JNI call will read. The letter has to agree with the parameter's
// type in the method signature: Arg<'i'> (5) sets v.i and suits "I", while a letter other than i,
// d or z is taken as an object reference.
template <char kind, typename T> jvalue Arg (T value)
{
    jvalue v{};

    if constexpr (kind == 'i')
        v.i = (jint) value;
    else if constexpr (kind == 'd')
        v.d = (jdouble) value;
    else if constexpr (kind == 'z')
        v.z = (jboolean) value;
    else
        v.l = (jobject) value;

    return v;
}

/** What a creating native writes into "nativePointer": the address of the component base. */
jlong AddressOf (KorvaleComponent* component)
{
    // The parameter type matters: Control derives from juce::Component first, so converting a
    // Control pointer to KorvaleComponent* can shift the address. Casting the Control pointer
    // straight to a number would store the wrong one.
    return (jlong) (std::intptr_t) component;
}

/** A control that records how its value was set. */
class Control : public juce::Component, public KorvaleComponent
{
public:
    // Passing "this" as the component is possible here because juce::Component is the first base
    // and so is already constructed.
    explicit Control (KorvaleObjects* objects) : KorvaleComponent (objects, this) {}

    void SetComponentValue (double v, bool updateGui, bool notifyJava) override
    {
        // The two flags are recorded apart, so a test can tell a value that was only shown from
        // one that would also be echoed to Java. One call may add to both lists or to neither.
        if (updateGui)
            shown.push_back (v);

        if (notifyJava)
            toldJava.push_back (v);
    }

    std::vector<double> shown, toldJava;
};

class KorvaleComponentJavaTest : public JavaComponentTest
{
protected:
    KorvaleComponentJavaTest() : JavaComponentTest ("korvale/core/KorvaleComponent") {}

    /** A new Java component object (a global reference) named as given, of the test's module. */
    jobject NewJavaComponent (const char* componentName, const char* displayName)
    {
        // The ids and the objects' address are filled in here, but "nativePointer" keeps its
        // initial 0 until a test or NewBoundControl writes it. Until then the object can be
        // resolved by its ids only.
        auto local = env->NewObject (javaClass, env->GetMethodID (javaClass, "<init>", "()V"));
        SetString (local, "componentName", componentName);
        SetString (local, "displayName", displayName);
        SetLong (local, "moduleID", (jlong) module->serialID);
        SetLong (local, "korvaleObjects", (jlong) (std::intptr_t) &objects);
        // The global reference outlives the local one, so the control can hold it and other
        // threads can use it.
        auto global = env->NewGlobalRef (local);
        env->DeleteLocalRef (local);
        return global;
    }

    void SetString (jobject object, const char* field, const char* text)
    {
        // A null text stores a Java null in the field, which is how the binding test creates an
        // object without names.
        auto value = text != nullptr ? env->NewStringUTF (text) : nullptr;
        env->SetObjectField (object, env->GetFieldID (javaClass, field, "Ljava/lang/String;"), value);
    }

    void SetLong (jobject object, const char* field, jlong value)
    {
        env->SetLongField (object, env->GetFieldID (javaClass, field, "J"), value);
    }

    jlong GetLong (jobject object, const char* field)
    {
        return env->GetLongField (object, env->GetFieldID (javaClass, field, "J"));
    }

    /** A control of the test's module bound to a new Java object, as a creating native leaves it. */
    std::unique_ptr<Control> NewBoundControl (const char* componentName)
    {
        // Children are added in call order, so the first control made gets child index 0 and the
        // next one 1; the z-order test depends on this.
        auto control = std::make_unique<Control> (&objects);
        control->setBounds (10, 20, 30, 40);
        module->addAndMakeVisible (*control);
        module->AddKorvaleComponent (control.get());
        control->SetJavaObjectAndID (NewJavaComponent (componentName, componentName));
        // Written after the binding, because javaObject is set by SetJavaObjectAndID.
        SetLong (control->javaObject, "nativePointer", AddressOf (control.get()));
        return control;
    }

    /** Calls a Java method of the object on a thread of its own, attached to the virtual machine. */
    void CallOnJavaThread (jobject object, const char* method, const char* signature, std::vector<jvalue> arguments)
    {
        // The join makes the Java call finish before the test goes on, which also keeps the
        // captured references valid. The message loop does not run meanwhile, so a method that
        // waited for the message thread would hang here, and posted changes are still pending on
        // return.
        std::thread (
            [&]
            {
                // A JNIEnv belongs to one thread, so the fixture's env cannot be used here.
                auto* threadEnv = JavaEngine::GetInstance()->GetJNIEnv();
                auto id = threadEnv->GetMethodID (javaClass, method, signature);
                threadEnv->CallVoidMethodA (object, id, arguments.data());
                EXPECT_FALSE (threadEnv->ExceptionCheck());
                // Leaves no exception pending when the thread ends, even if the check above
                // failed.
                threadEnv->ExceptionClear();
            })
            .join();
    }

    // Calls the method on the test's own thread, which is the message thread, so its effect can be
    // checked as soon as this returns.
    void CallHere (jobject object, const char* method, const char* signature, std::vector<jvalue> arguments)
    {
        env->CallVoidMethodA (object, env->GetMethodID (javaClass, method, signature), arguments.data());
        EXPECT_FALSE (env->ExceptionCheck());
    }
};
} // namespace

TEST_F (KorvaleComponentJavaTest, BindingWritesTheIdAndReadsTheNames)
{
    Control control (&objects);
    module->AddKorvaleComponent (&control);
    auto object = NewJavaComponent ("cutoffKnob", "Cutoff");
    control.SetJavaObjectAndID (object);

    EXPECT_EQ (control.javaObject, object);
    EXPECT_EQ (GetLong (object, "componentID"), (jlong) control.serialID);
    EXPECT_EQ (control.name, "cutoffKnob");
    EXPECT_EQ (control.getName(), "cutoffKnob");
    EXPECT_EQ (control.displayName, "Cutoff");

    // Missing names leave the names as they were.
    Control unnamed (&objects);
    // This control is not added to the module, so the binding is seen to work on a control that
    // stands alone.
    unnamed.SetName ("kept");
    unnamed.SetJavaObjectAndID (NewJavaComponent (nullptr, nullptr));
    EXPECT_EQ (unnamed.name, "kept");
    EXPECT_TRUE (unnamed.displayName.isEmpty());
    // The control is a local, so it leaves the module's list before it goes out of scope.
    module->RemoveKorvaleComponent (&control);
}

TEST_F (KorvaleComponentJavaTest, TheNativeComponentIsFoundByAddressAndByIds)
{
    Control control (&objects);
    module->AddKorvaleComponent (&control);
    auto object = NewJavaComponent ("knob", "Knob");
    control.SetJavaObjectAndID (object);

    // With "nativePointer" 0 the ids find it.
    EXPECT_EQ (KorvaleComponent::GetComponent (env, object).get(), &control);

    SetLong (object, "nativePointer", AddressOf (&control));
    EXPECT_EQ (KorvaleComponent::GetComponent (env, object).get(), &control);

    // A module that is not live, or a component of another id, yields nothing.
    SetLong (object, "nativePointer", 0);
    // An id 1000 higher stands for a module that does not exist. Each lookup has "nativePointer"
    // at 0, so the ids alone decide the result.
    SetLong (object, "moduleID", (jlong) module->serialID + 1000);
    EXPECT_EQ (KorvaleComponent::GetComponent (env, object).get(), nullptr);
    SetLong (object, "moduleID", (jlong) module->serialID);
    SetLong (object, "componentID", (jlong) control.serialID + 1000);
    EXPECT_EQ (KorvaleComponent::GetComponent (env, object).get(), nullptr);
    SetLong (object, "korvaleObjects", 0);
    EXPECT_EQ (KorvaleComponent::GetComponent (env, object).get(), nullptr);
    EXPECT_EQ (KorvaleComponent::GetComponent (env, nullptr).get(), nullptr);

    // The address a Java object keeps after its component was destroyed reaches nothing.
    auto doomed = NewBoundControl ("doomed");
    // A second global reference keeps the Java object usable after its control is gone.
    auto doomedObject = env->NewGlobalRef (doomed->javaObject);
    doomed.reset();
    // The field still holds the old address, so the null result below comes from the lookup
    // refusing it and not from a cleared field.
    EXPECT_NE (GetLong (doomedObject, "nativePointer"), 0);
    EXPECT_EQ (KorvaleComponent::GetComponent (env, doomedObject).get(), nullptr);
    CallHere (doomedObject, "UpdateGUIValue", "(D)V", { Arg<'d'> (0.5) }); // and the native does nothing
    env->DeleteGlobalRef (doomedObject);
    module->RemoveKorvaleComponent (&control);
}

TEST_F (KorvaleComponentJavaTest, AValueFromAJavaThreadReachesTheControlAtTheNextDrainWithoutEcho)
{
    auto knob = NewBoundControl ("knob");

    // Two values sent before a drain share one pending entry and the later one wins: 0.25 is
    // replaced by 0.75, and the control is told once.
    CallOnJavaThread (knob->javaObject, "UpdateGUIValue", "(D)V", { Arg<'d'> (0.25) });
    CallOnJavaThread (knob->javaObject, "UpdateGUIValue", "(D)V", { Arg<'d'> (0.75) });
    EXPECT_TRUE (knob->bValueFromJava);
    EXPECT_TRUE (knob->shown.empty());
    EXPECT_EQ (cabinet->GetUpdateQueue().GetNumPending(), 1);

    ASSERT_TRUE (PumpUntil ([&] { return ! knob->shown.empty(); }, 2000));
    EXPECT_EQ (knob->shown, std::vector<double> ({ 0.75 }));
    // Keeps the loop running a little longer, so that a late delivery of 0.25 or a second one of
    // 0.75 would show up in the size.
    PumpFor (120);
    EXPECT_EQ (knob->shown.size(), 1u);
    EXPECT_TRUE (knob->toldJava.empty());

    // On the message thread the control moves at once.
    CallHere (knob->javaObject, "UpdateGUIValue", "(D)V", { Arg<'d'> (0.5) });
    EXPECT_EQ (knob->shown, std::vector<double> ({ 0.75, 0.5 }));
    EXPECT_TRUE (knob->toldJava.empty());
}

TEST_F (KorvaleComponentJavaTest, ComponentSettingsFromJavaApplyOnTheMessageThread)
{
    auto back = NewBoundControl ("back");
    auto front = NewBoundControl ("front");
    // The front control starts at index 1, so its later move to index 0 is a real change.
    ASSERT_EQ (module->getIndexOfChildComponent (front.get()), 1);

    CallOnJavaThread (front->javaObject, "_SetPosition", "(II)V", { Arg<'i'> (5), Arg<'i'> (6) });
    CallOnJavaThread (front->javaObject, "_SetTransparency", "(D)V", { Arg<'d'> (0.25) });
    CallOnJavaThread (front->javaObject, "SetZOrder", "(I)V", { Arg<'i'> (0) });
    CallOnJavaThread (front->javaObject, "SetCanBeAutomated", "(Z)V", { Arg<'z'> (JNI_TRUE) });
    CallOnJavaThread (front->javaObject, "_SetWantsMouseNotifications", "(Z)V", { Arg<'z'> (JNI_FALSE) });
    CallOnJavaThread (back->javaObject, "_SetEnabled", "(Z)V", { Arg<'z'> (JNI_FALSE) });
    // Posted last on purpose: the wait below watches for this change, and once it is seen the
    // earlier ones are expected to have been applied too.
    CallOnJavaThread (back->javaObject, "_SetVisible", "(Z)V", { Arg<'z'> (JNI_FALSE) });

    // Nothing changes until the message loop runs the posted changes.
    EXPECT_EQ (front->getAlpha(), 1.0f);
    ASSERT_TRUE (PumpUntil ([&] { return ! back->isVisible(); }, 2000));

    // Only the position changes; the 30 x 40 size from NewBoundControl stays.
    EXPECT_EQ (front->getBounds(), juce::Rectangle<int> (5, 6, 30, 40));
    // Opacity is kept in 255 steps: 0.75 x 255 = 191.25 rounds to 191, so the alpha read back is
    // 191 / 255, about 0.749, and not exactly 0.75.
    EXPECT_FLOAT_EQ (front->getAlpha(), (255 - 64) / 255.0f); // opacity 0.75 is stored as transparency 64
    EXPECT_EQ (module->getIndexOfChildComponent (front.get()), 0);
    EXPECT_TRUE (front->bCanBeAutomated);
    // Both start as true, so the false below has to come from the call.
    bool interceptsSelf = true, interceptsChildren = true;
    front->getInterceptsMouseClicks (interceptsSelf, interceptsChildren);
    EXPECT_FALSE (interceptsSelf);
    EXPECT_FALSE (back->isEnabled());

    // Transparency is limited to [0, 1]; on the message thread the change applies at once.
    CallHere (front->javaObject, "_SetTransparency", "(D)V", { Arg<'d'> (1.5) });
    // 1.5 is cut to 1, fully transparent, and -1 below is cut to 0, fully opaque.
    EXPECT_EQ (front->getAlpha(), 0.0f);
    CallHere (front->javaObject, "_SetTransparency", "(D)V", { Arg<'d'> (-1.0) });
    EXPECT_EQ (front->getAlpha(), 1.0f);
    CallHere (front->javaObject, "_SetSize", "(II)V", { Arg<'i'> (12), Arg<'i'> (13) });
    EXPECT_EQ (front->getBounds(), juce::Rectangle<int> (5, 6, 12, 13));

    // While the host shuts down nothing posted applies.
    exitThread.signalThreadShouldExit();
    CallOnJavaThread (front->javaObject, "_SetVisible", "(Z)V", { Arg<'z'> (JNI_FALSE) });
    PumpFor (100);
    EXPECT_TRUE (front->isVisible());
}

TEST_F (KorvaleComponentJavaTest, ASkinNamedByJavaLoadsThroughTheModulesLookup)
{
    juce::ValueTree tree ("skin");
    juce::Uuid id;
    tree.setProperty ("ID", id.toString(), nullptr).setProperty ("Name", "Chrome", nullptr);
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    auto bytes = out.getMemoryBlock();
    // The skin is stored under its id, and SetRezName then ties the name "Chrome" to that id in
    // the module. Java passes just the name, so the control can reach the skin only if both steps
    // were done first.
    ResourceManager::GetInstance()->AddResource (id, KRezSkin, &bytes);
    module->SetRezName (id.toString(), "Chrome", "");

    auto knob = NewBoundControl ("knob");
    auto name = (jstring) env->NewStringUTF ("Chrome");
    CallOnJavaThread (knob->javaObject, "_SetSkin", "(Ljava/lang/String;)V", { Arg<'l'> (name) });
    // Still null after the Java call has returned, because the load waits for the message loop.
    EXPECT_TRUE (knob->skin.skinID.isNull());
    ASSERT_TRUE (PumpUntil ([&] { return knob->skin.skinID == id; }, 2000));
    EXPECT_EQ (knob->skin.skinName, "Chrome");

    auto unknown = (jstring) env->NewStringUTF ("Nothing");
    CallHere (knob->javaObject, "_SetSkin", "(Ljava/lang/String;)V", { Arg<'l'> (unknown) });
    // A name the module does not know leaves the current skin in place.
    EXPECT_EQ (knob->skin.skinID, id);
    knob->Destroy();
}

namespace
{
// Each handler appends one entry ending in a semicolon, so the string keeps both the order and the
// number of calls. Only a move records its position; the others record just the flags.
const char* const recorderSource = R"(package test.mouse;

public class Recorder extends korvale.core.KorvaleComponent
{
    public String calls = "";

    public void OnMouseMove(int x, int y, int flags) { calls += "move " + x + " " + y + " " + flags + ";"; }
    public void OnMouseLeave(int flags) { calls += "leave " + flags + ";"; }
    public void OnLeftButtonDown(int x, int y, int flags) { calls += "leftDown " + flags + ";"; }
    public void OnLeftButtonUp(int x, int y, int flags) { calls += "leftUp " + flags + ";"; }
    public void OnRightButtonDown(int x, int y, int flags) { calls += "rightDown " + flags + ";"; }
    public void OnRightButtonUp(int x, int y, int flags) { calls += "rightUp " + flags + ";"; }
    public void OnLeftButtonDoubleClick(int x, int y, int flags) { calls += "double " + flags + ";"; }
}
)";

// Builds an event without real input. The same position and time serve as the current and the
// press values, and the last argument says the mouse was not dragged.
juce::MouseEvent MouseAt (juce::Component& target, int x, int y, juce::ModifierKeys mods, int clicks = 1)
{
    auto now = juce::Time::getCurrentTime();
    juce::Point<float> position ((float) x, (float) y);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f, 0.0f,
                             0.0f, &target, &target, now, position, now, clicks, false);
}
} // namespace

TEST_F (KorvaleComponentJavaTest, MouseEventsReachJavaOnlyWhenAskedForAndEnabled)
{
    auto folder = home.GetFolder().getChildFile ("recorder");
    CompileJar (folder, { { "test/mouse/Recorder.java", recorderSource } });
    juce::MemoryBlock classBytes;
    ASSERT_TRUE (folder.getChildFile ("classes/test/mouse/Recorder.class").loadFileAsData (classBytes));

    auto loaderClass = env->FindClass ("java/lang/ClassLoader");
    auto systemLoader = env->CallStaticObjectMethod (
        loaderClass, env->GetStaticMethodID (loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;"));
    // The loader that defines the class also resolves its superclass, so
    // korvale.core.KorvaleComponent must be visible to the system loader. A loader accepts a class
    // name once, so a second definition in the same virtual machine would fail.
    auto recorderClass = env->DefineClass ("test/mouse/Recorder", systemLoader, (const jbyte*) classBytes.getData(),
                                           (jsize) classBytes.getSize());
    ASSERT_NE (recorderClass, nullptr);

    Control control (&objects);
    control.setBounds (0, 0, 50, 50);
    module->addAndMakeVisible (control);
    auto local = env->NewObject (recorderClass, env->GetMethodID (recorderClass, "<init>", "()V"));
    control.SetJavaObjectAndID (env->NewGlobalRef (local));
    // Takes the bound Java object, so it has to follow SetJavaObjectAndID.
    KorvaleComponent::SetMouseNotificationFunctionPointers (env, control.javaObject, &control);

    // Reads the recorded calls and empties the field, so each check sees only the events since the
    // previous one.
    auto calls = [&]
    {
        auto field = env->GetFieldID (recorderClass, "calls", "Ljava/lang/String;");
        auto text = JavaEngine::GetJavaString (env, (jstring) env->GetObjectField (control.javaObject, field));
        env->SetObjectField (control.javaObject, field, env->NewStringUTF (""));
        return text;
    };

    using Mods = juce::ModifierKeys;
    const Mods left (Mods::leftButtonModifier), right (Mods::rightButtonModifier);
    const Mods ctrlLeft (Mods::ctrlModifier | Mods::leftButtonModifier);

    // Not asked for: nothing is sent.
    control.ProcessMouseDownForNotifications (MouseAt (control, 3, 4, left));
    EXPECT_EQ (calls(), "");

    control.bWantsMouseNotifications = true;
    control.ProcessMouseMoveForNotifications (MouseAt (control, 3, 4, Mods (Mods::shiftModifier)));
    control.ProcessMouseExitForNotifications (MouseAt (control, 3, 4, Mods()));
    // The flags are JUCE's own modifier bits: shift is 1, control 2, the left button 16 and the
    // right button 32. A control-click with the left button therefore gives 2 + 16 = 18 below.
    EXPECT_EQ (calls(), "move 3 4 1;leave 0;");

    control.ProcessMouseDownForNotifications (MouseAt (control, 3, 4, ctrlLeft));
    control.ProcessMouseUpForNotifications (MouseAt (control, 3, 4, ctrlLeft));
    EXPECT_EQ (calls(), "rightDown 18;rightUp 18;"); // a control-click is a right click

    control.ProcessMouseDownForNotifications (MouseAt (control, 3, 4, right));
    control.ProcessMouseUpForNotifications (MouseAt (control, 3, 4, right));
    control.ProcessMouseDownForNotifications (MouseAt (control, 3, 4, left));
    control.ProcessMouseUpForNotifications (MouseAt (control, 3, 4, left));
    // A plain release reports flags 0, although the event passed in still carries the button; the
    // control-click release above kept its 18.
    EXPECT_EQ (calls(), "rightDown 32;rightUp 0;leftDown 16;leftUp 0;");

    control.ProcessMouseDoubleClickForNotifications (MouseAt (control, 3, 4, right, 2));
    control.ProcessMouseDoubleClickForNotifications (MouseAt (control, 3, 4, left, 2));
    // The right double click leaves no entry; only the left one is reported.
    EXPECT_EQ (calls(), "double 16;");

    // Inside a disabled panel the control sends nothing.
    module->setEnabled (false);
    control.ProcessMouseDownForNotifications (MouseAt (control, 3, 4, left));
    control.ProcessMouseMoveForNotifications (MouseAt (control, 3, 4, Mods()));
    EXPECT_EQ (calls(), "");
}
