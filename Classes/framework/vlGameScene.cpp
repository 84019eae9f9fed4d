// vlGameScene.cpp — the scene step, the sweep, admission and the contact test.
#include "framework/vlGameScene.h"

#include <algorithm>  // find, remove, replace

#include "eng/Ref.h"
#include "framework/vlGameObject.h"

vlGameScene* vlGameScene::create() { return eng::initAndAutorelease(new vlGameScene()); }

vlGameScene::vlGameScene() {
    // Menus and dialogs pushed over the battle leave it on screen.
    hideWhenCovered = false;
}

namespace {
// Every game object drawn somewhere under `node`.
void collectObjectsUnder(eng::Node* node, std::vector<vlGameObject*>& out) {
    for (eng::Node* child : node->getChildren()) {
        if (auto* object = dynamic_cast<vlGameObject*>(child)) out.push_back(object);
        collectObjectsUnder(child, out);
    }
}
}  // namespace

vlGameScene::~vlGameScene() {
    // The arrays hold no references: the objects go with the node tree, after this body and
    // after the arrays. Unlink them now, so that none reaches back into a scene that is gone
    // (one kept alive elsewhere included).
    std::vector<vlGameObject*> linked = objects;
    linked.insert(linked.end(), pendingObjects.begin(), pendingObjects.end());
    collectObjectsUnder(this, linked);
    for (vlGameObject* object : linked) {
        if (object && object->scene == this) object->scene = nullptr;
        if (object) object->contactSlot = -1;  // the index goes with the scene
    }
}

void vlGameScene::addGameObject(vlGameObject* object, int z) {
    if (!object) return;
    object->addToScene(this, z);
    pendingObjects.push_back(object);
}

void vlGameScene::addGameObject(vlGameObject* object) { addGameObject(object, 1); }

void vlGameScene::addGameObjectToObj(vlGameObject* object, vlGameObject* parent, int z) {
    if (!object || !parent) return;
    object->addToGameObject(parent, z);
    pendingObjects.push_back(object);
}

namespace {
bool isEmptyBox(const eng::Rect& box) { return box.size.width == 0 || box.size.height == 0; }
}  // namespace

void vlGameScene::reportContact(vlGameObject* object, vlGameObject* other) {
    eng::RefPtr<vlGameObject> keep(other);  // through both calls, whatever they remove
    object->intersectWithObject(other);
    other->intersectWithObject(object);
}

void vlGameScene::gameObjectMoved(vlGameObject* object) {
    if (!object) return;
    // An object that may react to what is nothing in particular may meet what the index
    // leaves out: only the whole walk will do.
    const vlGameObject::ContactFilter filter = object->contactFilter();
    if (filter.reactsTo & vlGameObject::kOtherKind) return gameObjectMovedPlainWalk(object);
    if (object->isDestroyed()) return;
    // Every object that can take part in a contact with this one is in the index (one left
    // out reacts to nothing and is nothing this one reacts to), which gives those whose boxes
    // may touch in the order of `objects`: the pairs and their order are the plain walk's.
    // Contact handlers may move, resize, destroy or delete objects, so after each pair the
    // rest is asked for again from the boxes as they are then.
    eng::RefPtr<vlGameObject> keep(object);  // a handler may take it out of the tree
    ++walking;
    std::vector<vlGameObject*> candidates;
    unsigned long long after = 0;
    bool again = true;
    while (again && !object->isDestroyed()) {
        again = false;
        const eng::Rect a = object->getBoundingBox();
        if (isEmptyBox(a)) break;
        contactIndex.candidates(*this, a, filter, after, candidates);
        for (vlGameObject* other : candidates) {
            if (other == object || other->isDestroyed()) continue;
            if (!object->reactsToContactWith(other) && !other->reactsToContactWith(object)) continue;
            const eng::Rect b = other->getBoundingBox();
            if (isEmptyBox(b) || !a.intersectsRect(b)) continue;
            after = other->arrival;
            reportContact(object, other);
            again = true;
            break;
        }
    }
    endWalk();
}

