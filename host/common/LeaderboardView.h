// LeaderboardView.h — the desktop's leaderboard screen: the best scores of a board, over the
// game, in a view controller of its own.
//
// Built from "leaderboardUI.plist" with the game's widgets: a shade over the whole screen, a
// panel with the title, four column labels (rank, name, score, date; one line per entry)
// and a text for an empty board, and the close button ("close"). It takes every touch and
// key while it is shown, so the game below gets none; the close button, a tap outside the
// panel or Esc closes it (F11 passes, it belongs to the window). Depends on the game's ui/
// and app/ folders, ScoreBoard.h, eng/Keys.h.
#pragma once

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
    /// Entries shown at most.
    static constexpr int kRows = 10;
    /// Characters of a name shown; longer names end in "…".
    static constexpr size_t kNameCharacters = 12;
    /// The screen hears keys before the game's own listeners (the window's is at 100).
    static constexpr int kKeyPriority = 50;

    /// A new screen showing `entries`, or null when the description cannot be built.
    static LeaderboardView* create(const std::vector<LeaderboardEntry>& entries);
    /// Shows `entries` over the game: fills the screen already shown, or pushes a new one in
    /// a controller of its own on the window. The screen shown, or null.
    static LeaderboardView* show(const std::vector<LeaderboardEntry>& entries);
    /// The screen shown now, or null.
    static LeaderboardView* shown();

    using vlView::init;
    bool init(const eng::ValueDict& dict) override;
    /// Fills the columns (and shows the empty-board text when there is nothing).
    void setEntries(const std::vector<LeaderboardEntry>& entries);
    /// Takes every touch: buttons as usual, a touch outside the panel closes.
    bool touchBegan(const eng::Vec2& point, int id) override;
    /// Takes every key but F11; Esc closes.
    bool keyPressed(eng::Key key) override;
    /// Takes the screen away with its controller.
    void close(vlButtonInterface* button = nullptr);

    /// A name as the name column shows it.
    static std::string shortName(const std::string& name);

    ~LeaderboardView() override;

private:
    LeaderboardView() = default;

    eng::Node* panel = nullptr;
    /// The controller made for this screen; not owned (the window's node tree holds it, and
    /// it holds this view).
    vlViewController* owner = nullptr;
    /// Registered while the screen is shown.
    eng::RefPtr<eng::KeyListener> keys;
};

}  // namespace host
