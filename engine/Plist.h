// A small reader for XML property lists (the atlas files' format): dict, array, string, integer, real,
// true/false; date and data are kept as their text. Also the "{x,y}" and "{{x,y},{w,h}}" strings they hold.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace eng {

struct PlistValue {
    enum class Type { Dict, Array, String, Integer, Real, Bool };
    Type type = Type::String;
    std::string text;  // String (and date/data text)
    long long integer = 0;
    double real = 0.0;
    bool boolean = false;
    std::map<std::string, PlistValue> dict;
    std::vector<PlistValue> array;

    bool isDict() const { return type == Type::Dict; }
    // The entry of a dict, or nullptr (also when this is not a dict).
    const PlistValue* find(const std::string& key) const;
    // Integer or real as a number; false for other types.
    bool asNumber(double& out) const;
};

// Parses a whole property list document. On failure returns false and fills `error`; `out` is unspecified.
bool parsePlist(const std::string& xml, PlistValue& out, std::string& error);

// "{x,y}" -> Vec2; "{{x,y},{w,h}}" -> Rect. Blanks are allowed around numbers. False on anything else.
bool parsePlistPoint(const std::string& text, Vec2& out);
bool parsePlistSize(const std::string& text, Size& out);
bool parsePlistRect(const std::string& text, Rect& out);

}  // namespace eng
