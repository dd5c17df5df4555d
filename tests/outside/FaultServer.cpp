/*
 * Serves one deliberately bad HTTP reply per connection, the kind being chosen at construction. An
 * acceptor thread hands each connection to a thread of its own, which reads the request, keeps its
 * body, sends the faulty answer and closes the socket. The mutex guards the lists of sockets,
 * threads and bodies; the atomic stopping flag ends the polling loops. Destruction ends the
 * acceptor first, so no client thread can appear while the others are being joined.
 */
#include "FaultServer.h"

#include <arpa/inet.h>
#include <poll.h>

#include <chrono>
#include <cstring>

namespace {

// The headers argument is pasted in directly before Content-Length, so it must be empty or end in
// \r\n.
std::string Response(int status, const std::string& reason, const std::string& headers,
                     const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n" + headers +
           "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

}  // namespace

FaultServer::FaultServer(Fault f) : fault(f) {
    // Close-on-exec keeps a game process spawned by a test from inheriting the socket and holding
    // the port open.
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname reads the choice back for Url and the
    // redirect answer.
    address.sin_port = 0;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 16);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    // Started last, because the new thread uses the listener at once and the connection threads
    // read port.
    acceptor = std::thread([this] { Accept(); });
}

FaultServer::~FaultServer() {
    // The flag goes up before the shutdown, so a woken acceptor finds it set and leaves its loop.
    // The listener is closed only after the join, when no thread polls that descriptor any more.
    stopping = true;
    ::shutdown(listener, SHUT_RDWR);
    acceptor.join();
    ::close(listener);
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Wakes threads blocked in send or recv. Connections already finished stand as -1, for
        // which shutdown merely returns an error.
        for (int s : sockets) ::shutdown(s, SHUT_RDWR);
        // Moved out so that the joins happen without the lock: Serve takes the same mutex before
        // it ends, and joining while holding it would deadlock.
        threads.swap(clients);
    }
    for (auto& t : threads) t.join();
}

std::string FaultServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

std::vector<std::string> FaultServer::Bodies() const {
    std::lock_guard<std::mutex> lock(mutex);
    return bodies;
}

void FaultServer::Accept() {
    while (!stopping) {
        pollfd p{listener, POLLIN, 0};
        // The 50 ms timeout brings the loop back to look at stopping even when nobody connects.
        if (::poll(&p, 1, 50) <= 0) continue;
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // Held across both insertions, so a connection that finishes at once still finds its
        // socket in the list when it comes to clear it.
        std::lock_guard<std::mutex> lock(mutex);
        sockets.push_back(client);
        clients.emplace_back([this, client] { Serve(client); });
    }
}

// send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a peer that hung up
// into an error return; without it SIGPIPE would end the test process. False means that the peer
// is gone or the server is stopping.
bool FaultServer::Send(int client, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size() && !stopping) {
        const ssize_t n = ::send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return sent == bytes.size();
}

