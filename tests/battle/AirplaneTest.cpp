// Enemy aircraft: each kind's set-up, the crossing with its altitude, wave and exit, the
// bombers' bombs (first pause, later pauses, the two-bomb cap, none after a reset or once
// shot down), the fighter's picture and sound, the fall and the crash, and the dive bomber's
// plunge, pull-out, bomb, swell and fade. At 768 × 1024 and at 640 × 960.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "BattleTestKit.h"
#include "battle/vlAircraftKind.h"
#include "battle/vlAirplane.h"
#include "battle/vlBattleEvent.h"
#include "battle/vlBigBomber.h"
#include "battle/vlBomber.h"
#include "battle/vlBullet.h"
#include "battle/vlDivingBomber.h"
#include "battle/vlFighter.h"
#include "eng/Audio.h"
#include "eng/Random.h"
#include "eng/Ref.h"
#include "eng/ShaderProgram.h"
#include "eng/Sprite.h"
#include "eng/Texture.h"
#include "framework/vlEventManager.h"

namespace {

using battlekit::BattleTest;
using battlekit::imageOf;
using battlekit::kBattleWindows;
using Kind = eng::RecordedAudioCall::Kind;
using sltest::RandState;

// What each crossing aircraft is made of.
struct Crossing {
    FlyingType type;
    const char* texture;
    float health;
    int score;
    float speedShare;  // vx / W
    double lowest, span;
    bool mirrorWhenFromLeft;
    const char* sound;  // played at set-up, or null
    bool loop;
    float firstPause, firstPauseSpan;  // first bomb pause = firstPause + r × span / 100
    float fall;
    const char* crash;
};
const Crossing kCrossings[] = {
    {FlyingBigBomber, "big_bomber.png", 375, 3, 1.0f / 11, 0.9, 0.05, true, "bigbomber_flight.mp3", true, 5,
     1, 250, "bomber_crash.mp3"},
    {FlyingBomber, "bomber.png", 550.0f / 3, 2, 0.125f, 0.75, 0.15, true, "bomber_flight.mp3", false, 3, 2,
     250, "bomber_crash.mp3"},
    {FlyingFighter, "fighter01.png", 800.0f / 7, 1, 0.25f, 0.45, 0.4, false, nullptr, false, 0, 0, 200,
     "fighter_crash.mp3"},
};

bool isBomber(FlyingType type) { return type == FlyingBigBomber || type == FlyingBomber; }

// " from the left at 768" and the like, for the traces.
std::string where(bool fromLeft, const eng::Size& window) {
    return (fromLeft ? " from the left at " : " from the right at ") + std::to_string(int(window.width));
}

// Records where each EventEnemyDown says the aircraft came down.
class CrashRecorder : public vlEventListener {
public:
    CrashRecorder() { listenEventType(EventEnemyDown); }
    bool handleEvent(vlEvent* event) override {
        if (auto* down = dynamic_cast<vlEventEnemyDown*>(event)) at.emplace_back(down->x, down->y);
        return false;
    }
    std::vector<eng::Vec2> at;
};

class AirplaneTest : public BattleTest {
protected:
    // Burns draws until the next `n` draws satisfy `wanted`, and returns them (the state is
    // left so that the code under test makes exactly those draws).
    static std::vector<long> drawsWhere(int n, const std::function<bool(const std::vector<long>&)>& wanted) {
        for (;;) {
            const RandState state = RandState::now();
            std::vector<long> draws;
            for (int i = 0; i < n; ++i) draws.push_back(eng::Random::next());
            state.restore();
            if (wanted(draws)) return draws;
            eng::Random::next();
        }
    }
    // An aircraft of `type` entering from the left (or the right), added as the battle adds
    // it; `draws` gets the draws of its set-up. A fighter is one that will be heard. The audio
    // calls recorded from then on are its own.
    vlAirplane* launch(FlyingType type, bool fromLeft, std::vector<long>* draws = nullptr) {
        std::vector<long> made = drawsWhere(4, [&](const std::vector<long>& d) {
            return (d[0] % 100 > 50) == fromLeft && (type != FlyingFighter || d[2] % 100 > 50);
        });
        if (draws) *draws = made;
        platform().recordingAudio().clearCalls();
        vlAirplane* plane = vlAirplane::create(type);
        scene->addGameObject(plane, 100);
        frame();  // admitted
        return plane;
    }
    size_t plays(const std::string& name) {
        size_t n = 0;
        for (const auto& call : audioCalls(Kind::Play)) n += fileName(call.path) == name;
        return n;
    }
    // Bombs dropped so far: each one plays its falling sound at set-up.
    size_t bombsDropped() { return plays("bomb_flight_01.mp3") + plays("bomb_flight_02.mp3"); }
    // The bomb admitted last.
    vlBullet* lastBomb() {
        vlBullet* last = nullptr;
        for (vlGameObject* object : scene->getObjects())
            if (auto* bomb = dynamic_cast<vlBullet*>(object)) last = bomb;
        return last;
    }
    // The device handle of the last effect named `name`, -1 when none played.
    int handleOf(const std::string& name) {
        int handle = -1;
        for (const auto& call : audioCalls(Kind::Play))
            if (fileName(call.path) == name) handle = call.handle;
        return handle;
    }
    size_t stops(int handle) {
        size_t n = 0;
        for (const auto& call : audioCalls(Kind::Stop)) n += call.handle == handle;
        return n;
    }
};

TEST_F(AirplaneTest, FactoryMakesEachKindOfAircraft) {
    EXPECT_NE(dynamic_cast<vlBigBomber*>(vlAirplane::create(FlyingBigBomber)), nullptr);
    EXPECT_NE(dynamic_cast<vlBomber*>(vlAirplane::create(FlyingBomber)), nullptr);
    EXPECT_NE(dynamic_cast<vlDivingBomber*>(vlAirplane::create(FlyingDivingBomber)), nullptr);
    EXPECT_NE(dynamic_cast<vlFighter*>(vlAirplane::create(FlyingFighter)), nullptr);
    for (int value : {-1, 4, 5, 6, 7, 8, 9})
        EXPECT_EQ(vlAirplane::create(static_cast<FlyingType>(value)), nullptr);
}

// The spawn timers, the bomb-all bonus and the run report walk the kinds' table: it holds the
// four enemy kinds once each in the order of their numbers, and nothing else; each row's
// aircraft is set up with the row's hit points and points, and the names are the report's.
TEST_F(AirplaneTest, TheKindsTableHoldsTheFourEnemyKindsInNumberOrder) {
    const std::vector<vlAircraftKind>& kinds = vlAircraftKind::all();
    ASSERT_EQ(kinds.size(), 4u);
    const char* const names[] = {"bigBomber", "bomber", "divingBomber", "fighter"};
    for (size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kinds[i].type, static_cast<FlyingType>(i));
        EXPECT_EQ(vlAircraftKind::find(kinds[i].type), &kinds[i]);
        EXPECT_STREQ(kinds[i].name, names[i]);
        vlAirplane* plane = vlAirplane::create(kinds[i].type);
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(plane->getFlyingType(), kinds[i].type);
        EXPECT_EQ(plane->getHealth(), kinds[i].health);
        EXPECT_EQ(plane->getScore(), kinds[i].score);
    }
    for (int value : {-1, 4, 5, 6, 7, 8, 9}) EXPECT_EQ(vlAircraftKind::find(static_cast<FlyingType>(value)), nullptr);
}

