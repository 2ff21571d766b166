// The saved-game store's file as another process, or a kill, would see it: its rows read through a
// connection of their own, and a copy of the file and its journal taken at one moment.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace storetest {

// Every row of the store file at `path` as text (integers in decimal); empty when the file holds none or
// cannot be read. Opens a copy, so the file itself and the store that has it open are not touched.
std::map<std::string, std::string> readStoreFile(const std::string& path);

// One value of the store file, or "<none>".
std::string readStoreValue(const std::string& path, const std::string& key);

// Copies the file and its write-ahead journal as they are now to `to` (and `to` + "-wal"): what a process
// killed at this moment would leave on disk.
void snapshotStore(const std::string& path, const std::string& to);

// Puts a file store "saved_game.db" in `dir` (a test's temporary folder, ending in "/") in place of the open
// store; returns its path, or "" when it cannot be saved to.
std::string openStoreFile(const std::string& dir);

using StoreRows = std::map<std::string, std::string>;

// Runs `moment` on the open store (a file at `path`) and returns, for each write it makes, the rows a kill
// right after that write would leave on disk, in write order.
std::vector<StoreRows> rowsLeftByKills(const std::string& path, const std::function<void()>& moment);

}  // namespace storetest
