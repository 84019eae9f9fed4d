// The one path of every input: what the platform delivers is seen by an observer with its
// frame number before any listener hears it, and a source that replaces the platform drops
// the platform's inputs (but not a quit) and delivers its own in the same frame.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "EngineTest.h"
#include "eng/Application.h"
#include "eng/FrameDriver.h"
#include "eng/HeadlessPlatform.h"
#include "eng/InputEvent.h"

namespace {

using eng::InputEvent;

// What the listeners and the application hear, as text, in order.
struct Heard {
    // One shared list for touches, keys, focus and the application's callbacks, so a test can
    // check the order across all of them.
    std::vector<std::string> lines;
    void add(std::string line) { lines.push_back(std::move(line)); }
};

// Stores a copy of each event as it is handed over. The tests compare these copies after the
// listeners have run, so a later change to a touch must not show in them.
class Recorder : public eng::InputObserver {
public:
    void inputDelivered(unsigned long long frame, const InputEvent& event) override {
        seen.emplace_back(frame, event);
    }
    std::vector<std::pair<unsigned long long, InputEvent>> seen;
};

// Plays a fixed list of events by frame number. It keeps no position: the whole list is scanned
// for each frame, so events of one frame come out in the order they are listed, and an entry for a
// frame that is not asked about is never delivered.
class Script : public eng::InputSource {
public:
    void inputsFor(unsigned long long frame, std::vector<InputEvent>& out) override {
        for (const auto& [at, event] : events)
            if (at == frame) out.push_back(event);
    }
    bool replacesPlatform() const override { return replaces; }
    std::vector<std::pair<unsigned long long, InputEvent>> events;
    bool replaces = true;
};

// Writes the two life-cycle callbacks into the same list as the listeners. It holds `heard` by
// reference, so the list must outlive the application.
class LifeCycleApp : public eng::Application {
public:
    explicit LifeCycleApp(Heard& heard) : heard_(heard) {}
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { heard_.add("background"); }
    void applicationWillEnterForeground() override { heard_.add("foreground"); }

private:
    Heard& heard_;
};

class InputHooks : public sltest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* touches = eng::TouchListener::create();
        touches->onTouchesBegan = [this](const std::vector<eng::Touch*>& t) {
            heard.add("began " + describe(t));
            // The text is made before the move, so `heard` shows the delivered location and not
            // (-1, -1).
            t[0]->setLocation({-1, -1});  // a listener may move a touch; the record must not see it
        };
        touches->onTouchesMoved = [this](const std::vector<eng::Touch*>& t) {
            heard.add("moved " + describe(t));
        };
        touches->onTouchesEnded = [this](const std::vector<eng::Touch*>& t) {
            heard.add("ended " + describe(t));
        };
        driver().getTouchDispatch().addListener(touches, 0);
        auto* keys = eng::KeyListener::create();
        keys->onKeyPressed = [this](eng::Key key) {
            heard.add("key " + std::to_string(static_cast<int>(key)));
            // True marks the press as handled. This is the one key listener here, so nothing
            // behind it misses the key.
            return true;
        };
        keys->onFocusChanged = [this](bool focused) { heard.add(focused ? "focus on" : "focus off"); };
        driver().getKeyDispatch().addListener(keys, 0);
    }
    // Gives "id@x,y " for each touch, with fractions cut off and a space after the last one too:
    // touches 0 and 1 at (10, 20) and (30, 40) become "0@10,20 1@30,40 ". The expected strings
    // therefore end in a space.
    static std::string describe(const std::vector<eng::Touch*>& touches) {
        std::string text;
        for (const eng::Touch* t : touches)
            text += std::to_string(t->getId()) + "@" + std::to_string(int(t->getLocation().x)) + "," +
                    std::to_string(int(t->getLocation().y)) + " ";
        return text;
    }
    Heard heard;
};

