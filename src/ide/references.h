// The rewriting of the lines and records that refer to renumbered objects: 2dfx lines by their leading ID,
// placement (inst) lines by their ID and model name, other references by the ID alone; and why one is kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "line_fields.h"
#include "renumbered_objects.h"

enum class LineRewrite : std::uint8_t {
    Replaced,          // `out` holds the line with the new ID
    NoId,              // the line has no readable ID where the ID goes: left as it is, no warning
    NotRenumbered,     // no renumbered object fits: left as it is, no warning
    Ambiguous,         // two renumbered objects fit: left as it is
    ModelDiffers,      // placements: the ID was renumbered for another model
    ReplacedById,      // placements: `out` holds the line with the new ID of the one object of its old ID, which
                       // has another model name (otherModel)
    ModelUnderOtherId, // placements: the model was renumbered under another ID
    DefinedElsewhere,  // by the ID alone: a definition outside the run has the ID too
    ElsewhereUnknown,  // by the ID alone: the ID was renumbered, but the IDs defined outside the run are not known
};

struct RewriteResult {
    LineRewrite outcome = LineRewrite::NoId;
    std::int32_t oldId = 0;            // the ID read from the line, unless NoId
    std::int32_t newId = 0;            // for Replaced and ReplacedById
    std::int32_t otherOldId = 0;       // for ModelUnderOtherId
    std::string_view model{};          // placements: the line's model name, unless NoId
    std::string_view otherModel{};     // for ModelDiffers and ReplacedById
    std::vector<ObjectPlace> places{}; // for Ambiguous
};

// A 2dfx line: its leading ID becomes the new ID of the one object renumbered from it, written as the tool writes
// object IDs (white space, "+" and leading zeros before the ID go); the rest of the line is kept byte for byte.
// `out` is written only on LineRewrite::Replaced; its buffer is reused from line to line.
RewriteResult rewriteEffectLine(std::string_view line, const RenumberedObjects& objects, std::string& out);

// A placement (inst) line: when its ID and model name fit exactly one renumbered object, or its ID alone does (see
// RenumberedObjects::byIdAndModel), its ID's text (sign and digits) is replaced by the new ID and every other byte
// stays, white space, fields and a final CR alike.
// The ID must be the whole first field (see isFieldBreak), and a model name must follow.
RewriteResult rewritePlacementLine(std::string_view line, const RenumberedObjects& objects, std::string& out);

// A reference by the ID alone (see RenumberedObjects::byIdAlone): Replaced with the new ID, NotRenumbered,
// Ambiguous (with the places), DefinedElsewhere or ElsewhereUnknown.
RewriteResult lookUpById(std::int32_t oldId, const RenumberedObjects& objects);

// Whether the line got a new ID in `out`: Replaced and ReplacedById.
bool isRewritten(LineRewrite outcome);
// Whether a line deserves a warning to the user: left as it is (Ambiguous, ModelDiffers, ModelUnderOtherId,
// DefinedElsewhere) or updated by its ID alone (ReplacedById). ElsewhereUnknown is for the caller to count.
bool isWarning(LineRewrite outcome);
// Why a line was left as it is or updated by its ID alone, for that warning, for example "its model crane_arm was
// renumbered from 5120, not 5121; left as it is"; `files` are the names of the places' files by their index.
std::string whyKept(const RewriteResult& result, const std::vector<std::string>& files = {});
