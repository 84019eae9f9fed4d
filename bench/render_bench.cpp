// render_bench.cpp — frames of many quads, and a frame of the game: our renderer against SDL's
// own 2D renderer.
//
// Both sides draw the same things at the same places into windows of 768 × 1024 pixels, side
// by side on an X server, in the same run, and both present what they drew: each iteration is
// one frame of our scene graph and GL renderer (drawScene, present, glFinish) and one of
// SDL_Renderer (clear, copies, SDL_RenderPresent, glFinish), the two in turn first, both
// sampling textures linearly and blending straight alpha. Without a display the program runs
// itself again under xvfb-run (Xvfb): SDL's offscreen driver copies nothing at a present, so
// only a real X server measures it; with neither it falls back to the offscreen driver and
// says so in the context. The process's allocator thresholds are fixed before anything is
// allocated (mallopt M_MMAP_THRESHOLD and M_TRIM_THRESHOLD), so glibc does not adapt them to
// one side's allocations and hand the other side fresh pages. SDL_Renderer is asked for its
// OpenGL ES 2 renderer (the API ours uses; SDL_RENDER_DRIVER picks another) with batching on
// (SDL turns it off for a renderer named by a hint unless SDL_HINT_RENDER_BATCHING says so).
// Cases:
//   Sprites/N       N soft dots of 32 × 32 pixels, one texture (0: the clear and the present)
//   TinySprites/N   N dots of 1 to 4 pixels, where the per-sprite work shows, not the filling
//   TurnedSprites/N N dots turned by any angle and scaled 0.5 to 1.5 times (SDL_RenderCopyExF)
//   Labels/N        N labels of a dozen characters, each its own texture (SDL draws as many
//                   textures of the labels' sizes)
//   Particles/N     a particle system of N live particles, each turned and tinted (SDL draws
//                   the same quads with colour modulation); drawing only, no simulation
//   GameFrame       a frame of a battle as the game drew it (bench/data/battle_frame.drawlist,
//                   written by `searchlight --capture-frame`), every quad again on both sides
//                   (see render/DrawListReplay.h); the two pictures are compared first, and
//                   the case fails when they differ by more than a rounding
// The reported time is ours; counters give both times per frame, ours_over_sdl (below 1 means
// ours is faster) and our draw calls per frame. Not part of ./test.
// Run: taskset -c 0-3 build/bench/render_bench
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <malloc.h>  // mallopt
#include <unistd.h>  // execvp

#include <algorithm>  // clamp, max
#include <chrono>
#include <cmath>  // sqrt
#include <cstdio>
#include <cstdlib>  // setenv, getenv
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DrawListReplay.h"
#include "eng/FileSystem.h"
#include "eng/FrameCapture.h"
#include "eng/FrameDriver.h"
#include "eng/Label.h"
#include "eng/Log.h"
#include "eng/Node.h"
#include "eng/ParticleSystem.h"
#include "eng/Platform.h"
#include "eng/Random.h"
#include "eng/Renderer.h"
#include "eng/SdlPlatform.h"
#include "eng/Sprite.h"
#include "eng/Texture.h"

namespace {

constexpr int kWidth = 768, kHeight = 1024, kSide = 32;
// The X server's screen: both windows side by side, neither covering the other (a covered
// window would have less to copy at its present).
constexpr const char* kXvfbScreen = "-screen 0 1600x1100x24";
constexpr int kSdlWindowX = kWidth + 16;
// Allocations from 32 MB up go to mmap (a frame's largest buffers stay on the heap), and
// nothing is handed back to the system at a free below 512 MB.
constexpr int kMmapThreshold = 32 << 20, kTrimThreshold = 512 << 20;
// The captured frame matches when no pixel has a colour channel more than this apart.
constexpr int kPictureTolerance = 4;

// A soft round dot with transparent corners, so blending does real work.
std::vector<unsigned char> dotPixels() {
    std::vector<unsigned char> pixels(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            unsigned char* p = &pixels[size_t(y * kSide + x) * 4];
            const float dx = float(x) - kSide / 2.0f + 0.5f, dy = float(y) - kSide / 2.0f + 0.5f;
            const float d = std::sqrt(dx * dx + dy * dy) / (kSide / 2.0f);
            p[0] = uint8_t(255 * x / kSide), p[1] = uint8_t(255 * y / kSide), p[2] = 200;
            p[3] = d >= 1 ? 0 : uint8_t(255 * (1 - d));
        }
    }
    return pixels;
}

