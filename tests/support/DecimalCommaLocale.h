// Switches the C library's numbers to a decimal comma for one test, to show a writer or reader does
// not follow the user's locale.
#pragma once

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

// While it lives, LC_NUMERIC is de_DE.UTF-8: the installed locale when there is one, else one
// compiled with localedef from the system's locale sources into `folder` (found through LOCPATH).
// Active() is false when neither is possible (a machine without locale sources); the test should
// then skip. The previous locale comes back on destruction.
class ScopedDecimalCommaLocale {
public:
    explicit ScopedDecimalCommaLocale(const std::filesystem::path& folder)
        : previous_(std::setlocale(LC_NUMERIC, nullptr)), active_(Switch(folder)) {}
    ~ScopedDecimalCommaLocale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }
    ScopedDecimalCommaLocale(const ScopedDecimalCommaLocale&) = delete;
    ScopedDecimalCommaLocale& operator=(const ScopedDecimalCommaLocale&) = delete;

    bool Active() const { return active_; }

private:
    static bool Switch(const std::filesystem::path& folder) {
        if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) {
            return true;
        }
        if (!std::filesystem::exists("/usr/share/i18n/locales/de_DE")) {
            return false;
        }
        std::filesystem::path compiled = folder / "de_DE.UTF-8";
        std::string command =
            "localedef -i de_DE -f UTF-8 '" + compiled.string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0 &&
            !std::filesystem::exists(compiled / "LC_NUMERIC")) {
            return false;
        }
        ::setenv("LOCPATH", folder.c_str(), 1);
        bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        ::unsetenv("LOCPATH");
        return switched;
    }

    std::string previous_;
    bool active_;
};
