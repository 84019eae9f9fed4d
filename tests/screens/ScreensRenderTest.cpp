// The game drawn for real (SDL offscreen, Mesa) on phones of 640 × 960 and 768 × 1024
// points, as it starts: the main menu over the battle's demonstration, then a battle under
// its HUD. The pictures are the game's: not black, the menu's buttons and the HUD's controls
// drawn where their nodes are, and the three houses standing in their boxes in sight under
// the menu and under the HUD; the results screen of a new record, its sharing reward beside
// the share button on those phones and a tall one, in several languages; and the settings
// dialog opened in the second frame, while the first frame's atlases may still be decoding on
// worker threads, drawn as it is two seconds later. SL_SCREENSHOT_DIR keeps the pictures for
// a look.
#include <gtest/gtest.h>
#include <stdlib.h>  // getenv

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "EngineTest.h"
#include "GameWindow.h"
#include "Languages.h"
#include "RandState.h"
#include "Screenshot.h"
#include "app/vlWindow.h"
#include "battle/vlGameSceneBly.h"
#include "battle/vlHouseBlock.h"
#include "eng/FileSystem.h"
#include "eng/FrameDriver.h"
#include "eng/KeyValueStore.h"
#include "eng/Log.h"
#include "eng/Texture.h"
#include "screens/vlGameView.h"
#include "screens/vlGameViewController.h"
#include "screens/vlMainMenuView.h"
#include "services/vlSaves.h"
#include "ui/vlUINodeViewHolder.h"

