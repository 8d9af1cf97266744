package corpus.audio;

/** Mixes channels: a class in a deeper package with static methods and two-dimensional arrays. */
public final class Mixer
{
    private final float[][] gains;
    private int channels;

    public Mixer (int channels, int buses)
    {
        this.channels = channels;
        gains = new float[channels][buses];
    }

    public static float Clip (float value, float limit)
    {
        return value > limit ? limit : (value < -limit ? -limit : value);
    }

    public void SetGain (int channel, int bus, float gain)
    {
        gains[channel][bus] = Clip (gain, 4.0f);
    }

    public float[] Mix (float[][] inputs, float[] output)
    {
        for (int bus = 0; bus < output.length; bus++)
        {
            float sum = 0;

            for (int c = 0; c < channels; c++)
                sum += inputs[c][bus] * gains[c][bus];

            output[bus] = sum;
        }

        return output;
    }

    protected int Channels()
    {
        return channels;
    }
}
