// FrameCapture.cpp — keeping a frame's quads, and the draw-list file they are written to.
//
// Numbers are written with nine significant digits, which gives every float back exactly.
// Pixels made in code are written as runs of one colour (a label is mostly transparent),
// so the file stays small. The reader checks every count and index it is given.
// Depends on: FrameCapture.h, Texture, ShaderProgram, FileSystem.
#include "eng/FrameCapture.h"

#include <algorithm>  // equal
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "eng/FileSystem.h"
#include "eng/ShaderProgram.h"
#include "eng/Texture.h"

namespace eng {

namespace {

// The reader compares its first line with this text exactly, so changing it makes every list
// written before unreadable.
constexpr const char* kHeader = "searchlight draw list 1";
// Larger than any frame the game draws, small enough that a damaged count is caught.
constexpr size_t kMostQuads = 1u << 22;
// Bounds each side of an image. Even at the limit, 8192 x 8192 pixels of four bytes take 256 MB,
// which readRuns reserves before it has read a single run.
constexpr int kMostSide = 8192;

// A name as one token of a line.
std::string token(const std::string& name) {
    // Fields are split at whitespace, so an empty name needs a placeholder or the fields after it
    // would shift by one. Spaces inside a name become underscores, and untoken does not turn them
    // back: "my font.png" is read as "my_font.png".
    if (name.empty()) return "-";
    std::string out = name;
    for (char& c : out)
        if (std::isspace(static_cast<unsigned char>(c))) c = '_';
    return out;
}

std::string untoken(const std::string& text) { return text == "-" ? std::string() : text; }

// `path` relative to the content root when it lies under it.
std::string contentRelative(const std::string& path) {
    // The slash is added before comparing so that only whole folder names match: with the root
    // "content", "content/ui/a.png" becomes "ui/a.png" while "contents/a.png" stays as it is.
    std::string root = FileSystem::instance().getContentRoot();
    if (!root.empty() && root.back() != '/') root += '/';
    return !root.empty() && path.compare(0, root.size(), root) == 0 ? path.substr(root.size()) : path;
}

std::string baseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The fragment file identifies a program where there is one, its own name otherwise. The result is
// already a token; write() passes it through token() again, which leaves it unchanged.
std::string programName(const ShaderProgram* program) {
    if (!program) return "-";
    return token(program->getFragmentFile().empty() ? program->getName() : program->getFragmentFile());
}

// Writes each run as a decimal count, a star and eight hex digits in the order red, green, blue,
// alpha. Three transparent pixels followed by an opaque red one give " 3*00000000 1*ff0000ff". The
// leading space separates the first run from the field before it.
void writeRuns(std::ostream& out, const std::vector<uint8_t>& rgba) {
    char hex[9];
    for (size_t p = 0; p + 4 <= rgba.size();) {
        size_t run = 1;
        // The size test comes first, so the pixel compared always lies wholly inside the data.
        while (p + (run + 1) * 4 <= rgba.size() && std::equal(&rgba[p], &rgba[p] + 4, &rgba[p + run * 4]))
            ++run;
        std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x", rgba[p], rgba[p + 1], rgba[p + 2], rgba[p + 3]);
        out << ' ' << run << '*' << hex;
        p += run * 4;
    }
}

// The inverse of writeRuns. It succeeds only when the runs add up to exactly `pixels`; a line that
// ends early gives false, and whatever follows the last needed run is not looked at.
bool readRuns(std::istream& in, size_t pixels, std::vector<uint8_t>& rgba) {
    rgba.clear();
    rgba.reserve(pixels * 4);
    std::string run;
    while (rgba.size() < pixels * 4 && in >> run) {
        const size_t star = run.find('*');
        // A run is at least one character of count, the star and eight of colour, hence the star's
        // position plus nine.
        if (star == std::string::npos || star == 0 || run.size() != star + 9) return false;
        unsigned long count = 0;
        unsigned colour = 0;
        // stoul throws both for text that is no number and for a value out of range; either means
        // a damaged run.
        try {
            count = std::stoul(run.substr(0, star));
            colour = unsigned(std::stoul(run.substr(star + 1), nullptr, 16));
        } catch (...) {
            return false;
        }
        // Compared with the pixels still missing, before anything is inserted, so a huge count can
        // neither overflow a sum nor fill memory. With 4 pixels due and 3 read, a run of 2 is
        // refused.
        if (count == 0 || count > pixels - rgba.size() / 4) return false;
        const uint8_t bytes[4] = {uint8_t(colour >> 24), uint8_t(colour >> 16), uint8_t(colour >> 8),
                                  uint8_t(colour)};
        for (unsigned long i = 0; i < count; ++i) rgba.insert(rgba.end(), bytes, bytes + 4);
    }
    return rgba.size() == pixels * 4;
}

void writeVertex(std::ostream& out, const Vertex& v) {
    // The channels go out as int because a stream would write a byte as a character.
    out << ' ' << v.x << ' ' << v.y << ' ' << int(v.color.r) << ' ' << int(v.color.g) << ' ' << int(v.color.b)
        << ' ' << int(v.color.a) << ' ' << v.u << ' ' << v.v;
}

bool readVertex(std::istream& in, Vertex& v) {
    // Read as int so that a value out of range is seen: 300 cast straight to a byte would pass as
    // 44.
    int r = 0, g = 0, b = 0, a = 0;
    if (!(in >> v.x >> v.y >> r >> g >> b >> a >> v.u >> v.v)) return false;
    for (int c : {r, g, b, a})
        if (c < 0 || c > 255) return false;
    v.color = Color4B(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a));
    return true;
}

}  // namespace

