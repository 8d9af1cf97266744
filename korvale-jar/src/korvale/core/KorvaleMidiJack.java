package korvale.core;

/**
 * A MIDI input or output jack on a module's panel. An input holds the short messages that arrived
 * in the current sample; an output sends messages, which reach the input at the other end of its
 * cable in the next sample. One sample holds at most 64 messages.
 */
public class KorvaleMidiJack extends Jack
{
    public KorvaleMidiJack(String name, String displayName, KorvaleModule module, Jack.JackType type)
    {
        super(name, displayName, module, type);
    }

    public Jack.JackType GetJackType()
    {
        return type;
    }

    /** The number of messages that arrived at an input in the current sample; 0 for an output. */
    public int GetNumMessages()
    {
        return output || midiMessages == null || cable == null ? 0 : numMidiMessages;
    }

    /** The status byte of an arrived message (0 to GetNumMessages() - 1); 0 for another index. */
    public int GetMessageStatus(int index)
    {
        return MessageByte(index, 0);
    }

    /** The first data byte of an arrived message; 0 for another index. */
    public int GetMessageData1(int index)
    {
        return MessageByte(index, 1);
    }

    /** The second data byte of an arrived message; 0 for another index. */
    public int GetMessageData2(int index)
    {
        return MessageByte(index, 2);
    }

    /**
     * Sends a short message from an output in the current sample: a status byte from 128 to 255
     * other than system exclusive (240), and data bytes from 0 to 127 (0 where the message has
     * fewer). False when refused: an input, a message out of range, or 64 already in this sample.
     */
    public boolean SendMessage(int status, int data1, int data2)
    {
        if (!output || midiMessages == null)
            return false;

        // The messages of an earlier sample were delivered or are too old to be.
        long sample = KorvaleCables.sampleClock;

        if (midiSample != sample)
        {
            midiSample = sample;
            numMidiMessages = 0;
        }

        if (numMidiMessages >= maxMidiMessages
            || !KorvaleRack.PutShortMessage(midiMessages, numMidiMessages, status, data1, data2))
            return false;

        ++numMidiMessages;
        return true;
    }

    private int MessageByte(int index, int part)
    {
        return index >= 0 && index < GetNumMessages() ? midiMessages[3 * index + part] : 0;
    }
}
