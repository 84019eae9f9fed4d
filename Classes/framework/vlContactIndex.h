// vlContactIndex.h — the scene's broad phase for contact tests: a uniform grid of the objects
// that take part in contacts, kept current as they move.
//
// A falling bomb tests itself against the scene ten times a second; walking every object for
// it made contacts quadratic in a crowded sky, where nearly nothing takes part in contacts at
// all. The index holds only the objects that are something in particular to contacts or react
// to some (vlGameObject::ContactFilter), and files each under the grid cells its box covers.
// A box is worked out again only when it may have changed: the object, a game object it hangs
// under, or the scene's own place in the world moved, resized, turned or was hung elsewhere
// since the last look. Objects whose box it cannot follow that way (those under a node that is
// no game object, and those of every kind, whose box may depend on anything) are candidates
// of every query. Candidates come back in the scene's order of arrival, which is the order of
// its object list, so a walk over them meets the pairs the plain walk meets, in its order.
// Depends on framework/vlGameObject.h and the engine's types (framework/vlGameScene.h in the
// .cpp).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "eng/Types.h"
#include "framework/vlGameObject.h"

class vlGameScene;

/// Which objects of a scene may touch a box, found without visiting the rest.
class vlContactIndex {
public:
    /// Whether objects with `filter` belong in the index: those that are nothing in
    /// particular and react to nothing can meet only objects that react to anything.
    static bool holds(const vlGameObject::ContactFilter& filter);
    /// Takes `object` in (once it is admitted to the scene), as the `arrival`-th object.
    void add(vlGameObject* object, unsigned long long arrival);
    /// Takes `object` out (it left the scene).
    void remove(vlGameObject* object);
    /// `object` moved, turned, resized or changed its anchor: its box, and those of the
    /// indexed objects under it, are worked out again before the next query.
    void boxMayHaveChanged(vlGameObject* object);
    /// The scene itself moved: every box is worked out again before the next query.
    void everyBoxMayHaveChanged();
    /// The indexed objects after the `after`-th arrival that may take part in a contact with
    /// an object of `filter` and whose box may touch `box` (touching edges count), in order of
    /// arrival, written into `out` (emptied first). `scene` is the scene the objects are in:
    /// its own world placement is checked first.
    void candidates(const vlGameScene& scene, const eng::Rect& box, const vlGameObject::ContactFilter& filter,
                    unsigned long long after, std::vector<vlGameObject*>& out);
    /// Objects held (tests look).
    size_t size() const { return members.size() - freeSlots.size(); }

    /// Side of a grid cell, in world points: a little more than a house is wide.
    static constexpr float kCellSize = 128;
    /// A box over more cells than this is kept with those tested every time instead.
    static constexpr int kMostCells = 64;

private:
    struct Cells {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive; none when x1 < x0
        bool empty() const { return x1 < x0; }
    };
    struct Member {
        vlGameObject* object = nullptr;       // null: a free slot
        std::vector<const eng::Node*> chain;  // its ancestors below the scene when classified
        vlGameObject::ContactFilter filter;
        unsigned long long arrival = 0;
        Cells cells;
        bool stale = true;
        bool everyQuery = false;      // its box cannot be followed: a candidate of every query
        bool wide = false;            // too wide to file for now: a candidate of every query
        bool nested = false;          // drawn under another game object
        unsigned long long seen = 0;  // the query that listed it last
    };

    static std::uint64_t key(int x, int y);
    static bool cellsFor(const eng::Rect& box, Cells& cells);
    void file(int slot);
    void unfile(int slot);
    void markStale(int slot);
    /// Whether the member's box can be followed, from where it hangs now.
    void classify(int slot);
    /// Whether the member hangs where it did when it was classified.
    bool hangsAsClassified(const Member& m) const;
    void refresh(const vlGameScene& scene);

    std::vector<Member> members;
    std::vector<int> freeSlots;
    std::vector<int> staleSlots;   // to be filed again before the next query
    std::vector<int> everyQuery;   // slots of the members whose boxes cannot be followed
    std::vector<int> wideSlots;    // slots of the members too wide to file for now
    std::vector<int> nestedSlots;  // slots of the members drawn under another game object
    std::unordered_map<std::uint64_t, std::vector<int>> grid;
    unsigned long long queries = 0;
    std::vector<int> scratch;  // a query's slots, kept for its room
    // Where the scene was in the world at the last query: boxes are in world points.
    bool sceneKnown = false;
    eng::AffineTransform sceneToWorld;
    eng::Vec2 sceneScale;
};
