/*
 * Keeps the program's settings as plain fields and moves them to and from one JUCE properties
 * file. GetInstance builds the object on first use, which loads the fields and may start the log;
 * DeleteInstance destroys it, which saves the fields and closes the log. A setting persists only
 * if LoadAppProps and SaveAppProps both handle its key, in a form the other can read. Construction
 * and destruction run under a lock that is not recursive, so nothing called from them may call
 * GetInstance or DeleteInstance.
 */
#include "KorvalePrefs.h"
#include "AtomicFile.h"
#include "PlatformPaths.h"
#include "SystemFacts.h"
#include "UtilityFunctions.h"
#include "core/XmlTextCheck.h"
#include "core/TimeStampLogger.h"
#include "host_ui/GlobalProperties.h"
#include "prefs/LogLine.h"
#include "store/KorvaleWeb.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <fcntl.h>
#include <sys/stat.h>

KorvalePrefs* KorvalePrefs::mInstance = nullptr;

namespace
{
std::mutex& InstanceLock()
{
    static std::mutex lock;
    return lock;
}

const char* const lastPresetPrefix = "last-preset-";

juce::String LastPresetKey (const char* field)
{
    // The field "name" becomes the key "last-preset-name"; load and save both build their keys
    // here, so the two stay in step.
    return lastPresetPrefix + juce::String (field);
}

// The file holds 6 minus the knob style: style 4 as 2, style 5 as 1, every other style as 0.
int KnobStyleToStored (int style)
{
    return style == 4 ? 2 : (style == 5 ? 1 : 0);
}

// Creation time with sub-second precision: the birth time where the file system keeps one,
// else the time of the last status change. 0 when the file cannot be read.
juce::int64 GetCreationTimeNanos (const juce::File& file)
{
    struct statx info
    {
    };

    if (statx (AT_FDCWD, file.getFullPathName().toRawUTF8(), 0, STATX_BTIME | STATX_CTIME, &info) != 0)
        return 0;

    // The call can succeed without a birth time, so the returned mask decides which field was
    // really filled.
    const auto& t = (info.stx_mask & STATX_BTIME) != 0 ? info.stx_btime : info.stx_ctime;
    // Multiplied in 64 bits: 3 s and 5 ns give 3000000005, so files made within one second can
    // still be told apart.
    return (juce::int64) t.tv_sec * 1000000000 + t.tv_nsec;
}

// The store's options leave writing to it: every write goes through the checked writer.
void WriteSettingsFile (juce::PropertiesFile& f)
{
    // The writer refuses a target whose folder does not exist, as on a first start, so the folder
    // is made here; if that fails, the write below reports it.
    f.getFile().getParentDirectory().createDirectory();

    if (auto written = AtomicFile::WriteProperties (f); written.failed())
        WriteLogLine ("Could not write the settings " + written.getErrorMessage());
}

bool IsStandaloneApplication()
{
    // JUCE's application entry point sets this function pointer, while in a plug-in loaded by a
    // host it stays null.
    return juce::JUCEApplicationBase::createInstance != nullptr;
}
} // namespace

KorvalePrefs::KorvalePrefs()
{
    settings.RecordingFolder =
        PlatformPaths::GetUserDocumentsFolder().getChildFile ("Korvale Modular").getFullPathName();

    // Gives each of the three slots an empty tree, libpref0 to libpref2, so that load and save
    // find a full list even when the file has none.
    for (int n = 0; n < 3; ++n)
        settings.libraryTablePrefs.add (juce::ValueTree ("libpref" + juce::String (n)));

    properties = std::make_unique<KorvaleApplicationProperties>();
    bMachineLevelMaintainer = false;
    LoadAppProps();
}

KorvalePrefs::~KorvalePrefs()
{
    // The order matters: the save needs the properties object, and logging ends last so that a
    // failed save can still be logged.
    SaveAppProps();
    properties.reset();
    EnableLogging (false);
}

KorvalePrefs* KorvalePrefs::GetInstance()
{
    // Held through the whole construction, so a second thread waits and gets an object that has
    // finished loading. The returned pointer is used after the lock is released and must not be
    // kept past DeleteInstance.
    std::lock_guard<std::mutex> hold (InstanceLock());

    if (mInstance == nullptr)
        mInstance = new KorvalePrefs();

    return mInstance;
}

