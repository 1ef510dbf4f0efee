/*
 * Locates the folder that holds a game's sound files and works out clip lengths from the files
 * themselves. SoundsOf picks the folder; ReadClipLengths and FindClipsWithoutFiles then turn each
 * clip's name into a path through ClipFile. For a file that exists, the extension chooses between
 * a walk over WAV chunks and a look at the first and last Ogg pages. Both readers return seconds,
 * or null with a reason that ReadClipLengths turns into a scene issue, so one bad clip does not
 * stop the rest. No state is kept between calls, and the filesystem queries take an error_code, so
 * a failed existence check counts as absent.
 */
#include "platform/data/SoundFiles.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/data/LittleEndian.h"

namespace hl {
namespace {

bool HasSounds(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::is_regular_file(dir / "sounds.json", ec);
}

// Compares what the paths lead to rather than their text, so a relative path or a symbolic link to
// the same folder matches. A missing folder gives false.
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

// The hl:: is required: inside this unnamed namespace a bare ClipFile would find only this
// overload, which hides the one taking a string.
std::filesystem::path ClipFile(const std::filesystem::path& sounds, const AudioClip& clip) {
    return hl::ClipFile(sounds, clip.name);
}

std::optional<double> ClipSeconds(const std::filesystem::path& file, std::string& error) {
    return file.extension() == ".ogg" ? OggSeconds(file, error) : WavSeconds(file, error);
}

}  // namespace

// The .wav wins when both files exist. With neither, the .wav path is still returned, so callers
// must test for existence themselves. The extension is appended, not replaced, so "door.open"
// becomes "door.open.wav".
std::filesystem::path ClipFile(const std::filesystem::path& sounds, const std::string& clip) {
    std::filesystem::path wav = sounds / (clip + ".wav");
    std::error_code ec;
    if (std::filesystem::exists(wav, ec)) return wav;
    std::filesystem::path ogg = sounds / (clip + ".ogg");
    return std::filesystem::exists(ogg, ec) ? ogg : wav;
}

std::optional<std::filesystem::path> SoundsOf(const std::filesystem::path& contentDir) {
    std::error_code ec;
    // Without this step a relative "content" would have an empty parent. From inside
    // /game/content, "." becomes "/game/content/", which the next line handles.
    std::filesystem::path content = std::filesystem::absolute(contentDir, ec).lexically_normal();
    // A trailing slash leaves the last component empty, and parent_path would then only drop the
    // slash: "/game/content/" would lead to "/game/content/sounds" instead of "/game/sounds".
    if (content.filename().empty()) content = content.parent_path();  // "content/"
    const std::filesystem::path beside = content.parent_path() / "sounds";
    if (HasSounds(beside)) return beside;
#ifdef HEISTLINE_SOUNDS_DIR
    if (SameFolder(contentDir, HEISTLINE_CONTENT_DIR) && HasSounds(HEISTLINE_SOUNDS_DIR))
        return std::filesystem::path(HEISTLINE_SOUNDS_DIR);
#endif
    return std::nullopt;
}

std::optional<double> WavSeconds(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be opened";
        return std::nullopt;
    }
    // The four bytes between the two tags are a size field, which is read but not checked.
    std::array<unsigned char, 12> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size()) ||
        std::memcmp(head.data(), "RIFF", 4) != 0 || std::memcmp(head.data() + 8, "WAVE", 4) != 0) {
        error = file.string() + ": not a RIFF wave file";
        return std::nullopt;
    }
    std::uint32_t byteRate = 0;
    int bits = 0;
    int format = 0;
    std::array<unsigned char, 8> chunk{};
    // Each chunk starts with a four-byte tag and a four-byte little-endian size of its body. The
    // walk stops at the data chunk, so the samples are never read.
    while (in.read(reinterpret_cast<char*>(chunk.data()), chunk.size())) {
        const std::uint32_t size = ReadLe32(chunk.data() + 4);
        if (std::memcmp(chunk.data(), "fmt ", 4) == 0) {
            std::array<unsigned char, 16> fmt{};
            if (size < fmt.size() || !in.read(reinterpret_cast<char*>(fmt.data()), fmt.size()))
                break;
            format = ReadLe16(fmt.data());
            byteRate = ReadLe32(fmt.data() + 8);
            bits = ReadLe16(fmt.data() + 14);
            // Skips whatever follows the 16 bytes just read, plus the padding byte that RIFF puts
            // after a body of odd size. A size of 18 moves on by 2, and so does 17: one byte left
            // and one of padding.
            in.seekg(static_cast<std::streamoff>(size - fmt.size() + (size & 1)), std::ios::cur);
        } else if (std::memcmp(chunk.data(), "data", 4) == 0) {
            // All three values start at zero, so this also catches a data chunk that comes before
            // the format chunk, and it keeps the division below from dividing by zero.
            if (format != 1 || bits != 16 || byteRate == 0) {
                error = file.string() + ": expected 16-bit PCM before its data";
                return std::nullopt;
            }
            // With 176400 data bytes at 88200 bytes per second (44100 Hz, mono, 16 bits) this
            // gives 2.0.
            return static_cast<double>(size) / byteRate;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    error = file.string() + ": no data chunk";
    return std::nullopt;
}

std::optional<double> OggSeconds(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be opened";
        return std::nullopt;
    }
    // The whole file is loaded because the last page is found by searching backwards from the end.
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    // The first page: 27 header bytes, its segment table, then the identification packet
    // ("\x01vorbis", the version, the channels, the rate).
    if (data.size() < 28 || data.compare(0, 4, "OggS") != 0) {
        error = file.string() + ": not an Ogg file";
        return std::nullopt;
    }
    // Byte 26 counts the entries of the segment table, one byte each, so with one entry the packet
    // starts at 28.
    const std::size_t packet = 27 + bytes[26];
    if (data.size() < packet + 16 || data.compare(packet, 7, "\x01vorbis") != 0) {
        error = file.string() + ": expected a Vorbis identification header on its first page";
        return std::nullopt;
    }
    // The rate follows 7 signature bytes, 4 of version and 1 of channel count, hence offset 12;
    // the check for 16 bytes above covers its four bytes.
    const std::uint32_t rate = ReadLe32(bytes + packet + 12);
    // The search always finds something, since the file is known to start with this tag. The
    // granule position fills bytes 6 to 13 of the page, hence the 14 below.
    const std::size_t last = data.rfind("OggS");
    if (rate == 0 || last + 14 > data.size()) {
        error = file.string() + ": no sample rate or no last page";
        return std::nullopt;
    }
    // The position is 64 bits wide, low half first. At a rate of 48000, a position of 96000 gives
    // 2.0 seconds.
    const std::uint64_t frames = ReadLe32(bytes + last + 6) |
                                 (static_cast<std::uint64_t>(ReadLe32(bytes + last + 10)) << 32);
    return static_cast<double>(frames) / rate;
}

