// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QString>

namespace vantaro {

// Hands a URI to the user's default handler for its scheme.
class UriOpener {
public:
    virtual ~UriOpener() = default;
    // Returns once the handler is started; a URI nobody handles does nothing.
    virtual void open(const QString& uri) = 0;
};

// GIO's default handler lookup (mimeapps.list, x-scheme-handler/<scheme>).
class GioUriOpener final : public UriOpener {
public:
    void open(const QString& uri) override;
};

}  // namespace vantaro
