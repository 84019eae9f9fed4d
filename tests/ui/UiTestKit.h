// UiTestKit.h — small views, buttons and controllers for the screen-framework tests.
//
// They write what happens to them into a shared journal, so a test can check the order of
// hooks, touches and destructions. Nothing here decides a result: the classes only record.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineTest.h"  // LogLines
#include "eng/FrameDriver.h"
#include "eng/HeadlessPlatform.h"
#include "eng/Log.h"
#include "eng/Ref.h"
#include "eng/Value.h"
#include "ui/vlButtonInterface.h"
#include "ui/vlView.h"
#include "ui/vlViewController.h"

namespace uitest {

using Journal = std::vector<std::string>;

/// A view that records its hooks; touches go to `onTouchBegan` when set, else to the
/// button protocol of vlView.
class JournalView : public vlView {
public:
    static JournalView* make(std::string name, Journal& journal) {
        auto* v = new JournalView(std::move(name), journal);
        v->autorelease();
        return v;
    }
    ~JournalView() override { journal.push_back(name + ".destroyed"); }

    bool touchBegan(const eng::Vec2& p, int id) override {
        journal.push_back(name + ".began" + std::to_string(id));
        if (onTouchBegan) return onTouchBegan(p, id);
        return vlView::touchBegan(p, id);
    }
    void touchMoved(const eng::Vec2& p, int id) override {
        journal.push_back(name + ".moved" + std::to_string(id));
        vlView::touchMoved(p, id);
    }
    void touchEnded(const eng::Vec2& p, int id) override {
        journal.push_back(name + ".ended" + std::to_string(id));
        if (onTouchEnded) onTouchEnded(p, id);
        vlView::touchEnded(p, id);
    }
    void touchCancelled(const eng::Vec2& p, int id) override {
        journal.push_back(name + ".cancelled" + std::to_string(id));
        if (onTouchCancelled) onTouchCancelled(p, id);
        vlView::touchCancelled(p, id);
    }
    void viewWillAppear() override {
        journal.push_back(name + ".willAppear");
        if (onWillAppear) onWillAppear();
    }
    void viewWillDisappear() override { journal.push_back(name + ".willDisappear"); }
    void update(float) override { ++steps; }

    std::string name;
    Journal& journal;
    int steps = 0;
    std::function<bool(const eng::Vec2&, int)> onTouchBegan;
    std::function<void(const eng::Vec2&, int)> onTouchEnded;
    std::function<void(const eng::Vec2&, int)> onTouchCancelled;
    std::function<void()> onWillAppear;

private:
    JournalView(std::string n, Journal& j) : name(std::move(n)), journal(j) {}
};

/// A button that records the four operations and fires its signal on `pressed`, like a
/// push button. Its size comes from "size" in a description, or from the constructor.
class JournalButton : public vlButtonInterface {
public:
    JournalButton() { setContentSize(eng::Size(100, 50)); }
    static JournalButton* make(const std::string& name, const eng::Vec2& position,
                               eng::Size size = {100, 50}) {
        auto* b = new JournalButton();
        b->name = name;
        b->signal = name;
        b->setContentSize(size);
        b->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        b->setPosition(position);
        b->autorelease();
        return b;
    }
    bool init(const eng::ValueDict& dict) override {
        vlUINode<eng::Sprite>::init(dict);
        name = dict.stringFor("name");
        signal = dict.stringFor("signal");
        if (dict.has("size")) setContentSize(eng::sizeFromString(dict.stringFor("size")));
        eng::Vec2 p = eng::pointFromString(dict.stringFor("position"));
        if (p != eng::Vec2()) setPosition(p);
        return true;
    }
    void touchDown(int id) override {
        touchId = id;
        calls.push_back("down" + std::to_string(id));
    }
    void selected(int id) override { calls.push_back("selected" + std::to_string(id)); }
    void lost(int id) override { calls.push_back("lost" + std::to_string(id)); }
    void pressed(int id) override {
        calls.push_back("pressed" + std::to_string(id));
        if (view) view->callButtonFunc(this, signal);
    }

    std::string name;
    std::string signal;
    std::vector<std::string> calls;
};

/// A controller that records the window's hooks.
class JournalController : public vlViewController {
public:
    static JournalController* make(std::string name, Journal& journal) {
        auto* c = new JournalController(std::move(name), journal);
        c->init();
        c->autorelease();
        return c;
    }
    ~JournalController() override { journal.push_back(name + ".destroyed"); }
    void viewContollerWillDisappear() override { journal.push_back(name + ".willDisappear"); }
    void viewContollerDidDisappear() override { journal.push_back(name + ".didDisappear"); }
    void viewContollerWillAppear() override { journal.push_back(name + ".willAppear"); }
    void viewContollerDidAppear() override { journal.push_back(name + ".didAppear"); }
    void focusChanged(bool focused) override {
        journal.push_back(name + (focused ? ".focus on" : ".focus off"));
    }

    std::string name;
    Journal& journal;

private:
    JournalController(std::string n, Journal& j) : name(std::move(n)), journal(j) {}
};

using sltest::LogLines;

/// The shared headless fixture (reset engine, fresh platform) for each test; the window is
/// left for the application to open, and objects made in a test live and die inside it.
class HeadlessTest : public sltest::EngineTest {
protected:
    void SetUp() override {
        eng::setLogToStderr(false);
        sltest::EngineTest::SetUp();
        headless = &platform();
    }
    bool opensWindow() const override { return false; }

    eng::HeadlessPlatform* headless = nullptr;
};

/// Index of `line` in `journal`, or -1.
inline int indexOf(const Journal& journal, const std::string& line) {
    for (size_t i = 0; i < journal.size(); ++i) {
        if (journal[i] == line) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace uitest
