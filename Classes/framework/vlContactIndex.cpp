// vlContactIndex.cpp — the grid of contact boxes, filed again as objects move.
#include "framework/vlContactIndex.h"

#include <algorithm>  // find, sort
#include <cmath>      // floor, isfinite

#include "framework/vlGameObject.h"
#include "framework/vlGameScene.h"

namespace {

// Beyond this a cell number would not fit an int: such a box is tested every time.
constexpr float kFarthest = 1e9f;

// Removes the first match only, which is enough because the flags and the unfile before each
// filing keep a slot at most once in a list. A missing value changes nothing.
void eraseValue(std::vector<int>& list, int value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
}

// Compares exactly, so even the smallest shift of the scene counts as a move and has the boxes
// filed again.
bool sameTransform(const eng::AffineTransform& p, const eng::AffineTransform& q) {
    return p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d && p.tx == q.tx && p.ty == q.ty;
}

// Multiplies the node's own scale with that of each ancestor up to the root: 0.5 under a parent of
// 2 gives 1.
eng::Vec2 scaleThrough(const eng::Node& node) {
    eng::Vec2 s(1, 1);
    for (const eng::Node* n = &node; n; n = n->getParent()) {
        s.x *= n->getScaleX();
        s.y *= n->getScaleY();
    }
    return s;
}

}  // namespace

// The casts to 32 bits keep negative cells apart. Widened directly, y = -1 would set the upper
// half too and wipe out x; this way (0, -1) fills only the lower half and (-1, 0) only the upper.
std::uint64_t vlContactIndex::key(int x, int y) {
    return (std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(y);
}

// A box from 100 to 300 in x and -10 to 50 in y covers columns 0 to 2 and rows -1 to 0, six cells.
// On false, `cells` may be untouched or already filled, so callers must not use it.
bool vlContactIndex::cellsFor(const eng::Rect& box, Cells& cells) {
    const float x0 = box.minX(), x1 = box.maxX(), y0 = box.minY(), y1 = box.maxY();
    for (float v : {x0, x1, y0, y1})
        if (!std::isfinite(v) || std::fabs(v) > kFarthest) return false;
    // Floors on both ends: boxes that only share an edge share the cell of that edge.
    cells.x0 = int(std::floor(x0 / kCellSize));
    cells.x1 = int(std::floor(x1 / kCellSize));
    cells.y0 = int(std::floor(y0 / kCellSize));
    cells.y1 = int(std::floor(y1 / kCellSize));
    // Widened before multiplying: near the coordinate limit each side spans millions of cells, and
    // their product would overflow an int.
    const long long count = (long long)(cells.x1 - cells.x0 + 1) * (cells.y1 - cells.y0 + 1);
    return count <= kMostCells;
}

bool vlContactIndex::holds(const vlGameObject::ContactFilter& filter) {
    return (filter.is & ~vlGameObject::kOtherKind) != 0 || filter.reactsTo != 0;
}

// The filter is copied here and not read again, so a later change to the object's filter takes
// effect only after it is removed and added again.
void vlContactIndex::add(vlGameObject* object, unsigned long long arrival) {
    if (!object || object->contactSlot >= 0) return;
    int slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
        members[size_t(slot)] = Member();
    } else {
        slot = int(members.size());
        members.emplace_back();
    }
    Member& m = members[size_t(slot)];
    m.object = object;
    m.filter = object->contactFilter();
    m.arrival = arrival;
    object->contactSlot = slot;
    classify(slot);
    // A new Member starts with stale set, so markStale would return without queueing it; the slot
    // is queued by hand instead.
    if (!m.everyQuery) {
        m.stale = true;
        staleSlots.push_back(slot);
    } else {
        m.stale = false;
    }
}

