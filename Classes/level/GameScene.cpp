#include "level/GameScene.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "engine/TouchListener.h"
#include "engine/Transition.h"
#include "engine/UserDefault.h"
#include "fight/FightScene.h"
#include "frontend/IntroScene.h"
#include "level/Gui.h"
#include "level/LevelErrorLayer.h"
#include "services/BonusActivation.h"
#include "services/CollectCode.h"
#include "services/GenericAlert.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "services/WrapperX.h"
#include "store/CrystalsScene.h"
#include "store/ShopScene.h"
#include "world/Ai.h"
#include "world/DoorSide.h"
#include "world/FireMummy.h"
#include "world/Ghost.h"
#include "world/Items.h"
#include "world/MainActor.h"
#include "world/Mummy.h"
#include "world/ObjectCode.h"
#include "world/SorvuSplinePath.h"
#include "world/TileKind.h"
#include "world/TiledMap.h"
#include "world/Zombie.h"

namespace {

constexpr int kCameraFollowTag = 7401;  // the follow action of the level layer, so a new one replaces it
constexpr float kFlyInSeconds = 1.0f;
constexpr float kSpotlightSeconds = 2.5f;
constexpr float kStartWaitSeconds = 0.5f;
constexpr float kRodStunSeconds = 15.0f;

// A frame of the atlases, or an empty sprite when they lack it (the engine logs the name).
eng::Sprite* frameOrEmpty(const std::string& name) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(name);
    return sprite != nullptr ? sprite : eng::Sprite::create();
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

bool isWall(const TiledMap& map, int column, int row) {
    return map.grid[column][row]->tileKind == TileKind::Wall;
}

void pauseCharacter(Actor* actor) {
    if (actor->bodySprite != nullptr) actor->bodySprite->pause();
    if (actor->rootNode != nullptr) actor->rootNode->pause();
}

void resumeCharacter(Actor* actor) {
    if (actor->bodySprite != nullptr) actor->bodySprite->resume();
    if (actor->rootNode != nullptr) actor->rootNode->resume();
}

std::string decimal(int value) {
    return std::to_string(value);
}

}  // namespace

// --- Factories and life cycle ---

eng::Scene* GameScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (GameScene* layer = GameScene::create()) {
        scene->addChild(layer);
    } else if (LevelErrorLayer* message = LevelErrorLayer::create()) {
        scene->addChild(message);
    }
    return scene;
}

GameScene* GameScene::create() {
    auto* layer = new GameScene();
    return eng::finishCreate(layer, layer->init());
}

GameScene::GameScene() {
    fightPending = false;
}

GameScene::~GameScene() {
    // Characters first (they point at the map and at nodes of the level layer), then the objects, then
    // the map they all point at.
    auto destroy = [](Actor* actor) {
        if (actor == nullptr) return;
        actor->onDestroy();
        delete actor;
    };
    forEachEnemy(destroy);
    destroy(hero);
    hero = nullptr;
    ghosts.clear();
    zombies.clear();
    mummies.clear();
    fireMummies.clear();
    for (Items* item : allItems)
        delete item;
    allItems.clear();
    tutorialDoors.clear();
    delete tiledMap;
    tiledMap = nullptr;
    delete gui;
    gui = nullptr;
}

void GameScene::onEnter() {
    eng::Layer::onEnter();
    // Back from the pushed crystal store: show the wallet as it is now.
    if (reviveCrystalLabel != nullptr) {
        reviveCrystalLabel->setString(
            decimal(eng::UserDefault::getInstance()->getIntegerForKey(kWalletKey, kWalletDefault)));
    }
    // The revive panel waited for the crystal store; it answers again.
    if (reviveShown && reviveMenu != nullptr) reviveMenu->setEnabled(true);
}

bool GameScene::fail(const std::string& level, const std::string& reason) const {
    eng::log("GameScene: level %s cannot be played: %s", level.c_str(), reason.c_str());
    return false;
}

std::string GameScene::levelName(int world, int level) {
    return "lev" + decimal(world) + "-" + decimal(level);
}

int GameScene::timeLimitFor(const std::vector<std::string>& levelStrings, bool clockBonus) {
    if (levelStrings.empty()) return clockBonus ? 240 : 180;
    // Leading digits after optional blanks and a sign; anything else reads as 0.
    errno = 0;
    long value = std::strtol(levelStrings.front().c_str(), nullptr, 10);
    if (errno == ERANGE || value > INT_MAX - 60) value = value < 0 ? INT_MIN : INT_MAX - 60;
    if (value < INT_MIN) value = INT_MIN;
    return static_cast<int>(value) + (clockBonus ? 60 : 0);
}

int GameScene::doorSideAt(const TiledMap& map, int column, int row) {
    int side = DoorSide::Back;
    if (column > 0 && !isWall(map, column - 1, row)) side = DoorSide::Right;
    if (column + 1 < map.width && !isWall(map, column + 1, row)) side = DoorSide::Left;
    if (row > 0 && !isWall(map, column, row - 1)) side = DoorSide::Front;
    return side;
}

eng::Vec2 GameScene::cellPosition(const AstarNode* cell) const {
    const float t = static_cast<float>(tiledMap->tileSize);
    return {cell->tilePosition.x * t, cell->tilePosition.y * t};
}

template <typename Fn>
void GameScene::forEachEnemy(Fn&& fn) const {
    for (Ghost* e : ghosts)
        fn(e);
    for (Zombie* e : zombies)
        fn(e);
    for (Mummy* e : mummies)
        fn(e);
    for (FireMummy* e : fireMummies)
        fn(e);
}

std::vector<Actor*> GameScene::enemiesInOrder() const {
    std::vector<Actor*> out;
    forEachEnemy([&out](Actor* enemy) { out.push_back(enemy); });
    return out;
}

// --- The set-up ---

bool GameScene::init() {
    if (!eng::Layer::init()) return false;
    Utils* utils = Utils::sharedUtils();
    eng::Audio::getInstance()->setEffectsVolume(3.0f);

    endPanelReady = draggingCamera = tutorialPause = levelFinished = drawingRoute = scenePaused =
        reviveShown = false;
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const float W = visible.width;
    const float H = visible.height;

    addChild(eng::LayerColor::create(eng::Color4B{22, 42, 112, 255}));

    const int L = utils->selectedLevel;
    const int w = utils->selectedWorld + 1;
    tutorialActive = (w == 1);
    musicOn = utils->playWorldMusic(w);
    const std::string name = levelName(w, L);

    background = eng::Sprite::create(name + ".jpg");
    if (background == nullptr) return fail(name, "no picture " + name + ".jpg");
    levelLayer = eng::Layer::create();
    levelLayer->setWatchesChildren(true);  // for the depth pass: only what moved can change its depth
    addChild(levelLayer);
    background->setAnchorPoint({0, 0});
    levelLayer->addChild(background);

    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    tiledMap = new TiledMap();
    if (!tiledMap->createExampleMap(name)) return fail(name, "the level file was refused");
    if (tiledMap->tileSize <= 0) return fail(name, "the level has no tile size");
    if (tiledMap->exitNode == nullptr) return fail(name, "the level has no exit door");
    if (tiledMap->heroStartNode == nullptr) return fail(name, "the level has no hero start");
    // The red-door tutorial points at red doors; without one it has nothing to show.
    if (utils->selectedWorld == 0 && L == 3 && tiledMap->redDoorNodes.empty())
        return fail(name, "the red-door tutorial level has no red door");

    const int h = tiledMap->tileSize / 2;
    background->setPosition(static_cast<float>(-h), static_cast<float>(-h));

    keysInLevel = 0;
    placeLevelObjects();
    placeEnemies();
    placeExitDoor();
    rememberStartCells();

    hero = new MainActor(tiledMap, levelLayer);
    hero->setCurrentMap(tiledMap);
    levelLayer->addChild(hero->getMainActor());
    hero->getMainActor()->setPosition(cellPosition(tiledMap->heroStartNode));

    const eng::Size picture = background->getContentSize();
    levelWidth = picture.width - h;
    levelHeight = picture.height - h;
    if (picture.width <= W && picture.height <= H) {
        levelFitsScreen = true;
        levelLayer->setPosition(W / 2 - picture.width / 2, H / 2 - picture.height / 2);
        cameraTarget = nullptr;
    } else {
        levelFitsScreen = false;
        eng::Action* follow = eng::Follow::create(
            hero->getMainActor(),
            eng::Rect(static_cast<float>(-h), static_cast<float>(-h), levelWidth, levelHeight));
        follow->setTag(kCameraFollowTag);
        levelLayer->runAction(follow);
        cameraTarget = eng::Node::create();
        cameraTarget->setPosition(hero->getPosition());
        levelLayer->addChild(cameraTarget);
    }

    scheduleUpdate();
    hero->splinePath->setItems(allItems);

    flyingKey = frameOrEmpty("Key.png");
    flyingKey->setScale(2.0f);
    flyingKey->setPosition(-500, -500);
    addChild(flyingKey);

    gui = new Gui();
    gui->musicOn = musicOn;
    const int seconds = timeLimitFor(tiledMap->levelStrings, utils->bonusClock);
    gui->init(this, keysInLevel, seconds, static_cast<int>(tiledMap->gemNodes.size()));

    buildEndPanel();

    buildTutorials();

    buildRevivePanel();

    utils->resetCollectionStats();

    const int wallet = eng::UserDefault::getInstance()->getIntegerForKey(kWalletKey, kWalletDefault);
    WrapperX::sharedWrapperX()->sendFlurry(
        "Start", {{"crystals", decimal(wallet)},
                  {"costume", decimal(utils->costume)},
                  {"world", decimal((utils->selectedWorld + 1) * 100 + utils->selectedLevel)}});

    startWaiting = true;
    utils->playSound("velluric.mp3");
    runAction(eng::Sequence::create(eng::DelayTime::create(kStartWaitSeconds),
                                    eng::CallFunc::create([this] { waitSceneOff(); })));
    return true;
}

