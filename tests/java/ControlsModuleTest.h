// A javac-built module whose Java code makes one of each value control, shown in a window so that
// the tests drive the controls with real mouse events and read back what Java heard.
#pragma once

#include "support/LoadedModuleTest.h"
#include "components/ResourceManager.h"
#include "support/MessagePump.h"
#include "support/UiDriver.h"

#include <cstdint>

/** The module's Java source: every control placed on the panel, every event it hears logged. */
inline const char* const controlsModuleSource = R"JAVA(package test.controls;

import java.awt.Color;
import korvale.core.*;

public class Controls extends KorvaleModule
{
    public KorvaleSlider slider;
    public KorvaleSwitch selector;
    public KorvaleScrollbar scroll;
    public KorvaleButton padA, padB, padC, plain, repeat;
    public KorvaleToggle solo, radioA, radioB;
    public KorvaleCurve curve;
    public KorvaleKeyboard keys;
    private final StringBuilder events = new StringBuilder();

    public Controls(long moduleID, KorvaleObjects objects) { super(moduleID, objects); }

    @Override public void Initialize()
    {
        slider = Place(new KorvaleSlider("level", "Level", this, true, 0.0, 10.0, 5.0, 11), 10, 10, 30, 124);
        selector = Place(new KorvaleSwitch("mode", "Mode", this, 0), 50, 10, 30, 30);
        scroll = Place(new KorvaleScrollbar("scroll", "Scroll", this, false, false), 10, 150, 220, 16);
        padA = Place(new KorvaleButton("padA", "Pad A", this), 100, 10, 30, 30);
        padB = Place(new KorvaleButton("padB", "Pad B", this), 140, 10, 30, 30);
        padC = Place(new KorvaleButton("padC", "Pad C", this), 180, 10, 30, 30);
        plain = Place(new KorvaleButton("plain", "Plain", this), 220, 10, 30, 30);
        repeat = Place(new KorvaleButton("repeat", "Repeat", this), 260, 10, 30, 30);
        solo = Place(new KorvaleToggle("solo", "Solo", this, false, 0), 100, 60, 30, 30);
        radioA = Place(new KorvaleToggle("radioA", "Radio A", this, true, 7), 140, 60, 30, 30);
        radioB = Place(new KorvaleToggle("radioB", "Radio B", this, false, 7), 180, 60, 30, 30);
        curve = Place(new KorvaleCurve("env", "Envelope", this), 10, 180, 200, 100);
        keys = Place(new KorvaleKeyboard("keys", "Keys", this, KorvaleKeyboard.KeyboardOrientation.Horizontal),
                     10, 300, 280, 60);
    }

    private <T extends KorvaleComponent> T Place(T component, int x, int y, int width, int height)
    {
        component.SetPosition(x, y);
        component.SetSize(width, height);
        AddComponent(component);
        return component;
    }

    @Override public boolean Notify(KorvaleComponent component, ModuleNotifications notification, double doubleValue,
                                    long longValue, int x, int y, Object object)
    {
        String text;

        switch (notification)
        {
            case Keyboard_NoteOn: case Keyboard_NoteOff: case Scrollbar_Position:
                text = Long.toString(longValue);
                break;
            case Control_DragOn: case Control_DragOff:
                text = ((KorvaleComponent) object).componentName;
                break;
            case Control_DragStart: case Control_DragEnd:
                text = "";
                break;
            case Curve_Changed:
                KorvaleCurve.CurveChangeNotification change = (KorvaleCurve.CurveChangeNotification) object;
                text = change.controlPoint1X + "," + change.controlPoint1Y + "," + change.controlPoint2X + ","
                     + change.controlPoint2Y;
                break;
            default:
                if (notification.name().startsWith("Object_"))
                    return false;
                text = Double.toString(doubleValue);
        }

        synchronized (events)
        {
            events.append(component.componentName).append(' ').append(notification).append(' ').append(text)
                  .append('\n');
        }
        return true;
    }

    /** The events heard since the last call, one a line. */
    public String TakeEvents()
    {
        synchronized (events)
        {
            String taken = events.toString();
            events.setLength(0);
            return taken;
        }
    }

    /** Runs module code on a Java thread of its own, as module code off the message thread does. */
    private static void OnJavaThread(Runnable work)
    {
        Thread thread = new Thread(work);
        thread.start();
        try { thread.join(); } catch (InterruptedException e) { throw new RuntimeException(e); }
    }

