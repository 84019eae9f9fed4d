// vlHouseBlock.h — one of the three houses the battle defends: a stack of floor pictures.
//
// The middle house uses the "level0" pictures, the side houses the "level1" ones, mirrored for
// the right-hand house; each floor sits on the one below it, the top floor wears the roof
// picture. The house's contact box covers the floors standing. A bomb that reaches it knocks
// off the top floor with smoke, flying debris, a sound and a pile of rubble on the ground, and
// the house reports EventFloorLost every time. Between battles a bought house level adds a
// floor under the roof; the floor bonus puts a lost floor back.
// Depends on framework/vlGameObject.h; vlFlying (bombs), vlTrash, vlSceneEffect and
// vlScreenScale in the .cpp.
#pragma once

#include <vector>

#include "framework/vlGameObject.h"

namespace eng {
class Sprite;
}

/// A house of the town.
class vlHouseBlock : public vlGameObject {
public:
    /// House `index` (0 left, 1 middle, 2 right) built for size `n` (n floors in the middle,
    /// n − 1 at the sides), autoreleased.
    static vlHouseBlock* create(int index, int n);

    using vlGameObject::init;
    /// Builds every floor and sets the box.
    bool init(int index, int n);
    /// Makes floor `i` (0 = ground) on the one below it and adds it to the house.
    void addFlorToStage(int i);
    /// Puts one floor back on top; false (nothing added) when the house is whole.
    bool addFlor();
    /// Grows a whole house to size `n` (as for create) by one floor under the roof, which
    /// moves up while the new floor fades in. Nothing when the size is not larger.
    void changeHeight(int n);
    /// (the house's x in its layer, the top of its box in the world): where a barrage
    /// balloon goes.
    eng::Vec2 getTopPos() const;
    /// A live, damageable bomb knocks off the top floor; anything else is ignored.
    void intersectWithObject(vlGameObject* other) override;
    /// True for a bomb (live or not).
    bool reactsToContactWith(vlGameObject* other) const override;
    /// A house, which meets bombs.
    ContactFilter contactFilter() const override;

    int getHouseIndex() const { return houseIndex; }
    /// Floors of the whole house.
    float getMaxFloors() const { return maxFloors; }
    /// Floors standing.
    int getFloorsCount() const { return static_cast<int>(floors.size()); }
    /// The floor pictures, ground floor first.
    const std::vector<eng::Sprite*>& getFloors() const { return floors; }

    /// The type tag of houses.
    static const char* const kTypeTag;
    /// The number of kTypeTag (vlGameObject::typeIdOf).
    static int typeId();
    /// Drawing orders in the scene of what a lost floor leaves.
    static constexpr int kSmokeZ = 80;
    static constexpr int kDebrisZ = 81;
    /// Rubble piles lower on the ground are drawn in front: 39 down to 30.
    static constexpr int kPileFrontZ = 39;
    static constexpr int kPileBackZ = 30;

protected:
    vlHouseBlock() = default;

private:
    bool isMiddle() const { return houseIndex == 1; }
    bool isRight() const { return houseIndex == 2; }
    /// Box of the floors standing: 0.9 × the ground floor's width, `heightShare` × its height
    /// per floor; none without floors.
    void setBoxForFloors(float heightShare);
    /// The smoke, the three debris effects and the rubble pile of a floor lost at `at`.
    void showFloorLoss(eng::Vec2 at);

    int houseIndex = 0;
    float maxFloors = 0;
    std::vector<eng::Sprite*> floors;  // children; ground floor first
};

/// Whether picture `a` is drawn before picture `b` (by drawing order): the order of floors.
bool spriteSortHeight(const eng::Sprite* a, const eng::Sprite* b);
