// FontCheck.cpp — the checks of a TrueType file before stb_truetype reads it.
//
// Each check follows what the reader will do with the structure: where it reads, how far a
// count or an offset found in the file can take it. Tables must lie inside the file;
// character maps, horizontal metrics, the glyph index, every glyph outline, composite glyphs
// (no cycles, a bounded depth, since the reader recurses into them; their parts placed within
// the reader's 16-bit coordinates) and both kinds of kerning table must lie inside their
// tables. Only TrueType outlines (glyf) are accepted.
// Depends on the standard library only.
#include "FontCheck.h"

#include <algorithm>  // min, max
#include <cmath>      // sqrt, fabs, trunc
#include <map>
#include <vector>

namespace eng {

namespace {

// Larger files are not fonts we ship; the reader also keeps its offsets in an int.
constexpr size_t kMaxFontBytes = size_t(32) << 20;
// The reader recurses once per level of composite glyph; real fonts nest two or three.
constexpr int kMaxCompositeDepth = 16;

// The reader keeps coordinates in 16 bits; a composite's parts are moved and scaled in
// floating point and converted back, which is undefined for a result outside that range.
// A little is kept in hand for the reader's single-precision rounding.
constexpr double kMaxCoordinate = 32766;

/// The extent of a glyph's points, as the reader will hold them.
struct Extent {
    bool empty = true;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    void add(double x, double y) {
        if (empty) {
            minX = maxX = x;
            minY = maxY = y;
            empty = false;
            return;
        }
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
};

/// One part of a composite glyph: the glyph it uses and the matrix the reader builds for it
/// (x' = m (a x + c y + e), y' = n (b x + d y + f)).
struct Component {
    unsigned glyph = 0;
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

/// A part of the file: every read is asked for with has() first.
struct Span {
    const uint8_t* data = nullptr;
    size_t size = 0;

    bool has(uint64_t offset, uint64_t length) const { return offset <= size && length <= size - offset; }
    unsigned u8(size_t at) const { return data[at]; }
    unsigned u16(size_t at) const { return (unsigned(data[at]) << 8) | data[at + 1]; }
    uint32_t u32(size_t at) const { return (uint32_t(u16(at)) << 16) | u16(at + 2); }
    /// The part [offset, offset + length); has(offset, length) must hold.
    Span part(size_t offset, size_t length) const { return Span{data + offset, length}; }
    /// From offset to the end; has(offset, 0) must hold.
    Span from(size_t offset) const { return Span{data + offset, size - offset}; }
};

class Checker {
public:
    explicit Checker(Span file) : file_(file) {}

    std::string run() {
        if (file_.size > kMaxFontBytes)
            return "larger than any font (" + std::to_string(file_.size) + " bytes)";
        if (!file_.has(0, 12)) return "shorter than a font header";
        const uint32_t version = file_.u32(0);
        if (version != 0x00010000u && version != 0x74727565u) return "not a TrueType font";
        const unsigned count = file_.u16(4);
        if (!file_.has(12, 16ull * count)) return "its table directory runs past the end of the file";
        for (unsigned i = 0; i < count; ++i) {
            const size_t entry = 12 + 16 * size_t(i);
            const std::string tag(reinterpret_cast<const char*>(file_.data + entry), 4);
            const uint32_t offset = file_.u32(entry + 8), length = file_.u32(entry + 12);
            if (!file_.has(offset, length)) return "its " + tag + " table runs past the end of the file";
            tables_.emplace(tag, file_.part(offset, length));  // the first of a tag counts, as for the reader
        }
        for (const char* tag : {"cmap", "head", "hhea", "hmtx", "loca", "glyf", "maxp"}) {
            if (!tables_.count(tag)) return std::string("it has no ") + tag + " table";
        }
        if (!checkHeader() || !checkMetrics() || !checkGlyphs() || !checkCharacterMap() || !checkKern() ||
            !checkPositioning())
            return why_;
        return {};
    }

private:
    bool fail(const std::string& why) {
        why_ = why;
        return false;
    }

    bool checkHeader() {
        const Span head = tables_["head"], maxp = tables_["maxp"];
        if (!head.has(0, 54)) return fail("its head table is too short");
        longOffsets_ = head.u16(50);
        if (longOffsets_ > 1) return fail("its glyph index has an unknown format");
        if (!maxp.has(0, 6)) return fail("its maxp table is too short");
        glyphs_ = maxp.u16(4);
        if (glyphs_ == 0) return fail("it has no glyphs");
        return true;
    }

