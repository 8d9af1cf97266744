// A javac-built module whose Java code makes one of each display component, shown in a window, with
// methods that drive them from Java threads and report what Java heard back.
#pragma once

#include "ControlsModuleTest.h"

/** The module's Java source. */
inline const char* const displayModuleSource = R"JAVA(package test.display;

import korvale.core.*;

public class Display extends KorvaleModule
{
    public KorvaleLabel label, number;
    public KorvaleLED led;
    public KorvaleVUMeter meter;
    public KorvaleAnalogVUMeter needle;
    public KorvaleDigitalCounter counter;
    public KorvaleImage image;
    public Painter canvas;
    public KorvaleRectangle box;
    public KorvaleEllipse ring;
    public KorvaleLine line;
    public KorvaleViewport view;
    public Jack above, below;
    public final Object painterLock = new Object();
    public volatile boolean holding;
    public volatile long strayID = -1;
    private final StringBuilder events = new StringBuilder();

    /** A canvas whose pixels are red with the area's left edge in green; it paints under a lock. */
    public class Painter extends KorvaleCanvas
    {
        public volatile String lastRequest = "";
        public volatile Thread lastThread;

        public Painter() { super("canvas", "Canvas", Display.this, 40, 20); }

        @Override public void GetPixelDataRect(int[] pixels, int left, int top, int right, int bottom)
        {
            synchronized (painterLock)
            {
                lastRequest = left + "," + top + "," + right + "," + bottom;
                lastThread = Thread.currentThread();
                int n = 0;
                for (int y = top; y < bottom; ++y)
                    for (int x = left; x < right; ++x)
                    {
                        pixels[n++] = 255; pixels[n++] = x == left ? 255 : 0; pixels[n++] = 0; pixels[n++] = 255;
                    }
            }
        }
    }

    public Display(long moduleID, KorvaleObjects objects) { super(moduleID, objects); }

    @Override public void Initialize()
    {
        label = Place(new KorvaleLabel("label", "Label", this, "first"), 10, 10, 80, 20);
        number = Place(new KorvaleLabel("number", "Number", this, ""), 10, 40, 80, 20);
        led = Place(new KorvaleLED("led", "LED", this), 100, 10, 20, 20);
        meter = Place(new KorvaleVUMeter("meter", "Meter", this), 130, 10, 10, 100);
        needle = Place(new KorvaleAnalogVUMeter("needle", "Needle", this), 150, 10, 100, 50);
        counter = Place(new KorvaleDigitalCounter("counter", "Counter", this, 3), 10, 70, 60, 20);
        image = Place(new KorvaleImage("image", "Image", this, true), 10, 100, 20, 20);
        canvas = new Painter();
        AddComponent(canvas);
        canvas.SetPosition(10, 130);
        box = Place(new KorvaleRectangle("box", "Box", this), 60, 130, 30, 20);
        ring = Place(new KorvaleEllipse("ring", "Ring", this), 100, 130, 30, 20);
        line = new KorvaleLine("line", "Line", this);
        AddComponent(line);
        view = Place(new KorvaleViewport("view", "View", this), 150, 100, 100, 60);
        above = Socket("above", Jack.JackType.JackType_AudioOutput, 20, 0);
        below = Socket("below", Jack.JackType.JackType_AudioInput, 70, 45);
    }

    /** A jack at a place of the panel; its size comes from its skin. */
    private Jack Socket(String name, Jack.JackType type, int x, int y)
    {
        Jack jack = new Jack(name, this, type);
        jack.SetPosition(x, y);
        AddComponent(jack);
        return jack;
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
        if (notification == ModuleNotifications.Label_Changed)
            synchronized (events) { events.append(component.componentName).append(' ').append(object).append('\n'); }
        return true;
    }

    public String TakeEvents()
    {
        synchronized (events) { String taken = events.toString(); events.setLength(0); return taken; }
    }

