// FrameAnimationFuzzer.cpp — frame-animation descriptions: the atlases to load, the
// animations built from their numbered frames, the frame shown first.
//
// Every animation the object built must have frames and a frame time (not a NaN); each is
// played for a few frames, then the object goes after its picture's parent (half the inputs,
// by the last byte) or before it.
#include <memory>

#include "FuzzKit.h"
#include "eng/FileSystem.h"
#include "eng/FrameDriver.h"
#include "eng/Node.h"
#include "eng/PropertyList.h"
#include "eng/Ref.h"
#include "eng/SpriteFrame.h"
#include "facilities/vlFrameAnimatedObject.h"

#ifndef SL_FIXTURE_DIR
#define SL_FIXTURE_DIR "tests/framework/data"
#endif

namespace {

void playAnimations(const uint8_t* data, size_t size) {
    fuzz::setUpEngine();
    // The framework's test atlases, so descriptions can name atlases with frames to animate.
    eng::FileSystem::instance().addSearchPath(SL_FIXTURE_DIR);
    std::optional<eng::Value> value = eng::PropertyList::parse(fuzz::text(data, size), "fuzz input");
    if (!value || !value->isDict()) return;
    eng::SpriteFrameCache::instance().removeAllSpriteFrames();
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    eng::RefPtr<eng::Node> parent(eng::Node::create());
    driver.getRunningScene()->addChild(parent.get());
    {
        auto object = std::make_unique<vlFrameAnimatedObject>();
        object->initAnimWithDictionary(eng::Dictionary::create(value->asDict()), parent.get());
        if (const eng::ValueDict* animations = value->asDict().dictFor("animations")) {
            for (const auto& [name, entry] : *animations) {
                eng::Animation* animation = object->getAnimation(name);
                if (!animation) continue;
                fuzz::require(!animation->getFrames().empty() && animation->getDelayPerUnit() >= 0,
                              "an animation without frames or frame time");
                object->playAnimation(name);
                for (int frame = 0; frame < 10; ++frame) driver.runFrame();
                (void)object->boundingBox();
            }
        }
        if (size && (data[size - 1] & 1)) {
            parent->removeFromParent();
            parent.reset();
            eng::AutoreleasePool::instance().drain();  // the parent and the picture are gone now
        }
        object.reset();
    }
    eng::SpriteFrameCache::instance().removeAllSpriteFrames();
    fuzz::endInput();
}

const fuzz::Registration harness("animation", &playAnimations);

}  // namespace
