// EngineConfig.cpp — the one configuration of the process (see EngineConfig.h).
#include "eng/EngineConfig.h"

namespace eng {

namespace {

EngineConfig& current() {
    static EngineConfig config;
    return config;
}

}  // namespace

const EngineConfig& engineConfig() { return current(); }

void setEngineConfig(const EngineConfig& config) { current() = config; }

}  // namespace eng