// --- FrameCapture -----------------------------------------------------------------------

void FrameCapture::frameBegan(const Size& points, const Color4F& clear) {
    frame_ = CapturedFrame{};
    frame_.points = points;
    frame_.clear = clear;
    frame_.searchPaths = FileSystem::instance().getSearchPaths();
    // The indexes point into the image list just emptied, and a texture's address may belong to
    // another texture by the next frame.
    imageIndex_.clear();
}

// Gives each backing texture one entry per frame, however many draws use it. Size, filters and
// pixels are those of its first use in the frame. `backing` must not be null.
int FrameCapture::imageOf(const Texture* backing) {
    auto known = imageIndex_.find(backing);
    if (known != imageIndex_.end()) return known->second;
    CapturedImage image;
    image.width = backing->getPixelsWide();
    image.height = backing->getPixelsHigh();
    image.minFilter = backing->getMinFilter();
    image.magFilter = backing->getMagFilter();
    // Pixels no file can give back travel with the list; a file is named.
    if (!backing->getKeptPixels().empty())
        image.rgba = backing->getKeptPixels();
    else
        image.file = contentRelative(backing->getPath());
    // Taken before the push, so it is the position the new image will have; draws refer to images
    // by it.
    const int index = int(frame_.images.size());
    frame_.images.push_back(std::move(image));
    imageIndex_[backing] = index;
    return index;
}

void FrameCapture::quadsAdded(Texture* texture, ShaderProgram* program, const BlendFunc& blend,
                              const Quad* quads, size_t count) {
    CapturedDraw draw;
    if (texture) {
        draw.image = imageOf(texture->getBacking());
        // A picture of a file is found again by its bare name, as the game asked for it.
        if (!texture->getPath().empty()) draw.picture = baseName(texture->getPath());
    }
    draw.program = programName(program);
    draw.blend = blend;
    // The quads are copied, so the caller may reuse its buffer after this call.
    draw.quads.assign(quads, quads + count);
    frame_.draws.push_back(std::move(draw));
}

// --- CapturedFrame ----------------------------------------------------------------------

size_t CapturedFrame::quadCount() const {
    size_t n = 0;
    for (const CapturedDraw& d : draws) n += d.quads.size();
    return n;
}

bool CapturedFrame::write(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.precision(9);
    out << kHeader << '\n';
    out << "points " << points.width << ' ' << points.height << '\n';
    out << "clear " << clear.r << ' ' << clear.g << ' ' << clear.b << ' ' << clear.a << '\n';
    out << "search";
    for (const std::string& folder : searchPaths) out << ' ' << token(folder);
    out << '\n';
    // Images go before draws, numbered from 0 in order: the reader insists on that numbering and
    // accepts only draws whose image it has already read.
    for (size_t i = 0; i < images.size(); ++i) {
        const CapturedImage& image = images[i];
        out << "image " << i << (image.file.empty() ? " pixels" : " file " + token(image.file)) << ' '
            << image.width << ' ' << image.height << ' ' << image.minFilter << ' ' << image.magFilter;
        if (image.file.empty()) writeRuns(out, image.rgba);
        out << '\n';
    }
    for (const CapturedDraw& draw : draws) {
        out << "draw " << draw.image << ' ' << token(draw.picture) << ' ' << token(draw.program) << ' '
            << draw.blend.src << ' ' << draw.blend.dst << ' ' << draw.quads.size() << '\n';
        for (const Quad& q : draw.quads) {
            out << "quad";
            for (const Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) writeVertex(out, *v);
            out << '\n';
        }
    }
    // Buffered output may fail only when it is pushed out, so the state is tested after the flush.
    out.flush();
    return bool(out);
}

