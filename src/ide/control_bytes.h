// Control bytes made visible, so that a text from a file or the command line can't move the cursor, clear the
// screen or break a line of the backup's manifest: one escaper, told where the text goes.
#pragma once

#include <string>
#include <string_view>

// Where an escaped text goes, which says what it escapes and how.
enum class ControlBytesIn {
    Quote,    // a name or an argument in a one-line message: in single quotes, every control byte as \xNN
    Console,  // a line the console shows: every control byte but the tab as \xNN
    Manifest, // a path in a line of the backup's manifest: \ as \\, the tab as \t, other control bytes as \xNN in
              // capitals, which the manifest's reader turns back
};

// The text with its control bytes (below 32, and 127) escaped for where it goes; other bytes as they are.
std::string escaped(std::string_view text, ControlBytesIn where);
