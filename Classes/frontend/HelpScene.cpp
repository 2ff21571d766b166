/*
 * Shows a run of help pictures that fly in and settle into a collage, with a caption balloon at
 * the window's centre line across. Building the layer creates every picture and caption up front,
 * shows page 0 and sets up two inputs: a tap anywhere brings in the next page, the back button
 * leaves. The page counter is the shared state; it indexes the layout table, the pictures and the
 * captions alike. Both ways out end in one method that raises a flag, reports the page reached and
 * pops the scene, and that flag makes later input do nothing.
 */
#include "frontend/HelpScene.h"

#include <cstdio>

#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TouchListener.h"
#include "engine/UserDefault.h"
#include "frontend/PopupFrame.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "services/WrapperX.h"

namespace {

// Where a page comes from, per axis: 200 points before the window's edge, 200 beyond the far edge, or the
// window's centre line.
enum class Edge { Before, Beyond, Centre };

// One row of the collage: the localized caption's key, the side the picture flies in from and
// where it lands. The row's index also numbers its picture file.
struct Page {
    const char* caption;
    Edge startX;
    Edge startY;
    int dx;  // collage place, from the window's centre
    int dy;
};

// Row order is showing order. Moving a row moves its caption and flight but not its picture, which
// follows the index, so the helpNN.png files would have to be renumbered with it.
constexpr Page kPages[HelpScene::kPageCount] = {
    {"0200", Edge::Before, Edge::Before, 0, 0},      {"0212", Edge::Beyond, Edge::Beyond, -137, -32},
    {"0202", Edge::Before, Edge::Centre, -280, -68}, {"0203", Edge::Beyond, Edge::Centre, -51, 61},
    {"0204", Edge::Before, Edge::Beyond, 117, 49},   {"0205", Edge::Beyond, Edge::Before, -130, -48},
    {"0206", Edge::Centre, Edge::Beyond, 13, 124},   {"0207", Edge::Centre, Edge::Before, 29, 73},
    {"0208", Edge::Beyond, Edge::Beyond, -158, 39},  {"0213", Edge::Before, Edge::Before, 147, -12},
    {"0310", Edge::Beyond, Edge::Beyond, -41, -23},  {"0311", Edge::Before, Edge::Centre, 217, -74},
    {"0312", Edge::Beyond, Edge::Centre, -228, -47}, {"0313", Edge::Before, Edge::Beyond, 244, 30},
    {"0314", Edge::Beyond, Edge::Before, -93, 180},  {"0315", Edge::Centre, Edge::Beyond, -215, 46},
};

constexpr float kOutside = 200;

// The collage's centre: half the window cut to whole points.
float centreOf(float length) {
    // The cast drops the fraction: a length of 1137 gives 568, not 568.5, so pages land on whole
    // points.
    return static_cast<float>(static_cast<int>(length / 2));
}

// For a width of 1136, Before gives -200, Beyond 1336 and Centre 568.
float startOf(Edge edge, float length) {
    switch (edge) {
        case Edge::Before:
            return -kOutside;
        case Edge::Beyond:
            return length + kOutside;
        case Edge::Centre:
            break;
    }
    return centreOf(length);
}

// Guards the lookups in kPages, since the static helpers take whatever index the caller passes.
bool isPage(int page) {
    return page >= 0 && page < HelpScene::kPageCount;
}

}  // namespace

eng::Scene* HelpScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    // When the layer cannot be made, the caller still gets a scene, just an empty one.
    if (HelpScene* layer = HelpScene::create()) scene->addChild(layer);
    return scene;
}

HelpScene* HelpScene::create() {
    auto* layer = new HelpScene();
    return eng::finishCreate(layer, layer->init());
}

eng::Vec2 HelpScene::pageStart(int page, const eng::Size& window) {
    // An unknown page starts outside the corner where both coordinates are negative, so it is
    // never read from the table.
    if (!isPage(page)) return eng::Vec2(-kOutside, -kOutside);
    return eng::Vec2(startOf(kPages[page].startX, window.width), startOf(kPages[page].startY, window.height));
}

// In a 1136 by 640 window the centre is (568, 320), so page 1 with offsets -137 and -32 lands at
// (431, 288).
eng::Vec2 HelpScene::pagePlace(int page, const eng::Size& window) {
    const eng::Vec2 centre(centreOf(window.width), centreOf(window.height));
    if (!isPage(page)) return centre;
    return eng::Vec2(centre.x + static_cast<float>(kPages[page].dx),
                     centre.y + static_cast<float>(kPages[page].dy));
}

// Page 7 gives help07.png. The index is not checked here; snprintf cuts an overlong name to fit
// the buffer.
std::string HelpScene::pageFrame(int page) {
    char name[16];
    std::snprintf(name, sizeof name, "help%02d.png", page);
    return name;
}

const char* HelpScene::captionKey(int page) {
    return isPage(page) ? kPages[page].caption : "";
}

