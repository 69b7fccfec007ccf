// The calls in server scripts (.pwn, .inc, .lua) that name a model by a number, found line by line so that a line
// naming an old ID can be pointed out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The tool does not parse the languages: a call inside a comment or a string is found as well as any other.
// A call is found when, on one line:
// - its function's name stands as a whole identifier (letters, digits, "_" and "@" are the bytes of an identifier;
//   none of them comes right before or after the name), letter case as listed: CreateObject, CreateDynamicObject,
//   RemoveBuildingForPlayer (.pwn, .inc), createObject, removeWorldModel (.lua);
// - spaces or tabs may stand before the "(" and around each argument;
// - for RemoveBuildingForPlayer the model is the second argument, and the first is any text without ",", "(" and
//   ")" (playerid, i, pl[i] ...); for the others it is the first;
// - the model argument is an integer literal: an optional "-" or "+", then decimal digits (leading zeros allowed),
//   within the signed 32-bit range, followed by "," or ")" (spaces or tabs between). 0x1400, 5120 + 1, MODEL_ID,
//   1e3 are not literals.
// Calls that span lines are not found.

enum class ScriptFunction : std::uint8_t {
    CreateObject,
    CreateDynamicObject,
    RemoveBuildingForPlayer,
    createObject,
    removeWorldModel,
};
// The function's name as written in a script.
std::string_view functionName(ScriptFunction function);

struct ScriptModel {
    ScriptFunction function = ScriptFunction::CreateObject;
    std::int32_t id = 0;
    std::size_t callAt = 0; // where the function's name begins in the line, in bytes from 0
    std::size_t idAt = 0;   // where the literal begins (its sign or first digit)
    std::size_t idSize = 0; // how many bytes the literal has
    bool operator==(const ScriptModel&) const = default;
};

// Adds to `found` each call of the line whose model argument is an integer literal, in the order of the line.
void findScriptModels(std::string_view line, std::vector<ScriptModel>& found);
