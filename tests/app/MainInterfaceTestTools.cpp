/*
 * Gives interface tests their shared steps: editing module source, building it, loading the
 * package, working the design pane with simulated mouse events and running a client. The build
 * helpers chain: BuildModulePackage packs the jar bytes from BuildModuleJar, and LoadModulePackage
 * turns package bytes into a live module. Results that arrive later are awaited with PumpUntil,
 * which runs the message loop up to a time limit. ClientInThisProcess puts a second main interface
 * beside the designer's, so it saves and restores the process-wide logger that both share.
 */
#include "MainInterfaceTestTools.h"
#include "build_run/ModuleBuilder.h"
#include "code_editor/CodeEditor.h"
#include "debugger/OutputPane.h"
#include "designer_ui/OruListBoxItem.h"
#include "document/ControlsPane.h"
#include "document/EditableModule.h"
#include "document/GuiDesignerPanel.h"
#include "support/JavaTestTools.h"
#include "support/MessagePump.h"
#include "support/UiDriver.h"
#include "java/JavaEngine.h"
#include "prefs/KorvalePrefs.h"
#include "source/SourcePane.h"
#include "store/KorvaleWeb.h"

#include <signal.h>

void MainInterfaceTest::TearDown()
{
    JavaEngine::DeleteInstance();
    KorvalePrefs::DeleteInstance();
    KorvaleWeb::DeleteInstance();
    // JUCE holds the current logger as a plain pointer and does not own it, so it is cleared here
    // lest the next test log through a stale one.
    juce::Logger::setCurrentLogger (nullptr);
}

juce::StringArray MainInterfaceTest::Messages (const juce::File& file)
{
    juce::StringArray lines, messages;
    file.readLines (lines);

    // The prefix is 13 characters long, the trailing space included: "12:34:56.789 ready" yields
    // "ready". A question mark matches any character, so the digits themselves are not checked. A
    // missing file gives an empty list.
    for (auto& line : lines)
        if (line.substring (0, 13).matchesWildcard ("??:??:??.??? ", false))
            messages.add (line.substring (13));

    return messages;
}

juce::File WriteUserKnobSkin (const juce::String& folder, const juce::String& name, juce::Uuid id)
{
    auto file = CMainInterface::GetUserSkinsFolder().getChildFile (folder).getChildFile ("skin.skin");
    file.getParentDirectory().createDirectory();
    juce::XmlElement skin ("skin");
    skin.setAttribute ("ID", id.toString());
    skin.setAttribute ("Name", name);
    skin.setAttribute ("type", "knob");
    skin.setAttribute ("defaultSize", "40,40");
    // The chained calls return the innermost element, so `part` is skin/Sections/knobBack/normal
    // and the attributes below land there.
    auto* part =
        skin.createNewChildElement ("Sections")->createNewChildElement ("knobBack")->createNewChildElement ("normal");
    part->setAttribute ("ID", juce::Uuid().toString());
    part->setAttribute ("Type", "image");
    part->setAttribute ("Data", "black-knob.svg");
    part->setAttribute ("Mode", "Stretched");
    skin.writeTo (file);
    return file;
}

juce::File MainInterfaceTest::DesignerLog()
{
    return CMainInterface::GetLogFolder().getChildFile ("ModuleDesigner.log");
}

juce::File MainInterfaceTest::ClientLog()
{
    return CMainInterface::GetLogFolder().getChildFile ("ModuleDesignerTestClient.log");
}

//==============================================================================
void AddToSourceBlock (CMainInterface& mi, const juce::String& opening, const juce::String& line)
{
    auto& document = mi.GetModuleCodeEditor()->document;
    int index = -1;

    // The test on `index` ends the search at the first match; -1 left over means that no line
    // starts with `opening`.
    for (int i = 0; index < 0 && i < document.getNumLines(); ++i)
        if (document.getLine (i).trimStart().startsWith (opening))
            index = i;

    // A fatal assertion in a void helper returns from the helper only; the calling test goes on
    // unless it checks for the failure.
    ASSERT_GE (index, 0) << opening;

    while (index < document.getNumLines() && ! document.getLine (index).trimStart().startsWith ("{"))
        ++index;

    ASSERT_LT (index, document.getNumLines()) << opening;
    document.AddLine (line, index + 1, false, nullptr, true);
}

