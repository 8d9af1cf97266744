/*
 * Shows a bubble with a control's name and current value, and lets the user type a new value into
 * it. SetMonitoring attaches the bubble and starts a 100 ms poll; Poll redraws it when the value
 * text changes and otherwise starts the way out, a hide delay, a fade and then removal, each on
 * its own timer. EditTip suspends that cycle and puts an editor over the value. When editing ends,
 * editorHidden comes first and labelTextChanged follows if the text changed, applying the value
 * and resuming the poll.
 */
#include "KorvaleToolTip.h"
#include "core/KorvaleObjects.h"
#include "java/JavaEngine.h"
#include "modules/Module.h"
#include "patch/CabinetMgr.h"
#include "patch/KorvaleComponentUndo.h"

// The control must not be null, since its view is read at once. Monitoring starts right here, so a
// new tip needs no further call.
KorvaleToolTip::KorvaleToolTip (KorvaleComponent* controlToShow, juce::WeakReference<juce::Component> parentToUse,
                                bool dragging, bool untilMoved)
    : control (controlToShow), controlView (controlToShow->component), parent (parentToUse)
{
    untilMouseMoves = untilMoved;
    SetMonitoring (true, dragging, untilMoved);
}

KorvaleToolTip::~KorvaleToolTip()
{
    // Stops the timers and leaves the view's listener list while the members are still alive.
    SetMonitoring (false);
    valueEditor.reset();
    masterReference.clear();
}

void KorvaleToolTip::AttachToParent()
{
    if (auto* p = parent.get())
    {
        setVisible (true);

        if (getParentComponent() != p)
            p->addAndMakeVisible (this);
    }
}

// Repeated calls change nothing: switching on while on keeps the present flags, and switching off
// while off keeps valueText, which labelTextChanged relies on.
void KorvaleToolTip::SetMonitoring (bool on, bool dragging, bool untilMoved)
{
    if (on)
    {
        if (monitoring)
            return;

        whileDragging = dragging;
        untilMouseMoves = untilMoved;
        startPositionTaken = false;
        AttachToParent();

        if (control != nullptr && controlView != nullptr)
            controlView->addMouseListener (this, false);

        // A value outside the normalized range of 0 to 1 makes the first poll see a change.
        lastValue = -1.0;
        startTimer (pollTimerID, 100);
        monitoring = true;
        return;
    }

    if (! monitoring)
        return;

    if (auto* p = getParentComponent())
        p->removeChildComponent (this);

    stopTimer (pollTimerID);
    stopTimer (removeTimerID);
    stopTimer (hideTimerID);

    if (control != nullptr && controlView != nullptr)
        controlView->removeMouseListener (this);

    monitoring = false;
    lastValue = -1.0;
    valueText = {};
}

void KorvaleToolTip::OnTimer (int timerID)
{
    if (control == nullptr || controlView == nullptr)
        return;

    if (timerID == pollTimerID)
    {
        Poll();
    }
    else if (timerID == hideTimerID)
    {
        // Timers repeat, so this one must stop itself; the removal timer is stopped inside
        // SetMonitoring.
        stopTimer (hideTimerID);
        FadeOut();
    }
    else if (timerID == removeTimerID)
    {
        SetMonitoring (false);
    }
}

// Runs three checks in order: mouse movement, value change, then the hide delay. A redraw returns
// early, so the delay starts only on a poll that found nothing new to show.
void KorvaleToolTip::Poll()
{
    if (untilMouseMoves)
    {
        auto mouse = juce::Desktop::getMousePosition();

        // The first poll records the reference position. Later a move by 1, 1 gives a distance of
        // 1.41, cut to 1, and is ignored, while 2 pixels start the fade. A running removal timer
        // means the fade has already begun.
        if (! startPositionTaken)
        {
            startPosition = mouse;
            startPositionTaken = true;
        }
        else if (! whileDragging && (int) mouse.getDistanceFrom (startPosition) >= 2 &&
                 ! isTimerRunning (removeTimerID))
        {
            FadeOut();
        }
    }

    auto showIfChanged = [this]
    {
        auto text = control->GetTooltipText();

        if (text == valueText)
            return false;

        valueText = text;
        ShowTip();
        return true;
    };

    // For these controls the text is fetched only after the number changed. A change too small to
    // alter the text redraws nothing.
    if (control->bCanBeAutomated)
    {
        auto normalized = control->GetComponentNormalizedValue();

        if (normalized != lastValue)
        {
            // A moving value cancels the pending hide, so the bubble stays up until the value
            // rests.
            if (! whileDragging)
                stopTimer (hideTimerID);

            lastValue = normalized;

            if (showIfChanged())
                return;
        }
    }
    else if (showIfChanged())
    {
        return;
    }

    if (! whileDragging && ! untilMouseMoves && ! editing && ! isTimerRunning (hideTimerID))
        startTimer (hideTimerID, 250);
}

void KorvaleToolTip::FadeOut()
{
    // The animator fades a snapshot in the bubble's place, so the bubble itself can be hidden at
    // once. The snapshot needs it still visible, so this precedes setVisible. The removal timer
    // matches the fade's 250 ms.
    if (isShowing())
        juce::Desktop::getInstance().getAnimator().animateComponent (this, getBounds(), 0.0f, 250, true, 1.0, 1.0);

    setVisible (false);
    startTimer (removeTimerID, 250);
}

