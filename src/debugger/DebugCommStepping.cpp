// The JDWP client's stepping: one SINGLE_STEP request on the stopped thread, then a resume.
#include "DebugComm.h"
#include "prefs/LogLine.h"

bool CDebugComm::RequestStepExecution (TStepType type)
{
    ClearSingleStepRequests();

    const juce::ScopedLock lock (m_debuggerLock);
    COutboundMessage packet (COutboundMessage::headerSize + 27, 15, 1);
    packet.AppendByte (1); // SINGLE_STEP
    packet.AppendByte (2); // suspend all threads
    packet.AppendInt (1);
    packet.AppendByte (10); // Step
    packet.AppendID (m_eventThreadID, ObjectIDBytes());
    packet.AppendInt (1); // a line at a time
    packet.AppendInt ((juce::int32) type);

    if (! SendPacket (packet, ltStepRequest))
    {
        WriteLogLine ("Step Request: SendMessage failed");
        return false;
    }

    WriteLogLine ("Send step request, ID = " + juce::String ((juce::int32) packet.GetMessageID()));
    ClearSingleStepRequests();
    ClearCallStackRequestQueue();
    return SendHeaderOnlyMessage (1, 9, ltResume) != 0xffffffff;
}

void CDebugComm::ClearSingleStepRequests()
{
    const juce::ScopedLock lock (m_debuggerLock);

    for (auto requestID : m_stepEventRequestIDs)
    {
        COutboundMessage packet (16, 15, 2);
        packet.AppendByte (1); // SINGLE_STEP
        packet.AppendInt (requestID);
        WriteLogLine ("Sending clear-step request, orig event ID = " + juce::String (requestID));

        if (! SendPacket (packet, ltClearStepRequest))
            WriteLogLine ("Stop Stepping Request: SendMessage failed");
    }

    m_stepEventRequestIDs.clear();
    m_stepEventRequestIDs.minimiseStorageOverheads();
}
