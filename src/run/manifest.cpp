// A manifest is read line by line and trusted only whole: one line that does not read, or a path that could
// lead out of the backup folder, makes the whole manifest refused, so that an undo never writes outside it.
#include "run/manifest.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "ide/control_bytes.h"
#include "os/os.h"
#include "run/placement_update.h"

namespace {

// The path as escaped for the manifest; false for an escape it does not write.
bool unescapedPath(std::string_view text, std::string& path)
{
    path.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            path += text[i];
            continue;
        }
        // At the text's end this view is empty, so a trailing backslash matches no escape and the
        // whole path is refused.
        const std::string_view escape = text.substr(i + 1, 1);
        if (escape == "\\" || escape == "t") {
            path += escape == "t" ? '\t' : '\\';
            i += 1;
        } else if (escape == "x" && i + 3 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
            // Two hex digits give at most 255, so the cast always fits one byte. For example,
            // "a\x41b" reads as "aAb": i moves from 1 to 4, and the loop's step then lands on 'b'.
            path += static_cast<char>(std::stoi(std::string(text.substr(i + 2, 2)), nullptr, 16));
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

// True when the path leads only to a name below the folder; false, with `failure` saying why, when it could lead
// anywhere else.
bool isBelowTheFolder(const std::string& path, os::Failure& failure)
{
    // An empty path or one that starts at the root is refused before its parts are looked at.
    if (path.empty() || path.front() == '/') {
        failure = os::Failure::refusal("the path '" + escaped(path, ControlBytesIn::Manifest) + "' is not relative");
        return false;
    }
    // The loop runs while start <= size, so an empty last part after a trailing slash is checked
    // too, as is an empty part between two slashes. For "a/b" it checks "a" and then "b", and
    // stops when start reaches 4.
    for (std::size_t start = 0; start <= path.size();) {
        // When no slash is found, npos clamps to the size, so the last part runs to the path's
        // end.
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view part = std::string_view(path).substr(start, slash - start);
        if (!os::isPlainName(part)) {
            failure = os::Failure::refusal("the path '" + escaped(path, ControlBytesIn::Manifest) +
                                           "' could lead out of the folder");
            return false;
        }
        start = slash + 1;
    }
    return true;
}

bool isChecksum(std::string_view text)
{
    // The checksum must be exactly 64 lowercase hex digits; uppercase letters are refused.
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char ch) {
               return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f');
           });
}

bool readSize(std::string_view text, std::uint64_t& size)
{
    // With at most 19 digits the value stays below 2^64, so stoull never overflows.
    if (text.empty() || text.size() > 19 ||
        !std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        return false;
    }
    size = std::stoull(std::string(text));
    return true;
}

} // namespace

bool readManifest(std::string_view text, std::vector<ManifestEntry>& entries, os::Failure& failure)
{
    // After a refusal, entries still holds the entries read before the bad line.
    entries.clear();
    std::set<std::string> paths;
    std::size_t lineNumber = 0;
    bool firstVersion = false;
    // Empty text never enters the loop and is refused further down as empty.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t newline = text.find('\n', start);
        // Every line, the last one included, must end with '\n'.
        if (newline == std::string_view::npos) {
            failure = os::Failure::refusal("line " + std::to_string(lineNumber + 1) + " has no line end");
            return false;
        }
        const std::string_view line = text.substr(start, newline - start);
        start = newline + 1;
        ++lineNumber;
        if (lineNumber == 1 || line.starts_with('#')) {
            if (lineNumber == 1 && line != kManifestFirstLine && line != kFirstManifestFirstLine) {
                failure = os::Failure::refusal("it is no manifest of the tool's");
                return false;
            }
            firstVersion = firstVersion || (lineNumber == 1 && line == kFirstManifestFirstLine);
            continue;
        }
        std::vector<std::string_view> fields;
        // Each tab starts a new field, so two tabs in a row give an empty field, which fails the
        // checks below.
        for (std::size_t from = 0;;) {
            const std::size_t tab = line.find('\t', from);
            fields.push_back(line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
            if (tab == std::string_view::npos) {
                break;
            }
            from = tab + 1;
        }
        ManifestEntry entry;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (fields.size() != 5 || !readSize(fields[0], entry.oldSize) || !isChecksum(fields[1]) ||
            !readSize(fields[2], entry.newSize) || !isChecksum(fields[3]) || !unescapedPath(fields[4], entry.path)) {
            failure = os::Failure::refusal(where + "not a size, a checksum, a size, a checksum and a path");
            return false;
        }
        if (os::Failure why; !isBelowTheFolder(entry.path, why)) {
            failure = os::Failure::refusal(where + why.reason);
            return false;
        }
        // Duplicates are compared after unescaping, so "a" and "\x61" count as the same path.
        if (!paths.insert(entry.path).second) {
            failure =
                os::Failure::refusal(where + "the path '" + escaped(entry.path, ControlBytesIn::Manifest) + "' again");
            return false;
        }
        entry.oldChecksum = fields[1];
        entry.newChecksum = fields[3];
        // The archive rule is set only for manifests that begin with the first version's first
        // line.
        entry.archiveRule = firstVersion && isArchiveFileName(entry.path);
        entries.push_back(std::move(entry));
    }
    if (lineNumber == 0) {
        failure = os::Failure::refusal("it is empty");
        return false;
    }
    return true;
}

std::string manifestText(const std::vector<ManifestEntry>& entries)
{
    // The manifest always opens with the current first line and a '#' line, which the reader
    // skips. Every entry line ends with '\n', as the reader requires.
    std::string text = std::string(kManifestFirstLine) + "\n# old size, old SHA-256, new size, new SHA-256, path\n";
    for (const ManifestEntry& entry : entries) {
        text += std::to_string(entry.oldSize) + "\t" + entry.oldChecksum + "\t" + std::to_string(entry.newSize) + "\t" +
                entry.newChecksum + "\t" + escaped(entry.path, ControlBytesIn::Manifest) + "\n";
    }
    return text;
}
