#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A loopback HTTP server that answers every request with one chosen fault, byte by byte on a raw
// socket, so a fault can be what no well-behaved server library would send: silence, a stall
// after the headers, a reset in the middle of the body, a trickle of one byte a second.
class FaultServer {
public:
    enum class Fault {
        NoAnswer,           // reads the request and says nothing
        StallAfterHeaders,  // headers promise a body that never comes
        ResetMidBody,       // half the promised body, then a TCP reset
        OneBytePerSecond,   // a valid answer, one byte a second
        RedirectToHttp,     // 302 to a plain http: address
        RedirectToFile,     // 302 to a file: address
        HugeBody,           // 200 with a 100 MB body
        InvalidJson,        // 200 with text that is not JSON
        DeepJson,           // 200 with arrays nested 100 000 deep
        WrongTypes,         // 200 with a valid object whose members have the wrong types
    };

    explicit FaultServer(Fault fault);
    ~FaultServer();
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    std::string Url(const std::string& path) const;
    // The request bodies received in full (what a collector got sent).
    std::vector<std::string> Bodies() const;
    int Requests() const { return requests.load(); }

private:
    void Accept();
    void Serve(int client);
    bool Send(int client, const std::string& bytes);
    static std::string Answer(Fault fault, const std::string& port);

    Fault fault;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> requests{0};
    std::thread acceptor;
    mutable std::mutex mutex;
    std::vector<std::thread> clients;
    std::vector<int> sockets;
    std::vector<std::string> bodies;
};
