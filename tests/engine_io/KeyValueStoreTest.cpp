// The key-value store on every platform: defaults and types, the texts it reads numbers
// from, keys and values that look like SQL or hold any byte, removal, the default save folder.
// (SqliteKeyValueFileTest.cpp holds what only the desktop's SQLite file does.)
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <string>

#include "IoTestSupport.h"
#include "eng/EngineConfig.h"
#include "eng/KeyValueStore.h"

using eng::KeyValueStore;

TEST(KeyValueStore, FreshStoreAnswersDefaults) {
    iotest::TempDir dir;
    KeyValueStore store(dir.file("s.sqlite"));
    ASSERT_TRUE(store.isOpen());
    // The same key is asked with both defaults, since a fixed answer would satisfy only one of
    // them.
    EXPECT_TRUE(store.getBool("isSound", true));
    EXPECT_FALSE(store.getBool("isSound", false));
    EXPECT_EQ(store.getInt("Record", 7), 7);
    EXPECT_EQ(store.getFloat("volume", 0.25f), 0.25f);
    EXPECT_EQ(store.getString("name", "none"), "none");
    // Reading `Record` with a default above must not have stored it.
    EXPECT_FALSE(store.has("Record"));
}

// The inner block closes the first store before a second one opens the same path, so the values
// read below must come from the file and not from the first object's memory.
TEST(KeyValueStore, TypedValuesRoundTripAndSurviveReopening) {
    iotest::TempDir dir;
    std::string path = dir.file("s.sqlite");
    {
        KeyValueStore store(path);
        store.setBool("on", true);
        store.setBool("off", false);
        store.setInt("max", INT_MAX);
        store.setInt("min", INT_MIN);
        store.setInt("zero", 0);
        // 0.1 has no exact binary form, so a stored text with too few digits would read back as a
        // neighbouring float. FLT_MIN and -FLT_MAX test the same at the ends of the normal range.
        store.setFloat("tenth", 0.1f);
        store.setFloat("tiny", FLT_MIN);
        store.setFloat("big", -FLT_MAX);
        store.setString("text", "Привет, \"мир\"\n");
        store.setString("empty", "");
        store.setInt("overwritten", 1);
        store.setInt("overwritten", 2);
    }
    KeyValueStore store(path);
    // The defaults in these reads differ from the stored values, so a lost key can't pass
    // unnoticed.
    EXPECT_TRUE(store.getBool("on", false));
    EXPECT_FALSE(store.getBool("off", true));
    EXPECT_EQ(store.getInt("max", 0), INT_MAX);
    EXPECT_EQ(store.getInt("min", 0), INT_MIN);
    // A stored 0 counts as a value; treating it as missing would give 5.
    EXPECT_EQ(store.getInt("zero", 5), 0);
    EXPECT_EQ(store.getFloat("tenth", 0), 0.1f);  // exact: the text round-trips
    EXPECT_EQ(store.getFloat("tiny", 0), FLT_MIN);
    EXPECT_EQ(store.getFloat("big", 0), -FLT_MAX);
    EXPECT_EQ(store.getString("text", ""), "Привет, \"мир\"\n");
    // An empty text is present too, and so wins over the default on the next line.
    EXPECT_TRUE(store.has("empty"));
    EXPECT_EQ(store.getString("empty", "default"), "");
    EXPECT_EQ(store.getInt("overwritten", 0), 2);
}

