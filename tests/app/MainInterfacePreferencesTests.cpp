#include "MainInterfaceTestTools.h"
#include "prefs/UtilityFunctions.h"
#include "store/KorvaleWeb.h"

#include <sys/stat.h>

namespace
{
class PreferencesTest : public MainInterfaceTest
{
protected:
    juce::File Folder() const { return home.GetFolder().getChildFile (".config/Korvale Module Designer"); }

    std::unique_ptr<juce::PropertiesFile> OpenFile (CMainInterface& mi)
    {
        juce::PropertiesFile::Options options;
        mi.InitializePropertiesFileOptions (options);
        return std::make_unique<juce::PropertiesFile> (CMainInterface::GetPropertiesFileFor (options), options);
    }

    // A properties file of its own, holding only the given keys.
    using Values = std::vector<std::pair<juce::String, juce::String>>;

    std::unique_ptr<juce::PropertiesFile> FileWith (const Values& values)
    {
        juce::PropertiesFile::Options options;
        options.doNotSave = true;
        auto file = std::make_unique<juce::PropertiesFile> (home.GetFolder().getChildFile ("other.settings"), options);

        for (auto& [key, value] : values)
            file->setValue (key, value);

        return file;
    }

    juce::File MakeFolder (const juce::String& name)
    {
        auto folder = home.GetFolder().getChildFile (name);
        folder.createDirectory();
        return folder;
    }

    juce::File MakeFile (const juce::String& name)
    {
        auto file = home.GetFolder().getChildFile (name);
        file.replaceWithText ("project");
        return file;
    }
};
} // namespace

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
    older.replaceWithText ("older");
    designer.InitializePropertiesFileOptions (options);
    EXPECT_FALSE (older.exists());
    EXPECT_EQ (current.loadFileAsString(), "older");

    // Both: the older one is left alone.
    older.replaceWithText ("older again");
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

    designer.LoadFromPropertiesFile (*FileWith ({}));
    auto values = FileWith ({});
    values->setValue ("last projects folder", projects.getFullPathName());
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

    const juce::String password = juce::CharPointer_UTF8 ("p4ss w\xc3\xb6rd \xe2\x82\xac");
    KorvaleWeb::GetInstance()->SetKorvWebVars ({ "me@example.com", password, "token-1" });
    KorvaleWeb::GetInstance()->bUseTestServer = true;

    {
        auto file = OpenFile (designer);
        designer.SaveToPropertiesFile (*file);
        ASSERT_TRUE (CMainInterface::SavePropertiesFile (*file));

        struct stat status
        {
        };
        ASSERT_EQ (stat (file->getFile().getFullPathName().toRawUTF8(), &status), 0);
        EXPECT_EQ (status.st_mode & 0777, 0600u);
        ASSERT_EQ (stat (Folder().getFullPathName().toRawUTF8(), &status), 0);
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
    EXPECT_EQ (second.GetRecentlyOpenedProjects(),
               juce::StringArray (projectA.getFullPathName(), projectB.getFullPathName()));

    auto login = KorvaleWeb::GetInstance()->GetKorvWebVars();
    EXPECT_EQ (login.email, "me@example.com");
    EXPECT_EQ (login.password, password);
    EXPECT_EQ (login.accessToken, "token-1");
    EXPECT_TRUE (KorvaleWeb::GetInstance()->bUseTestServer);
    EXPECT_TRUE (
        Messages (DesignerLog()).contains ("Korvale Server -> " + KorvaleWeb::GetInstance()->stagingBaseAddress));
}

