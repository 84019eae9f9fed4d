// Houses and rubble: a house built floor by floor (pictures, placing, mirroring, box), a bomb's
// hit (one floor, its smoke, debris, pile, sound and event), what a house ignores, a floor put
// back, a house grown between battles, the top point, and the piles that go at a reset. At
// 768 × 1024 and at 640 × 960.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "BattleTestKit.h"
#include "battle/vlAerostat.h"
#include "battle/vlBattleEvent.h"
#include "battle/vlBullet.h"
#include "battle/vlHouseBlock.h"
#include "battle/vlTrash.h"
#include "eng/Audio.h"
#include "eng/Log.h"
#include "eng/ParticleSystem.h"
#include "eng/Random.h"
#include "eng/Ref.h"
#include "eng/Sprite.h"
#include "eng/Texture.h"
#include "framework/vlEventManager.h"

namespace {

using battlekit::BattleTest;
using battlekit::EventCounter;
using battlekit::imageOf;
using battlekit::kBattleWindows;
using battlekit::ProbeObject;
using Kind = eng::RecordedAudioCall::Kind;
using sltest::RandState;

std::vector<std::string> imagesOf(const vlHouseBlock* house) {
    std::vector<std::string> out;
    for (const eng::Sprite* floor : house->getFloors()) out.push_back(imageOf(floor));
    return out;
}

class HouseBlockTest : public BattleTest {
protected:
    // The houses layer of the battle (z 40) and house `index` in it, placed where the battle
    // places it: x = W × (0.21 + 0.29 index), on the ground strip.
    vlHouseBlock* build(int index, int n) {
        if (!layer) {
            layer = ProbeObject::create("", eng::Rect());
            scene->addGameObject(layer, 40);
        }
        vlHouseBlock* house = vlHouseBlock::create(index, n);
        scene->addGameObjectToObj(house, layer, index == 1 ? 10 : 0);
        house->setPosition(eng::Vec2(win().width * (0.21f + 0.29f * index), 60));
        return house;
    }
    // A live bomb, not in the scene, held by the test.
    eng::RefPtr<vlBullet> bomb() {
        return eng::RefPtr<vlBullet>(vlBullet::create(eng::Vec2(10, 10), eng::Vec2()));
    }
    // A fresh scene in `window`, without the houses layer of the last one.
    void startOver(eng::Size window) {
        useWindow(window);
        layer = nullptr;
    }
    // The game objects of the scene that are rubble piles, pending ones included.
    std::vector<vlTrash*> piles() {
        std::vector<vlTrash*> out;
        for (const auto* list : {&scene->getObjects(), &scene->getPendingObjects()})
            for (vlGameObject* object : *list)
                if (auto* pile = dynamic_cast<vlTrash*>(object)) out.push_back(pile);
        return out;
    }

