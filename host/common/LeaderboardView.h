// LeaderboardView.h — the hosts' leaderboard screen: the best scores of a period, over the
// game, in a view controller of its own.
//
// Built from "leaderboardUI.plist" with the game's widgets: a shade over the whole screen, a
// panel with the title, three period tabs (all time, this week, today), four column labels
// (rank, name, score, date; one line per entry), the player's own row (marked where it is
// among the rows, or on a line of its own below them), a loading text, a text for an empty
// board, the line that says the scores are this computer's only (no score server set, or
// none that answers) and the close button ("close"). What fills it is the host's
// (LeaderboardFeed); the screen tells it which period the player picked. It takes every
// touch and key while it is shown, so the game below gets none; the close button, a tap
// outside the panel or Esc closes it, the arrows and Tab move between the tabs (F11 passes,
// it belongs to the window). Depends on the game's ui/ and app/ folders, ScoreBoard.h,
// eng/Keys.h.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ScoreBoard.h"
#include "eng/Keys.h"
#include "eng/Ref.h"
#include "ui/vlView.h"

class vlViewController;

namespace host {

/// The leaderboard screen.
class LeaderboardView : public vlView {
public:
    /// The description the screen is built from.
    static constexpr const char* kDescription = "leaderboardUI.plist";
    /// Entries shown at most (the player's own row comes on top of them).
    static constexpr int kRows = 10;
    /// Characters of a name shown; longer names end in "…".
    static constexpr size_t kNameCharacters = 12;
    /// The screen hears keys before the game's own listeners (the window's is at 100).
    static constexpr int kKeyPriority = 50;

    /// What the screen shows under its tabs.
    enum class Showing { Loading, ServerBoard, LocalBoard };
    /// Why the local board is shown.
    enum class LocalBecause { NoServer, ServerOutOfReach };

    /// A new screen, empty, on the first tab; null when the description cannot be built.
    static LeaderboardView* create();
    /// The screen shown, or a new one pushed in a controller of its own on the window; null
    /// when it cannot be built.
    static LeaderboardView* open();
    /// The screen shown now, or null.
    static LeaderboardView* shown();

    using vlView::init;
    bool init(const eng::ValueDict& dict) override;

    /// The period of the tab chosen: one of periodKinds() (BoardPeriods.h), the tabs' order.
    const std::string& period() const;
    /// Chooses the tab of `period` (an unknown one is ignored) and tells onPeriodChosen.
    void choosePeriod(const std::string& period);
    /// Told when the player chooses a tab (by touch or key), with its period.
    std::function<void(const std::string& period)> onPeriodChosen;
    /// Told when the screen closes.
    std::function<void()> onClosed;

    /// "Loading" in place of the rows.
    void showLoading();
    /// The server's best rows; `own`, the player's row, is marked among them or shown below.
    void showServerBoard(const std::vector<LeaderboardEntry>& top, const std::optional<LeaderboardEntry>& own);
    /// This computer's rows, with the line that says why.
    void showLocalBoard(const std::vector<LeaderboardEntry>& rows, LocalBecause why);
    Showing showing() const { return showing_; }

    /// Takes every touch: buttons as usual, a touch outside the panel closes.
    bool touchBegan(const eng::Vec2& point, int id) override;
    /// Takes every key but F11; Esc closes, Left/Right and Tab move between the tabs.
    bool keyPressed(eng::Key key) override;
    /// Takes the screen away with its controller.
    void close(vlButtonInterface* button = nullptr);

    /// A name as the name column shows it.
    static std::string shortName(const std::string& name);

    ~LeaderboardView() override;

private:
    LeaderboardView() = default;

    /// Fills the columns (and shows the empty-board text when there is nothing).
    void setEntries(const std::vector<LeaderboardEntry>& entries);
    /// Shows the own row: marked on line `line` of the columns, or below them (-1: neither).
    void setOwnRow(int line, const std::optional<LeaderboardEntry>& below);
    void setNote(const char* tag);
    void selectTab(size_t tab);
    void tabAll(vlButtonInterface*) { pickTab(0); }
    void tabWeek(vlButtonInterface*) { pickTab(1); }
    void tabDay(vlButtonInterface*) { pickTab(2); }
    void pickTab(size_t tab);

    eng::Node* panel = nullptr;
    size_t tab_ = 0;
    Showing showing_ = Showing::Loading;
    /// The controller made for this screen; not owned (the window's node tree holds it, and
    /// it holds this view).
    vlViewController* owner = nullptr;
    /// Registered while the screen is shown.
    eng::RefPtr<eng::KeyListener> keys;
};

}  // namespace host
