package korvale.core;

/** A number shown in seven-segment digits on a module's panel, or any bars chosen per digit. */
public class KorvaleDigitalCounter extends KorvaleComponent
{
    /** The segments of one digit, each a flag of its own. */
    public enum Flags
    {
        None,
        Top,
        TopLeft,
        TopRight,
        Center,
        BottomLeft,
        BottomRight,
        Bottom
    }

    public enum Justification
    {
        Left,
        Right,
        HorizCentered,
        Top,
        Bottom,
        VertCentered,
        HorizJustified,
        Centered,
        CenteredLeft,
        CenteredRight,
        CenteredTop,
        CenteredBottom,
        TopLeft,
        TopRight,
        BottomLeft,
        BottomRight
    }

    /** The bars of one digit, to be combined with |. */
    public static final int BAR_TOP = 1;
    public static final int BAR_TOP_LEFT = 2;
    public static final int BAR_TOP_RIGHT = 4;
    public static final int BAR_MIDDLE = 8;
    public static final int BAR_BOTTOM_LEFT = 16;
    public static final int BAR_BOTTOM_RIGHT = 32;
    public static final int BAR_BOTTOM = 64;

    public KorvaleDigitalCounter(String name, String displayName, KorvaleModule module, int numberOfDigits)
    {
        Attach(name, displayName, module);
        componentID = CreateDigitalCounterGUIObject(module.moduleID, numberOfDigits);
    }

    /** Shows the number (truncated, limited to what the digits hold). */
    public void SetValue(double value)
    {
        UpdateGUIValue(value);
    }

    protected native long CreateDigitalCounterGUIObject(long moduleID, int numberOfDigits);

    /** Shows those bars in one digit (0 is the rightmost). */
    public native void SetDigitsBars(int digit, int bars);

    /** Clears one digit's bars, or every digit's for a negative digit. */
    public native void ClearDigitsBars(int digit);

    public native void SetJustificationFlags(Justification justification);
}
