// vlEvent.h — the event types of the bus and the records that carry them.
//
// A record is plain data: the type, then the payload of that type. The sender allocates it
// with new and hands it to vlEventManager::sendEvent, which owns it from then on and deletes
// it when the delivery ends. The records form a small hierarchy with a virtual destructor so
// that the bus can delete any of them through a vlEvent pointer. The type alone does not
// say a payload is there (anyone may send a bare record of any type): a handler reaches the
// payload with dynamic_cast to the record it expects and ignores the event when that fails.
// Only the framework's own kinds and records are here; a game keeps its own with its code.
// Depends on eng/Types.h (points and colours) only.
#pragma once

#include <cstdint>  // int32_t

#include "eng/Types.h"  // Vec2, Color4F

/// The kinds of event; stored as a signed 32-bit integer. The framework names the kinds it
/// sends or hears itself; a game names its own as constants of this type (the battle's are
/// in battle/vlBattleEvent.h), so any value of the type is a kind.
enum vlEventType : int32_t {
    EventLightFlash = 10,  ///< a lit backdrop flashes (vlEventLightFlash)
    EventAppActive = 12,   ///< the application came back to the foreground
};

/// The bare record: only the type.
struct vlEvent {
    vlEventType type;

    explicit vlEvent(vlEventType t) : type(t) {}
    // Virtual so that a record deleted by the bus through vlEvent* is freed as what it is.
    virtual ~vlEvent() = default;
    vlEvent(const vlEvent&) = default;
    vlEvent& operator=(const vlEvent&) = default;
};

/// A short coloured light at a world point; params.x goes to the shader, params.y sets the
/// reach and the starting strength.
struct vlEventLightFlash : vlEvent {
    eng::Vec2 position;
    eng::Color4F color;
    eng::Vec2 params;

    vlEventLightFlash(eng::Vec2 p, eng::Color4F c, eng::Vec2 prm)
        : vlEvent(EventLightFlash), position(p), color(c), params(prm) {}
};
