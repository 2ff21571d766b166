/*
 * Plays one story comic from panels that are all built up front and revealed a step at a time.
 * scene() creates the layer and calls startSequence, which parks the panels outside the window,
 * adds their transparent texts to the balloon and takes the first step itself. After that, the end
 * of a touch calls nextSequence, which has showPanel animate the next panel or, past the last one,
 * has closeSequence replace the scene. sequenceStep counts from 1 while panels count from 0;
 * closing and straightToMap block further steps.
 */
#include "frontend/IntroScene.h"

#include <cstdio>

#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TouchListener.h"
#include "fight/FightScene.h"
#include "frontend/LevelSelectionScene.h"
#include "frontend/PopupFrame.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"

namespace {

constexpr const char* kSheet = "sequence.plist";
constexpr const char* kSheetPicture = "sequence.png";
// Heights of the balloon's centre, because init anchors it at its middle. At -120 a balloon up to
// 240 points tall lies wholly below the window.
constexpr float kBalloonUpY = 100;
constexpr float kBalloonDownY = -120;

}  // namespace

eng::Scene* IntroScene::scene(int sequence) {
    eng::Scene* scene = eng::Scene::create();
    if (IntroScene* layer = IntroScene::create()) {
        layer->startSequence(sequence);
        scene->addChild(layer);
    }
    return scene;
}

IntroScene* IntroScene::create() {
    auto* layer = new IntroScene();
    return eng::finishCreate(layer, layer->init());
}

bool IntroScene::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet, kSheetPicture);

    addChild(eng::LayerColor::create(eng::Color4B(165, 243, 107, 255), win.width, win.height));

    // A placeholder picture until the sequence gives its own.
    backgroundSprite = popupframe::frameSpriteOrEmpty("background_attack2.png");
    backgroundSprite->setPosition(win.width / 2, win.height / 2);
    addChild(backgroundSprite);

    balloonSprite = popupframe::frameSpriteOrEmpty("IntroBaloon.png");
    balloonSprite->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    balloonSprite->setPosition(win.width / 2, kBalloonDownY);
    addChild(balloonSprite);

    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    listener->onTouchEnded = [this](eng::Touch*, eng::Event*) { nextSequence(); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void IntroScene::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    // Handing over from inside scene() would be overtaken by the caller's own push or replace.
    if (straightToMap) closeSequence();
}

int IntroScene::panelCount(int sequence) {
    if (!isSequence(sequence)) return 0;
    // Zero has to be caught before the parity test, which would count it as even and give 3
    // panels.
    if (sequence == 0) return 4;
    return sequence % 2 == 1 ? 1 : 3;
}

std::string IntroScene::panelFrame(int sequence, int panel) {
    char name[32];
    std::snprintf(name, sizeof name, "seq_%02d_%02d.png", sequence, panel);
    return name;
}

// Sequence 3, panel 0 gives 700 + 30 + 0, so "0730". Sequence 10 gives "0795" to "0797", where the
// general formula would give 800 to 802.
std::string IntroScene::textKey(int sequence, int panel) {
    // The last story's texts follow on from the ninth's instead of taking 800 onwards.
    const int key = sequence == 10 ? 795 + panel : 700 + 10 * sequence + panel;
    char text[16];
    std::snprintf(text, sizeof text, "%04d", key);
    return text;
}

// For 1 to 9 the world number is sequence / 2 + 1 in whole numbers: 1 gives world1, 2 and 3 give
// world2, 9 gives world5.
const char* IntroScene::backgroundFrame(int sequence) {
    switch (sequence) {
        case 1:
            return "world1.png";
        case 2:
        case 3:
            return "world2.png";
        case 4:
        case 5:
            return "world3.png";
        case 6:
        case 7:
            return "world4.png";
        case 8:
        case 9:
            return "world5.png";
        default:
            return "Menu_Scenary.png";
    }
}

void IntroScene::loadPanelFrames(int sequence) {
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    for (int i = 0; i < panelCount(sequence); ++i) {
        // One missing frame is enough to drop the whole sheet and read it again, which covers the
        // remaining panels too, hence the return after the reload.
        if (cache->getSpriteFrameByName(panelFrame(sequence, i)) != nullptr) continue;
        cache->removeSpriteFramesFromFile(kSheet);
        cache->addSpriteFramesWithFile(kSheet, kSheetPicture);
        return;
    }
}

