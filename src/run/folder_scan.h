// Finding the item definition (or placement) files below folders, each file once however many folders or links lead
// to it, and reading the IDs they define; and counting the lines a batch renumbers in a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ide/id_picture.h"
#include "ide/id_ranges.h"
#include "ide/sections.h"
#include "os/names.h"

// A file or folder that could not be counted: `failure` is what the system refused ("read NAME: REASON"), or
// empty for a .ide file without any section keyword, which is no item definition file, or for a backup folder of
// the tool's (`backupFolder`), which is not entered.
struct ScanProblem {
    std::string path;
    std::string failure;
    bool backupFolder = false;
};

// What a scan says of a backup folder it passed over.
std::string backupFolderSkipped(const std::string& folder);

struct FolderScan {
    std::vector<std::string> files; // sorted; the index of each is the file of its definitions
    IdDefinitions definitions;
    std::vector<ScanProblem> problems; // in the order of `files`, folders that can't be listed first
    bool failed() const;               // a problem other than a file without sections
};

// A file found below folders: its path, below the folder as given and joined to it with "/", its identity (see
// fileIdentity) and what its name leads to (links followed: a link that leads nowhere is Missing).
struct FoundFile {
    std::string path;
    std::string identity;
    os::NodeKind kind = os::NodeKind::Missing;
    std::size_t extension = 0; // the index of its extension among those looked for
};

// Whether the file `path` names is of the kind `extension` (".ide", in small letters) stands for: its own name, not
// its folders', ends in it in any letter case and is longer than it. A file whose whole name is the extension
// (".img") is none, named or found through a folder.
bool hasExtension(const std::string& path, std::string_view extension);

// The files below the folders whose names end in `extension` (".ide", ".ipl") in any letter case, sorted by their
// paths compared byte by byte: sub-folders are entered, links to folders are not (nor is a folder reached again),
// each file is taken once by identity under the path found first, and the tool's own files are skipped. Besides
// regular files and links that lead nowhere, pipes, sockets and devices of such a name are found too, for the
// caller to refuse. A folder that can't be listed and an entry that can't be examined are `problems`; so is a backup
// folder of the tool's (known by its manifest), which is not entered.
std::vector<FoundFile> findFilesBelow(const std::vector<std::string>& folders, std::string_view extension,
                                      std::vector<ScanProblem>& problems);
// The same for files of any of the `extensions`, each found file's `extension` telling which.
std::vector<FoundFile> findFilesBelow(const std::vector<std::string>& folders,
                                      const std::vector<std::string_view>& extensions,
                                      std::vector<ScanProblem>& problems);

// Reads every file below the folders that findFilesBelow finds for ".ide" and that is a regular file or a link that
// leads nowhere (which is then a file that can't be read); links to files are followed. An ID is defined by the
// leading number of a line in a section that defines IDs. A file that can't be read to its end defines nothing. The
// `inputs` of a batch are read too, wherever they lie (see fileIdentity for what makes them the same file as one
// found), and in them the lines the batch renumbers (with `keepSections` as the batch has it) define nothing; they are
// added after the files found, and an input found nowhere below the folders is no problem of the scan, as the batch
// says its own failures when it reaches it. Each definition goes to `picture` too, with its model name, when given.
FolderScan scanFolders(const std::vector<std::string>& folders, const std::vector<std::string>& inputs = {},
                       bool keepSections = false, PictureDefinitions* picture = nullptr);

// True for a line a batch renumbers: an object line whose leading ID reads (the caller strips a byte-order mark).
bool batchRenumbers(std::string_view line);

// True for a line a batch with --keep-sections renumbers: one in a section that defines objects by an ID first
// (objs, tobj, anim) whose leading ID reads; `section` is what the file's SectionTracker said of it.
bool batchRenumbersKeepingSections(std::string_view line, const LineSection& section);

// How many lines of the file a batch renumbers; nothing, with what the system refused in `failure`, when the
// file can't be read.
std::optional<std::uint64_t> renumberedLineCount(const std::string& file, os::Failure& failure,
                                                 bool keepSections = false);

// A line a batch renumbers, found by its place among them: its file, its line number and its model name.
struct RenumberedLine {
    std::string file;
    std::uint32_t line = 0;
    std::string model;
};

// The lines of the `files` a batch renumbers (with `keepSections` as the batch has it), in order, at the `indexes`
// (ascending; 0 is the first line renumbered). An index past the last line, or in a file that can't be read to it,
// is left out.
std::vector<RenumberedLine> renumberedLinesAt(const std::vector<std::string>& files,
                                              const std::vector<std::uint64_t>& indexes, bool keepSections = false);
