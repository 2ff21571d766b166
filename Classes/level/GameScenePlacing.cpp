// The level scene's placing of its objects, enemies and exit door, and the record of the tile kinds as
// placed (for a replay).
#include <memory>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "level/GameScene.h"
#include "level/GameSceneShared.h"
#include "world/DoorSide.h"
#include "world/FireMummy.h"
#include "world/Ghost.h"
#include "world/Items.h"
#include "world/Mummy.h"
#include "world/ObjectCode.h"
#include "world/TileKind.h"
#include "world/TiledMap.h"
#include "world/Zombie.h"

namespace {

// What placing an object does besides showing its frames.
enum class Build {
    Plain,
    Key,           // counts among the level's keys
    HiddenDoor,    // placed only with the monocle bonus; entered from the front
    ColouredDoor,  // its frames are named after the side it is entered from
    Trap,          // starts its cycle, rising or lowering
    Launcher,      // its flying arrow goes on the layer before it
    Reaper,        // blocks his row of tiles
    Energy,        // shows its starting state: a barrier as its cell says, a switch on
    Exit,          // carries the opening effect
};

// The look of one object code. A coloured door's frames are `frame` + side word + ".png" and + "Off.png".
struct ObjectLook {
    int code;
    const char* frame;
    const char* secondFrame;  // "" for none
    bool numbered;            // takes the next serial
    bool floor;               // drawn under everything that stands (floor tag)
    Build build;
    int direction;  // a launcher's direction (Items::ArrowAnim)
};

constexpr ObjectLook kObjectLooks[] = {
    {ObjectCode::Gem, "Gem.png", "", true, false, Build::Plain, 0},
    {ObjectCode::Crystal, "Diamond.png", "", true, false, Build::Plain, 0},
    {ObjectCode::Key, "Key.png", "", true, false, Build::Key, 0},
    {ObjectCode::HiddenDoor, "Door_Hidden.png", "Door_Hidden_Off.png", true, true, Build::HiddenDoor, 0},
    {ObjectCode::GreenDoor, "GreenDoor_Close_", "", true, true, Build::ColouredDoor, 0},
    {ObjectCode::BlueDoor, "BlueDoor_Close_", "", true, true, Build::ColouredDoor, 0},
    {ObjectCode::YellowDoor, "YellowDoor_Close_", "", true, true, Build::ColouredDoor, 0},
    {ObjectCode::RedDoor, "RedDoor_Close_", "", true, true, Build::ColouredDoor, 0},
    {ObjectCode::Sandwich, "Sandwitch.png", "", true, false, Build::Plain, 0},
    {ObjectCode::Skate, "Skate.png", "", true, false, Build::Plain, 0},
    {ObjectCode::Cloak, "Invisible_Cloack.png", "", true, false, Build::Plain, 0},
    {ObjectCode::Rod, "Rod of Lighing.png", "", true, false, Build::Plain, 0},
    {ObjectCode::HungryDoorBack, "Door_Hungry_Back.png", "", true, false, Build::Plain, 0},
    {ObjectCode::HungryDoorLeft, "Door_Hungry_Left.png", "", true, false, Build::Plain, 0},
    {ObjectCode::HungryDoorRight, "Door_Hungry_Right.png", "", true, false, Build::Plain, 0},
    {ObjectCode::HungryDoorFront, "Door_Hungry_Front.png", "", true, false, Build::Plain, 0},
    {ObjectCode::Barrel, "Barrel.png", "", true, false, Build::Plain, 0},
    {ObjectCode::TrapRising, "trap.png", "", true, true, Build::Trap, 0},
    {ObjectCode::TrapLowering, "trap.png", "", true, true, Build::Trap, 0},
    {ObjectCode::Hole, "Hole.png", "", true, true, Build::Plain, 0},
    {ObjectCode::Gas, "PoisonedGas_Frame01.png", "", true, true, Build::Plain, 0},
    {ObjectCode::ArrowUp, "Arrow_Up_Off.png", "", true, false, Build::Launcher, 1},
    {ObjectCode::ArrowRight, "Arrow_Right_Off.png", "", true, false, Build::Launcher, 2},
    {ObjectCode::ArrowLeft, "Arrow_Left_Off.png", "", true, false, Build::Launcher, 3},
    {ObjectCode::ArrowDown, "Arrow_Down_Off.png", "", true, false, Build::Launcher, 0},
    {ObjectCode::Reaper, "Reaper_00.png", "", true, false, Build::Reaper, 0},
    {ObjectCode::EnergyBarrierOn, "Energy_Frame01.png", "Energy_Frame02.png", false, false, Build::Energy, 0},
    {ObjectCode::EnergyBarrierOff, "Energy_Frame01.png", "Energy_Frame02.png", false, false, Build::Energy,
     0},
    {ObjectCode::EnergySwitch, "Energy_ButtonON.png", "Energy_ButtonOFF.png", false, false, Build::Energy, 0},
    {ObjectCode::Banana, "Banana.png", "", false, true, Build::Plain, 0},
    {ObjectCode::ExitDoor, "Door_Close_Front.png", "Door_Open_Front.png", true, true, Build::Exit, 0},
};

const ObjectLook* lookOf(int code) {
    for (const ObjectLook& look : kObjectLooks) {
        if (look.code == code) return &look;
    }
    return nullptr;
}

const char* doorSideWord(int side) {
    switch (side) {
        case DoorSide::Front:
            return "Front";
        case DoorSide::Left:
            return "Left";
        case DoorSide::Right:
            return "Right";
        default:
            return "Back";
    }
}

}  // namespace