    ProbeObject* layer = nullptr;
};

// Every floor from the pictures' own sizes: the ground floor at 0.5 × lift × its height, each
// other on the one below it, with the roof picture on top.
TEST_F(HouseBlockTest, HousesAreBuiltFloorByFloor) {
    struct Case {
        const char* what;
        int index, n;
        std::vector<std::string> images;
    };
    const Case cases[] = {
        {"left, level 0", 0, 3, {"level11.png", "level14.png"}},
        {"middle, level 0", 1, 3, {"level01.png", "level02.png", "level05.png"}},
        {"right, level 0", 2, 3, {"level11.png", "level14.png"}},
        {"left, level 6", 0, 5, {"level11.png", "level12.png", "level13.png", "level14.png"}},
        {"middle, level 6",
         1,
         5,
         {"level01.png", "level02.png", "level03.png", "level04.png", "level05.png"}},
        {"right, level 6", 2, 5, {"level11.png", "level12.png", "level13.png", "level14.png"}},
        {"a side house of one floor: the roof on the ground", 0, 2, {"level14.png"}},
        {"a middle house of one floor", 1, 1, {"level05.png"}},
    };
    for (const eng::Size& window : kBattleWindows) {
        startOver(window);
        const float k = window.width / 1536;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(int(window.width)));
            vlHouseBlock* house = build(c.index, c.n);
            EXPECT_EQ(house->getType(), "HouseBlockType");
            EXPECT_EQ(house->getHouseIndex(), c.index);
            EXPECT_EQ(house->getMaxFloors(), static_cast<float>(c.images.size()));
            ASSERT_EQ(imagesOf(house), c.images);

            const std::vector<eng::Sprite*>& floors = house->getFloors();
            const bool middle = c.index == 1, right = c.index == 2;
            for (size_t i = 0; i < floors.size(); ++i) {
                SCOPED_TRACE(i);
                const eng::Sprite* floor = floors[i];
                EXPECT_EQ(floor->getParent(), house);
                EXPECT_EQ(floor->getLocalZOrder(), static_cast<int>(i));
                EXPECT_FLOAT_EQ(floor->getScaleX(), right ? -k : k) << "the right house is mirrored";
                EXPECT_FLOAT_EQ(floor->getScaleY(), k);
                EXPECT_EQ(floor->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
                eng::Vec2 expected;
                if (i == 0) {
                    expected =
                        eng::Vec2(0, 0.5f * (middle ? 0.097f : 0.5f) * floor->getContentSize().height * k);
                } else {
                    const bool top = i + 1 == floors.size();
                    const float hp = floors[i - 1]->getContentSize().height * k;
                    const float yp = floors[i - 1]->getPositionY();
                    if (middle) {
                        expected = eng::Vec2((top ? -0.07f : -0.03f) * hp, yp + 0.555f * hp);
                    } else if (top) {
                        expected = eng::Vec2((right ? -0.03f : 0.03f) * hp, yp + 0.48f * hp);
                    } else {
                        expected = eng::Vec2(0, yp + 0.5f * hp);
                    }
                }
                EXPECT_NEAR(floor->getPositionX(), expected.x, 1e-3);
                EXPECT_NEAR(floor->getPositionY(), expected.y, 1e-3);
            }

            // The box: 0.9 × the ground floor's width, 0.8 × its height per floor, standing on
            // the house's origin and centred on it.
            const eng::Size ground = floors[0]->getBoundingBox().size;
            EXPECT_FLOAT_EQ(ground.width, floors[0]->getContentSize().width * k)
                << "a positive width, mirrored or not";
            EXPECT_FLOAT_EQ(house->getContentSize().width, 0.9f * ground.width);
            EXPECT_FLOAT_EQ(house->getContentSize().height, 0.8f * ground.height * floors.size());
            const eng::Rect box = house->getBoundingBox();
            EXPECT_FLOAT_EQ(box.origin.x, house->getPositionX() - 0.45f * ground.width);
            EXPECT_FLOAT_EQ(box.origin.y, house->getPositionY());
            EXPECT_EQ(house->getTopPos(), eng::Vec2(house->getPositionX(), box.maxY()));
        }
    }
}

// A saved level far below 0 asks for houses of no floor: they stand empty, out of contacts.
TEST_F(HouseBlockTest, HouseOfNoFloorIsEmptyAndIgnoresBombs) {
    for (int n : {1, 0, -5}) {
        SCOPED_TRACE(n);
        vlHouseBlock* house = build(0, n);
        EXPECT_EQ(house->getFloorsCount(), 0);
        EXPECT_EQ(house->getContentSize(), eng::Size());
        EventCounter lost(EventFloorLost);
        house->intersectWithObject(bomb().get());
        EXPECT_EQ(lost.count, 0);
        EXPECT_TRUE(piles().empty());
    }
}