Items* GameScene::placeItem(const AstarNode* cell, const std::string& mainFrame,
                            const std::string& secondFrame, bool numbered, int entrySide, bool floor) {
    auto* item = new Items();
    item->entrySide = entrySide;
    if (numbered) item->serial = serialCounter++;
    item->createItemWithSprite(mainFrame, cellPosition(cell), cell->objectCode, tiledMap->tileSize);
    if (!secondFrame.empty()) item->secondaryItemSprite(secondFrame);
    allItems.push_back(item);
    levelLayer->addChild(item->rootNode);
    if (floor) item->rootNode->setTag(kFloorTag);
    return item;
}

void GameScene::placeLevelObjects() {
    Utils* utils = Utils::sharedUtils();
    TiledMap& map = *tiledMap;
    serialCounter = 0;

    for (const AstarNode* cell : map.gemNodes)
        placeItem(cell, cell->objectCode == ObjectCode::Gem ? "Gem.png" : "Diamond.png", "", true,
                  DoorSide::None, false);
    for (const AstarNode* cell : map.keyNodes) {
        placeItem(cell, "Key.png", "", true, DoorSide::None, false);
        ++keysInLevel;
    }
    if (utils->bonusMonocle) {
        for (const AstarNode* cell : map.hiddenDoorNodes)
            placeItem(cell, "Door_Hidden.png", "Door_Hidden_Off.png", true, DoorSide::Front, true);
    }
    const bool redDoorTutorial = utils->selectedWorld == 0 && utils->selectedLevel == 3;
    const std::pair<const std::vector<AstarNode*>*, const char*> colouredDoors[] = {
        {&map.greenDoorNodes, "Green"},
        {&map.blueDoorNodes, "Blue"},
        {&map.yellowDoorNodes, "Yellow"},
        {&map.redDoorNodes, "Red"},
    };
    for (const auto& [cells, colour] : colouredDoors) {
        for (const AstarNode* cell : *cells) {
            const int side = doorSideAt(map, static_cast<int>(cell->tilePosition.x),
                                        static_cast<int>(cell->tilePosition.y));
            const std::string frame = std::string(colour) + "Door_Close_" + doorSideWord(side);
            Items* door = placeItem(cell, frame + ".png", frame + "Off.png", true, side, true);
            if (redDoorTutorial && cells == &map.redDoorNodes) tutorialDoors.push_back(door);
        }
    }
    for (const AstarNode* cell : map.pickupNodes) {
        const char* frame = nullptr;
        switch (cell->objectCode) {
            case ObjectCode::Sandwich:
                frame = "Sandwitch.png";
                break;
            case ObjectCode::Skate:
                frame = "Skate.png";
                break;
            case ObjectCode::Cloak:
                frame = "Invisible_Cloack.png";
                break;
            case ObjectCode::Rod:
                frame = "Rod of Lighing.png";
                break;
            default:
                eng::log("GameScene: pickup code %d skipped", cell->objectCode);
                continue;
        }
        placeItem(cell, frame, "", true, DoorSide::None, false);
    }
    for (const AstarNode* cell : map.hungryDoorNodes) {
        const char* frame = nullptr;
        switch (cell->objectCode) {
            case ObjectCode::HungryDoorBack:
                frame = "Door_Hungry_Back.png";
                break;
            case ObjectCode::HungryDoorLeft:
                frame = "Door_Hungry_Left.png";
                break;
            case ObjectCode::HungryDoorRight:
                frame = "Door_Hungry_Right.png";
                break;
            case ObjectCode::HungryDoorFront:
                frame = "Door_Hungry_Front.png";
                break;
            default:
                eng::log("GameScene: hungry door code %d skipped", cell->objectCode);
                continue;
        }
        placeItem(cell, frame, "", true, DoorSide::None, false);
    }
    for (const AstarNode* cell : map.barrelNodes)
        placeItem(cell, "Barrel.png", "", true, DoorSide::None, false);

    for (const AstarNode* cell : map.hazardNodes) {
        const int code = cell->objectCode;
        const eng::Vec2 at = cellPosition(cell);
        auto* item = new Items();
        switch (code) {
            case ObjectCode::TrapRising:
            case ObjectCode::TrapLowering:
                // The trap starts its cycle and takes its floor tag before its node goes on the layer.
                item->serial = serialCounter++;
                item->createItemWithSprite("trap.png", at, code, tiledMap->tileSize);
                allItems.push_back(item);
                item->TrapAnim(code == ObjectCode::TrapLowering);
                item->rootNode->setTag(kFloorTag);
                levelLayer->addChild(item->rootNode);
                break;
            case ObjectCode::Hole:
            case ObjectCode::Gas:
                item->serial = serialCounter++;
                item->createItemWithSprite(code == ObjectCode::Hole ? "Hole.png" : "PoisonedGas_Frame01.png",
                                           at, code, tiledMap->tileSize);
                allItems.push_back(item);
                levelLayer->addChild(item->rootNode);
                item->rootNode->setTag(kFloorTag);
                break;
            case ObjectCode::ArrowUp:
            case ObjectCode::ArrowRight:
            case ObjectCode::ArrowLeft:
            case ObjectCode::ArrowDown: {
                static const std::map<int, std::pair<const char*, int>> launchers = {
                    {ObjectCode::ArrowUp, {"Arrow_Up_Off.png", 1}},
                    {ObjectCode::ArrowRight, {"Arrow_Right_Off.png", 2}},
                    {ObjectCode::ArrowLeft, {"Arrow_Left_Off.png", 3}},
                    {ObjectCode::ArrowDown, {"Arrow_Down_Off.png", 0}},
                };
                const auto& [frame, direction] = launchers.at(code);
                item->serial = serialCounter++;
                item->createItemWithSprite(frame, at, code, tiledMap->tileSize);
                // The flying arrow goes on the layer before its launcher.
                item->ArrowAnim(direction, at);
                allItems.push_back(item);
                if (item->secondarySprite != nullptr) levelLayer->addChild(item->secondarySprite);
                levelLayer->addChild(item->rootNode);
                break;
            }
            case ObjectCode::Reaper:
                item->serial = serialCounter++;
                item->createItemWithSprite("Reaper_00.png", at, code, tiledMap->tileSize);
                item->setRiper(tiledMap, true);
                reaperItem = item;
                allItems.push_back(item);
                levelLayer->addChild(item->rootNode);
                break;
            default:
                eng::log("GameScene: hazard code %d skipped", code);
                delete item;
                break;
        }
    }

    for (const AstarNode* cell : map.energyBarrierNodes) {
        Items* barrier =
            placeItem(cell, "Energy_Frame01.png", "Energy_Frame02.png", false, DoorSide::None, false);
        barrier->isOn(cell->energyOn, tiledMap);
    }
    for (const AstarNode* cell : map.energySwitchNodes) {
        Items* energySwitch =
            placeItem(cell, "Energy_ButtonON.png", "Energy_ButtonOFF.png", false, DoorSide::None, false);
        energySwitch->isOn(true, tiledMap);
    }
    for (const AstarNode* cell : map.bananaNodes)
        placeItem(cell, "Banana.png", "", false, DoorSide::None, true);
}

void GameScene::placeEnemies() {
    TiledMap& map = *tiledMap;
    auto place = [this, &map](Actor* enemy, const AstarNode* cell) {
        enemy->setCurrentMap(tiledMap);
        levelLayer->addChild(enemy->getMainActor());
        enemy->getMainActor()->setPosition(cellPosition(cell));
        enemy->setRoute(map.patrolGraph);
    };
    zombies.clear();
    for (const AstarNode* cell : map.zombieNodes) {
        auto* enemy = new Zombie();
        place(enemy, cell);
        zombies.push_back(enemy);
    }
    ghosts.clear();
    for (const AstarNode* cell : map.ghostNodes) {
        auto* enemy = new Ghost();
        place(enemy, cell);
        ghosts.push_back(enemy);
    }
    mummies.clear();
    for (const AstarNode* cell : map.mummyNodes) {
        auto* enemy = new Mummy(cell->objectCode);
        place(enemy, cell);
        mummies.push_back(enemy);
    }
    fireMummies.clear();
    for (const AstarNode* cell : map.fireMummyNodes) {
        auto* enemy = new FireMummy(cell->objectCode);
        place(enemy, cell);
        fireMummies.push_back(enemy);
    }
}

void GameScene::placeExitDoor() {
    const AstarNode* cell = tiledMap->exitNode;
    exitDoor = new Items();
    exitDoor->serial = serialCounter++;
    exitDoor->createItemWithSprite("Door_Close_Front.png", cellPosition(cell), cell->objectCode,
                                   tiledMap->tileSize);
    exitDoor->secondaryItemSprite("Door_Open_Front.png");
    exitDoor->exitAnim("OpenFX.png");
    exitDoor->rootNode->setTag(kFloorTag);
    allItems.push_back(exitDoor);
    levelLayer->addChild(exitDoor->rootNode);
}

// --- Frame loop ---

void GameScene::waitSceneOff() {
    startWaiting = false;
}

void GameScene::UpdateActor(float dt, Actor* enemy) {
    enemy->update(dt, hero, levelLayer);
}

void GameScene::pauseEverything() {
    pauseCharacter(hero);
    forEachEnemy(pauseCharacter);
    for (Items* item : allItems) {
        if (item->mainSprite != nullptr) item->mainSprite->pause();
    }
}

void GameScene::resumeEverything() {
    resumeCharacter(hero);
    forEachEnemy(resumeCharacter);
    for (Items* item : allItems) {
        if (item->mainSprite != nullptr) item->mainSprite->resume();
    }
}