    bool checkMetrics() {
        const Span hhea = tables_["hhea"], hmtx = tables_["hmtx"];
        if (!hhea.has(0, 36)) return fail("its hhea table is too short");
        // Glyphs past the long metrics share the last advance and have a bearing of their own.
        const unsigned longMetrics = hhea.u16(34);
        if (longMetrics == 0 || longMetrics > glyphs_)
            return fail("its horizontal metrics do not match its glyphs");
        if (!hmtx.has(0, 4ull * longMetrics + 2ull * (glyphs_ - longMetrics)))
            return fail("its hmtx table is too short");
        return true;
    }

    bool checkGlyphs() {
        const Span loca = tables_["loca"], glyf = tables_["glyf"];
        const size_t entry = longOffsets_ ? 4 : 2;
        if (!loca.has(0, (uint64_t(glyphs_) + 1) * entry)) return fail("its loca table is too short");
        std::vector<uint64_t> starts(glyphs_ + 1);
        for (unsigned g = 0; g <= glyphs_; ++g)
            starts[g] = longOffsets_ ? loca.u32(g * entry) : uint64_t(loca.u16(g * entry)) * 2;
        for (unsigned g = 0; g < glyphs_; ++g) {
            if (starts[g] > starts[g + 1] || !glyf.has(starts[g], starts[g + 1] - starts[g]))
                return fail("glyph " + std::to_string(g) + " lies outside the glyf table");
        }
        components_.assign(glyphs_, {});
        extents_.assign(glyphs_, {});
        for (unsigned g = 0; g < glyphs_; ++g) {
            if (starts[g] == starts[g + 1]) continue;  // an empty glyph is never read
            const Span glyph = glyf.part(starts[g], starts[g + 1] - starts[g]);
            if (!checkGlyph(glyph, components_[g], extents_[g]))
                return fail("glyph " + std::to_string(g) + " is damaged");
        }
        depth_.assign(glyphs_, 0);
        for (unsigned g = 0; g < glyphs_; ++g) {
            if (compositeDepth(g, 0) > kMaxCompositeDepth)
                return fail("glyph " + std::to_string(g) + " is made of itself or nested too deep");
        }
        // Parts before the composites made of them: deeper levels first.
        for (int level = 2; level <= kMaxCompositeDepth; ++level) {
            for (unsigned g = 0; g < glyphs_; ++g) {
                if (depth_[g] == level && !placeComponents(g))
                    return fail("glyph " + std::to_string(g) + " places a part outside the coordinate range");
            }
        }
        return true;
    }

    // The extent of composite g from its parts' extents; false when a part would land
    // outside the reader's coordinates. The extremes of a moved and scaled box are at its
    // corners.
    bool placeComponents(unsigned g) {
        Extent placed;
        for (const Component& part : components_[g]) {
            const Extent& from = extents_[part.glyph];
            if (from.empty) continue;
            const double m = std::sqrt(part.a * part.a + part.b * part.b);
            const double n = std::sqrt(part.c * part.c + part.d * part.d);
            for (double x : {from.minX, from.maxX}) {
                for (double y : {from.minY, from.maxY}) {
                    const double px = m * (part.a * x + part.c * y + part.e);
                    const double py = n * (part.b * x + part.d * y + part.f);
                    if (!(std::fabs(px) <= kMaxCoordinate && std::fabs(py) <= kMaxCoordinate)) return false;
                    placed.add(std::trunc(px), std::trunc(py));
                }
            }
        }
        extents_[g] = placed;
        return true;
    }

