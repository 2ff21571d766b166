// The saved-game store: bool, int and string values by key, in one SQLite table (WAL journal, full sync).
//
// Reads are served from memory: the rows are read once when the store opens, and every write lands in
// memory first, so the session always sees its own writes whether or not they reached the disk.
// A write outside any Transaction is committed at once, in its own transaction. Writes inside a
// Transaction wait for the end of the outermost scope (or the end of the frame, when a scope is left open by
// mistake) and are committed together: a kill before that commit loses the whole group, never half of it.
//
// When the file cannot be written (read-only file or folder, disk full, I/O error, a directory in its
// place) the game goes on with the values read plus its own writes; one log line says why nothing is
// saved, and the unsaved values are tried again at the next commit. Nothing on disk is overwritten with
// defaults: a file that exists but cannot be read is never written this session. A damaged file is logged,
// moved aside as "<file>.damaged-N" and replaced by a fresh store holding what the session knows. Nothing is
// ever deleted.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class UserDefault {
  public:
    // The open store, owned by the class: open*/close() destroy it, so callers must not keep the pointer.
    // On first use it opens getWritablePath() + "saved_game.db".
    static UserDefault* getInstance();

    // Replace the open store (closing the current one). Tests use the in-memory or temporary-file forms.
    // openFile returns false when the file cannot be saved to right now (logged); the store then runs on
    // what it could read and retries at each commit.
    static bool openFile(const std::string& path);
    static void openInMemory();
    // A fresh file in the system temp directory, removed by close(). Returns its path.
    static std::string openTemporaryFile();
    // Commits what is pending and closes the store; the next getInstance() opens the default file again.
    static void close();
    static void resetInstance() { close(); }

    // Called by the director when a frame ends: a group still open then is committed and closed.
    static void endFrame();

    // Tests only: called after every set, once the value is in memory (and, outside a group, committed), with
    // its key; a test copies the file there to see what a kill at that moment would leave. nullptr removes
    // it.
    using WriteObserver = std::function<void(const std::string& key)>;
    static void setWriteObserver(WriteObserver observer);

    bool getBoolForKey(const std::string& key, bool defaultValue);
    int getIntegerForKey(const std::string& key, int defaultValue);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue);

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setStringForKey(const std::string& key, const std::string& value);

    // Runs `writes` (sets on the open store) with the store locked, then commits what they set at once and
    // together, apart from any group that is open meanwhile: that group keeps its own writes for its own
    // commit, so nothing of it reaches the disk here. For a thread that must know its values are on disk
    // before it goes on (the activity's purchase results). Any thread; `writes` opens no Transaction.
    // Returns whether the values reached the disk (in memory: true); values that did not stay unsaved and
    // go with the next commit.
    static bool commitAtOnce(const std::function<void(UserDefault&)>& writes);

    // Groups the writes of one moment of play (the end of a level, a purchase credited) so that they reach
    // the disk together or not at all. Scopes nest; the outermost one commits. A scope still open at the
    // end of the frame is committed there and has no effect when it ends later. Engine thread only.
    class Transaction {
      public:
        Transaction();
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

      private:
        uint64_t generation_;  // the group this scope belongs to; stale once that group is committed
    };

    // The file behind the store; "" in memory.
    const std::string& path() const { return path_; }
    bool isInMemory() const { return path_.empty(); }
    // Values written this session that are not on disk yet (in a group, or kept after a failed save).
    bool hasUnsavedValues();

    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

  private:
    struct Value {
        enum Kind { kInteger, kText } kind = kInteger;
        long long integer = 0;
        std::string text;
    };
    // What connect() found.
    enum class Connect { Ok, Unusable, Damaged };
    // What a read-only look at an unusable file found.
    enum class Look { Loaded, NoStore, Damaged, Unreadable };

    explicit UserDefault(std::string path, bool temporary);

    // Memory side (UserDefault.cpp).
    void write(const std::string& key, Value value);
    const Value* find(const std::string& key);
    bool commit();

    // File side (UserDefaultFile.cpp).
    void openStore();
    Connect connect(std::string& why);
    void closeDatabase();
    bool moveAside(const std::string& damage);
    bool loadRows(sqlite3* db, std::string& why);
    Look lookAtCopy(std::string& why);
    bool writePending(std::string& why, int& rc);
    // wholeSession: a damaged file may be replaced by a fresh one holding every value the session knows
    // (not while a group is half written).
    bool saveNow(bool wholeSession = true);

    std::string path_;
    bool temporary_ = false;
    sqlite3* db_ = nullptr;  // open and able to write, or null
    sqlite3_stmt* upsert_ = nullptr;

    std::map<std::string, Value> values_;   // every known value: rows read at open and this session's writes
    std::map<std::string, Value> pending_;  // written but not yet committed to the file
    int depth_ = 0;                         // open Transaction scopes of the current group
    uint64_t generation_ = 0;               // current group; changes when a group is closed by the frame end
    bool neverWrite_ = false;               // the file exists but could not be read: leave it untouched
    bool failing_ = false;                  // the last save failed and was logged; quiet until one succeeds
    std::recursive_mutex mutex_;            // the activity side's callbacks may write from another thread

    std::vector<std::string>* atOnce_ = nullptr;  // inside commitAtOnce: the keys set, which it commits
};

}  // namespace eng
