// The play kit itself: where a tap lands, what a drag delivers and when, that two queued taps
// arrive in one frame, label texts, and the probes (the bus probe hears an event before a
// receiver that stops it; the host probe writes calls as text in order).
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "PlayKit.h"
#include "battle/vlBattleEvent.h"
#include "bridge/openURL.h"
#include "bridge/vlMarcketing.h"
#include "framework/vlEventManager.h"
#include "ui/vlUINodeFactory.h"

namespace {

using playkit::Texts;

/// A view that writes down every touch it gets, with the frame it came in.
class RecordingView : public vlView {
public:
    // Returning true takes the touch; the tests below count on the moved and ended calls that
    // follow it.
    bool touchBegan(const eng::Vec2& p, int id) override {
        note("began", p, id);
        return true;
    }
    void touchMoved(const eng::Vec2& p, int id) override { note("moved", p, id); }
    void touchEnded(const eng::Vec2& p, int id) override { note("ended", p, id); }
    void touchCancelled(const eng::Vec2& p, int id) override { note("cancelled", p, id); }
    void note(const char* phase, const eng::Vec2& p, int id) {
        // A line reads like "began 2 700,500 @17": phase, finger, point, frame. The coordinates
        // are cut to whole numbers, so the tests use whole points, and the frame is read as the
        // touch arrives.
        touches.push_back(std::string(phase) + " " + std::to_string(id) + " " + std::to_string(int(p.x)) +
                          "," + std::to_string(int(p.y)) + " @" +
                          std::to_string(eng::FrameDriver::instance().getTotalFrames()));
    }
    Texts touches;
};

class PlayKitTest : public playkit::PlayTest {
protected:
    /// The messages of the test failures `body` reports (kept from the real result).
    static Texts failuresOf(const std::function<void()>& body) {
        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            // The reporter catches failures only while it lives and only on this thread, so `body`
            // must run inside this block. The block's end puts the real reporter back before the
            // results are read.
            body();
        }
        Texts messages;
        for (int i = 0; i < results.size(); ++i) {
            // The array may also hold results that are not failures, such as a skip, so only the
            // failed ones, fatal or not, are kept.
            if (results.GetTestPartResult(i).failed())
                messages.push_back(results.GetTestPartResult(i).message());
        }
        return messages;
    }
};

TEST_F(PlayKitTest, ATapLandsAtTheCentreOfTheTaggedNodesWorldBox) {
    // A 100 × 50 picture at (300, 200) in a parent at (100, 100) scaled 2: its world box runs
    // from (100 + 2 × 250, 100 + 2 × 175) over 200 × 100, so its centre is (700, 500).
    auto* view = eng::autoreleased(new RecordingView());
    auto* parent = eng::Node::create();
    parent->setPosition(eng::Vec2(100, 100));
    parent->setScale(2);
    view->addChild(parent);
    auto* picture = eng::Node::create();
    picture->setContentSize(eng::Size(100, 50));
    // With the anchor in the middle the position is the picture's centre, so its lower left corner
    // in the parent is (300 - 50, 200 - 25) = (250, 175), the numbers used above.
    picture->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    picture->setPosition(eng::Vec2(300, 200));
    parent->addChild(picture);
    view->registerTag("picture", picture);
    show(view);

    EXPECT_EQ(centreOf("picture"), eng::Vec2(700, 500));
    // Read before the tap, because the tap runs the frame itself and the counter has moved on by
    // the time the record is checked.
    const int frame = int(driver().getTotalFrames());  // the number of the frame that runs next
    ASSERT_TRUE(tap("picture", 2));
    EXPECT_EQ(view->touches, (Texts{"began 2 700,500 @" + std::to_string(frame),
                                    "ended 2 700,500 @" + std::to_string(frame)}));

    // The tap both reports a failure and returns false. The inner EXPECT_FALSE adds a message only
    // if it does not hold, so exactly one message proves both.
    const Texts failures = failuresOf([&] { EXPECT_FALSE(tap("nothing")); });
    // Must be an ASSERT: with no message caught, `failures[0]` below would read past the end.
    ASSERT_EQ(failures.size(), 1u) << "a tap on nothing fails the test";
    EXPECT_NE(failures[0].find("no node tagged nothing to tap"), std::string::npos) << failures[0];
}

TEST_F(PlayKitTest, ADragMovesThroughItsPathOneFrameAPoint) {
    auto* view = show(eng::autoreleased(new RecordingView()));
    const int start = int(driver().getTotalFrames());
    // Three points take four frames: the press at the first, a move to each of the other two, and
    // the release at the last point in a frame of its own.
    drag({eng::Vec2(10, 10), eng::Vec2(20, 30), eng::Vec2(40, 60)}, 1);
    auto at = [&](int n) { return " @" + std::to_string(start + n); };
    EXPECT_EQ(view->touches, (Texts{"began 1 10,10" + at(0), "moved 1 20,30" + at(1), "moved 1 40,60" + at(2),
                                    "ended 1 40,60" + at(3)}));
}

