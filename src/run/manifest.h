// The manifest of a backup folder: what it records of each file the run replaced (its path, and the size and
// checksum of its old and of its new content), as text, and that text read back for an undo.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "os/failure.h"

// The manifest in a backup folder, and its first line, by which the tool knows its backup folders: the one it
// writes, and that of the manifests of version 1, which it still reads.
inline constexpr const char* kManifestName = "ide-kvoren-manifest.txt";
inline constexpr const char* kManifestFirstLine = "ide-kvoren backup manifest 2";
inline constexpr const char* kFirstManifestFirstLine = "ide-kvoren backup manifest 1";

// What the manifest records of one replaced file: its path from the working folder (with "/"), and the size and
// SHA-256 checksum of its old and of its new content, every byte of it.
struct ManifestEntry {
    std::string path;
    std::uint64_t oldSize = 0;
    std::string oldChecksum{};
    std::uint64_t newSize = 0;
    std::string newChecksum{};
    // An archive of a manifest of version 1: its checksums follow the archive rule of checksumOf.
    bool archiveRule = false;
    bool operator==(const ManifestEntry&) const = default;
};

// The manifest: its first line, a comment line, then one line per file, "OLD-SIZE OLD-SHA256 NEW-SIZE NEW-SHA256
// PATH" with a tab between the fields; in the path a backslash, a tab and the bytes below a space are written
// "\\", "\t" and "\xHH".
std::string manifestText(const std::vector<ManifestEntry>& entries);

// The manifest read back, or in `failure` why it can't be trusted ("line 3: ..."): a first line that is neither
// kManifestFirstLine nor kFirstManifestFirstLine (whose archives get archiveRule), a line that is not five fields, a
// size or checksum that does not read, or a path that could lead out of the folder: empty, absolute, or with a part
// that is not a plain name (see os::isPlainName).
bool readManifest(std::string_view text, std::vector<ManifestEntry>& entries, os::Failure& failure);
