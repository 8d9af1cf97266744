/*
 * Checks how the designer's settings travel between memory and its properties file: where the file
 * lies, what a save writes, and what a load makes of absent, empty, out-of-range and older values.
 * Most tests build a file in memory, load it into a CMainInterface and read the getters, or save
 * into such a file and read its keys. The table DesignerSettings::rows ties each setting to its
 * key, its value when absent and its reach, and several tests walk it. The login lives apart from
 * the designer in the KorvaleWeb singleton, so tests of it must set or drop that object
 * themselves. The last test drives the settings hub without a designer.
 */
#include "MainInterfaceTestTools.h"
#include "app/DesignerSettings.h"
#include "prefs/UtilityFunctions.h"
#include "store/KorvaleWeb.h"

#include <sys/stat.h>

namespace
{
// Fixture that keeps its files below the test's home folder, with helpers for real and memory-only
// properties files.
class PreferencesTest : public MainInterfaceTest
{
protected:
    juce::File Folder() const { return home.GetFolder().getChildFile (".config/Korvale Module Designer"); }

    // Opens the file the given designer itself would use, since both the options and the path come
    // from its own code. Filling the options can also move an older file into place, so this call
    // may change the folder.
    std::unique_ptr<juce::PropertiesFile> OpenFile (CMainInterface& mi)
    {
        juce::PropertiesFile::Options options;
        mi.InitializePropertiesFileOptions (options);
        return std::make_unique<juce::PropertiesFile> (CMainInterface::GetPropertiesFileFor (options), options);
    }

    // A properties file of its own, holding only the given keys.
    using Values = std::vector<std::pair<juce::String, juce::String>>;

    // With doNotSave the file stays in memory. Nothing is therefore left on disk under the shared
    // name, and each call starts out with the given keys alone. Values are set in order, so a
    // repeated key ends with its last value.
    std::unique_ptr<juce::PropertiesFile> FileWith (const Values& values)
    {
        juce::PropertiesFile::Options options;
        options.doNotSave = true;
        auto file = std::make_unique<juce::PropertiesFile> (home.GetFolder().getChildFile ("other.settings"), options);

        for (auto& [key, value] : values)
            file->setValue (key, value);

        return file;
    }

    // The folder is really created, because a load ignores a stored folder that does not exist.
    juce::File MakeFolder (const juce::String& name)
    {
        auto folder = home.GetFolder().getChildFile (name);
        folder.createDirectory();
        return folder;
    }

    // Recent projects whose file is gone are dropped on load, so the file has to exist; its
    // content does not matter to these tests.
    juce::File MakeFile (const juce::String& name)
    {
        auto file = home.GetFolder().getChildFile (name);
        file.replaceWithText ("project");
        return file;
    }
};
} // namespace

// Moving the older file is a side effect of InitializePropertiesFileOptions, so the test calls it
// once per situation: neither file, only the older one, and both.
TEST_F (PreferencesTest, FileLiesInTheDesignersFolderAndTheOlderFileMovesOnce)
{
    CMainInterface designer ("");
    juce::PropertiesFile::Options options;
    designer.InitializePropertiesFileOptions (options);
    EXPECT_EQ (options.applicationName, "Korvale Module Designer");
    EXPECT_EQ (options.folderName, "Korvale Module Designer");
    EXPECT_EQ (options.filenameSuffix, "settings");
    EXPECT_EQ (options.millisecondsBeforeSaving, 3000);
    EXPECT_FALSE (options.ignoreCaseOfKeyNames);

    auto current = Folder().getChildFile ("Korvale Module Designer.settings");
    auto older = Folder().getChildFile ("Korvale Module Designer.opt");
    EXPECT_EQ (CMainInterface::GetPropertiesFileFor (options), current);

    // Only the older file: it becomes the current one.
    Folder().createDirectory();
    // The text marks the file, so the checks can tell a moved file from a newly made one.
    older.replaceWithText ("older");
    designer.InitializePropertiesFileOptions (options);
    EXPECT_FALSE (older.exists());
    EXPECT_EQ (current.loadFileAsString(), "older");

    // Both: the older one is left alone.
    older.replaceWithText ("older again");
    // The different text in the older file shows that neither file was copied over the other.
    designer.InitializePropertiesFileOptions (options);
    EXPECT_EQ (older.loadFileAsString(), "older again");
    EXPECT_EQ (current.loadFileAsString(), "older");

    // The XML text format the designer writes stored XML with.
    auto format = designer.GetPreferredXMLFormat();
    EXPECT_EQ (format.customEncoding, "UTF-8");
    EXPECT_TRUE (format.addDefaultHeader);
    EXPECT_EQ (format.lineWrapLength, 10000);
    EXPECT_STREQ (format.newLineChars, "\r\n");
}

