// Level objects: what touching each one does to the hero and to an enemy, and the bonuses that change it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "engine/Platform.h"
#include "test_items_support.h"

using namespace itemstest;

namespace {

// Fixture for the contact tests. The recorded sounds and log are cleared last, so whatever the
// base set-up or the room loading recorded cannot show up in a test's expected lists.
class ItemsContact : public ItemsFixture {
  protected:
    void SetUp() override {
        ItemsFixture::SetUp();
        loadRoom();
        clearSounds();
        clearLog();
    }

    // The expected "Collection" event body for an id, in the stand-in's key order.
    static std::string event(const std::string& id) {
        // collectionEvents() is compared with this text character by character, so the key order,
        // the separators and the fixture's wallet of 250 crystals all matter. A test that changes
        // the wallet or the level has to spell out its own string.
        return "costume=0, crystals=250, id=" + id + ", world=100";
    }
};

// One row per object code, read by two tests. The hero test checks every field; the enemy test
// uses just the code and the preparation, and expects the same harmless outcome for each row but
// the switch.
struct ContactCase {
    int code;
    // Must not be null, and neither may the id: the hero test reads the first character to tell an
    // empty string from a name.
    const char* sound;  // "" for none
    const char* id;     // analytics id, "" for none
    // Return value of touch(): -1 when play simply goes on, 0 when the hero is killed, 1 when the
    // Reaper's fight starts.
    int result;
    int deathCause;  // Utils::deathCause afterwards (0: untouched)
    // Called without a null test, so a row that needs no preparation passes noPrep; an empty
    // std::function would throw when called.
    std::function<void(Items&, Actor&)> prepare;
    // May be nullptr when the result, death cause, sound and event already say everything; the
    // hero test looks before calling it.
    std::function<void(const Items&, const Actor&, const Utils&)> check;
};

void noPrep(Items&, Actor&) {}

// The object stands at cell (6, 4) of an open room; the character stands on it.
const std::vector<ContactCase>& contactCases() {
    // Built on the first call and kept for the whole run, so both tests can hold references into
    // the same rows. The lambdas capture nothing and work only on the objects handed to them.
    static const std::vector<ContactCase> cases = {
        {ObjectCode::Gem, "gem_pickup.mp3", "shop_item_gems", -1, 0, noPrep,
         [](const Items& o, const Actor& h, const Utils& u) {
             EXPECT_EQ(h.gemsCollected, 1);
             EXPECT_EQ(h.pendingScore, 100);
             EXPECT_FALSE(o.rootNode->isVisible());
             EXPECT_EQ(u.levelGems, 1);
         }},
        {ObjectCode::Key, "tavo_whoa.mp3", "shop_item_keys", -1, 0, noPrep,
         [](const Items& o, const Actor& h, const Utils& u) {
             EXPECT_EQ(h.keysCollected, 1);
             EXPECT_EQ(h.pendingScore, 500);
             // The key leaves its sprite with the hero as well as raising his count, so the
             // pointer itself is compared, not just the number.
             EXPECT_EQ(h.lastKeySprite, o.mainSprite);
             EXPECT_FALSE(o.rootNode->isVisible());
             EXPECT_EQ(u.levelKeys, 1);
         }},
        {ObjectCode::ExitDoor, "", "", -1, 0, [](Items&, Actor& h) { h.exitOpen = true; },
         [](const Items& o, const Actor& h, const Utils&) {
             EXPECT_TRUE(h.reachedExit);
             EXPECT_TRUE(o.rootNode->isVisible());
         }},
        {ObjectCode::GreenDoor, "teleport_in.mp3", "", -1, 0, noPrep,
         [](const Items& o, const Actor& h, const Utils&) {
             EXPECT_TRUE(h.inGreenDoor);
             EXPECT_TRUE(h.isInTube);
             EXPECT_FALSE(h.rootNode->isVisible());
             // mainShown is the closed look. Entering switches the door to its open look and
             // starts the blink in the fading direction.
             EXPECT_FALSE(o.mainShown);  // open, and blinking
             EXPECT_TRUE(o.blinkFading);
         }},
        {ObjectCode::BlueDoor, "teleport_in.mp3", "", -1, 0, noPrep,
         [](const Items&, const Actor& h, const Utils&) { EXPECT_TRUE(h.inBlueDoor && h.isInTube); }},
        {ObjectCode::RedDoor, "teleport_in.mp3", "", -1, 0, noPrep,
         [](const Items&, const Actor& h, const Utils&) { EXPECT_TRUE(h.inRedDoor && h.isInTube); }},
        {ObjectCode::YellowDoor, "teleport_in.mp3", "", -1, 0, noPrep,
         [](const Items&, const Actor& h, const Utils&) { EXPECT_TRUE(h.inYellowDoor && h.isInTube); }},
        {ObjectCode::HiddenDoor, "teleport_in.mp3", "", -1, 0, noPrep,
         [](const Items&, const Actor& h, const Utils&) { EXPECT_TRUE(h.inHiddenDoor && h.isInTube); }},
        {ObjectCode::Crystal, "tavo_ohyeah.mp3", "shop_item_crystals", -1, 0, noPrep,
         [](const Items& o, const Actor& h, const Utils& u) {
             EXPECT_EQ(h.pendingScore, 1000);
             EXPECT_EQ(h.gemsCollected, 1);
             EXPECT_FALSE(o.rootNode->isVisible());
             EXPECT_EQ(u.levelCrystals, 1);
         }},
        {ObjectCode::EnergyBarrierOn, "", "", -1, 0, noPrep,
         [](const Items& o, const Actor&, const Utils&) { EXPECT_TRUE(o.switchOn); }},
        {ObjectCode::EnergyBarrierOff, "", "", -1, 0, noPrep,
         [](const Items& o, const Actor&, const Utils&) { EXPECT_FALSE(o.switchOn); }},
        {ObjectCode::EnergySwitch, "energy_switch.mp3", "shop_item_energy", -1, 0, noPrep,
         [](const Items& o, const Actor& h, const Utils&) {
             // A switch starts on, so the first contact turns it off. It also stores who touched
             // it, which later stops it from toggling again on every frame.
             EXPECT_FALSE(o.switchOn);
             EXPECT_EQ(o.touchingActor, &h);
             EXPECT_TRUE(h.madeNoise);
             EXPECT_TRUE(o.rootNode->isVisible());
         }},
        {ObjectCode::Sandwich, "crunch1.mp3", "shop_item_sandwitch", -1, 0, noPrep,
         [](const Items& o, const Actor& h, const Utils& u) {
             EXPECT_EQ(h.sandwiches, 1);
             EXPECT_FALSE(o.rootNode->isVisible());
             EXPECT_EQ(u.levelSandwiches, 1);
         }},
        {ObjectCode::Skate, "tavo_cool.mp3", "shop_item_skate", -1, 0, noPrep,
         [](const Items& o, const Actor& h, const Utils& u) {
             EXPECT_TRUE(h.isSkating);
             EXPECT_FALSE(o.rootNode->isVisible());
             EXPECT_EQ(u.levelSkate, 1);
         }},
        {ObjectCode::Cloak, "tavo_cmon.mp3", "shop_item_cloak", -1, 0, noPrep,
         [](const Items& o, const Actor& h, const Utils& u) {
             EXPECT_TRUE(h.isImmortal);
             // The cloak lasts 15 s; a popped bubble uses the same isImmortal flag but sets 3 s,
             // so the duration is what tells the two apart.
             EXPECT_FLOAT_EQ(h.immortalDuration, 15.f);
             EXPECT_FALSE(o.rootNode->isVisible());
             EXPECT_EQ(u.levelCloak, 1);
         }},
        {ObjectCode::Rod, "tavo_cool_sword.mp3", "shop_item_rod", -1, 0, noPrep,
         [](const Items& o, const Actor& h, const Utils& u) {
             EXPECT_TRUE(h.rodStrike);
             EXPECT_FALSE(o.rootNode->isVisible());
             EXPECT_EQ(u.levelRod, 1);
         }},
        {ObjectCode::TrapRising, "spikes.mp3", "", 0, 58, [](Items& o, Actor&) { o.armed = true; }, nullptr},
        {ObjectCode::TrapLowering, "spikes.mp3", "", 0, 58, [](Items& o, Actor&) { o.armed = true; },
         nullptr},
        {ObjectCode::Gas, "tavo_ouch3.mp3", "", 0, 52, noPrep, nullptr},
        {ObjectCode::Hole, "fall.mp3", "", 0, 51, noPrep, nullptr},
        {ObjectCode::Barrel, "tube_in.mp3", "shop_item_barrel", -1, 0, [](Items& o, Actor&) { o.serial = 4; },
         [](const Items& o, const Actor& h, const Utils&) {
             // The hero takes over the barrel's serial (4 in this row) and is moved to 5 points
             // below the barrel's position, while the barrel itself stays visible.
             EXPECT_TRUE(h.isHiding);
             EXPECT_EQ(h.barrelSerial, 4);
             EXPECT_EQ(h.getPosition(), eng::Vec2(o.position.x, o.position.y - 5));
             EXPECT_TRUE(o.rootNode->isVisible());
         }},
        {ObjectCode::HungryDoorBack, "tavo_eat3.mp3", "shop_item_hungry_door", -1, 0,
         [](Items&, Actor& h) { h.sandwiches = 2; },
         [](const Items& o, const Actor& h, const Utils&) {
             // Starting with two sandwiches shows that the door eats exactly one: 2 becomes 1. The
             // other three hungry doors start with one and end at 0.
             EXPECT_EQ(h.sandwiches, 1);
             EXPECT_FALSE(o.rootNode->isVisible());
         }},
        {ObjectCode::HungryDoorFront, "tavo_eat3.mp3", "shop_item_hungry_door", -1, 0,
         [](Items&, Actor& h) { h.sandwiches = 1; },
         [](const Items&, const Actor& h, const Utils&) { EXPECT_EQ(h.sandwiches, 0); }},
        {ObjectCode::HungryDoorLeft, "tavo_eat3.mp3", "shop_item_hungry_door", -1, 0,
         [](Items&, Actor& h) { h.sandwiches = 1; },
         [](const Items&, const Actor& h, const Utils&) { EXPECT_EQ(h.sandwiches, 0); }},
        {ObjectCode::HungryDoorRight, "tavo_eat3.mp3", "shop_item_hungry_door", -1, 0,
         [](Items&, Actor& h) { h.sandwiches = 1; },
         [](const Items&, const Actor& h, const Utils&) { EXPECT_EQ(h.sandwiches, 0); }},
        {ObjectCode::ArrowUp, "ouch.mp3", "", 0, 60,
         [](Items& o, Actor&) { o.secondarySprite->setVisible(true); }, nullptr},
        {ObjectCode::ArrowLeft, "ouch.mp3", "", 0, 60,
         [](Items& o, Actor&) { o.secondarySprite->setVisible(true); }, nullptr},
        {ObjectCode::ArrowRight, "ouch.mp3", "", 0, 60,
         [](Items& o, Actor&) { o.secondarySprite->setVisible(true); }, nullptr},
        {ObjectCode::ArrowDown, "ouch.mp3", "", 0, 60,
         [](Items& o, Actor&) { o.secondarySprite->setVisible(true); }, nullptr},
        {ObjectCode::Banana, "slip.mp3", "shop_item_banana", -1, 0, noPrep,
         [](const Items& o, const Actor& h, const Utils&) {
             EXPECT_TRUE(h.isSliding);
             EXPECT_TRUE(o.rootNode->isVisible());
         }},
        {ObjectCode::Reaper, "", "", 1, 57, noPrep,
         [](const Items& o, const Actor& h, const Utils&) { EXPECT_EQ(o.touchingActor, &h); }},
        // Codes that place characters make no object of their own; one made anyway reacts to nothing.
        {ObjectCode::FireMummyFast, "", "", -1, 0, noPrep, nullptr},
        {ObjectCode::FireMummySlow, "", "", -1, 0, noPrep, nullptr},
        {ObjectCode::HeroStart, "", "", -1, 0, noPrep, nullptr},
        {ObjectCode::Zombie, "", "", -1, 0, noPrep, nullptr},
        {ObjectCode::Skeleton, "", "", -1, 0, noPrep, nullptr},
        {ObjectCode::Ghost, "", "", -1, 0, noPrep, nullptr},
        {ObjectCode::Mummy, "", "", -1, 0, noPrep, nullptr},
    };
    return cases;
}

// Puts the hero on one object of each code in turn and compares the result, death cause, sounds
// and analytics events with the table. Each row starts from new objects and a new Utils, so rows
// do not depend on their order.
TEST_F(ItemsContact, EveryCodeAgainstTheHero) {
    std::set<int> covered;
    for (const ContactCase& c : contactCases())
        covered.insert(c.code);
    // Fails as soon as a code is added to kAll without a row. Since a set drops duplicates, this
    // proves that a row exists, not that there is just one.
    for (int code : ObjectCode::kAll)
        EXPECT_EQ(covered.count(code), 1u) << ObjectCode::name(code);

    for (const ContactCase& c : contactCases()) {
        SCOPED_TRACE(ObjectCode::name(c.code));
        objects.clear();
        // A switch reaches the barriers through these map nodes. The barrier rows come before the
        // switch row, so any nodes left from them must go first.
        map.energyBarrierNodes.clear();
        // Puts the death cause, the level counters and the bonuses back to their start values;
        // otherwise the death cause of a trap row would still be there for the barrel row after
        // it.
        Utils::resetSharedUtils();
        // Key sound draw 2 ("tavo_whoa.mp3"); the banana's slide angle 90 (to the right, open).
        eng::setRandom(std::make_shared<eng::ScriptedRandom>(std::vector<uint32_t>{2, 90}));
        Items* o = make(c.code, 6, 4);
        TestActor* h = hero();
        h->moveTo(o->getPosition());
        // Runs after the hero is in place and before the recorders are cleared, so nothing the
        // preparation sets off counts as an effect of the touch.
        c.prepare(*o, *h);
        clearSounds();
        clearLog();

        EXPECT_EQ(touch(o, h), c.result);
        EXPECT_EQ(Utils::sharedUtils()->deathCause, c.deathCause);
        // The whole list is compared, so a second or unexpected sound fails the row just as a
        // missing one does. The events below are treated the same way.
        const std::vector<std::string> expectedSounds =
            *c.sound ? std::vector<std::string>{c.sound} : std::vector<std::string>{};
        EXPECT_EQ(sounds(), expectedSounds);
        const std::vector<std::string> expectedEvents =
            *c.id ? std::vector<std::string>{event(c.id)} : std::vector<std::string>{};
        EXPECT_EQ(collectionEvents(), expectedEvents);
        if (c.check) c.check(*o, *h, *Utils::sharedUtils());
        // The newest entry in actors is this row's character. It is told to shut down while it
        // still exists and is then removed, so the next row starts without it.
        actors.back()->onDestroy();
        actors.pop_back();
    }
}

// Runs the same rows with an enemy on the object. Nothing may be taken, nobody may die and no
// state may change, except that the energy switch works for him as it does for the hero.
TEST_F(ItemsContact, AnEnemyOnlyWorksTheSwitch) {
    for (const ContactCase& c : contactCases()) {
        SCOPED_TRACE(ObjectCode::name(c.code));
        objects.clear();
        Utils::resetSharedUtils();
        Items* o = make(c.code, 6, 4);
        TestActor* e = enemy();
        e->moveTo(o->getPosition());
        // The enemy gets the same advantages as the hero, such as an open exit, sandwiches or an
        // armed trap. A row without effect therefore shows that the object ignores enemies, not
        // that a condition was missing.
        c.prepare(*o, *e);
        // Read after the preparation, because the hungry door rows hand out sandwiches: with the
        // back door he holds 2 and must still hold 2 after the touch.
        const int sandwiches = e->sandwiches;
        clearSounds();
        clearLog();

        const int result = touch(o, e);
        EXPECT_EQ(result, -1);
        EXPECT_EQ(Utils::sharedUtils()->deathCause, 0);
        // Holds for the switch too, which changes its look but is not taken away.
        EXPECT_TRUE(o->rootNode->isVisible());
        EXPECT_EQ(e->sandwiches, sandwiches);
        EXPECT_FALSE(e->isInTube || e->isHiding || e->isSliding || e->reachedExit || e->isSkating);
        EXPECT_EQ(e->gemsCollected + e->keysCollected + e->pendingScore, 0);
        if (c.code == ObjectCode::EnergySwitch) {
            EXPECT_EQ(sounds(), std::vector<std::string>{"energy_switch.mp3"});
            EXPECT_EQ(collectionEvents(), std::vector<std::string>{event("shop_item_energy")});
            EXPECT_EQ(o->touchingActor, e);
            EXPECT_TRUE(e->madeNoise);
        } else {
            EXPECT_TRUE(sounds().empty());
            EXPECT_TRUE(collectionEvents().empty());
            // This covers the Reaper as well: he remembers a hero who touches him, but not an
            // enemy.
            EXPECT_EQ(o->touchingActor, nullptr);
        }
        actors.back()->onDestroy();
        actors.pop_back();
    }
}

// The event is filled in from the saved wallet and the current level at the moment of contact, so
// both are set before the touch.
TEST_F(ItemsContact, EventCarriesWalletWorldAndLevel) {
    eng::UserDefault::getInstance()->setIntegerForKey("saved_my_crystals", 1234);
    // The level shows up in the event as 307, which fits (2 + 1) * 100 + 7: world and level are
    // counted from different bases in that one number.
    Utils::sharedUtils()->setLevel(2, 7);
    Items* gem = make(ObjectCode::Gem, 6, 4);
    TestActor* h = hero();
    h->moveTo(gem->getPosition());
    touch(gem, h);
    EXPECT_EQ(collectionEvents(),
              std::vector<std::string>{"costume=0, crystals=1234, id=shop_item_gems, world=307"});
}

TEST_F(ItemsContact, ContactRadiiByCode) {
    // Hero radius 10 counts 5; an object of 31.68 points counts 15 (Gem, Key and Reaper: the larger side).
    addFrame("tall.png", 24, 72);  // 15.84 x 47.52: 7 by the smaller side, 23 by the larger
    struct Reach {
        int code;
        // Half of each side is rounded down and the hero's 5 is added. The sandwich uses the
        // smaller side: 15.84 / 2 = 7.92, so 7 + 5 = 12. The other three use the larger: 47.52 / 2
        // = 23.76, so 23 + 5 = 28.
        float touching;  // farthest distance that still touches
    };
    for (const Reach& r : {Reach{ObjectCode::Sandwich, 12.f}, Reach{ObjectCode::Gem, 28.f},
                           Reach{ObjectCode::Reaper, 28.f}, Reach{ObjectCode::Key, 28.f}}) {
        SCOPED_TRACE(ObjectCode::name(r.code));
        objects.clear();
        Utils::resetSharedUtils();
        Items* o = make(r.code, 6, 4, "tall.png");
        TestActor* h = hero();
        // Just 0.05 points past the limit must miss. The miss goes sideways and the hit below goes
        // upward, so the reach is tested on both axes of a frame that is three times as high as it
        // is wide.
        h->moveTo(o->getPosition() + eng::Vec2(r.touching + 0.05f, 0));
        touch(o, h);
        EXPECT_TRUE(o->rootNode->isVisible());
        EXPECT_EQ(o->touchingActor, nullptr);
        // Exactly at the limit still counts as a touch, so the distance comparison includes its
        // bound.
        h->moveTo(o->getPosition() + eng::Vec2(0, r.touching));
        touch(o, h);
        // Pickups show a contact by disappearing; the Reaper stays visible and shows it by
        // remembering the hero. Either sign is accepted.
        EXPECT_TRUE(!o->rootNode->isVisible() || o->touchingActor == h);
        actors.back()->onDestroy();
        actors.pop_back();
    }
}

// Tries each missing condition alone, first the sandwich and then the distance, and only then both
// together. The successful feeding has to come last because it hides the door.
TEST_F(ItemsContact, HungryDoorReachesThreeTilesWithASandwichOnly) {
    Items* door = make(ObjectCode::HungryDoorLeft, 6, 4);
    TestActor* h = hero();
    // 3 tiles (96) + 15 + 5.
    h->moveTo(door->getPosition() + eng::Vec2(0, 116.f));
    EXPECT_EQ(touch(door, h), -1);
    EXPECT_TRUE(door->rootNode->isVisible());  // no sandwich
    h->sandwiches = 1;
    // Half a point past the limit of 116, now with a sandwich in hand, so only the distance can be
    // the reason for the refusal.
    h->moveTo(door->getPosition() + eng::Vec2(0, 116.5f));
    touch(door, h);
    EXPECT_TRUE(door->rootNode->isVisible());  // too far
    h->moveTo(door->getPosition() + eng::Vec2(0, 116.f));
    touch(door, h);
    EXPECT_FALSE(door->rootNode->isVisible());
    EXPECT_EQ(h->sandwiches, 0);
}

// The 3 x 3 block around (0, 2) spans columns -1 to 1 and rows 1 to 3. Column -1 does not exist,
// so feeding the door must skip it and free the remaining six cells.
TEST_F(ItemsContact, FedHungryDoorFreesItsBlockInsideTheGrid) {
    // The loader walls in the 3 x 3 block of a hungry door; one at column 0 has six cells inside.
    std::vector<std::string> rows = {"#######", "#.....#", ".......", "#.....#", "#######"};
    worldtest::loadGrid(map, rows, kTile);
    // The grid is indexed by column, then row. The block is given both Wall and Slow cells, to
    // show that each becomes Floor whatever it was before.
    map.grid[0][2]->tileKind = TileKind::Wall;
    map.grid[0][1]->tileKind = TileKind::Wall;
    map.grid[1][3]->tileKind = TileKind::Slow;
    map.grid[2][2]->tileKind = TileKind::Slow;  // just outside the block
    Items* door = make(ObjectCode::HungryDoorRight, 0, 2);
    TestActor* h = hero();
    h->sandwiches = 1;
    h->moveTo(door->getPosition());
    touch(door, h);
    // Columns 0 and 1 only, the part of the block that lies inside the grid.
    for (int c = 0; c <= 1; ++c)
        for (int r = 1; r <= 3; ++r)
            EXPECT_EQ(tileKind(c, r), TileKind::Floor) << c << "," << r;
    // The neighbours right beside and below the block keep their kinds, so the clearing does not
    // spill over.
    EXPECT_EQ(tileKind(2, 2), TileKind::Slow);
    EXPECT_EQ(tileKind(0, 0), TileKind::Wall);
}

// Visibility of the root node decides whether an object can be touched. The gem is hidden by being
// taken, the hole by hand, and both then behave alike.
TEST_F(ItemsContact, HiddenObjectTouchesNothing) {
    Items* gem = make(ObjectCode::Gem, 6, 4);
    Items* hole = make(ObjectCode::Hole, 8, 4);
    TestActor* h = hero();
    h->moveTo(gem->getPosition());
    touch(gem, h);
    // The first touch rightly made a sound and an event; they are dropped here so that the lists
    // checked at the end hold only what the hidden objects did.
    clearSounds();
    clearLog();
    EXPECT_EQ(touch(gem, h), -1);  // taken: hidden
    EXPECT_EQ(h->gemsCollected, 1);
    hole->rootNode->setVisible(false);
    h->moveTo(hole->getPosition());
    EXPECT_EQ(touch(hole, h), -1);
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(collectionEvents().empty());
}

// Hole and gem share one cell, so the hero is in reach of both. The dying flag has to block the
// killing object and the pickup alike.
TEST_F(ItemsContact, DyingHeroTouchesNothing) {
    Items* hole = make(ObjectCode::Hole, 6, 4);
    Items* gem = make(ObjectCode::Gem, 6, 4);
    TestActor* h = hero();
    h->moveTo(hole->getPosition());
    h->isDying = true;
    EXPECT_EQ(touch(hole, h), -1);
    EXPECT_EQ(touch(gem, h), -1);
    EXPECT_TRUE(gem->rootNode->isVisible());
    EXPECT_TRUE(sounds().empty());
}

// --- Bonuses against the hazards ---

struct BonusCase {
    int code;
    bool glovesSave;  // traps and arrows ignore the hero while the gloves are on
    // Value expected in Utils::deathCause once the hazard does kill; it must stay 0 as long as a
    // bonus holds.
    int cause;
    const char* sound;
};

// Both traps, two of the four arrows, gas and hole. The three bonus tests that loop over this
// table use glovesSave or the bubble to decide what each row should do.
const BonusCase kHazards[] = {
    {ObjectCode::TrapRising, true, 58, "spikes.mp3"}, {ObjectCode::TrapLowering, true, 58, "spikes.mp3"},
    {ObjectCode::ArrowDown, true, 60, "ouch.mp3"},    {ObjectCode::ArrowRight, true, 60, "ouch.mp3"},
    {ObjectCode::Gas, false, 52, "tavo_ouch3.mp3"},   {ObjectCode::Hole, false, 51, "fall.mp3"},
};

class ItemsBonus : public ItemsContact {
  protected:
    // Makes a hazard that can hurt at once, without running its cycle. The tests do not step time,
    // so the state set here lasts until a test changes it.
    Items* hazard(int code) {
        Items* o = make(code, 6, 4);
        // Set for every code, though only the traps need it in the contact table; gas and hole
        // kill there with no preparation.
        o->armed = true;
        // An arrow hurts only while its flying sprite is visible. The range test relies on the
        // four arrow codes lying together between ArrowUp and ArrowDown, and the pointer test
        // guards objects without a second sprite.
        if (o->secondarySprite && code >= ObjectCode::ArrowUp && code <= ObjectCode::ArrowDown)
            o->secondarySprite->setVisible(true);
        return o;
    }
};

TEST_F(ItemsBonus, GlovesMakeSpikesAndArrowsHarmlessOnly) {
    for (const BonusCase& c : kHazards) {
        SCOPED_TRACE(ObjectCode::name(c.code));
        objects.clear();
        Utils::resetSharedUtils();
        // Must follow the reset, which would otherwise take the gloves away again.
        Utils::sharedUtils()->bonusGloves = true;
        Items* o = hazard(c.code);
        TestActor* h = hero();
        h->moveTo(o->getPosition());
        clearSounds();
        const int result = touch(o, h);
        if (c.glovesSave) {
            EXPECT_EQ(result, -1);
            EXPECT_TRUE(sounds().empty());
            EXPECT_EQ(Utils::sharedUtils()->deathCause, 0);
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(Utils::sharedUtils()->deathCause, c.cause);
        }
        // Gloves are not used up, neither by the hazards they stop nor by those that kill in spite
        // of them. The bubble is different: it is gone after one hit.
        EXPECT_TRUE(Utils::sharedUtils()->bonusGloves);
        actors.back()->onDestroy();
        actors.pop_back();
    }
}

// The bubble works against all six hazards, including gas and hole, which gloves do not stop. The
// hero stands still throughout, so each touch is another hit from the same object.
TEST_F(ItemsBonus, BubblePopsOnTheFirstHitAndTheNextOneKills) {
    for (const BonusCase& c : kHazards) {
        SCOPED_TRACE(ObjectCode::name(c.code));
        objects.clear();
        Utils::resetSharedUtils();
        Utils::sharedUtils()->bonusBubble = true;
        Items* o = hazard(c.code);
        TestActor* h = hero();
        h->moveTo(o->getPosition());
        clearSounds();

        EXPECT_EQ(touch(o, h), -1);
        EXPECT_FALSE(Utils::sharedUtils()->bonusBubble);
        EXPECT_TRUE(h->isImmortal);  // the 3 s grace of a popped bubble
        EXPECT_FLOAT_EQ(h->immortalDuration, 3.f);
        EXPECT_TRUE(sounds().empty());
        EXPECT_EQ(Utils::sharedUtils()->deathCause, 0);

        // Without the grace the hero, still standing on the hazard, would die on the very next
        // frame after the bubble popped.
        EXPECT_EQ(touch(o, h), -1);  // still immortal
        h->isImmortal = false;       // the grace has run out
        EXPECT_EQ(touch(o, h), 0);
        EXPECT_EQ(Utils::sharedUtils()->deathCause, c.cause);
        // A single entry after three touches: the two that were absorbed stayed silent and only
        // the fatal one was heard.
        EXPECT_EQ(sounds(), std::vector<std::string>{c.sound});
        actors.back()->onDestroy();
        actors.pop_back();
    }
}

// Immortality stops all six hazards. Being caught stops only those that gloves would stop, so gas
// and hole still kill a caught hero.
TEST_F(ItemsBonus, ImmortalOrCaughtHeroIsNotKilledBySpikesOrArrows) {
    for (const BonusCase& c : kHazards) {
        SCOPED_TRACE(ObjectCode::name(c.code));
        objects.clear();
        Utils::resetSharedUtils();
        Items* o = hazard(c.code);
        TestActor* h = hero();
        h->moveTo(o->getPosition());
        h->isImmortal = true;
        EXPECT_EQ(touch(o, h), -1);
        // Cleared so that the next touch tests the caught flag alone.
        h->isImmortal = false;
        h->isCaught = true;  // crushed by an enemy, dying in 4 s anyway
        EXPECT_EQ(touch(o, h), c.glovesSave ? -1 : 0);
        actors.back()->onDestroy();
        actors.pop_back();
    }
}

// Trap and arrow stand in the same cell, so one move puts the hero on both. Each has the dangerous
// state that hazard() gave it taken back, which leaves him in reach but unharmed.
TEST_F(ItemsBonus, DisarmedTrapAndRestingArrowAreHarmless) {
    Items* trap = hazard(ObjectCode::TrapRising);
    trap->armed = false;
    Items* arrow = hazard(ObjectCode::ArrowUp);
    arrow->secondarySprite->setVisible(false);
    TestActor* h = hero();
    h->moveTo(trap->getPosition());
    EXPECT_EQ(touch(trap, h), -1);
    EXPECT_EQ(touch(arrow, h), -1);
}

// --- Once per contact ---

TEST_F(ItemsContact, SwitchActsOncePerContactAndAgainAfterSteppingOff) {
    Items* sw = make(ObjectCode::EnergySwitch, 6, 4);
    TestActor* h = hero();
    TestActor* e = enemy();
    e->moveTo(at(1, 1));
    h->moveTo(sw->getPosition());
    touch(sw, h);
    EXPECT_FALSE(sw->switchOn);
    for (int frame = 0; frame < 5; ++frame)
        touch(sw, h);
    EXPECT_FALSE(sw->switchOn);  // still standing on it
    // Six touches in a row, one sound: the five repeats did nothing.
    EXPECT_EQ(sounds().size(), 1u);

    // The enemy's call finds no contact, but the switch is not his to release.
    touch(sw, e);
    EXPECT_EQ(sw->touchingActor, h);

    // Four tiles, or 128 points, from the switch, far beyond its reach of 15 + 5. Moving away is
    // not enough by itself; the touch call that follows is what notices it and releases the
    // switch.
    h->moveTo(at(10, 4));
    touch(sw, h);
    EXPECT_EQ(sw->touchingActor, nullptr);
    h->moveTo(sw->getPosition());
    touch(sw, h);
    EXPECT_TRUE(sw->switchOn);
    EXPECT_EQ(sounds().size(), 2u);

    // While the enemy stands on it, the hero does not work it.
    h->moveTo(at(10, 4));
    touch(sw, h);
    // The hero has let go, so the enemy's contact counts as a new one and turns the switch off.
    e->moveTo(sw->getPosition());
    touch(sw, e);
    EXPECT_FALSE(sw->switchOn);
    h->moveTo(sw->getPosition());
    touch(sw, h);
    // Had the hero's touch counted, the switch would be on again. The enemy has not stepped off,
    // so he remains the holder.
    EXPECT_FALSE(sw->switchOn);
    EXPECT_EQ(sw->touchingActor, e);
}

// The result 1 is given once on arrival and then -1 for as long as the hero stays. The Reaper uses
// the same touchingActor memory as the switch, and stepping off makes him ready again.
TEST_F(ItemsContact, ReaperStartsTheFightOncePerContact) {
    Items* reaper = make(ObjectCode::Reaper, 6, 4);
    TestActor* h = hero();
    h->moveTo(reaper->getPosition());
    EXPECT_EQ(touch(reaper, h), 1);
    // The cause is recorded when the fight starts, although the result is 1 and not the 0 of a
    // death.
    EXPECT_EQ(Utils::sharedUtils()->deathCause, 57);
    EXPECT_EQ(touch(reaper, h), -1);
    EXPECT_EQ(touch(reaper, h), -1);
    h->moveTo(at(11, 4));
    EXPECT_EQ(touch(reaper, h), -1);
    EXPECT_EQ(reaper->touchingActor, nullptr);
    h->moveTo(reaper->getPosition());
    EXPECT_EQ(touch(reaper, h), 1);

    // Beaten (his sprite hidden) he starts nothing.
    h->moveTo(at(11, 4));
    // Releases the earlier contact first. Otherwise the -1 at the end could come from that memory
    // and would prove nothing about the hidden sprite.
    touch(reaper, h);
    reaper->mainSprite->setVisible(false);
    h->moveTo(reaper->getPosition());
    EXPECT_EQ(touch(reaper, h), -1);
}

// --- Crystal, barrel, doors ---

TEST_F(ItemsContact, CrystalCountsOnlyForAnUntakenLevelCrystalAndCostumeZero) {
    struct CrystalCase {
        int costume;
        int savedCrystals;
        int counted;
    };
    for (const CrystalCase& c : {CrystalCase{0, 0, 1}, CrystalCase{0, 1, 0}, CrystalCase{1, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "costume " << c.costume << " saved " << c.savedCrystals);
        objects.clear();
        Utils::resetSharedUtils();
        Utils* u = Utils::sharedUtils();
        u->setLevel(1, 3);
        u->costume = c.costume;
        // Saved under the same world and level as set above, since the crystal is judged by the
        // record of the level being played.
        u->setSavedWorldLevel(1, 3, "saved_crystals", c.savedCrystals);
        Items* crystal = make(ObjectCode::Crystal, 6, 4);
        TestActor* h = hero();
        h->moveTo(crystal->getPosition());
        touch(crystal, h);
        EXPECT_EQ(u->levelCrystals, c.counted);
        EXPECT_EQ(h->pendingScore, 1000);
        EXPECT_EQ(h->gemsCollected, 1);
        actors.back()->onDestroy();
        actors.pop_back();
    }
}

TEST_F(ItemsContact, BarrelSoundPlaysOnceWhenHidingBegins) {
    Items* barrel = make(ObjectCode::Barrel, 6, 4);
    barrel->serial = 2;
    TestActor* h = hero();
    h->moveTo(barrel->getPosition());
    // Set to show that hiding also ends a slide.
    h->isSliding = true;
    for (int frame = 0; frame < 10; ++frame)
        touch(barrel, h);
    EXPECT_EQ(sounds(), std::vector<std::string>{"tube_in.mp3"});
    EXPECT_EQ(collectionEvents().size(), 1u);
    EXPECT_FALSE(h->isSliding);

    // He has just climbed out: the barrel ignores him, silently, for the whole grace period.
    h->isHiding = false;
    h->barrelSerial = -1;
    h->leftBarrel = true;
    clearSounds();
    clearLog();
    // The touches do not clear leftBarrel themselves: after 60 of them the barrel still ignores
    // him.
    for (int frame = 0; frame < 60; ++frame)
        EXPECT_EQ(touch(barrel, h), -1);
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(collectionEvents().empty());
    EXPECT_FALSE(h->isHiding);

    // Clearing the flag is enough for the barrel to take him again without his stepping off,
    // unlike the switch, which needs him to leave first.
    h->leftBarrel = false;
    touch(barrel, h);
    EXPECT_TRUE(h->isHiding);
    EXPECT_EQ(sounds(), std::vector<std::string>{"tube_in.mp3"});
}

struct SideCase {
    int side;
    eng::Vec2 offset;  // of the hero from the door
    // Expected for both isInTube and the door's own colour flag, which must change together.
    bool enters;
};

TEST_F(ItemsContact, DoorIsEnteredFromItsOpenSideOnly) {
    // Offsets of 8 points, about 11.3 on the diagonal, are well within reach, so a refusal can
    // only come from the side. Front is entered from below, Back from above, Left from the right
    // and Right from the left; dead centre counts as the open side.
    const SideCase cases[] = {
        {DoorSide::Front, {0, -8}, true}, {DoorSide::Front, {0, 8}, false}, {DoorSide::Front, {0, 0}, true},
        {DoorSide::Back, {0, 8}, true},   {DoorSide::Back, {0, -8}, false}, {DoorSide::Left, {8, 0}, true},
        {DoorSide::Left, {-8, 0}, false}, {DoorSide::Right, {-8, 0}, true}, {DoorSide::Right, {8, 0}, false},
        {DoorSide::None, {8, 8}, true},   {DoorSide::None, {-8, -8}, true},
    };
    for (const SideCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " at " << c.offset.x << "," << c.offset.y);
        objects.clear();
        Items* door = make(ObjectCode::BlueDoor, 6, 4);
        // Set after creation, so that the case decides the side and not the walls of the room.
        door->entrySide = c.side;
        TestActor* h = hero();
        h->moveTo(door->getPosition() + c.offset);
        touch(door, h);
        EXPECT_EQ(h->isInTube, c.enters);
        EXPECT_EQ(h->inBlueDoor, c.enters);
        actors.back()->onDestroy();
        actors.pop_back();
    }
}

// Each of the five doors takes the hero in, but only green and red may turn the flag off.
TEST_F(ItemsContact, GreenAndRedDoorsClearTheDoorTutorialFlag) {
    for (int code : {int(ObjectCode::GreenDoor), int(ObjectCode::RedDoor), int(ObjectCode::BlueDoor),
                     int(ObjectCode::YellowDoor), int(ObjectCode::HiddenDoor)}) {
        SCOPED_TRACE(ObjectCode::name(code));
        objects.clear();
        Items* door = make(code, 6, 4);
        TestActor* h = hero();
        h->moveTo(door->getPosition());
        // A new flag for each door, because touch() changes the caller's variable and a cleared
        // one would hide what the next door does.
        bool tutorial = true;
        touch(door, h, tutorial);
        EXPECT_TRUE(h->isInTube);
        EXPECT_EQ(tutorial, !(code == ObjectCode::GreenDoor || code == ObjectCode::RedDoor));
        actors.back()->onDestroy();
        actors.pop_back();
    }
}

// Both doors share a cell, so the second has the hero in reach. Once he is inside the first, the
// second must neither set its colour flag nor play its sound.
TEST_F(ItemsContact, HeroInADoorIsNotSwallowedAgain) {
    Items* a = make(ObjectCode::GreenDoor, 6, 4);
    Items* b = make(ObjectCode::RedDoor, 6, 4);
    TestActor* h = hero();
    h->moveTo(a->getPosition());
    touch(a, h);
    clearSounds();
    touch(b, h);
    EXPECT_FALSE(h->inRedDoor);
    EXPECT_TRUE(sounds().empty());
}

}  // namespace
