// vlGaming.cpp — leaderboard calls.
#include "bridge/vlGaming.h"

#include "bridge/vlHostCall.h"

// Turns each leaderboard request into one host call, pairing the arguments with a row of
// vlHostMethods and handing back whether it reached the host.
vlGaming* vlGaming::instance() {
    static vlGaming gaming;
    return &gaming;
}

bool vlGaming::authenticateLocalUser() { return vlHostCall::send(vlHostMethods::authenticateLocalUser); }

bool vlGaming::reportScore(const std::string& board, int score) {
    // The argument order follows the descriptor: text, then a 32-bit integer.
    return vlHostCall::send(vlHostMethods::reportScore, {board, int32_t{score}});
}

bool vlGaming::showLeaderBord(const std::string& board) {
    return vlHostCall::send(vlHostMethods::showLeaderBord, {board});
}

void vlGaming::showAchivments() {}
