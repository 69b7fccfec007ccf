// A header or a map file that looks wrong where the reading failed is not told as a problem: the failure, left in the
// stream, says why the bytes ended.
#include "run/placement_probes.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "ide/archive_directory.h"
#include "ide/binary_placements.h"
#include "ide/map_files.h"
#include "run/archive_reader.h"

std::string binaryHeaderProblem(LineReader& reader)
{
    std::uint64_t size = 0;
    if (!reader.sizeOfFile(size)) {
        return {};
    }
    std::string header;
    readBytes(reader, kBinaryHeaderSize, header);
    BinaryLayout layout;
    return reader.failure().empty() ? readBinaryHeader(header, size, layout) : std::string();
}

std::string archiveProblem(LineReader& reader)
{
    std::vector<ArchiveEntry> entries;
    if (std::string problem = readArchiveEntries(reader, entries); !problem.empty()) {
        return problem;
    }
    std::string problem;
    std::string header;
    eachBinaryEntry(reader, entries, [&](const ArchiveEntry& entry, const std::string& magic) {
        readBytes(reader, kBinaryHeaderSize - magic.size(), header);
        BinaryLayout layout;
        if (std::string entryProblem = readBinaryHeader(magic + header, entry.size, layout);
            !entryProblem.empty() && reader.failure().empty()) {
            problem = "holds an entry '" + entry.name +
                      "' that is a binary placement file whose header does not fit "
                      "it: " +
                      entryProblem;
            return false;
        }
        return true;
    });
    return problem;
}

std::string mapFileProblem(LineReader& reader)
{
    reader.setLineEnds(LineEnds::Kept);
    reader.setKindOfFile("a map file");
    const std::optional<MapProblem> problem = checkMapFile(reader);
    return problem && reader.failure().empty() ? mapProblemText(*problem) : std::string();
}
