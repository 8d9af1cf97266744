// Runs the real application binary under the test display in each of its roles and checks what
// it leaves behind, and on a display of its own what it shows.
#include "MainInterfaceTestTools.h"
#include "app/MainInterface.h"
#include "prefs/PlatformPaths.h"
#include "support/TestHome.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
juce::String RunTool (const juce::StringArray& arguments)
{
    juce::ChildProcess tool;

    if (! tool.start (arguments))
        return {};

    auto output = tool.readAllProcessOutput();
    tool.waitForProcessToFinish (5000); // reaped, or every call would leave a zombie behind
    return output;
}

/** True when a window of that title belongs to the process (the display may be shared) and is on screen. */
juce::String FindWindow (const juce::String& title, pid_t pid);

bool WindowIsMapped (const juce::String& title, pid_t pid)
{
    return FindWindow (title, pid).isNotEmpty();
}

/** Waits for the child to end; true with its exit status when it ended in time. */
bool WaitForExit (pid_t pid, int timeoutMs, int& status)
{
    for (int waited = 0; waited < timeoutMs; waited += 50)
    {
        if (waitpid (pid, &status, WNOHANG) == pid)
            return true;

        juce::Thread::sleep (50);
    }

    return false;
}

/** Starts the application; its standard output and error go to the output file when one is given. */
pid_t Start (const juce::StringArray& arguments, const juce::File& output = {})
{
    auto app = PlatformPaths::GetExecutableFolder().getChildFile ("KorvaleModuleDesigner");
    std::vector<std::string> strings{ app.getFullPathName().toStdString() };

    for (auto& a : arguments)
        strings.push_back (a.toStdString());

    std::vector<char*> argv;

    for (auto& s : strings)
        argv.push_back (s.data());

    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);

    if (output != juce::File())
    {
        posix_spawn_file_actions_addopen (&actions, 1, output.getFullPathName().toRawUTF8(),
                                          O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2 (&actions, 1, 2);
    }

    pid_t pid = 0;
    auto started = posix_spawn (&pid, strings[0].c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy (&actions);
    return started ? pid : -1;
}

/** The X id of the process's viewable window of that title; empty when there is none. */
juce::String FindWindow (const juce::String& title, pid_t pid)
{
    juce::StringArray lines;
    lines.addLines (RunTool ({ "xwininfo", "-root", "-tree" }));

    for (auto& line : lines)
    {
        // The window's name, not its class, which every window of the application carries.
        if (! line.contains ("\"" + title + "\": ("))
            continue;

        auto id = line.trim().upToFirstOccurrenceOf (" ", false, false);

        if (RunTool ({ "xprop", "-id", id, "_NET_WM_PID" }).trim().endsWith ("= " + juce::String (pid)) &&
            RunTool ({ "xwininfo", "-id", id }).contains ("IsViewable"))
            return id;
    }

    return {};
}

/** True when the process has its handler for the signal in place (as /proc tells). */
bool CatchesSignal (pid_t pid, int signalNumber)
{
    juce::StringArray lines;
    lines.addLines (juce::File ("/proc/" + juce::String (pid) + "/status").loadFileAsString());

    for (auto& line : lines)
        if (line.startsWith ("SigCgt:"))
            return (line.fromFirstOccurrenceOf (":", false, false).trim().getHexValue64() >> (signalNumber - 1) & 1) !=
                   0;

    return false;
}

/** What a crash or an abort prints on the way out. */
const char* const crashTexts[] = { "pure virtual", "terminate called", "double free", "free():",
                                   "corrupted",    "Aborted",          "Segmentation" };

unsigned int FileMode (const juce::File& file)
{
    struct stat status
    {
    };
    return stat (file.getFullPathName().toRawUTF8(), &status) == 0 ? (status.st_mode & 0777) : 0;
}

struct Role
{
    const char* name;
    const char* argument;
    bool client;
};

class ApplicationStartTest : public KorvaleTest, public ::testing::WithParamInterface<Role>
{
};
} // namespace

