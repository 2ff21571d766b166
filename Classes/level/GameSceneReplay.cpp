// The level scene's replay, from the revive panel or the level-complete panel: the level played again in
// place, with characters, objects, tiles, counters and the display back to their start.
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "level/GameScene.h"
#include "level/GameSceneShared.h"
#include "level/Gui.h"
#include "services/BonusActivation.h"
#include "services/WrapperX.h"
#include "world/FireMummy.h"
#include "world/Ghost.h"
#include "world/Items.h"
#include "world/MainActor.h"
#include "world/ObjectCode.h"
#include "world/TiledMap.h"

// Two panel buttons lead into one replay path that reuses the level's existing actors and items
// instead of building them again. Each button handler passes its own guard, then replayFromStart
// puts away the panels and the open exit look and hands over to refreshGame. That resets clock,
// enemies, hero, tiles and items in turn, relying on the spawn lists and the tile kinds recorded
// in startTileKinds.
void GameScene::closeRevivePlay() {
    Utils* utils = Utils::sharedUtils();
    // replayFromStart clears reviveShown, so a repeated press stops here instead of restarting the
    // level again.
    if (!utils->clickDelayer() || !reviveShown) return;
    WrapperX::sharedWrapperX()->sendFlurry("GameOverReplay", gameOverParams());
    parkRevivePanel();
    utils->playSound("teleport_out.mp3");
    replayFromStart();
}

void GameScene::closeGameOverPlay() {
    if (!answerEndPanel()) return;
    Utils::sharedUtils()->playSound("teleport_out.mp3");
    replayFromStart();
}

void GameScene::replayFromStart() {
    // A trophy popup still up from the finish never stays over the level played again.
    closeTrophyPopup();
    closeExitDoorLook();
    if (hero != nullptr) hero->setIdle();
    if (panelDimmer != nullptr) panelDimmer->setVisible(false);
    levelFinished = false;
    if (endPanel != nullptr) endPanel->setVisible(false);
    reviveShown = false;
    refreshGame(true);
    // Comes after refreshGame because the camera move takes the hero's position once, at this
    // call; made earlier, it would head for where the last run ended.
    chaseHeroWithCamera();
}

void GameScene::refreshGame(bool resetHud) {
    Utils* utils = Utils::sharedUtils();
    // selectedWorld counts from 0 and the music from 1, so world index 0 asks for track 1.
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
        // Enemy i belongs to spawn i, because placeEnemies adds one enemy per cell in list order;
        // reordering either list would send enemies to the wrong cells.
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
    // Tiles go back before the items are refreshed and restoreStartLooks runs: those calls get the
    // map too, and a later restore would overwrite any tile kinds they set.
    restoreStartCells();
    for (Items* item : allItems)
        item->refresh(tiledMap.get());
    restoreStartLooks();
    utils->resetCollectionStats();
    sendStartEvent();
}

// Walks the grid column by column, in the order rememberStartCells recorded it. With columns of 12
// cells, column 2, row 3 reads entry 2 * 12 + 3 = 27.
void GameScene::restoreStartCells() {
    if (tiledMap == nullptr || startTileKinds.empty()) return;
    size_t index = 0;
    for (std::vector<AstarNode*>& column : tiledMap->grid)
        for (AstarNode* cell : column) {
            if (index >= startTileKinds.size()) return;
            if (cell != nullptr) cell->tileKind = startTileKinds[index];
            // Advances for a null cell as well, since the record holds a Floor entry for it;
            // skipping it would shift every later tile.
            ++index;
        }
}

void GameScene::restoreStartLooks() {
    for (Items* item : allItems) {
        if (item->objectCode == ObjectCode::Reaper) {
            // A reaper beaten in the last run stands and blocks his row again.
            if (item->mainSprite != nullptr) item->mainSprite->setVisible(true);
            item->touchingActor = nullptr;
            item->setRiper(tiledMap.get(), true);
        } else if (item->objectCode == ObjectCode::EnergySwitch) {
            item->isOn(true, tiledMap.get());  // switches always start on
        }
    }
}

void GameScene::closeExitDoorLook() {
    // mainShown is false while the open-door frame shows, so a door already closed is left alone.
    if (exitDoor != nullptr && !exitDoor->mainShown) exitDoor->SwitchSprite();
}