TEST_F (PreferencesTest, AbsentKeysGiveTheDefaultsAndOutOfRangeValuesAreIgnored)
{
    CMainInterface designer ("");
    designer.LoadFromPropertiesFile (*FileWith ({}));

    EXPECT_TRUE (designer.ShouldShowCompilerWarnings());
    EXPECT_FALSE (designer.ShouldShowVerboseCompilerOutput());
    EXPECT_FALSE (designer.IsAutoCompleteEnabled());
    EXPECT_TRUE (designer.AreTooltipsEnabledForLibrary());
    EXPECT_TRUE (designer.ShouldAutoUpdateExternalJarFiles());
    EXPECT_FALSE (designer.ShouldUpdateSoftwareAutomatically());
    EXPECT_EQ (designer.GetNumSpacesPerTab(), 3);
    EXPECT_TRUE (designer.BackupProjectWhenSaving());
    EXPECT_TRUE (designer.ResetZoomWhenSwitchingModes());
    EXPECT_FLOAT_EQ (designer.GetSelectionRectOpacity(), 1.0f);
    EXPECT_EQ (designer.GetProjectsFolder(), home.GetFolder().getChildFile ("Documents/Korvale Module Designer"));
    EXPECT_TRUE (designer.GetProjectsFolder().isDirectory());
    EXPECT_FALSE (KorvaleWeb::GetInstance()->bUseTestServer);
    EXPECT_TRUE (
        Messages (DesignerLog()).contains ("Korvale Server -> " + KorvaleWeb::GetInstance()->storeBaseAddress));

    // A present but empty key reads as false, not as its default.
    designer.LoadFromPropertiesFile (*FileWith ({ { "show compiler warnings", "" } }));
    EXPECT_FALSE (designer.ShouldShowCompilerWarnings());

    // Each value is first set to a known value, then a file holding only the key is read.
    auto tab = [&] { return (double) designer.GetNumSpacesPerTab(); };
    auto height = [&] { return (double) designer.GetCodeEditorFont().getHeight(); };
    auto opacity = [&] { return (double) designer.GetSelectionRectOpacity(); };
    auto level = [&] { return (double) designer.GetProjectFileZipCompressionLevel(); };
    auto known = [&]
    {
        designer.SetNumSpacesPerTab (5, false);
        designer.SetCodeEditorFontHeight (12.0f);
        designer.SetSelectionRectOpacity (0.5f);
        designer.SetProjectFileZipCompressionLevel (4);
    };

    struct Case
    {
        const char* key;
        const char* value;
        std::function<double()> read;
        double expected;
    };

    const Case cases[] = {
        { "code editor tab size", "0", tab, 3 },
        { "code editor tab size", "-2", tab, 3 },
        { "code editor tab size", "4", tab, 4 },
        { "code editor font height", "3.5", height, 12 },
        { "code editor font height", "101", height, 12 },
        { "code editor font height", "letters", height, 12 },
        { "code editor font height", "", height, 12 },
        { "code editor font height", "4", height, 4 },
        { "code editor font height", "100", height, 100 },
        { "selection rect opacity", "1.5", opacity, 0.5 },
        { "selection rect opacity", "-0.1", opacity, 0.5 },
        { "selection rect opacity", "0", opacity, 0 },
        { "selection rect opacity", "1", opacity, 1 },
        { "compress project files", "12", level, 4 },
        { "compress project files", "9", level, 9 },
    };

    for (auto& c : cases)
    {
        Values values{ { c.key, c.value } };

        // The keys not under test keep the known values.
        const Values knownValues{ { "code editor tab size", "5" },
                                  { "selection rect opacity", "0.5" },
                                  { "compress project files", "4" } };

        for (auto& other : knownValues)
            if (other.first != c.key)
                values.push_back (other);

        known();
        designer.LoadFromPropertiesFile (*FileWith (values));
        EXPECT_DOUBLE_EQ (c.read(), c.expected) << c.key << " = " << c.value;
    }

    // Folders that name nothing are ignored.
    designer.SetLastImageFolder ("/kept");
    designer.LoadFromPropertiesFile (
        *FileWith ({ { "last images folder", home.GetFolder().getChildFile ("gone").getFullPathName() } }));
    EXPECT_EQ (designer.GetLastImageFolder(), "/kept");
}

