// vlNoticeBoard.h — shows the notices the host and the engine post (eng/Notice.h), one at a
// time, in the order they came, in the player's language.
//
// The window steps it once per frame: it takes what was posted, drops a key that is on screen
// or already waiting, and when nothing is on screen puts the next notice in the scene above
// every controller. The texts are looked up in the localisation table ("$break" breaks the
// line, as in the descriptions); the log says which was shown. Depends on
// app/vlNoticeOverlay.h, eng/Node.h (eng/Log.h, eng/Notice.h, services/vlLocalize.h and
// services/vlUtils.h in the .cpp).
#pragma once

#include <deque>
#include <string>

#include "app/vlNoticeOverlay.h"
#include "eng/Node.h"
#include "eng/Ref.h"

/// The queue of notices and the one on screen.
class vlNoticeBoard {
public:
    /// Drawing order of a notice in its scene: above the window and its controllers.
    static constexpr int kNoticeZOrder = 1000;

    /// Takes the posted notices and shows the next one in `scene` when none is shown.
    void frame(eng::Node& scene);
    /// The notice on screen, or null.
    vlNoticeOverlay* current() const;
    /// The keys waiting behind it.
    const std::deque<std::string>& waiting() const { return waiting_; }
    /// Takes the notice off the screen and forgets the waiting ones.
    void clear();

private:
    eng::RefPtr<vlNoticeOverlay> shown_;
    std::string shownKey_;
    std::deque<std::string> waiting_;
};
