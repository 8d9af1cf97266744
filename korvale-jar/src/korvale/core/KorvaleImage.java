package korvale.core;

/** A still or animated picture on a module's panel. */
public class KorvaleImage extends KorvaleComponent
{
    /** How an animated image steps through its frames. */
    public enum AnimationMode
    {
        Forward,
        Backward,
        ForwardAndBack,
        BackAndForth
    }
}
