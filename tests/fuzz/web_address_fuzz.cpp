// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// Differential: an address that both our parser and QUrl (strict mode) accept must mean the same
// to both: scheme, host, port and path. Hosts QUrl rewrites on purpose (IPv6 literals,
// percent escapes, anything QUrl reads as an IPv4 address, which it accepts in other spellings
// such as "1278080", "0x7f.1" or "+27.0.0.1") are left to the unit tests.
#include <QUrl>
#include <cstdint>
#include <string>

#include "updates/web_address.h"

using vantaro::WebAddress;

namespace {

int portOf(const WebAddress& address) {
    const std::string& authority = address.authority;
    const std::size_t hostEnd = authority.rfind(address.host);
    const std::size_t colon = hostEnd + address.host.size();
    if (colon >= authority.size() || authority[colon] != ':' || colon + 1 == authority.size())
        return -1;
    return std::stoi(authority.substr(colon + 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto ours = WebAddress::parse(text);
    if (!ours)
        return 0;
    const QUrl theirs(QString::fromStdString(text), QUrl::StrictMode);
    if (!theirs.isValid())
        return 0;
    const std::string& host = ours->host;
    const std::string theirHost = theirs.host(QUrl::FullyEncoded).toStdString();
    if (host.empty() || host.find_first_of("[%") != std::string::npos ||
        theirHost.find_first_not_of("0123456789.") == std::string::npos)
        return 0;
    if (theirs.scheme().toLower().toStdString() != ours->scheme)
        __builtin_trap();
    if (theirs.host(QUrl::FullyEncoded).toLower() != QString::fromStdString(host).toLower())
        __builtin_trap();
    if (theirs.port() != portOf(*ours))
        __builtin_trap();
    if (QUrl::fromPercentEncoding(theirs.path(QUrl::FullyEncoded).toUtf8()) !=
        QUrl::fromPercentEncoding(QByteArray::fromStdString(ours->path)))
        __builtin_trap();
    return 0;
}
