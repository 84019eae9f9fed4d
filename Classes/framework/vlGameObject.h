// vlGameObject.h — the base of everything that lives in a battle.
//
// A game object is an engine node (it draws through its children) and an event listener. It
// knows the game scene it belongs to, carries a type tag by which other objects recognise its
// kind, and has a bounding box for contact tests. The scene steps it through update(dt), not
// the engine, and removes it only at the end of a step after destroy() (removal is deferred);
// an object taken out of the tree some other way leaves the scene's lists when it is deleted.
// Depends on eng/Node.h, eng/Value.h (descriptions) and framework/vlEventListener.h.
#pragma once

#include <cstdint>
#include <string>

#include "eng/Node.h"
#include "eng/Ref.h"
#include "eng/Value.h"
#include "framework/vlEventListener.h"
#include "framework/vlSceneTime.h"

class vlGameScene;

/// A node that the game scene steps and contact-tests.
class vlGameObject : public eng::Node, public vlEventListener {
public:
    /// A new object of the registered class named by the description's "type", initialised
    /// from the description; null (logged) when the type is unknown or initialisation fails.
    static vlGameObject* create(eng::Dictionary* description);
    ~vlGameObject() override;

    using eng::Node::init;
    /// Initialisation from a description: keeps it and subscribes to its "events" (priority 0).
    /// Null counts as an empty description.
    virtual bool init(eng::Dictionary* description);
    /// The type tag (a reference: the battle compares it for every object in every frame).
    virtual const std::string& getType() const;
    /// The type tag as a number, the same for equal tags: what hot paths compare instead of
    /// the text (a length and a memory compare each time).
    int getTypeId() const { return typeId; }
    /// The number of the tag `tag` (0 for the empty tag), the same for the whole process.
    static int typeIdOf(const std::string& tag);
    /// Called after every change of position; nothing in the base.
    virtual void recalcZ();
    /// Joins `scene` as its child with drawing order `z`.
    virtual void addToScene(vlGameScene* scene, int z);
    /// Joins `parent`'s scene, drawn as `parent`'s child with drawing order `z`.
    virtual void addToGameObject(vlGameObject* parent, int z);
    /// Contact with `other` found by the scene; nothing in the base.
    virtual void intersectWithObject(vlGameObject* other);
    /// Whether a contact with `other` may make intersectWithObject do anything; in the base,
    /// whether the filter's reactsTo has a bit of `other`'s kinds. The scene works out no
    /// boxes for a pair where neither may.
    virtual bool reactsToContactWith(vlGameObject* other) const;

    /// Kinds of object in contacts, as bits: the game names its own above kOtherKind.
    using ContactKinds = std::uint32_t;
    /// Nothing in particular; and every kind.
    static constexpr ContactKinds kOtherKind = 1, kEveryKind = ~ContactKinds(0);
    /// What an object is to contacts and what it may react to, so that the scene leaves out
    /// of a contact test every object that can take no part in it. reactsToContactWith(x)
    /// must be false unless x's `is` shares a bit with this object's `reactsTo`.
    struct ContactFilter {
        ContactKinds is = kEveryKind;
        ContactKinds reactsTo = kEveryKind;
    };
    /// An object that reacts to no contact and is nothing in particular.
    static constexpr ContactFilter kIgnoresContacts{kOtherKind, 0};
    /// Fixed once the object joins a scene; every kind for both in the base, which cannot know.
    virtual ContactFilter contactFilter() const;

    /// The per-frame step, called by the scene; nothing in the base.
    void update(float dt) override;
    using eng::Node::setPosition;
    /// Moves the node, then recalcZ().
    void setPosition(const eng::Vec2& position) override;

    /// Asks the scene to remove this object at the end of its next step.
    void destroy() { destroyed = true; }
    bool isDestroyed() const { return destroyed; }
    /// The scene this object was added to; null before that, and once the scene swept it or
    /// is gone.
    vlGameScene* getGameScene() const { return scene; }
    void setType(const std::string& tag);
    /// The description kept by init, or null.
    eng::Dictionary* getDescription() const { return description.get(); }

    /// The contact box in world coordinates (anchor x measured from the content's middle).
    eng::Rect getBoundingBox() const override;
    /// The same as getBoundingBox().
    eng::Rect boundingBox() const { return getBoundingBox(); }

protected:
    vlGameObject() = default;
    /// The product of the x and y scales of this node and every ancestor.
    eng::Vec2 worldScale() const;
    /// Every change of position, anchor, rotation, scale or content size: the scene's contact
    /// index files the box again.
    void transformDirty() override;
    /// The box of width sx × content width placed from the world origin; `anchorY` is the
    /// anchor that sets the vertical offset (the node's own, or the picture's for backdrops).
    eng::Rect boxWithAnchorY(float anchorY) const;

    bool destroyed = false;
    vlGameScene* scene = nullptr;  // not owned; the scene unlinks its objects when it goes
    eng::RefPtr<eng::Dictionary> description;

private:
    friend class vlGameScene;     // unlinks `scene`, numbers the arrivals
    friend class vlContactIndex;  // its place in the scene's contact index

    std::string type;
    int typeId = 0;
    unsigned long long arrival = 0;    // its place in the order the scene admitted its objects
    int contactSlot = -1;              // in the scene's contact index; -1: not in it
    bool holdsContactMembers = false;  // indexed objects are drawn under it
};
