// A placement file's warnings go through sayWarning, which escapes their control bytes and counts them in the
// batch's totals (a dialogue has none, and counts nothing).
#include "run/placement_file_report.h"

void FileWarnings::say(std::string_view where, std::uint64_t number, const RewriteResult& result) const
{
    sayText(where, number, whyKept(result, numbering_.objectFiles));
}

void FileWarnings::sayText(std::string_view where, std::uint64_t number, const std::string& text) const
{
    std::string line = shown_;
    line += where;
    line += std::to_string(number);
    line += ": ";
    line += text;
    sayWarning(tally(), file_, line);
}

void FileWarnings::sayLeftWithoutAvoid(std::uint64_t count, const char* what) const
{
    if (count == 1) {
        sayWarning(tally(), file_,
                   shown_ + ": 1 " + what +
                       " of a renumbered ID is left as it is: without --avoid the tool can't know that no other "
                       "definition has its ID; name the game's data with --avoid");
    } else if (count != 0) {
        sayWarning(tally(), file_,
                   shown_ + ": " + std::to_string(count) + " " + what +
                       "s of renumbered IDs are left as they are: without --avoid the tool can't know that no "
                       "other definition has their IDs; name the game's data with --avoid");
    }
}