// The hit, step by step, with the draws it will make: r1 and r2 for the pile, the pile's
// picture, then the sound.
TEST_F(HouseBlockTest, BombTakesExactlyTheTopFloorWithItsEffectsAndEvent) {
    for (const eng::Size& window : kBattleWindows) {
        for (int index : {0, 1, 2}) {
            SCOPED_TRACE(std::to_string(index) + " at " + std::to_string(int(window.width)));
            startOver(window);
            vlHouseBlock* house = build(index, 4);
            layer->setPosition(eng::Vec2(5, -3));  // shaking
            frame();
            const std::vector<eng::Sprite*> before = house->getFloors();
            const eng::Sprite* ground = before.front();
            const eng::Vec2 p = before.back()->getPosition() + house->getPosition();
            eng::RefPtr<eng::Sprite> roof(before.back());
            EventCounter lost(EventFloorLost);
            const eng::RefPtr<vlBullet> falling = bomb();
            platform().recordingAudio().clearCalls();

            const RandState state = RandState::now();
            const long r1 = eng::Random::next() % 100, r2 = eng::Random::next() % 100,
                       r3 = eng::Random::next() % 5, r4 = eng::Random::next() % 2;
            state.restore();
            house->intersectWithObject(falling.get());

            // One floor, the top one, is gone; the box follows.
            ASSERT_EQ(house->getFloorsCount(), static_cast<int>(before.size()) - 1);
            for (size_t i = 0; i + 1 < before.size(); ++i) EXPECT_EQ(house->getFloors()[i], before[i]);
            EXPECT_EQ(roof->getParent(), nullptr);
            const eng::Size g = ground->getBoundingBox().size;
            EXPECT_FLOAT_EQ(house->getContentSize().width, 0.9f * g.width);
            EXPECT_FLOAT_EQ(house->getContentSize().height, 0.8f * g.height * (before.size() - 1));
            EXPECT_EQ(lost.count, 1);

            // Smoke, then three kinds of debris, where the top floor stood in the houses layer.
            const std::vector<eng::ParticleSystem*> effects = sceneEffects();
            ASSERT_EQ(effects.size(), 4u);
            EXPECT_TRUE(isEffect(effects[0], "smokeHouseBang.plist"));
            EXPECT_EQ(effects[0]->getLocalZOrder(), 80);
            const char* pieces[] = {"thrash01.png", "thrash02.png", "thrash03.png"};
            for (int i = 0; i < 3; ++i) {
                EXPECT_TRUE(isEffect(effects[i + 1], "thrash.plist"));
                EXPECT_EQ(effects[i + 1]->getLocalZOrder(), 81);
                EXPECT_EQ(effects[i + 1]->getTexture(), eng::TextureCache::instance().addImage(pieces[i]));
            }
            for (eng::ParticleSystem* effect : effects) {
                EXPECT_EQ(effect->getPosition(), p);
                EXPECT_TRUE(effect->isAutoRemoveOnFinish());
            }

            // The pile, on the ground in front of the house, lower ones drawn in front.
            const std::vector<vlTrash*> made = piles();
            ASSERT_EQ(made.size(), 1u);
            EXPECT_EQ(made[0]->getParent(), scene.get());
            EXPECT_EQ(made[0]->getLocalZOrder(), static_cast<int>(39 - 9 * r1 / 100.0f));
            ASSERT_EQ(made[0]->getChildrenCount(), 1u);
            auto* pile = dynamic_cast<eng::Sprite*>(made[0]->getChildren()[0]);
            ASSERT_NE(pile, nullptr);
            EXPECT_EQ(imageOf(pile), "pile0" + std::to_string(r3 + 1) + ".png");
            const float hb = g.height, wc = ground->getContentSize().width;
            EXPECT_NEAR(pile->getPositionX(), 5 + house->getPositionX() + wc * (r2 * 0.6f / 100 - 0.3f),
                        1e-3);
            EXPECT_NEAR(pile->getPositionY(), -3 + house->getPositionY() + hb * 0.3f * r1 / 100, 1e-3);

            const auto plays = audioCalls(Kind::Play);
            ASSERT_EQ(plays.size(), 1u);
            EXPECT_EQ(fileName(plays[0].path), "house_explosion_0" + std::to_string(r4 + 1) + ".mp3");
            EXPECT_FALSE(plays[0].loop);
        }
    }
}

