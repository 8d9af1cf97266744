#pragma once

#include "KorvaleComponent.h"

#include <juce_audio_utils/juce_audio_utils.h>

/** Receives the MIDI message of every note an on-panel keyboard plays. */
class KM_MidiMessageListener
{
public:
    virtual ~KM_MidiMessageListener() = default;
    virtual void OnMidiMessage (juce::MidiMessage& message) = 0;
};

/** Told of every note that starts or stops on a drawn keyboard. */
class KorvaleKeyboardListener
{
public:
    virtual ~KorvaleKeyboardListener() = default;
    virtual void handleNoteOn (juce::MidiKeyboardState* state, int midiChannel, int midiNoteNumber, float velocity) = 0;
    virtual void handleNoteOff (juce::MidiKeyboardState* state, int midiChannel, int midiNoteNumber,
                                float velocity) = 0;
};

/**
    The drawn keyboard of a KorvaleKeyboard: the framework's MIDI keyboard with texts on keys, the
    computer key of each note shown on its key, scroll buttons of its own, and a sustain (latch)
    mode that keeps released notes sounding until they are pressed again or sustain ends.
    Message thread only.
*/
class MyKeyboardComponent : public juce::MidiKeyboardComponent
{
public:
    MyKeyboardComponent (juce::MidiKeyboardState& state, Orientation orientation);

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void drawUpDownButton (juce::Graphics& g, int width, int height, bool isMouseOver, bool isButtonPressed,
                           bool movesOctavesUp) override;
    void drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour noteFillColour) override;
    juce::String getWhiteNoteText (int midiNoteNumber) override;

    /** The keyboard state's report of a note that started or stopped; passed on to the listener. */
    void handleNoteOn (juce::MidiKeyboardState* state, int midiChannel, int midiNoteNumber, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState* state, int midiChannel, int midiNoteNumber, float velocity) override;

    /** Turning sustain off stops every held note, the latest first. */
    void SetSustain (bool on);

    /** Removes every computer key and its display, releasing keys in use. */
    void ClearAllKeyPresses();

    /** The note is among the notes reported as sounding. */
    bool IsHeld (int midiNoteNumber) const;

    /** A text per note number, drawn on the key. */
    juce::HashMap<int, juce::String> noteTexts{ 101 };
    juce::Colour blackNoteTextColour{ juce::Colours::white };
    bool showKeyPressMappings = false;

    /** Receives the keyboard's mouse-wheel events; none scrolls nothing. Not owned. */
    juce::Component* wheelTarget = nullptr;

    /** The computer key of each note offset from the base octave's C, kept for display. */
    juce::HashMap<int, juce::KeyPress> keyPressLabels{ 101 };
    int labelBaseOctave = 6;
    bool sustain = false;

    /** Note-on messages of the notes reported as sounding, oldest first. */
    juce::Array<juce::MidiMessage> heldNotes;

    /** The owning KorvaleKeyboard. Not owned. */
    KorvaleKeyboardListener* listener = nullptr;
    juce::Font keyFont;
    bool useKeyFont = false;

private:
    void RepaintKey (int midiNoteNumber);
    void DrawKeyMapping (juce::Graphics& g, int midiNoteNumber, juce::Rectangle<int> area);

    JUCE_DECLARE_NON_COPYABLE (MyKeyboardComponent)
};

