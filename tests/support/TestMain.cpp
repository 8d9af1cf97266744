// Test entry: starts the framework on the main thread and installs the default dialog answerer.
#include "components/ResourceManager.h"
#include "java/JavaEngine.h"
#include "prefs/KorvalePrefs.h"
#include "presets/PresetDB.h"
#include "store/KorvaleWeb.h"
#include "support/ScriptedResponder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Never called: its presence makes the framework treat the test process like the real
// application (X error handlers, thread set-up), as the designer is a standalone application.
juce::JUCEApplicationBase* CreateNoApplication()
{
    return nullptr;
}

// Under ctest with a resource spec (scripts/ctest-on-desktops.sh) each test is given a desktop of
// its own, as "id:<display number>,slots:1".
void UseGivenDesktop()
{
    for (int group = 0;
         group < juce::SystemStats::getEnvironmentVariable ("CTEST_RESOURCE_GROUP_COUNT", "0").getIntValue(); ++group)
    {
        auto given = juce::SystemStats::getEnvironmentVariable (
            "CTEST_RESOURCE_GROUP_" + juce::String (group) + "_DESKTOPS", {});
        auto number = given.fromFirstOccurrenceOf ("id:", false, false).upToFirstOccurrenceOf (",", false, false);

        if (number.isNotEmpty() && number.containsOnly ("0123456789"))
            setenv ("DISPLAY", (":" + number).toRawUTF8(), 1);
    }
}
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    UseGivenDesktop();
    juce::JUCEApplicationBase::createInstance = &CreateNoApplication;

    juce::ScopedJuceInitialiser_GUI framework;

    // No test may ever block on a real window: unscripted requests get the default answer.
    ScriptedResponder defaultResponder;
    DialogLayer::SetResponder (&defaultResponder);

    auto result = RUN_ALL_TESTS();

    DialogLayer::SetResponder (nullptr);

    // The process-wide objects a test left behind go as they do when the designer shuts down.
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (false);
    PresetDB::DeleteInstance();
    KorvaleWeb::DeleteInstance();
    ResourceManager::DeleteInstance();
    KorvalePrefs::DeleteInstance();
    JavaEngine::DeleteInstance();
    juce::Logger::setCurrentLogger (nullptr);
    return result;
}
