// Tests of the search for an ID among sorted entries: it must give std::lower_bound's answer for every ID, whatever
// the IDs' spread, as the guesses from the ends may land anywhere.
#include "ide/id_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();

std::vector<std::int32_t> sortedIds(std::vector<std::int32_t> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Every ID of the entries, one below and one above each, and the extremes.
std::vector<std::int64_t> idsToLookUp(const std::vector<std::int32_t>& ids)
{
    std::vector<std::int64_t> wanted = {kLowest, kHighest, 0};
    for (const std::int32_t id : ids) {
        wanted.insert(wanted.end(), {std::int64_t{id} - 1, std::int64_t{id}, std::int64_t{id} + 1});
    }
    return wanted;
}

TEST(IdSearch, AgreesWithTheHalvingSearchWhateverTheSpread)
{
    // A fixed seed, so that a failure comes again the same.
    std::mt19937 random(7); // NOLINT(cert-msc32-c,cert-msc51-cpp)
    std::vector<std::int32_t> dense(1000);
    for (std::size_t i = 0; i < dense.size(); ++i) {
        dense[i] = 5000 + static_cast<std::int32_t>(i);
    }
    std::vector<std::int32_t> blocks; // dense blocks far apart, as a game's IDs and a mod's
    for (std::int32_t block = 0; block < 5; ++block) {
        for (std::int32_t i = 0; i < 200; ++i) {
            blocks.push_back(block * 100000 + i);
        }
    }
    std::vector<std::int32_t> repeated(300, 42); // one ID many times, between others
    repeated.insert(repeated.end(), {1, 2, 3, 1000, 1000, 1000, 1001});
    std::vector<std::int32_t> skewed(100); // most of the span empty
    for (std::size_t i = 0; i < skewed.size(); ++i) {
        skewed[i] = static_cast<std::int32_t>(i);
    }
    skewed.insert(skewed.end(), {kHighest - 1, kHighest, kHighest});
    std::vector<std::int32_t> extremes = {kLowest, kLowest, kLowest + 1, -1, 0, 1, kHighest - 1, kHighest};
    for (int i = 0; i < 30; ++i) {
        extremes.push_back(kLowest + i * 3);
        extremes.push_back(kHighest - i * 5);
    }
    std::vector<std::int32_t> scattered(2000);
    std::uniform_int_distribution<std::int32_t> any(kLowest, kHighest);
    std::generate(scattered.begin(), scattered.end(), [&] { return any(random); });
    std::vector<std::int32_t> powers; // each step twice the one before: guesses from the ends keep missing
    for (std::int64_t id = 1; id <= kHighest; id *= 2) {
        powers.push_back(static_cast<std::int32_t>(id));
    }
    const struct {
        const char* what;
        std::vector<std::int32_t> ids;
    } cases[] = {
        {"none", {}},
        {"one", {7}},
        {"a few", {3, 9, 27}},
        {"dense", dense},
        {"blocks", blocks},
        {"repeated", sortedIds(repeated)},
        {"skewed", skewed},
        {"extremes", sortedIds(extremes)},
        {"scattered", sortedIds(scattered)},
        {"powers", powers},
    };
    for (const auto& c : cases) {
        for (const std::int64_t wide : idsToLookUp(c.ids)) {
            if (wide < kLowest || wide > kHighest) {
                continue;
            }
            const auto id = static_cast<std::int32_t>(wide);
            const auto expected = std::lower_bound(c.ids.begin(), c.ids.end(), id);
            const auto found = firstWithId(c.ids.begin(), c.ids.end(), id, [](std::int32_t each) { return each; });
            ASSERT_EQ(found - c.ids.begin(), expected - c.ids.begin()) << c.what << ", ID " << id;
        }
    }
}

} // namespace