void KorvalePrefs::DeleteInstance()
{
    std::lock_guard<std::mutex> hold (InstanceLock());
    // Runs the save and closes the log. With no instance the delete does nothing, and a later
    // GetInstance builds a new object from the file.
    delete mInstance;
    mInstance = nullptr;
}

//==============================================================================
void KorvalePrefs::LoadAppProps()
{
    auto* file = properties->getUserSettings();

    if (file == nullptr)
        return;

    // Reads that pass a field's own value as the default leave it unchanged when the key is
    // missing; those that pass a constant, such as bPinPresetDrop, set the field to that constant.
    auto& s = settings;
    auto& f = *file;

    // The two kinds of run have their own size keys, so a plug-in window does not change the
    // standalone one; the pair not used here is carried through to the next write.
    if (IsStandaloneApplication())
    {
        s.WindowWidth = f.getIntValue ("WindowWidth", s.WindowWidth);
        s.WindowHeight = f.getIntValue ("WindowHeight", s.WindowHeight);
    }
    else
    {
        s.PluginWindowWidth = f.getIntValue ("PluginWindowWidth", s.PluginWindowWidth);
        s.PluginWindowHeight = f.getIntValue ("PluginWindowHeight", s.PluginWindowHeight);
    }

    s.TabPanelWidth = f.getIntValue ("TabPanel Width", s.TabPanelWidth);
    s.ShowingPerform = f.getBoolValue ("Showing Perform", s.ShowingPerform);
    s.ShowingLibrary = f.getBoolValue ("Showing Library", s.ShowingLibrary);
    s.ShowingCables = f.getBoolValue ("Showing Cables", s.ShowingCables);

    auto tempo = f.getValue ("LastStandaloneTempo", "120.0").getFloatValue();
    // A tempo outside 1 to 450 is replaced, not clamped: 450 stays, 500 becomes 120, and text
    // without a number reads as 0 and becomes 120 too. NaN needs its own test because both
    // comparisons are false for it.
    s.LastStandaloneTempo = (std::isnan (tempo) || tempo < 1.0f || tempo > 450.0f) ? 120.0f : tempo;

    s.AddUndoForControls = f.getBoolValue ("AddUndoForControls", s.AddUndoForControls);
    s.DoubleClickToEdit = f.getBoolValue ("DoubleClickToEdit", s.DoubleClickToEdit);
    s.LibraryOnLeft = f.getBoolValue ("LibraryOnLeft", s.LibraryOnLeft);
    s.DefaultZoom = f.getIntValue ("DefaultZoom", s.DefaultZoom);
    s.HiDefMode = f.getBoolValue ("HiDefMode", s.HiDefMode);
    s.MinCabinetWidth = f.getIntValue ("MinCabinetWidth", s.MinCabinetWidth);
    s.HideStoreOnLib = f.getIntValue ("HideStoreOnLib", s.HideStoreOnLib ? 1 : 0) != 0;
    s.CabinetTheme = f.getValue ("CabinetTheme", s.CabinetTheme);
    s.LoggingOn = f.getBoolValue ("LoggingOn", s.LoggingOn);
    s.bAskToUpdateModules = f.getBoolValue ("bAskToUpdateModules", s.bAskToUpdateModules);
    s.bShowTooltipsOnMouseDown = f.getBoolValue ("bShowTooltipsOnMouseDown", s.bShowTooltipsOnMouseDown);
    s.tooltipDelayMils = f.getIntValue ("tooltipDelayMils", s.tooltipDelayMils);
    s.bMouseWheelingOverControlsAdjustsValue =
        f.getBoolValue ("bMouseWheelingOverControlsAdjustsValue", s.bMouseWheelingOverControlsAdjustsValue);
    s.LastPrefPage = f.getValue ("LastPrefPage", s.LastPrefPage);
    s.bUseMultipleThreadsForMixingV2 =
        f.getBoolValue ("bUseMultipleThreadsForMixingV2", s.bUseMultipleThreadsForMixingV2);
    s.numThreadsForMixingV2 = f.getIntValue ("numThreadsForMixingV2", s.numThreadsForMixingV2);
    s.UseTestServer = f.getBoolValue ("UseTestServer", s.UseTestServer);
    s.bProgramChangesChangePresets = f.getBoolValue ("bProgramChangesChangePresets", s.bProgramChangesChangePresets);
    s.bDelayPlayUntilMeasure = f.getBoolValue ("bDelayPlayUntilMeasure", s.bDelayPlayUntilMeasure);
    s.bAutoAlignNewCabinets = f.getBoolValue ("bAutoAlignNewCabinets", s.bAutoAlignNewCabinets);
    s.bShowTooltipsWhenAdjustingAControl =
        f.getBoolValue ("bShowTooltipsWhenAdjustingAControl", s.bShowTooltipsWhenAdjustingAControl);
    s.bAllowDraggingOfModulesFromAnySpot =
        f.getBoolValue ("bAllowDraggingOfModulesFromAnySpot", s.bAllowDraggingOfModulesFromAnySpot);

    // Undoes KnobStyleToStored: 0, 1 and 2 become 6, 5 and 4. A missing key reads as 0 and so
    // selects 6, while any other number leaves the field alone. Styles other than 4 and 5 are
    // stored as 0, so they come back as 6.
    switch (f.getIntValue ("KnobStyle", 0))
    {
        case 0:
            s.KnobStyle = 6;
            break;
        case 1:
            s.KnobStyle = 5;
            break;
        case 2:
            s.KnobStyle = 4;
            break;
        default:
            break;
    }

    for (int n = 0; n < 3; ++n)
    {
        s.LibViewType[n] = f.getIntValue ("LibViewType" + juce::String (n), 0);
        s.LibFilterType[n] = f.getIntValue ("LibFilterType" + juce::String (n), 0);
        s.LibSortType[n] = f.getIntValue ("LibSortType" + juce::String (n), 0);
    }

    s.bPinPresetDrop = f.getBoolValue ("bPinPresetDrop", false);
    s.ActiveLibTab = f.getIntValue ("ActiveLibTab", s.ActiveLibTab);
    s.LoadLastPresetStandalone = f.getBoolValue ("LoadLastPresetStandalone", true);
    s.LastPresetLoadedForStandalone = f.getValue ("LastPresetLoadedForStandalone", s.LastPresetLoadedForStandalone);

    auto& p = s.lastPreset;
    p.collection = f.getValue (LastPresetKey ("collection"), p.collection);
    p.category = f.getValue (LastPresetKey ("category"), p.category);
    p.name = f.getValue (LastPresetKey ("name"), p.name);
    p.displayName = f.getValue (LastPresetKey ("displayName"), p.displayName);
    p.location = f.getValue (LastPresetKey ("location"), p.location);
    p.keywords = f.getValue (LastPresetKey ("keywords"), p.keywords);
    p.presetID = f.getValue (LastPresetKey ("presetID"), p.presetID);
    p.bIsEditedFactoryPreset = f.getBoolValue (LastPresetKey ("bIsEditedFactoryPreset"), p.bIsEditedFactoryPreset);
    p.bIsDeletedFactoryPreset = f.getBoolValue (LastPresetKey ("bIsDeletedFactoryPreset"), p.bIsDeletedFactoryPreset);
    p.presetType = f.getIntValue (LastPresetKey ("presetType"), p.presetType);

    auto snapshots = f.getValue (LastPresetKey ("snapshotNames"));
    p.snapshotNames.clear();

    // SaveAppProps joins the names with commas, so "A,B" gives two entries; the empty last
    // argument means quotation marks get no special treatment.
    if (snapshots.isNotEmpty())
        p.snapshotNames = juce::StringArray::fromTokens (snapshots, ",", {});

    p.mainPresetDisplayName = f.getValue (LastPresetKey ("mainPresetDisplayName"), p.mainPresetDisplayName);
    p.mainPresetID = f.getValue (LastPresetKey ("mainPresetID"), p.mainPresetID);

    s.TransparencyLevel =
        juce::jlimit (0.0f, 1.0f, (float) f.getDoubleValue ("TransparencyLevel", s.TransparencyLevel));
    s.Antensity = f.getDoubleValue ("Antensity", s.Antensity);
    s.ThreeDCables = f.getBoolValue ("3DCables", s.ThreeDCables);
    s.CableShadows = f.getBoolValue ("CableShadows", s.CableShadows);
    s.TransButCurModule = f.getBoolValue ("TransButCurModule", s.TransButCurModule);
    s.TransButCurJack = f.getBoolValue ("TransButCurJack", s.TransButCurJack);
    s.AnimateCables = f.getBoolValue ("AnimateCables", s.AnimateCables);
    s.CablesMoveAway = f.getBoolValue ("CablesMoveAway", s.CablesMoveAway);

    // Tested first because an empty string would parse as 0, a fully transparent black, and
    // replace the default colour.
    if (f.containsKey ("CableColor"))
        s.CableColor = juce::Colour::fromString (f.getValue ("CableColor"));

    s.RandomCableColor = f.getBoolValue ("RandomCableColor", s.RandomCableColor);
    s.HideCablesDuringModuleDrag = f.getBoolValue ("HideCablesDuringModuleDrag", s.HideCablesDuringModuleDrag);
    s.bDoJackPlatterAnimations = f.getBoolValue ("bDoJackPlatterAnimations", s.bDoJackPlatterAnimations);
    s.CableThickness = f.getDoubleValue ("CableThickness", s.CableThickness);

    s.RecordingFolder = f.getValue ("RecordingFolder", s.RecordingFolder);
    // An absolute path replaces the working directory in getChildFile, and a relative one is
    // resolved against it. A folder that cannot be made is not reported.
    juce::File::getCurrentWorkingDirectory().getChildFile (s.RecordingFolder).createDirectory();

    s.bShowVariations = f.getBoolValue ("bShowVariations", s.bShowVariations);
    s.bAskToSavePresets = f.getBoolValue ("bAskToSavePresets", s.bAskToSavePresets);
    s.bLocalWantsNotifications = f.getBoolValue ("bLocalWantsNotifications", s.bLocalWantsNotifications);
    s.bAwaitingMessageFromServer = f.getBoolValue ("bAwaitingMessageFromServer", s.bAwaitingMessageFromServer);

    MigrateModuleProperties (f);

    for (int n = 0; n < 3; ++n)
    {
        // Text that yields no XML leaves the slot as it was, which after construction is the empty
        // tree made there. That list already has three entries, so a tree that is read replaces
        // one in place.
        if (auto xml = XmlTextCheck::Parse (f.getValue ("libpref" + juce::String (n))))
        {
            auto tree = juce::ValueTree::fromXml (*xml);

            if (n < s.libraryTablePrefs.size())
                s.libraryTablePrefs.set (n, tree);
            else
                s.libraryTablePrefs.add (tree);
        }
    }

    EnableLogging (s.LoggingOn);
}

