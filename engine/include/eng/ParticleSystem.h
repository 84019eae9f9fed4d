// ParticleSystem.h — particle effects read from property lists of our own format.
//
// The format (every key optional; numbers as text) is documented in engine/README.md:
// texture, maxParticles, emissionRate (per second), duration (seconds, -1 = endless),
// life/lifeVariance, speed/speedVariance, angle/angleVariance (degrees, 90 = up),
// gravityX/gravityY, startSize/startSizeVariance, endSize/endSizeVariance (-1 = same as start),
// startColor/startColorVariance/endColor/endColorVariance ("{r, g, b, a}" 0..1),
// positionVarianceX/positionVarianceY, rotationStart/rotationEnd (degrees),
// blendAdditive (bool). Numbers that are not finite are logged and keep their default;
// maxParticles is at most 10,000. The simulation is the same headless and with GL, and draws from
// eng::Random so fixed-step runs are reproducible.
#pragma once

#include <string>
#include <vector>

#include "eng/Renderer.h"
#include "eng/Sprite.h"
#include "eng/Value.h"

namespace eng {

class Texture;

/// Where particles live once emitted.
enum class ParticlePositionType { Free, Relative };

/// A particle emitter node; schedules its own update while running.
class ParticleSystem : public Node {
public:
    /// A system from a definition file (bare name or path); null when missing (logged).
    static ParticleSystem* create(const std::string& plistName);
    ~ParticleSystem() override;
    /// Reads a definition (bare name or path); false when missing or empty (logged).
    bool initWithFile(const std::string& plistName);
    /// Forgets the definitions read so far (each file is read once, then kept).
    static void clearDefinitionCache();

    /// The image of one particle (null: untextured squares).
    void setTexture(Texture* texture);
    /// The image of one particle, or null.
    Texture* getTexture() const { return texture_.get(); }
    /// Removes the system from its parent once it has finished and has no live particles.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    /// True when the system removes itself once finished.
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    /// Where particles live once emitted (world or the node).
    void setPositionType(ParticlePositionType type) { positionType_ = type; }
    /// Where particles live once emitted.
    ParticlePositionType getPositionType() const { return positionType_; }
    /// Restarts emission from zero.
    void resetSystem();
    /// Stops emitting; live particles finish their lives.
    void stopSystem();
    /// True while emitting.
    bool isActive() const { return active_; }
    /// Live particles.
    size_t getParticleCount() const { return particles_.size(); }
    /// Seconds of emission (-1 = endless).
    void setDuration(float seconds) { duration_ = seconds; }
    /// Seconds of emission (-1 = endless).
    float getDuration() const { return duration_; }
    /// Particles per second.
    void setEmissionRate(float perSecond) { emissionRate_ = perSecond; }
    /// Particles per second.
    float getEmissionRate() const { return emissionRate_; }
    /// How particles blend with what is behind them.
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    /// One live particle (positions in world space for Free, local for Relative).
    struct Particle {
        Vec2 pos, vel, gravity;
        float life = 0, age = 0;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        Color4F color, deltaColor;
    };
    /// The live particles.
    const std::vector<Particle>& getParticles() const { return particles_; }

protected:
    ParticleSystem() = default;
    /// Adds one particle (draws its random numbers in a fixed order); `toWorld` is the
    /// node's transform to the world, which places a free particle.
    void emit(const AffineTransform& toWorld);
    /// Reads a definition dictionary; false when it has nothing usable.
    bool applyDefinition(const ValueDict& definition, const std::string& name);
    RefPtr<Texture> texture_;
    std::vector<Quad> quads_;  // drawing scratch, reused every frame
    std::vector<Particle> particles_;
    BlendFunc blend_;
    ParticlePositionType positionType_ = ParticlePositionType::Free;
    bool autoRemove_ = false, active_ = true;
    float duration_ = -1, elapsed_ = 0, emitCarry_ = 0, emissionRate_ = 10;
    size_t maxParticles_ = 100;
    float life_ = 1, lifeVar_ = 0, speed_ = 0, speedVar_ = 0, angle_ = 90, angleVar_ = 0;
    Vec2 gravity_, posVar_;
    float startSize_ = 8, startSizeVar_ = 0, endSize_ = -1, endSizeVar_ = 0;
    float rotStart_ = 0, rotEnd_ = 0;
    Color4F startColor_{1, 1, 1, 1}, startColorVar_, endColor_{1, 1, 1, 0}, endColorVar_;
};

}  // namespace eng
