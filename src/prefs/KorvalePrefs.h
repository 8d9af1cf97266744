#pragma once

#include "KorvaleApplicationProperties.h"
#include "core/TPresetStruct.h"

#include <juce_graphics/juce_graphics.h>

/** The host runtime's user settings. Every field is read and written directly by its users. */
struct PrefSettings
{
    bool AddUndoForControls = true;
    bool DoubleClickToEdit = true;
    bool HideStoreOnLib = false;
    int DefaultZoom = 100;
    bool LibraryOnLeft = true;
    int MinCabinetWidth = 600;
    juce::String CabinetTheme{ "Mahogany Wood" };
    int KnobStyle = 6; // 4, 5 or 6
    bool LoggingOn = true;
    int tooltipDelayMils = 700;
    bool HiDefMode = false;
    bool UseTestServer = false;
    bool bAskToUpdateModules = false;
    bool bShowTooltipsOnMouseDown = true;
    bool bShowTooltipsWhenAdjustingAControl = false;
    bool bMouseWheelingOverControlsAdjustsValue = false;
    bool bUseMultipleThreadsForMixingV2 = false;
    int numThreadsForMixingV2 = 4;
    bool bProgramChangesChangePresets = true;
    bool bDelayPlayUntilMeasure = true;
    bool bAllowDraggingOfModulesFromAnySpot = false;
    int WindowHeight = 700;
    int WindowWidth = 1265;
    int PluginWindowHeight = 700;
    int PluginWindowWidth = 1265;
    int TabPanelWidth = 600;
    bool ShowingPerform = true;
    bool ShowingLibrary = true;
    bool ShowingCables = true;
    float LastStandaloneTempo = 120.0f;
    juce::String LastPrefPage;
    int ActiveLibTab = 0;
    bool LoadLastPresetStandalone = false;
    juce::String LastPresetLoadedForStandalone;
    TPresetStruct lastPreset;
    int LibViewType[3]{ 0, 0, 0 };
    int LibFilterType[3]{ 1, 1, 1 };
    int LibSortType[3]{ 0, 0, 0 };
    juce::String RecordingFolder;
    bool bAutoAlignNewCabinets = false;
    bool bShowVariations = true;
    bool bAskToSavePresets = true;
    bool bPinPresetDrop = false;
    bool bLocalWantsNotifications = true;
    bool bAwaitingMessageFromServer = false;
    bool TransButCurModule = false;
    bool TransButCurJack = true;
    double Antensity = 0.5;
    bool CablesMoveAway = false;
    bool ThreeDCables = true;
    bool CableShadows = true;
    double CableThickness = 1.0;
    float TransparencyLevel = 0.3f;
    bool AnimateCables = true;
    juce::Colour CableColor{ 0xFFFFB300 };
    bool RandomCableColor = true;
    bool HideCablesDuringModuleDrag = true;
    bool bDoJackPlatterAnimations = true;
    juce::Array<juce::ValueTree> libraryTablePrefs;
};

/**
    The host runtime's process-wide settings store. It reads "Korvale Modular.settings"
    when it is created, writes it back when it is destroyed, turns on the host log file,
    and answers for the runtime's data folders.
*/
class KorvalePrefs : public juce::ActionBroadcaster
{
public:
    KorvalePrefs();
    ~KorvalePrefs() override;

    /** The process-wide store, created on first use (which must come on the message
        thread during start-up, before any other thread reads a setting). */
    static KorvalePrefs* GetInstance();

    /** Deletes the process-wide store, which writes the settings file. */
    static void DeleteInstance();

    static KorvalePrefs* mInstance;

    void LoadAppProps();
    void SaveAppProps();

    /** Turns the host's dated log file on or off; the second flag has no effect. */
    void EnableLogging (bool enable, bool = false);

    /** The runtime's application-data folder, ending with a separator. */
    static juce::String GetKorvaleAppFolder (bool shared);

    /** The maker's shared application folder, without a trailing separator. */
    static juce::String GetSharedApplicationFolder();

    /** True when the login file the maker's applications share exists machine-wide,
        or when the machine-level flag is set. */
    static bool ShouldUseCommonMachineLevelArea();

    /** The folder of the host's dated log files. */
    static juce::File GetLogFolder();

    /** The lines of the host log's start-up banner. */
    static juce::StringArray GetBannerLines();

    /** Keeps at most maxFilesToKeep of the ".txt" files in a folder, deleting the oldest. */
    static void PruneLogFiles (const juce::File& folder, int maxFilesToKeep);

    KorvaleApplicationProperties& GetProperties() { return *properties; }

    PrefSettings settings;

    /** Whether the machine-level data area is in use; never stored. */
    bool bMachineLevelMaintainer = false;

    static constexpr const char* welcomeText = "Korvale firing up - caution!";
    static constexpr const char* runtimeVersion = "2.7.0";

private:
    std::unique_ptr<KorvaleApplicationProperties> properties;
    std::unique_ptr<juce::Logger> ownLogger;

    void MigrateModuleProperties (juce::PropertiesFile& file);

    JUCE_DECLARE_NON_COPYABLE (KorvalePrefs)
};