SDL_Texture* sdlTextureOf(SDL_Renderer* renderer, std::vector<unsigned char>& rgba, int w, int h) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

struct Bench {
    bool ok = false;
    SDL_Window* ourWindow = nullptr;
    SDL_GLContext ourContext = nullptr;
    eng::RefPtr<eng::Texture> texture;
    SDL_Window* sdlWindow = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    SDL_Texture* sdlTexture = nullptr;
    std::string sdlName, folder;
    std::vector<unsigned char> pixels = dotPixels();

    static Bench& instance() {
        static Bench bench;
        return bench;
    }

    Bench() {
        std::unique_ptr<eng::Platform> platform = eng::createSdlPlatform();
        if (!platform) return;
        eng::WindowConfig config;
        config.pixelWidth = config.pointWidth = kWidth;
        config.pixelHeight = config.pointHeight = kHeight;
        config.vsync = false;
        if (!platform->createWindow(config)) return;
        ourWindow = SDL_GL_GetCurrentWindow();
        ourContext = SDL_GL_GetCurrentContext();
        SDL_SetWindowPosition(ourWindow, 0, 0);
        eng::FrameDriver::instance().setPlatform(std::move(platform));
        texture = eng::Texture::create(pixels.data(), kSide, kSide);

        // The font and a particle definition of our own in a temporary folder.
        char dir[] = "/tmp/sl-render-bench-XXXXXX";
        if (!mkdtemp(dir)) return;
        folder = dir;
        eng::FileSystem& files = eng::FileSystem::instance();
        files.setContentRoot(SL_CONTENT_DIR);
        files.addSearchPath("Assets");
        files.addSearchPath(folder);

        sdlWindow = SDL_CreateWindow("sdl renderer", kSdlWindowX, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
        if (!sdlWindow) return;
        SDL_SetHint(SDL_HINT_RENDER_DRIVER,
                    std::getenv("SDL_RENDER_DRIVER") ? std::getenv("SDL_RENDER_DRIVER") : "opengles2");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        sdlRenderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_ACCELERATED);
        if (!sdlRenderer) sdlRenderer = SDL_CreateRenderer(sdlWindow, -1, 0);
        if (!sdlRenderer) return;
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(sdlRenderer, &info) == 0) sdlName = info.name;
        // The same filtering on both sides: ours samples sprites linearly by default.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        sdlTexture = sdlTextureOf(sdlRenderer, pixels, kSide, kSide);
        ok = sdlTexture != nullptr;
    }
    ~Bench() {
        if (!folder.empty()) std::system(("rm -rf " + folder).c_str());
    }
};

using Clock = std::chrono::steady_clock;

