// ParticleSystem.cpp — particle emitters from definition files, simulated on the CPU.
//
// The node emits at its own origin, moves particles with their velocity and gravity, blends
// size, rotation and colour from start to end over each life, and draws every particle as a
// quad in one batch. All randomness comes from lrand48 in a fixed order per particle, so a
// fixed-step run is the same on every backend. A finished system can remove itself. A
// definition's numbers must be finite (others are logged and the default kept) and its
// maxParticles at most kMaxParticles, so no file can ask for unbounded memory.
// A frame only ages the particles and retires the finished ones (the age alone decides); the
// steps are kept, and the motion and looks take them, one by one as a frame would have, when
// they are looked at. A headless battle draws nothing and never looks: stepping every particle
// of every effect in every frame was a fifth of its time.
// Depends on: Node, Texture/TextureCache, ShaderProgram (default program), PropertyList, Renderer.
#include "eng/ParticleSystem.h"

#include <algorithm>  // clamp, max, min
#include <array>
#include <cmath>      // fabs, isfinite, sqrt
#include <cstddef>    // ptrdiff_t
#include <map>        // definitions read so far
#include <optional>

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

// The keys of a definition's plain numbers.
constexpr const char* kNumberKeys[] = {"emissionRate",
                                       "duration",
                                       "life",
                                       "lifeVariance",
                                       "speed",
                                       "speedVariance",
                                       "angle",
                                       "angleVariance",
                                       "gravityX",
                                       "gravityY",
                                       "positionVarianceX",
                                       "positionVarianceY",
                                       "startSize",
                                       "startSizeVariance",
                                       "endSize",
                                       "endSizeVariance",
                                       "rotationStart",
                                       "rotationEnd"};
constexpr size_t kNumbers = std::size(kNumberKeys);
constexpr const char* kColorKeys[] = {"startColor", "startColorVariance", "endColor", "endColorVariance"};

// The leading channels a colour's text gives: "{r, g, b, a}" with channels 0..1, perhaps fewer.
struct Channels {
    int count = 0;
    float c[4] = {0, 0, 0, 0};
    // The colour `base` with these channels in place of its first ones.
    Color4F over(const Color4F& base) const {
        float out[4] = {base.r, base.g, base.b, base.a};
        for (int i = 0; i < count; ++i) out[i] = c[i];
        return Color4F(out[0], out[1], out[2], out[3]);
    }
};

// False when a channel is not a finite number.
bool channelsFromString(const std::string& text, Channels& out) {
    out = Channels();
    const size_t open = text.find('{');
    if (open == std::string::npos) return true;
    const char* p = text.c_str() + open + 1;
    Channels read;
    for (int i = 0; i < 4; ++i) {
        const char* end = p;
        const float v = parseFloat(p, &end);
        if (end == p) break;
        if (!std::isfinite(v)) return false;
        read.c[i] = v;
        read.count = i + 1;
        p = end;
        while (*p == ' ' || *p == '\t') ++p;
        if (*p != ',') break;
        ++p;
    }
    out = read;
    return true;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Defined for every float: NaN (a life too short to divide by, say) gives 0.
uint8_t toByte(float v) {
    if (!(v > 0)) return 0;
    return v >= 1 ? 255 : uint8_t(v * 255.0f + 0.5f);
}

// One step of a particle's motion and looks (its age goes on apart).
void stepLooks(ParticleSystem::Particle& p, float dt) {
    // The new velocity moves the particle from a register: read back from memory right after
    // its two halves were stored, it made the processor wait for the stores.
    const Vec2 velocity = p.vel + p.gravity * dt;
    p.vel = velocity;
    p.pos += velocity * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    p.color = Color4F(clamp01(p.color.r + p.deltaColor.r * dt), clamp01(p.color.g + p.deltaColor.g * dt),
                      clamp01(p.color.b + p.deltaColor.b * dt), clamp01(p.color.a + p.deltaColor.a * dt));
}

// Steps kept at most before the particles take them, so a long-lived effect keeps few.
constexpr size_t kMostPendingSteps = 256;

}  // namespace