// Set-up from the draws it makes: the side, the altitude, then the first pause (bombers) or
// whether it will be heard (fighter).
TEST_F(AirplaneTest, CrossingAircraftAreSetUpByTheirTable) {
    for (const eng::Size& window : kBattleWindows) {
        useWindow(window);
        const float k = window.width / 1536, enlarged = window.width == 640 ? 1.2f : 1.0f;
        for (const Crossing& c : kCrossings) {
            for (bool fromLeft : {true, false}) {
                SCOPED_TRACE(std::string(c.texture) + where(fromLeft, window));
                const int live = vlFlying::getCountObjByType(c.type);
                std::vector<long> d;
                vlAirplane* plane = launch(c.type, fromLeft, &d);
                ASSERT_NE(plane, nullptr);
                EXPECT_EQ(vlFlying::getCountObjByType(c.type), live + 1);
                EXPECT_EQ(plane->getType(), "FlyingType");
                EXPECT_EQ(plane->getFlyingType(), c.type);
                EXPECT_EQ(plane->isFromLeft(), fromLeft);
                EXPECT_EQ(plane->getHealth(), c.health);
                EXPECT_EQ(plane->getScore(), c.score);
                EXPECT_TRUE(plane->isDamageable());

                eng::Sprite* picture = plane->getSprite();
                ASSERT_NE(picture, nullptr);
                EXPECT_EQ(imageOf(picture), c.texture);
                const bool mirrored = fromLeft == c.mirrorWhenFromLeft;
                EXPECT_FLOAT_EQ(picture->getScaleX(), (mirrored ? -k : k) * enlarged);
                EXPECT_FLOAT_EQ(picture->getScaleY(), k * enlarged);
                EXPECT_EQ(picture->getColor(), eng::Color3B(0, 0, 0));
                EXPECT_EQ(picture->getShaderProgram(), eng::ProgramCache::instance().getProgram("colorTone"));
                const eng::Size box(picture->getContentSize().width * k,
                                    picture->getContentSize().height * k);
                EXPECT_FLOAT_EQ(plane->getContentSize().width, box.width) << "the box is not enlarged";
                EXPECT_FLOAT_EQ(plane->getContentSize().height, box.height);

                // Where it starts: just beyond its side edge, at its altitude, flying across.
                const float altitude = static_cast<float>(
                    window.height * (c.lowest + static_cast<double>(d[1] % 100) * c.span / 100));
                EXPECT_FLOAT_EQ(plane->getFlightLine().y, altitude);
                EXPECT_FLOAT_EQ(plane->getPositionY(), altitude);
                EXPECT_GE(altitude, window.height * c.lowest - 1e-3);
                EXPECT_LT(altitude, window.height * (c.lowest + c.span));
                const float speed = window.width * c.speedShare;
                EXPECT_FLOAT_EQ(plane->getVelocity().x, fromLeft ? speed : -speed);
                EXPECT_EQ(plane->getVelocity().y, 0);
                // Admitted to the scene, not stepped yet.
                const float startX = fromLeft ? -box.width / 2 : window.width + box.width / 2;
                EXPECT_FLOAT_EQ(plane->getPositionX(), startX);
                EXPECT_FLOAT_EQ(plane->getFlightLine().x, startX);
                EXPECT_EQ(plane->getLifeTime(), 0);

                if (isBomber(c.type)) {
                    EXPECT_FLOAT_EQ(plane->getBombInterval(),
                                    c.firstPause + (d[2] % 100) * c.firstPauseSpan / 100);
                    EXPECT_EQ(plane->getLastBombTime(), 0);
                    ASSERT_EQ(audioCalls(Kind::Play).size(), 1u);
                    EXPECT_EQ(fileName(audioCalls(Kind::Play)[0].path), c.sound);
                    EXPECT_EQ(audioCalls(Kind::Play)[0].loop, c.loop);
                    EXPECT_NE(plane->getSoundId(), eng::Audio::noEffectId());
                } else {
                    EXPECT_TRUE(plane->getPlaysFlightSound()) << "chosen so by the draw";
                    EXPECT_EQ(plane->getSoundId(), eng::Audio::noEffectId());
                    EXPECT_TRUE(audioCalls(Kind::Play).empty()) << "heard only from a fifth of the way";
                }
                plane->destroy();
                frame();
            }
        }
    }
}

