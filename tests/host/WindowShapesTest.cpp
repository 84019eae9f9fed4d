// The game in windows of every shape (SDL offscreen, Mesa): landscape, square-ish, its own
// 3 : 4 and a tall phone. The game is laid out once, 768 points wide and never wider than
// 3 : 4; the points' rectangle is fitted into the window and centred. The main menu's
// buttons and the HUD's score panel and pause button are whole inside that rectangle and
// drawn there (their world boxes mapped to window pixels), a click at a button's centre
// (an SDL mouse event in window coordinates, through the platform) presses it, and a click
// on the backdrop reaches nothing. A live resize and F11 change the scale, not the layout.
// SL_SCREENSHOT_DIR keeps the pictures for a look.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>  // getenv
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EngineTest.h"
#include "FullscreenKey.h"
#include "GameWindow.h"
#include "Screenshot.h"
#include "app/vlWindow.h"
#include "battle/vlGameSceneBly.h"
#include "eng/FrameDriver.h"
#include "eng/FrameFit.h"
#include "eng/InputEvent.h"
#include "eng/SdlPlatform.h"
#include "screens/vlGameViewController.h"
#include "screens/vlMainMenuView.h"
#include "screens/vlPauseView.h"
#include "services/vlSaves.h"
#include "ui/vlUINodeViewHolder.h"

