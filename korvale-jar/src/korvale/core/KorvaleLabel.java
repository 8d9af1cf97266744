package korvale.core;

/** A text on a module's panel, fixed or editable. */
public class KorvaleLabel extends KorvaleComponent
{
    /** Where the text stands in the label's frame. */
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
