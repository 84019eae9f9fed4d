// vlShaderHelpers.cpp — shader loading, whole-file reading, circle-rectangle test.
#include "framework/vlShaderHelpers.h"

#include <cmath>   // fabs
#include <cstdio>  // fopen, fread, fseek
#include <limits>  // numeric_limits
#include <new>     // bad_alloc
#include <vector>

#include "eng/Log.h"
#include "eng/ShaderProgram.h"

bool loadColorShader(eng::ShaderProgram* program, const std::string& name) {
    if (!program) return false;
    if (!program->initWithFiles(name + "_vert.glsl", name + "_frag.glsl")) return false;
    program->bindAttribLocation("a_position", 0);
    program->bindAttribLocation("a_texCoord", 2);
    program->bindAttribLocation("a_color", 1);
    const bool linked = program->link();
    program->updateUniforms();
    // The game's colour programs (colorTone, pixelLighting) give the texel's alpha times the
    // node's: the renderer may leave out the empty parts of their pictures, and blend none of
    // an opaque one.
    program->setAlphaIsTexelTimesColour(true);
    return linked;
}

std::string LoadProgSource(const std::string& path, size_t& size) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        eng::log("Can't load: %s", path.c_str());
        return std::string();
    }
    // A directory opens but has no length: that is a read failure, not a huge file.
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    // The comparison with the largest long catches systems where ftell reports that value for a
    // directory. The second seek rewinds for fread.
    if (length < 0 || length == std::numeric_limits<long>::max() || std::fseek(file, 0, SEEK_SET) != 0) {
        eng::log("Can't read: %s", path.c_str());
        std::fclose(file);
        return std::string();
    }
    const size_t n = static_cast<size_t>(length);
    size = n;
    std::vector<char> buffer;
    try {
        // The extra byte holds the terminator, so an empty file still gets a one-byte buffer.
        buffer.resize(n + 1);
    } catch (const std::bad_alloc&) {
        eng::log("Can't read: %s", path.c_str());
        std::fclose(file);
        return std::string();
    }
    // An empty file is read successfully as empty text.
    if (n > 0 && std::fread(buffer.data(), n, 1, file) != 1) {
        eng::log("Can't read: %s", path.c_str());
        std::fclose(file);
        return std::string();
    }
    std::fclose(file);
    buffer[n] = '\0';
    size = n;
    return std::string(buffer.data(), n);
}

// Example: a box at (0, 0) sized 10 by 4 is tested as centre (5, 4), half sizes 5 and 2. For p =
// (13, 10) and r = 5, the corner distances are 3 and 4, and 25 <= 25 counts as touching.
bool intersects(eng::Vec2 p, float r, const eng::Rect& box) {
    const float w = box.size.width, h = box.size.height;
    const eng::Vec2 c(box.origin.x + w / 2, box.origin.y + h);
    const float hw = w / 2, hh = h / 2;
    const float dx = std::fabs(p.x - c.x), dy = std::fabs(p.y - c.y);
    if (dx > hw + r || dy > hh + r) return false;
    if (dx <= hw || dy <= hh) return true;
    const double ex = dx - hw, ey = dy - hh;
    const float sum = static_cast<float>(ex * ex + ey * ey);
    return static_cast<double>(sum) <= static_cast<double>(r) * r;
}
