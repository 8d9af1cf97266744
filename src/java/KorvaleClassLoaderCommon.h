#pragma once

#include <jni.h>

/**
    The class-byte service behind the Java class loader's native "GetClassData".

    Every module class loader is built with the address of this interface; the Common Interface
    library's export "JavaEngine_GetClassData" reads that address back from the loader and calls
    through it, so the library needs nothing but this header.
*/
class KorvaleClassLoaderCommon
{
public:
    virtual ~KorvaleClassLoaderCommon() = default;

    /** The bytes of the class `name` (dotted or internal form) for `loader`, or null. */
    virtual jbyteArray JavaEngine_GetClassData (JNIEnv* env, jobject loader, jstring name) = 0;
};
