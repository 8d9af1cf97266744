/*
 * Keeps the set-up of a test run in memory and moves it to and from one child tree. Saving builds
 * that child anew from copies of the trees that have content, plus the plain values. Loading
 * resets the record through Clear, then takes over what the child holds and replaces numbers out
 * of range by defaults. Logging saves into a scratch tree and describes that.
 */
#include "TTestModeState.h"
#include "prefs/LogLine.h"

namespace
{
// These names are the stored format: after a rename, values written under the old name count as
// missing when they are loaded.
const juce::Identifier testModeParent ("test mode parent"), cabinetsTree ("cabinets tree"),
    testModuleX ("test module x"), testSignalsModuleX ("test signals module x"), polyphonyKey ("polyphony"),
    tempoKey ("test.tempo"), tempoDlgPositionKey ("tempoDlgPosition"), tempoDlgVisibleKey ("tempoDlgVisible");

// An invalid tree counts as empty too, having neither children nor properties.
bool IsEmptyTree (const juce::ValueTree& tree)
{
    return tree.getNumChildren() == 0 && tree.getNumProperties() == 0;
}

/** The tree's node stays, so whoever holds it sees it emptied. */
void EmptyTree (juce::ValueTree& tree)
{
    tree.removeAllProperties (nullptr);

    // Removing from the last child down keeps the remaining indices valid.
    for (int i = tree.getNumChildren(); --i >= 0;)
        tree.removeChild (i, nullptr);
}
} // namespace

TTestModeState::TTestModeState (CGlobalsServer* server) : CGlobalsClient (server) {}

void TTestModeState::Clear()
{
    // The nodes keep their types, which LoadFromValueTree uses as the names to look for.
    for (auto* tree : { &cablesTree, &testSignalsState, &testSignalsExtraInfo, &testModuleState })
        EmptyTree (*tree);

    // The cabinet trees are let go, not emptied: after a load they are the source's own nodes, and
    // emptying them would wipe the source.
    cabinetTrees.clearQuick();
    cabinetTrees.minimiseStorageOverheads();
    testModuleXPosition = -1;
    testSignalsModuleXPosition = -1;
    polyphony = globalsServer != nullptr ? globalsServer->GetPolyphony() : 8;
}

bool TTestModeState::HasTestModeSettings() const
{
    return testModuleXPosition > 0 || testSignalsModuleXPosition > 0 || ! IsEmptyTree (cablesTree) ||
           ! IsEmptyTree (testSignalsState) || ! IsEmptyTree (testModuleState) ||
           ! IsEmptyTree (testSignalsExtraInfo) || ! cabinetTrees.isEmpty();
}

void TTestModeState::SaveToValueTree (juce::ValueTree& destination) const
{
    if (! destination.isValid())
        return;

    // The old child goes before the check for an empty record, so that a record with nothing to
    // store also removes what an earlier save left.
    if (auto old = destination.getChildWithName (testModeParent); old.isValid())
        destination.removeChild (old, nullptr);

    // A position of -1 means not set; one of 0 or more is enough to store the record even when all
    // four trees are empty.
    if (IsEmptyTree (cablesTree) && IsEmptyTree (testSignalsState) && IsEmptyTree (testSignalsExtraInfo) &&
        IsEmptyTree (testModuleState) && testModuleXPosition < 0 && testSignalsModuleXPosition < 0)
    {
        WriteLogLine ("TTestModeState::SaveToValueTree: no settings to save, returning");
        return;
    }

    juce::ValueTree stored (testModeParent);

    if (! IsEmptyTree (cablesTree))
    {
        // A tree node can have only one parent, so the destination gets a copy and the record
        // keeps its own node.
        auto cables = cablesTree.createCopy();
        stored.appendChild (cables, nullptr);
        WriteLogLine ("TTestModeState::SaveToValueTree: pre-save has " + juce::String (cablesTree.getNumChildren()) +
                      " children, " + juce::String (cablesTree.getNumProperties()) + " properties; post-save has " +
                      juce::String (cables.getNumChildren()) + " children, " +
                      juce::String (cables.getNumProperties()) + " properties");
    }
    else
    {
        WriteLogLine ("TTestModeState::SaveToValueTree: no cables to save");
    }

    for (auto* tree : { &testSignalsState, &testSignalsExtraInfo, &testModuleState })
        if (! IsEmptyTree (*tree))
            stored.appendChild (tree->createCopy(), nullptr);

    if (! cabinetTrees.isEmpty())
    {
        juce::ValueTree cabinets (cabinetsTree);

        for (auto& cabinet : cabinetTrees)
            if (cabinet.isValid())
                cabinets.appendChild (cabinet.createCopy(), nullptr);

        stored.appendChild (cabinets, nullptr);
    }

    stored.setProperty (testModuleX, testModuleXPosition, nullptr);
    stored.setProperty (testSignalsModuleX, testSignalsModuleXPosition, nullptr);
    stored.setProperty (polyphonyKey, polyphony, nullptr);
    stored.setProperty (tempoKey, tempo, nullptr);
    stored.setProperty (tempoDlgPositionKey, tempoDlgPosition, nullptr);
    stored.setProperty (tempoDlgVisibleKey, tempoDlgVisible, nullptr);
    destination.appendChild (stored, nullptr);
}

