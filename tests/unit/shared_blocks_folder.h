// A folder on a file system whose files can share their blocks (btrfs, or XFS with reflink), for one test: a small
// image in a folder of the test's own, loop-mounted there while it lives. Linux, as root, with loop devices.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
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
    // `fileSystem`: "btrfs" or "xfs".
    explicit SharedBlocksFolder(const std::string& fileSystem)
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
        // Sparse: the image takes only the blocks the file system writes.
        std::error_code error;
        std::filesystem::create_directory(mountPoint, error);
        if (!error) {
            std::ofstream(image, std::ios::binary).close();
            std::filesystem::resize_file(image, kImageSize, error);
        }
        if (error) {
            whyNot_ = "the image could not be made in " + below_.string() + ": " + error.message();
            return;
        }
        const std::vector<std::string> make = fileSystem == "xfs"
                                                  ? std::vector<std::string>{"mkfs.xfs", "-q", "-m", "reflink=1", image}
                                                  : std::vector<std::string>{"mkfs.btrfs", "--quiet", image};
        if (!run(make)) {
            whyNot_ = fileSystem + " could not be made: " + output_ + " (bash tools/install-deps --all installs it)";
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

private:
    // Large enough for the smallest btrfs and XFS that their tools make.
    static constexpr std::uintmax_t kImageSize = std::uintmax_t{320} << 20U;

    // Runs the program with its arguments, its output and errors in output_; whether it ended with status 0.
    bool run(std::vector<std::string> args)
    {
        const std::string log = (below_ / "output").string();
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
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
    std::string output_;
    std::string whyNot_;
};

} // namespace unit
