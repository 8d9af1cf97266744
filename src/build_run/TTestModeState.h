#pragma once

#include "core/GlobalsClient.h"

/**
    The saved set-up of a test run: the test cabinet's cables, the saved states of the module
    under test and of the test-signal module, the modules of further cabinets, the two modules'
    positions, the polyphony, the tempo and the tempo editor window. The project file and the
    messages between the designer and a client instance keep it as a child "test mode parent".

    The record only keeps, copies and stores its trees; it never looks inside them.

    Message thread only.
*/
struct TTestModeState : public CGlobalsClient
{
    explicit TTestModeState (CGlobalsServer* server);
    ~TTestModeState() override = default;

    /** Empties the trees and the cabinet list, resets the positions and takes the hub's polyphony;
        the tempo and the tempo window keep their values. */
    void Clear();

    /** Whether the record holds anything worth keeping (positions above 0, or any tree content). */
    bool HasTestModeSettings() const;

    /** Replaces the destination's "test mode parent" child by this record; with nothing to store the
        destination is left without one. */
    void SaveToValueTree (juce::ValueTree& destination) const;

    /** Clears the record, then reads it from the source's "test mode parent" child. */
    void LoadFromValueTree (const juce::ValueTree& source);

    /** Writes the block of log lines that describes the record as it would be stored. */
    void LogState() const;

    /** Writes the block of log lines that describes the stored record the tree holds: its
        positions, its polyphony and how many children and properties each part has. */
    static void LogSettingsValueTree (juce::ValueTree tree);

    juce::ValueTree cablesTree{ "test mode cables" };
    juce::ValueTree testSignalsState{ "test signals module" };
    juce::ValueTree testSignalsExtraInfo{ "test signals module additional stuff" };
    juce::ValueTree testModuleState{ "test module" };

    /** One tree per cabinet of the test rack; loaded trees share their nodes with the source. */
    juce::Array<juce::ValueTree> cabinetTrees;

    int testModuleXPosition = -1;
    int testSignalsModuleXPosition = -1;
    int polyphony = 8;
    double tempo = 120.0;
    juce::String tempoDlgPosition;
    bool tempoDlgVisible = false;

    JUCE_DECLARE_NON_COPYABLE (TTestModeState)
};
