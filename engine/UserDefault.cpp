#include "engine/UserDefault.h"

#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

const char* const kCreateTable =
    "CREATE TABLE IF NOT EXISTS saved_game (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";
const char* const kSelect = "SELECT value FROM saved_game WHERE key = ?1";
// An upsert rather than INSERT OR REPLACE: the row is updated in place, never deleted.
const char* const kUpsert =
    "INSERT INTO saved_game (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
    "excluded.value";

std::recursive_mutex& slotMutex() {
    static std::recursive_mutex m;
    return m;
}

std::unique_ptr<UserDefault>& slot() {
    static std::unique_ptr<UserDefault> instance;
    return instance;
}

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

}  // namespace

struct UserDefault::Value {
    enum Kind { kNone, kInteger, kText } kind = kNone;
    long long integer = 0;
    std::string text;
};

UserDefault* UserDefault::getInstance() {
    std::lock_guard<std::recursive_mutex> lock(slotMutex());
    if (!slot()) {
        const std::string path = FileUtils::getInstance()->getWritablePath() + "saved_game.db";
        slot().reset(new UserDefault(path, false));
    }
    return slot().get();
}

bool UserDefault::openFile(const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(slotMutex());
    slot().reset();
    slot().reset(new UserDefault(path, false));
    return !slot()->isInMemory() || path.empty();
}

void UserDefault::openInMemory() {
    std::lock_guard<std::recursive_mutex> lock(slotMutex());
    slot().reset();
    slot().reset(new UserDefault("", false));
}

std::string UserDefault::openTemporaryFile() {
    std::lock_guard<std::recursive_mutex> lock(slotMutex());
    slot().reset();
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "tavo-store-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const int fd = mkstemp(buf.data());
    if (fd < 0) {
        log("UserDefault: cannot create a temporary store file; using memory");
        slot().reset(new UserDefault("", false));
        return "";
    }
    ::close(fd);
    // An empty file is a valid empty database to SQLite.
    slot().reset(new UserDefault(buf.data(), true));
    return slot()->path();
}

void UserDefault::close() {
    std::lock_guard<std::recursive_mutex> lock(slotMutex());
    slot().reset();
}

UserDefault::UserDefault(std::string path, bool temporary) : path_(std::move(path)), temporary_(temporary) {
    if (!openDatabase()) {
        log("UserDefault: cannot use %s; values are kept in memory only", path_.c_str());
        useMemory();
    }
}

// Last resort so the game runs on: a store that lives as long as the process.
void UserDefault::useMemory() {
    closeDatabase();
    if (temporary_) removeQuietly(path_);
    path_.clear();
    temporary_ = false;
    if (!openDatabase()) log("UserDefault: cannot open an in-memory store either");
}

UserDefault::~UserDefault() {
    closeDatabase();
    if (temporary_ && !path_.empty()) {
        removeQuietly(path_);
        removeQuietly(path_ + "-wal");
        removeQuietly(path_ + "-shm");
    }
}

// Opens path_ and checks it; a damaged file is moved aside and replaced by a fresh one (once).
bool UserDefault::openDatabase() {
    closeDatabase();
    const std::string name = path_.empty() ? ":memory:" : path_;
    int rc = sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        log("UserDefault: cannot open %s: %s", name.c_str(), db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        closeDatabase();
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);

    // Returns the first failure's code; any damage found below is handled by moving the file aside.
    auto exec = [this](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); };
    int damage = SQLITE_OK;
    std::string what;

    // Checks come before anything that writes, so a damaged file is moved aside exactly as it was found.
    if (!path_.empty()) {
        // quick_check answers "ok" in one row, or rows describing the damage.
        sqlite3_stmt* check = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(check);
            if (rc == SQLITE_ROW) {
                const unsigned char* answer = sqlite3_column_text(check, 0);
                const std::string text = answer ? reinterpret_cast<const char*>(answer) : "";
                if (text != "ok") {
                    damage = SQLITE_CORRUPT;
                    what = text;
                }
                rc = SQLITE_OK;
            } else if (rc == SQLITE_DONE) {
                rc = SQLITE_OK;
            }
        }
        if (rc != SQLITE_OK && damage == SQLITE_OK) {
            damage = rc;
            what = sqlite3_errmsg(db_);
        }
        sqlite3_finalize(check);
        if (damage != SQLITE_OK && !isDamage(damage)) {
            log("UserDefault: cannot read %s: %s", path_.c_str(), what.c_str());
            closeDatabase();
            return false;
        }
    }
    if (damage == SQLITE_OK) {
        // A table of that name with another shape is as unusable as a corrupt file.
        sqlite3_stmt* shape = nullptr;
        rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM saved_game LIMIT 0", -1, &shape, nullptr);
        sqlite3_finalize(shape);
        if (rc != SQLITE_OK && std::string(sqlite3_errmsg(db_)).find("no such table") == std::string::npos) {
            damage = SQLITE_CORRUPT;
            what = sqlite3_errmsg(db_);
        }
    }
    if (damage == SQLITE_OK && !path_.empty()) {
        rc = exec("PRAGMA journal_mode=WAL");
        if (rc == SQLITE_OK) rc = exec("PRAGMA synchronous=FULL");
        if (rc != SQLITE_OK) {
            if (!isDamage(rc)) {
                log("UserDefault: cannot set up %s: %s", path_.c_str(), sqlite3_errmsg(db_));
                closeDatabase();
                return false;
            }
            damage = rc;
            what = sqlite3_errmsg(db_);
        }
    }
    if (damage == SQLITE_OK) {
        rc = exec(kCreateTable);
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, kSelect, -1, &select_, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr);
        if (rc != SQLITE_OK) {
            damage = isDamage(rc) || (rc & 0xff) == SQLITE_ERROR ? SQLITE_CORRUPT : rc;
            what = sqlite3_errmsg(db_);
        }
    }
    if (damage == SQLITE_OK) return true;
    if (!isDamage(damage) || path_.empty()) {
        log("UserDefault: cannot use %s: %s", path_.empty() ? ":memory:" : path_.c_str(), what.c_str());
        closeDatabase();
        return false;
    }
    if (recovering_) {
        closeDatabase();
        return false;
    }
    recoverFromDamage(what.c_str());
    return db_ != nullptr;
}

