/*
 * Builds the world map and keeps its pictures in step with the saved results. init stretches the
 * background, lays a window-sized mapLayer over it, lets readStarReveal choose the world and the
 * level to reveal, and then has setLevel create the lines, menu, banner, buttons and stars.
 * onEnter later walks the same levelButtons and swaps pictures in place instead of rebuilding, so
 * the order of that vector, levels first and boss last, must hold. currentWorld steers all of this
 * and has to be set before any layout method runs.
 */
#include "frontend/LevelSelectionScene.h"

#include <cmath>
#include <cstdio>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TouchListener.h"
#include "engine/UserDefault.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"

namespace {

// The star sprites of a level button: tag, place on the unscaled button, and the stars that light it.
struct StarPlace {
    int tag;
    eng::Vec2 position;
    int needs;
};
// Each tag equals the stars needed, and setStar relies on that by comparing the star count with
// the tag alone. A level with 2 stars lights tags 1 and 2 and leaves 3 dark.
constexpr StarPlace kStarPlaces[] = {{1, {0, 125}, 1}, {2, {50, 145}, 2}, {3, {105, 130}, 3}};

constexpr const char* kStarOn = "Level_StarOn.png";
constexpr const char* kStarOff = "Level_StarOff.png";

// A frame sprite, or an empty one when the atlas lacks the frame (the miss is logged by the engine), so the
// map keeps its shape without the picture.
eng::Sprite* frameSprite(const std::string& name) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(name);
    return sprite != nullptr ? sprite : eng::Sprite::create();
}

std::string levelButtonName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "Level_Button%02d.png", index + 1);
    return name;
}

}  // namespace

eng::Scene* LevelSelectionScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (LevelSelectionScene* layer = LevelSelectionScene::create()) scene->addChild(layer);
    return scene;
}

LevelSelectionScene* LevelSelectionScene::create() {
    auto* layer = new LevelSelectionScene();
    return eng::finishCreate(layer, layer->init());
}

bool LevelSelectionScene::init() {
    if (!eng::Layer::init()) return false;

    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) {
        return onTouchBegan(touch, event);
    };
    listener->onTouchMoved = [this](eng::Touch* touch, eng::Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](eng::Touch* touch, eng::Event* event) { onTouchEnded(touch, event); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    mapBackground = frameSprite(worldPictureName(0));
    eng::Size picture = mapBackground->getContentSize();
    if (picture.width <= 0 || picture.height <= 0) {
        // Without the picture the background stands in at window size, so the layer below keeps its scale.
        picture = win;
        mapBackground->setContentSize(picture);
    }
    // The scale is worked out once, from the first world's picture, and is not recomputed when
    // another world's picture is set, so the layout counts on all the world pictures having the
    // same size.
    mapBackground->setScale(win.width / picture.width, win.height / picture.height);
    mapBackground->setPosition(win.width / 2, win.height / 2);
    addChild(mapBackground, kMapZ);

    // Undoes the background's stretch: one point of the layer is one window point, origin bottom left.
    mapLayer = eng::Layer::create();
    // The offset makes up for scaling about the layer's centre. With a picture 1024 wide in a 960
    // window, the scale 1024 / 960 pushes the left edge 32 points outwards, and the position (1024
    // - 960) / 2 = 32 brings it back to 0.
    mapLayer->setPosition(std::floor((picture.width - win.width) / 2),
                          std::floor((picture.height - win.height) / 2));
    mapLayer->setContentSize(win);
    mapLayer->setScale(picture.width / win.width, picture.height / win.height);
    mapBackground->addChild(mapLayer);

    // Has to come before setLevel, which reads currentWorld and starRevealLevel while it creates
    // the buttons and stars.
    readStarReveal();
    setLevel();
    return true;
}

// The stored world is taken over even when there are no stars to reveal, so the map opens where
// the last win was. A number outside 0 to 4 leaves the first world showing, and a bad level leaves
// starRevealLevel at -1.
void LevelSelectionScene::readStarReveal() {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    const int world = store->getIntegerForKey("MustShowStarWorld", -1);
    if (world == -1) return;  // no level won since the game started
    if (world < 0 || world >= kWorldCount) {
        eng::log("LevelSelectionScene: stored reveal world %d is no world; showing the first", world);
        return;
    }
    currentWorld = world;
    const int level = store->getIntegerForKey("MustShowStarLevel", -1);
    if (!store->getBoolForKey("MustShowStar", false)) return;
    if (level < 0 || level >= kLevelCount) {
        eng::log("LevelSelectionScene: stored reveal level %d is no level; nothing to reveal", level);
        return;
    }
    starRevealLevel = level;
    // Revealed once: a later map shows these stars as they are.
    store->setBoolForKey("MustShowStar", false);
}

