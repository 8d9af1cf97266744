/*
 * Hosts a cabinet manager with its performance panel in a real JVM and gives tests short ways to
 * the panel's controls. SetUp builds the rack and keeps plain pointers into it; AddUserModule
 * compiles the Java source below and puts the module into a cabinet. Those pointers hold only
 * until TearDown resets the rack.
 */
#include "PerformPanelFixture.h"

namespace
{
// The package and class name must match the path "test/perform/Synth" in AddUserModule. The last
// toggle argument is the radio group: 0 leaves "power" plain, 3 puts "mode" into a group.
const char* const performUserSource = R"JAVA(package test.perform;

import korvale.core.*;

public class Synth extends KorvaleModule
{
    public Synth(long moduleID, KorvaleObjects objects) { super(moduleID, objects); }

    @Override public void Initialize()
    {
        KorvaleKnob cutoff = new KorvaleKnob("cutoff", "Cutoff", this, 100.0, 1000.0, 100.0);
        cutoff.SetPosition(10, 10); cutoff.SetSize(40, 40); AddComponent(cutoff);
        KorvaleToggle power = new KorvaleToggle("power", "Power", this, false, 0);
        power.SetPosition(60, 10); power.SetSize(30, 20); AddComponent(power);
        KorvaleToggle mode = new KorvaleToggle("mode", "Mode", this, false, 3);
        mode.SetPosition(100, 10); mode.SetSize(30, 20); AddComponent(mode);
    }
}
)JAVA";
} // namespace

void PerformPanelTest::SetUp()
{
    JavaModule::bAllowPopups = false;
    objects.commonInterface = &common;
    objects.exitThread = &exitThread;
    // The engine has to run before the rack is made, since the panel needs its Java object, as
    // asserted below.
    Engine();
    rack = std::make_unique<CabinetMgr> (&objects, true);
    panel = rack->performPanel.get();
    mappings = rack->mappingManager.get();
    ASSERT_NE (panel, nullptr);
    ASSERT_NE (mappings, nullptr);
    ASSERT_NE (panel->javaObject, nullptr) << log.GetLines().joinIntoString ("\n");
}

void PerformPanelTest::TearDown()
{
    // The rack goes while the singletons and the engine still exist. Deleting the singletons keeps
    // their state out of the next test.
    rack.reset();
    ResourceManager::DeleteInstance();
    KorvalePrefs::DeleteInstance();
    JavaTest::TearDown();
}

JavaModule& PerformPanelTest::AddUserModule()
{
    auto package = WriteModulePackage (home.GetFolder(), "test/perform/Synth", performUserSource);
    auto module = std::make_unique<JavaModule> (&objects);
    EXPECT_TRUE (module->Load (package.getFullPathName())) << log.GetLines().joinIntoString ("\n");
    user = module.get();
    // The module's ownership passes on here, so user is only a plain pointer to it.
    rack->GetAvailableCabinet()->Add (module.release(), { 0, 0 }, false);
    return *user;
}

KorvaleComponent* PerformPanelTest::Control (Module& module, const juce::String& name)
{
    return module.GetKorvaleComponentByName (name).get();
}

PerformParameter& PerformPanelTest::Parameter (int index)
{
    auto* parameter = panel->GetParameter (index);
    EXPECT_NE (parameter, nullptr) << index;
    return *parameter;
}

juce::Slider& PerformPanelTest::PanelKnob (int number)
{
    // The name must be a registered one, such as "Knob 1": Control gives null for others, and the
    // expectation below checks only the component's type.
    auto* slider = dynamic_cast<juce::Slider*> (Control (*panel, "Knob " + juce::String (number))->component);
    EXPECT_NE (slider, nullptr) << number;
    return *slider;
}

KorvaleLabel& PerformPanelTest::Label (const juce::String& name)
{
    auto* label = dynamic_cast<KorvaleLabel*> (Control (*panel, name)->component);
    EXPECT_NE (label, nullptr) << name;
    return *label;
}

void PerformPanelTest::EditLabel (const juce::String& labelName, const juce::String& text)
{
    auto& label = Label (labelName);
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText (text, true);
    // Passing false keeps the typed text; true would discard it.
    label.hideEditor (false);
}
