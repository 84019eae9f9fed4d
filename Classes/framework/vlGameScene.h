// vlGameScene.h — a screen that owns, steps, sweeps and contact-tests game objects.
//
// Each step advances the scene clock, steps the live objects in arrival order, sweeps the
// destroyed ones (detached with clean-up, the others keep their order) and admits the objects
// added meanwhile, so additions and removals never disturb the walk in progress. The arrays
// hold plain pointers: an object lives because it is a child in the node tree, and leaves
// them when it is destroyed, whatever removed it from the tree.
// Depends on ui/vlView.h, framework/vlEventListener.h (framework/vlGameObject.h in the .cpp).
#pragma once

#include <vector>

#include "eng/Types.h"
#include "framework/vlContactIndex.h"
#include "framework/vlEventListener.h"
#include "framework/vlSceneTime.h"
#include "ui/vlView.h"

class vlGameObject;
class vlAStarPathFinder;

/// The base of the battle scene.
class vlGameScene : public vlView, public vlEventListener {
public:
    /// A new, empty, autoreleased scene.
    static vlGameScene* create();
    vlGameScene();
    ~vlGameScene() override;

    // Both initialisations stay reachable: the plain one (a scene built in code) and the
    // view's one from a description.
    using eng::Node::init;
    using vlView::init;

    /// Adds `object` to the scene with drawing order `z`; it is stepped from the next step on.
    void addGameObject(vlGameObject* object, int z);
    /// The same with drawing order 1.
    void addGameObject(vlGameObject* object);
    /// Adds `object` drawn as `parent`'s child; the scene steps and tests it like any other.
    void addGameObjectToObj(vlGameObject* object, vlGameObject* parent, int z);
    /// Contact test of a moved object against every live object of the scene. The pairs
    /// are those of a walk over every object in order; only the objects that can take part
    /// are visited (the contact index finds them).
    void gameObjectMoved(vlGameObject* object);
    /// The same by the walk over every object: what the index must agree with (tests).
    void gameObjectMovedPlainWalk(vlGameObject* object);
    /// A game object of the scene moved, turned or resized (its transformDirty).
    void contactBoxMayHaveChanged(vlGameObject* object) { contactIndex.boxMayHaveChanged(object); }
    /// The objects that take part in contacts, filed by their boxes.
    const vlContactIndex& getContactIndex() const { return contactIndex; }
    /// Takes `object` out of both lists (a game object does this when it is destroyed, however
    /// it left the tree).
    void forgetObject(vlGameObject* object);
    /// (p.x × world width / 100, p.y × world height / 100).
    eng::Vec2 percentCoordToWorldCoord(eng::Vec2 p) const;
    /// Advances the clock by dt, steps, sweeps and admits.
    void update(float dt) override;

    /// The scene clock in seconds.
    vlSceneTime getGameTime() const { return gameTime; }
    /// The seconds from `moment` to now.
    float secondsSince(vlSceneTime moment) const { return sceneSecondsBetween(moment, gameTime); }
    /// Moves the clock on by `seconds` without a step, as a long session would have: a test
    /// starts a battle far along the clock this way instead of playing up to it.
    void advanceClock(double seconds);
    void setWorldSize(const eng::Size& size) { worldSize = size; }
    const eng::Size& getWorldSize() const { return worldSize; }
    vlAStarPathFinder* getPathFinder() const { return pathFinder; }
    void setPathFinder(vlAStarPathFinder* finder) { pathFinder = finder; }
    /// The stepped objects, in arrival order. While the scene walks them (in a step or a
    /// contact test) an object deleted meanwhile is a null entry until the walk ends.
    const std::vector<vlGameObject*>& getObjects() const { return objects; }
    /// The objects added since the last step.
    const std::vector<vlGameObject*>& getPendingObjects() const { return pendingObjects; }

protected:
    /// Detaches the destroyed objects (and the game objects drawn under them) with clean-up.
    void sweep();
    /// Ends one walk of `objects`; the last one closes the holes deletions left.
    void endWalk();
    /// Tells both sides of a pair found touching, the moved object first.
    void reportContact(vlGameObject* object, vlGameObject* other);

    std::vector<vlGameObject*> pendingObjects;  // not owned
    vlAStarPathFinder* pathFinder = nullptr;    // not owned
    eng::Size worldSize;
    std::vector<vlGameObject*> objects;  // not owned
    /// The clock as the game reads it, from `clock`.
    vlSceneTime gameTime = 0;
    /// Walks of `objects` in progress (a contact test may run inside a step).
    int walking = 0;
    vlContactIndex contactIndex;
    unsigned long long arrivals = 0;  // objects admitted so far

private:
    // The steps add up exactly: a float sum stops moving once a step is less than half its
    // last digit (from about 36 hours of scene time a slow-motion frame adds nothing).
    double clock = 0;
};
