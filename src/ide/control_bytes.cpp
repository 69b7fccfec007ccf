// A control byte is written as \x and two hexadecimal digits, in small letters but in the manifest; the manifest
// also doubles the backslash and writes the tab as \t, so that its reader can tell every escape from a name's bytes.
#include "control_bytes.h"

std::string escaped(std::string_view text, ControlBytesIn where)
{
    const bool manifest = where == ControlBytesIn::Manifest;
    const char* const digits = manifest ? "0123456789ABCDEF" : "0123456789abcdef";
    const bool quote = where == ControlBytesIn::Quote;
    std::string shown;
    shown.reserve(text.size() + (quote ? 2 : 0));
    if (quote) {
        shown += '\'';
    }
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (manifest && ch == '\\') {
            shown += "\\\\";
        } else if (ch == '\t' && where != ControlBytesIn::Quote) {
            shown += manifest ? "\\t" : "\t";
        } else if (byte < 0x20U || byte == 0x7FU) {
            shown += "\\x";
            shown += digits[byte >> 4U];
            shown += digits[byte & 0xFU];
        } else {
            shown += ch;
        }
    }
    if (quote) {
        shown += '\'';
    }
    return shown;
}