// Sets values in one designer, saves them to the real file and reads them back in a second one. A
// new setting with a setter needs a line in both halves to be covered here.
TEST_F (PreferencesTest, EverySettingRoundTripsAndTheLoginIsKeptPrivately)
{
    auto first = std::make_unique<CMainInterface> ("");
    auto& designer = *first;
    auto projects = MakeFolder ("projects");
    auto images = MakeFolder ("images");
    auto jars = MakeFolder ("jars");
    auto resources = MakeFolder ("resources");
    auto audio = MakeFolder ("audio");
    auto exports = MakeFolder ("exports");
    auto projectA = MakeFile ("a.kmod");
    auto projectB = MakeFile ("b.kmod");

    // The empty file first puts the settings at their values when absent. The projects folder and
    // the recent projects then come in through a second file, while the other settings go through
    // their setters.
    designer.LoadFromPropertiesFile (*FileWith ({}));
    auto values = FileWith ({});
    values->setValue (DesignerSettings::Of (TSetting::lastProjectsFolder).key, projects.getFullPathName());
    values->setValue ("recently opened 0", projectA.getFullPathName());
    values->setValue ("recently opened 1", projectB.getFullPathName());
    designer.LoadFromPropertiesFile (*values);

    designer.SetLastImageFolder (images.getFullPathName());
    designer.SetLastCustomJarFilesFolder (jars.getFullPathName());
    designer.SetLastCustomResourcesFolder (resources.getFullPathName());
    designer.SetLastAudioFilePath (audio.getFullPathName());
    designer.SetLastExportModuleSourceFolder (exports.getFullPathName());
    designer.SetUseOpenGL (true);
    designer.SetJDKLocationPreference ("/opt/jdk");
    designer.SetAutoUpdateApp (false);
    designer.SetProjectFileZipCompressionLevel (7);
    designer.SetCodeEditorUsingTabs (true, false);
    designer.SetNumSpacesPerTab (5, false);
    designer.SetShouldEditorDisplayTypeTooltips (false);
    designer.SetShouldEditorDisplayDebuggerTooltips (false);
    designer.SetCodeEditorIndentingClass (true, false);
    designer.SetBackupProjectWhenSaving (false);
    designer.SetResetZoomWhenSwitchingModes (false);
    // 14.4 has no exact binary form, so this also checks that the stored text keeps enough digits
    // to give the float back.
    designer.SetGridSize (14.4f);
    designer.SetSnapToGridProperties (5);
    designer.SetCodeEditorTypeface ("DejaVu Sans Mono");
    designer.SetCodeEditorFontHeight (17.5f);
    designer.SetSelectionRectOpacity (0.25f);
    designer.SetShowCompilerWarnings (false);
    designer.SetShowVerboseCompilerOutput (true);
    designer.EnableAutoComplete (true);
    designer.SetTooltipsEnabledForLibrary (false);
    designer.SetAutoUpdateExternallyEditedSourceFiles (true);
    designer.SetShouldAutoUpdateExternalJarFiles (false);
    designer.SetShouldAutoImportModuleSource (true);

    // The two characters outside ASCII take two and three bytes in UTF-8, so a cipher that worked
    // on single-byte text would not give the password back.
    const juce::String password = juce::CharPointer_UTF8 ("p4ss w\xc3\xb6rd \xe2\x82\xac");
    KorvaleWeb::GetInstance()->SetKorvWebVars ({ "me@example.com", password, "token-1" });
    KorvaleWeb::GetInstance()->bUseTestServer = true;

    {
        // The file object lives only in this scope, so it is closed before the second designer
        // opens the same path.
        auto file = OpenFile (designer);
        designer.SaveToPropertiesFile (*file);
        ASSERT_TRUE (CMainInterface::SavePropertiesFile (*file));

        // The word struct is needed because stat is also the name of the function called below.
        struct stat status
        {
        };
        ASSERT_EQ (stat (file->getFile().getFullPathName().toRawUTF8(), &status), 0);
        // The file must be readable and writable by its owner and closed to everyone else.
        EXPECT_EQ (status.st_mode & 0777, 0600u);
        ASSERT_EQ (stat (Folder().getFullPathName().toRawUTF8(), &status), 0);
        // Only the bits of group and others are tested: a folder of mode 0700 passes, while 0750
        // leaves 0050 and fails.
        EXPECT_EQ (status.st_mode & 0077, 0u);

        // The password is enciphered with the shipped pass phrase, never stored in the clear.
        auto stored = file->getValue ("password");
        EXPECT_FALSE (stored.contains ("p4ss"));
        EXPECT_EQ (DecryptTextFromBase64String (stored, "PlumTreeOrbits"), password);
        EXPECT_EQ (file->getValue ("email"), "me@example.com");
        EXPECT_EQ (file->getValue ("accesstoken"), "token-1");
        EXPECT_TRUE (file->getBoolValue ("UseTestServer"));
    }

    // One designer at a time, as in the application: each takes the process-wide objects (the
    // resources its panes use among them) with it when it goes.
    first.reset();
    // The login and the server choice are held by this singleton and would outlive the first
    // designer. Without the delete, the login checks below could pass on values left in memory
    // instead of values read from the file.
    KorvaleWeb::DeleteInstance();
    CMainInterface second ("");
    auto file = OpenFile (second);
    second.LoadFromPropertiesFile (*file);

    EXPECT_EQ (second.GetProjectsFolder(), projects);
    EXPECT_EQ (second.GetLastImageFolder(), images.getFullPathName());
    EXPECT_EQ (second.GetLastCustomJarFilesFolder(), jars.getFullPathName());
    EXPECT_EQ (second.GetLastCustomResourcesFolder(), resources.getFullPathName());
    EXPECT_EQ (second.GetLastAudioFilePath(), audio.getFullPathName());
    EXPECT_EQ (second.GetLastExportModuleSourceFolder(), exports.getFullPathName());
    EXPECT_TRUE (second.UseOpenGLRequested());
    EXPECT_EQ (second.GetJDKLocationPreference(), "/opt/jdk");
    EXPECT_FALSE (second.ShouldUpdateSoftwareAutomatically());
    EXPECT_EQ (second.GetProjectFileZipCompressionLevel(), 7);
    EXPECT_TRUE (second.IsCodeEditorUsingTabs());
    EXPECT_EQ (second.GetNumSpacesPerTab(), 5);
    EXPECT_FALSE (second.ShouldEditorDisplayTypeTooltips());
    EXPECT_FALSE (second.ShouldEditorDisplayDebuggerTooltips());
    EXPECT_TRUE (second.IsCodeEditorIndentingClass());
    EXPECT_FALSE (second.BackupProjectWhenSaving());
    EXPECT_FALSE (second.ResetZoomWhenSwitchingModes());
    EXPECT_FLOAT_EQ (second.GetGridSize(), 14.4f);
    EXPECT_EQ (second.GetSnapToGridProperties(), 5u);
    EXPECT_EQ (second.GetCodeEditorFont().getTypefaceName(), "DejaVu Sans Mono");
    EXPECT_FLOAT_EQ (second.GetCodeEditorFont().getHeight(), 17.5f);
    EXPECT_FLOAT_EQ (second.GetSelectionRectOpacity(), 0.25f);
    EXPECT_FALSE (second.ShouldShowCompilerWarnings());
    EXPECT_TRUE (second.ShouldShowVerboseCompilerOutput());
    EXPECT_TRUE (second.IsAutoCompleteEnabled());
    EXPECT_FALSE (second.AreTooltipsEnabledForLibrary());
    EXPECT_TRUE (second.ShouldAutoUpdateExternallyEditedSourceFiles());
    EXPECT_FALSE (second.ShouldAutoUpdateExternalJarFiles());
    EXPECT_TRUE (second.ShouldAutoImportModuleSource());
    // The order counts too: entry 0 of the file comes first in the list.
    EXPECT_EQ (second.GetRecentlyOpenedProjects(),
               juce::StringArray (projectA.getFullPathName(), projectB.getFullPathName()));

    auto login = KorvaleWeb::GetInstance()->GetKorvWebVars();
    EXPECT_EQ (login.email, "me@example.com");
    EXPECT_EQ (login.password, password);
    EXPECT_EQ (login.accessToken, "token-1");
    EXPECT_TRUE (KorvaleWeb::GetInstance()->bUseTestServer);
    // The load logs the server it has chosen; with the test server on, that is the staging
    // address.
    EXPECT_TRUE (
        Messages (DesignerLog()).contains ("Korvale Server -> " + KorvaleWeb::GetInstance()->stagingBaseAddress));
}

