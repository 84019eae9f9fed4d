// vlLightingBack.h — a battle backdrop whose picture can be lit by two short coloured lights.
//
// The picture is drawn through the "pixelLighting" program. A flash offered on the bus
// (EventLightFlash, heard with priority 10 - z so the front-most backdrop hears it first) is
// taken when it falls on the backdrop and lights one of two slots for a second, fading. Cloud
// layers also flicker at random moments. On a 960-point-high window the backdrop is a plain
// picture. Depends on framework/vlGameObject.h (framework/vlGameScene.h for its clock,
// eng/Sprite.h and eng/ShaderProgram.h in the .cpp).
#pragma once

#include <string>

#include "eng/Ref.h"
#include "eng/Types.h"
#include "framework/vlGameObject.h"

namespace eng {
class ShaderProgram;
class Sprite;
}  // namespace eng

/// A lit backdrop picture.
class vlLightingBack : public vlGameObject {
public:
    /// A backdrop showing the image `fileName`, scaled to the window (an empty picture when
    /// the image is missing); autoreleased, or null when the node cannot be initialised.
    static vlLightingBack* create(const std::string& fileName);

    using vlGameObject::init;
    /// Builds the picture, the program and the foreground subscription. False only when the
    /// game object's own initialisation fails.
    bool initWithFile(const std::string& fileName);

    /// Offers a light at a world point; true when it falls on this backdrop (it is then taken,
    /// even when both slots are busy and it is lost).
    bool setLight(eng::Vec2 position, eng::Color4F color, eng::Vec2 params);
    /// Switches the random flicker on.
    void setAutoLight();

    void addToScene(vlGameScene* scene, int z) override;
    bool handleEvent(vlEvent* event) override;
    /// Anchors the picture, not the backdrop node.
    void setAnchorPoint(const eng::Vec2& anchor) override;
    /// As the game object's box, but the vertical offset follows the picture's anchor.
    eng::Rect getBoundingBox() const override;
    void update(float dt) override;
    /// It ignores contacts.
    ContactFilter contactFilter() const override { return kIgnoresContacts; }

    eng::Sprite* getSprite() const { return sprite; }
    /// The lighting program, or null when lighting is off.
    eng::ShaderProgram* getProgram() const { return program.get(); }
    vlSceneTime getLight1Time() const { return light1Time; }
    vlSceneTime getLight2Time() const { return light2Time; }
    eng::Vec2 getLight1Position() const { return light1Position; }
    eng::Vec2 getLight2Position() const { return light2Position; }
    vlSceneTime getAutoLightTime() const { return autoLightTime; }
    float getAutoLightInterval() const { return autoLightInterval; }
    int getLightPos1Location() const { return lightPos1Location; }
    int getLightColor1Location() const { return lightColor1Location; }
    int getLightPos2Location() const { return lightPos2Location; }
    int getLightColor2Location() const { return lightColor2Location; }

protected:
    vlLightingBack() = default;

private:
    /// The scene's clock, 0 while the backdrop is in no scene.
    vlSceneTime now() const;
    void lookUpLocations();
    /// Writes one slot's uniforms while it is less than a second old.
    void writeLight(vlSceneTime now, vlSceneTime time, eng::Vec2 position, eng::Color4F color,
                    eng::Vec2 params, int posLocation, int colorLocation);

    eng::Sprite* sprite = nullptr;  // child node
    eng::Vec2 light1Position;
    eng::Color4F light1Color;
    eng::Vec2 light1Params;
    eng::Vec2 light2Position;
    eng::Color4F light2Color;
    eng::Vec2 light2Params;
    int lightPos1Location = -1;
    int lightColor1Location = -1;
    int lightPos2Location = -1;
    int lightColor2Location = -1;
    vlSceneTime light1Time = 0;
    vlSceneTime light2Time = 0;
    vlSceneTime autoLightTime = 0;
    float autoLightInterval = 0;
    // The picture holds the program too; this reference keeps it for rebuilds.
    eng::RefPtr<eng::ShaderProgram> program;
};
