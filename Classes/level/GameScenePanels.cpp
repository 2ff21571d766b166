// The level scene's two panels, built at the set-up and parked off screen: the level-complete panel (with
// the dimmer under it) and the revive panel.
#include <array>
#include <functional>
#include <string>

#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "level/GameScene.h"
#include "level/GameSceneShared.h"
#include "services/LocalizedString.h"
#include "services/WalletCounter.h"

using levelscene::frameOrEmpty;
using levelscene::kCollectedLabelTag;
using levelscene::kPanelSlideSeconds;
using levelscene::kReviveCost;
using levelscene::storedReviveTokens;
using levelscene::storedWallet;

namespace {

constexpr float kFlashSeconds = 0.1f;  // the set-up fade that parks the end panel's effects invisible
// Frames alternate by index, so of the 45 particles the even ones (0 to 44) make 23 of the first
// kind and the odd ones 22 of the second.
constexpr int kConfettiCount = 45;

}  // namespace

// Siblings here are added without a draw order of their own, so the order of the addChild calls is
// the picture from back to front. Moving a block up or down changes what covers what. The fields
// keep plain pointers to nodes that hang in the scene's tree.
void GameScene::buildEndPanel() {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    // Halving and then cutting to a whole number keeps the panel's centre off half pixels: a
    // visible width of 1135 gives 567, not 567.5.
    const float cx = float(int(visible.width / 2));
    const float cy = float(int(visible.height / 2));
    const std::string font = gameFontFile();

    // Black at alpha 128 is about half opaque. The dimmer is a child of the scene, not of the
    // panel, so it stays over the whole view while the panel moves, and being added first it lies
    // under the panel.
    panelDimmer = eng::LayerColor::create(eng::Color4B(0, 0, 0, 128));
    panelDimmer->setVisible(false);
    addChild(panelDimmer);

    endPanel = eng::Layer::create();
    // The layer sits one screen height too low while its children use on-screen coordinates. With
    // a height of 640 the skin's centre is at 320 in the layer and at -320 on screen; moving the
    // layer to (0, 0) centres everything at once.
    endPanel->setPosition(0, -visible.height);
    addChild(endPanel);

    endPanelSkin = frameOrEmpty("Pause_Skin.png");
    endPanelSkin->setPosition(cx, cy);
    // Only the height is stretched. The texts and buttons are added to the layer beside the skin,
    // not to the skin, so they keep their proportions.
    endPanelSkin->setScale(1.0f, 1.5f);
    endPanel->addChild(endPanelSkin);

    // The handler is captured by value in the inner callback, because the button calls it long
    // after this helper and its arguments are gone.
    auto button = [](const char* frame, const eng::Vec2& at, std::function<void()> handler) {
        eng::MenuItemSprite* item =
            eng::MenuItemSprite::create(frameOrEmpty(frame), nullptr, [handler](eng::Ref*) { handler(); });
        item->setScale(0.8f);
        item->setPosition(at);
        return item;
    };
    eng::MenuItemSprite* exitItem = button("Key_Exit.png", {cx - 160, cy - 230}, [this] { Exit(); });
    eng::MenuItemSprite* replayItem =
        button("Key_Replay.png", {cx, cy - 230}, [this] { closeGameOverPlay(); });
    eng::MenuItemSprite* nextItem = button("Key_FFWD.png", {cx + 160, cy - 230}, [this] { nextLevel(); });
    endPanelMenu = eng::Menu::create(exitItem, replayItem, nextItem);
    // With the menu at the layer's origin, the item positions above count directly as panel
    // coordinates.
    endPanelMenu->setPosition(0, 0);
    endPanel->addChild(endPanelMenu);

    eng::Label* title = eng::Label::createWithTTF(LocalizedString("0100", "Level completed!"), font, 32);
    title->setTextColor(eng::Color4B::WHITE);
    title->enableOutline(eng::Color4B(0, 0, 0, 255), 1);
    title->setPosition(cx, cy + 225);
    endPanel->addChild(title);

    // A repeated build starts from an empty list, so it never holds particles of an earlier panel.
    confetti.clear();
    for (int i = 0; i < kConfettiCount; ++i) {
        eng::Sprite* particle = frameOrEmpty(i % 2 == 0 ? "Particle1.png" : "Particle2.png");
        particle->setPosition(cx, cy);
        // The particle starts fully opaque and needs 0.1 s to vanish, which goes unseen because
        // the panel is parked below the screen. The impacts, bursts and stars below rely on the
        // same thing.
        particle->runAction(eng::FadeOut::create(kFlashSeconds));
        endPanel->addChild(particle);
        confetti.push_back(particle);
    }

    // Index 0 is the left star, 1 the middle one (35 higher) and 2 the right one. The same index
    // picks the matching impact, burst and star in the three arrays.
    const std::array<eng::Vec2, 3> starPlaces = {eng::Vec2(cx - 220, cy + 65), eng::Vec2(cx + 0, cy + 100),
                                                 eng::Vec2(cx + 220, cy + 65)};
    for (const eng::Vec2& place : starPlaces) {
        eng::Sprite* empty = frameOrEmpty("Star_Empty.png");
        empty->setPosition(place);
        endPanel->addChild(empty);
    }
    // Each kind has its own loop, so all empty stars lie under all impacts, those under all
    // bursts, and the full stars come on top. One merged loop would mix the layers of neighbouring
    // stars.
    for (size_t i = 0; i < starPlaces.size(); ++i) {
        starImpacts[i] = frameOrEmpty("ImpactFX.png");
        starImpacts[i]->setPosition(starPlaces[i]);
        starImpacts[i]->runAction(eng::FadeOut::create(kFlashSeconds));
        endPanel->addChild(starImpacts[i]);
    }
    for (size_t i = 0; i < starPlaces.size(); ++i) {
        starBursts[i] = frameOrEmpty("Stars_FX.png");
        starBursts[i]->setPosition(starPlaces[i]);
        starBursts[i]->runAction(eng::FadeOut::create(kFlashSeconds));
        endPanel->addChild(starBursts[i]);
    }
    for (size_t i = 0; i < starPlaces.size(); ++i) {
        endStars[i] = frameOrEmpty("Star.png");
        endStars[i]->setPosition(starPlaces[i]);
        // The fade and the growth run together, so a star is left at opacity 0 and scale 1.4, the
        // state from which it is later revealed.
        endStars[i]->runAction(eng::Spawn::create(eng::FadeOut::create(kFlashSeconds),
                                                  eng::ScaleTo::create(kFlashSeconds, 1.4f)));
        endPanel->addChild(endStars[i]);
    }

    // Returns the icon and hands its blank label back through the reference, so the caller's field
    // is set by the call itself.
    auto goalIcon = [&](const char* frame, const eng::Vec2& at, eng::Label*& label) {
        eng::Sprite* icon = frameOrEmpty(frame);
        icon->setScale(0.7f);
        icon->setAnchorPoint({0.5f, 0.5f});
        icon->setPosition(at);
        label = eng::Label::createWithTTF("", font, 32, eng::Size(150, 40), eng::TextHAlignment::CENTER,
                                          eng::TextVAlignment::CENTER);
        label->setAnchorPoint({0, 1});
        label->setTextColor(eng::Color4B::BLACK);
        // This is in the icon's own space, and the anchor makes it the label's top left corner:
        // the 150 by 40 box spans x 84 to 234 and y 12 to 52. The icon's scale of 0.7 shrinks it
        // to 105 by 28 on the panel.
        label->setPosition(84, 52);
        icon->addChild(label);
        endPanel->addChild(icon);
        return icon;
    };
    endKeyIcon = goalIcon("Gui_Key.png", {cx - 220, cy - 70}, endKeyLabel);
    endClockIcon = goalIcon("Gui_Clock.png", {cx + 0, cy - 70}, endTimeLabel);
    endGemIcon = goalIcon("Gui_Gem.png", {cx + 220, cy - 70}, endGemLabel);

    collectedIcons.clear();
    // The place in this list is the icon's index in collectedIcons and its tag, so reordering the
    // names changes which icon an index means. The loop's bound of 6 has to match the list's
    // length.
    const char* const collectedFrames[] = {"Gui_Crystal.png", "Gui_Reaper.png",   "Gui_Rod.png",
                                           "Gui_Cloak.png",   "Gui_Sandwich.png", "Gui_Skate.png"};
    for (int j = 0; j < 6; ++j) {
        eng::Sprite* icon = frameOrEmpty(collectedFrames[j]);
        icon->setScale(0.7f);
        icon->setAnchorPoint({0.5f, 0.5f});
        // The icon is hidden twice, by opacity and by visibility, and both must be undone to show
        // it. All six share one position, so they also need moving apart if several are to be
        // seen.
        icon->setOpacity(0);
        icon->setTag(j);
        icon->setVisible(false);
        icon->setPosition(cx + 220, cy - 120);
        eng::Label* label = eng::Label::createWithTTF(
            "", font, 32, eng::Size(70, 40), eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
        label->setAnchorPoint({0, 1});
        label->setTextColor(eng::Color4B::BLACK);
        label->setPosition(84, 52);
        // No field keeps this label; it is reached through its icon by tag, the base plus the
        // icon's index, such as base + 2 for the third icon.
        label->setTag(kCollectedLabelTag + j);
        icon->addChild(label);
        endPanel->addChild(icon);
        collectedIcons.push_back(icon);
    }
}

void GameScene::buildRevivePanel() {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const std::string font = gameFontFile();
    const int tokens = storedReviveTokens();
    const int wallet = storedWallet();

    revivePanel = frameOrEmpty("GameOver_Skin.png");
    revivePanel->setAnchorPoint({0.5f, 0.5f});
    // Parked one screen height above the centre, the opposite side from the end panel: with a
    // height of 640 the centre is at 960 instead of 320. parkRevivePanel returns to this same
    // point.
    revivePanel->setPosition(visible.width / 2, visible.height / 2 + visible.height);
    // Everything on this panel is placed from the skin's own size, with the origin at its lower
    // left corner, so the layout moves with the edges if the picture changes size.
    const float pw = revivePanel->getContentSize().width;
    const float ph = revivePanel->getContentSize().height;

    // A label filling its sprite, centred both ways.
    auto faceLabel = [&](eng::Sprite* face, const std::string& text, float size, const eng::Color4B& color) {
        eng::Label* label =
            eng::Label::createWithTTF(text, font, size, face->getContentSize(), eng::TextHAlignment::CENTER,
                                      eng::TextVAlignment::CENTER);
        // Anchoring the lower left corner at the origin lays the label's box exactly over the
        // sprite; the centring then happens inside that box.
        label->setAnchorPoint({0, 0});
        label->setTextColor(color);
        label->setPosition(0, 0);
        face->addChild(label);
        return label;
    };

    reviveTitleLabel =
        eng::Label::createWithTTF(LocalizedString("0021", "Game Over"), font, 36, eng::Size(pw - 40, 40),
                                  eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    reviveTitleLabel->setTextColor(eng::Color4B::WHITE);
    reviveTitleLabel->setPosition(pw / 2, ph - 30);
    revivePanel->addChild(reviveTitleLabel);

    reviveIcon = frameOrEmpty("Revive.png");
    reviveIcon->setAnchorPoint({0.5f, 0.5f});
    reviveIcon->setPosition(pw / 2, ph - 140);
    revivePanel->addChild(reviveIcon);

    reviveTextLabel = eng::Label::createWithTTF(
        LocalizedString("0025",
                        "Do you want to revive Tavo? The monsters will be stunned and you will be "
                        "invincible for a while."),
        font, 20, eng::Size(pw - 40, 100), eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    reviveTextLabel->setTextColor(eng::Color4B::WHITE);
    reviveTextLabel->setPosition(pw / 2, ph - 250);
    revivePanel->addChild(reviveTextLabel);

    reviveBadge = frameOrEmpty("Button_Badge.png");
    reviveBadge->setAnchorPoint({0.5f, 0.5f});
    reviveBadge->setPosition(pw - 100, ph - 140);
    reviveBadgeLabel = faceLabel(reviveBadge, "x" + std::to_string(tokens), 36, eng::Color4B::BLACK);
    revivePanel->addChild(reviveBadge);

    buyReviveSprite = frameOrEmpty("Key_BuyCrystal.png");
    // The price is a child of the sprite that becomes the button's picture, so it moves and hides
    // with the button.
    revivePriceLabel = faceLabel(buyReviveSprite, std::to_string(kReviveCost), 36, eng::Color4B::BLACK);
    buyReviveItem =
        eng::MenuItemSprite::create(buyReviveSprite, nullptr, [this](eng::Ref*) { CheckRevive(); });
    buyReviveItem->setAnchorPoint({0.5f, 0.5f});
    // The token button below takes this very spot and calls the same CheckRevive. The callback
    // ignores its sender, so the handler can't tell from the call which of the two was pressed,
    // and only one of them can usefully be visible at a time.
    buyReviveItem->setPosition(pw / 2, ph - 340);

    reviveWalletIcon = frameOrEmpty("MyCrystal_Gui.png");
    reviveWalletIcon->setAnchorPoint({0.5f, 0.5f});
    reviveWalletIcon->setScale(0.5f);
    reviveWalletIcon->setPosition(80, ph - 140);
    reviveWalletIcon->setVisible(false);
    reviveCrystalLabel = faceLabel(reviveWalletIcon, std::to_string(wallet), 48, eng::Color4B::WHITE);
    // Overrides the helper's origin to shift the number right of the crystal. The 50 is in the
    // icon's space, so at scale 0.5 it is 25 on the panel.
    reviveCrystalLabel->setPosition(50, 0);
    walletcounter::follow(reviveCrystalLabel);
    revivePanel->addChild(reviveWalletIcon);

    tokenReviveSprite = frameOrEmpty("CrystalPack_Button.png");
    tokenReviveLabel =
        faceLabel(tokenReviveSprite, LocalizedString("0019", "Revive"), 36, eng::Color4B::BLACK);
    tokenReviveItem =
        eng::MenuItemSprite::create(tokenReviveSprite, nullptr, [this](eng::Ref*) { CheckRevive(); });
    tokenReviveItem->setAnchorPoint({0.5f, 0.5f});
    tokenReviveItem->setPosition(pw / 2, ph - 340);

    reviveExitSprite = frameOrEmpty("Key_Exit.png");
    reviveExitItem =
        eng::MenuItemSprite::create(reviveExitSprite, nullptr, [this](eng::Ref*) { closeReviveExit(); });
    reviveExitItem->setScale(0.6f);
    reviveExitItem->setAnchorPoint({0.5f, 0.5f});
    reviveExitItem->setPosition(140, ph - 465);
    reviveReplaySprite = frameOrEmpty("Key_Replay.png");
    reviveReplayItem =
        eng::MenuItemSprite::create(reviveReplaySprite, nullptr, [this](eng::Ref*) { closeRevivePlay(); });
    reviveReplayItem->setAnchorPoint({0.5f, 0.5f});
    reviveReplayItem->setPosition(pw - 140, ph - 465);
    reviveReplayItem->setScale(0.6f);

    reviveMenu = eng::Menu::create(buyReviveItem, tokenReviveItem, reviveExitItem, reviveReplayItem);
    reviveMenu->setPosition(0, 0);
    revivePanel->addChild(reviveMenu, 2);
    // The menu stays disabled while the panel is off screen, so its buttons take no presses there.
    reviveMenu->setEnabled(false);
    // Order 4 draws this panel over the dimmer and the end panel, which were added at the default
    // order.
    addChild(revivePanel, 4);
}

void GameScene::parkRevivePanel() {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    if (revivePanel != nullptr) {
        // A slide that is still running would go on setting the position against the new move, so
        // it is stopped first.
        revivePanel->stopAllActions();
        revivePanel->runAction(eng::MoveTo::create(
            kPanelSlideSeconds, eng::Vec2(visible.width / 2, visible.height / 2 + visible.height)));
    }
    // Buttons go dead at once, not when the slide ends, so a second press during the slide does
    // nothing.
    if (reviveMenu != nullptr) reviveMenu->setEnabled(false);
    // Clearing this lets holdStart stop holding the frame loop on the panel's account, so play can
    // go on while the panel is still sliding away.
    reviveShown = false;
}