void GameScene::update(float dt) {
    Utils* utils = Utils::sharedUtils();

    // 1-2. A pushed reaper fight: wait for it, then take its result.
    if (fightPending && !utils->fightFinished) return;
    if (fightPending) {
        fightPending = false;
        if (utils->fightWon) {
            utils->collectObject(CollectCode::Minion, 1);
            Items* beaten = fightReaper != nullptr ? fightReaper : reaperItem;
            if (beaten != nullptr) {
                beaten->setRiper(tiledMap, false);
                if (beaten->mainSprite != nullptr) beaten->mainSprite->setVisible(false);
            }
        }
        fightReaper = nullptr;
        utils->fightWon = false;
        utils->fightFinished = false;
    }

    // 3-5. The start of the level.
    if (startWaiting) return;
    if (spotlightPending) {
        eng::Sprite* body = hero->bodySprite;
        const eng::Vec2 onScreen =
            body != nullptr ? body->convertToWorldSpace(body->getPosition()) : eng::Vec2{};
        CreateShadow(onScreen);
        spotlightShown = true;
        spotlightPending = false;
    }
    if (tutorialActive || spotlightShown || reviveShown) return;

    // 6. Depth: the picture, then the route dots, then floor objects, then everything else by -y. Only a
    // changed order marks the layer for re-sorting, and the sort keeps equals in their order. The layer
    // hands out just the children added, moved or re-tagged since the last pass (in draw order, as a pass
    // over all of them would meet them): the others' depth stands.
    std::vector<eng::Node*> changed;
    levelLayer->takeChangedChildren(changed);
    for (eng::Node* child : changed) {
        int z;
        if (child == background) {
            z = kBackgroundZ;
        } else {
            const int tag = child->getTag();
            if (tag == kRouteDotTag) {
                z = kRouteDotZ;
            } else if (tag == kFloorTag) {
                z = kFloorZ;
            } else {
                z = static_cast<int>(-child->getPositionY());
            }
        }
        if (child->getLocalZOrder() != z) child->setLocalZOrder(z);
    }

    if (levelFinished || tutorialPause) return;

    // 8. A new stroke may snap to every object again.
    if (hero->routeRestarted) {
        hero->routeRestarted = false;
        for (Items* item : allItems)
            item->routeTouched = false;
    }

    // 9. The hero walked into the open exit.
    if (hero->reachedExit) {
        levelFinished = true;
        hero->rootNode->pause();
        if (hero->bodySprite != nullptr) hero->bodySprite->runAction(eng::FadeOut::create(0.3f));
        forEachEnemy(pauseCharacter);
        for (Items* item : allItems) {
            if (item->mainSprite != nullptr) item->mainSprite->pause();
        }
        scenePaused = true;
        StartEndAnim();
        gui->paused = true;
        return;
    }

    // 10. Follow the display's pause state.
    if (scenePaused) {
        if (gui->paused) return;
        scenePaused = false;
        resumeEverything();
    } else if (gui->paused) {
        scenePaused = true;
        pauseEverything();
        return;
    }

    // 11. A picked key flies to the display.
    if (gui->keysShown != hero->keysCollected && hero->lastKeySprite != nullptr) {
        eng::Sprite* key = hero->lastKeySprite;
        const eng::Vec2 from = key->convertToWorldSpace(key->getPosition());
        flyingKey->setOpacity(255);
        flyingKey->setPosition(from);
        const float keyWidth = flyingKey->getContentSize().width;
        const eng::Vec2 target{keyWidth / 4 * static_cast<float>(keysInLevel / 2) + 50,
                               eng::Director::getInstance()->getVisibleSize().height - 40};
        flyingKey->runAction(eng::Spawn::create(
            eng::MoveTo::create(kFlyInSeconds, target), eng::RotateBy::create(kFlyInSeconds, 7200),
            eng::Sequence::create(eng::DelayTime::create(0.7f), eng::FadeOut::create(0.3f),
                                  eng::CallFunc::create([this] { refreshGuiKey(); }))));
        hero->lastKeySprite = nullptr;
    }

    // 12-13. Points and the sandwich icon.
    if (hero->pendingScore != 0) {
        gui->AddScore(hero->pendingScore, hero->gemsCollected, static_cast<int>(tiledMap->gemNodes.size()));
        hero->pendingScore = 0;
    }
    gui->showSandwitch(hero->sandwiches > 0);

    // 14. The death animation has ended.
    if (hero->isDead) {
        showRevive();
        return;
    }

    // 15. A rod strike stuns every enemy where it stands.
    if (hero->rodStrike) {
        forEachEnemy([](Actor* enemy) {
            enemy->lastPosition = enemy->getPosition();
            enemy->stunTile = enemy->getPositionTile();
            if (enemy->ai) enemy->ai->hasBeenStunned(kRodStunSeconds);
        });
        hero->rodStrike = false;
    }

    // 16. All keys held: the exit opens once.
    if (hero->keysCollected == keysInLevel) {
        if (!hero->exitOpen) {
            tutorialPause = true;
            pauseEverything();
            StartExitAnim();
            gui->paused = true;
            hero->exitOpen = true;
            return;
        }
        hero->exitOpen = true;
    } else {
        hero->exitOpen = false;
    }

    // 17-19. Movement, then the objects against every character.
    forEachEnemy([this, dt](Actor* enemy) { UpdateActor(dt, enemy); });
    hero->update(dt, hero, levelLayer);
    testObjects(dt);
}

void GameScene::testObjects(float dt) {
    Utils* utils = Utils::sharedUtils();
    const bool doorTutorialLevel = utils->selectedWorld == 0 && utils->selectedLevel == 3;
    // Indexes, not iterators: a contact may hand the level over but never changes the list.
    for (size_t i = 0; i < allItems.size(); ++i) {
        Items* item = allItems[i];
        if (doorTutorialLevel && redDoorTutorialPending) {
            bool doorTutorial = true;
            actOnContact(item->update(dt, hero, tiledMap, doorTutorial, allItems), item);
            if (!doorTutorial && redDoorTutorialPending) {
                redDoorTutorialPending = false;
                tutorialPause = true;
                pauseEverything();
                // The clock waits too, as while the exit opens: no time lost reading, and the pending tick
                // ends the chain that CloseTutorial2 restarts.
                gui->paused = true;
                if (gui->pauseButtonMenu != nullptr) gui->pauseButtonMenu->setEnabled(false);
                if (tutorialMenu2 != nullptr) tutorialMenu2->setEnabled(true);
                if (tutorialPanel2 != nullptr) tutorialPanel2->setVisible(true);
                if (tutorialArrow2 != nullptr) tutorialArrow2->setVisible(true);
            }
        } else {
            actOnContact(item->update(dt, hero, tiledMap, allItems), item);
        }
        // Only a switch reacts to an enemy: the other objects would return at once for each of them.
        if (!item->reactsToEnemies()) continue;
        forEachEnemy([this, dt, item](Actor* enemy) {
            actOnContact(item->update(dt, enemy, tiledMap, allItems), item);
        });
    }
}

void GameScene::actOnContact(int result, Items* item) {
    if (result == Items::kNothing) return;
    // Once a fight is pending or the hero is on his way out, later contacts change nothing: one fight at a
    // time, and never a fight for a dead hero.
    if (fightPending || hero->isOutOfPlay()) return;
    if (result == Items::kHeroKilled) {
        performDeath();
    } else if (result == Items::kReaperFight) {
        fightReaper = item;
        goToFight();
    }
}

void GameScene::goToFight() {
    Utils* utils = Utils::sharedUtils();
    fightPending = true;
    utils->fightWon = false;
    utils->fightFinished = false;
    const int world = utils->selectedWorld;
    const int level = world == 0 ? 0 : 3 + eng::random() % 3;
    eng::Director::getInstance()->pushScene(
        eng::TransitionMoveInR::create(kCameraMoveSeconds, FightScene::scene(0, world + 1, level)));
}

void GameScene::refreshGuiKey() {
    gui->refreshCheese(hero->keysCollected);
}

// --- Start spotlight ---

void GameScene::CreateShadow(eng::Vec2 point) {
    spotlightLayer->removeAllChildren();
    eng::Sprite* window = eng::Sprite::createWithSpriteFrameName("shadesquareres.png");
    if (window == nullptr) window = eng::Sprite::create("shadesquareres.png");
    if (window == nullptr) window = eng::Sprite::create();
    eng::log("SORVU %f %f ", point.x, point.y);
    point = point + eng::Vec2{20, 25};
    window->setPosition(point);
    eng::log("SORVU %f %f ", point.x, point.y);
    const eng::Size size = window->getContentSize();
    point = point - eng::Vec2{size.width / 2, size.height / 2};
    eng::log("SORVU %f %f ", point.x, point.y);

    const eng::Size screen = eng::Director::getInstance()->getVisibleSize();
    const float wx = point.x, wy = point.y, ww = size.width, wh = size.height;
    const eng::Color4B dim{0, 0, 0, 127};
    eng::LayerColor* below = eng::LayerColor::create(dim, screen.width - wx, wy);
    below->setPosition(wx, 0);
    eng::LayerColor* left = eng::LayerColor::create(dim, wx, wy + wh);
    left->setPosition(0, 0);
    eng::LayerColor* right = eng::LayerColor::create(dim, screen.width - wx, wh);
    right->setPosition(wx + ww, wy);
    eng::LayerColor* above = eng::LayerColor::create(dim, screen.width, screen.height - wy - wh);
    above->setPosition(0, wy + wh);
    spotlightLayer->addChild(window);
    spotlightLayer->addChild(below);
    spotlightLayer->addChild(left);
    spotlightLayer->addChild(right);
    spotlightLayer->addChild(above);
}

