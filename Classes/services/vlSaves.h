// vlSaves.h — the player's settings and progress in the engine's key-value store.
//
// No state of its own: every getter reads one key (with its default for a fresh install),
// every setter writes it and flushes at once, so nothing is lost if the process is killed;
// changes that belong together are saved together.
// Depends on eng/KeyValueStore.h in the .cpp.
#pragma once

#include <functional>
#include <string>

/// Saved settings and progress.
class vlSaves {
public:
    /// Music switched on ("isMusic", default true).
    static bool getMusicOn();
    static void setMusicOn(bool on);
    /// Sound effects switched on ("isSound", default true).
    static bool getSoundOn();
    static void setSoundOn(bool on);
    /// Music volume in percent ("MusicVolume", default 100; read within 0..100).
    static int getMusicVolume();
    static void setMusicVolume(int percent);
    /// Effects volume in percent ("SoundVolume", default 100; read within 0..100).
    static int getSoundVolume();
    static void setSoundVolume(int percent);
    /// The effects volume the audio plays at, 0..1: the volume while the sound is on, else 0.
    static float effectsVolume();
    /// The music volume the audio plays at, 0..1: the volume while the music is on, else 0,
    /// mixed below the effects (kMusicMix of it).
    static float musicVolume();
    /// The share of its volume the music plays at, so the effects stand out over it.
    static constexpr float kMusicMix = 0.45f;
    /// The language code the player chose ("Language"); empty (the default) for the device's.
    static std::string getLanguage();
    static void setLanguage(const std::string& code);
    /// Aiming by putting the circle on the finger ("isDirectAim", default false: dragging).
    static bool getDirectAim();
    static void setDirectAim(bool direct);
    /// Flak flashes and the ground's shake softened ("isFewerFlashes", default false).
    static bool getFewerFlashes();
    static void setFewerFlashes(bool fewer);
    /// A short buzz when a floor falls, where the device can ("isVibration", default true).
    static bool getVibrationOn();
    static void setVibrationOn(bool on);
    /// Best battle score ("Record", default 0).
    static int getRecord();
    static void setRecord(int record);
    /// Points available for upgrades ("Scores", default 0).
    static int getScores();
    static void setScore(int scores);
    /// Adds `n` (may be negative) to the points available; the total stops at the ends of
    /// the int range.
    static void addScore(int n);
    /// Upgrade level of the houses ("HouseLevel", default 0).
    static int getHouseLevel();
    static void setHouseLevel(int level);
    /// Upgrade level of the gun ("GunLevel", default 0).
    static int getGunLevel();
    static void setGunLevel(int level);
    /// Upgrade level of the support ("SupportLevel", default 0).
    static int getSupportLevel();
    static void setSupportLevel(int level);
    /// Battles started ("CountSession", default 0).
    static int getCountSession();
    static void setCountSession(int count);

    /// Runs `changes` (setters of this class) so that a process killed meanwhile keeps all of
    /// them or none: a purchase spends the scores and raises the level together.
    static void saveTogether(const std::function<void()>& changes);
};
