// The designer's preferences file: where it lies, and every setting written into it and read back.
#include "MainInterface.h"
#include "DesignerSettings.h"
#include "MainInterfaceShared.h"
#include "prefs/AtomicFile.h"
#include "prefs/LogLine.h"
#include "designer_ui/PaneManager.h"
#include "core/XmlTextCheck.h"
#include "prefs/PlatformPaths.h"
#include "prefs/ServiceSettings.h"
#include "prefs/UtilityFunctions.h"
#include "store/KorvaleWeb.h"

#include <sys/stat.h>

using mainInterface::applicationName;
using mainInterface::IsMidiInputTag;

namespace
{
// Carries the designer's state between a juce::PropertiesFile and the running objects, and writes
// that file to disk. SaveToPropertiesFile and LoadFromPropertiesFile work on the same keys in
// opposite directions: the DesignerSettings rows, the web login, the audio setup, the recent
// projects, the variables views and the pane layout. A child process takes part in only some of
// these. Filling in values and writing the file are separate steps, so saved values reach the disk
// only once SavePropertiesFile has run.
const char* const clientApplicationName = "Korvale Module Designer Client";
const char* const recentlyOpenedKey = "recently opened ";
const char* const audioSettingsKey = "audio settings";

// The pane layout: the size it was saved at, then keys under the pane manager's name.
const char* const prevPaneManagerWidthKey = "prev paneManager width";
const char* const prevPaneManagerHeightKey = "prev paneManager height";
const char* const rowHeightKey = ".pane.row.height";
const char* const paneVisibleKey = ".pane.visible";
const char* const paneIndexKey = ".pane.index";
const char* const panePreHideIndexKey = ".pane.pre-hide-index";

// Bounds both directions: keys 0 to 14 are written and read.
constexpr int maxRecentProjects = 15;

// Orders the entries by their saved index, ascending, by exchanging each position with every later
// entry that is smaller; equal entries are never exchanged with each other.
void SortBySavedIndex (juce::OwnedArray<CPaneManagerRow::TPane>& entries)
{
    // Saved indexes 2, 0, 1 become 0, 2, 1 after the first pass and 0, 1, 2 after the second.
    // Entries with equal indexes can still change their relative order, because a smaller one may
    // be exchanged across them: 1a, 1b, 0 becomes 0, 1b, 1a.
    for (int i = 0; i < entries.size(); ++i)
        for (int j = i + 1; j < entries.size(); ++j)
            if (entries.getUnchecked (j)->savedIndex < entries.getUnchecked (i)->savedIndex)
                entries.swap (i, j);
}
} // namespace

//==============================================================================
juce::File CMainInterface::GetPropertiesFileFor (const juce::PropertiesFile::Options& options)
{
    return PlatformPaths::GetUserApplicationDataFolder()
        .getChildFile (options.folderName)
        .getChildFile (options.applicationName + "." + options.filenameSuffix);
}

void CMainInterface::InitializePropertiesFileOptions (juce::PropertiesFile::Options& options) const
{
    // Only the file name differs for a child process; the folder is the same, so the two kinds of
    // instance keep separate files side by side.
    options.applicationName = IsRunningAsChildProcess() ? clientApplicationName : applicationName;
    options.filenameSuffix = "opt";
    options.osxLibrarySubFolder = "Application Support";
    options.folderName = applicationName;

    // Only SavePropertiesFile writes the file: the framework's own writer misses a short write.
    options.doNotSave = true;

    // The older file moves to the new name once, unless a file of the new name exists already.
    auto older = GetPropertiesFileFor (options);
    // GetPropertiesFileFor reads the suffix from the options, so the older path has to be built
    // before this change, and the options must leave here with the new suffix.
    options.filenameSuffix = "settings";
    auto current = GetPropertiesFileFor (options);

    // moveFileTo replaces an existing target, so without the second test the older file would
    // overwrite the current settings.
    if (older.existsAsFile() && ! current.existsAsFile())
        older.moveFileTo (current);
}

bool CMainInterface::SavePropertiesFile (juce::PropertiesFile& file)
{
    // The file holds the stored login: only its owner may read it, even while it is replaced.
    auto target = file.getFile();
    target.getParentDirectory().createDirectory();
    // The folder must exist before its mode can be set, and it is closed to other users before the
    // file is written into it.
    chmod (target.getParentDirectory().getFullPathName().toRawUTF8(), S_IRWXU);

    auto saved = AtomicFile::WriteProperties (file, S_IRUSR | S_IWUSR);

    if (saved.failed())
        WriteLogLine ("Could not write the preferences file " + saved.getErrorMessage());

    return saved.wasOk();
}