TEST_F(HouseBlockTest, PileIsDrawnFrom39DownTo30) {
    vlHouseBlock* house = build(1, 6);
    std::vector<int> orders;
    for (long wanted : {0L, 99L, 50L}) {
        const eng::RefPtr<vlBullet> falling = bomb();
        // Burn draws until the next one is the wanted r1.
        for (;;) {
            const RandState state = RandState::now();
            const long r1 = eng::Random::next() % 100;
            state.restore();
            if (r1 == wanted) break;
            eng::Random::next();
        }
        const size_t before = piles().size();
        house->intersectWithObject(falling.get());
        ASSERT_EQ(piles().size(), before + 1);
        orders.push_back(piles().back()->getLocalZOrder());
    }
    EXPECT_EQ(orders, (std::vector<int>{39, 30, 34}));
}

// The last floor goes like the others: the event is sent, and the house is out of contacts.
TEST_F(HouseBlockTest, EveryFloorLostIsReportedDownToTheLast) {
    vlHouseBlock* house = build(0, 3);
    EventCounter lost(EventFloorLost);
    house->intersectWithObject(bomb().get());
    house->intersectWithObject(bomb().get());
    EXPECT_EQ(lost.count, 2);
    EXPECT_EQ(house->getFloorsCount(), 0);
    EXPECT_EQ(house->getContentSize(), eng::Size());
    house->intersectWithObject(bomb().get());
    EXPECT_EQ(lost.count, 2) << "nothing left to lose";
    EXPECT_EQ(piles().size(), 2u);
}

TEST_F(HouseBlockTest, OnlyALiveDamageableBombHurtsAHouse) {
    struct Case {
        const char* what;
        std::function<eng::RefPtr<vlGameObject>()> make;
    };
    const Case cases[] = {
        {"a bomb the reset made harmless",
         [] {
             eng::RefPtr<vlBullet> b = vlBullet::create(eng::Vec2(), eng::Vec2());
             b->setDamageable(false);
             return eng::RefPtr<vlGameObject>(b.get());
         }},
        {"a bomb shot down",
         [] {
             eng::RefPtr<vlBullet> b = vlBullet::create(eng::Vec2(), eng::Vec2());
             b->destroyBullet();
             return eng::RefPtr<vlGameObject>(b.get());
         }},
        {"a balloon", [] { return eng::RefPtr<vlGameObject>(vlAerostat::create()); }},
        {"an object with the flying tag that is no flying object",
         [] { return eng::RefPtr<vlGameObject>(ProbeObject::create("FlyingType", eng::Rect())); }},
        {"another house", [] { return eng::RefPtr<vlGameObject>(vlHouseBlock::create(0, 3)); }},
    };
    vlHouseBlock* house = build(1, 3);
    EventCounter lost(EventFloorLost);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        house->intersectWithObject(c.make().get());
        EXPECT_EQ(house->getFloorsCount(), 3);
        EXPECT_EQ(lost.count, 0);
        EXPECT_TRUE(sceneEffects().empty());
    }
    house->intersectWithObject(nullptr);
    EXPECT_EQ(house->getFloorsCount(), 3);
}