// Runs the frames of one case: ours is the scene now running, SDL's is `drawSdl` (the copies
// between the clear and the present).
void compare(benchmark::State& state, const std::function<void()>& drawSdl) {
    Bench& bench = Bench::instance();
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    double ours = 0, sdl = 0;
    int drawCalls = 0;
    // Either side goes first in turn, so neither always finds the rasteriser's threads
    // freshly woken (or still busy with the other's frame).
    bool oursFirst = true;
    const auto drawOurs = [&] {
        SDL_GL_MakeCurrent(bench.ourWindow, bench.ourContext);
        const auto start = Clock::now();
        driver.drawScene();
        driver.getPlatform()->present();
        glFinish();
        drawCalls = driver.getPlatform()->renderer()->drawCallsLastFrame();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    const auto drawTheirs = [&] {
        const auto start = Clock::now();
        SDL_SetRenderDrawColor(bench.sdlRenderer, 0, 0, 0, 255);
        SDL_RenderClear(bench.sdlRenderer);
        drawSdl();
        SDL_RenderPresent(bench.sdlRenderer);
        glFinish();  // SDL's renderer made its own context current
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    for (auto _ : state) {
        SDL_PumpEvents();  // an X server's windows want their events read
        double ourSeconds = 0, sdlSeconds = 0;
        if (oursFirst) {
            ourSeconds = drawOurs();
            sdlSeconds = drawTheirs();
        } else {
            sdlSeconds = drawTheirs();
            ourSeconds = drawOurs();
        }
        oursFirst = !oursFirst;
        state.SetIterationTime(ourSeconds);
        ours += ourSeconds;
        sdl += sdlSeconds;
    }
    const double frames = double(state.iterations());
    state.counters["ours_ms"] = 1000 * ours / frames;
    state.counters["sdl_ms"] = 1000 * sdl / frames;
    state.counters["ours_over_sdl"] = sdl > 0 ? ours / sdl : 0;
    state.counters["draw_calls"] = drawCalls;
    state.SetLabel("SDL_Renderer: " + bench.sdlName);
    driver.reset();
    eng::AutoreleasePool::instance().drain();
}

bool ready(benchmark::State& state) {
    if (Bench::instance().ok) return true;
    state.SkipWithError("no offscreen window (SDL/Mesa missing?)");
    return false;
}

struct Place {
    SDL_FRect rect;
    double angle = 0;
};

// `count` dots of sides from `minSide` to `maxSide` pixels, turned and scaled when `turned`.
void dots(benchmark::State& state, int minSide, int maxSide, bool turned) {
    if (!ready(state)) return;
    Bench& bench = Bench::instance();
    const int count = int(state.range(0));
    eng::Random::seed(7);
    std::vector<Place> places(static_cast<size_t>(count));
    eng::Scene* scene = eng::Scene::create();
    for (Place& p : places) {
        float side = float(minSide + eng::Random::next() % (maxSide - minSide + 1));
        if (turned) side *= 0.5f + float(eng::Random::next() % 1000) / 1000.0f;
        const float x = float(eng::Random::next() % (kWidth - kSide)),
                    y = float(eng::Random::next() % (kHeight - kSide));
        p.rect = SDL_FRect{x, y, side, side};
        p.angle = turned ? double(eng::Random::next() % 360) : 0;
        eng::Sprite* sprite =
            eng::Sprite::createWithTexture(bench.texture.get(), eng::Rect(0, 0, kSide, kSide));
        // SDL's rectangles have a top-left origin and turn about their centre; our scene has a
        // bottom-left origin, and a sprite turns (clockwise, as SDL) about its anchor.
        sprite->setScale(side / kSide);
        sprite->setRotation(float(p.angle));
        sprite->setPosition(x + side / 2, float(kHeight) - y - side / 2);
        scene->addChild(sprite);
    }
    eng::FrameDriver::instance().runWithScene(scene);
    eng::AutoreleasePool::instance().drain();
    compare(state, [&] {
        for (const Place& p : places) {
            if (turned)
                SDL_RenderCopyExF(bench.sdlRenderer, bench.sdlTexture, nullptr, &p.rect, p.angle, nullptr,
                                  SDL_FLIP_NONE);
            else
                SDL_RenderCopyF(bench.sdlRenderer, bench.sdlTexture, nullptr, &p.rect);
        }
    });
}

void BM_Sprites(benchmark::State& state) { dots(state, kSide, kSide, false); }
void BM_TinySprites(benchmark::State& state) { dots(state, 1, 4, false); }
void BM_TurnedSprites(benchmark::State& state) { dots(state, kSide, kSide, true); }

void BM_Labels(benchmark::State& state) {
    if (!ready(state)) return;
    Bench& bench = Bench::instance();
    const int count = int(state.range(0));
    eng::Random::seed(11);
    eng::Scene* scene = eng::Scene::create();
    struct Drawn {
        SDL_Texture* texture;
        SDL_FRect rect;
    };
    std::vector<Drawn> drawn;
    for (int i = 0; i < count; ++i) {
        eng::Label* label =
            eng::Label::create("Score " + std::to_string(eng::Random::next() % 100000), "STENCIL.ttf", 24);
        const eng::Size size = label->getContentSize();
        const float x = float(eng::Random::next() % (kWidth - 200)),
                    y = float(eng::Random::next() % (kHeight - 40));
        label->setAnchorPoint(eng::Vec2(0, 0));
        label->setPosition(x, float(kHeight) - y - size.height);
        scene->addChild(label);
        // SDL gets a texture of the label's size with about as much ink (a third).
        const int w = std::max(1, int(size.width)), h = std::max(1, int(size.height));
        std::vector<unsigned char> ink(size_t(w) * size_t(h) * 4, 255);
        for (size_t p = 0; p < ink.size() / 4; ++p) ink[p * 4 + 3] = (p % 3 == 0) ? 255 : 0;
        drawn.push_back({sdlTextureOf(bench.sdlRenderer, ink, w, h), SDL_FRect{x, y, float(w), float(h)}});
    }
    eng::FrameDriver::instance().runWithScene(scene);
    eng::AutoreleasePool::instance().drain();
    compare(state, [&] {
        for (const Drawn& d : drawn) SDL_RenderCopyF(bench.sdlRenderer, d.texture, nullptr, &d.rect);
    });
    for (const Drawn& d : drawn) SDL_DestroyTexture(d.texture);
}

void BM_Particles(benchmark::State& state) {
    if (!ready(state)) return;
    Bench& bench = Bench::instance();
    const int count = int(state.range(0));
    {
        std::ofstream definition(bench.folder + "/bench_particles.plist");
        definition
            << "<plist version=\"1.0\"><dict>"
               "<key>maxParticles</key><integer>"
            << count
            << "</integer><key>emissionRate</key><real>100000</real>"
               "<key>life</key><real>1000</real><key>speed</key><real>0</real>"
               "<key>positionVarianceX</key><real>380</real><key>positionVarianceY</key><real>500</real>"
               "<key>startSize</key><real>20</real><key>startSizeVariance</key><real>12</real>"
               "<key>rotationStart</key><real>0</real><key>rotationEnd</key><real>360</real>"
               "<key>startColor</key><string>{1, 0.7, 0.3, 1}</string>"
               "<key>startColorVariance</key><string>{0, 0.3, 0.3, 0}</string>"
               "</dict></plist>";
    }
    eng::Random::seed(13);
    eng::Scene* scene = eng::Scene::create();
    eng::ParticleSystem* system = eng::ParticleSystem::create("bench_particles.plist");
    if (!system) {
        state.SkipWithError("the particle definition did not load");
        return;
    }
    system->setTexture(bench.texture.get());
    system->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    scene->addChild(system);
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    driver.runWithScene(scene);
    for (int i = 0; i < 10 && system->getParticleCount() < size_t(count); ++i) system->update(0.05f);
    system->stopSystem();  // the frames draw these, and nothing moves
    struct Drawn {
        SDL_FRect rect;
        double angle;
        SDL_Color color;
    };
    std::vector<Drawn> drawn;
    for (const auto& p : system->getParticles()) {
        const auto byte = [](float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
        drawn.push_back(
            {SDL_FRect{p.pos.x - p.size / 2, float(kHeight) - p.pos.y - p.size / 2, p.size, p.size},
             double(p.rotation),
             SDL_Color{byte(p.color.r), byte(p.color.g), byte(p.color.b), byte(p.color.a)}});
    }
    state.counters["particles"] = double(drawn.size());
    compare(state, [&] {
        for (const Drawn& d : drawn) {
            SDL_SetTextureColorMod(bench.sdlTexture, d.color.r, d.color.g, d.color.b);
            SDL_SetTextureAlphaMod(bench.sdlTexture, d.color.a);
            SDL_RenderCopyExF(bench.sdlRenderer, bench.sdlTexture, nullptr, &d.rect, d.angle, nullptr,
                              SDL_FLIP_NONE);
        }
        SDL_SetTextureColorMod(bench.sdlTexture, 255, 255, 255);
        SDL_SetTextureAlphaMod(bench.sdlTexture, 255);
    });
}

// Our frame as drawn (before its present): RGBA, top row first.
std::vector<uint8_t> ourPicture() {
    Bench& bench = Bench::instance();
    SDL_GL_MakeCurrent(bench.ourWindow, bench.ourContext);
    eng::FrameDriver::instance().drawScene();
    glFinish();
    std::vector<uint8_t> raw(size_t(kWidth) * kHeight * 4), rgba(raw.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    const size_t row = size_t(kWidth) * 4;
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(&raw[size_t(kHeight - 1 - y) * row], row, &rgba[size_t(y) * row]);
    eng::FrameDriver::instance().getPlatform()->present();
    return rgba;
}

std::vector<uint8_t> sdlPicture(const bench::SdlDrawList& list) {
    Bench& bench = Bench::instance();
    SDL_SetRenderDrawColor(bench.sdlRenderer, 0, 0, 0, 255);
    SDL_RenderClear(bench.sdlRenderer);
    list.draw();
    std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
    SDL_RenderReadPixels(bench.sdlRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), kWidth * 4);
    SDL_RenderPresent(bench.sdlRenderer);
    return rgba;
}

void BM_GameFrame(benchmark::State& state) {
    if (!ready(state)) return;
    Bench& bench = Bench::instance();
    // SL_BENCH_DRAWLIST=FILE draws another capture of a 768 x 1024 screen.
    const char* other = std::getenv("SL_BENCH_DRAWLIST");
    const std::string file = other ? std::string(other) : std::string(SL_BENCH_DATA_DIR) + "/battle_frame.drawlist";
    static std::string error;  // SkipWithError keeps the pointer
    const std::optional<eng::CapturedFrame> captured = eng::CapturedFrame::read(file, &error);
    if (!captured) {
        state.SkipWithError(error.c_str());
        return;
    }
    const eng::CapturedFrame plain = bench::plainFrame(*captured);
    const eng::CapturedFrame* frame = &plain;
    if (frame->points.width != kWidth || frame->points.height != kHeight) {
        state.SkipWithError("the draw list is not of a 768 x 1024 screen");
        return;
    }
    // Our textures are made in our context; SDL makes its own current when it needs it.
    SDL_GL_MakeCurrent(bench.ourWindow, bench.ourContext);
    bench::ReplayedFrame* node = bench::ReplayedFrame::create(*frame, error);
    bench::SdlDrawList sdl(bench.sdlRenderer, *frame, SL_CONTENT_DIR);
    if (!node || !sdl.ok()) {
        if (!sdl.ok()) error = sdl.error();
        state.SkipWithError(error.c_str());
        return;
    }
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(node);
    eng::FrameDriver::instance().runWithScene(scene);
    eng::AutoreleasePool::instance().drain();

    // The same picture on both sides, or the times say nothing.
    const std::vector<uint8_t> ours = ourPicture(), theirs = sdlPicture(sdl);
    const bench::PictureDifference difference = bench::comparePictures(ours, theirs, kPictureTolerance);
    if (const char* folder = std::getenv("SL_BENCH_PICTURES")) {
        bench::writePicture(std::string(folder) + "/game_frame_ours.png", ours, kWidth, kHeight);
        bench::writePicture(std::string(folder) + "/game_frame_sdl.png", theirs, kWidth, kHeight);
    }
    state.counters["picture_max_diff"] = difference.largest;
    state.counters["picture_mean_diff"] = difference.meanAbsolute;
    state.counters["picture_pixels_off"] = double(difference.pixelsOver);
    if (difference.pixelsOver > 0) {
        error = "the two pictures differ: " + std::to_string(difference.pixelsOver) +
                " pixels by more than " + std::to_string(kPictureTolerance) +
                " (SL_BENCH_PICTURES=DIR writes them)";
        state.SkipWithError(error.c_str());
        eng::FrameDriver::instance().reset();
        return;
    }
    state.counters["quads"] = double(frame->quadCount());
    state.counters["sdl_copies"] = double(sdl.copies());
    state.counters["sdl_geometries"] = double(sdl.geometries());
    compare(state, [&] { sdl.draw(); });
}

BENCHMARK(BM_Sprites)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_TinySprites)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TurnedSprites)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_Labels)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Particles)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GameFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Without a display, the program again under xvfb-run (an argument vector, no shell); false
// when that cannot be done.
bool runUnderXvfb(int argc, char** argv) {
    if (std::getenv("DISPLAY") || std::getenv("SDL_VIDEODRIVER") || std::getenv("SL_RENDER_BENCH_XVFB"))
        return false;
    setenv("SL_RENDER_BENCH_XVFB", "1", 1);  // once
    std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                               const_cast<char*>("-s"), const_cast<char*>(kXvfbScreen)};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp(args[0], args.data());
    return false;  // not there: on with the offscreen driver
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything is allocated, so both renderers live under the same thresholds.
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    runUnderXvfb(argc, argv);
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    benchmark::AddCustomContext("video", driver && std::string(driver) == "offscreen"
                                             ? "SDL offscreen driver (a present copies nothing)"
                                             : std::string("X server ") + std::getenv("DISPLAY"));
    benchmark::AddCustomContext("allocator", "M_MMAP_THRESHOLD " + std::to_string(kMmapThreshold) +
                                                 ", M_TRIM_THRESHOLD " + std::to_string(kTrimThreshold));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