namespace {

const char* const kMenuButtons[] = {"startBtn", "vkBtn", "topBtn", "upgradesBtn", "settingsBtn", "soundBtn"};
const char* const kPauseButtons[] = {"closeBtn", "restartBtn", "menuBtn", "soundBtn"};

/// Counts the touch events the frame driver delivers.
struct TouchCount : eng::InputObserver {
    void inputDelivered(unsigned long long, const eng::InputEvent& event) override {
        if (event.kind == eng::InputEvent::Kind::Touches) ++events;
    }
    int events = 0;
};

class WindowShapes : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setLogToStderr(false);
        eng::setEngineConfig(host::gameConfig());
    }
    void TearDown() override {
        closeGame();
        eng::setLogToStderr(true);
    }

    /// Opens a window of `pixelW` × `pixelH` pixels whose points the platform chooses, as
    /// `--size` does, and starts the game in it (no tutorial).
    bool openGame(int pixelW, int pixelH) {
        eng::FrameDriver& driver = eng::FrameDriver::instance();
        platform_ = sltest::openGameWindow({pixelW, pixelH, 0, 0});
        if (!platform_) return false;
        driver.setInputObserver(&touches);
        saves = std::make_unique<sltest::TempDir>("sl-shapes-saves");
        eng::KeyValueStore::setSaveDirectory(saves->path());
        vlSaves::setCountSession(10);  // no tutorial over the battle
        vlWindow& window = vlWindow::instance();
        driver.runWithScene(window.getScene());
        window.listenToTouches();
        game = vlGameViewController::create();
        if (!game) return false;
        window.pushViewController(game.get());
        frames(30);
        return true;
    }
    void closeGame() {
        vlWindow& window = vlWindow::instance();
        while (!window.viewControllers.empty()) window.pullViewController(window.viewControllers.back());
        game.reset();
        eng::FrameDriver::instance().setInputObserver(nullptr);
        eng::FrameDriver::instance().shutDown();
        platform_ = nullptr;
    }

    void driverDraw() { eng::FrameDriver::instance().drawScene(); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) eng::FrameDriver::instance().runFrame();
    }
    vlGameSceneBly* battle() const { return game->getGameScene(); }
    vlView* top() const { return game->views.empty() ? nullptr : game->views.front(); }

    /// The world box of the node tagged `tag` in the views on the stack (top first).
    eng::Rect boxOf(const std::string& tag) const {
        for (vlView* view : game->views) {
            if (eng::Node* node = view->getNodeForTag(tag)) return vlUINodeViewHolder::worldBoundingBox(node);
        }
        ADD_FAILURE() << "no node tagged " << tag;
        return eng::Rect();
    }
    /// The score panel: the plate the score label sits on.
    eng::Rect scorePanel() const {
        eng::Node* label =
            battle()->getGameView() ? battle()->getGameView()->getNodeForTag("scores") : nullptr;
        EXPECT_NE(label, nullptr);
        return label && label->getParent() ? vlUINodeViewHolder::worldBoundingBox(label->getParent())
                                           : eng::Rect();
    }

    /// The SDL window coordinates (top-left origin) of world point `p`, through the
    /// platform's frame rectangle; the window's size in points of SDL and in drawable pixels
    /// may differ (a high-density screen).
    eng::Vec2 windowAt(const eng::Vec2& p) const {
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        const eng::Rect frame = platform_->framePixels();
        const float ppp = platform_->pixelsPerPoint();
        const float px = frame.minX() + p.x * ppp, py = frame.minY() + p.y * ppp;
        return eng::Vec2(px * float(ww) / float(dw), (float(dh) - py) * float(wh) / float(dh));
    }
    static eng::Vec2 centre(const eng::Rect& box) {
        return eng::Vec2(box.minX() + box.size.width / 2, box.minY() + box.size.height / 2);
    }
    /// A left click at SDL window coordinates, as the mouse gives it, and the frame that
    /// takes it in.
    void clickWindow(const eng::Vec2& at) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.x = int(std::lround(at.x)), e.button.y = int(std::lround(at.y));
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        SDL_PushEvent(&e);
        frames(1);
    }
    void click(const std::string& tag) { clickWindow(windowAt(centre(boxOf(tag)))); }

    /// The frame as a screenshot; SL_SCREENSHOT_DIR keeps a copy for a look.
    sltest::Image shot(const std::string& name) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), &w, &h);
        const std::string file = name + "-" + std::to_string(w) + "x" + std::to_string(h) + ".png";
        sltest::Image image = sltest::screenshot(dir.file(file));
        if (const char* keep = std::getenv("SL_SCREENSHOT_DIR"))
            std::filesystem::copy_file(dir.file(file), std::string(keep) + "/" + file,
                                       std::filesystem::copy_options::overwrite_existing);
        return image;
    }

    /// `box` (world points) is whole inside the game's rectangle in the window's pixels.
    void expectWholeInside(const sltest::Image& image, const eng::Rect& box, const std::string& what) {
        const eng::Rect frame = platform_->framePixels();
        const eng::Rect pixels = image.pixelsOf(box);
        EXPECT_GT(box.size.width, 0) << what;
        EXPECT_GE(pixels.minX(), frame.minX() - 0.5f) << what << " cut at the left";
        EXPECT_GE(pixels.minY(), frame.minY() - 0.5f) << what << " cut at the bottom";
        EXPECT_LE(pixels.maxX(), frame.maxX() + 0.5f) << what << " cut at the right";
        EXPECT_LE(pixels.maxY(), frame.maxY() + 0.5f) << what << " cut at the top";
        EXPECT_LE(frame.maxX(), float(image.width));
        EXPECT_LE(frame.maxY(), float(image.height));
    }

    /// Every pixel of `image` outside the game's rectangle is the black backdrop: nothing of
    /// the game (an aircraft, the beam, a dialog) is drawn there.
    void expectQuietBackdrop(const sltest::Image& image, const std::string& what) {
        const eng::Rect frame = platform_->framePixels();
        int drawn = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                if (frame.containsPoint(eng::Vec2(float(x) + 0.5f, float(y) + 0.5f))) continue;
                const eng::Color4B c = image.at(x, y);
                if (c.r > 8 || c.g > 8 || c.b > 8) ++drawn;
            }
        }
        EXPECT_EQ(drawn, 0) << "pixels drawn on the backdrop of " << what;
    }

    /// The mean difference of the channels of two pictures over `box` (world points).
    static float difference(const sltest::Image& a, const sltest::Image& b, const eng::Rect& box) {
        long sum = 0, count = 0;
        for (float y = box.minY(); y < box.maxY(); y += 2) {
            for (float x = box.minX(); x < box.maxX(); x += 2) {
                const eng::Color4B p = a.atPoint(x, y), q = b.atPoint(x, y);
                sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
                ++count;
            }
        }
        return count ? float(sum) / float(count) : 0.0f;
    }
    /// Drawn where its box is: the picture changes there when the node is hidden.
    void expectDrawnInItsBox(eng::Node* node, const eng::Rect& box, const std::string& what) {
        eng::FrameDriver& driver = eng::FrameDriver::instance();
        driver.drawScene();
        const sltest::Image with = shot(what);
        node->setVisible(false);
        driver.drawScene();
        const sltest::Image without = shot(what + "-hidden");
        node->setVisible(true);
        ASSERT_FALSE(with.empty()) << "no screenshot";
        expectWholeInside(with, box, what);
        EXPECT_GT(difference(with, without, box), 20) << what << " drawn in its box";
    }

    eng::RefPtr<vlGameViewController> game;
    TouchCount touches;
    std::unique_ptr<sltest::TempDir> saves;
    sltest::TempDir dir{"sl-shapes"};
    eng::Platform* platform_ = nullptr;
};

