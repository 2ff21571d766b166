/*
 * Sets up an actor whose sprite is created and hidden at once; Pause, Resume and onDestroy pass
 * straight to Actor, and Hit does nothing.
 */
#include "world/FireMummy.h"

#include "engine/Sprite.h"
#include "world/EnemyKind.h"
#include "world/ObjectCode.h"

FireMummy::FireMummy(int objectCode) {
    enemyKind = EnemyKind::FireMummy;
    walkSpeed = 80;
    runSpeed = 80;
    fireStepDelay = objectCode == ObjectCode::FireMummyFast ? 0.25f : 0.5f;
    createActor("TrailOfFire_Frame01.png", "", 12);
    currentAnimation = -1;
    bodySprite->setVisible(false);  // only its trail shows
}

void FireMummy::Pause() {
    Actor::Pause();
}
void FireMummy::Resume() {
    Actor::Resume();
}
void FireMummy::onDestroy() {
    Actor::onDestroy();
}
void FireMummy::Hit() {}