// Covers three kinds of input in turn: keys that are absent, values outside their range, and
// folders that do not exist.
TEST_F (PreferencesTest, AbsentKeysGiveTheDefaultsAndOutOfRangeValuesAreIgnored)
{
    CMainInterface designer ("");
    designer.LoadFromPropertiesFile (*FileWith ({}));

    EXPECT_TRUE (designer.ShouldShowCompilerWarnings());
    EXPECT_FALSE (designer.ShouldShowVerboseCompilerOutput());
    EXPECT_FALSE (designer.IsAutoCompleteEnabled());
    EXPECT_TRUE (designer.AreTooltipsEnabledForLibrary());
    EXPECT_TRUE (designer.ShouldAutoUpdateExternalJarFiles());
    // This is the value for a file without the key. A hub that has loaded nothing starts with true
    // instead, as the last test shows.
    EXPECT_FALSE (designer.ShouldUpdateSoftwareAutomatically());
    EXPECT_EQ (designer.GetNumSpacesPerTab(), 3);
    EXPECT_TRUE (designer.BackupProjectWhenSaving());
    EXPECT_TRUE (designer.ResetZoomWhenSwitchingModes());
    EXPECT_FLOAT_EQ (designer.GetSelectionRectOpacity(), 1.0f);
    EXPECT_EQ (designer.GetProjectsFolder(), home.GetFolder().getChildFile ("Documents/Korvale Module Designer"));
    // The default projects folder is not just named: it exists after the load, although the test
    // never made it.
    EXPECT_TRUE (designer.GetProjectsFolder().isDirectory());
    EXPECT_FALSE (KorvaleWeb::GetInstance()->bUseTestServer);
    EXPECT_TRUE (
        Messages (DesignerLog()).contains ("Korvale Server -> " + KorvaleWeb::GetInstance()->storeBaseAddress));

    // Set away from its value when absent, every setting with a fixed one gets it back from a file
    // without its key; a present but empty boolean reads as false, not as its value when absent.
    auto otherThan = [] (const juce::var& v) -> juce::var
    {
        // Gives a value that differs from the one passed in: true becomes false, 3 becomes 4 and
        // 1.0 becomes 0.5. Halving keeps an opacity of 1.0 inside its range, where adding 1 would
        // be refused. A double of 0 would come back unchanged and be stopped by the ASSERT_NE
        // below.
        if (v.isBool())
            return ! (bool) v;

        return v.isInt() ? juce::var ((int) v + 1) : juce::var ((double) v / 2);
    };

    for (auto& setting : DesignerSettings::rows)
    {
        // Skips the rows whose value when absent is worked out at load time, as well as those with
        // a text value, which otherThan cannot alter.
        if (setting.whenAbsentNow != nullptr || setting.whenAbsent.isString())
            continue;

        setting.Set (designer, otherThan (setting.whenAbsent));
        // Proves that the setter took the other value. Otherwise the next check would pass even if
        // the load did nothing.
        ASSERT_NE (setting.Get (designer), setting.whenAbsent) << setting.key;
        designer.LoadFromPropertiesFile (*FileWith ({}));
        EXPECT_EQ (setting.Get (designer), setting.whenAbsent) << setting.key;

        if (setting.whenAbsent.isBool())
        {
            // Only rows that are true when absent tell an empty value from a missing key here; for
            // the others both give false.
            designer.LoadFromPropertiesFile (*FileWith ({ { setting.key, "" } }));
            EXPECT_EQ (setting.Get (designer), juce::var (false)) << setting.key;
        }
    }

    // The display decides whether OpenGL is asked for: not on a display of scale 1.
    designer.SetUseOpenGL (true);
    designer.LoadFromPropertiesFile (*FileWith ({}));
    // The true from the setter does not survive a file without the key, whereas a stored 1 does
    // switch it on in the other tests.
    EXPECT_FALSE (designer.UseOpenGLRequested());

    // Each value is first set to a known value, then a file holding only the key is read.
    auto tab = [&] { return (double) designer.GetNumSpacesPerTab(); };
    auto height = [&] { return (double) designer.GetCodeEditorFont().getHeight(); };
    auto opacity = [&] { return (double) designer.GetSelectionRectOpacity(); };
    auto level = [&] { return (double) designer.GetProjectFileZipCompressionLevel(); };
    // Starting values that all differ from the expected result of an accepted case, apart from the
    // level and tab size limits noted with the table. Each lies within its range, so the setters
    // accept it.
    auto known = [&]
    {
        designer.SetNumSpacesPerTab (5, false);
        designer.SetCodeEditorFontHeight (12.0f);
        designer.SetSelectionRectOpacity (0.5f);
        designer.SetProjectFileZipCompressionLevel (4);
    };

    // One key with its stored text, the getter to ask and the number it must give after the load.
    struct Case
    {
        const char* key;
        const char* value;
        std::function<double()> read;
        double expected;
    };

    using DesignerSettings::Of;
    const char* const tabSizeKey = Of (TSetting::codeEditorTabSize).key;
    const char* const heightKey = Of (TSetting::codeEditorFontHeight).key;
    const char* const opacityKey = Of (TSetting::selectionRectOpacity).key;
    const char* const levelKey = Of (TSetting::compressProjectFiles).key;

    // A refused tab size ends at 3, its value when absent, and not at the 5 set before. A refused
    // height, opacity or level keeps the earlier value: a height of 3.5 leaves 12 and a level of
    // 12 leaves 4. The limits themselves are accepted, as heights 4 and 100, opacities 0 and 1 and
    // level 9 show.
    const Case cases[] = {
        { tabSizeKey, "0", tab, 3 },         { tabSizeKey, "-2", tab, 3 },         { tabSizeKey, "4", tab, 4 },
        { heightKey, "3.5", height, 12 },    { heightKey, "101", height, 12 },     { heightKey, "letters", height, 12 },
        { heightKey, "", height, 12 },       { heightKey, "4", height, 4 },        { heightKey, "100", height, 100 },
        { opacityKey, "1.5", opacity, 0.5 }, { opacityKey, "-0.1", opacity, 0.5 }, { opacityKey, "0", opacity, 0 },
        { opacityKey, "1", opacity, 1 },     { levelKey, "12", level, 4 },         { levelKey, "9", level, 9 },
    };

    for (auto& c : cases)
    {
        Values values{ { c.key, c.value } };

        // The keys not under test keep the known values.
        const Values knownValues{ { tabSizeKey, "5" }, { opacityKey, "0.5" }, { levelKey, "4" } };

        // The key under test must be left out. FileWith sets the pairs in order, so a tab size of
        // "4" would otherwise be overwritten by the known "5".
        for (auto& other : knownValues)
            if (other.first != c.key)
                values.push_back (other);

        // Repeated for each case, because the designer is shared and a value accepted in one case
        // would still be there in the next.
        known();
        designer.LoadFromPropertiesFile (*FileWith (values));
        // The expected numbers, such as 0.5 and 12, are exact in binary, so the float getters can
        // be compared as doubles.
        EXPECT_DOUBLE_EQ (c.read(), c.expected) << c.key << " = " << c.value;
    }

    // Folders that name nothing are ignored.
    designer.SetLastImageFolder ("/kept");
    // The folder "gone" was never created, so the load must leave the path from the setter alone.
    designer.LoadFromPropertiesFile (*FileWith (
        { { Of (TSetting::lastImagesFolder).key, home.GetFolder().getChildFile ("gone").getFullPathName() } }));
    EXPECT_EQ (designer.GetLastImageFolder(), "/kept");
}

