// ContentFilesTest.cpp — every asset the game names exists under a search path (a picture
// may be an atlas frame), names are unique across the folders and atlases, every property
// list parses, every PNG really decodes, atlas frames are apart with their edges copied
// around them, and the pictures that replace each other at run time share a size.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>  // clamp
#include <array>
#include <map>

#include "ContentKit.h"
#include "eng/Audio.h"
#include "eng/ShaderProgram.h"
#include "eng/Texture.h"

namespace {

using namespace contentkit;

const fs::path kContent = SL_CONTENT_DIR;
const fs::path kSource = SL_SOURCE_DIR;

class ContentFiles : public ::testing::Test {
protected:
    void SetUp() override { useRealContent(); }
};

// Names the game builds from a prefix and a number or a language code, so they never appear
// whole in the code; and the pictures, sounds and effects every battle needs.
std::vector<std::string> composedAndBattleNames() {
    std::vector<std::string> names;
    auto series = [&](const std::string& prefix, int from, int to, const std::string& ext) {
        for (int i = from; i <= to; ++i) names.push_back(prefix + std::to_string(i) + ext);
    };
    series("level0", 1, 5, ".png");  // middle house floors, 05 on top
    series("level1", 1, 4, ".png");  // side house floors, 14 on top
    series("pile0", 1, 5, ".png");
    series("thrash0", 1, 3, ".png");
    series("flash0", 1, 3, ".png");
    series("smoke0", 1, 2, ".png");
    series("balloon0", 1, 2, ".png");
    series("cloud0", 1, 3, ".png");
    series("air_boom_0", 1, 3, ".mp3");
    series("gun_shoot_0", 1, 2, ".mp3");
    series("house_explosion_0", 1, 2, ".mp3");
    series("bomb_flight_0", 1, 2, ".mp3");
    series("fighter_flight_0", 1, 2, ".mp3");
    series("machine_gun_0", 1, 2, ".mp3");
    for (const char* shader : {"colorTone", "pixelLighting"}) {
        names.push_back(std::string(shader) + "_vert.glsl");
        names.push_back(std::string(shader) + "_frag.glsl");
    }
    for (const char* n : {"sky.png",
                          "bottom.png",
                          "town.png",
                          "station.png",
                          "projector.png",
                          "ray.png",
                          "circle.png",
                          "hedg.png",
                          "gun_spot.png",
                          "gun_off.png",
                          "gun_on_01.png",
                          "gun_on_02.png",
                          "big_bomber.png",
                          "bomber.png",
                          "diving_bomber01.png",
                          "diving_bomber02.png",
                          "fighter01.png",
                          "fighter02.png",
                          "fighter11.png",
                          "fighter12.png",
                          "bomb.png",
                          "box.png",
                          "b_lens.png",
                          "b_time.png",
                          "b_fighter.png",
                          "b_target.png",
                          "b_shield.png",
                          "b_cannon.png",
                          "b_bomb.png",
                          "b_pluse.png",
                          "loader.png",
                          "sound_on.png",
                          "sound_off.png",
                          "nullImg.png",
                          "persTest.png",
                          "bigbomber_flight.mp3",
                          "bomber_crash.mp3",
                          "bomber_flight.mp3",
                          "bomber_whipped.mp3",
                          "diving_bomber_flight_01.mp3",
                          "diving_bomber_flight_02.mp3",
                          "fighter_crash.mp3",
                          "click.mp3",
                          "enemyDeath.mp3",
                          "tracers.plist",
                          "smokeBly.plist",
                          "smokeHouseBang.plist",
                          "thrash.plist",
                          "smokeBulletBang.plist",
                          "smokeBonusBang.plist",
                          "STENCIL.ttf",
                          "applicationSettings.plist",
                          "localization.plist"})
        names.push_back(n);
    return names;
}

std::vector<std::string> shippedLanguages() {
    std::vector<std::string> codes;
    const eng::ValueDict settings =
        eng::PropertyList::readDictionary((kContent / "data/applicationSettings.plist").string());
    if (const eng::ValueArray* list = settings.arrayFor("localization"))
        for (const auto& v : *list) codes.push_back(v.asString());
    return codes;
}

TEST_F(ContentFiles, EveryNameWrittenInTheGameExists) {
    std::map<std::string, std::string> wanted;  // name → where it was written
    for (const auto& src : filesUnder(kSource / "Classes", {".cpp", ".h"}))
        for (const auto& lit : stringLiterals(readText(src)))
            if (isAssetName(lit)) wanted.emplace(lit, fs::relative(src, kSource).string());
    ASSERT_FALSE(wanted.empty()) << "no asset names found in Classes/: the scan is broken";
    for (const auto& [name, where] : wanted)
        EXPECT_TRUE(assetExists(name)) << name << " (written in " << where << ")";
}

TEST_F(ContentFiles, EveryNameInTheContentsOwnDescriptionsExists) {
    size_t checked = 0;
    for (const auto& plist : filesUnder(kContent, {".plist"})) {
        const auto value = eng::PropertyList::readFile(plist.string());
        if (!value) continue;  // reported by the parsing test
        std::vector<std::string> strings;
        collectStrings(*value, strings);
        for (const auto& s : strings) {
            if (!isAssetName(s)) continue;
            ++checked;
            EXPECT_TRUE(assetExists(s))
                << s << " (named in " << fs::relative(plist, kContent).string() << ")";
        }
    }
    // The particle definitions name their textures, so there is always something to check.
    EXPECT_GT(checked, 0u);
}

TEST_F(ContentFiles, ComposedAndBattleNamesExist) {
    std::vector<std::string> names = composedAndBattleNames();
    const std::vector<std::string> codes = shippedLanguages();
    ASSERT_FALSE(codes.empty());
    for (const auto& code : codes) names.push_back("start_" + code + ".png");  // the main menu's start button
    for (const auto& name : names) EXPECT_TRUE(assetExists(name)) << name;
}

TEST_F(ContentFiles, BareNamesAreUniqueAcrossTheSearchPathsAndAtlases) {
    // A name found in two folders, or both loose and in an atlas, would hide one picture
    // behind the search order. Each folder's atlas index is read from that folder only.
    std::map<std::string, std::string> seen;
    for (const auto& f : filesUnder(kContent)) {
        if (f.filename() == "atlases.plist") continue;
        const std::string rel = fs::relative(f, kContent).string();
        auto [it, fresh] = seen.emplace(f.filename().string(), rel);
        EXPECT_TRUE(fresh) << f.filename() << " is both " << it->second << " and " << rel;
    }
    for (const AtlasFile& atlas : atlasesUnder(kContent)) {
        const std::string where = "a frame of " + fs::relative(atlas.description, kContent).string();
        for (const auto& [name, rect] : atlas.frames) {
            auto [it, fresh] = seen.emplace(name, where);
            EXPECT_TRUE(fresh) << name << " is both " << it->second << " and " << where;
        }
    }
}

// Frames are read with linear filtering, which near a frame's edge also reads the pixels just
// outside it: those must repeat the frame's own edge (what a loose picture's clamped edge
// gives), never a neighbour, or the atlas would show seams a loose picture has not.
TEST_F(ContentFiles, AtlasFramesLieApartInsideTheirImagesWithTheirEdgesCopiedAround) {
    constexpr int kRing = 2;
    const std::vector<AtlasFile> atlases = atlasesUnder(kContent);
    ASSERT_FALSE(atlases.empty());
    for (const AtlasFile& atlas : atlases) {
        SCOPED_TRACE(atlas.image.string());
        ASSERT_FALSE(atlas.frames.empty());
        int w = 0, h = 0, n = 0;
        unsigned char* pixels = stbi_load(atlas.image.string().c_str(), &w, &h, &n, 4);
        ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
        auto at = [&](int x, int y) {
            const unsigned char* p = pixels + (size_t(y) * size_t(w) + size_t(x)) * 4;
            return std::array<unsigned char, 4>{p[0], p[1], p[2], p[3]};
        };
        for (size_t i = 0; i < atlas.frames.size(); ++i) {
            const auto& [name, r] = atlas.frames[i];
            SCOPED_TRACE(name);
            const int x0 = int(r.minX()), y0 = int(r.minY()), x1 = int(r.maxX()), y1 = int(r.maxY());
            ASSERT_TRUE(x0 - kRing >= 0 && y0 - kRing >= 0 && x1 + kRing <= w && y1 + kRing <= h && x1 > x0 &&
                        y1 > y0);
            bool ink = false, copied = true;
            for (int y = y0; y < y1 && !ink; ++y)
                for (int x = x0; x < x1 && !ink; ++x) ink = at(x, y)[3] != 0;
            for (int y = y0 - kRing; y < y1 + kRing; ++y)
                for (int x = x0 - kRing; x < x1 + kRing; ++x)
                    if (x < x0 || x >= x1 || y < y0 || y >= y1)
                        copied =
                            copied && at(x, y) == at(std::clamp(x, x0, x1 - 1), std::clamp(y, y0, y1 - 1));
            EXPECT_TRUE(ink) << "fully transparent";
            EXPECT_TRUE(copied) << "the ring around the frame is not its edge";
            for (size_t j = i + 1; j < atlas.frames.size(); ++j) {
                const eng::Rect& o = atlas.frames[j].second;
                const bool apart = o.minX() >= r.maxX() + 2 * kRing || r.minX() >= o.maxX() + 2 * kRing ||
                                   o.minY() >= r.maxY() + 2 * kRing || r.minY() >= o.maxY() + 2 * kRing;
                EXPECT_TRUE(apart) << "too close to " << atlas.frames[j].first;
            }
        }
        stbi_image_free(pixels);
    }
}

TEST_F(ContentFiles, EveryPropertyListParsesToADictionary) {
    const auto plists = filesUnder(kContent, {".plist"});
    ASSERT_FALSE(plists.empty());
    for (const auto& p : plists) {
        const auto value = eng::PropertyList::readFile(p.string());
        ASSERT_TRUE(value.has_value()) << p;
        if (p.filename() == "atlases.plist") {
            // A folder's atlas index: the names of atlas descriptions beside it.
            ASSERT_TRUE(value->isArray()) << p;
            EXPECT_FALSE(value->asArray().empty()) << p;
            for (const auto& entry : value->asArray())
                EXPECT_TRUE(fs::exists(p.parent_path() / entry.asString())) << p << ": " << entry.asString();
            continue;
        }
        EXPECT_TRUE(value->isDict()) << p;
        EXPECT_FALSE(value->asDict().empty()) << p;
    }
}

TEST_F(ContentFiles, EveryFileFitsTheSizeItsReaderTakes) {
    // Readers refuse files past these; the game's own are far below them.
    const struct {
        const char* extension;
        uint64_t limit;
    } kinds[] = {
        {".plist", eng::PropertyList::kMaxFileBytes},
        {".glsl", eng::ShaderProgram::kMaxSourceBytes},
        {".mp3", eng::Audio::kMaxEffectBytes},  // the effects, decoded whole (music is streamed)
    };
    for (const auto& kind : kinds) {
        const auto files = filesUnder(kContent, {kind.extension});
        ASSERT_FALSE(files.empty()) << kind.extension;
        for (const auto& file : files) {
            if (file.filename().string().rfind("music_", 0) == 0) continue;
            EXPECT_LE(fs::file_size(file), kind.limit) << file;
        }
    }
}

TEST_F(ContentFiles, ParticleDefinitionsHaveALifeAndSomethingToEmit) {
    for (const char* name : {"tracers.plist", "smokeBly.plist", "smokeHouseBang.plist", "thrash.plist",
                             "smokeBulletBang.plist", "smokeBonusBang.plist"}) {
        const eng::ValueDict d =
            eng::PropertyList::readDictionary(eng::FileSystem::instance().fullPathFor(name));
        SCOPED_TRACE(name);
        EXPECT_GT(d.floatFor("life"), 0.0f);
        EXPECT_GT(d.floatFor("emissionRate"), 0.0f);
        EXPECT_GT(d.intFor("maxParticles"), 0);
        EXPECT_TRUE(isAssetName(d.stringFor("texture")));
        // A one-shot burst must end so that it can remove itself; only the burning trail,
        // which leaves with its aircraft, may run forever.
        if (std::string(name) != "smokeBly.plist") {
            EXPECT_GT(d.floatFor("duration"), 0.0f);
        }
    }
}

TEST_F(ContentFiles, EveryPngDecodesToTheSizeItsHeaderGives) {
    const auto pngs = filesUnder(kContent, {".png"});
    ASSERT_FALSE(pngs.empty());
    for (const auto& p : pngs) {
        int hw = 0, hh = 0;
        ASSERT_TRUE(eng::readPngSize(p.string(), hw, hh)) << p;
        int w = 0, h = 0, n = 0;
        unsigned char* pixels = stbi_load(p.string().c_str(), &w, &h, &n, 4);
        ASSERT_NE(pixels, nullptr) << p << ": " << stbi_failure_reason();
        // A picture that is transparent everywhere would show nothing: a broken generator.
        bool ink = false;
        for (int i = 0; i < w * h && !ink; ++i) ink = pixels[i * 4 + 3] != 0;
        stbi_image_free(pixels);
        EXPECT_EQ(w, hw) << p;
        EXPECT_EQ(h, hh) << p;
        EXPECT_GT(w, 0) << p;
        EXPECT_TRUE(ink) << p << " is fully transparent";
    }
}

// Pictures that the game swaps on one sprite (a texture change keeps the sprite's place and
// anchor), floors that stack by the height of the floor below, and the start buttons that
// replace each other by language must agree in size, or the swap jumps.
TEST_F(ContentFiles, PicturesThatReplaceEachOtherShareASize) {
    auto size = [](const std::string& name) { return pictureSize(name); };
    const std::vector<std::vector<std::string>> sameSize = {
        {"gun_off.png", "gun_on_01.png", "gun_on_02.png"},
        {"fighter01.png", "fighter02.png"},
        {"fighter11.png", "fighter12.png"},
        {"sound_on.png", "sound_off.png"},
        {"flash01.png", "flash02.png", "flash03.png"},
        {"smoke01.png", "smoke02.png"},
    };
    for (const auto& group : sameSize)
        for (const auto& name : group)
            EXPECT_EQ(size(name), size(group.front())) << name << " vs " << group.front();
    std::vector<std::string> starts;
    for (const auto& code : shippedLanguages()) starts.push_back("start_" + code + ".png");
    for (const auto& name : starts) EXPECT_EQ(size(name), size(starts.front())) << name;
    for (const char* floor : {"level02.png", "level03.png", "level04.png", "level05.png"})
        EXPECT_EQ(size(floor).second, size("level01.png").second) << floor;
    for (const char* floor : {"level12.png", "level13.png", "level14.png"})
        EXPECT_EQ(size(floor).second, size("level11.png").second) << floor;
}

}  // namespace