// Flying level across (the fighter in its wave), and gone past the far edge without a word;
// the bombers' engines fall silent as they leave.
TEST_F(AirplaneTest, CrossingAircraftFlyAcrossAndLeavePastTheFarEdge) {
    for (const eng::Size& window : kBattleWindows) {
        for (const Crossing& c : kCrossings) {
            for (bool fromLeft : {true, false}) {
                SCOPED_TRACE(std::string(c.texture) + where(fromLeft, window));
                useWindow(window);
                CrashRecorder crashes;
                vlAirplane* plane = launch(c.type, fromLeft);
                eng::RefPtr<vlAirplane> keep(plane);
                const int engine = c.sound ? handleOf(c.sound) : -1;
                const unsigned engineId = plane->getSoundId();
                const float altitude = plane->getFlightLine().y, h = plane->getContentSize().height;
                const float halfWidth = plane->getContentSize().width / 2;
                int banking = 0;
                while (!plane->isDestroyed() && scene->getGameTime() < 30) {
                    const float x = plane->getPositionX();
                    EXPECT_FALSE(fromLeft ? x > window.width + halfWidth : x < -halfWidth)
                        << "still there past the edge";
                    frame();
                    ASSERT_NEAR(plane->getPositionX(), x + plane->getVelocity().x * kFrameDt, 1e-3);
                    const float wave = c.type == FlyingFighter ? std::sin(plane->getLifeTime()) : 0.0f;
                    ASSERT_NEAR(plane->getPositionY(), altitude + wave * h, 1e-3);
                    if (c.type == FlyingFighter) {
                        const bool banks = std::fabs(wave) > 0.9f;
                        ASSERT_EQ(imageOf(plane->getSprite()), banks ? "fighter02.png" : "fighter01.png");
                        banking += banks;
                    }
                }
                ASSERT_TRUE(plane->isDestroyed()) << "never left";
                const float x = plane->getPositionX();
                EXPECT_TRUE(fromLeft ? x > window.width + halfWidth : x < -halfWidth);
                EXPECT_TRUE(crashes.at.empty()) << "leaving alive sends nothing";
                if (c.type == FlyingFighter) {
                    EXPECT_GT(banking, 0) << "it banks at the crests of its wave";
                    EXPECT_TRUE(audioCalls(Kind::Stop).empty()) << "its one-shot sound is left alone";
                } else {
                    EXPECT_EQ(stops(engine), 1u) << "the engines stop at the exit";
                    EXPECT_EQ(plane->getSoundId(), eng::Audio::noEffectId());
                    EXPECT_FALSE(eng::Audio::instance().isEffectPlaying(engineId));
                }
            }
        }
    }
}

