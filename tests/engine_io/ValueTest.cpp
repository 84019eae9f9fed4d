// Values: text conversions, dictionaries in file order, and the "{x, y}" forms.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <string>
#include <vector>

#include "eng/Random.h"
#include "eng/Ref.h"
#include "eng/Value.h"

using eng::Value;
using eng::ValueArray;
using eng::ValueDict;

// Checks how text-backed values are read as numbers, booleans and containers, how ordered
// dictionaries behave when small and when large, and how brace strings and floats are parsed and
// written. The conversion tests run tables of input and expected result through a loop that prints
// the text of a failing row. The dictionary tests build on their own earlier steps, so the order
// of their sets, copies and erasures matters. The locale tests change process-wide state: they
// compute under the foreign locale, put the old one back, and only then compare.
TEST(Value, TextConvertsToNumbersAndBooleans) {
    // clang-format off
    struct Case {
        const char* text;
        // Reads the leading decimal integer and stops at the first character that does not fit, so
        // "1.5e2" gives 1 here but 150 as a float. Values beyond the range of int are clamped to
        // its ends.
        int asInt;
        float asFloat;
        // Not derived from the number: "abc" and "-0.5" read as 0 yet are true. In this table only
        // "", "0" and "false" are false.
        bool asBool;
    } cases[] = {
        {"12", 12, 12.0f, true},
        {"-7", -7, -7.0f, true},
        {"  42", 42, 42.0f, true},
        {"3.9", 3, 3.9f, true},
        {"-0.5", 0, -0.5f, true},
        {"12abc", 12, 12.0f, true},
        {"1.5e2", 1, 150.0f, true},
        {".25", 0, 0.25f, true},
        {"abc", 0, 0.0f, true},
        {"", 0, 0.0f, false},
        {"0", 0, 0.0f, false},
        {"false", 0, 0.0f, false},
        {"true", 0, 0.0f, true},
        {"0x1A", 0, 26.0f, true},  // integers are decimal; strtof reads hexadecimal
        {"99999999999", INT_MAX, 99999999999.0f, true},
        {"-99999999999", INT_MIN, -99999999999.0f, true},
    };
    // clang-format on
    for (const auto& c : cases) {
        Value v(c.text);
        EXPECT_TRUE(v.isString());
        EXPECT_EQ(v.asInt(), c.asInt) << '"' << c.text << '"';
        EXPECT_FLOAT_EQ(v.asFloat(), c.asFloat) << '"' << c.text << '"';
        EXPECT_EQ(v.asBool(), c.asBool) << '"' << c.text << '"';
    }
}

TEST(Value, ContainersAnswerDefaultsToTextReaders) {
    Value array(ValueArray{Value("a"), Value("b")});
    // The braces inside the parentheses make this an object; ValueDict() there would declare a
    // function instead.
    Value dict(ValueDict{});
    Value text("5");
    EXPECT_TRUE(array.isArray());
    EXPECT_TRUE(dict.isDict());
    EXPECT_EQ(array.asString(), "");
    EXPECT_EQ(array.asInt(), 0);
    EXPECT_TRUE(array.asBool());
    // A container is true even when empty, unlike empty text.
    EXPECT_TRUE(dict.asBool());
    EXPECT_EQ(array.asArray().size(), 2u);
    EXPECT_TRUE(text.asArray().empty() && std::as_const(text).asDict().empty());
    // Const access matters here: it answers with an empty dictionary and leaves the array as it
    // is.
    EXPECT_TRUE(std::as_const(array).asDict().empty());
    // Mutable access turns a value of another type into the container asked for.
    Value grow("x");
    grow.asArray().push_back(Value("1"));
    EXPECT_TRUE(grow.isArray());
    EXPECT_EQ(grow.asArray()[0].asString(), "1");
}