    private static void OnJavaThread(Runnable work)
    {
        Thread thread = new Thread(work);
        thread.start();
        try { thread.join(); } catch (InterruptedException e) { throw new RuntimeException(e); }
    }

    /** A component of a module id that no module has. */
    public void MakeStray()
    {
        long saved = moduleID;
        moduleID = 987654;
        strayID = new KorvaleLED("stray", "Stray", this).componentID;
        moduleID = saved;
    }

    public void SetTexts(String... texts)
    {
        OnJavaThread(() -> { for (String text : texts) label.SetText(text); });
    }

    public void SetUpNumber(String text)
    {
        OnJavaThread(() -> {
            number.SetIsNumberEditor(true);
            number.SetNumberEditorRange(0, 100);
            number.SetText(text);
        });
    }

    public void SetUpDisplays()
    {
        OnJavaThread(() -> {
            label.SetFont("Trebuchet MS", 12, true, false);
            label.SetJustification(KorvaleLabel.Justification.Top);
            label.SetEditable(false, true);
            label.SetMultiLineEdit(true);
            label.SetTextColor(300, 0, 0, 255);
            label.SetBackgroundColor(1, 2, 3, 4);
            label.SetZeBorderColor(1, 2, 3, 4);
            label.SetBorderSize(2);
            label.SetZeEditBackColor(1, 2, 3, 4);
            label.SetZeEditTextColor(1, 2, 3, 4);
            label.SetZeEditOutlineColor(1, 2, 3, 4);
            label.SetHorizontalScale(-2.0);
            label.SetTextHoverColor(0, 0, 255, 255);
            label.SetHasCustomTextHoverColor(true);
            number.SetNumberEditorInterval(5);
            number.SetNumberEditorUsesMouseWheel(true);
            led.SetValue(0.6);
            led.SetBlinkEvery(500, 800);
            led.SetMomentaryBlink(50);
            led.SetStopBlinking();
            meter.SetLevel(0.5);
            needle.SetLevel(0.5);
            counter.SetValue(-42);
            counter.SetDigitsBars(0, 73);
            counter.ClearDigitsBars(1);
            counter.SetJustificationFlags(KorvaleDigitalCounter.Justification.Right);
            image.AddNewImage("missing");
            image.SetCurrentImage("missing");
            image.AddImageFromMemory(new byte[] { 1, 2, 3 });
            image.AddImageFromMemory(new byte[0]);
            image.StartAnimation(KorvaleImage.AnimationMode.BackAndForth, true, 30, -1);
            image.SetAnimateMode(KorvaleImage.AnimationMode.Forward);
            image.SetAnimationSpeed(40, true);
            image.Animate(false);
            image.SetCurrentFrame(0);
            canvas.InvalidateRect(1, 2, 3, 4);
            canvas.Invalidate();
            canvas.SetHighDensity(false);
            box.SetRectangleColor(300, -1, 0, 255);
            box.SetBorderColor(0, 0, 0, 255);
            box.SetBorderSize(2);
            box.SetCornerSize(5);
            ring.SetEllipseColor(0, 0, 255, 255);
            ring.SetBorderColor(0, 0, 0, 0);
            ring.SetBorderSize(3);
            line.SetLineColor(0, 0, 0, 255);
            line.SetLineWidth(4.0f);
            line.SetStartPosition(10, 20);
            line.SetEndPosition(110, 20);
            line.SetHasArrow(false);
            line.SetArrowWidth(10.0f);
            line.SetArrowLength(5.0f);
            view.SetViewedSize(300, 200);
            view.SetViewedPosition(0, 50);
            view.SetShowScrollbarsIfNeeded(true, true);
            view.SetScrollThickness(12);
            view.SetScrollSingleStep(3, 4);
            view.SetVerticalZoom(2.0f);
            view.SetZoom(0.0f);
            view.SetBackgroundColor(300, 0, 0);
            view.SetScrollBackColor(1, 2, 3);
            view.SetScrollTrackColor(4, 5, 6);
            view.SetScrollThumbColor(7, 8, 9);
        });
    }

