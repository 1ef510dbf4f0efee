// Writing through the file descriptor itself: no stream buffer splits a record across two
// system calls behind the writer's back, or keeps a failure to itself.
#include "platform/core/OutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace hl {

OutputFile::OutputFile(const std::filesystem::path& file, Mode mode, bool followLinks,
                       std::string_view what)
    : path_(file) {
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == Mode::Append ? O_APPEND : O_TRUNC);
    if (!followLinks) flags |= O_NOFOLLOW;
    fd_ = ::open(file.c_str(), flags, 0644);
    if (fd_ < 0) {
        const int error = errno;
        throw std::runtime_error(
            std::string(what) + " " + file.string() + ": " +
            (error == ELOOP && !followLinks ? "it is a symbolic link" : std::strerror(error)));
    }
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool OutputFile::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            error_ = written < 0 ? std::strerror(errno) : "nothing was written";
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace hl
