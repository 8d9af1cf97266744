package korvale.core;

import java.awt.Color;

/** A text on a module's panel: fixed, edited by the user, or an integer number editor. */
public class KorvaleLabel extends KorvaleComponent
{
    /** The first seven change one axis and keep the other; the rest set both. */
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

    private String text;

    public KorvaleLabel(String name, String displayName, KorvaleModule module, String initialText)
    {
        Attach(name, displayName, module);
        text = initialText;
        componentID = CreateLabelGUIObject(module.moduleID, initialText);
    }

    /** The text the label shows, as the host last reported it. */
    public String GetText()
    {
        return text;
    }

    /** Called by the host whenever the label's text changed: an edit, a number change, a text set. */
    public void SetText(String newText, boolean notify)
    {
        text = newText;
        NotifyModule(ModuleNotifications.Label_Changed, 0.0, 0, newText);
    }

    public void SetText(String newText)
    {
        SetNativeText(newText);
    }

    public void SetFont(String faceName, int height, boolean bold, boolean italic)
    {
        _SetFont(faceName, height, bold, italic);
    }

    public void SetJustification(Justification justification)
    {
        _SetJustificationFlags(justification);
    }

    public void SetIsNumberEditor(boolean on)
    {
        _SetIsNumberEditor(on);
    }

    public void SetNumberEditorRange(int minimum, int maximum)
    {
        _SetNumberEditorRange(minimum, maximum);
    }

    public void SetNumberEditorInterval(int interval)
    {
        _SetNumberEditorInterval(interval);
    }

    public void SetNumberEditorUsesMouseWheel(boolean on)
    {
        _SetNumberEditorUsesMouseWheel(on);
    }

    public void SetTextHoverColor(int red, int green, int blue, int alpha)
    {
        _SetTextHoverColor(red, green, blue, alpha);
    }

    public void SetHasCustomTextHoverColor(boolean on)
    {
        _SetHasCustomTextHoverColor(on);
    }

    /** Sets one axis of the justification (Left to HorizJustified) or both (the rest). */
    public void SetJustificationFlags(Justification justification)
    {
        _SetJustificationFlags(justification);
    }

    public void SetColor(Color colour)
    {
        SetTextColor(colour.getRed(), colour.getGreen(), colour.getBlue(), colour.getAlpha());
    }

    public void SetBkColor(Color colour)
    {
        SetBackgroundColor(colour.getRed(), colour.getGreen(), colour.getBlue(), colour.getAlpha());
    }

    public void SetBorderColor(Color colour)
    {
        SetZeBorderColor(colour.getRed(), colour.getGreen(), colour.getBlue(), colour.getAlpha());
    }

    /** The colours while the user edits the text. */
    public void SetEditTextColor(Color colour)
    {
        SetZeEditTextColor(colour.getRed(), colour.getGreen(), colour.getBlue(), colour.getAlpha());
    }

    public void SetEditBackColor(Color colour)
    {
        SetZeEditBackColor(colour.getRed(), colour.getGreen(), colour.getBlue(), colour.getAlpha());
    }

    public void SetEditOutlineColor(Color colour)
    {
        SetZeEditOutlineColor(colour.getRed(), colour.getGreen(), colour.getBlue(), colour.getAlpha());
    }

    public void SetTextHoverColor(Color colour)
    {
        SetTextHoverColor(colour.getRed(), colour.getGreen(), colour.getBlue(), colour.getAlpha());
    }

    protected native long CreateLabelGUIObject(long moduleID, String text);
    public native void SetNativeText(String text);
    protected native void _SetFont(String faceName, int height, boolean bold, boolean italic);
    protected native void _SetJustificationFlags(Justification justification);
    public native void SetEditable(boolean onSingleClick, boolean onDoubleClick);
    public native void SetMultiLineEdit(boolean on);
    public native void SetTextColor(int red, int green, int blue, int alpha);
    public native void SetBackgroundColor(int red, int green, int blue, int alpha);
    public native void SetZeBorderColor(int red, int green, int blue, int alpha);
    public native void SetBorderSize(int size);
    public native void SetZeEditBackColor(int red, int green, int blue, int alpha);
    public native void SetZeEditTextColor(int red, int green, int blue, int alpha);
    public native void SetZeEditOutlineColor(int red, int green, int blue, int alpha);
    public native void SetHorizontalScale(double scale);
    protected native void _SetIsNumberEditor(boolean on);
    protected native void _SetNumberEditorRange(int minimum, int maximum);
    protected native void _SetTextHoverColor(int red, int green, int blue, int alpha);
    protected native void _SetHasCustomTextHoverColor(boolean on);
    protected native void _SetNumberEditorInterval(int interval);
    protected native void _SetNumberEditorUsesMouseWheel(boolean on);
}
