/*
 * Keeps a pointer to the running application and a process-wide device record of language and
 * requested URLs, and converts between languages and their codes. The two states are independent:
 * constructing or destroying an application leaves the device record alone. Device access goes
 * through static methods that hold one mutex for each read or write, while the application pointer
 * has no lock.
 */
#include "engine/Application.h"

#include <mutex>

#include "engine/Log.h"

namespace eng {
namespace {

struct Device {
    std::mutex mutex;  // openURL may come from the activity side's thread
    LanguageType language = LanguageType::ENGLISH;
    std::vector<std::string> urls;
};

// Built on first use, so static initialisers elsewhere can call in regardless of initialisation
// order.
Device& device() {
    static Device d;
    return d;
}

Application*& running() {
    static Application* app = nullptr;
    return app;
}

struct CodeEntry {
    LanguageType language;
    const char* code;
};

// Searched in both directions. A language without a row here would be reported as "en", and its
// code read back as ENGLISH.
const CodeEntry kCodes[] = {
    {LanguageType::ENGLISH, "en"},   {LanguageType::CHINESE, "zh"},   {LanguageType::FRENCH, "fr"},
    {LanguageType::ITALIAN, "it"},   {LanguageType::GERMAN, "de"},    {LanguageType::SPANISH, "es"},
    {LanguageType::DUTCH, "nl"},     {LanguageType::RUSSIAN, "ru"},   {LanguageType::KOREAN, "ko"},
    {LanguageType::JAPANESE, "ja"},  {LanguageType::HUNGARIAN, "hu"}, {LanguageType::PORTUGUESE, "pt"},
    {LanguageType::ARABIC, "ar"},    {LanguageType::NORWEGIAN, "nb"}, {LanguageType::POLISH, "pl"},
    {LanguageType::TURKISH, "tr"},   {LanguageType::UKRAINIAN, "uk"}, {LanguageType::ROMANIAN, "ro"},
    {LanguageType::BULGARIAN, "bg"},
};

}  // namespace

std::string languageCode(LanguageType language) {
    for (const CodeEntry& e : kCodes) {
        if (e.language == language) return e.code;
    }
    return "en";
}

// "pt-BR" is cut at index 2 to "pt"; without a separator the whole string is compared. The match
// is exact and case-sensitive, so "FR" and an empty string both give ENGLISH.
LanguageType languageFromCode(const std::string& code) {
    // Accepts locale forms too: "fr_FR.UTF-8", "pt-BR".
    const std::string base = code.substr(0, code.find_first_of("_-."));
    for (const CodeEntry& e : kCodes) {
        if (base == e.code) return e.language;
    }
    return LanguageType::ENGLISH;
}

Application::Application() {
    running() = this;
}

Application::~Application() {
    // If a newer application has registered since, destroying this one must not clear that
    // registration.
    if (running() == this) running() = nullptr;
}

Application* Application::getInstance() {
    return running();
}

int Application::run() {
    return applicationDidFinishLaunching() ? 0 : 1;
}

LanguageType Application::getCurrentLanguage() {
    std::lock_guard<std::mutex> lock(device().mutex);
    return device().language;
}

void Application::setCurrentLanguage(LanguageType language) {
    std::lock_guard<std::mutex> lock(device().mutex);
    device().language = language;
}

bool Application::openURL(const std::string& url) {
    log("Application: open URL %s", url.c_str());
    std::lock_guard<std::mutex> lock(device().mutex);
    device().urls.push_back(url);
    return true;
}

// Returns a copy made under the lock, so the caller can walk it while another thread adds URLs.
std::vector<std::string> Application::openedURLs() {
    std::lock_guard<std::mutex> lock(device().mutex);
    return device().urls;
}

void Application::resetDevice() {
    std::lock_guard<std::mutex> lock(device().mutex);
    device().language = LanguageType::ENGLISH;
    device().urls.clear();
}

}  // namespace eng
