// LeaderboardView.cpp — building, filling and closing the leaderboard screen.
#include "LeaderboardView.h"

#include <algorithm>

#include "BoardPeriods.h"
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
    // Returned by reference so that open(), close() and the destructor can set it; the pointer
    // owns nothing.
    static LeaderboardView* view = nullptr;
    return view;
}

eng::Label* label(vlView* view, const char* tag) {
    // A missing node and a node of another class both end up null here, so callers need a single
    // check.
    auto* found = dynamic_cast<eng::Label*>(view->getNodeForTag(tag));
    if (!found) eng::log("leaderboard: the description has no label \"%s\"", tag);
    return found;
}

void setLabel(vlView* view, const char* tag, const std::string& text) {
    if (eng::Label* l = label(view, tag)) l->setString(text);
}

void setShown(vlView* view, const char* tag, bool visible) {
    if (eng::Node* node = view->getNodeForTag(tag)) node->setVisible(visible);
}

// The tabs, left to right, as the description tags them.
struct Tab {
    const char* button;
    const char* text;
};
// The order must match periodKinds(): one index picks both the button here and the period there.
constexpr Tab kTabs[] = {{"tabAll", "tabAllText"}, {"tabWeek", "tabWeekText"}, {"tabDay", "tabDayText"}};
// Indexed by the reason in showLocalBoard(): 0 for no server, 1 for a server out of reach.
constexpr const char* kNotes[] = {"boardNoServer", "boardOutOfReach"};
// The player's own row below the others, with its bar.
constexpr const char* kOwnRow[] = {"boardOwnRowMark", "boardOwnRank", "boardOwnName", "boardOwnScore",
                                   "boardOwnDate"};
const eng::Color3B kChosenTab(244, 220, 154), kOtherTab(150, 160, 190);
constexpr unsigned char kOtherTabOpacity = 150;

}  // namespace

LeaderboardView* LeaderboardView::create() {
    eng::Dictionary* dict = vlView::descriptionFromFile(kDescription);
    if (!dict || dict->values().empty()) return nullptr;
    return eng::initAndAutorelease(new LeaderboardView(),
                                   [&](LeaderboardView* v) { return v->init(dict->values()); });
}

LeaderboardView* LeaderboardView::shown() { return current(); }

LeaderboardView* LeaderboardView::open() {
    if (LeaderboardView* open = current()) return open;
    LeaderboardView* view = create();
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
    // The listener holds a plain pointer to the view, so both close() and the destructor take it
    // off the dispatch before the view can go.
    view->keys->onKeyPressed = [view](eng::Key key) { return view->keyPressed(key); };
    eng::FrameDriver::instance().getKeyDispatch().addListener(view->keys.get(), kKeyPriority);
    return view;
}

// Covers a view that goes without close(); after close() both steps find nothing left to do.
LeaderboardView::~LeaderboardView() {
    if (current() == this) current() = nullptr;
    if (keys) eng::FrameDriver::instance().getKeyDispatch().removeListener(keys.get());
}

bool LeaderboardView::init(const eng::ValueDict& dict) {
    vlView::init(dict);
    registerButtonSelector("close", &LeaderboardView::close);
    registerButtonSelector("tabAll", &LeaderboardView::tabAll);
    registerButtonSelector("tabWeek", &LeaderboardView::tabWeek);
    registerButtonSelector("tabDay", &LeaderboardView::tabDay);
    panel = getNodeForTag("boardPanel");
    if (!panel) eng::log("leaderboard: the description has no \"boardPanel\"");
    // selectTab() rather than pickTab(): the tab is only highlighted, and no period is reported
    // while the screen is being built.
    selectTab(0);
    showLoading();
    return true;
}

const std::string& LeaderboardView::period() const { return periodKinds()[tab_]; }

void LeaderboardView::selectTab(size_t tab) {
    tab_ = tab;
    for (size_t i = 0; i < std::size(kTabs); ++i) {
        const bool chosen = i == tab;
        if (eng::Node* button = getNodeForTag(kTabs[i].button)) button->setOpacity(chosen ? 255 : kOtherTabOpacity);
        if (eng::Label* text = label(this, kTabs[i].text)) text->setColor(chosen ? kChosenTab : kOtherTab);
    }
}

void LeaderboardView::pickTab(size_t tab) {
    if (tab >= periodKinds().size()) return;
    selectTab(tab);
    // Told even when the tab was already chosen, so picking it again asks for its board again.
    if (onPeriodChosen) onPeriodChosen(period());
}

void LeaderboardView::choosePeriod(const std::string& wanted) {
    const auto found = std::find(periodKinds().begin(), periodKinds().end(), wanted);
    if (found != periodKinds().end()) pickTab(static_cast<size_t>(found - periodKinds().begin()));
}

// Counts UTF-8 characters, not bytes, so a cut never splits one. Bytes of the form 10xxxxxx
// continue a character and are skipped. With a limit of 12, a 12-letter name comes back whole; at
// the 13th character the first 12 are kept and the ellipsis is added.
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
        // The break goes before each line but the first, so the text has no trailing newline;
        // setOwnRow() counts lines by relying on that.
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
    // Reads showing_, so callers set it before calling: an empty list while loading must not claim
    // that the board is empty.
    setShown(this, "boardEmpty", rows == 0 && showing_ != Showing::Loading);
}

