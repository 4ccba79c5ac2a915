// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "e2e/x_request_gate.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vantaro::e2e {

namespace {

// Display N listens on TCP port 6000 + N.
constexpr int kFirstX11Port = 6000;

// Relays one X client to a display server and runs a callback just before a chosen occurrence of
// an extension request goes through. The constructor looks up the extension's major opcode, opens
// a loopback port and starts a thread in serve(), which connects the client to the server's Unix
// socket. Server bytes pass unparsed, while client bytes are cut into whole requests so that they
// can be counted. The destructor wakes the thread through a pipe and joins it before closing the
// descriptors. sendAll() loops because send() may take only part of the data, and reports a closed
// peer as false instead of raising SIGPIPE.
bool sendAll(int socket, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= std::size_t(sent);
    }
    return true;
}

// Takes the most significant byte first, so the bytes 1, 2 give 258 in big-endian order and 513 in
// little-endian. The caller makes sure that `at + size` lies within `bytes`.
std::uint32_t number(const std::string& bytes, std::size_t at, int size, bool bigEndian) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        const auto byte = std::uint8_t(bytes[at + std::size_t(bigEndian ? i : size - 1 - i)]);
        value = value << 8 | byte;
    }
    return value;
}

// Rounds up to a multiple of 4, as X pads its fields: 5 becomes 8, 8 stays 8.
std::size_t padded(std::uint32_t size) {
    return (size + 3) / 4 * 4;
}

}  // namespace

XRequestGate::XRequestGate(const QString& display, Request request,
                           std::function<void()> beforeRequest)
    : request_(request), beforeRequest_(std::move(beforeRequest)) {
    xcb_connection_t* c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    xcb_query_extension_reply_t* extension = xcb_query_extension_reply(
        c, xcb_query_extension(c, std::uint16_t(std::strlen(request.extension)), request.extension),
        nullptr);
    if (extension && extension->present)
        majorOpcode_ = extension->major_opcode;
    std::free(extension);
    xcb_disconnect(c);

    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so the kernel picks a free one, which getsockname() then reads back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Extension opcodes start at 128, so 0 can stand for an extension that isn't there. The pipe
    // comes last in the chain, which leaves only the listener to close on failure.
    if (majorOpcode_ == 0 || listener < 0 ||
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ntohs(address.sin_port) <= kFirstX11Port || ::pipe2(wake_, O_CLOEXEC) != 0) {
        if (listener >= 0)
            ::close(listener);
        return;
    }
    listener_ = listener;
    // Clients add 6000 to the display number, so port 45123 is announced as display 39123.
    display_ = QStringLiteral("127.0.0.1:%1").arg(ntohs(address.sin_port) - kFirstX11Port);
    // The thread starts last, once the members it reads are set. A display of `:5.0` gives server
    // number 5.
    thread_ =
        std::thread([this, server = display.mid(1).section('.', 0, 0).toInt()] { serve(server); });
}

XRequestGate::~XRequestGate() {
    if (!isUp())
        return;
    const char stop = 0;
    // The byte is never read, so the pipe stays readable and whichever poll() comes next sees it.
    // A callback in progress has to return before the join can complete.
    [[maybe_unused]] const ssize_t written = ::write(wake_[1], &stop, 1);
    thread_.join();
    ::close(wake_[0]);
    ::close(wake_[1]);
    ::close(listener_);
}

// Serves a single client, then ends when either side closes or the destructor calls.
void XRequestGate::serve(int serverNumber) {
    pollfd waiting[] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(waiting, 2, -1) <= 0 || waiting[1].revents)
        return;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%d", serverNumber);
    if (client >= 0 && server >= 0 &&
        ::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        std::string pending;  // from the client, not yet passed on: at most a part of a request
        bool setUp = false;   // the connection setup has gone through
        bool bigEndian = false;
        int seen = 0;
        char buffer[65536];
        for (;;) {
            pollfd ends[] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (::poll(ends, 3, -1) <= 0 || ends[2].revents)
                break;
            if (ends[1].revents) {
                const ssize_t got = ::recv(server, buffer, sizeof buffer, 0);
                if (got <= 0 || !sendAll(client, buffer, std::size_t(got)))
                    break;
            }
            if (!ends[0].revents)
                continue;
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            pending.append(buffer, std::size_t(got));
            bool open = true;
            // One read may bring several requests or end in the middle of one; the rest waits in
            // `pending` for more bytes.
            for (;;) {
                std::size_t size = 0;
                if (!setUp && pending.size() >= 12) {
                    // The byte order is the client's, named by the first byte of its setup.
                    bigEndian = pending[0] == 'B';
                    // The setup is a 12-byte header followed by two padded fields: lengths of 18
                    // and 16 make 12 + 20 + 16 = 48 bytes.
                    size = 12 + padded(number(pending, 6, 2, bigEndian)) +
                           padded(number(pending, 8, 2, bigEndian));
                } else if (setUp && pending.size() >= 4) {
                    // A length of 0 means a big request, whose length follows in 32 bits.
                    size = 4 * std::size_t(number(pending, 2, 2, bigEndian));
                    // With fewer than 8 bytes at hand the size stays 0, which the check below
                    // treats as incomplete.
                    if (size == 0 && pending.size() >= 8)
                        size = 4 * std::size_t(number(pending, 4, 4, bigEndian));
                }
                if (size == 0 || pending.size() < size)
                    break;
                // `seen` grows only when both opcodes match, so occurrences count from 1 and the
                // callback runs at most once. It runs on this thread while the request is held
                // back: earlier requests have been sent on, this one and those after it have not.
                if (setUp && std::uint8_t(pending[0]) == majorOpcode_ &&
                    std::uint8_t(pending[1]) == request_.minorOpcode &&
                    ++seen == request_.occurrence) {
                    beforeRequest_();
                    ran_ = true;
                }
                open = sendAll(server, pending.data(), size);
                pending.erase(0, size);
                // The first complete message is the setup; everything after it is parsed as
                // requests.
                setUp = true;
                if (!open)
                    break;
            }
            if (!open)
                break;
        }
    }
    if (client >= 0)
        ::close(client);
    if (server >= 0)
        ::close(server);
}

}  // namespace vantaro::e2e
