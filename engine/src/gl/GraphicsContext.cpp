// GraphicsContext.cpp — the record of the live graphics context (see GraphicsContext.h).
#include "gl/GraphicsContext.h"

namespace eng {

GraphicsContext& graphicsContext() {
    static GraphicsContext context;
    return context;
}

}  // namespace eng
