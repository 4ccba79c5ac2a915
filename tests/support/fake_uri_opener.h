// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QStringList>

#include "platform/uri_opener.h"

namespace vantaro {

// In-memory stand-in for tests: records the URIs.
class FakeUriOpener final : public UriOpener {
public:
    void open(const QString& uri) override { uris.append(uri); }
    QStringList uris;
};

}  // namespace vantaro
