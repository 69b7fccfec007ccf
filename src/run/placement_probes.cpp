// A header or a map file that looks wrong where the reading failed is not told as a problem: the failure, left in the
// stream, says why the bytes ended.
#include "run/placement_probes.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "ide/archive_directory.h"
#include "ide/binary_placements.h"
#include "ide/map_files.h"
#include "run/archive_reader.h"

// When the file's size can't be had, the header is neither read nor checked, and the file is let
// through.
bool binaryHeaderFits(LineReader& reader, os::Failure& failure)
{
    std::uint64_t size = 0;
    if (!reader.sizeOfFile(size)) {
        return true;
    }
    std::string header;
    readBytes(reader, kBinaryHeaderSize, header);
    BinaryLayout layout;
    // When reading failed, an empty text is passed, so no refusal is made; the read failure stays
    // in the stream to tell why the bytes ended.
    failure =
        os::Failure::refusal(!reader.failure().happened() ? readBinaryHeader(header, size, layout) : std::string());
    return !failure.happened();
}

bool archiveFits(LineReader& reader, os::Failure& failure)
{
    std::vector<ArchiveEntry> entries;
    if (!readArchiveEntries(reader, entries, failure)) {
        return false;
    }
    std::string problem;
    std::string header;
    // Returning false stops at the first entry whose header does not fit; a problem is kept only
    // when the read itself did not fail.
    eachBinaryEntry(reader, entries, [&](const ArchiveEntry& entry, const std::string& magic) {
        // The magic bytes are already read by eachBinaryEntry, so only the rest of the header is
        // read and the two are joined.
        readBytes(reader, kBinaryHeaderSize - magic.size(), header);
        BinaryLayout layout;
        if (std::string entryProblem = readBinaryHeader(magic + header, entry.size, layout);
            !entryProblem.empty() && !reader.failure().happened()) {
            problem = "holds an entry '" + entry.name +
                      "' that is a binary placement file whose header does not fit "
                      "it: " +
                      entryProblem;
            return false;
        }
        return true;
    });
    failure = os::Failure::refusal(std::move(problem));
    return !failure.happened();
}

bool mapFileIsWellFormed(LineReader& reader, os::Failure& failure)
{
    // Line ends are kept, and the kind of file is named, before the whole map file is read to its
    // end.
    reader.setLineEnds(LineEnds::Kept);
    reader.setKindOfFile("a map file");
    const std::optional<MapProblem> problem = checkMapFile(reader);
    failure = os::Failure::refusal(problem && !reader.failure().happened() ? mapProblemText(*problem) : std::string());
    return !failure.happened();
}
