// SavedSettings.h — the saved settings of a save folder as key and text, read and written.
//
// A replay starts from the settings its recording started from: they are read here from the
// settings file of the player's save folder (without changing it) and written into the
// replay's own folder through the engine's store. Values are the texts the store keeps, so a
// bool, a number and a text all come back exactly. Depends on SQLite (the store's file:
// one table settings(key, value), see eng/KeyValueStore.h), eng/KeyValueStore.h.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace host {

using SettingRows = std::vector<std::pair<std::string, std::string>>;

/// The settings saved in `saveDir` in key order; none when the folder has no settings file
/// (a first start). A file that cannot be read is logged and gives none.
SettingRows readSavedSettings(const std::string& saveDir);

/// Writes `rows` into the engine's shared store (its save folder already set).
void writeSavedSettings(const SettingRows& rows);

}  // namespace host
