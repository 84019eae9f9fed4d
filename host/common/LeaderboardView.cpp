// LeaderboardView.cpp — building, filling and closing the leaderboard screen.
#include "LeaderboardView.h"

#include <algorithm>

#include "app/vlWindow.h"
#include "eng/FrameDriver.h"
#include "eng/Label.h"
#include "eng/Log.h"
#include "eng/Ref.h"
#include "ui/vlViewController.h"

namespace host {

namespace {

// The one screen shown; cleared when it goes.
LeaderboardView*& current() {
    static LeaderboardView* view = nullptr;
    return view;
}

void setLabel(vlView* view, const char* tag, const std::string& text) {
    if (auto* label = dynamic_cast<eng::Label*>(view->getNodeForTag(tag)))
        label->setString(text);
    else
        eng::log("leaderboard: the description has no label \"%s\"", tag);
}

}  // namespace

LeaderboardView* LeaderboardView::create(const std::vector<LeaderboardEntry>& entries) {
    eng::Dictionary* dict = vlView::descriptionFromFile(kDescription);
    if (!dict || dict->values().empty()) return nullptr;
    LeaderboardView* view = eng::initAndAutorelease(
        new LeaderboardView(), [&](LeaderboardView* v) { return v->init(dict->values()); });
    if (view) view->setEntries(entries);
    return view;
}

LeaderboardView* LeaderboardView::shown() { return current(); }

LeaderboardView* LeaderboardView::show(const std::vector<LeaderboardEntry>& entries) {
    if (LeaderboardView* open = current()) {
        open->setEntries(entries);
        return open;
    }
    LeaderboardView* view = create(entries);
    vlViewController* controller = vlViewController::create();
    if (!view || !controller) {
        eng::log("leaderboard: the screen \"%s\" cannot be built", kDescription);
        return nullptr;
    }
    view->owner = controller;
    controller->pushView(view);
    vlWindow::instance().pushViewController(controller);
    current() = view;
    view->keys = eng::KeyListener::create();
    view->keys->onKeyPressed = [view](eng::Key key) { return view->keyPressed(key); };
    eng::FrameDriver::instance().getKeyDispatch().addListener(view->keys.get(), kKeyPriority);
    return view;
}

LeaderboardView::~LeaderboardView() {
    if (current() == this) current() = nullptr;
    if (keys) eng::FrameDriver::instance().getKeyDispatch().removeListener(keys.get());
}

bool LeaderboardView::init(const eng::ValueDict& dict) {
    vlView::init(dict);
    registerButtonSelector("close", &LeaderboardView::close);
    panel = getNodeForTag("boardPanel");
    if (!panel) eng::log("leaderboard: the description has no \"boardPanel\"");
    return true;
}

std::string LeaderboardView::shortName(const std::string& name) {
    size_t characters = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;  // inside a character
        if (characters++ == kNameCharacters) return name.substr(0, i) + "\xE2\x80\xA6";
    }
    return name;
}

void LeaderboardView::setEntries(const std::vector<LeaderboardEntry>& entries) {
    std::string ranks, names, scores, dates;
    const size_t rows = std::min(entries.size(), static_cast<size_t>(kRows));
    for (size_t i = 0; i < rows; ++i) {
        const LeaderboardEntry& e = entries[i];
        const char* gap = i == 0 ? "" : "\n";
        ranks += gap + std::to_string(e.rank);
        names += gap + shortName(e.player);
        scores += gap + std::to_string(e.score);
        dates += gap + ScoreBoard::dateText(e.time);
    }
    setLabel(this, "boardRanks", ranks);
    setLabel(this, "boardNames", names);
    setLabel(this, "boardScores", scores);
    setLabel(this, "boardDates", dates);
    if (eng::Node* empty = getNodeForTag("boardEmpty")) empty->setVisible(rows == 0);
}

bool LeaderboardView::touchBegan(const eng::Vec2& point, int id) {
    if (vlView::touchBegan(point, id)) return true;
    const bool onPanel = panel && vlUINodeViewHolder::worldBoundingBox(panel).containsPoint(point);
    if (!onPanel) close();
    return true;
}

bool LeaderboardView::keyPressed(eng::Key key) {
    if (key == eng::Key::Escape) close();
    return key != eng::Key::F11;
}

void LeaderboardView::close(vlButtonInterface*) {
    if (current() == this) current() = nullptr;
    if (keys) eng::FrameDriver::instance().getKeyDispatch().removeListener(keys.get());
    keys.reset();
    if (!owner) return;
    // Held to the end of the call: pulling the controller may drop the last reference to
    // it, and with it to this view.
    eng::RefPtr<LeaderboardView> self(this);
    vlViewController* controller = owner;
    owner = nullptr;
    vlWindow::instance().pullViewController(controller);
}

}  // namespace host
