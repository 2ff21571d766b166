// The saved-game store, file side: opening and checking the SQLite file, reading it whole, committing the
// pending values in one transaction, moving a damaged file aside, and reading a file that cannot be written.
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/Log.h"
#include "engine/UserDefault.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

const char* const kCreateTable =
    "CREATE TABLE IF NOT EXISTS saved_game (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";
const char* const kSelectAll = "SELECT key, value FROM saved_game";
// An upsert rather than INSERT OR REPLACE: the row is updated in place, never deleted.
const char* const kUpsert =
    "INSERT INTO saved_game (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
    "excluded.value";

// Errors that mean the file's content is bad (as opposed to busy, no permission, disk full).
bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

void removeQuietly(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

// SQLite's message, with the system's reason where the failure came from the file system.
std::string describe(sqlite3* db, int rc) {
    std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int primary = rc & 0xff;
    const bool fromSystem = primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN ||
                            primary == SQLITE_READONLY || primary == SQLITE_PERM;
    const int err = db != nullptr ? sqlite3_system_errno(db) : 0;
    if (fromSystem && err != 0) text += ": " + std::error_code(err, std::generic_category()).message();
    return text;
}

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// quick_check answers "ok" in one row, or rows describing the damage. Returns SQLITE_CORRUPT for damage,
// another code when the file could not be read, SQLITE_OK when it is sound.
int checkContent(sqlite3* db, std::string& why) {
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        if (rc == SQLITE_ROW) {
            const unsigned char* answer = sqlite3_column_text(check, 0);
            const std::string text = answer ? reinterpret_cast<const char*>(answer) : "";
            rc = SQLITE_OK;
            if (text != "ok") {
                rc = SQLITE_CORRUPT;
                why = text;
            }
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    if (rc != SQLITE_OK && why.empty()) why = describe(db, rc);
    sqlite3_finalize(check);
    if (rc != SQLITE_OK) return rc;
    // A table of that name with another shape is as unusable as a corrupt file.
    sqlite3_stmt* shape = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, value FROM saved_game LIMIT 0", -1, &shape, nullptr);
    sqlite3_finalize(shape);
    if (rc != SQLITE_OK && std::string(sqlite3_errmsg(db)).find("no such table") == std::string::npos) {
        why = sqlite3_errmsg(db);
        return SQLITE_CORRUPT;
    }
    return SQLITE_OK;
}

// A clearer reason than SQLite's when the file or its folder cannot be written ("unable to open database
// file" is all it says of a read-only folder). Asks the file layer SQLite itself uses.
std::string whyUnwritable(const std::string& path, const std::string& sqliteWhy) {
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    auto writable = [vfs](const std::string& p) {
        int yes = 0;
        return vfs == nullptr ||
               (vfs->xAccess(vfs, p.c_str(), SQLITE_ACCESS_READWRITE, &yes) == SQLITE_OK && yes);
    };
    const fs::path parent = fs::path(path).parent_path();
    const std::string folder = parent.empty() ? "." : parent.string();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return "its folder " + folder + " does not exist";
    if (!writable(folder)) return "the folder " + folder + " is read-only";
    if (fs::exists(path, ec) && !writable(path)) return "the file is read-only";
    return sqliteWhy;
}

// A name for a scratch copy in the system temp directory, or "".
std::string scratchName() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "tavo-store-look-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const int fd = mkstemp(buf.data());
    if (fd < 0) return "";
    ::close(fd);
    return buf.data();
}

}  // namespace

// Runs once when a file store is made. Exactly one log line tells of anything that is not a plain success.
void UserDefault::openStore() {
    std::string why;
    Connect c = connect(why);
    if (c == Connect::Damaged) {
        if (!moveAside(why)) return;
        c = connect(why);
    }
    if (c == Connect::Ok) {
        if (loadRows(db_, why)) return;
        closeDatabase();
        values_.clear();
        neverWrite_ = true;
        failing_ = true;
        log("UserDefault: cannot read %s (%s); playing on defaults and leaving the file untouched",
            path_.c_str(), why.c_str());
        return;
    }
    std::string seen;
    switch (lookAtCopy(seen)) {
        case Look::Loaded:
            log("UserDefault: cannot save to %s (%s); playing on with the values read from it, "
                "trying again at the next save",
                path_.c_str(), why.c_str());
            break;
        case Look::NoStore:
            log("UserDefault: cannot save to %s (%s); nothing is saved for now, "
                "trying again at the next save",
                path_.c_str(), why.c_str());
            break;
        case Look::Damaged:
            log("UserDefault: saved-game store %s is damaged (%s) and cannot be moved aside now (%s); "
                "playing on defaults, trying again at the next save",
                path_.c_str(), seen.c_str(), why.c_str());
            break;
        case Look::Unreadable:
            neverWrite_ = true;
            log("UserDefault: cannot read %s (%s); playing on defaults and leaving the file untouched",
                path_.c_str(), seen.c_str());
            break;
    }
    failing_ = true;
}

