// ParticleFuzzer.cpp — particle definitions: an effect file read from the content folder,
// run for half a second of frames and drawn every frame.
//
// The definition goes through the file reader, as every explosion and puff of smoke does; the
// definitions read so far are forgotten after each input, so each input is read afresh.
// The last byte chooses whether the particles live in the world or move with the emitter.
#include "FuzzKit.h"
#include "eng/FrameDriver.h"
#include "eng/ParticleSystem.h"

namespace {

void runParticles(const uint8_t* data, size_t size) {
    fuzz::setUpEngine();
    const std::string& path = fuzz::scratchFile(data, size, ".plist");
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    if (eng::ParticleSystem* system = eng::ParticleSystem::create(path)) {
        if (size && (data[size - 1] & 1)) system->setPositionType(eng::ParticlePositionType::Relative);
        system->setPosition(eng::Vec2(384, 512));
        driver.getRunningScene()->addChild(system);
        for (int frame = 0; frame < 30; ++frame) {
            if (frame == 20) system->setPosition(eng::Vec2(100, 900));
            driver.runFrame();
        }
    }
    eng::ParticleSystem::clearDefinitionCache();
    fuzz::endInput();
}

const fuzz::Registration harness("particle", &runParticles);

}  // namespace
