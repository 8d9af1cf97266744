#pragma once

#include <jni.h>

namespace juce
{
class AudioProcessor;
}

class KorvaleInterface;
class CabinetMgr;
class PresetManager;
class KorvSoundManager;
class KorvaleGLRenderer;
class ExitThread;
class KorvaleCommon;

/**
    The plain record of host pointers that every host object is handed when it is built.

    Java knows the record only by its address (the long field "korvaleObjects" of module and
    component objects, and the constructor argument of its Java twin), so the record must not
    move while Java code runs. The Common Interface library reads it too: it holds no framework
    types and no virtual operations.
*/
struct KorvaleObjects
{
    /** The audio processor told about host automation changes; never set in the designer. */
    juce::AudioProcessor* hostProcessor = nullptr;

    /** The synthesizer's main window; always null in the designer. */
    KorvaleInterface* mainWindow = nullptr;

    CabinetMgr* cabinetMgr = nullptr;
    PresetManager* presetMgr = nullptr;
    KorvSoundManager* soundMgr = nullptr;

    /** The OpenGL image renderer; always null in the designer. */
    KorvaleGLRenderer* glRenderer = nullptr;

    /** Global reference to the record's Java twin (korvale/core/KorvaleObjects), made on first need. */
    jobject javaTwin = nullptr;

    /** Its should-exit flag is the host's shutting-down flag. */
    ExitThread* exitThread = nullptr;

    /** The native operations the Common Interface library forwards Java's native calls to. */
    KorvaleCommon* commonInterface = nullptr;
};
