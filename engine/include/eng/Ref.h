// Ref.h — object lifetime: intrusive reference counts and the per-frame release pool.
//
// Every engine object derives from Ref. A new object starts with a count of 1; create()
// functions hand it to the AutoreleasePool, which releases it when the frame ends, so an
// object survives the frame only if someone retained it (a node lives because its parent
// holds it). RefPtr<T> is the owning smart pointer for code that keeps objects.
#pragma once

#include <cstddef>  // size_t
#include <utility>  // std::swap
#include <vector>   // pool storage

namespace eng {

/// Base of every reference-counted engine object.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    /// Adds one reference.
    void retain();
    /// Drops one reference; deletes the object when the count reaches 0.
    void release();
    /// Queues one release for the end of the current frame; returns this.
    Ref* autorelease();
    /// The current count.
    unsigned referenceCount() const { return refCount_; }

protected:
    Ref() = default;

private:
    unsigned refCount_ = 1;
};

/// Releases queued objects when drained (the frame driver drains it at the end of every frame).
class AutoreleasePool {
public:
    /// The process-wide pool.
    static AutoreleasePool& instance();
    /// Queues one release of `object`.
    void addObject(Ref* object);
    /// Releases every queued object, in queue order; objects queued meanwhile are released too.
    void drain();
    /// Number of queued releases.
    size_t size() const { return objects_.size(); }
    /// True when `object` has a queued release.
    bool contains(const Ref* object) const;

private:
    std::vector<Ref*> objects_;
};

/// Owning pointer: retains what it holds, releases it when reset or destroyed.
template <class T>
class RefPtr {
public:
    /// Holds nothing.
    RefPtr() = default;
    /// Holds `p` (retained).
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }  // NOLINT: implicit on purpose
    /// Holds what `o` holds (retained once more).
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    /// Takes over what `o` holds.
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    /// Releases what it holds.
    ~RefPtr() {
        if (p_) p_->release();
    }
    /// Holds what `o` holds, releasing the old.
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    /// Drops the held object.
    void reset() { RefPtr().swap(*this); }
    /// Exchanges the held objects.
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }
    /// The held object, or null.
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    /// The held object.
    T& operator*() const { return *p_; }
    /// True when something is held.
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* o) const { return p_ == o; }

private:
    T* p_ = nullptr;
};

/// Hands a fresh object (count 1) to the pool and returns it; the common tail of create().
template <class T>
T* autoreleased(T* object) {
    if (object) object->autorelease();
    return object;
}

/// Two-phase creation in one call: runs `initialise(object)`; on success hands the object to
/// the pool and returns it, on failure deletes it and returns null.
template <class T, class Initialise>
T* initAndAutorelease(T* object, Initialise&& initialise) {
    if (!object) return nullptr;
    if (!initialise(object)) {
        delete object;
        return nullptr;
    }
    return autoreleased(object);
}

/// Two-phase creation with the object's own init().
template <class T>
T* initAndAutorelease(T* object) {
    return initAndAutorelease(object, [](T* o) { return o->init(); });
}

}  // namespace eng
