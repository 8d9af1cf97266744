package corpus;

import java.io.IOException;
import java.util.List;

/** A wavetable oscillator: fields, overloaded constructors, arrays and nested classes. */
public class Oscillator
{
    private static final int tableSize = 512;
    private double phase, increment = 0.5;
    protected float[] table = new float[tableSize];
    private List<String> names;

    public Oscillator (int size, double rate)
    {
        phase = 0;
        increment = rate / size;
    }

    public Oscillator()
    {
        this (tableSize, 1.0);
    }

    public double Next()
    {
        double value = table[(int) phase];
        phase += increment;

        if (phase >= tableSize)
            phase -= tableSize;

        return value;
    }

    void Fill (float[] values, int count) throws IOException
    {
        for (int i = 0; i < count; i++)
        {
            table[i] = values[i];
        }
    }

    static String Describe (String prefix, long when, char c, boolean on, byte b, short s)
    {
        return prefix + when + c + on + b + s;
    }

    public List<String> Names (List<String> more)
    {
        names = more;
        return names;
    }

    int[][] Grid (int rows[], Oscillator other)
    {
        return new int[rows.length][2];
    }

    static class Envelope
    {
        private double level;

        Envelope (int stages)
        {
            level = stages;
        }

        void Trigger() throws IOException, InterruptedException
        {
            level = 1.0;
        }

        static class Stage
        {
            Stage()
            {
            }

            double Level (double t)
            {
                return t * 0.5;
            }
        }
    }
}