void GameScene::placeLevelObjects() {
    const TiledMap& map = *tiledMap;
    serialCounter = 0;
    keysInLevel = 0;
    // The object lists in the order their objects are made; each list keeps the file's order.
    const std::vector<AstarNode*>* const lists[] = {
        &map.gemNodes,          &map.keyNodes,        &map.hiddenDoorNodes, &map.greenDoorNodes,
        &map.blueDoorNodes,     &map.yellowDoorNodes, &map.redDoorNodes,    &map.pickupNodes,
        &map.hungryDoorNodes,   &map.barrelNodes,     &map.hazardNodes,     &map.energyBarrierNodes,
        &map.energySwitchNodes, &map.bananaNodes,
    };
    for (const std::vector<AstarNode*>* list : lists) {
        for (const AstarNode* cell : *list)
            placeObject(cell);
    }
}

Items* GameScene::placeObject(const AstarNode* cell) {
    const Utils* utils = Utils::sharedUtils();
    const int code = cell->objectCode;
    const ObjectLook* look = lookOf(code);
    if (look == nullptr) {
        eng::log("GameScene: object code %d skipped", code);
        return nullptr;
    }
    if (look->build == Build::HiddenDoor && !utils->bonusMonocle) return nullptr;

    const eng::Vec2 at = cellPosition(cell);
    std::string frame = look->frame;
    std::string secondFrame = look->secondFrame;
    int entrySide = DoorSide::None;
    if (look->build == Build::HiddenDoor) entrySide = DoorSide::Front;
    if (look->build == Build::ColouredDoor) {
        entrySide = doorSideAt(*tiledMap, static_cast<int>(cell->tilePosition.x),
                               static_cast<int>(cell->tilePosition.y));
        frame += doorSideWord(entrySide);
        secondFrame = frame + "Off.png";
        frame += ".png";
    }

    auto owned = std::make_unique<Items>();
    Items* item = owned.get();
    item->entrySide = entrySide;
    if (look->numbered) item->serial = serialCounter++;
    item->createItemWithSprite(frame, at, code, tiledMap->tileSize);
    if (!secondFrame.empty()) item->secondaryItemSprite(secondFrame);
    switch (look->build) {
        case Build::Key:
            ++keysInLevel;
            break;
        case Build::ColouredDoor:
            // The red-door tutorial of world 1 points at this level's red doors.
            if (code == ObjectCode::RedDoor && utils->selectedWorld == 0 && utils->selectedLevel == 3)
                tutorialDoors.push_back(item);
            break;
        case Build::Trap:
            item->TrapAnim(code == ObjectCode::TrapLowering);
            break;
        case Build::Launcher:
            item->ArrowAnim(look->direction, at);
            break;
        case Build::Reaper:
            item->setRiper(tiledMap.get(), true);
            reaperItem = item;
            break;
        case Build::Energy:
            item->isOn(code == ObjectCode::EnergySwitch || cell->energyOn, tiledMap.get());
            break;
        case Build::Exit:
            item->exitAnim("OpenFX.png");
            break;
        default:
            break;
    }
    ownedItems.push_back(std::move(owned));
    allItems.push_back(item);
    // A launcher's flying arrow goes on the layer before the launcher.
    if (look->build == Build::Launcher && item->secondarySprite != nullptr)
        levelLayer->addChild(item->secondarySprite);
    levelLayer->addChild(item->rootNode);
    if (look->floor) item->rootNode->setTag(kFloorTag);
    return item;
}

void GameScene::placeEnemies() {
    const TiledMap& map = *tiledMap;
    auto place = [this, &map](auto& enemies, auto enemy, const AstarNode* cell) {
        enemy->setCurrentMap(tiledMap.get());
        levelLayer->addChild(enemy->getMainActor());
        enemy->getMainActor()->setPosition(cellPosition(cell));
        enemy->setRoute(map.patrolGraph);
        enemies.push_back(std::move(enemy));
    };
    zombies.clear();
    for (const AstarNode* cell : map.zombieNodes)
        place(zombies, ActorPtr<Zombie>(new Zombie()), cell);
    ghosts.clear();
    for (const AstarNode* cell : map.ghostNodes)
        place(ghosts, ActorPtr<Ghost>(new Ghost()), cell);
    mummies.clear();
    for (const AstarNode* cell : map.mummyNodes)
        place(mummies, ActorPtr<Mummy>(new Mummy(cell->objectCode)), cell);
    fireMummies.clear();
    for (const AstarNode* cell : map.fireMummyNodes)
        place(fireMummies, ActorPtr<FireMummy>(new FireMummy(cell->objectCode)), cell);
}

void GameScene::placeExitDoor() {
    exitDoor = placeObject(tiledMap->exitNode);
}

void GameScene::rememberStartCells() {
    startTileKinds.clear();
    if (tiledMap == nullptr) return;
    for (const std::vector<AstarNode*>& column : tiledMap->grid)
        for (const AstarNode* cell : column)
            startTileKinds.push_back(cell != nullptr ? cell->tileKind : TileKind::Floor);
}
