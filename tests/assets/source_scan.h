// Reads the string literals of the game's sources with the call they are passed to, so the asset tests can
// check every file and frame name the code asks for, whoever wrote the code and however it is laid out.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "asset_support.h"

namespace assettest {

struct SourceLiteral {
    std::string text;    // the literal's value, escapes resolved
    std::string callee;  // the (qualified) name the innermost open call was made on, "" outside any call
    int argument = 0;    // its argument position in that call
    std::string where;   // file:line
    bool joinedBefore = false;  // a '+' stands before it: the end of a name built up
    bool joinedAfter = false;   // a '+' follows it: the start or a middle part of one
};

inline bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

inline bool identifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The literals of one C++ source. Comments, character literals and raw strings are skipped; a literal
// inside a braced list is attributed to the call around the list.
inline std::vector<SourceLiteral> scanSource(const std::string& text, const std::string& file) {
    std::vector<SourceLiteral> out;
    struct Open {
        std::string callee;
        int argument = 0;
        char bracket = '(';
    };
    std::vector<Open> stack;
    std::string lastName;      // identifier (with :: and . / -> parts) just before the current position
    char lastSignificant = 0;  // the last character outside blanks, comments and literals
    int line = 1;
    size_t i = 0;
    auto skipTo = [&](const char* end) {
        const size_t at = text.find(end, i);
        const size_t stop = at == std::string::npos ? text.size() : at + std::string(end).size();
        for (size_t k = i; k < stop; ++k)
            line += text[k] == '\n';
        i = stop;
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            // Up to the line feed, which the loop counts.
            const size_t at = text.find('\n', i);
            i = at == std::string::npos ? text.size() : at;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            skipTo("*/");
        } else if (c == 'R' && i + 1 < text.size() && text[i + 1] == '"') {
            const size_t paren = text.find('(', i);
            const std::string delim = ")" + text.substr(i + 2, paren - i - 2) + "\"";
            i = paren;
            skipTo(delim.c_str());
            lastName.clear();
        } else if (c == '\'') {
            ++i;
            while (i < text.size() && text[i] != '\'')
                i += text[i] == '\\' ? 2 : 1;
            ++i;
            lastName.clear();
        } else if (c == '"') {
            std::string value;
            ++i;
            while (i < text.size() && text[i] != '"') {
                if (text[i] == '\\' && i + 1 < text.size()) {
                    const char e = text[i + 1];
                    value += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                    i += 2;
                } else {
                    value += text[i++];
                }
            }
            ++i;
            SourceLiteral lit{value, "", 0, file + ":" + std::to_string(line)};
            lit.joinedBefore = lastSignificant == '+';
            size_t next = i;
            while (next < text.size() && std::string(" \t\r\n").find(text[next]) != std::string::npos)
                ++next;
            // std::string("Door_") + side: the wrapper's parenthesis does not end the name.
            if (next < text.size() && text[next] == ')' && !stack.empty() &&
                endsWith(stack.back().callee, "string")) {
                ++next;
                while (next < text.size() && std::string(" \t\r\n").find(text[next]) != std::string::npos)
                    ++next;
            }
            lit.joinedAfter = next < text.size() && text[next] == '+';
            lastSignificant = '"';
            // The innermost open parenthesis names the call; braces pass it through.
            for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
                if (it->bracket == '(') {
                    lit.callee = it->callee;
                    lit.argument = it->argument;
                    break;
                }
            }
            out.push_back(lit);
            lastName.clear();
        } else if (identifierChar(c)) {
            lastSignificant = 'a';
            const size_t start = i;
            while (i < text.size() && identifierChar(text[i]))
                ++i;
            lastName += text.substr(start, i - start);
        } else if (c == ':' && i + 1 < text.size() && text[i + 1] == ':') {
            lastName += "::";
            i += 2;
        } else if (c == '.' || (c == '-' && i + 1 < text.size() && text[i + 1] == '>')) {
            lastName += ".";
            i += c == '.' ? 1 : 2;
        } else if (c == '(' || c == '{' || c == '[') {
            lastSignificant = c;
            stack.push_back({c == '(' ? lastName : "", 0, c == '[' ? '(' : c});
            if (c == '[') stack.back().callee = "";
            lastName.clear();
            ++i;
        } else if (c == ')' || c == '}' || c == ']') {
            lastSignificant = c;
            if (!stack.empty()) stack.pop_back();
            lastName.clear();
            ++i;
        } else if (c == ',') {
            lastSignificant = c;
            if (!stack.empty()) ++stack.back().argument;
            lastName.clear();
            ++i;
        } else {
            if (c != ' ' && c != '\t' && c != '\r' && c != '<' && c != '>' && c != '*' && c != '&')
                lastName.clear();
            if (c != ' ' && c != '\t' && c != '\r') lastSignificant = c;
            ++i;
        }
    }
    return out;
}

// Every literal of every .h and .cpp file below the game's sources.
inline std::vector<SourceLiteral> scanGameSources() {
    std::vector<SourceLiteral> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(CLASSES_DIR)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        const std::string rel = std::filesystem::relative(entry.path(), CLASSES_DIR).string();
        for (SourceLiteral& lit : scanSource(readFile(entry.path().string()), rel))
            out.push_back(std::move(lit));
    }
    return out;
}

// The last part of a qualified callee ("eng::Sprite::createWithSpriteFrameName" -> itself, "x.LoadAnim" ->
// "LoadAnim").
inline std::string calleeTail(const std::string& callee) {
    const size_t dot = callee.rfind('.');
    return dot == std::string::npos ? callee : callee.substr(dot + 1);
}

}  // namespace assettest