TEST(ValueDict, KeepsFileOrderAndReplacesInPlace) {
    ValueDict d;
    d.set("zeta", "1");
    d.set("alpha", "2");
    d.set("mid", "3");
    // Setting a key that exists replaces its value where it stands, so the size stays 3 and alpha
    // stays between zeta and mid.
    d.set("alpha", "20");
    ASSERT_EQ(d.size(), 3u);
    std::vector<std::string> keys;
    for (const auto& [k, v] : d) keys.push_back(k + "=" + v.asString());
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta=1", "alpha=20", "mid=3"}));
    d.erase("zeta");
    // Erasing an absent key does nothing: the size falls from 3 to 2 through zeta alone.
    d.erase("never there");
    EXPECT_EQ(d.size(), 2u);
    EXPECT_FALSE(d.has("zeta"));
    EXPECT_EQ(d.entries().front().first, "alpha");
}

TEST(ValueDict, LargeDictionariesKeepOrderLookupsAndErasure) {
    // Large enough to be indexed by key: every operation must agree with the file order.
    constexpr int kKeys = 1000;
    ValueDict d;
    for (int i = 0; i < kKeys; ++i) d.set("k" + std::to_string(i), std::to_string(i));
    // Sets 143 of the keys again (0, 7, ... 994), which must neither add entries nor move them.
    for (int i = 0; i < kKeys; i += 7) d.set("k" + std::to_string(i), "again " + std::to_string(i));
    ASSERT_EQ(d.size(), size_t(kKeys));
    for (int i = 0; i < kKeys; ++i) {
        const std::string want = i % 7 == 0 ? "again " + std::to_string(i) : std::to_string(i);
        ASSERT_EQ(d.stringFor("k" + std::to_string(i)), want) << i;
        ASSERT_EQ(d.entries()[size_t(i)].first, "k" + std::to_string(i)) << "replaced in place";
    }
    EXPECT_FALSE(d.has("k" + std::to_string(kKeys)));

    // Taken before the erasures, so the checks on it further down would show any storage shared
    // with the original.
    ValueDict copy = d;
    for (int i = 0; i < kKeys; i += 2) d.erase("k" + std::to_string(i));
    ASSERT_EQ(d.size(), size_t(kKeys / 2));
    for (int i = 0; i < kKeys; ++i) {
        ASSERT_EQ(d.has("k" + std::to_string(i)), i % 2 == 1) << i;
        if (i % 2 == 1) {
            // The survivors close up in order: k5 follows k1 and k3, so it stands at 5 / 2 = 2.
            ASSERT_EQ(d.entries()[size_t(i / 2)].first, "k" + std::to_string(i));
        }
    }
    d.set("k0", "back");
    EXPECT_EQ(d.entries().back().first, "k0") << "a key set again after erasure goes last";
    EXPECT_EQ(d.stringFor("k0"), "back");
    EXPECT_EQ(copy.size(), size_t(kKeys)) << "a copy keeps its own entries and index";
    EXPECT_EQ(copy.stringFor("k2"), "2");

    // Shrinking back to a small dictionary and growing again keeps answering correctly.
    ValueDict small = d;
    // Erasing by the entry's own name: the key must not be read after its entry has gone.
    for (size_t n = small.size(); n > 3; --n) small.erase(small.entries().front().first);
    // The copy started with 501 entries, the 500 odd keys and k0, so 498 erasures from the front
    // leave k997, k999 and k0.
    ASSERT_EQ(small.size(), 3u);
    std::vector<std::string> left;
    for (const auto& [k, v] : small) left.push_back(k);
    for (const std::string& k : left) EXPECT_TRUE(small.has(k)) << k;
    for (int i = 0; i < 40; ++i) small.set("n" + std::to_string(i), "x");
    EXPECT_EQ(small.size(), 43u);
    EXPECT_TRUE(small.has("n39") && small.has(left.front()));
}