// Needs init to have run, since it changes the background and hangs the texts on the balloon. An
// unknown number is stored too, because closeSequence reads it to choose the next scene.
void IntroScene::startSequence(int sequence) {
    sequenceNumber = sequence;
    sequenceStep = 0;
    if (!isSequence(sequence)) {
        eng::log("IntroScene: no story sequence %d, going on to the map", sequence);
        straightToMap = true;
        return;
    }
    loadPanelFrames(sequence);

    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    // The casts drop the fraction so that positions are whole points: a window 1137 wide gives
    // 568.
    const float W = static_cast<float>(static_cast<int>(win.width / 2));
    const float H = static_cast<float>(static_cast<int>(win.height / 2));

    backgroundSprite->setSpriteFrame(backgroundFrame(sequence));
    popupframe::stretchTo(backgroundSprite, win.width, win.height);
    backgroundSprite->setPosition(win.width / 2, win.height / 2);

    // Each panel waits outside the window on the side it comes in from.
    const eng::Vec2 starts[kMaxPanels] = {{3 * W, H}, {W, 3 * H}, {-3 * W, H}, {-3 * W, H}};
    const eng::Size balloon = balloonSprite->getContentSize();
    for (int i = 0; i < panelCount(sequence); ++i) {
        eng::Sprite* panel = popupframe::frameSpriteOrEmpty(panelFrame(sequence, i));
        panel->setVisible(false);
        // In a 960 by 640 window W is 480 and H is 320: panel 0 waits at (1440, 320) on the right,
        // panel 1 at (480, 960) above, panels 2 and 3 at (-1440, 320) on the left.
        panel->setPosition(starts[i]);
        addChild(panel);
        panelSprites[i] = panel;

        const std::string text = LocalizedString(textKey(sequence, i).c_str());
        eng::Label* label = eng::Label::createWithTTF(
            text, gameFontFile(), 20, eng::Size(balloon.width - 160, balloon.height - 20),
            eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
        // Anchored at its bottom left corner, the text box keeps margins of 80 points at both
        // sides and 10 above and below, which is why its size is the balloon's less 160 and 20.
        label->setAnchorPoint(eng::Vec2(0, 0));
        label->setPosition(80, 10);
        label->setTextColor(eng::Color4B(0, 0, 0, 255));
        // The texts all lie on the same spot, so each stays transparent until showPanel fades it
        // in.
        label->setOpacity(0);
        balloonSprite->addChild(label);
        balloonTexts[i] = label;
    }
    nextSequence();
}

void IntroScene::nextSequence() {
    if (closing || straightToMap) return;
    ++sequenceStep;
    // With 3 panels, startSequence shows panel 0 as step 1, two taps show panels 1 and 2, and the
    // third tap makes the step 4 and closes the comic. A one-panel comic closes on its first tap.
    if (sequenceStep > panelCount(sequenceNumber)) {
        closeSequence();
        return;
    }
    showPanel(sequenceStep - 1);
}

void IntroScene::showPanel(int panel) {
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    const float W = static_cast<float>(static_cast<int>(win.width / 2));
    const float H = static_cast<float>(static_cast<int>(win.height / 2));
    const eng::Vec2 places[kMaxPanels] = {{W - 200, H + 50}, {W, H}, {W + 200, H + 100}, {W - 50, H}};

    Utils::sharedUtils()->playSound("jump_start.mp3");

    eng::Sprite* sprite = panelSprites[panel];
    sprite->setVisible(true);
    sprite->setOpacity(0);
    sprite->runAction(eng::Spawn::create(eng::FadeIn::create(kMoveSeconds),
                                         eng::MoveTo::create(kMoveSeconds, places[panel]), nullptr));

    const float x = balloonSprite->getPositionX();
    if (panel == 0) {
        balloonSprite->runAction(eng::MoveTo::create(kMoveSeconds, eng::Vec2(x, kBalloonUpY)));
        balloonTexts[0]->runAction(eng::FadeIn::create(kMoveSeconds));
        return;
    }
    // The balloon dips out of sight and comes back with the new text.
    balloonSprite->runAction(
        eng::Sequence::create(eng::MoveTo::create(kMoveSeconds, eng::Vec2(x, kBalloonDownY)),
                              eng::MoveTo::create(kMoveSeconds, eng::Vec2(x, kBalloonUpY)), nullptr));
    // A tap during the previous step's move cuts its text's fade in short, so only the newest text shows.
    balloonTexts[panel - 1]->stopAllActions();
    balloonTexts[panel - 1]->runAction(eng::FadeOut::create(kMoveSeconds));
    balloonTexts[panel]->stopAllActions();
    // The delay lasts as long as the balloon's dip, so the old text fades out on the way down (0
    // to 0.2 s) and the new one fades in on the way up (0.2 to 0.4 s).
    balloonTexts[panel]->runAction(eng::Sequence::create(eng::DelayTime::create(kMoveSeconds),
                                                         eng::FadeIn::create(kMoveSeconds), nullptr));
}

void IntroScene::closeSequence() {
    if (closing) return;
    closing = true;
    Utils* utils = Utils::sharedUtils();
    utils->playSound("teleport_out.mp3");
    // Only this comic's panels leave the cache; the sprites showing them keep their frames until they go.
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    for (int i = 0; i < panelCount(sequenceNumber); ++i)
        cache->removeSpriteFrameByName(panelFrame(sequenceNumber, i));

    eng::Director* director = eng::Director::getInstance();
    // Odd sequences lead to a fight numbered from 1: sequence 1 gives k = 1, sequence 9 gives k =
    // 5. The isSequence test keeps an unknown odd number such as 11 away from the fight and sends
    // it to the map.
    if (isSequence(sequenceNumber) && sequenceNumber % 2 == 1) {
        const int k = (sequenceNumber + 1) / 2;
        director->replaceScene(FightScene::scene(k, k, k));
    } else {
        director->replaceScene(LevelSelectionScene::scene());
    }
}

std::string IntroScene::describe() const {
    return "IntroScene sequence=" + std::to_string(sequenceNumber) + " step=" + std::to_string(sequenceStep);
}
