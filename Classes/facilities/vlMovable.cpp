// vlMovable.cpp — the walk step, planning on the grid, paths and their markers.
#include "facilities/vlMovable.h"

#include <cmath>  // sqrt

#include "eng/SpriteBatch.h"
#include "facilities/vlAStarPathFinder.h"
#include "framework/vlGameScene.h"

namespace {
const char* const kMarkerImage = "persTest.png";
constexpr int kMarkerOrder = 2;
constexpr int kLayerOrder = 10;

// Detaches the marker of `point`, or its whole layer when `whole`.
void dropMarker(PathMapCoord& point, bool whole) {
    if (!point.marker) return;
    if (whole) {
        if (eng::Node* layer = point.marker->getParent()) layer->removeFromParentAndCleanup(true);
    } else {
        point.marker->removeFromParentAndCleanup(true);
    }
    point.marker.reset();
}
}  // namespace

vlMovable* vlMovable::create() {
    return eng::initAndAutorelease(new vlMovable(), [](vlMovable* m) { return m->init(nullptr); });
}

void vlMovable::pathStep(eng::Vec2) {}

void vlMovable::update(float dt) {
    if (path.empty()) return;
    const eng::Vec2 position = getPosition();
    const eng::Vec2 target(path.front().x, path.front().y);
    const eng::Vec2 d(target.x - position.x, target.y - position.y);
    const float dist = std::sqrt(d.x * d.x + d.y * d.y);
    const float step = speed * dt;
    // Standing on the point already counts as reaching it (there is no direction to go).
    if (dist < step || dist == 0) {
        // The point leaves the path first, so that pathStep may set a new path or stop.
        PathMapCoord reached = path.front();
        path.erase(path.begin());
        dropMarker(reached, path.empty());
        pathStep(target);
        setPosition(target);
        return;
    }
    setPosition(position + d * (step / dist));
}

bool vlMovable::moveTo(eng::Vec2 target) {
    vlAStarPathFinder* finder = scene ? scene->getPathFinder() : nullptr;
    if (!finder) {
        setPath({PathMapCoord{target.x, target.y, nullptr}});
        return true;
    }
    const PathTileCoord start = finder->getTilePos(getPosition());
    const PathTileCoord goal = finder->getTilePos(target);
    std::vector<PathTileCoord> tiles = finder->FindPath(start, goal);
    // The finder gives no route from a tile to itself; that is no wall in between.
    if (tiles.empty()) return start == goal;
    // The route ends on the tile before the goal: walk on to the goal tile itself.
    tiles.push_back(goal);
    setPath(drawPath(kMarkerImage, finder->convertTilePathToMapPath(tiles)));
    return true;
}

void vlMovable::setPath(std::vector<PathMapCoord> newPath) {
    // The first point's marker is gone once the walk has begun: look for the layer through
    // any point that still has one.
    for (PathMapCoord& point : path) {
        if (!point.marker) continue;
        dropMarker(point, true);
        break;
    }
    if (newPath.size() >= 2) dropMarker(newPath.front(), false);
    path = std::move(newPath);
}

void vlMovable::stop() {
    while (!path.empty()) {
        PathMapCoord point = path.front();
        path.erase(path.begin());
        dropMarker(point, path.empty());
    }
}

void vlMovable::cleanup() {
    stop();
    vlGameObject::cleanup();
}

std::vector<PathMapCoord> vlMovable::drawPath(const std::string& imageFile,
                                              std::vector<PathMapCoord> points) {
    eng::Node* parent = getParent();
    if (!parent) return points;
    eng::SpriteBatch* layer = eng::SpriteBatch::create(imageFile, 29);
    if (!layer) return points;
    for (PathMapCoord& point : points) {
        eng::Sprite* marker = eng::Sprite::create(imageFile);
        marker->setScale(0.5f);
        marker->setPosition(point.x, point.y);
        point.marker = marker;
        layer->addChild(marker, kMarkerOrder);
    }
    parent->addChild(layer, kLayerOrder);
    return points;
}