void GameScene::CloseShading() {
    if (!spotlightShown) return;
    spotlightPending = false;
    spotlightLayer->setVisible(false);
    spotlightShown = false;
    gui->StartTimer();
}

// --- Exit opening ---

void GameScene::StartExitAnim() {
    if (!levelFitsScreen) {
        levelLayer->stopAllActions();
        followCameraTarget();
        moveCameraTarget(exitDoor->getPosition());
    }
    Utils::sharedUtils()->playSound("open_exit.mp3");
    setPauseButtonEnabled(false);
    exitDoor->SwitchSprite();
    eng::Sprite* effect = exitDoor->exitEffect;
    if (effect == nullptr) {
        StopExitAnim();
        return;
    }
    effect->setVisible(true);
    effect->setOpacity(255);
    effect->setScale(0.8f);
    effect->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.5f),
        eng::Spawn::create(eng::RotateBy::create(2.5f, 1800), eng::ScaleTo::create(2.5f, 1.4f),
                           eng::FadeOut::create(2.5f)),
        eng::CallFunc::create([this] { StopExitAnim(); })));
}

void GameScene::StopExitAnim() {
    levelLayer->stopAllActions();
    tutorialPause = false;
    if (exitDoor->exitEffect != nullptr) exitDoor->exitEffect->setVisible(false);
    Utils* utils = Utils::sharedUtils();
    if (utils->selectedWorld == 0 && utils->selectedLevel == 0 && tutorialPanel2 != nullptr) {
        // The first level shows where the exit is before play goes on.
        if (gui->pauseButtonMenu != nullptr) gui->pauseButtonMenu->setEnabled(false);
        if (tutorialMenu2 != nullptr) tutorialMenu2->setEnabled(true);
        tutorialPanel2->setVisible(true);
        if (tutorialArrow != nullptr) tutorialArrow->setVisible(true);
        return;
    }
    gui->ResumeGame();
    scenePaused = false;
    resumeEverything();
    if (!levelFitsScreen) {
        followCameraTarget();
        moveCameraTarget(hero->getPosition());
    }
}

// --- World-1 tutorials ---

namespace {

// What the first panel of each world-1 level shows: up to two pictures (its text is "020" + the level).
struct TutorialLook {
    const char* firstIcon;
    const char* secondIcon;
};
constexpr TutorialLook kTutorialLooks[] = {
    {"Gem.png", "Key.png"},
    {"Hole.png", nullptr},
    {"TrailOfFire_Frame01.png", "Arrow_Down.png"},
    {nullptr, nullptr},
    {"Barrel.png", nullptr},
    {"Skeleton_Walk_09.png", "Skate.png"},
    {"Bug_Walk_16.png", "Invisible_Cloack.png"},
    {"Ghost_Walk_Front01.png", nullptr},
    {"Reaper_00.png", nullptr},
    {"Diamond.png", nullptr},
};
constexpr float kTutorialIconScale = 1.3f;
constexpr int kTutorialPanelZ = 3;

// A tutorial panel's text: centred in a box 100 narrower and 30 lower than the panel.
eng::Label* tutorialText(const std::string& text, const eng::Size& panel) {
    eng::Label* label =
        eng::Label::createWithTTF(text, gameFontFile(), 32, {panel.width - 100, panel.height - 30},
                                  eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    label->setTextColor(eng::Color4B::BLACK);
    label->setPosition(panel.width / 2, panel.height / 2);
    return label;
}

// A panel's close button: one half-size "Exit_No.png" serving as normal and pressed look, 20 points above
// the panel's top edge, alone in a menu at the panel's origin.
eng::Menu* tutorialCloseMenu(eng::Sprite* panel, std::function<void()> handler) {
    eng::Sprite* look = frameOrEmpty("Exit_No.png");
    look->setScale(0.5f);
    eng::MenuItemSprite* close =
        eng::MenuItemSprite::create(look, look, nullptr, [handler](eng::Ref*) { handler(); });
    close->setPosition(72, panel->getContentSize().height + 20);
    eng::Menu* menu = eng::Menu::create(close);
    menu->setPosition(0, 0);
    panel->addChild(menu);
    return menu;
}

}  // namespace

eng::Sprite* GameScene::tutorialPointer(const Items* door, int z) {
    eng::Sprite* pointer = frameOrEmpty("arrowLt.png");
    pointer->setAnchorPoint({0.f, 0.5f});
    eng::Vec2 at = door != nullptr ? door->getPosition() : eng::Vec2();
    if (door != nullptr && door->mainSprite != nullptr)
        at = door->mainSprite->convertToWorldSpace(eng::Vec2());
    pointer->setPosition(at.x + 64, at.y);
    addChild(pointer, z);
    return pointer;
}

void GameScene::buildTutorials() {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const float W = visible.width;
    const float H = visible.height;
    const int L = Utils::sharedUtils()->selectedLevel;

    tutorialPanel = frameOrEmpty("GameOver_Skin.png");
    tutorialPanel->setPosition(W / 2, H / 2);
    addChild(tutorialPanel, kTutorialPanelZ);
    const eng::Size panel = tutorialPanel->getContentSize();
    tutorialMenu = tutorialCloseMenu(tutorialPanel, [this] { CloseTutorial(); });

    // Dims the whole screen until the frame loop puts the start spotlight in.
    spotlightLayer = eng::Layer::create();
    spotlightLayer->addChild(eng::LayerColor::create(eng::Color4B{0, 0, 0, 127}));
    addChild(spotlightLayer);
    spotlightPending = true;

    if (!tutorialActive) {
        if (gui->pauseButtonMenu != nullptr) gui->pauseButtonMenu->setEnabled(true);
        runAction(eng::Sequence::create(eng::DelayTime::create(kSpotlightSeconds),
                                        eng::CallFunc::create([this] { CloseShading(); })));
        tutorialPanel->setVisible(false);
        tutorialMenu->setEnabled(false);
        return;
    }

    if (gui->pauseButtonMenu != nullptr) gui->pauseButtonMenu->setEnabled(false);
    redDoorTutorialPending = false;
    tutorialArrow = tutorialArrow2 = nullptr;

    // The red doors at the lowest and the highest place (the first of equals).
    Items* lowestDoor = nullptr;
    Items* highestDoor = nullptr;
    for (Items* door : tutorialDoors) {
        const float y = door->getPosition().y;
        if (lowestDoor == nullptr || y < lowestDoor->getPosition().y) lowestDoor = door;
        if (highestDoor == nullptr || y > highestDoor->getPosition().y) highestDoor = door;
    }

    if (L == 0 || L == 3) {
        tutorialPanel2 = frameOrEmpty("GameOver_Skin.png");
        tutorialPanel2->setPosition(W / 2 - 100, H / 2);
        addChild(tutorialPanel2);
        tutorialMenu2 = tutorialCloseMenu(tutorialPanel2, [this] { CloseTutorial2(); });
        tutorialMenu2->setEnabled(false);
        tutorialPanel2->setVisible(false);
        const eng::Size panel2 = tutorialPanel2->getContentSize();
        tutorialPanel2->addChild(
            tutorialText(L == 0 ? LocalizedString("0210") : LocalizedString("0211"), panel2));
    }
    if (L == 0) {
        tutorialArrow = tutorialPointer(exitDoor, 0);
        tutorialArrow->setVisible(false);
    } else if (L == 3) {
        redDoorTutorialPending = true;
        tutorialArrow2 = tutorialPointer(lowestDoor, kTutorialPanelZ);
        tutorialArrow2->setVisible(false);
    }

    const TutorialLook look = L >= 0 && L < 10 ? kTutorialLooks[L] : TutorialLook{nullptr, nullptr};
    if (look.firstIcon != nullptr) {
        eng::Sprite* first = frameOrEmpty(look.firstIcon);
        first->setScale(kTutorialIconScale);
        tutorialPanel->addChild(first);
        if (look.secondIcon != nullptr) {
            eng::Sprite* second = frameOrEmpty(look.secondIcon);
            second->setScale(kTutorialIconScale);
            second->setPosition(panel.width / 2 + 60, 90);
            tutorialPanel->addChild(second);
            first->setPosition(panel.width / 2 - 60, 90);
        } else {
            first->setPosition(panel.width / 2, 90);
        }
    }

    eng::Label* text = tutorialText(LocalizedString(("020" + std::to_string(L)).c_str()), panel);
    if (L == 3) {
        tutorialPanel->setPosition(W / 2 - 100, H / 2);
        tutorialArrow = tutorialPointer(highestDoor, 0);
    }
    tutorialPanel->addChild(text);
}

void GameScene::CloseTutorial() {
    Utils* utils = Utils::sharedUtils();
    if (!utils->clickDelayer()) return;
    if (gui->pauseButtonMenu != nullptr) gui->pauseButtonMenu->setEnabled(true);
    runAction(eng::Sequence::create(eng::DelayTime::create(kSpotlightSeconds),
                                    eng::CallFunc::create([this] { CloseShading(); })));
    tutorialPanel->setVisible(false);
    tutorialActive = false;
    // Closes the spotlight now if the frame loop has built it; else the delayed call above does.
    CloseShading();
    if (tutorialArrow != nullptr && utils->selectedLevel != 0) tutorialArrow->setVisible(false);
    tutorialMenu->setEnabled(false);
    utils->playSound("click2.mp3");
}

void GameScene::CloseTutorial2() {
    Utils* utils = Utils::sharedUtils();
    if (!utils->clickDelayer()) return;
    if (gui->pauseButtonMenu != nullptr) gui->pauseButtonMenu->setEnabled(true);
    tutorialPause = false;
    if (tutorialPanel2 != nullptr) tutorialPanel2->setVisible(false);
    if (tutorialArrow != nullptr) tutorialArrow->setVisible(false);
    if (tutorialArrow2 != nullptr) tutorialArrow2->setVisible(false);
    if (tutorialMenu2 != nullptr) tutorialMenu2->setEnabled(false);
    gui->ResumeGame();
    scenePaused = false;
    resumeEverything();
    if (!levelFitsScreen) {
        followCameraTarget();
        moveCameraTarget(hero->getPosition());
    }
    utils->playSound("click2.mp3");
}

// --- Death and end of level ---

void GameScene::performDeath() {
    if (hero->isDying) return;
    if (!levelFitsScreen) {
        followCameraTarget();
        moveCameraTarget(hero->getPosition());
    }
    hero->StopRoute();
    forEachEnemy([](Actor* enemy) { enemy->mouseIsDeath(); });
    hero->mouseIsDeath();
}

// --- Level-complete and revive panels ---

namespace {
constexpr const char* kReviveTokensKey = "saved_revive";
constexpr const char* kWarnCrystalsKey = "saved_warn_crystals";
constexpr int kReviveCost = 100;
constexpr float kReviveSeconds = 15.f;  // immortal hero and stunned enemies after a revive
constexpr int kLevelCrystalBonus = 5;
constexpr float kPanelSlideSeconds = 0.5f;
constexpr float kFlashSeconds = 0.1f;  // the set-up fade that parks the end panel's effects invisible
constexpr int kConfettiCount = 45;
constexpr int kCollectedLabelTag = 100;  // a collected icon's label: the icon's tag + this

eng::Sprite* panelFrame(const char* name) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(name);
    return sprite != nullptr ? sprite : eng::Sprite::create();
}

int storedWallet() {
    return eng::UserDefault::getInstance()->getIntegerForKey(kWalletKey, kWalletDefault);
}

int storedReviveTokens() {
    return eng::UserDefault::getInstance()->getIntegerForKey(kReviveTokensKey, 0);
}

std::string formatCount(int value, int total) {
    return std::to_string(value) + "/" + std::to_string(total);
}
}  // namespace

