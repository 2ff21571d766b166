#include "frontend/LogoScene.h"

#include <new>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "frontend/MenuScene.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"

namespace {

// A picture file, or an empty sprite when the pack lacks it (the engine logs the name): the timeline runs
// and hands over to the menu either way.
eng::Sprite* pictureOrEmpty(const char* file) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    return sprite != nullptr ? sprite : eng::Sprite::create();
}

}  // namespace

eng::Scene* LogoScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (LogoScene* layer = LogoScene::create()) scene->addChild(layer);
    return scene;
}

LogoScene* LogoScene::create() {
    auto* layer = new (std::nothrow) LogoScene();
    if (layer == nullptr) {
        eng::log("LogoScene: out of memory");
        return nullptr;
    }
    return eng::finishCreate(layer, layer->init());
}

bool LogoScene::init() {
    if (!eng::Layer::init()) return false;

    // A new run shows no interstitial flag and no star reveal left over from the last one.
    {
        eng::UserDefault::Transaction group;
        eng::UserDefault* store = eng::UserDefault::getInstance();
        store->setBoolForKey("ShowInterstitial", false);
        store->setIntegerForKey("MustShowStarWorld", -1);
        store->setIntegerForKey("MustShowStarLevel", -1);
    }

    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    const eng::Vec2 centre(win.width / 2, win.height / 2);

    eng::LayerColor* white = eng::LayerColor::create(eng::Color4B(255, 255, 255, 255));
    addChild(white, 1);

    eng::Sprite* licensorLogo = pictureOrEmpty("vqlogo.png");
    licensorLogo->setPosition(centre);
    addChild(licensorLogo, 1);
    licensorLogo->setOpacity(0);

    // Below the white layer, which hides it until it fades.
    eng::Sprite* makerLogo = pictureOrEmpty("tk_logo.png");
    makerLogo->setPosition(centre);
    makerLogo->setOpacity(0);
    addChild(makerLogo, 0);

    white->runAction(eng::Sequence::create(eng::DelayTime::create(1.4f), eng::FadeOut::create(0.2f)));
    licensorLogo->runAction(eng::Sequence::create(eng::FadeIn::create(0.2f), eng::DelayTime::create(1.0f),
                                                  eng::FadeOut::create(0.2f)));
    makerLogo->runAction(eng::Sequence::create(eng::DelayTime::create(1.6f), eng::FadeIn::create(0.2f),
                                               eng::DelayTime::create(1.0f), eng::FadeOut::create(0.2f),
                                               eng::CallFunc::create([this] { ShowLoading(); })));

    const char* loadingText = LocalizedString("0041", "Loading...");
    eng::log("%s", loadingText);

    loadingSprite = pictureOrEmpty("Loading.png");
    loadingSprite->setPosition(centre);
    const eng::Size picture = loadingSprite->getContentSize();
    eng::Label* label = eng::Label::createWithTTF(loadingText, gameFontFile(), 40, eng::Size(800, 80),
                                                  eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    label->enableOutline(eng::Color4B(0, 0, 0, 255), 2);
    label->setPosition(picture.width / 2, picture.height / 10);
    loadingSprite->addChild(label);

    addChild(loadingSprite, 1);
    loadingSprite->setVisible(false);
    return true;
}

void LogoScene::ShowLoading() {
    if (loadingSprite != nullptr) loadingSprite->setVisible(true);
    runAction(
        eng::Sequence::create(eng::DelayTime::create(0.5f), eng::CallFunc::create([this] { GoToGame(); })));
}

void LogoScene::GoToGame() {
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    for (const auto& sheet : kSheets)
        frames->addSpriteFramesWithFile(sheet[0], sheet[1]);

    // The menu is built before the splash lets go of anything.
    eng::Scene* menu = MenuScene::scene();
    Utils::sharedUtils()->playMusic("menu.mp3", true);
    eng::Director* director = eng::Director::getInstance();
    director->replaceScene(menu);

    removeAllChildrenWithCleanup(true);
    loadingSprite = nullptr;
    // Frees the splash's own pictures; the sheets' frames stay for the rest of the process.
    director->purgeCachedData();
}

std::string LogoScene::describe() const {
    return "LogoScene";
}
