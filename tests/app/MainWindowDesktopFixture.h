#pragma once

#include "MainInterfaceTestTools.h"
#include "app/MainWindow.h"
#include "support/DesktopUser.h"

class CEditableControl;
class CKorvaleCodeDocument;
class Module;
class KorvaleJack;

/**
    The real main window on the test's private desktop, and the steps of a user's script that
    several scripts take. Each step belongs to the script's thread (see RunAsUser): it acts with
    the mouse and keys, waits for the designer to follow, and stops the script when it does not.
*/
class MainWindowDesktopTest : public MainInterfaceTest
{
protected:
    void SetUp() override;

    // The window goes while the Java engine is still there.
    void TearDown() override;

    /** The build-and-run state: 0 building, 1 a client runs the module, 2 designing. */
    int RunState() const { return mi->GetBuildAndRunState(); }

    /** Drags the palette row onto the designed module and lets go at the module's local point;
        the control the drop added (read it on the message thread). A row that asks for a picture
        first (an image, an animation) is answered with `picture` in the real file chooser. */
    CEditableControl* DropControl (DesktopUser& user, const juce::String& row, juce::Point<int> at,
                                   const juce::File& picture = {});

    /** The same, the file chooser the row opens answered by `answerChooser`. */
    CEditableControl* DropControl (DesktopUser& user, const juce::String& row, juce::Point<int> at,
                                   const std::function<void (DesktopUser&)>& answerChooser);

    /** Types the folder into the open file chooser's folder box and lets Return take it there:
        the chooser shows the folder and stays in front of the window that opened it. */
    static void GoToChooserFolder (DesktopUser& user, const juce::File& folder);

    /** A dropped control's picture fades out in a window of its own, which takes a click that
        comes too soon: waits until it has gone. */
    static void WaitForDroppedPictureGone (DesktopUser& user);

    /** In the open file chooser: goes to the file's folder and picks the file with a click on its
        row (a chooser that takes several files has no file name to type), then "Open". */
    static void PickInChooser (DesktopUser& user, const juce::File& file);

    /** File > the item, then the chooser's file name typed whole, Return, and the button clicked
        when the chooser is still up. */
    void ChooseProjectFile (DesktopUser& user, const char* itemKey, const juce::File& project,
                            const juce::String& button);

    /** The control's variable name, as the generated source calls it. */
    static juce::String VariableName (DesktopUser& user, CEditableControl* control);

    /** Clicks ProcessSample() in the source pane's Module Functions list, which puts the caret on
        the free line under the function's comment, and types the text there. */
    void TypeIntoProcessSample (DesktopUser& user, const juce::String& text);

    /** Build > Run in Test Mode, the box that offers to save a new project first answered "No",
        until the client instance runs the module (a failure with the build's output when the run
        does not start). */
    void RunInTestMode (DesktopUser& user);

    /** Build > Stop Running, until the client has ended and handed back its settings; a run
        continued in this process ends there and hands its settings back as a client does. */
    void StopRunning (DesktopUser& user);

    /** After RunInTestMode: ends the client instance's run (Build > Stop Running) and runs the
        same package in a client instance of this process, whose rack the script can reach. The
        steps after it meet the running modules in that client's own window with real X input. */
    void ContinueRunInThisProcess (DesktopUser& user);

    /** The picture of the running client instance's whole window, once it is drawn and still. */
    juce::Image CaptureClientWindow (DesktopUser& user);

    /** The area's picture once something is drawn there and it is the same twice in a row. */
    static juce::Image WaitForStillPicture (DesktopUser& user, const juce::String& what, juce::Rectangle<int> area);

    /** The main interface whose rack runs the module: the client of this process, once there is one. */
    CMainInterface& Runner() const { return localClient != nullptr ? *localClient->mi : *mi; }

    /** A cable dragged with the mouse from one jack to another, until the rack holds it. */
    void PatchCable (DesktopUser& user, Module& from, const juce::String& fromJack, Module& to,
                     const juce::String& toJack);

    /** The running jack of that name, or null. Message thread. */
    static KorvaleJack* JackOf (Module& module, const juce::String& name);

    /** Whether a cable joins the two jacks. Message thread. */
    static bool AreCabled (Module& a, const juce::String& jackA, Module& b, const juce::String& jackB);

    // The desktop has no sound server, and none is started for the designer: the JACK client
    // library would try to, and can hang while it does on a loaded machine.
    ScopedEnvironment noJackServer{ "JACK_NO_START_SERVER", "1" };
    std::unique_ptr<CMainWindow> window;
    CMainInterface* mi = nullptr;
    std::unique_ptr<ClientInThisProcess> localClient;
};

/** The framework's file chooser window that is up (the modal one) and its browser, or null.
    Message thread. */
juce::FileChooserDialogBox* OpenChooser();
juce::FileBrowserComponent* OpenChooserBrowser();

/** The screen area of the open chooser's row that shows the file, when the whole row is on the
    screen. Message thread. */
juce::Rectangle<int> ChooserRow (const juce::File& file);

/** The index of the first line at or after `from` that contains the text; -1 when none does. */
int FindLine (CKorvaleCodeDocument& document, const juce::String& text, int from = 0);