void GameScene::buildEndPanel() {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const float cx = float(int(visible.width / 2));
    const float cy = float(int(visible.height / 2));
    const std::string font = gameFontFile();

    panelDimmer = eng::LayerColor::create(eng::Color4B(0, 0, 0, 128));
    panelDimmer->setVisible(false);
    addChild(panelDimmer);

    endPanel = eng::Layer::create();
    endPanel->setPosition(0, -visible.height);
    addChild(endPanel);

    endPanelSkin = panelFrame("Pause_Skin.png");
    endPanelSkin->setPosition(cx, cy);
    endPanelSkin->setScale(1.0f, 1.5f);
    endPanel->addChild(endPanelSkin);

    auto button = [](const char* frame, const eng::Vec2& at, std::function<void()> handler) {
        eng::MenuItemSprite* item =
            eng::MenuItemSprite::create(panelFrame(frame), nullptr, [handler](eng::Ref*) { handler(); });
        item->setScale(0.8f);
        item->setPosition(at);
        return item;
    };
    eng::MenuItemSprite* exitItem = button("Key_Exit.png", {cx - 160, cy - 230}, [this] { Exit(); });
    eng::MenuItemSprite* replayItem =
        button("Key_Replay.png", {cx, cy - 230}, [this] { closeGameOverPlay(); });
    eng::MenuItemSprite* nextItem = button("Key_FFWD.png", {cx + 160, cy - 230}, [this] { nextLevel(); });
    endPanelMenu = eng::Menu::create(exitItem, replayItem, nextItem);
    endPanelMenu->setPosition(0, 0);
    endPanel->addChild(endPanelMenu);

    eng::Label* title = eng::Label::createWithTTF(LocalizedString("0100", "Level completed!"), font, 32);
    title->setTextColor(eng::Color4B::WHITE);
    title->enableOutline(eng::Color4B(0, 0, 0, 255), 1);
    title->setPosition(cx, cy + 225);
    endPanel->addChild(title);

    confetti.clear();
    for (int i = 0; i < kConfettiCount; ++i) {
        eng::Sprite* particle = panelFrame(i % 2 == 0 ? "Particle1.png" : "Particle2.png");
        particle->setPosition(cx, cy);
        particle->runAction(eng::FadeOut::create(kFlashSeconds));
        endPanel->addChild(particle);
        confetti.push_back(particle);
    }

    const std::array<eng::Vec2, 3> starPlaces = {eng::Vec2(cx - 220, cy + 65), eng::Vec2(cx + 0, cy + 100),
                                                 eng::Vec2(cx + 220, cy + 65)};
    for (const eng::Vec2& place : starPlaces) {
        eng::Sprite* empty = panelFrame("Star_Empty.png");
        empty->setPosition(place);
        endPanel->addChild(empty);
    }
    for (size_t i = 0; i < starPlaces.size(); ++i) {
        starImpacts[i] = panelFrame("ImpactFX.png");
        starImpacts[i]->setPosition(starPlaces[i]);
        starImpacts[i]->runAction(eng::FadeOut::create(kFlashSeconds));
        endPanel->addChild(starImpacts[i]);
    }
    for (size_t i = 0; i < starPlaces.size(); ++i) {
        starBursts[i] = panelFrame("Stars_FX.png");
        starBursts[i]->setPosition(starPlaces[i]);
        starBursts[i]->runAction(eng::FadeOut::create(kFlashSeconds));
        endPanel->addChild(starBursts[i]);
    }
    for (size_t i = 0; i < starPlaces.size(); ++i) {
        endStars[i] = panelFrame("Star.png");
        endStars[i]->setPosition(starPlaces[i]);
        endStars[i]->runAction(eng::Spawn::create(eng::FadeOut::create(kFlashSeconds),
                                                  eng::ScaleTo::create(kFlashSeconds, 1.4f)));
        endPanel->addChild(endStars[i]);
    }

    auto goalIcon = [&](const char* frame, const eng::Vec2& at, eng::Label*& label) {
        eng::Sprite* icon = panelFrame(frame);
        icon->setScale(0.7f);
        icon->setAnchorPoint({0.5f, 0.5f});
        icon->setPosition(at);
        label = eng::Label::createWithTTF("", font, 32, eng::Size(150, 40), eng::TextHAlignment::CENTER,
                                          eng::TextVAlignment::CENTER);
        label->setAnchorPoint({0, 1});
        label->setTextColor(eng::Color4B::BLACK);
        label->setPosition(84, 52);
        icon->addChild(label);
        endPanel->addChild(icon);
        return icon;
    };
    endKeyIcon = goalIcon("Gui_Key.png", {cx - 220, cy - 70}, endKeyLabel);
    endClockIcon = goalIcon("Gui_Clock.png", {cx + 0, cy - 70}, endTimeLabel);
    endGemIcon = goalIcon("Gui_Gem.png", {cx + 220, cy - 70}, endGemLabel);

    collectedIcons.clear();
    const char* const collectedFrames[] = {"Gui_Crystal.png", "Gui_Reaper.png",   "Gui_Rod.png",
                                           "Gui_Cloak.png",   "Gui_Sandwich.png", "Gui_Skate.png"};
    for (int j = 0; j < 6; ++j) {
        eng::Sprite* icon = panelFrame(collectedFrames[j]);
        icon->setScale(0.7f);
        icon->setAnchorPoint({0.5f, 0.5f});
        icon->setOpacity(0);
        icon->setTag(j);
        icon->setVisible(false);
        icon->setPosition(cx + 220, cy - 120);
        eng::Label* label = eng::Label::createWithTTF(
            "", font, 32, eng::Size(70, 40), eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
        label->setAnchorPoint({0, 1});
        label->setTextColor(eng::Color4B::BLACK);
        label->setPosition(84, 52);
        label->setTag(kCollectedLabelTag + j);
        icon->addChild(label);
        endPanel->addChild(icon);
        collectedIcons.push_back(icon);
    }
}

void GameScene::buildRevivePanel() {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const std::string font = gameFontFile();
    const int tokens = storedReviveTokens();
    const int wallet = storedWallet();

    revivePanel = panelFrame("GameOver_Skin.png");
    revivePanel->setAnchorPoint({0.5f, 0.5f});
    revivePanel->setPosition(visible.width / 2, visible.height / 2 + visible.height);
    const float pw = revivePanel->getContentSize().width;
    const float ph = revivePanel->getContentSize().height;

    // A label filling its sprite, centred both ways.
    auto faceLabel = [&](eng::Sprite* face, const std::string& text, float size, const eng::Color4B& color) {
        eng::Label* label =
            eng::Label::createWithTTF(text, font, size, face->getContentSize(), eng::TextHAlignment::CENTER,
                                      eng::TextVAlignment::CENTER);
        label->setAnchorPoint({0, 0});
        label->setTextColor(color);
        label->setPosition(0, 0);
        face->addChild(label);
        return label;
    };

    reviveTitleLabel =
        eng::Label::createWithTTF(LocalizedString("0021", "Game Over"), font, 36, eng::Size(pw - 40, 40),
                                  eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    reviveTitleLabel->setTextColor(eng::Color4B::WHITE);
    reviveTitleLabel->setPosition(pw / 2, ph - 30);
    revivePanel->addChild(reviveTitleLabel);

    reviveIcon = panelFrame("Revive.png");
    reviveIcon->setAnchorPoint({0.5f, 0.5f});
    reviveIcon->setPosition(pw / 2, ph - 140);
    revivePanel->addChild(reviveIcon);

    reviveTextLabel = eng::Label::createWithTTF(
        LocalizedString("0025",
                        "Do you want to revive Tavo? The monsters will be stunned and you will be "
                        "invincible for a while."),
        font, 20, eng::Size(pw - 40, 100), eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    reviveTextLabel->setTextColor(eng::Color4B::WHITE);
    reviveTextLabel->setPosition(pw / 2, ph - 250);
    revivePanel->addChild(reviveTextLabel);

    reviveBadge = panelFrame("Button_Badge.png");
    reviveBadge->setAnchorPoint({0.5f, 0.5f});
    reviveBadge->setPosition(pw - 100, ph - 140);
    reviveBadgeLabel = faceLabel(reviveBadge, "x" + std::to_string(tokens), 36, eng::Color4B::BLACK);
    revivePanel->addChild(reviveBadge);

    buyReviveSprite = panelFrame("Key_BuyCrystal.png");
    revivePriceLabel = faceLabel(buyReviveSprite, std::to_string(kReviveCost), 36, eng::Color4B::BLACK);
    buyReviveItem =
        eng::MenuItemSprite::create(buyReviveSprite, nullptr, [this](eng::Ref*) { CheckRevive(); });
    buyReviveItem->setAnchorPoint({0.5f, 0.5f});
    buyReviveItem->setPosition(pw / 2, ph - 340);

    reviveWalletIcon = panelFrame("MyCrystal_Gui.png");
    reviveWalletIcon->setAnchorPoint({0.5f, 0.5f});
    reviveWalletIcon->setScale(0.5f);
    reviveWalletIcon->setPosition(80, ph - 140);
    reviveWalletIcon->setVisible(false);
    reviveCrystalLabel = faceLabel(reviveWalletIcon, std::to_string(wallet), 48, eng::Color4B::WHITE);
    reviveCrystalLabel->setPosition(50, 0);
    revivePanel->addChild(reviveWalletIcon);

    tokenReviveSprite = panelFrame("CrystalPack_Button.png");
    tokenReviveLabel =
        faceLabel(tokenReviveSprite, LocalizedString("0019", "Revive"), 36, eng::Color4B::BLACK);
    tokenReviveItem =
        eng::MenuItemSprite::create(tokenReviveSprite, nullptr, [this](eng::Ref*) { CheckRevive(); });
    tokenReviveItem->setAnchorPoint({0.5f, 0.5f});
    tokenReviveItem->setPosition(pw / 2, ph - 340);

    reviveExitSprite = panelFrame("Key_Exit.png");
    reviveExitItem =
        eng::MenuItemSprite::create(reviveExitSprite, nullptr, [this](eng::Ref*) { closeReviveExit(); });
    reviveExitItem->setScale(0.6f);
    reviveExitItem->setAnchorPoint({0.5f, 0.5f});
    reviveExitItem->setPosition(140, ph - 465);
    reviveReplaySprite = panelFrame("Key_Replay.png");
    reviveReplayItem =
        eng::MenuItemSprite::create(reviveReplaySprite, nullptr, [this](eng::Ref*) { closeRevivePlay(); });
    reviveReplayItem->setAnchorPoint({0.5f, 0.5f});
    reviveReplayItem->setPosition(pw - 140, ph - 465);
    reviveReplayItem->setScale(0.6f);

    reviveMenu = eng::Menu::create(buyReviveItem, tokenReviveItem, reviveExitItem, reviveReplayItem);
    reviveMenu->setPosition(0, 0);
    revivePanel->addChild(reviveMenu, 2);
    reviveMenu->setEnabled(false);
    addChild(revivePanel, 4);
}

void GameScene::rememberStartCells() {
    startTileKinds.clear();
    if (tiledMap == nullptr) return;
    for (const std::vector<AstarNode*>& column : tiledMap->grid)
        for (const AstarNode* cell : column)
            startTileKinds.push_back(cell != nullptr ? cell->tileKind : TileKind::Floor);
}

// --- Death, revive and replay ---

std::map<std::string, std::string> GameScene::levelEventParams(int wallet) const {
    const Utils* utils = Utils::sharedUtils();
    return {{"crystals", std::to_string(wallet)},
            {"costume", std::to_string(utils->costume)},
            {"world", std::to_string(worldCode())},
            {"keys", std::to_string(hero != nullptr ? hero->keysCollected : 0)},
            {"gems", std::to_string(hero != nullptr ? hero->gemsCollected : 0)},
            {"time", std::to_string(gui != nullptr ? gui->secondsLeft : 0)}};
}

std::map<std::string, std::string> GameScene::gameOverParams() const {
    std::map<std::string, std::string> params = levelEventParams(storedWallet());
    params["id"] = std::to_string(Utils::sharedUtils()->deathCause);
    return params;
}

int GameScene::worldCode() {
    const Utils* utils = Utils::sharedUtils();
    return (utils->selectedWorld + 1) * 100 + utils->selectedLevel;
}

void GameScene::setPauseButtonEnabled(bool enabled) {
    if (gui != nullptr && gui->pauseButtonMenu != nullptr) gui->pauseButtonMenu->setEnabled(enabled);
}

void GameScene::chaseHeroWithCamera() {
    if (levelFitsScreen || hero == nullptr) return;
    followCameraTarget();
    moveCameraTarget(hero->getPosition());
}

void GameScene::parkRevivePanel() {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    if (revivePanel != nullptr) {
        revivePanel->stopAllActions();
        revivePanel->runAction(eng::MoveTo::create(
            kPanelSlideSeconds, eng::Vec2(visible.width / 2, visible.height / 2 + visible.height)));
    }
    if (reviveMenu != nullptr) reviveMenu->setEnabled(false);
    reviveShown = false;
}

void GameScene::closeExitDoorLook() {
    if (exitDoor != nullptr && !exitDoor->mainShown) exitDoor->SwitchSprite();
}

void GameScene::showRevive() {
    Utils* utils = Utils::sharedUtils();
    utils->playSound("teleport_in.mp3");
    if (gui != nullptr) gui->paused = true;
    reviveShown = true;
    setPauseButtonEnabled(false);

    const int tokens = storedReviveTokens();
    if (reviveBadgeLabel != nullptr) reviveBadgeLabel->setString("x" + std::to_string(tokens));
    if (reviveCrystalLabel != nullptr) reviveCrystalLabel->setString(std::to_string(storedWallet()));
    if (reviveBadge != nullptr) reviveBadge->setVisible(true);
    const bool withToken = tokens > 0;
    if (buyReviveItem != nullptr) buyReviveItem->setVisible(!withToken);
    if (reviveWalletIcon != nullptr) reviveWalletIcon->setVisible(!withToken);
    if (tokenReviveItem != nullptr) tokenReviveItem->setVisible(withToken);

    WrapperX::sharedWrapperX()->sendFlurry("GameOver", gameOverParams());

    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    if (revivePanel != nullptr) {
        revivePanel->stopAllActions();
        revivePanel->runAction(
            eng::MoveTo::create(kPanelSlideSeconds, eng::Vec2(visible.width / 2, visible.height / 2)));
    }
    if (reviveMenu != nullptr) reviveMenu->setEnabled(true);
}

void GameScene::CheckRevive() {
    Utils* utils = Utils::sharedUtils();
    if (!utils->clickDelayer() || !reviveShown) return;
    eng::UserDefault* store = eng::UserDefault::getInstance();
    const int wallet = storedWallet();
    const int tokens = storedReviveTokens();

    if (tokens > 0 || wallet >= kReviveCost) {
        std::map<std::string, std::string> params = levelEventParams(wallet);
        WrapperX::sharedWrapperX()->sendFlurry("GameOverRevive", params);
        // A token always goes before crystals.
        if (tokens > 0) {
            store->setIntegerForKey(kReviveTokensKey, tokens - 1);
        } else {
            store->setIntegerForKey(kWalletKey, wallet - kReviveCost);
            if (reviveCrystalLabel != nullptr)
                reviveCrystalLabel->setString(std::to_string(wallet - kReviveCost));
        }
        parkRevivePanel();
        if (hero != nullptr) {
            hero->rodStrike = true;  // the next frame stuns every enemy where it stands
            hero->Revive();
            hero->becomeImmortal(kReviveSeconds);
        }
        if (gui != nullptr) {
            gui->paused = false;
            gui->StartTimer();
        }
        setPauseButtonEnabled(true);
        musicOn = utils->playWorldMusic(utils->selectedWorld + 1);
        chaseHeroWithCamera();
        utils->playSound("click2.mp3");
        return;
    }

    WrapperX::sharedWrapperX()->sendFlurry("CrystalsEnter",
                                           {{"crystals", std::to_string(wallet)}, {"id", "revive"}});
    // The alert below stands in for the store's own first-visit hint.
    store->setBoolForKey(kWarnCrystalsKey, true);
    // One store per tap: the panel answers again when the store has popped back (onEnter).
    if (reviveMenu != nullptr) reviveMenu->setEnabled(false);
    eng::Scene* storeScene = CrystalsScene::scene();
    eng::Director::getInstance()->pushScene(eng::TransitionMoveInR::create(0.5f, storeScene));
    utils->playSound("treasure_coins.mp3");
    if (GenericAlert* alert = GenericAlert::createGenericAlert(
            LocalizedString("0338", "Not enough crystals!"),
            LocalizedString("0372", "You need to purchase more crystals to buy this item"),
            LocalizedString("0335", "OK")))
        storeScene->addChild(alert);
}

void GameScene::closeReviveExit() {
    Utils* utils = Utils::sharedUtils();
    if (!utils->clickDelayer() || !reviveShown) return;
    WrapperX::sharedWrapperX()->sendFlurry("GameOverQuit", gameOverParams());
    parkRevivePanel();
    // The bonuses were paid for this level only; a level left unwon must not hand them on.
    utils->clearBonus();
    utils->playSound("teleport_out.mp3");
    utils->playMusic("level_selection.mp3", true);
    eng::Director::getInstance()->popScene();
}

void GameScene::closeRevivePlay() {
    Utils* utils = Utils::sharedUtils();
    if (!utils->clickDelayer() || !reviveShown) return;
    WrapperX::sharedWrapperX()->sendFlurry("GameOverReplay", gameOverParams());
    parkRevivePanel();
    closeExitDoorLook();
    if (hero != nullptr) hero->setIdle();
    if (panelDimmer != nullptr) panelDimmer->setVisible(false);
    levelFinished = false;
    if (endPanel != nullptr) endPanel->setVisible(false);
    utils->playSound("teleport_out.mp3");
    refreshGame(true);
    chaseHeroWithCamera();
}

void GameScene::closeGameOverPlay() {
    Utils* utils = Utils::sharedUtils();
    if (!endPanelReady || !utils->clickDelayer()) return;
    // One answer per panel: the hidden menu stays off until the next finish readies it.
    endPanelReady = false;
    if (endPanelMenu != nullptr) endPanelMenu->setEnabled(false);
    utils->playSound("teleport_out.mp3");
    closeExitDoorLook();
    if (hero != nullptr) hero->setIdle();
    if (panelDimmer != nullptr) panelDimmer->setVisible(false);
    levelFinished = false;
    if (endPanel != nullptr) endPanel->setVisible(false);
    reviveShown = false;
    refreshGame(true);
    chaseHeroWithCamera();
}

void GameScene::refreshGame(bool resetHud) {
    Utils* utils = Utils::sharedUtils();
    musicOn = utils->playWorldMusic(utils->selectedWorld + 1);
    if (gui != nullptr) {
        if (resetHud) gui->refresh();
        gui->paused = false;
        gui->StartTimer();
    }
    setPauseButtonEnabled(true);

    if (tiledMap != nullptr) {
        const std::vector<Waypoint*>& graph = tiledMap->patrolGraph;
        for (size_t i = 0; i < ghosts.size(); ++i) {
            ghosts[i]->refresh();
            if (i < tiledMap->ghostNodes.size())
                ghosts[i]->getMainActor()->setPosition(cellPosition(tiledMap->ghostNodes[i]));
            ghosts[i]->setEmptyRoute();
        }
        auto backToSpawn = [&](auto& enemies, const std::vector<AstarNode*>& spawns) {
            for (size_t i = 0; i < enemies.size(); ++i) {
                enemies[i]->refresh();
                if (i < spawns.size()) enemies[i]->getMainActor()->setPosition(cellPosition(spawns[i]));
                enemies[i]->setRoute(graph);
            }
        };
        backToSpawn(zombies, tiledMap->zombieNodes);
        backToSpawn(mummies, tiledMap->mummyNodes);
        backToSpawn(fireMummies, tiledMap->fireMummyNodes);
        if (hero != nullptr) {
            if (tiledMap->heroStartNode != nullptr)
                hero->getMainActor()->setPosition(cellPosition(tiledMap->heroStartNode));
            hero->refresh();
        }
    }

    fightReaper = nullptr;
    restoreStartCells();
    for (Items* item : allItems)
        item->refresh(tiledMap);
    restoreStartLooks();
    utils->resetCollectionStats();
    WrapperX::sharedWrapperX()->sendFlurry("Start", {{"crystals", std::to_string(storedWallet())},
                                                     {"costume", std::to_string(utils->costume)},
                                                     {"world", std::to_string(worldCode())}});
}

void GameScene::restoreStartCells() {
    if (tiledMap == nullptr || startTileKinds.empty()) return;
    size_t index = 0;
    for (std::vector<AstarNode*>& column : tiledMap->grid)
        for (AstarNode* cell : column) {
            if (index >= startTileKinds.size()) return;
            if (cell != nullptr) cell->tileKind = startTileKinds[index];
            ++index;
        }
}

void GameScene::restoreStartLooks() {
    for (Items* item : allItems) {
        if (item->objectCode == ObjectCode::Reaper) {
            // A reaper beaten in the last run stands and blocks his row again.
            if (item->mainSprite != nullptr) item->mainSprite->setVisible(true);
            item->touchingActor = nullptr;
            item->setRiper(tiledMap, true);
        } else if (item->objectCode == ObjectCode::EnergySwitch) {
            item->isOn(true, tiledMap);  // switches always start on
        }
    }
}

// --- End of level ---

int GameScene::starsFor(int gemsTaken, int gemTotal, int secondsLeft) {
    const bool allGems = gemsTaken == gemTotal;
    const bool inTime = secondsLeft >= 0;
    return allGems && inTime ? 3 : (allGems || inTime ? 2 : 1);
}

int GameScene::randomValueBetween(int a, int b) {
    if (b <= a) return a;
    const uint32_t r = eng::randomSource().next();
    return int(int64_t(a) + int64_t(r % uint32_t(int64_t(b) - int64_t(a))));
}

void GameScene::StartEndAnim() {
    Utils* utils = Utils::sharedUtils();
    eng::UserDefault* store = eng::UserDefault::getInstance();
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const float cx = float(int(visible.width / 2));
    const float cy = float(int(visible.height / 2));
    const int world = utils->selectedWorld;
    const int level = utils->selectedLevel;
    const int keysHeld = hero != nullptr ? hero->keysCollected : 0;
    const int gemsTaken = hero != nullptr ? hero->gemsCollected : 0;
    const int gemTotal = tiledMap != nullptr ? int(tiledMap->gemNodes.size()) : 0;
    const int secondsLeft = gui != nullptr ? gui->secondsLeft : 0;
    setPauseButtonEnabled(false);

    int wallet = storedWallet();
    utils->clearBonus();

    const int shownSeconds = std::abs(secondsLeft);
    char timeText[32];
    std::snprintf(timeText, sizeof timeText, "%d:%02d", shownSeconds / 60, shownSeconds % 60);
    const eng::Color4B red(255, 0, 0, 255);
    const eng::Color4B black(0, 0, 0, 255);
    if (endKeyLabel != nullptr) endKeyLabel->setString(formatCount(keysHeld, keysInLevel));
    if (endTimeLabel != nullptr) {
        endTimeLabel->setString(timeText);
        endTimeLabel->setTextColor(secondsLeft < 0 ? red : black);
    }
    if (endGemLabel != nullptr) {
        endGemLabel->setString(formatCount(gemsTaken, gemTotal));
        endGemLabel->setTextColor(gemsTaken < gemTotal ? red : black);
    }

    // The group of a single missed goal goes to the right.
    if (endClockIcon != nullptr && endGemIcon != nullptr) {
        if (secondsLeft < 0 && gemsTaken == gemTotal) {
            endClockIcon->setPosition(cx + 220, cy - 70);
            endGemIcon->setPosition(cx, cy - 70);
        } else if (secondsLeft >= 0 && gemsTaken != gemTotal) {
            endClockIcon->setPosition(cx, cy - 70);
            endGemIcon->setPosition(cx + 220, cy - 70);
        }
    }

    // The level's crystal pays once: a run after the one that took it counts it for nothing.
    if (utils->levelCrystals > 0 && utils->getSavedWorldLevel(world, level, "saved_crystals", 0) > 0)
        utils->levelCrystals = 0;
    if (utils->levelCrystals > 0 && utils->costume == 0) {
        utils->setSavedWorldLevel(world, level, "saved_crystals", utils->levelCrystals);
        utils->levelCrystals += kLevelCrystalBonus;
        wallet += kLevelCrystalBonus;
        store->setIntegerForKey(kWalletKey, wallet);
        if (reviveCrystalLabel != nullptr) reviveCrystalLabel->setString(std::to_string(wallet));
    }

    for (eng::Sprite* star : endStars) {
        if (star == nullptr) continue;
        star->setOpacity(0);
        star->setScale(1.4f);
    }

    const int counts[] = {utils->levelCrystals, utils->levelMinions,    utils->levelRod,
                          utils->levelCloak,    utils->levelSandwiches, utils->levelSkate};
    int shown = 0;
    for (size_t k = 0; k < collectedIcons.size() && k < 6; ++k) {
        eng::Sprite* icon = collectedIcons[k];
        icon->stopAllActions();
        icon->setVisible(true);
        icon->setOpacity(0);
        icon->setPosition(cx + 220, cy - 120);
        eng::Node* label = icon->getChildByTag(icon->getTag() + kCollectedLabelTag);
        if (counts[k] <= 0 || label == nullptr) {
            icon->setVisible(false);
            continue;
        }
        if (auto* text = dynamic_cast<eng::Label*>(label)) text->setString("+" + std::to_string(counts[k]));
        label->stopAllActions();
        label->setOpacity(0);
        const float delay = 2.f + 0.5f * float(shown);
        icon->runAction(eng::Sequence::create(
            eng::DelayTime::create(delay), eng::FadeIn::create(0.3f),
            eng::MoveTo::create(0.2f, eng::Vec2(cx - 220 + 88 * float(shown), cy - 120))));
        label->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::FadeIn::create(0.3f)));
        ++shown;
    }

    endPanelReady = false;
    if (endPanelMenu != nullptr) endPanelMenu->setEnabled(true);
    store->setIntegerForKey("MustShowStarWorld", world);
    store->setIntegerForKey("MustShowStarLevel", level);
    utils->saveCollectionStats();

    if (endPanel != nullptr) {
        endPanel->setVisible(true);
        endPanel->runAction(eng::MoveTo::create(kPanelSlideSeconds, eng::Vec2(0, 0)));
    }
    if (panelDimmer != nullptr) panelDimmer->setVisible(true);

    const int storedStars = utils->getSavedWorldLevel(world, level, "saved_stars", 0);
    utils->setSavedWorldLevel(world, level, "saved_scores", gui != nullptr ? gui->score : 0);
    const int stars = starsFor(gemsTaken, gemTotal, secondsLeft);
    if (stars > storedStars) {
        utils->setSavedWorldLevel(world, level, "saved_stars", stars);
        store->setBoolForKey("MustShowStar", true);
    }

    auto after = [this](float seconds, std::function<void()> fn) {
        runAction(
            eng::Sequence::create(eng::DelayTime::create(seconds), eng::CallFunc::create(std::move(fn))));
    };
    after(0.8f, [this] { showStar(endStars[0], starImpacts[0], starBursts[0]); });
    if (stars >= 2) after(1.5f, [this] { showStar(endStars[1], starImpacts[1], starBursts[1]); });
    if (stars == 3) after(2.2f, [this] { showStar(endStars[2], starImpacts[2], starBursts[2]); });
    after(stars == 1 ? 2.1f : (stars == 2 ? 2.8f : 3.5f), [this] { canSkip(); });

    store->setIntegerForKey("MustShowStarStars", stars);
    utils->levelStars = stars;

    std::map<std::string, std::string> params = levelEventParams(wallet);
    params["stars"] = std::to_string(stars);
    WrapperX::sharedWrapperX()->sendFlurry("Success", params);
}

void GameScene::showStar(eng::Sprite* star, eng::Sprite* impact, eng::Sprite* burst) {
    if (star == nullptr || impact == nullptr || burst == nullptr) return;
    star->setOpacity(0);
    star->setScale(1.4f);
    star->runAction(eng::Spawn::create(eng::FadeIn::create(0.3f), eng::ScaleTo::create(0.3f, 1.0f)));

    impact->setOpacity(0);
    impact->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.3f), eng::FadeIn::create(0.f),
        eng::Spawn::create(eng::FadeOut::create(0.5f), eng::RotateBy::create(0.5f, 1800.f))));

    burst->setOpacity(0);
    burst->setScale(0.8f);
    burst->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.5f), eng::FadeIn::create(0.f),
        eng::Spawn::create(eng::RotateBy::create(1.5f, 1000.f), eng::ScaleTo::create(1.5f, 1.4f),
                           eng::FadeOut::create(1.5f))));

    Utils* utils = Utils::sharedUtils();
    if (star == endStars[0])
        utils->playSound("stars_rank1.mp3");
    else if (star == endStars[1])
        utils->playSound("stars_rank2.mp3");
    else
        utils->playSound("stars_rank3.mp3");

    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const int width = int(visible.width);
    const int height = int(visible.height);
    for (eng::Sprite* particle : confetti) {
        particle->setPosition(visible.width / 2, visible.height / 2);
        const eng::Vec2 to(float(randomValueBetween(0, width)), float(randomValueBetween(0, height)));
        particle->runAction(eng::Sequence::create(
            eng::DelayTime::create(0.3f), eng::FadeIn::create(0.f),
            eng::Spawn::create(eng::MoveTo::create(0.5f, to), eng::RotateBy::create(0.5f, 3600.f),
                               eng::FadeOut::create(0.5f))));
    }
}