// Old list entries go first, so classifying again leaves no duplicates. A member put in everyQuery
// is not marked stale any more and stays there until it is removed.
void vlContactIndex::classify(int slot) {
    Member& m = members[size_t(slot)];
    if (m.everyQuery) eraseValue(everyQuery, slot);
    if (m.nested) eraseValue(nestedSlots, slot);
    m.chain.clear();
    // The box of an object of every kind (a class that says nothing of itself) may follow
    // anything; one under a node that is no game object would move with it unseen.
    m.everyQuery = m.filter.is == vlGameObject::kEveryKind;
    m.nested = false;
    const eng::Node* scene = m.object->getGameScene();
    const eng::Node* up = m.object->getParent();
    if (up != scene) {
        m.nested = true;
        nestedSlots.push_back(slot);
        for (; up && up != scene; up = up->getParent()) {
            m.chain.push_back(up);
            auto* holder = dynamic_cast<vlGameObject*>(const_cast<eng::Node*>(up));
            if (!holder) break;
            // Lets boxMayHaveChanged skip the search below objects that hold no members. Nothing
            // here clears it; an outdated flag only costs a wasted search.
            holder->holdsContactMembers = true;
        }
        // The climb stopped at a node that is no game object, or ran past the root. With a null
        // scene, running out of parents would look like arriving, hence the second test.
        if (up != scene || !scene) m.everyQuery = true;
    }
    if (m.everyQuery) everyQuery.push_back(slot);
}

void vlContactIndex::remove(vlGameObject* object) {
    if (!object || object->contactSlot < 0) return;
    const int slot = object->contactSlot;
    object->contactSlot = -1;
    Member& m = members[size_t(slot)];
    if (m.object != object) return;
    // Must precede the reset below: the member's cells and flags tell which lists hold the slot,
    // and an entry left behind would later point to the slot's next occupant.
    unfile(slot);
    if (m.everyQuery) eraseValue(everyQuery, slot);
    if (m.nested) eraseValue(nestedSlots, slot);
    if (m.stale) eraseValue(staleSlots, slot);
    m = Member();
    freeSlots.push_back(slot);
}

void vlContactIndex::markStale(int slot) {
    Member& m = members[size_t(slot)];
    if (m.stale || m.everyQuery) return;
    m.stale = true;
    staleSlots.push_back(slot);
}

void vlContactIndex::boxMayHaveChanged(vlGameObject* object) {
    if (!object) return;
    if (object->contactSlot >= 0) markStale(object->contactSlot);
    if (!object->holdsContactMembers) return;
    // Climbs the present parents rather than the stored chain, so a member hung elsewhere since it
    // was classified is still found under its new holder.
    for (int slot : nestedSlots) {
        for (const eng::Node* up = members[size_t(slot)].object->getParent(); up; up = up->getParent()) {
            if (up == object) {
                markStale(slot);
                break;
            }
        }
    }
}

void vlContactIndex::everyBoxMayHaveChanged() {
    for (size_t slot = 0; slot < members.size(); ++slot)
        if (members[slot].object) markStale(int(slot));
}

// Works from the cells stored at filing, not from the present box, since the object may have moved
// away from them.
void vlContactIndex::unfile(int slot) {
    Member& m = members[size_t(slot)];
    if (m.wide) {
        m.wide = false;
        eraseValue(wideSlots, slot);
    }
    if (m.cells.empty()) return;
    for (int x = m.cells.x0; x <= m.cells.x1; ++x) {
        for (int y = m.cells.y0; y <= m.cells.y1; ++y) {
            auto it = grid.find(key(x, y));
            if (it == grid.end()) continue;
            eraseValue(it->second, slot);
            // Dropping emptied cells keeps the map from growing with every place an object has
            // passed through.
            if (it->second.empty()) grid.erase(it);
        }
    }
    m.cells = Cells();
}

// An empty chain means a direct child of the scene. Chain entries are never null, so a match also
// makes the step to the next parent valid.
bool vlContactIndex::hangsAsClassified(const Member& m) const {
    const eng::Node* scene = m.object->getGameScene();
    const eng::Node* up = m.object->getParent();
    for (const eng::Node* expected : m.chain) {
        if (up != expected) return false;
        up = up->getParent();
    }
    return up == scene;
}

