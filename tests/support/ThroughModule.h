#pragma once

#include "java/JavaModule.h"
#include "support/JavaTestTools.h"

/** The sample loop of Through, one line: the audio input onto output buses 0 and 1. */
inline const char* const throughSampleLines = "        KorvaleRack.outputBuses[0] += KorvaleRack.audioInput[0]; "
                                              "KorvaleRack.outputBuses[1] += KorvaleRack.audioInput[1];";

/** A rack module, "test.rack.Through", that puts the audio input on output buses 0 and 1, as a
    patched output-to-input pair does. */
inline const juce::String throughModuleSource = juce::String (R"JAVA(package test.rack;

import korvale.core.*;

public class Through extends KorvaleModule
{
    public Through(long moduleID, KorvaleObjects objects) { super(moduleID, objects); }

    @Override public void ProcessSample()
    {
)JAVA") + throughSampleLines + R"JAVA(
    }
}
)JAVA";

/** Builds Through with javac and jar in the folder and writes its package "Through.module" there. */
inline juce::File WriteThroughPackage (const juce::File& folder)
{
    return WriteModulePackage (folder, "test/rack/Through", throughModuleSource);
}

/** Through built in the folder, loaded for the objects and added to the Java rack; the rack is
    emptied again when it goes. */
class ScopedThroughInRack
{
public:
    ScopedThroughInRack (KorvaleObjects* objects, const juce::File& folder) : module (objects)
    {
        if (! module.Load (WriteThroughPackage (folder).getFullPathName()))
            return;

        env = JavaEngine::GetInstance()->GetJNIEnv();
        rack = JavaEngine::FindClass (env, "korvale/core/KorvaleRack");

        if (rack != nullptr)
            env->CallStaticVoidMethod (
                rack, env->GetStaticMethodID (rack, "AddModule", "(Lkorvale/core/KorvaleModule;)V"), module.javaObject);
    }

    ~ScopedThroughInRack()
    {
        if (rack == nullptr)
            return;

        env->CallStaticVoidMethod (rack, env->GetStaticMethodID (rack, "RemoveAllModules", "()V"));
        env->DeleteLocalRef (rack);
    }

    ScopedThroughInRack (const ScopedThroughInRack&) = delete;
    ScopedThroughInRack& operator= (const ScopedThroughInRack&) = delete;

    /** The module loaded and went into the rack. */
    bool IsInRack() const { return rack != nullptr; }

    JavaModule module;

private:
    JNIEnv* env = nullptr;
    jclass rack = nullptr;
};