// Real bombs, through the scene's contact test.
TEST_F(HouseBlockTest, BombsFallingOnAHouseKnockOffAFloorEach) {
    for (const eng::Size& window : kBattleWindows) {
        SCOPED_TRACE(window.width);
        startOver(window);
        vlHouseBlock* house = build(1, 4);
        while (scene->getGameTime() < 0.2f) frame();  // bombs report on their first step
        EventCounter lost(EventFloorLost);

        // One bomb from above: it falls until it meets the house, then both go their ways.
        const eng::Vec2 above(house->getPositionX(), house->getBoundingBox().maxY() + 80);
        vlBullet* first = vlBullet::create(above, eng::Vec2(0, -100));
        eng::RefPtr<vlBullet> keep(first);
        scene->addGameObject(first, 100);
        while (lost.count == 0 && scene->getGameTime() < 5) frame();
        EXPECT_EQ(lost.count, 1);
        EXPECT_TRUE(first->isDestroyed()) << "the bomb went on the house";
        EXPECT_EQ(house->getFloorsCount(), 3);

        // Two bombs meeting it in the same frame take a floor each.
        const eng::Vec2 inside(house->getPositionX(),
                               house->getBoundingBox().minY() + house->getBoundingBox().size.height * 0.5f);
        for (int i = 0; i < 2; ++i) scene->addGameObject(vlBullet::create(inside, eng::Vec2()), 100);
        frame();  // admitted
        lost.count = 0;
        frame();  // both step, report and meet the house
        EXPECT_EQ(lost.count, 2);
        EXPECT_EQ(house->getFloorsCount(), 1);
        EXPECT_EQ(piles().size(), 3u);
    }
}

TEST_F(HouseBlockTest, AddFlorPutsALostFloorBackOnlyOnADamagedHouse) {
    for (const eng::Size& window : kBattleWindows) {
        for (int index : {0, 1, 2}) {
            SCOPED_TRACE(std::to_string(index) + " at " + std::to_string(int(window.width)));
            startOver(window);
            vlHouseBlock* house = build(index, 4);
            const std::vector<std::string> whole = imagesOf(house);
            std::vector<eng::Vec2> places;
            for (const eng::Sprite* floor : house->getFloors()) places.push_back(floor->getPosition());
            const eng::Size box = house->getContentSize();

            EXPECT_FALSE(house->addFlor()) << "whole";
            EXPECT_EQ(imagesOf(house), whole);
            EXPECT_EQ(house->getContentSize(), box);

            house->intersectWithObject(bomb().get());
            house->intersectWithObject(bomb().get());
            ASSERT_TRUE(house->addFlor());
            ASSERT_TRUE(house->addFlor());
            EXPECT_EQ(imagesOf(house), whole) << "the same floors, the roof on top again";
            for (size_t i = 0; i < places.size(); ++i) {
                EXPECT_EQ(house->getFloors()[i]->getPosition(), places[i]) << i;
                EXPECT_EQ(house->getFloors()[i]->getLocalZOrder(), static_cast<int>(i));
            }
            // After the bonus the box takes 0.75 of the ground floor's height per floor.
            const eng::Size g = house->getFloors()[0]->getBoundingBox().size;
            EXPECT_FLOAT_EQ(house->getContentSize().width, box.width);
            EXPECT_FLOAT_EQ(house->getContentSize().height, 0.75f * g.height * whole.size());
            EXPECT_FALSE(house->addFlor()) << "whole again";
        }
    }
}

