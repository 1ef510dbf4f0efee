// Ogg Vorbis files (the page's smaller sound files) decoded to the samples the mixer plays.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/audio/al/WavFile.h"

namespace hl {

// Null with the reason in `error` when the file is missing or not Ogg Vorbis.
[[nodiscard]] std::optional<WavData> ReadOgg(const std::filesystem::path& file, std::string& error);

// A clip's samples from its file (ClipFile: the wave file, else the Ogg Vorbis one).
[[nodiscard]] std::optional<WavData> ReadClip(const std::filesystem::path& file,
                                              std::string& error);

}  // namespace hl
