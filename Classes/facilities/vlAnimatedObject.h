// vlAnimatedObject.h — the interface of objects drawn as named flip-book animations.
//
// An owner plays animations by name and hears, by name, when one has played to its end.
// vlFrameAnimatedObject is the implementation on the engine's sprite frames; owners derive
// from it and replace animEnded. Depends on eng/Types.h and DictionaryFromFile (services).
#pragma once

#include <string>

#include "eng/Types.h"

namespace eng {
class Dictionary;
class Node;
}  // namespace eng

/// Named animations shown by one picture, with an end call per animation.
class vlAnimatedObject {
public:
    virtual ~vlAnimatedObject() = default;

    /// The animation `name` has played to its end; nothing in the base (owners replace it).
    virtual void animEnded(std::string name);
    /// Shows the frame of that name.
    virtual void setFrame(std::string frameName) = 0;
    /// Reads the description file `fileName` and initialises from it under `parent`.
    virtual void initAnim(std::string fileName, eng::Node* parent);
    /// Builds the animations of `description` and the picture, a child of `parent`.
    virtual void initAnimWithDictionary(eng::Dictionary* description, eng::Node* parent) = 0;
    /// Plays the animation `name` once.
    virtual void playAnimation(std::string name) = 0;
    virtual void pausePlaying() = 0;
    /// True from playAnimation until the animation's end call.
    virtual bool isPlaying() = 0;
    /// The picture's box in its parent's space.
    virtual eng::Rect boundingBox() = 0;
    virtual void updateAnim(float dt) = 0;
};
