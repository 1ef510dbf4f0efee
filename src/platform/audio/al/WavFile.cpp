/*
 * Reads and writes 16-bit PCM wave files. ReadWav loads the whole file through ReadSoundBytes and
 * walks its chunks until it has the samples; WriteWav builds the file in memory and writes it in
 * one go.
 */
#include "platform/audio/al/WavFile.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/data/LittleEndian.h"

namespace hl {
namespace {

// Lowest byte first, whatever the machine's own order: 0x01020304 becomes 04 03 02 01.
void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

void Put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

}  // namespace

std::optional<std::vector<unsigned char>> ReadSoundBytes(const std::filesystem::path& file,
                                                         std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be opened";
        return std::nullopt;
    }
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
}

std::optional<WavData> ReadWav(const std::filesystem::path& file, std::string& error) {
    const std::optional<std::vector<unsigned char>> read = ReadSoundBytes(file, error);
    if (!read) return std::nullopt;
    const std::vector<unsigned char>& bytes = *read;
    // The first 12 bytes are "RIFF", a size that is not checked, and "WAVE".
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = file.string() + ": not a RIFF wave file";
        return std::nullopt;
    }
    WavData data;
    bool format = false;
    // Each chunk starts with a four-byte name and a four-byte size, so fewer than 8 bytes left end
    // the walk. Unknown chunks are stepped over.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const unsigned char* chunk = bytes.data() + at;
        const std::uint32_t size = ReadLe32(chunk + 4);
        if (at + 8 + size > bytes.size()) break;
        // The 16 bytes asked for cover the fields read below, the last of them at chunk + 22.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            const std::uint16_t tag = ReadLe16(chunk + 8);
            const std::uint16_t bits = ReadLe16(chunk + 22);
            // Tag 0xfffe (extensible) carries PCM too.
            if ((tag != 1 && tag != 0xfffe) || bits != 16) {
                error = file.string() + ": expected 16-bit PCM";
                return std::nullopt;
            }
            data.channels = ReadLe16(chunk + 10);
            data.rate = static_cast<int>(ReadLe32(chunk + 12));
            format = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && format) {
            // An odd last byte is dropped: 5 bytes give 2 samples.
            data.samples.resize(size / 2);
            for (std::size_t i = 0; i < data.samples.size(); ++i)
                data.samples[i] = static_cast<std::int16_t>(ReadLe16(chunk + 8 + 2 * i));
            if (data.channels < 1 || data.rate < 1) break;
            return data;
        }
        // Chunks are padded to an even length, which their size leaves out: size 5 moves on by 8 +
        // 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    error = file.string() + ": no sound data in the file";
    return std::nullopt;
}

bool WriteWav(const std::filesystem::path& file, const WavData& data) {
    const auto bytes = static_cast<std::uint32_t>(data.samples.size() * 2);
    std::string out;
    out.reserve(44 + bytes);
    out += "RIFF";
    // The header is 44 bytes, and this size leaves out the first 8. 1000 stereo frames are 4000
    // bytes of samples, so 4036 goes here.
    Put32(out, 36 + bytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, static_cast<std::uint16_t>(data.channels));
    Put32(out, static_cast<std::uint32_t>(data.rate));
    // Bytes per second, then bytes per frame: 176400 and 4 for stereo at 44100 Hz.
    Put32(out, static_cast<std::uint32_t>(data.rate * data.channels * 2));
    Put16(out, static_cast<std::uint16_t>(data.channels * 2));
    Put16(out, 16);
    out += "data";
    Put32(out, bytes);
    for (std::int16_t s : data.samples) Put16(out, static_cast<std::uint16_t>(s));
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(stream);
}

}  // namespace hl
