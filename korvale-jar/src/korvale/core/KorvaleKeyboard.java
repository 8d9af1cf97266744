package korvale.core;

import java.awt.Color;

/**
 * A piano keyboard on a module's panel. The module hears every note the user plays; notes the
 * module plays itself with SetNoteOn and SetNoteOff show on the keys without being reported back.
 */
public class KorvaleKeyboard extends KorvaleComponent
{
    /** Which way the keys run, in the order the host reads it. */
    public enum KeyboardOrientation
    {
        Horizontal,
        VerticalLeft,
        VerticalRight
    }

    public KorvaleKeyboard(String name, String displayName, KorvaleModule module, KeyboardOrientation orientation)
    {
        Attach(name, displayName, module);
        componentID = CreateKeyboardGUIObject(module.moduleID, orientation.ordinal());
    }

    /** Called by the host for a note the user starts; the module hears it as Keyboard_NoteOn. */
    public void OnNoteOn(int note)
    {
        NotifyModule(ModuleNotifications.Keyboard_NoteOn, 0, note, null);
    }

    public void OnNoteOff(int note)
    {
        NotifyModule(ModuleNotifications.Keyboard_NoteOff, 0, note, null);
    }

    protected native long CreateKeyboardGUIObject(long moduleID, int orientation);
    public native void SetKeyboardColors(Color whiteNote, Color blackNote, Color separatorLine, Color mouseOverOverlay,
                                         Color keyDownOverlay, Color textLabel, Color blackNoteText,
                                         Color buttonBackground, Color buttonArrow, Color shadow);
    public native void SetKeySizes(float keyWidth, float blackKeyWidthProportion, float blackKeyLengthProportion);
    public native void SetKeyRange(int lowestNote, int highestNote);
    public native void SetScrollButtonsVisible(boolean visible);
    public native void SetScrollButtonWidth(int width);
    public native void SetVelocity(float velocity, boolean useMousePosition);
    public native void SetMidiChannel(int channel);
    public native boolean IsNoteOn(int channel, int note);
    public native void SetNoteOn(int channel, int note, float velocity);
    public native void SetNoteOff(int channel, int note, float velocity);

    /** Releases every note of the channel (0 for all); each release is reported as Keyboard_NoteOff. */
    public native void SetAllNotesOff(int channel);
    public native void SetKeyPressesToAutomaticallyGoTo_IOModule(boolean automatically);
    public native void ClearNoteText(int note);
    public native void ClearAllNoteText();
    public native void SetNoteText(int note, String text);

    /** A computer key for the note noteOffset semitones above the C of the key-press base octave. */
    public native void SetKeyPressForNote(int keyCode, int noteOffset);
    public native void RemoveKeyPressForNote(int noteOffset);
    public native void SetKeyPressBaseOctave(int octave);
    public native void SetShowKeyPressMappingsOnKeys(boolean show);
    public native void SetOctaveForMiddleC(int octave);
    public native int GetOctaveForMiddleC();
}
