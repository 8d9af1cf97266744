#pragma once

#include "core/ColorComponent.h"
#include "components/KorvaleKeyboard.h"
#include "host_ui/SafeDialog.h"

struct KorvaleObjects;

/** A bar slider drawn as a yellow bar on black: from the left, or from the centre when `centred`. */
class YellowSlider : public juce::Slider
{
public:
    YellowSlider (const juce::String& name, bool centredBar);
    void paint (juce::Graphics& g) override;

    bool centred = false;
};

/** The black frame around the QWERTY keyboard: an octave strip above the keys with C labels and
    the range the computer keys play highlighted. */
class SpecialMTKFrame : public juce::Component
{
public:
    void paint (juce::Graphics& g) override;

    /** The name of the octave that starts at the C `note`: "C-1" to "C9". */
    static juce::String GetOctaveLabel (int note);

    /** The font of the octave names: the frame's font, no taller than the strip allows. */
    juce::Font GetLabelFont() const;

    /** Where the name of the C `note` is written in the strip, wide enough for the whole name;
        empty when that key is not in the frame. */
    juce::Rectangle<float> GetOctaveLabelArea (int note) const;

    KorvaleKeyboard* keyboard = nullptr;
    juce::Font font;

    /** Height of the octave strip above the keys. */
    static constexpr int stripHeight = 18;
};

/** The thin yellow-thumbed scroll bar under the QWERTY keyboard. */
class MTKScrollbarLF : public juce::LookAndFeel_V2
{
public:
    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int, int, int, bool, bool, bool) override {}
    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height, bool isVertical,
                        int thumbStart, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    int getScrollbarButtonSize (juce::ScrollBar&) override { return 2; }
};