TEST_P (ApplicationStartTest, StartsOpensItsWindowLogsAndQuitsCleanly)
{
    ASSERT_NE (getenv ("DISPLAY"), nullptr) << "needs a display (run under xvfb-run)";
    const auto role = GetParam();

    // The application's temporary files go to a folder of the test's own.
    auto tempFolder = home.GetFolder().getChildFile ("tmp");
    ASSERT_TRUE (tempFolder.createDirectory().wasOk());
    ScopedEnvironment tempVariable ("TMPDIR", tempFolder.getFullPathName());
    auto designerTemp = tempFolder.getChildFile ("KorvaleModuleDesigner");
    auto pictures = [&designerTemp]
    { return designerTemp.findChildFiles (juce::File::findFiles, false, "*.png").size(); };

    auto pid = Start ({ role.argument });
    ASSERT_GT (pid, 0);

    auto log = CMainInterface::GetLogFolder().getChildFile (role.client ? "ModuleDesignerTestClient.log"
                                                                        : "ModuleDesigner.log");
    auto started = false;

    for (int waited = 0; waited < 60000 && ! started; waited += 100)
    {
        // The window may be on screen before construction has ended: the log says when it has.
        auto text = log.loadFileAsString();
        started = text.contains ("command line = <" + juce::String (role.argument) + ">") &&
                  text.contains ("Global Java engine initialization = ") &&
                  WindowIsMapped ("Korvale Module Designer", pid);
        juce::Thread::sleep (100);
    }

    int status = 0;

    if (! started)
    {
        kill (pid, SIGKILL);
        WaitForExit (pid, 5000, status);
        FAIL() << "the application did not start; log:\n" << log.loadFileAsString();
    }

    // The designer's module draws its background into temporary pictures; the window can be on
    // screen a little before they are written.
    for (int waited = 0; waited < 10000 && ! role.client && pictures() == 0; waited += 100)
        juce::Thread::sleep (100);

    EXPECT_EQ (pictures() > 0, ! role.client);

    ASSERT_EQ (kill (pid, SIGTERM), 0);
    ASSERT_TRUE (WaitForExit (pid, 30000, status)) << "the application did not quit";
    EXPECT_TRUE (WIFEXITED (status));
    EXPECT_EQ (WEXITSTATUS (status), 0);

    // Its temporary files went with it; a client instance never touched the designer's log.
    EXPECT_EQ (pictures(), 0);
    EXPECT_EQ (CMainInterface::GetLogFolder().getChildFile ("ModuleDesigner.log").exists(), ! role.client);

    auto text = log.loadFileAsString();
    EXPECT_TRUE (text.contains ("Module Designer version : 2.7.0"));
    EXPECT_TRUE (text.contains (", 64-bit"));
    EXPECT_TRUE (text.contains ("logical cores"));
    EXPECT_TRUE (text.contains ("Global Java engine initialization = 1, Error Code = 0")) << text;
    EXPECT_EQ (text.contains ("assigning debugger port"), juce::String (role.argument).startsWith ("DEBUG_CLIENT"));

    // The designer's own logger was in place first: the host runtime opened no log of its own,
    // and its settings were written when the application quit.
    EXPECT_FALSE (PlatformPaths::GetHostRuntimeFolder().getChildFile ("Logs").exists());
    EXPECT_TRUE (
        PlatformPaths::GetHostRuntimeFolder().getChildFile ("Settings/Korvale Modular.settings").existsAsFile());

    // Each kind of instance writes its own preferences file, readable by its owner only.
    auto preferences = PlatformPaths::GetUserApplicationDataFolder().getChildFile (
        role.client ? "Korvale Module Designer/Korvale Module Designer Client.settings"
                    : "Korvale Module Designer/Korvale Module Designer.settings");
    ASSERT_TRUE (preferences.existsAsFile());
    EXPECT_EQ (FileMode (preferences), 0600u);
    EXPECT_TRUE (preferences.loadFileAsString().contains ("main window state"));
}

INSTANTIATE_TEST_SUITE_P (Roles, ApplicationStartTest,
                          ::testing::Values (Role{ "Designer", "start-test-argument", false },
                                             Role{ "DebugClient", "DEBUG_CLIENT5", true },
                                             Role{ "DebugClientWithoutPipeNumber", "DEBUG_CLIENT", true },
                                             Role{ "PlainClient", "NON_DEBUG_CLIENT6", true },
                                             Role{ "ProfilingClient", "PROFILE_CLIENT7", true }),
                          [] (const auto& info) { return std::string (info.param.name); });

class ApplicationProxyTest : public KorvaleTest
{
};

TEST_F (ApplicationProxyTest, ProxyStartsItsCommandAndEndsWithoutALog)
{
    auto marker = home.GetFolder().getChildFile ("proxy ran");
    auto pid = Start ({ CMainInterface::proxyMarker, "touch", marker.getFullPathName() });
    ASSERT_GT (pid, 0);

    int status = 0;
    ASSERT_TRUE (WaitForExit (pid, 30000, status)) << "the proxy did not end by itself";
    EXPECT_TRUE (WIFEXITED (status));
    EXPECT_EQ (WEXITSTATUS (status), 0);

    for (int waited = 0; waited < 5000 && ! marker.existsAsFile(); waited += 50)
        juce::Thread::sleep (50);

    EXPECT_TRUE (marker.existsAsFile());
    EXPECT_FALSE (CMainInterface::GetLogFolder().exists());
    EXPECT_FALSE (PlatformPaths::GetUserApplicationDataFolder().getChildFile ("Korvale Module Designer").exists());
}

