#pragma once

#include "app/GlobalsServer.h"

/**
    One setting of the designer's preferences file: its key, the value it takes when the file
    lacks the key, and the hub operations that give its value to the file and take the value read.

    The type of the value when absent is also how the stored text is read back: a boolean, an
    integer, a real or the text as it stands. Saving, loading and the tests loop over the rows of
    DesignerSettings, so that a key and its value when absent are written down only there.
*/
struct TDesignerSetting
{
    /** Which instances write the setting and which read it back. */
    enum Reach
    {
        everyInstance,  // written and read by the designer and by its client instances
        readByDesigner, // written by every instance, read back only by the designer
        designerOnly    // written and read only by the designer
    };

    const char* key;
    juce::var whenAbsent;
    juce::var (*get) (const CGlobalsServer&);

    /** Takes a value read from the file; a value the setting cannot take is ignored, or replaced as
        the setting says. */
    void (*set) (CGlobalsServer&, const juce::var&);

    Reach reach;

    /** For a setting whose value when absent depends on the moment of reading; null: whenAbsent. */
    juce::var (*whenAbsentNow) (const CGlobalsServer&) = nullptr;

    /** The stored value decoded as whenAbsent's type; the value when absent for a missing key. */
    juce::var Read (const juce::PropertySet& file, const CGlobalsServer& hub) const;

    void Load (const juce::PropertySet& file, CGlobalsServer& hub) const { set (hub, Read (file, hub)); }
    void Save (juce::PropertySet& file, const CGlobalsServer& hub) const { file.setValue (key, get (hub)); }
};