    /** The answer of the last Answer call; null until its Java thread has finished. */
    public volatile String answer;

    /** Works on a Java thread of its own while the caller goes on: natives that wait for the
        message thread must not be waited for there. */
    private void Answer(java.util.function.Supplier<String> work)
    {
        answer = null;
        new Thread(() -> answer = work.get()).start();
    }

    /** The viewport's answers, read on a Java thread. */
    public void ViewportAnswers()
    {
        Answer(() -> view.GetViewedWidth() + "," + view.GetViewedHeight() + "," + view.GetViewedPositionY() + ","
                   + view.GetScrollThickness() + "," + view.CanScrollVertically() + "," + view.CanScrollHorizontally()
                   + "," + view.GetVerticalZoom() + "," + view.GetHorizontalZoom() + "," + view.NumKorvaleComponents());
    }

    public void MoveIntoViewport()
    {
        Answer(() -> {
            boolean first = view.AddKorvaleComponent(box, 5, 6);
            boolean again = view.AddKorvaleComponent(box, 7, 8);
            boolean itself = view.AddKorvaleComponent(view, 0, 0);
            String text = first + "," + again + "," + itself + "," + view.NumKorvaleComponents() + ","
                        + (view.GetKorvaleComponent(0) == box) + "," + (view.GetKorvaleComponent(1) == null) + ","
                        + (view.GetKorvaleComponent(-1) == null);
            view.RemoveKorvaleComponent(box);
            view.RemoveKorvaleComponent(ring);
            return text + "," + view.NumKorvaleComponents();
        });
    }

    public void MoveJackIntoViewport()
    {
        Answer(() -> view.AddKorvaleComponent(above, 1, 1) + "," + view.NumKorvaleComponents());
    }

    public void NestAndUnnest()
    {
        Answer(() -> {
            boolean in = box.AddChildComponent(ring);
            boolean loop = ring.AddChildComponent(box);
            boolean none = box.AddChildComponent(null);
            boolean out = box.RemoveChildComponent(ring);
            boolean notChild = box.RemoveChildComponent(ring);
            return in + "," + loop + "," + none + "," + out + "," + notChild;
        });
    }

    public int FramesOnJavaThread()
    {
        int[] answer = new int[2];
        OnJavaThread(() -> { answer[0] = image.GetNumberOfFrames(); answer[1] = image.GetCurrentFrame(); });
        return answer[0] * 100 + answer[1];
    }

    /** Holds the painter's lock on a Java thread and, while holding it, makes a new component. */
    public void MakeComponentWhileHoldingThePainterLock()
    {
        Thread thread = new Thread(() -> {
            synchronized (painterLock)
            {
                holding = true;
                Place(new KorvaleLED("late", "Late", this), 200, 10, 10, 10);
                holding = false;
            }
        });
        thread.start();
    }

    /** The viewport's answers, read on a Java thread while this thread waits in Java for them:
        "blocked" when the queries waited for this thread. */
    public String ViewportAnswersWhileWaiting() throws InterruptedException
    {
        String[] text = { "blocked" };
        Thread thread = new Thread(() -> text[0] = view.GetViewedWidth() + "," + view.GetViewedPositionY() + ","
                                                 + view.NumKorvaleComponents() + "," + (view.GetKorvaleComponent(0) == box)
                                                 + "," + view.GetHorizontalZoom());
        thread.start();
        thread.join(30000);
        return text[0];
    }

    public volatile boolean hammering;
    public volatile long hammered;

    /** Drives the viewport from a Java thread, counting the rounds, until StopHammering. */
    public void HammerViewport()
    {
        hammering = true;
        new Thread(() -> {
            while (hammering)
            {
                view.SetViewedPosition(0, (int) (hammered % 50));
                view.SetZoom(1.5f);
                view.GetViewedWidth();
                view.NumKorvaleComponents();
                view.GetKorvaleComponent(0);
                view.CanScrollVertically();
                hammered = hammered + 1;
            }
        }).start();
    }

