#pragma once

#include "core/GlobalsServer.h"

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

// Short names that keep the rows below on one line each.
using Hub = CGlobalsServer;
using Row = TDesignerSetting;

// clang-format off
inline const Row lastProjectsFolder           { "last projects folder",             juce::String(), GetProjectsFolderPath,                                  SetFolder<&Hub::SetProjectsFolder>,                  Row::everyInstance };
inline const Row lastImagesFolder             { "last images folder",               juce::String(), Get<&Hub::GetLastImageFolder>,                          SetFolder<&Hub::SetLastImageFolder>,                 Row::everyInstance };
inline const Row lastJarFilesFolder           { "last jar files folder",            juce::String(), Get<&Hub::GetLastCustomJarFilesFolder>,                 SetFolder<&Hub::SetLastCustomJarFilesFolder>,        Row::everyInstance };
inline const Row lastExtraResourcesFolder     { "last extra resources folder",      juce::String(), Get<&Hub::GetLastCustomResourcesFolder>,                SetFolder<&Hub::SetLastCustomResourcesFolder>,       Row::everyInstance };
inline const Row lastAudioFilesFolder         { "last audio files folder",          juce::String(), Get<&Hub::GetLastAudioFilePath>,                        SetFolder<&Hub::SetLastAudioFilePath>,               Row::everyInstance };
inline const Row lastModuleSourceExportFolder { "last module source export folder", juce::String(), Get<&Hub::GetLastExportModuleSourceFolder>,             SetFolder<&Hub::SetLastExportModuleSourceFolder>,    Row::everyInstance };
inline const Row useOpenGL                    { "use openGL",                       false,          Get<&Hub::UseOpenGLRequested>,                          Set<&Hub::SetUseOpenGL>,                             Row::readByDesigner, MainDisplayIsHighResolution };
inline const Row jdkFolder                    { "jdk folder",                       juce::String(), Get<&Hub::GetJDKLocationPreference>,                    Set<&Hub::SetJDKLocationPreference>,                 Row::everyInstance };
inline const Row autoUpdate                   { "auto update",                      false,          Get<&Hub::ShouldUpdateSoftwareAutomatically>,           Set<&Hub::SetAutoUpdateApp>,                         Row::readByDesigner };
inline const Row compressProjectFiles         { "compress project files",           0,              Get<&Hub::GetProjectFileZipCompressionLevel>,           Set<&Hub::SetProjectFileZipCompressionLevel>,        Row::readByDesigner };
inline const Row codeEditorUsesTabs           { "code editor uses tabs",            false,          Get<&Hub::IsCodeEditorUsingTabs>,                       SetKeepingSource<&Hub::SetCodeEditorUsingTabs>,      Row::readByDesigner };
inline const Row codeEditorTabSize            { "code editor tab size",             3,              Get<&Hub::GetNumSpacesPerTab>,                          SetTabSize,                                          Row::readByDesigner };
inline const Row codeEditorTypeTooltips       { "code editor type tooltips",        true,           Get<&Hub::ShouldEditorDisplayTypeTooltips>,             Set<&Hub::SetShouldEditorDisplayTypeTooltips>,       Row::readByDesigner };
inline const Row codeEditorDebuggerTooltips   { "code editor debugger tooltips",    true,           Get<&Hub::ShouldEditorDisplayDebuggerTooltips>,         Set<&Hub::SetShouldEditorDisplayDebuggerTooltips>,   Row::readByDesigner };
inline const Row codeEditorIndentClass        { "code editor indent class",         false,          Get<&Hub::IsCodeEditorIndentingClass>,                  SetKeepingSource<&Hub::SetCodeEditorIndentingClass>, Row::readByDesigner };
inline const Row backupFilesWhenSaving        { "backup files when saving",         true,           Get<&Hub::BackupProjectWhenSaving>,                     Set<&Hub::SetBackupProjectWhenSaving>,               Row::readByDesigner };
inline const Row resetZoomOnModeSwitch        { "reset zoom on mode switch",        true,           Get<&Hub::ResetZoomWhenSwitchingModes>,                 Set<&Hub::SetResetZoomWhenSwitchingModes>,           Row::readByDesigner };
inline const Row gridSize                     { "grid size",                        0.0,            Get<&Hub::GetGridSize>,                                 Set<&Hub::SetGridSize>,                              Row::readByDesigner, Get<&Hub::GetGridSize> };
inline const Row snapOptions                  { "snap options",                     0,              Get<&Hub::GetSnapToGridProperties>,                     Set<&Hub::SetSnapToGridProperties>,                  Row::readByDesigner };
inline const Row codeEditorTypeface           { "code editor typeface",             juce::String(), GetCodeEditorTypeface,                                  SetCodeEditorTypeface,                               Row::readByDesigner };
inline const Row codeEditorFontHeight         { "code editor font height",          juce::String(), GetCodeEditorFontHeight,                                SetCodeEditorFontHeight,                             Row::readByDesigner };
inline const Row selectionRectOpacity         { "selection rect opacity",           1.0,            Get<&Hub::GetSelectionRectOpacity>,                     SetSelectionRectOpacity,                             Row::readByDesigner };
inline const Row showCompilerWarnings         { "show compiler warnings",           true,           Get<&Hub::ShouldShowCompilerWarnings>,                  Set<&Hub::SetShowCompilerWarnings>,                  Row::designerOnly };
inline const Row verboseCompilerOutput        { "verbose compiler output",          false,          Get<&Hub::ShouldShowVerboseCompilerOutput>,             Set<&Hub::SetShowVerboseCompilerOutput>,             Row::designerOnly };
inline const Row enableAutoComplete           { "enable auto complete",             false,          Get<&Hub::IsAutoCompleteEnabled>,                       Set<&Hub::EnableAutoComplete>,                       Row::designerOnly };
inline const Row enableLibraryTooltips        { "enable library tooltips",          true,           Get<&Hub::AreTooltipsEnabledForLibrary>,                Set<&Hub::SetTooltipsEnabledForLibrary>,             Row::designerOnly };
inline const Row autoUpdateExternalSource     { "auto-update external source",      false,          Get<&Hub::ShouldAutoUpdateExternallyEditedSourceFiles>, Set<&Hub::SetAutoUpdateExternallyEditedSourceFiles>, Row::designerOnly };
inline const Row autoUpdateExternalJarFiles   { "auto-update external jar files",   true,           Get<&Hub::ShouldAutoUpdateExternalJarFiles>,            Set<&Hub::SetShouldAutoUpdateExternalJarFiles>,      Row::designerOnly };
inline const Row autoImportModuleSource       { "auto-import module source",        false,          Get<&Hub::ShouldAutoImportModuleSource>,                Set<&Hub::SetShouldAutoImportModuleSource>,          Row::designerOnly };
// clang-format on

/** Every setting, in the order the file is written. The store login, the audio settings, the
    recent projects and the pane layout, more than one key each, are written by their owners: the
    login and the audio settings come between the settings every instance writes and those only
    the designer writes. */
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
