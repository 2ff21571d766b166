#pragma once

// Object codes of the level file: what a cell holds (pickup, door, hazard, enemy spawn, hero start). A cell
// whose code is not listed here (0 included) is a plain grid cell. Kept as plain ints like `TileKind`, and in
// a namespace so that `Ghost`, `Mummy` or `Zombie` never clash with the classes of the same name.
namespace ObjectCode {
enum Code : int {
    Gem = 101,
    Key = 102,
    ExitDoor = 103,
    GreenDoor = 104,
    BlueDoor = 105,
    RedDoor = 106,
    YellowDoor = 107,
    HiddenDoor = 108,
    Crystal = 109,
    EnergyBarrierOn = 110,
    EnergySwitch = 111,
    EnergyBarrierOff = 112,
    Sandwich = 130,
    Skate = 131,
    Cloak = 132,
    Rod = 133,
    FireMummyFast = 134,
    TrapRising = 135,
    Gas = 136,
    Barrel = 137,
    Hole = 138,
    HungryDoorBack = 139,
    HungryDoorLeft = 140,
    HungryDoorRight = 141,
    HungryDoorFront = 142,
    ArrowUp = 143,
    ArrowRight = 144,
    ArrowLeft = 145,
    ArrowDown = 146,
    TrapLowering = 147,
    Banana = 148,
    FireMummySlow = 149,
    HeroStart = 200,
    Zombie = 201,
    Skeleton = 202,
    Ghost = 203,
    Reaper = 204,
    Mummy = 205,
};

// Every code above, in ascending order (for tools and tests that walk the table).
inline constexpr Code kAll[] = {
    Gem,
    Key,
    ExitDoor,
    GreenDoor,
    BlueDoor,
    RedDoor,
    YellowDoor,
    HiddenDoor,
    Crystal,
    EnergyBarrierOn,
    EnergySwitch,
    EnergyBarrierOff,
    Sandwich,
    Skate,
    Cloak,
    Rod,
    FireMummyFast,
    TrapRising,
    Gas,
    Barrel,
    Hole,
    HungryDoorBack,
    HungryDoorLeft,
    HungryDoorRight,
    HungryDoorFront,
    ArrowUp,
    ArrowRight,
    ArrowLeft,
    ArrowDown,
    TrapLowering,
    Banana,
    FireMummySlow,
    HeroStart,
    Zombie,
    Skeleton,
    Ghost,
    Reaper,
    Mummy,
};

// The code's name ("Gem", "HeroStart"), or nullptr for a number that is no object code.
inline const char* name(int code) {
    switch (code) {
        case Gem:
            return "Gem";
        case Key:
            return "Key";
        case ExitDoor:
            return "ExitDoor";
        case GreenDoor:
            return "GreenDoor";
        case BlueDoor:
            return "BlueDoor";
        case RedDoor:
            return "RedDoor";
        case YellowDoor:
            return "YellowDoor";
        case HiddenDoor:
            return "HiddenDoor";
        case Crystal:
            return "Crystal";
        case EnergyBarrierOn:
            return "EnergyBarrierOn";
        case EnergySwitch:
            return "EnergySwitch";
        case EnergyBarrierOff:
            return "EnergyBarrierOff";
        case Sandwich:
            return "Sandwich";
        case Skate:
            return "Skate";
        case Cloak:
            return "Cloak";
        case Rod:
            return "Rod";
        case FireMummyFast:
            return "FireMummyFast";
        case TrapRising:
            return "TrapRising";
        case Gas:
            return "Gas";
        case Barrel:
            return "Barrel";
        case Hole:
            return "Hole";
        case HungryDoorBack:
            return "HungryDoorBack";
        case HungryDoorLeft:
            return "HungryDoorLeft";
        case HungryDoorRight:
            return "HungryDoorRight";
        case HungryDoorFront:
            return "HungryDoorFront";
        case ArrowUp:
            return "ArrowUp";
        case ArrowRight:
            return "ArrowRight";
        case ArrowLeft:
            return "ArrowLeft";
        case ArrowDown:
            return "ArrowDown";
        case TrapLowering:
            return "TrapLowering";
        case Banana:
            return "Banana";
        case FireMummySlow:
            return "FireMummySlow";
        case HeroStart:
            return "HeroStart";
        case Zombie:
            return "Zombie";
        case Skeleton:
            return "Skeleton";
        case Ghost:
            return "Ghost";
        case Reaper:
            return "Reaper";
        case Mummy:
            return "Mummy";
        default:
            return nullptr;
    }
}
}  // namespace ObjectCode
