// Object lifetime: reference counts, RefPtr and the end-of-frame release pool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTest.h"
#include "Probes.h"
#include "eng/Node.h"
#include "eng/Ref.h"

namespace {

// A counted object that reports its destruction.
class Probe : public eng::Ref {
public:
    explicit Probe(std::vector<std::string>* deaths, std::string name = "probe")
        : deaths_(deaths), name_(std::move(name)) {}
    // The reference from `new` is handed to the pool, so the count is 1 and the caller owns
    // nothing: without a `retain` or a `RefPtr`, the pointer dangles after the next drain.
    static Probe* create(std::vector<std::string>* deaths, std::string name = "probe") {
        return eng::autoreleased(new Probe(deaths, std::move(name)));
    }
    ~Probe() override {
        // The name is written before the hook runs, so a death caused by the hook comes after this
        // one in the list.
        if (deaths_) deaths_->push_back(name_);
        if (onDeath) onDeath();
    }
    std::function<void()> onDeath;

private:
    // Borrowed, so the vector must outlive the probe; the tests declare it before any `RefPtr`
    // that could hold one.
    std::vector<std::string>* deaths_;
    std::string name_;
};

class RefTest : public sltest::EngineTest {
protected:
    enginetest::Trace trace;  // outlives TearDown, where the last nodes of a test may die
};

TEST_F(RefTest, AutoreleasedObjectDiesAtTheEndOfTheFrameUnlessRetained) {
    std::vector<std::string> deaths;
    Probe* loose = Probe::create(&deaths, "loose");
    Probe* kept = Probe::create(&deaths, "kept");
    // The count goes from 1 to 2; the pool's release at the end of the frame takes it back to 1,
    // and `kept` stays valid until the explicit release below.
    kept->retain();
    EXPECT_EQ(loose->referenceCount(), 1u);
    EXPECT_TRUE(eng::AutoreleasePool::instance().contains(loose));
    EXPECT_TRUE(deaths.empty()) << "nothing dies before the frame ends";

    runFrames(1);
    EXPECT_EQ(deaths, std::vector<std::string>{"loose"});
    EXPECT_EQ(kept->referenceCount(), 1u);
    EXPECT_FALSE(eng::AutoreleasePool::instance().contains(kept));

    kept->release();
    EXPECT_EQ(deaths, (std::vector<std::string>{"loose", "kept"}));
}

TEST_F(RefTest, RefPtrHoldsOneReferenceAndDropsItOnResetCopyAndMove) {
    std::vector<std::string> deaths;
    eng::RefPtr<Probe> a(Probe::create(&deaths));
    // Takes away the pool's reference now instead of at the end of a frame: the count drops from 2
    // to the one that `a` holds.
    eng::AutoreleasePool::instance().drain();
    ASSERT_TRUE(deaths.empty());
    EXPECT_EQ(a->referenceCount(), 1u);
    {
        eng::RefPtr<Probe> copy = a;
        EXPECT_EQ(a->referenceCount(), 2u);
        // A move hands the reference over without counting: the total stays 2 and `copy` becomes
        // empty, so leaving the block gives back one reference, not two.
        eng::RefPtr<Probe> moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(a->referenceCount(), 2u);
    }
    EXPECT_EQ(a->referenceCount(), 1u);
    eng::RefPtr<Probe> other(new Probe(&deaths, "other"));  // count 2: new + RefPtr
    // Gives back the reference from `new`, leaving the `RefPtr` as sole owner; otherwise the
    // assignment below would only lower the count to 1 and "other" would survive.
    other->release();
    other = a;  // assignment drops "other"
    EXPECT_EQ(deaths, std::vector<std::string>{"other"});
    a.reset();
    EXPECT_TRUE(deaths.size() == 1u) << "still held by `other`";
    other.reset();
    EXPECT_EQ(deaths, (std::vector<std::string>{"other", "probe"}));
}

TEST_F(RefTest, DrainReleasesInQueueOrderAndAlsoWhatIsQueuedMeanwhile) {
    std::vector<std::string> deaths;
    Probe* first = Probe::create(&deaths, "first");
    Probe::create(&deaths, "second");
    // A destructor that hands a new object to the pool during the drain.
    first->onDeath = [&deaths] { Probe::create(&deaths, "born while draining"); };
    // "first" dies during this call and its hook queues a third probe, so the drain has to go on
    // until the queue is empty instead of stopping at the two entries it began with.
    eng::AutoreleasePool::instance().drain();
    EXPECT_EQ(deaths, (std::vector<std::string>{"first", "second", "born while draining"}));
    EXPECT_EQ(eng::AutoreleasePool::instance().size(), 0u);
}

TEST_F(RefTest, EachAutoreleaseQueuesOneRelease) {
    std::vector<std::string> deaths;
    Probe* p = Probe::create(&deaths);
    p->retain();
    p->retain();
    // The pool does not merge entries for one object: `create` queued the first release and this
    // call the second, so the drain takes the count from 3 to 1.
    p->autorelease();  // count 3, two releases queued
    EXPECT_EQ(eng::AutoreleasePool::instance().size(), 2u);
    eng::AutoreleasePool::instance().drain();
    EXPECT_EQ(p->referenceCount(), 1u);
    p->release();
    EXPECT_EQ(deaths.size(), 1u);
}

TEST_F(RefTest, NullObjectIsRefusedByThePool) {
    sltest::LogLines log;
    eng::AutoreleasePool::instance().addObject(nullptr);
    EXPECT_EQ(eng::AutoreleasePool::instance().size(), 0u);
    EXPECT_TRUE(log.contains("null object"));
}

TEST_F(RefTest, NodeLivesWhileItsParentHoldsItAndDiesWhenRemoved) {
    eng::RefPtr<eng::Node> parent(eng::Node::create());
    eng::Node* child = enginetest::TraceNode::create("child", &trace);
    parent->addChild(child);
    // The drain drops the creation reference, leaving the parent's. The trace also stays empty
    // because a parent outside any running scene passes on no enter, update or draw.
    runFrames(1);
    EXPECT_TRUE(trace.empty()) << "the parent keeps it past the frame";
    EXPECT_EQ(child->referenceCount(), 1u);
    parent->removeChild(child);
    EXPECT_EQ(trace, enginetest::Trace{"child dies"});
}

}  // namespace