    public void SetUpSlider()
    {
        OnJavaThread(() -> {
            slider.SetSliderRange(0.0, 10.0, 5.0, 11);
            slider.SetMouseSensitivity(0.5);
            slider.SetRangeMinBlankPixels(-4);
            slider.SetRangeMaxBlankPixels(10);
            slider.SetMouseDownRelativeDragMode(true);
            slider.SetMouseDownRelativeDragMode(false);
        });
    }

    public void SetUpSwitch(int initial, double sensitivity)
    {
        OnJavaThread(() -> { selector.SetInitialState(initial); selector.SetMouseSensitivity(sensitivity); });
    }

    public int SwitchPositions() { return selector.GetNumStates(); }

    public void SetUpScrollbar()
    {
        OnJavaThread(() -> {
            scroll.SetRange(0, 100);
            scroll.SetThumbSize(10);
            scroll.ScrollTo(95);
            scroll.SetSingleStepSize(3);
            scroll.SetThumbColor(new Color(10, 20, 30, 40));
            scroll.SetThumbCornerSize(-3);
        });
    }

    public void SetUpButtons()
    {
        OnJavaThread(() -> {
            padA.SetDragMode(true);
            padB.SetDragMode(true);
            padC.SetDragMode(true);
            repeat.SetAutoRepeat(true);
            radioB.SetDragMode(true);
            solo.SetDragMode(true);
            padA.SetOverlayText("A");
            padA.SetOverlayTextJustification(KorvaleButton.Justification.CenteredBottom);
        });
    }

    public void SetUpCurve(int curveType, int editType)
    {
        OnJavaThread(() -> {
            curve.SetRange(0.0f, 1.0f);
            curve.SetCurveType(KorvaleCurve.CurveType.values()[curveType]);
            curve.SetControlPointEditType(KorvaleCurve.ControlPt1EditType.values()[editType]);
            curve.SetControlPoint1(0.25f, 0.75f);
            curve.SetControlPoint2(0.6f, 0.4f);
            curve.SetStartValue(0.0f);
            curve.SetEndValue(1.0f);
        });
    }

    public void PlayFromJava(boolean on, int note)
    {
        OnJavaThread(() -> {
            if (on)
                keys.SetNoteOn(1, note, 0.8f);
            else
                keys.SetNoteOff(1, note, 0.0f);
        });
    }

    public void SetUpKeyboard()
    {
        OnJavaThread(() -> {
            keys.SetMidiChannel(20);
            keys.SetKeyRange(-5, 200);
            keys.SetKeyRange(48, 72);
            keys.SetKeySizes(20.0f, 0.7f, 0.6f);
            keys.SetNoteText(60, "C");
        });
    }

    public boolean IsNoteOn(int channel, int note) { return keys.IsNoteOn(channel, note); }

    /** Calls every native the other set-ups leave out, from a Java thread. */
    public void UseEveryOtherNative()
    {
        OnJavaThread(() -> {
            Color grey = new Color(1, 2, 3, 4);
            keys.SetKeyboardColors(Color.white, Color.black, Color.gray, Color.yellow, Color.orange, Color.blue,
                                   Color.white, Color.darkGray, Color.red, grey);
            keys.SetScrollButtonsVisible(true);
            keys.SetScrollButtonWidth(14);
            keys.SetVelocity(0.5f, false);
            keys.SetAllNotesOff(0);
            keys.SetKeyPressesToAutomaticallyGoTo_IOModule(true);
            keys.ClearNoteText(60);
            keys.ClearAllNoteText();
            keys.SetKeyPressForNote('Q', 0);
            keys.SetKeyPressBaseOctave(5);
            keys.SetShowKeyPressMappingsOnKeys(true);
            keys.SetOctaveForMiddleC(4);
            slider.SetSliderSize(20, 10);
            slider.SetTrackSize(6);
            slider.SetRangeSkewValue(0.5, false);
            slider.SetMidpointValue(2.0);
            scroll.SetBackgroundColor(grey);
            padA.SetImageOverlay("missing");
            padA.SetButtonStateImageOverlay("missing", KorvaleButton.ButtonState.Hover);
            padA.ShowOverlay(true);
            padA.SetOverlayArea(1, 2, 3, 4);
            padA.SetOverlayTextFont("Sans", 12, true, false);
            padA.SetOverlayTextColor(Color.red);
            padA.SetOverlayStateTextColor(Color.green, KorvaleButton.ButtonState.Pushed);
            radioA.SetButtonToggledStateImageOverlay("missing", KorvaleButton.ButtonState.Normal);
            radioA.SetToggledOverlayStateTextColor(Color.blue, KorvaleButton.ButtonState.Hover);
            curve.SetBackgroundColor(grey, KorvaleCurve.MouseState.ALL_Mouse_States);
            curve.SetBorderColor(Color.red, KorvaleCurve.MouseState.Normal);
            curve.SetCurveColor(Color.green, KorvaleCurve.MouseState.Hover);
            curve.SetDottedLineColor(Color.blue, KorvaleCurve.MouseState.Pushed);
            curve.SetBorderSize(2.0f);
            curve.SetCurveThickness(3.0f);
            curve.SetEditable(false);
            curve.SetHorizontal(false);
            curve.SetHasRoundedCorners(false);
        });

        // These hold the message-manager lock on the calling thread, which is the message thread here.
        keys.SetKeyPressForNote('W', 1);
        keys.RemoveKeyPressForNote(1);
        keys.GetOctaveForMiddleC();
    }

