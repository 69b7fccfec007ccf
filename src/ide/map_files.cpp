// The two passes over a map file as two handlers of the one scanner's values: the update's, which looks each value
// up and gives its new ID, and the reading's, which hands each one to a visitor.
#include "map_files.h"

#include "integer_text.h"
#include "map_scanner.h"

namespace {

class Updater final : public MapValueHandler {
public:
    Updater(const RenumberedObjects& objects, MapReport& report, MapUpdate& update)
        : objects_(objects), report_(report), update_(update)
    {
    }
    std::optional<std::string_view> replacement(const MapValue& value) override
    {
        if (!value.readable) {
            if (value.digit) {
                report_.notAnId(value);
            }
            return std::nullopt;
        }
        // Most values follow their objects: the full lookup is made for those that don't.
        if (const std::optional<std::int32_t> newId = objects_.newIdByIdAlone(value.id)) {
            return replacedBy(*newId, value);
        }
        const RewriteResult result = lookUpById(value.id, objects_);
        if (isWarning(result.outcome)) {
            report_.warned(value, result);
        }
        if (result.outcome == LineRewrite::ElsewhereUnknown) {
            ++update_.elsewhereUnknown;
        }
        if (result.outcome != LineRewrite::Replaced) {
            return std::nullopt;
        }
        return replacedBy(result.newId, value);
    }

private:
    // A value whose object keeps its ID stays as written, and is not counted.
    std::optional<std::string_view> replacedBy(std::int32_t newId, const MapValue& value)
    {
        if (newId == value.id) {
            return std::nullopt;
        }
        ++update_.updated;
        newId_.emplace(newId);
        std::string_view text = newId_->text();
        if (value.idFrom != 0 || value.idTo != value.text.size()) {
            written_.assign(value.text.substr(0, value.idFrom)).append(text).append(value.text.substr(value.idTo));
            text = written_;
        }
        update_.changed = update_.changed || text != value.text;
        return text;
    }

    const RenumberedObjects& objects_;
    MapReport& report_;
    MapUpdate& update_;
    std::optional<Decimal> newId_;
    std::string written_; // a new value with the white space around its ID
};

class Visiting final : public MapValueHandler {
public:
    explicit Visiting(MapValueVisitor* visitor) : visitor_(visitor) {}
    std::optional<std::string_view> replacement(const MapValue& value) override
    {
        if (visitor_ != nullptr) {
            visitor_->value(value);
        }
        return std::nullopt;
    }

private:
    MapValueVisitor* visitor_;
};

} // namespace

std::string_view elementName(MapElement element)
{
    return element == MapElement::Object ? "object" : "removeWorldObject";
}

std::string_view attributeName(MapAttribute attribute)
{
    return attribute == MapAttribute::Model ? "model" : "lodModel";
}

std::string valueAsShown(const MapValue& value) { return std::string(value.text) + (value.whole ? "" : "..."); }

std::string mapProblemText(const MapProblem& problem)
{
    return "line " + std::to_string(problem.line) + ": " + std::string(problem.what);
}

MapUpdate updateMapFile(LineSource& map, ByteSink& out, const RenumberedObjects& objects, MapReport& report)
{
    MapUpdate update;
    Updater updater(objects, report, update);
    update.problem = scanMap(map, &out, updater);
    return update;
}

std::optional<MapProblem> readMapValues(LineSource& map, MapValueVisitor& visitor)
{
    Visiting visiting(&visitor);
    return scanMap(map, nullptr, visiting);
}

std::optional<MapProblem> checkMapFile(LineSource& map)
{
    Visiting visiting(nullptr);
    return scanMap(map, nullptr, visiting);
}
