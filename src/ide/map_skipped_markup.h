// The markup of a map file whose bytes the scanner passes over: comments, CDATA sections, processing instructions
// (<?...?>) and declarations (<!...>), each read from just after its "<!" or "<?" to the ">" that ends it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class SkippedMarkup {
public:
    // After "<!": a comment ("<!--"), a CDATA section ("<![CDATA[") or else a declaration, as the bytes that follow
    // say.
    static SkippedMarkup afterBang() { return SkippedMarkup(Part::Bang); }
    // After "<?": a processing instruction.
    static SkippedMarkup afterQuestionMark() { return SkippedMarkup(Part::Instruction); }

    // Reads `bytes`, the next ones of the markup: how many of them there are up to and including the ">" that ends
    // it, or std::string_view::npos when it goes on past them. A comment ends at "-->", a CDATA section at "]]>", an
    // instruction at "?>", a declaration at a ">" outside its "[" brackets.
    std::size_t endIn(std::string_view bytes);

    // The clause of a MapProblem for a file that ends inside the markup: "a comment that does not end", "a CDATA
    // section that does not end", "a processing instruction (<?...?>) that does not end" or "a declaration (<!...>)
    // that does not end".
    std::string_view unfinished() const;

private:
    enum class Part : std::uint8_t {
        Bang,        // after "<!"
        BangDash,    // after "<!-"
        CdataStart,  // inside "<![CDATA[", `matched_` bytes of it read
        Comment,     // inside "<!-- ... -->", `run_` the "-" bytes just before
        Cdata,       // inside "<![CDATA[ ... ]]>", `run_` the "]" bytes just before
        Instruction, // inside "<? ... ?>", `run_` 1 after a "?"
        Declaration, // inside "<! ... >", `run_` the depth of "[" brackets
    };
    explicit SkippedMarkup(Part part) : part_(part) {}

    // Reads one byte: whether it is the ">" that ends the markup.
    bool ends(char ch);
    bool endsAfterBang(char ch);
    bool endsInDeclaration(char ch);
    // Inside a comment, a CDATA section or an instruction: counts the bytes `mark` that come in a row, and ends at
    // a ">" once there are `enough` of them.
    bool endsOn(char ch, char mark, std::size_t enough);
    // A byte that turns out to be no part of "<!--" or "<![CDATA[": a declaration, which reads the byte.
    bool endsAsDeclaration(char ch);

    Part part_;
    std::size_t run_ = 0;
    std::size_t matched_ = 0;
};
