package korvale.core;

/** A still or animated picture on a module's panel. */
public class KorvaleImage extends KorvaleComponent
{
    public enum AnimationMode
    {
        Forward,
        Backward,
        ForwardAndBack,
        BackAndForth
    }

    public KorvaleImage(String name, String displayName, KorvaleModule module, boolean animation)
    {
        Attach(name, displayName, module);
        componentID = CreateImageGUIObject(module.moduleID, animation);
    }

    protected native long CreateImageGUIObject(long moduleID, boolean animation);

    /** Replaces every frame by the module's image resource of that name. */
    public native void SetCurrentImage(String resourceName);

    /** Appends the frames of the module's image resource of that name. */
    public native void AddNewImage(String resourceName);

    /** A negative start frame starts at the mode's natural first frame. */
    public native void StartAnimation(AnimationMode mode, boolean loop, int millisecondsPerFrame, int startFrame);
    public native void Animate(boolean loop);
    public native void SetAnimateMode(AnimationMode mode);
    public native void SetAnimationSpeed(int millisecondsPerFrame, boolean applyNow);
    public native int GetNumberOfFrames();
    public native void SetCurrentFrame(int frame);
    public native int GetCurrentFrame();

    /** Appends the frames of GIF or bitmap bytes. */
    public native void AddImageFromMemory(byte[] bytes);
    public native void Clear();
}
