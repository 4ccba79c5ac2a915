// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vantaro {

// `vantaro --render-preview FILE.png [--size WxH]`: writes the trail preview, drawn with the
// user's stored settings, to a PNG (348 x 110 by default) without needing a display.
// `size` is the --size value when one was given; `otherArguments` are any further options or
// arguments on the command line (each one a mistake). Returns the process exit code. Call it
// before any application object exists.
int runRenderPreviewCommand(const QString& file, const std::optional<QString>& size,
                            const QStringList& otherArguments, int argc, char** argv);

}  // namespace vantaro
