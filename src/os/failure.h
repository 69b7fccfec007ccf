// A failure as a value: what the tool tried (the verb), on which file, the system's reason and its error number,
// with the text made from them. Every layer that can fail hands one up to the one place that reports it.
#pragma once

#include <string>

namespace os {

struct Failure {
    std::string verb;   // "read", "write", "open", "rename", ...; empty for a refusal whole in itself
    std::string file;   // the file the verb was tried on
    std::string reason; // the system's reason, or a refusal's whole text; empty: nothing failed
    int error = 0;      // the system's error number where one caused the failure, else 0

    bool happened() const { return !reason.empty(); }
    // "write out.ide: No space left on device", the reason alone when there is no verb; empty when nothing failed.
    std::string text() const;

    // The system refused `verb` on `file` with `error` (an errno value), its reason the system's text for it.
    static Failure ofSystem(std::string verb, std::string file, int error);
    // The same with the reason given, where the system says it in its own words.
    static Failure because(std::string verb, std::string file, std::string reason, int error = 0);
    // A refusal of the tool's own, whole in its text.
    static Failure refusal(std::string text);
};

} // namespace os
