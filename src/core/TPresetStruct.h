#pragma once

#include <juce_core/juce_core.h>

/** Describes one preset: where it lives, how it is shown and which variations it holds. */
struct TPresetStruct
{
    juce::String collection;
    juce::String category;
    juce::String name;
    juce::String displayName;
    juce::String location;
    juce::String keywords;
    juce::String presetID;
    juce::int32 presetType = 0;
    juce::StringArray snapshotNames;
    juce::String mainPresetDisplayName;
    juce::String mainPresetID;
    bool bIsEditedFactoryPreset = false;
    bool bIsDeletedFactoryPreset = false;
};
