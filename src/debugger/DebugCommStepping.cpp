// The JDWP client's stepping: one SINGLE_STEP request on the stopped thread, then a resume.
#include "DebugComm.h"
#include "prefs/LogLine.h"

// Starts a step by asking for a SINGLE_STEP event on the thread in m_eventThreadID and then
// resuming the virtual machine. Step requests known from earlier are cleared first, through
// ClearSingleStepRequests. The reply to the new request isn't awaited here. Queued call stack
// requests are dropped before the resume, because frames read for the stopped thread no longer
// hold once it runs.
bool CDebugComm::RequestStepExecution (TStepType type)
{
    ClearSingleStepRequests();

    const juce::ScopedLock lock (m_debuggerLock);
    COutboundMessage packet (COutboundMessage::headerSize + 27, JDWP::CommandSet::EventRequest,
                             JDWP::EventRequest::Set);
    packet.AppendByte (JDWP::EventKind::SINGLE_STEP);
    packet.AppendByte (JDWP::SuspendPolicy::ALL);
    packet.AppendInt (1); // one modifier
    packet.AppendByte (JDWP::ModKind::Step);
    packet.AppendID (m_eventThreadID, ObjectIDBytes());
    packet.AppendInt (JDWP::StepSize::LINE);
    packet.AppendInt ((juce::int32) type);

    if (! SendPacket (packet, ltStepRequest))
    {
        WriteLogLine ("Step Request: SendMessage failed");
        return false;
    }

    WriteLogLine ("Send step request, ID = " + juce::String ((juce::int32) packet.GetMessageID()));
    ClearSingleStepRequests();
    ClearCallStackRequestQueue();
    // The resume goes last: threads set running before the step request is sent could run past the
    // next line.
    return SendHeaderOnlyMessage (JDWP::CommandSet::VirtualMachine, JDWP::VirtualMachine::Resume, ltResume) !=
           0xffffffff;
}

void CDebugComm::ClearSingleStepRequests()
{
    const juce::ScopedLock lock (m_debuggerLock);

    for (auto requestID : m_stepEventRequestIDs)
    {
        COutboundMessage packet (16, JDWP::CommandSet::EventRequest, JDWP::EventRequest::Clear);
        packet.AppendByte (JDWP::EventKind::SINGLE_STEP);
        packet.AppendInt (requestID);
        WriteLogLine ("Sending clear-step request, orig event ID = " + juce::String (requestID));

        if (! SendPacket (packet, ltClearStepRequest))
            WriteLogLine ("Stop Stepping Request: SendMessage failed");
    }

    // The IDs are forgotten even when a send failed, so a clear isn't tried twice.
    m_stepEventRequestIDs.clear();
    m_stepEventRequestIDs.minimiseStorageOverheads();
}
