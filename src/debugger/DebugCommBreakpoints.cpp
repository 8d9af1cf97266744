// The JDWP client's breakpoints: an editor line of a class becomes a BREAKPOINT event request.
#include "DebugComm.h"
#include "prefs/LogLine.h"

namespace
{
// Where a breakpoint on a source line stops: a method and the code index of a line-table
// entry, so that the virtual machine is only ever given the start of a line's code.
struct TBreakpointPlace
{
    int method = -1;
    juce::int64 codeIndex = -1;
};

// The place for editor line `line` (from 0) among the methods' line tables (lines from 1).
// The line's own code when a method has some (the first such method, its first such entry);
// otherwise the next line with code in the innermost method whose lines enclose it (a blank
// or comment line, a brace, a lambda's body), else the first line of the next method (a
// declaration or a line between methods). None after the last method.
TBreakpointPlace ChooseBreakpointPlace (const juce::Array<TMethodLineNumberInfo>& tables, int line)
{
    TBreakpointPlace place;
    const int lineNumber = line + 1;

    for (int m = 0; m < tables.size() && place.method < 0; ++m)
    {
        for (auto& entry : tables.getReference (m).lines)
        {
            if (entry.lineNumber == lineNumber)
            {
                place = { m, entry.lineCodeIndex };
                break;
            }
        }
    }

    if (place.method >= 0)
        return place;

    int bestSpan = std::numeric_limits<int>::max();
    int nextMethodFirstLine = std::numeric_limits<int>::max();
    int nextMethod = -1;

    for (int m = 0; m < tables.size(); ++m)
    {
        auto& lines = tables.getReference (m).lines;

        if (lines.isEmpty())
            continue;

        int first = std::numeric_limits<int>::max(), last = std::numeric_limits<int>::min();

        for (auto& entry : lines)
        {
            first = juce::jmin (first, (int) entry.lineNumber);
            last = juce::jmax (last, (int) entry.lineNumber);
        }

        if (first > lineNumber && first < nextMethodFirstLine)
        {
            nextMethodFirstLine = first;
            nextMethod = m;
        }

        if (first < lineNumber && lineNumber < last && last - first < bestSpan)
        {
            bestSpan = last - first;
            place.method = m;
        }
    }

    if (place.method < 0)
        place.method = nextMethod;

    if (place.method < 0)
        return place;

    // The entry of the smallest line after the requested one; the first such entry of the table.
    int bestLine = std::numeric_limits<int>::max();

    for (auto& entry : tables.getReference (place.method).lines)
    {
        if (entry.lineNumber > lineNumber && entry.lineNumber < bestLine)
        {
            bestLine = entry.lineNumber;
            place.codeIndex = entry.lineCodeIndex;
        }
    }

    return place;
}
} // namespace

bool CDebugComm::ProcessAddBreakpointRequest (TBreakpointRequest* request)
{
    if (request == nullptr)
        return false;

    juce::int64 classID = 0;

    if (! FindLoadedClass (request->className, &classID))
    {
        WriteLogLine ("Couldn't add breakpoint for class " + request->className + ", reference type ID not found");
        return false;
    }

    auto methods = GetMethodInfoForClass (classID);
    WriteLogLine ("class has " + juce::String (methods.size()) + " methods");

    if (methods.isEmpty())
        return false;

    juce::Array<TMethodLineNumberInfo> tables;

    for (auto& method : methods)
        tables.add (GetLineNumberInfoForMethod (classID, method.methodID));

    auto place = ChooseBreakpointPlace (tables, request->line);

    if (place.method < 0 || place.codeIndex < 0)
        return false;

    TActiveBreakpoint breakpoint;
    breakpoint.className = request->className;
    breakpoint.line = request->line;
    breakpoint.codeIndex = place.codeIndex;
    breakpoint.classID = classID;
    breakpoint.methodID = methods.getReference (place.method).methodID;
    return SendAddBreakpointMessage (breakpoint);
}

