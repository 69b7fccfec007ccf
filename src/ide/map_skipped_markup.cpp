// Byte by byte, as the markup is rare in a map file and mostly short: the start of a comment or a CDATA section is
// told apart from a declaration's one byte at a time, so that it may span lines.
#include "map_skipped_markup.h"

namespace {

constexpr std::string_view kCdataStart = "[CDATA[";

} // namespace

std::size_t SkippedMarkup::endIn(std::string_view bytes)
{
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (ends(bytes[at])) {
            return at + 1;
        }
    }
    return std::string_view::npos;
}

std::string_view SkippedMarkup::unfinished() const
{
    if (part_ == Part::Comment) {
        return "a comment that does not end";
    }
    if (part_ == Part::Cdata) {
        return "a CDATA section that does not end";
    }
    if (part_ == Part::Instruction) {
        return "a processing instruction (<?...?>) that does not end";
    }
    return "a declaration (<!...>) that does not end"; // also one cut short in "<!--" or "<![CDATA["
}

bool SkippedMarkup::ends(char ch)
{
    switch (part_) {
    case Part::Bang:
    case Part::BangDash:
    case Part::CdataStart:
        return endsAfterBang(ch);
    case Part::Comment:
        return endsOn(ch, '-', 2);
    case Part::Cdata:
        return endsOn(ch, ']', 2);
    case Part::Instruction:
        return endsOn(ch, '?', 1);
    case Part::Declaration:
        return endsInDeclaration(ch);
    }
    return false;
}

bool SkippedMarkup::endsAfterBang(char ch)
{
    if (part_ == Part::Bang && ch == '-') {
        part_ = Part::BangDash;
    } else if (part_ == Part::Bang && ch == '[') {
        part_ = Part::CdataStart;
        matched_ = 1;
    } else if (part_ == Part::BangDash && ch == '-') {
        part_ = Part::Comment;
        run_ = 0;
    } else if (part_ == Part::CdataStart && ch == kCdataStart[matched_]) {
        if (++matched_ == kCdataStart.size()) {
            part_ = Part::Cdata;
            run_ = 0;
        }
    } else {
        return endsAsDeclaration(ch);
    }
    return false;
}

bool SkippedMarkup::endsInDeclaration(char ch)
{
    if (ch == '[') {
        ++run_;
    } else if (ch == ']' && run_ > 0) {
        --run_;
    } else if (ch == '>' && run_ == 0) {
        return true;
    }
    return false;
}

bool SkippedMarkup::endsOn(char ch, char mark, std::size_t enough)
{
    if (ch == '>' && run_ >= enough) {
        return true;
    }
    run_ = ch == mark ? run_ + 1 : 0;
    return false;
}

bool SkippedMarkup::endsAsDeclaration(char ch)
{
    part_ = Part::Declaration;
    run_ = 0;
    return endsInDeclaration(ch);
}
