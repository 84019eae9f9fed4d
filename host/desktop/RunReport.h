// RunReport.h — what a run did, written as JSON when it ends (--report).
//
// It watches the game from outside, as a spectator: the event bus (floors lost, crates
// opened with their bonus, battles reset) heard before anyone else, and after every frame the
// battle's public state (whether a battle runs, its score, the tutorial, what flies and
// whether it still lives). A battle begins on the first frame that finds one running and
// ends at its reset. For each: score, length in seconds, floors lost, kills by kind, crates
// opened, bonuses by kind, and the saved totals at the end of the frame it ended in. The
// run's frames, scene seconds, the saved totals at its end, what the next level of each
// upgrade would cost then, and a digest of its final state (the scene graph, the saved
// settings and the random generator) close it: two runs that differ anywhere differ there;
// then the scene and random generator alone, numbers by their bits (SceneState.h), which a
// page of the web build computes the same way for the run it recorded.
// Depends on the game's framework, battle, screens and services headers, Digest.h,
// GameLookup.h, SavedSettings.h, SceneState.h.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/vlEventListener.h"

class vlGameSceneBly;
class vlFlying;

namespace host {

/// One battle as the report tells it.
struct BattleReport {
    int score = 0;
    double seconds = 0;  ///< frames while it ran × their frame time
    int floorsLost = 0;
    std::map<std::string, int> kills;  ///< by kind: "bomber", "fighter", "bomb", ...
    int cratesOpened = 0;
    std::map<std::string, int> bonuses;     ///< by kind: "lens", "time", ...
    std::map<std::string, int> savedAfter;  ///< Scores, Record, the levels, CountSession
    bool ended = false;                     ///< false: the run stopped during it
};

/// Gathers the report of a run.
class RunReport : public vlEventListener {
public:
    RunReport();
    ~RunReport() override;

    /// Call after every frame the driver ran.
    void afterFrame();
    /// Call once the run has ended and the game saved what it would lose: a battle it ended
    /// then (the game closed during it) gets its saved totals.
    void runEnded();
    bool handleEvent(vlEvent* event) override;

    /// The battles so far, the last one perhaps still running.
    const std::vector<BattleReport>& battles() const { return battles_; }
    unsigned long long frames() const { return frames_; }
    /// Battles that ended so far.
    int battlesEnded() const { return int(battles_.size()) - (open_ ? 1 : 0); }
    double sceneSeconds() const { return sceneSeconds_; }

    /// The whole report as JSON, with the digest of the state now.
    std::string json() const;
    /// Writes json() to `path`; false when it cannot be written.
    bool write(const std::string& path) const;

    /// The digest of the state now: the running scene's nodes, the saved settings in the
    /// save folder, the random generator's state.
    static std::string stateDigest();
    /// The report's name of a flying kind ("bigBomber", "bomber", ...).
    static std::string kindName(int flyingType);
    /// The report's name of a bonus kind ("lens", "time", ...).
    static std::string bonusName(int bonusType);

private:
    void watchKills(vlGameSceneBly& battle);
    /// Whether `flying` was listed after the last frame, alive; `next` is where to look first.
    bool livedAfterLastFrame(const vlFlying* flying, size_t& next) const;

    std::vector<BattleReport> battles_;
    bool open_ = false;       // the last battle runs
    bool closedNow_ = false;  // it ended in this frame: its saved totals are due
    unsigned long long frames_ = 0;
    unsigned long long animated_ = 0;
    double sceneSeconds_ = 0;
    // What flew after the last frame and whether it lived, in the scene's order (not
    // retained: only compared). Kept in vectors that keep their room: this runs after every
    // frame, and a tree rebuilt each time cost a tenth of a headless run; sorting them by
    // address for the look-ups was most of what was left.
    using Watched = std::vector<std::pair<const vlFlying*, bool>>;
    Watched alive_;
    Watched now_;
};

}  // namespace host
