#pragma once

#include "core/GlobalsServer.h"

/**
    One designer setting: its key in the preferences file, the value the hub holds before any file
    is read, the value a file without the key gives, and what its value may be.

    The type of the starting value is the type the hub holds; the type of the value when absent is
    how the stored text is read back: a boolean, an integer, a real or the text as it stands. The
    two differ only where the setting says so.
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

    TSetting id;
    const char* key;
    juce::var startsAs;
    juce::var whenAbsent;
    Reach reach;

    /** The setter's log line: this text, then 1 or 0; null: not logged. */
    const char* logAs = nullptr;

    /** Whether the hub takes the value; null: every value. */
    bool (*accepts) (const juce::var&) = nullptr;

    /** For a starting value known only at run time; null: startsAs. */
    juce::var (*startsAsNow)() = nullptr;

    /** For a value when absent that depends on the moment of reading; null: whenAbsent. */
    juce::var (*whenAbsentNow) (const CGlobalsServer&) = nullptr;

    /** The value written to the file, where it is not the one held; null: the held value. */
    juce::var (*save) (const CGlobalsServer&) = nullptr;

    /** Takes a value read from the file, where more than the hub's check decides; null: the hub's
        SetSetting. */
    void (*load) (const TDesignerSetting&, CGlobalsServer&, const juce::var&) = nullptr;

    /** The stored value decoded as whenAbsent's type; the value when absent for a missing key. */
    juce::var Read (const juce::PropertySet& file, const CGlobalsServer& hub) const;

    /** The value as the file keeps it. */
    juce::var Get (const CGlobalsServer& hub) const { return save != nullptr ? save (hub) : hub.GetSetting (id); }

    /** Takes a value as one read from the file. */
    void Set (CGlobalsServer& hub, const juce::var& value) const;

    void Load (const juce::PropertySet& file, CGlobalsServer& hub) const { Set (hub, Read (file, hub)); }
    void Save (juce::PropertySet& file, const CGlobalsServer& hub) const { file.setValue (key, Get (hub)); }

    /** The value converted to the type the hub holds. */
    juce::var AsHeld (const juce::var& value) const;
};