// Reads one record per line and gives up at the first bad one, with "path:line: reason" in `error`
// unless that is null. Between records, `quadsDue` holds how many quads the latest draw still
// lacks.
std::optional<CapturedFrame> CapturedFrame::read(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why, size_t line) -> std::optional<CapturedFrame> {
        if (error) *error = path + ":" + std::to_string(line) + ": " + why;
        return std::nullopt;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("can't be read", 0);
    std::string text;
    size_t number = 1;
    if (!std::getline(in, text) || text != kHeader) return fail("not a draw list", number);
    CapturedFrame frame;
    size_t quadsDue = 0, quadsSeen = 0;
    while (std::getline(in, text)) {
        ++number;
        if (text.empty()) continue;
        std::istringstream line(text);
        std::string kind;
        line >> kind;
        if (quadsDue > 0 && kind != "quad") return fail("a draw has fewer quads than it says", number);
        if (kind == "points") {
            if (!(line >> frame.points.width >> frame.points.height)) return fail("bad points", number);
        } else if (kind == "clear") {
            if (!(line >> frame.clear.r >> frame.clear.g >> frame.clear.b >> frame.clear.a))
                return fail("bad clear colour", number);
        } else if (kind == "search") {
            for (std::string folder; line >> folder;) frame.searchPaths.push_back(folder);
        } else if (kind == "image") {
            size_t index = 0;
            std::string source;
            CapturedImage image;
            if (!(line >> index >> source) || index != frame.images.size()) return fail("bad image", number);
            if (source == "file" && !(line >> image.file)) return fail("an image without its file", number);
            if (source != "file" && source != "pixels") return fail("bad image source", number);
            if (!(line >> image.width >> image.height >> image.minFilter >> image.magFilter) ||
                image.width <= 0 || image.height <= 0 || image.width > kMostSide || image.height > kMostSide)
                return fail("bad image size", number);
            if (source == "pixels" && !readRuns(line, size_t(image.width) * size_t(image.height), image.rgba))
                return fail("bad pixels", number);
            frame.images.push_back(std::move(image));
        } else if (kind == "draw") {
            CapturedDraw draw;
            std::string picture, program;
            size_t count = 0;
            if (!(line >> draw.image >> picture >> program >> draw.blend.src >> draw.blend.dst >> count))
                return fail("bad draw", number);
            // -1 stands for a draw without an image.
            if (draw.image < -1 || draw.image >= int(frame.images.size()))
                return fail("a draw names no image", number);
            // The limit covers all draws together, and is checked before the reserve below.
            // Earlier draws are complete here, so quadsSeen counts all their quads and the
            // subtraction cannot wrap.
            if (count == 0 || count > kMostQuads - quadsSeen) return fail("bad quad count", number);
            draw.picture = untoken(picture);
            draw.program = untoken(program);
            draw.quads.reserve(count);
            frame.draws.push_back(std::move(draw));
            quadsDue = count;
        } else if (kind == "quad") {
            if (quadsDue == 0) return fail("a quad outside a draw", number);
            Quad q;
            for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr})
                if (!readVertex(line, *v)) return fail("bad quad", number);
            // A draw exists here, since quadsDue is above zero only after one was added.
            frame.draws.back().quads.push_back(q);
            --quadsDue;
            ++quadsSeen;
        } else {
            return fail("unknown record '" + kind + "'", number);
        }
    }
    if (quadsDue > 0) return fail("the list ends inside a draw", number);
    // Checked after the last line because the points record may stand anywhere below the header.
    if (frame.points.width <= 0 || frame.points.height <= 0) return fail("no points", number);
    return frame;
}

}  // namespace eng
