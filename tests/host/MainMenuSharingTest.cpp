// The main menu with the desktop's services behind it, as a player meets them: a new record
// reported lands as a row of the leaderboard that the menu's button shows; sharing it on VK
// logs in, opens the share page and pays the record's points once, a second share pays
// nothing; a share page that fails gives the button back without a reward.
#include <gtest/gtest.h>
#include <stdlib.h>  // setenv

#include <string>
#include <vector>

#include "HostServicesKit.h"
#include "LeaderboardView.h"
#include "eng/HeadlessPlatform.h"
#include "eng/Label.h"
#include "screens/vlMainMenuView.h"
#include "services/vlSaves.h"
#include "ui/vlScaleButton.h"
#include "ui/vlUINodeViewHolder.h"
#include "ui/vlViewController.h"

using namespace hosttest;

namespace {

class MainMenuSharingTest : public HostServicesTest {
protected:
    void SetUp() override {
        HostServicesTest::SetUp();
        start();
        controller = vlViewController::create();
        vlWindow::instance().pushViewController(controller.get());
    }
    void TearDown() override {
        menu = nullptr;
        controller.reset();
        HostServicesTest::TearDown();
    }
    /// The results screen of a battle that ended with `score`, shown.
    void showResult(int score) {
        menu = vlMainMenuView::create();
        ASSERT_NE(menu, nullptr);
        menu->setCurrentScore(score);
        controller->pushView(menu);
        frame();
    }
    /// A tap on the node tagged `tag` of `view`, and the frame that delivers it.
    void tap(vlView* view, const std::string& tag) {
        eng::Node* node = view->getNodeForTag(tag);
        ASSERT_NE(node, nullptr) << tag;
        const eng::Rect box = vlUINodeViewHolder::worldBoundingBox(node);
        const eng::Vec2 at(box.minX() + box.size.width / 2, box.minY() + box.size.height / 2);
        eng::HeadlessPlatform& headless = platform();
        headless.queueTouches(eng::TouchPhase::Began, {eng::Touch(0, at)});
        headless.queueTouches(eng::TouchPhase::Ended, {eng::Touch(0, at)});
        frame();
    }
    /// Frames until the share page's opener has been and its answer reached the menu.
    void frameUntilAnswered() {
        frameUntilOpenersExit();
        frame();
    }
    /// The analytics lines of the actions under "Marcketing", in order.
    std::vector<std::string> marketing() const {
        std::vector<std::string> actions;
        for (const std::string& line : readLines(saveDir() + "/analytics.log")) {
            const std::vector<std::string> fields = split(line, '\t');
            if (fields.size() >= 4 && fields[1] == "logEvent" && fields[2] == "Marcketing")
                actions.push_back(fields[3]);
        }
        return actions;
    }
    vlScaleButton* vk() const { return dynamic_cast<vlScaleButton*>(menu->getNodeForTag("vkBtn")); }

    eng::RefPtr<vlViewController> controller;
    vlMainMenuView* menu = nullptr;
};

TEST_F(MainMenuSharingTest, ANewRecordIsARowOfTheLeaderboardTheMenuShows) {
    vlSaves::setRecord(100);
    showResult(1500);
    const std::vector<host::LeaderboardEntry> best = services->leaderboard().top("leaderbord", 10);
    ASSERT_EQ(best.size(), 1u);
    EXPECT_EQ(best[0].score, 1500);
    EXPECT_EQ(best[0].player, "tester");

    tap(menu, "topBtn");
    frame();
    host::LeaderboardView* board = host::LeaderboardView::shown();
    ASSERT_NE(board, nullptr) << "the leaderboard over the menu";
    auto* scores = dynamic_cast<eng::Label*>(board->getNodeForTag("boardScores"));
    ASSERT_NE(scores, nullptr);
    EXPECT_EQ(scores->getString(), "1500");

    // A result below the record is no row.
    board->close();
    frame();
    showResult(700);
    EXPECT_EQ(services->leaderboard().top("leaderbord", 10).size(), 1u);
}

TEST_F(MainMenuSharingTest, SharingARecordOnVkPaysItsPointsOnce) {
    vlSaves::setRecord(100);
    vlSaves::setScore(20);
    showResult(300);
    ASSERT_NE(vk(), nullptr);

    tap(menu, "vkBtn");  // logs in first
    EXPECT_TRUE(vlSocial::instance()->isLoginVK());
    frame();  // the login's answer: the post goes, the menu waits
    EXPECT_FALSE(vk()->enabled);
    EXPECT_EQ(menu->spinners.size(), 1u);
    frameUntilAnswered();
    EXPECT_TRUE(vk()->enabled);
    EXPECT_TRUE(menu->spinners.empty());
    EXPECT_EQ(vlSaves::getScores(), 320);
    EXPECT_TRUE(menu->rewardLabels.empty());
    const auto runs = openerRuns();
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].size(), 2u);
    EXPECT_EQ(runs[0][1].rfind("https://vk.com/share.php?", 0), 0u) << runs[0][1];
    EXPECT_NE(runs[0][1].find("300"), std::string::npos) << "the record in the text shared";

    tap(menu, "vkBtn");  // logged in: the post goes at once
    EXPECT_FALSE(vk()->enabled);
    frameUntilAnswered();
    EXPECT_TRUE(vk()->enabled);
    EXPECT_EQ(vlSaves::getScores(), 320) << "paid once";
    EXPECT_EQ(marketing(),
              (std::vector<std::string>{"loginVKComplited", "postVKComplitedRecord", "postVKComplited"}));
}

TEST_F(MainMenuSharingTest, AShareThatFailsGivesTheButtonBackWithoutAReward) {
    setenv("SL_OPENER_EXIT", "1", 1);
    vlSaves::setRecord(100);
    vlSaves::setScore(20);
    showResult(300);
    vlSocial::instance()->loginVK();
    frame();
    tap(menu, "vkBtn");
    EXPECT_FALSE(vk()->enabled);
    frameUntilAnswered();
    EXPECT_TRUE(vk()->enabled);
    EXPECT_TRUE(menu->spinners.empty());
    EXPECT_EQ(vlSaves::getScores(), 20);
    EXPECT_EQ(menu->rewardLabels.count("vk"), 1u) << "the reward still waits for a share";
    EXPECT_TRUE(marketing().empty());
}

}  // namespace
