#include "MainInterfaceTestTools.h"
#include "app/DesignerSettings.h"
#include "app/MainWindow.h"
#include "code_editor/CodeEditor.h"
#include "host_ui/SafeMsgDialog.h"
#include "support/MessagePump.h"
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

/** The first message box inside the component, searching its whole tree; null when none. */
SafeMsgDialog* FindMessageBox (juce::Component& component)
{
    if (auto* box = dynamic_cast<SafeMsgDialog*> (&component))
        return box;

    for (auto* child : component.getChildren())
        if (auto* box = FindMessageBox (*child))
            return box;

    return nullptr;
}

/** Answers the first message box on the desktop with its first button, the way a user does once
    the box is on screen; a box that never shows is answered after two seconds all the same. */
class BoxAnswerer : private juce::Timer
{
public:
    BoxAnswerer() { startTimer (20); }

    bool seenOnScreen = false;
    bool answered = false;
    juce::String title;

private:
    void timerCallback() override
    {
        ++ticks;
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
        {
            auto* box = FindMessageBox (*desktop.getComponent (i));

            if (box == nullptr)
                continue;

            seenOnScreen = seenOnScreen || box->isShowing();

            if (! seenOnScreen && ticks < 100)
                return;

            title = box->GetDialog() != nullptr ? box->GetDialog()->GetTitle() : juce::String();
            answered = true;
            stopTimer();
            box->mButtons[0]->triggerClick();
            return;
        }
    }

    int ticks = 0;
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
    EXPECT_TRUE (file.containsKey (DesignerSettings::Of (TSetting::showCompilerWarnings).key));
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

TEST_F (MainWindowTest, TheFirstNewProjectIsMadeOnceWithTheEditorSettingsOfThePreferences)
{
    WriteDesignerFile ("<VALUE name=\"code editor uses tabs\" val=\"1\"/>\n");
    CMainWindow window ("Korvale Module Designer", "");
    auto* mi = window.GetMainInterface();

    auto messages = Messages (DesignerLog());
    int newProjects = 0;

    for (auto& message : messages)
        newProjects += message == "OnNewProject" ? 1 : 0;

    EXPECT_EQ (newProjects, 1);

    // Made before the preferences were read by the window, it still follows their editor settings.
    EXPECT_TRUE (mi->IsCodeEditorUsingTabs());
    auto source = mi->GetSourceCodePane()->GetModuleCodeEditor()->component->getDocument().getAllContent();
    EXPECT_TRUE (source.contains ("\n\t")) << source;
}

TEST_F (MainWindowTest, ADamagedProjectOnTheCommandLineIsRefusedInsideTheShownWindow)
{
    auto damaged = home.GetFolder().getChildFile ("damaged.kmod");
    damaged.replaceWithText ("not a project");

    // The real in-window boxes, answered like a user.
    DialogLayer::SetResponder (nullptr);
    BoxAnswerer answerer;
    CMainWindow window ("Korvale Module Designer", damaged.getFullPathName(), { damaged.getFullPathName() });

    EXPECT_TRUE (answerer.answered);
    EXPECT_TRUE (answerer.seenOnScreen) << "the refusal was asked inside a window not shown yet";
    EXPECT_EQ (answerer.title, juce::translate ("open failed title"));
    EXPECT_TRUE (window.isShowing());
    EXPECT_EQ (window.GetMainInterface()->GetCurrentProjectFile(), juce::File());

    // The answered box leaves the window.
    EXPECT_TRUE (PumpUntil ([&] { return FindMessageBox (window) == nullptr; }));
}

TEST_F (MainWindowTest, SkinThumbnailsAreAllTakenOnceTheWindowIsDrawn)
{
    CMainWindow window ("Korvale Module Designer", "");
    auto* mi = window.GetMainInterface();
    ASSERT_NE (mi, nullptr);
    ASSERT_GT (mi->NumBuiltInSkins(), 0);

    // Held while the window is built; let go by its first paint.
    ASSERT_TRUE (DrawQueuedSkinThumbnails (*mi));

    // A dial ring has no picture of its own: it is pictured on the knobs that wear it.
    for (int i = 0; i < mi->NumBuiltInSkins(); ++i)
        EXPECT_EQ (mi->GetBuiltInSkinThumbnail (i) == nullptr, mi->GetBuiltInSkin (i)->skinType == "dial-ring")
            << mi->GetBuiltInSkin (i)->skinName;
}

TEST_F (MainWindowTest, ASecondWindowKeepsTheSettingsTheFirstWrote)
{
    WriteDesignerFile ("<VALUE name=\"grid size\" val=\"20\"/>\n");

    // The first window writes every setting, the editor's placeholder typeface among them.
    for (int run = 0; run < 2; ++run)
    {
        CMainWindow window ("Korvale Module Designer", "");
        ASSERT_NE (window.GetMainInterface(), nullptr);
        EXPECT_FLOAT_EQ (window.GetMainInterface()->GetGridSize(), 20.0f) << run;
    }

    EXPECT_FALSE (Folder().getChildFile ("Korvale Module Designer.settings.damaged").exists());
}

TEST_F (MainWindowTest, TheWindowComesUpWithItsNativeTitleBarResizableFrameAndStoredPlace)
{
    WriteDesignerFile ("<VALUE name=\"main window state\" val=\"40 60 1000 600\"/>\n");
    CMainWindow window ("Korvale Module Designer", "");
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    EXPECT_TRUE (window.isShowing());

    // The native window is made once, after the title bar and the frame were chosen: it has both.
    constexpr int wanted = juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable;
    EXPECT_EQ (peer->getStyleFlags() & wanted, wanted);
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (40, 60, 1000, 600));
}

// A window still fading out when the process ends (a drag's image just dropped, as a test or the
// user may leave it) goes while the display is still open: a crash on the way out fails this test.
TEST (ProcessEndTest, AWindowStillFadingOutWhenTheProcessEndsGoesBeforeTheDisplayCloses)
{
    juce::Component window;
    window.setBounds (1700, 900, 60, 60);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresMouseClicks);
    window.setVisible (true);
    ASSERT_TRUE (PumpUntil ([&] { return window.isShowing(); }));

    // The fade shows a stand-in window in the original's place; drawn once, it holds a picture
    // shared with the display.
    auto& desktop = juce::Desktop::getInstance();
    desktop.getAnimator().fadeOut (&window, 60000);
    juce::Component* standIn = nullptr;

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != &window && c->getScreenBounds() == window.getScreenBounds())
            standIn = c;

    ASSERT_NE (standIn, nullptr);
    standIn->repaint();
    standIn->getPeer()->performAnyPendingRepaintsNow();
    EXPECT_TRUE (desktop.getAnimator().isAnimating());
}
