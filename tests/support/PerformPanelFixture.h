#pragma once

// A cabinet manager made with its built-in cabinets (so with the performance panel), the real
// JVM, and a javac-built user module whose controls the panel's knobs and buttons are mapped onto.
#include "support/JavaTestTools.h"
#include "components/KorvaleLabel.h"
#include "components/ResourceManager.h"
#include "core/KorvaleObjects.h"
#include "host_ui/ExitThread.h"
#include "java/JavaEngine.h"
#include "java/KorvaleCommon.h"
#include "modules/PerformPanelModule.h"
#include "patch/Cabinet.h"
#include "patch/CabinetMgr.h"
#include "prefs/KorvalePrefs.h"

class PerformPanelTest : public JavaTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** Loads the user module (a knob "cutoff" 100..1000, a plain toggle "power", a toggle "mode"
        in a radio group) into a cabinet of its own. */
    JavaModule& AddUserModule();

    /** The registered control of that name, or null. */
    static KorvaleComponent* Control (Module& module, const juce::String& name);

    /** The panel's performance control at the index, its framework slider and its label. */
    PerformParameter& Parameter (int index);
    juce::Slider& PanelKnob (int number);
    KorvaleLabel& Label (const juce::String& name);

    /** Types the text into the label's editor and commits it, as the user does. */
    void EditLabel (const juce::String& labelName, const juce::String& text);

    KorvaleCommon common;
    ExitThread exitThread{ "Exit Thread" };
    KorvaleObjects objects;
    std::unique_ptr<CabinetMgr> rack;
    PerformPanelModule* panel = nullptr;
    ControlMappingManager* mappings = nullptr;
    JavaModule* user = nullptr;
};