// Opens path_ for writing and checks it. Checks come before anything that writes, so a damaged file is moved
// aside exactly as it was found.
UserDefault::Connect UserDefault::connect(std::string& why) {
    closeDatabase();
    std::error_code ec;
    const fs::file_status status = fs::status(path_, ec);
    if (fs::is_directory(status)) {
        why = "a directory stands in its place";
        return Connect::Unusable;
    }
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        why = "something other than a file stands in its place";
        return Connect::Unusable;
    }
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = whyUnwritable(path_, describe(db_, rc));
        closeDatabase();
        return Connect::Unusable;
    }
    sqlite3_busy_timeout(db_, 2000);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        why = whyUnwritable(path_, "the file is read-only");
        closeDatabase();
        return Connect::Unusable;
    }
    rc = checkContent(db_, why);
    if (rc == SQLITE_OK) {
        rc = exec(db_, "PRAGMA journal_mode=WAL");
        if (rc == SQLITE_OK) rc = exec(db_, "PRAGMA synchronous=FULL");
        if (rc != SQLITE_OK) why = describe(db_, rc);
    }
    if (rc == SQLITE_OK) {
        rc = exec(db_, kCreateTable);
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr);
        if (rc != SQLITE_OK) {
            why = describe(db_, rc);
            if ((rc & 0xff) == SQLITE_ERROR) rc = SQLITE_CORRUPT;
        }
    }
    if (rc == SQLITE_OK) return Connect::Ok;
    closeDatabase();
    if (isDamage(rc)) return Connect::Damaged;
    why = whyUnwritable(path_, why);
    return Connect::Unusable;
}

void UserDefault::closeDatabase() {
    if (upsert_ != nullptr) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Reads every row into values_. A file without the table is an empty store.
bool UserDefault::loadRows(sqlite3* db, std::string& why) {
    sqlite3_stmt* all = nullptr;
    int rc = sqlite3_prepare_v2(db, kSelectAll, -1, &all, nullptr);
    if (rc != SQLITE_OK) {
        const bool noTable = std::string(sqlite3_errmsg(db)).find("no such table") != std::string::npos;
        if (!noTable) why = describe(db, rc);
        return noTable;
    }
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        const unsigned char* key = sqlite3_column_text(all, 0);
        Value v;
        if (sqlite3_column_type(all, 1) == SQLITE_INTEGER) {
            v.integer = sqlite3_column_int64(all, 1);
        } else {
            v.kind = Value::kText;
            const unsigned char* text = sqlite3_column_text(all, 1);
            v.text.assign(text ? reinterpret_cast<const char*>(text) : "",
                          static_cast<size_t>(sqlite3_column_bytes(all, 1)));
        }
        values_[key ? reinterpret_cast<const char*>(key) : ""] = std::move(v);
    }
    if (rc != SQLITE_DONE) why = describe(db, rc);
    sqlite3_finalize(all);
    return rc == SQLITE_DONE;
}