struct ParticleSystem::Definition {
    std::optional<int> maxParticles;
    std::array<std::optional<float>, kNumbers> numbers;  // in kNumberKeys' order
    std::array<Channels, std::size(kColorKeys)> colors;  // in kColorKeys' order
    bool additive = false;
    std::string texture;
};

namespace {

// Definitions by full path. Effects are made in the middle of play (every explosion, every
// puff of smoke), so each file is read and its values parsed once, not once per effect.
std::map<std::string, ParticleSystem::Definition>& definitionCache() {
    static std::map<std::string, ParticleSystem::Definition> cache;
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
        cached = definitionCache().emplace(path, readDefinition(read->asDict(), plistName)).first;
    }
    applyDefinition(cached->second);
    return true;
}

void ParticleSystem::clearDefinitionCache() {
    definitionCache().clear();
    reportedDefinitions().forget();
}

ParticleSystem::Definition ParticleSystem::readDefinition(const ValueDict& d, const std::string& name) const {
    // The values a key lacks, or cannot give, are those of this system, the first made from
    // the file: they are what the warnings name.
    const float current[kNumbers] = {emissionRate_, duration_, life_,      lifeVar_,      speed_,
                                     speedVar_,     angle_,    angleVar_,  gravity_.x,    gravity_.y,
                                     posVar_.x,     posVar_.y, startSize_, startSizeVar_, endSize_,
                                     endSizeVar_,   rotStart_, rotEnd_};
    Definition def;
    if (d.has("maxParticles")) {
        int max = d.intFor("maxParticles");
        if (max < 0) {
            log("ParticleSystem: %s: negative maxParticles, using 0", name.c_str());
            max = 0;
        } else if (max > kMaxParticles) {
            log("ParticleSystem: %s: maxParticles %d is above the most a system may hold, using %d",
                name.c_str(), max, kMaxParticles);
            max = kMaxParticles;
        }
        def.maxParticles = max;
    }
    for (size_t i = 0; i < kNumbers; ++i) {
        const char* key = kNumberKeys[i];
        if (!d.has(key)) continue;
        const float value = d.floatFor(key);
        if (std::isfinite(value)) {
            def.numbers[i] = value;
        } else {
            logWarning("ParticleSystem: %s: %s \"%s\" is not a finite number, using %g", name.c_str(), key,
                       d.stringFor(key).c_str(), double(current[i]));
        }
    }
    for (size_t i = 0; i < std::size(kColorKeys); ++i) {
        const char* key = kColorKeys[i];
        if (!channelsFromString(d.stringFor(key), def.colors[i]))
            logWarning("ParticleSystem: %s: %s \"%s\" is not a colour of finite numbers, using the default",
                       name.c_str(), key, d.stringFor(key).c_str());
    }
    def.additive = d.boolFor("blendAdditive");
    def.texture = d.stringFor("texture");
    return def;
}

void ParticleSystem::applyDefinition(const Definition& def) {
    if (def.maxParticles) maxParticles_ = size_t(*def.maxParticles);
    float* const numbers[kNumbers] = {&emissionRate_, &duration_, &life_,      &lifeVar_,      &speed_,
                                      &speedVar_,     &angle_,    &angleVar_,  &gravity_.x,    &gravity_.y,
                                      &posVar_.x,     &posVar_.y, &startSize_, &startSizeVar_, &endSize_,
                                      &endSizeVar_,   &rotStart_, &rotEnd_};
    for (size_t i = 0; i < kNumbers; ++i)
        if (def.numbers[i]) *numbers[i] = *def.numbers[i];
    Color4F* const colors[] = {&startColor_, &startColorVar_, &endColor_, &endColorVar_};
    for (size_t i = 0; i < std::size(colors); ++i) *colors[i] = def.colors[i].over(*colors[i]);
    if (def.additive) blend_ = BlendFunc::additive();
    if (!def.texture.empty()) texture_ = TextureCache::instance().addImage(def.texture);  // logs when missing
    resetSystem();
}

