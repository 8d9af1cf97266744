package korvale.core;

import java.awt.Color;

/**
 * A button on a module's panel that stays on or off; toggles of one radio group (a group id of 1
 * or more, shared by toggles of one panel) switch each other off.
 */
public class KorvaleToggle extends KorvaleButton
{
    public KorvaleToggle(String name, String displayName, KorvaleModule module, boolean initiallyToggled,
                         long groupID)
    {
        Attach(name, displayName, module);
        value = initiallyToggled ? 1.0 : 0.0;
        componentID = CreateToggleGUIObject(module.moduleID, initiallyToggled, groupID);
    }

    /** The host's SetValue gives 1 when the toggle goes on and 0 when it goes off (Button_Changed). */
    public boolean IsOn()
    {
        return value >= 0.5;
    }

    /** A state's overlay picture while the toggle is on. */
    public void SetButtonToggledStateImageOverlay(String imageName, ButtonState state)
    {
        _SetButtonToggledStateImageOverlay(imageName, state.ordinal());
    }

    public void SetToggledOverlayStateTextColor(Color colour, ButtonState state)
    {
        _SetToggledOverlayStateTextColor(colour.getRed(), colour.getGreen(), colour.getBlue(), colour.getAlpha(),
                                         state.ordinal());
    }

    protected native long CreateToggleGUIObject(long moduleID, boolean initiallyToggled, long groupID);
    protected native void _SetButtonToggledStateImageOverlay(String imageName, int state);
    protected native void _SetToggledOverlayStateTextColor(int red, int green, int blue, int alpha, int state);
}