TEST(ValueDict, TypedReadersAnswerDefaultsForAbsentOrWrongTypes) {
    ValueDict inner;
    inner.set("k", "v");
    ValueDict d;
    d.set("n", "17");
    d.set("f", "0.75");
    d.set("on", "true");
    d.set("off", "0");
    d.set("list", ValueArray{Value("x")});
    d.set("child", inner);

    EXPECT_EQ(d.intFor("n"), 17);
    EXPECT_FLOAT_EQ(d.floatFor("f"), 0.75f);
    EXPECT_TRUE(d.boolFor("on"));
    EXPECT_FALSE(d.boolFor("off"));
    EXPECT_EQ(d.stringFor("n"), "17");
    // ASSERT rather than EXPECT, because the next line dereferences the pointer and the test must
    // stop if it is null.
    ASSERT_NE(d.arrayFor("list"), nullptr);
    EXPECT_EQ(d.arrayFor("list")->at(0).asString(), "x");
    ASSERT_NE(d.dictFor("child"), nullptr);
    EXPECT_EQ(d.dictFor("child")->stringFor("k"), "v");

    EXPECT_EQ(d.intFor("absent"), 0);
    EXPECT_EQ(d.floatFor("absent"), 0.0f);
    EXPECT_FALSE(d.boolFor("absent"));
    EXPECT_EQ(d.stringFor("absent"), "");
    // A value of the wrong type answers like an absent key: the scalar readers give zero, false or
    // empty text, the container readers a null pointer.
    EXPECT_EQ(d.stringFor("list"), "");
    EXPECT_EQ(d.arrayFor("n"), nullptr);
    EXPECT_EQ(d.dictFor("list"), nullptr);
    EXPECT_EQ(d.arrayFor("absent"), nullptr);
}

TEST(Dictionary, CreateHoldsTheValuesAndIsReleasedByThePool) {
    ValueDict values;
    values.set("a", "1");
    eng::Dictionary* dict = eng::Dictionary::create(values);
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(dict->values().stringFor("a"), "1");
    EXPECT_TRUE(eng::AutoreleasePool::instance().contains(dict));
    // Takes its own reference before the drain. The pool then gives up its hold, which leaves this
    // one as the only reference, hence the count of 1.
    eng::RefPtr<eng::Dictionary> kept(dict);
    eng::AutoreleasePool::instance().drain();
    EXPECT_EQ(kept->referenceCount(), 1u);
    EXPECT_EQ(kept->values().intFor("a"), 1);
}