TEST_F (PreferencesTest, RecentProjectsStopAtTheFirstEmptyEntryAndSkipVanishedFiles)
{
    CMainInterface designer ("");
    auto a = MakeFile ("a.kmod");
    auto c = MakeFile ("c.kmod");

    designer.LoadFromPropertiesFile (
        *FileWith ({ { "recently opened 0", a.getFullPathName() },
                     { "recently opened 1", home.GetFolder().getChildFile ("b.kmod").getFullPathName() },
                     { "recently opened 2", c.getFullPathName() },
                     { "recently opened 4", a.getFullPathName() } }));
    EXPECT_EQ (designer.GetRecentlyOpenedProjects(), juce::StringArray (a.getFullPathName(), c.getFullPathName()));

    designer.LoadFromPropertiesFile (
        *FileWith ({ { "recently opened 0", "" }, { "recently opened 1", a.getFullPathName() } }));
    EXPECT_TRUE (designer.GetRecentlyOpenedProjects().isEmpty());

    // Of twenty projects only fifteen are written.
    Values twenty;

    for (int i = 0; i < 20; ++i)
        twenty.push_back (
            { "recently opened " + juce::String (i), MakeFile ("p" + juce::String (i) + ".kmod").getFullPathName() });

    designer.LoadFromPropertiesFile (*FileWith (twenty));
    ASSERT_EQ (designer.GetRecentlyOpenedProjects().size(), 15);
    auto out = FileWith ({});
    designer.SaveToPropertiesFile (*out);
    EXPECT_TRUE (out->containsKey ("recently opened 14"));
    EXPECT_FALSE (out->containsKey ("recently opened 15"));
}

TEST_F (PreferencesTest, ClientKeepsItsOwnFileAndReadsOnlyTheSharedKeys)
{
    CMainInterface client ("NON_DEBUG_CLIENT3");
    juce::PropertiesFile::Options options;
    client.InitializePropertiesFileOptions (options);
    EXPECT_EQ (options.applicationName, "Korvale Module Designer Client");
    EXPECT_EQ (CMainInterface::GetPropertiesFileFor (options),
               Folder().getChildFile ("Korvale Module Designer Client.settings"));

    client.LoadFromPropertiesFile (*FileWith ({ { "grid size", "20" },
                                                { "jdk folder", "/opt/jdk" },
                                                { "show compiler warnings", "0" },
                                                { "email", "client@example.com" } }));
    EXPECT_FLOAT_EQ (client.GetGridSize(), 0.0f);
    EXPECT_EQ (client.GetJDKLocationPreference(), "/opt/jdk");
    EXPECT_TRUE (client.ShouldShowCompilerWarnings());
    EXPECT_EQ (KorvaleWeb::GetInstance()->GetKorvWebVars().email, "");

    // Its file carries the login but none of the designer-only keys.
    auto out = FileWith ({});
    client.SaveToPropertiesFile (*out);
    EXPECT_TRUE (out->containsKey ("email"));
    EXPECT_TRUE (out->containsKey ("grid size"));
    EXPECT_FALSE (out->containsKey ("show compiler warnings"));
    EXPECT_FALSE (out->containsKey ("audio settings"));
}

TEST_F (PreferencesTest, EmptyPasswordStaysEmpty)
{
    CMainInterface designer ("");
    KorvaleWeb::GetInstance()->SetKorvWebVars ({ "me@example.com", "", "" });
    auto out = FileWith ({});
    designer.SaveToPropertiesFile (*out);
    EXPECT_EQ (out->getValue ("password"), "");

    KorvaleWeb::GetInstance()->SetKorvWebVars ({ "x", "y", "z" });
    CMainInterface::LoadKorvaleWebStuffFromPropertiesFile (*out);
    EXPECT_EQ (KorvaleWeb::GetInstance()->GetKorvWebVars().password, "");
    EXPECT_EQ (KorvaleWeb::GetInstance()->GetKorvWebVars().email, "me@example.com");
}
