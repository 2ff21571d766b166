// One catalogue item (a bonus, a crystal pack or prize, a collection counter, an achievement, a more-games
// row): a flat map from "shop_item_" keys to text, numbers held as decimal text. Passed and stored by value,
// so every holder owns its copy.
#pragma once

#include <cstdint>
#include <map>
#include <string>

using CatalogEntry = std::map<std::string, std::string>;

// The fourteen keys.
namespace CatalogKey {
constexpr const char* Title = "shop_item_title";
constexpr const char* Desc = "shop_item_desc";
constexpr const char* Icon = "shop_item_icon";
constexpr const char* IconActive = "shop_item_icon_active";
constexpr const char* Button = "shop_item_button";
constexpr const char* Option = "shop_item_option";
constexpr const char* NotOption = "shop_item_not_option";
constexpr const char* Badge = "shop_item_badge";
constexpr const char* Cost = "shop_item_cost";
constexpr const char* Value = "shop_item_value";
constexpr const char* Google = "shop_item_google";
constexpr const char* Active = "shop_item_active";
constexpr const char* Flag = "shop_item_flag";
constexpr const char* Type = "shop_item_type";
}  // namespace CatalogKey

// The kinds of entry (values of "shop_item_type").
namespace CatalogType {
constexpr const char* Crystals = "shop_item_type_crystals";
constexpr const char* PreLevel = "shop_item_type_pre_level";
constexpr const char* Collection = "shop_item_type_collection";
constexpr const char* Costume = "shop_item_type_costume";
constexpr const char* Achievement = "shop_item_type_achievement";
constexpr const char* Revive = "shop_item_type_revive";
constexpr const char* MoreGames = "shop_item_type_more_games";
}  // namespace CatalogType

// The value under `key`; empty text when the entry lacks it.
std::string catalogText(const CatalogEntry& entry, const std::string& key);
// The value under `key` read with textToInt; 0 when the entry lacks it.
int32_t catalogNumber(const CatalogEntry& entry, const std::string& key);

// The text-to-integer rule of the catalogue and the game's texts: optional white space, an optional sign,
// then the leading decimal digits; anything after them is ignored, and empty or non-numeric text reads as
// 0. Numbers beyond the 32-bit range saturate at INT32_MAX / INT32_MIN instead of overflowing.
int32_t textToInt(const std::string& text);