    /** Moves a control to a value for Java's own reasons, from a Java thread. */
    public void UpdateFromJava(String name, double value)
    {
        OnJavaThread(() -> {
            for (KorvaleComponent component : components)
                if (component.componentName.equals(name))
                    component.UpdateGUIValue(value);
        });
    }
}
)JAVA";

/** The module above, loaded from its package into a cabinet and shown in a window. */
class ControlsModuleTest : public LoadedModuleTest
{
protected:
    // Runs before each test. The window is 380 high because the lowest control, the keyboard,
    // starts at y 300 and is 60 high, and so ends at 360. Initialize places the keyboard last, and
    // its width of 280 is the sign that Java's layout has reached the native side.
    void SetUp() override
    {
        // An ASSERT inside ShowModule returns from ShowModule only. The wrapper makes SetUp stop
        // as well, so that the wait below does not look for controls in a module that failed to
        // load.
        ASSERT_NO_FATAL_FAILURE (ShowModule ("test/controls/Controls", controlsModuleSource, 380));

        // The positions and sizes that Java asked for arrive through the message loop.
        ASSERT_TRUE (PumpUntil ([this] { return Control<juce::Component> ("keys")->getWidth() == 280; }));
        // The result is dropped on purpose: reading empties Java's log, so a test's first Events()
        // holds nothing left over from making the controls.
        Events();
    }

    /** Loads one module class (a class path such as "test/controls/Controls") and shows it in a window
        300 wide. */
    void ShowModule (const juce::String& classPath, const char* source, int height)
    {
        // The flag belongs to the class and not to one module, so it can be set before the load
        // and already holds when the module's own Java code first runs.
        JavaModule::bAllowPopups = false;
        // The lines below dereference module and its javaObject, so a failed load has to end the
        // method here. Callers need ASSERT_NO_FATAL_FAILURE to stop with it.
        ASSERT_TRUE (LoadModule (classPath, source, height));
        // The window is built on the module itself and gets the same height as the load, so it
        // must not outlive the module; TearDown keeps to that order.
        window = std::make_unique<UiDriver::TestWindow> (*module, 300, height);
        // The object's runtime class is the test's own Java class, which is why Method can find
        // methods that only the Java source declares. It is a JNI local reference and can be used
        // only on the thread that got it.
        moduleClass = env->GetObjectClass (module->javaObject);
    }

    // Takes things down from the outside in: undo history, window, module, cabinet, then the
    // resource manager. Each step relies on the later ones still being there, so a new member that
    // refers to the module or a control has to be released before the module is.
    void TearDown() override
    {
        // Emptied while the module and its controls still exist, so that no undo action is left to
        // outlive the objects it may refer to.
        cabinet->undoManager.clearUndoHistory();
        // The window was constructed from *module and goes before it.
        window.reset();
        module.reset();
        cabinet.reset();
        // Comes after the module and the cabinet, so that neither is destroyed with the shared
        // instance already gone.
        ResourceManager::DeleteInstance();
        // The call names JavaTest and so passes over LoadedModuleTest: anything that class did in
        // a TearDown of its own would not run here. It comes last because the steps above still
        // take down objects tied to Java.
        JavaTest::TearDown();
    }