void TTestModeState::LoadFromValueTree (const juce::ValueTree& source)
{
    // Clearing comes before the look at the source, so a source without a stored record leaves
    // this one empty, with the previous tempo and tempo window.
    Clear();
    auto stored = source.getChildWithName (testModeParent);

    if (! stored.isValid())
    {
        WriteLogLine ("LoadTestModeSettings: no settings available");
        return;
    }

    // Assigning the copy gives the member a new node: whoever held the old one keeps it, emptied
    // by Clear, and does not see the loaded cables.
    if (auto cables = stored.getChildWithName (cablesTree.getType()); cables.isValid())
    {
        cablesTree = cables.createCopy();
        WriteLogLine ("LoadTestModeSettings: cable settings found, " + juce::String (cablesTree.getNumChildren()) +
                      " children");
    }
    else
    {
        WriteLogLine ("LoadTestModeSettings: no cable settings");
    }

    if (auto signals = stored.getChildWithName (testSignalsState.getType()); signals.isValid())
    {
        testSignalsState = signals.createCopy();
        WriteLogLine ("LoadTestModeSettings: test signals module settings found");
    }
    else
    {
        WriteLogLine ("LoadTestModeSettings: no test signals module settings found");
    }

    if (auto extra = stored.getChildWithName (testSignalsExtraInfo.getType()); extra.isValid())
    {
        testSignalsExtraInfo = extra.createCopy();
        WriteLogLine ("LoadTestModeSettings: test signals extra settings found");
    }

    if (auto module = stored.getChildWithName (testModuleState.getType()); module.isValid())
    {
        testModuleState = module.createCopy();
        WriteLogLine ("LoadTestModeSettings: module settings found");
    }
    else
    {
        WriteLogLine ("LoadTestModeSettings: no module settings found");
    }

    // A missing position keeps the -1 that Clear has set.
    if (stored.hasProperty (testModuleX))
        testModuleXPosition = (int) stored.getProperty (testModuleX);

    if (stored.hasProperty (testSignalsModuleX))
        testSignalsModuleXPosition = (int) stored.getProperty (testSignalsModuleX);

    if (stored.hasProperty (polyphonyKey))
    {
        // From 1 to 16 voices are accepted: 16 stays, while 0 or 17 becomes 8. A missing value
        // keeps what Clear chose.
        auto voices = (int) stored.getProperty (polyphonyKey);
        polyphony = voices < 1 || voices > 16 ? 8 : voices;
    }

    if (stored.hasProperty (tempoKey))
    {
        // Both limits are in range: 240 stays, 240.5 becomes 120. A missing tempo keeps the
        // previous one, which Clear does not reset.
        auto bpm = (double) stored.getProperty (tempoKey);
        tempo = bpm >= 40.0 && bpm <= 240.0 ? bpm : 120.0; // a stored NaN is out of range too
    }

    // Unlike the tempo, a missing window position or visibility does overwrite the old value, with
    // an empty text or false.
    tempoDlgPosition = stored.getProperty (tempoDlgPositionKey, juce::String()).toString();
    tempoDlgVisible = (bool) stored.getProperty (tempoDlgVisibleKey, false);

    cabinetTrees.clearQuick();

    for (const auto& cabinet : stored.getChildWithName (cabinetsTree))
        cabinetTrees.add (cabinet);
}

void TTestModeState::LogState() const
{
    // An empty record puts nothing into the scratch tree, and the report then says that no
    // settings were found.
    juce::ValueTree scratch ("test");
    SaveToValueTree (scratch);
    LogSettingsValueTree (scratch);
}

void TTestModeState::LogSettingsValueTree (juce::ValueTree tree)
{
    WriteLogLine ("****************** Log Test Mode Settings ****************");
    auto stored = tree.getChildWithName (testModeParent);

    if (! stored.isValid())
    {
        WriteLogLine ("No settings tree found!");
        return;
    }

    auto logValue = [&stored] (const juce::Identifier& key, const juce::String& label, const juce::String& absent)
    { WriteLogLine (stored.hasProperty (key) ? label + " = " + stored[key].toString() : absent); };

    logValue (testModuleX, "testModuleXPosition", "no testModuleXPosition");
    logValue (testSignalsModuleX, "testSignalsModuleXPosition", "no testSignalsModuleXPosition");
    logValue (polyphonyKey, "test mode polyphony", "no test mode polyphony data");

    auto counts = [] (const juce::ValueTree& child)
    {
        return juce::String (child.getNumChildren()) + " children, " + juce::String (child.getNumProperties()) +
               " properties";
    };

    // A static method has no members to ask for their types, so the names are spelled out and must
    // match those in the header. A missing part is an invalid tree and is reported with 0 children
    // and 0 properties.
    WriteLogLine ("cablesTree has " + counts (stored.getChildWithName ("test mode cables")));
    WriteLogLine ("testSignalsState has " + counts (stored.getChildWithName ("test signals module")));
    WriteLogLine ("testSignalsExtraInfo has " +
                  counts (stored.getChildWithName ("test signals module additional stuff")));
    WriteLogLine ("testModuleState has " + counts (stored.getChildWithName ("test module")));

    auto cabinets = stored.getChildWithName (cabinetsTree);
    WriteLogLine (juce::String (cabinets.getNumChildren()) + " cabinet trees");

    for (int i = 0; i < cabinets.getNumChildren(); ++i)
        WriteLogLine ("cabinetsChild " + juce::String (i) + " has " + counts (cabinets.getChild (i)));
}
