// The start tag of a map file the scanner is in: its name and its attributes' names as read, which of them are
// looked at (as map_files.h says), and which model attributes the element has given so far.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "map_files.h"

// Inline: the scanner asks at every name of every tag.
class MapStartTag {
public:
    // A name begins with `ch`: the tag's (then its attributes are not read yet) or an attribute's.
    void startName(char ch)
    {
        name_.assign(1, ch);
        nameTooLong_ = false;
    }
    // The next bytes of that name.
    void appendName(std::string_view bytes)
    {
        const std::size_t room = kMaxName - std::min(name_.size(), kMaxName);
        name_.append(bytes.substr(0, room));
        nameTooLong_ = nameTooLong_ || bytes.size() > room;
    }

    // The tag's name has been read: which element it is.
    void settleElement()
    {
        element_.reset();
        seen_ = {};
        const std::string_view name = name_;
        if (!nameTooLong_) {
            if (name == "object") {
                element_ = MapElement::Object;
            } else if (name == "removeWorldObject") {
                element_ = MapElement::RemoveWorldObject;
            }
        }
    }
    // An attribute's name has been read: `name` whole, or the one startName and appendName were given. False when
    // the element has given that model attribute before: the game would read one of the two, which one the tool
    // can't tell, so it changes neither.
    bool settleAttribute() { return settleAttribute(nameTooLong_ ? std::string_view() : std::string_view(name_)); }
    bool settleAttribute(std::string_view name)
    {
        attribute_.reset();
        if (element_) {
            if (name == "model") {
                attribute_ = MapAttribute::Model;
            } else if (name == "lodModel") {
                attribute_ = MapAttribute::LodModel;
            }
        }
        if (attribute_ && seen_[static_cast<std::size_t>(*attribute_)]) {
            return false;
        }
        if (attribute_) {
            seen_[static_cast<std::size_t>(*attribute_)] = true;
        }
        return true;
    }

    // The attribute in hand, when it is one looked at of an element looked at.
    bool lookedAt() const { return attribute_.has_value(); }
    MapElement element() const { return *element_; }
    MapAttribute attribute() const { return *attribute_; }

private:
    static constexpr std::size_t kMaxName = 32; // longer names are none of those looked at

    std::string name_; // of the tag or the attribute in hand, at most kMaxName bytes
    bool nameTooLong_ = false;
    std::optional<MapElement> element_;     // the tag is one looked at
    std::array<bool, 2> seen_{};            // its model and lodModel attributes read so far
    std::optional<MapAttribute> attribute_; // and its attribute in hand too
};
