// GraphicsContext.h — which renderer owns the live graphics context (engine-internal).
//
// Textures and shader programs hold backend handles that only mean something inside the
// context that made them. A window's renderer registers itself here when its context is
// made and unregisters when it is destroyed; every new context gets a new generation, so an
// object made in an older context knows its handles died with it and never frees a handle
// number that a newer context has reused. Depends on nothing but Renderer's declaration.
#pragma once

namespace eng {

class Renderer;

struct GraphicsContext {
    Renderer* renderer = nullptr;       ///< the renderer of the live context, or null
    unsigned long long generation = 0;  ///< bumped for every context made or destroyed
};

/// The process-wide record of the live context.
GraphicsContext& graphicsContext();

/// True when `generation` is the live context's and a context exists.
inline bool isLiveGeneration(unsigned long long generation) {
    const GraphicsContext& c = graphicsContext();
    return c.renderer != nullptr && c.generation == generation;
}

}  // namespace eng
