// Notices over the game's screens: a key posted to the engine becomes its text in the player's
// language above every screen, in the same frame; it fades in, stays and fades out in a fixed
// number of frames and then leaves the scene; it takes no finger from the screens under it;
// one at a time, in order, a key already up or waiting shown once.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "PlayKit.h"
#include "app/vlNoticeBoard.h"
#include "app/vlNoticeOverlay.h"
#include "app/vlWindow.h"
#include "eng/Notice.h"
#include "services/vlLocalize.h"

namespace {

using playkit::TouchCatcher;

class NoticeTest : public playkit::PlayTest {
protected:
    static vlNoticeBoard& board() { return vlWindow::instance().notices; }
    static vlNoticeOverlay* shown() { return board().current(); }
    /// Frames a notice is up, at the fixture's fixed frame time.
    static int lifeFrames() {
        const float life =
            vlNoticeOverlay::kFadeInTime + vlNoticeOverlay::kShowTime + vlNoticeOverlay::kFadeOutTime;
        return static_cast<int>(std::ceil(life / kFrameDt));
    }
};

TEST_F(NoticeTest, APostedKeyIsShownInThePlayersLanguageAboveEveryScreenInTheSameFrame) {
    show(TouchCatcher::make());
    sltest::LogLines log;
    eng::postNotice("pageNotOpened");
    EXPECT_EQ(shown(), nullptr) << "nothing happens before a frame";
    frames(1);
    EXPECT_EQ(log.count("notice shown: pageNotOpened"), 1u);
    vlNoticeOverlay* notice = shown();
    ASSERT_NE(notice, nullptr);
    const std::string text = vlLocalize::instance().getStr("pageNotOpened");
    EXPECT_NE(text, "pageNotOpened") << "the table has the text";
    EXPECT_EQ(notice->getText(), text);
    EXPECT_EQ(notice->getLabel()->getString(), text);
    // In the window's scene, drawn after the window that holds every controller.
    eng::Scene* scene = vlWindow::instance().getScene();
    EXPECT_EQ(notice->getParent(), scene);
    EXPECT_GT(notice->getLocalZOrder(), vlWindow::instance().getLocalZOrder());
    // Whole and inside the window.
    const eng::Size win = driver().getWinSize();
    const eng::Rect box = notice->getLabel()->getBoundingBox();
    const eng::Vec2 origin = notice->getPosition() + box.origin;
    EXPECT_GE(origin.x, 0);
    EXPECT_LE(origin.x + box.size.width, win.width);
    EXPECT_GE(origin.y, 0);
    EXPECT_LE(origin.y + box.size.height, win.height);
    EXPECT_GT(box.size.width, 0);
}

TEST_F(NoticeTest, ItFadesInStaysFadesOutAndLeavesInAFixedNumberOfFrames) {
    eng::postNotice("pageNotOpened");
    frames(1);
    eng::RefPtr<vlNoticeOverlay> notice(shown());
    ASSERT_TRUE(notice);
    const int first = notice->getLabel()->getOpacity();
    EXPECT_LT(first, 255) << "it fades in";
    frames(static_cast<int>(vlNoticeOverlay::kFadeInTime / kFrameDt) + 2);
    EXPECT_EQ(notice->getLabel()->getOpacity(), 255);
    frames(static_cast<int>(vlNoticeOverlay::kShowTime / kFrameDt) - 4);
    EXPECT_EQ(notice->getLabel()->getOpacity(), 255) << "still read in full";
    int last = 255;
    bool fell = false;
    while (notice->getParent()) {
        frames(1);
        const int now = notice->getLabel()->getOpacity();
        EXPECT_LE(now, last);
        fell = fell || now < last;
        last = now;
        ASSERT_LE(notice->getAge(), 10.0f) << "a notice that never goes";
    }
    EXPECT_TRUE(fell);
    EXPECT_TRUE(notice->isOver());
    EXPECT_EQ(shown(), nullptr);
    // The same frame count every run: the fixed clock decides it.
    EXPECT_NEAR(notice->getAge(), lifeFrames() * kFrameDt, kFrameDt * 1.01f);
}

TEST_F(NoticeTest, ItTakesNoFingerFromTheScreenUnderIt) {
    auto* below = show(TouchCatcher::make());
    eng::postNotice("pageNotOpened");
    frames(10);
    vlNoticeOverlay* notice = shown();
    ASSERT_NE(notice, nullptr);
    tapAt(notice->getPosition());  // on its text
    EXPECT_EQ(below->touches, 1);
    EXPECT_NE(shown(), nullptr) << "a tap does not dismiss it either";
}

TEST_F(NoticeTest, OneAtATimeInOrderAndEachKeyOnce) {
    eng::postNotice("pageNotOpened");
    eng::postNotice("pageNotOpened");
    eng::postNotice("newRecord");
    frames(1);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->getText(), vlLocalize::instance().getStr("pageNotOpened"));
    EXPECT_EQ(board().waiting().size(), 1u);
    eng::postNotice("pageNotOpened");  // the one on screen: not again
    eng::postNotice("newRecord");      // waiting already
    frames(1);
    EXPECT_EQ(board().waiting().size(), 1u);
    eng::RefPtr<vlNoticeOverlay> first(shown());
    for (int i = 0; i < 2 * lifeFrames() && first->getParent(); ++i) frames(1);
    EXPECT_EQ(first->getParent(), nullptr);
    frames(1);  // the next one comes up in the frame after
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->getText(), vlLocalize::instance().getStr("newRecord"));
    EXPECT_TRUE(board().waiting().empty());
    frames(lifeFrames() + 1);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(vlWindow::instance().getScene()->getChildrenCount(), 1u) << "only the window is left";
}

TEST_F(NoticeTest, APausedScreenDoesNotHoldItUp) {
    // The pause dialog stops every running action; the notice runs on its own frame step.
    eng::postNotice("pageNotOpened");
    frames(1);
    eng::RefPtr<vlNoticeOverlay> notice(shown());
    ASSERT_TRUE(notice);
    driver().getActionManager().pauseAllRunningActions();
    frames(lifeFrames() + 1);
    EXPECT_EQ(notice->getParent(), nullptr);
}

TEST(Notices, PostedFromAnyThreadTakenOnceInOrder) {
    eng::Notices& notices = eng::Notices::instance();
    notices.clear();
    std::thread other([] {
        eng::postNotice("b");
        eng::postNotice("b");
    });
    other.join();
    eng::postNotice("a");
    eng::postNotice("");
    EXPECT_EQ(notices.take(), (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(notices.take().empty());
}

}  // namespace
