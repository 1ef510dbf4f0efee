// The sound files of a content folder: where they are, and the lengths of the clips a scene
// declares, read from the files' headers. A clip's file is <sounds>/<name>.wav, or, where there
// is none (the page's smaller sound files), <sounds>/<name>.ogg.
//
// The rule for where they are: the folder `sounds` beside the content folder (an installed or
// packaged game: share/heistline/content and share/heistline/sounds), else, for the content the
// program was built from, the build's sounds folder. Other content folders (tests' fixtures) have
// none. A folder counts when it holds the generator's sounds.json.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/Assets.h"
#include "platform/data/SceneIssue.h"

namespace hl {

[[nodiscard]] std::optional<std::filesystem::path> SoundsOf(
    const std::filesystem::path& contentDir);

// Seconds of sound in a 16-bit PCM wave file, from its header; null with the reason in `error`
// when the file is missing or not such a file.
[[nodiscard]] std::optional<double> WavSeconds(const std::filesystem::path& file,
                                               std::string& error);

// Seconds of sound in an Ogg Vorbis file: the last page's granule position (sample frames) over
// the rate of its identification header; null with the reason when it is not such a file.
[[nodiscard]] std::optional<double> OggSeconds(const std::filesystem::path& file,
                                               std::string& error);

// The file of a clip in a sounds folder: <name>.wav, else <name>.ogg when only that exists.
[[nodiscard]] std::filesystem::path ClipFile(const std::filesystem::path& sounds,
                                             const std::string& clip);

// Gives every clip the length of its file (ClipFile). A clip without a file keeps the
// length its scene declares; a clip with neither (no sounds folder, or no file in it, and no
// declared length) is an issue of `sceneFile`, as is a file that cannot be read.
void ReadClipLengths(std::vector<AudioClip>& clips,
                     const std::optional<std::filesystem::path>& sounds,
                     const std::string& sceneFile, std::vector<SceneIssue>& issues);

// The clips of a scene that the sounds folder has no file for: nothing makes them.
void FindClipsWithoutFiles(const std::vector<AudioClip>& clips, const std::filesystem::path& sounds,
                           const std::string& sceneFile, std::vector<SceneIssue>& issues);

}  // namespace hl
