package korvale.core;

import java.awt.Rectangle;

/**
 * Hosts one audio plug-in of another maker (VST3, or LV2 named by its URI) for a module: blocks of
 * up to four channels and their MIDI events pass through it, and its editor, parameters, programs
 * and state are reached from Java. The plug-in runs at the engine rate of 48000 Hz.
 */
public class KorvalePluginHost extends KorvaleComponent
{
    /** The plug-in formats whose system folder GetPluginPath answers. */
    public static final int FORMAT_VST = 0;
    public static final int FORMAT_VST3 = 1;
    public static final int FORMAT_LV2 = 2;

    public KorvalePluginHost(String name, KorvaleModule module)
    {
        Attach(name, name, module);
        componentID = CreatePluginObject(module.moduleID);
    }

    /** Loads the plug-in at a path (or an LV2 URI); index -1 lets the user choose when the file holds several. */
    public boolean Load(String path, int index)
    {
        return _Load(path, index);
    }

    /**
     * Runs one block of GetBufferSize() samples in place; channels 0 to 3. An empty array leaves
     * its channel out.
     */
    public void ProcessSamples(float[] channel0, float[] channel1, float[] channel2, float[] channel3)
    {
        _ProcessSamples(channel0, channel1, channel2, channel3);
    }

    /** The MIDI events of the next block: status, data 1, data 2 and sample position per event. */
    public void SetMidiData(int[] events)
    {
        _SetMidiData(events);
    }

    /** The MIDI events of the last block, packed as SetMidiData takes them. */
    public int[] GetMidiData()
    {
        return _GetMidiData();
    }

    public int GetNumInputChannels()
    {
        return _GetNumChannels(true);
    }

    public int GetNumOutputChannels()
    {
        return _GetNumChannels(false);
    }

    /** The folder where plug-ins of a format are installed (FORMAT_...), or "" when the format is absent. */
    public String GetPluginPath(int format)
    {
        return _GetPluginPath(format);
    }

    protected native long CreatePluginObject(long moduleID);
    protected native boolean _Load(String path, int index);
    protected native boolean _ProcessSamples(float[] channel0, float[] channel1, float[] channel2, float[] channel3);
    protected native void _SetMidiData(int[] events);
    protected native int[] _GetMidiData();
    public native boolean ShowingEditor();
    public native void ShowEditor(boolean show);
    protected native int _GetNumChannels(boolean input);
    public native String[] GetParameters();
    public native void SetParameterValue(int index, float value);
    public native void SetParameters(int[] indices, float[] values);
    public native float GetParameterValue(int index);
    public native void SetBufferSize(int size);
    public native int GetBufferSize();
    public native byte[] GetState();
    public native void SetState(byte[] state);
    public native void SetEditorRect(Rectangle rect);
    public native Rectangle GetEditorRect();
    protected native String _GetPluginPath(int format);
    public native int GetLastChangedParam();
    public native void ClearLastChangedParam();
    public native String GetName();
    public native String GetManufacturer();
    public native String[] GetPrograms();
    public native int GetProgram();
    public native int GetNumPrograms();
    public native void SetProgram(int index);
    public native int GetPluginIndex();
    public native boolean WasLoadCanceled();
}
