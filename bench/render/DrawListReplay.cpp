// DrawListReplay.cpp — a captured frame drawn by our renderer and by SDL_Renderer.
//
// A quad is a rectangle of its picture when its texture coordinates run along its edges and
// it is a (turned, mirrored) rectangle on the screen; SDL then gets what a game written for
// it would pass: the source rectangle in pixels, the unturned destination, the clockwise
// angle about its centre and the flips. SDL's rectangles have a top-left origin, ours a
// bottom-left one. Depends on: DrawListReplay.h, the engine, SDL2, stb_image(_write).
#include "DrawListReplay.h"

#include <algorithm>
#include <cmath>

#include "eng/FileSystem.h"
#include "eng/Renderer.h"
#include "eng/ShaderProgram.h"
#include "eng/Texture.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace bench {

namespace {

// The OpenGL numbers for GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA and GL_ONE; a captured blend holds
// its factors as such numbers.
constexpr unsigned kSrcAlpha = 0x0302, kOneMinusSrcAlpha = 0x0303, kOne = 1;

// The slash is added before comparing so that a root /data/game does not match /data/game2/a.png.
// A path outside the root comes back unchanged, and with an empty root so does every path.
std::string relativeToRoot(const std::string& path) {
    std::string root = eng::FileSystem::instance().getContentRoot();
    if (!root.empty() && root.back() != '/') root += '/';
    return path.compare(0, root.size(), root) == 0 ? path.substr(root.size()) : path;
}

SDL_BlendFactor sdlFactor(unsigned gl) {
    switch (gl) {
        case 0:
            return SDL_BLENDFACTOR_ZERO;
        case kOne:
            return SDL_BLENDFACTOR_ONE;
        case 0x0300:
            return SDL_BLENDFACTOR_SRC_COLOR;
        case 0x0301:
            return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
        case kSrcAlpha:
            return SDL_BLENDFACTOR_SRC_ALPHA;
        case kOneMinusSrcAlpha:
            return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
        case 0x0304:
            return SDL_BLENDFACTOR_DST_ALPHA;
        case 0x0305:
            return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
        case 0x0306:
            return SDL_BLENDFACTOR_DST_COLOR;
        // GL's 0x0307 lands here, and so does any number not listed above.
        default:
            return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    }
}

// Our blend on SDL's side: the colour as the list says, the alpha as our renderer keeps it.
SDL_BlendMode sdlBlend(const eng::BlendFunc& blend) {
    // SDL's ready-made mode has the same equation as the composed one below would have for this
    // pair, alpha included (source alpha + destination alpha × (1 − source alpha)).
    if (blend.src == kSrcAlpha && blend.dst == kOneMinusSrcAlpha) return SDL_BLENDMODE_BLEND;
    return SDL_ComposeCustomBlendMode(sdlFactor(blend.src), sdlFactor(blend.dst), SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD);
}

bool near(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

SDL_Color sdlColor(const eng::Color4B& c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

}  // namespace

eng::CapturedFrame plainFrame(const eng::CapturedFrame& frame) {
    eng::CapturedFrame plain = frame;
    for (eng::CapturedDraw& draw : plain.draws) {
        // The colour-tone program adds its colour to the picture: unlit, that is the picture.
        if (draw.program.rfind("colorTone", 0) == 0)
            for (eng::Quad& q : draw.quads)
                for (eng::Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr})
                    v->color = eng::Color4B(255, 255, 255, v->color.a);
        // Neither side reads this name when it draws: ours takes the default sprite program and
        // SDL has none. It keeps the list true to what is drawn.
        draw.program = "sprite";
    }
    return plain;
}

// --- ours -------------------------------------------------------------------------------

ReplayedFrame* ReplayedFrame::create(const eng::CapturedFrame& frame, std::string& error) {
    // load() runs only once init() has succeeded, so a failure in init() leaves `error` as the
    // caller passed it.
    return eng::initAndAutorelease(
        new ReplayedFrame(), [&](ReplayedFrame* node) { return node->init() && node->load(frame, error); });
}

// Works in two passes: first the textures for images made in code, then one Draw per captured
// draw, in the list's order, because blended quads must be painted in the order they were
// captured.
bool ReplayedFrame::load(const eng::CapturedFrame& frame, std::string& error) {
    eng::FileSystem& files = eng::FileSystem::instance();
    // The search paths belong to the shared FileSystem: this replaces them for everyone and does
    // not put the old ones back.
    files.clearSearchPaths();
    for (const std::string& folder : frame.searchPaths) files.addSearchPath(folder);
    eng::TextureCache& cache = eng::TextureCache::instance();
    // The images made in code (labels) become textures of their own.
    std::vector<eng::Texture*> made(frame.images.size(), nullptr);
    for (size_t i = 0; i < frame.images.size(); ++i) {
        const eng::CapturedImage& image = frame.images[i];
        // An image from a file keeps a null entry in `made`, so the indices still match
        // frame.images; the second pass finds its texture by picture name.
        if (!image.file.empty()) continue;
        eng::Texture* texture = eng::Texture::create(image.rgba.data(), image.width, image.height);
        texture->setTexParameters(image.minFilter, image.magFilter, eng::kGlClampToEdge, eng::kGlClampToEdge);
        // Draw::texture is a bare pointer, so this reference is what keeps the texture alive as
        // long as the node.
        textures_.emplace_back(texture);
        made[i] = texture;
    }
    for (const eng::CapturedDraw& d : frame.draws) {
        Draw draw;
        draw.blend = d.blend;
        // A negative index means a draw without a picture; its texture stays null.
        if (d.image >= 0) {
            const eng::CapturedImage& image = frame.images[size_t(d.image)];
            if (!image.file.empty()) {
                // The picture as the game found it, so it is drawn from the same atlas.
                draw.texture = cache.addImage(d.picture.empty() ? image.file : d.picture);
                if (!draw.texture) {
                    error = "the picture " + d.picture + " is missing";
                    return false;
                }
                // The quads' texture coordinates belong to the captured image. If the picture now
                // came from another atlas, the same coordinates would show some other part of it,
                // so the load fails instead. The root is stripped because the list names files
                // relative to it.
                if (relativeToRoot(draw.texture->getBacking()->getPath()) != image.file) {
                    error = "the picture " + d.picture + " is no longer drawn from " + image.file +
                            " (the content changed: capture the frame again)";
                    return false;
                }
                textures_.emplace_back(draw.texture);
            } else {
                draw.texture = made[size_t(d.image)];
            }
        }
        draw.quads = d.quads;
        draws_.push_back(std::move(draw));
    }
    return true;
}

// The node's transform is ignored: the corners go out as captured, so moving or scaling this node
// or its parents changes nothing.
void ReplayedFrame::draw(eng::Renderer& renderer, const eng::AffineTransform&) {
    eng::ShaderProgram* program = eng::ProgramCache::instance().getDefaultSpriteProgram();
    for (const Draw& d : draws_)
        renderer.addQuads(d.texture, program, d.blend, d.quads.data(), d.quads.size());
}

// --- SDL's ------------------------------------------------------------------------------

SdlDrawList::SdlDrawList(SDL_Renderer* renderer, const eng::CapturedFrame& frame,
                         const std::string& contentRoot)
    : renderer_(renderer) {
    // Each image adds exactly one texture, so a draw's image index also indexes textures_. An
    // early return leaves error_ set and no calls recorded; the destructor still frees the
    // textures made so far.
    for (const eng::CapturedImage& image : frame.images) {
        std::vector<uint8_t> rgba = image.rgba;
        if (!image.file.empty()) {
            const std::string path = contentRoot + "/" + image.file;
            int w = 0, h = 0, channels = 0;
            // The last argument asks for four channels whatever the file holds, which gives the
            // RGBA layout the surface below expects.
            unsigned char* decoded = stbi_load(path.c_str(), &w, &h, &channels, 4);
            // The size must match too, since source rectangles are worked out below from the
            // list's width and height.
            if (!decoded || w != image.width || h != image.height) {
                if (decoded) stbi_image_free(decoded);
                error_ = "can't read " + path + " as the list has it";
                return;
            }
            rgba.assign(decoded, decoded + size_t(w) * size_t(h) * 4);
            stbi_image_free(decoded);
        }
        // The surface borrows the pixels of `rgba` without copying them, so the vector has to stay
        // untouched until the texture is made and the surface freed.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), image.width, image.height, 32,
                                                                  image.width * 4, SDL_PIXELFORMAT_RGBA32);
        SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(renderer, surface) : nullptr;
        if (surface) SDL_FreeSurface(surface);
        if (!texture) {
            error_ = std::string("SDL_CreateTextureFromSurface: ") + SDL_GetError();
            return;
        }
        // SDL has one scale mode per texture, so only the magnifying filter is carried over.
        SDL_SetTextureScaleMode(
            texture, image.magFilter == eng::kGlNearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        textures_.push_back(texture);
    }
    const float height = frame.points.height;
    for (const eng::CapturedDraw& d : frame.draws) {
        SDL_Texture* texture = d.image >= 0 ? textures_[size_t(d.image)] : nullptr;
        // Without an image the size 1 is a mere filler: such a quad fails the `texture` test below
        // and goes out as geometry.
        const int tw = d.image >= 0 ? frame.images[size_t(d.image)].width : 1;
        const int th = d.image >= 0 ? frame.images[size_t(d.image)].height : 1;
        for (const eng::Quad& q : d.quads) {
            Call call;
            call.texture = texture;
            call.blend = sdlBlend(d.blend);
            // Screen corners, top-left origin.
            const auto at = [&](const eng::Vertex& v) { return SDL_FPoint{v.x, height - v.y}; };
            const SDL_FPoint tl = at(q.tl), tr = at(q.tr), bl = at(q.bl), br = at(q.br);
            // SDL_RenderCopyExF tints a whole rectangle with one colour, so a quad with a gradient
            // has to be geometry.
            const bool oneColour =
                q.bl.color == q.br.color && q.bl.color == q.tl.color && q.bl.color == q.tr.color;
            // A frame stored turned by 90° in its atlas fails here, as its u changes between bl
            // and tl, and is drawn as geometry.
            const bool alongEdges =
                q.bl.u == q.tl.u && q.br.u == q.tr.u && q.bl.v == q.br.v && q.tl.v == q.tr.v;
            // Coordinates become pixels: u from 0.25 to 0.5 in a picture 512 wide gives sx = 128
            // and sw = 128. The minimum and the absolute value give the same rectangle for a
            // mirrored quad.
            const float sx = std::min(q.bl.u, q.br.u) * float(tw), sy = std::min(q.tl.v, q.bl.v) * float(th);
            const float sw = std::fabs(q.br.u - q.bl.u) * float(tw),
                        sh = std::fabs(q.bl.v - q.tl.v) * float(th);
            // SDL's source rectangle holds integers. 128.004 passes and is rounded to 128, while
            // 128.5 would lose half a pixel and is left to geometry.
            const bool wholePixels = near(sx, std::round(sx), 1e-2f) && near(sy, std::round(sy), 1e-2f) &&
                                     near(sw, std::round(sw), 1e-2f) && near(sh, std::round(sh), 1e-2f);
            // Width along the top edge, height down the left one.
            float wx = tr.x - tl.x, wy = tr.y - tl.y, hx = bl.x - tl.x, hy = bl.y - tl.y;
            const float w = std::hypot(wx, wy), h = std::hypot(hx, hy);
            // The fourth corner must lie where the two edges put it, and the edges must be square
            // to each other: their dot product over w × h is the cosine of the angle, allowed up
            // to 0.001. Quads without area are excluded.
            const bool rectangle = w > 0 && h > 0 && near(br.x, tr.x + hx, 1e-2f) &&
                                   near(br.y, tr.y + hy, 1e-2f) &&
                                   std::fabs(wx * hx + wy * hy) <= 1e-3f * w * h;
            if (texture && oneColour && alongEdges && wholePixels && rectangle) {
                call.copy = true;
                int flip = SDL_FLIP_NONE;
                if (q.bl.u > q.br.u) flip |= SDL_FLIP_HORIZONTAL;
                if (q.tl.v > q.bl.v) flip |= SDL_FLIP_VERTICAL;
                // A mirrored quad is the picture flipped top to bottom and turned.
                SDL_FPoint origin = tl;
                // With y pointing down, an unmirrored quad has a positive cross product. Take tl
                // (10, 50), tr (30, 50), bl (10, 20): 20 × −30 is negative, so the origin moves to
                // bl, the height turns to (0, 30), the centre is (20, 35) and the destination (10,
                // 20, 20, 30). The exclusive or lets this flip cancel one already set by the
                // texture coordinates.
                if (wx * hy - wy * hx < 0) {
                    flip ^= SDL_FLIP_VERTICAL;
                    origin = bl;
                    hx = -hx, hy = -hy;
                }
                const float cx = origin.x + (wx + hx) / 2, cy = origin.y + (wy + hy) / 2;
                call.source = SDL_Rect{int(std::lround(sx)), int(std::lround(sy)), int(std::lround(sw)),
                                       int(std::lround(sh))};
                call.destination = SDL_FRect{cx - w / 2, cy - h / 2, w, h};
                // As y points down, atan2 grows clockwise, as SDL's angle does: a top edge running
                // straight down, (0, 20), gives 90.
                call.angle = double(std::atan2(wy, wx)) * 180.0 / 3.14159265358979323846;
                call.flip = SDL_RendererFlip(flip);
                call.color = sdlColor(q.bl.color);
                ++copies_;
            } else {
                // This corner order is the one kIndices in draw() counts on; change both together.
                const eng::Vertex* corners[4] = {&q.bl, &q.br, &q.tl, &q.tr};
                for (int i = 0; i < 4; ++i)
                    call.vertices[i] = SDL_Vertex{at(*corners[i]), sdlColor(corners[i]->color),
                                                  SDL_FPoint{corners[i]->u, corners[i]->v}};
                ++geometries_;
            }
            calls_.push_back(call);
        }
    }
}

// Destroy this list before its renderer: SDL_DestroyRenderer frees the renderer's textures as
// well, and these pointers would then be stale.
SdlDrawList::~SdlDrawList() {
    for (SDL_Texture* texture : textures_) SDL_DestroyTexture(texture);
}

void SdlDrawList::draw() const {
    // The two triangles of a quad, as ours: bl, br, tl and tl, br, tr.
    static const int kIndices[6] = {0, 1, 2, 2, 1, 3};
    for (const Call& call : calls_) {
        if (call.texture) {
            SDL_SetTextureBlendMode(call.texture, call.blend);
            // A texture keeps its modulation between calls, and several calls may share one, so
            // each sets it anew: a rectangle its own colour, geometry plain white, as its colours
            // are in the vertices.
            SDL_SetTextureColorMod(call.texture, call.copy ? call.color.r : 255,
                                   call.copy ? call.color.g : 255, call.copy ? call.color.b : 255);
            SDL_SetTextureAlphaMod(call.texture, call.copy ? call.color.a : 255);
        } else {
            // Geometry without a texture blends by the renderer's draw mode.
            SDL_SetRenderDrawBlendMode(renderer_, call.blend);
        }
        // The null centre makes SDL turn the rectangle about its middle, which is how the
        // constructor placed it.
        if (call.copy)
            SDL_RenderCopyExF(renderer_, call.texture, &call.source, &call.destination, call.angle, nullptr,
                              call.flip);
        else
            SDL_RenderGeometry(renderer_, call.texture, call.vertices, 4, kIndices, 6);
    }
}

// --- comparing --------------------------------------------------------------------------

PictureDifference comparePictures(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                                  int tolerance) {
    PictureDifference d;
    // Pictures of different sizes are not compared: `largest` tells of it with 255, while
    // meanAbsolute stays 0 and says nothing.
    if (a.size() != b.size()) {
        d.largest = 255;
        d.pixelsOver = a.size() / 4;
        return d;
    }
    uint64_t sum = 0;
    for (size_t p = 0; p + 4 <= a.size(); p += 4) {
        int worst = 0;
        for (size_t c = 0; c < 3; ++c) {
            const int diff = std::abs(int(a[p + c]) - int(b[p + c]));
            worst = std::max(worst, diff);
            sum += uint64_t(diff);
        }
        d.largest = std::max(d.largest, worst);
        // A pixel counts once, by its worst channel. With a tolerance of 2, differences of 1, 2
        // and 3 count one pixel and add 6 to the sum, a mean of 2 if it is the only pixel. Alpha
        // is left out.
        if (worst > tolerance) ++d.pixelsOver;
    }
    d.meanAbsolute = a.empty() ? 0 : double(sum) / double(a.size() / 4 * 3);
    return d;
}

// Rows are taken as packed, width × 4 bytes each; the caller must pass at least width × height × 4
// bytes, as the size is not checked.
bool writePicture(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace bench