juce::XmlElement::TextFormat CMainInterface::GetPreferredXMLFormat() const
{
    juce::XmlElement::TextFormat format;
    format.dtd = {};
    format.customHeader = {};
    format.customEncoding = "UTF-8";
    format.addDefaultHeader = true;
    // Long enough that elements with many attributes normally stay on one line.
    format.lineWrapLength = 10000;
    format.newLineChars = "\r\n";
    return format;
}

// May be empty. Both users of it then leave the password out and carry on with the rest of the
// login.
juce::String CMainInterface::GetLoginPassPhrase()
{
    return ServiceSettings::Get (ServiceSettings::loginPassPhraseKey);
}

//==============================================================================
template <typename Action> void CMainInterface::ForEachVariablesView (Action&& action)
{
    // Saving and loading both come through here, so a view is given the same name in both
    // directions. Without an output pane nothing happens.
    if (outputPane == nullptr)
        return;

    if (auto* view = outputPane->GetClassTreeView())
        action (*view, "class");

    if (auto* view = outputPane->GetLocalsTreeView())
        action (*view, "locals");
}

// Only sets values in the given object; a key that is not set here keeps what the file held
// before.
void CMainInterface::SaveToPropertiesFile (juce::PropertiesFile& file)
{
    const bool designer = ! IsRunningAsChildProcess();

    // This test is wider than the one for loading in a client: a client saves every row that is
    // not designerOnly but loads only the everyInstance rows.
    for (auto& setting : DesignerSettings::rows)
        if (setting.reach != TDesignerSetting::designerOnly)
            setting.Save (file, *this);

    // The stored login, from what the web client holds now.
    auto* web = KorvaleWeb::GetInstance();
    auto login = web->GetKorvWebVars();
    auto passPhrase = GetLoginPassPhrase();

    // Without a pass phrase the "password" key is not touched, so a value stored earlier stays,
    // while the email and the token are still updated.
    if (passPhrase.isNotEmpty())
        file.setValue ("password", EncryptTextToBase64String (login.password, passPhrase));
    else
        WriteLogLine ("No pass phrase for the stored login: its password is not written");

    file.setValue ("email", login.email);
    file.setValue ("accesstoken", login.accessToken);
    file.setValue ("UseTestServer", web->bUseTestServer);

    if (designer)
    {
        SaveAudioSettings (file);

        if (softwareUpdater != nullptr)
            softwareUpdater->SaveAppProps (&file);

        for (auto& setting : DesignerSettings::rows)
            if (setting.reach == TDesignerSetting::designerOnly)
                setting.Save (file, *this);
    }

    const auto& recent = GetRecentlyOpenedProjects();

    // With 20 projects in the list, the first 15 are written and the last five are left out.
    for (int i = 0; i < juce::jmin (recent.size(), maxRecentProjects); ++i)
        file.setValue (recentlyOpenedKey + juce::String (i), recent[i]);

    // The column widths of the output pane's variables tabs.
    ForEachVariablesView ([&file] (auto& view, const char* name) { view.SaveToPropertiesFile (file, name); });

    SavePaneLayout (file);
}

void CMainInterface::LoadFromPropertiesFile (const juce::PropertiesFile& file)
{
    const bool designer = ! IsRunningAsChildProcess();

    // Each value goes to its setter as it is read; a client takes only what every instance shares.
    for (auto& setting : DesignerSettings::rows)
        if (designer || setting.reach == TDesignerSetting::everyInstance)
            setting.Load (file, *this);

    if (designer)
    {
        LoadKorvaleWebStuffFromPropertiesFile (file);
        LoadAudioSettings (file);

        if (softwareUpdater != nullptr)
            softwareUpdater->LoadAppProps (&file);
    }

    // Cleared first, so that loading again replaces the list instead of adding to it.
    recentProjects.clear();

    for (int i = 0; i < maxRecentProjects; ++i)
    {
        auto path = file.getValue (recentlyOpenedKey + juce::String (i));

        // The first empty or absent key ends the list, whereas a path whose file has gone is only
        // skipped: with entry 1 deleted, entries 0 and 2 are still taken.
        if (path.isEmpty())
            break;

        if (juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile())
            recentProjects.add (path);
    }

    ForEachVariablesView ([&file] (auto& view, const char* name) { view.LoadFromPropertiesFile (file, name); });

    LoadPaneLayout (file);
}