struct Shape {
    int w, h;
};

class WindowShapesAt : public WindowShapes, public ::testing::WithParamInterface<Shape> {};

TEST_P(WindowShapesAt, TheMenuAndTheHudAreWholeInTheGameAndAClickPressesTheirButtons) {
    const Shape s = GetParam();
    ASSERT_TRUE(openGame(s.w, s.h)) << sltest::kNoOffscreenVideo;
    const eng::Size points = platform_->windowPoints();
    EXPECT_EQ(points, eng::FrameFit::startPoints(s.w, s.h, 0, 0, eng::Size(768, 1024)));
    EXPECT_EQ(points.width, 768);
    EXPECT_GE(points.height, 1024) << "never wider than 3 : 4";

    // The main menu: each button whole in the game, none over another.
    auto* menu = dynamic_cast<vlMainMenuView*>(top());
    ASSERT_NE(menu, nullptr);
    driverDraw();
    const sltest::Image menuShot = shot("menu");
    ASSERT_EQ(menuShot.width, s.w) << "the screenshot is the window";
    ASSERT_EQ(menuShot.height, s.h);
    expectQuietBackdrop(menuShot, "the menu");
    for (const char* tag : kMenuButtons) {
        expectWholeInside(menuShot, boxOf(tag), tag);
        for (const char* other : kMenuButtons) {
            if (other == tag) continue;
            const eng::Rect a = boxOf(tag), b = boxOf(other);
            const bool overlap =
                a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
            EXPECT_FALSE(overlap) << tag << " over " << other;
        }
    }

    // Play, clicked where it is drawn.
    click("startBtn");
    frames(2);
    ASSERT_TRUE(battle()->isRunning()) << "the click on Play started a battle";
    frames(30);
    vlView* hud = battle()->getGameView();
    ASSERT_NE(hud, nullptr);
    ASSERT_EQ(top(), hud);
    eng::Node* panel = hud->getNodeForTag("scores")->getParent();
    expectDrawnInItsBox(panel, scorePanel(), "score-panel");
    expectDrawnInItsBox(hud->getNodeForTag("pauseBtn"), boxOf("pauseBtn"), "pause-button");

    // The backdrop beside the pause button (where there is one) takes no click.
    const eng::Rect frame = platform_->framePixels();
    if (frame.minX() >= 2 || frame.minY() >= 2) {
        const eng::Vec2 button = windowAt(centre(boxOf("pauseBtn")));
        const eng::Vec2 onBar =
            frame.minX() >= 2 ? eng::Vec2(float(s.w) - 1, button.y) : eng::Vec2(button.x, 1);
        const int before = touches.events;
        clickWindow(onBar);
        frames(1);
        EXPECT_EQ(touches.events, before) << "a click on the backdrop is no touch";
        EXPECT_EQ(top(), hud) << "nor does it pause";
    }

    // Pause, clicked: the dialog whole in the game, and Close, clicked, goes on.
    const int before = touches.events;
    click("pauseBtn");
    frames(1);
    EXPECT_EQ(touches.events, before + 2) << "one click, one finger down and up";
    auto* dialog = dynamic_cast<vlPauseView*>(top());
    ASSERT_NE(dialog, nullptr) << "the click on the pause button opened the pause dialog";
    driverDraw();
    const sltest::Image pausedShot = shot("paused");
    for (const char* tag : kPauseButtons) expectWholeInside(pausedShot, boxOf(tag), tag);
    expectQuietBackdrop(pausedShot, "the pause dialog");
    click("closeBtn");
    frames(2);
    EXPECT_EQ(top(), hud) << "the click on Close closed the dialog";
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowShapesAt,
                         ::testing::Values(Shape{1920, 1080}, Shape{1024, 768}, Shape{768, 1024},
                                           Shape{540, 1170}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

TEST_F(WindowShapes, ALiveResizeKeepsTheLayoutAndChangesOnlyTheScale) {
    ASSERT_TRUE(openGame(600, 800)) << sltest::kNoOffscreenVideo;
    click("startBtn");
    frames(30);
    ASSERT_TRUE(battle()->isRunning());
    const eng::Size points = platform_->windowPoints();
    const eng::Rect pauseBox = boxOf("pauseBtn"), panelBox = scorePanel();

    for (const Shape& s : {Shape{1200, 600}, Shape{500, 1000}, Shape{900, 900}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), s.w, s.h);
        frames(2);
        EXPECT_EQ(platform_->windowPoints(), points) << "the layout stays";
        EXPECT_EQ(boxOf("pauseBtn"), pauseBox);
        EXPECT_EQ(scorePanel(), panelBox);
        const eng::FrameFit fit = eng::FrameFit::of(s.w, s.h, points);
        EXPECT_EQ(platform_->framePixels(), fit.rect()) << "fitted and centred";
        driverDraw();
        const sltest::Image image = shot("resized");
        ASSERT_EQ(image.width, s.w);
        ASSERT_EQ(image.height, s.h);
        expectWholeInside(image, pauseBox, "pause button");
        expectWholeInside(image, panelBox, "score panel");
        expectQuietBackdrop(image, "the battle");
        click("pauseBtn");
        frames(1);
        ASSERT_NE(dynamic_cast<vlPauseView*>(top()), nullptr) << "the pause button answers at the new size";
        click("closeBtn");
        frames(2);
        ASSERT_EQ(top(), battle()->getGameView());
    }
}

TEST_F(WindowShapes, F11GivesThePictureOfAWindowOfTheScreensSize) {
    // The HUD drawn in a window opened at the screen's size, then in one switched to full
    // screen with F11 (through SDL, the platform and the host's key): the same rectangle, the
    // same layout, the same pixels where nothing moves.
    SDL_DisplayMode mode;
    ASSERT_TRUE(openGame(600, 800)) << sltest::kNoOffscreenVideo;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
    eng::RefPtr<eng::KeyListener> f11(host::makeFullscreenKey(*platform_));
    eng::FrameDriver::instance().getKeyDispatch().addListener(f11.get(), host::kFullscreenKeyPriority);
    click("startBtn");
    frames(30);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F11;
    key.key.state = SDL_PRESSED;
    SDL_PushEvent(&key);
    frames(2);
    ASSERT_TRUE(platform_->isFullscreen());
    const eng::Rect switchedFrame = platform_->framePixels();
    const eng::Rect pauseBox = boxOf("pauseBtn");
    driverDraw();
    const sltest::Image switched = shot("f11");
    eng::FrameDriver::instance().getKeyDispatch().removeListener(f11.get());
    closeGame();

    ASSERT_TRUE(openGame(mode.w, mode.h));
    click("startBtn");
    frames(30);
    EXPECT_EQ(platform_->framePixels(), switchedFrame);
    EXPECT_EQ(boxOf("pauseBtn"), pauseBox);
    driverDraw();
    const sltest::Image opened = shot("size");
    ASSERT_EQ(switched.width, opened.width);
    ASSERT_EQ(switched.height, opened.height);
    EXPECT_LT(difference(switched, opened, pauseBox), 2) << "the pause button, pixel for pixel";
}

}  // namespace
