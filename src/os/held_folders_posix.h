// Inside the POSIX seam only: the folders that places lie in, each held on one descriptor that every place in it
// shares, and a name's parts, which the walk of a name and the opening of a folder again go through one by one.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/types.h>

#include "places.h"

namespace os {

struct HeldFolder {
    HeldFolder() = default;
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    ~HeldFolder();

    int fd = -1;      // -1 while it is closed to make room for others
    std::string path; // absolute, every link resolved: the way to open it again
    dev_t device = 0;
    ino_t inode = 0;
    unsigned long long lastUse = 0;
};

// How a part of a name is opened on the way: for looking up only, never following a link.
constexpr int kLookUp = O_PATH | O_NOFOLLOW | O_CLOEXEC;

// The parts of a path between its slashes; no empty one.
std::deque<std::string> partsOf(const std::string& path);
// The folder open on `fd`, which it takes, held: the one already held for it when there is one; null with errno.
std::shared_ptr<HeldFolder> held(int fd, std::string path);
// The descriptor of the place's folder, opened again when it was closed to make room; -1 with errno.
int folderOf(const Place& place);

} // namespace os
