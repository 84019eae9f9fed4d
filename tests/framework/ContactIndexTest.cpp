// The contact index against the plain walk over every object: random crowds of objects of
// every contact kind, moved, resized, rescaled, re-hung, destroyed and deleted between and
// during contact tests (the handlers themselves move things), must meet in the same pairs and
// the same order by both; and the index must visit far fewer objects to find them.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "eng/Log.h"
#include "eng/Node.h"
#include "eng/Ref.h"
#include "framework/vlGameObject.h"
#include "framework/vlGameScene.h"

namespace {

using Kinds = vlGameObject::ContactKinds;
using Filter = vlGameObject::ContactFilter;

constexpr Kinds kBomb = vlGameObject::kOtherKind << 1;
constexpr Kinds kHouse = vlGameObject::kOtherKind << 2;
constexpr Kinds kBalloon = vlGameObject::kOtherKind << 3;

struct World;

// A member of a crowd: reacts to some of the kinds its filter names (never to others), and
// writes every contact it is told of.
class Crowdling : public vlGameObject {
public:
    static Crowdling* make(World* world, int id, Filter filter) {
        auto* c = new Crowdling();
        c->init(nullptr);
        c->world = world;
        c->id = id;
        c->filter = filter;
        return eng::autoreleased(c);
    }
    Filter contactFilter() const override { return filter; }
    bool reactsToContactWith(vlGameObject* other) const override;
    void intersectWithObject(vlGameObject* other) override;

    World* world = nullptr;
    int id = 0;
    Filter filter;
};

// One scene and its crowd, built and shaken from a seed; `plain` tests contacts by the walk
// over every object instead of the index.
struct World {
    World(unsigned seed, bool plainWalk) : random(seed), plain(plainWalk) {
        scene = vlGameScene::create();
        for (int i = 0; i < 3; ++i) {
            Crowdling* holder = Crowdling::make(this, nextId++, vlGameObject::kIgnoresContacts);
            scene->addGameObject(holder, 1);
            holder->setPosition(eng::Vec2(pick(-100, 400), pick(-100, 400)));
            holders.emplace_back(holder);
            crowd.emplace_back(holder);
        }
        for (int i = 0; i < 400; ++i) addOne();
        frame();
    }
    ~World() {
        crowd.clear();
        holders.clear();
        scene.reset();
        eng::AutoreleasePool::instance().drain();
    }

    float pick(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); }
    int pickIndex(size_t n) { return std::uniform_int_distribution<int>(0, int(n) - 1)(random); }
    bool chance(float p) { return pick(0, 1) < p; }

    Filter pickFilter() {
        const float r = pick(0, 1);
        if (r < 0.6f) return vlGameObject::kIgnoresContacts;  // the aircraft, the clouds
        if (r < 0.72f) return {kBomb, kHouse | kBalloon};
        if (r < 0.8f) return {kHouse, kBomb};
        if (r < 0.85f) return {kBalloon, kBomb};
        if (r < 0.9f) return {kHouse | kBalloon, 0};              // something, reacting to nothing
        if (r < 0.95f) return {kBomb, vlGameObject::kOtherKind};  // reacts to the plain ones
        return Filter();                                          // every kind
    }
    void placeRandomly(Crowdling* c) {
        c->setAnchorPoint(eng::Vec2(pick(0, 1), pick(0, 1)));
        // Some boxes with no width or no height, which touch nothing.
        const float w = chance(0.1f) ? 0 : pick(1, 300), h = chance(0.1f) ? 0 : pick(1, 300);
        c->setContentSize(eng::Size(w, h));
        c->setPosition(eng::Vec2(pick(-300, 1100), pick(-300, 1300)));
        if (chance(0.15f)) c->setScale(chance(0.3f) ? -pick(0.5f, 2) : pick(0.5f, 2));
    }
    void addOne() {
        Crowdling* c = Crowdling::make(this, nextId++, pickFilter());
        if (chance(0.2f)) {
            scene->addGameObjectToObj(c, holders[size_t(pickIndex(holders.size()))].get(), 1);
        } else {
            scene->addGameObject(c, 1);
        }
        placeRandomly(c);
        crowd.emplace_back(c);
    }
    Crowdling* anyLive() {
        for (int tries = 0; tries < 20; ++tries) {
            Crowdling* c = crowd[size_t(pickIndex(crowd.size()))].get();
            if (c) return c;
        }
        return nullptr;
    }
    void frame() {
        scene->update(1.0f / 60);
        eng::AutoreleasePool::instance().drain();
    }
    void test(Crowdling* moved) {
        if (plain) {
            scene->gameObjectMovedPlainWalk(moved);
        } else {
            scene->gameObjectMoved(moved);
        }
    }

