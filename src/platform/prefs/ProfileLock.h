// Keeps a second program off a preference store in use. The store's file gets a lock file beside
// it (`<file>.lock`) holding the number of the process that has the store open; the lock is an
// flock on it, so it goes with that process however it ends, and the file is removed when the
// store is closed.
#pragma once

#include <filesystem>

namespace hl {

class ProfileLock {
public:
    // Throws PrefStoreError, naming the store's file and the process that has it, when another
    // holds the lock.
    explicit ProfileLock(const std::filesystem::path& storeFile);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    [[nodiscard]] const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    int fd_ = -1;
};

}  // namespace hl
