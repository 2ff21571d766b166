#include "frontend/MoreGames.h"

MoreGames* MoreGames::createMoreGames() {
    auto* popup = new MoreGames();
    return eng::finishCreate(popup, popup->init());
}

bool MoreGames::init() {
    return eng::Layer::init();
}

std::string MoreGames::describe() const {
    return "MoreGames";
}
