// The saved-game store, memory side: the open instance, typed reads and writes, write groups.
#include "engine/UserDefault.h"

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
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

// Recursive because commitAtOnce() and Transaction's constructor hold it while getInstance() locks
// it again. Code that needs both locks takes this one first and the store's own mutex_ second; the
// reverse order could deadlock two threads.
std::recursive_mutex& slotMutex() {
    static std::recursive_mutex m;
    return m;
}

// Holds the one open store, or null before first use and after close(). Touch it only with
// slotMutex() held.
std::unique_ptr<UserDefault>& slot() {
    static std::unique_ptr<UserDefault> instance;
    return instance;
}

UserDefault::WriteObserver& observer() {
    static UserDefault::WriteObserver o;
    return o;
}

// Group numbers are never reused, so a scope left over from a closed group or store matches nothing.
uint64_t nextGeneration() {
    static std::atomic<uint64_t> counter{0};
    // Pre-increment, so the first number handed out is 1.
    return ++counter;
}

}  // namespace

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
    // The old store goes first: its destructor commits pending values and closes the database.
    // Constructing the new one before that could read the same file without those last values.
    slot().reset();
    slot().reset(new UserDefault(path, false));
    // An empty path means an in-memory store, which counts as success. Otherwise db_ is null when
    // the file could not be opened for writing.
    return path.empty() || slot()->db_ != nullptr;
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
    // mkstemp() fills in the X's in place, so it needs a writable, null-terminated buffer.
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

void UserDefault::setWriteObserver(WriteObserver o) {
    std::lock_guard<std::recursive_mutex> lock(slotMutex());
    observer() = std::move(o);
}

void UserDefault::endFrame() {
    std::lock_guard<std::recursive_mutex> lock(slotMutex());
    // Reads the slot directly, so a frame end never opens a store just to find nothing to commit.
    UserDefault* store = slot().get();
    if (store == nullptr) return;
    std::lock_guard<std::recursive_mutex> own(store->mutex_);
    if (store->depth_ == 0) return;
    log("UserDefault: a write group was still open at the end of the frame; committing it");
    store->depth_ = 0;
    // With a new number, scopes still alive from this group no longer match, and their destructors
    // leave the depth of any later group alone.
    store->generation_ = nextGeneration();
    store->commit();
}

UserDefault::UserDefault(std::string path, bool temporary)
    : path_(std::move(path)), temporary_(temporary), generation_(nextGeneration()) {
    if (!path_.empty()) openStore();
}

UserDefault::~UserDefault() {
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        // Must precede closeDatabase(): this is the last chance for pending values to reach the
        // file.
        commit();
        closeDatabase();
    }
    if (temporary_) {
        std::error_code ec;
        // The empty suffix is the database file itself; the other two are the side files SQLite
        // keeps in WAL mode.
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(path_ + suffix, ec);
    }
}

// ---------------------------------------------------------------- groups

bool UserDefault::commitAtOnce(const std::function<void(UserDefault&)>& writes) {
    std::lock_guard<std::recursive_mutex> lock(slotMutex());
    UserDefault* store = getInstance();
    std::lock_guard<std::recursive_mutex> own(store->mutex_);
    // An open group's writes are set aside for its own commit. Without one, what is pending is values of
    // earlier saves that failed, each group of them whole: they go along.
    const bool inGroup = store->depth_ > 0;
    std::map<std::string, Value> group;
    if (inGroup) group.swap(store->pending_);
    std::vector<std::string> keys;
    // While this is set, write() only records the key, leaving both the commit and the observer
    // call to this function.
    store->atOnce_ = &keys;
    writes(*store);
    store->atOnce_ = nullptr;
    bool saved = true;
    if (store->path_.empty()) {
        store->pending_.clear();
    } else if (!store->pending_.empty()) {
        // Inside a group, values_ already holds the group's unfinished writes, so the save may not
        // rebuild a damaged file from it.
        saved = store->saveNow(!inGroup);
    }
    // What the group wrote before and these writes replaced is not written back over them.
    for (const std::string& key : keys)
        group.erase(key);
    // Say the group held a=1 and b=2 and these writes set b=3. The erase leaves a=1, so pending_
    // ends as a=1 after a successful save, or a=1 and b=3 after a failed one. Without the erase,
    // success would let the old b=2 return and overwrite 3 at the group's commit.
    store->pending_.merge(group);
    if (observer()) {
        for (const std::string& key : keys)
            observer()(key);
    }
    return saved;
}

UserDefault::Transaction::Transaction() {
    std::lock_guard<std::recursive_mutex> lock(slotMutex());
    UserDefault* store = getInstance();
    std::lock_guard<std::recursive_mutex> own(store->mutex_);
    ++store->depth_;
    generation_ = store->generation_;
}

UserDefault::Transaction::~Transaction() {
    std::lock_guard<std::recursive_mutex> lock(slotMutex());
    UserDefault* store = slot().get();
    if (store == nullptr) return;
    std::lock_guard<std::recursive_mutex> own(store->mutex_);
    // A scope that outlived its group, or whose store was replaced, carries an old number and must
    // not lower the current depth.
    if (store->generation_ != generation_ || store->depth_ == 0) return;
    // With two nested scopes the depth goes 2, 1, 0, and only the last step commits.
    if (--store->depth_ == 0) store->commit();
}

bool UserDefault::commit() {
    if (pending_.empty()) return true;
    if (path_.empty()) {
        // In memory there is no file to wait for, so a commit just forgets the pending list;
        // values_ still serves the reads.
        pending_.clear();
        return true;
    }
    return saveNow();
}

bool UserDefault::hasUnsavedValues() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return !pending_.empty();
}

// ---------------------------------------------------------------- values

void UserDefault::write(const std::string& key, Value value) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    values_[key] = value;
    // Moves from value, so the copy into values_ has to come first.
    pending_[key] = std::move(value);
    if (atOnce_ != nullptr) {
        atOnce_->push_back(key);
        return;
    }
    // A failed commit is not reported here: the value stays in pending_ for the next one.
    if (depth_ == 0) commit();
    if (observer()) observer()(key);
}

// The pointer leads into values_, so use it only while holding mutex_.
const UserDefault::Value* UserDefault::find(const std::string& key) {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const Value* v = find(key);
    if (v == nullptr) return defaultValue;
    if (v->kind == Value::kInteger) return v->integer != 0;
    if (v->text == "true") return true;
    if (v->text == "false") return false;
    // Other text counts as a number: "12" is true, while "0" and "abc" are false.
    return std::atoll(v->text.c_str()) != 0;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const Value* v = find(key);
    if (v == nullptr) return defaultValue;
    // Text without a leading number gives 0, not defaultValue, which is only for absent keys.
    long long n = v->kind == Value::kInteger ? v->integer : std::atoll(v->text.c_str());
    // Clamps instead of wrapping: a stored 3000000000 reads as 2147483647.
    if (n > INT_MAX) n = INT_MAX;
    if (n < INT_MIN) n = INT_MIN;
    return static_cast<int>(n);
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const Value* v = find(key);
    if (v == nullptr) return defaultValue;
    return v->kind == Value::kInteger ? std::to_string(v->integer) : v->text;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    Value v;
    // Bools share the integer kind, so a stored true reads back as 1 or "1" through the other
    // getters.
    v.integer = value ? 1 : 0;
    write(key, std::move(v));
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    Value v;
    v.integer = value;
    write(key, std::move(v));
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    Value v;
    // Needed because a new Value starts as kInteger, and readers would then ignore the text.
    v.kind = Value::kText;
    v.text = value;
    write(key, std::move(v));
}

}  // namespace eng