void GameScene::canSkip() {
    endPanelReady = true;
    if (endPanelMenu != nullptr) endPanelMenu->setEnabled(true);
    const std::vector<CatalogEntry> won = Utils::sharedUtils()->getActivatedAchivements();
    if (won.empty()) return;
    trophyPopup = BonusActivation::createBonusActivation(
        ActivationKind::Trophies, LocalizedString("0110", "You just won a new trophy!"));
    if (trophyPopup == nullptr) return;
    addChild(trophyPopup, kTrophyPopupZ);
    // A popup left up from an earlier finish of this scene (replayed over it) closes only itself.
    BonusActivation* popup = trophyPopup;
    trophyPopup->startActivation(won, [this, popup] {
        if (popup == trophyPopup)
            rewardCrystals(0);
        else
            popup->removeFromParent();
    });
}

void GameScene::rewardCrystals(int /*unused*/) {
    if (trophyPopup == nullptr) return;
    // The popup is running this very callback; the engine keeps a removed node alive until the frame ends.
    trophyPopup->removeFromParent();
    trophyPopup = nullptr;
}

void GameScene::nextLevel() {
    Utils* utils = Utils::sharedUtils();
    if (!endPanelReady || !utils->clickDelayer()) return;
    // One answer per panel: a second tap must not skip a level.
    endPanelReady = false;
    if (endPanelMenu != nullptr) endPanelMenu->setEnabled(false);
    std::map<std::string, std::string> params = levelEventParams(storedWallet());
    params["stars"] = std::to_string(utils->levelStars);
    WrapperX::sharedWrapperX()->sendFlurry("EndLevelNext", params);

    eng::Director* director = eng::Director::getInstance();
    const int world = utils->selectedWorld;
    if (utils->selectedLevel == 9) {
        utils->playSound("teleport_in.mp3");
        const int sequence = 2 * world + 1;
        utils->setSavedWorld(sequence, "saved_sequence_seen", 1);
        director->replaceScene(eng::TransitionMoveInR::create(0.5f, IntroScene::scene(sequence)));
        return;
    }
    utils->playSound("teleport_in.mp3");
    utils->setLevel(world, utils->selectedLevel + 1);
    if (world == 0)
        director->replaceScene(eng::TransitionMoveInR::create(0.5f, GameScene::scene()));
    else
        director->replaceScene(ShopScene::scene());
}

