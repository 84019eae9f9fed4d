// vlBangCloud.cpp — where a cloud appears, how smoke swells and fades, when clouds go.
#include "battle/vlBangCloud.h"

#include <algorithm>  // clamp
#include <cmath>      // sqrt

#include "battle/vlScreenScale.h"
#include "eng/Random.h"
#include "eng/Ref.h"
#include "eng/Sprite.h"
#include "services/vlUtils.h"

namespace {
constexpr float kSmokeFadeStart = 0.5f;  // scene seconds

// A fresh draw as a fraction 0.00 to 0.99, centred: −0.5 to 0.49.
float centredFraction() { return static_cast<float>(eng::Random::next() % 100) / 100 - 0.5f; }
}  // namespace

vlBangCloud* vlBangCloud::create(eng::Vec2 at, eng::Size area, bool isSmoke) {
    return eng::initAndAutorelease(new vlBangCloud(),
                                   [&](vlBangCloud* cloud) { return cloud->init(at, area, isSmoke); });
}

bool vlBangCloud::init(eng::Vec2 at, eng::Size area, bool isSmoke) {
    initFlying();
    setFlyingType(FlyingBangCloud);
    smoke = isSmoke;
    std::string picture;
    float spread;  // the share of the area the cloud may land in
    if (smoke) {
        picture = "smoke0" + toString(static_cast<int>(eng::Random::next() % 2 + 1)) + ".png";
        spread = 1.0f;
    } else {
        picture = "flash0" + toString(static_cast<int>(eng::Random::next() % 3 + 1)) + ".png";
        spread = 0.5f;
    }
    const float dx = centredFraction() * area.width * spread;
    const float dy = centredFraction() * area.height * spread;
    setPosition(eng::Vec2(at.x + dx, at.y + dy));
    addPicture(picture, designScale() / 1.5f);
    startTime = -1;
    return true;
}

void vlBangCloud::update(float) {
    const vlSceneTime now = sceneTime();
    if (startTime < 0) startTime = now;
    const float age = sceneSecondsBetween(startTime, now);
    if (smoke) {
        setScale((designScale() + age) / 1.05f);
        if (age > kSmokeFadeStart) {
            // Past its second the formula goes below 0 (and never above 255): keep it a byte.
            const float opacity = (1 - std::sqrt(2 * (age - kSmokeFadeStart))) * 255;
            sprite->setOpacity(static_cast<uint8_t>(std::clamp(opacity, 0.0f, 255.0f)));
        }
        if (age > kSmokeLifetime) destroy();
    } else if (age > kFlashLifetime) {
        destroy();
    }
}
