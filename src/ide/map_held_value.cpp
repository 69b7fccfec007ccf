// A value is read as an ID only at its end, from the bytes held; a longer one, written as it came, is handed out with
// its first bytes and whether a digit is among the rest.
#include "map_held_value.h"

#include <algorithm>
#include <optional>

#include "map_value_text.h"

void HeldMapValue::hold(std::string_view bytes)
{
    if (!tooLong_ && held_.size() + bytes.size() > kMaxHeldValue) {
        tooLong_ = true;
        putMapBytes(out_, held_); // what is held stays, the start of the text for the visitor
    }
    if (tooLong_) {
        putMapBytes(out_, bytes);
        const std::size_t room = kMaxHeldValue - held_.size();
        held_.append(bytes.substr(0, room));
        const std::string_view beyond = bytes.substr(std::min(room, bytes.size()));
        digitBeyond_ = digitBeyond_ || holdsDigit(beyond);
    } else {
        held_.append(bytes);
    }
}

void HeldMapValue::end()
{
    MapValue value{line_, element_, attribute_, false, 0, held_, !tooLong_};
    value.readable = value.whole && readValueId(held_, value.id, value.idFrom, value.idTo);
    value.digit = value.readable || digitBeyond_ || holdsDigit(held_);
    const std::optional<std::string_view> replacement = handler_.replacement(value);
    if (!tooLong_) {
        putMapBytes(out_, replacement ? *replacement : std::string_view(held_));
    }
    held_.clear();
}
