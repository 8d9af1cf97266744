#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

/**
    A plain-HTTP server on 127.0.0.1 at a free port that stands in for the store in tests. It
    serves a canned answer per path (the query is not part of the path), records every request,
    and can hold the answers of a path until the test releases them. One connection per request.
*/
class StandInHttpServer
{
public:
    struct Request
    {
        juce::String method;
        juce::String target; // the path with its query
        juce::String path;
        juce::StringPairArray headers; // names in lower case
    };

    struct Answer
    {
        int status = 200;
        juce::String body;
        juce::String contentType = "application/json";
    };

    StandInHttpServer();
    ~StandInHttpServer();

    /** "http://127.0.0.1:<port>", the base address to hand to the client. */
    juce::String GetBaseAddress() const;

    /** The answer for every request of a path; a path without one answers 404. */
    void SetAnswer (const juce::String& path, Answer answer);

    /** Queues a further answer for the path: each request takes the oldest, and the last one
        answers every request after it. */
    void AddAnswer (const juce::String& path, Answer answer);

    /** Holds the answers of a path (before the status line) until Release. */
    void Hold (const juce::String& path);
    void Release (const juce::String& path);

    /** The requests received so far, in arrival order (a held request is recorded on arrival). */
    std::vector<Request> GetRequests() const;

    /** Waits until `count` requests for the path have arrived; false after timeoutMs. */
    bool WaitForRequests (const juce::String& path, int count, int timeoutMs = 10000) const;

private:
    void Accept();
    void Serve (std::unique_ptr<juce::StreamingSocket> socket);
    int CountRequests (const juce::String& path) const;

    juce::StreamingSocket listener;
    std::thread acceptor;
    std::vector<std::thread> connections;

    mutable std::mutex lock;
    mutable std::condition_variable changed;
    std::map<juce::String, std::deque<Answer>> answers;
    juce::StringArray held;
    std::vector<Request> requests;
    bool stopping = false;
};
