#pragma once

#include <optional>

namespace vantaro {

// `vantaro --render-preview FILE.png [--size WxH]`: writes the trail preview, drawn with the
// user's stored settings, to a PNG (348 x 110 by default) without needing a display.
// Returns the process exit code when the arguments ask for it, none otherwise. Call it before
// any application object exists.
std::optional<int> runRenderPreviewCommand(int argc, char** argv);

}  // namespace vantaro
