// vlPrices.cpp — the price tables and the short number texts.
#include "screens/vlPrices.h"

#include <array>

#include "eng/Log.h"
#include "services/vlUtils.h"

namespace {

constexpr std::array<int, kMaxGunLevel> kGunPrices{400, 1200, 5000, 20000};
constexpr std::array<int, kMaxHouseLevel> kHousePrices{200, 500, 1300, 4000, 8000, 16000};
constexpr std::array<int, kMaxSupportLevel> kSupportPrices{100, 400, 800, 1500, 3000, 5000, 10000, 15000};

// The price of `level` in a table whose first row is level 1.
template <size_t N>
int priceOf(const std::array<int, N>& prices, int level) {
    if (level < 1 || level > static_cast<int>(N)) {
        eng::log("wrong gun lvl");
        return 10;
    }
    return prices[static_cast<size_t>(level - 1)];
}

// Decimal up to `longest`, whole thousands followed by "k" above it. Integer division: the
// thousands are cut, never rounded up to the next one.
std::string shortNumber(int value, int longest) {
    return value <= longest ? toString(value) : toString(value / 1000) + "k";
}

}  // namespace

int getGunCost(int level) { return priceOf(kGunPrices, level); }

int getHouseCost(int level) { return priceOf(kHousePrices, level); }

int getSupportCost(int level) { return priceOf(kSupportPrices, level); }

std::string getStrCost(int price) { return shortNumber(price, 1999); }

std::string getStrScore(int scores) { return shortNumber(scores, 9999); }
