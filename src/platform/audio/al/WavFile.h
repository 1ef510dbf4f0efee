// 16-bit PCM wave files: the generated clips read in, the mix of a run written out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hl {

struct WavData {
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;  // interleaved

    [[nodiscard]] double seconds() const {
        return rate && channels ? static_cast<double>(samples.size()) / channels / rate : 0;
    }
};

// A sound file's bytes; null with the reason in `error` when it cannot be opened.
[[nodiscard]] std::optional<std::vector<unsigned char>> ReadSoundBytes(
    const std::filesystem::path& file, std::string& error);

// Null with the reason in `error` when the file is missing or not 16-bit PCM.
[[nodiscard]] std::optional<WavData> ReadWav(const std::filesystem::path& file, std::string& error);
[[nodiscard]] bool WriteWav(const std::filesystem::path& file, const WavData& data);

}  // namespace hl