TEST_F(InputHooks, TheObserverSeesEveryKindOfInputWithItsFrameBeforeTheListeners) {
    Recorder recorder;
    driver().setInputObserver(&recorder);
    // Nothing else refers to `app`: constructing it is enough for the driver to reach its
    // callbacks.
    LifeCycleApp app(heard);

    // Frames 0 and 1 pass without input, so the first batch below is delivered in frame 2.
    runFrames(2);
    platform().queueTouches(eng::TouchPhase::Began, {eng::Touch(0, {10, 20}), eng::Touch(1, {30, 40})});
    platform().queueKey(eng::Key::Escape);
    platform().queueFocus(false);
    platform().queueEvent(eng::PlatformEvent::EnterBackground);
    runFrames(1);
    // Here the life-cycle event comes first and the touch second. Both must still arrive in frame
    // 3, so a frame may not stop taking input after the first platform event.
    platform().queueEvent(eng::PlatformEvent::EnterForeground);
    platform().queueTouches(eng::TouchPhase::Ended, {eng::Touch(0, {11, 21})});
    runFrames(1);

    const std::vector<std::pair<unsigned long long, InputEvent>> expected = {
        {2, InputEvent::touch(eng::TouchPhase::Began, {eng::Touch(0, {10, 20}), eng::Touch(1, {30, 40})})},
        {2, InputEvent::press(eng::Key::Escape)},
        {2, InputEvent::focus(false)},
        {2, InputEvent::lifeCycle(true)},
        {3, InputEvent::lifeCycle(false)},
        {3, InputEvent::touch(eng::TouchPhase::Ended, {eng::Touch(0, {11, 21})})},
    };
    // The Began touches are recorded at (10, 20) and (30, 40), although the listener moved the
    // first one. That holds only because the observer is told first and keeps its own copy.
    EXPECT_EQ(recorder.seen, expected);
    // Keys are written as their enum numbers: 1 is Escape here, and further down 2 is Enter, 3
    // Space and 4 M. Reordering the enum would break these strings.
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"began 0@10,20 1@30,40 ", "key 1", "focus off",
                                                     "background", "foreground", "ended 0@11,21 "}));
    // Frames are numbered from 0, so after 2 + 1 + 1 frames the index is 4, the number of the next
    // frame.
    EXPECT_EQ(driver().getFrameIndex(), 4u);
}

TEST_F(InputHooks, ASourceReplacingThePlatformDropsItsInputsButNotAQuit) {
    Recorder recorder;
    Script script;
    // Two inputs for frame 1 and one for frame 3. Frames 0 and 2 have none, so an input leaking
    // through from the platform would show up as an extra line.
    script.events = {{1, InputEvent::touch(eng::TouchPhase::Began, {eng::Touch(0, {5, 6})})},
                     {1, InputEvent::press(eng::Key::M)},
                     {3, InputEvent::touch(eng::TouchPhase::Ended, {eng::Touch(0, {7, 8})})}};
    driver().setInputObserver(&recorder);
    driver().setInputSource(&script);

    platform().queueTouches(eng::TouchPhase::Began, {eng::Touch(0, {100, 100})});  // the player's mouse
    // Runs frames 0 and 1: the platform's touch is dropped in frame 0, and the script's first two
    // inputs arrive in frame 1.
    runFrames(2);
    platform().queueKey(eng::Key::Escape);
    // Runs frames 2 and 3: Escape is dropped, then the script's Ended touch arrives.
    runFrames(2);
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"began 0@5,6 ", "key 4", "ended 0@7,8 "}));
    ASSERT_EQ(recorder.seen.size(), 3u);  // what was dispatched is what a recording keeps
    EXPECT_EQ(recorder.seen[0].first, 1u);
    EXPECT_EQ(recorder.seen[2].first, 3u);

    // The source still replaces the platform here, yet the quit gets through and runFrame answers
    // false to end the loop.
    platform().queueEvent(eng::PlatformEvent::Quit);
    EXPECT_FALSE(driver().runFrame());
}

TEST_F(InputHooks, ASourceBesideThePlatformAddsItsInputsAfterThePlatforms) {
    Script script;
    script.replaces = false;
    script.events = {{0, InputEvent::press(eng::Key::Enter)}};
    driver().setInputSource(&script);
    platform().queueKey(eng::Key::Space);
    runFrames(1);
    // Space (3) came from the platform and Enter (2) from the script, both in frame 0: the
    // platform's input goes first.
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"key 3", "key 2"}));
}

TEST_F(InputHooks, AResetForgetsTheHooksAndTheFrameCount) {
    Recorder recorder;
    driver().setInputObserver(&recorder);
    runFrames(3);
    driver().reset();
    // Set again because the reset may have taken the fixed step with it. The frame below should
    // run with the same step as the rest.
    driver().setFixedDeltaTime(kFrameDt);
    EXPECT_EQ(driver().getFrameIndex(), 0u);
    platform().queueKey(eng::Key::Enter);
    runFrames(1);
    // The three frames before the reset had no input, so an entry here could come only from the
    // Enter pressed after it, through an observer that was not forgotten.
    EXPECT_TRUE(recorder.seen.empty());
}

}  // namespace