// Moves per-module values out of the settings file into GlobalProperties. Entry i is a pair,
// PropModulesKeys and PropModulesValues with i appended. The count is capped by what the file can
// hold: with 10 values in it, a claimed count of 1000 gives 5 rounds.
void KorvalePrefs::MigrateModuleProperties (juce::PropertiesFile& f)
{
    // The count comes from the file: each entry it claims needs two values there.
    auto count = juce::jmin (f.getIntValue ("propertiesForModulesCount", 0), f.getAllProperties().size() / 2);

    // Also the way out once the move is done: the count is then gone or empty, both of which read
    // as 0, and the file is not rewritten.
    if (count < 1)
        return;

    GlobalProperties::AddInstance();

    for (int i = 0; i < count; ++i)
    {
        auto keyName = "PropModulesKeys" + juce::String (i);
        auto valueName = "PropModulesValues" + juce::String (i);
        auto key = f.getValue (keyName);
        auto value = f.getValue (valueName);

        if (key.isEmpty() || value.isEmpty())
            continue;

        // Split at the first dash: "Osc-tune-fine" gives "Osc" and "tune-fine". Without a dash, or
        // with one in front, there is no module name; such a pair is not handed over but is still
        // removed below.
        auto dash = key.indexOfChar ('-');

        if (dash > 0)
            GlobalProperties::SetModuleGlobalProperty (key.substring (0, dash), key.substring (dash + 1), value);

        f.removeValue (keyName);
        f.removeValue (valueName);
    }

    // A count of 1 means this method holds the only reference, so it writes the values before
    // letting go. With other holders it writes nothing itself.
    if (GlobalProperties::mGlobInstance != nullptr && GlobalProperties::mGlobInstance->referenceCount == 1)
        GlobalProperties::WriteProperties();

    GlobalProperties::DestroyInstance();
    f.removeValue ("propertiesForModulesCount");

    // The file is written only when the store goes: the moved keys leave it now, so that a
    // designer that never quits cleanly moves them once.
    WriteSettingsFile (f);
}