// Loads a complete stored file, checks the getters, then saves and compares the result with the
// stored text key by key.
TEST_F (PreferencesTest, AFileWrittenByEarlierVersionsLoadsUnchangedAndIsWrittenBackTheSame)
{
    // These are the folders and the project named in the text below; they must exist before the
    // load, or their entries would be ignored.
    for (auto* name : { "projects", "images", "jars", "resources", "audio", "exports" })
        MakeFolder (name);

    MakeFile ("a.kmod");

    // The file as the designer has always written it: every key, each value in its stored form.
    const juce::String stored = R"(<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="last projects folder" val="HOME/projects"/>
  <VALUE name="last images folder" val="HOME/images"/>
  <VALUE name="last jar files folder" val="HOME/jars"/>
  <VALUE name="last extra resources folder" val="HOME/resources"/>
  <VALUE name="last audio files folder" val="HOME/audio"/>
  <VALUE name="last module source export folder" val="HOME/exports"/>
  <VALUE name="use openGL" val="1"/>
  <VALUE name="jdk folder" val="/opt/jdk-17"/>
  <VALUE name="auto update" val="1"/>
  <VALUE name="compress project files" val="6"/>
  <VALUE name="code editor uses tabs" val="1"/>
  <VALUE name="code editor tab size" val="5"/>
  <VALUE name="code editor type tooltips" val="0"/>
  <VALUE name="code editor debugger tooltips" val="0"/>
  <VALUE name="code editor indent class" val="1"/>
  <VALUE name="backup files when saving" val="0"/>
  <VALUE name="reset zoom on mode switch" val="0"/>
  <VALUE name="grid size" val="12.5"/>
  <VALUE name="snap options" val="5"/>
  <VALUE name="code editor typeface" val="DejaVu Sans Mono"/>
  <VALUE name="code editor font height" val="17.5"/>
  <VALUE name="selection rect opacity" val="0.25"/>
  <VALUE name="email" val="me@example.com"/>
  <VALUE name="UseTestServer" val="0"/>
  <VALUE name="show compiler warnings" val="0"/>
  <VALUE name="verbose compiler output" val="1"/>
  <VALUE name="enable auto complete" val="1"/>
  <VALUE name="enable library tooltips" val="0"/>
  <VALUE name="auto-update external source" val="1"/>
  <VALUE name="auto-update external jar files" val="0"/>
  <VALUE name="auto-import module source" val="1"/>
  <VALUE name="recently opened 0" val="HOME/a.kmod"/>
</PROPERTIES>
)";
    auto storedFile = home.GetFolder().getChildFile ("earlier.settings");
    // HOME stands for the test's own folder, which is known only at run time. The text must be on
    // disk before the PropertiesFile is built, since that is when it is read.
    storedFile.replaceWithText (stored.replace ("HOME", home.GetFolder().getFullPathName()));
    juce::PropertiesFile::Options options;
    options.doNotSave = true;
    juce::PropertiesFile file (storedFile, options);

    CMainInterface designer ("");
    designer.LoadFromPropertiesFile (file);

    auto folder = [this] (const char* name) { return home.GetFolder().getChildFile (name).getFullPathName(); };
    EXPECT_EQ (designer.GetProjectsFolder().getFullPathName(), folder ("projects"));
    EXPECT_EQ (designer.GetLastImageFolder(), folder ("images"));
    EXPECT_EQ (designer.GetLastCustomJarFilesFolder(), folder ("jars"));
    EXPECT_EQ (designer.GetLastCustomResourcesFolder(), folder ("resources"));
    EXPECT_EQ (designer.GetLastAudioFilePath(), folder ("audio"));
    EXPECT_EQ (designer.GetLastExportModuleSourceFolder(), folder ("exports"));
    EXPECT_TRUE (designer.UseOpenGLRequested());
    EXPECT_EQ (designer.GetJDKLocationPreference(), "/opt/jdk-17");
    EXPECT_TRUE (designer.ShouldUpdateSoftwareAutomatically());
    EXPECT_EQ (designer.GetProjectFileZipCompressionLevel(), 6);
    EXPECT_TRUE (designer.IsCodeEditorUsingTabs());
    EXPECT_EQ (designer.GetNumSpacesPerTab(), 5);
    EXPECT_FALSE (designer.ShouldEditorDisplayTypeTooltips());
    EXPECT_FALSE (designer.ShouldEditorDisplayDebuggerTooltips());
    EXPECT_TRUE (designer.IsCodeEditorIndentingClass());
    EXPECT_FALSE (designer.BackupProjectWhenSaving());
    EXPECT_FALSE (designer.ResetZoomWhenSwitchingModes());
    EXPECT_FLOAT_EQ (designer.GetGridSize(), 12.5f);
    EXPECT_EQ (designer.GetSnapToGridProperties(), 5u);
    EXPECT_EQ (designer.GetCodeEditorFont().getTypefaceName(), "DejaVu Sans Mono");
    EXPECT_FLOAT_EQ (designer.GetCodeEditorFont().getHeight(), 17.5f);
    EXPECT_FLOAT_EQ (designer.GetSelectionRectOpacity(), 0.25f);
    EXPECT_EQ (KorvaleWeb::GetInstance()->GetKorvWebVars().email, "me@example.com");
    EXPECT_FALSE (designer.ShouldShowCompilerWarnings());
    EXPECT_TRUE (designer.ShouldShowVerboseCompilerOutput());
    EXPECT_TRUE (designer.IsAutoCompleteEnabled());
    EXPECT_FALSE (designer.AreTooltipsEnabledForLibrary());
    EXPECT_TRUE (designer.ShouldAutoUpdateExternallyEditedSourceFiles());
    EXPECT_FALSE (designer.ShouldAutoUpdateExternalJarFiles());
    EXPECT_TRUE (designer.ShouldAutoImportModuleSource());
    EXPECT_EQ (designer.GetRecentlyOpenedProjects(), juce::StringArray (folder ("a.kmod")));

    // Every setting of the file is a row, and a save writes back what was read, in the same form
    // and in the same order.
    juce::StringArray rowKeys;

    // The keys in the order of the table, which is the order a save is expected to follow.
    for (auto& setting : DesignerSettings::rows)
        rowKeys.add (setting.key);

    auto out = FileWith ({});
    designer.SaveToPropertiesFile (*out);
    juce::StringArray storedSettingKeys, writtenSettingKeys;

    for (auto& key : file.getAllProperties().getAllKeys())
    {
        // Compares the stored text and not the parsed number, so 12.5 written back as 12.50 would
        // fail. Keys that only the new file has are not looked at here.
        EXPECT_EQ (out->getValue (key), file.getValue (key)) << key;

        // Keys without a row are compared by value above but take no part in the check of the
        // order.
        if (rowKeys.contains (key))
            storedSettingKeys.add (key);
    }

    for (auto& key : out->getAllProperties().getAllKeys())
        if (rowKeys.contains (key))
            writtenSettingKeys.add (key);

    // Both lists must match the table completely and in order. A row added to the table therefore
    // also needs a VALUE at the same place in the text above.
    EXPECT_EQ (storedSettingKeys, rowKeys);
    EXPECT_EQ (writtenSettingKeys, rowKeys);
}

