// Both passes follow the sections with their own SectionTracker over the same lines, so the IDs the first pass
// notes are the ones the second gives. Blank lines inside a renumbered section are copied, not skipped.
#include "keep_sections.h"

#include "integer_text.h"
#include "line_fields.h"
#include "object_filter.h"

namespace keep_sections_detail {

void noteObject(RenumberedObjects& objects, std::string_view line, std::int32_t& nextId, ObjectPlace place)
{
    std::int32_t oldId = 0;
    std::string_view rest;
    if (readLeadingInt(line, oldId, rest) == IntRead::Ok) {
        // Where the ID's text is its whole field, the model name is the field after it.
        std::size_t idEnd = line.size() - rest.size();
        const std::string_view model =
            rest.empty() || isFieldBreak(rest.front()) ? fieldFrom(line, idEnd) : modelNameOf(line);
        objects.add(oldId, model, nextId, place);
        nextId = nextInCounter(nextId);
    }
}

KeptLine partsOf(std::string_view line, bool first)
{
    KeptLine parts{{}, line, {}};
    if (first && line.starts_with(kByteOrderMark)) {
        parts.mark = kByteOrderMark;
        parts.content.remove_prefix(kByteOrderMark.size());
    }
    const std::size_t endSize = parts.content.ends_with("\r\n") ? 2 : parts.content.ends_with('\n') ? 1 : 0;
    parts.end = parts.content.substr(parts.content.size() - endSize);
    parts.content.remove_suffix(endSize);
    return parts;
}

std::string_view leadingSpaceOf(std::string_view content)
{
    std::size_t size = 0;
    while (size < content.size() && isIntSpace(static_cast<unsigned char>(content[size]))) {
        ++size;
    }
    return content.substr(0, size);
}

} // namespace keep_sections_detail

void filterLinesNotingObjects(LineSource& input, LineSink& intermediate, RenumberedObjects& objects,
                              std::int32_t firstId, std::uint32_t file)
{
    std::int32_t nextId = firstId;
    std::string_view line;
    std::uint32_t lineNumber = 0;
    while (input.nextLine(line)) {
        ++lineNumber;
        line = lineNumber == 1 ? withoutByteOrderMark(line) : line;
        if (!isObjectLine(line)) {
            continue;
        }
        intermediate.putLine(line);
        // The renumbering pass passes empty lines over and skips those without a readable ID.
        if (!line.empty()) {
            keep_sections_detail::noteObject(objects, line, nextId, {file, lineNumber});
        }
    }
}
