/*
 * Turns property list XML into a tree of PlistValue, and separately reads the brace notation that
 * such files use for points, sizes and rectangles. parsePlist checks the document and its root,
 * then parseElement descends through dicts and arrays, building each child before moving it into
 * its parent. The first failure ends the whole descent and its message travels up through the
 * shared error string. The geometry readers flatten the numbers and compare the recorded shape
 * with the one they need, writing their output only on a match.
 */
#include "engine/Plist.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace eng {
namespace {

// Property lists from the atlas tools are shallow; the cap only keeps a hostile file from exhausting the
// stack.
constexpr int kMaxDepth = 64;

// Accepts a whole decimal number with optional blanks around it: "12 " passes, while "12px" and
// blank text fail. errno is cleared first because strtoll sets it on overflow but does not reset
// it on success.
bool parseInteger(const char* text, long long& out) {
    if (text == nullptr) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    while (end != nullptr && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r'))
        ++end;
    return errno == 0 && end != text && end != nullptr && *end == '\0';
}

bool parseReal(const char* text, double& out) {
    if (text == nullptr) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtod(text, &end);
    while (end != nullptr && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r'))
        ++end;
    // strtod also accepts words such as "inf" and "nan", so the finite check is what keeps them
    // out of the tree.
    return errno == 0 && end != text && end != nullptr && *end == '\0' && std::isfinite(out);
}

bool parseElement(const tinyxml2::XMLElement* e, PlistValue& out, std::string& error, int depth) {
    if (depth > kMaxDepth) {
        error = "nesting too deep";
        return false;
    }
    const char* name = e->Name();
    const char* text = e->GetText();
    if (std::strcmp(name, "dict") == 0) {
        out.type = PlistValue::Type::Dict;
        for (const tinyxml2::XMLElement* k = e->FirstChildElement(); k != nullptr;) {
            if (std::strcmp(k->Name(), "key") != 0) {
                error = std::string("<") + k->Name() + "> where a <key> was expected";
                return false;
            }
            // Keys and values are siblings in the XML, so the loop walks them in pairs: it takes
            // the value after the key, then resumes at the element after that value.
            const tinyxml2::XMLElement* v = k->NextSiblingElement();
            if (v == nullptr) {
                error = "a dict key without a value";
                return false;
            }
            PlistValue child;
            if (!parseElement(v, child, error, depth + 1)) return false;
            // A repeated key replaces the earlier value, so the last one in the file wins.
            out.dict[k->GetText() ? k->GetText() : ""] = std::move(child);
            k = v->NextSiblingElement();
        }
        return true;
    }
    if (std::strcmp(name, "array") == 0) {
        out.type = PlistValue::Type::Array;
        for (const tinyxml2::XMLElement* v = e->FirstChildElement(); v != nullptr;
             v = v->NextSiblingElement()) {
            PlistValue child;
            if (!parseElement(v, child, error, depth + 1)) return false;
            out.array.push_back(std::move(child));
        }
        return true;
    }
    // Dates and data stay as their raw text; nothing here decodes them.
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0 ||
        std::strcmp(name, "data") == 0) {
        out.type = PlistValue::Type::String;
        out.text = text ? text : "";
        return true;
    }
    if (std::strcmp(name, "integer") == 0) {
        out.type = PlistValue::Type::Integer;
        if (!parseInteger(text, out.integer)) {
            error = std::string("bad integer \"") + (text ? text : "") + "\"";
            return false;
        }
        return true;
    }
    if (std::strcmp(name, "real") == 0) {
        out.type = PlistValue::Type::Real;
        if (!parseReal(text, out.real)) {
            error = std::string("bad real \"") + (text ? text : "") + "\"";
            return false;
        }
        return true;
    }
    if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        out.type = PlistValue::Type::Bool;
        // Only "true" and "false" reach this point, so the first letter decides.
        out.boolean = name[0] == 't';
        return true;
    }
    error = std::string("unknown element <") + name + ">";
    return false;
}

// Reads numbers separated by commas inside braces, e.g. "{1,2}" or "{{1,2},{3,4}}", flattening the nesting
// into `values` and recording the shape so the caller can insist on the right one.
bool parseBraced(const std::string& text, std::vector<double>& values, std::string& shape) {
    const char* p = text.c_str();
    int depth = 0;
    while (*p != '\0') {
        const char c = *p;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++p;
        } else if (c == '{') {
            ++depth;
            shape += '{';
            ++p;
        } else if (c == '}') {
            // Failing as soon as the depth goes negative rejects text like "}{", whose braces
            // would otherwise balance out to zero.
            if (--depth < 0) return false;
            shape += '}';
            ++p;
        } else if (c == ',') {
            shape += ',';
            ++p;
        } else {
            errno = 0;
            char* end = nullptr;
            const double v = std::strtod(p, &end);
            // When strtod consumes nothing, the character belongs to no number. Stopping here also
            // ensures that the loop moves forward on every pass.
            if (end == p || errno != 0 || !std::isfinite(v)) return false;
            values.push_back(v);
            // Each number is recorded as one 'n', so "{1,2}" yields the values 1 and 2 with the
            // shape "{n,n}".
            shape += 'n';
            p = end;
        }
    }
    return depth == 0;
}

}  // namespace

// Null means either that this is not a dict or that the key is absent. The result points into this
// value's own dict, so it must not outlive that entry.
const PlistValue* PlistValue::find(const std::string& key) const {
    if (type != Type::Dict) return nullptr;
    auto it = dict.find(key);
    return it == dict.end() ? nullptr : &it->second;
}

// Text is not converted, even if it looks numeric, and out is left alone on failure. Integers
// beyond 2^53 may lose their low digits as doubles.
bool PlistValue::asNumber(double& out) const {
    if (type == Type::Integer) {
        out = static_cast<double>(integer);
        return true;
    }
    if (type == Type::Real) {
        out = real;
        return true;
    }
    return false;
}

bool parsePlist(const std::string& xml, PlistValue& out, std::string& error) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        error = doc.ErrorStr() ? doc.ErrorStr() : "not XML";
        return false;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (root == nullptr || std::strcmp(root->Name(), "plist") != 0) {
        error = "no <plist> root element";
        return false;
    }
    const tinyxml2::XMLElement* top = root->FirstChildElement();
    if (top == nullptr) {
        error = "empty <plist>";
        return false;
    }
    // Failures before this line leave the caller's value as it was; a later one can leave it
    // partly filled. Only the first element under the root is read.
    out = PlistValue();
    return parseElement(top, out, error, 0);
}

bool parsePlistPoint(const std::string& text, Vec2& out) {
    std::vector<double> v;
    std::string shape;
    // The exact shape guarantees two values before they are indexed, and refuses "{1 2}", whose
    // shape is "{nn}".
    if (!parseBraced(text, v, shape) || shape != "{n,n}") return false;
    out = Vec2(static_cast<float>(v[0]), static_cast<float>(v[1]));
    return true;
}

bool parsePlistSize(const std::string& text, Size& out) {
    Vec2 p;
    if (!parsePlistPoint(text, p)) return false;
    out = Size(p.x, p.y);
    return true;
}

bool parsePlistRect(const std::string& text, Rect& out) {
    std::vector<double> v;
    std::string shape;
    // Nesting must match too: "{1,2,3,4}" holds four numbers but is refused. The first pair fills
    // the first two Rect arguments, the second pair the last two.
    if (!parseBraced(text, v, shape) || shape != "{{n,n},{n,n}}") return false;
    out = Rect(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
               static_cast<float>(v[3]));
    return true;
}

}  // namespace eng