// The first bomb once the first pause is over, then one per pause: the same pause for the
// bomber, a fresh 2.5 to 5 s for the heavy bomber. Each bomb leaves from the aircraft with its
// speed across, drawn with the aircraft.
TEST_F(AirplaneTest, BombersDropBombsOnTheirSchedule) {
    for (const eng::Size& window : kBattleWindows) {
        for (FlyingType type : {FlyingBigBomber, FlyingBomber}) {
            SCOPED_TRACE(std::to_string(type) + " at " + std::to_string(int(window.width)));
            useWindow(window);
            vlAirplane* plane = launch(type, true);
            eng::RefPtr<vlAirplane> keep(plane);
            // Slowed down so that it stays long enough for three bombs.
            plane->setVelocity(eng::Vec2(plane->getVelocity().x * 0.2f, 0));
            std::vector<float> dropAt, pauses{plane->getBombInterval()};
            float due = plane->getBombInterval();
            while (!plane->isDestroyed() && dropAt.size() < 3) {
                const size_t before = bombsDropped();
                const float life = plane->getLifeTime();
                frame();
                if (bombsDropped() == before) {
                    EXPECT_LE(plane->getLifeTime(), due + 1e-5f) << "no bomb while the pause lasts";
                    continue;
                }
                ASSERT_EQ(bombsDropped(), before + 1);
                EXPECT_GT(plane->getLifeTime(), due);
                EXPECT_LE(life, due + 1e-5f) << "the first frame the pause is over";
                dropAt.push_back(plane->getLifeTime());
                EXPECT_FLOAT_EQ(plane->getLastBombTime(), plane->getLifeTime());
                vlBullet* bomb = lastBomb();
                ASSERT_NE(bomb, nullptr);
                EXPECT_EQ(bomb->getLocalZOrder(), plane->getLocalZOrder());
                EXPECT_FLOAT_EQ(bomb->getVelocity().x, plane->getVelocity().x);
                EXPECT_NEAR(bomb->getPositionY(), plane->getPositionY(), 1e-3) << "not stepped yet";
                EXPECT_FLOAT_EQ(bomb->getPositionX(), plane->getPositionX());
                pauses.push_back(plane->getBombInterval());
                due = plane->getLifeTime() + plane->getBombInterval();
                bomb->destroy();  // taken off at once: the two-bomb cap is not at play here
            }
            ASSERT_EQ(dropAt.size(), 3u);
            if (type == FlyingBomber) {
                EXPECT_EQ(pauses[1], pauses[0]);
                EXPECT_EQ(pauses[2], pauses[0]);
                EXPECT_GE(pauses[0], 3);
                EXPECT_LT(pauses[0], 5);
            } else {
                EXPECT_GE(pauses[0], 5);
                EXPECT_LT(pauses[0], 6);
                for (size_t i = 1; i < pauses.size(); ++i) {
                    EXPECT_GE(pauses[i], 2.5f);
                    EXPECT_LT(pauses[i], 5);
                }
            }
        }
    }
}

// The heavy bomber's later pauses: at each drop it draws first (2.5 + r × 2.5 / 100 s), then
// the bomb draws its sound. The frame's first draw pins the pause, over the whole range of r.
TEST_F(AirplaneTest, HeavyBomberDrawsEachLaterPauseAtTheDrop) {
    vlAirplane* plane = launch(FlyingBigBomber, true);
    eng::RefPtr<vlAirplane> keep(plane);
    plane->setVelocity(eng::Vec2(0, 0));  // it stays in the sky for as many bombs as needed
    float lowest = 1e9f, highest = 0;
    for (int drops = 0; drops < 40 && !plane->isDestroyed();) {
        const RandState state = RandState::now();
        const long r = eng::Random::next() % 100;
        state.restore();
        const size_t before = bombsDropped();
        frame();
        if (bombsDropped() == before) continue;
        ++drops;
        SCOPED_TRACE("drop " + std::to_string(drops) + ", r = " + std::to_string(r));
        EXPECT_FLOAT_EQ(plane->getBombInterval(), 2.5f + static_cast<float>(r) * 2.5f / 100);
        lowest = std::min(lowest, plane->getBombInterval());
        highest = std::max(highest, plane->getBombInterval());
        lastBomb()->destroy();
    }
    EXPECT_LT(lowest, 2.7f);
    EXPECT_GT(highest, 4.7f);
}

