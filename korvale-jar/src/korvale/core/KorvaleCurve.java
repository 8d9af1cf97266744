package korvale.core;

import java.awt.Color;

/**
 * A curve on a module's panel from a start value to an end value, bent by one control point
 * (quadratic) or two (cubic). The module hears each edit the user makes as Curve_Changed.
 */
public class KorvaleCurve extends KorvaleComponent
{
    /** The mouse states that colours are given for; ALL_Mouse_States sets every one. */
    public enum MouseState
    {
        Normal,
        Hover,
        Pushed,
        Disabled,
        ALL_Mouse_States
    }

    public enum CurveType
    {
        Cubic,
        Quadratic
    }

    /** How control point 1 is edited: both coordinates, or one following the other. */
    public enum ControlPt1EditType
    {
        BothXAndYEditable,
        XMirrorsY,
        YMirrorsX
    }

    /** The object of a Curve_Changed notification: the curve and its control points after the edit. */
    public static class CurveChangeNotification
    {
        public final KorvaleCurve curve;
        public final float controlPoint1X;
        public final float controlPoint1Y;
        public final float controlPoint2X;
        public final float controlPoint2Y;

        public CurveChangeNotification(KorvaleCurve curve, float controlPoint1X, float controlPoint1Y,
                                       float controlPoint2X, float controlPoint2Y)
        {
            this.curve = curve;
            this.controlPoint1X = controlPoint1X;
            this.controlPoint1Y = controlPoint1Y;
            this.controlPoint2X = controlPoint2X;
            this.controlPoint2Y = controlPoint2Y;
        }
    }

    private float controlPoint1X = 0.5f;
    private float controlPoint1Y = 0.5f;
    private float controlPoint2X = 0.5f;
    private float controlPoint2Y = 0.5f;

    public KorvaleCurve(String name, String displayName, KorvaleModule module)
    {
        Attach(name, displayName, module);
        componentID = CreateCurveGUIObject(module.moduleID);
    }

    public float GetControlPoint1X()
    {
        return controlPoint1X;
    }

    public float GetControlPoint1Y()
    {
        return controlPoint1Y;
    }

    public float GetControlPoint2X()
    {
        return controlPoint2X;
    }

    public float GetControlPoint2Y()
    {
        return controlPoint2Y;
    }

    /** Called by the host with both control points after each edit. */
    public void OnValueEdited(float x1, float y1, float x2, float y2)
    {
        controlPoint1X = x1;
        controlPoint1Y = y1;
        controlPoint2X = x2;
        controlPoint2Y = y2;
        NotifyModule(ModuleNotifications.Curve_Changed, 0, 0, new CurveChangeNotification(this, x1, y1, x2, y2));
    }

    public void SetBackgroundColor(Color colour, MouseState state)
    {
        SetBackgroundColorNative(colour.getRed(), colour.getGreen(), colour.getBlue(), colour.getAlpha(),
                                 state.ordinal());
    }

    public void SetBorderColor(Color colour, MouseState state)
    {
        SetBorderColorNative(colour.getRed(), colour.getGreen(), colour.getBlue(), colour.getAlpha(), state.ordinal());
    }

    public void SetCurveColor(Color colour, MouseState state)
    {
        SetCurveColorNative(colour.getRed(), colour.getGreen(), colour.getBlue(), colour.getAlpha(), state.ordinal());
    }

    /** The colour of the dotted line from the start point to the end point. */
    public void SetDottedLineColor(Color colour, MouseState state)
    {
        SetDottedLineColorNative(colour.getRed(), colour.getGreen(), colour.getBlue(), colour.getAlpha(),
                                 state.ordinal());
    }

    public void SetBorderSize(float size)
    {
        SetBorderSizeNative(size);
    }

    public void SetCurveThickness(float thickness)
    {
        SetCurveThicknessNative(thickness);
    }

    public void SetStartValue(float value)
    {
        SetStartValueNative(value);
    }

    public void SetEndValue(float value)
    {
        SetEndValueNative(value);
    }

    public void SetRange(float minimum, float maximum)
    {
        SetRangeNative(minimum, maximum);
    }

    public void SetEditable(boolean editable)
    {
        SetEditableNative(editable);
    }

    public void SetHorizontal(boolean horizontal)
    {
        SetHorizontalNative(horizontal);
    }

    public void SetHasRoundedCorners(boolean rounded)
    {
        SetHasRoundedCornersNative(rounded);
    }

    public void SetCurveType(CurveType type)
    {
        SetCurveTypeNative(type.ordinal());
    }

    public void SetControlPointEditType(ControlPt1EditType type)
    {
        SetControlPointEditTypeNative(type.ordinal());
    }

    /** How control point 1 is edited; the designer writes this form. */
    public void SetControlPoint1EditType(ControlPt1EditType type)
    {
        SetControlPointEditType(type);
    }

    public void SetControlPoint1(float x, float y)
    {
        controlPoint1X = x;
        controlPoint1Y = y;
        SetControlPoint1Native(x, y);
    }

    public void SetControlPoint2(float x, float y)
    {
        controlPoint2X = x;
        controlPoint2Y = y;
        SetControlPoint2Native(x, y);
    }

    protected native long CreateCurveGUIObject(long moduleID);
    protected native void SetBackgroundColorNative(int red, int green, int blue, int alpha, int state);
    protected native void SetBorderColorNative(int red, int green, int blue, int alpha, int state);
    protected native void SetCurveColorNative(int red, int green, int blue, int alpha, int state);
    protected native void SetDottedLineColorNative(int red, int green, int blue, int alpha, int state);
    protected native void SetBorderSizeNative(float size);
    protected native void SetCurveThicknessNative(float thickness);
    protected native void SetStartValueNative(float value);
    protected native void SetEndValueNative(float value);
    protected native void SetRangeNative(float minimum, float maximum);
    protected native void SetEditableNative(boolean editable);
    protected native void SetHorizontalNative(boolean horizontal);
    protected native void SetHasRoundedCornersNative(boolean rounded);
    protected native void SetCurveTypeNative(int type);
    protected native void SetControlPointEditTypeNative(int type);
    protected native void SetControlPoint1Native(float x, float y);
    protected native void SetControlPoint2Native(float x, float y);
}
