// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/BaseDirectories.h"

#include <gtest/gtest.h>

namespace {

// Sets the three variables for one case ("" leaves one unset) and puts the
// old values back afterwards.
class Environment {
public:
    // Takes effect as soon as it is built and lasts until the object dies, so code under test must
    // read the variables within its scope.
    Environment(const char* home, const char* data, const char* config)
    {
        set("HOME", home);
        set("XDG_DATA_HOME", data);
        set("XDG_CONFIG_HOME", config);
    }
    ~Environment()
    {
        // A null value marks a variable that was not set before, which has to be removed again
        // rather than set to an empty string.
        for (const auto& [name, value] : m_saved) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }

private:
    void set(const char* name, const char* value)
    {
        // The old value must be saved before the write below, or the destructor would restore the
        // test's own value.
        m_saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
        if (*value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    // Holds the name pointers without copying the text, which works because set() is called with
    // string literals.
    std::vector<std::pair<const char*, QByteArray>> m_saved;
};

} // namespace

TEST(BaseDirectories, OnlyAbsolutePathsCount)
{
    struct Case {
        const char *home, *data, *config;
        const char *dataHome, *configHome;
    };
    // "/srv/data/" loses its trailing slash, "reldata" falls back to the place under HOME, and a
    // relative or unset HOME leaves an empty result unless the variable itself is absolute.
    const Case cases[] = {
        {"/home/ana", "", "", "/home/ana/.local/share", "/home/ana/.config"},
        {"/home/ana", "/srv/data/", "/srv/conf", "/srv/data", "/srv/conf"},
        {"/home/ana", "reldata", "./conf", "/home/ana/.local/share", "/home/ana/.config"},
        {"", "", "", "", ""},
        {"home/ana", "", "", "", ""},
        {"", "/srv/data", "", "/srv/data", ""},
    };
    for (const Case& c : cases) {
        const Environment environment(c.home, c.data, c.config);
        EXPECT_EQ(platform::dataHome(), QString::fromLatin1(c.dataHome)) << c.home << " " << c.data;
        EXPECT_EQ(platform::configHome(), QString::fromLatin1(c.configHome))
            << c.home << " " << c.config;
    }
}
