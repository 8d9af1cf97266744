#pragma once

#include <juce_data_structures/juce_data_structures.h>

class JavaModule;

/** Folder of the module presets inside the user preset folder. */
constexpr const char* PD_MODULE_PRESET_FOLDER_NAME = "__Module_Presets__";

/**
    The host's preset database, process-wide and created on first use. It keeps the module
    presets: the state of one module saved under a name, as a ".modpreset" file in a folder
    named after the module's Java package, and loaded back into any module of that package.

    Message thread only.
*/
class PresetDB
{
public:
    /** The largest preset file that is read. */
    static constexpr size_t maxPresetFileBytes = (size_t) 64 << 20;

    static PresetDB* GetInstance();
    static void DeleteInstance();

    /** The user preset folder, ending with "/"; not created. */
    static juce::String GetDefaultPresetFolder();

    /** The folder of the module presets, created when missing. */
    juce::File GetModulePresetFolder();

    /** The module preset files of a package, in the order the folder lists them. */
    juce::Array<juce::File> GetModulePresetFiles (juce::String packageName);

    /** The names of the module presets of a package (file names without extension), in the
        order of GetModulePresetFiles. */
    juce::StringArray GetModulePresets (juce::String packageName);

    /** Reads the named preset of the module's package and hands it to the module; false, with
        the module unchanged, when there is no such preset or its file holds no whole tree. */
    bool LoadModulePreset (JavaModule* module, juce::String name);

    /** Writes the module's state as the named preset of its package, replacing one of that name;
        false (logged) for a name that is no file name or a file that could not be written. */
    bool SaveModulePreset (JavaModule* module, juce::String name);

    /** The user preset folder, ending with "/"; GetDefaultPresetFolder() when empty. */
    juce::String mPresetFolder;

private:
    PresetDB();

    /** The package's folder inside the module preset folder; none for a name that is no folder name. */
    std::optional<juce::File> GetPackageFolder (const juce::String& packageName);

    JUCE_DECLARE_NON_COPYABLE (PresetDB)
};
