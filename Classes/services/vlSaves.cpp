// vlSaves.cpp — one key of the shared key-value store per setting.
#include "services/vlSaves.h"

#include <algorithm>  // clamp
#include <climits>    // INT_MIN, INT_MAX
#include <string>

#include "eng/KeyValueStore.h"

namespace {
bool readBool(const char* key, bool fallback) { return eng::KeyValueStore::shared().getBool(key, fallback); }

int readInt(const char* key, int fallback) { return eng::KeyValueStore::shared().getInt(key, fallback); }

void writeBool(const char* key, bool value) {
    auto& store = eng::KeyValueStore::shared();
    // The value is set before flush(), because a flush made first would leave the new value out.
    store.setBool(key, value);
    store.flush();
}

void writeInt(const char* key, int value) {
    auto& store = eng::KeyValueStore::shared();
    store.setInt(key, value);
    store.flush();
}
// A setting the battle asks for at every touch or shaking frame, kept once read: a store read
// is a file transaction (half of a headless battle's time went to two of them), and the value
// only changes when the store does.
struct KeptBool {
    unsigned long long storeChanges = ~0ull;
    bool value = false;
};

bool readKept(KeptBool& kept, const char* key, bool fallback) {
    const auto& store = eng::KeyValueStore::shared();
    if (kept.storeChanges != store.changeCount()) {
        kept.value = store.getBool(key, fallback);
        kept.storeChanges = store.changeCount();
    }
    return kept.value;
}

int readPercent(const char* key) { return std::clamp(readInt(key, 100), 0, 100); }

void writeString(const char* key, const std::string& value) {
    auto& store = eng::KeyValueStore::shared();
    store.setString(key, value);
    store.flush();
}
}  // namespace

int vlSaves::getMusicVolume() { return readPercent("MusicVolume"); }
void vlSaves::setMusicVolume(int percent) { writeInt("MusicVolume", std::clamp(percent, 0, 100)); }
int vlSaves::getSoundVolume() { return readPercent("SoundVolume"); }
void vlSaves::setSoundVolume(int percent) { writeInt("SoundVolume", std::clamp(percent, 0, 100)); }
float vlSaves::effectsVolume() { return getSoundOn() ? static_cast<float>(getSoundVolume()) / 100 : 0.0f; }
float vlSaves::musicVolume() {
    return getMusicOn() ? kMusicMix * static_cast<float>(getMusicVolume()) / 100 : 0.0f;
}
std::string vlSaves::getLanguage() { return eng::KeyValueStore::shared().getString("Language", ""); }
void vlSaves::setLanguage(const std::string& code) { writeString("Language", code); }
bool vlSaves::getDirectAim() {
    static KeptBool kept;
    return readKept(kept, "isDirectAim", false);
}
void vlSaves::setDirectAim(bool direct) { writeBool("isDirectAim", direct); }
bool vlSaves::getFewerFlashes() {
    static KeptBool kept;
    return readKept(kept, "isFewerFlashes", false);
}
void vlSaves::setFewerFlashes(bool fewer) { writeBool("isFewerFlashes", fewer); }

bool vlSaves::getMusicOn() { return readBool("isMusic", true); }
void vlSaves::setMusicOn(bool on) { writeBool("isMusic", on); }
bool vlSaves::getSoundOn() { return readBool("isSound", true); }
void vlSaves::setSoundOn(bool on) { writeBool("isSound", on); }
bool vlSaves::getVibrationOn() { return readBool("isVibration", true); }
void vlSaves::setVibrationOn(bool on) { writeBool("isVibration", on); }
int vlSaves::getRecord() { return readInt("Record", 0); }
void vlSaves::setRecord(int record) { writeInt("Record", record); }
int vlSaves::getScores() { return readInt("Scores", 0); }
void vlSaves::setScore(int scores) { writeInt("Scores", scores); }
void vlSaves::addScore(int n) {
    // Read and written in one transaction, so a change saved in between is not written over.
    saveTogether([n] {
        // Saturated: the total stops at the ends of its range instead of wrapping round.
        const long long sum = static_cast<long long>(getScores()) + n;
        setScore(static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX)));
    });
}
int vlSaves::getHouseLevel() { return readInt("HouseLevel", 0); }
void vlSaves::setHouseLevel(int level) { writeInt("HouseLevel", level); }
int vlSaves::getGunLevel() { return readInt("GunLevel", 0); }
void vlSaves::setGunLevel(int level) { writeInt("GunLevel", level); }
int vlSaves::getSupportLevel() { return readInt("SupportLevel", 0); }
void vlSaves::setSupportLevel(int level) { writeInt("SupportLevel", level); }
int vlSaves::getCountSession() { return readInt("CountSession", 0); }
void vlSaves::setCountSession(int count) { writeInt("CountSession", count); }

void vlSaves::saveTogether(const std::function<void()>& changes) {
    // The setters called inside changes still flush one by one, so keeping the group whole rests
    // on the store's writeTogether().
    eng::KeyValueStore::shared().writeTogether(changes);
}
