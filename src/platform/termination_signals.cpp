// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/termination_signals.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace vantaro {
namespace {

// The handler may only do async-signal-safe work: it writes one byte to a socket the main
// thread watches.
int writeEnd = -1;
int readEnd = -1;
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int) {
    // write() may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    const char byte = 1;
    // The result can be ignored: when the buffer is full the byte is dropped, but the unread ones
    // already wake the reader.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0)
        return;
    writeEnd = ends[0];
    readEnd = ends[1];
    notifier_ = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        // Empties the non-blocking socket, so several signals that arrive close together can give
        // one received().
        while (::read(readEnd, bytes, sizeof bytes) > 0) {
        }
        emit received();
    });
    // Installed only now, when writeEnd is ready for the handler.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    if (!notifier_)
        return;
    // The default actions return before the sockets close, so the handler does not write to a
    // closed descriptor.
    for (const int number : kSignals)
        ::signal(number, SIG_DFL);
    ::close(writeEnd);
    ::close(readEnd);
    writeEnd = readEnd = -1;
}

}  // namespace vantaro
