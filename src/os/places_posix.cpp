// A name is walked part by part on O_PATH descriptors opened without following links, so that each link on the way
// is examined and read where it lies; every later call is made relative to the descriptor of the folder reached.
#include <cerrno>
#include <deque>
#include <utility>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "held_folders_posix.h"
#include "names.h"
#include "places.h"

namespace os {

namespace {

// The most links one name may go through, as the system allows.
constexpr int kMostHops = 40;

// The text of the link open on `fd`; false with errno.
bool linkText(int fd, std::string& text)
{
    for (std::size_t size = 256;; size *= 2) {
        text.resize(size);
        const ssize_t got = ::readlinkat(fd, "", text.data(), size);
        if (got < 0) {
            return false;
        }
        if (static_cast<std::size_t>(got) < size) {
            text.resize(static_cast<std::size_t>(got));
            return true;
        }
    }
}

// True when the link (`link`, lstat'ed) lies in the folder open on `folderFd`, shared (sticky and writable by all),
// and belongs neither to this user nor to the folder's owner.
bool isLinkOfAnotherUser(int folderFd, const struct stat& link)
{
    struct stat folder {};
    return ::fstatat(folderFd, "", &folder, AT_EMPTY_PATH) == 0 && (folder.st_mode & S_ISVTX) != 0 &&
           (folder.st_mode & S_IWOTH) != 0 && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid;
}

// The working folder's path, or "." when the system can't tell it.
std::string workingFolderPath()
{
    std::string cwd(4096, '\0');
    return ::getcwd(cwd.data(), cwd.size()) != nullptr ? cwd.c_str() : ".";
}

// The walk's folder so far: its descriptor, which it owns (AT_FDCWD, owned by no one, for the working folder until
// the walk ends there), and its path without links.
struct WalkedFolder {
    WalkedFolder() = default;
    WalkedFolder(const WalkedFolder&) = delete;
    WalkedFolder& operator=(const WalkedFolder&) = delete;
    ~WalkedFolder() { moveTo(-1, {}); }

    // From the root, or from the working folder.
    bool start(bool atRoot)
    {
        if (!atRoot) {
            moveTo(AT_FDCWD, workingFolderPath());
            return true;
        }
        moveTo(::open("/", kLookUp | O_DIRECTORY), "/");
        return fd >= 0;
    }
    void moveTo(int next, std::string nextPath)
    {
        if (fd >= 0) {
            (void)::close(fd);
        }
        fd = next;
        path = std::move(nextPath);
    }
    // The descriptor, to be owned by the caller: the working folder opened now when the walk is still there.
    int take()
    {
        const int taken = fd == AT_FDCWD ? ::open(".", kLookUp | O_DIRECTORY) : fd;
        fd = -1;
        return taken;
    }
    std::string pathOfPart(const std::string& part) const
    {
        if (part == ".") {
            return path;
        }
        if (part == "..") {
            return path == "/" ? path : parentOf(path);
        }
        return path == "/" ? "/" + part : path + "/" + part;
    }

    int fd = -1;
    std::string path;
};

// How one step of findPlace's walk came out.
enum class Step {
    Next,              // on to the next part
    Last,              // the last part is reached: `last` holds it
    LinkOfAnotherUser, // see findPlace
    Failed,            // `error` says why
};

// findPlace's walk: the folder reached, the parts of the name still to go (a link's target put before them), and
// whether a link was followed on the way.
struct NameWalk {
    WalkedFolder folder;
    std::deque<std::string> parts;
    bool refuseLinksOfOthers = false;
    bool followed = false;
    int hops = 0;
    std::string last;
    int error = 0;

    Step failed(int why)
    {
        error = why;
        return Step::Failed;
    }

