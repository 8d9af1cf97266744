package com.zorrelaudio.performer;

import korvale.core.*;

/**
 * The performance panel of a host's patch: a strip of general-purpose knobs and buttons, each with
 * a name label under it that the user edits by a double-click. The host maps them onto controls of
 * other modules; the panel itself makes no sound.
 *
 * The knobs are named "Knob 1".. and the buttons "Button 1"..; their labels are "knobText<N>" and
 * "buttonText<N>", by which the host finds them.
 */
public class Performer extends KorvaleModule
{
    public static final int numKnobs = 9;
    public static final int numButtons = 4;

    // Built-in skins of the designer's library.
    private static final String knobSkin = "5b03a1dcf89f4f9dad05f22ff125ff00";
    private static final String buttonSkin = "3c831cf89a814ec7bd41ae7b2d1d8393";

    private static final int step = 70;

    public final KorvaleKnob[] knobs = new KorvaleKnob[numKnobs];
    public final KorvaleButton[] buttons = new KorvaleButton[numButtons];

    public Performer(long moduleID, KorvaleObjects objects)
    {
        super(moduleID, objects, "Performance Panel", ModuleType.ModuleType_Utility, 921.0 / 72.0);
    }

    @Override public void Initialize()
    {
        for (int i = 0; i < numKnobs; ++i)
        {
            String name = "Knob " + (i + 1);
            KorvaleKnob knob = new KorvaleKnob(name, name, this, 0.0, 1.0, 0.0);
            Place(knob, knobSkin, 19 + step * i, 8, 48, 48);
            knobs[i] = knob;
            NameLabel("knobText" + (i + 1), name, 10 + step * i);
        }

        final int buttonsLeft = 10 + step * numKnobs;

        for (int i = 0; i < numButtons; ++i)
        {
            String name = "Button " + (i + 1);
            KorvaleButton button = new KorvaleButton(name, name, this);
            Place(button, buttonSkin, buttonsLeft + 8 + step * i, 20, 50, 24);
            buttons[i] = button;
            NameLabel("buttonText" + (i + 1), name, buttonsLeft + step * i);
        }
    }

    private void Place(KorvaleComponent component, String skin, int x, int y, int width, int height)
    {
        component.SetSkin(skin);
        component.SetPosition(x, y);
        component.SetSize(width, height);
        AddComponent(component);
    }

    private void NameLabel(String name, String text, int x)
    {
        KorvaleLabel label = new KorvaleLabel(name, name, this, text);
        label.SetPosition(x, 62);
        label.SetSize(66, 18);
        label.SetFont("Arial", 12, false, false);
        label.SetJustificationFlags(KorvaleLabel.Justification.Centered);
        label.SetEditable(false, true);
        AddComponent(label);
    }
}
