/*
 * Keeps the running game's shared state and moves it to and from the saved-game store, and builds
 * the shop and achievement entries from constant tables. The counter table drives the whole life
 * of a count: loaded at construction, raised during a level, added to its total at the level's
 * end. Achievement rules read those totals and the saved progress, so a level's results must be
 * saved before getActivatedAchivements can see them. Unlocking writes the store first, and the
 * catalogue is then rebuilt from it. Sound and time calls go straight to the engine.
 */
#include "services/Utils.h"

#include <algorithm>
#include <limits>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/UserDefault.h"
#include "services/LocalizedString.h"
#include "services/Saturate.h"

namespace {

Utils* instance = nullptr;  // owned here; created by sharedUtils, dropped only by resetSharedUtils

constexpr float kMusicVolume = 0.3f;
// The debounce interval is a float constant; widened, it is 0.10000000149011612 s.
constexpr float kClickInterval = 0.1f;

// Lifetime totals, their store keys and their level counts, in the store's order.
struct Counter {
    const char* key;
    // Pointers to members let one loop over the table reach the matching fields of the instance,
    // so load, reset, save and collect need no code per counter.
    int32_t Utils::*total;
    int32_t Utils::*level;
    int32_t code;
};
// A new counter needs a row here and its two fields in Utils. The key strings name data already
// saved on devices: with a changed spelling, even of "saved_sandwitch", the old total would no
// longer be found and would start from 0.
constexpr Counter kCounters[] = {
    {"saved_crystals", &Utils::totalCrystals, &Utils::levelCrystals, CollectCode::Crystal},
    {"saved_minions", &Utils::totalMinions, &Utils::levelMinions, CollectCode::Minion},
    {"saved_mystery", &Utils::totalMystery, &Utils::levelMystery, CollectCode::MysteryBox},
    {"saved_gems", &Utils::totalGems, &Utils::levelGems, CollectCode::Gem},
    {"saved_keys", &Utils::totalKeys, &Utils::levelKeys, CollectCode::Key},
    {"saved_rod", &Utils::totalRod, &Utils::levelRod, CollectCode::Rod},
    {"saved_cloak", &Utils::totalCloak, &Utils::levelCloak, CollectCode::Cloak},
    {"saved_sandwitch", &Utils::totalSandwiches, &Utils::levelSandwiches, CollectCode::Sandwich},
    {"saved_skate", &Utils::totalSkate, &Utils::levelSkate, CollectCode::Skate},
};

bool soundOn() {
    return eng::UserDefault::getInstance()->getBoolForKey(kSoundKey, kSoundDefault);
}

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // January and February are counted as the last months of the year before, which puts the leap
    // day at the very end of the shifted year.
    y -= m <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are moved down by 399 first to get the
    // floor.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day of the year counted from 1 March as 0. For 1 January the month term is 10, and (153 * 10
    // + 2) / 5 gives 306.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    // For 2000-01-01, era 4 and day 146037 of it give 584388 + 146037 - 719468 = 10957.
    return era * 146097 + doe - 719468;
}

// Reads the broken-down fields as if they were UTC. Given a local time, the result differs from
// the true Unix time by the zone's offset, which is what lowresTime needs.
int64_t civilSeconds(const std::tm& t) {
    return daysFromCivil(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday) * 86400 + t.tm_hour * 3600 +
           t.tm_min * 60 + t.tm_sec;
}

// --- Shop items ---

