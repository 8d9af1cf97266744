/*
 * Redirects the process's home and temporary folders through environment variables, and puts the
 * old values back on destruction. The environment belongs to the whole process, so objects whose
 * lifetimes overlap must go in reverse order of creation.
 */
#include "TestHome.h"

#include <cstdlib>

namespace
{
const char* const isolatedVariables[] = { "HOME",           "XDG_CONFIG_HOME", "XDG_DATA_HOME",  "XDG_STATE_HOME",
                                          "XDG_CACHE_HOME", "TMPDIR",          "XDG_RUNTIME_DIR" };
}

TestHome::TestHome()
{
    folder = juce::File::createTempFile ("korvale-home");
    folder.createDirectory();

    for (auto* name : isolatedVariables)
    {
        // An unset variable is kept apart from an empty one, so the destructor can unset it again.
        // All are saved before the first is changed.
        if (auto* value = std::getenv (name))
            savedVariables[name] = std::string (value);
        else
            savedVariables[name] = std::nullopt;
    }

    setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);

    // Test processes run side by side: each gets a temporary folder of its own, so one's clean-up
    // never takes another's files.
    temporary = juce::File::createTempFile ("korvale-tmp");
    temporary.createDirectory();
    setenv ("TMPDIR", temporary.getFullPathName().toRawUTF8(), 1);

    // HOME and TMPDIR keep the new values set above.
    for (auto* name : isolatedVariables)
        if (std::string (name) != "HOME" && std::string (name) != "TMPDIR")
            unsetenv (name);
}

TestHome::~TestHome()
{
    for (auto& [name, value] : savedVariables)
    {
        if (value.has_value())
            setenv (name.c_str(), value->c_str(), 1);
        else
            unsetenv (name.c_str());
    }

    folder.deleteRecursively();
    temporary.deleteRecursively();
}
