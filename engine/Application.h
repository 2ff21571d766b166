// The application base: the game derives from it, the host (desktop activity, tests) drives its lifecycle.
// The constructor registers the object as the running application; the creator owns it, and the
// destructor unregisters it.
#pragma once

#include <string>
#include <vector>

namespace eng {

enum class LanguageType {
    ENGLISH,
    CHINESE,
    FRENCH,
    ITALIAN,
    GERMAN,
    SPANISH,
    DUTCH,
    RUSSIAN,
    KOREAN,
    JAPANESE,
    HUNGARIAN,
    PORTUGUESE,
    ARABIC,
    NORWEGIAN,
    POLISH,
    TURKISH,
    UKRAINIAN,
    ROMANIAN,
    BULGARIAN,
};

// ISO 639-1 code of a language ("en", "fr", ...), and back; unknown codes give ENGLISH.
std::string languageCode(LanguageType language);
LanguageType languageFromCode(const std::string& code);

class Application {
  public:
    Application();
    virtual ~Application();
    // The running application (the last one constructed and not yet destroyed), or nullptr.
    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Host side: launches (calls applicationDidFinishLaunching); 0 on success, 1 when launching failed.
    int run();
    void enterBackground() { applicationDidEnterBackground(); }
    void enterForeground() { applicationWillEnterForeground(); }

    // Device state is the device's, not the instance's: it can be read and set with no application running.
    // Device language: ENGLISH until the host or a test sets it.
    static LanguageType getCurrentLanguage();
    static std::string getCurrentLanguageCode() { return languageCode(getCurrentLanguage()); }
    static void setCurrentLanguage(LanguageType language);

    // Headless: the request is recorded and accepted.
    static bool openURL(const std::string& url);
    static std::vector<std::string> openedURLs();

    // Tests: language back to ENGLISH, no recorded URLs. Does not touch the registered instance.
    static void resetDevice();
};

}  // namespace eng