struct Bonus {
    int32_t id;
    const char* titleKey;
    // Wording for the reader of the table only: LocalizedString finds the text by titleKey and
    // falls back to the key, so editing this changes nothing on screen. The same holds for
    // descText.
    const char* titleText;
    const char* icon;
    const char* descKey;
    const char* descText;
    const char* cost;
    const char* value;
    // Store key of the number of pieces the player owns, shown as the entry's badge.
    const char* stockKey;
};
const Bonus kBonuses[] = {
    {ShopItemId::Shoes, "0320", "Shoes of Ulmar", "Stripe_Shoes_Ulmar.png", "0321",
     "Enables the player to move 1.5x faster during the entire next level.", "50", "shop_item_shoes",
     "saved_my_shoes"},
    {ShopItemId::Bubble, "0322", "Invulnerability Bubble", "Stripe_Invunerability_Bubble.png", "0323",
     "Invulnerability Bubble protects you until the player is hit by an enemy.", "100", "shop_item_bubble",
     "saved_my_bubbles"},
    {ShopItemId::Sphere, "0324", "Slow-mo Sphere", "Stripe_Slowmo_Sphere.png", "0325",
     "Increases the amount of time the user has to complete the level.", "100", "shop_item_sphere",
     "saved_my_spheres"},
    {ShopItemId::Gloves, "0326", "Vextor Gloves", "Stripe_Vextor_Gloves.png", "0327",
     "Lethal traps only stun the character. It lasts the entire next level.", "50", "shop_item_gloves",
     "saved_my_gloves"},
    {ShopItemId::Monocle, "0328", "Monocle of Ulmar", "Stripe_Monocle_Ulmar.png", "0329",
     "The player is able to see and walk through Hidden Doors for the entire level.", "50",
     "shop_item_monocle", "saved_my_monocles"},
    {ShopItemId::Clock, "0318", "Clock", "Stripe_Clock.png", "0319",
     "It gives 60 more seconds to complete the level and get the extra star.", "50", "shop_item_clock",
     "saved_my_clocks"},
};

struct Prize {
    int32_t id;
    // Kept as text because it serves both as the entry's value and as the filling of the title's
    // "%s".
    const char* amount;
    const char* icon;
};
const Prize kPrizes[] = {
    {ShopItemId::Crystals20, "20", "Stripe_Diamonds_2.png"},
    {ShopItemId::Crystals500, "500", "Stripe_Diamonds_6.png"},
    {ShopItemId::Crystals100, "100", "Stripe_Diamonds_5.png"},
    {ShopItemId::Crystals50, "50", "Stripe_Diamonds_4.png"},
};

// --- Achievements ---

enum class Rule { Always, BossBeaten, Crystals, Stars, Minions, None };

struct Achievement {
    // Also the store key of the achievement's state, so renaming an id would orphan the state
    // saved under the old one.
    const char* id;
    const char* titleKey;
    const char* titleText;
    const char* descKey;
    const char* descText;
    const char* icon;
    int32_t reward;
    Rule rule;
    int32_t param;  // BossBeaten: the world from 1; the others: the count that must be exceeded
};
// Count rules test for more than param, so each param is one below the goal: "Reach 50 Stars"
// carries 49 and holds from the 50th star. The row order is the order of the catalogue and of
// newly unlocked trophies.
const Achievement kAchievements[] = {
    {"achievement_welcome", "0502", "Welcome", "0503", "Open the game", "Achievement_Welcome.png", 10,
     Rule::Always, 0},
    {"achievement_stink_of_brum", "0504", "Stink of Brum", "0505", "Complete the 1st World",
     "Achievement_Complete_World1.png", 10, Rule::BossBeaten, 1},
    {"achievement_just_add_water...", "0506", "Just add water...", "0507", "Complete the 2nd World",
     "Achievement_Complete_World2.png", 10, Rule::BossBeaten, 2},
    {"achievement_we_smell_again", "0508", "We smell again", "0509", "Complete 3rd World",
     "Achievement_Complete_World3.png", 10, Rule::BossBeaten, 3},
    {"achievement_dinner_time", "0510", "Dinner Time", "0511", "Complete the 4th World",
     "Achievement_Complete_World4.png", 10, Rule::BossBeaten, 4},
    {"achievement_balls_of_fire", "0512", "Balls of fire", "0513", "Complete the 5th World",
     "Achievement_Complete_World5.png", 10, Rule::BossBeaten, 5},
    {"achievement_crystal_explorer", "0514", "Crystal Explorer", "0515",
     "Find every crystal hidden in the game", "Achievement_Find_all_Crystals.png", 150, Rule::Crystals, 41},
    {"achievement_lil_star", "0516", "Lil\u2019 Star", "0517", "Reach 50 Stars", "Achievement_Lil_Star.png",
     5, Rule::Stars, 49},
    {"achievement_super_star", "0518", "Super Star", "0519", "Reach 100 Stars", "Achievement_SuperStar.png",
     15, Rule::Stars, 99},
    {"achievement_very_important_hero", "0520", "Very Important Hero", "0521", "Reach 150 Stars",
     "Achievement_Very_Important_Hero.png", 30, Rule::Stars, 149},
    {"achievement_on_a_streak", "0522", "On a streak", "0523", "Defeat 10 Minions",
     "Achievement_On_a_streak.png", 5, Rule::Minions, 9},
    {"achievement_gone_wild", "0524", "Gone Wild", "0525", "Defeat 50 Minions", "Achievement_Gone_Wild.png",
     15, Rule::Minions, 49},
    {"achievement_the_monster_slayer", "0526", "The Monster Slayer", "0527", "Defeat 300 Minions",
     "Achievement_The_Monster_Slayer.png", 30, Rule::Minions, 299},
    // No rule: nothing in the game changes the costume.
    {"achievement_thats_not_me", "0528", "That\u2019s not me", "0529",
     "Play and finish the whole game with a different costume.", "Achievement_Thats_Not_Me.png", 200,
     Rule::None, 0},
};