// A bought house level: one more floor under the roof, the roof rising over 0.4 s and the new
// floor fading in over 0.2 s; the box grows too, as tall as a house built at the new size.
TEST_F(HouseBlockTest, ChangeHeightAddsAFloorUnderTheRoof) {
    struct Case {
        int index, from, to;
        std::vector<std::string> images;
    };
    const Case cases[] = {
        {0, 3, 4, {"level11.png", "level12.png", "level14.png"}},
        {1, 3, 4, {"level01.png", "level02.png", "level03.png", "level05.png"}},
        {2, 4, 5, {"level11.png", "level12.png", "level13.png", "level14.png"}},
        {1, 4, 5, {"level01.png", "level02.png", "level03.png", "level04.png", "level05.png"}},
        {0, 2, 3, {"level11.png", "level14.png"}},
    };
    for (const eng::Size& window : kBattleWindows) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.index) + ", " + std::to_string(c.from) + " to " +
                         std::to_string(c.to) + " at " + std::to_string(int(window.width)));
            startOver(window);
            vlHouseBlock* house = build(c.index, c.from);
            frame();
            eng::Sprite* roof = house->getFloors().back();
            const eng::Vec2 roofAt = roof->getPosition();
            const int oldTop = house->getFloorsCount() - 1;

            house->changeHeight(c.to);
            ASSERT_EQ(imagesOf(house), c.images);
            EXPECT_EQ(house->getMaxFloors(), static_cast<float>(c.images.size()));
            EXPECT_EQ(house->getFloors().back(), roof);
            EXPECT_EQ(roof->getLocalZOrder(), static_cast<int>(c.images.size())) << "the new size";
            eng::Sprite* added = house->getFloors()[static_cast<size_t>(oldTop)];
            EXPECT_EQ(added->getLocalZOrder(), oldTop);
            EXPECT_EQ(added->getOpacity(), 0);
            if (oldTop > 0) {
                // An ordinary floor on the one below the roof.
                const eng::Sprite* below = house->getFloors()[static_cast<size_t>(oldTop - 1)];
                const float hp = below->getBoundingBox().size.height;
                const float rise = c.index == 1 ? 0.555f : 0.5f;
                EXPECT_FLOAT_EQ(added->getPositionX(), (c.index == 1 ? -0.03f : 0) * hp);
                EXPECT_FLOAT_EQ(added->getPositionY(), below->getPositionY() + rise * hp);
            }

            // The box of a house built at the new size, at once.
            eng::RefPtr<vlHouseBlock> fresh = vlHouseBlock::create(c.index, c.to);
            EXPECT_EQ(house->getContentSize(), fresh->getContentSize());

            const float lift = (c.index == 1 ? 0.55f : 0.5f) * added->getBoundingBox().size.height;
            frames(6);  // 0.1 s: the floor half faded in, the roof on its way
            EXPECT_GT(added->getOpacity(), 60);
            EXPECT_LT(added->getOpacity(), 200);
            EXPECT_GT(roof->getPositionY(), roofAt.y);
            EXPECT_LT(roof->getPositionY(), roofAt.y + lift);
            frames(24);  // past 0.4 s
            EXPECT_EQ(added->getOpacity(), 255);
            EXPECT_FLOAT_EQ(roof->getPositionX(), roofAt.x);
            EXPECT_NEAR(roof->getPositionY(), roofAt.y + lift, 1e-3);

            const std::vector<std::string> grown = imagesOf(house);
            house->changeHeight(c.to);
            EXPECT_EQ(imagesOf(house), grown) << "the same size again does nothing";
        }
    }
}

// A house short of floors keeps what stands and becomes a floor taller, which the floor
// bonus can then fill; a smaller size is ignored.
TEST_F(HouseBlockTest, ChangeHeightOnAHouseThatIsNotWholeOnlyRaisesItsSize) {
    vlHouseBlock* house = build(1, 4);
    house->intersectWithObject(bomb().get());
    house->intersectWithObject(bomb().get());
    const std::vector<std::string> standing = imagesOf(house);
    const eng::Size box = house->getContentSize();
    house->changeHeight(5);
    EXPECT_EQ(house->getMaxFloors(), 5);
    EXPECT_EQ(imagesOf(house), standing);
    EXPECT_EQ(house->getContentSize(), box);
    while (house->addFlor()) {
    }
    EXPECT_EQ(imagesOf(house), (std::vector<std::string>{"level01.png", "level02.png", "level03.png",
                                                         "level04.png", "level05.png"}));

    house->changeHeight(3);
    EXPECT_EQ(house->getMaxFloors(), 5) << "never smaller";
    EXPECT_EQ(house->getFloorsCount(), 5);

    // Every floor gone, then grown: nothing to read, nothing added.
    for (int i = 0; i < 5; ++i) house->intersectWithObject(bomb().get());
    house->changeHeight(6);
    EXPECT_EQ(house->getMaxFloors(), 6);
    EXPECT_EQ(house->getFloorsCount(), 0);
    EXPECT_EQ(house->getContentSize(), eng::Size());
}