// Builds lists with a gap, a missing file, an empty entry and too many entries, and checks which
// projects remain.
TEST_F (PreferencesTest, RecentProjectsStopAtTheFirstEmptyEntryAndSkipVanishedFiles)
{
    CMainInterface designer ("");
    auto a = MakeFile ("a.kmod");
    auto c = MakeFile ("c.kmod");

    // Entry 1 names a file that was never made and is passed over, so c follows a. Entry 3 is
    // absent and ends the reading, so entry 4 is not reached.
    designer.LoadFromPropertiesFile (
        *FileWith ({ { "recently opened 0", a.getFullPathName() },
                     { "recently opened 1", home.GetFolder().getChildFile ("b.kmod").getFullPathName() },
                     { "recently opened 2", c.getFullPathName() },
                     { "recently opened 4", a.getFullPathName() } }));
    EXPECT_EQ (designer.GetRecentlyOpenedProjects(), juce::StringArray (a.getFullPathName(), c.getFullPathName()));

    // An empty entry ends the list just as an absent one does: entry 1 names a real file, yet
    // nothing is read.
    designer.LoadFromPropertiesFile (
        *FileWith ({ { "recently opened 0", "" }, { "recently opened 1", a.getFullPathName() } }));
    EXPECT_TRUE (designer.GetRecentlyOpenedProjects().isEmpty());

    // Of twenty projects only fifteen are written.
    Values twenty;

    for (int i = 0; i < 20; ++i)
        twenty.push_back (
            { "recently opened " + juce::String (i), MakeFile ("p" + juce::String (i) + ".kmod").getFullPathName() });

    designer.LoadFromPropertiesFile (*FileWith (twenty));
    // The limit already holds after the load. The save then numbers the fifteen from 0, so 14 is
    // the last key.
    ASSERT_EQ (designer.GetRecentlyOpenedProjects().size(), 15);
    auto out = FileWith ({});
    designer.SaveToPropertiesFile (*out);
    EXPECT_TRUE (out->containsKey ("recently opened 14"));
    EXPECT_FALSE (out->containsKey ("recently opened 15"));
}