//==============================================================================
class ApplicationQuitTest : public KorvaleTest
{
protected:
    juce::File Output() const { return home.GetFolder().getChildFile ("output.txt"); }

    static juce::File Log() { return CMainInterface::GetLogFolder().getChildFile ("ModuleDesigner.log"); }

    /** Sends SIGTERM once the moment has come (asked every pollMs), then expects a clean end with
        the settings saved. */
    void QuitWhen (const std::function<bool (pid_t)>& moment, int pollMs, const juce::StringArray& arguments = {})
    {
        auto pid = Start (arguments, Output());
        ASSERT_GT (pid, 0);
        int status = 0;
        auto came = false;

        for (int waited = 0; waited < 60000 && ! came; waited += pollMs)
        {
            came = moment (pid);

            if (! came)
                juce::Thread::sleep (pollMs);
        }

        if (! came)
        {
            kill (pid, SIGKILL);
            WaitForExit (pid, 5000, status);
            FAIL() << "the moment never came; log:\n" << Log().loadFileAsString();
        }

        ASSERT_EQ (kill (pid, SIGTERM), 0);

        if (! WaitForExit (pid, 60000, status))
        {
            kill (pid, SIGKILL);
            WaitForExit (pid, 5000, status);
            FAIL() << "the application did not quit";
        }

        auto output = Output().loadFileAsString();
        EXPECT_TRUE (WIFEXITED (status)) << output;
        EXPECT_EQ (WIFEXITED (status) ? WEXITSTATUS (status) : -WTERMSIG (status), 0) << output;

        for (auto* text : crashTexts)
            EXPECT_FALSE (output.contains (text)) << output;

        auto preferences = PlatformPaths::GetUserApplicationDataFolder().getChildFile (
            "Korvale Module Designer/Korvale Module Designer.settings");
        EXPECT_TRUE (preferences.loadFileAsString().contains ("main window state"));
        EXPECT_TRUE (
            PlatformPaths::GetHostRuntimeFolder().getChildFile ("Settings/Korvale Modular.settings").existsAsFile());
    }
};

// From the first moment the process can catch it, through the start of the Java engine (which would
// take the signal over) and the building of the window, to the running designer.
TEST_F (ApplicationQuitTest, AQuitSignalEndsTheDesignerCleanlyAtAnyMoment)
{
    ASSERT_NE (getenv ("DISPLAY"), nullptr) << "needs a display (run under xvfb-run)";

    struct Moment
    {
        const char* name;
        std::function<bool (pid_t)> came;
        int pollMs;
    };

    auto logHas = [] (const char* text) { return Log().loadFileAsString().contains (text); };

    const Moment moments[] = {
        { "as soon as the signal is caught", [] (pid_t pid) { return CatchesSignal (pid, SIGTERM); }, 1 },
        { "while the Java engine starts", [&] (pid_t) { return logHas ("Creating new VM.."); }, 2 },
        { "once the Java engine runs", [&] (pid_t) { return logHas ("Global Java engine initialization = "); }, 2 },
        { "with the window up", [] (pid_t pid) { return WindowIsMapped ("Korvale Module Designer", pid); }, 100 },
    };

    for (auto& moment : moments)
    {
        SCOPED_TRACE (moment.name);
        Log().deleteFile();
        PlatformPaths::GetUserApplicationDataFolder().deleteRecursively();
        QuitWhen (moment.came, moment.pollMs);
    }
}

// The refusal of a project named on the command line is shown while the window is still being
// built: the quit request waited until the box was answered.
TEST_F (ApplicationQuitTest, AQuitSignalWhileTheStartUpOpenFailedBoxIsUpEndsCleanly)
{
    ASSERT_NE (getenv ("DISPLAY"), nullptr) << "needs a display (run under xvfb-run)";
    auto damaged = home.GetFolder().getChildFile ("damaged.kmod");
    ASSERT_TRUE (damaged.replaceWithText ("not a project"));
    const auto boxTitle =
        juce::LocalisedStrings (PlatformPaths::GetShippedDataFolder().getChildFile ("english.mds"), false)
            .translate ("open failed title");

    // The box is drawn in the main window, which its log line names before it waits for an answer.
    QuitWhen ([&] (pid_t) { return Log().loadFileAsString().contains ("MsgDlg: " + boxTitle + "."); }, 20,
              { damaged.getFullPathName() });
}

