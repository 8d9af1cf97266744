#include "TestHome.h"

#include <cstdlib>

namespace
{
const char* const isolatedVariables[] = { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                                          "XDG_CACHE_HOME" };
}

TestHome::TestHome()
{
    folder = juce::File::createTempFile ("korvale-home");
    folder.createDirectory();

    for (auto* name : isolatedVariables)
    {
        if (auto* value = std::getenv (name))
            savedVariables[name] = std::string (value);
        else
            savedVariables[name] = std::nullopt;
    }

    setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);

    for (auto* name : isolatedVariables)
        if (std::string (name) != "HOME")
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
}