// A readable file overrides the declared length. An unreadable one adds an issue even when a
// length was declared, and leaves that length unchanged. Without a file, a declared length counts
// only if it is above zero.
void ReadClipLengths(std::vector<AudioClip>& clips,
                     const std::optional<std::filesystem::path>& sounds,
                     const std::string& sceneFile, std::vector<SceneIssue>& issues) {
    for (AudioClip& clip : clips) {
        std::error_code ec;
        if (sounds && std::filesystem::exists(ClipFile(*sounds, clip), ec)) {
            std::string why;
            if (const std::optional<double> seconds = ClipSeconds(ClipFile(*sounds, clip), why))
                clip.length = *seconds;
            else
                issues.push_back(
                    {sceneFile, "/assets/audio", "clip \"" + clip.name + "\": " + why});
        } else if (clip.length <= 0) {
            issues.push_back({sceneFile, "/assets/audio",
                              "clip \"" + clip.name + "\" has no sound file (" +
                                  (sounds ? ClipFile(*sounds, clip).string()
                                          : std::string("no sounds folder for this content")) +
                                  ") and no length"});
        }
    }
}

// Ignores declared lengths: a clip with a length of 3 and no file passes ReadClipLengths but is
// reported here.
void FindClipsWithoutFiles(const std::vector<AudioClip>& clips, const std::filesystem::path& sounds,
                           const std::string& sceneFile, std::vector<SceneIssue>& issues) {
    for (const AudioClip& clip : clips) {
        std::error_code ec;
        if (!std::filesystem::exists(ClipFile(sounds, clip), ec))
            issues.push_back({sceneFile, "/assets/audio",
                              "clip \"" + clip.name + "\" is named but nothing makes it (no " +
                                  ClipFile(sounds, clip).string() + ")"});
    }
}

}  // namespace hl
