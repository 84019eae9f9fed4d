// vlGameObject.h — the base of everything that lives in a battle.
//
// A game object is an engine node (it draws through its children) and an event listener. It
// knows the game scene it belongs to, carries a type tag by which other objects recognise its
// kind, and has a bounding box for contact tests. The scene steps it through update(dt), not
// the engine, and removes it only at the end of a step after destroy() (removal is deferred);
// an object taken out of the tree some other way leaves the scene's lists when it is deleted.
// Depends on eng/Node.h, eng/Value.h (descriptions) and framework/vlEventListener.h.
#pragma once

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
    /// Called after every change of position; nothing in the base.
    virtual void recalcZ();
    /// Joins `scene` as its child with drawing order `z`.
    virtual void addToScene(vlGameScene* scene, int z);
    /// Joins `parent`'s scene, drawn as `parent`'s child with drawing order `z`.
    virtual void addToGameObject(vlGameObject* parent, int z);
    /// Contact with `other` found by the scene; nothing in the base.
    virtual void intersectWithObject(vlGameObject* other);
    /// Whether a contact with `other` may make intersectWithObject do anything; true in the
    /// base, which cannot know. The scene works out no boxes for a pair where neither may.
    virtual bool reactsToContactWith(vlGameObject* other) const;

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
    void setType(const std::string& tag) { type = tag; }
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
    /// The box of width sx × content width placed from the world origin; `anchorY` is the
    /// anchor that sets the vertical offset (the node's own, or the picture's for backdrops).
    eng::Rect boxWithAnchorY(float anchorY) const;

    bool destroyed = false;
    vlGameScene* scene = nullptr;  // not owned; the scene unlinks its objects when it goes
    std::string type;
    eng::RefPtr<eng::Dictionary> description;

private:
    friend class vlGameScene;  // unlinks `scene`
};