//==============================================================================
void KorvalePrefs::SaveAppProps()
{
    if (properties == nullptr)
        return;

    // The same object LoadAppProps read, so a key with no setValue below keeps its loaded value
    // and is written back with the rest.
    auto* file = properties->getUserSettings();

    if (file == nullptr)
        return;

    const auto& s = settings;
    // The setValue calls change memory only, since the options set doNotSave; the file is written
    // once, at the end.
    auto& f = *file;

    if (IsStandaloneApplication())
    {
        f.setValue ("WindowWidth", s.WindowWidth);
        f.setValue ("WindowHeight", s.WindowHeight);
    }
    else
    {
        f.setValue ("PluginWindowWidth", s.PluginWindowWidth);
        f.setValue ("PluginWindowHeight", s.PluginWindowHeight);
    }

    f.setValue ("Showing Perform", s.ShowingPerform);
    f.setValue ("Showing Library", s.ShowingLibrary);
    f.setValue ("Showing Cables", s.ShowingCables);
    f.setValue ("TabPanel Width", s.TabPanelWidth);
    f.setValue ("LastStandaloneTempo", (double) s.LastStandaloneTempo);
    f.setValue ("AddUndoForControls", s.AddUndoForControls);
    f.setValue ("DoubleClickToEdit", s.DoubleClickToEdit);
    f.setValue ("DefaultZoom", s.DefaultZoom);
    f.setValue ("LibraryOnLeft", s.LibraryOnLeft);
    f.setValue ("HiDefMode", s.HiDefMode);
    f.setValue ("MinCabinetWidth", s.MinCabinetWidth);
    f.setValue ("HideStoreOnLib", s.HideStoreOnLib);
    f.setValue ("LoggingOn", s.LoggingOn);
    f.setValue ("tooltipDelayMils", s.tooltipDelayMils);
    f.setValue ("bAskToUpdateModules", s.bAskToUpdateModules);
    f.setValue ("bMouseWheelingOverControlsAdjustsValue", s.bMouseWheelingOverControlsAdjustsValue);
    f.setValue ("LastPrefPage", s.LastPrefPage);
    f.setValue ("bUseMultipleThreadsForMixingV2", s.bUseMultipleThreadsForMixingV2);
    f.setValue ("numThreadsForMixingV2", s.numThreadsForMixingV2);
    f.setValue ("bProgramChangesChangePresets", s.bProgramChangesChangePresets);
    f.setValue ("bDelayPlayUntilMeasure", s.bDelayPlayUntilMeasure);
    f.setValue ("bAutoAlignNewCabinets", s.bAutoAlignNewCabinets);
    f.setValue ("bShowTooltipsWhenAdjustingAControl", s.bShowTooltipsWhenAdjustingAControl);
    f.setValue ("bAllowDraggingOfModulesFromAnySpot", s.bAllowDraggingOfModulesFromAnySpot);
    f.setValue ("bShowTooltipsOnMouseDown", s.bShowTooltipsOnMouseDown);
    f.setValue ("bPinPresetDrop", s.bPinPresetDrop);
    f.setValue ("bAskToSavePresets", s.bAskToSavePresets);
    f.setValue ("bLocalWantsNotifications", s.bLocalWantsNotifications);
    f.setValue ("bAwaitingMessageFromServer", s.bAwaitingMessageFromServer);
    f.setValue ("KnobStyle", KnobStyleToStored (s.KnobStyle));

    for (int n = 0; n < 3; ++n)
    {
        f.setValue ("LibViewType" + juce::String (n), s.LibViewType[n]);
        f.setValue ("LibFilterType" + juce::String (n), s.LibFilterType[n]);
        f.setValue ("LibSortType" + juce::String (n), s.LibSortType[n]);
    }

    f.setValue ("ActiveLibTab", s.ActiveLibTab);
    f.setValue ("LoadLastPresetStandalone", s.LoadLastPresetStandalone);
    f.setValue ("LastPresetLoadedForStandalone", s.LastPresetLoadedForStandalone);

    const auto& p = s.lastPreset;
    f.setValue (LastPresetKey ("collection"), p.collection);
    f.setValue (LastPresetKey ("category"), p.category);
    f.setValue (LastPresetKey ("name"), p.name);
    f.setValue (LastPresetKey ("displayName"), p.displayName);
    f.setValue (LastPresetKey ("location"), p.location);
    f.setValue (LastPresetKey ("keywords"), p.keywords);
    f.setValue (LastPresetKey ("presetID"), p.presetID);
    f.setValue (LastPresetKey ("bIsEditedFactoryPreset"), p.bIsEditedFactoryPreset);
    f.setValue (LastPresetKey ("bIsDeletedFactoryPreset"), p.bIsDeletedFactoryPreset);
    f.setValue (LastPresetKey ("presetType"), p.presetType);
    f.setValue (LastPresetKey ("snapshotNames"), p.snapshotNames.joinIntoString (","));
    f.setValue (LastPresetKey ("mainPresetDisplayName"), p.mainPresetDisplayName);
    f.setValue (LastPresetKey ("mainPresetID"), p.mainPresetID);

    f.setValue ("TransparencyLevel", (double) s.TransparencyLevel);
    f.setValue ("Antensity", s.Antensity);
    f.setValue ("3DCables", s.ThreeDCables);
    f.setValue ("CableShadows", s.CableShadows);
    f.setValue ("TransButCurModule", s.TransButCurModule);
    f.setValue ("TransButCurJack", s.TransButCurJack);
    f.setValue ("CablesMoveAway", s.CablesMoveAway);
    // Hex text because Colour::fromString reads hex: an opaque FFB300 is stored as ffffb300,
    // whereas a plain integer would be written in decimal and misread.
    f.setValue ("CableColor", juce::String::toHexString ((int) s.CableColor.getARGB()));
    f.setValue ("AnimateCables", s.AnimateCables);
    f.setValue ("RandomCableColor", s.RandomCableColor);
    f.setValue ("CableThickness", s.CableThickness);
    f.setValue ("HideCablesDuringModuleDrag", s.HideCablesDuringModuleDrag);
    f.setValue ("bDoJackPlatterAnimations", s.bDoJackPlatterAnimations);
    f.setValue ("RecordingFolder", s.RecordingFolder);
    f.setValue ("bShowVariations", s.bShowVariations);
    f.setValue ("propertiesForModulesCount", juce::String());

    // An invalid tree gives no XML, and the value already held for the key is then kept.
    // WriteProperties later puts a value that parses as XML into the file as a child element.
    for (int n = 0; n < 3 && n < s.libraryTablePrefs.size(); ++n)
        if (auto xml = s.libraryTablePrefs.getReference (n).createXml())
            f.setValue ("libpref" + juce::String (n), xml.get());

    WriteSettingsFile (f);
}

