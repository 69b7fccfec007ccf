// A folder on a file system whose files can share their blocks (btrfs, or XFS with reflink), for one test: a small
// image in a folder of the test's own, loop-mounted there while the test runs. Linux, as root, with loop devices.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "unit/temporary_folder.h"

namespace unit {

// Each test that makes one gets its own image and mount point, so that tests running side by side never share one.
class SharedBlocksFolder {
public:
    SharedBlocksFolder()
    {
        if (::geteuid() != 0) {
            whyNot_ = "the test is not run as root, and only root mounts an image";
            return;
        }
        if (::access("/dev/loop-control", W_OK) != 0) {
            whyNot_ = "the machine has no loop devices (/dev/loop-control)";
            return;
        }
        const std::filesystem::path below = newTemporaryFolder("ide-shared-blocks-");
        if (below.empty()) {
            whyNot_ = "no folder of the test's own could be made";
            return;
        }
        below_ = below;
        const std::string image = (below_ / "image").string();
        const std::string mountPoint = (below_ / "mount").string();
        std::filesystem::create_directory(mountPoint);
        {
            // Sparse: it takes only the blocks the file system writes.
            std::ofstream file(image, std::ios::binary);
        }
        std::filesystem::resize_file(image, kImageSize);
        if (!makeFileSystem(image)) {
            return;
        }
        if (!run({"mount", "-o", "loop", image, mountPoint})) {
            whyNot_ = "the image could not be mounted: " + output_;
            return;
        }
        mountPoint_ = mountPoint;
    }
    ~SharedBlocksFolder()
    {
        if (!mountPoint_.empty() && !run({"umount", mountPoint_.string()})) {
            // A file some test left open keeps it busy: it goes once that is closed.
            (void)run({"umount", "--lazy", mountPoint_.string()});
        }
        if (!below_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(below_, ignored);
        }
    }
    SharedBlocksFolder(const SharedBlocksFolder&) = delete;
    SharedBlocksFolder& operator=(const SharedBlocksFolder&) = delete;

    // The mounted folder, or empty with whyNot() saying why there is none.
    const std::filesystem::path& path() const { return mountPoint_; }
    const std::string& whyNot() const { return whyNot_; }
    // The file system in it: "btrfs" or "xfs".
    const std::string& fileSystem() const { return fileSystem_; }

private:
    // Large enough for the smallest btrfs and XFS that their tools make.
    static constexpr std::uintmax_t kImageSize = std::uintmax_t{320} << 20U;

    bool makeFileSystem(const std::string& image)
    {
        if (run({"mkfs.btrfs", "--quiet", image})) {
            fileSystem_ = "btrfs";
            return true;
        }
        const std::string btrfs = output_;
        if (run({"mkfs.xfs", "-q", "-m", "reflink=1", image})) {
            fileSystem_ = "xfs";
            return true;
        }
        whyNot_ = "neither btrfs nor XFS could be made (bash tools/install-deps btrfs-progs xfsprogs): " + btrfs +
                  "; " + output_;
        return false;
    }

    // Runs the program with its arguments, its output and errors in output_; whether it ended with status 0.
    bool run(std::initializer_list<std::string> command)
    {
        const std::string log = (below_ / "output").string();
        std::vector<std::string> args(command);
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (out >= 0) {
                (void)::dup2(out, STDOUT_FILENO);
                (void)::dup2(out, STDERR_FILENO);
            }
            const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (null >= 0) {
                (void)::dup2(null, STDIN_FILENO);
            }
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        const bool ended = child > 0 && ::waitpid(child, &status, 0) == child;
        std::ifstream in(log, std::ios::binary);
        output_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        while (!output_.empty() && (output_.back() == '\n' || output_.back() == ' ')) {
            output_.pop_back();
        }
        if (ended && WIFEXITED(status) && WEXITSTATUS(status) == 127 && output_.empty()) {
            output_ = args.front() + " is not installed";
        }
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    std::filesystem::path below_;
    std::filesystem::path mountPoint_;
    std::string fileSystem_;
    std::string output_;
    std::string whyNot_;
};

} // namespace unit
