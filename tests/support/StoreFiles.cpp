/*
 * Reads the saved-game database from copies, so the live connection is never used for checking. A
 * snapshot takes the main file together with its write-ahead journal; the reader opens such a
 * snapshot and turns the table into a map. The kill simulation joins the two: a write observer
 * takes a snapshot at each write and reads it back at once.
 */
#include "StoreFiles.h"

#include "engine/UserDefault.h"

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace storetest {

void snapshotStore(const std::string& path, const std::string& to) {
    std::error_code ec;
    // copy_file refuses to overwrite, so old targets must go first. A leftover journal would also
    // not belong to the new copy. The -shm file is not copied, since SQLite rebuilds it from the
    // journal.
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::remove(to + suffix, ec);
    fs::copy_file(path, to, ec);
    if (fs::exists(path + "-wal", ec)) fs::copy_file(path + "-wal", to + "-wal", ec);
}

std::map<std::string, std::string> readStoreFile(const std::string& path) {
    std::map<std::string, std::string> rows;
    // Beside the temp directory rather than the store, whose folder a test may have made read-only.
    std::string copy = (fs::temp_directory_path() / "tavo-store-read-XXXXXX").string();
    // mkstemp reserves a unique name by creating an empty file, which snapshotStore then removes
    // and replaces.
    const int fd = mkstemp(copy.data());
    if (fd < 0) return rows;
    ::close(fd);
    snapshotStore(path, copy);
    sqlite3* db = nullptr;
    // Without the create flag a failed copy is an error, not a new empty database. Write access
    // lets SQLite recover the journal.
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM saved_game", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                const unsigned char* key = sqlite3_column_text(st, 0);
                const unsigned char* value = sqlite3_column_text(st, 1);
                rows[key ? reinterpret_cast<const char*>(key) : ""] =
                    value ? reinterpret_cast<const char*>(value) : "";
            }
        }
        sqlite3_finalize(st);
    }
    // SQLite needs the close even after a failed open, and the statement must be finalized before
    // it.
    sqlite3_close(db);
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::remove(copy + suffix, ec);
    return rows;
}

std::string readStoreValue(const std::string& path, const std::string& key) {
    const auto rows = readStoreFile(path);
    const auto it = rows.find(key);
    return it == rows.end() ? "<none>" : it->second;
}

std::string openStoreFile(const std::string& dir) {
    const std::string path = dir + "saved_game.db";
    return eng::UserDefault::openFile(path) ? path : "";
}

std::vector<StoreRows> rowsLeftByKills(const std::string& path, const std::function<void()>& moment) {
    std::vector<StoreRows> left;
    const std::string snapshot = path + ".killed";
    // The lambda refers to locals of this function, so the observer has to be cleared before
    // returning.
    eng::UserDefault::setWriteObserver([&](const std::string&) {
        snapshotStore(path, snapshot);
        left.push_back(readStoreFile(snapshot));
    });
    moment();
    eng::UserDefault::setWriteObserver(nullptr);
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::remove(snapshot + suffix, ec);
    return left;
}

}  // namespace storetest
