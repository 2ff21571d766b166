#include "level/LevelErrorLayer.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/TouchListener.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"

LevelErrorLayer* LevelErrorLayer::create() {
    auto* layer = new LevelErrorLayer();
    return eng::finishCreate(layer, layer->init());
}

bool LevelErrorLayer::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    addChild(eng::LayerColor::create(eng::Color4B{22, 42, 112, 255}));
    eng::Label* message = eng::Label::createWithTTF("This level could not be loaded.", gameFontFile(), 32,
                                                    {size.width - 100, 100}, eng::TextHAlignment::CENTER,
                                                    eng::TextVAlignment::CENTER);
    message->setPosition(size.width / 2, size.height / 2);
    addChild(message);

    // Touches are not dispatched while the screen slides in, so a tap cannot pop a half-shown screen.
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    listener->onTouchEnded = [this](eng::Touch*, eng::Event*) { leave(); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    runAction(eng::Sequence::create(eng::DelayTime::create(kShowSeconds),
                                    eng::CallFunc::create([this] { leave(); })));
    return true;
}

void LevelErrorLayer::leave() {
    if (left) return;
    left = true;
    // Left unwon, like any other way out of a level: the bonuses paid for it do not carry on.
    Utils::sharedUtils()->clearBonus();
    Utils::sharedUtils()->playMusic("level_selection.mp3", true);
    eng::Director::getInstance()->popScene();
}

std::string LevelErrorLayer::describe() const {
    return "LevelErrorLayer";
}