//==============================================================================
namespace DesignerSettings
{
/** A hub getter as a stored value: reals are stored as doubles, unsigned numbers as ints. */
template <auto getter> juce::var Get (const CGlobalsServer& hub)
{
    const auto value = (hub.*getter)();

    if constexpr (std::is_same_v<decltype (value), const float>)
        return (double) value;
    else if constexpr (std::is_same_v<decltype (value), const unsigned int>)
        return (int) value;
    else
        return value;
}

/** A value read, converted to what the setter takes. */
template <typename Target> Target As (const juce::var& value)
{
    if constexpr (std::is_same_v<Target, juce::String>)
        return value.toString();
    else if constexpr (std::is_same_v<Target, float>)
        return (float) (double) value;
    else if constexpr (std::is_same_v<Target, unsigned int>)
        return (unsigned int) (int) value;
    else
        return (Target) value;
}

template <typename Hub, typename Value> Value ArgumentOf (void (Hub::*) (Value));
template <typename Hub, typename Value> Value ArgumentOf (void (Hub::*) (Value, bool));

template <auto setter> using ArgumentType = std::decay_t<decltype (ArgumentOf (setter))>;

/** A hub setter taking the value read. */
template <auto setter> void Set (CGlobalsServer& hub, const juce::var& value)
{
    (hub.*setter) (As<ArgumentType<setter>> (value));
}

/** A hub setter whose second flag would rewrite the source; the preferences never rewrite it. */
template <auto setter> void SetKeepingSource (CGlobalsServer& hub, const juce::var& value)
{
    (hub.*setter) (As<ArgumentType<setter>> (value), false);
}

/** Whether a stored folder may be taken: it names an existing folder. */
bool IsExistingFolder (const juce::String& path);

/** A hub folder setter that takes only a folder that exists; otherwise the folder held stays. */
template <auto setter> void SetFolder (CGlobalsServer& hub, const juce::var& value)
{
    if (IsExistingFolder (value.toString()))
        (hub.*setter) (ArgumentType<setter> (value.toString()));
}

// The settings whose reading checks more than the type.
juce::var GetProjectsFolderPath (const CGlobalsServer&);
juce::var MainDisplayIsHighResolution (const CGlobalsServer&);
void SetTabSize (CGlobalsServer&, const juce::var&);
juce::var GetCodeEditorTypeface (const CGlobalsServer&);
void SetCodeEditorTypeface (CGlobalsServer&, const juce::var&);
juce::var GetCodeEditorFontHeight (const CGlobalsServer&);
void SetCodeEditorFontHeight (CGlobalsServer&, const juce::var&);
void SetSelectionRectOpacity (CGlobalsServer&, const juce::var&);

using G = CGlobalsServer;
using S = TDesignerSetting;

// clang-format off
inline const S lastProjectsFolder           { "last projects folder",             juce::String(), GetProjectsFolderPath,                                  SetFolder<&G::SetProjectsFolder>,                      S::everyInstance };
inline const S lastImagesFolder             { "last images folder",               juce::String(), Get<&G::GetLastImageFolder>,                            SetFolder<&G::SetLastImageFolder>,                     S::everyInstance };
inline const S lastJarFilesFolder           { "last jar files folder",            juce::String(), Get<&G::GetLastCustomJarFilesFolder>,                   SetFolder<&G::SetLastCustomJarFilesFolder>,            S::everyInstance };
inline const S lastExtraResourcesFolder     { "last extra resources folder",      juce::String(), Get<&G::GetLastCustomResourcesFolder>,                  SetFolder<&G::SetLastCustomResourcesFolder>,           S::everyInstance };
inline const S lastAudioFilesFolder         { "last audio files folder",          juce::String(), Get<&G::GetLastAudioFilePath>,                          SetFolder<&G::SetLastAudioFilePath>,                   S::everyInstance };
inline const S lastModuleSourceExportFolder { "last module source export folder", juce::String(), Get<&G::GetLastExportModuleSourceFolder>,               SetFolder<&G::SetLastExportModuleSourceFolder>,        S::everyInstance };
inline const S useOpenGL                    { "use openGL",                       false,          Get<&G::UseOpenGLRequested>,                            Set<&G::SetUseOpenGL>,                                 S::readByDesigner, MainDisplayIsHighResolution };
inline const S jdkFolder                    { "jdk folder",                       juce::String(), Get<&G::GetJDKLocationPreference>,                      Set<&G::SetJDKLocationPreference>,                     S::everyInstance };
inline const S autoUpdate                   { "auto update",                      false,          Get<&G::ShouldUpdateSoftwareAutomatically>,             Set<&G::SetAutoUpdateApp>,                             S::readByDesigner };
inline const S compressProjectFiles         { "compress project files",           0,              Get<&G::GetProjectFileZipCompressionLevel>,             Set<&G::SetProjectFileZipCompressionLevel>,            S::readByDesigner };
inline const S codeEditorUsesTabs           { "code editor uses tabs",            false,          Get<&G::IsCodeEditorUsingTabs>,                         SetKeepingSource<&G::SetCodeEditorUsingTabs>,          S::readByDesigner };
inline const S codeEditorTabSize            { "code editor tab size",             3,              Get<&G::GetNumSpacesPerTab>,                            SetTabSize,                                            S::readByDesigner };
inline const S codeEditorTypeTooltips       { "code editor type tooltips",        true,           Get<&G::ShouldEditorDisplayTypeTooltips>,               Set<&G::SetShouldEditorDisplayTypeTooltips>,           S::readByDesigner };
inline const S codeEditorDebuggerTooltips   { "code editor debugger tooltips",    true,           Get<&G::ShouldEditorDisplayDebuggerTooltips>,           Set<&G::SetShouldEditorDisplayDebuggerTooltips>,       S::readByDesigner };
inline const S codeEditorIndentClass        { "code editor indent class",         false,          Get<&G::IsCodeEditorIndentingClass>,                    SetKeepingSource<&G::SetCodeEditorIndentingClass>,     S::readByDesigner };
inline const S backupFilesWhenSaving        { "backup files when saving",         true,           Get<&G::BackupProjectWhenSaving>,                       Set<&G::SetBackupProjectWhenSaving>,                   S::readByDesigner };
inline const S resetZoomOnModeSwitch        { "reset zoom on mode switch",        true,           Get<&G::ResetZoomWhenSwitchingModes>,                   Set<&G::SetResetZoomWhenSwitchingModes>,               S::readByDesigner };
inline const S gridSize                     { "grid size",                        0.0,            Get<&G::GetGridSize>,                                   Set<&G::SetGridSize>,                                  S::readByDesigner, Get<&G::GetGridSize> };
inline const S snapOptions                  { "snap options",                     0,              Get<&G::GetSnapToGridProperties>,                       Set<&G::SetSnapToGridProperties>,                      S::readByDesigner };
inline const S codeEditorTypeface           { "code editor typeface",             juce::String(), GetCodeEditorTypeface,                                  SetCodeEditorTypeface,                                 S::readByDesigner };
inline const S codeEditorFontHeight         { "code editor font height",          juce::String(), GetCodeEditorFontHeight,                                SetCodeEditorFontHeight,                               S::readByDesigner };
inline const S selectionRectOpacity         { "selection rect opacity",           1.0,            Get<&G::GetSelectionRectOpacity>,                       SetSelectionRectOpacity,                               S::readByDesigner };
inline const S showCompilerWarnings         { "show compiler warnings",           true,           Get<&G::ShouldShowCompilerWarnings>,                    Set<&G::SetShowCompilerWarnings>,                      S::designerOnly };
inline const S verboseCompilerOutput        { "verbose compiler output",          false,          Get<&G::ShouldShowVerboseCompilerOutput>,               Set<&G::SetShowVerboseCompilerOutput>,                 S::designerOnly };
inline const S enableAutoComplete           { "enable auto complete",             false,          Get<&G::IsAutoCompleteEnabled>,                         Set<&G::EnableAutoComplete>,                           S::designerOnly };
inline const S enableLibraryTooltips        { "enable library tooltips",          true,           Get<&G::AreTooltipsEnabledForLibrary>,                  Set<&G::SetTooltipsEnabledForLibrary>,                 S::designerOnly };
inline const S autoUpdateExternalSource     { "auto-update external source",      false,          Get<&G::ShouldAutoUpdateExternallyEditedSourceFiles>,   Set<&G::SetAutoUpdateExternallyEditedSourceFiles>,     S::designerOnly };
inline const S autoUpdateExternalJarFiles   { "auto-update external jar files",   true,           Get<&G::ShouldAutoUpdateExternalJarFiles>,              Set<&G::SetShouldAutoUpdateExternalJarFiles>,          S::designerOnly };
inline const S autoImportModuleSource       { "auto-import module source",        false,          Get<&G::ShouldAutoImportModuleSource>,                  Set<&G::SetShouldAutoImportModuleSource>,              S::designerOnly };
// clang-format on

/** Every setting, in the order the file is written. The store login, the audio settings, the
    recent projects and the pane layout, which are more than one key each, are written by their
    owners: the login and the audio settings between the settings read by every instance and
    those of the designer only. */
inline const TDesignerSetting* const inFileOrder[] = {
    &lastProjectsFolder,
    &lastImagesFolder,
    &lastJarFilesFolder,
    &lastExtraResourcesFolder,
    &lastAudioFilesFolder,
    &lastModuleSourceExportFolder,
    &useOpenGL,
    &jdkFolder,
    &autoUpdate,
    &compressProjectFiles,
    &codeEditorUsesTabs,
    &codeEditorTabSize,
    &codeEditorTypeTooltips,
    &codeEditorDebuggerTooltips,
    &codeEditorIndentClass,
    &backupFilesWhenSaving,
    &resetZoomOnModeSwitch,
    &gridSize,
    &snapOptions,
    &codeEditorTypeface,
    &codeEditorFontHeight,
    &selectionRectOpacity,
    &showCompilerWarnings,
    &verboseCompilerOutput,
    &enableAutoComplete,
    &enableLibraryTooltips,
    &autoUpdateExternalSource,
    &autoUpdateExternalJarFiles,
    &autoImportModuleSource,
};
} // namespace DesignerSettings
