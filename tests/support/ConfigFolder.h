// Points XDG_CONFIG_HOME at a fresh temporary folder for the life of the object, so that what
// the program keeps in the user's configuration folder is the test's own.
#pragma once

#include "support/TemporaryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

class ConfigFolder {
public:
    ConfigFolder() {
        if (const char* previous = std::getenv("XDG_CONFIG_HOME")) {
            previous_ = previous;
        }
        ::setenv("XDG_CONFIG_HOME", folder_.Path().c_str(), 1);
    }
    ~ConfigFolder() {
        if (previous_.has_value()) {
            ::setenv("XDG_CONFIG_HOME", previous_->c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
    }
    ConfigFolder(const ConfigFolder&) = delete;
    ConfigFolder& operator=(const ConfigFolder&) = delete;

    // The configuration folder ($XDG_CONFIG_HOME).
    const std::filesystem::path& Path() const { return folder_.Path(); }
    // The program's folder in it, made on first use.
    std::filesystem::path ProgramFolder() const {
        std::filesystem::create_directories(folder_.Path() / "tavrin-pcb");
        return folder_.Path() / "tavrin-pcb";
    }

private:
    TemporaryFolder folder_;
    std::optional<std::string> previous_;
};
