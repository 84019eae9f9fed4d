// A battle frame drawn from the atlases looks like the same frame drawn from a loose file per
// picture, and takes fewer draw calls. The loose pictures are cut out of the atlases into a
// folder searched before the game's own, so both frames show the same pixels; lrand48 is put
// back between the two so the battle does the same thing twice.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BattleTestKit.h"
#include "OffscreenWindow.h"
#include "RandState.h"
#include "Screenshot.h"
#include "battle/vlAerostat.h"
#include "battle/vlAirplane.h"
#include "battle/vlBangCloud.h"
#include "battle/vlBullet.h"
#include "battle/vlFriendAirplane.h"
#include "battle/vlGameSceneBly.h"
#include "eng/FileSystem.h"
#include "eng/FrameDriver.h"
#include "eng/Platform.h"
#include "eng/PropertyList.h"
#include "eng/Renderer.h"
#include "eng/ShaderProgram.h"
#include "eng/SpriteFrame.h"
#include "eng/Texture.h"
#include "services/vlSearchPaths.h"
#include "ui/vlViewController.h"

namespace {

namespace fs = std::filesystem;

// Writes every frame of the atlases of content/<folder> into `out` as a PNG of its own;
// returns how many.
int cutAtlases(const std::string& folder, const std::string& out) {
    const fs::path dir = fs::path(SL_CONTENT_DIR) / folder;
    const auto index = eng::PropertyList::readFile((dir / "atlases.plist").string());
    if (!index) return 0;
    int written = 0;
    for (const eng::Value& entry : index->asArray()) {
        const eng::ValueDict atlas = eng::PropertyList::readDictionary((dir / entry.asString()).string());
        int w = 0, h = 0, n = 0;
        unsigned char* pixels = stbi_load((dir / atlas.stringFor("texture")).string().c_str(), &w, &h, &n, 4);
        if (!pixels) return 0;
        if (const eng::ValueDict* frames = atlas.dictFor("frames")) {
            for (const auto& [name, value] : *frames) {
                const eng::Rect r = eng::rectFromString(value.asString());
                const unsigned char* first = pixels + (size_t(r.minY()) * size_t(w) + size_t(r.minX())) * 4;
                written += stbi_write_png((fs::path(out) / name).string().c_str(), int(r.size.width),
                                          int(r.size.height), 4, first, w * 4) != 0;
            }
        }
        stbi_image_free(pixels);
    }
    return written;
}

struct Drawn {
    sltest::Image shot;
    int drawCalls = 0;
};

// A battle with something of every kind in the sky, after a quarter of a second of play, drawn in a new
// 768 × 1024 window whose pictures are looked up in `firstFolder` (if any) before the game's.
Drawn drawBattle(const std::string& firstFolder, const sltest::RandState& rand, const std::string& shotPath) {
    Drawn drawn;
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    if (!sltest::openOffscreenWindow(sltest::onePixelPerPoint(eng::Size(768, 1024)))) return drawn;
    driver.setFixedDeltaTime(1.0f / 60);
    eng::FileSystem& files = eng::FileSystem::instance();
    files.setContentRoot(SL_CONTENT_DIR);
    files.clearSearchPaths();
    if (!firstFolder.empty()) files.addSearchPath(firstFolder);
    vlSearchPaths::add();
    rand.restore();
    {
        eng::RefPtr<eng::Scene> root = eng::Scene::create();
        eng::RefPtr<vlViewController> controller = vlViewController::create();
        root->addChild(controller.get());
        driver.runWithScene(root.get());
        eng::RefPtr<vlGameSceneBly> battle(vlGameSceneBly::create());
        controller->pushView(battle.get());
        const FlyingType kinds[] = {FlyingBigBomber, FlyingBomber, FlyingFighter, FlyingDivingBomber};
        for (int i = 0; i < 4; ++i) {
            vlAirplane* plane = vlAirplane::create(kinds[i]);
            battle->addGameObject(plane, 100);
            plane->setPosition(eng::Vec2(150.0f + 160 * float(i), 900.0f - 110 * float(i)));
        }
        battle->addGameObject(vlFriendAirplane::create(true, 0), 100);
        battle->addGameObject(vlBullet::create(eng::Vec2(300, 600), eng::Vec2(0, -50)), 100);
        vlAerostat* balloon = vlAerostat::create();
        balloon->moveTo(eng::Vec2(600, 520));
        battle->addGameObject(balloon, 110);
        battle->addGameObject(vlBangCloud::create(eng::Vec2(250, 450), eng::Size(), false), 110);
        battle->addGameObject(vlBangCloud::create(eng::Vec2(500, 700), eng::Size(), true), 90);
        for (int i = 0; i < 15; ++i) driver.runFrame();
        drawn.shot = sltest::screenshot(shotPath);
        drawn.drawCalls = driver.getPlatform()->renderer()->drawCallsLastFrame();
    }
    eng::ProgramCache::instance().removeAll();
    eng::TextureCache::instance().removeAllTextures();
    eng::SpriteFrameCache::instance().removeAllSpriteFrames();
    driver.shutDown();
    return drawn;
}

TEST(BattleAtlasRender, ABattleFrameFromTheAtlasesLooksLikeOneFromLoosePictures) {
    sltest::TempDir loose("sl-loose-pictures"), shots("sl-atlas-shots");
    const int cut = cutAtlases("Assets", loose.path()) + cutAtlases("Assets/GUI", loose.path());
    ASSERT_GT(cut, 60) << "the atlases could not be cut into pictures";
    const sltest::RandState rand = sltest::RandState::now();

    const Drawn fromFiles = drawBattle(loose.path(), rand, shots.file("loose.png"));
    ASSERT_FALSE(fromFiles.shot.empty()) << sltest::kNoOffscreenVideo;
    const Drawn fromAtlases = drawBattle("", rand, shots.file("atlas.png"));
    ASSERT_FALSE(fromAtlases.shot.empty());
    ASSERT_EQ(fromFiles.shot.rgba.size(), fromAtlases.shot.rgba.size());

    // Texture coordinates inside an atlas round a little differently: a level or two here and
    // there, which nobody sees; a wrong frame or a seam would differ by far more, over more pixels.
    int largest = 0;
    size_t differing = 0;
    for (size_t i = 0; i < fromFiles.shot.rgba.size(); i += 4) {
        int d = 0;
        for (size_t c = 0; c < 3; ++c)
            d = std::max(d, std::abs(int(fromFiles.shot.rgba[i + c]) - int(fromAtlases.shot.rgba[i + c])));
        largest = std::max(largest, d);
        differing += d > 0;
    }
    EXPECT_LE(largest, 3);
    EXPECT_LT(differing, fromFiles.shot.rgba.size() / 4 / 1000) << "pixels that differ at all";
    EXPECT_LT(fromAtlases.drawCalls, fromFiles.drawCalls);
    RecordProperty("draw_calls_loose", fromFiles.drawCalls);
    RecordProperty("draw_calls_atlas", fromAtlases.drawCalls);
    std::printf("draw calls: %d from loose pictures, %d from the atlases; %zu pixels differ, by %d at most\n",
                fromFiles.drawCalls, fromAtlases.drawCalls, differing, largest);
}

}  // namespace