// Expects the slot to be unfiled already, as refresh does; otherwise its old cells would be
// overwritten and their entries could no longer be found.
void vlContactIndex::file(int slot) {
    Member& m = members[size_t(slot)];
    // Hung somewhere else since it was classified (a transformDirty on the way said so).
    if (!hangsAsClassified(m)) {
        classify(slot);
        if (m.everyQuery) return;
    }
    const eng::Rect box = m.object->getBoundingBox();
    // A box without width or height touches nothing: it is in no cell until it grows.
    if (box.size.width == 0 || box.size.height == 0) return;
    Cells cells;
    if (!cellsFor(box, cells)) {
        // Too wide to file, or not a number: tested every time until it is filed again.
        m.wide = true;
        wideSlots.push_back(slot);
        return;
    }
    m.cells = cells;
    for (int x = cells.x0; x <= cells.x1; ++x)
        for (int y = cells.y0; y <= cells.y1; ++y) grid[key(x, y)].push_back(slot);
}

void vlContactIndex::refresh(const vlGameScene& scene) {
    const eng::AffineTransform toWorld = scene.nodeToWorldTransform();
    const eng::Vec2 scale = scaleThrough(scene);
    // Catches moves of the scene or its ancestors that nobody reported. Marking comes before the
    // loop, so this same query already sees the new boxes.
    if (!sceneKnown || !sameTransform(toWorld, sceneToWorld) || !(scale == sceneScale)) {
        sceneKnown = true;
        sceneToWorld = toWorld;
        sceneScale = scale;
        everyBoxMayHaveChanged();
    }
    for (int slot : staleSlots) {
        Member& m = members[size_t(slot)];
        m.stale = false;
        unfile(slot);
        file(slot);
    }
    staleSlots.clear();
}

void vlContactIndex::candidates(const vlGameScene& scene, const eng::Rect& box,
                                const vlGameObject::ContactFilter& filter, unsigned long long after,
                                std::vector<vlGameObject*>& out) {
    refresh(scene);
    out.clear();
    // The new number outdates all earlier `seen` marks without a pass to clear them. It starts at
    // 1, so a fresh member's 0 does not count as seen.
    ++queries;
    std::vector<int>& found = scratch;
    found.clear();
    // A slot filed in several cells comes up repeatedly but is taken once. With `after` = 5, only
    // arrivals from 6 on pass.
    auto take = [&](int slot) {
        Member& m = members[size_t(slot)];
        if (m.seen == queries || m.arrival <= after) return;
        m.seen = queries;
        // Neither side can react to the other.
        if ((filter.reactsTo & m.filter.is) == 0 && (m.filter.reactsTo & filter.is) == 0) return;
        found.push_back(slot);
    };
    Cells cells;
    if (cellsFor(box, cells)) {
        for (int x = cells.x0; x <= cells.x1; ++x) {
            for (int y = cells.y0; y <= cells.y1; ++y) {
                auto it = grid.find(key(x, y));
                if (it == grid.end()) continue;
                for (int slot : it->second) take(slot);
            }
        }
        for (int slot : everyQuery) take(slot);
        for (int slot : wideSlots) take(slot);
    } else {
        // The query box itself is too large or not finite, so each member is considered instead of
        // walking cells.
        for (size_t slot = 0; slot < members.size(); ++slot)
            if (members[slot].object) take(int(slot));
    }
    // Cells and lists yield slots in no useful order; sorting by arrival restores the scene's.
    std::sort(found.begin(), found.end(),
              [&](int p, int q) { return members[size_t(p)].arrival < members[size_t(q)].arrival; });
    // Sharing a cell is not yet touching: boxes spanning 0 to 10 and 100 to 120 on both axes meet
    // in cell (0, 0), so the caller still has to compare the boxes.
    for (int slot : found) out.push_back(members[size_t(slot)].object);
}