    public void StopHammering() { hammering = false; }

    /** The canvas's last pixel request ran on the calling thread. */
    public boolean CanvasPaintedOnThisThread() { return canvas.lastThread == Thread.currentThread(); }

    public String LineRectangle()
    {
        return line.GetX() + "," + line.GetY() + "," + line.GetWidth() + "," + line.GetHeight();
    }

    public void SetComponentTransparency(double t)
    {
        OnJavaThread(() -> box.SetTransparency(t));
    }
}
)JAVA";

/** The module above, loaded from its package into a cabinet and shown in a window. */
class DisplayModuleTest : public ControlsModuleTest
{
protected:
    // Ends with the module shown, its components sized and the events of their creation already
    // collected, so a test body starts from a settled window. Each failure that stops SetUp is
    // fatal, and Google Test then skips the test body, so a test never runs on a half-built
    // module.
    void SetUp() override
    {
        // The name is the JNI form of package test.display and class Display, with slashes for
        // dots; it must change together with the package line and class name in the source. A
        // fatal assertion inside a helper only returns from that helper, so the macro is what
        // makes SetUp itself stop when ShowModule fails.
        ASSERT_NO_FATAL_FAILURE (ShowModule ("test/display/Display", displayModuleSource, 300));
        // Initialize gives the viewport its size with Place(..., 150, 100, 100, 60), so a width of
        // 100 shows that the size set in Java has reached the control in the window. The viewport
        // is the last component made by Place; only the two jacks come after it. A changed width
        // in the Java source has to be changed here too, or this wait runs out.
        ASSERT_TRUE (PumpUntil ([this] { return Control<juce::Component> ("view")->getWidth() == 100; }));
        // Read only after the wait, so that what the labels report while they are being made is
        // kept apart from what a test causes later. Notify logs Label_Changed alone, one line for
        // each event: the component's name, a space and the object passed along, so a text "first"
        // on the label would read "label first".
        eventsOfCreation = Events();
    }

    /** What Java heard while the module made its components. */
    juce::StringArray eventsOfCreation;

    /** A field of the module's Java object, as text. */
    juce::String Field (const char* name, const char* signature)
    {
        // The lookup needs the exact JNI type code as well as the name: "J" for a Java long such
        // as strayID or hammered, "Z" for a boolean such as holding or hammering. The right name
        // with the wrong code finds nothing. GetFieldID finds instance fields only, which suits
        // these, as they belong to the module object and not to its class.
        auto field = env->GetFieldID (moduleClass, name, signature);
        // An EXPECT, because ASSERT macros return without a value and so compile only in functions
        // that return void. The field's name goes into the message, since many tests can share
        // this helper.
        EXPECT_NE (field, nullptr) << name;
        // A failed lookup leaves a NoSuchFieldError pending, and JNI permits only a few calls
        // while an exception is pending. After a successful lookup this does nothing.
        env->ExceptionClear();

        // The cast settles which String constructor is used, whatever built-in type jlong stands
        // for on the platform. For example, strayID reads as "-1" until MakeStray stores the id of
        // its component there.
        if (juce::String (signature) == "J")
            return juce::String ((juce::int64) env->GetLongField (module->javaObject, field));

        // A jboolean is an unsigned byte, so it is spelled out as a word instead of being turned
        // into a number or a character. Tests can poll holding this way to see whether the Java
        // thread is inside the painter's lock.
        if (juce::String (signature) == "Z")
            return env->GetBooleanField (module->javaObject, field) ? "true" : "false";

        // Any other type code gives an empty text. A String field such as answer is not read here
        // but in AnswerOf, which also has to wait for it; a new field type needs a branch of its
        // own above.
        return {};
    }

