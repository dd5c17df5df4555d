#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

// A listening socket on 127.0.0.1 at a port the system picks; the port is written to `port`.
inline int ListenOnLoopback(int backlog, int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(fd, backlog);
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
    return fd;
}

// Accepts connections on 127.0.0.1 and resets each one at once, as a peer that drops the line.
class ResettingListener {
public:
    ResettingListener() {
        fd = ListenOnLoopback(4, port);
        thread = std::thread([this] {
            for (;;) {
                const int c = accept(fd, nullptr, nullptr);
                if (c < 0) return;
                linger reset{1, 0};
                setsockopt(c, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                close(c);
            }
        });
    }
    ~ResettingListener() {
        shutdown(fd, SHUT_RDWR);
        close(fd);
        thread.join();
    }
    ResettingListener(const ResettingListener&) = delete;
    ResettingListener& operator=(const ResettingListener&) = delete;
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    int port = 0;

private:
    int fd = -1;
    std::thread thread;
};
