// SpriteFrame.cpp — atlas frames, the frame cache, and flip-book animations of frames.
//
// An atlas description names its image ("texture"; by default the description's name with
// ".png") and maps frame names to pixel rectangles of it, top-left origin (format in
// engine/README.md). Animate shows frame i of n while progress t is in [i / n, (i + 1) / n).
// Depends on: Texture/TextureCache, Sprite, PropertyList, FileSystem, Action.
#include "eng/SpriteFrame.h"

#include "eng/FileSystem.h"
#include "eng/Log.h"
#include "eng/PropertyList.h"
#include "eng/Sprite.h"
#include "eng/Texture.h"

namespace eng {

// --- SpriteFrame ------------------------------------------------------------------------

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rectInPixels) {
    // Neither the texture nor the rectangle is checked here; addSpriteFramesWithFile() tests its
    // rectangles before it calls this.
    auto* frame = new SpriteFrame();
    frame->texture_ = texture;
    frame->rect_ = rectInPixels;
    return autoreleased(frame);
}

// --- SpriteFrameCache -------------------------------------------------------------------

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

// Returns false with the cache unchanged when the description, its "frames" dictionary or the
// image is missing. A bad rectangle costs only its own frame, so true does not mean that every
// frame was added.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    const std::string path = FileSystem::instance().fullPathFor(plistName);
    if (path.empty()) {
        logWarning("SpriteFrameCache: can't find %s", plistName.c_str());
        return false;
    }
    const ValueDict atlas = PropertyList::readDictionary(path);
    const ValueDict* frames = atlas.dictFor("frames");
    if (!frames) {
        logWarning("SpriteFrameCache: %s has no frames", plistName.c_str());
        return false;
    }
    std::string textureName = atlas.stringFor("texture");
    if (textureName.empty()) {
        const size_t dot = plistName.rfind('.');
        // The folder part stays in the default name: "ui/hero.plist" gives "ui/hero.png", and a
        // bare "hero" gives "hero.png".
        textureName = (dot == std::string::npos ? plistName : plistName.substr(0, dot)) + ".png";
    }
    Texture* texture = TextureCache::instance().addImage(textureName);
    if (!texture) {
        logWarning("SpriteFrameCache: %s: image %s is missing", plistName.c_str(), textureName.c_str());
        return false;
    }
    const Rect bounds(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
    for (const auto& [name, value] : *frames) {
        // Touching the edge is allowed: in an image 64 pixels wide, x 48 with width 16 ends at 64
        // and passes, while width 17 is refused.
        const Rect rect = rectFromString(value.asString());
        // A rectangle outside the image would sample its neighbours' pixels or nothing.
        if (rect.size.width <= 0 || rect.size.height <= 0 || rect.minX() < 0 || rect.minY() < 0 ||
            rect.maxX() > bounds.maxX() || rect.maxY() > bounds.maxY()) {
            logWarning("SpriteFrameCache: %s: frame %s has a bad rectangle", plistName.c_str(), name.c_str());
            continue;
        }
        addSpriteFrame(SpriteFrame::create(texture, rect), name);
    }
    return true;
}

// A name already in the cache is replaced, so of two atlases sharing a frame name the one loaded
// last wins. A null frame leaves the old entry in place.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) frames_[name] = frame;
}

// Looks only at frames already added and loads nothing; an unknown name gives null, which
// Sprite::setSpriteFrame() ignores.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto found = frames_.find(name);
    return found != frames_.end() ? found->second.get() : nullptr;
}

// Sprites already showing a frame are unaffected, since they took over its texture and rectangle
// when it was set.
void SpriteFrameCache::removeAllSpriteFrames() { frames_.clear(); }

// --- Animation --------------------------------------------------------------------------

Animation* Animation::create() { return autoreleased(new Animation()); }

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit) {
    auto* animation = new Animation();
    // Null entries are dropped by addSpriteFrame(), so the animation can hold fewer frames than
    // the list passed in.
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->delay_ = delayPerUnit;
    return autoreleased(animation);
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) frames_.emplace_back(frame);
}

// --- Animate ----------------------------------------------------------------------------

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    auto* animate = new Animate();
    animate->animation_ = animation;
    // Read once, here: frames added to the animation later are shown by update(), but they do not
    // lengthen this action.
    animate->duration_ = animation->getDuration();
    return autoreleased(animate);
}

void Animate::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // No index equals -1, so the first update() sets its frame even if a previous run ended on the
    // same one.
    shown_ = -1;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    if (!sprite || frames.empty()) return;
    const int count = int(frames.size());
    // With 4 frames, t = 0.5 gives index 2. At t = 1 the product is 4, one past the end, hence the
    // clamp to 3; a negative t ends at 0.
    int index = int(t * float(count));
    if (index >= count) index = count - 1;
    if (index < 0) index = 0;
    if (index == shown_) return;
    shown_ = index;
    // This also sets the sprite's content size to the frame's, so frames of different sizes resize
    // it as they play.
    sprite->setSpriteFrame(frames[size_t(index)].get());
}

}  // namespace eng
