// vlMovable.h — a game object that follows a list of points at a constant speed.
//
// moveTo plans on the scene's grid path finder when it has one (each point of the route is
// marked with a small picture in a layer beside the object) and goes straight otherwise.
// Reached points drop their markers; the layer goes with the last point, with stop(), with a
// new path, and when the object itself leaves its parent with clean-up.
// Depends on vlGameObject, vlGameScene, vlAStarPathFinder, PathMapCoord and eng sprites.
#pragma once

#include <string>
#include <vector>

#include "facilities/PathMapCoord.h"
#include "framework/vlGameObject.h"

/// A walking game object.
class vlMovable : public vlGameObject {
public:
    /// A new autoreleased movable at rest, or null.
    static vlMovable* create();

    using vlGameObject::init;

    /// Plans a path to `target` and follows it. False when the scene's grid has no way there
    /// (a wall between, or off the map): the path is then left as it was. Standing on the
    /// target's tile already counts as a way.
    bool moveTo(eng::Vec2 target);
    bool moveTo(float x, float y) { return moveTo(eng::Vec2(x, y)); }
    /// Replaces the path; the old path's markers go, and so does the new first point's
    /// marker (that point is where the object stands) when more points follow.
    void setPath(std::vector<PathMapCoord> newPath);
    /// Drops the path and its markers.
    void stop();
    /// True while there is a point left to reach.
    bool isWalk() const { return !path.empty(); }
    /// Marks every point of `points` with a picture of `imageFile` in a new layer under this
    /// object's parent, and hands the points back (unmarked when there is no parent).
    std::vector<PathMapCoord> drawPath(const std::string& imageFile, std::vector<PathMapCoord> points);

    /// A point has been reached; called before the object is placed on it. Nothing here.
    virtual void pathStep(eng::Vec2 point);

    /// Walks towards the first point; reaching it places the object on it and drops it.
    void update(float dt) override;
    /// Leaving with clean-up takes the markers along.
    void cleanup() override;

    void setSpeed(float unitsPerSecond) { speed = unitsPerSecond; }
    float getSpeed() const { return speed; }
    const std::vector<PathMapCoord>& getPath() const { return path; }

protected:
    vlMovable() = default;

    float speed = 0;                 // world units per second
    std::vector<PathMapCoord> path;  // first entry: the current target
};
