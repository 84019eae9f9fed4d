// vlKnownCast.h — dynamic_cast remembered by the object's dynamic type.
//
// The battle asks every object of the scene in every frame whether it is an aircraft, and
// every aircraft which battle it is in; dynamic_cast walks the class tree and compares type
// names each time. Its answer depends only on the object's dynamic type, and so does the
// distance from the object to the part it is cast to (the layout of a class is fixed): both
// are worked out once per dynamic type and looked up from then on, so the result is always
// the one dynamic_cast gives. One table per pair of types; the game is single-threaded.
// Depends on the standard library only.
#pragma once

#include <cstddef>      // ptrdiff_t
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
        // One table per From (the distance is from a From part), never destroyed: objects
        // may still be cast while the program's statics go.
        static auto* known = new std::vector<Known>();
        const std::type_info* type = &typeid(*object);
        for (const Known& k : *known) {
            if (k.type == type) return k.cast ? shifted(object, k.offset) : nullptr;
        }
        To* cast = dynamic_cast<To*>(object);
        known->push_back({type, cast ? distance(object, cast) : 0, cast != nullptr});
        return cast;
    }

private:
    struct Known {
        const std::type_info* type;
        std::ptrdiff_t offset;  // bytes from the From part to the To part
        bool cast;              // false: objects of this type are no To
    };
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
