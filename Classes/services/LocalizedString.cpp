/*
 * Turns text keys into display text for the current language, picks the font file and fills
 * printf-style placeholders. The first lookup reads the language's table file, parses it line by
 * line and keeps the result in one shared table, which later lookups search without touching the
 * file. A change of language therefore reaches the texts only after the table is reset, whereas
 * the font choice asks for the language at each call. Placeholder filling is independent of the
 * table and works on whatever text it is given.
 */
#include "services/LocalizedString.h"

#include <algorithm>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

// Filled by the first lookup that finds a usable table; never emptied by the game.
LocalizedTable& cache() {
    // Constructed at the first call, so a lookup made while other globals are still being
    // initialised already finds a live table.
    static LocalizedTable table;
    return table;
}

// A missing table is tried again at every lookup; said once, not at every label.
bool missingReported = false;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Adds at most one entry: the line "go" = "Go!\nNow"; gives the key go and a text of two lines.
// Lines without an equals sign, blank ones included, are skipped.
void parseLine(std::string_view line, LocalizedTable& out) {
    if (line.find("/*") != std::string_view::npos) return;
    // A double slash drops the whole line, unless the line also holds "://", so that texts with a
    // web address survive.
    if (line.find("//") != std::string_view::npos && line.find("://") == std::string_view::npos) return;
    // Only the first equals sign separates; later ones stay in the text.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return;

    std::string_view key = trimBlanks(line.substr(0, eq));
    while (!key.empty() && key.front() == '"')
        key.remove_prefix(1);
    while (!key.empty() && key.back() == '"')
        key.remove_suffix(1);

    std::string_view value = trimBlanks(line.substr(eq + 1));
    while (!value.empty() && value.front() == '"')
        value.remove_prefix(1);
    // Whatever stands after the closing quote (semicolons and blanks, in any mix) is not text.
    while (!value.empty() && (value.back() == ';' || isBlank(value.back())))
        value.remove_suffix(1);
    while (!value.empty() && value.back() == '"')
        value.remove_suffix(1);

    std::string text;
    text.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        // Backslash followed by n is the only escape converted; any other backslash is copied
        // unchanged.
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
            text += '\n';
            ++i;
        } else {
            text += value[i];
        }
    }
    out.emplace(std::string(key), std::move(text));  // keeps the first entry of a key
}

void loadTable() {
    const char* file = localizedTableFile(eng::Application::getCurrentLanguage());
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(file);
    if (path.empty()) {
        if (!missingReported) eng::log("LocalizedString: table %s not found, texts show their keys", file);
        missingReported = true;
        return;
    }
    const std::vector<uint8_t> bytes = files->getDataFromFile(path);
    // The parser copies keys and texts into strings of their own, so the table does not depend on
    // the file bytes, which go at return.
    cache() =
        parseLocalizedTable(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

LocalizedTable parseLocalizedTable(std::string_view bytes) {
    LocalizedTable table;
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // Left in place, the mark would become part of the first line's key and lookups of that key
    // would fail.
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        // The last line counts whether or not the file ends with a line feed.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        // The carriage return of a CRLF file would otherwise hide the closing quote and semicolon
        // from the trimming, and both would show in the text.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        parseLine(line, table);
    }
    return table;
}

// The result points into the shared table or is `key` itself, so it must not outlive a table reset
// or the caller's key.
const char* LocalizedString(const char* key) {
    if (key == nullptr) return "";
    if (cache().empty()) loadTable();
    const LocalizedTable& table = cache();
    auto it = table.find(std::string_view(key));
    if (it == table.end() || it->second.empty()) return key;
    return it->second.c_str();
}

const char* LocalizedString(const char* key, const char* /*englishText*/) {
    return LocalizedString(key);
}

const char* localizedTableFile(eng::LanguageType language) {
    switch (language) {
        case eng::LanguageType::FRENCH:
            return "Localized_fr";
        case eng::LanguageType::ITALIAN:
            return "Localized_it";
        case eng::LanguageType::GERMAN:
            return "Localized_de";
        case eng::LanguageType::SPANISH:
            return "Localized_es";
        case eng::LanguageType::RUSSIAN:
            return "Localized_ru";
        case eng::LanguageType::PORTUGUESE:
            return "Localized_pt";
        default:
            return "Localized_en";
    }
}

// Invalidates the pointers handed out by earlier lookups that found a text; the next lookup loads
// the table for the language then current.
void resetLocalizedStrings() {
    cache().clear();
    missingReported = false;
}

std::string gameFontFile() {
    return eng::Application::getCurrentLanguage() == eng::LanguageType::RUSSIAN ? "SuplexmentaryComicNC.ttf"
                                                                                : "Font.ttf";
}

// Values are used in order, one per placeholder, and surplus ones are ignored. With "-42", "%05d"
// has width 5 and lacks two characters; the zeros go in after the sign, giving "-0042".
std::string fillTextWith(const std::string& text, const std::vector<std::string>& values) {
    std::string out;
    out.reserve(text.size() + 16);
    size_t next = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '%') {
            out += text[i++];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // % [flags] [width] [size] conversion
        size_t j = i + 1;
        bool leftAlign = false;
        bool zeroPad = false;
        for (; j < text.size() && (text[j] == '-' || text[j] == '0'); ++j) {
            if (text[j] == '-') leftAlign = true;
            if (text[j] == '0') zeroPad = true;
        }
        size_t width = 0;
        for (; j < text.size() && text[j] >= '0' && text[j] <= '9'; ++j) {
            // Capping at every digit keeps the multiplication from overflowing and limits the
            // padding.
            width = std::min<size_t>(width * 10 + static_cast<size_t>(text[j] - '0'), 999);
        }
        while (j < text.size() && (text[j] == 'l' || text[j] == 'h'))
            ++j;
        const char conversion = j < text.size() ? text[j] : '\0';
        const bool numeric = conversion == 'd' || conversion == 'i' || conversion == 'u';
        if ((!numeric && conversion != 's') || next >= values.size()) {
            // Not ours to fill: copied as written.
            out.append(text, i, j - i);
            // The character that stopped the scan is handled by the next turn, as it may itself be
            // a percent sign starting a placeholder.
            i = j;
            continue;
        }
        std::string value = values[next++];
        if (value.size() < width) {
            const size_t pad = width - value.size();
            if (leftAlign) {
                value.append(pad, ' ');
            } else if (zeroPad && numeric) {
                const size_t sign = (!value.empty() && (value[0] == '-' || value[0] == '+')) ? 1 : 0;
                value.insert(sign, pad, '0');
            } else {
                value.insert(0, pad, ' ');
            }
        }
        out += value;
        i = j + 1;
    }
    return out;
}