namespace
{
/** An X display of the test's own, so that its pointer and keys disturb no other test. */
class PrivateDisplay
{
public:
    PrivateDisplay()
    {
        // Xvfb writes its display number on the descriptor once it takes clients.
        if (! server.start ({ "Xvfb", "-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp" },
                            juce::ChildProcess::wantStdOut))
            return;

        char c = 0;

        while (server.readProcessOutput (&c, 1) == 1 && c != '\n')
            number << c;
    }

    ~PrivateDisplay()
    {
        if (server.isRunning())
            server.kill();
    }

    bool IsRunning() const { return number.isNotEmpty() && number.containsOnly ("0123456789"); }
    juce::String GetName() const { return ":" + number; }

private:
    juce::ChildProcess server;
    juce::String number;
};

/** The on-screen area of the process's window with that title; empty while it has none. */
juce::Rectangle<int> ScreenAreaOfWindow (const juce::String& title, pid_t pid)
{
    juce::StringArray lines;
    lines.addLines (RunTool ({ "xwininfo", "-root", "-tree" }));

    for (auto& line : lines)
    {
        if (! line.contains ("\"" + title + "\""))
            continue;

        auto id = line.trim().upToFirstOccurrenceOf (" ", false, false);

        if (! RunTool ({ "xprop", "-id", id, "_NET_WM_PID" }).trim().endsWith ("= " + juce::String (pid)))
            continue;

        juce::StringArray info;
        info.addLines (RunTool ({ "xwininfo", "-id", id }));
        int x = 0, y = 0, w = 0, h = 0;
        bool viewable = false;

        for (auto& entry : info)
        {
            auto text = entry.trim();
            auto number = text.fromLastOccurrenceOf (":", false, false).trim().getIntValue();

            if (text.startsWith ("Absolute upper-left X:"))
                x = number;
            else if (text.startsWith ("Absolute upper-left Y:"))
                y = number;
            else if (text.startsWith ("Width:"))
                w = number;
            else if (text.startsWith ("Height:"))
                h = number;
            else if (text.startsWith ("Map State:"))
                viewable = text.contains ("IsViewable");
        }

        if (viewable)
            return { x, y, w, h };
    }

    return {};
}

/** What the display shows in that area of the screen, as the X server holds it. */
juce::Image CaptureScreen (juce::Rectangle<int> area, const juce::File& folder)
{
    auto file = folder.getNonexistentChildFile ("screen", ".png");
    RunTool ({ "import", "-window", "root", "-crop",
               juce::String (area.getWidth()) + "x" + juce::String (area.getHeight()) + "+" +
                   juce::String (area.getX()) + "+" + juce::String (area.getY()),
               "+repage", file.getFullPathName() });
    auto image = juce::ImageFileFormat::loadFrom (file);
    file.deleteFile();
    return image;
}

/** The message box's yellow title bar where it shows in the image: the rows that are yellow across
    most of the box (a highlighted row or a button's outline is much shorter); empty when none. */
juce::Rectangle<int> BoxTitleBar (const juce::Image& image)
{
    juce::Rectangle<int> band;

    if (image.isNull())
        return band;

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < pixels.height; ++y)
    {
        int count = 0, left = pixels.width, right = 0;

        for (int x = 0; x < pixels.width; ++x)
        {
            auto c = pixels.getPixelColour (x, y);

            if (c.getRed() > 240 && c.getGreen() > 200 && c.getGreen() < 245 && c.getBlue() < 40)
            {
                ++count;
                left = juce::jmin (left, x);
                right = juce::jmax (right, x + 1);
            }
        }

        if (count > 300)
            band = band.isEmpty() ? juce::Rectangle<int> (left, y, right - left, 1)
                                  : band.getUnion ({ left, y, right - left, 1 });
    }

    return band;
}

/** The number of pixels of two images of one size that differ clearly. */
int NumDifferentPixels (const juce::Image& a, const juce::Image& b)
{
    int count = 0;

    for (int y = 0; y < juce::jmin (a.getHeight(), b.getHeight()); ++y)
        for (int x = 0; x < juce::jmin (a.getWidth(), b.getWidth()); ++x)
        {
            auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);

            if (std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) +
                    std::abs (p.getBlue() - q.getBlue()) >
                60)
                ++count;
        }

    return count;
}

