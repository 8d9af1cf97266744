#pragma once

#include "java/JavaModule.h"

/**
    The stand-in for a module of a loaded patch whose package could not be loaded: a panel of the
    saved size with the saved multi-jack strips (without Java), so that the patch keeps its shape
    and its cables find their ends. It saves nothing of its own.
*/
class MissingModule : public JavaModule
{
public:
    explicit MissingModule (KorvaleObjects* objects);

    /** Builds the panel from a saved description ("packageName", "width", "height" and the
        "Jack<n>" strips); false for a description without size or class name, or whose product
        the catalog does not know. */
    bool Initialize (juce::ValueTree& missingInfo, bool productKnown);

    bool ShouldSaveToPresetTree() override { return false; }
    void LoadFromPresetTree (const juce::ValueTree&) override {}
    void SaveToPresetTree (juce::ValueTree&) override {}
    bool CanBeMoved() override { return true; }
    juce::String ModuleClassName (bool shortName) override;
    void paint (juce::Graphics& g) override;

    /** The whole module entry the stand-in was built from (a shared handle). */
    juce::ValueTree savedEntry;

    /** The most strips a description may ask for. */
    static constexpr int maxStrips = 256;

private:
    juce::String packageName;

    JUCE_DECLARE_NON_COPYABLE (MissingModule)
};
