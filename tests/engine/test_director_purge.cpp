// The director's cache purge: applied at the end of the frame, after the pool drain, it frees the textures
// and hand-made frames that nothing uses any more and keeps every atlas frame with its texture.
#include <gtest/gtest.h>

#include <string>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "tests/support/EngineFixture.h"

namespace {

class DirectorPurge : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        eng::FileUtils::getInstance()->setSearchPaths({std::string(TEST_FIXTURE_DIR) + "/atlas"});
        scene = runScene();
        step();
    }
    static eng::Director* director() { return eng::Director::getInstance(); }
    static eng::TextureCache* textures() { return eng::TextureCache::getInstance(); }
    static eng::SpriteFrameCache* frames() { return eng::SpriteFrameCache::getInstance(); }

    eng::Scene* scene = nullptr;
};

TEST_F(DirectorPurge, PicturesOfNodesRemovedInTheSameFrameAreFreedAtItsEnd) {
    eng::Sprite* gone = eng::Sprite::create("plain.png");
    eng::Sprite* kept = eng::Sprite::create("sheet3.jpg");
    ASSERT_NE(gone, nullptr);
    ASSERT_NE(kept, nullptr);
    scene->addChild(gone);
    scene->addChild(kept);
    step();

    // As a screen does it in one callback: remove a node, then ask for the purge.
    scene->removeChild(gone);
    director()->purgeCachedData();
    EXPECT_TRUE(director()->isPurgePending());
    EXPECT_NE(textures()->getTextureForKey("plain.png"), nullptr) << "nothing is freed before the frame ends";
    step();
    EXPECT_FALSE(director()->isPurgePending());
    EXPECT_EQ(textures()->getTextureForKey("plain.png"), nullptr);
    EXPECT_EQ(textures()->getTextureForKey("sheet3.jpg"), kept->getTexture()) << "still shown";
}

TEST_F(DirectorPurge, EveryAtlasFrameAndItsTextureStayWhetherShownOrNot) {
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("sheet2.plist"));
    const size_t atlasFrames = frames()->getSpriteFrameCount();
    ASSERT_GT(atlasFrames, 1u);
    eng::Texture* sheet = textures()->getTextureForKey("sheet2.png");
    ASSERT_NE(sheet, nullptr);
    // A frame made by hand that nothing uses goes, with the texture only it held.
    frames()->addSpriteFrame(eng::SpriteFrame::create("plain.png", eng::Rect(0, 0, 4, 4)), "loose.png");

    // Loaded and purged in the same frame, before any node shows a frame of it.
    director()->purgeCachedData();
    step();
    EXPECT_TRUE(frames()->isSpriteFramesWithFileLoaded("sheet2.plist"));
    EXPECT_EQ(frames()->getSpriteFrameCount(), atlasFrames);
    EXPECT_EQ(frames()->getSpriteFrameByName("loose.png"), nullptr);
    EXPECT_EQ(textures()->getTextureForKey("plain.png"), nullptr);
    EXPECT_EQ(textures()->getTextureForKey("sheet2.png"), sheet);

    // A later screen still builds its sprites from them.
    eng::Sprite* later = eng::Sprite::createWithSpriteFrameName("hero.png");
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->getTexture(), sheet);
}

TEST_F(DirectorPurge, AskedBetweenFramesItWaitsForTheNextFramesEnd) {
    ASSERT_NE(textures()->addImage("plain.png"), nullptr);
    director()->purgeCachedData();
    EXPECT_NE(textures()->getTextureForKey("plain.png"), nullptr);
    step();
    EXPECT_EQ(textures()->getTextureForKey("plain.png"), nullptr);
}

}  // namespace
