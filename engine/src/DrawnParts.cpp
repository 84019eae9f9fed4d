// DrawnParts.cpp — cutting a quad down to its picture's drawn parts.
//
// A point of a part is found on the quad as the renderer would interpolate it: along the
// quad's left and right edges by t, then across by s, so the quad's own corners and edges
// come out exactly as they were and parts side by side meet on exactly the same line.
// Depends on: DrawnParts.h, Texture, ShaderProgram.
#include "DrawnParts.h"

#include <algorithm>  // min, max, clamp
#include <cmath>      // fabs

#include "eng/ShaderProgram.h"
#include "eng/Texture.h"

namespace eng {

namespace {

constexpr unsigned kGlOne = 1, kGlSrcAlpha = 0x0302, kGlOneMinusSrcAlpha = 0x0303;
// A part edge this close to the quad's (in pixels of the picture) is the quad's edge: the
// texture coordinates come back from floats.
constexpr float kSamePixel = 1e-3f;

Vertex between(const Vertex& a, const Vertex& b, float f) {
    Vertex v = a;
    v.x = a.x + (b.x - a.x) * f;
    v.y = a.y + (b.y - a.y) * f;
    v.u = a.u + (b.u - a.u) * f;
    v.v = a.v + (b.v - a.v) * f;
    return v;
}

// The point (s, t) of the quad: s across from its left edge (bl–tl) to its right (br–tr), t
// up from its bottom. Corners and edge points are the quad's own.
Vertex pointOf(const Quad& q, float s, float t) {
    if (s == 0) return t == 0 ? q.bl : t == 1 ? q.tl : between(q.bl, q.tl, t);
    if (s == 1) return t == 0 ? q.br : t == 1 ? q.tr : between(q.br, q.tr, t);
    const Vertex left = t == 0 ? q.bl : t == 1 ? q.tl : between(q.bl, q.tl, t);
    const Vertex right = t == 0 ? q.br : t == 1 ? q.tr : between(q.br, q.tr, t);
    return between(left, right, s);
}

// The fraction of the way from `from` to `to` at which `at` lies, kept in [0, 1] and snapped to
// an end it is next to.
float fraction(float at, float from, float to) {
    if (std::fabs(at - from) <= kSamePixel) return 0;
    if (std::fabs(at - to) <= kSamePixel) return 1;
    return std::clamp((at - from) / (to - from), 0.0f, 1.0f);
}

bool onTheAxes(const Quad& q) {
    return (q.bl.y == q.br.y && q.tl.y == q.tr.y && q.bl.x == q.tl.x && q.br.x == q.tr.x) ||
           (q.bl.x == q.br.x && q.tl.x == q.tr.x && q.bl.y == q.tl.y && q.br.y == q.tr.y);
}

}  // namespace

bool transparentDrawsNothing(const ShaderProgram* program, const BlendFunc& blend) {
    // The colour weighted by the source's alpha, and what is behind kept whole where it is 0;
    // the alpha channel is always blended (one, one minus source alpha). No program: the
    // renderer's default, which multiplies the texel's alpha in.
    const bool blendKeeps =
        blend.src == kGlSrcAlpha && (blend.dst == kGlOneMinusSrcAlpha || blend.dst == kGlOne);
    return blendKeeps && (!program || program->alphaIsTexelTimesColour());
}

BlendFunc blendToDraw(const Texture& picture, const ShaderProgram* program, const BlendFunc& blend,
                      const Quad* quads, size_t count) {
    if (!picture.isOpaque() || !(blend == BlendFunc::alphaNonPremultiplied()) ||
        (program && !program->alphaIsTexelTimesColour()))
        return blend;
    // Alpha 1 everywhere: the colour blended is the source's, the alpha blended is 1.
    for (size_t i = 0; i < count; ++i)
        for (const Vertex* v : {&quads[i].bl, &quads[i].br, &quads[i].tl, &quads[i].tr})
            if (v->color.a != 255) return blend;
    return BlendFunc::replace();
}

void appendDrawnParts(const Texture& picture, const Quad& q, std::vector<Quad>& out) {
    const std::vector<Rect>& parts = picture.getDrawnParts();
    const int width = picture.getPixelsWide(), height = picture.getPixelsHigh();
    const bool oneColour = q.bl.color == q.br.color && q.bl.color == q.tl.color && q.bl.color == q.tr.color;
    const bool alongEdges = q.bl.u == q.tl.u && q.br.u == q.tr.u && q.bl.v == q.br.v && q.tl.v == q.tr.v;
    if (parts.empty() || width <= 0 || height <= 0 || !oneColour || !alongEdges || q.bl.u == q.br.u ||
        q.bl.v == q.tl.v) {
        out.push_back(q);
        return;
    }
    // The quad's edges in the picture's pixels (top-left origin): x at its left and right
    // edges, y at its bottom and top ones (either may be the larger: a flipped picture).
    const TexCoordMap& map = picture.getTexCoordMap();
    const float left = (q.bl.u - map.u0) / map.du * float(width),
                right = (q.br.u - map.u0) / map.du * float(width);
    const float bottom = (q.bl.v - map.v0) / map.dv * float(height),
                top = (q.tl.v - map.v0) / map.dv * float(height);
    const float minX = std::min(left, right), maxX = std::max(left, right);
    const float minY = std::min(bottom, top), maxY = std::max(bottom, top);

    // Turned, the parts' bounding rectangle is cut out as one quad.
    float bx0 = parts.front().minX(), by0 = parts.front().minY(), bx1 = parts.front().maxX(),
          by1 = parts.front().maxY();
    for (const Rect& r : parts) {
        bx0 = std::min(bx0, r.minX()), by0 = std::min(by0, r.minY());
        bx1 = std::max(bx1, r.maxX()), by1 = std::max(by1, r.maxY());
    }
    const Rect bounds(bx0, by0, bx1 - bx0, by1 - by0);
    const Rect* first = onTheAxes(q) ? parts.data() : &bounds;
    const Rect* last = onTheAxes(q) ? parts.data() + parts.size() : &bounds + 1;
    const size_t before = out.size();
    for (const Rect* part = first; part != last; ++part) {
        const float x0 = std::max(part->minX(), minX), x1 = std::min(part->maxX(), maxX);
        const float y0 = std::max(part->minY(), minY), y1 = std::min(part->maxY(), maxY);
        if (x1 - x0 <= kSamePixel || y1 - y0 <= kSamePixel) continue;
        const float sa = fraction(x0, left, right), sb = fraction(x1, left, right);
        const float ta = fraction(y0, bottom, top), tb = fraction(y1, bottom, top);
        const float s0 = std::min(sa, sb), s1 = std::max(sa, sb), t0 = std::min(ta, tb),
                    t1 = std::max(ta, tb);
        if (s0 == 0 && s1 == 1 && t0 == 0 && t1 == 1) {
            // All of the quad is drawn.
            out.resize(before);
            out.push_back(q);
            return;
        }
        out.push_back(Quad{pointOf(q, s0, t0), pointOf(q, s1, t0), pointOf(q, s0, t1), pointOf(q, s1, t1)});
    }
}

}  // namespace eng