// The instance name makes this a client, which uses a file name of its own in the same folder as
// the designer's.
TEST_F (PreferencesTest, ClientKeepsItsOwnFileAndReadsOnlyTheSharedKeys)
{
    CMainInterface client ("NON_DEBUG_CLIENT3");
    juce::PropertiesFile::Options options;
    client.InitializePropertiesFileOptions (options);
    EXPECT_EQ (options.applicationName, "Korvale Module Designer Client");
    EXPECT_EQ (CMainInterface::GetPropertiesFileFor (options),
               Folder().getChildFile ("Korvale Module Designer Client.settings"));

    using DesignerSettings::Of;
    // Of these four keys only the JDK folder is taken over. The grid size stays 0, the warnings
    // stay on despite the "0", and the login stays empty.
    client.LoadFromPropertiesFile (*FileWith ({ { Of (TSetting::gridSize).key, "20" },
                                                { Of (TSetting::jdkFolder).key, "/opt/jdk" },
                                                { Of (TSetting::showCompilerWarnings).key, "0" },
                                                { "email", "client@example.com" } }));
    EXPECT_FLOAT_EQ (client.GetGridSize(), 0.0f);
    EXPECT_EQ (client.GetJDKLocationPreference(), "/opt/jdk");
    EXPECT_TRUE (client.ShouldShowCompilerWarnings());
    EXPECT_EQ (KorvaleWeb::GetInstance()->GetKorvWebVars().email, "");

    // Its file carries the login and every setting but those of the designer only.
    auto out = FileWith ({});
    client.SaveToPropertiesFile (*out);
    EXPECT_TRUE (out->containsKey ("email"));
    EXPECT_FALSE (out->containsKey ("audio settings"));

    // The key must be present for each row the client may write and absent for each designer-only
    // row, so both directions are checked.
    for (auto& setting : DesignerSettings::rows)
        EXPECT_EQ (out->containsKey (setting.key), setting.reach != TDesignerSetting::designerOnly) << setting.key;
}