// The fire tints every kind of aircraft yellowish, (122, 122, 90) × how centrally it is hit,
// in the frame after the hit; out of the circle the tint is gone again.
TEST_F(AirplaneTest, AircraftAreTintedByHowCentrallyTheCircleHitsThem) {
    for (FlyingType type : {FlyingBigBomber, FlyingBomber, FlyingDivingBomber, FlyingFighter}) {
        SCOPED_TRACE(type);
        vlAirplane* plane = launch(type, true);
        eng::RefPtr<vlAirplane> keep(plane);
        frame();
        for (float off : {0.0f, 25.0f, 60.0f}) {
            // A weak fire, so that the aircraft lives on through the hits.
            ASSERT_TRUE(plane->damage(vlCircle{plane->getPosition() + eng::Vec2(off, 0), 100}, 1e-3f, kFrameDt));
            const float f = plane->getHitFactor();
            EXPECT_GT(f, 0);
            frame();
            EXPECT_EQ(plane->getSprite()->getColor(),
                      eng::Color3B(static_cast<uint8_t>(f * 122), static_cast<uint8_t>(f * 122),
                                   static_cast<uint8_t>(f * 90)))
                << "off by " << off;
        }
        EXPECT_FALSE(plane->damage(vlCircle{plane->getPosition() + eng::Vec2(5000, 0), 100}, 1e-3f, kFrameDt));
        frame();
        EXPECT_EQ(plane->getSprite()->getColor(), eng::Color3B(0, 0, 0));
    }
}

// With two bombs falling the due bomb waits, and the pause is not restarted: it falls in the
// first frame after one of them is gone.
TEST_F(AirplaneTest, NoBombWhileTwoBombsFall) {
    for (const eng::Size& window : kBattleWindows) {
        SCOPED_TRACE(window.width);
        useWindow(window);
        vlAirplane* plane = launch(FlyingBomber, true);
        std::vector<eng::RefPtr<vlBullet>> falling;
        while (vlFlying::getCountObjByType(FlyingBullet) < 2)
            falling.emplace_back(vlBullet::create(eng::Vec2(), eng::Vec2()));
        platform().recordingAudio().clearCalls();
        while (plane->getLifeTime() < plane->getBombInterval() + 1) frame();
        EXPECT_EQ(bombsDropped(), 0u);
        EXPECT_EQ(plane->getLastBombTime(), 0);

        falling.pop_back();
        eng::AutoreleasePool::instance().drain();
        ASSERT_EQ(vlFlying::getCountObjByType(FlyingBullet), 1);
        frame();
        EXPECT_EQ(bombsDropped(), 1u);
        EXPECT_FLOAT_EQ(plane->getLastBombTime(), plane->getLifeTime());
        falling.clear();
    }
}

// After a reset nothing can be hit and no bomb falls; the dive bomber pulls out empty-handed.
TEST_F(AirplaneTest, HarmlessAircraftDropNothing) {
    for (const eng::Size& window : kBattleWindows) {
        for (FlyingType type : {FlyingBigBomber, FlyingBomber, FlyingDivingBomber}) {
            SCOPED_TRACE(std::to_string(type) + " at " + std::to_string(int(window.width)));
            useWindow(window);
            vlAirplane* plane = launch(type, true);
            eng::RefPtr<vlAirplane> keep(plane);
            plane->setDamageable(false);
            while (!plane->isDestroyed() && scene->getGameTime() < 8) frame();
            EXPECT_EQ(bombsDropped(), 0u);
            if (type == FlyingDivingBomber) {
                EXPECT_TRUE(plane->isDestroyed()) << "it still pulls out and fades";
                EXPECT_EQ(plays("diving_bomber_flight_02.mp3"), 1u);
            }
        }
    }
}

