// BattleStepKit.h — the real battle running a battle, for the tests of its frame step and
// its bonuses.
//
// BattleStepTest is a SceneTest for an experienced player (no tutorial) at gun level 0. It
// starts battles, lists the battle's objects of a class (admitted or waiting, not those on
// their way out) and clears the sky of aircraft, bombs and crates other than those a test
// keeps, so that only what a test puts there is hit.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "SceneTestKit.h"
#include "battle/vlFlying.h"
#include "battle/vlGameSceneBly.h"
#include "services/vlSaves.h"

namespace stepkit {

class BattleStepTest : public scenekit::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        vlSaves::setCountSession(10);  // no tutorial
        vlSaves::setGunLevel(0);
    }

    /// The battle built and started, a frame later.
    vlGameSceneBly* startBattle() {
        vlGameSceneBly* scene = build();
        scene->start();
        frame();
        return scene;
    }
    /// Every object of the battle of class T, admitted or waiting, not destroyed.
    template <class T>
    std::vector<T*> all() {
        std::vector<vlGameObject*> objects = battle->getObjects();
        objects.insert(objects.end(), battle->getPendingObjects().begin(), battle->getPendingObjects().end());
        std::vector<T*> out;
        for (vlGameObject* object : objects)
            if (auto* t = dynamic_cast<T*>(object); t && !object->isDestroyed()) out.push_back(t);
        return out;
    }
    std::vector<vlFlying*> flyingOfKind(FlyingType kind) {
        std::vector<vlFlying*> out;
        for (vlFlying* f : all<vlFlying>())
            if (f->getFlyingType() == kind) out.push_back(f);
        return out;
    }
    /// Destroys every aircraft, bomb and crate but those in `keep`.
    void clearSky(std::initializer_list<vlGameObject*> keep = {}) {
        for (vlFlying* f : all<vlFlying>()) {
            const FlyingType kind = f->getFlyingType();
            const bool enemy = kind <= FlyingFighter || kind == FlyingBonusParachute || kind == FlyingBullet;
            if (enemy && std::find(keep.begin(), keep.end(), f) == keep.end()) f->destroy();
        }
    }
};

}  // namespace stepkit
