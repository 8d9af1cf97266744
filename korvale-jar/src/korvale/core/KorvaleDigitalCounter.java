package korvale.core;

/** A number shown in digits on a module's panel. */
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

    /** Where the digits stand in the counter's frame. */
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
}
