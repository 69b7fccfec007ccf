// Preloaded into the tool by a test: allocation throws what the standard library throws when a size passes its
// limits (std::length_error) for a block of IDE_KVOREN_THROW_FROM bytes or more, as a file's content could make it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace {

std::size_t throwFrom()
{
    static const std::size_t limit = [] {
        // NOLINTNEXTLINE(concurrency-mt-unsafe): read once, before the tool starts any thread
        const char* text = std::getenv("IDE_KVOREN_THROW_FROM");
        return text == nullptr ? SIZE_MAX : static_cast<std::size_t>(std::strtoull(text, nullptr, 10));
    }();
    return limit;
}

} // namespace

void* operator new(std::size_t size)
{
    if (size >= throwFrom()) {
        throw std::length_error("a block of memory larger than the test allows");
    }
    // NOLINTNEXTLINE(cppcoreguidelines-no-malloc): operator new is made of malloc here
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

// NOLINTNEXTLINE(cppcoreguidelines-no-malloc)
void operator delete(void* block) noexcept { std::free(block); }
// NOLINTNEXTLINE(cppcoreguidelines-no-malloc)
void operator delete(void* block, std::size_t /*size*/) noexcept { std::free(block); }
