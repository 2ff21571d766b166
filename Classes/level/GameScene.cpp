// The level scene's factories, life cycle and set-up (the placing of the level's objects and characters is
// in GameScenePlacing.cpp).
#include "level/GameScene.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/TouchListener.h"
#include "level/GameSceneShared.h"
#include "level/Gui.h"
#include "level/LevelErrorLayer.h"
#include "services/WrapperX.h"
#include "world/DoorSide.h"
#include "world/Items.h"
#include "world/MainActor.h"
#include "world/SorvuSplinePath.h"
#include "world/TileKind.h"
#include "world/TiledMap.h"

using levelscene::kCameraFollowTag;

namespace {

constexpr float kStartWaitSeconds = 0.5f;

// The grid is indexed column first and nothing is bounds-checked here, so a caller must prove that
// column and row are inside the map before asking.
bool isWall(const TiledMap& map, int column, int row) {
    return map.grid[column][row]->tileKind == TileKind::Wall;
}

}  // namespace

// The map, the objects and the level layer's nodes must still exist when this runs, which is why
// the owning fields are declared in the order they are. The null test serves direct calls, since
// unique_ptr never hands its deleter a null pointer.
void ActorDestroyer::operator()(Actor* actor) const {
    if (actor == nullptr) return;
    actor->onDestroy();
    delete actor;
}

// --- Factories and life cycle ---