TEST(BraceForms, PointsAndSizesParseOrGiveZeros) {
    // clang-format off
    struct Case {
        // Spaces are allowed around braces, numbers and comma, but nothing else may follow the
        // closing brace. One bad part spoils the whole: "{1, b}" gives 0, 0 and not 1, 0.
        const char* text;
        float x, y;
    } cases[] = {
        {"{10, 20}", 10, 20},
        {"{10,20}", 10, 20},
        {"  { -1.5 ,  2e1 }  ", -1.5f, 20},
        {"{0.25, -0.75}", 0.25f, -0.75f},
        {"{1}", 0, 0},
        {"1, 2", 0, 0},
        {"", 0, 0},
        {"{a, b}", 0, 0},
        {"{1, b}", 0, 0},
        {"{1, 2", 0, 0},
        {"{1, 2, 3}", 0, 0},
        {"{1 2}", 0, 0},
        {"{1, 2} tail", 0, 0},
        {"{, 2}", 0, 0},
        {"{nan, 2}", 0, 0},
        {"{inf, 2}", 0, 0},
        {"{{1, 2}, {3, 4}}", 0, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Both parsers share the table, with x standing for the width and y for the height.
        EXPECT_EQ(eng::pointFromString(c.text), eng::Vec2(c.x, c.y)) << '"' << c.text << '"';
        EXPECT_EQ(eng::sizeFromString(c.text), eng::Size(c.x, c.y)) << '"' << c.text << '"';
    }
}

TEST(BraceForms, RectanglesParseOrGiveZeros) {
    // clang-format off
    struct Case {
        const char* text;
        // An empty {} stands for the rectangle expected from malformed text. Both inner pairs and
        // the comma between them are required, so "{{1, 2}, {3}}" does not keep its 1 and 2.
        eng::Rect expected;
    } cases[] = {
        {"{{1, 2}, {3, 4}}", {1, 2, 3, 4}},
        {"{{0,0},{128,64}}", {0, 0, 128, 64}},
        {" { { -1.5 , 2 } , { 3.25 , 4 } } ", {-1.5f, 2, 3.25f, 4}},
        {"{1, 2, 3, 4}", {}},
        {"{{1, 2}, {3}}", {}},
        {"{{1, 2}, {3, 4}", {}},
        {"{{1, 2} {3, 4}}", {}},
        {"{1, 2}", {}},
        {"", {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(eng::rectFromString(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(BraceForms, DecimalPointDoesNotDependOnTheProcessLocale) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the web build's C library writes a point in every locale";
#endif
    // scripts/install-deps generates this locale, which writes decimals with a comma.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr)
        << "the de_DE.UTF-8 locale is missing: run scripts/install-deps";
    const eng::Vec2 p = eng::pointFromString("{0.5, 1.25}");
    // A reader that followed the locale would stop at the point and give 2.
    const float f = Value("2.5").asFloat();
    char written[16];
    std::snprintf(written, sizeof written, "%.1f", 0.5);  // proves the locale is in force
    // Restored before the first comparison, so a failed check cannot leave the comma locale to
    // later tests.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_STREQ(written, "0,5");
    EXPECT_EQ(p, eng::Vec2(0.5f, 1.25f));
    EXPECT_EQ(f, 2.5f);
}

TEST(Numbers, FloatsAreWrittenAsTheShortestTextThatReadsBackExactly) {
    // clang-format off
    struct Case { float value; const char* text; } cases[] = {
        {0.0f, "0"}, {-0.0f, "-0"}, {0.5f, "0.5"}, {0.1f, "0.1"}, {-2.25f, "-2.25"},
        {1.0f / 3.0f, "0.33333334"}, {16777216.0f, "16777216"}, {123456.5f, "123456.5"},
        {1e20f, "1e+20"}, {1e-7f, "1e-07"}, {FLT_MIN, "1.1754944e-38"},
        {-FLT_MAX, "-3.4028235e+38"}, {FLT_TRUE_MIN, "1e-45"},
        {INFINITY, "inf"}, {-INFINITY, "-inf"}, {NAN, "nan"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const std::string text = eng::formatFloat(c.value);
        EXPECT_EQ(text, c.text);
        const float back = eng::parseFloat(text.c_str(), nullptr);
        // NaN has many bit patterns and does not equal itself, so only its being NaN is compared,
        // not its bits.
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(back)) << text;
        } else {
            EXPECT_EQ(std::memcmp(&back, &c.value, sizeof back), 0) << text;  // -0 stays -0
        }
    }
    // Any bit pattern that is a finite float comes back bit for bit.
    for (int i = 0; i < 20000; ++i) {
        // The low 16 bits of the second draw land in the upper half, where the sign and exponent
        // are, which spreads the values over many magnitudes.
        const uint32_t bits = uint32_t(eng::Random::next()) ^ (uint32_t(eng::Random::next()) << 16);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        // Infinities and NaNs are left to the table above.
        if (!std::isfinite(value)) continue;
        const std::string text = eng::formatFloat(value);
        const float back = eng::parseFloat(text.c_str(), nullptr);
        ASSERT_EQ(std::memcmp(&back, &value, sizeof back), 0) << text;
    }
}

TEST(Numbers, FloatsAreWrittenWithAPointWhateverTheLocale) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the web build's C library writes a point in every locale";
#endif
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "the de_DE.UTF-8 locale is missing: run scripts/install-deps";
    // The C++ global locale is set as well as the C one, so formatting through streams would be
    // caught as well as formatting through printf.
    const std::locale previous = std::locale::global(std::locale("de_DE.UTF-8"));
    // 1234567 is below 2^24, so a float holds it exactly, and it is long enough for a grouping
    // locale to split it.
    const std::string half = eng::formatFloat(0.5f), big = eng::formatFloat(1234567.0f);
    char written[16];
    std::snprintf(written, sizeof written, "%.1f", 0.5);  // proves the locale is in force
    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");
    EXPECT_STREQ(written, "0,5");
    EXPECT_EQ(half, "0.5");
    EXPECT_EQ(big, "1234567");  // no thousands separator either
}
