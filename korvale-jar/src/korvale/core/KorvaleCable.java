package korvale.core;

/**
 * A patch cable between an output jack and an input jack. The host creates it and plugs it
 * into both jacks (Jack.Connect); each sample, Transfer copies the output's value, written in
 * the previous sample, to the input: a one-sample delay whatever the order of the modules.
 */
public abstract class KorvaleCable
{
    protected final KorvaleObjects objects;
    protected volatile Jack output, input;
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

        if (output != null && input != null)
            KorvaleCables.AddCable(this);
    }

    void Detach(Jack jack)
    {
        if (jack == output)
            output = null;

        if (jack == input)
            input = null;

        KorvaleCables.RemoveCable(this);
    }

    /** Moves one sample from the output end to the input end. */
    public void Transfer()
    {
        // The host may pull a plug out while a block runs: read each end once.
        Jack from = output, to = input;

        if (from == null || to == null)
            return;

        to.value = from.value;
        highValue = Math.max(highValue * 0.999, Math.abs(from.value));
    }

    /** The recent peak of the carried signal; 0 means no signal. */
    public double GetHighValue()
    {
        return highValue;
    }
}
