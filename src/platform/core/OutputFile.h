// A file the program writes, opened close-on-exec (a program it starts keeps no handle to it) and,
// when asked, without following a symbolic link in its place. Each Write hands its bytes to the
// system in as few calls as it takes and says whether all of them were written, so a writer can
// put a whole record out at once and report a failure instead of losing it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace hl {

class OutputFile {
public:
    enum class Mode { Truncate, Append };

    // Throws std::runtime_error, starting with `what` and naming the file, when it cannot be
    // opened for writing.
    OutputFile(const std::filesystem::path& file, Mode mode, bool followLinks,
               std::string_view what);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False when the system took fewer bytes than given; error() says why.
    [[nodiscard]] bool Write(std::string_view bytes);
    [[nodiscard]] const std::string& error() const { return error_; }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    int fd_ = -1;
    std::string error_;
};

}  // namespace hl