    /** The native control of a component name, as the module registered it. */
    template <typename ControlType> ControlType* Control (const juce::String& name)
    {
        // The name is the component name given in the Java constructor, such as "padA", and not
        // the label "Pad A".
        auto found = module->GetKorvaleComponentByName (name);
        // Null has two meanings here: no component has that name, or it has one of another type,
        // for which dynamic_cast gives null. Tests use this both to check a type and to see that a
        // component has gone.
        return found != nullptr ? dynamic_cast<ControlType*> (found->component) : nullptr;
    }

    /** The events Java heard since the last call, one a line. */
    juce::StringArray Events()
    {
        // TakeEvents copies and empties the log under one lock, so an event logged meanwhile by
        // another thread lands either in this answer or in the next, never in both.
        auto text = env->CallObjectMethod (module->javaObject, Method ("TakeEvents", "()Ljava/lang/String;"));
        EXPECT_FALSE (env->ExceptionCheck());
        // EXPECT records a failure but goes on, and most JNI functions must not be called with an
        // exception pending, so it is cleared before the string is read.
        env->ExceptionClear();
        // Lines are not trimmed. An event without a value, such as Control_DragStart, is logged
        // with empty text and so ends in a space, which an expected string must have too.
        auto lines = juce::StringArray::fromLines (JavaEngine::GetJavaString (env, (jstring) text));
        // Each event ends in a newline, so the split leaves an empty string after the last one.
        lines.removeEmptyStrings();
        // The test is not a native method called from Java, so no return to Java would free this
        // reference after the call.
        env->DeleteLocalRef (text);
        return lines;
    }

    /** Calls a void method of the module's Java object. */
    void Call (const char* name, const char* signature, std::vector<jvalue> args = {})
    {
        // JNI does not check the values against the signature: args must hold one value for each
        // parameter, in order and of the right kind. With no parameters the array is not read, so
        // an empty vector will do.
        env->CallVoidMethodA (module->javaObject, Method (name, signature), args.data());
        EXPECT_FALSE (env->ExceptionCheck()) << name;
        // Clearing keeps one throwing call from upsetting the JNI calls that follow it; the
        // failure is already recorded under the method's name.
        env->ExceptionClear();
    }

    // Looks a method up by exact name and JNI signature, for instance methods only.
    // SetUpSwitch(int, double), for example, is "(ID)V". A mismatch fails the test and gives null.
    // ShowModule must have run first, since it sets moduleClass.
    jmethodID Method (const char* name, const char* signature)
    {
        auto id = env->GetMethodID (moduleClass, name, signature);
        EXPECT_NE (id, nullptr) << name << signature;
        return id;
    }

    // Wraps an object for Call. A jvalue is a union that does not record which member was set, so
    // the helper chosen must match the signature: UpdateFromJava, "(Ljava/lang/String;D)V", takes
    // { S ("level"), D (7.5) }.
    static jvalue L (jobject value)
    {
        jvalue v;
        v.l = value;
        return v;
    }

    // Makes a new Java string from modified UTF-8, which for plain ASCII is the same text. The
    // value holds a local reference, so it is for use on this thread.
    jvalue S (const char* text) { return L (env->NewStringUTF (text)); }

    static jvalue I (int value)
    {
        jvalue v;
        v.i = value;
        return v;
    }

    // For a parameter marked D. A Java float is marked F and reads another member of the union, so
    // this does not serve for one.
    static jvalue D (double value)
    {
        jvalue v;
        v.d = value;
        return v;
    }

    // For a parameter marked Z, turning the C++ bool into JNI's own two constants.
    static jvalue Z (bool value)
    {
        jvalue v;
        v.z = value ? JNI_TRUE : JNI_FALSE;
        return v;
    }

    // The cabinet's own manager, so it can be used only while the cabinet exists, that is until
    // TearDown resets it.
    juce::UndoManager& Undo() { return cabinet->undoManager; }

    // Reset by TearDown ahead of the module it shows; leaving it to the fixture's destructor would
    // be too late, as the module is gone by then.
    std::unique_ptr<UiDriver::TestWindow> window;
    // Null until ShowModule has loaded a module, and replaced if it loads another.
    jclass moduleClass = nullptr;
};