// Only adds nodes to mapLayer and removes none, so it expects the layer to be empty, as it is when
// init calls it.
void LevelSelectionScene::setLevel() {
    Utils* utils = Utils::sharedUtils();
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const float scaleX = win.width / 960.f;
    const int w = currentWorld;

    levelButtons.clear();
    mapBackground->setSpriteFrame(worldPictureName(w));

    // PlaceLines draws into this node, so it must exist first. It joins mapLayer ahead of the
    // buttons, which share its z, so that the bands lie beneath them.
    linesNode = eng::DrawNode::create();
    PlaceLines();
    mapLayer->addChild(linesNode, kMapZ);

    backButton = eng::MenuItemSprite::create(frameSprite("Menu_Back.png"), frameSprite("Menu_Back.png"),
                                             [this](eng::Ref*) { closePage(); });
    backButton->setScale(0.6f);
    backButton->setAnchorPoint({0, 1});
    backButton->setPosition(10, win.height - 10);

    leftArrow =
        eng::MenuItemSprite::create(frameSprite("Level_Arrow_Left.png"), frameSprite("Level_Arrow_Left.png"),
                                    [this](eng::Ref*) { leftWorld(); });
    leftArrow->setAnchorPoint({0, 0.5f});
    leftArrow->setPosition(10, win.height / 2);
    rightArrow = eng::MenuItemSprite::create(frameSprite("Level_Arrow_Right.png"),
                                             frameSprite("Level_Arrow_Right.png"),
                                             [this](eng::Ref*) { rightWorld(); });
    rightArrow->setAnchorPoint({1, 0.5f});
    rightArrow->setPosition(win.width - 10, win.height / 2);

    // Each arrow sways towards its side and back, forever.
    auto sway = [](float first) {
        // The four moves add up to zero, so the loop does not drift: a first move of -5 gives the
        // offsets -5, 0, 5 and 0 over 1.2 s.
        return eng::RepeatForever::create(eng::Sequence::create(
            eng::MoveBy::create(0.3f, {first, 0}), eng::MoveBy::create(0.3f, {-first, 0}),
            eng::MoveBy::create(0.3f, {-first, 0}), eng::MoveBy::create(0.3f, {first, 0})));
    };
    leftArrow->runAction(sway(-5));
    rightArrow->runAction(sway(5));

    mapMenu = eng::Menu::create(backButton, leftArrow, rightArrow);
    // With the menu at the origin, the items' positions are plain mapLayer points.
    mapMenu->setPosition(0, 0);
    mapLayer->addChild(mapMenu, kMapZ);

    swordBanner = frameSprite("Sword_backTxt.png");
    swordBanner->setAnchorPoint({0.5f, 1});
    swordBanner->setPosition(win.width / 2, win.height);
    mapLayer->addChild(swordBanner, 0);

    const std::string font = gameFontFile();
    worldNameLabel = eng::Label::createWithTTF(worldTitle(w), font, 36, eng::Size{700, 60},
                                               eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    worldNameLabel->enableOutline(eng::Color4B{0, 0, 0, 255}, 2);
    worldNameLabel->setTextColor(eng::Color4B{255, 255, 255, 255});
    const eng::Size banner = swordBanner->getContentSize();
    worldNameLabel->setPosition(banner.width / 2, banner.height / 2 + 10);
    swordBanner->addChild(worldNameLabel);

    const std::string bossPicture = bossPictureName(w);
    for (int i = 0; i <= kBossIndex; ++i) {
        const eng::Vec2 at = worldLevelPositions[size_t(w)][size_t(i)];
        eng::Sprite* button = frameSprite(i < kBossIndex ? levelButtonName(i) : bossPicture);
        button->setPosition(at.x * scaleX, at.y);
        button->setScale(kButtonScale);
        levelButtons.push_back(button);
        // Overwritten on each pass; the boss comes last, so its width is the one that stays.
        buttonWidth = button->getContentSize().width;
        mapLayer->addChild(button, kMapZ);
        if (i == kBossIndex) break;

        const int stars = utils->getSavedWorldLevel(w, i, "saved_stars", 0);
        for (const StarPlace& place : kStarPlaces) {
            const bool on = stars >= place.needs;
            eng::Sprite* star = frameSprite(on ? kStarOn : kStarOff);
            star->setTag(place.tag);
            star->setPosition(place.position);
            button->addChild(star, kMapZ);
            if (on && i == starRevealLevel) {
                // One after another, from the moment the map runs: 0, 0.5 and 1.0 s.
                const float wait = 0.5f * float(place.tag - 1);
                // The zero-length fade-out hides the star as soon as its action starts, so it is
                // not seen during the wait. Star 1 fades in from 0 to 0.5 s and star 2 from 0.5 to
                // 1.0 s; unlit stars get no action.
                if (wait > 0)
                    star->runAction(eng::Sequence::create(
                        eng::FadeOut::create(0), eng::DelayTime::create(wait), eng::FadeIn::create(0.5f)));
                else
                    star->runAction(
                        eng::Sequence::create(eng::FadeOut::create(0), eng::FadeIn::create(0.5f)));
            }
        }
    }

    lockMessageLabel = eng::Label::createWithTTF("", font, 36, eng::Size{640, 700},
                                                 eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    lockMessageLabel->enableOutline(eng::Color4B{0, 0, 0, 255}, 2);
    lockMessageLabel->setTextColor(eng::Color4B{255, 255, 255, 255});
    lockMessageLabel->setPosition(win.width / 2, win.height / 2);
    lockMessageLabel->setOpacity(0);
    mapLayer->addChild(lockMessageLabel, 0);
}

// Joins each position to the one before it, so 11 points give 10 bands. It adds to whatever
// linesNode already holds, and it sets the background as well so that picture and bands belong to
// the same world.
void LevelSelectionScene::PlaceLines() {
    mapBackground->setSpriteFrame(worldPictureName(currentWorld));
    const float scaleX = eng::Director::getInstance()->getWinSize().width / 960.f;
    const eng::Color4F white{1, 1, 1, 1};
    eng::Vec2 p{-10, -10};
    for (const eng::Vec2& c : worldLevelPositions[size_t(currentWorld)]) {
        // An x of -10 marks that there is no previous point yet; no level position may use that
        // value.
        if (p.x != -10) {
            const float sx = p.x < c.x ? 1.f : -1.f;
            const float sy = p.y < c.y ? 1.f : -1.f;
            // The signs shift the corners across the line's direction, not along it, which gives
            // the band its width. At scale 1, (150, 100) to (220, 300) gives (146, 104), (216,
            // 304), (224, 296) and (154, 96).
            const eng::Vec2 band[4] = {{(p.x - 4 * sx) * scaleX, p.y + 4 * sy},
                                       {(c.x - 4 * sx) * scaleX, c.y + 4 * sy},
                                       {(c.x + 4 * sx) * scaleX, c.y - 4 * sy},
                                       {(p.x + 4 * sx) * scaleX, p.y - 4 * sy}};
            linesNode->drawSolidPoly(band, 4, white);
        }
        p = c;
    }
}

void LevelSelectionScene::ReplaceBg() {
    mapBackground->setSpriteFrame(worldPictureName(currentWorld));
}

void LevelSelectionScene::ChangeSwordName(bool flag) {
    worldNameLabel->setString(worldTitle(currentWorld));
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const float width = swordBanner->getContentSize().width;
    // The banner is anchored at its middle, so a full width of distance leaves a gap of half a
    // width to the window's edge. Sliding it back in is left to the caller.
    swordBanner->setPosition(flag ? -width : win.width + width, win.height);
}

void LevelSelectionScene::setStar(int stars, eng::Sprite* star) {
    if (star == nullptr) return;
    const int tag = star->getTag();
    if (tag < 1 || tag > 3) return;
    star->setSpriteFrame(stars >= tag ? kStarOn : kStarOff);
}

void LevelSelectionScene::onEnter() {
    eng::Layer::onEnter();
    Utils* utils = Utils::sharedUtils();
    const std::string bossPicture = bossPictureName(currentWorld);
    for (size_t k = 0; k < levelButtons.size(); ++k) {
        eng::Sprite* button = levelButtons[k];
        if (int(k) == kBossIndex) {
            button->setSpriteFrame(bossPicture);
            continue;
        }
        const int stars = utils->getSavedWorldLevel(currentWorld, int(k), "saved_stars", 0);
        // The cast skips children that are not sprites, and setStar skips sprites without a star
        // tag.
        for (eng::Node* child : button->getChildren())
            if (auto* star = dynamic_cast<eng::Sprite*>(child)) setStar(stars, star);
    }
    // The first showing leaves the music alone; only a return to the map asks for its track.
    if (shownBefore) utils->playMusicUnlessPlaying("level_selection.mp3");
    shownBefore = true;
    // Undoes the lock that a way out put on the map. Without this, touches would stay ignored
    // after the screen above pops.
    navigating = false;
    if (mapMenu != nullptr) mapMenu->setEnabled(true);
}

std::string LevelSelectionScene::worldPictureName(int world) {
    return "world" + std::to_string(world + 1) + ".png";
}

// The suffix fills the format's "%s": world 0 gives "Boss_Murrvex.png" once beaten and
// "Boss_Murrvex_Grey.png" before. The index is not checked, so world must be 0 to 4.
std::string LevelSelectionScene::bossPictureName(int world) {
    const bool beaten = Utils::sharedUtils()->getSavedWorld(world, "saved_boos_defeated", 0) != 0;
    return fillText(bossImageFormats[size_t(world)], beaten ? ".png" : "_Grey.png");
}

// World 2 gives "3. " followed by the text stored under "0403".
std::string LevelSelectionScene::worldTitle(int world) {
    return fillText("%d. %s", world + 1, LocalizedString(worldNameKeys[size_t(world)]));
}

std::string LevelSelectionScene::describe() const {
    return "LevelSelectionScene world=" + std::to_string(currentWorld) +
           " reveal=" + std::to_string(starRevealLevel) + (navigating ? " navigating" : "");
}
