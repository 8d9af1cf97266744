#pragma once

#include <jni.h>

/**
    One loaded module class with the method ids the host calls on its objects.

    A plain record of fixed size that callers copy whole: the engine owns one per class and each
    Java-backed module keeps its own copy. A method id is null when the class has no such method.
*/
struct ModuleDescription
{
    /** Longest class name, in bytes, that the record holds. */
    static constexpr int maxClassNameBytes = 511;

    /** Internal form ("/" between the package parts), zero-terminated. */
    char className[maxClassNameBytes + 1] = {};

    jclass classRef = nullptr;

    /** A built-in module class: a class-loader reset keeps the record. */
    bool isBuiltIn = false;

    /** The reference handed to LoadModule as `existing` when the record was made; released with it. */
    jobject loaderRef = nullptr;

    /** Live Java objects of the class. */
    int instanceCount = 0;

    /** The "width" field of the first object, read right after its construction. */
    double width = 0.0;

    jmethodID initMethod = nullptr;
    jmethodID initializeMethod = nullptr;
    jmethodID addToSystemMethod = nullptr;
    jmethodID destroyMethod = nullptr;
    jmethodID processSampleMethod = nullptr;
    jmethodID getTooltipTextMethod = nullptr;
    jmethodID getStateInformationMethod = nullptr;
    jmethodID setStateInformationMethod = nullptr;
    jmethodID getStateInformationForVariationsMethod = nullptr;
    jmethodID setStateInformationForVariationsMethod = nullptr;
    jmethodID onUndoRedoMethod = nullptr;
    jmethodID editComponentValueMethod = nullptr;
    jmethodID setPresetLoadingStatusMethod = nullptr;
    jmethodID setVariationLoadingStatusMethod = nullptr;
    jmethodID onRandomizedMethod = nullptr;
    jmethodID onVariationListChangedMethod = nullptr;
    jmethodID onResetMethod = nullptr;
};
