#include "TestModeModule.h"
#include "prefs/LogLine.h"
#include "java/JavaEngine.h"

CTestModeModule::CTestModeModule (CGlobalsServer* server, KorvaleObjects* objects, const juce::String& packagePath,
                                  juce::Uuid id)
    : JavaModule (objects), CGlobalsClient (server)
{
    loaded = Load (packagePath);
    WriteLogLine ("CTestModeModule::Load returns " + juce::String (loaded ? "1" : "0") + ", id = " + id.toString());
    moduleID = id;
    setWantsKeyboardFocus (true);

    // Every control goes once through the load path with its initial value, as after a preset load.
    WriteLogLine ("Saving and restoring all initial control values.");
    juce::ValueTree state ("modState");
    SaveToPresetTree (state);
    LoadFromPresetTree (state);
    WriteLogLine ("All initial control values restored.");

    SetInRack (true);
}

CTestModeModule::~CTestModeModule()
{
    WriteLogLine ("~CTestModeModule");
    SetInRack (false);
}

void CTestModeModule::SetInRack (bool inRack)
{
    if (javaObject == nullptr)
        return;

    auto* env = JavaEngine::GetInstance()->GetJNIEnv();

    if (env == nullptr)
        return;

    // The rack applies the change at the start of its next block, so no lock of the audio thread is needed.
    if (auto rack = JavaEngine::FindClass (env, "korvale/core/KorvaleRack"))
    {
        auto method =
            env->GetStaticMethodID (rack, inRack ? "AddModule" : "RemoveModule", "(Lkorvale/core/KorvaleModule;)V");

        if (method != nullptr)
            env->CallStaticVoidMethod (rack, method, javaObject);

        if (env->ExceptionCheck())
        {
            env->ExceptionClear();
            WriteLogLine ("CTestModeModule: the rack refused the module " + GetClassName());
        }

        env->DeleteLocalRef (rack);
    }
}