bool HelpScene::init() {
    if (!eng::Layer::init()) return false;
    eng::UserDefault::getInstance()->setBoolForKey("ShowInterstitial", false);
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();

    addChild(eng::LayerColor::create(eng::Color4B(165, 243, 107, 255), win.width, win.height));

    eng::Sprite* scenery = popupframe::frameSpriteOrEmpty("Menu_Scenary.png");
    popupframe::stretchTo(scenery, win.width, win.height);
    scenery->setPosition(win.width / 2, win.height / 2);
    addChild(scenery);

    // Pages are added in showing order, so each new one lands on top of those already in the
    // collage. Only page 0 starts visible and at its final scale; the others get theirs in flight.
    for (int k = 0; k < kPageCount; ++k) {
        eng::Sprite* page = popupframe::frameSpriteOrEmpty(pageFrame(k));
        page->setPosition(pageStart(k, win));
        if (k == 0) {
            page->setScale(kPageScale);
        } else {
            page->setVisible(false);
        }
        addChild(page);
        helpPages[k] = page;
    }

    // Added after the pages, so the balloon is drawn over the collage.
    helpBalloon = popupframe::frameSpriteOrEmpty("IntroBaloon.png");
    helpBalloon->setPosition(win.width / 2, kBalloonDownY);
    addChild(helpBalloon);
    const eng::Size balloon = helpBalloon->getContentSize();
    for (int k = 0; k < kPageCount; ++k) {
        eng::Label* caption =
            eng::Label::createWithTTF(LocalizedString(captionKey(k)), gameFontFile(), 22, eng::Size(750, 100),
                                      eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
        caption->setTextColor(eng::Color4B(0, 0, 0, 255));
        caption->setPosition(balloon.width / 2, balloon.height / 2);
        // The captions lie on top of each other inside the balloon and move with it. They are
        // hidden by opacity rather than visibility, because the fades in pageTapped work on
        // opacity.
        if (k > 0) caption->setOpacity(0);
        helpBalloon->addChild(caption);
        helpTexts[k] = caption;
    }

    // Two sprites of the same picture, since the normal and the pressed look are separate nodes of
    // the item.
    eng::Sprite* backLook = popupframe::frameSpriteOrEmpty("Menu_Back.png");
    eng::Sprite* backPressed = popupframe::frameSpriteOrEmpty("Menu_Back.png");
    backItem = eng::MenuItemSprite::create(backLook, backPressed, [this](eng::Ref*) { closeIntro(); });
    backItem->setPosition(90, win.height - 90);
    eng::Menu* menu = eng::Menu::create(backItem);
    menu->setPosition(0, 0);
    addChild(menu);

    // Not swallowing: the back button's menu, drawn above, takes its own touches first.
    auto* listener = eng::EventListenerTouchOneByOne::create();
    // Returning true claims the touch; without it onTouchEnded would not be called and no page
    // would turn.
    listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    listener->onTouchEnded = [this](eng::Touch*, eng::Event*) { pageTapped(); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    // Page 0 needs no tap, so its flight starts here, without the scaling the later pages get.
    helpPages[0]->runAction(eng::Spawn::create(eng::MoveTo::create(kFlightSeconds, pagePlace(0, win)),
                                               eng::RotateBy::create(kFlightSeconds, kSpinDegrees), nullptr));
    helpBalloon->runAction(eng::MoveTo::create(kBalloonSeconds, eng::Vec2(win.width / 2, kBalloonUpY)));
    return true;
}

void HelpScene::pageTapped() {
    if (leaving) return;
    // Counted before the check, so a tap on the last page brings the counter to kPageCount and
    // leaves. The return there also keeps the array accesses below in range.
    ++helpPage;
    Utils::sharedUtils()->playSound("jump_start.mp3");
    if (helpPage >= kPageCount) {
        leave("MainHelpCompleted");
        return;
    }
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    const int n = helpPage;

    // Taps are not debounced: a caption still fading from an earlier tap gives way, so the newest one ends
    // up shown and every older one transparent.
    helpTexts[n - 1]->stopAllActions();
    helpTexts[n - 1]->runAction(eng::FadeOut::create(kCaptionFadeSeconds));
    helpTexts[n]->stopAllActions();
    helpTexts[n]->runAction(eng::FadeIn::create(kCaptionFadeSeconds));

    // Each page flies once, as the counter only goes up, so there is no earlier flight to stop.
    // Quick taps can have several pages in the air together, and the pages already shown stay.
    eng::Sprite* page = helpPages[n];
    page->setVisible(true);
    page->runAction(eng::Spawn::create(eng::MoveTo::create(kFlightSeconds, pagePlace(n, win)),
                                       eng::RotateBy::create(kFlightSeconds, kSpinDegrees),
                                       eng::ScaleTo::create(kFlightSeconds, kPageScale), nullptr));

    // A tap during the dip cuts it short: the balloon goes down from wherever it is and up again.
    // Left running, the old moves would fight the new ones over its position.
    helpBalloon->stopAllActions();
    helpBalloon->runAction(eng::Sequence::create(
        eng::MoveTo::create(kBalloonSeconds, eng::Vec2(win.width / 2, kBalloonDownY)),
        eng::MoveTo::create(kBalloonSeconds, eng::Vec2(win.width / 2, kBalloonUpY)), nullptr));
}

// The flag is tested first, so the click delay is not consulted once the scene is on its way out.
// Page taps do not pass through that delay.
void HelpScene::closeIntro() {
    if (leaving || !Utils::sharedUtils()->clickDelayer()) return;
    leave("MainHelpBack");
}

void HelpScene::leave(const char* event) {
    // Raised before the pop, so a tap or back press that still arrives cannot pop a second scene.
    leaving = true;
    // The value is the index of the page last brought in: leaving from the third page sends 2,
    // while finishing the run sends kPageCount.
    WrapperX::sharedWrapperX()->sendFlurry(event, {{"value", std::to_string(helpPage)}});
    eng::Director::getInstance()->popScene();
    Utils::sharedUtils()->playSound("teleport_out.mp3");
}

std::string HelpScene::describe() const {
    return "HelpScene page=" + std::to_string(helpPage);
}