void FaultServer::Serve(int client) {
    // The request: headers, then as much body as Content-Length says.
    std::string request;
    char buffer[4096];
    size_t headerEnd = std::string::npos;
    size_t wanted = 0;
    while (!stopping) {
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
        if (headerEnd == std::string::npos) {
            headerEnd = request.find("\r\n\r\n");
            // Without this continue, npos + 4 would wrap round to 3 and the size check below would
            // end the read too early. The search covers the whole request each time, so a blank
            // line split between two reads is still found.
            if (headerEnd == std::string::npos) continue;
            std::string lower = request.substr(0, headerEnd);
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // Header names ignore case, hence the lowered copy. The 15 skips "content-length:"
            // itself, and strtoul skips the blank after it. With no such header, wanted stays 0
            // and the request ends at the blank line.
            const size_t at = lower.find("content-length:");
            if (at != std::string::npos)
                wanted = std::strtoul(lower.c_str() + at + 15, nullptr, 10);
        }
        if (request.size() >= headerEnd + 4 + wanted) break;
    }
    ++requests;
    if (headerEnd != std::string::npos && wanted > 0) {
        std::lock_guard<std::mutex> lock(mutex);
        bodies.push_back(request.substr(headerEnd + 4, wanted));
    }

    // Keeps the connection open and silent, in 20 ms naps so that the destructor's join is not
    // held up.
    const auto waitForStop = [this] {
        while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    switch (fault) {
        case Fault::NoAnswer:
            waitForStop();
            break;
        case Fault::StallAfterHeaders:
            Send(client,
                 "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                 "Content-Length: 1000\r\n\r\n");
            waitForStop();
            break;
        case Fault::ResetMidBody: {
            Send(client,
                 "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                 "Content-Length: 1000\r\n\r\n{\"Is_One_Shot_Obstacle\": tr");
            // This only marks the socket: with a linger time of 0, the reset goes out at the close
            // that ends Serve.
            linger reset{1, 0};  // close with a reset, not a clean end
            ::setsockopt(client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            break;
        }
        case Fault::OneBytePerSecond: {
            // The trickled text is the complete WrongTypes answer, so slowness is what sets this
            // fault apart. Each byte is followed by 50 naps of 20 ms, one second in all, cut short
            // when the server stops.
            const std::string answer = Answer(Fault::WrongTypes, std::to_string(port));
            for (char c : answer) {
                if (!Send(client, std::string(1, c))) break;
                for (int i = 0; i < 50 && !stopping; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                if (stopping) break;
            }
            break;
        }
        case Fault::HugeBody: {
            const size_t total = 100u * 1024 * 1024;
            if (!Send(client,
                      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                      "Content-Length: " +
                          std::to_string(total) + "\r\n\r\n"))
                break;
            // 1600 chunks of 64 KiB make up exactly the 104857600 bytes promised. Only the first
            // begins with a bracket; the rest is blanks, so the text stays a legal start of a JSON
            // array up to its end.
            std::string chunk(64 * 1024, ' ');
            chunk.front() = '[';
            for (size_t sent = 0; sent < total && Send(client, chunk); sent += chunk.size()) {
                chunk.front() = ' ';
            }
            break;
        }
        default:
            Send(client, Answer(fault, std::to_string(port)));
            break;
    }
    {
        // The entry is cleared before the close, since the system may hand the same number to a
        // new descriptor, which the destructor would then shut down by mistake.
        std::lock_guard<std::mutex> lock(mutex);
        for (auto& s : sockets)
            if (s == client) s = -1;
    }
    ::close(client);
}

std::string FaultServer::Answer(Fault fault, const std::string& port) {
    switch (fault) {
        // The target is this same server, so a client that follows the redirect gets another one.
        case Fault::RedirectToHttp:
            return Response(302, "Found", "Location: http://127.0.0.1:" + port + "/elsewhere\r\n",
                            "");
        case Fault::RedirectToFile:
            return Response(302, "Found", "Location: file:///etc/passwd\r\n", "");
        case Fault::InvalidJson:
            return Response(200, "OK", "Content-Type: application/json\r\n",
                            "{\"Is_One_Shot_Obstacle\": true, oops");
        // The brackets balance, so this is well-formed JSON and only its depth is unusual.
        case Fault::DeepJson:
            return Response(200, "OK", "Content-Type: application/json\r\n",
                            std::string(100000, '[') + std::string(100000, ']'));
        default:
            // Wrong types: every remote setting, and a geolocation answer's members, as the kind
            // of value the game does not take for it.
            return Response(200, "OK", "Content-Type: application/json\r\n",
                            R"({"Is_One_Shot_Obstacle":"yes","AOA_SwitchApps_Seconds":"ten",)"
                            R"("AOA_FirstOpen":[1],"isShowAdsInLv1_2":{"x":1},)"
                            R"("regionName":{"name":"x"},"countryCode":[1,2]})");
    }
}
