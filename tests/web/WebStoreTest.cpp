// The key-value store in the browser's storage: writes that belong together reach the
// storage only as a whole, a journal left by a page closed in the middle is finished at the
// next opening, and a damaged one is dropped. Runs in the WebAssembly tests (under Node, with
// node_storage.js for the storage).
#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "EngineTest.h"
#include "eng/KeyValueStore.h"
#include "web/StoreJournal.h"

using eng::JournalWrite;
using eng::KeyValueStore;

namespace {

// The storage's own items, as a page's script sees them (names and values are ASCII here).
// clang-format off
EM_JS(char*, raw_get, (const char* name), {
    var value = globalThis.localStorage.getItem(UTF8ToString(name));
    if (value === null) return 0;
    var bytes = _malloc(value.length + 1);
    stringToUTF8(value, bytes, value.length + 1);
    return bytes;
});
EM_JS(void, raw_set, (const char* name, const char* value), {
    globalThis.localStorage.setItem(UTF8ToString(name), UTF8ToString(value));
});
EM_JS(int, raw_used, (), {
    var n = 0;
    for (var i = 0; i < globalThis.localStorage.length; ++i) {
        var name = globalThis.localStorage.key(i);
        n += name.length + globalThis.localStorage.getItem(name).length;
    }
    return n;
});
EM_JS(void, raw_quota, (int characters), {
    globalThis.localStorage.quota = characters < 0 ? Infinity : characters;
});
// clang-format on

// Gives the storage room for `room` more characters than it holds, until it goes.
struct Quota {
    explicit Quota(int room) { raw_quota(raw_used() + room); }
    ~Quota() { raw_quota(-1); }
};

bool rawHas(const std::string& name) {
    char* value = raw_get(name.c_str());
    std::free(value);
    return value != nullptr;
}

std::string freshPath() {
    static int count = 0;
    return "/web-store-test/" + std::to_string(++count);
}

}  // namespace

TEST(WebStore, WritesTogetherReachTheStorageAsAWhole) {
    const std::string path = freshPath();
    KeyValueStore store(path);
    store.setInt("Scores", 500);
    store.setInt("Old", 1);
    store.writeTogether([&] {
        store.setInt("Scores", 200);
        store.setInt("GunLevel", 2);
        store.remove("Old");
        EXPECT_EQ(store.getInt("Scores", 0), 200) << "a read inside sees the write before it";
        EXPECT_FALSE(store.has("Old"));
        EXPECT_FALSE(rawHas(eng::storeItemName(path, "GunLevel"))) << "nothing is stored before the end";
        EXPECT_TRUE(rawHas(eng::storeItemName(path, "Old")));
    });
    EXPECT_TRUE(rawHas(eng::storeItemName(path, "GunLevel")));
    EXPECT_FALSE(rawHas(eng::storeItemName(path, "Old")));
    EXPECT_FALSE(rawHas(eng::storeJournalName(path))) << "the journal goes once the writes are made";
    KeyValueStore again(path);
    EXPECT_EQ(again.getInt("Scores", 0), 200);
    EXPECT_EQ(again.getInt("GunLevel", 0), 2);
}

TEST(WebStore, AWriteIsInTheStorageWhenItReturnsWithEveryByte) {
    const std::string path = freshPath();
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += char(b);
    KeyValueStore store(path);
    store.setString("Bytes", bytes);
    EXPECT_TRUE(rawHas(eng::storeItemName(path, "Bytes"))) << "stored before the call returned";
    store.remove("Bytes");
    EXPECT_FALSE(rawHas(eng::storeItemName(path, "Bytes")));
    store.setString("Bytes", bytes);
    KeyValueStore again(path);
    EXPECT_EQ(again.getString("Bytes", ""), bytes);
}

TEST(WebStore, AJournalLeftBehindIsFinishedAndADamagedOneDropped) {
    const std::string path = freshPath();
    {
        KeyValueStore store(path);
        store.setInt("Scores", 500);
        store.setInt("HouseLevel", 0);
        store.setInt("Old", 1);
    }
    // The page closed after the journal was written, before its writes were made.
    raw_set(eng::storeJournalName(path).c_str(),
            eng::encodeJournal({JournalWrite{"Scores", "200"}, JournalWrite{"HouseLevel", "1"},
                                JournalWrite{"Old", std::nullopt}})
                .c_str());
    {
        sltest::LogLines log;
        KeyValueStore store(path);
        EXPECT_EQ(store.getInt("Scores", 0), 200);
        EXPECT_EQ(store.getInt("HouseLevel", 0), 1);
        EXPECT_FALSE(store.has("Old"));
        EXPECT_FALSE(rawHas(eng::storeJournalName(path)));
        EXPECT_TRUE(log.contains("3 writes left half made by a closed page are finished"));
    }
    for (const char* damaged : {"s5:Sco", "x1:a1:b", "s2:ab", "s99999999999999999999:a"}) {
        raw_set(eng::storeJournalName(path).c_str(), damaged);
        sltest::LogLines log;
        KeyValueStore store(path);
        EXPECT_EQ(store.getInt("Scores", 0), 200) << damaged;
        EXPECT_FALSE(rawHas(eng::storeJournalName(path))) << damaged;
        EXPECT_TRUE(log.contains("a damaged journal is dropped")) << damaged;
    }
}

TEST(WebStore, AFullStorageStillMakesWritesThatBelongTogetherWhenTheyFit) {
    const std::string a(100, 'a'), b(100, 'b'), x(300, 'x'), y(300, 'y');
    // Room for the journal and the first write, not the second, until the journal goes.
    const std::string path = freshPath();
    KeyValueStore store(path);
    store.setString("A", a);
    store.setString("B", b);
    const int journal = int(eng::storeJournalName(path).size() +
                            eng::encodeJournal({JournalWrite{"A", x}, JournalWrite{"B", y}}).size());
    {
        Quota quota(journal + 250);
        sltest::LogLines log;
        store.writeTogether([&] {
            store.setString("A", x);
            store.setString("B", y);
        });
        EXPECT_FALSE(log.contains("partly made"));
    }
    KeyValueStore again(path);
    EXPECT_EQ(again.getString("A", ""), x);
    EXPECT_EQ(again.getString("B", ""), y);

    // No room even without the journal: said in the log.
    const std::string other = freshPath();
    KeyValueStore full(other);
    full.setString("A", a);
    full.setString("B", b);
    Quota quota(300);
    sltest::LogLines log;
    full.writeTogether([&] {
        full.setString("A", x);
        full.setString("B", y);
    });
    EXPECT_TRUE(log.contains("no room for the journal"));
    EXPECT_TRUE(log.contains("the storage is full; writes that belong together were partly made"));
}

TEST(WebStore, JournalsReadBackWhatTheyHold) {
    const std::vector<JournalWrite> writes = {
        JournalWrite{"", ""}, JournalWrite{"k:1", std::string("a\0b", 3)}, JournalWrite{"gone", std::nullopt},
        JournalWrite{"long", std::string(1000, 'x')}};
    std::vector<JournalWrite> read;
    ASSERT_TRUE(eng::decodeJournal(eng::encodeJournal(writes), read));
    ASSERT_EQ(read.size(), writes.size());
    for (size_t i = 0; i < writes.size(); ++i) {
        EXPECT_EQ(read[i].key, writes[i].key);
        EXPECT_EQ(read[i].value, writes[i].value);
    }
    EXPECT_TRUE(eng::decodeJournal("", read));
    EXPECT_TRUE(read.empty());
    EXPECT_NE(eng::storeItemName("/a", "b"), eng::storeItemName("/ab", "")) << "stores never share an item";
}