TEST_F(HouseBlockTest, PileFadesInAndGoesAtTheReset) {
    for (const eng::Size& window : kBattleWindows) {
        SCOPED_TRACE(window.width);
        useWindow(window);
        eng::RefPtr<vlTrash> kept;
        {
            vlTrash* pile = vlTrash::create(eng::Vec2(200, 70));
            kept = pile;
            scene->addGameObject(pile, 35);
        }
        EXPECT_EQ(kept->getPosition(), eng::Vec2()) << "the pile object stays at the origin";
        EXPECT_EQ(kept->getContentSize(), eng::Size()) << "rubble meets nothing";
        auto* picture = dynamic_cast<eng::Sprite*>(kept->getChildren().at(0));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getLocalZOrder(), 0);
        EXPECT_EQ(picture->getPosition(), eng::Vec2(200, 70));
        EXPECT_EQ(picture->getAnchorPoint(), eng::Vec2(0.5f, 0));
        EXPECT_FLOAT_EQ(picture->getScaleX(), window.width / 1536);
        EXPECT_EQ(picture->getOpacity(), 0);
        frames(12);
        EXPECT_GT(picture->getOpacity(), 60);
        EXPECT_LT(picture->getOpacity(), 255);
        frames(15);
        EXPECT_EQ(picture->getOpacity(), 255);

        vlEventManager::instance()->sendEvent(EventFloorLost);
        EXPECT_FALSE(kept->isDestroyed()) << "other events are ignored";

        sltest::LogLines log;
        vlEventManager::instance()->sendEvent(EventBattleReset);
        EXPECT_TRUE(kept->isDestroyed());
        EXPECT_EQ(log.count("vlTrash destroy"), 1u);
        EXPECT_EQ(kept->getParent(), scene.get()) << "until the end of the scene step";
        frame();
        EXPECT_EQ(kept->getParent(), nullptr);
        EXPECT_TRUE(piles().empty());
    }
}

TEST_F(HouseBlockTest, EveryPilePictureIsUsed) {
    std::vector<int> seen(6, 0);
    for (int i = 0; i < 60; ++i) {
        eng::RefPtr<vlTrash> pile = vlTrash::create(eng::Vec2());
        const std::string name = imageOf(dynamic_cast<eng::Sprite*>(pile->getChildren().at(0)));
        ASSERT_EQ(name.size(), 10u) << name;
        ASSERT_EQ(name.substr(0, 5), "pile0");
        const int number = name[5] - '0';
        ASSERT_GE(number, 1);
        ASSERT_LE(number, 5);
        ++seen[static_cast<size_t>(number)];
    }
    for (int number = 1; number <= 5; ++number) EXPECT_GT(seen[static_cast<size_t>(number)], 0) << number;
}

}  // namespace

// A new pile comes up from nothing over exactly 0.4 s (the test above allows any fade that
// ends within 27 frames): half-way at 0.2 s, whole at 0.4 s, and it stays whole.
TEST_F(HouseBlockTest, APileFadesInOverFourTenthsOfASecond) {
    vlTrash* made = vlTrash::create(eng::Vec2(300, 60));
    scene->addGameObject(made, 35);
    auto* picture = dynamic_cast<eng::Sprite*>(made->getChildren()[0]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getOpacity(), 0);
    // The first frame starts the fade; each later one is 1/60 s of it.
    frames(1 + 12);  // 0.2 s
    EXPECT_NEAR(picture->getOpacity(), 127.5, 2);
    frames(11);  // 1/60 s short of 0.4 s
    EXPECT_NEAR(picture->getOpacity(), 255 * 23 / 24.0, 2);
    frames(1);
    EXPECT_EQ(picture->getOpacity(), 255);
    frames(30);
    EXPECT_EQ(picture->getOpacity(), 255);
}
