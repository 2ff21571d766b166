// Text lookup by four-digit key ("0019") in the table file of the device language, plus the two text
// helpers every screen needs with it: filling "%d"/"%s" places and the label font of the language.
// The table is read once, at the first lookup, into a cache that lives for the rest of the process.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Application.h"

// The text of `key`, or `key` itself (the very pointer) when the table has no text or an empty text for
// it. A table text stays valid for the rest of the process and is handed out without copying.
const char* LocalizedString(const char* key);
// The same lookup; `englishText` only tells the reader of the call what the key says.
const char* LocalizedString(const char* key, const char* englishText);

// The table file of a language: "Localized_fr", "_it", "_de", "_es", "_ru", "_pt"; every other language
// "Localized_en".
const char* localizedTableFile(eng::LanguageType language);

using LocalizedTable = std::map<std::string, std::string, std::less<>>;
// Parses a table file's bytes: one `"key" = "text";` entry per line. Lines with "/*", lines with "//"
// (unless they hold "://", a web link) and lines without "=" are skipped; the first entry of a key wins.
// A leading byte-order mark, a carriage return before each line feed and a closing blank, quote or
// semicolon never reach a text; "\n" in a text becomes a line feed.
LocalizedTable parseLocalizedTable(std::string_view bytes);

// Tests only: forgets the cached table, so the next lookup reads the file again. Invalidates every text
// handed out before; the game never calls it.
void resetLocalizedStrings();

// The label font: "SuplexmentaryComicNC.ttf" while the device language is Russian, else "Font.ttf".
std::string gameFontFile();

// Fills the conversions of `text` in order with `values`, as text: "%d", "%i", "%u" and "%s" (with
// optional '-' or '0' flags, a width and an 'l'/'h' size, e.g. "%02d") each take the next value; "%%"
// gives "%". Conversions beyond the values and anything else stay as written. A table text is never
// handed to printf as a format, so a translation with a stray or wrong conversion cannot do harm.
std::string fillTextWith(const std::string& text, const std::vector<std::string>& values);

namespace detail {
inline std::string fillArg(const std::string& value) {
    return value;
}
inline std::string fillArg(const char* value) {
    return value != nullptr ? std::string(value) : std::string();
}
template <typename T, typename = std::enable_if_t<std::is_integral_v<T>>>
std::string fillArg(T value) {
    return std::to_string(value);
}
}  // namespace detail

// fillText(LocalizedString("0040", "+%d Crystals!"), 5) gives "+5 Crystals!". Numbers and texts.
template <typename... Args>
std::string fillText(const std::string& text, const Args&... args) {
    return fillTextWith(text, std::vector<std::string>{detail::fillArg(args)...});
}
