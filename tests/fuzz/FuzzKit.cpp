// FuzzKit.cpp — the harness registry, the engine the harnesses run in, the scratch file.
//
// The renderer is the one thing that differs from the headless backend: it says it wants
// pixels, so textures are decoded with the engine's PNG reader and labels rasterise their
// glyphs, the paths a real window takes; it then reads every byte it is handed, so a buffer
// shorter than its stated size is caught by AddressSanitizer.
// Depends on the engine's headless platform, frame driver, file system and log.
#include "FuzzKit.h"

#include <unistd.h>  // getpid, unlink

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "GameConfig.h"  // the game's engine configuration (host/desktop)
#include "eng/Audio.h"
#include "eng/EngineConfig.h"
#include "eng/FileSystem.h"
#include "eng/FrameDriver.h"
#include "eng/HeadlessPlatform.h"
#include "eng/Log.h"
#include "eng/Node.h"
#include "eng/Ref.h"
#include "eng/Renderer.h"

#ifndef SL_CONTENT_DIR
#define SL_CONTENT_DIR "content"
#endif

namespace fuzz {

namespace {

std::map<std::string, Harness>& registry() {
    static std::map<std::string, Harness> all;
    return all;
}

// Keeps the sum of what it reads, so the reads cannot be optimised away.
volatile unsigned gSink = 0;

// The null renderer's shader programs, with pixels wanted and every byte handed over read.
class PixelRenderer : public eng::NullRenderer {
public:
    bool wantsPixels() const override { return true; }
    unsigned createTexture(const unsigned char* rgba, int width, int height) override {
        require(width > 0 && height > 0, "a texture was made with no pixels");
        unsigned sum = 0;
        const size_t bytes = size_t(width) * size_t(height) * 4;
        for (size_t i = 0; i < bytes; i += 61) sum += rgba[i];
        sum += rgba[bytes - 1];
        gSink = gSink + sum;
        return ++handles_;
    }

protected:
    void submit(eng::Texture*, eng::ShaderProgram*, const eng::BlendFunc&, const eng::Quad* quads,
                size_t count) override {
        float sum = 0;
        for (size_t i = 0; i < count; ++i)
            sum += quads[i].bl.x + quads[i].tr.y + quads[i].tl.u + quads[i].br.v;
        gSink = gSink + unsigned(sum != sum);
    }

private:
    unsigned handles_ = 0;
};

// The recording sound device keeps every call; a fresh one for each input keeps a long run
// from growing with the sounds of the inputs before.
class PixelPlatform : public eng::HeadlessPlatform {
public:
    eng::Renderer* renderer() override { return &renderer_; }
    eng::AudioDevice& audioDevice() override { return *audio_; }
    void freshAudio() {
        eng::Audio::instance().reset();
        audio_ = std::make_unique<eng::RecordingAudioDevice>();
    }

private:
    PixelRenderer renderer_;
    std::unique_ptr<eng::RecordingAudioDevice> audio_ = std::make_unique<eng::RecordingAudioDevice>();
};

PixelPlatform* gPlatform = nullptr;

std::string scratchFolder() {
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : nullptr;
    std::string folder = base ? base : std::filesystem::temp_directory_path().string();
    folder += "/sl-fuzz-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    return folder;
}

struct Scratch {
    std::string folder = scratchFolder();
    std::map<std::string, std::string> paths;  // suffix → path
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

}  // namespace

const std::map<std::string, Harness>& harnesses() { return registry(); }

Registration::Registration(const char* name, Harness run) { registry()[name] = run; }

void setUpEngine() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::setEngineConfig(host::gameConfig());  // as the desktop host starts the game
    const char* show = std::getenv("SL_FUZZ_LOG");
    eng::setLogToStderr(show && *show == '1');
    auto platform = std::make_unique<PixelPlatform>();
    gPlatform = platform.get();
    platform->createWindow(eng::WindowConfig{});
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    driver.setPlatform(std::move(platform));
    driver.setFixedDeltaTime(1.0f / 60);
    eng::FileSystem::instance().setContentRoot(SL_CONTENT_DIR);
    driver.runWithScene(eng::Scene::create());
}

void endInput() {
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    if (eng::Scene* scene = driver.getRunningScene()) scene->removeAllChildren();
    eng::AutoreleasePool::instance().drain();
    if (gPlatform) gPlatform->freshAudio();
}

const std::string& scratchFile(const uint8_t* data, size_t size, const std::string& suffix) {
    Scratch& s = scratch();
    auto found = s.paths.find(suffix);
    if (found == s.paths.end()) found = s.paths.emplace(suffix, s.folder + "/input" + suffix).first;
    FILE* file = std::fopen(found->second.c_str(), "wb");
    require(file != nullptr, "the scratch file cannot be written");
    if (size) std::fwrite(data, 1, size, file);
    std::fclose(file);
    return found->second;
}

void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
    std::abort();
}

}  // namespace fuzz