// A getter takes the text only if all of it fits the type, apart from spaces around a number: ` 12
// ` reads as 12, `12abc` falls back to the default. `2.5` as an int gives -1 and isn't cut to 2.
TEST(KeyValueStore, GettersParseStoredTextOrFallBack) {
    iotest::TempDir dir;
    KeyValueStore store(dir.file("s.sqlite"));
    // clang-format off
    struct Case {
        // A std::string and not a C string, because the last rows need their zero bytes, which are
        // kept by giving the length.
        std::string text;
        // A value out of range must fall back and not wrap: 4294967296 is 2 to the power 32, so
        // cutting it to 32 bits would give 0 instead of -1.
        int asInt;     // default -1
        float asFloat; // default -1
        // Only 1, 0, true and false are read as booleans; 12 and -3 are numbers but still leave
        // the default.
        int asBool;    // -1 = the default (here: the value passed, checked both ways)
    } cases[] = {
        {"12", 12, 12.0f, -1},
        {" 12 ", 12, 12.0f, -1},
        {"-3", -3, -3.0f, -1},
        {"2.5", -1, 2.5f, -1},
        {"1", 1, 1.0f, 1},
        {"0", 0, 0.0f, 0},
        {"true", -1, -1, 1},
        {"false", -1, -1, 0},
        {"abc", -1, -1, -1},
        {"12abc", -1, -1, -1},
        {"", -1, -1, -1},
        {"99999999999", -1, 99999999999.0f, -1},
        // int's edges, and texts past them (past a 32-bit long too, and past long long)
        {"2147483647", INT_MAX, 2147483647.0f, -1},
        {"-2147483648", INT_MIN, -2147483648.0f, -1},
        {"2147483648", -1, 2147483648.0f, -1},
        {"-2147483649", -1, -2147483649.0f, -1},
        {"4294967296", -1, 4294967296.0f, -1},
        {"99999999999999999999", -1, 1e20f, -1},
        {"-99999999999999999999", -1, -1e20f, -1},
        // A number followed by a zero byte and more is not a number (a damaged store).
        {std::string("-3\0\0", 4), -1, -1, -1},
        {std::string("2.5\0x", 5), -1, -1, -1},
        {std::string("1\0", 2), -1, -1, -1},
    };
    // clang-format on
    for (const auto& c : cases) {
        // One key serves all rows, so each write must also replace the text of the row before.
        store.setString("k", c.text);
        EXPECT_EQ(store.getInt("k", -1), c.asInt) << '"' << c.text << '"';
        EXPECT_EQ(store.getFloat("k", -1), c.asFloat) << '"' << c.text << '"';
        if (c.asBool < 0) {
            EXPECT_TRUE(store.getBool("k", true)) << '"' << c.text << '"';
            EXPECT_FALSE(store.getBool("k", false)) << '"' << c.text << '"';
        } else {
            // The default passed is the opposite of the expected answer: for `false`, asBool is 0,
            // so the default is true and only real parsing can give false.
            EXPECT_EQ(store.getBool("k", c.asBool == 0), c.asBool == 1) << '"' << c.text << '"';
        }
    }
}

// Each key is also part of its value, together with a running number, so a mix-up between two keys
// shows: `it's` stores `it's value '0'`. Quotes, placeholders and whole statements have to come
// back unchanged after reopening.
TEST(KeyValueStore, KeysAndValuesAreDataNeverSql) {
    iotest::TempDir dir;
    std::string path = dir.file("s.sqlite");
    // clang-format off
    const char* keys[] = {
        "it's",
        "\"double\"",
        "x'); DROP TABLE settings; --",
        "'; DELETE FROM settings; SELECT '",
        "?1",
        "%s%n",
        "",
        "ключ",
    };
    // clang-format on
    {
        KeyValueStore store(path);
        // Written before the odd keys, so it would be lost if one of them were run as a statement
        // against the table.
        store.setInt("canary", 99);
        int i = 0;
        for (const char* k : keys)
            store.setString(k, std::string(k) + " value '" + std::to_string(i++) + "'");
        store.setString("victim", "'); DROP TABLE settings; --");
    }
    KeyValueStore store(path);
    ASSERT_TRUE(store.isOpen());
    EXPECT_EQ(store.getInt("canary", 0), 99);
    // Counts from 0 again over the same array, rebuilding the numbers used when writing.
    int i = 0;
    for (const char* k : keys) {
        EXPECT_EQ(store.getString(k, "absent"), std::string(k) + " value '" + std::to_string(i++) + "'") << k;
    }
    EXPECT_EQ(store.getString("victim", ""), "'); DROP TABLE settings; --");
    // The key `it's` must not have been cut at its quote.
    EXPECT_FALSE(store.has("it"));
    // A key with an embedded NUL is its own key, not its prefix.
    std::string withNul("a\0b", 3);
    store.setString(withNul, "nul");
    EXPECT_EQ(store.getString(withNul, ""), "nul");
    EXPECT_FALSE(store.has("a"));
}