// The result points into the constant table and stays valid for the whole process; nullptr means
// that no row has this exact id.
const Achievement* findAchievement(const std::string& id) {
    for (const Achievement& a : kAchievements) {
        if (id == a.id) return &a;
    }
    return nullptr;
}

}  // namespace

// --- Creation ---

Utils* Utils::sharedUtils() {
    if (instance == nullptr) instance = new Utils();
    return instance;
}

void Utils::resetSharedUtils() {
    // Deleting a null instance does nothing, so this may run before the first sharedUtils().
    // Pointers obtained earlier dangle afterwards.
    delete instance;
    instance = nullptr;
}

// Nothing called from here may go through sharedUtils(): the instance pointer is still null until
// the constructor returns, so such a call would start building a second object.
Utils::Utils() {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    for (const Counter& c : kCounters)
        this->*c.total = store->getIntegerForKey(c.key, 0);
    fightWon = false;
    fightFinished = false;
    clearBonus();
    initAchievements();
}

// --- Selection, bonuses, counters ---

void Utils::clearBonus() {
    bonusShoes = false;
    bonusBubble = false;
    bonusSphere = false;
    bonusGloves = false;
    bonusMonocle = false;
    bonusClock = false;
}

void Utils::setLevel(int32_t world, int32_t level) {
    selectedWorld = world;
    selectedLevel = level;
}

void Utils::resetCollectionStats() {
    // Only the level fields are cleared; the lifetime totals keep what saveCollectionStats added.
    for (const Counter& c : kCounters)
        this->*c.level = 0;
    deathCause = 0;
    levelStars = 0;
}

void Utils::saveCollectionStats() {
    for (const Counter& c : kCounters) {
        // The level counts are not cleared here, so a second call before resetCollectionStats
        // would add the same level twice. A total near the 32-bit limit stops there instead of
        // turning negative.
        this->*c.total = addSaturated(this->*c.total, this->*c.level);
    }
    // The nine totals of one level end reach the disk together.
    eng::UserDefault::Transaction group;
    eng::UserDefault* store = eng::UserDefault::getInstance();
    for (const Counter& c : kCounters)
        store->setIntegerForKey(c.key, this->*c.total);
}

// Gives the address of the field itself, so collectObject can raise the count in place.
int32_t* Utils::levelCount(int32_t code) {
    for (const Counter& c : kCounters) {
        if (c.code == code) return &(this->*c.level);
    }
    return nullptr;
}

int32_t Utils::collectObject(int32_t code, int32_t amount) {
    int32_t* count = levelCount(code);
    // An unknown code must leave before the pointer is used. Its 0 looks the same to the caller as
    // a known count that stands at 0.
    if (count == nullptr) return 0;
    *count = addSaturated(*count, amount);
    return *count;
}

// --- Persisted progress ---

std::string Utils::worldKey(int32_t costume, int32_t world, const std::string& name) {
    // Costume 0, world 2 and "saved_boos_defeated" give "costume_0_world_2_saved_boos_defeated".
    // The world is counted from 0, as in selectedWorld.
    return "costume_" + std::to_string(costume) + "_world_" + std::to_string(world) + "_" + name;
}