void GameScene::Exit() {
    Utils* utils = Utils::sharedUtils();
    if (!endPanelReady || !utils->clickDelayer()) return;
    endPanelReady = false;
    if (endPanelMenu != nullptr) endPanelMenu->setEnabled(false);
    std::map<std::string, std::string> params = levelEventParams(storedWallet());
    params["stars"] = std::to_string(utils->levelStars);
    WrapperX::sharedWrapperX()->sendFlurry("EndLevelQuit", params);
    WrapperX::sharedWrapperX()->showInterstitial();
    utils->playMusic("level_selection.mp3", true);
    eng::Director::getInstance()->popScene();
}

// --- Touch and camera ---

double GameScene::getDistance(const eng::Vec2& a, const eng::Vec2& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float sum = dx * dx + dy * dy;
    return std::sqrt(static_cast<double>(sum));
}

void GameScene::followCameraTarget() {
    if (cameraTarget == nullptr) return;
    const int h = tiledMap->tileSize / 2;
    levelLayer->stopActionByTag(kCameraFollowTag);
    eng::Action* follow = eng::Follow::create(
        cameraTarget, eng::Rect(static_cast<float>(-h), static_cast<float>(-h), levelWidth, levelHeight));
    follow->setTag(kCameraFollowTag);
    levelLayer->runAction(follow);
}

