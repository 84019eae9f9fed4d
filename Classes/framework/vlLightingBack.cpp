// vlLightingBack.cpp — the picture, the two light slots, the flicker and the rebuild.
#include "framework/vlLightingBack.h"

#include "eng/FrameDriver.h"
#include "eng/Random.h"
#include "eng/ShaderProgram.h"
#include "eng/Sprite.h"
#include "framework/vlGameScene.h"
#include "framework/vlShaderHelpers.h"
#include "services/vlDesign.h"

namespace {
// Doubles as the fade time in writeLight and the time a slot stays taken in setLight, so a light
// is not replaced while it is still fading.
constexpr float kLightSeconds = 1.0f;
const char* const kProgramName = "pixelLighting";
}  // namespace

vlLightingBack* vlLightingBack::create(const std::string& fileName) {
    return eng::initAndAutorelease(new vlLightingBack(),
                                   [&](vlLightingBack* back) { return back->initWithFile(fileName); });
}

bool vlLightingBack::initWithFile(const std::string& fileName) {
    // With no description there are no "events" to subscribe to; the subscriptions are made here
    // and in addToScene.
    if (!vlGameObject::init(nullptr)) return false;
    const eng::Size win = eng::FrameDriver::instance().getWinSize();
    sprite = eng::Sprite::create(fileName);
    // An unreadable picture is replaced by an empty sprite, so the steps below have one to work
    // on.
    if (!sprite) sprite = eng::Sprite::create();
    sprite->setScale(designScale(win.width));
    // Must follow setScale: the content size is taken from the picture's box as scaled.
    setContentSize(sprite->getBoundingBox().size);
    sprite->setPosition(eng::Vec2(0, 0));
    addChild(sprite);

    program.reset();
    // At a window height of 960 the program stays null, which turns setLight, the flicker and the
    // rebuild into no-ops.
    if (win.height != 960) {
        program = eng::ShaderProgram::create();
        loadColorShader(program.get(), kProgramName);
        lookUpLocations();
        sprite->setShaderProgram(program.get());
    }
    listenEventType(EventAppActive, 0);
    return true;
}

void vlLightingBack::lookUpLocations() {
    lightPos1Location = program->getUniformLocation("a_lightPos1");
    lightColor1Location = program->getUniformLocation("a_lightColor1");
    lightPos2Location = program->getUniformLocation("a_lightPos2");
    lightColor2Location = program->getUniformLocation("a_lightColor2");
}

vlSceneTime vlLightingBack::now() const { return scene ? scene->getGameTime() : 0.0; }

bool vlLightingBack::setLight(eng::Vec2 position, eng::Color4F color, eng::Vec2 params) {
    if (!program) return false;
    // The light's reach in world units: params.y of 0.2 gives 20 × designScale(). A light that
    // cannot touch the picture takes no slot.
    const float r = params.y * 100 * designScale();
    if (!intersects(position, r, getBoundingBox())) return false;
    const vlSceneTime t = now();
    // The first slot whose light is over takes the new one. With both still fading the light is
    // dropped, yet the result is true, so a flash counts as taken.
    if (sceneSecondsBetween(light1Time, t) > kLightSeconds) {
        light1Time = t;
        light1Position = position;
        light1Color = color;
        light1Params = params;
    } else if (sceneSecondsBetween(light2Time, t) > kLightSeconds) {
        light2Time = t;
        light2Position = position;
        light2Color = color;
        light2Params = params;
    }
    return true;
}

void vlLightingBack::setAutoLight() {
    autoLightTime = 0;
    // From 0.3 s to 0.894 s; a remainder of 50 gives 0.6 s.
    autoLightInterval = static_cast<float>(eng::Random::next() % 100) * 0.6f / 100 + 0.3f;
}

void vlLightingBack::addToScene(vlGameScene* gameScene, int z) {
    vlGameObject::addToScene(gameScene, z);
    // Lower priorities are served first, so a backdrop drawn further in front is offered the flash
    // earlier: z 3 gives 7, z 1 gives 9.
    listenEventType(EventLightFlash, 10 - z);
}

bool vlLightingBack::handleEvent(vlEvent* event) {
    if (event->type == EventLightFlash) {
        // Only a flash record carries a light: a bare record of the type has nothing to read.
        auto* flash = dynamic_cast<vlEventLightFlash*>(event);
        // True ends the delivery; a flash that misses this picture goes on to the next listener.
        return flash && setLight(flash->position, flash->color, flash->params);
    }
    if (event->type == EventAppActive && program) {
        // The graphics context may have been lost in the background: build the program again
        // in place (the picture keeps pointing at it). Locations may move after a new link.
        program->reset();
        loadColorShader(program.get(), kProgramName);
        lookUpLocations();
    }
    return false;
}

void vlLightingBack::setAnchorPoint(const eng::Vec2& anchor) {
    if (sprite) sprite->setAnchorPoint(anchor);
}

eng::Rect vlLightingBack::getBoundingBox() const {
    // setAnchorPoint moves only the picture, so the vertical offset must come from the sprite's
    // anchor, not the node's.
    return boxWithAnchorY(sprite ? sprite->getAnchorPoint().y : 0.0f);
}

void vlLightingBack::update(float dt) {
    vlGameObject::update(dt);
    if (!program) return;
    const vlSceneTime t = now();
    // An interval of 0 means no flicker.
    if (sceneSecondsBetween(autoLightTime, t) > autoLightInterval && autoLightInterval > 0) {
        autoLightTime = t;
        const long r1 = eng::Random::next();
        // Later gaps are longer, 0.7 s to 1.492 s.
        autoLightInterval = static_cast<float>(r1 % 100) * 0.8f / 100 + 0.7f;
        const long r2 = eng::Random::next();
        const long r3 = eng::Random::next();
        const eng::Rect box = getBoundingBox();
        const eng::Vec2 pos = getPosition();
        // The offset runs from -0.5 to 0.49 of the width: a remainder of 75 puts the light a
        // quarter width right of the position.
        const float x = pos.x + box.size.width * (static_cast<float>(r2 % 100) / 100 - 0.5f);
        const float y = pos.y + box.size.height * (static_cast<float>(r3 % 100) / 100 - 0.5f);
        setLight(eng::Vec2(x, y), eng::Color4F(220 / 255.0f, 155 / 255.0f, 113 / 255.0f, 1.0f),
                 eng::Vec2(0.0001f, 0.2f));
    }
    program->use();
    writeLight(t, light1Time, light1Position, light1Color, light1Params, lightPos1Location,
               lightColor1Location);
    writeLight(t, light2Time, light2Position, light2Color, light2Params, lightPos2Location,
               lightColor2Location);
}

void vlLightingBack::writeLight(vlSceneTime t, vlSceneTime time, eng::Vec2 position, eng::Color4F color,
                                eng::Vec2 params, int posLocation, int colorLocation) {
    // The fourth component shrinks linearly with age: params.y of 0.2 is sent as 0.15 after 0.25
    // s.
    const float d = sceneSecondsBetween(time, t);
    if (d > kLightSeconds) return;
    program->setUniform4f(posLocation, position.x, position.y, params.x, (1 - d) * params.y);
    program->setUniform4f(colorLocation, color.r, color.g, color.b, 1.0f);
}
