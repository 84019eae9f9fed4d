// Ref.cpp — intrusive reference counts and the per-frame release pool.
//
// An object is deleted when its count reaches 0. The pool holds queued releases and the
// frame driver drains it at the end of every frame, which is what makes an unretained
// create()d object die with the frame. Depends on: eng/Ref.h, eng/Log.h.
#include "eng/Ref.h"

#include <algorithm>  // std::find

#include "eng/Log.h"  // null objects refused by the pool

namespace eng {

Ref::~Ref() = default;

void Ref::retain() { ++refCount_; }

void Ref::release() {
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    // Never destroyed on purpose: objects still queued at exit may be nodes whose
    // destructors talk to the frame driver, which may already be gone by then.
    static AutoreleasePool* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::addObject(Ref* object) {
    if (!object) {
        log("AutoreleasePool: null object ignored");
        return;
    }
    objects_.push_back(object);
}

void AutoreleasePool::drain() {
    // Releasing may destroy objects whose destructors autorelease others; those are
    // released in the next round of the same drain.
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        batch.swap(objects_);
        for (Ref* object : batch) object->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace eng