    // One outline: every byte the reader walks lies inside the glyph.
    static bool checkGlyph(const Span& glyph, std::vector<Component>& components, Extent& extent) {
        if (!glyph.has(0, 10)) return false;
        const int contours = int16_t(glyph.u16(0));
        if (contours < 0) return checkComposite(glyph, components);
        if (contours == 0) return true;
        const size_t ends = 10, afterEnds = ends + 2 * size_t(contours);
        if (!glyph.has(afterEnds, 2)) return false;
        // Contour ends must rise: the reader sizes its vertices from the last one.
        for (int c = 1; c < contours; ++c) {
            if (glyph.u16(ends + 2 * size_t(c)) <= glyph.u16(ends + 2 * size_t(c - 1))) return false;
        }
        const size_t points = size_t(glyph.u16(afterEnds - 2)) + 1;
        size_t at = afterEnds + 2 + glyph.u16(afterEnds);  // past the instructions
        std::vector<uint8_t> flags;
        flags.reserve(points);
        while (flags.size() < points) {
            if (!glyph.has(at, 1)) return false;
            const uint8_t flag = uint8_t(glyph.u8(at++));
            size_t repeat = 0;
            if (flag & 8) {
                if (!glyph.has(at, 1)) return false;
                repeat = glyph.u8(at++);
            }
            for (size_t r = 0; r <= repeat && flags.size() < points; ++r) flags.push_back(flag);
        }
        // A contour that starts off the curve has the reader look at its next point too: a
        // contour of that one point would have it read past the outline's points.
        for (int c = 0; c < contours; ++c) {
            const size_t start = c == 0 ? 0 : size_t(glyph.u16(ends + 2 * size_t(c - 1))) + 1;
            if (start == glyph.u16(ends + 2 * size_t(c)) && !(flags[start] & 1)) return false;
        }
        uint64_t coordinates = 0;
        for (uint8_t flag : flags) {
            coordinates += (flag & 2) ? 1 : (flag & 16) ? 0 : 2;  // x
            coordinates += (flag & 4) ? 1 : (flag & 32) ? 0 : 2;  // y
        }
        if (!glyph.has(at, coordinates)) return false;
        // The points as the reader holds them: sums of deltas, kept in 16 bits.
        std::vector<int16_t> xs(points), ys(points);
        for (int axis = 0; axis < 2; ++axis) {
            const unsigned shortBit = axis == 0 ? 2 : 4, sameBit = axis == 0 ? 16 : 32;
            std::vector<int16_t>& out = axis == 0 ? xs : ys;
            int32_t value = 0;
            for (size_t i = 0; i < points; ++i) {
                if (flags[i] & shortBit) {
                    const int32_t delta = int32_t(glyph.u8(at++));
                    value += (flags[i] & sameBit) ? delta : -delta;
                } else if (!(flags[i] & sameBit)) {
                    value += int16_t(glyph.u16(at));
                    at += 2;
                }
                out[i] = int16_t(value);
            }
        }
        for (size_t i = 0; i < points; ++i) extent.add(xs[i], ys[i]);
        return true;
    }

    static bool checkComposite(const Span& glyph, std::vector<Component>& components) {
        size_t at = 10;
        unsigned flags = 0;
        do {
            if (!glyph.has(at, 4)) return false;
            flags = glyph.u16(at);
            Component part;
            part.glyph = glyph.u16(at + 2);
            at += 4;
            if (!(flags & 2)) return false;  // components placed by matching points are not read
            size_t size = (flags & 1) ? 4 : 2;
            if (flags & 8)
                size += 2;
            else if (flags & 64)
                size += 4;
            else if (flags & 128)
                size += 8;
            if (!glyph.has(at, size)) return false;
            auto i16 = [&](size_t offset) { return double(int16_t(glyph.u16(offset))); };
            auto i8 = [&](size_t offset) { return double(int8_t(glyph.u8(offset))); };
            part.e = (flags & 1) ? i16(at) : i8(at);
            part.f = (flags & 1) ? i16(at + 2) : i8(at + 1);
            const size_t scale = at + ((flags & 1) ? 4 : 2);
            if (flags & 8) {
                part.a = part.d = i16(scale) / 16384;
            } else if (flags & 64) {
                part.a = i16(scale) / 16384;
                part.d = i16(scale + 2) / 16384;
            } else if (flags & 128) {
                part.a = i16(scale) / 16384;
                part.b = i16(scale + 2) / 16384;
                part.c = i16(scale + 4) / 16384;
                part.d = i16(scale + 6) / 16384;
            }
            at += size;
            components.push_back(part);
        } while (flags & 32);
        return true;
    }

