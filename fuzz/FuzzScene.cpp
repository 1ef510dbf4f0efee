// Fuzzes the scene loader: the input is a scene file among the shipped content's scenes (so its
// includes find the content's parts, and its clips the build's sound files). A file that loads is
// built and played for a few seconds of game time, headless. A fault is a crash, a sanitizer
// report, a leak, a hang, or any exception but the loader's own refusal of the file or of a scene
// it asks for.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "FuzzFiles.h"
#include "app/Session.h"
#include "platform/core/SceneLoading.h"
#include "platform/data/SceneIssue.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSceneName = "FuzzInput";
constexpr int kFrames = 90;
constexpr double kFrameTime = 1.0 / 30;

// <folder>/content: build.json and every scene file and part folder of the shipped content,
// linked, beside <folder>/sounds, the build's sound files.
class FuzzContent {
public:
    FuzzContent() : folder_("heistline-fuzz-scene") {
        const fs::path source = HEISTLINE_CONTENT_DIR;
        fs::create_directories(scenes());
        fs::create_symlink(source / "build.json", content() / "build.json");
        fs::create_symlink(source / "sounds.json", content() / "sounds.json");
        for (const fs::directory_entry& entry : fs::directory_iterator(source / "scenes"))
            fs::create_symlink(entry.path(), scenes() / entry.path().filename());
        fs::create_directory_symlink(HEISTLINE_SOUNDS_DIR, folder_.path() / "sounds");
    }

    [[nodiscard]] fs::path content() const { return folder_.path() / "content"; }
    [[nodiscard]] fs::path scenes() const { return content() / "scenes"; }
    [[nodiscard]] fs::path input() const { return scenes() / (std::string(kSceneName) + ".json"); }

private:
    hl::fuzz::FuzzFolder folder_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzContent content;
    hl::fuzz::WriteInput(content.input(), data, size);

    hl::SessionOptions options;
    options.contentDir = content.content();
    options.memoryProfile = true;
    options.offline = true;
    options.frameTime = kFrameTime;
    hl::Session session(options);
    try {
        session.Start(kSceneName);
        for (int frame = 0; frame < kFrames; ++frame) session.Frame();
    } catch (const hl::SceneFileError&) {
        // The file, or one a scene of it loads, is refused with its issues: what a loader does.
    } catch (const hl::SceneLoadError&) {
        // It loads a scene the content does not have.
    }
    return 0;
}
