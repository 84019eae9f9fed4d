# The web addresses the game opens and shares: the studio's pages and the networks' share
# pages. This file is the one place they are set; a build sets its own at its first configure:
#   cmake -S . -B build -DSL_STUDIO_SITE=https://studio.example/searchlight
# (or any of the single addresses below; an existing build: `cmake -B build -DSL_VK_PAGE=...`).
# Each lands in the game as a plain text constant (Classes/services/vlStudioLinks.cpp), so an
# address must be an http or https address of ASCII letters, digits and . _ ~ : / ? @ ! & * +
# , = % - only; anything else stops the configuration.
set(SL_STUDIO_SITE "https://example.com/searchlight" CACHE STRING
  "The studio's site for Searchlight; the game's page, and the base of the studio's other pages")
set(SL_GAME_PAGE "${SL_STUDIO_SITE}" CACHE STRING "The game's page, linked from what a player shares")
set(SL_VK_PAGE "${SL_STUDIO_SITE}/vk" CACHE STRING "The studio's page on VK (settings)")
set(SL_TW_PAGE "${SL_STUDIO_SITE}/tw" CACHE STRING "The studio's page on Twitter (settings)")
set(SL_FB_PAGE "${SL_STUDIO_SITE}/fb" CACHE STRING "The studio's page on Facebook (settings)")
set(SL_MORE_GAMES_PAGE "${SL_STUDIO_SITE}/more-games" CACHE STRING "The studio's other games (settings)")
set(SL_FB_SHARE "https://www.facebook.com/sharer/sharer.php" CACHE STRING "Facebook's share page (desktop and web)")
set(SL_TW_SHARE "https://twitter.com/intent/tweet" CACHE STRING "Twitter's share page (desktop and web)")
set(SL_VK_SHARE "https://vk.com/share.php" CACHE STRING "VK's share page (desktop and web)")

set(SL_LINK_SETTINGS SL_GAME_PAGE SL_VK_PAGE SL_TW_PAGE SL_FB_PAGE SL_MORE_GAMES_PAGE SL_FB_SHARE SL_TW_SHARE SL_VK_SHARE)
set(SL_LINK_DEFINITIONS)
foreach(setting ${SL_LINK_SETTINGS})
  set(address "${${setting}}")
  # Letters, digits and the few signs an address of a page needs: nothing a compiler's
  # command line, a C string or a make file would read another way.
  if(NOT address MATCHES "^[Hh][Tt][Tt][Pp][Ss]?://[A-Za-z0-9][A-Za-z0-9._~:/?@!&*+,=%-]*$")
    message(FATAL_ERROR "${setting} is not a plain http or https address: '${address}'")
  endif()
  list(APPEND SL_LINK_DEFINITIONS "${setting}=\"${address}\"")
endforeach()
