#pragma once

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

/**
    Gives each test a fresh, empty home folder: HOME points at a new temporary folder for the
    test's lifetime (the XDG variables are cleared), TMPDIR points at a temporary folder of its own,
    and both folders are removed afterwards.
*/
class TestHome
{
public:
    TestHome();
    ~TestHome();

    juce::File GetFolder() const { return folder; }

private:
    juce::File folder, temporary;
    std::map<std::string, std::optional<std::string>> savedVariables;
};

/** A test fixture with a fresh home folder. */
class KorvaleTest : public ::testing::Test
{
protected:
    TestHome home;
};