TEST_F(PlayKitTest, QueuedTapsArriveTogetherInTheNextFrame) {
    auto* view = show(eng::autoreleased(new RecordingView()));
    // Two different fingers, so the touches of one tap can't be taken for those of the other.
    queueTap(eng::Vec2(5, 6), 0);
    queueTap(eng::Vec2(7, 8), 1);
    EXPECT_TRUE(view->touches.empty()) << "nothing is delivered before the frame runs";
    const std::string frame = "@" + std::to_string(driver().getTotalFrames());
    frames(1);
    // Two taps with a press and a release each make four records. Their order is left open here;
    // only the frame is checked.
    ASSERT_EQ(view->touches.size(), 4u);
    for (const std::string& t : view->touches) EXPECT_NE(t.find(frame), std::string::npos) << t;
}

TEST_F(PlayKitTest, LabelTextsAndColours) {
    eng::RefPtr<vlView> view(new vlView());
    // The RefPtr holds a reference of its own, so the one that came with `new` is given back here
    // and the view goes away with the RefPtr.
    view->release();
    eng::ValueDict label;
    // Every value goes in as text, the size and the colour too, and `init` turns them into the
    // label's properties. The `strTag` is the name that `text` and `colorOf` look up.
    label.set("type", eng::Value("vlLabel"));
    label.set("text", eng::Value("1200"));
    label.set("fontName", eng::Value("STENCIL.ttf"));
    label.set("fontSize", eng::Value("20"));
    label.set("color", eng::Value("{1, 2, 3}"));
    label.set("strTag", eng::Value("price"));
    eng::ValueDict dict;
    dict.set("objects", eng::Value(eng::ValueArray{eng::Value(label)}));
    ASSERT_TRUE(view->init(dict));
    show(view.get());
    EXPECT_EQ(text("price"), "1200");
    EXPECT_EQ(colorOf("price"), eng::Color3B(1, 2, 3));
    // A missing label gives a placeholder text besides the failure. The inner comparison holds, so
    // the single message caught comes from the lookup.
    const Texts failures = failuresOf([&] { EXPECT_EQ(text("none"), "<no label none>"); });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("no label tagged none"), std::string::npos) << failures[0];
}

TEST_F(PlayKitTest, TheBusProbeHearsAnEventBeforeAReceiverThatStopsIt) {
    struct Stopper : vlEventListener {
        Stopper() { listenEventType(EventGunUpgraded, -1000); }
        bool handleEvent(vlEvent*) override {
            ++heard;
            // True stops the event here, which would keep it from a probe that was merely an
            // ordinary later receiver.
            return true;
        }
        int heard = 0;
    } stopper;
    // Listens for one type only, so the house event sent second must be absent from its list,
    // while the fixture's `bus` has both.
    playkit::BusProbe late({EventGunUpgraded});  // subscribed after the stopper
    vlEventManager::instance()->sendEvent(EventGunUpgraded);
    vlEventManager::instance()->sendEvent(EventHouseUpgraded);
    EXPECT_EQ(stopper.heard, 1);
    EXPECT_EQ(late.events(), std::vector<vlEventType>{EventGunUpgraded});
    EXPECT_EQ(bus.events(), (std::vector<vlEventType>{EventGunUpgraded, EventHouseUpgraded}));
    EXPECT_EQ(bus.count(EventGunUpgraded), 1);
}

TEST_F(PlayKitTest, TheHostProbeWritesEveryCallInOrder) {
    vlMarcketing::instance()->logEvent("Upgrade", "UpgradeGun", "lvl2", 2);
    openURL("https://example.com/a");
    vlMarcketing::instance()->logViewShowed("settings");
    vlMarcketing::instance()->showMoreGames();
    EXPECT_EQ(host.journal(),
              (Texts{"logEvent(Upgrade, UpgradeGun, lvl2, 2)", "openURL(https://example.com/a)",
                     "logViewShowed(settings)", "showMoreGames()"}));
    // The same four calls, sorted out: `analytics` keeps the two log calls and `pages` the bare
    // address. The call for more games is in the journal alone.
    EXPECT_EQ(host.analytics(), (Texts{"logEvent(Upgrade, UpgradeGun, lvl2, 2)", "logViewShowed(settings)"}));
    EXPECT_EQ(host.pages(), Texts{"https://example.com/a"});
    host.clear();
    EXPECT_TRUE(host.journal().empty());
}

}  // namespace