void XdoTool (const juce::StringArray& arguments)
{
    juce::StringArray command ("xdotool");
    command.addArray (arguments);
    RunTool (command);
}

/** Moves the pointer there, lets the windows see it arrive, then clicks. */
void ClickAt (juce::Point<int> screen)
{
    XdoTool ({ "mousemove", juce::String (screen.x), juce::String (screen.y) });
    juce::Thread::sleep (300);
    XdoTool ({ "click", "1" });
}

class ApplicationScreenTest : public KorvaleTest
{
};
} // namespace

// On a display of its own: keys sent to the designer while other tests share the common display
// can be taken by their windows.
TEST_F (ApplicationQuitTest, AQuitSignalWhileTheSaveAsChooserIsOpenEndsCleanly)
{
    PrivateDisplay display;
    ASSERT_TRUE (display.IsRunning()) << "Xvfb did not start";
    ScopedEnvironment displayVariable ("DISPLAY", display.GetName());
    const auto chooserTitle =
        juce::LocalisedStrings (PlatformPaths::GetShippedDataFolder().getChildFile ("english.mds"), false)
            .translate ("Save As");

    juce::uint32 lastPress = 0;

    QuitWhen (
        [&] (pid_t pid)
        {
            if (! Log().loadFileAsString().contains ("Global Java engine initialization = "))
                return false;

            if (WindowIsMapped (chooserTitle, pid))
                return true;

            // Save of a new project asks where to save it. Pressed again until the chooser shows,
            // each time on the window as it is then: the first one may be replaced while it starts.
            if (juce::Time::getMillisecondCounter() - lastPress > 1000)
            {
                if (auto window = FindWindow ("Korvale Module Designer", pid); window.isNotEmpty())
                    RunTool ({ "xdotool", "key", "--window", window, "ctrl+s" });

                lastPress = juce::Time::getMillisecondCounter();
            }

            return false;
        },
        100);
}

TEST_F (ApplicationScreenTest, RefusalBoxesAndClosedMenusLeaveTheWindowDrawnAtOnce)
{
    PrivateDisplay display;
    ASSERT_TRUE (display.IsRunning()) << "Xvfb did not start";
    ScopedEnvironment displayVariable ("DISPLAY", display.GetName());

    auto damaged = home.GetFolder().getChildFile ("damaged.kmod");
    damaged.replaceWithText ("not a project");
    auto pid = Start ({ damaged.getFullPathName() });
    ASSERT_GT (pid, 0);

    // The refusal box shows in the window.
    juce::Rectangle<int> window, title;

    const auto deadline = juce::Time::getMillisecondCounter() + 60000;

    while (title.isEmpty() && juce::Time::getMillisecondCounter() < deadline)
    {
        juce::Thread::sleep (250);
        window = ScreenAreaOfWindow ("Korvale Module Designer", pid);

        if (! window.isEmpty())
            title = BoxTitleBar (CaptureScreen (window, home.GetFolder()));
    }

    EXPECT_FALSE (title.isEmpty()) << "the refusal of the damaged project never showed";

    if (! title.isEmpty())
    {
        // Answered in the box, then not one more move of the mouse.
        auto inBox = window.getPosition() + title.getCentre() + juce::Point<int> (0, title.getHeight() + 12);
        ClickAt (inBox);
        juce::Thread::sleep (300);
        XdoTool ({ "key", "Return" });
        juce::Thread::sleep (1500);
        EXPECT_TRUE (BoxTitleBar (CaptureScreen (window, home.GetFolder())).isEmpty())
            << "the answered box is still on screen";
    }

    // File > New Project: the menu's area is drawn again at once, without the mouse moving.
    if (! window.isEmpty())
    {
        auto menuArea = juce::Rectangle<int> (20, 95, 150, 40) + window.getPosition();
        auto before = CaptureScreen (menuArea, home.GetFolder());
        ClickAt (window.getPosition() + juce::Point<int> (24, 11));
        juce::Thread::sleep (800);
        EXPECT_GT (NumDifferentPixels (before, CaptureScreen (menuArea, home.GetFolder())), 100)
            << "the File menu did not open";
        ClickAt (window.getPosition() + juce::Point<int> (60, 36));
        juce::Thread::sleep (1500);
        EXPECT_LT (NumDifferentPixels (before, CaptureScreen (menuArea, home.GetFolder())), 20)
            << "the closed menu is still on screen";
    }

    int status = 0;
    kill (pid, SIGTERM);

    if (! WaitForExit (pid, 30000, status))
    {
        kill (pid, SIGKILL);
        WaitForExit (pid, 5000, status);
    }
}