//==============================================================================
juce::File KorvalePrefs::GetLogFolder()
{
    return PlatformPaths::GetHostRuntimeFolder().getChildFile ("Logs");
}

// Makes room for one more log, so it keeps one file fewer than the limit: with 20 allowed and 25
// present, the 19 newest stay and 6 go, and the next log makes 20. The limit must be at least 1,
// as 0 would wrap the unsigned start index and delete nothing. Any .txt file in the folder counts,
// whatever its name.
void KorvalePrefs::PruneLogFiles (const juce::File& folder, int maxFilesToKeep)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.txt");

    if (files.size() < maxFilesToKeep)
        return;

    std::vector<std::pair<juce::int64, juce::File>> byAge;

    // The time is read once per file, so it cannot change in the middle of the sort. A file whose
    // time cannot be read gets 0 and counts as the oldest.
    for (auto& f : files)
        byAge.emplace_back (GetCreationTimeNanos (f), f);

    std::stable_sort (byAge.begin(), byAge.end(), [] (const auto& a, const auto& b) { return a.first > b.first; });

    for (size_t i = (size_t) maxFilesToKeep - 1; i < byAge.size(); ++i)
        byAge[i].second.deleteFile();
}

juce::StringArray KorvalePrefs::GetBannerLines()
{
    auto yesNo = [] (bool flag) { return juce::String (flag ? "true" : "false"); };

    juce::StringArray lines;
    lines.add ("Korvale Modular version = " + juce::String (runtimeVersion));
    lines.add ("O/S = " + SystemFacts::GetOperatingSystemText() + " (64 bits)");
    lines.add ("Actual Computer Name = " + SystemFacts::GetActualComputerName());
    lines.add ("Clean Computer Name = " + KorvaleWeb::GetCleanComputerName());
    lines.add ("Host Name = " + juce::SystemStats::getComputerName());
    lines.add ("Display Language = " + juce::SystemStats::getDisplayLanguage());
    lines.add ("Num CPUS = " + juce::String (juce::SystemStats::getNumCpus()) +
               " # Physical CPUS = " + juce::String (juce::SystemStats::getNumPhysicalCpus()));
    lines.add ("CPU Speed = " + juce::String (SystemFacts::GetCpuSpeedMHz()) + " MegaHz");
    lines.add ("RAM = " + juce::String (SystemFacts::GetMemorySizeMB()) + " MB");
    lines.add ("CPU Model = " + juce::SystemStats::getCpuModel());
    lines.add ("CPU Vendor = " + juce::SystemStats::getCpuVendor());
    lines.add ("SSE: " + yesNo (juce::SystemStats::hasSSE()) + ", SSE2: " + yesNo (juce::SystemStats::hasSSE2()) +
               ", SSE3: " + yesNo (juce::SystemStats::hasSSE3()) + ", SSE41: " + yesNo (juce::SystemStats::hasSSE41()) +
               ", SSE42: " + yesNo (juce::SystemStats::hasSSE42()) + ", MMX: " + yesNo (juce::SystemStats::hasMMX()));
    lines.add ("Build = " + SystemFacts::GetBuildText());

    // Desktop belongs to the GUI, so displays are listed only when a message manager exists
    // already; asking without creating keeps logging from starting one.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays().displays;

        for (int i = 0; i < displays.size(); ++i)
        {
            const auto& d = displays.getReference (i);
            lines.add ("Display " + juce::String (i) + " DPI = " + juce::String (d.dpi) +
                       " & scale = " + juce::String (d.scale));
            lines.add ("Display " + juce::String (i) + "  Size = " + d.totalArea.toString() +
                       (d.isMain ? " (MAIN)" : ""));
        }
    }

    return lines;
}

