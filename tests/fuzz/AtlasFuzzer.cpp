// AtlasFuzzer.cpp — sprite-sheet atlases: named rectangles of one image.
//
// The atlas is loaded from a file as the game loads one; every frame it accepted must lie
// inside its image with a positive size (the others are skipped), and a sprite of each is
// drawn. The frame cache starts empty for each input.
#include <vector>

#include "FuzzKit.h"
#include "eng/FrameDriver.h"
#include "eng/PropertyList.h"
#include "eng/Sprite.h"
#include "eng/SpriteFrame.h"
#include "eng/Texture.h"

namespace {

void loadAtlas(const uint8_t* data, size_t size) {
    fuzz::setUpEngine();
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::instance();
    cache.removeAllSpriteFrames();
    const std::string& path = fuzz::scratchFile(data, size, ".plist");
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    if (cache.addSpriteFramesWithFile(path)) {
        // The names the file gives, read the same way the cache read them.
        const std::optional<eng::Value> atlas = eng::PropertyList::parse(fuzz::text(data, size));
        fuzz::require(atlas && atlas->isDict() && atlas->asDict().dictFor("frames"),
                      "an atlas without frames was accepted");
        for (const auto& [name, rect] : *atlas->asDict().dictFor("frames")) {
            eng::SpriteFrame* frame = cache.getSpriteFrameByName(name);
            if (!frame) continue;
            const eng::Rect& r = frame->getRect();
            const eng::Texture* texture = frame->getTexture();
            fuzz::require(texture != nullptr, "a frame without an image");
            fuzz::require(r.size.width > 0 && r.size.height > 0 && r.minX() >= 0 && r.minY() >= 0 &&
                              r.maxX() <= float(texture->getPixelsWide()) &&
                              r.maxY() <= float(texture->getPixelsHigh()),
                          "a frame reaches outside its image");
            if (eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(frame)) {
                sprite->setPosition(eng::Vec2(384, 512));
                driver.getRunningScene()->addChild(sprite);
            }
        }
        driver.runFrame();
    }
    cache.removeAllSpriteFrames();
    fuzz::endInput();
}

const fuzz::Registration harness("atlas", &loadAtlas);

}  // namespace
