/*
 * Answers HTTP requests on the loopback interface from answers set by the test. One thread accepts
 * connections and starts a further thread for each, which reads the head, records the request,
 * waits while its path is held, then picks and writes the answer. The lock guards the answers,
 * held paths, requests and stop flag shared by these threads and the test. The condition variable
 * announces new requests, releases and the stop.
 */
#include "StandInHttpServer.h"

namespace
{
/** Reads up to the blank line that ends the request head; empty when the peer went first. */
juce::String ReadHead (juce::StreamingSocket& socket)
{
    std::string head;
    char c;

    // The head is capped at 65536 bytes, and each byte may take up to 10 seconds to arrive before
    // the read gives up.
    while (head.size() < 65536 && head.find ("\r\n\r\n") == std::string::npos)
    {
        if (socket.waitUntilReady (true, 10000) != 1 || socket.read (&c, 1, true) != 1)
            return {};

        head += c;
    }

    return juce::String (head);
}
} // namespace

StandInHttpServer::StandInHttpServer()
{
    if (! listener.createListener (0, "127.0.0.1"))
        jassertfalse;

    // Started last, since the thread waits on the listener at once.
    acceptor = std::thread ([this] { Accept(); });
}

StandInHttpServer::~StandInHttpServer()
{
    {
        // The order matters: the flag is set under the lock so that no waiting thread misses it,
        // then waiters wake and the listener closes. The acceptor is joined before the
        // connections, because until then it may still add to that list.
        std::lock_guard<std::mutex> hold (lock);
        stopping = true;
        held.clear();
    }

    changed.notify_all();
    listener.close();
    acceptor.join();

    for (auto& connection : connections)
        connection.join();
}

juce::String StandInHttpServer::GetBaseAddress() const
{
    return "http://127.0.0.1:" + juce::String (listener.getBoundPort());
}

void StandInHttpServer::SetAnswer (const juce::String& path, Answer answer)
{
    std::lock_guard<std::mutex> hold (lock);
    // Replaces the whole queue, so answers added earlier for the path are dropped.
    answers[path] = { std::move (answer) };
}

void StandInHttpServer::AddAnswer (const juce::String& path, Answer answer)
{
    std::lock_guard<std::mutex> hold (lock);
    answers[path].push_back (std::move (answer));
}

void StandInHttpServer::Hold (const juce::String& path)
{
    std::lock_guard<std::mutex> hold (lock);
    held.addIfNotAlreadyThere (path);
}

void StandInHttpServer::Release (const juce::String& path)
{
    {
        std::lock_guard<std::mutex> hold (lock);
        held.removeString (path);
    }

    changed.notify_all();
}

std::vector<StandInHttpServer::Request> StandInHttpServer::GetRequests() const
{
    std::lock_guard<std::mutex> hold (lock);
    return requests;
}

int StandInHttpServer::CountRequests (const juce::String& path) const
{
    // Takes no lock itself: the caller must hold it, as the wait in WaitForRequests does when it
    // runs its condition.
    return (int) std::count_if (requests.begin(), requests.end(), [&path] (auto& r) { return r.path == path; });
}

bool StandInHttpServer::WaitForRequests (const juce::String& path, int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> hold (lock);
    return changed.wait_for (hold, std::chrono::milliseconds (timeoutMs),
                             [&] { return CountRequests (path) >= count; });
}

void StandInHttpServer::Accept()
{
    // Each connection is served on a thread of its own, so that a held answer holds nothing else.
    while (auto* socket = listener.waitForNextConnection())
    {
        std::unique_ptr<juce::StreamingSocket> owned (socket);
        std::lock_guard<std::mutex> hold (lock);

        if (stopping)
            break;

        // The raw pointer carries the socket into the thread, where Serve takes ownership again
        // and closes it on return.
        connections.emplace_back ([this, s = owned.release()] { Serve (std::unique_ptr<juce::StreamingSocket> (s)); });
    }
}

void StandInHttpServer::Serve (std::unique_ptr<juce::StreamingSocket> socket)
{
    auto lines = juce::StringArray::fromLines (ReadHead (*socket));

    // An incomplete head gives no lines; such a connection is neither recorded nor answered.
    if (lines.isEmpty())
        return;

    Request request;
    // From "GET /a?x=1 HTTP/1.1" come the method "GET", the target "/a?x=1" and the path "/a".
    auto words = juce::StringArray::fromTokens (lines[0], " ", {});
    request.method = words[0];
    request.target = words[1];
    request.path = request.target.upToFirstOccurrenceOf ("?", false, false);

    for (int i = 1; i < lines.size(); ++i)
        if (lines[i].contains (":"))
            request.headers.set (lines[i].upToFirstOccurrenceOf (":", false, false).trim().toLowerCase(),
                                 lines[i].fromFirstOccurrenceOf (":", false, false).trim());

    Answer answer{ 404, "{}" };

    {
        std::unique_lock<std::mutex> hold (lock);
        // Recorded and announced before the wait, so a test can see that a held request has
        // arrived. The answer is looked up after the wait, so one set during the hold is used.
        requests.push_back (request);
        changed.notify_all();
        changed.wait (hold, [&] { return stopping || ! held.contains (request.path); });

        if (stopping)
            return;

        auto found = answers.find (request.path);

        if (found != answers.end() && ! found->second.empty())
        {
            answer = found->second.front();

            // The last answer stays in the queue: with A and B queued, three requests get A, B and
            // B.
            if (found->second.size() > 1)
                found->second.pop_front();
        }
    }

    // Content-Length counts bytes, so the body is turned into UTF-8 before it is measured; "é"
    // counts as 2.
    const auto body = answer.body.toStdString();
    juce::String head;
    head << "HTTP/1.1 " << answer.status << (answer.status == 200 ? " OK" : " Error") << "\r\n"
         << "Content-Type: " << answer.contentType << "\r\n"
         << "Content-Length: " << (int) body.size() << "\r\n"
         << "Connection: close\r\n\r\n";
    const auto whole = head.toStdString() + body;
    socket->write (whole.data(), (int) whole.size());
}
