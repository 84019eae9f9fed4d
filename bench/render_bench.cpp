// render_bench.cpp — sprites per frame: our renderer against SDL's own 2D renderer.
//
// Both draw the same N textured 32 × 32 quads at the same places into a 768 × 1024 window
// under the offscreen video driver (Mesa), in the same run: each iteration draws one frame
// with our scene graph and GL renderer and one with SDL_Renderer, each waited for with
// glFinish, both sampling the texture linearly. The reported time is ours; counters give both times per
// frame, their ratio (SDL time / our time: above 1 means ours is faster) and our draw calls per frame. Not
// part of ./test. Run: build/bench/render_bench
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>    // sqrt
#include <cstdlib>  // setenv, lrand48
#include <memory>
#include <vector>

#include "eng/FrameDriver.h"
#include "eng/Log.h"
#include "eng/Node.h"
#include "eng/Platform.h"
#include "eng/Renderer.h"
#include "eng/SdlPlatform.h"
#include "eng/Sprite.h"
#include "eng/Texture.h"

namespace {

constexpr int kWidth = 768, kHeight = 1024, kSide = 32;

struct Bench {
    bool ok = false;
    SDL_Window* ourWindow = nullptr;
    SDL_GLContext ourContext = nullptr;
    eng::RefPtr<eng::Texture> texture;
    SDL_Window* sdlWindow = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    SDL_Texture* sdlTexture = nullptr;
    std::string sdlName;
    std::vector<unsigned char> pixels;

    static Bench& instance() {
        static Bench bench;
        return bench;
    }

    Bench() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::unique_ptr<eng::Platform> platform = eng::createSdlPlatform();
        if (!platform) return;
        eng::WindowConfig config;
        config.pixelWidth = config.pointWidth = kWidth;
        config.pixelHeight = config.pointHeight = kHeight;
        config.vsync = false;
        if (!platform->createWindow(config)) return;
        ourWindow = SDL_GL_GetCurrentWindow();
        ourContext = SDL_GL_GetCurrentContext();
        eng::FrameDriver::instance().setPlatform(std::move(platform));

        // A soft round dot with transparent corners, so blending does real work.
        pixels.resize(kSide * kSide * 4);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                unsigned char* p = &pixels[size_t(y * kSide + x) * 4];
                const float dx = float(x) - kSide / 2.0f + 0.5f, dy = float(y) - kSide / 2.0f + 0.5f;
                const float d = std::sqrt(dx * dx + dy * dy) / (kSide / 2.0f);
                p[0] = uint8_t(255 * x / kSide), p[1] = uint8_t(255 * y / kSide), p[2] = 200;
                p[3] = d >= 1 ? 0 : uint8_t(255 * (1 - d));
            }
        }
        texture = eng::Texture::create(pixels.data(), kSide, kSide);

        sdlWindow = SDL_CreateWindow("sdl renderer", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
        if (!sdlWindow) return;
        sdlRenderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_ACCELERATED);
        if (!sdlRenderer) sdlRenderer = SDL_CreateRenderer(sdlWindow, -1, 0);
        if (!sdlRenderer) return;
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(sdlRenderer, &info) == 0) sdlName = info.name;
        // The same filtering on both sides: ours samples sprites linearly by default.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kSide, kSide, 32, kSide * 4,
                                                                  SDL_PIXELFORMAT_RGBA32);
        sdlTexture = SDL_CreateTextureFromSurface(sdlRenderer, surface);
        SDL_FreeSurface(surface);
        if (!sdlTexture) return;
        SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
        ok = true;
    }
};

using Clock = std::chrono::steady_clock;

void BM_Sprites(benchmark::State& state) {
    Bench& bench = Bench::instance();
    if (!bench.ok) {
        state.SkipWithError("no offscreen window (SDL/Mesa missing?)");
        return;
    }
    const int count = int(state.range(0));
    srand48(7);
    std::vector<SDL_FRect> places(static_cast<size_t>(count));
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    eng::Scene* scene = eng::Scene::create();
    for (SDL_FRect& r : places) {
        r = SDL_FRect{float(lrand48() % (kWidth - kSide)), float(lrand48() % (kHeight - kSide)), kSide,
                      kSide};
        eng::Sprite* sprite =
            eng::Sprite::createWithTexture(bench.texture.get(), eng::Rect(0, 0, kSide, kSide));
        sprite->setAnchorPoint(eng::Vec2(0, 0));
        // SDL's rectangles have a top-left origin; our scene has a bottom-left one.
        sprite->setPosition(r.x, float(kHeight) - r.y - kSide);
        scene->addChild(sprite);
    }
    driver.runWithScene(scene);
    eng::AutoreleasePool::instance().drain();

    double ours = 0, sdl = 0;
    int drawCalls = 0;
    for (auto _ : state) {
        SDL_GL_MakeCurrent(bench.ourWindow, bench.ourContext);
        auto start = Clock::now();
        driver.drawScene();
        glFinish();
        const double ourSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        drawCalls = driver.getPlatform()->renderer()->drawCallsLastFrame();

        start = Clock::now();
        SDL_SetRenderDrawColor(bench.sdlRenderer, 0, 0, 0, 255);
        SDL_RenderClear(bench.sdlRenderer);
        for (const SDL_FRect& r : places) SDL_RenderCopyF(bench.sdlRenderer, bench.sdlTexture, nullptr, &r);
        SDL_RenderFlush(bench.sdlRenderer);
        glFinish();  // SDL's renderer made its own context current
        const double sdlSeconds = std::chrono::duration<double>(Clock::now() - start).count();

        state.SetIterationTime(ourSeconds);
        ours += ourSeconds;
        sdl += sdlSeconds;
    }
    const double frames = double(state.iterations());
    state.counters["ours_ms"] = 1000 * ours / frames;
    state.counters["sdl_ms"] = 1000 * sdl / frames;
    state.counters["sdl_over_ours"] = ours > 0 ? sdl / ours : 0;
    state.counters["draw_calls"] = drawCalls;
    state.counters["sprites"] = count;
    state.SetLabel("SDL_Renderer: " + bench.sdlName);
    driver.reset();
    eng::AutoreleasePool::instance().drain();
}

BENCHMARK(BM_Sprites)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
