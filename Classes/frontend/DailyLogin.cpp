#include "frontend/DailyLogin.h"

void DailyLogin::checkDailyLogin(MenuScene*) {}

DailyLogin* DailyLogin::createDailyLogin(unsigned long, int day, MenuScene* menu) {
    auto* popup = new DailyLogin();
    popup->rewardDay = day;
    popup->menuScene = menu;
    return eng::finishCreate(popup, popup->init());
}

bool DailyLogin::init() {
    return eng::Layer::init();
}

std::string DailyLogin::describe() const {
    return "DailyLogin";
}