    // What the handlers do to the pair, decided by the pair and the contacts so far alone, so
    // that both worlds do the same as long as they met the same pairs.
    void react(Crowdling* self, Crowdling* other) {
        const int rule = (self->id * 7 + other->id * 3 + int(log.size())) % 9;
        switch (rule) {
            case 0:
                other->setPosition(other->getPosition() + eng::Vec2(250, -180));
                break;
            case 1:
                self->setPosition(self->getPosition() + eng::Vec2(-40, 90));
                break;
            case 2:
                other->destroy();
                break;
            case 3:
                other->setContentSize(eng::Size(0, other->getContentSize().height));
                break;
            case 4:
                if (other->getParent() && other->getParent() != scene.get())
                    other->getParent()->setPosition(other->getParent()->getPosition() + eng::Vec2(60, 60));
                break;
            case 5:
                // Deleted at once: out of the tree and no one else holds it.
                for (auto& held : crowd)
                    if (held.get() == other) held.reset();
                other->removeFromParentAndCleanup(true);
                break;
            case 6:
                other->setScale(other->getScaleX() * 1.5f);
                break;
            default:
                break;
        }
    }

    void shake() {
        for (int i = 0; i < 60; ++i) {
            if (Crowdling* c = anyLive())
                c->setPosition(c->getPosition() + eng::Vec2(pick(-60, 60), pick(-60, 60)));
        }
        if (chance(0.3f)) {
            auto& holder = holders[size_t(pickIndex(holders.size()))];
            holder->setPosition(holder->getPosition() + eng::Vec2(pick(-50, 50), pick(-50, 50)));
            if (chance(0.3f)) holder->setScale(pick(0.6f, 1.4f));
        }
        if (chance(0.1f)) scene->setPosition(eng::Vec2(pick(-30, 30), pick(-30, 30)));
        if (chance(0.05f)) scene->setScale(pick(0.8f, 1.2f));
        if (chance(0.2f)) {
            if (Crowdling* c = anyLive()) placeRandomly(c);
        }
        if (chance(0.1f)) {
            if (Crowdling* c = anyLive()) c->destroy();
        }
        for (int i = 0; i < 3; ++i) {
            // Hung elsewhere: under a holder, or straight in the scene again.
            Crowdling* c = anyLive();
            eng::Node* to = chance(0.5f)
                                ? static_cast<eng::Node*>(holders[size_t(pickIndex(holders.size()))].get())
                                : static_cast<eng::Node*>(scene.get());
            if (c && c->getParent() && c != to && !isHolder(c)) {
                eng::RefPtr<Crowdling> keep(c);
                c->removeFromParent();
                to->addChild(c, 1);
            }
        }
        if (chance(0.3f)) {
            // Taken out of the tree but kept alive: still listed, its box now from nowhere.
            Crowdling* c = anyLive();
            if (c && !isHolder(c)) c->removeFromParent();
        }
        if (chance(0.2f)) addOne();
        if (chance(0.25f)) frame();
    }
    bool isHolder(const Crowdling* c) const {
        for (const auto& h : holders)
            if (h.get() == c) return true;
        return false;
    }

    std::mt19937 random;
    bool plain;
    eng::RefPtr<vlGameScene> scene;
    std::vector<eng::RefPtr<Crowdling>> holders;
    std::vector<eng::RefPtr<Crowdling>> crowd;
    std::vector<std::string> log;  // every contact told, in order: "moved>other"
    long reactionChecks = 0;       // calls of reactsToContactWith: the objects visited
    int nextId = 0;
};