// The file cannot be written: reads a copy of it (with its journal) elsewhere, so a read-only file or folder
// still gives the progress it holds, and the original is not touched.
UserDefault::Look UserDefault::lookAtCopy(std::string& why) {
    std::error_code ec;
    const fs::file_status status = fs::status(path_, ec);
    if (status.type() == fs::file_type::not_found) return Look::NoStore;
    if (ec) {
        why = ec.message();
        return Look::Unreadable;
    }
    if (fs::is_directory(status)) return Look::NoStore;
    if (!fs::is_regular_file(status)) {
        why = "not a regular file";
        return Look::Unreadable;
    }

    const std::string copy = scratchName();
    if (copy.empty()) {
        why = "no room for a copy to read";
        return Look::Unreadable;
    }
    Look result = Look::Unreadable;
    fs::copy_file(path_, copy, fs::copy_options::overwrite_existing, ec);
    if (!ec && exists(path_ + "-wal")) fs::copy_file(path_ + "-wal", copy + "-wal", ec);
    if (ec) {
        why = ec.message();
    } else {
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) {
            why = describe(db, rc);
        } else {
            const int checked = checkContent(db, why);
            if (checked == SQLITE_OK && loadRows(db, why)) {
                result = Look::Loaded;
            } else if (isDamage(checked)) {
                result = Look::Damaged;
            }
        }
        sqlite3_close_v2(db);
    }
    for (const char* suffix : {"", "-wal", "-shm"})
        removeQuietly(copy + suffix);
    if (result != Look::Loaded) values_.clear();
    return result;
}

// Moves the damaged file (and its journal) to the first free "<file>.damaged-N"; the caller starts a fresh
// store in its place. The old file is kept, not deleted, so what it held can still be rescued by hand.
bool UserDefault::moveAside(const std::string& damage) {
    closeDatabase();
    int n = 1;
    while (exists(path_ + ".damaged-" + std::to_string(n)))
        ++n;
    const std::string aside = path_ + ".damaged-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path_, aside, ec);
    if (ec) {
        if (!failing_) {
            log("UserDefault: saved-game store %s is damaged (%s) and cannot be moved aside to %s (%s); "
                "nothing is saved for now, trying again at the next save",
                path_.c_str(), damage.c_str(), aside.c_str(), ec.message().c_str());
        }
        failing_ = true;
        return false;
    }
    log("UserDefault: saved-game store %s is damaged (%s); moved aside to %s, starting a fresh store",
        path_.c_str(), damage.c_str(), aside.c_str());
    if (exists(path_ + "-wal")) fs::rename(path_ + "-wal", aside + "-wal", ec);
    removeQuietly(path_ + "-shm");
    return true;
}

// Every pending value in one transaction: all of them reach the file, or none.
bool UserDefault::writePending(std::string& why, int& rc) {
    rc = exec(db_, "BEGIN IMMEDIATE");
    for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
        sqlite3_reset(upsert_);
        sqlite3_bind_text(upsert_, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_TRANSIENT);
        const Value& v = it->second;
        if (v.kind == Value::kInteger) {
            sqlite3_bind_int64(upsert_, 2, v.integer);
        } else {
            sqlite3_bind_text(upsert_, 2, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
        }
        rc = sqlite3_step(upsert_);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_reset(upsert_);
    }
    // The commit is where the journal is synced; it is the moment the group becomes durable.
    if (rc == SQLITE_OK) rc = exec(db_, "COMMIT");
    if (rc == SQLITE_OK) return true;
    why = describe(db_, rc);
    if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
    return false;
}

// Commits pending_, reconnecting first when an earlier attempt failed. On failure the values stay pending
// (and readable) and one log line says why, until a save succeeds again. Without wholeSession a damaged file
// is left for the next whole commit to move aside.
bool UserDefault::saveNow(bool wholeSession) {
    if (neverWrite_) return false;
    std::string why;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (db_ == nullptr) {
            Connect c = connect(why);
            if (c == Connect::Damaged && wholeSession && moveAside(why)) {
                pending_ = values_;  // the fresh store gets everything the session knows
                c = connect(why);
            }
            if (c != Connect::Ok) break;
        }
        int rc = SQLITE_OK;
        if (writePending(why, rc)) {
            pending_.clear();
            if (failing_) log("UserDefault: saving to %s again", path_.c_str());
            failing_ = false;
            return true;
        }
        closeDatabase();
        if (!isDamage(rc) || !wholeSession || !moveAside(why)) break;
        pending_ = values_;
    }
    if (!failing_) {
        log("UserDefault: cannot save to %s (%s); the session keeps its %zu unsaved value%s "
            "and tries again at the next save",
            path_.c_str(), why.c_str(), pending_.size(), pending_.size() == 1 ? "" : "s");
    }
    failing_ = true;
    return false;
}

}  // namespace eng
