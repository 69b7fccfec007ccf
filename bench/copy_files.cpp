// The floor of the benchmark's whole-mod run: copies files as plainly as a program can, in one process, through a
// buffer of the tool's size. Standard input holds pairs of lines, a file to read and the file to write its bytes
// to ("-" for none: the bytes are only read); an existing file to write is replaced by a new one.
// Usage: copy_files < PAIRS
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kBufferSize = std::size_t{1} << 18;

bool copy(const std::string& from, const std::string& to, std::vector<char>& buffer)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        std::perror(from.c_str());
        return false;
    }
    const int out = to == "-" ? -1 : ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (to != "-" && out < 0) {
        std::perror(to.c_str());
        (void)::close(in);
        return false;
    }
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        if (out >= 0 && ::write(out, buffer.data(), static_cast<std::size_t>(got)) != got) {
            ok = false;
            break;
        }
    }
    (void)::close(in);
    if (out >= 0 && ::close(out) != 0) {
        ok = false;
    }
    return ok;
}

} // namespace

int main()
{
    std::vector<char> buffer(kBufferSize);
    std::string from;
    std::string to;
    while (std::getline(std::cin, from) && std::getline(std::cin, to)) {
        if (!copy(from, to, buffer)) {
            return 1;
        }
    }
    return 0;
}
