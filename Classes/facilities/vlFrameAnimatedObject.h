// vlFrameAnimatedObject.h — flip-book animations from numbered frames of sprite-sheet atlases.
//
// A description names the atlases to load ("atlases"), the animations ("animations": name →
// "Prefix" and "frameRate") and the frame shown first ("startFrame"). Frame k of animation N
// is named [Prefix_]N_kkkk.png and an animation holds its frames up to the first missing
// number. One sprite, a child of the parent given at initialisation, shows the frames.
// The object and its sprite forget each other when either goes first, so a destroyed owner
// is never called back and a destroyed parent leaves no dangling sprite; the picture itself
// belongs to its parent and stays there when the object goes.
// Depends on vlAnimatedObject, eng Sprite, SpriteFrame and Action.
#pragma once

#include <map>
#include <string>

#include "eng/Action.h"  // the sequence held while an animation plays
#include "eng/Ref.h"
#include "eng/Sprite.h"
#include "eng/SpriteFrame.h"  // Animation, SpriteFrame
#include "facilities/vlAnimatedObject.h"

/// vlAnimatedObject on the engine's sprite-frame cache and animate action.
class vlFrameAnimatedObject : public vlAnimatedObject {
public:
    /// The picture that shows the frames; tells its owner when an animation has played.
    class FASprite : public eng::Sprite {
    public:
        /// A sprite showing `frame` (autoreleased), or null when the frame is null.
        static FASprite* createWithSpriteFrame(eng::SpriteFrame* frame);
        ~FASprite() override;
        /// The end of an animation: the owner's _animEnded(), if there still is an owner.
        void animEnded();
        vlFrameAnimatedObject* getOwner() const { return owner; }

    private:
        friend class vlFrameAnimatedObject;
        FASprite() = default;
        vlFrameAnimatedObject* owner = nullptr;  // not owned; cleared when the owner goes
    };

    vlFrameAnimatedObject() = default;
    ~vlFrameAnimatedObject() override;
    vlFrameAnimatedObject(const vlFrameAnimatedObject&) = delete;
    vlFrameAnimatedObject& operator=(const vlFrameAnimatedObject&) = delete;

    /// The frame name of number `k` of animation `name` with `prefix` (empty: none):
    /// [prefix_]name_kkkk.png, the number padded to at least four digits.
    static std::string frameName(const std::string& prefix, const std::string& name, int k);

    void setFrame(std::string frameName) override;
    void initAnimWithDictionary(eng::Dictionary* description, eng::Node* parent) override;
    /// Plays `name` once, then calls animEnded(name). An animation still playing is
    /// stopped first and ends without a call.
    void playAnimation(std::string name) override;
    void pausePlaying() override;
    bool isPlaying() override;
    eng::Rect boundingBox() override;
    void updateAnim(float dt) override;

    /// Called by the sprite when the animation has played: clears currentAnimation, then
    /// animEnded with its name.
    void _animEnded();

    /// The picture, or null (no start frame, or its parent is gone).
    FASprite* getSprite() const { return sprite; }
    const std::string& getCurrentAnimation() const { return currentAnimation; }
    /// The animation built under `name`, or null.
    eng::Animation* getAnimation(const std::string& name) const;

protected:
    std::string currentAnimation;
    std::map<std::string, eng::RefPtr<eng::Animation>> animations;
    FASprite* sprite = nullptr;  // a child of the parent node; cleared by its destructor

private:
    /// Lets go of the sprite: it stops animating and no longer knows this object.
    void releaseSprite();
    /// Drops the sprite pointer and the animation playing on it.
    void forgetSprite();

    eng::RefPtr<eng::Action> playing;  // the sequence of the animation now playing
};
