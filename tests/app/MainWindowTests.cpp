#include "MainInterfaceTestTools.h"
#include "app/DesignerSettings.h"
#include "app/MainWindow.h"
#include "prefs/UtilityFunctions.h"
#include "store/KorvaleWeb.h"

namespace
{
class MainWindowTest : public MainInterfaceTest
{
protected:
    juce::File Folder() const { return home.GetFolder().getChildFile (".config/Korvale Module Designer"); }

    void WriteDesignerFile (const juce::String& values)
    {
        Folder().createDirectory();
        Folder()
            .getChildFile ("Korvale Module Designer.settings")
            .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n" + values +
                              "</PROPERTIES>\n");
    }
};
} // namespace

TEST_F (MainWindowTest, DesignerWindowReadsItsPreferencesAndWritesThemWhenItGoes)
{
    auto jdk = home.GetFolder().getChildFile ("jdk");
    WriteDesignerFile ("<VALUE name=\"jdk folder\" val=\"" + jdk.getFullPathName() +
                       "\"/>\n"
                       "<VALUE name=\"grid size\" val=\"20\"/>\n"
                       "<VALUE name=\"unknown key\" val=\"kept\"/>\n");

    {
        CMainWindow window ("Korvale Module Designer", "");
        auto* mi = window.GetMainInterface();
        ASSERT_NE (mi, nullptr);
        EXPECT_EQ (mi->GetJDKLocationPreference(), jdk.getFullPathName());
        EXPECT_FLOAT_EQ (mi->GetGridSize(), 20.0f);
        EXPECT_EQ (mi->GetWindowStateString(), window.getWindowStateAsString());
        EXPECT_TRUE (window.isVisible());
    }

    juce::PropertiesFile::Options options;
    options.doNotSave = true;
    juce::PropertiesFile file (Folder().getChildFile ("Korvale Module Designer.settings"), options);
    EXPECT_TRUE (file.getValue ("main window state").isNotEmpty());
    EXPECT_EQ (file.getValue ("unknown key"), "kept");
    EXPECT_TRUE (file.containsKey (DesignerSettings::showCompilerWarnings.key));
}

TEST_F (MainWindowTest, ClientTakesTheStoredLoginFromTheDesignersFile)
{
    WriteDesignerFile ("<VALUE name=\"email\" val=\"me@example.com\"/>\n"
                       "<VALUE name=\"password\" val=\"" +
                       EncryptTextToBase64String ("secret", "PlumTreeOrbits") +
                       "\"/>\n<VALUE name=\"grid size\" val=\"20\"/>\n");

    {
        CMainWindow window ("Korvale Module Designer", "NON_DEBUG_CLIENT4");
        auto login = KorvaleWeb::GetInstance()->GetKorvWebVars();
        EXPECT_EQ (login.email, "me@example.com");
        EXPECT_EQ (login.password, "secret");
        EXPECT_FLOAT_EQ (window.GetMainInterface()->GetGridSize(), 0.0f);
    }

    // The client writes a file of its own and leaves the designer's alone.
    EXPECT_TRUE (Folder().getChildFile ("Korvale Module Designer Client.settings").existsAsFile());
    EXPECT_FALSE (
        Folder().getChildFile ("Korvale Module Designer.settings").loadFileAsString().contains ("main window state"));
}
