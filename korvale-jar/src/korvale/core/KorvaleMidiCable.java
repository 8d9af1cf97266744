package korvale.core;

/** A MIDI patch cable: the messages the output sent in the previous sample, each delivered once. */
public class KorvaleMidiCable extends KorvaleCable
{
    public KorvaleMidiCable(KorvaleObjects objects)
    {
        super(objects);
    }

    @Override protected double Carry(Jack from, Jack to)
    {
        int[] source = from.midiMessages, target = to.midiMessages;

        if (source == null || target == null)
            return 0.0;

        // The output's messages are older than the previous sample when it sent none since.
        int count = from.midiSample == KorvaleCables.sampleClock - 1 ? from.numMidiMessages : 0;
        System.arraycopy(source, 0, target, 0, 3 * count);
        to.numMidiMessages = count;
        return count > 0 ? 1.0 : 0.0;
    }
}
