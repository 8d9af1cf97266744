#pragma once

#include <jni.h>

/**
    The native operations behind the Java module API.

    The Common Interface library delivers each native call of a module or component object to
    the operation of the same name here, found through the object's "korvaleObjects" record.
    The operations are declared from the native table (java/NativeTable.h). They may run on any
    Java thread.

    The library calls these through the virtual table only, so this header must stay free of
    framework types.
*/
class KorvaleCommon
{
public:
    KorvaleCommon() = default;
    virtual ~KorvaleCommon();

    // One virtual operation per native symbol that the library forwards here, each taking the
    // calling thread's environment, the Java object and the native's own arguments (a "CommonBare"
    // row takes none), with the C types of the row's signature. Those whose row names a target
    // are generated; the others are written in KorvaleCommon.cpp and src/audio/*Natives.cpp.
#include "KorvaleCommonOperations.h"

private:
    KorvaleCommon (const KorvaleCommon&) = delete;
    KorvaleCommon& operator= (const KorvaleCommon&) = delete;
};