void GameScene::moveCameraTarget(const eng::Vec2& to) {
    if (cameraTarget == nullptr) return;
    // A scripted move must not be pulled back to the hero by a chase still running on the target.
    cameraTarget->stopAllActions();
    cameraTarget->runAction(eng::MoveTo::create(kCameraMoveSeconds, to));
}

void GameScene::FollowMouse() {
    if (cameraTarget == nullptr) return;
    cameraTarget->runAction(
        eng::Sequence::create(eng::MoveTo::create(kCameraMoveSeconds, hero->getPosition()),
                              eng::CallFunc::create([this] { FollowMouse(); })));
}

eng::Vec2 GameScene::touchOffset(const eng::Touch* touch) const {
    return hero->getMainActor()->convertTouchToNodeSpace(touch);
}

bool GameScene::touchesBlocked() const {
    return scenePaused || tutorialActive || hero->isDying || hero->isDead;
}

bool GameScene::onTouchBegan(eng::Touch* touch, eng::Event* /*event*/) {
    if (touchesBlocked()) return true;
    touchInTube = hero->isInTube;
    levelLayer->stopAllActions();
    const eng::Vec2 p = touchOffset(touch);
    const double distance = getDistance(p, eng::Vec2{0, 0});
    if (hero->isInTube || distance > kRouteTouchRadius) {
        draggingCamera = true;
        if (!levelFitsScreen) {
            cameraTarget->stopAllActions();
            dragStart = touch->getLocation();
            followCameraTarget();
        }
        return true;
    }
    draggingCamera = false;
    if (distance < kRouteTouchRadius) {
        if (spotlightShown) CloseShading();
        if (!levelFitsScreen) cameraTarget->stopAllActions();
        drawingRoute = true;
        hero->TouchedStart(hero->getPosition() + p, hero->getPosition());
    }
    return true;
}

void GameScene::onTouchMoved(eng::Touch* touch, eng::Event* /*event*/) {
    if (touchesBlocked()) return;
    const eng::Vec2 p = touchOffset(touch);
    if (draggingCamera) {
        if (!levelFitsScreen) {
            const eng::Vec2 location = touch->getLocation();
            cameraTarget->setPosition(cameraTarget->getPosition() + (dragStart - location));
            dragStart = location;
        }
    } else if (drawingRoute) {
        hero->TouchedMove(hero->getPosition() + p);
    }
}

void GameScene::onTouchEnded(eng::Touch* touch, eng::Event* /*event*/) {
    if (touchesBlocked()) return;
    const eng::Vec2 p = touchOffset(touch);
    if (draggingCamera && touchInTube) {
        for (size_t i = 0; i < allItems.size(); ++i) {
            if (allItems[i]->TouchedEnd(hero->getPosition() + p, hero, tiledMap) == 0) continue;
            if (!levelFitsScreen) {
                levelLayer->stopAllActions();
                followCameraTarget();
                moveCameraTarget(hero->getPosition());
            }
        }
    } else if (drawingRoute) {
        hero->TouchedEnd(hero->getPosition() + p);
        if (!levelFitsScreen) {
            cameraTarget->stopAllActions();
            followCameraTarget();
            cameraTarget->runAction(
                eng::Sequence::create(eng::MoveTo::create(kCameraMoveSeconds, hero->getPosition()),
                                      eng::CallFunc::create([this] { FollowMouse(); })));
        }
    }
    drawingRoute = false;
}