// Hands the three values to InitialiseSetting instead of calling the rows' own Load.
void CMainInterface::ReadCodeEditorSettings (const juce::PropertiesFile& file)
{
    for (auto setting : { TSetting::codeEditorTabSize, TSetting::codeEditorUsesTabs, TSetting::codeEditorIndentClass })
    {
        const auto& row = DesignerSettings::Of (setting);
        auto value = row.Read (file, *this);

        // A tab size of 0 or -2 would be no usable width, so the row's default stands in. The
        // other two settings are taken as read.
        if (setting == TSetting::codeEditorTabSize && (int) value <= 0)
            value = row.whenAbsent;

        InitialiseSetting (setting, value);
    }
}

void CMainInterface::LoadKorvaleWebStuffFromPropertiesFile (const juce::PropertiesFile& file)
{
    auto passPhrase = GetLoginPassPhrase();
    auto stored = file.getValue ("password");
    juce::String password;

    if (passPhrase.isNotEmpty())
        password = DecryptTextFromBase64String (stored, passPhrase);
    else if (stored.isNotEmpty())
        WriteLogLine ("No pass phrase for the stored login: its password is not read");

    // All three parts are gathered first and handed over in one call; the password is empty when
    // there was no pass phrase to decrypt it with.
    KorvaleWeb::TKorvWebVars login;
    login.email = file.getValue ("email");
    login.password = password;
    login.accessToken = file.getValue ("accesstoken");

    auto* web = KorvaleWeb::GetInstance();
    web->SetKorvWebVars (login);
    // Set before the log line below asks for the address.
    web->bUseTestServer = file.getBoolValue ("UseTestServer", false);
    WriteLogLine ("Korvale Server -> " + web->GetBaseAddress());
}

//==============================================================================
void CMainInterface::LoadAudioSettings (const juce::PropertiesFile& file)
{
    // Dropped before parsing, so that empty or unreadable text leaves no held setup, and
    // SaveAudioSettings then turns to the device manager instead.
    mSavedAudioSettings.reset();

    auto setup = XmlTextCheck::Parse (file.getValue (audioSettingsKey));

    if (setup == nullptr)
        return;

    // Entries without an identifier (written for inputs that were missing) are dropped; their
    // inputs are enabled by name below when they are present now.
    juce::StringArray collected;

    for (auto* child : setup->getChildIterator())
        if (IsMidiInputTag (*child) && child->getStringAttribute ("name").isNotEmpty() &&
            child->getStringAttribute ("identifier").isEmpty())
            collected.add (child->getStringAttribute ("name"));

    // Both loops count down because both lists can lose entries on the way.
    for (int j = collected.size() - 1; j >= 0; --j)
    {
        for (int i = setup->getNumChildElements() - 1; i >= 0; --i)
        {
            auto* child = setup->getChildElement (i);
            // The inner loop may already have removed the name at j, so the index is tested again
            // before each use.
            auto name = j < collected.size() ? collected[j] : juce::String();

            if (! IsMidiInputTag (*child) || ! child->getStringAttribute ("name").equalsIgnoreCase (name))
                continue;

            // An entry with an identifier already covers its input, so the name need not be
            // enabled separately. Given "Keys" with an identifier followed by "Keys" without one,
            // the second is removed, the first stays, and no name is left over.
            if (child->getStringAttribute ("identifier").isNotEmpty())
            {
                if (j < collected.size())
                    collected.remove (j);
            }
            else
            {
                setup->removeChildElement (child, true);
            }
        }
    }

    // Runs on the cleaned setup. The true lets the device manager fall back to a default device
    // when the stored one cannot be opened.
    deviceManager.initialise (2, 2, setup.get(), true, {}, nullptr);
    LogMissingAudioDevice();

    // Has to follow initialise, which sets the enabled inputs from the XML. Names are compared
    // without case, and every present device with a matching name is enabled.
    for (auto& name : collected)
        for (auto& device : juce::MidiInput::getAvailableDevices())
            if (device.name.equalsIgnoreCase (name))
                deviceManager.setMidiInputDeviceEnabled (device.identifier, true);

    // The enabled inputs are recorded before the release and the shutdown, while the device
    // manager still has them on.
    StoreEnabledMIDIDevices();
    ReleaseMIDIDevices();
    shutdownAudio();

    StorePreferredMIDIDevices (setup.get());

    // Preferred inputs that cannot be enabled now are remembered, and SaveAudioSettings adds them
    // to the XML, so an unplugged device does not lose its place. Loading twice adds no
    // duplicates.
    for (auto& name : mPreferredMIDIDevices)
        if (! CanMIDIDeviceBeEnabled (name))
            mUnavailablePreferredMIDIDevices.addIfNotAlreadyThere (name);

    // From here on SaveAudioSettings writes this copy and does not ask the device manager.
    mSavedAudioSettings = std::make_unique<juce::XmlElement> (*setup);
    WriteLogLine ("LoadFromPropertiesFile, audioSettings:");
    LogAudioManagerSettings (mSavedAudioSettings.get());
}