void UserDefault::closeDatabase() {
    if (select_ != nullptr) sqlite3_finalize(select_);
    if (upsert_ != nullptr) sqlite3_finalize(upsert_);
    select_ = nullptr;
    upsert_ = nullptr;
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Moves the damaged file (and its journal) to the first free "<file>.damaged-N" and starts a fresh store in
// its place. The old file is kept, not deleted, so what it held can still be rescued by hand.
void UserDefault::recoverFromDamage(const char* what) {
    closeDatabase();
    int n = 1;
    while (exists(path_ + ".damaged-" + std::to_string(n)))
        ++n;
    const std::string aside = path_ + ".damaged-" + std::to_string(n);
    log("UserDefault: saved-game store %s is damaged (%s); moved aside to %s, starting a fresh store",
        path_.c_str(), what, aside.c_str());
    std::error_code ec;
    fs::rename(path_, aside, ec);
    if (ec) {
        log("UserDefault: cannot move %s aside (%s); values are kept in memory only", path_.c_str(),
            ec.message().c_str());
        useMemory();
        return;
    }
    if (exists(path_ + "-wal")) fs::rename(path_ + "-wal", aside + "-wal", ec);
    removeQuietly(path_ + "-shm");
    recovering_ = true;
    const bool fresh = openDatabase();
    recovering_ = false;
    if (!fresh) {
        log("UserDefault: cannot start a fresh store at %s; values are kept in memory only", path_.c_str());
        useMemory();
    }
}

bool UserDefault::read(const std::string& key, Value& out) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (select_ == nullptr) return false;
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(select_);
    bool found = false;
    if (rc == SQLITE_ROW) {
        found = true;
        if (sqlite3_column_type(select_, 0) == SQLITE_INTEGER) {
            out.kind = Value::kInteger;
            out.integer = sqlite3_column_int64(select_, 0);
        } else {
            out.kind = Value::kText;
            const unsigned char* text = sqlite3_column_text(select_, 0);
            const int size = sqlite3_column_bytes(select_, 0);
            out.text.assign(text ? reinterpret_cast<const char*>(text) : "", static_cast<size_t>(size));
        }
    } else if (rc != SQLITE_DONE) {
        log("UserDefault: cannot read \"%s\": %s", key.c_str(), sqlite3_errmsg(db_));
        sqlite3_reset(select_);
        if (isDamage(rc) && !path_.empty()) recoverFromDamage(sqlite3_errstr(rc));
        return false;
    }
    sqlite3_reset(select_);
    return found;
}

template <typename Bind>
void UserDefault::write(const std::string& key, Bind bind) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (upsert_ == nullptr) {
            log("UserDefault: store closed; \"%s\" not saved", key.c_str());
            return;
        }
        sqlite3_reset(upsert_);
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        bind(upsert_);
        // Autocommit: the statement is its own transaction, committed (and synced) when step returns.
        const int rc = sqlite3_step(upsert_);
        sqlite3_reset(upsert_);
        if (rc == SQLITE_DONE) return;
        log("UserDefault: cannot save \"%s\": %s", key.c_str(), sqlite3_errmsg(db_));
        if (!isDamage(rc) || path_.empty()) return;
        recoverFromDamage(sqlite3_errstr(rc));  // then save into the fresh store
    }
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    Value v;
    if (!read(key, v)) return defaultValue;
    if (v.kind == Value::kInteger) return v.integer != 0;
    if (v.text == "true") return true;
    if (v.text == "false") return false;
    return std::atoll(v.text.c_str()) != 0;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    Value v;
    if (!read(key, v)) return defaultValue;
    long long n = v.kind == Value::kInteger ? v.integer : std::atoll(v.text.c_str());
    if (n > INT_MAX) n = INT_MAX;
    if (n < INT_MIN) n = INT_MIN;
    return static_cast<int>(n);
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    Value v;
    if (!read(key, v)) return defaultValue;
    return v.kind == Value::kInteger ? std::to_string(v.integer) : v.text;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    write(key, [value](sqlite3_stmt* s) { sqlite3_bind_int(s, 2, value ? 1 : 0); });
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    write(key, [value](sqlite3_stmt* s) { sqlite3_bind_int(s, 2, value); });
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    write(key, [&value](sqlite3_stmt* s) {
        sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

// For now every write is durable on its own, so a group adds nothing.
UserDefault::Transaction::Transaction() = default;
UserDefault::Transaction::~Transaction() = default;

}  // namespace eng
