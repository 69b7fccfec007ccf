// A failure as a value: what the tool tried (the verb), on which file, and the system's reason, with the text
// made from them. Streams, the replacement and the opening of files keep one and hand it up to be reported.
#pragma once

#include <string>

struct Failure {
    const char* verb = ""; // "read", "write", "open", "replace"
    std::string file;
    std::string reason; // empty: nothing failed

    bool happened() const { return !reason.empty(); }
    // "write out.ide: No space left on device"; empty when nothing failed.
    std::string text() const { return happened() ? std::string(verb) + " " + file + ": " + reason : std::string(); }
};
