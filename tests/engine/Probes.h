// Probes.h — test nodes that write what happens to them into a shared trace.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "eng/Node.h"
#include "eng/Ref.h"

namespace enginetest {

using Trace = std::vector<std::string>;

/// A node that records updates, draws, enter/exit and its destruction as "<name> <event>".
class TraceNode : public eng::Node {
public:
    static TraceNode* create(const std::string& name, Trace* trace) {
        return eng::initAndAutorelease(new TraceNode(), [&](TraceNode* node) {
            if (!node->init()) return false;
            node->setName(name);
            node->trace_ = trace;
            return true;
        });
    }
    ~TraceNode() override { note("dies"); }

    void update(float dt) override {
        note("update");
        lastDt = dt;
        if (onUpdate) onUpdate(dt);
    }
    void draw(eng::Renderer&, const eng::AffineTransform& nodeToWorld) override {
        note("draw");
        lastWorld = nodeToWorld;
    }
    void onEnter() override {
        eng::Node::onEnter();
        note("enter");
    }
    void onExit() override {
        eng::Node::onExit();
        note("exit");
    }

    std::function<void(float)> onUpdate;
    float lastDt = -1;
    eng::AffineTransform lastWorld;

private:
    void note(const char* event) {
        if (trace_) trace_->push_back(getName() + " " + event);
    }
    Trace* trace_ = nullptr;
};

/// The entries of `trace` that end with `suffix`, in order (e.g. every " draw").
inline Trace only(const Trace& trace, const std::string& suffix) {
    Trace out;
    for (const std::string& line : trace) {
        if (line.size() >= suffix.size() &&
            line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(line);
    }
    return out;
}

}  // namespace enginetest