std::string Utils::levelKey(int32_t costume, int32_t world, int32_t level, const std::string& name) {
    // The "_level_" part keeps level values apart from world values: world 1, level 3 and
    // "saved_stars" give "costume_0_world_1_level_3_saved_stars".
    return "costume_" + std::to_string(costume) + "_world_" + std::to_string(world) + "_level_" +
           std::to_string(level) + "_" + name;
}

int32_t Utils::getTotalStars() {
    // Fifty 32-bit values cannot overflow a 64-bit sum, whatever the store holds; the result is
    // cut to 32 bits only at the end. The boss, level 10, is not counted.
    int64_t sum = 0;
    for (int32_t world = 0; world < 5; ++world) {
        for (int32_t level = 0; level < 10; ++level)
            sum += getSavedWorldLevel(world, level, "saved_stars", 0);
    }
    return saturate(sum);
}

int32_t Utils::getSavedWorld(int32_t world, const std::string& name, int32_t defaultValue) {
    return eng::UserDefault::getInstance()->getIntegerForKey(worldKey(costume, world, name), defaultValue);
}

int32_t Utils::setSavedWorld(int32_t world, const std::string& name, int32_t value) {
    eng::UserDefault::getInstance()->setIntegerForKey(worldKey(costume, world, name), value);
    return value;
}

int32_t Utils::getSavedWorldLevel(int32_t world, int32_t level, const std::string& name,
                                  int32_t defaultValue) {
    return eng::UserDefault::getInstance()->getIntegerForKey(levelKey(costume, world, level, name),
                                                             defaultValue);
}

int32_t Utils::setSavedWorldLevel(int32_t world, int32_t level, const std::string& name, int32_t value) {
    eng::UserDefault::getInstance()->setIntegerForKey(levelKey(costume, world, level, name), value);
    return value;
}

// --- Sound ---

bool Utils::playMusic(const std::string& file, bool /*loop*/) {
    // With the switch off nothing is touched, so a track that is already running is not stopped by
    // this call.
    const bool on = soundOn();
    if (on) {
        eng::Audio* audio = eng::Audio::getInstance();
        audio->stopBackgroundMusic(false);
        audio->playBackgroundMusic(file, true);
        audio->setBackgroundMusicVolume(kMusicVolume);
    }
    return on;
}

bool Utils::playMusicUnlessPlaying(const std::string& file) {
    eng::Audio* audio = eng::Audio::getInstance();
    // Both conditions are needed: the named track must be the current one and must really be
    // running. The switch is still returned, so callers get the same answer as from playMusic.
    if (audio->isBackgroundMusicPlaying() && audio->currentMusic() == file) return soundOn();
    return playMusic(file, true);
}

bool Utils::playSound(const std::string& file) {
    const bool on = soundOn();
    if (on) eng::Audio::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f);
    return on;
}

void Utils::stopMusic() {
    // The track is paused, not ended. A later playMusic stops it before starting its own file.
    eng::Audio::getInstance()->pauseBackgroundMusic();
}

bool Utils::playWorldMusic(int32_t world) {
    // Worlds count from 1 here while selectedWorld counts from 0, so a caller has to add 1.
    // Without the guard, world 0 or 6 would pick a track through the remainder below.
    if (world < 1 || world > 5) {
        eng::log("Utils: no music for world %d", world);
        return false;
    }
    // Three tracks are shared by five worlds through the remainder: 4 % 3 is 1 and repeats the
    // first world's track, 5 % 3 is 2 and repeats the second's.
    const char* file = world % 3 == 1 ? "world1.mp3" : world % 3 == 0 ? "world2.mp3" : "world3.mp3";
    return playMusic(file, true);
}

// --- Store prices ---

void Utils::clearPriceList() {
    priceList.clear();
}

void Utils::addPrice(const std::string& productId, const std::string& price) {
    // A price reported again for the same product replaces the earlier one.
    priceList[productId] = price;
}

std::string Utils::getPrice(const std::string& productId) const {
    // Uses find because operator[] would insert an empty price for an unknown product and cannot
    // be called on a const map.
    auto it = priceList.find(productId);
    return it != priceList.end() ? it->second : std::string();
}

// --- Time ---

double Utils::hiresTime() {
    const eng::WallTime now = eng::clock().now();
    // A double still resolves less than a microsecond at present-day Unix times, so the fraction
    // survives the sum.
    return static_cast<double>(now.seconds) + static_cast<double>(now.micros) / 1000000.0;
}