void ReplaceModuleSource (CMainInterface& mi, const juce::String& text)
{
    auto& document = mi.GetSourceCodePane()->GetModuleCodeEditor()->document;
    document.remove (0, document.getNumCharacters(), false, false);
    auto lines = juce::StringArray::fromLines (text);

    // The last argument is false for the final line alone: three lines pass true, true, false.
    for (int i = 0; i < lines.size(); ++i)
        document.AddLine (lines[i], -1, false, nullptr, i < lines.size() - 1);
}

juce::MemoryBlock BuildModuleJar (CMainInterface& mi)
{
    struct Result : CModuleBuilder::Listener
    {
        void OnBuildOutputReceived (const juce::String& text) override { lines.add (text); }

        void OnBuildFinished (bool succeeded, const juce::String& jarPath) override
        {
            // The bytes are read inside the callback, before BuildModuleJar clears the build
            // folder, so the result does not depend on the file afterwards.
            if (succeeded)
                juce::File (jarPath).loadFileAsData (jar);

            finished = succeeded ? 1 : 0;
        }

        juce::StringArray lines;
        juce::MemoryBlock jar;
        // -1 while the build is pending, then 0 for failure or 1 for success; the wait below ends
        // once it is no longer negative.
        int finished = -1;
    } result;

    CModuleBuilder builder (&mi);
    builder.AddListener (&result);
    builder.StartVersionProbes();
    // The version probes answer later, so compiling waits until the javac version is known.
    EXPECT_TRUE (PumpUntil ([&mi] { return mi.javacVersion.isNotEmpty(); }, 60000));
    builder.Compile (false, false);
    // The wait's own result is not needed: on a timeout `finished` stays -1, and the check below
    // fails with the output gathered so far.
    PumpUntil ([&result] { return result.finished >= 0; }, 120000);
    builder.RemoveListener (&result);
    builder.ClearBuildProcessFolder();
    EXPECT_EQ (result.finished, 1) << result.lines.joinIntoString ("\n");
    return result.jar;
}

juce::MemoryBlock BuildModulePackage (CMainInterface& mi, int height)
{
    auto jar = BuildModuleJar (mi);

    if (jar.isEmpty())
        return {};

    auto className = TopLevelClassOf (jar);
    EXPECT_TRUE (className.isNotEmpty());
    return className.isNotEmpty() ? TreeBytes (MakePackage (className, jar, height)) : juce::MemoryBlock();
}

std::unique_ptr<JavaModule> LoadModulePackage (CMainInterface& mi, const juce::MemoryBlock& package)
{
    // Empty bytes stand for a build that has already recorded its failure, so null comes back
    // without a second one.
    if (package.isEmpty())
        return nullptr;

    auto module = std::make_unique<JavaModule> (mi.GetKorvaleObjectStuff());
    // With false the stream reads the caller's block in place, without a copy, so `package` must
    // stay alive and unchanged during Load.
    juce::MemoryInputStream packageStream (package, false);
    const bool loaded = module->Load (&packageStream);
    EXPECT_TRUE (loaded);
    EXPECT_NE (module->javaObject, nullptr);
    return loaded ? std::move (module) : nullptr;
}

bool DrawQueuedSkinThumbnails (CMainInterface& mi)
{
    return PumpUntil (
        [&mi]
        {
            // The lock lasts for one look at the queue and is released when the lambda returns, so
            // it is not held between checks.
            const juce::ScopedLock lock (mi.skinThumbnailsLock);
            return mi.thumbnailQueue.isEmpty();
        },
        60000);
}

