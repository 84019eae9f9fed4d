// vlGaming.cpp — leaderboard calls.
#include "bridge/vlGaming.h"

#include "bridge/vlHostCall.h"

// Turns each leaderboard request into one static host call through vlHostCall::send and hands back
// whether it was delivered, not how it ended.
const char* const vlGaming::hostClass = "com/hovnik/vlNDKGamingConnector";

vlGaming* vlGaming::instance() {
    static vlGaming gaming;
    return &gaming;
}

bool vlGaming::authenticateLocalUser() { return vlHostCall::send(hostClass, "authenticateLocalUser", "()V"); }

bool vlGaming::reportScore(const std::string& board, int score) {
    // The argument list must match the descriptor in order and type: String, then I, a 32-bit
    // integer.
    return vlHostCall::send(hostClass, "reportScore", "(Ljava/lang/String;I)V", {board, int32_t{score}});
}

bool vlGaming::showLeaderBord(const std::string& board) {
    return vlHostCall::send(hostClass, "showLeaderBord", "(Ljava/lang/String;)V", {board});
}

void vlGaming::showAchivments() {}
