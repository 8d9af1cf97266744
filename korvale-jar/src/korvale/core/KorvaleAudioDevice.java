package korvale.core;

import java.nio.FloatBuffer;

/**
 * An input and output device pair that a module opens for itself. After Start every block of the
 * pair reaches AudioDeviceCallback on the device's audio thread: views over the device's own
 * channel memory (at most two each way), read from the inputs and written into the outputs.
 */
public class KorvaleAudioDevice extends KorvaleComponent
{
    public KorvaleAudioDevice(String name, KorvaleModule module)
    {
        Attach(name, name, module);
        componentID = CreateAudioDeviceObject(module.moduleID);
    }

    /** One block; an array is null when its direction has no channel. Audio thread. */
    public void AudioDeviceCallback(FloatBuffer[] inputs, FloatBuffer[] outputs, int numSamples)
    {
    }

    protected native long CreateAudioDeviceObject(long moduleID);
    public native void Initialize(boolean input, boolean output);
    public native String[] GetInputDeviceNames();
    public native String[] GetOutputDeviceNames();
    public native boolean OpenDevices(String inputName, String outputName);
    public native int GetBufferSize();
    public native void Close();
    public native String GetLastError();
    public native boolean Start();
    public native boolean Stop();
}
