// The game's one shared state: the selection, the pre-level bonuses, the fight hand-over, the per-level and
// lifetime counters, plus the services every screen needs: persisted progress in the saved-game store,
// sound through the sound switch, the store's price list, the clocks, the tap debouncer, and the shop-item
// and achievement catalogues. Screens read and write the public fields directly. Engine thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "services/AchievementState.h"
#include "services/CatalogEntry.h"
#include "services/CollectCode.h"
#include "services/ShopItemId.h"

// Saved-game keys that several screens share; every read of a key passes the same default.
inline constexpr const char* kWalletKey = "saved_my_crystals";  // the crystal wallet
inline constexpr int32_t kWalletDefault = 250;
inline constexpr const char* kSoundKey = "saved_sound";  // the sound switch
inline constexpr bool kSoundDefault = true;

class Utils {
  public:
    // The one instance, created on first use from the store; the game never destroys it.
    static Utils* sharedUtils();
    // Tests and hosts only: drops the instance, so the next sharedUtils() builds it afresh from the store.
    static void resetSharedUtils();

    // --- Selection, bonuses, counters ---
    void clearBonus();
    void setLevel(int32_t world, int32_t level);
    // The nine level counts, deathCause and levelStars back to 0 (a level starts or is replayed).
    void resetCollectionStats();
    // Adds each level count to its lifetime total and writes the nine totals (once per won level). The level
    // counts keep their values.
    void saveCollectionStats();
    // Adds `amount` to the level count `code` names and returns the new count; other codes change nothing
    // and give 0.
    int32_t collectObject(int32_t code, int32_t amount);

    // --- Persisted progress ---
    // Best stars summed over worlds 0-4, levels 0-9 (read afresh every call).
    int32_t getTotalStars();
    // The integer under "costume_<costume>_world_<world>_<name>".
    int32_t getSavedWorld(int32_t world, const std::string& name, int32_t defaultValue);
    // Writes it and returns `value`.
    int32_t setSavedWorld(int32_t world, const std::string& name, int32_t value);
    // The integer under "costume_<costume>_world_<world>_level_<level>_<name>".
    int32_t getSavedWorldLevel(int32_t world, int32_t level, const std::string& name, int32_t defaultValue);
    int32_t setSavedWorldLevel(int32_t world, int32_t level, const std::string& name, int32_t value);
    // The per-costume key formats "costume_%d_world_%d_%s" and "costume_%d_world_%d_level_%d_%s".
    static std::string worldKey(int32_t costume, int32_t world, const std::string& name);
    static std::string levelKey(int32_t costume, int32_t world, int32_t level, const std::string& name);

    // --- Sound: silent while the sound switch is off; each returns the switch as read ---
    // Music always loops at volume 0.3, whatever `loop` says.
    // A screen shown again after a pop: starts its own track only when another one is playing (or none),
    // so a return never restarts the track that plays. Same sound rule as playMusic.
    bool playMusicUnlessPlaying(const std::string& file);
    bool playMusic(const std::string& file, bool loop);
    bool playSound(const std::string& file);
    // Pauses the music, whatever the switch says.
    void stopMusic();
    // The world's music for a world counted from 1: "world1.mp3" for 1 and 4, "world2.mp3" for 3,
    // "world3.mp3" for 2 and 5. Any other number plays nothing and gives false.
    bool playWorldMusic(int32_t world);

    // --- Store prices, as the platform store reported them ---
    void clearPriceList();
    void addPrice(const std::string& productId, const std::string& price);
    // "" for a product without a reported price.
    std::string getPrice(const std::string& productId) const;

    // --- Time (through the engine's clock) ---
    // Unix time in seconds, with the microseconds of the current second.
    static double hiresTime();
    // Whole seconds since 2000-01-01 00:00:00 local time, clamped to the unsigned 32-bit range.
    static uint32_t lowresTime();
    // The tap debouncer every button handler asks first: accepts a tap more than 0.1 s after the last
    // accepted one (and records it), else refuses and logs. A clock that went back accepts.
    bool clickDelayer();

    // --- Catalogues ---
    // A new entry for a ShopItemId; an empty one for any other id. Reads the bonus stock afresh.
    static CatalogEntry getShopItem(int32_t id);
    // Rebuilds achievementCatalog: the 14 achievements in catalogue order with their stored states.
    void initAchievements();
    // Unlocks (stores "1" for) every Locked achievement whose rule holds now and returns copies of them in
    // catalogue order, still showing "0"; then rebuilds the catalogue.
    std::vector<CatalogEntry> getActivatedAchivements();
    // Stores "1" under the entry's id unless its state already reads 1 or 2; true when it stored.
    bool activateAchievement(CatalogEntry entry);

    // --- State, in this order ---
    bool fightWon = false;       // result of the last finished fight; set by the fight, taken by the level
    bool fightFinished = false;  // a fight ended and its result waits for the level scene
    bool bonusShoes = false;     // the six pre-level bonuses in use for the level (501-506)
    bool bonusBubble = false;    // also cleared by the level world when the hero is hit
    bool bonusSphere = false;
    bool bonusGloves = false;
    bool bonusMonocle = false;
    bool bonusClock = false;
    int32_t selectedLevel = 0;  // 0-9, 10 for the world's boss; written only by setLevel
    int32_t selectedWorld = 0;  // 0-4; written only by setLevel
    int32_t costume = 0;        // nothing changes it, so every per-costume key carries 0
    int32_t deathCause = 0;     // a DeathCause, written by the level world
    int32_t levelStars = 0;     // stars of the last finished level
    // The nine lifetimeTotals, loaded once at creation and written back by saveCollectionStats.
    int32_t totalCrystals = 0;
    int32_t totalMinions = 0;
    int32_t totalMystery = 0;
    int32_t totalGems = 0;
    int32_t totalKeys = 0;
    int32_t totalRod = 0;
    int32_t totalCloak = 0;
    int32_t totalSandwiches = 0;
    int32_t totalSkate = 0;
    // The nine levelCounts of the level being played (same order), raised by collectObject.
    int32_t levelCrystals = 0;
    int32_t levelMinions = 0;
    int32_t levelMystery = 0;
    int32_t levelGems = 0;
    int32_t levelKeys = 0;
    int32_t levelRod = 0;
    int32_t levelCloak = 0;
    int32_t levelSandwiches = 0;
    int32_t levelSkate = 0;
    double lastClickTime = 0.0;                    // hiresTime of the last tap clickDelayer accepted
    std::map<std::string, std::string> priceList;  // store product id -> price text
    std::vector<CatalogEntry> achievementCatalog;  // the 14 achievements, catalogue order

    Utils(const Utils&) = delete;
    Utils& operator=(const Utils&) = delete;

  private:
    Utils();
    // The level count and the lifetime total of a collect code; nullptr for codes that name nothing.
    int32_t* levelCount(int32_t code);
};