bool ShowInDesignPane (CMainInterface& mi, juce::Component& component)
{
    auto* pane = mi.GetDesignPane();
    auto& body = pane->GetBody();
    // Measured afresh at each call, because zooming and scrolling move the component within the
    // body.
    auto area = [&] { return body.getLocalArea (&component, component.getLocalBounds()); };
    // The extra pixel on each side lets a component pass whose edge is rounded just outside the
    // body.
    auto fits = [&] { return component.isShowing() && body.getLocalBounds().expanded (1).contains (area()); };

    for (int step = 0; step < 40 && ! fits(); ++step)
    {
        // A component larger than the body cannot be made to fit by scrolling, so zooming out
        // comes first, one step per round.
        if (area().getWidth() > body.getWidth() || area().getHeight() > body.getHeight())
        {
            pane->ZoomOut();
        }
        else
        {
            // Adding the component's position brings its corner to the body's origin: at offset
            // 100 with the component at x 250, the new offset is 350. False selects the horizontal
            // direction, true the vertical.
            pane->SetBodyScrollOffset (false, pane->GetBodyScrollOffset (false) + area().getX());
            pane->SetBodyScrollOffset (true, pane->GetBodyScrollOffset (true) + area().getY());
        }

        PumpFor (50);
    }

    if (! fits())
        ADD_FAILURE() << "shown at " << area().toString() << " in a body of " << body.getLocalBounds().toString();

    return fits();
}

int PaletteRowOf (CMainInterface& mi, TControlTypes kind)
{
    auto* pane = mi.GetControlsPane();
    auto* model = pane->GetList().GetModel();

    for (int i = 0; i < model->rows.size(); ++i)
        if (pane->GetControlTypeFromUUID (model->rows[i]->id) == kind)
            return i;

    return -1;
}

void DragPaletteRow (CMainInterface& mi, int row, juce::Component& target, juce::Point<int> at)
{
    ASSERT_GE (row, 0);
    auto& list = mi.GetControlsPane()->GetList();
    // The row has to be on screen before its position is read, or the press would land outside the
    // visible list.
    list.scrollToEnsureRowIsOnscreen (row);
    PumpFor (10);
    auto start = list.getRowPosition (row, true).getCentre();

    UiDriver::MouseDown (list, start);
    UiDriver::MouseDrag (list, start + juce::Point<int> (8, 0));
    UiDriver::MouseDrag (list, start + juce::Point<int> (30, 2));
    // The pointer reaches the target short of the drop point, so a drop at (50, 60) passes (30,
    // 40) first and the target sees movement before the release.
    UiDriver::MouseDrag (target, at + juce::Point<int> (-20, -20));
    UiDriver::MouseDrag (target, at);
    UiDriver::MouseUp (target, at);

    // The drag's image goes on a timer; a new drag cannot start before it has gone.
    PumpUntil ([&mi] { return ! mi.isDragAndDropActive(); }, 2000);
}

bool PressDeviceInputToggle (JavaModule& testSignals)
{
    auto found = testSignals.GetKorvaleComponentByName ("Ext In toggle button");
    auto* toggle = found != nullptr ? found->component : nullptr;

    if (toggle == nullptr)
        return false;

    auto now = juce::Time::getCurrentTime();
    // The press goes straight to the component's handler, so the panel need not be on screen; no
    // release follows.
    toggle->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 2.0f, 2.0f },
                                         juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, toggle,
                                         toggle, now, { 2.0f, 2.0f }, now, 1, false));
    return true;
}

void KillClientInstance (CMainInterface* mi)
{
    // The ID is used only while a client runs. POSIX kill treats 0 and -1 as a process group or
    // every process it may signal, so the guard must stay ahead of it.
    if (mi == nullptr || ! mi->IsClientProcessRunning())
        return;

    ::kill ((pid_t) mi->GetClientProcessID(), SIGKILL);
    PumpUntil ([mi] { return ! mi->IsClientProcessRunning(); });
}