/**
    The on-panel piano keyboard and the native side of korvale/core/KorvaleKeyboard. The user plays
    it with the mouse or mapped computer keys; every note the user starts or stops reaches Java
    ("OnNoteOn", "OnNoteOff") and the attached MIDI receiver, while the notes Java plays itself are
    shown without being reported back.

    Message thread only, except the static entry points, which any thread may call: the setters
    post their change holding a weak reference, the queries hold the message-manager lock.
*/
class KorvaleKeyboard : public juce::Component,
                        public KorvaleComponent,
                        public juce::SettableTooltipClient,
                        public KorvaleKeyboardListener
{
public:
    KorvaleKeyboard (KorvaleObjects* objects, juce::KeyboardComponentBase::Orientation orientation);
    ~KorvaleKeyboard() override;

    void resized() override;
    juce::String getTooltip() override { return GetTooltipText(); }

    /** Gives back the skin and deletes the keyboard: its module ends it with its other parts. */
    void Destroy() override { UnloadSkinAndDelete(); }

    void handleNoteOn (juce::MidiKeyboardState* state, int midiChannel, int midiNoteNumber, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState* state, int midiChannel, int midiNoteNumber, float velocity) override;

    /** White and black keys, separator lines, mouse-over and key-down overlays, white-key texts,
        black-key texts, scroll button background and arrow, shadow. */
    void SetColors (juce::Colour whiteNote, juce::Colour blackNote, juce::Colour separatorLine,
                    juce::Colour mouseOverOverlay, juce::Colour keyDownOverlay, juce::Colour textLabel,
                    juce::Colour blackNoteText, juce::Colour buttonBackground, juce::Colour buttonArrow,
                    juce::Colour shadow);

    /** The keys a, w, s, e, d, f, t, g, y, h, u, j, k, o, l, p for the note offsets 0 to 15. */
    void AddDefaultKeyMapping();

    /** A key (no modifiers) for a note offset, shown on its key and played by the keyboard. */
    void SetKeyPressForNote (int keyCode, int noteOffset);

    /** Plays or stops a note for Java: the key shows it, but neither Java nor the MIDI receiver hears it. */
    void PlayNoteFromJava (bool on, int midiChannel, int midiNoteNumber, float velocity);

    // Entry points of the Java natives; any thread.
    static void SetKeyboardColors (JNIEnv* env, jobject object, jobject colours[10]);
    static void SetKeySizes (JNIEnv* env, jobject object, float keyWidth, float blackWidth, float blackLength);
    static void SetKeyRange (JNIEnv* env, jobject object, int lowest, int highest);
    static void SetScrollButtonsVisible (JNIEnv* env, jobject object, bool visible);
    static void SetScrollButtonWidth (JNIEnv* env, jobject object, int width);
    static void SetVelocity (JNIEnv* env, jobject object, float velocity, bool useMousePosition);
    static void SetMidiChannel (JNIEnv* env, jobject object, int channel);
    static bool IsNoteOn (JNIEnv* env, jobject object, int channel, int note);
    /** Notes Java plays show on the keyboard but are not reported back to Java. */
    static void SetNoteOn (JNIEnv* env, jobject object, int channel, int note, float velocity);
    static void SetNoteOff (JNIEnv* env, jobject object, int channel, int note, float velocity);
    /** Every release this makes is reported to Java; a channel of 0 or below means all of them. */
    static void SetAllNotesOff (JNIEnv* env, jobject object, int channel);
    static void ClearNoteText (JNIEnv* env, jobject object, int note);
    static void ClearAllNoteText (JNIEnv* env, jobject object);
    static void SetNoteText (JNIEnv* env, jobject object, int note, jstring text);
    /** The key plays the note offset + 12 x the key-press base octave. */
    static void SetKeyPressForNote (JNIEnv* env, jobject object, int keyCode, int noteOffset);
    static void RemoveKeyPressForNote (JNIEnv* env, jobject object, int noteOffset);
    static void SetKeyPressBaseOctave (JNIEnv* env, jobject object, int octave);
    static void SetShowKeyPressMappingsOnKeys (JNIEnv* env, jobject object, bool show);
    static void SetOctaveForMiddleC (JNIEnv* env, jobject object, int octave);
    static int GetOctaveForMiddleC (JNIEnv* env, jobject object);

    /** Which notes are on, per channel; the drawn keyboard shows it and the user plays into it. */
    juce::MidiKeyboardState keyboardState;
    std::unique_ptr<MyKeyboardComponent> keyboard;

    /** Receives a MIDI message for every note the user starts or stops. Not owned. */
    KM_MidiMessageListener* midiReceiver = nullptr;

    /** Set while a Java request plays or stops a note: its own report is not passed on. */
    bool skipNextNoteOn = false;
    bool skipNextNoteOff = false;

    jmethodID javaOnNoteOnMethod = nullptr;
    jmethodID javaOnNoteOffMethod = nullptr;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (KorvaleKeyboard)
    JUCE_DECLARE_NON_COPYABLE (KorvaleKeyboard)
};
