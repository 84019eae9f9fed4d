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
// eng::Random so fixed-step runs are reproducible. Each frame ages the particles and retires
// the finished ones; their motion and looks are stepped, by the same steps, only when someone
// looks (a draw, getParticles), so a run that draws nothing pays for none of it.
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
    /// A definition file's values, read once (defined where they are read).
    struct Definition;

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
    size_t getParticleCount() const { return live_; }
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
        /// The first of the system's steps not yet applied to the rest of its state.
        uint32_t stepsFrom = 0;
    };
    /// The live particles, every step applied.
    const std::vector<Particle>& getParticles() const;

protected:
    ParticleSystem() = default;
    /// Adds one particle (draws its random numbers in a fixed order); `toWorld` is the
    /// node's transform to the world, which places a free particle; `firstStep` is the first
    /// pending step it takes.
    void emit(const AffineTransform& toWorld, uint32_t firstStep);
    /// Reads a definition's values; logs those that cannot be used (named with `name`).
    Definition readDefinition(const ValueDict& dictionary, const std::string& name) const;
    /// Takes a definition's values; the keys it lacks keep theirs.
    void applyDefinition(const Definition& definition);
    /// Applies the steps not yet applied to every particle's motion and looks.
    void catchUp() const;
    /// Drops the finished particles from the lists, keeping the order of the rest.
    void compact() const;
    /// Empties the lists.
    void resetLists();
    /// Forgets the pending steps that every live particle took already (they were emitted
    /// after them), or applies them all when some particle still needs them.
    void boundPendingSteps();
    RefPtr<Texture> texture_;
    std::vector<Quad> quads_;  // drawing scratch, reused every frame
    // Lazily stepped (catchUp): the steps since the motion and looks were last brought up to
    // date, which the particles emitted since then take from their stepsFrom on. Each
    // particle's age and life are also kept apart, side by side with it, where a frame ages
    // it; a finished one stays in both lists until they are compacted.
    struct Clock {
        float age, life;
        bool finished() const { return age >= life; }
    };
    mutable std::vector<Particle> particles_;
    mutable std::vector<Clock> clocks_;
    mutable std::vector<float> pendingSteps_;
    size_t live_ = 0;  // particles not finished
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