void CMainInterface::SaveAudioSettings (juce::PropertiesFile& file)
{
    if (mSavedAudioSettings != nullptr)
    {
        AddUnavailablePreferredMIDIDevicesToXML (mSavedAudioSettings.get());
        file.setValue (audioSettingsKey, mSavedAudioSettings.get());
        return;
    }

    // Without a held setup the device manager's own is written, when one was made in this run.
    // No device is opened for it (opening one can take seconds, and a save runs at quit);
    // with none made the file keeps what it holds.
    if (deviceManager.createStateXml() == nullptr)
        return;

    // The state is taken a second time after this call, since the XML tested above was made before
    // the chosen inputs were enabled.
    EnableChosenMIDIDevices();

    if (auto copy = deviceManager.createStateXml())
    {
        AddUnavailablePreferredMIDIDevicesToXML (copy.get());
        file.setValue (audioSettingsKey, copy.get());
        LogAudioManagerSettings (copy.get());
    }

    ReleaseMIDIDevices();
    ShutdownAudio();
}

//==============================================================================
void CMainInterface::SavePaneLayout (juce::PropertiesFile& file)
{
    // Without a parent there is no area size to record, and LoadPaneLayout could not match the
    // layout to anything.
    if (paneManager == nullptr || paneManager->GetParent() == nullptr)
        return;

    auto* container = paneManager->GetParent();
    file.setValue (prevPaneManagerWidthKey, container->getWidth());
    file.setValue (prevPaneManagerHeightKey, container->getHeight());

    // With the name "main", row 1 stores "main.1.pane.row.height", and a pane called "Source"
    // stores "main.Source.pane.visible" and "main.Source.pane.index". Pane keys carry no row
    // number, so pane names must differ across all rows, and the row a pane is in is not recorded.
    const auto& prefix = paneManager->name;
    const auto& rows = paneManager->GetRows();

    for (int rowIndex = 0; rowIndex < rows.size(); ++rowIndex)
    {
        auto* row = rows[rowIndex];

        if (row == nullptr)
            continue;

        file.setValue (prefix + "." + juce::String (rowIndex) + rowHeightKey, row->height);

        for (int position = 0; position < row->openPanes.size(); ++position)
        {
            auto* entry = row->openPanes[position];

            if (entry == nullptr || entry->pane == nullptr)
                continue;

            auto base = prefix + "." + entry->pane->GetPaneName();
            file.setValue (base + paneVisibleKey, 1);
            // The place in the list is stored, not savedIndex, which LoadPaneLayout sets to -1 for
            // open panes.
            file.setValue (base + paneIndexKey, position);
            entry->pane->SaveToPropertiesFile (file, prefix);
        }

        for (auto* entry : row->closedPanes)
        {
            if (entry == nullptr || entry->pane == nullptr)
                continue;

            auto base = prefix + "." + entry->pane->GetPaneName();
            // An empty value reads back as 0, which means hidden. An absent key reads as the
            // default 1, so a pane the file does not know yet starts visible.
            file.setValue (base + paneVisibleKey, juce::String());
            file.setValue (base + panePreHideIndexKey, entry->savedIndex);
            entry->pane->SaveToPropertiesFile (file, prefix);
        }
    }

    // A detached pane is in no row: its own keys record where it is.
    for (auto* record : paneManager->GetDetachedPanes())
        if (record != nullptr && record->pane != nullptr)
            record->pane->SaveToPropertiesFile (file, prefix);
}

