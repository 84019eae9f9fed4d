// vlKnownCast.h — dynamic_cast remembered by the object's dynamic type.
//
// The battle asks every object of the scene in every frame whether it is an aircraft, and
// every aircraft which battle it is in; dynamic_cast walks the class tree and compares type
// names each time. Its answer depends only on the object's dynamic type, and so does the
// distance from the object to the part it is cast to (the layout of a class is fixed): both
// are worked out once per dynamic type and looked up from then on, so the result is always
// the one dynamic_cast gives. One table per pair of types; the game is single-threaded. A
// small cache by the type's address answers first: the battle, its autopilot and its report
// ask about every object in every frame, and a walk through the table each time was a tenth
// of a headless battle.
// Depends on the standard library only.
#pragma once

#include <cstddef>      // ptrdiff_t
#include <cstdint>      // uintptr_t
#include <type_traits>  // a const object gives a const part
#include <typeinfo>     // typeid
#include <vector>

/// `vlKnownCast<To>::from(object)` is `dynamic_cast<To*>(object)`, remembered per dynamic type.
template <class To>
class vlKnownCast {
public:
    /// dynamic_cast<To*>(object) (null for null).
    template <class From>
    static To* from(From* object) {
        if (!object) return nullptr;
        const std::type_info* type = &typeid(*object);
        const Known& known = recent<From>()[(reinterpret_cast<std::uintptr_t>(type) >> 4) % kRecent];
        if (known.type == type) return known.cast ? shifted(object, known.offset) : nullptr;
        return learn(object, type);
    }

private:
    static constexpr std::uintptr_t kRecent = 32;
    struct Known {
        const std::type_info* type;  // null: an empty cache slot
        std::ptrdiff_t offset;  // bytes from the From part to the To part
        bool cast;              // false: objects of this type are no To
    };
    // The small cache by the type's address, one per From (the distance is from a From part).
    template <class From>
    static Known* recent() {
        static Known slots[kRecent] = {};
        return slots;
    }
    // What the cache did not hold: from the table, or from dynamic_cast the first time.
    template <class From>
    static To* learn(From* object, const std::type_info* type) {
        // Never destroyed: objects may still be cast while the program's statics go.
        static auto* known = new std::vector<Known>();
        const Known* found = nullptr;
        for (const Known& k : *known) {
            if (k.type == type) {
                found = &k;
                break;
            }
        }
        if (!found) {
            To* cast = dynamic_cast<To*>(object);
            known->push_back({type, cast ? distance(object, cast) : 0, cast != nullptr});
            found = &known->back();
        }
        Known& slot = recent<From>()[(reinterpret_cast<std::uintptr_t>(type) >> 4) % kRecent];
        slot = *found;
        return slot.cast ? shifted(object, slot.offset) : nullptr;
    }
    template <class From>
    static std::ptrdiff_t distance(From* object, To* cast) {
        return reinterpret_cast<const volatile char*>(cast) - reinterpret_cast<const volatile char*>(object);
    }
    template <class From>
    static To* shifted(From* object, std::ptrdiff_t offset) {
        using Byte = std::conditional_t<std::is_const_v<From>, const char, char>;
        return reinterpret_cast<To*>(reinterpret_cast<Byte*>(object) + offset);
    }
};
