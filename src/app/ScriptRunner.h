// `heistline run SCRIPT.json`: a scripted session. The script names the start scene, a profile
// preset, the frame time and the seed, then steps (actions at given times or after conditions)
// and expectations; the first failed expectation ends the run with a message and a non-zero
// status. The format is documented in docs/scripts-and-trace.md.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>

#include "app/View.h"

namespace hl {

struct ScriptRunOptions {
    std::filesystem::path contentDir;
    std::optional<std::filesystem::path> traceFile;
    // Makes the view that screenshots and picture checks draw in; without one, a script that
    // takes pictures fails. The program passes the offscreen view's, so the game library itself
    // never links GL.
    OffscreenViewFactory viewFactory;
    // Where screenshots are saved and the images that checks compare with are found.
    std::filesystem::path picturesDir = ".";
};

// 0 when every expectation held; 1 when one failed or the script is broken (message on `err`).
int RunScript(const std::filesystem::path& script, const ScriptRunOptions& options,
              std::ostream& out, std::ostream& err);

}  // namespace hl
