// The battle's kinds of event: the numbers the description files' "events" arrays use, apart
// from the framework's own kinds, and the records that carry a payload.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "battle/vlBattleEvent.h"
#include "eng/Ref.h"
#include "eng/Value.h"
#include "framework/vlEventManager.h"
#include "framework/vlGameObject.h"
#include "framework/vlGameObjectFactory.h"

namespace {

// Checks the event numbers from the description side: each number is written as text into a
// description, the factory builds a Hearer from it, every kind in this table is sent, and the
// Hearer must have heard just the kind paired with that number. The table thus supplies both the
// expected pairs and the events to send. Each Hearer must be gone before the next round. A second
// test checks the records' constructors directly.
const std::vector<std::pair<vlEventType, int>>& battleKinds() {
    static const std::vector<std::pair<vlEventType, int>> kinds{
        {EventFloorLost, 1},       {EventBonusDropped, 2},     {EventBonusEnded, 3},
        {EventEnemyDown, 4},       {EventGunFired, 5},         {EventGunUpgraded, 6},
        {EventHouseUpgraded, 7},   {EventSupportUpgraded, 8},  {EventBalloonDestroyed, 9},
        {EventBattleReset, 11},    {EventTutorialClosed, 13},
    };
    return kinds;
}

// Hears what its description lists and keeps the kinds it heard.
struct Hearer : vlGameObject {
    bool handleEvent(vlEvent* event) override {
        heard.push_back(event->type);
        return false;
    }
    // A list rather than a set, so a kind delivered twice fails the comparison too.
    std::vector<vlEventType> heard;
};

TEST(BattleEvent, EachKindIsTheNumberADescriptionNames) {
    // The name must match the "type" set below, and the factory's object is autoreleased, so the
    // test holds it in a RefPtr.
    vlGameObjectFactory::instance().RegisterStrCallBacks(
        "BattleEventHearer", []() -> vlGameObject* { return eng::autoreleased(new Hearer()); });
    std::set<int> numbers;
    for (const auto& [kind, number] : battleKinds()) {
        SCOPED_TRACE(number);
        EXPECT_TRUE(numbers.insert(number).second) << "two kinds share a number";
        EXPECT_NE(kind, EventLightFlash);
        EXPECT_NE(kind, EventAppActive);

        eng::ValueDict d;
        d.set("type", "BattleEventHearer");
        d.set("events", eng::ValueArray{eng::Value(std::to_string(number))});
        eng::RefPtr<eng::Dictionary> description = eng::Dictionary::create(d);
        eng::RefPtr<vlGameObject> object = vlGameObject::create(description.get());
        ASSERT_TRUE(object);
        for (const auto& [other, unused] : battleKinds()) vlEventManager::instance()->sendEvent(other);
        EXPECT_EQ(static_cast<Hearer*>(object.get())->heard, std::vector<vlEventType>{kind});
        // Our reference has to go first, or draining the pool could not free the object.
        object = nullptr;
        eng::AutoreleasePool::instance().drain();  // gone before the next one listens
    }
}

TEST(BattleEvent, RecordsCarryTheirKindAndPayload) {
    // The two coordinates differ, so a constructor that swapped them would be caught.
    const vlEventEnemyDown down(12.5f, -4);
    EXPECT_EQ(down.type, EventEnemyDown);
    EXPECT_FLOAT_EQ(down.x, 12.5f);
    EXPECT_FLOAT_EQ(down.y, -4);
    const vlEventBonusDropped drop(BonusShield, 3, 9);
    EXPECT_EQ(drop.type, EventBonusDropped);
    EXPECT_EQ(drop.bonus, BonusShield);
    EXPECT_FLOAT_EQ(drop.x, 3);
    EXPECT_FLOAT_EQ(drop.y, 9);
}

}  // namespace