    // The next part: the last one reached, a folder on the way entered, or a link followed. Only a link or a folder
    // on the way is opened; the last name, when it is neither, takes no descriptor.
    Step step()
    {
        std::string part = std::move(parts.front());
        const bool isLast = parts.size() == 1;
        parts.pop_front();
        struct stat info {};
        if (::fstatat(folder.fd, part.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (isLast && errno == ENOENT) {
                last = std::move(part);
                return Step::Last;
            }
            return failed(errno);
        }
        if (isLast && !S_ISLNK(info.st_mode)) {
            last = std::move(part);
            return Step::Last;
        }
        const int fd = ::openat(folder.fd, part.c_str(), kLookUp);
        if (fd < 0 || ::fstat(fd, &info) != 0) {
            const int openError = errno;
            if (fd >= 0) {
                (void)::close(fd);
            }
            return failed(openError);
        }
        if (S_ISLNK(info.st_mode)) {
            return follow(fd, info);
        }
        if (isLast) {
            // No longer a link: the name now leads to a file, which is opened where it lies.
            (void)::close(fd);
            last = std::move(part);
            return Step::Last;
        }
        if (!S_ISDIR(info.st_mode)) {
            (void)::close(fd);
            return failed(ENOTDIR);
        }
        folder.moveTo(fd, folder.pathOfPart(part));
        return Step::Next;
    }

    // The link open on `fd` (which it closes), as fstat'ed in `link`, followed: its target's parts go first, from the
    // root when it is absolute.
    Step follow(int fd, const struct stat& link)
    {
        std::string target;
        const bool read = linkText(fd, target);
        const int readError = errno;
        (void)::close(fd);
        if (++hops > kMostHops) {
            return failed(ELOOP);
        }
        if (refuseLinksOfOthers && isLinkOfAnotherUser(folder.fd, link)) {
            return Step::LinkOfAnotherUser;
        }
        if (!read) {
            return failed(readError);
        }
        followed = true;
        std::deque<std::string> targetParts = partsOf(target);
        parts.insert(parts.begin(), targetParts.begin(), targetParts.end());
        if (!target.empty() && target.front() == '/' && !folder.start(true)) {
            return failed(errno);
        }
        return parts.empty() ? failed(EISDIR) : Step::Next;
    }
};

// The folder of a name with no link on its way to it, opened in one call that refuses any link (the walk below
// makes one call per part); -1 when the system can't (a link on the way, a part missing, an older system): the walk
// then finds out why, or follows the links.
int openFolderWithoutLinks(const std::string& folder)
{
#ifdef SYS_openat2
    open_how how{};
    how.flags = kLookUp | O_DIRECTORY;
    how.resolve = RESOLVE_NO_SYMLINKS;
    return static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, folder.c_str(), &how, sizeof how));
#else
    (void)folder;
    return -1;
#endif
}

// findPlace for a name whose folder has no link on its way and whose last part is no link: Found::Yes, or
// Found::Failed (nothing said) when the walk has to take over.
Found findPlaceWithoutLinks(const std::string& name, Place& place)
{
    std::deque<std::string> parts = partsOf(name);
    if (parts.size() < 2) {
        return Found::Failed;
    }
    std::string last = std::move(parts.back());
    parts.pop_back();
    std::string folderName = isAbsolute(name) ? "/" : "";
    for (const std::string& part : parts) {
        folderName += part + "/";
    }
    const int fd = openFolderWithoutLinks(folderName);
    if (fd < 0) {
        return Found::Failed;
    }
    struct stat info {};
    if (::fstatat(fd, last.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 ? S_ISLNK(info.st_mode) : errno != ENOENT) {
        (void)::close(fd);
        return Found::Failed;
    }
    // The folder's path as the walk makes it: from the working folder or the root, part by part.
    WalkedFolder folder;
    folder.path = isAbsolute(name) ? "/" : workingFolderPath();
    for (const std::string& part : parts) {
        folder.path = folder.pathOfPart(part);
    }
    place.folder = held(fd, folder.path);
    if (!place.folder) {
        return Found::Failed;
    }
    place.name = std::move(last);
    place.path = name;
    return Found::Yes;
}

} // namespace

Found findPlace(const std::string& name, bool refuseLinksOfOthers, Place& place, Failure& failure)
{
    if (findPlaceWithoutLinks(name, place) == Found::Yes) {
        return Found::Yes;
    }
    place = {};
    const auto failed = [&](int error) {
        failure = Failure::ofSystem("find", name, error);
        return Found::Failed;
    };
    NameWalk walk;
    walk.refuseLinksOfOthers = refuseLinksOfOthers;
    if (!walk.folder.start(isAbsolute(name))) {
        return failed(errno);
    }
    walk.parts = partsOf(name);
    Step step = Step::Next;
    while (step == Step::Next && !walk.parts.empty()) {
        step = walk.step();
    }
    if (step == Step::LinkOfAnotherUser) {
        return Found::LinkOfAnotherUser;
    }
    if (step == Step::Failed) {
        return failed(walk.error);
    }
    if (walk.last.empty()) {
        return failed(EISDIR);
    }
    const std::string shown = walk.followed ? walk.folder.pathOfPart(walk.last) : name;
    const std::string folderPath = walk.folder.path;
    const int fd = walk.folder.take();
    place.folder = fd < 0 ? nullptr : held(fd, folderPath);
    if (!place.folder) {
        return failed(errno);
    }
    place.name = std::move(walk.last);
    place.path = shown;
    return Found::Yes;
}

Place besideIt(const Place& place, const std::string& name)
{
    return {place.folder, name, joined(parentOf(place.path), name)};
}

int openAt(const Place& place, OpenFor how, OpenOptions options)
{
    const int folder = folderOf(place);
    if (folder < 0) {
        return -1;
    }
    const int flags = O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | (options.mayWait ? 0 : O_NONBLOCK);
    const char* name = place.name.c_str();
    switch (how) {
    case OpenFor::Update:
        return ::openat(folder, name, O_RDWR | flags);
    case OpenFor::Reading:
        return ::openat(folder, name, O_RDONLY | flags);
    case OpenFor::New:
        return ::openat(folder, name, O_RDWR | O_CREAT | O_EXCL | flags, 0666);
    case OpenFor::WritingAsItIs:
        return ::openat(folder, name, O_WRONLY | flags);
    }
    return -1;
}

int createExclusiveAt(const Place& place)
{
    const int folder = folderOf(place);
    return folder < 0 ? -1 : ::openat(folder, place.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

bool renameAt(const Place& from, const Place& to, Failure& failure)
{
    const int fromFolder = folderOf(from);
    const int toFolder = fromFolder < 0 ? -1 : folderOf(to);
    if (toFolder < 0 || ::renameat(fromFolder, from.name.c_str(), toFolder, to.name.c_str()) != 0) {
        failure = Failure::ofSystem("rename", from.path, errno);
        return false;
    }
    return true;
}

bool hardLinkAt(const Place& existing, const Place& newName)
{
    const int fromFolder = folderOf(existing);
    const int toFolder = fromFolder < 0 ? -1 : folderOf(newName);
    return toFolder >= 0 && ::linkat(fromFolder, existing.name.c_str(), toFolder, newName.name.c_str(), 0) == 0;
}

bool removeAt(const Place& place)
{
    const int folder = folderOf(place);
    return folder >= 0 && ::unlinkat(folder, place.name.c_str(), 0) == 0;
}

bool makeFolderAt(const Place& place)
{
    const int folder = folderOf(place);
    return folder >= 0 && ::mkdirat(folder, place.name.c_str(), 0700) == 0;
}

bool removeFolderAt(const Place& place)
{
    const int folder = folderOf(place);
    return folder >= 0 && ::unlinkat(folder, place.name.c_str(), AT_REMOVEDIR) == 0;
}

bool syncFolderOf(const Place& place)
{
    const int folder = folderOf(place);
    // A descriptor opened for looking up only can't be flushed: the folder is opened for reading from it.
    const int fd = folder < 0 ? -1 : ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    (void)::close(fd);
    errno = error;
    return synced;
}

bool removeEmptyFileAt(const Place& place, int fd)
{
    const int folder = folderOf(place);
    struct stat open {};
    struct stat named {};
    if (folder < 0 || ::fstat(fd, &open) != 0 || open.st_size != 0 ||
        ::fstatat(folder, place.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || open.st_dev != named.st_dev ||
        open.st_ino != named.st_ino) {
        return false;
    }
    return ::unlinkat(folder, place.name.c_str(), 0) == 0;
}

} // namespace os