void ParticleSystem::setTexture(Texture* texture) { texture_ = texture; }

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCarry_ = 0;
    resetLists();
}

void ParticleSystem::resetLists() {
    particles_.clear();
    clocks_.clear();
    pendingSteps_.clear();
    live_ = 0;
}

const std::vector<ParticleSystem::Particle>& ParticleSystem::getParticles() const {
    catchUp();
    return particles_;
}

void ParticleSystem::compact() const {
    if (live_ == particles_.size()) return;
    size_t kept = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        if (clocks_[i].finished()) continue;
        if (kept != i) {
            particles_[kept] = particles_[i];
            clocks_[kept] = clocks_[i];
        }
        ++kept;
    }
    particles_.resize(kept);
    clocks_.resize(kept);
}

void ParticleSystem::boundPendingSteps() {
    compact();
    if (particles_.empty()) return;
    // Particles are in the order of emission, so the first is the one that needs most steps.
    const uint32_t unneeded = particles_.front().stepsFrom;
    if (unneeded > 0) {
        pendingSteps_.erase(pendingSteps_.begin(), pendingSteps_.begin() + std::ptrdiff_t(unneeded));
        for (Particle& p : particles_) p.stepsFrom -= unneeded;
    }
    // A particle that lives longer than the steps kept takes them now.
    if (pendingSteps_.size() >= kMostPendingSteps) catchUp();
}

void ParticleSystem::catchUp() const {
    compact();
    const size_t steps = pendingSteps_.size();
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        for (size_t k = p.stepsFrom; k < steps; ++k) stepLooks(p, pendingSteps_[k]);
        p.stepsFrom = 0;
        p.age = clocks_[i].age;
    }
    pendingSteps_.clear();
}

void ParticleSystem::stopSystem() {
    active_ = false;
    emitCarry_ = 0;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::emit(const AffineTransform& toWorld, uint32_t firstStep) {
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
    p.stepsFrom = firstStep;
    particles_.push_back(p);
    clocks_.push_back({p.age, p.life});
    ++live_;
}

void ParticleSystem::update(float dt) {
    if (dt < 0) dt = 0;
    // This step is taken by every particle, those emitted now included.
    const auto step = uint32_t(pendingSteps_.size());
    pendingSteps_.push_back(dt);
    if (active_) {
        elapsed_ += dt;
        if (emissionRate_ > 0) {
            emitCarry_ += dt * emissionRate_;
            // Emission moves nothing: one transform to the world serves every new particle.
            const AffineTransform toWorld = positionType_ == ParticlePositionType::Free && emitCarry_ >= 1.0f
                                                ? nodeToWorldTransform()
                                                : AffineTransform::identity();
            while (emitCarry_ >= 1.0f && live_ < maxParticles_) {
                emit(toWorld, step);
                emitCarry_ -= 1.0f;
            }
            // A full system does not save up a burst for when room frees.
            if (live_ >= maxParticles_) emitCarry_ = std::min(emitCarry_, 1.0f);
        }
        if (duration_ >= 0 && elapsed_ >= duration_) stopSystem();
    }
    // Every particle ages; a finished one stays where it is until the lists are compacted,
    // which happens once they hold as many finished as live ones (moving the live ones
    // forward at every death was most of a frame's work).
    // Without branches: finished and live particles lie mixed, and a guess per particle
    // missed often. A finished one keeps its age (adding nothing leaves it as it was).
    size_t finishing = 0;
    for (Clock& c : clocks_) {
        const bool was = c.finished();
        c.age += was ? 0.0f : dt;
        finishing += !was && c.finished();
    }
    live_ -= finishing;
    if (live_ == 0) {
        resetLists();  // no one is left to take the steps
    } else {
        if (particles_.size() - live_ > live_) compact();
        if (pendingSteps_.size() >= kMostPendingSteps) boundPendingSteps();
    }
    if (!active_ && live_ == 0 && autoRemove_ && getParent()) {
        // Keep this object alive until the frame ends: the parent may hold the only reference.
        retain();
        autorelease();
        removeFromParent();
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (live_ == 0) return;
    catchUp();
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
