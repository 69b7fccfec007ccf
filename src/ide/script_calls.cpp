// A search for the five names at the bytes they can start with, each found name checked for the whole identifier
// and its call's arguments on the spot.
#include "script_calls.h"

#include <algorithm>
#include <array>

#include "integer_text.h"

namespace {

struct Function {
    std::string_view name;
    ScriptFunction function;
    bool modelSecond;
};
constexpr std::array<Function, 5> kFunctions{{
    {"CreateObject", ScriptFunction::CreateObject, false},
    {"CreateDynamicObject", ScriptFunction::CreateDynamicObject, false},
    {"RemoveBuildingForPlayer", ScriptFunction::RemoveBuildingForPlayer, true},
    {"createObject", ScriptFunction::createObject, false},
    {"removeWorldModel", ScriptFunction::removeWorldModel, false},
}};
// The first bytes of the names, for the search.
constexpr std::string_view kFirstBytes = "CRcr";

bool isIdentifierByte(char ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '@';
}

void skipBlanks(std::string_view line, std::size_t& at)
{
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) {
        ++at;
    }
}

// Reads the model argument at `at` (after the "(" or the ","): true with the literal's place and value.
bool readLiteral(std::string_view line, std::size_t at, ScriptModel& model)
{
    skipBlanks(line, at);
    const std::size_t start = at;
    if (at < line.size() && (line[at] == '-' || line[at] == '+')) {
        ++at;
    }
    const std::size_t digits = at;
    while (at < line.size() && isDigit(static_cast<unsigned char>(line[at]))) {
        ++at;
    }
    if (at == digits) {
        return false;
    }
    const std::size_t end = at;
    skipBlanks(line, at);
    if (at == line.size() || (line[at] != ',' && line[at] != ')')) {
        return false;
    }
    std::string_view rest;
    if (scanLeadingInt(line.substr(start, end - start), model.id, rest) != IntRead::Ok) {
        return false;
    }
    model.idAt = start;
    model.idSize = end - start;
    return true;
}

// The call whose name `function` begins at `at`, a whole identifier: whether its model is a literal.
bool readCall(std::string_view line, std::size_t at, const Function& function, ScriptModel& model)
{
    at += function.name.size();
    skipBlanks(line, at);
    if (at == line.size() || line[at] != '(') {
        return false;
    }
    ++at;
    if (function.modelSecond) {
        while (at < line.size() && line[at] != ',' && line[at] != '(' && line[at] != ')') {
            ++at;
        }
        if (at == line.size() || line[at] != ',') {
            return false;
        }
        ++at;
    }
    model.function = function.function;
    return readLiteral(line, at, model);
}

} // namespace

std::string_view functionName(ScriptFunction function)
{
    const auto* const found = std::find_if(kFunctions.begin(), kFunctions.end(),
                                           [function](const Function& each) { return each.function == function; });
    return found == kFunctions.end() ? std::string_view() : found->name;
}

void findScriptModels(std::string_view line, std::vector<ScriptModel>& found)
{
    std::size_t at = line.find_first_of(kFirstBytes);
    while (at != std::string_view::npos) {
        std::size_t next = at + 1;
        if (at == 0 || !isIdentifierByte(line[at - 1])) {
            for (const Function& function : kFunctions) {
                const std::size_t after = at + function.name.size();
                if (line.substr(at).starts_with(function.name) &&
                    (after == line.size() || !isIdentifierByte(line[after]))) {
                    ScriptModel model;
                    model.callAt = at;
                    if (readCall(line, at, function, model)) {
                        found.push_back(model);
                    }
                    next = after;
                    break;
                }
            }
        }
        at = line.find_first_of(kFirstBytes, next);
    }
}