void KorvaleToolTip::mouseExit (const juce::MouseEvent& e)
{
    if (controlView == nullptr || (control != nullptr && e.eventComponent != controlView.get()))
        return;

    if (! isTimerRunning (removeTimerID))
        FadeOut();
}

void KorvaleToolTip::mouseUp (const juce::MouseEvent&)
{
    // From the next poll on, the movement check and the hide delay may act.
    whileDragging = false;
}

void KorvaleToolTip::ShowTip()
{
    if (control == nullptr || controlView == nullptr)
        return;

    // append adds to what is there, so the previous text must go first.
    bubbleText.clear();
    auto text = control->displayName.isEmpty() ? valueText : control->displayName + " \n" + valueText;
    bubbleText.append (text, juce::Font (12.0f, juce::Font::bold), juce::Colours::white);
    bubbleText.setJustification (juce::Justification::centred);

    toFront (false);
    showAt (controlView.get(), bubbleText, 0, false, false);
}

void KorvaleToolTip::EditTip()
{
    if (control == nullptr || controlView == nullptr)
        return;

    // Ends polling and pending fades so that nothing changes or removes the bubble under the
    // editor. The flag is then set by hand, because the later SetMonitoring (false) in
    // editorHidden does nothing without it.
    SetMonitoring (false);
    monitoring = true;
    editing = true;
    AttachToParent();

    lastValue = control->GetComponentNormalizedValue();
    valueText = control->GetTooltipText();
    ShowTip();

    valueEditor = std::make_unique<KTooltipLabel> ("Edit Value", valueText);
    valueEditor->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0xff263238));
    valueEditor->setColour (juce::Label::textWhenEditingColourId, juce::Colours::white);

    int w = 0, h = 0;
    // For a named control with content 60 by 30 in a bubble 50 high, the editor sits at y 25 and
    // is 54 by 14.
    getContentSize (w, h);

    // The editor covers the value line, below the name line when there is one.
    if (control->name.isEmpty())
        valueEditor->setBounds (20, 16, w > 25 ? w - 6 : 20, h - 2);
    else
        valueEditor->setBounds (20, getHeight() / 2, w - 6, h / 2 - 1);

    addAndMakeVisible (valueEditor.get());
    valueEditor->addListener (this);
    // The last false means that losing focus keeps the typed text instead of discarding it.
    valueEditor->setEditable (true, false, false);
    valueEditor->showEditor();
}

void KorvaleToolTip::editorHidden (juce::Label* label, juce::TextEditor&)
{
    removeChildComponent (label);
    editing = false;

    // The text compared with the typed one is the text that was shown.
    auto shown = valueText;
    SetMonitoring (false);
    valueText = shown;
}

// Prefers the Java parser and falls back to reading a leading number when the engine, class or
// method is unavailable: "12.5 Hz" then gives 12.5, and text without a number gives 0.
double KorvaleToolTip::ParseValue (const juce::String& text)
{
    auto* engine = JavaEngine::GetInstance();
    auto* env = engine != nullptr ? engine->GetJNIEnv() : nullptr;

    if (env != nullptr)
    {
        if (auto values = JavaEngine::FindClass (env, "korvale/core/Values"))
        {
            auto parse = env->GetStaticMethodID (values, "ParseStringToDouble", "(Ljava/lang/String;)D");

            // A failed lookup leaves a Java exception pending, which must be cleared before
            // further JNI calls.
            if (parse == nullptr)
                env->ExceptionClear();

            if (parse != nullptr)
            {
                auto javaText = env->NewStringUTF (text.toRawUTF8());
                auto value = env->CallStaticDoubleMethod (values, parse, javaText);
                engine->CheckExceptions (env);
                env->DeleteLocalRef (javaText);
                env->DeleteLocalRef (values);
                return value;
            }

            env->DeleteLocalRef (values);
        }
    }

    return text.getDoubleValue();
}

void KorvaleToolTip::labelTextChanged (juce::Label* label)
{
    if (controlView == nullptr)
        return;

    auto text = label->getText();
    auto value = ParseValue (text);

    if (text != valueText && control != nullptr)
    {
        // The value is read back before and after the edit, so undo records what the control
        // accepted, not what was typed.
        auto oldValue = control->GetComponentValue();
        control->UserEditComponentValue (value, text);
        auto newValue = control->GetComponentValue();
        auto* objects = control->korvaleObjects;

        if (control->module != nullptr && control->module->ShouldDoUndoRedoForControls() && objects != nullptr &&
            objects->cabinetMgr != nullptr)
        {
            auto& undoManager = objects->cabinetMgr->undoManager;
            // A new transaction makes each edit its own undo step. The undo manager takes
            // ownership of the action and performs it at once.
            undoManager.beginNewTransaction (TRANS ("Edit") + " " + control->displayName);
            undoManager.perform (new KorvaleComponentUndo (objects, control.get(), oldValue, newValue, true));
        }
    }

    if (! monitoring)
    {
        // Restarts monitoring by hand, as SetMonitoring would, but with the bubble staying until
        // the mouse moves.
        untilMouseMoves = true;
        startPositionTaken = false;
        AttachToParent();

        if (control != nullptr)
            controlView->addMouseListener (this, false);

        lastValue = -1.0;
        startTimer (pollTimerID, 100);
        monitoring = true;
    }
}