bool Crowdling::reactsToContactWith(vlGameObject* other) const {
    ++world->reactionChecks;
    const auto* o = static_cast<const Crowdling*>(other);
    // Some of the kinds it may react to, not all: the filter only bounds the answer.
    return (filter.reactsTo & o->filter.is) != 0 && (id + o->id) % 5 != 0;
}

void Crowdling::intersectWithObject(vlGameObject* other) {
    auto* o = static_cast<Crowdling*>(other);
    world->log.push_back(std::to_string(id) + ">" + std::to_string(o->id));
    world->react(this, o);
}

// Both worlds from one seed, played side by side; the first that differs is named.
void playBoth(unsigned seed, long& indexChecks, long& plainChecks, size_t& contacts) {
    World indexed(seed, false), plain(seed, true);
    for (int round = 0; round < 150; ++round) {
        indexed.shake();
        plain.shake();
        for (int t = 0; t < 12; ++t) {
            Crowdling* a = indexed.anyLive();
            Crowdling* b = plain.anyLive();
            ASSERT_EQ(a == nullptr, b == nullptr);
            if (!a) continue;
            ASSERT_EQ(a->id, b->id) << "the worlds went apart at round " << round;
            indexed.test(a);
            plain.test(b);
            ASSERT_EQ(indexed.log.size(), plain.log.size()) << "seed " << seed << ", round " << round;
            if (!indexed.log.empty()) {
                ASSERT_EQ(indexed.log.back(), plain.log.back());
            }
        }
    }
    EXPECT_EQ(indexed.log, plain.log);
    indexChecks += indexed.reactionChecks;
    plainChecks += plain.reactionChecks;
    contacts += indexed.log.size();
}

TEST(ContactIndex, RandomCrowdsMeetInThePairsAndTheOrderOfThePlainWalk) {
    eng::setLogToStderr(false);
    long indexChecks = 0, plainChecks = 0;
    size_t contacts = 0;
    for (unsigned seed : {1u, 2u, 3u, 17u, 2027u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        playBoth(seed, indexChecks, plainChecks, contacts);
        if (HasFatalFailure()) return;
    }
    eng::setLogToStderr(true);
    // Enough contacts, of every kind of change, for the comparison to mean something.
    EXPECT_GT(contacts, 300u);
    // The index visits the few that can take part, near the moved box: a small share of the
    // objects the walk asks about.
    EXPECT_LT(indexChecks * 5, plainChecks) << indexChecks << " against " << plainChecks;
}

TEST(ContactIndex, HoldsOnlyTheObjectsThatTakePartInContacts) {
    eng::RefPtr<vlGameScene> scene = vlGameScene::create();
    World* none = nullptr;
    std::vector<eng::RefPtr<Crowdling>> kept;
    const Filter filters[] = {vlGameObject::kIgnoresContacts, {kBomb, kHouse}, {kHouse, 0}, Filter()};
    for (int i = 0; i < 4; ++i) {
        Crowdling* c = Crowdling::make(none, i, filters[i]);
        c->setContentSize(eng::Size(10, 10));
        scene->addGameObject(c, 1);
        kept.emplace_back(c);
    }
    scene->update(0);
    EXPECT_EQ(scene->getObjects().size(), 4u);
    EXPECT_EQ(scene->getContactIndex().size(), 3u) << "all but the one that is nothing and reacts to nothing";
    kept[1]->destroy();
    scene->update(0);
    EXPECT_EQ(scene->getContactIndex().size(), 2u) << "a swept object leaves the index";
    kept[2]->removeFromParentAndCleanup(true);
    kept[2].reset();
    eng::AutoreleasePool::instance().drain();
    EXPECT_EQ(scene->getContactIndex().size(), 1u) << "a deleted object leaves the index";
    kept.clear();
    scene.reset();
    eng::AutoreleasePool::instance().drain();
}

}  // namespace
