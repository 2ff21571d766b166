// What the level scene's own files (GameScene*.cpp) share: a few constants and small helpers. Not for use
// outside the level scene.
#pragma once

#include <string>

#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "level/GameScene.h"
#include "services/Utils.h"
#include "world/FireMummy.h"
#include "world/Ghost.h"
#include "world/Mummy.h"
#include "world/Zombie.h"

namespace levelscene {

constexpr int kCameraFollowTag = 7401;  // the follow action of the level layer, so a new one replaces it
constexpr float kPanelSlideSeconds = 0.5f;
constexpr int kCollectedLabelTag = 100;  // a collected icon's label: the icon's tag + this
constexpr const char* kReviveTokensKey = "saved_revive";
constexpr int kReviveCost = 100;  // crystals, when no revive token is left

// A frame of the atlases, or an empty sprite when they lack it (the engine logs the name).
inline eng::Sprite* frameOrEmpty(const std::string& name) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(name);
    return sprite != nullptr ? sprite : eng::Sprite::create();
}

inline int storedWallet() {
    return eng::UserDefault::getInstance()->getIntegerForKey(kWalletKey, kWalletDefault);
}

inline int storedReviveTokens() {
    return eng::UserDefault::getInstance()->getIntegerForKey(kReviveTokensKey, 0);
}

}  // namespace levelscene

template <typename Fn>
void GameScene::forEachEnemy(Fn&& fn) const {
    for (const ActorPtr<Ghost>& e : ghosts)
        fn(e.get());
    for (const ActorPtr<Zombie>& e : zombies)
        fn(e.get());
    for (const ActorPtr<Mummy>& e : mummies)
        fn(e.get());
    for (const ActorPtr<FireMummy>& e : fireMummies)
        fn(e.get());
}
