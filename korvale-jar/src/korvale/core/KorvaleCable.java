package korvale.core;

/**
 * A patch cable between an output jack and an input jack. The host creates it and plugs it
 * into both jacks (Jack.Connect); each sample, Transfer moves what the output wrote in the
 * previous sample to the input: a one-sample delay whatever the order of the modules. Each
 * kind of cable carries its own signal (Carry) and allocates nothing while it does.
 */
public abstract class KorvaleCable
{
    /** The host's id of the cable; written by the host when it creates the cable. */
    public long componentID;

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

        highValue = Math.max(highValue * 0.999, Carry(from, to));
    }

    /** Copies the output's signal to the input; answers the size of what it carried (0 for nothing). */
    protected abstract double Carry(Jack from, Jack to);

    /** The recent peak of the carried signal; 0 means no signal. */
    public double GetHighValue()
    {
        return highValue;
    }
}
