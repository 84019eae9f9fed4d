// vlGameObject.cpp — description-driven creation, scene membership and the contact box.
#include "framework/vlGameObject.h"

#include <unordered_map>

#include "eng/Log.h"
#include "framework/vlGameObjectFactory.h"
#include "framework/vlGameScene.h"

vlGameObject* vlGameObject::create(eng::Dictionary* description) {
    const std::string name = description ? description->values().stringFor("type") : std::string();
    vlGameObjectFactory::Creator creator = vlGameObjectFactory::instance().GetStrCallBacks(name);
    if (!creator) return nullptr;  // the registry has logged the name
    vlGameObject* object = creator();
    if (!object) return nullptr;
    if (!object->init(description)) {
        // The creator handed it to the release pool already; it goes at the end of the frame.
        eng::log("vlGameObject init failed for type: %s", name.c_str());
        return nullptr;
    }
    object->setType(name);
    return object;
}

vlGameObject::~vlGameObject() {
    // Taken out of the tree by anyone (an action's call-back, a parent's removal), not only
    // by the scene's sweep: the scene must not read the object once it is gone.
    if (scene) scene->forgetObject(this);
}

bool vlGameObject::init(eng::Dictionary* dict) {
    if (!eng::Node::init()) return false;
    description = dict;  // initialised again: keep only the new one
    if (!dict) return true;
    if (const eng::ValueArray* events = dict->values().arrayFor("events")) {
        for (const eng::Value& v : *events) listenEventType(static_cast<vlEventType>(v.asInt()), 0);
    }
    return true;
}

const std::string& vlGameObject::getType() const { return type; }

int vlGameObject::typeIdOf(const std::string& tag) {
    // Never freed: objects may still be tagged while the program's statics go.
    static auto* ids = new std::unordered_map<std::string, int>{{std::string(), 0}};
    return ids->try_emplace(tag, int(ids->size())).first->second;
}

void vlGameObject::setType(const std::string& tag) {
    type = tag;
    typeId = typeIdOf(tag);
}

void vlGameObject::recalcZ() {}

void vlGameObject::addToScene(vlGameScene* gameScene, int z) {
    scene = gameScene;
    if (gameScene) gameScene->addChild(this, z);
}

void vlGameObject::addToGameObject(vlGameObject* parent, int z) {
    if (!parent) return;
    scene = parent->scene;
    parent->addChild(this, z);
}

void vlGameObject::intersectWithObject(vlGameObject*) {}

bool vlGameObject::reactsToContactWith(vlGameObject* other) const {
    return other && (contactFilter().reactsTo & other->contactFilter().is) != 0;
}

vlGameObject::ContactFilter vlGameObject::contactFilter() const { return ContactFilter(); }

void vlGameObject::transformDirty() {
    if (scene && (contactSlot >= 0 || holdsContactMembers)) scene->contactBoxMayHaveChanged(this);
}

void vlGameObject::update(float) {}

void vlGameObject::setPosition(const eng::Vec2& position) {
    eng::Node::setPosition(position);
    recalcZ();
}

eng::Vec2 vlGameObject::worldScale() const {
    eng::Vec2 s(1, 1);
    for (const eng::Node* n = this; n; n = n->getParent()) {
        s.x *= n->getScaleX();
        s.y *= n->getScaleY();
    }
    return s;
}

eng::Rect vlGameObject::boxWithAnchorY(float anchorY) const {
    const eng::Vec2 s = worldScale();
    const eng::Vec2 o = getWorldOrigin();
    const eng::Size& content = getContentSize();
    const float w = s.x * content.width, h = s.y * content.height;
    eng::Rect box(o.x + w * (getAnchorPoint().x - 0.5f), o.y - h * anchorY, w, h);
    // A mirrored ancestor gives a negative size: keep the same span with a positive size.
    if (box.size.width < 0) {
        box.origin.x += box.size.width;
        box.size.width = -box.size.width;
    }
    if (box.size.height < 0) {
        box.origin.y += box.size.height;
        box.size.height = -box.size.height;
    }
    return box;
}

eng::Rect vlGameObject::getBoundingBox() const { return boxWithAnchorY(getAnchorPoint().y); }
