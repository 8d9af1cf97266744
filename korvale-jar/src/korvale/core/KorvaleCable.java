package korvale.core;

/**
 * A patch cable between an output jack and an input jack. The host creates it and plugs it
 * into both jacks (Jack.Connect); each sample, Transfer copies the output's value, written in
 * the previous sample, to the input: a one-sample delay whatever the order of the modules.
 */
public abstract class KorvaleCable
{
    protected final KorvaleObjects objects;
    protected Jack output, input;
    private double highValue;

    protected KorvaleCable(KorvaleObjects objects)
    {
        this.objects = objects;
    }

    void Attach(Jack jack)
    {
        if (jack.IsOutput())
            output = jack;
        else
            input = jack;
    }

    void Detach(Jack jack)
    {
        if (jack == output)
            output = null;

        if (jack == input)
            input = null;
    }

    /** Moves one sample from the output end to the input end. */
    public void Transfer()
    {
        if (output == null || input == null)
            return;

        input.value = output.value;
        highValue = Math.max(highValue * 0.999, Math.abs(output.value));
    }

    /** The recent peak of the carried signal; 0 means no signal. */
    public double GetHighValue()
    {
        return highValue;
    }
}