/**
    The QWERTY keyboard panel: a small in-window dialog in which the developer plays the module
    under test from the computer keyboard or the mouse. Eighteen notes lie on two rows of keys
    (a W s E d ... ;), and further keys bend (- + _ = and the keypad's), set the modulation wheel
    (0-9), shift octaves (z x) and steps (c v) and hold sustain (Tab, Shift+Tab locks it).
    Notes, bends and modulation leave as MIDI messages to one receiver, the test-signal module,
    which queues them for its next audio block.

    The computer keys reach the panel while its keyboard has the keyboard focus: the panel's key
    listener sits on the keyboard. Message thread only.
*/
class MTK : public juce::Component,
            public SafeDialogListener,
            public juce::Button::Listener,
            public juce::Slider::Listener,
            public juce::ComponentListener,
            public juce::ActionListener,
            public juce::KeyListener,
            public juce::ScrollBar::Listener,
            public juce::Timer,
            public juce::AsyncUpdater,
            public juce::FocusChangeListener
{
public:
    explicit MTK (KorvaleObjects* objects);
    ~MTK() override;

    static constexpr const char* musTypingBlackKeyRow = "QWERTYUIOP{";
    static constexpr const char* musTypingWhiteKeyAltRow = "asdfghjkl;";
    static constexpr int numMappedNotes = 18;
    static constexpr int keyWidth = 18;
    static constexpr int panelWidth = 518;

    //==============================================================================
    // Playing.

    /** Every playing setting back to its start: octave 5, velocity 90, the mapping from C, no
        bend, no modulation, no sustain. */
    void Reset();

    /** Maps the 18 notes from offset `start` onto the two key rows. */
    void SetUpKeyMapping (int start);

    /** Moves the mapping by semitones, wrapping into the next or previous octave. */
    void ChangeByStep (int step);

    /** Moves the key-press octave down (-1) or up (+1), within 0 to 8. */
    void ChangeOctave (int direction);

    /** Switches sustain; switching it off releases the held notes. No controller is sent. */
    void SetSustain (bool on);

    /** A pitch-bend message for -1 to 1; shown on the bend slider. */
    void SendPitchBendMessage (float position);

    /** A modulation-wheel message for 0 to 1 (none when unchanged); shown on its slider. */
    void SendModulationMessage (float value);

    /** Scrolls the keyboard so that the mapped keys are centred in the view. */
    void EnsureKeyboardKeysAreVisible();

    /** Where the MIDI goes; null sends nothing. Not owned. */
    void SetMidiReceiver (KM_MidiMessageListener* receiver);
    KM_MidiMessageListener* GetMidiReceiver() const { return keyboard->midiReceiver; }

    //==============================================================================
    // The window.

    /** Shows the panel in its in-window dialog over the cabinet manager's area. */
    void Show();

    /** Closes the dialog and detaches the listeners. */
    void Hide();

    /** The dialog is up, or only stepped aside for another dialog. */
    bool IsShowingOrHidden() const;

    //==============================================================================
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    bool keyStateChanged (bool isKeyDown, juce::Component* origin) override;
    using juce::Component::keyPressed;
    using juce::Component::keyStateChanged;

    void timerCallback() override;
    void handleAsyncUpdate() override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void actionListenerCallback (const juce::String& message) override;
    void scrollBarMoved (juce::ScrollBar* bar, double newRangeStart) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    bool OnDialogClose (juce::String tag) override;
    bool CanResizeVertically() override { return false; }
    bool CanResizeHorizontally() override { return true; }
    void OnDialogUserResize (juce::Rectangle<int> newBounds) override;
    juce::Rectangle<int> GetMinSize() override;
    juce::Rectangle<int> GetMaxSize() override;
    void OnSafeDialogShow() override;
    void globalFocusChanged (juce::Component* focusedComponent) override;

    //==============================================================================
    KorvaleObjects* hostObjects = nullptr;

    std::unique_ptr<ColorComponent> openSidePanel, divider;
    std::unique_ptr<juce::ImageComponent> sideImage, leftCap, rightCap;
    std::unique_ptr<juce::ImageButton> openTab, closeTab;
    std::unique_ptr<ColorComponent> closedSidePanel, keyboardArea;
    std::unique_ptr<juce::Viewport> viewport;
    std::unique_ptr<juce::ScrollBar> scrollBar;
    std::unique_ptr<SpecialMTKFrame> keyboardFrame;
    std::unique_ptr<KorvaleKeyboard> keyboard;
    std::unique_ptr<YellowSlider> velocitySlider;
    std::unique_ptr<juce::Label> velocityLabel, velocityAmountLabel;
    std::unique_ptr<YellowSlider> bendSlider;
    std::unique_ptr<juce::Label> bendLabel;
    std::unique_ptr<YellowSlider> modSlider;
    std::unique_ptr<juce::Label> modLabel;
    std::unique_ptr<juce::ImageButton> sustainButton, resetButton;
    std::unique_ptr<juce::ImageButton> octaveDownButton, octaveUpButton, stepDownButton, stepUpButton;
    std::unique_ptr<juce::Font> panelFont;
    std::unique_ptr<MTKScrollbarLF> scrollLook;

    std::unique_ptr<SafeDialog> dialog;
    juce::Rectangle<int> lastDialogBounds;
    bool hiddenForOtherDialog = false;
    int otherDialogCount = 0;

    juce::Array<juce::KeyPress> commandKeys;
    bool sustainLocked = false;
    juce::Array<bool> commandKeyDown;
    float bendPosition = 0.0f;
    float bendTarget = 0.0f;
    float lastModulation = 0.0f;
    int octave = 5;
    int velocity = 90;
    int mainWindowNumber = 100;

private:
    /** The mouse presses counted when the panel took the focus: until the next press the focus
        is kept on the keyboard (see globalFocusChanged). */
    int pressesWhenShown = -1;

    void BuildComponents();
    void SetBendTarget (float target);
    void RunCommandKey (int index, bool down);
    void AttachListeners();
    void DetachListeners();
    void RememberDialogPlace();
    void ShowSustainImages (bool on);
    int LowestMappedOffset() const;
    int HighestMappedOffset() const;

    juce::Image sustainOff[3], sustainOn[3];

    JUCE_DECLARE_NON_COPYABLE (MTK)
};