// Saves and reloads a login without a password; an empty one is written as empty text and not as
// the cipher of nothing.
TEST_F (PreferencesTest, EmptyPasswordStaysEmpty)
{
    CMainInterface designer ("");
    KorvaleWeb::GetInstance()->SetKorvWebVars ({ "me@example.com", "", "" });
    auto out = FileWith ({});
    designer.SaveToPropertiesFile (*out);
    EXPECT_EQ (out->getValue ("password"), "");

    // Other values go in first, so the checks below can only pass if the load replaces them, the
    // empty password included.
    KorvaleWeb::GetInstance()->SetKorvWebVars ({ "x", "y", "z" });
    CMainInterface::LoadKorvaleWebStuffFromPropertiesFile (*out);
    EXPECT_EQ (KorvaleWeb::GetInstance()->GetKorvWebVars().password, "");
    EXPECT_EQ (KorvaleWeb::GetInstance()->GetKorvWebVars().email, "me@example.com");
}

// Sends values straight to the hub and checks three results for each: what it holds, which
// listeners' calls it makes and what it logs.
TEST_F (PreferencesTest, TheHubStoresWhatItsRowAcceptsLogsAndTellsItsListeners)
{
    // The hub on its own, with a bare component in place of the designer's main component.
    struct Hub : CGlobalsServer
    {
        juce::Component main;
        juce::Component* GetMainInterfaceComponent() override { return &main; }
    } hub;

    // Keeps each call in order, so a setting told twice would show up as two entries.
    struct Heard : CSettingsListener
    {
        std::vector<TSetting> settings;
        void OnSettingChanged (TSetting setting) override { settings.push_back (setting); }
    } heard;

    struct Lines : juce::Logger
    {
        juce::StringArray lines;
        void logMessage (const juce::String& message) override { lines.add (message); }
    } log;

    // The logger and the listener are local objects that the process and the hub only point to, so
    // both are taken out again at the end. The checks in between are EXPECTs, which do not leave
    // the function; a failing ASSERT would skip that step.
    auto* previousLogger = juce::Logger::getCurrentLogger();
    juce::Logger::setCurrentLogger (&log);
    hub.AddSettingsListener (&heard);

    // Where the starting value is not the value when absent.
    EXPECT_TRUE (hub.ShouldUpdateSoftwareAutomatically());
    // A new hub starts with true, but a file without the key gives false, so the two values must
    // not be taken for one another.
    EXPECT_FALSE ((bool) DesignerSettings::Of (TSetting::autoUpdate).whenAbsent);
    const auto documents = home.GetFolder().getChildFile ("Documents").getFullPathName();
    EXPECT_EQ (hub.GetLastAudioFilePath(), documents);
    EXPECT_EQ (hub.GetLastCustomJarFilesFolder(), documents);
    EXPECT_EQ (hub.GetLastImageFolder(), "");
    EXPECT_FLOAT_EQ (hub.GetCodeEditorFont().getHeight(), juce::Font().getHeight());

    // A refused value is neither told nor logged, and held is then the value from before.
    struct Case
    {
        TSetting setting;
        juce::var value;
        juce::var held; // what the hub holds afterwards
        bool told;
        const char* logLine; // null: none
    };

    // The hub is shared by the cases, so their order matters: opacity 1.5 is refused and leaves
    // 1.0, and only then is 0.0 accepted. Level 10 likewise leaves 0 before 9 is taken. The whole
    // number 1 is held as true for a boolean setting, and 14.4f is held as that float widened to
    // double, which is not the double 14.4.
    const Case cases[] = {
        { TSetting::autoUpdate, false, false, true, "SetAutoUpdateApp: 0" },
        { TSetting::enableAutoComplete, 1, true, true, "Set auto-complete 1" },
        { TSetting::showCompilerWarnings, false, false, true, "SetShowCompilerWarnings: 0" },
        { TSetting::gridSize, 14.4f, (double) 14.4f, true, nullptr },
        { TSetting::gridSize, 14.4f, (double) 14.4f, true, nullptr }, // the same value is told again
        { TSetting::snapOptions, 5, 5, true, nullptr },
        { TSetting::selectionRectOpacity, 1.5, 1.0, false, nullptr },
        { TSetting::selectionRectOpacity, 0.0, 0.0, true, nullptr },
        { TSetting::compressProjectFiles, 10, 0, false, nullptr },
        { TSetting::compressProjectFiles, 9, 9, true, nullptr },
        { TSetting::codeEditorTabSize, 0, 3, false, nullptr },
        { TSetting::jdkFolder, "/opt/jdk", "/opt/jdk", true, nullptr },
    };

    for (auto& c : cases)
    {
        // Cleared before each case, so the comparisons see only what this one call caused.
        heard.settings.clear();
        log.lines.clear();
        hub.SetSetting (c.setting, c.value);
        const auto* key = DesignerSettings::Of (c.setting).key;

        EXPECT_EQ (hub.GetSetting (c.setting), c.held) << key;
        EXPECT_EQ (heard.settings, c.told ? std::vector<TSetting>{ c.setting } : std::vector<TSetting>{}) << key;
        EXPECT_EQ (log.lines, c.logLine != nullptr ? juce::StringArray (c.logLine) : juce::StringArray()) << key;
    }

    // A value read before the preferences load is neither logged nor told.
    heard.settings.clear();
    log.lines.clear();
    // The cases above left this setting true, so false is a real change and the silence is not due
    // to an unchanged value.
    hub.InitialiseSetting (TSetting::enableAutoComplete, false);
    EXPECT_FALSE (hub.IsAutoCompleteEnabled());
    EXPECT_TRUE (heard.settings.empty());
    EXPECT_TRUE (log.lines.isEmpty());

    hub.RemoveSettingsListener (&heard);
    juce::Logger::setCurrentLogger (previousLogger);
}