TEST_F(AirplaneTest, FighterIsHeardFromAFifthOfTheWayAcross) {
    for (const eng::Size& window : kBattleWindows) {
        for (bool fromLeft : {true, false}) {
            for (bool heard : {true, false}) {
                SCOPED_TRACE(std::string(fromLeft ? "from the left, " : "from the right, ") +
                             (heard ? "heard" : "silent") + " at " + std::to_string(int(window.width)));
                useWindow(window);
                drawsWhere(3, [&](const std::vector<long>& d) {
                    return (d[0] % 100 > 50) == fromLeft && (d[2] % 100 > 50) == heard;
                });
                platform().recordingAudio().clearCalls();
                vlAirplane* fighter = vlAirplane::create(FlyingFighter);
                eng::RefPtr<vlAirplane> keep(fighter);
                scene->addGameObject(fighter, 100);
                ASSERT_EQ(fighter->getPlaysFlightSound(), heard);
                const float fifth = window.width / 5;
                float startedAt = -1, before = fighter->getPositionX();
                while (!fighter->isDestroyed() && scene->getGameTime() < 10) {
                    const float x = fighter->getPositionX();
                    const size_t played = audioCalls(Kind::Play).size();
                    frame();
                    if (audioCalls(Kind::Play).size() > played) {
                        ASSERT_LT(startedAt, 0) << "once";
                        startedAt = fighter->getPositionX();
                        before = x;
                        const std::string name = fileName(audioCalls(Kind::Play).back().path);
                        EXPECT_TRUE(name == "fighter_flight_01.mp3" || name == "fighter_flight_02.mp3")
                            << name;
                        EXPECT_FALSE(audioCalls(Kind::Play).back().loop);
                        EXPECT_TRUE(eng::Audio::instance().isEffectPlaying(fighter->getSoundId()))
                            << "its id kept";
                    }
                }
                ASSERT_TRUE(fighter->isDestroyed());
                if (!heard) {
                    EXPECT_LT(startedAt, 0) << "never heard";
                } else if (fromLeft) {
                    EXPECT_GT(startedAt, fifth);
                    EXPECT_LE(before, fifth) << "the frame it crosses the line";
                } else {
                    EXPECT_LT(startedAt, fifth) << "near the far side";
                    EXPECT_GE(before, fifth);
                }
            }
        }
    }
}

// Shot down: the engines stop once, it falls ever faster with its nose along its path, and
// below the bottom edge it goes with one EventEnemyDown where it is and one crash sound.
TEST_F(AirplaneTest, ShotDownAircraftFallsAndCrashesOnce) {
    struct Case {
        FlyingType type;
        float fall;
        const char* crash;  // null: none
        bool turns;
    };
    const Case cases[] = {
        {FlyingBigBomber, 250, "bomber_crash.mp3", true},
        {FlyingBomber, 250, "bomber_crash.mp3", true},
        {FlyingFighter, 200, "fighter_crash.mp3", true},
        {FlyingDivingBomber, 250, nullptr, false},
    };
    for (const eng::Size& window : kBattleWindows) {
        for (const Case& c : cases) {
            for (bool fromLeft : {true, false}) {
                SCOPED_TRACE(std::to_string(c.type) + where(fromLeft, window));
                useWindow(window);
                CrashRecorder crashes;
                vlAirplane* plane = launch(c.type, fromLeft);
                eng::RefPtr<vlAirplane> keep(plane);
                frames(40);
                if (c.type == FlyingFighter) {
                    // Shot down with its sound playing.
                    while (plane->getSoundId() == eng::Audio::noEffectId() && !plane->isDestroyed()) frame();
                }
                const unsigned engine = plane->getSoundId();
                // Hit as its bomb pause runs out: the fall comes first, no bomb.
                const float pauseLeft =
                    plane->getBombInterval() - (plane->getLifeTime() - plane->getLastBombTime());
                if (isBomber(c.type) && pauseLeft > 0) {
                    while (plane->getLifeTime() + kFrameDt <= plane->getBombInterval()) frame();
                }
                const size_t bombs = bombsDropped();
                ASSERT_TRUE(plane->damage(vlCircle{plane->getPosition(), 50}, 1e6f, 1)) << "the killing hit";
                ASSERT_LE(plane->getHealth(), 0);

                eng::Vec2 v = plane->getVelocity();
                int frameCount = 0;
                while (!plane->isDestroyed() && scene->getGameTime() < 30) {
                    const eng::Vec2 at = plane->getPosition();
                    frame();
                    ++frameCount;
                    EXPECT_EQ(plane->getSoundId(), eng::Audio::noEffectId()) << "stopped and forgotten";
                    v.y -= c.fall * kFrameDt;
                    ASSERT_NEAR(plane->getVelocity().y, v.y, 1e-2);
                    ASSERT_EQ(plane->getVelocity().x, v.x);
                    ASSERT_NEAR(plane->getPositionX(), at.x + v.x * kFrameDt, 1e-2);
                    ASSERT_NEAR(plane->getPositionY(), at.y + v.y * kFrameDt, 1e-2);
                    if (c.turns) {
                        const float nose = std::asin(-v.y / std::sqrt(v.x * v.x + v.y * v.y)) * 180 / 3.14f;
                        ASSERT_NEAR(plane->getSprite()->getRotation(), v.x > 0 ? nose : -nose, 1e-2);
                    }
                    if (c.type == FlyingFighter) {
                        ASSERT_EQ(imageOf(plane->getSprite()), "fighter02.png")
                            << "as the killing hit left it";
                    }
                    if (!plane->isDestroyed()) {
                        ASSERT_GE(plane->getPositionY(), -plane->getContentSize().height / 2);
                        ASSERT_TRUE(crashes.at.empty());
                    }
                }
                ASSERT_TRUE(plane->isDestroyed());
                EXPECT_GT(frameCount, 10);
                EXPECT_EQ(bombsDropped(), bombs) << "nothing dropped while falling";
                ASSERT_EQ(crashes.at.size(), 1u);
                EXPECT_EQ(crashes.at[0], plane->getPosition());
                EXPECT_LT(plane->getPositionY(), -plane->getContentSize().height / 2);
                EXPECT_FALSE(eng::Audio::instance().isEffectPlaying(engine));
                if (c.crash) {
                    EXPECT_EQ(plays(c.crash), 1u);
                } else {
                    EXPECT_EQ(plays("bomber_crash.mp3") + plays("fighter_crash.mp3"), 0u);
                }
                frame();
                EXPECT_EQ(crashes.at.size(), 1u);
                EXPECT_EQ(plays(c.crash ? c.crash : "bomber_crash.mp3"), c.crash ? 1u : 0u);
            }
        }
    }
}

