// A lock file is removed by its holder before the lock is let go, so an opener that locked a file
// already removed checks that the file it locked is still the one at the path, and else tries
// again with the new one.
#include "platform/prefs/ProfileLock.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/prefs/PrefStore.h"

namespace hl {
namespace {

// What the lock file says of its holder: "process N (name)", or less when it cannot tell.
std::string Holder(int fd) {
    char buffer[32] = {};
    const ssize_t read = ::pread(fd, buffer, sizeof buffer - 1, 0);
    const std::string pid = read > 0 ? std::string(buffer, static_cast<std::size_t>(read)) : "";
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos)
        return "another process";
    std::ifstream comm("/proc/" + pid + "/comm");
    std::string name;
    if (std::getline(comm, name) && !name.empty()) return fmt::format("process {} ({})", pid, name);
    return "process " + pid;
}

}  // namespace

ProfileLock::ProfileLock(const std::filesystem::path& storeFile)
    : file_(storeFile.string() + ".lock") {
    const auto fail = [&](std::string_view detail) {
        throw PrefStoreError(
            fmt::format("preference store '{}': cannot lock: {}", storeFile.string(), detail));
    };
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) fail(fmt::format("{}: {}", file_.string(), std::strerror(errno)));
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            const std::string holder = Holder(fd);
            ::close(fd);
            if (error == EWOULDBLOCK)
                throw PrefStoreError(fmt::format(
                    "preference store '{}': in use by {}; it is left as it is: end that program "
                    "or use another profile",
                    storeFile.string(), holder));
            fail(std::strerror(error));
        }
        struct stat locked {
        }, named{};
        if (::fstat(fd, &locked) == 0 && ::stat(file_.c_str(), &named) == 0 &&
            locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
            const std::string pid = std::to_string(::getpid());
            if (::ftruncate(fd, 0) != 0 ||
                ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
                const int error = errno;
                ::unlink(file_.c_str());
                ::close(fd);
                fail(fmt::format("{}: {}", file_.string(), std::strerror(error)));
            }
            fd_ = fd;
            return;
        }
        ::close(fd);  // its holder removed it meanwhile
    }
    fail("the lock file keeps being replaced");
}

ProfileLock::~ProfileLock() {
    if (fd_ < 0) return;
    ::unlink(file_.c_str());
    ::close(fd_);
}

}  // namespace hl
