// Through stb's single-file Vorbis decoder, from the file's bytes in memory.
#include "platform/audio/al/OggFile.h"

#include <cstdlib>
#include <vector>

#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>

namespace hl {

std::optional<WavData> ReadOgg(const std::filesystem::path& file, std::string& error) {
    const std::optional<std::vector<unsigned char>> read = ReadSoundBytes(file, error);
    if (!read) return std::nullopt;
    const std::vector<unsigned char>& bytes = *read;
    int channels = 0, rate = 0;
    short* samples = nullptr;
    const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()),
                                                &channels, &rate, &samples);
    // The decoder allocates `samples` and leaves it to the caller, so both ways out free it;
    // freeing null does nothing.
    if (frames < 0 || !samples || channels <= 0 || rate <= 0) {
        std::free(samples);
        error = file.string() + ": not an Ogg Vorbis file that decodes";
        return std::nullopt;
    }
    WavData data{rate, channels, {}};
    // `frames` counts per channel: 1000 stereo frames are 2000 samples.
    data.samples.assign(samples, samples + static_cast<std::size_t>(frames) * channels);
    std::free(samples);
    return data;
}

// Chooses the decoder by the file's extension alone, not its content. The comparison is exact, so
// a name ending in ".OGG" goes to the wave reader.
std::optional<WavData> ReadClip(const std::filesystem::path& file, std::string& error) {
    return file.extension() == ".ogg" ? ReadOgg(file, error) : ReadWav(file, error);
}

}  // namespace hl
