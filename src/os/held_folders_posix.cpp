// Past a few hundred held folders the longest unused one is closed; it is opened again from the root, part by part
// and without following a link, when a place in it is used, and only when it is still the same folder.
#include "held_folders_posix.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace os {

namespace {

// The most folders held open at once; the longest unused one is closed to make room.
constexpr std::size_t kMostOpenFolders = 256;

std::vector<HeldFolder*>& openFolders()
{
    static std::vector<HeldFolder*> folders;
    return folders;
}

unsigned long long useClock = 0;

// The held folders by identity, so that the places in one folder share its descriptor.
std::map<std::pair<dev_t, ino_t>, std::weak_ptr<HeldFolder>>& heldFolders()
{
    static std::map<std::pair<dev_t, ino_t>, std::weak_ptr<HeldFolder>> folders;
    return folders;
}

void keepOpen(HeldFolder& folder, int fd)
{
    std::vector<HeldFolder*>& open = openFolders();
    if (open.size() >= kMostOpenFolders) {
        const auto oldest = std::min_element(
            open.begin(), open.end(), [](const HeldFolder* a, const HeldFolder* b) { return a->lastUse < b->lastUse; });
        (void)::close((*oldest)->fd);
        (*oldest)->fd = -1;
        open.erase(oldest);
    }
    folder.fd = fd;
    open.push_back(&folder);
}

// The folder `folder` opened again from the root, each part without following a link; -1 with errno, ESTALE when
// another folder is there now.
int openAgain(const HeldFolder& folder)
{
    int fd = ::open("/", kLookUp | O_DIRECTORY);
    for (const std::string& part : partsOf(folder.path)) {
        if (fd < 0) {
            return -1;
        }
        const int next = ::openat(fd, part.c_str(), kLookUp | O_DIRECTORY);
        const int error = errno;
        (void)::close(fd);
        errno = error;
        fd = next;
    }
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || info.st_dev != folder.device || info.st_ino != folder.inode)) {
        (void)::close(fd);
        errno = ESTALE;
        return -1;
    }
    return fd;
}

} // namespace

HeldFolder::~HeldFolder()
{
    if (fd >= 0) {
        (void)::close(fd);
        std::erase(openFolders(), this);
    }
}

std::deque<std::string> partsOf(const std::string& path)
{
    std::deque<std::string> parts;
    for (std::size_t pos = 0; pos <= path.size();) {
        const std::size_t end = std::min(path.find('/', pos), path.size());
        if (end > pos) {
            parts.emplace_back(path, pos, end - pos);
        }
        pos = end + 1;
    }
    return parts;
}

int folderOf(const Place& place)
{
    HeldFolder& folder = *place.folder;
    folder.lastUse = ++useClock;
    if (folder.fd < 0) {
        const int fd = openAgain(folder);
        if (fd < 0) {
            return -1;
        }
        keepOpen(folder, fd);
    }
    return folder.fd;
}

std::shared_ptr<HeldFolder> held(int fd, std::string path)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        (void)::close(fd);
        errno = error;
        return nullptr;
    }
    std::weak_ptr<HeldFolder>& slot = heldFolders()[{info.st_dev, info.st_ino}];
    if (std::shared_ptr<HeldFolder> folder = slot.lock()) {
        (void)::close(fd);
        folder->lastUse = ++useClock;
        return folder;
    }
    auto folder = std::make_shared<HeldFolder>();
    folder->path = std::move(path);
    folder->device = info.st_dev;
    folder->inode = info.st_ino;
    folder->lastUse = ++useClock;
    keepOpen(*folder, fd);
    slot = folder;
    return folder;
}

} // namespace os