    // Levels of composite from glyph g down (1 for a plain outline); past the limit for a
    // cycle, a bad index or too deep a nesting. `level` bounds this walk's own recursion.
    int compositeDepth(unsigned g, int level) {
        if (g >= glyphs_ || level > kMaxCompositeDepth) return kMaxCompositeDepth + 1;
        if (depth_[g] != 0) return depth_[g];
        depth_[g] = kMaxCompositeDepth + 1;  // seen while its components are walked: a cycle
        int deepest = 0;
        for (const Component& part : components_[g]) {
            deepest = std::max(deepest, compositeDepth(part.glyph, level + 1));
            if (deepest > kMaxCompositeDepth) return deepest;
        }
        depth_[g] = deepest + 1;
        return depth_[g];
    }

    bool checkCharacterMap() {
        const Span cmap = tables_["cmap"];
        if (!cmap.has(0, 4)) return fail("its cmap table is too short");
        const unsigned records = cmap.u16(2);
        if (!cmap.has(4, 8ull * records)) return fail("its cmap table is too short");
        bool usable = false;
        for (unsigned r = 0; r < records; ++r) {
            const size_t record = 4 + 8 * size_t(r);
            const unsigned platform = cmap.u16(record), encoding = cmap.u16(record + 2);
            // The ones the reader may pick: Unicode, or Microsoft's Unicode encodings.
            if (!(platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))) continue;
            const uint32_t offset = cmap.u32(record + 4);
            if (!cmap.has(offset, 4) || !checkMapping(cmap.from(offset)))
                return fail("its character map is damaged");
            usable = true;
        }
        if (!usable) return fail("it has no Unicode character map");
        return true;
    }

    static bool checkMapping(const Span& table) {
        const unsigned format = table.u16(0);
        switch (format) {
            case 0:
                return table.has(0, 262) && table.has(0, table.u16(2));
            case 4: {
                if (!table.has(0, 14)) return false;
                const size_t length = table.u16(2);
                if (!table.has(0, length)) return false;
                const Span map = table.part(0, length);
                const unsigned segments = map.u16(6) / 2;
                if (segments == 0 || !map.has(0, 16 + 8ull * segments)) return false;
                // The reader's binary search trusts these three: they must be the standard ones.
                unsigned power = 1, log2 = 0;
                while (power * 2 <= segments) power *= 2, ++log2;
                if (map.u16(8) != 2 * power || map.u16(10) != log2 || map.u16(12) != 2 * segments - 2 * power)
                    return false;
                const size_t ends = 14, starts = ends + 2 * size_t(segments) + 2;
                const size_t rangeOffsets = starts + 4 * size_t(segments);
                for (unsigned s = 0; s < segments; ++s) {
                    const unsigned end = map.u16(ends + 2 * s), start = map.u16(starts + 2 * s);
                    const unsigned rangeOffset = map.u16(rangeOffsets + 2 * s);
                    if (rangeOffset == 0 || start > end) continue;
                    // Glyph ids of this segment are read from rangeOffset past its own entry.
                    if (!map.has(rangeOffsets + 2ull * s + rangeOffset, 2ull * (end - start + 1)))
                        return false;
                }
                return true;
            }
            case 6:
                return table.has(0, 10) && table.has(10, 2ull * table.u16(8));
            case 12:
            case 13:
                return table.has(0, 16) && table.has(16, 12ull * table.u32(12));
            default:
                return false;  // a format the reader cannot read
        }
    }

    bool checkKern() {
        auto found = tables_.find("kern");
        if (found == tables_.end()) return true;
        const Span kern = found->second;
        if (!kern.has(0, 4)) return fail("its kern table is too short");
        if (kern.u16(2) < 1) return true;  // no subtable: never read further
        if (!kern.has(0, 10)) return fail("its kern table is too short");
        if (kern.u16(8) != 1) return true;  // not the horizontal format 0 the reader uses
        if (!kern.has(0, 12) || !kern.has(18, 6ull * kern.u16(10)))
            return fail("its kern table is too short");
        return true;
    }

