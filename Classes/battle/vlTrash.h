// vlTrash.h — a pile of rubble left on the ground by a lost floor.
//
// One of five pile pictures fades in where the floor came down; every pile goes when the
// battle is reset.
// Depends on framework/vlGameObject.h; eng actions and vlScreenScale in the .cpp.
#pragma once

#include "framework/vlGameObject.h"

/// A rubble pile.
class vlTrash : public vlGameObject {
public:
    /// A pile whose picture stands (bottom centre) at `p` in the scene; autoreleased. The pile
    /// object itself stays at the scene's origin.
    static vlTrash* create(eng::Vec2 p);

    using vlGameObject::init;
    /// The picture, faded in over 0.4 s, and the reset subscription.
    bool init(eng::Vec2 p);
    /// A battle reset removes the pile; never takes an event.
    bool handleEvent(vlEvent* event) override;
    /// It ignores contacts.
    ContactFilter contactFilter() const override { return kIgnoresContacts; }

    static constexpr float kFadeInSeconds = 0.4f;

protected:
    vlTrash() = default;
};
