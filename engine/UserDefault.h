// The saved-game store: bool, int and string values by key, in one SQLite table.
// Every set is its own committed transaction (WAL journal), so it is durable at once; nothing is ever
// deleted. A damaged file is logged, moved aside as "<file>.damaged-N" and replaced by a fresh store; the
// game goes on.
#pragma once

#include <memory>
#include <mutex>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class UserDefault {
  public:
    // The open store, owned by the class: open*/close() destroy it, so callers must not keep the pointer.
    // On first use it opens getWritablePath() + "saved_game.db".
    static UserDefault* getInstance();

    // Replace the open store (closing the current one). Tests use the in-memory or temporary-file forms.
    // openFile returns false when the file cannot be used at all; the store is then in memory (logged).
    static bool openFile(const std::string& path);
    static void openInMemory();
    // A fresh file in the system temp directory, removed by close(). Returns its path.
    static std::string openTemporaryFile();
    // Closes the store; the next getInstance() opens the default file again.
    static void close();
    static void resetInstance() { close(); }

    bool getBoolForKey(const std::string& key, bool defaultValue);
    int getIntegerForKey(const std::string& key, int defaultValue);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue);

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setStringForKey(const std::string& key, const std::string& value);

    // Groups the writes of one moment of play (the end of a level, a purchase credited) so that they reach
    // the disk together or not at all. Scopes nest; the outermost one commits. Engine thread only.
    class Transaction {
      public:
        Transaction();
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
    };

    // The file behind the store; "" in memory.
    const std::string& path() const { return path_; }
    bool isInMemory() const { return path_.empty(); }

    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

  private:
    struct Value;
    explicit UserDefault(std::string path, bool temporary);

    bool openDatabase();
    void closeDatabase();
    void recoverFromDamage(const char* what);
    void useMemory();
    bool read(const std::string& key, Value& out);
    template <typename Bind>
    void write(const std::string& key, Bind bind);

    std::string path_;
    bool temporary_ = false;
    bool recovering_ = false;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::recursive_mutex mutex_;  // the activity side's callbacks may write from another thread
};

}  // namespace eng
