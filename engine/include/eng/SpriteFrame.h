// SpriteFrame.h — named rectangles of atlas images, and flip-book animations of them.
//
// Atlas description (a property list of our own; see docs in engine/README.md):
//   <dict>
//     <key>texture</key><string>atlas.png</string>
//     <key>frames</key>
//     <dict>
//       <key>walk_0001.png</key><string>{{x, y}, {w, h}}</string>   <!-- pixels, top-left origin -->
//       ...
//     </dict>
//   </dict>
// Animation holds frames and a delay per frame; Animate plays one on a Sprite.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "eng/Action.h"
#include "eng/Ref.h"
#include "eng/Types.h"

namespace eng {

class Texture;

/// A rectangle of a texture.
class SpriteFrame : public Ref {
public:
    /// A frame of `texture` (rectangle in pixels, origin top-left), autoreleased.
    static SpriteFrame* create(Texture* texture, const Rect& rectInPixels);
    /// The image the frame is part of.
    Texture* getTexture() const { return texture_.get(); }
    /// The rectangle in pixels, origin top-left of the image.
    const Rect& getRect() const { return rect_; }

protected:
    SpriteFrame() = default;
    RefPtr<Texture> texture_;
    Rect rect_;
};

/// The process-wide cache of frames by name.
class SpriteFrameCache {
public:
    /// The process-wide cache.
    static SpriteFrameCache& instance();
    /// Loads every frame of an atlas description (bare name or path). Returns success (logged).
    bool addSpriteFramesWithFile(const std::string& plistName);
    /// Keeps a frame under a name (replacing one of that name).
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// The frame of that name, or null.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    /// Drops every frame.
    void removeAllSpriteFrames();

private:
    SpriteFrameCache() = default;
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
};

/// Frames shown one after another.
class Animation : public Ref {
public:
    /// An empty animation, autoreleased.
    static Animation* create();
    /// An animation of `frames`, each shown for `delayPerUnit` seconds.
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit);
    /// Appends a frame (null is ignored).
    void addSpriteFrame(SpriteFrame* frame);
    /// The frames in order.
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    /// Seconds each frame is shown.
    void setDelayPerUnit(float delay) { delay_ = delay; }
    /// Seconds each frame is shown.
    float getDelayPerUnit() const { return delay_; }
    /// frames × delay.
    float getDuration() const { return delay_ * float(frames_.size()); }

protected:
    Animation() = default;
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
};

/// Plays an Animation on a Sprite target.
class Animate : public FiniteTimeAction {
public:
    /// An action playing `animation` (null: null).
    static Animate* create(Animation* animation);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    /// The animation played.
    Animation* getAnimation() const { return animation_.get(); }

protected:
    RefPtr<Animation> animation_;
    int shown_ = -1;
};

}  // namespace eng
