#pragma once

/**
    Every native method of korvale.jar, one row each, in registration order; classes are
    registered in the order of their first row and a class's rows stand together.

    This list is the single source of the native rows: the engine registers from it, the build
    generates the Common Interface library's forwarding exports from it, and the tests check the
    Java `native` declarations and the library's exports against it. Symbols are copied from the
    method descriptions, never derived from the Java names.

    ROW (javaClass, javaName, signature, symbol, binding, server)
      javaClass  simple name of the declaring class in package korvale/core
      binding    Static or Instance
      server     Library     the Common Interface library answers the call itself
                 ClassLoader forwarded to KorvaleClassLoaderCommon::JavaEngine_GetClassData
                 Common      forwarded to the KorvaleCommon operation named like the symbol,
                             with the environment and the object first
                 CommonBare  forwarded to that operation without any argument

    The build reads the rows line by line: keep one row per line.
*/

// clang-format off
#define KORVALE_NATIVE_TABLE(ROW) \
    ROW (KorvaleSystem, "PrepareProcessor", "()V", JavaEngine_PrepareProcessor, Static, Library) \
    ROW (KorvaleSystem, "GetApplicationPath", "()Ljava/lang/String;", JavaEngine_GetApplicationPath, Static, Library) \
    ROW (KorvaleSystem, "GetLibraryPath", "()Ljava/lang/String;", JavaEngine_GetLibraryPath, Static, Library) \
    ROW (KorvaleSystem, "GetDocumentsPath", "()Ljava/lang/String;", JavaEngine_GetDocumentsPath, Static, Library) \
    ROW (KorvaleSystem, "GetRecordingPath", "()Ljava/lang/String;", JavaEngine_GetRecordingPath, Static, Library) \
    ROW (KorvaleSystem, "OutputDebug", "(Ljava/lang/String;)V", JavaEngine_LogFromJava, Static, Library) \
    ROW (KorvaleSystem, "Log", "(Ljava/lang/String;)V", JavaEngine_LogFromJava, Static, Library) \
    ROW (KorvaleSystem, "LogError", "(Ljava/lang/String;)V", JavaEngine_LogErrorFromJava, Static, Library) \
    ROW (KorvaleSystem, "ShowDropDownMenu", "([Ljava/lang/String;ILkorvale/core/KorvaleComponent;)I", JavaEngine_ShowDropDownMenu, Static, Library) \
    ROW (KorvaleClassLoader, "GetClassData", "(Ljava/lang/String;)[B", JavaEngine_GetClassData, Instance, ClassLoader) \
    ROW (KorvaleModule, "_SetMouseCursor", "(I)V", JavaModule_SetMouseCursor, Instance, Common) \
    ROW (KorvaleModule, "_SetCustomCursor", "(Ljava/lang/String;II)Z", JavaModule_SetCustomCursor, Instance, Common) \
    ROW (KorvaleModule, "Log", "(Ljava/lang/String;)V", JavaModule_LogFromJava, Instance, Common) \
    ROW (KorvaleModule, "LogError", "(Ljava/lang/String;)V", JavaModule_LogErrorFromJava, Instance, Common) \
    ROW (KorvaleModule, "ShowDropDownMenu", "([Ljava/lang/String;ILkorvale/core/KorvaleComponent;)I", JavaModule_ShowDropDownMenu, Instance, Common) \
    ROW (KorvaleModule, "ShowMessageBox", "(Lkorvale/core/KorvaleModule$MessageBoxType;Ljava/lang/String;Ljava/lang/String;)V", JavaModule_ShowMessageBox, Instance, Common) \
    ROW (KorvaleModule, "GetScreenScale", "()D", JavaModule_GetScreenScale, Instance, Common) \
    ROW (KorvaleModule, "SetSkin", "(Ljava/lang/String;)V", JavaModule_SetSkin, Instance, Common) \
    ROW (KorvaleModule, "CreateUndoNode", "(Ljava/lang/String;Ljava/lang/String;DD)V", JavaModule_CreateUndoNode, Instance, Common) \
    ROW (KorvaleModule, "CreateUndoNode", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/Object;Ljava/lang/Object;)V", JavaModule_CreateUndoNodeObj, Instance, Common) \
    ROW (KorvaleModule, "GetBinaryResource", "(Ljava/lang/String;)Ljava/nio/ByteBuffer;", JavaModule_GetBinaryResource, Instance, Common) \
    ROW (KorvaleModule, "ShowOpenFileDialog", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", JavaModule_ShowOpenFileDialog, Instance, Common) \
    ROW (KorvaleModule, "ShowSaveFileDialog", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", JavaModule_ShowSaveFileDialog, Instance, Common) \
    ROW (KorvaleModule, "GetGlobalProperty", "(Ljava/lang/String;)Ljava/lang/String;", JavaModule_GetGlobalProperty, Instance, Common) \
    ROW (KorvaleModule, "SetGlobalProperty", "(Ljava/lang/String;Ljava/lang/String;)V", JavaModule_SetGlobalProperty, Instance, Common) \
    ROW (KorvaleModule, "GetManufacturerProperty", "(Ljava/lang/String;)Ljava/lang/String;", JavaModule_GetManufacturerProperty, Instance, Common) \
    ROW (KorvaleModule, "SetManufacturerProperty", "(Ljava/lang/String;Ljava/lang/String;)V", JavaModule_SetManufacturerProperty, Instance, Common) \
    ROW (KorvaleModule, "RegisterFileTypesForFileDrop", "(Ljava/lang/String;)V", JavaModule_RegisterFileTypeForFileDrop, Instance, Common) \
    ROW (KorvaleModule, "GetNumberOfVariations", "()I", JavaModule_GetNumberOfVariations, Instance, Common) \
    ROW (KorvaleModule, "GetCurrentVariationIndex", "()I", JavaModule_GetCurrentVariationIndex, Instance, Common) \
    ROW (KorvaleModule, "GetCurrentVariationName", "()Ljava/lang/String;", JavaModule_GetCurrentVariationName, Instance, Common) \
    ROW (KorvaleModule, "GetVariationNames", "()[Ljava/lang/String;", JavaModule_GetVariationNames, Instance, Common) \
    ROW (KorvaleModule, "LoadVariation", "(I)Z", JavaModule_LoadVariationNumber, Instance, Common) \
    ROW (KorvaleModule, "LoadVariation", "(Ljava/lang/String;)Z", JavaModule_LoadVariationName, Instance, Common) \
    ROW (KorvaleModule, "SaveVariation", "(Ljava/lang/String;)Z", JavaModule_SaveVariation, Instance, Common) \
    ROW (KorvaleModule, "DeleteVariation", "(I)Z", JavaModule_DeleteVariationNumber, Instance, Common) \
    ROW (KorvaleModule, "DeleteVariation", "(Ljava/lang/String;)Z", JavaModule_DeleteVariationName, Instance, Common) \
    ROW (KorvaleModule, "_GetCurrentKeyStates", "()I", JavaModule_GetCurrentKeyStates, Instance, CommonBare) \
    ROW (KorvaleComponent, "_SetPosition", "(II)V", KorvaleComponent_SetPosition, Instance, Common) \
    ROW (KorvaleComponent, "_SetSize", "(II)V", KorvaleComponent_SetSize, Instance, Common) \
    ROW (KorvaleComponent, "_SetVisible", "(Z)V", KorvaleComponent_SetVisible, Instance, Common) \
    ROW (KorvaleComponent, "_SetSkin", "(Ljava/lang/String;)V", KorvaleComponent_SetSkin, Instance, Common) \
    ROW (KorvaleComponent, "UpdateGUIValue", "(D)V", KorvaleComponent_UpdateGUIValue, Instance, Common) \
    ROW (KorvaleComponent, "SetZOrder", "(I)V", KorvaleComponent_SetZOrder, Instance, Common) \
    ROW (KorvaleComponent, "SetCanBeAutomated", "(Z)V", KorvaleComponent_SetCanBeAutomated, Instance, Common) \
    ROW (KorvaleComponent, "_SetTransparency", "(D)V", KorvaleComponent_SetTransparency, Instance, Common) \
    ROW (KorvaleComponent, "_SetEnabled", "(Z)V", KorvaleComponent_SetEnabled, Instance, Common) \
    ROW (KorvaleComponent, "_SetWantsMouseNotifications", "(Z)V", KorvaleComponent_SetWantsMouseNotifications, Instance, Common) \
    ROW (KorvaleKnob, "CreateKnobGUIObject", "(JDDD)J", KorvaleKnob_CreateKnobGUIObject, Instance, Common) \
    ROW (KorvaleKnob, "SetKnobRange", "(DDDZI)V", KorvaleKnob_SetKnobRange, Instance, Common) \
    ROW (KorvaleKnob, "SetKnobParams", "(FF)V", KorvaleKnob_SetKnobParams, Instance, Common) \
    ROW (KorvaleKnob, "SetDialRingSkin", "(Ljava/lang/String;)V", KorvaleKnob_SetDialRingSkin, Instance, Common) \
    ROW (KorvaleKnob, "SetMouseSensitivity", "(D)V", KorvaleKnob_SetMouseSensitivity, Instance, Common) \
    ROW (KorvaleKnob, "_SetRingSkin", "(Ljava/lang/String;)V", KorvaleKnob_SetDialRingSkin, Instance, Common) \
    ROW (KorvaleKnob, "_SetKnobAdjustsRing", "(Z)V", KorvaleKnob_SetKnobAdjustsRing, Instance, Common) \
    ROW (KorvaleKnob, "_SetRingValue", "(D)V", KorvaleKnob_SetRingValue, Instance, Common) \
    ROW (KorvaleKnob, "_SetRangeSkewValue", "(DZ)V", KorvaleKnob_SetRangeSkewValue, Instance, Common) \
    ROW (KorvaleKnob, "_SetMidpointValue", "(D)V", KorvaleKnob_SetMidpointValue, Instance, Common)
// clang-format on

/** One row of the native table. */
struct NativeTableRow
{
    enum class Binding
    {
        Static,
        Instance
    };

    enum class Server
    {
        Library,
        ClassLoader,
        Common,
        CommonBare
    };

    const char* javaClass;
    const char* javaName;
    const char* signature;
    const char* symbol;
    Binding binding;
    Server server;
};

namespace NativeTable
{
/** The package that holds every class of the table, in internal form with a trailing "/". */
inline constexpr const char* javaPackage = "korvale/core/";

// clang-format off
#define KORVALE_NATIVE_TABLE_ENTRY(javaClass, javaName, signature, symbol, binding, server) \
    NativeTableRow { #javaClass, javaName, signature, #symbol, NativeTableRow::Binding::binding, NativeTableRow::Server::server },
// clang-format on

inline constexpr NativeTableRow rows[] = {KORVALE_NATIVE_TABLE (KORVALE_NATIVE_TABLE_ENTRY)};

#undef KORVALE_NATIVE_TABLE_ENTRY

inline constexpr int numRows = (int)(sizeof (rows) / sizeof (rows[0]));
} // namespace NativeTable
