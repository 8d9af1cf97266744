/*
 * Saves and loads module presets as files, one folder for each package below the module preset
 * folder. Listing, loading and saving all go through GetPackageFolder, which turns down a package
 * name that is not a single folder entry. Loading matches the preset name against the listed
 * files, reads the file within a size bound, checks the bytes as a tree and only then touches the
 * module. Saving runs the other way: the module fills a tree, which is written through AtomicFile.
 */
#include "PresetDB.h"
#include "core/BoundedFile.h"
#include "core/KorvaleObjects.h"
#include "core/ValueTreeDataCheck.h"
#include "host_ui/KorvaleToolTipManager.h"
#include "patch/CabinetMgr.h"
#include "java/JavaModule.h"
#include "prefs/AtomicFile.h"
#include "prefs/KorvalePrefs.h"
#include "prefs/LogLine.h"

namespace
{
std::unique_ptr<PresetDB> instance;

const juce::String modulePresetExtension (".modpreset");

/** A name that lies inside one folder as one entry of it. */
bool IsSingleFileName (const juce::String& name)
{
    // getChildFile follows separators and "..", so a name holding them could resolve to a place
    // outside the folder it is meant for.
    return name.isNotEmpty() && name != "." && name != ".." && ! name.containsChar ('/') &&
           name.length() == (int) std::strlen (name.toRawUTF8());
}
} // namespace

PresetDB* PresetDB::GetInstance()
{
    if (instance == nullptr)
        instance.reset (new PresetDB());

    return instance.get();
}

void PresetDB::DeleteInstance()
{
    // A later GetInstance makes a new object, whose preset folder is the default one again.
    instance.reset();
}

PresetDB::PresetDB() : mPresetFolder (GetDefaultPresetFolder()) {}

juce::String PresetDB::GetDefaultPresetFolder()
{
    return KorvalePrefs::GetKorvaleAppFolder (false) + "Presets" + "/";
}

juce::File PresetDB::GetModulePresetFolder()
{
    // mPresetFolder is public and may be set to an empty text, which selects the default folder;
    // it is looked at afresh on each call.
    auto folder = juce::File (mPresetFolder.isEmpty() ? GetDefaultPresetFolder() : mPresetFolder)
                      .getChildFile (PD_MODULE_PRESET_FOLDER_NAME);

    if (! folder.isDirectory())
        folder.createDirectory();

    return folder;
}

std::optional<juce::File> PresetDB::GetPackageFolder (const juce::String& packageName)
{
    if (! IsSingleFileName (packageName))
        return {};

    return GetModulePresetFolder().getChildFile (packageName);
}

juce::Array<juce::File> PresetDB::GetModulePresetFiles (juce::String packageName)
{
    WriteLogLine ("PresetDB::GetModulePresetFiles - enter");
    juce::Array<juce::File> files;
    auto folder = GetModulePresetFolder();

    // GetModulePresetFolder does not report a failed creation, so the folder can still be absent
    // here.
    if (! folder.isDirectory())
        return files;

    WriteLogLine ("PresetDB::GetModulePresetFiles - moduleFolder = " + folder.getFullPathName());
    auto packageFolder = GetPackageFolder (packageName);

    // A package that has no folder yet, or whose name is refused, gives an empty list rather than
    // an error.
    if (packageFolder && packageFolder->isDirectory())
    {
        WriteLogLine ("PresetDB::GetModulePresetFiles - Sub folder exists = " + packageName);
        files = packageFolder->findChildFiles (juce::File::findFiles, false, "*" + modulePresetExtension);
    }

    return files;
}

juce::StringArray PresetDB::GetModulePresets (juce::String packageName)
{
    WriteLogLine ("PresetDB::GetModulePresets - enter");
    auto files = GetModulePresetFiles (packageName);
    WriteLogLine ("PresetDB::GetModulePresets - after GetModulePresetFiles()");

    juce::StringArray names;

    // Only the last extension is cut, so "Lead.v2.modpreset" is listed as "Lead.v2", the name it
    // was saved under. The names keep the order of the files.
    for (auto& file : files)
        names.add (file.getFileNameWithoutExtension());

    WriteLogLine ("PresetDB::GetModulePresets - exit");
    return names;
}

bool PresetDB::LoadModulePreset (JavaModule* module, juce::String name)
{
    if (module == nullptr)
        return false;

    auto packageName = module->GetPackageName();
    auto index = GetModulePresets (packageName).indexOf (name);

    if (index < 0)
        return false;

    auto files = GetModulePresetFiles (packageName);

    if (index >= files.size())
        return false;

    juce::MemoryBlock bytes;
    juce::ValueTree tree;

    if (BoundedFile::Read (files[index], maxPresetFileBytes, bytes).wasOk())
        tree = ValueTreeDataCheck::Read (bytes.getData(), bytes.getSize());

    // A failed or oversized read leaves the tree invalid as well, so it ends here together with
    // bytes that hold no tree, before the module is touched.
    if (! tree.isValid())
    {
        WriteLogLine ("PresetDB::LoadModulePreset - not a module preset: " + files[index].getFullPathName());
        return false;
    }

    // The suspension lasts until this method returns, so it covers the whole load below. Each link
    // to the tool tip manager is tested first, as a module may lack any of them.
    auto* objects = module->korvaleObjects;
    KorvaleToolTipManager::ScopedSuspension quiet (
        objects != nullptr && objects->cabinetMgr != nullptr ? objects->cabinetMgr->toolTipManager.get() : nullptr);

    // The flag is up only while LoadFromPresetTree runs, which lets code reached from there tell a
    // preset load from other changes.
    module->loadingModulePreset = true;
    module->LoadFromPresetTree (tree);
    module->loadingModulePreset = false;
    return true;
}

bool PresetDB::SaveModulePreset (JavaModule* module, juce::String name)
{
    if (module == nullptr)
        return false;

    auto packageFolder = GetPackageFolder (module->GetPackageName());

    // The name is checked with its extension, as it will stand on disk. An empty name needs its
    // own test, because ".modpreset" alone would pass as a file name.
    if (! packageFolder || ! IsSingleFileName (name + modulePresetExtension) || name.isEmpty())
    {
        WriteLogLine ("PresetDB::SaveModulePreset - not a file name: " + name);
        return false;
    }

    packageFolder->createDirectory();

    juce::ValueTree tree ("module preset");
    module->SaveToPresetTree (tree);

    auto file = packageFolder->getChildFile (name + modulePresetExtension);
    auto written = AtomicFile::Write (file,
                                      [&tree] (juce::OutputStream& out)
                                      {
                                          tree.writeToStream (out);
                                          return true;
                                      });

    if (written.failed())
    {
        WriteLogLine ("PresetDB::SaveModulePreset - could not write " + written.getErrorMessage());
        return false;
    }

    return true;
}
