// vlStudioLinks.cpp — the addresses of cmake/Links.cmake, given to this file alone as
// definitions, so a change of address rebuilds one file.
#include "services/vlStudioLinks.h"

#if !defined(SL_GAME_PAGE) || !defined(SL_VK_PAGE) || !defined(SL_TW_PAGE) || !defined(SL_FB_PAGE) || \
    !defined(SL_MORE_GAMES_PAGE) || !defined(SL_FB_SHARE) || !defined(SL_TW_SHARE) || !defined(SL_VK_SHARE)
#error "the web addresses come from cmake/Links.cmake"
#endif

const char* const vlStudioLinks::vkPage = SL_VK_PAGE;
const char* const vlStudioLinks::twPage = SL_TW_PAGE;
const char* const vlStudioLinks::fbPage = SL_FB_PAGE;
const char* const vlStudioLinks::moreGames = SL_MORE_GAMES_PAGE;
const char* const vlStudioLinks::gamePage = SL_GAME_PAGE;
const char* const vlStudioLinks::fbShare = SL_FB_SHARE;
const char* const vlStudioLinks::twShare = SL_TW_SHARE;
const char* const vlStudioLinks::vkShare = SL_VK_SHARE;