// Works row by row: takes every pane record out of the row, uses its keys to detach it or put it
// back as open or closed, then orders the open ones and lays the row out again. Panes do not move
// between rows.
void CMainInterface::LoadPaneLayout (const juce::PropertiesFile& file)
{
    if (paneManager == nullptr)
        return;

    auto* container = paneManager->GetParent();

    if (container == nullptr)
    {
        WriteLogLine ("pane manager restore error, parent component null");
        return;
    }

    // A layout is only put back into an area of the size it was saved from.
    auto prevWidth = file.getIntValue (prevPaneManagerWidthKey, 0);
    auto prevHeight = file.getIntValue (prevPaneManagerHeightKey, 0);

    // Absent sizes read as 0, so a file without a layout stops here too. A layout saved at 1200 by
    // 800 is not applied to an area of 1200 by 760.
    if (prevWidth < 1 || prevHeight < 1 || prevWidth != container->getWidth() || prevHeight != container->getHeight())
    {
        WriteLogLine ("PaneManager initialization mismatch: prevWidth " + juce::String (prevWidth) + ", prevHeight " +
                      juce::String (prevHeight) + " compW " + juce::String (container->getWidth()) + ", compH " +
                      juce::String (container->getHeight()));
        return;
    }

    const auto& prefix = paneManager->name;
    const auto& rows = paneManager->GetRows();

    for (int rowIndex = 0; rowIndex < rows.size(); ++rowIndex)
    {
        auto* row = rows[rowIndex];

        if (row == nullptr)
            continue;

        // An absent height reads as 0. That passes for a row without open panes, but not for one
        // whose open panes need more than 0.
        auto height = file.getIntValue (prefix + "." + juce::String (rowIndex) + rowHeightKey, 0);

        // A height its panes do not fit into leaves the row as it is.
        if (height < (row->openPanes.isEmpty() ? 0 : row->GetLargestMinimumHeight()))
            continue;

        row->height = height;

        for (auto* entry : row->openPanes)
            if (entry->pane != nullptr)
                entry->pane->setSize (entry->pane->getWidth(), height);

        for (auto* bar : row->resizerBars)
            bar->setSize (bar->getWidth(), height);

        juce::OwnedArray<CPaneManagerRow::TPane> entries;

        // The row must be empty before the records are dealt out again, or a pane could end up in
        // it twice.
        for (auto* list : { &row->openPanes, &row->closedPanes })
            while (! list->isEmpty())
                entries.add (list->removeAndReturn (0));

        while (! entries.isEmpty())
        {
            // Owns the record while its place is decided. On a continue the record is deleted;
            // otherwise release hands it to one of the row's lists.
            std::unique_ptr<CPaneManagerRow::TPane> entry (entries.removeAndReturn (0));
            auto* pane = entry->pane;

            if (pane == nullptr)
                continue;

            auto base = prefix + "." + pane->GetPaneName();
            auto detached = file.getIntValue (base + CBasePane::detachedKey, 0);
            auto visible = file.getIntValue (base + paneVisibleKey, 1);

            if (detached == 1 && pane->CanBeDetached())
            {
                // The keys are loaded before the listeners are told, because the detached window
                // is made from them.
                pane->LoadFromPropertiesFile (file, prefix);
                pane->SetState (0);

                // The loop runs over a separate copy, so a listener that registers or unregisters
                // during the call does not disturb it.
                auto listeners = row->GetListeners();

                for (auto* listener : listeners)
                    listener->OnDetachPane (pane, row);

                // A pane whose window could not be made from its keys stays in the row.
                if (pane->IsDetached())
                    continue;
            }

            if (visible != 0)
            {
                // Absent indexes read as 0, which sorts such a pane towards the front.
                entry->savedIndex = file.getIntValue (base + paneIndexKey, 0);
                row->openPanes.add (entry.release());
                pane->setVisible (true);
            }
            else
            {
                entry->savedIndex = file.getIntValue (base + panePreHideIndexKey, 0);
                row->closedPanes.add (entry.release());
                pane->setVisible (false);
            }

            // Uses the pane pointer taken earlier, since entry is empty after release. A pane that
            // could not be detached reads its keys a second time here.
            pane->LoadFromPropertiesFile (file, prefix);

            if (pane->isVisible() && pane->GetState() == 3)
                pane->SetState (0);
        }

        SortBySavedIndex (row->openPanes);

        // Once sorted, the list order alone gives the position, so the index is cleared
        // afterwards. Closed panes keep theirs, because the next save writes it as their pre-hide
        // index.
        for (auto* entry : row->openPanes)
            entry->savedIndex = -1;

        // The bars must match the new set of open panes before widths and positions are worked
        // out.
        row->AddOrDeleteResizerBarsAsNeeded();
        row->InitializeHorizontalSizesAndPositions (true);
    }

    // Comes after the loop because the vertical positions depend on the final heights of all rows.
    paneManager->InitializeVerticalPositions (true);
}
