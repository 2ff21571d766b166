#pragma once

// The codes of the fight: its events, its four bars, the fighters' animations and the bubble pictures. Plain
// ints in their own namespaces, like the codes of the level world, since the fight keeps them in int fields
// and does arithmetic on some of them (71 + a random 0 or 1 picks one of the two attack events).

// The running event of a fight (`FightScene::fightEvent`). 74 and 75 end the fight.
namespace FightEvent {
enum Event : int {
    Play = 70,       // bubbles fall, taps count
    AttackOne = 71,  // the hero's full attack bar strikes
    AttackTwo = 72,  // the same with the second picture
    Hit = 73,        // the opponent strikes
    Win = 74,        // the hero's last blow
    Lost = 75,       // the opponent's last blow, or the clock ran out
};
inline bool isEnd(int event) {
    return event == Win || event == Lost;
}
}  // namespace FightEvent

// The four bars of the fight's HUD, each holding 0 to 100.
namespace FightBar {
enum Bar : int {
    HeroEnergy = 11,
    OpponentEnergy = 12,
    HeroAttack = 21,
    OpponentAttack = 22,
};
}  // namespace FightBar

// What `FightScene::changeAnim` plays on a fighter. The long ones last 4 s per frame, the short 0.5 s.
namespace FightAnim {
enum Anim : int {
    Idle = 11,  // breathing, no frame change
    Attack1 = 21,
    Attack2 = 22,
    Hit = 31,
    Win = 41,
    Lost = 51,
    LongAttack1 = 61,
    LongAttack2 = 62,
    LongHit = 71,
};
}  // namespace FightAnim

// What a bubble is (`Bubble::kind`), plus the picture codes of its overlays.
namespace BubbleKind {
enum Kind : int {
    OpponentFace = 11,  // a bomb for the hero
    Leaf = 21,
    Leaves = 23,
    RottenLeaves = 24,
    SwordGreen = 31,
    SwordRed = 32,
    SwordBlue = 33,
    Companion = 41,  // the hero's companion Brum
    Clock = 42,
    Fire = 52,
    Lightning = 53,
    Hidden = 81,           // the hidden cover
    HiddenOpening = 82,    // the hidden cover while it bursts open
    Protective = 91,       // the protective bubble
    ProtectiveBurst = 92,  // the protective bubble while it bursts
    TapMark = 93,          // the mark a pop leaves
};
inline bool isSword(int kind) {
    return kind == SwordGreen || kind == SwordRed || kind == SwordBlue;
}
}  // namespace BubbleKind