    /** Calls a String method of the module's Java object. */
    juce::String CallText (const char* name)
    {
        // The signature fits methods without parameters that return a String, such as TakeEvents
        // and LineRectangle. The method runs on the calling thread and no messages are pumped
        // until it returns. ViewportAnswersWhileWaiting depends on that: it may keep this thread
        // in join for up to 30 seconds, and gives "blocked" if its queries have not finished by
        // then.
        auto text = (jstring) env->CallObjectMethod (module->javaObject, Method (name, "()Ljava/lang/String;"));
        // Asked before any further JNI work, because an exception thrown in Java does not unwind
        // C++ code; it stays pending until it is looked at. ViewportAnswersWhileWaiting, for one,
        // declares InterruptedException.
        EXPECT_FALSE (env->ExceptionCheck()) << name;
        // Cleared after it has been reported, so that the calls below and those of the fixture's
        // teardown do not run with an exception pending.
        env->ExceptionClear();
        auto result = JavaEngine::GetJavaString (env, text);
        // Java frees local references when a native method returns to it. These helpers are called
        // from a C++ test, so they release their own references, and only after the text has been
        // copied into a juce::String.
        env->DeleteLocalRef (text);
        return result;
    }

    /** Calls a method that answers on a Java thread of its own, pumping until the answer is there. */
    juce::String AnswerOf (const char* name)
    {
        // Answer sets the field to null on the calling thread before it starts its own thread, so
        // once this call returns, a text left by an earlier question can no longer be taken for
        // the new one. The call must therefore come before the polling. It suits the void methods
        // built on Answer, such as ViewportAnswers and NestAndUnnest.
        Call (name, "()V");
        auto field = env->GetFieldID (moduleClass, "answer", "Ljava/lang/String;");
        // Stays null if the wait runs out, which also happens when the work on the Java thread
        // throws, as answer is then never assigned.
        jstring text = nullptr;
        // Polls instead of joining the Java thread, since the natives called there may wait for
        // the message thread, and a blocked test would keep both waiting. The condition stores
        // what it reads: a null field creates no local reference, and the first text found ends
        // the wait, so there is just one reference to delete below. As the Java field is volatile,
        // a text seen here is complete.
        EXPECT_TRUE (
            PumpUntil ([&] { return (text = (jstring) env->GetObjectField (module->javaObject, field)) != nullptr; }))
            << name;
        auto result = JavaEngine::GetJavaString (env, text);
        env->DeleteLocalRef (text);
        return result;
    }

    /** Calls SetTexts with a Java array of the texts. */
    void SetTexts (const juce::StringArray& texts)
    {
        // Java compiles the String... parameter to a plain String[], and JNI does none of the
        // packing that a Java caller gets, so the array is built by hand.
        auto stringClass = env->FindClass ("java/lang/String");
        // The elements start as null and are filled below. An empty list gives an array of length
        // 0, for which the loop in the Java method sets no text at all.
        auto array = env->NewObjectArray (texts.size(), stringClass, nullptr);

        for (int i = 0; i < texts.size(); ++i)
        {
            // NewStringUTF expects modified UTF-8, which is the same as ordinary UTF-8 for
            // characters from U+0001 to U+FFFF, so the texts passed here should keep within that
            // range.
            auto text = env->NewStringUTF (texts[i].toRawUTF8());
            env->SetObjectArrayElement (array, i, text);
            // The array now holds the string itself. Dropping the local reference in each pass
            // keeps their number constant however long the list is; JNI promises room for only 16
            // without asking for more.
            env->DeleteLocalRef (text);
        }

        // The Java method sets the texts in array order on one new thread and joins it, so every
        // SetText has returned when this call does. This thread pumps no messages meanwhile, so a
        // test that looks at the shown label may still have to pump afterwards.
        Call ("SetTexts", "([Ljava/lang/String;)V", { L (array) });
        env->DeleteLocalRef (array);
        env->DeleteLocalRef (stringClass);
    }
};
