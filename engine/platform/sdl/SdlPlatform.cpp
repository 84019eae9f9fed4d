// SdlPlatform.cpp — placeholder until the SDL backend lands: reports "not available".
#include "eng/SdlPlatform.h"

#include "eng/Log.h"

namespace eng {

std::unique_ptr<Platform> createSdlPlatform() {
    log("SDL platform: not available in this build");
    return nullptr;
}

}  // namespace eng
