// LocalizationTest.cpp — the language list and the text tables: every shipped language has a
// table with every key the screens ask for, and the font has a glyph for every character of
// every text.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <gtest/gtest.h>
#include <stb_truetype.h>

#include <map>

#include "ContentKit.h"

namespace {

using namespace contentkit;

const fs::path kContent = SL_CONTENT_DIR;
const fs::path kSource = SL_SOURCE_DIR;

using Table = std::vector<std::pair<std::string, std::string>>;

struct Texts {
    std::vector<std::string> codes;       // from applicationSettings.plist, in order
    std::map<std::string, Table> tables;  // code → flattened table
};

Texts loadTexts() {
    Texts t;
    const eng::ValueDict settings =
        eng::PropertyList::readDictionary((kContent / "data/applicationSettings.plist").string());
    if (const eng::ValueArray* list = settings.arrayFor("localization"))
        for (const auto& v : *list) t.codes.push_back(v.asString());
    const eng::ValueDict all =
        eng::PropertyList::readDictionary((kContent / "data/localization.plist").string());
    for (const auto& [code, value] : all) {
        Table table;
        std::set<std::string> seen;
        flatten(value.asDict(), table, seen);
        t.tables[code] = table;
    }
    return t;
}

const std::string* find(const Table& table, const std::string& key) {
    for (const auto& [k, v] : table)
        if (k == key) return &v;
    return nullptr;
}

// Keys the game's code asks for by name, and the keys the UI descriptions give their labels.
std::set<std::string> keysInUse() {
    // (pageLink is the game's page, which the build sets, not a text of the tables.)
    std::set<std::string> keys = {"newRecord", "current", "PostGame", "PostRecord", "PostResult", "hashTag",
                                  "fbCaption", "totalScores", "max",
                                  // the notices the hosts post
                                  "pageNotOpened", "progressNotKept"};
    static const std::regex getStr(R"xx(getStr\(\s*"([^"]+)"\s*\))xx");
    for (const auto& src : filesUnder(kSource / "Classes", {".cpp", ".h"})) {
        const std::string text = readText(src);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), getStr); it != std::sregex_iterator();
             ++it)
            keys.insert((*it)[1].str());
    }
    std::function<void(const eng::Value&)> walk = [&](const eng::Value& v) {
        if (v.isArray()) {
            for (const auto& item : v.asArray()) walk(item);
        } else if (v.isDict()) {
            for (const auto& [key, item] : v.asDict()) {
                if (key == "textLocalKey" && item.isString() && !item.asString().empty())
                    keys.insert(item.asString());
                walk(item);
            }
        }
    };
    for (const auto& desc : filesUnder(kContent / "data/menus", {".plist"}))
        if (auto v = eng::PropertyList::readFile(desc.string())) walk(*v);
    return keys;
}

// UTF-8 to code points; false on a malformed sequence.
bool decodeUtf8(const std::string& s, std::vector<char32_t>& out) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int extra = c < 0x80           ? 0
                          : (c >> 5) == 0x6  ? 1
                          : (c >> 4) == 0xE  ? 2
                          : (c >> 3) == 0x1E ? 3
                                             : -1;
        if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) return false;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return true;
}

TEST(Localization, ShipsEnglishAndRussianAndATableForEveryListedLanguage) {
    const Texts t = loadTexts();
    ASSERT_FALSE(t.codes.empty()) << "applicationSettings.plist has no \"localization\" array";
    const std::set<std::string> codes(t.codes.begin(), t.codes.end());
    EXPECT_EQ(codes.size(), t.codes.size()) << "a language is listed twice";
    EXPECT_TRUE(codes.count("en"));
    EXPECT_TRUE(codes.count("ru"));
    // Only codes of the device-language table can ever be chosen.
    const std::set<std::string> device = {"en", "zh", "fr", "it", "de", "es", "ru",
                                          "ko", "ja", "hu", "pt", "ar", "nb", "pl"};
    for (const auto& code : t.codes) {
        EXPECT_TRUE(device.count(code)) << code;
        // A listed language without a table would show every key instead of its text.
        EXPECT_TRUE(t.tables.count(code)) << code << " is listed but has no table";
    }
}

TEST(Localization, EveryLanguageHasEveryKeyInUseAndTheSameKeysAsEnglish) {
    const Texts t = loadTexts();
    ASSERT_TRUE(t.tables.count("en"));
    const Table& en = t.tables.at("en");
    for (const auto& key : keysInUse()) EXPECT_NE(find(en, key), nullptr) << "en lacks " << key;
    for (const auto& code : t.codes) {
        if (!t.tables.count(code)) continue;
        const Table& table = t.tables.at(code);
        for (const auto& [key, text] : en) {
            const std::string* v = find(table, key);
            EXPECT_NE(v, nullptr) << code << " lacks " << key;
            if (v) {
                EXPECT_FALSE(v->empty()) << code << "." << key << " is empty";
            }
        }
        for (const auto& [key, text] : table)
            EXPECT_NE(find(en, key), nullptr) << code << " has a stray key " << key;
    }
}

TEST(Localization, PostedTextsKeepTheScorePlaceholder) {
    // The main menu replaces the first "%d" with the score; a lost placeholder posts no score
    // and a second one would be posted literally.
    const Texts t = loadTexts();
    for (const auto& code : t.codes) {
        if (!t.tables.count(code)) continue;
        for (const char* key : {"PostRecord", "PostResult"}) {
            const std::string* v = find(t.tables.at(code), key);
            ASSERT_NE(v, nullptr) << code << "." << key;
            const size_t first = v->find("%d");
            EXPECT_NE(first, std::string::npos) << code << "." << key;
            if (first != std::string::npos) {
                EXPECT_EQ(v->find("%d", first + 1), std::string::npos) << code << "." << key;
            }
        }
        // "totalScores" is followed directly by the number, so it must end in a separator.
        const std::string* total = find(t.tables.at(code), "totalScores");
        ASSERT_NE(total, nullptr);
        EXPECT_TRUE(!total->empty() && total->back() == ' ') << code << ".totalScores";
    }
}

TEST(Localization, TheFontHasAGlyphForEveryCharacterOfEveryText) {
    const std::string font = readText(kContent / "Assets/STENCIL.ttf");
    ASSERT_GT(font.size(), 1000u);
    const auto* data = reinterpret_cast<const unsigned char*>(font.data());
    stbtt_fontinfo info;
    ASSERT_TRUE(stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0)));
    const Texts t = loadTexts();
    ASSERT_FALSE(t.tables.empty());
    size_t characters = 0;
    for (const auto& [code, table] : t.tables) {
        for (const auto& [key, text] : table) {
            std::vector<char32_t> cps;
            ASSERT_TRUE(decodeUtf8(text, cps)) << code << "." << key << " is not UTF-8";
            for (char32_t cp : cps) {
                if (cp == U'\n') continue;
                ++characters;
                EXPECT_NE(stbtt_FindGlyphIndex(&info, int(cp)), 0)
                    << code << "." << key << ": no glyph for U+" << std::hex << uint32_t(cp);
            }
        }
    }
    EXPECT_GT(characters, 0u);
    // The digits, "+" and "k" of the scores and prices, which are not in the tables.
    for (char32_t cp : std::u32string(U"0123456789+-k")) EXPECT_NE(stbtt_FindGlyphIndex(&info, int(cp)), 0);
}

}  // namespace
