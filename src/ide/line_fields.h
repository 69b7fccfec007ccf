// How object and placement lines are read: their fields, as the game splits them, and names compared with their
// letters in any case (ASCII), as the passes and the table of renumbered objects compare them.
#pragma once

#include <cstddef>
#include <string_view>

// Fields of object and placement lines are split as the game splits them: at every comma and every byte up to a
// space (control bytes, CR and tab included), a run of them counting as one, leading ones skipped.
bool isFieldBreak(char ch);

// Compares two names with their letters in lower case (ASCII), as unsigned bytes: negative, zero or positive.
int compareFolded(std::string_view one, std::string_view other);
// Whether two names are equal, letters in any case (ASCII).
bool equalsFolded(std::string_view one, std::string_view other);
// Whether `text` ends in `ending`, letters in any case (ASCII): a name's extension.
bool endsWithFolded(std::string_view text, std::string_view ending);

// The model name of an object or placement line: its second field. Empty when the line has fewer fields.
std::string_view modelNameOf(std::string_view line);
// The field of `line` that starts at or after `from`, the breaks before it skipped; `from` is moved past it. Empty
// when no field is left.
std::string_view fieldFrom(std::string_view line, std::size_t& from);

// The fields of a line as the game splits them: the first `most` of them go to `fields`; returns how many the line
// has in all.
std::size_t splitFields(std::string_view line, std::string_view* fields, std::size_t most);