// The dive from the top edge down to about half the window, the pull-out with its one bomb,
// then the swell and fade out of reach of the gun, never counted as down.
TEST_F(AirplaneTest, DiveBomberPlungesPullsOutWithOneBombAndFades) {
    for (const eng::Size& window : kBattleWindows) {
        SCOPED_TRACE(window.width);
        useWindow(window);
        const float H = window.height, k = window.width / 1536;
        CrashRecorder crashes;
        const int live = vlFlying::getCountObjByType(FlyingDivingBomber);
        std::vector<long> d;
        vlAirplane* plane = launch(FlyingDivingBomber, true, &d);
        eng::RefPtr<vlAirplane> keep(plane);
        auto* diver = dynamic_cast<vlDivingBomber*>(plane);
        ASSERT_NE(diver, nullptr);

        // Set-up.
        EXPECT_FLOAT_EQ(plane->getFlightLine().x, window.width * (0.1f + (d[0] % 100) * 0.8f / 100));
        EXPECT_FLOAT_EQ(plane->getFlightLine().y, H) << "centred on the top edge";
        EXPECT_FLOAT_EQ(plane->getVelocity().y, -H * 0.14f);
        EXPECT_EQ(plane->getVelocity().x, 0);
        EXPECT_EQ(plane->getHealth(), 150);
        EXPECT_EQ(plane->getScore(), 2);
        EXPECT_EQ(imageOf(plane->getSprite()), "diving_bomber01.png");
        EXPECT_FLOAT_EQ(plane->getSprite()->getScaleX(), k * (window.width == 640 ? 1.2f : 1.0f))
            << "not mirrored";
        EXPECT_EQ(plays("diving_bomber_flight_01.mp3"), 1u);
        const int firstSound = handleOf("diving_bomber_flight_01.mp3");
        EXPECT_TRUE(diver->isDiving());
        // The battle moves it over the house it attacks.
        plane->setPosition(eng::Vec2(window.width * 0.5f, plane->getPositionY()));

        // The dive, frame by frame.
        const float vy = plane->getVelocity().y;
        float pulledOutAt = -1;
        while (diver->isDiving() && scene->getGameTime() < 20) {
            const float y = plane->getPositionY();
            float w;
            if (y > H * 0.7f) {
                w = vy - (y - H * 0.7f) / 6;
            } else {
                const float s = static_cast<float>(std::sin((y - H * 0.3) / (H * 0.7) * 3.14 * 0.5));
                w = static_cast<float>(vy * std::pow(s, 0.6));
            }
            frame();
            ASSERT_NEAR(plane->getPositionY(), y + w * kFrameDt, 1e-2);
            ASSERT_FLOAT_EQ(plane->getPositionX(), window.width * 0.5f) << "straight down";
            if (!diver->isDiving()) pulledOutAt = plane->getPositionY();
        }
        ASSERT_GT(pulledOutAt, 0) << "never pulled out";
        // It pulls out where the dive has slowed to 0.6 of its speed: sin(...)^0.6 < 0.6.
        const float pullOutHeight =
            static_cast<float>(0.3 + std::asin(std::pow(0.6, 1 / 0.6)) / (3.14 * 0.5) * 0.7) * H;
        EXPECT_LT(pulledOutAt, pullOutHeight);
        EXPECT_GT(pulledOutAt, pullOutHeight - 0.005f * H) << "within two steps of the dive";
        EXPECT_NEAR(pulledOutAt, H / 2, 0.01f * H) << "about half way down";

        // The pull-out: one bomb straight down, one z-order below; the second sound; out of
        // reach; half size; the second picture, shown whole.
        ASSERT_EQ(bombsDropped(), 1u);
        vlBullet* bomb = lastBomb();
        ASSERT_NE(bomb, nullptr);
        EXPECT_EQ(bomb->getVelocity(), eng::Vec2(0, vy));
        EXPECT_EQ(bomb->getLocalZOrder(), 99);
        EXPECT_EQ(bomb->getPosition(), plane->getPosition());
        EXPECT_EQ(stops(firstSound), 1u);
        EXPECT_EQ(plays("diving_bomber_flight_02.mp3"), 1u);
        EXPECT_FALSE(plane->isDamageable());
        EXPECT_FALSE(plane->damage(vlCircle{plane->getPosition(), 100}, 1e6f, 1));
        EXPECT_EQ(imageOf(plane->getSprite()), "diving_bomber02.png");
        EXPECT_EQ(plane->getSprite()->getContentSize(), plane->getSprite()->getTexture()->getContentSize());
        EXPECT_FLOAT_EQ(plane->getLastBombTime(), plane->getLifeTime());
        EXPECT_LT(plane->getScale(), 0.51f);
        EXPECT_GE(plane->getScale(), 0.5f);

        // Swelling ever faster and fading, gone in about 1.5 s. The n-th frame after the
        // pull-out adds (n dt / 3)³ to the scale.
        const float pulledOutTime = scene->getGameTime();
        float lastScale = plane->getScale(), lastGrowth = 0;
        int lastOpacity = plane->getSprite()->getOpacity();
        for (int n = 1; !plane->isDestroyed() && scene->getGameTime() < pulledOutTime + 3; ++n) {
            frame();
            const float growth = plane->getScale() - lastScale;
            const double swell = std::pow(n * kFrameDt / 3.0, 3);
            EXPECT_NEAR(growth, swell, 1e-6 + 1e-3 * swell) << "frame " << n;  // float sums
            EXPECT_GE(growth, lastGrowth);
            EXPECT_LT(plane->getSprite()->getOpacity(), lastOpacity);
            lastGrowth = growth;
            lastScale = plane->getScale();
            lastOpacity = plane->getSprite()->getOpacity();
        }
        ASSERT_TRUE(plane->isDestroyed());
        EXPECT_LE(plane->getSprite()->getOpacity(), 1);
        EXPECT_GT(scene->getGameTime() - pulledOutTime, 1.3f);
        EXPECT_LT(scene->getGameTime() - pulledOutTime, 1.6f);
        EXPECT_GT(plane->getScale(), 0.6f);
        EXPECT_TRUE(crashes.at.empty()) << "never counted as down";
        EXPECT_EQ(bombsDropped(), 1u) << "one bomb only";
        frame();
        keep.reset();
        eng::AutoreleasePool::instance().drain();
        EXPECT_EQ(vlFlying::getCountObjByType(FlyingDivingBomber), live) << "its place under the cap is free";
    }
}