namespace {

// The battle under the menu draws as at a first start.
bool openWindow(eng::Size points) {
    return sltest::openGameWindow(sltest::onePixelPerPoint(points)) != nullptr;
}

// The mean difference of the three channels between two frames over `area` (world points,
// every other point).
float meanDifference(const sltest::Image& a, const sltest::Image& b, const eng::Rect& area) {
    // The channels are added, not averaged: a point that differs by 10 in each counts 30, and the
    // result runs from 0 to 765. Thresholds in the tests are on that scale.
    long sum = 0, count = 0;
    for (float y = area.minY(); y < area.maxY(); y += 2) {
        for (float x = area.minX(); x < area.maxX(); x += 2) {
            const eng::Color4B p = a.atPoint(x, y), q = b.atPoint(x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            ++count;
        }
    }
    // An empty area gives 0, which fails every "drawn" check instead of dividing by zero.
    return count ? static_cast<float>(sum) / static_cast<float>(count) : 0.0f;
}

// Mean of red + green + blue per pixel, again 0 to 765. Alpha is skipped, so an opaque black frame
// gives 0, as does an empty image.
float meanInk(const sltest::Image& shot) {
    long ink = 0;
    for (size_t i = 0; i < shot.rgba.size(); i += 4)
        ink += shot.rgba[i] + shot.rgba[i + 1] + shot.rgba[i + 2];
    return shot.rgba.empty() ? 0.0f : static_cast<float>(ink) / static_cast<float>(shot.rgba.size() / 4);
}

class ScreensRender : public ::testing::TestWithParam<eng::Size> {
protected:
    void SetUp() override {
        eng::setLogToStderr(false);
        ASSERT_TRUE(openWindow(GetParam())) << sltest::kNoOffscreenVideo;
        eng::KeyValueStore::setSaveDirectory(saves.path());
        vlWindow& window = vlWindow::instance();
        eng::FrameDriver::instance().runWithScene(window.getScene());
        window.listenToTouches();
    }
    void TearDown() override {
        vlWindow& window = vlWindow::instance();
        while (!window.viewControllers.empty()) window.pullViewController(window.viewControllers.back());
        eng::FrameDriver::instance().shutDown();
        eng::setLogToStderr(true);
    }

    /// The frame drawn now, and drawn again with `node` hidden.
    std::pair<sltest::Image, sltest::Image> withAndWithout(eng::Node* node, const std::string& name) {
        eng::FrameDriver& driver = eng::FrameDriver::instance();
        driver.drawScene();
        sltest::Image with = shot(name);
        node->setVisible(false);
        driver.drawScene();
        sltest::Image without = shot(name + "-without");
        node->setVisible(true);
        return {with, without};
    }
    sltest::Image shot(const std::string& name) {
        const std::string file = std::to_string(int(GetParam().width)) + "x" +
                                 std::to_string(int(GetParam().height)) + "-" + name + ".png";
        sltest::Image image = sltest::screenshot(dir.file(file));
        if (const char* keep = getenv("SL_SCREENSHOT_DIR"))
            std::filesystem::copy_file(dir.file(file), std::string(keep) + "/" + file,
                                       std::filesystem::copy_options::overwrite_existing);
        return image;
    }
    static eng::Rect boxOf(const vlView* view, const std::string& tag) {
        eng::Node* node = view->getNodeForTag(tag);
        EXPECT_NE(node, nullptr) << tag;
        return node ? vlUINodeViewHolder::worldBoundingBox(node) : eng::Rect();
    }
    /// Each house is drawn in its box, in sight over whatever the frame shows.
    void expectHousesInSight(vlGameSceneBly* battle, const std::string& name) {
        auto [shown, noHouses] = withAndWithout(battle->ground().getHousesLayer(), name + "-houses");
        ASSERT_FALSE(shown.empty());
        ASSERT_EQ(battle->ground().getHouses().size(), 3u);
        const float W = GetParam().width;
        const float xs[] = {0.21f * W, 0.5f * W, 0.79f * W};
        for (const vlHouseBlock* house : battle->ground().getHouses()) {
            SCOPED_TRACE(house->getHouseIndex());
            const eng::Rect box = house->getBoundingBox();
            EXPECT_NEAR((box.minX() + box.size.width / 2), xs[house->getHouseIndex()], 0.06f * W)
                << "in its place";
            EXPECT_LT(box.minY(), 0.15f * GetParam().height) << "on the ground";
            EXPECT_GT(meanDifference(shown, noHouses, box), 30) << "in sight";
        }
    }

    // As members, both directories exist before SetUp and outlast TearDown.
    sltest::TempDir saves{"sl-render-saves"};
    sltest::TempDir dir{"sl-screens-render"};
};

TEST_P(ScreensRender, TheMainMenuOverTheTownThenABattleUnderTheHud) {
    vlSaves::setCountSession(10);  // no tutorial over the battle
    eng::RefPtr<vlGameViewController> game(vlGameViewController::create());
    ASSERT_TRUE(game);
    vlWindow::instance().pushViewController(game.get());
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    // One second of game time for the menu to come up before it is drawn.
    for (int i = 0; i < 60; ++i) driver.runFrame();
    // The battle already exists behind the menu. The same object is checked again after Play is
    // pressed.
    vlGameSceneBly* battle = game->getGameScene();
    ASSERT_NE(battle, nullptr);
    auto* menu = dynamic_cast<vlMainMenuView*>(game->views.front());
    ASSERT_NE(menu, nullptr);

    // The menu: its buttons drawn where they are, over the night.
    auto [withMenu, noMenu] = withAndWithout(menu, "menu");
    ASSERT_FALSE(withMenu.empty()) << "no screenshot of the frame";
    EXPECT_GT(meanInk(withMenu), 40) << "not black";
    for (const char* tag : {"startBtn", "vkBtn", "topBtn", "upgradesBtn", "settingsBtn", "soundBtn"}) {
        const eng::Rect box = boxOf(menu, tag);
        EXPECT_GT(meanDifference(withMenu, noMenu, box), 40) << tag << " drawn in its box";
    }
    // Kept in a variable because the same spot is examined again once the menu has gone.
    const eng::Rect play = boxOf(menu, "startBtn");
    // A tenth of the way in from the left edge, at half height, to sample the plate away from the
    // middle of the button.
    const eng::Color4B plate =
        withMenu.atPoint(play.minX() + 0.1f * play.size.width, (play.minY() + play.size.height / 2));
    EXPECT_GT(plate.r, 150) << "the orange plate of the play button";
    // Red well above blue is what makes it orange: a red of 200 needs a blue below 100.
    EXPECT_LT(plate.b, plate.r / 2);
    expectHousesInSight(battle, "menu");

    // Play: the battle under its HUD.
    ASSERT_TRUE(menu->pressButton("startBtn"));
    for (int i = 0; i < 60; ++i) driver.runFrame();
    ASSERT_TRUE(battle->isRunning());
    auto* hud = dynamic_cast<vlGameView*>(battle->getGameView());
    ASSERT_NE(hud, nullptr);
    // The HUD has taken the front place that the menu held before Play.
    ASSERT_EQ(game->views.front(), hud);
    auto [withHud, noHud] = withAndWithout(hud, "battle");
    ASSERT_FALSE(withHud.empty());
    EXPECT_GT(meanInk(withHud), 40) << "not black";
    for (const char* tag : {"pauseBtn", "scores"})
        EXPECT_GT(meanDifference(withHud, noHud, boxOf(hud, tag)), 30) << tag << " drawn in its box";
    // The point that was orange under the menu. A low red here shows that the button is no longer
    // drawn.
    const eng::Color4B sky =
        withHud.atPoint(play.minX() + 0.1f * play.size.width, (play.minY() + play.size.height / 2));
    EXPECT_LT(sky.r, 150) << "the menu has gone: night where the play button was";
    expectHousesInSight(battle, "battle");
}

TEST_P(ScreensRender, ADialogOpenedInTheFirstFramesIsDrawnAsItIsLater) {
    // As the desktop host starts: the first frame's atlases decoding on worker threads while
    // the window is made (it is made already here: the decodes race the first frames instead).
    eng::TextureCache::instance().removeAllTextures();
    eng::TextureCache::instance().decodeAhead(host::gameConfig().firstFrameImages);
    vlSaves::setCountSession(10);
    eng::RefPtr<vlGameViewController> game(vlGameViewController::create());
    ASSERT_TRUE(game);
    vlWindow::instance().pushViewController(game.get());
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    driver.runFrame();
    auto* menu = dynamic_cast<vlMainMenuView*>(game->views.front());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->pressButton("settingsBtn"));
    driver.runFrame();
    vlView* settings = game->views.front();
    ASSERT_NE(settings, menu) << "the settings dialog is on top";
    driver.drawScene();
    const sltest::Image first = shot("settings-first");
    for (int i = 0; i < 120; ++i) driver.runFrame();
    driver.drawScene();
    const sltest::Image later = shot("settings-later");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(later.empty());
    // The dialog's panel between its close button and its wide button, top half and bottom half.
    const eng::Rect close = boxOf(settings, "closeBtn"), more = boxOf(settings, "moreBtn");
    const eng::Rect vk = boxOf(settings, "vkBtn"), fb = boxOf(settings, "fbBtn");
    const float left = vk.minX(), right = fb.maxX(), top = close.minY(), bottom = more.minY();
    const float middle = (top + bottom) / 2;
    const eng::Rect upper(left, middle, right - left, top - middle),
        lower(left, bottom, right - left, middle - bottom);
    EXPECT_LT(meanDifference(first, later, upper), 4) << "the top half of the dialog as it is drawn later";
    EXPECT_LT(meanDifference(first, later, lower), 4) << "the bottom half of the dialog as it is drawn later";
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreensRender, ::testing::Values(eng::Size(640, 960), eng::Size(768, 1024)),
                         [](const ::testing::TestParamInfo<eng::Size>& info) {
                             // Gives names such as "640x960". GoogleTest takes only letters,
                             // digits and underscores in them, so the separator is an "x".
                             return std::to_string(int(info.param.width)) + "x" +
                                    std::to_string(int(info.param.height));
                         });

// The results screen of a new record: the blinking "+N" sharing reward stands beside the
// VK button, whole on the screen, and leaves the button's picture as it is, in every
// shipped language (the texts around it change) and on a tall phone.
class RewardRender : public ScreensRender {};

TEST_P(RewardRender, TheSharingRewardStandsBesideTheShareButton) {
    vlSaves::setCountSession(10);
    vlSaves::setRecord(100);
    eng::RefPtr<vlGameViewController> game(vlGameViewController::create());
    ASSERT_TRUE(game);
    vlWindow::instance().pushViewController(game.get());
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    driver.runFrame();
    const eng::Rect screen(0, 0, GetParam().width, GetParam().height);
    const sltest::LanguageScope keepTexts;
    for (const char* language : {"en", "ru", "de", "hu"}) {
        SCOPED_TRACE(language);
        sltest::useLanguage(language);
        vlSaves::setRecord(100);
        vlMainMenuView* menu = vlMainMenuView::create();
        ASSERT_NE(menu, nullptr);
        menu->setCurrentScore(12345);  // a long reward: "+12345"
        game->pushView(menu);
        driver.runFrame();
        ASSERT_EQ(menu->rewardLabels.count("vk"), 1u);
        eng::Label* reward = menu->rewardLabels["vk"];
        for (int i = 0; i < 120 && !reward->isVisible(); ++i) driver.runFrame();
        ASSERT_TRUE(reward->isVisible()) << "it blinks on";

        const eng::Rect button = boxOf(menu, "vkBtn");
        const eng::Rect shown = vlUINodeViewHolder::worldBoundingBox(reward);
        EXPECT_FALSE(shown.intersectsRect(button)) << "beside the button, not over it";
        EXPECT_GE(shown.minX(), screen.minX());
        EXPECT_LE(shown.maxX(), screen.maxX()) << "whole on the screen";
        const float middle = (shown.minY() + shown.maxY()) / 2;
        EXPECT_GT(middle, button.minY()) << "level with the button";
        EXPECT_LT(middle, button.maxY()) << "level with the button";
        auto [with, without] = withAndWithout(reward, std::string("reward-") + language);
        ASSERT_FALSE(with.empty());
        EXPECT_LT(meanDifference(with, without, button), 1) << "the button's icon as it is";
        EXPECT_GT(meanDifference(with, without, shown), 10) << "the reward drawn where it stands";
        game->pullView(menu);
        for (int i = 0; i < 3; ++i) driver.runFrame();
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, RewardRender,
                         ::testing::Values(eng::Size(640, 960), eng::Size(768, 1024), eng::Size(1080, 2340)),
                         [](const ::testing::TestParamInfo<eng::Size>& info) {
                             return std::to_string(int(info.param.width)) + "x" +
                                    std::to_string(int(info.param.height));
                         });

}  // namespace
