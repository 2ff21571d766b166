// The level scene's frame loop: the hand-back of a reaper fight, the start of the level, the draw order,
// the display's pause, the hero's pickups, deaths, the opening of the exit, then the characters' movement
// and the objects against them. Also the hand-over to the reaper fight.
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"
#include "fight/FightScene.h"
#include "level/GameScene.h"
#include "level/GameSceneShared.h"
#include "level/Gui.h"
#include "services/CollectCode.h"
#include "world/Ai.h"
#include "world/Items.h"
#include "world/MainActor.h"
#include "world/TiledMap.h"

namespace {

constexpr float kFlyInSeconds = 1.0f;
constexpr float kRodStunSeconds = 15.0f;

void pauseCharacter(Actor* actor) {
    if (actor->bodySprite != nullptr) actor->bodySprite->pause();
    if (actor->rootNode != nullptr) actor->rootNode->pause();
}

void resumeCharacter(Actor* actor) {
    if (actor->bodySprite != nullptr) actor->bodySprite->resume();
    if (actor->rootNode != nullptr) actor->rootNode->resume();
}

}  // namespace

void GameScene::waitSceneOff() {
    startWaiting = false;
}

void GameScene::UpdateActor(float dt, Actor* enemy) {
    enemy->update(dt, hero.get(), levelLayer);
}

void GameScene::pauseEverything() {
    pauseCharacter(hero.get());
    forEachEnemy(pauseCharacter);
    for (Items* item : allItems) {
        if (item->mainSprite != nullptr) item->mainSprite->pause();
    }
}

void GameScene::resumeEverything() {
    resumeCharacter(hero.get());
    forEachEnemy(resumeCharacter);
    for (Items* item : allItems) {
        if (item->mainSprite != nullptr) item->mainSprite->resume();
    }
}

void GameScene::resumePlay() {
    gui->ResumeGame();
    scenePaused = false;
    resumeEverything();
    chaseHeroWithCamera();
}

void GameScene::update(float dt) {
    if (waitForFight()) return;
    if (holdStart()) return;
    sortByDepth();
    if (levelFinished || tutorialPause) return;
    if (hero->routeRestarted) unmarkRouteTouches();
    if (hero->reachedExit) {
        finishAtExit();
        return;
    }
    if (followDisplayPause()) return;
    flyPickedKey();
    showScoreAndSandwich();
    if (hero->isDead) {
        showRevive();
        return;
    }
    if (hero->rodStrike) stunEveryEnemy();
    if (openExitOnceAllKeysHeld()) return;
    // Enemies first, then the hero, then every object against them all.
    forEachEnemy([this, dt](Actor* enemy) { UpdateActor(dt, enemy); });
    hero->update(dt, hero.get(), levelLayer);
    testObjects(dt);
}

bool GameScene::waitForFight() {
    Utils* utils = Utils::sharedUtils();
    if (!fightPending) return false;
    // The level stands still while the pushed fight runs.
    if (!utils->fightFinished) return true;
    fightPending = false;
    if (utils->fightWon) {
        utils->collectObject(CollectCode::Minion, 1);
        Items* beaten = fightReaper != nullptr ? fightReaper : reaperItem;
        if (beaten != nullptr) {
            beaten->setRiper(tiledMap.get(), false);
            if (beaten->mainSprite != nullptr) beaten->mainSprite->setVisible(false);
        }
    }
    fightReaper = nullptr;
    utils->fightWon = false;
    utils->fightFinished = false;
    return false;
}

bool GameScene::holdStart() {
    // The short wait after the set-up, then the spotlight around the hero (built once, on the first frame
    // after the wait, when the hero's place on screen is known); nothing moves under a tutorial panel, the
    // spotlight or the revive panel.
    if (startWaiting) return true;
    if (spotlightPending) {
        eng::Sprite* body = hero->bodySprite;
        const eng::Vec2 onScreen =
            body != nullptr ? body->convertToWorldSpace(body->getPosition()) : eng::Vec2{};
        CreateShadow(onScreen);
        spotlightShown = true;
        spotlightPending = false;
    }
    return tutorialActive || spotlightShown || reviveShown;
}