// Below the height where the dive flattens out (a long frame can carry it there) it has
// stopped falling: it pulls out at once and goes, instead of hanging there for good.
TEST_F(AirplaneTest, DiveBomberBelowTheFlatteningHeightStillPullsOut) {
    for (const eng::Size& window : kBattleWindows) {
        for (float share : {0.3f, 0.25f, 0.1f, 0.0f}) {
            SCOPED_TRACE(std::to_string(share) + " H at " + std::to_string(int(window.width)));
            useWindow(window);
            vlAirplane* plane = launch(FlyingDivingBomber, true);
            eng::RefPtr<vlAirplane> keep(plane);
            auto* diver = dynamic_cast<vlDivingBomber*>(plane);
            plane->setPosition(eng::Vec2(300, window.height * share));
            frame();
            EXPECT_FALSE(diver->isDiving()) << "pulled out";
            EXPECT_FLOAT_EQ(plane->getPositionY(), window.height * share) << "no further down";
            EXPECT_EQ(bombsDropped(), 1u);
            while (!plane->isDestroyed() && scene->getGameTime() < 5) {
                frame();
                ASSERT_TRUE(std::isfinite(plane->getPositionY()));
            }
            EXPECT_TRUE(plane->isDestroyed());
        }
    }
}

}  // namespace