//==============================================================================
namespace DesignerSettings
{
using S = TSetting;
using Row = TDesignerSetting;

// The settings whose values are checked or come from more than the hub's store.
bool IsTabSize (const juce::var&);
bool IsZipLevel (const juce::var&);
bool IsOpacity (const juce::var&);
juce::var DocumentsFolder();
juce::var GetProjectsFolderPath (const CGlobalsServer&);
juce::var MainDisplayIsHighResolution (const CGlobalsServer&);
juce::var HeldGridSize (const CGlobalsServer&);
void SetExistingFolder (const Row&, CGlobalsServer&, const juce::var&);
juce::var GetUsesTabs (const CGlobalsServer&);
void SetUsesTabs (const Row&, CGlobalsServer&, const juce::var&);
juce::var GetTabSize (const CGlobalsServer&);
void SetTabSize (const Row&, CGlobalsServer&, const juce::var&);
void SetIndentClass (const Row&, CGlobalsServer&, const juce::var&);
juce::var GetCodeEditorTypeface (const CGlobalsServer&);
void SetCodeEditorTypeface (const Row&, CGlobalsServer&, const juce::var&);
juce::var GetCodeEditorFontHeight (const CGlobalsServer&);
void SetCodeEditorFontHeight (const Row&, CGlobalsServer&, const juce::var&);

// Short names that keep the rows below on one line each.
constexpr auto every = Row::everyInstance;
constexpr auto byDesigner = Row::readByDesigner;
constexpr auto designer = Row::designerOnly;

/** Every setting, in the order the file is written. The store login, the audio settings, the
    recent projects and the pane layout, more than one key each, are written by their owners: the
    login and the audio settings come between the settings every instance writes and those only
    the designer writes.

    "auto update" starts true, as a designer that has never saved, but a file without the key turns
    it off: an automatic update is only made for a user whose saved preferences ask for it. The
    code editor's font height starts at the framework font's height and is read as text, checked
    before it is taken. */
// clang-format off
inline const Row rows[] = {
    // setting                         key                                 starts as when absent reach       log text                                    check       starts as now    when absent now              save                     load
    { S::lastProjectsFolder,           "last projects folder",             "",       "",         every,      nullptr,                                    nullptr,    nullptr,         nullptr,                     GetProjectsFolderPath,   SetExistingFolder },
    { S::lastImagesFolder,             "last images folder",               "",       "",         every,      nullptr,                                    nullptr,    nullptr,         nullptr,                     nullptr,                 SetExistingFolder },
    { S::lastJarFilesFolder,           "last jar files folder",            "",       "",         every,      nullptr,                                    nullptr,    DocumentsFolder, nullptr,                     nullptr,                 SetExistingFolder },
    { S::lastExtraResourcesFolder,     "last extra resources folder",      "",       "",         every,      nullptr,                                    nullptr,    nullptr,         nullptr,                     nullptr,                 SetExistingFolder },
    { S::lastAudioFilesFolder,         "last audio files folder",          "",       "",         every,      nullptr,                                    nullptr,    DocumentsFolder, nullptr,                     nullptr,                 SetExistingFolder },
    { S::lastModuleSourceExportFolder, "last module source export folder", "",       "",         every,      nullptr,                                    nullptr,    nullptr,         nullptr,                     nullptr,                 SetExistingFolder },
    { S::useOpenGL,                    "use openGL",                       false,    false,      byDesigner, nullptr,                                    nullptr,    nullptr,         MainDisplayIsHighResolution },
    { S::jdkFolder,                    "jdk folder",                       "",       "",         every },
    { S::autoUpdate,                   "auto update",                      true,     false,      byDesigner, "SetAutoUpdateApp: " },
    { S::compressProjectFiles,         "compress project files",           0,        0,          byDesigner, nullptr,                                    IsZipLevel },
    { S::codeEditorUsesTabs,           "code editor uses tabs",            false,    false,      byDesigner, nullptr,                                    nullptr,    nullptr,         nullptr,                     GetUsesTabs,             SetUsesTabs },
    { S::codeEditorTabSize,            "code editor tab size",             3,        3,          byDesigner, nullptr,                                    IsTabSize,  nullptr,         nullptr,                     GetTabSize,              SetTabSize },
    { S::codeEditorTypeTooltips,       "code editor type tooltips",        true,     true,       byDesigner, "SetShouldEditorDisplayTypeTooltips: " },
    { S::codeEditorDebuggerTooltips,   "code editor debugger tooltips",    true,     true,       byDesigner, "SetShouldEditorDisplayDebuggerTooltips: " },
    { S::codeEditorIndentClass,        "code editor indent class",         false,    false,      byDesigner, nullptr,                                    nullptr,    nullptr,         nullptr,                     nullptr,                 SetIndentClass },
    { S::backupFilesWhenSaving,        "backup files when saving",         true,     true,       byDesigner },
    { S::resetZoomOnModeSwitch,        "reset zoom on mode switch",        true,     true,       byDesigner },
    { S::gridSize,                     "grid size",                        0.0,      0.0,        byDesigner, nullptr,                                    nullptr,    nullptr,         HeldGridSize },
    { S::snapOptions,                  "snap options",                     0,        0,          byDesigner },
    { S::codeEditorTypeface,           "code editor typeface",             "",       "",         byDesigner, nullptr,                                    nullptr,    nullptr,         nullptr,                     GetCodeEditorTypeface,   SetCodeEditorTypeface },
    { S::codeEditorFontHeight,         "code editor font height",          14.0,     "",         byDesigner, nullptr,                                    nullptr,    nullptr,         nullptr,                     GetCodeEditorFontHeight, SetCodeEditorFontHeight },
    { S::selectionRectOpacity,         "selection rect opacity",           1.0,      1.0,        byDesigner, nullptr,                                    IsOpacity },
    { S::showCompilerWarnings,         "show compiler warnings",           true,     true,       designer,   "SetShowCompilerWarnings: " },
    { S::verboseCompilerOutput,        "verbose compiler output",          false,    false,      designer,   "SetShowVerboseCompilerOutput: " },
    { S::enableAutoComplete,           "enable auto complete",             false,    false,      designer,   "Set auto-complete " },
    { S::enableLibraryTooltips,        "enable library tooltips",          true,     true,       designer,   "SetTooltipsEnabledForLibrary: " },
    { S::autoUpdateExternalSource,     "auto-update external source",      false,    false,      designer },
    { S::autoUpdateExternalJarFiles,   "auto-update external jar files",   true,     true,       designer },
    { S::autoImportModuleSource,       "auto-import module source",        false,    false,      designer },
};
// clang-format on

/** The row of the setting. */
const TDesignerSetting& Of (TSetting setting);
} // namespace DesignerSettings