// Can be called again in either state: turning on does nothing while any logger is current, even
// one set by other code, and turning off without a log does nothing. The second parameter is
// unnamed and has no effect.
void KorvalePrefs::EnableLogging (bool enable, bool)
{
    if (enable)
    {
        if (juce::Logger::getCurrentLogger() != nullptr)
            return;

        auto folder = GetLogFolder();
        PruneLogFiles (folder, 20);

        auto name = "Log" + juce::Time::getCurrentTime().formatted ("%Y-%m-%d_%H-%M-%S");
        auto file = folder.getChildFile (name + ".txt");

        // The name is exact only to the second, so a clash adds " (2)", then " (3)", until a free
        // name is found and no earlier log is reused.
        for (int number = 2; file.exists(); ++number)
            file = folder.getChildFile (name + " (" + juce::String (number) + ").txt");

        ownLogger = std::make_unique<TimeStampLogger> (file, welcomeText, 0);
        // JUCE keeps only the raw pointer, so ownLogger must hold the logger for as long as it is
        // current.
        juce::Logger::setCurrentLogger (ownLogger.get());

        for (auto& line : GetBannerLines())
            WriteLogLine (line);
    }
    else
    {
        // Detached before it is destroyed, or JUCE would be left with a dangling pointer. A logger
        // set by other code stays current.
        if (ownLogger != nullptr && juce::Logger::getCurrentLogger() == ownLogger.get())
            juce::Logger::setCurrentLogger (nullptr);

        ownLogger.reset();
    }
}

//==============================================================================
juce::String KorvalePrefs::GetKorvaleAppFolder (bool shared)
{
    // The result ends with a slash, so a file name can be appended directly;
    // GetSharedApplicationFolder adds none.
    return GetUserFolder (shared) + "/Korvale/";
}

juce::String KorvalePrefs::GetSharedApplicationFolder()
{
    return GetUserFolder (false) + "/ZorrelAudio";
}

bool KorvalePrefs::ShouldUseCommonMachineLevelArea()
{
    auto sharedLogin = PlatformPaths::GetSharedDataFolder().getChildFile ("ZorrelAudio/Shared/init.data");

    if (sharedLogin.existsAsFile())
        return true;

    // May build the settings object, so this method must not be reached from its constructor or
    // destructor. The flag starts false and LoadAppProps does not read it from the file.
    return GetInstance()->bMachineLevelMaintainer;
}