uint32_t Utils::lowresTime() {
    const eng::Clock& clock = eng::clock();
    // 2000-01-01 00:00:00 as local standard time: UTC midnight shifted by the zone's offset then.
    const int64_t utc2000 = daysFromCivil(2000, 1, 1) * 86400;
    // In a zone two hours ahead of UTC this reads 02:00, so the offset becomes 7200 and the stamp
    // lies 7200 seconds before UTC midnight.
    const std::tm local = clock.localTime(static_cast<std::time_t>(utc2000));
    int64_t offset = civilSeconds(local) - utc2000;
    // Where January falls in summer time, the local reading includes the extra hour. Taking it off
    // leaves standard time: an offset of 11 hours becomes 10.
    if (local.tm_isdst > 0) offset -= 3600;
    const int64_t stamp = utc2000 - offset;

    const double diff = static_cast<double>(clock.now().seconds - stamp);
    // Clamped before the conversion: outside the unsigned 32-bit range it would be undefined.
    uint32_t result = 0;
    // A moment before the stamp matches neither branch and leaves the result at 0.
    if (diff >= static_cast<double>(std::numeric_limits<uint32_t>::max())) {
        result = std::numeric_limits<uint32_t>::max();
    } else if (diff > 0) {
        result = static_cast<uint32_t>(diff);
    }
    eng::log("%.f seconds since January 1, 2000 in the current timezone, return %lu", diff,
             static_cast<unsigned long>(result));
    return result;
}

bool Utils::clickDelayer() {
    const double now = hiresTime();
    // A clock set back (now before the last accepted tap) would otherwise refuse every tap until it caught
    // up.
    if (now < lastClickTime || lastClickTime + static_cast<double>(kClickInterval) < now) {
        // Only accepted taps move the mark. Taps at 10.00, 10.06 and 10.12 are accepted, refused
        // and accepted; if the refused one counted too, steady fast tapping would stay blocked.
        lastClickTime = now;
        return true;
    }
    eng::log("click delayer false cur %f old %f diff %f", now, lastClickTime, now - lastClickTime);
    return false;
}

// --- Shop items ---

CatalogEntry Utils::getShopItem(int32_t id) {
    CatalogEntry entry;
    for (const Bonus& b : kBonuses) {
        if (b.id != id) continue;
        // Read on every call, so an entry built earlier keeps its old badge after a purchase or
        // use; ask for a new entry to show the change.
        const int32_t stock = eng::UserDefault::getInstance()->getIntegerForKey(b.stockKey, 0);
        entry[CatalogKey::Title] = LocalizedString(b.titleKey, b.titleText);
        entry[CatalogKey::Icon] = b.icon;
        entry[CatalogKey::Desc] = LocalizedString(b.descKey, b.descText);
        entry[CatalogKey::Button] = LocalizedString("0332", "BUY");
        entry[CatalogKey::Option] = LocalizedString("0333", "USE");
        entry[CatalogKey::NotOption] = LocalizedString("0334", "DON'T USE");
        entry[CatalogKey::Badge] = std::to_string(stock);
        entry[CatalogKey::Cost] = b.cost;
        entry[CatalogKey::Value] = b.value;
        entry[CatalogKey::Type] = CatalogType::PreLevel;
        return entry;
    }
    // This entry has no cost, value, button or badge, so code that reads catalogue entries must
    // cope with absent fields.
    if (id == ShopItemId::Revive) {
        entry[CatalogKey::Title] = LocalizedString("0019", "Revive");
        entry[CatalogKey::Icon] = "Revive.png";
        entry[CatalogKey::Desc] = LocalizedString("0017", "Do you want to revive Tavo?");
        entry[CatalogKey::Type] = CatalogType::Revive;
        return entry;
    }
    for (const Prize& p : kPrizes) {
        if (p.id != id) continue;
        entry[CatalogKey::Value] = p.amount;
        // The "%s" place takes the amount: with the text "%s Crystals", the first prize becomes
        // "20 Crystals".
        entry[CatalogKey::Title] = fillText(LocalizedString("0362", "%s Crystals"), p.amount);
        entry[CatalogKey::Icon] = p.icon;
        entry[CatalogKey::Desc] = "";
        entry[CatalogKey::Type] = CatalogType::Crystals;
        return entry;
    }
    // Reached for ids in no table, such as 508; callers can recognise this by the entry being
    // empty.
    return entry;
}

