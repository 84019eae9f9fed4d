// vlStudioLinks.h — the studio's web addresses, in one place.
//
// The settings dialog opens the studio's page on each network with openURL; the desktop
// host opens "more games" and links the game's page from its share pages. Placeholders
// until the studio has pages of its own (the localised "pageLink" text says the same).
#pragma once

/// The studio's addresses.
struct vlStudioLinks {
    static constexpr const char* vkPage = "https://example.com/searchlight/vk";
    static constexpr const char* twPage = "https://example.com/searchlight/tw";
    static constexpr const char* fbPage = "https://example.com/searchlight/fb";
    /// The studio's other games.
    static constexpr const char* moreGames = "https://example.com/searchlight/more-games";
    /// The game's own page, linked from what the player shares.
    static constexpr const char* gamePage = "https://example.com/searchlight";
};