TEST(KeyValueStore, RemoveForgetsTheKeyOnly) {
    iotest::TempDir dir;
    KeyValueStore store(dir.file("s.sqlite"));
    store.setInt("a", 1);
    store.setInt("b", 2);
    store.remove("a");
    // Removing an unknown key is allowed and must not disturb the others.
    store.remove("never set");
    EXPECT_FALSE(store.has("a"));
    EXPECT_EQ(store.getInt("a", -1), -1);
    EXPECT_EQ(store.getInt("b", -1), 2);
}

// The numbers run 500, then 500 - 300 = 200 inside the group, and 200 again after reopening.
TEST(KeyValueStore, WritesTogetherAreReadInsideNestAndAreKept) {
    iotest::TempDir dir;
    const std::string path = dir.file("s.sqlite");
    {
        KeyValueStore store(path);
        store.setInt("Scores", 500);
        store.writeTogether([&] {
            store.setInt("Scores", store.getInt("Scores", 0) - 300);
            EXPECT_EQ(store.getInt("Scores", 0), 200) << "a read inside sees the write before it";
            // A group inside a group must work as part of the outer one, since SQLite refuses a
            // plain BEGIN within an open transaction.
            store.writeTogether([&] { store.setInt("GunLevel", 1); });
            store.remove("old");
        });
        EXPECT_EQ(store.getInt("GunLevel", 0), 1);
    }
    // The first store is closed by now, so both the outer and the nested write must have reached
    // the file.
    KeyValueStore again(path);
    EXPECT_EQ(again.getInt("Scores", 0), 200);
    EXPECT_EQ(again.getInt("GunLevel", 0), 1);
}

// The configuration and the environment are set before each setSaveDirectory call, so that the
// folder is worked out from the new values. `env` puts the old variables back at the end of the
// test.
TEST(KeyValueStore, DefaultSaveFolderFollowsXdgThenHomeUnderTheConfiguredName) {
    iotest::TempDir dir;
    iotest::EnvGuard env;
    eng::EngineConfig config;
    config.saveFolderName = "some-game";
    eng::setEngineConfig(config);
    env.set("XDG_DATA_HOME", dir.file("xdg").c_str());
    KeyValueStore::setSaveDirectory("");
    EXPECT_EQ(KeyValueStore::getSaveDirectory(), dir.file("xdg") + "/some-game");
    // The folder must exist as well as be named, since a database file can't be created in a
    // missing one.
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("xdg/some-game")));

    // The XDG rules accept absolute paths only, so this value is passed over and HOME decides,
    // just as when the variable is unset below.
    env.set("XDG_DATA_HOME", "relative/ignored");
    env.set("HOME", dir.file("home").c_str());
    KeyValueStore::setSaveDirectory("");
    EXPECT_EQ(KeyValueStore::getSaveDirectory(), dir.file("home") + "/.local/share/some-game");

    // A null value makes EnvGuard remove the variable instead of emptying it.
    env.set("XDG_DATA_HOME", nullptr);
    KeyValueStore::setSaveDirectory("");
    EXPECT_EQ(KeyValueStore::getSaveDirectory(), dir.file("home") + "/.local/share/some-game");
    // The configuration is process-wide, so the default one is put back for the tests that follow.
    eng::setEngineConfig(eng::EngineConfig{});
    // Leave the shared store in a folder that outlives nothing of this test.
    KeyValueStore::setSaveDirectory(dir.file("last"));
    KeyValueStore::shared().setInt("x", 1);
    // The shared store opens its own file name inside the chosen folder, so setting the directory
    // is enough to redirect it.
    EXPECT_EQ(KeyValueStore::shared().getPath(), dir.file("last") + "/settings.sqlite");
}
