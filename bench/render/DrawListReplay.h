// DrawListReplay.h — a frame the game drew (eng::CapturedFrame), drawn again by our renderer
// and by SDL_Renderer, and the two pictures compared.
//
// Both sides draw every quad of the list with plain texture × colour: SDL_Renderer has no
// programs of its own. So the game's colour-tone program (a picture brightened by a tone
// added to it) is drawn as its picture, and the backdrop's lighting program as the picture
// without its lights; with the tone and the lights off (most of a battle's frames) both
// programs give exactly that. Our side hands the quads to the renderer as the game's nodes
// did, through the same pictures (atlas frames found by name); SDL's side draws a rectangle
// of its picture with SDL_RenderCopyExF (source rectangle, destination, angle, flips, colour
// and alpha modulation), and any other quad with SDL_RenderGeometry.
// Depends on: the engine (FrameCapture, Node, Texture, Renderer), SDL2, stb_image.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "eng/FrameCapture.h"
#include "eng/Node.h"
#include "eng/Ref.h"

namespace bench {

/// Our side: a node drawing the list's quads.
class ReplayedFrame : public eng::Node {
public:
    /// The node for `frame`, a plainFrame() (its pictures looked up through the frame's search paths under
    /// the content root already set); null with the reason in `error` when a picture is missing or no longer
    /// lies where the list says (the content changed since the capture).
    static ReplayedFrame* create(const eng::CapturedFrame& frame, std::string& error);
    void draw(eng::Renderer& renderer, const eng::AffineTransform& nodeToWorld) override;

private:
    struct Draw {
        eng::Texture* texture = nullptr;  // held in textures_
        eng::BlendFunc blend;
        std::vector<eng::Quad> quads;
    };
    ReplayedFrame() = default;
    bool load(const eng::CapturedFrame& frame, std::string& error);
    std::vector<Draw> draws_;
    std::vector<eng::RefPtr<eng::Texture>> textures_;
};

/// SDL's side: the list's images as SDL textures and its quads as SDL calls.
class SdlDrawList {
public:
    /// For `frame`, a plainFrame(): loads the images (content files decoded here) into `renderer`; check
    /// ok().
    SdlDrawList(SDL_Renderer* renderer, const eng::CapturedFrame& frame, const std::string& contentRoot);
    ~SdlDrawList();
    SdlDrawList(const SdlDrawList&) = delete;
    SdlDrawList& operator=(const SdlDrawList&) = delete;
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    /// Issues every quad (between the caller's clear and present).
    void draw() const;
    /// Quads drawn as rectangles (SDL_RenderCopyExF) and as geometry.
    size_t copies() const { return copies_; }
    size_t geometries() const { return geometries_; }

private:
    struct Call {
        SDL_Texture* texture = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        bool copy = false;  // a rectangle: the fields below; otherwise the four vertices
        SDL_Rect source{};
        SDL_FRect destination{};
        double angle = 0;
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        SDL_Color color{255, 255, 255, 255};
        SDL_Vertex vertices[4]{};
    };
    SDL_Renderer* renderer_;
    std::vector<SDL_Texture*> textures_;
    std::vector<Call> calls_;
    size_t copies_ = 0, geometries_ = 0;
    std::string error_;
};

/// How far apart two RGBA pictures of one size are, on the colour channels.
struct PictureDifference {
    int largest = 0;          ///< the largest difference of a channel, 0..255
    size_t pixelsOver = 0;    ///< pixels with a channel differing by more than the tolerance
    double meanAbsolute = 0;  ///< mean difference per channel
};
PictureDifference comparePictures(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                                  int tolerance);

/// The list as both sides draw it: every quad with plain texture × colour (see the banner).
eng::CapturedFrame plainFrame(const eng::CapturedFrame& frame);

/// Writes RGBA pixels (top row first) as a PNG, for looking at a mismatch; false on failure.
bool writePicture(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace bench
