// vlFrameAnimatedObject.cpp — building animations from atlas frames, playing them, the end call.
#include "facilities/vlFrameAnimatedObject.h"

#include "eng/Action.h"
#include "eng/FrameDriver.h"
#include "eng/Log.h"
#include "eng/SpriteFrame.h"
#include "eng/Value.h"
#include "services/vlUtils.h"

// --- the sprite ------------------------------------------------------------------------

vlFrameAnimatedObject::FASprite* vlFrameAnimatedObject::FASprite::createWithSpriteFrame(
    eng::SpriteFrame* frame) {
    if (!frame) return nullptr;
    return eng::initAndAutorelease(new FASprite(),
                                   [&](FASprite* s) { return s->initWithSpriteFrame(frame); });
}

vlFrameAnimatedObject::FASprite::~FASprite() {
    // The parent went first: the owner keeps no pointer to a deleted node, and an animation
    // that can no longer end is no longer playing.
    if (owner && owner->sprite == this) owner->forgetSprite();
}

void vlFrameAnimatedObject::FASprite::animEnded() {
    if (owner) owner->_animEnded();
}

// --- the object ------------------------------------------------------------------------

vlFrameAnimatedObject::~vlFrameAnimatedObject() { releaseSprite(); }

void vlFrameAnimatedObject::releaseSprite() {
    if (!sprite) return;
    if (playing) eng::FrameDriver::instance().getActionManager().removeAction(playing.get());
    sprite->owner = nullptr;
    forgetSprite();
}

void vlFrameAnimatedObject::forgetSprite() {
    sprite = nullptr;
    playing.reset();
    currentAnimation.clear();
}

std::string vlFrameAnimatedObject::frameName(const std::string& prefix, const std::string& name, int k) {
    const std::string head = prefix.empty() ? std::string() : prefix + "_";
    return head + name + "_" + intToString(k, 4) + ".png";
}

void vlFrameAnimatedObject::initAnimWithDictionary(eng::Dictionary* description, eng::Node* parent) {
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::instance();
    const eng::ValueDict empty;
    const eng::ValueDict& values = description ? description->values() : empty;
    if (const eng::ValueArray* atlases = values.arrayFor("atlases")) {
        for (const eng::Value& atlas : *atlases) cache.addSpriteFramesWithFile(atlas.asString() + ".plist");
    }
    if (const eng::ValueDict* entries = values.dictFor("animations")) {
        for (const auto& [name, entry] : *entries) {
            const eng::ValueDict& e = entry.asDict();
            const std::string prefix = e.stringFor("Prefix");
            const float frameRate = e.floatFor("frameRate");
            eng::RefPtr<eng::Animation> animation = eng::Animation::create();
            for (int k = 1;; ++k) {
                eng::SpriteFrame* frame = cache.getSpriteFrameByName(frameName(prefix, name, k));
                if (!frame) break;
                animation->addSpriteFrame(frame);
            }
            // Without a positive frame rate a frame would last forever and the end never come.
            if (animation->getFrames().empty() || !(frameRate > 0)) {
                eng::log("Can't create anim %s", name.c_str());
                continue;
            }
            animation->setDelayPerUnit(1.0f / frameRate);
            animations[name] = animation;
        }
    }
    // Initialised again: the earlier picture stays where it is but is no longer ours.
    releaseSprite();
    FASprite* made =
        FASprite::createWithSpriteFrame(cache.getSpriteFrameByName(values.stringFor("startFrame")));
    if (!made || !parent) return;
    made->setAnchorPoint(eng::Vec2(0.5f, 0));
    made->setPosition(eng::Vec2(0, 0));
    made->owner = this;
    sprite = made;
    parent->addChild(made);
}

eng::Animation* vlFrameAnimatedObject::getAnimation(const std::string& name) const {
    auto it = animations.find(name);
    return it == animations.end() ? nullptr : it->second.get();
}

void vlFrameAnimatedObject::playAnimation(std::string name) {
    eng::Animation* animation = getAnimation(name);
    if (!animation) {
        eng::log("can't find anim %s", name.c_str());
        return;
    }
    if (!sprite) return;
    // The earlier animation would otherwise end in the middle of this one and clear its name.
    if (playing) eng::FrameDriver::instance().getActionManager().removeAction(playing.get());
    currentAnimation = name;
    FASprite* target = sprite;
    playing = eng::Sequence::create(
        {eng::Animate::create(animation), eng::CallFunc::create([target] { target->animEnded(); })});
    sprite->runAction(playing.get());
}

void vlFrameAnimatedObject::_animEnded() {
    const std::string ended = currentAnimation;
    currentAnimation.clear();
    playing.reset();  // finishing now; animEnded may start the next one
    animEnded(ended);
}

void vlFrameAnimatedObject::setFrame(std::string name) {
    if (!sprite) return;
    if (eng::SpriteFrame* frame = eng::SpriteFrameCache::instance().getSpriteFrameByName(name)) {
        sprite->setSpriteFrame(frame);
    }
}

void vlFrameAnimatedObject::pausePlaying() {}

bool vlFrameAnimatedObject::isPlaying() { return !currentAnimation.empty(); }

eng::Rect vlFrameAnimatedObject::boundingBox() { return sprite ? sprite->getBoundingBox() : eng::Rect(); }

void vlFrameAnimatedObject::updateAnim(float) {}
