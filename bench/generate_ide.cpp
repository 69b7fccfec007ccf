// Writes a realistic item definition file of N object lines to standard output, the same for the same N:
// a comment, "objs", lines of ID, model name, texture name, mesh count, draw distance and flags, then "end".
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// A small fixed-seed generator, so that every run of the benchmark reads the same file.
class Lcg {
public:
    std::uint32_t next(std::uint32_t bound)
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33) % bound;
    }

private:
    std::uint64_t state_ = 0x5eed;
};

constexpr std::string_view kModels[] = {"barrel",     "crate",      "lamppost",  "bench",   "tree_oak",  "bush_small",
                                        "rock_large", "fence_wood", "sign_road", "hydrant", "bin_metal", "wall_brick"};
constexpr std::string_view kTextures[] = {"props", "street", "nature", "city_tex", "industrial", "generic"};
constexpr std::string_view kDistances[] = {"30", "50", "80", "100", "150", "299"};
constexpr std::string_view kFlags[] = {"0", "0", "4", "128", "2097152", "4194304"};

void append(std::string& out, std::uint32_t value)
{
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

} // namespace

int main(int argc, char** argv)
{
    std::uint32_t count = 1000;
    if (argc > 1) {
        const std::string_view arg = argv[1];
        if (std::from_chars(arg.data(), arg.data() + arg.size(), count).ec != std::errc()) {
            (void)std::fputs("usage: generate_ide LINES\n", stderr);
            return 2;
        }
    }
    Lcg random;
    std::string out = "# Item definitions of a generated map section\nobjs\n";
    for (std::uint32_t i = 0; i < count; ++i) {
        append(out, 1000 + i);
        out += ", ";
        out += kModels[random.next(std::size(kModels))];
        append(out, random.next(100));
        out += ", ";
        out += kTextures[random.next(std::size(kTextures))];
        out += ", 1, ";
        out += kDistances[random.next(std::size(kDistances))];
        out += ", ";
        out += kFlags[random.next(std::size(kFlags))];
        out += '\n';
        if (out.size() > (1U << 16)) {
            (void)std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    out += "end\n";
    (void)std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
