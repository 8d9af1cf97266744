package korvale.core;

/**
 * A sound a module loads (an audio file, a module resource, the bytes of an audio file, or float
 * samples) and plays through the host's sound mixer, or reads into float arrays. Lengths and
 * positions count samples at 48000 Hz while resampling is on, else at the sound's own rate.
 */
public class KorvaleSound extends KorvaleComponent
{
    public KorvaleSound(String name, KorvaleModule module)
    {
        Attach(name, name, module);
        componentID = CreateSoundObject(module.moduleID);
    }

    /** For a subclass, which makes its own native object. */
    protected KorvaleSound()
    {
    }

    /** Called by the host when playback starts; the module hears SoundPlayback_Start. */
    public void OnSoundPlayback()
    {
        NotifyModule(ModuleNotifications.SoundPlayback_Start, 0.0, 0, null);
    }

    /** Called by the host when playback stops, also when the sound ended by itself. */
    public void OnSoundStop()
    {
        NotifyModule(ModuleNotifications.SoundPlayback_End, 0.0, 0, null);
    }

    protected native long CreateSoundObject(long moduleID);
    public native int NumSamples();
    public native double SampleRate();
    public native void SetResampling(boolean on);
    public native int CurrentOffset();
    public native boolean SeekTo(int position);
    public native int ReadSamples(int count, float[] left, float[] right);
    public native boolean Looping();
    public native void SetLooping(boolean on);
    public native boolean IsPlaying();
    public native boolean IsStereo();
    public native void Play(boolean releaseWhenStopped);
    public native void Stop();
    public native boolean LoadAudioData(float[] left, float[] right, int count, int sampleRate);
    public native boolean LoadFromMemory(byte[] bytes);
    public native boolean LoadFromFile(String path);
    public native boolean LoadFromResource(String name);
    public native String GetMetaDataValue(String key);
}
