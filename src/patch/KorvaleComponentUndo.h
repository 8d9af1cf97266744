#pragma once

#include <juce_data_structures/juce_data_structures.h>

struct KorvaleObjects;
class KorvaleComponent;

/**
    One control value change: perform sets the new value, undo the old one, on the control found
    by name in the live module whose id text matches, so the record survives the control being
    rebuilt. A record made after the change was shown skips its first perform.
*/
class KorvaleComponentUndo : public juce::UndoableAction
{
public:
    KorvaleComponentUndo (KorvaleObjects* objects, KorvaleComponent* component, double oldValue, double newValue,
                          bool alreadyApplied);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 64; }

private:
    void Apply (double value);

    KorvaleObjects* objects;
    juce::String moduleId;
    juce::String componentName;
    double oldValue;
    double newValue;
    bool skipNextPerform;
};
