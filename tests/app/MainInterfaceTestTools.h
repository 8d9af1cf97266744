#pragma once

#include "core/CommandIDs.h"
#include "app/MainInterface.h"
#include "app/MainWindow.h"
#include "java/JavaModule.h"
#include "support/ScopedEnvironment.h"
#include "support/ScriptedResponder.h"
#include "support/TestHome.h"

/** A test with a fresh home that clears the process-wide parts a main interface leaves behind. */
class MainInterfaceTest : public KorvaleTest
{
public:
    /** The messages of a log file, without the time prefixes (lines without one are skipped). */
    static juce::StringArray Messages (const juce::File& file);

protected:
    void TearDown() override;

    static juce::File DesignerLog();
    static juce::File ClientLog();

    ScriptedResponder responder{ true };

    // The system's temporary folder too is the test's own.
    juce::File tempFolder{ home.GetFolder().getChildFile ("tmp") };
    bool tempFolderMade{ tempFolder.createDirectory().wasOk() };
    ScopedEnvironment tempVariable{ "TMPDIR", tempFolder.getFullPathName() };
};

/** Writes a knob skin of the user's own, drawn with a shipped knob picture, into the folder under
    the user skins folder; the designer loads it when it starts. */
juce::File WriteUserKnobSkin (const juce::String& folder, const juce::String& name, juce::Uuid id);

/** Adds a line at the top of the block that the first source line starting with `opening` opens;
    a failure when there is no such block. */
void AddToSourceBlock (CMainInterface& mi, const juce::String& opening, const juce::String& line);

/** Puts the text in the module's code editor in place of its source, line by line as the editor keeps it. */
void ReplaceModuleSource (CMainInterface& mi, const juce::String& text);

/** Builds the designed module with the designer's own build (the real javac and jar): the jar's
    bytes, empty when the build failed (a failure with the build's output). */
juce::MemoryBlock BuildModuleJar (CMainInterface& mi);

/** The designed module built as BuildModuleJar does and packed at that height: the package's
    bytes, empty when the build failed. */
juce::MemoryBlock BuildModulePackage (CMainInterface& mi, int height = 200);

/** A new module of the instance loaded from package bytes, its Java object made; null (with a
    failure) when it does not load. */
std::unique_ptr<JavaModule> LoadModulePackage (CMainInterface& mi, const juce::MemoryBlock& package);

/** Runs the message loop until the skin thumbnail queue is empty; false when it never empties. */
bool DrawQueuedSkinThumbnails (CMainInterface& mi);

/** Zooms the design pane out and scrolls it, as a user would, until the component shows whole
    in the pane's body; false when it never does. */
bool ShowInDesignPane (CMainInterface& mi, juce::Component& component);

/** The row of the controls pane's palette that holds a control kind; -1 when none does. */
int PaletteRowOf (CMainInterface& mi, TControlTypes kind);

/** Drags a palette row with the real pointer, in the steps a user's drag takes, onto a point of
    the target, and waits until the drop is over. */
void DragPaletteRow (CMainInterface& mi, int row, juce::Component& target, juce::Point<int> at);

/** Presses the test-signal panel's "Ext In" toggle, which feeds the device input to the rack; false
    when the panel has no such toggle. */
bool PressDeviceInputToggle (JavaModule& testSignals);

/** Kills the main interface's client instance when it still runs, and waits until it is reaped. */
void KillClientInstance (CMainInterface* mi);

/** Builds the designed module into its package with the designer's own build (the real javac and
    jar), as the build before a run does but with no run asked for: false, with the build's output,
    when no package came of it. */
bool BuildPackageForRun (CMainInterface& designer);

/** A client instance in this process, the role in which a designer's run happens. `Launch` hands
    it what the designer's launch message carries (the window state, the module id, the package
    name, the package and the designer's test-mode record), and its dispatcher runs the package with
    `LaunchTestModeModule` as a launched client does; `End` leaves test mode as the client's quit
    does, capturing the live rack into its record. */
class ClientInThisProcess
{
public:
    ClientInThisProcess();
    ~ClientInThisProcess();

    /** True once the module under test runs in the client's test cabinet with audio started. */
    bool Launch (CMainInterface& designer);
    void End();

    /** The launch message alone, and whether the module under test runs (message thread). */
    void SendLaunch (CMainInterface& designer);
    bool IsRunning() const;

    std::unique_ptr<CMainWindow> window;
    CMainInterface* mi = nullptr;
};