    // The pair-adjustment lookups of GPOS, as far as the reader goes into them.
    bool checkPositioning() {
        auto found = tables_.find("GPOS");
        if (found == tables_.end()) return true;
        const Span gpos = found->second;
        if (!gpos.has(0, 4)) return fail("its GPOS table is too short");
        if (gpos.u16(0) != 1 || gpos.u16(2) != 0) return true;  // a version the reader skips
        if (!gpos.has(0, 10)) return fail("its GPOS table is too short");
        const size_t list = gpos.u16(8);
        if (!gpos.has(list, 2) || !gpos.has(list + 2, 2ull * gpos.u16(list)))
            return fail("its GPOS table is damaged");
        for (unsigned l = 0, lookups = gpos.u16(list); l < lookups; ++l) {
            const size_t lookup = list + gpos.u16(list + 2 + 2 * size_t(l));
            if (!gpos.has(lookup, 6)) return fail("its GPOS table is damaged");
            if (gpos.u16(lookup) != 2) continue;  // only pair adjustments are read
            const unsigned subtables = gpos.u16(lookup + 4);
            if (!gpos.has(lookup + 6, 2ull * subtables)) return fail("its GPOS table is damaged");
            for (unsigned s = 0; s < subtables; ++s) {
                const size_t table = lookup + gpos.u16(lookup + 6 + 2 * size_t(s));
                if (!checkPairs(gpos, table)) return fail("its GPOS table is damaged");
            }
        }
        return true;
    }

    static bool checkPairs(const Span& gpos, size_t table) {
        if (!gpos.has(table, 4)) return false;
        long maxCoverage = -1;
        if (!coverageReach(gpos, table + gpos.u16(table + 2), maxCoverage)) return false;
        if (maxCoverage < 0) return true;  // covers nothing: read no further
        const unsigned format = gpos.u16(table);
        if (format != 1 && format != 2) return true;
        if (!gpos.has(table, 8)) return false;
        if (gpos.u16(table + 4) != 4 || gpos.u16(table + 6) != 0) return true;  // value formats it skips
        if (format == 1) {
            if (!gpos.has(table + 10, 2ull * (uint64_t(maxCoverage) + 1))) return false;
            for (long c = 0; c <= maxCoverage; ++c) {
                const size_t pairs = table + gpos.u16(table + 10 + 2 * size_t(c));
                if (!gpos.has(pairs, 2) || !gpos.has(pairs + 2, 4ull * gpos.u16(pairs))) return false;
            }
            return true;
        }
        if (!gpos.has(table, 16)) return false;
        if (!classesFit(gpos, table + gpos.u16(table + 8)) || !classesFit(gpos, table + gpos.u16(table + 10)))
            return false;
        return gpos.has(table + 16, 2ull * gpos.u16(table + 12) * gpos.u16(table + 14));
    }

    // Checks a coverage table and finds the largest index it can answer.
    static bool coverageReach(const Span& gpos, size_t coverage, long& maxIndex) {
        if (!gpos.has(coverage, 4)) return false;
        const unsigned format = gpos.u16(coverage), count = gpos.u16(coverage + 2);
        if (format == 1) {
            if (!gpos.has(coverage + 4, 2ull * count)) return false;
            maxIndex = long(count) - 1;
        } else if (format == 2) {
            if (!gpos.has(coverage + 4, 6ull * count)) return false;
            for (unsigned r = 0; r < count; ++r) {
                const size_t range = coverage + 4 + 6 * size_t(r);
                const unsigned start = gpos.u16(range), end = gpos.u16(range + 2);
                if (end >= start)
                    maxIndex = std::max(maxIndex, long(gpos.u16(range + 4)) + long(end - start));
            }
        }
        return true;  // other formats answer nothing
    }

    static bool classesFit(const Span& gpos, size_t classes) {
        if (!gpos.has(classes, 2)) return false;
        const unsigned format = gpos.u16(classes);
        if (format == 1) return gpos.has(classes, 6) && gpos.has(classes + 6, 2ull * gpos.u16(classes + 4));
        if (format == 2) return gpos.has(classes, 4) && gpos.has(classes + 4, 6ull * gpos.u16(classes + 2));
        return true;
    }

    Span file_;
    std::map<std::string, Span> tables_;
    std::string why_;
    unsigned glyphs_ = 0, longOffsets_ = 0;
    std::vector<std::vector<Component>> components_;  // per glyph: the parts of a composite
    std::vector<Extent> extents_;                     // per glyph: where its points lie
    std::vector<int> depth_;                          // per glyph: composite levels; 0 = not known yet
};

}  // namespace

std::string fontDamage(const uint8_t* data, size_t size) {
    if (!data) return "no data";
    return Checker(Span{data, size}).run();
}

}  // namespace eng
