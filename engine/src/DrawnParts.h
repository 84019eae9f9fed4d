// DrawnParts.h — a picture's quads cut down to the parts of it where anything shows.
//
// The pixels a renderer fills are most of a frame's cost on a software rasteriser, and the
// game's pictures are often half transparent (a cloud, the town's skyline, a house). A quad
// that shows a rectangle of a picture with drawn parts (Texture::getDrawnParts) becomes one
// quad per part it meets, each on the same plane as the quad (positions, texture coordinates
// and colour as the whole quad has them there), so every pixel that is drawn gets what it
// got before and the pixels left out would have been left as they were. A quad on the
// screen's axes gets a quad per part; a turned one the parts' bounding rectangle (parts side
// by side would share slanted edges, and a rasteriser need not split those exactly). An opaque
// picture is drawn without blending.
// Engine-internal. Depends on: Renderer (Quad, BlendFunc), Texture, ShaderProgram.
#pragma once

#include <vector>

#include "eng/Renderer.h"

namespace eng {

class ShaderProgram;
class Texture;

/// True when a transparent texel drawn with `program` and `blend` leaves the pixel behind as
/// it was: then the empty parts of a picture may be left out.
bool transparentDrawsNothing(const ShaderProgram* program, const BlendFunc& blend);

/// The blend quads of `picture` are drawn with: none (BlendFunc::replace) for an opaque
/// picture in opaque colours blended straight, which gives the same pixels without reading
/// what is behind; `blend` otherwise.
BlendFunc blendToDraw(const Texture& picture, const ShaderProgram* program, const BlendFunc& blend,
                      const Quad* quads, size_t count);

/// Appends to `out` the parts of `quad` that show the drawn parts of `picture`, or the quad
/// itself when it shows no rectangle of it (texture coordinates not along its edges, corners
/// of different colours) or when every part of it is drawn.
void appendDrawnParts(const Texture& picture, const Quad& quad, std::vector<Quad>& out);

}  // namespace eng