bool CDebugComm::SendAddBreakpointMessage (const TActiveBreakpoint& record)
{
    if ((record.classID) == 0 || (record.methodID) == 0)
        return false;

    const CAutoCriticalSection lock (&m_debuggerLock, {}, 60000);
    COutboundMessage packet (COutboundMessage::headerSize + 32, JDWP::CommandSet::EventRequest,
                             JDWP::EventRequest::Set);
    packet.AppendByte (JDWP::EventKind::BREAKPOINT);
    packet.AppendByte (JDWP::SuspendPolicy::ALL);
    packet.AppendInt (1); // one modifier
    packet.AppendByte (JDWP::ModKind::LocationOnly);
    packet.AppendByte (JDWP::TypeTag::CLASS);
    packet.AppendID (record.classID, ReferenceTypeIDBytes());
    packet.AppendID (record.methodID, MethodIDBytes());
    packet.AppendLong (record.codeIndex);

    auto extraInfo = std::make_unique<TMessageLogExtraInfo>();
    extraInfo->classID = record.classID;
    extraInfo->methodID = record.methodID;
    extraInfo->codeIndex = record.codeIndex;

    if (! SendPacket (packet, ltAddBreakpoint, sendWaitMs, std::move (extraInfo)))
    {
        WriteLogLine ("SendAddBreakpointMessage: couldn't send request message");
        return false;
    }

    CInboundMessage reply;

    if (! WaitForReply (packet.GetMessageID(), reply, replyWaitMs) || reply.length <= 10)
    {
        WriteLogLine ("Failed to get confirmation reply for add-breakpoint request");
        return false;
    }

    if (reply.errorCode != JDWP::Error::NONE)
    {
        LogJDWPError (reply.errorCode, "Add-Breakpoint reply error");
        return false;
    }

    juce::int32 requestID = 0;

    if (! reply.ReadInt (requestID))
    {
        WriteLogLine ("Invalid length on confirmation reply for add-breakpoint request");
        return false;
    }

    auto* active = m_activeBreakpoints.add (new TActiveBreakpoint (record));
    active->requestID = requestID;
    WriteLogLine ("SendAddBreakpointMessage: success, reqID = " + juce::String (requestID) +
                  ", class = " + record.className + ", line # " + juce::String (record.line));
    return true;
}

void CDebugComm::ProcessRemoveBreakpointRequest (TBreakpointRequest* request)
{
    if (request == nullptr)
        return;

    const CAutoCriticalSection lock (&m_debuggerLock, {}, 60000);

    // A breakpoint cleared before its class was loaded must not be set when it loads.
    for (int i = m_deferredRequests.size(); --i >= 0;)
    {
        auto* deferred = dynamic_cast<TBreakpointRequest*> (m_deferredRequests.getUnchecked (i));

        if (deferred != nullptr && deferred != request && deferred->requestType == 0 && deferred->bAdd &&
            deferred->className == request->className && deferred->line == request->line)
            m_deferredRequests.remove (i);
    }

    TActiveBreakpoint* active = nullptr;

    for (auto* breakpoint : m_activeBreakpoints)
    {
        if (breakpoint != nullptr && breakpoint->className == request->className && breakpoint->line == request->line)
        {
            active = breakpoint;
            break;
        }
    }

    if (active == nullptr)
        return;

    if (active->requestID >= 0)
    {
        const CAutoCriticalSection nested (&m_debuggerLock, {}, 60000);
        COutboundMessage packet (16, JDWP::CommandSet::EventRequest, JDWP::EventRequest::Clear);
        packet.AppendByte (JDWP::EventKind::BREAKPOINT);
        packet.AppendInt (active->requestID);

        if (! SendPacket (packet, ltRemoveBreakpoint))
        {
            WriteLogLine ("SendMessage for remove breakpoint failed");
        }
        else
        {
            WriteLogLine ("Sent remove-breakpoint request, reqID " + juce::String (active->requestID));
            CInboundMessage reply;

            if (! WaitForReply (packet.GetMessageID(), reply, replyWaitMs) || reply.length <= 10)
                WriteLogLine ("SendRemoveBreakpointMessage: no reply");
            else if (reply.errorCode != JDWP::Error::NONE)
                LogJDWPError (reply.errorCode, "Send remove-breakpoint request");
            else
                WriteLogLine ("Received reply to remove-breakpoint request, no error");
        }
    }

    m_activeBreakpoints.removeObject (active);
}