// --- Achievements ---

void Utils::initAchievements() {
    // Rebuilding invalidates references and iterators into the old catalogue. The stored states
    // are only read here, so it can be repeated without losing progress.
    achievementCatalog.clear();
    eng::UserDefault* store = eng::UserDefault::getInstance();
    for (const Achievement& a : kAchievements) {
        const std::string reward = std::to_string(a.reward);
        CatalogEntry entry;
        entry[CatalogKey::Title] = LocalizedString(a.titleKey, a.titleText);
        entry[CatalogKey::Icon] = "Achievement_Locked.png";
        entry[CatalogKey::IconActive] = a.icon;
        entry[CatalogKey::Desc] = LocalizedString(a.descKey, a.descText);
        // The reward is a std::string, so this joins texts: a reward of 10 gives a lozenge
        // followed by "10".
        entry[CatalogKey::Button] = "\u25CA" + reward;
        entry[CatalogKey::Option] = LocalizedString("0501", "Claim");
        entry[CatalogKey::Badge] = reward;
        entry[CatalogKey::Value] = reward;
        entry[CatalogKey::Google] = a.id;
        // An id that was never stored reads as Locked, so a new achievement needs no set-up in the
        // store.
        entry[CatalogKey::Active] =
            store->getStringForKey(a.id, AchievementState::toText(AchievementState::Locked));
        entry[CatalogKey::Type] = CatalogType::Achievement;
        achievementCatalog.push_back(std::move(entry));
    }
}

std::vector<CatalogEntry> Utils::getActivatedAchivements() {
    eng::UserDefault::Transaction group;  // the trophies won at one moment are stored together
    std::vector<CatalogEntry> unlocked;
    // Summing the stars takes fifty store reads, so the first star rule does it and the later ones
    // reuse the sum.
    bool starsRead = false;
    int32_t stars = 0;
    // The loop runs over a copy, independent of the public field. Its states are those of the last
    // rebuild, not fresh reads from the store.
    const std::vector<CatalogEntry> catalog = achievementCatalog;
    for (const CatalogEntry& entry : catalog) {
        const Achievement* a = findAchievement(catalogText(entry, CatalogKey::Google));
        if (a == nullptr) continue;
        bool holds = false;
        switch (a->rule) {
            case Rule::Always:
                holds = true;
                break;
            case Rule::BossBeaten:
                // param counts worlds from 1 and the store from 0, so param 1 reads world 0. Only
                // a stored value of exactly 1 counts as beaten.
                holds = getSavedWorld(a->param - 1, "saved_boos_defeated", 0) == 1;
                break;
            case Rule::Crystals:
                // The total excludes the level in play until saveCollectionStats has added it.
                // With param 41, the 42nd crystal makes the rule hold.
                holds = totalCrystals > a->param;
                break;
            case Rule::Stars:
                if (!starsRead) stars = getTotalStars();
                starsRead = true;
                holds = stars > a->param;
                break;
            case Rule::Minions:
                holds = totalMinions > a->param;
                break;
            case Rule::None:
                break;
        }
        // The rule is tested first, because activateAchievement writes to the store as soon as it
        // finds a locked entry.
        if (holds && activateAchievement(entry)) unlocked.push_back(entry);
    }
    // Without this rebuild the catalogue would still show the new trophies as Locked, and the next
    // call would report them again.
    initAchievements();
    return unlocked;
}

// The entry is a copy, so the caller's own still shows the old state until initAchievements runs
// again.
bool Utils::activateAchievement(CatalogEntry entry) {
    const int32_t state = catalogNumber(entry, CatalogKey::Active);
    // Claimed has to be refused as well as Unlocked; otherwise a claimed trophy would fall back to
    // Unlocked.
    if (state == AchievementState::Unlocked || state == AchievementState::Claimed) return false;
    eng::UserDefault::getInstance()->setStringForKey(catalogText(entry, CatalogKey::Google),
                                                     AchievementState::toText(AchievementState::Unlocked));
    return true;
}