eng::Scene* GameScene::scene() {
    // Always returns a scene: the level layer if it could be built, otherwise the message layer,
    // and an empty scene if even that fails.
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

GameScene::GameScene() = default;

// Defaulted here rather than in the header, because the unique_ptr fields need the complete types
// of what they delete and the header only forward-declares them.
GameScene::~GameScene() = default;

// Runs on the first entry as well as after a pushed scene pops. init leaves reviveShown false, so
// the first entry does not enable the revive menu.
void GameScene::onEnter() {
    eng::Layer::onEnter();
    // Back from the pushed crystal store: show the wallet as it is now.
    if (reviveCrystalLabel != nullptr)
        reviveCrystalLabel->setString(std::to_string(levelscene::storedWallet()));
    // The revive panel waited for the crystal store; it answers again.
    if (reviveShown && reviveMenu != nullptr) reviveMenu->setEnabled(true);
}

// --- Helpers of the set-up ---

bool GameScene::fail(const std::string& level, const std::string& reason) const {
    // The result is always false, so a set-up step can log and give up in one statement: return
    // fail(...).
    eng::log("GameScene: level %s cannot be played: %s", level.c_str(), reason.c_str());
    return false;
}

std::string GameScene::levelName(int world, int level) {
    return "lev" + std::to_string(world) + "-" + std::to_string(level);
}

// "90s" gives 90, or 150 with the clock bonus; "abc" gives 0, or 60 with it. A missing list takes
// the default, but a list whose first string is empty reads as 0.
int GameScene::timeLimitFor(const std::vector<std::string>& levelStrings, bool clockBonus) {
    if (levelStrings.empty()) return clockBonus ? 240 : 180;
    // Leading digits after optional blanks and a sign; anything else reads as 0.
    errno = 0;
    // strtol reports overflow through errno and never clears it, hence the reset before the call.
    // The upper cap stays 60 below INT_MAX, with or without the bonus, so the later addition
    // cannot overflow.
    long value = std::strtol(levelStrings.front().c_str(), nullptr, 10);
    if (errno == ERANGE || value > INT_MAX - 60) value = value < 0 ? INT_MIN : INT_MAX - 60;
    if (value < INT_MIN) value = INT_MIN;
    return static_cast<int>(value) + (clockBonus ? 60 : 0);
}

// Later tests overwrite earlier ones: with open cells at both column - 1 and row - 1 the result is
// Front, not Right. A neighbour beyond the map's edge counts as closed, and row + 1 is not
// examined because Back is the fallback.
int GameScene::doorSideAt(const TiledMap& map, int column, int row) {
    int side = DoorSide::Back;
    if (column > 0 && !isWall(map, column - 1, row)) side = DoorSide::Right;
    if (column + 1 < map.width && !isWall(map, column + 1, row)) side = DoorSide::Left;
    if (row > 0 && !isWall(map, column, row - 1)) side = DoorSide::Front;
    return side;
}

// With a tile size of 50, tile (3, 2) lies at (150, 100) on the level layer.
eng::Vec2 GameScene::cellPosition(const AstarNode* cell) const {
    const float t = static_cast<float>(tiledMap->tileSize);
    return {cell->tilePosition.x * t, cell->tilePosition.y * t};
}

// The pointers are borrowed from the owning lists, so the copy must not outlive a change that
// destroys an enemy.
std::vector<Actor*> GameScene::enemiesInOrder() const {
    std::vector<Actor*> out;
    forEachEnemy([&out](Actor* enemy) { out.push_back(enemy); });
    return out;
}

// --- The set-up ---

bool GameScene::init() {
    if (!eng::Layer::init()) return false;
    eng::Audio::getInstance()->setEffectsVolume(3.0f);
    endPanelReady = draggingCamera = tutorialPause = levelFinished = drawingRoute = scenePaused =
        reviveShown = false;

    // Only the world gets 1 added: selectedWorld 1 with selectedLevel 7 loads "lev2-7".
    const Utils* utils = Utils::sharedUtils();
    const std::string name = levelName(utils->selectedWorld + 1, utils->selectedLevel);
    // The order of these steps matters. loadMap moves the background that buildLevelLayer made,
    // placing needs the map, the camera needs the hero, and the display needs the key count from
    // placing.
    if (!buildLevelLayer(name) || !loadMap(name)) return false;
    placeLevelObjects();
    placeEnemies();
    placeExitDoor();
    rememberStartCells();
    placeHero();
    setUpCamera();
    scheduleUpdate();
    // Waits until both the hero and the full object list, exit door included, exist.
    hero->splinePath->setItems(allItems);
    buildDisplay();
    buildEndPanel();
    buildTutorials();
    buildRevivePanel();
    startLevel();
    return true;
}

bool GameScene::buildLevelLayer(const std::string& name) {
    Utils* utils = Utils::sharedUtils();
    addChild(eng::LayerColor::create(eng::Color4B{22, 42, 112, 255}));
    tutorialActive = utils->selectedWorld == 0;
    musicOn = utils->playWorldMusic(utils->selectedWorld + 1);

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
    return true;
}

bool GameScene::loadMap(const std::string& name) {
    tiledMap = std::make_unique<TiledMap>();
    if (!tiledMap->createExampleMap(name)) return fail(name, "the level file was refused");
    // Checked before anything divides or multiplies by the tile size; the two node checks below
    // let later steps dereference those cells without testing.
    if (tiledMap->tileSize <= 0) return fail(name, "the level has no tile size");
    if (tiledMap->exitNode == nullptr) return fail(name, "the level has no exit door");
    if (tiledMap->heroStartNode == nullptr) return fail(name, "the level has no hero start");

    // Shifting the picture by half a tile puts the level layer's origin half a tile inside it. The
    // division is whole, so a tile size of 65 shifts by 32.
    const int h = tiledMap->tileSize / 2;
    background->setPosition(static_cast<float>(-h), static_cast<float>(-h));
    // Zeroed before placeLevelObjects counts the keys.
    keysInLevel = 0;
    return true;
}

void GameScene::placeHero() {
    // The scene owns the MainActor object, while its node belongs to the level layer once added.
    hero.reset(new MainActor(tiledMap.get(), levelLayer));
    hero->setCurrentMap(tiledMap.get());
    levelLayer->addChild(hero->getMainActor());
    hero->getMainActor()->setPosition(cellPosition(tiledMap->heroStartNode));
}

void GameScene::setUpCamera() {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const int h = tiledMap->tileSize / 2;
    const eng::Size picture = background->getContentSize();
    // The picture starts at -h, so this is its right edge in level-layer coordinates: 1000 wide
    // with h = 32 gives 968.
    levelWidth = picture.width - h;
    levelHeight = picture.height - h;
    if (picture.width <= visible.width && picture.height <= visible.height) {
        // The whole level shows, centred; the camera never moves.
        levelFitsScreen = true;
        levelLayer->setPosition(visible.width / 2 - picture.width / 2,
                                visible.height / 2 - picture.height / 2);
        // Camera code has to test levelFitsScreen first, as performDeath does, because there is no
        // target to move here.
        cameraTarget = nullptr;
        return;
    }
    levelFitsScreen = false;
    eng::Action* follow = eng::Follow::create(
        hero->getMainActor(),
        eng::Rect(static_cast<float>(-h), static_cast<float>(-h), levelWidth, levelHeight));
    follow->setTag(kCameraFollowTag);
    levelLayer->runAction(follow);
    // An empty node that the camera can follow in place of the hero, starting where the hero
    // stands.
    cameraTarget = eng::Node::create();
    cameraTarget->setPosition(hero->getPosition());
    levelLayer->addChild(cameraTarget);
}

void GameScene::buildDisplay() {
    const Utils* utils = Utils::sharedUtils();
    // The picked key's flight to the display starts from here, parked off screen.
    flyingKey = levelscene::frameOrEmpty("Key.png");
    flyingKey->setScale(2.0f);
    flyingKey->setPosition(-500, -500);
    // Added to the scene's own layer, not the level layer, so camera movement does not carry the
    // key along.
    addChild(flyingKey);

    gui = std::make_unique<Gui>();
    gui->musicOn = musicOn;
    // The clock bonus is read once here, so changing the flag later does not alter this display's
    // starting time.
    const int seconds = timeLimitFor(tiledMap->levelStrings, utils->bonusClock);
    gui->init(this, keysInLevel, seconds, static_cast<int>(tiledMap->gemNodes.size()));
}

void GameScene::startLevel() {
    Utils* utils = Utils::sharedUtils();
    utils->resetCollectionStats();
    sendStartEvent();
    // Play waits a moment before the spotlight goes up.
    startWaiting = true;
    utils->playSound("velluric.mp3");
    // waitSceneOff runs half a second later as an action of this layer, with startWaiting already
    // set.
    runAction(eng::Sequence::create(eng::DelayTime::create(kStartWaitSeconds),
                                    eng::CallFunc::create([this] { waitSceneOff(); })));
}

// The world parameter combines both selections: selectedWorld 1 and selectedLevel 7 are sent as
// 207.
void GameScene::sendStartEvent() const {
    WrapperX::sharedWrapperX()->sendFlurry("Start",
                                           {{"crystals", std::to_string(levelscene::storedWallet())},
                                            {"costume", std::to_string(Utils::sharedUtils()->costume)},
                                            {"world", std::to_string(worldCode())}});
}
