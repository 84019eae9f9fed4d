// FrameCapture.h — the quads one frame drew, kept and written as a text file.
//
// A FrameCapture watches a renderer (RendererObserver) and keeps the last frame's draws as the
// nodes handed them over: the picture, the image it is drawn from (a content file, or pixels
// made in code such as a label's), the program, the blend and every quad's corners, colours
// and texture coordinates. The file lets a benchmark draw a real frame of the game again,
// with our renderer or another, without running the game. Format (text, one record a line):
//   searchlight draw list 1
//   points W H | clear R G B A | search FOLDER...      (the content's search paths)
//   image ID file PATH W H MIN MAG                    (PATH relative to the content root)
//   image ID pixels W H MIN MAG RUN...                (RUN = COUNT*RRGGBBAA)
//   draw IMAGE PICTURE PROGRAM SRC DST COUNT          (IMAGE -1: untextured; PICTURE "-": none)
//   quad then 4 × (X Y R G B A U V): bl, br, tl, tr   (COUNT lines after their draw)
// Depends on: Renderer, Texture, ShaderProgram, FileSystem.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "eng/Renderer.h"
#include "eng/Types.h"

namespace eng {

/// An image a captured frame draws from.
struct CapturedImage {
    std::string file;  ///< path relative to the content root; empty: `rgba` holds the pixels
    int width = 0, height = 0;
    int minFilter = 0, magFilter = 0;  ///< GL enum values
    std::vector<uint8_t> rgba;         ///< RGBA8, top row first (only without a file)
};

/// One hand-over of quads.
struct CapturedDraw {
    int image = -1;       ///< index into CapturedFrame::images; -1: untextured
    std::string picture;  ///< the bare name the picture is found by (an atlas frame's); empty: none
    std::string program;  ///< the program's name ("sprite", "label", or its two files)
    BlendFunc blend;
    std::vector<Quad> quads;  ///< in points, texture coordinates of the image
};

/// What one frame drew.
struct CapturedFrame {
    Size points;
    Color4F clear;
    std::vector<std::string> searchPaths;  ///< relative to the content root, in lookup order
    std::vector<CapturedImage> images;
    std::vector<CapturedDraw> draws;

    /// Writes the file; false when it cannot be written.
    bool write(const std::string& path) const;
    /// Reads a file written by write(); nothing (with the reason in `error`) when it is not one.
    static std::optional<CapturedFrame> read(const std::string& path, std::string* error = nullptr);
    /// The number of quads of every draw.
    size_t quadCount() const;
};

/// Keeps the last frame a renderer drew.
class FrameCapture : public RendererObserver {
public:
    /// The last frame seen (or the one in progress).
    const CapturedFrame& frame() const { return frame_; }

    void frameBegan(const Size& points, const Color4F& clear) override;
    void quadsAdded(Texture* texture, ShaderProgram* program, const BlendFunc& blend, const Quad* quads,
                    size_t count) override;

private:
    /// The index of the image `backing` is drawn from, added to the frame when new.
    int imageOf(const Texture* backing);
    CapturedFrame frame_;
    std::map<const Texture*, int> imageIndex_;  // this frame's images by texture
};

}  // namespace eng