bool BuildPackageForRun (CMainInterface& designer)
{
    // Any earlier package is deleted before the build, so a file found afterwards must come from
    // this one.
    auto package = designer.GetTestModulePackageFile();
    package.deleteFile();
    designer.OnBuildAndRunRequested (false);
    PumpUntil ([&designer] { return designer.GetBuildAndRunState() != 0; }, 120000);
    // On a timeout the state is still 0, which counts as not built, just as a state of 2 without a
    // package does.
    const bool built = designer.GetBuildAndRunState() == 2 && package.existsAsFile();
    EXPECT_TRUE (built) << designer.GetOutputPane()->GetOutputLines().joinIntoString ("\n");
    return built;
}

ClientInThisProcess::ClientInThisProcess()
{
    // A pipe number of its own: no designer listens on it, as no designer sends through it. The
    // process's log stays where it went: the client's lines join the designer's.
    static int runs = 0;
    auto* log = juce::Logger::getCurrentLogger();
    // The counter is static, so successive instances get different numbers: 880001, then 880002.
    window =
        std::make_unique<CMainWindow> ("Korvale Module Designer", "NON_DEBUG_CLIENT" + juce::String (880000 + ++runs));
    mi = window->GetMainInterface();
    juce::Logger::setCurrentLogger (log);
}

ClientInThisProcess::~ClientInThisProcess()
{
    // A main interface takes the process's log and strings with it; the designer keeps its own.
    auto* log = juce::Logger::getCurrentLogger();
    auto* mappings = juce::LocalisedStrings::getCurrentMappings();
    // The current translations are copied before the window goes, since the original may be
    // deleted with it. The release below hands the copy to JUCE, which takes ownership.
    auto strings = mappings != nullptr ? std::make_unique<juce::LocalisedStrings> (*mappings) : nullptr;
    window.reset();
    juce::Logger::setCurrentLogger (log);
    juce::LocalisedStrings::setCurrentMappings (strings.release());
}

bool ClientInThisProcess::Launch (CMainInterface& designer)
{
    // The launch ends once the audio device, opened off the message thread, is there.
    SendLaunch (designer);
    return PumpUntil ([this] { return IsRunning() && mi->IsAudioStarted(); }, 60000);
}

bool ClientInThisProcess::IsRunning() const
{
    return mi->GetDesignPane()->GetTestModeModule() != nullptr;
}

void ClientInThisProcess::SendLaunch (CMainInterface& designer)
{
    auto setting = [] (const char* type, int code)
    {
        juce::ValueTree tree (type);
        tree.setProperty ("commandName", code, nullptr);
        return tree;
    };

    auto* document = designer.GetModule();
    auto launch = setting ("dmcSendAllSettingsToClient", 1);
    auto window = setting ("window state", 16);

    // The window record is sent either way; it carries the state only when the project has one
    // stored.
    if (auto state = document->moduleTree[CEditableModule::testModeWindowProperties].toString(); state.isNotEmpty())
        window.setProperty ("dmcWindowState", state, nullptr);

    launch.appendChild (window, nullptr);
    launch.appendChild (setting ("test module package name", 14)
                            .setProperty ("package name", document->GetModulePackageName(), nullptr),
                        nullptr);
    launch.appendChild (setting ("test module UUID", 13)
                            .setProperty ("module UUID", document->GetTestModeModuleID().toString(), nullptr),
                        nullptr);
    launch.appendChild (
        setting ("module file", 0).setProperty ("module file name", designer.GetTestModuleFileName(), nullptr),
        nullptr);
    auto record = setting ("test settings", 3);
    designer.SaveTestModeSettingsToValueTree (record, false);
    launch.appendChild (record, nullptr);

    // Handed directly to the client's message handler, with no pipe between the two instances.
    mi->HandleMessageFromDebugMaster (launch);
}

void ClientInThisProcess::End()
{
    // The destructor does not call End, so a test that needs the captured record calls it while
    // the window still exists.
    mi->SetTestMode (false);
}
