#pragma once

// The fight's opponents: the reaper of an ordinary level (0) and the bosses of the five worlds (1 to 5). The
// boss of world 3 is the boss of world 1 again. Every user picks the entries in the same order of tests, so
// an unknown opponent is always the last boss by its word and the reaper by its sound.
namespace FightOpponent {

// The asset word: atlas "fight_<word>", fighter frames "<word>_idle.png" ..., face bubble "icon_<word>.png".
inline const char* word(int opponent) {
    if (opponent == 0) return "reaper";
    if (opponent == 1 || opponent == 3) return "murrvex";
    if (opponent == 2) return "klanghelm";
    if (opponent == 4) return "solviane";
    return "quorrith";
}

// The name's text key and its English text; nullptr for an opponent without a name.
struct Name {
    const char* key;
    const char* english;
};
inline Name name(int opponent) {
    switch (opponent) {
        case 0:
            return {"0301", "Reaper"};
        case 1:
        case 3:
            return {"0302", "Murrvex"};
        case 2:
            return {"0303", "Klanghelm"};
        case 4:
            return {"0304", "Solviane"};
        case 5:
            return {"0305", "Quorrith"};
        default:
            return {nullptr, nullptr};
    }
}

// What the opponent shouts when it strikes or wins.
inline const char* sound(int opponent) {
    switch (opponent) {
        case 1:
        case 3:
            return "murrvex_growl.mp3";
        case 2:
            return "klanghelm_yell.mp3";
        case 4:
            return "solviane_scream.mp3";
        case 5:
            return "quarzel_whooo.mp3";
        default:
            return "reaper_huuh.mp3";
    }
}

}  // namespace FightOpponent
