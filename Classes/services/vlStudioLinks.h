// vlStudioLinks.h — the web addresses the game opens and shares, as the build set them.
//
// The settings dialog opens the studio's page on each network with openURL; the hosts open
// "more games", link the game's page from the posts a player shares (the localised "pageLink"
// is the game's page too) and open the networks' share pages. A build sets every address in
// cmake/Links.cmake (the README's "Links"); they are compiled into vlStudioLinks.cpp.
#pragma once

/// The addresses.
struct vlStudioLinks {
    /// The studio's pages on VK, Twitter and Facebook.
    static const char* const vkPage;
    static const char* const twPage;
    static const char* const fbPage;
    /// The studio's other games.
    static const char* const moreGames;
    /// The game's own page, linked from what the player shares.
    static const char* const gamePage;
    /// The networks' share pages, to which the hosts add the post as query parameters.
    static const char* const fbShare;
    static const char* const twShare;
    static const char* const vkShare;
};