// Call after setEntries(): the number of lines and their height are read back from the rank label
// just filled.
void LeaderboardView::setOwnRow(int line, const std::optional<LeaderboardEntry>& below) {
    eng::Node* mark = getNodeForTag("boardOwnMark");
    eng::Label* ranks = label(this, "boardRanks");
    const std::string lines = ranks ? ranks->getString() : std::string();
    const int count = lines.empty() ? 0 : static_cast<int>(std::count(lines.begin(), lines.end(), '\n')) + 1;
    if (mark && ranks && line >= 0 && line < count) {
        // The columns hang from their top edge, their lines one height each.
        const float lineHeight = ranks->getContentSize().height * ranks->getScaleY() / count;
        mark->setPosition(eng::Vec2(mark->getPosition().x, ranks->getPosition().y - (line + 0.5f) * lineHeight));
    }
    if (mark) mark->setVisible(line >= 0 && line < count);
    for (const char* tag : kOwnRow) setShown(this, tag, below.has_value());
    if (!below) return;
    setLabel(this, "boardOwnRank", std::to_string(below->rank));
    setLabel(this, "boardOwnName", shortName(below->player));
    setLabel(this, "boardOwnScore", std::to_string(below->score));
    setLabel(this, "boardOwnDate", ScoreBoard::dateText(below->time));
}

void LeaderboardView::setNote(const char* tag) {
    // Compares the text, not the pointers; a null tag hides every note.
    for (const char* note : kNotes) setShown(this, note, tag && std::string(tag) == note);
}

void LeaderboardView::showLoading() {
    showing_ = Showing::Loading;
    setEntries({});
    setOwnRow(-1, std::nullopt);
    setNote(nullptr);
    setShown(this, "boardLoading", true);
}

void LeaderboardView::showServerBoard(const std::vector<LeaderboardEntry>& top,
                                      const std::optional<LeaderboardEntry>& own) {
    showing_ = Showing::ServerBoard;
    setShown(this, "boardLoading", false);
    setNote(nullptr);
    setEntries(top);
    int line = -1;
    // Only the rows that fit are searched, so a player in an eleventh row counts as not found. The
    // test of own comes first and keeps the loop from reading an empty optional.
    for (size_t i = 0; own && i < top.size() && i < static_cast<size_t>(kRows); ++i)
        if (top[i].playerId == own->playerId) line = static_cast<int>(i);
    setOwnRow(line, own && line < 0 ? own : std::nullopt);
}

void LeaderboardView::showLocalBoard(const std::vector<LeaderboardEntry>& rows, LocalBecause why) {
    showing_ = Showing::LocalBoard;
    setShown(this, "boardLoading", false);
    setEntries(rows);
    setOwnRow(-1, std::nullopt);  // every row is this computer's player
    setNote(kNotes[why == LocalBecause::NoServer ? 0 : 1]);
}

bool LeaderboardView::touchBegan(const eng::Vec2& point, int id) {
    // The widgets get the touch first, so a button that takes it never counts as a tap outside.
    // Without a panel node, any touch they leave closes the screen.
    if (vlView::touchBegan(point, id)) return true;
    const bool onPanel = panel && vlUINodeViewHolder::worldBoundingBox(panel).containsPoint(point);
    if (!onPanel) close();
    return true;
}

bool LeaderboardView::keyPressed(eng::Key key) {
    const size_t tabs = periodKinds().size();
    switch (key) {
        case eng::Key::Escape: close(); break;
        case eng::Key::Right:
        case eng::Key::Tab: pickTab((tab_ + 1) % tabs); break;
        // Adding tabs before subtracting keeps the unsigned value from wrapping below zero: with
        // three tabs, going left from 0 gives (0 + 3 - 1) % 3 = 2.
        case eng::Key::Left:
        case eng::Key::TabBack: pickTab((tab_ + tabs - 1) % tabs); break;
        default: break;
    }
    // Keys without a case above are swallowed too. Only the parameter is read here, since close()
    // may have dropped the last reference to the view.
    return key != eng::Key::F11;
}

void LeaderboardView::close(vlButtonInterface*) {
    // Cleared first, so that shown() no longer finds this screen while the rest of the closing
    // runs, the onClosed callback included.
    if (current() == this) current() = nullptr;
    if (keys) eng::FrameDriver::instance().getKeyDispatch().removeListener(keys.get());
    keys.reset();
    // A null owner means the screen was already closed or never opened, so a second call stops
    // here and onClosed is not told twice.
    if (!owner) return;
    eng::log("leaderboard: closed");
    // Held to the end of the call: pulling the controller may drop the last reference to
    // it, and with it to this view.
    eng::RefPtr<LeaderboardView> self(this);
    vlViewController* controller = owner;
    // Cleared before the pull, so a close() reached from inside it returns early instead of
    // pulling the controller again.
    owner = nullptr;
    vlWindow::instance().pullViewController(controller);
    if (onClosed) {
        // Moved to a local first, so the function being run stays alive even if the callback
        // replaces onClosed. A moved-from std::function has no guaranteed state, hence the
        // explicit null.
        const std::function<void()> closed = std::move(onClosed);
        onClosed = nullptr;
        closed();
    }
}

}  // namespace host