void GameScene::sortByDepth() {
    // The picture, then the route dots, then floor objects, then everything else by -y. Only a changed
    // order marks the layer for re-sorting, and the sort keeps equals in their order. The layer hands out
    // just the children added, moved or re-tagged since the last pass (in draw order, as a pass over all of
    // them would meet them): the others' depth stands.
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
}

void GameScene::unmarkRouteTouches() {
    // A new stroke may snap to every object again.
    hero->routeRestarted = false;
    for (Items* item : allItems)
        item->routeTouched = false;
}

void GameScene::finishAtExit() {
    // The hero walked into the open exit: everything stops and the end panel comes.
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
}

bool GameScene::followDisplayPause() {
    // The display's pause button (and whatever paused it) stops the characters and objects; they go on
    // when it un-pauses. True while paused.
    if (scenePaused) {
        if (gui->paused) return true;
        scenePaused = false;
        resumeEverything();
    } else if (gui->paused) {
        scenePaused = true;
        pauseEverything();
        return true;
    }
    return false;
}

void GameScene::flyPickedKey() {
    // A picked key flies to its slot on the display, which lights when it lands.
    if (gui->keysShown == hero->keysCollected || hero->lastKeySprite == nullptr) return;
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

void GameScene::showScoreAndSandwich() {
    if (hero->pendingScore != 0) {
        gui->AddScore(hero->pendingScore, hero->gemsCollected, static_cast<int>(tiledMap->gemNodes.size()));
        hero->pendingScore = 0;
    }
    gui->showSandwitch(hero->sandwiches > 0);
}

void GameScene::stunEveryEnemy() {
    // A rod strike (or a paid revive) stuns every enemy where it stands.
    forEachEnemy([](Actor* enemy) {
        enemy->lastPosition = enemy->getPosition();
        enemy->stunTile = enemy->getPositionTile();
        if (enemy->ai) enemy->ai->hasBeenStunned(kRodStunSeconds);
    });
    hero->rodStrike = false;
}

bool GameScene::openExitOnceAllKeysHeld() {
    // With every key held the exit opens, once: play stops while it does. True on that frame.
    if (hero->keysCollected != keysInLevel) {
        hero->exitOpen = false;
        return false;
    }
    if (hero->exitOpen) return false;
    tutorialPause = true;
    pauseEverything();
    StartExitAnim();
    gui->paused = true;
    hero->exitOpen = true;
    return true;
}

void GameScene::testObjects(float dt) {
    Utils* utils = Utils::sharedUtils();
    const bool doorTutorialLevel = utils->selectedWorld == 0 && utils->selectedLevel == 3;
    // Indexes, not iterators: a contact may hand the level over but never changes the list.
    for (size_t i = 0; i < allItems.size(); ++i) {
        Items* item = allItems[i];
        if (doorTutorialLevel && redDoorTutorialPending) {
            bool doorTutorial = true;
            actOnContact(item->update(dt, hero.get(), tiledMap.get(), doorTutorial, allItems), item);
            if (!doorTutorial && redDoorTutorialPending) showRedDoorTutorial();
        } else {
            actOnContact(item->update(dt, hero.get(), tiledMap.get(), allItems), item);
        }
        // Only a switch reacts to an enemy: the other objects would return at once for each of them.
        if (!item->reactsToEnemies()) continue;
        forEachEnemy([this, dt, item](Actor* enemy) {
            actOnContact(item->update(dt, enemy, tiledMap.get(), allItems), item);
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

void GameScene::setPauseButtonEnabled(bool enabled) {
    if (gui != nullptr && gui->pauseButtonMenu != nullptr) gui->pauseButtonMenu->setEnabled(enabled);
}
