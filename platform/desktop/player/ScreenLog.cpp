/*
 * Names the running screen by the type of its layer and turns each stay on it into one text line.
 * observe compares the running layer with the one it holds; when another takes over, closeLine
 * writes the old one's line with the notes gathered meanwhile, and the new title starts afresh.
 * Lines added through record and event enter the same list, so the order is kept, and take hands
 * that list over. finish has to come before the last take, or the line of the screen still shown
 * is missing.
 */
#include "player/ScreenLog.h"

#include <cstdio>

#include "fight/FightScene.h"
#include "frontend/HelpScene.h"
#include "frontend/IntroScene.h"
#include "frontend/LevelSelectionScene.h"
#include "frontend/LogoScene.h"
#include "frontend/MenuScene.h"
#include "level/GameScene.h"
#include "player/SceneProbe.h"
#include "store/AchievementsScene.h"
#include "store/CollectionScene.h"
#include "store/CrystalsScene.h"
#include "store/ShopScene.h"

namespace player {

namespace {

// The running screen's layer and its title; the title is "" for a level and its reaper fight.
eng::Node* runningScreen(std::string& title) {
    eng::Director* director = eng::Director::getInstance();
    // During a change of scenes the answer is null, which observe takes as nothing new, so the old
    // screen's line stays open until the next screen runs.
    if (director->isInTransition() || director->hasPendingSceneChange()) return nullptr;
    eng::Scene* scene = director->getRunningScene();
    if (scene == nullptr) return nullptr;
    for (eng::Node* child : scene->getChildren()) {
        title.clear();
        // A level first: most frames are a level's.
        if (dynamic_cast<GameScene*>(child) != nullptr) return child;
        if (dynamic_cast<LogoScene*>(child) != nullptr) {
            title = "splash";
        } else if (dynamic_cast<MenuScene*>(child) != nullptr) {
            title = "menu";
        } else if (auto* story = dynamic_cast<IntroScene*>(child)) {
            title = "story " + std::to_string(story->sequenceNumber);
        } else if (dynamic_cast<LevelSelectionScene*>(child) != nullptr) {
            title = "map";
        } else if (auto* shop = dynamic_cast<ShopScene*>(child)) {
            title = "shop " + std::to_string(shop->shopWorld + 1) + "-" + std::to_string(shop->shopLevel + 1);
        } else if (dynamic_cast<CrystalsScene*>(child) != nullptr) {
            title = "store";
        } else if (dynamic_cast<AchievementsScene*>(child) != nullptr) {
            title = "trophy room";
        } else if (dynamic_cast<CollectionScene*>(child) != nullptr) {
            title = "collection";
        } else if (dynamic_cast<HelpScene*>(child) != nullptr) {
            title = "help";
        } else if (auto* fight = dynamic_cast<FightScene*>(child)) {
            // The layer is returned even when the title stays empty, so the line of the screen
            // before it still closes.
            if (fight->fightOpponent > 0) title = "boss " + std::to_string(fight->fightOpponent);
        } else {
            continue;
        }
        return child;
    }
    return nullptr;
}

}  // namespace

void ScreenLog::observe() {
    std::string title;
    eng::Node* screen = runningScreen(title);
    if (screen == nullptr || screen == shown_.get()) return;
    closeLine();
    shown_ = screen;
    title_ = title;
}

void ScreenLog::note(const std::string& what) {
    // Only a repeat right after itself is dropped: A, A, B, A is kept as A, B, A.
    if (notes_.empty() || notes_.back() != what) notes_.push_back(what);
}

void ScreenLog::finish() {
    closeLine();
    shown_ = nullptr;
}

void ScreenLog::closeLine() {
    // Without a title no line is written, and the notes are dropped with it.
    if (!title_.empty()) {
        char head[32];
        std::snprintf(head, sizeof head, "screen %-12s", title_.c_str());
        std::string line = head;
        for (size_t i = 0; i < notes_.size(); ++i)
            line += (i == 0 ? " " : "; ") + notes_[i];
        // Without notes the padding to 12 would trail: "screen menu" and its eight spaces are cut
        // back to "screen menu".
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        lines_.push_back({line, true});
    }
    title_.clear();
    notes_.clear();
}

std::vector<ScreenLog::Line> ScreenLog::take() {
    std::vector<Line> out;
    out.swap(lines_);
    return out;
}

}  // namespace player