void vlGameScene::gameObjectMovedPlainWalk(vlGameObject* object) {
    if (!object) return;
    // Contact handlers may destroy objects (skipped from then on), delete them (their entry
    // turns null) or add new ones (they wait in pendingObjects), so the length is read
    // afresh and nothing is removed meanwhile.
    // The boxes are what cost here: none for a pair where neither object reacts to the
    // other, and the moved object's box once, and again only after contact handlers ran
    // (they may move it).
    eng::RefPtr<vlGameObject> keep(object);  // a handler may take it out of the tree
    ++walking;
    eng::Rect a;
    bool boxKnown = false;
    for (size_t i = 0; i < objects.size(); ++i) {
        vlGameObject* other = objects[i];
        if (!other || other == object || other->isDestroyed() || object->isDestroyed()) continue;
        if (!object->reactsToContactWith(other) && !other->reactsToContactWith(object)) continue;
        if (!boxKnown) a = object->getBoundingBox(), boxKnown = true;
        const eng::Rect b = other->getBoundingBox();
        if (isEmptyBox(a) || isEmptyBox(b)) continue;
        if (!a.intersectsRect(b)) continue;
        reportContact(object, other);
        boxKnown = false;
    }
    endWalk();
}

void vlGameScene::forgetObject(vlGameObject* object) {
    contactIndex.remove(object);
    pendingObjects.erase(std::remove(pendingObjects.begin(), pendingObjects.end(), object),
                         pendingObjects.end());
    if (walking > 0) {
        // A walk is reading `objects` by index: leave a hole, closed when the walk ends.
        std::replace(objects.begin(), objects.end(), object, static_cast<vlGameObject*>(nullptr));
    } else {
        objects.erase(std::remove(objects.begin(), objects.end(), object), objects.end());
    }
}

void vlGameScene::endWalk() {
    if (--walking > 0) return;
    objects.erase(std::remove(objects.begin(), objects.end(), nullptr), objects.end());
}

eng::Vec2 vlGameScene::percentCoordToWorldCoord(eng::Vec2 p) const {
    return eng::Vec2(p.x * worldSize.width / 100, p.y * worldSize.height / 100);
}

void vlGameScene::advanceClock(double seconds) {
    clock += seconds;
    gameTime = sceneMoment(clock);
}

void vlGameScene::update(float dt) {
    clock += dt;
    gameTime = sceneMoment(clock);
    // Additions during the walk go to pendingObjects, removals wait for the sweep (an object
    // deleted meanwhile leaves a hole): `objects` keeps its length while it is walked.
    ++walking;
    for (size_t i = 0; i < objects.size(); ++i) {
        vlGameObject* object = objects[i];
        if (!object || object->isDestroyed()) continue;
        eng::RefPtr<vlGameObject> keep(object);  // it may take itself out of the tree
        object->update(dt);
    }
    endWalk();
    sweep();
    // Admit, in order of addition; the index takes those that can take part in contacts.
    for (vlGameObject* object : pendingObjects) {
        object->arrival = ++arrivals;
        objects.push_back(object);
        if (vlContactIndex::holds(object->contactFilter())) contactIndex.add(object, object->arrival);
    }
    pendingObjects.clear();
}

void vlGameScene::sweep() {
    bool any = false;
    for (vlGameObject* object : objects) any = any || object->isDestroyed();
    if (!any) return;
    // Game objects drawn under a destroyed one are deleted with it: take them out of both
    // lists in the same sweep, so no list is left pointing at a deleted object.
    std::vector<vlGameObject*> underDestroyed;
    for (vlGameObject* object : objects) {
        if (object->isDestroyed()) collectObjectsUnder(object, underDestroyed);
    }
    for (vlGameObject* object : underDestroyed) object->destroy();
    // Hold every leaving object until all are detached, so detaching one never deletes
    // another that is still to be detached.
    std::vector<eng::RefPtr<vlGameObject>> leaving;
    size_t kept = 0;
    for (vlGameObject* object : objects) {
        if (object->isDestroyed()) {
            leaving.emplace_back(object);
        } else {
            objects[kept++] = object;
        }
    }
    objects.resize(kept);
    kept = 0;
    for (vlGameObject* object : pendingObjects) {
        if (std::find(underDestroyed.begin(), underDestroyed.end(), object) != underDestroyed.end()) {
            leaving.emplace_back(object);
        } else {
            pendingObjects[kept++] = object;
        }
    }
    pendingObjects.resize(kept);
    for (const auto& object : leaving) {
        contactIndex.remove(object.get());
        object->removeFromParentAndCleanup(true);
        // No longer this scene's: one kept alive elsewhere must not reach back into it later.
        if (object->scene == this) object->scene = nullptr;
    }
    leaving.clear();  // the last references usually go here
}
