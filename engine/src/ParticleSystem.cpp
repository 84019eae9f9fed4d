// ParticleSystem.cpp — particle emitters from definition files, simulated on the CPU.
//
// The node emits at its own origin, moves particles with their velocity and gravity, blends
// size, rotation and colour from start to end over each life, and draws every particle as a
// quad in one batch. All randomness comes from lrand48 in a fixed order per particle, so a
// fixed-step run is the same on every backend. A finished system can remove itself. A
// definition's numbers must be finite (others are logged and the default kept) and its
// maxParticles at most kMaxParticles, so no file can ask for unbounded memory.
// Depends on: Node, Texture/TextureCache, ShaderProgram (default program), PropertyList, Renderer.
#include "eng/ParticleSystem.h"

#include <algorithm>  // clamp, max, min
#include <cmath>      // fabs, isfinite, sqrt
#include <cstddef>    // ptrdiff_t
#include <map>        // definitions read so far

#include "eng/FileSystem.h"
#include "eng/Log.h"
#include "eng/PropertyList.h"
#include "eng/Random.h"
#include "eng/ShaderProgram.h"
#include "eng/Texture.h"
#include "eng/Trig.h"  // the same sine and cosine in every build

namespace eng {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// Far more than any effect of the game needs (the largest asks for 80), and little memory.
constexpr int kMaxParticles = 10000;

// A uniform draw in [-1, 1).
float randomMinus1To1() { return float(double(eng::Random::next()) / 1073741824.0 - 1.0); }

// "{r, g, b, a}" with channels 0..1; missing channels keep `fallback`'s. False when a
// channel is not a finite number.
bool colorFromString(const std::string& text, const Color4F& fallback, Color4F& out) {
    float c[4] = {fallback.r, fallback.g, fallback.b, fallback.a};
    out = fallback;
    const size_t open = text.find('{');
    if (open == std::string::npos) return true;
    const char* p = text.c_str() + open + 1;
    for (int i = 0; i < 4; ++i) {
        const char* end = p;
        const float v = parseFloat(p, &end);
        if (end == p) break;
        if (!std::isfinite(v)) return false;
        c[i] = v;
        p = end;
        while (*p == ' ' || *p == '\t') ++p;
        if (*p != ',') break;
        ++p;
    }
    out = Color4F(c[0], c[1], c[2], c[3]);
    return true;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Defined for every float: NaN (a life too short to divide by, say) gives 0.
uint8_t toByte(float v) {
    if (!(v > 0)) return 0;
    return v >= 1 ? 255 : uint8_t(v * 255.0f + 0.5f);
}

// Definitions by full path. Effects are made in the middle of play (every explosion, every
// puff of smoke), so each file is read and parsed once, not once per effect.
std::map<std::string, ValueDict>& definitionCache() {
    static std::map<std::string, ValueDict> cache;
    return cache;
}

// Files that were missing or gave no definition: named once, and not read again either.
ReportedOnce& reportedDefinitions() {
    static ReportedOnce reported;
    return reported;
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistName) {
    return initAndAutorelease(new ParticleSystem(), [&](ParticleSystem* system) {
        return system->init() && system->initWithFile(plistName);
    });
}

ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::initWithFile(const std::string& plistName) {
    const std::string path = FileSystem::instance().fullPathFor(plistName);
    if (path.empty()) {
        if (reportedDefinitions().first(plistName)) logWarning("ParticleSystem: can't find %s", plistName.c_str());
        return false;
    }
    auto cached = definitionCache().find(path);
    if (cached == definitionCache().end()) {
        if (reportedDefinitions().has(path)) return false;  // named before, not read again
        std::optional<Value> read = PropertyList::readFile(path);
        if (!read || !read->isDict() || read->asDict().empty()) {
            reportedDefinitions().first(path);
            // A file that would not read or parse the reader has named already.
            if (read) logWarning("ParticleSystem: %s has no definition", plistName.c_str());
            return false;
        }
        cached = definitionCache().emplace(path, std::move(read->asDict())).first;
    }
    return applyDefinition(cached->second, plistName);
}

void ParticleSystem::clearDefinitionCache() {
    definitionCache().clear();
    reportedDefinitions().forget();
}

bool ParticleSystem::applyDefinition(const ValueDict& d, const std::string& name) {
    auto number = [&](const char* key, float fallback) {
        if (!d.has(key)) return fallback;
        const float value = d.floatFor(key);
        if (std::isfinite(value)) return value;
        logWarning("ParticleSystem: %s: %s \"%s\" is not a finite number, using %g", name.c_str(), key,
            d.stringFor(key).c_str(), double(fallback));
        return fallback;
    };
    auto color = [&](const char* key, const Color4F& fallback) {
        Color4F value;
        if (colorFromString(d.stringFor(key), fallback, value)) return value;
        logWarning("ParticleSystem: %s: %s \"%s\" is not a colour of finite numbers, using the default",
            name.c_str(), key, d.stringFor(key).c_str());
        return fallback;
    };
    int max = d.has("maxParticles") ? d.intFor("maxParticles") : int(maxParticles_);
    if (max < 0) {
        log("ParticleSystem: %s: negative maxParticles, using 0", name.c_str());
        max = 0;
    } else if (max > kMaxParticles) {
        log("ParticleSystem: %s: maxParticles %d is above the most a system may hold, using %d", name.c_str(),
            max, kMaxParticles);
        max = kMaxParticles;
    }
    maxParticles_ = size_t(max);
    emissionRate_ = number("emissionRate", emissionRate_);
    duration_ = number("duration", duration_);
    life_ = number("life", life_);
    lifeVar_ = number("lifeVariance", lifeVar_);
    speed_ = number("speed", speed_);
    speedVar_ = number("speedVariance", speedVar_);
    angle_ = number("angle", angle_);
    angleVar_ = number("angleVariance", angleVar_);
    gravity_ = Vec2(number("gravityX", gravity_.x), number("gravityY", gravity_.y));
    posVar_ = Vec2(number("positionVarianceX", posVar_.x), number("positionVarianceY", posVar_.y));
    startSize_ = number("startSize", startSize_);
    startSizeVar_ = number("startSizeVariance", startSizeVar_);
    endSize_ = number("endSize", endSize_);
    endSizeVar_ = number("endSizeVariance", endSizeVar_);
    rotStart_ = number("rotationStart", rotStart_);
    rotEnd_ = number("rotationEnd", rotEnd_);
    startColor_ = color("startColor", startColor_);
    startColorVar_ = color("startColorVariance", startColorVar_);
    endColor_ = color("endColor", endColor_);
    endColorVar_ = color("endColorVariance", endColorVar_);
    if (d.boolFor("blendAdditive")) blend_ = BlendFunc::additive();
    const std::string textureName = d.stringFor("texture");
    if (!textureName.empty()) texture_ = TextureCache::instance().addImage(textureName);  // logs when missing
    resetSystem();
    return true;
}

void ParticleSystem::setTexture(Texture* texture) { texture_ = texture; }

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCarry_ = 0;
    particles_.clear();
}

void ParticleSystem::stopSystem() {
    active_ = false;
    emitCarry_ = 0;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::emit(const AffineTransform& toWorld) {
    // Every draw happens whatever the variances are, so the sequence of numbers taken from
    // lrand48 depends only on how many particles were emitted.
    const float rLife = randomMinus1To1(), rX = randomMinus1To1(), rY = randomMinus1To1();
    const float rAngle = randomMinus1To1(), rSpeed = randomMinus1To1();
    const float rStartSize = randomMinus1To1(), rEndSize = randomMinus1To1();
    float rStart[4], rEnd[4];
    for (float& r : rStart) r = randomMinus1To1();
    for (float& r : rEnd) r = randomMinus1To1();

    Particle p;
    p.life = life_ + lifeVar_ * rLife;
    if (p.life <= 0) return;
    const Vec2 offset(posVar_.x * rX, posVar_.y * rY);
    const float angle = (angle_ + angleVar_ * rAngle) * kDegToRad;
    const float speed = speed_ + speedVar_ * rSpeed;
    const Vec2 velocity(eng::cosine(angle) * speed, eng::sine(angle) * speed);
    p.size = std::max(0.0f, startSize_ + startSizeVar_ * rStartSize);
    float endSize = endSize_ < 0 ? p.size : std::max(0.0f, endSize_ + endSizeVar_ * rEndSize);
    if (positionType_ == ParticlePositionType::Free) {
        // Free particles live in world space, so a moving emitter leaves a trail. The node's
        // transform at the moment of emission places them and turns and scales their motion
        // and size; gravity keeps pointing down the screen, scaled like the rest.
        const float scale = std::sqrt(std::fabs(toWorld.a * toWorld.d - toWorld.b * toWorld.c));
        p.pos = toWorld.apply(offset);
        p.vel = Vec2(toWorld.a * velocity.x + toWorld.c * velocity.y,
                     toWorld.b * velocity.x + toWorld.d * velocity.y);
        p.gravity = gravity_ * scale;
        p.size *= scale;
        endSize *= scale;
    } else {
        p.pos = offset;
        p.vel = velocity;
        p.gravity = gravity_;
    }
    p.deltaSize = (endSize - p.size) / p.life;
    p.rotation = rotStart_;
    p.deltaRotation = (rotEnd_ - rotStart_) / p.life;
    const Color4F start(clamp01(startColor_.r + startColorVar_.r * rStart[0]),
                        clamp01(startColor_.g + startColorVar_.g * rStart[1]),
                        clamp01(startColor_.b + startColorVar_.b * rStart[2]),
                        clamp01(startColor_.a + startColorVar_.a * rStart[3]));
    const Color4F end(
        clamp01(endColor_.r + endColorVar_.r * rEnd[0]), clamp01(endColor_.g + endColorVar_.g * rEnd[1]),
        clamp01(endColor_.b + endColorVar_.b * rEnd[2]), clamp01(endColor_.a + endColorVar_.a * rEnd[3]));
    p.color = start;
    p.deltaColor = Color4F((end.r - start.r) / p.life, (end.g - start.g) / p.life, (end.b - start.b) / p.life,
                           (end.a - start.a) / p.life);
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (dt < 0) dt = 0;
    if (active_) {
        elapsed_ += dt;
        if (emissionRate_ > 0) {
            emitCarry_ += dt * emissionRate_;
            // Emission moves nothing: one transform to the world serves every new particle.
            const AffineTransform toWorld = positionType_ == ParticlePositionType::Free && emitCarry_ >= 1.0f
                                                ? nodeToWorldTransform()
                                                : AffineTransform::identity();
            while (emitCarry_ >= 1.0f && particles_.size() < maxParticles_) {
                emit(toWorld);
                emitCarry_ -= 1.0f;
            }
            // A full system does not save up a burst for when room frees.
            if (particles_.size() >= maxParticles_) emitCarry_ = std::min(emitCarry_, 1.0f);
        }
        if (duration_ >= 0 && elapsed_ >= duration_) stopSystem();
    }
    // One pass steps every particle and closes the gaps the finished ones leave. The new
    // velocity moves the particle from a register: read back from memory right after its
    // two halves were stored, it made the processor wait for the stores.
    size_t kept = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.age += dt;
        const Vec2 velocity = p.vel + p.gravity * dt;
        p.vel = velocity;
        p.pos += velocity * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        p.color = Color4F(clamp01(p.color.r + p.deltaColor.r * dt), clamp01(p.color.g + p.deltaColor.g * dt),
                          clamp01(p.color.b + p.deltaColor.b * dt), clamp01(p.color.a + p.deltaColor.a * dt));
        if (p.age >= p.life) continue;  // finished
        if (kept != i) particles_[kept] = p;
        ++kept;
    }
    particles_.erase(particles_.begin() + static_cast<std::ptrdiff_t>(kept), particles_.end());
    if (!active_ && particles_.empty() && autoRemove_ && getParent()) {
        // Keep this object alive until the frame ends: the parent may hold the only reference.
        retain();
        autorelease();
        removeFromParent();
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (particles_.empty()) return;
    // Free particles are stored in world space; Relative ones move with the node.
    const AffineTransform toWorld =
        positionType_ == ParticlePositionType::Free ? AffineTransform::identity() : nodeToWorld;
    const Color3B& tint = getColor();
    const float opacity = float(getOpacity()) / 255.0f;
    quads_.clear();
    quads_.reserve(particles_.size());
    // The whole picture, wherever it lies in its texture (an atlas frame).
    TexCoordMap uv;
    if (texture_) uv = texture_->getTexCoordMap();
    const float u0 = uv.u(0), u1 = uv.u(1), vTop = uv.v(0), vBottom = uv.v(1);
    for (const Particle& p : particles_) {
        const float h = p.size / 2;
        float c = 1, s = 0;  // an unturned particle needs no trigonometry
        if (p.rotation != 0) {
            const float r = p.rotation * kDegToRad;
            c = eng::cosine(r), s = eng::sine(r);
        }
        // Clockwise rotation of the corner offsets, as for nodes.
        auto corner = [&](float x, float y) {
            return toWorld.apply(Vec2(p.pos.x + x * c + y * s, p.pos.y - x * s + y * c));
        };
        const Color4B color(toByte(p.color.r * float(tint.r) / 255.0f),
                            toByte(p.color.g * float(tint.g) / 255.0f),
                            toByte(p.color.b * float(tint.b) / 255.0f), toByte(p.color.a * opacity));
        Quad q;
        const Vec2 bl = corner(-h, -h), br = corner(h, -h), tl = corner(-h, h), tr = corner(h, h);
        q.bl = {bl.x, bl.y, color, u0, vBottom};
        q.br = {br.x, br.y, color, u1, vBottom};
        q.tl = {tl.x, tl.y, color, u0, vTop};
        q.tr = {tr.x, tr.y, color, u1, vTop};
        quads_.push_back(q);
    }
    ShaderProgram* program = getShaderProgram();
    if (!program) program = ProgramCache::instance().getDefaultSpriteProgram();
    renderer.addQuads(texture_.get(), program, blend_, quads_.data(), quads_.size());
}

}  // namespace eng
