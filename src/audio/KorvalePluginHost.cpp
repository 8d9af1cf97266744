/*
 * Hosts one plug-in at a time in a desktop window that also serves as the plug-in's play head and
 * listener. Load scans a path for descriptions, settles on one, drops the old instance and
 * installs the new one with a matching process buffer and parameter cache. Audio, MIDI,
 * block-size, state and parameter-value calls share that instance under hostLock, so a swap cannot
 * happen in the middle of a block. The editor side runs without the lock: ShowEditor and
 * HideEditor start and stop a timer and a broadcast subscription that keep the window in step with
 * the main one.
 */
#include "KorvalePluginHost.h"
#include "KorvaleTransport.h"
#include "core/KorvaleObjects.h"
#include "patch/CabinetMgr.h"
#include "prefs/LogLine.h"

namespace
{
// Marks the plug-in choice dialog, so the dialog callbacks can tell its answers from those of
// other dialogs.
const juce::String choiceTag ("plugin_choice");

/** The plug-in formats whose installed folder a module may ask for, by the number Java passes. */
struct TPluginFolder
{
    // Compared with the format's own getName() in GetPluginPath, so the spelling must match
    // exactly.
    const char* formatName;
    const char* folder;
};

// The position in this table is the number callers pass, so a new entry belongs at the end; one
// put in the middle would shift the numbers after it.
const TPluginFolder pluginFolders[] = {
    { "VST", "/usr/lib/vst/" },
    { "VST3", "/usr/lib/vst3/" },
    { "LV2", "/usr/lib/lv2/" },
};

/** Logs what a hosted plug-in threw: `prefix` with the text of a thrown character string, else `otherwise`. */
void LogPluginException (const char* thrownText, const juce::String& prefix, const juce::String& otherwise)
{
    WriteLogLine (thrownText != nullptr ? prefix + juce::String::fromUTF8 (thrownText) : otherwise);
}
} // namespace

KorvalePluginHost::KorvalePluginHost (KorvaleObjects* objects)
    : KorvaleComponent (objects, nullptr), juce::DocumentWindow ({}, juce::Colours::gold,
                                                                 juce::DocumentWindow::closeButton, false),
      choiceDialog (this, objects != nullptr ? objects->cabinetMgr : nullptr)
{
    // The base window is built with its add-to-desktop argument false and added here instead:
    // during the base constructor the virtual getDesktopWindowStyleFlags() would not yet reach
    // this class's override.
    addToDesktop (getDesktopWindowStyleFlags());
    setTitleBarTextCentred (false);

    // timerCallback watches this component to decide when the editor window must hide or leave the
    // front; ShowEditor looks it up again.
    if (auto* cabinet = GetCabinetMgr())
        topLevelWindow = cabinet->getTopLevelComponent();
}

KorvalePluginHost::~KorvalePluginHost()
{
    // Comes first, while the instance and its editor still exist, so that no timer tick or cabinet
    // broadcast reaches a half-destroyed window.
    HideEditor();

    {
        // Waits for a block in progress on another thread before the instance goes.
        const juce::ScopedLock sl (hostLock);
        ReleaseInstance();
    }

    processBuffer.reset();
    parameterCache.clear();
    clearContentComponent();
}

// Null when there is no shared object or it has no cabinet manager, so each caller tests the
// result.
CabinetMgr* KorvalePluginHost::GetCabinetMgr() const
{
    return korvaleObjects != nullptr ? korvaleObjects->cabinetMgr : nullptr;
}

//==============================================================================
bool KorvalePluginHost::ScanPluginFiles (juce::AudioPluginFormatManager& formats, const juce::StringArray& paths,
                                         juce::OwnedArray<juce::PluginDescription>& results)
{
    // Depth first, ending at the first path that yields anything, so the results describe one file
    // or bundle, perhaps with several plug-ins in it. The caller must pass an empty array: entries
    // already there would count as a hit.
    for (auto& path : paths)
    {
        if (path.isEmpty())
            continue;

        for (auto* format : formats.getFormats())
        {
            if (! format->fileMightContainThisPluginType (path))
                continue;

            format->findAllTypesForFile (results, path);

            if (! results.isEmpty())
                return true;
        }

        // A folder that no format takes as a whole is searched by its contents. Links are not
        // followed, so a link back into a parent cannot make the descent endless.
        if (! juce::File::isAbsolutePath (path))
            continue;

        // juce::File expects an absolute path, which is why relative ones were passed over just
        // before.
        const juce::File folder (path);

        if (! folder.isDirectory() || folder.isSymbolicLink())
            continue;

        // Lists one level only; the recursive call below goes deeper. The directory iterator
        // promises no order, so with several plug-ins in a folder the one found first can differ
        // between systems.
        juce::StringArray children;

        for (const auto& child :
             juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            if (! child.getFile().isSymbolicLink())
                children.add (child.getFile().getFullPathName());

        if (ScanPluginFiles (formats, children, results))
            return true;
    }

    return false;
}

// Settles on one description: a lone one is taken whatever the index, an index other than -1 picks
// directly, and -1 asks the user. With two found, index 1 takes the second and index 2 fails.
// Asking runs a nested message loop, so other message-thread code can run before this returns.
bool KorvalePluginHost::ChooseDescription (const juce::OwnedArray<juce::PluginDescription>& found, int index,
                                           juce::PluginDescription& chosen)
{
    pluginIndex = 0;

    if (found.size() == 1)
    {
        chosen = *found[0];
        return true;
    }

    if (index != -1)
    {
        if (! juce::isPositiveAndBelow (index, found.size()))
            return false;

        pluginIndex = index;
        chosen = *found[index];
        return true;
    }

    juce::StringArray names;

    for (auto* description : found)
        names.add (description->name);

    // Sorting ignores case and breaks the link between row and position in `found`, so the chosen
    // row is turned back into a position by name further down.
    names.sort (true);

    // Both stay at -1 unless a row is confirmed, which is how a cancelled or closed dialog reads
    // as no choice.
    chosenRow = -1;
    pluginIndex = -1;
    choiceDialog.SetIcon (SafeMsgDialog::QuestionIcon);
    choiceDialog.mMessage.setText (TRANS ("This file contains multiple plug-ins. Please select one."),
                                   juce::dontSendNotification);
    choiceDialog.mUserValue = 0;

    for (auto* button : choiceDialog.mButtons)
        button->setVisible (false);

    // The list box only points at its model, so no message may be dispatched between this delete
    // and the setModel call below, or the box could draw from a freed model.
    delete choiceDialog.mListModel;
    choiceDialog.mListModel = new StringListModel (names);

    // The list box is kept between choices; only its model is new each time.
    if (choiceDialog.mListBox == nullptr)
    {
        auto* list = new juce::ListBox ("Listbox", nullptr);
        choiceDialog.mListBox = list;
    }

    choiceDialog.mListBox->setModel (choiceDialog.mListModel);
    choiceDialog.mListBox->updateContent();
    choiceDialog.mListBox->selectRow (0);
    choiceDialog.addAndMakeVisible (choiceDialog.mListBox.getComponent());
    choiceDialog.mDefaultComponent = choiceDialog.mListBox.getComponent();
    choiceDialog.UpdateCommonStuff();

    auto* ok = choiceDialog.mButtons[0];
    auto* cancel = choiceDialog.mButtons[1];
    ok->setButtonText (TRANS ("OK"));
    ok->setComponentID ("1");
    // The dialog and its buttons are reused for later choices, so old shortcuts are cleared first
    // to keep the return key from being registered twice.
    ok->clearShortcuts();
    ok->addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
    cancel->setButtonText (TRANS ("Cancel"));
    cancel->setComponentID ("0");
    cancel->clearShortcuts();

    // Lays the buttons out from the bottom right corner. In a dialog 400 wide with padding 10 and
    // buttons 80 wide, Cancel starts at 400 - 10 - 80 = 310 and OK at 310 - 10 - 80 = 220.
    const int buttonY = choiceDialog.getHeight() - choiceDialog.mPadding - choiceDialog.mButtonHeight;
    const int cancelX = choiceDialog.getWidth() - choiceDialog.mPadding - choiceDialog.mButtonWidth;
    cancel->setBounds (cancelX, buttonY, choiceDialog.mButtonWidth, choiceDialog.mButtonHeight);
    ok->setBounds (cancelX - choiceDialog.mPadding - choiceDialog.mButtonWidth, buttonY, choiceDialog.mButtonWidth,
                   choiceDialog.mButtonHeight);
    choiceDialog.addAndMakeVisible (ok);
    choiceDialog.addAndMakeVisible (cancel);

    // The loop below dispatches arbitrary messages, one of which may delete this object. The weak
    // reference is a local, so it can still be tested afterwards.
    juce::WeakReference<KorvaleComponent> alive (this);
    // Set before the dialog is shown, because an answer given during ShowInDialog clears it;
    // setting it afterwards would leave the loop waiting for an answer already received.
    choicePending = true;
    choiceDialog.ShowInDialog (TRANS ("Select Plugin"), choiceTag);

    // No window to show the choice in and nobody scripted to answer it: nothing is chosen.
    if (DialogLayer::GetResponder() == nullptr && choiceDialog.GetDialog() == nullptr)
        choicePending = false;

    // The order of the tests matters: once the object is gone, choicePending may not be read.
    // Running in slices of 50 ms lets both conditions be checked again between messages.
    while (alive != nullptr && choicePending)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    // Again the weak reference is tested before any member is touched.
    if (alive == nullptr || chosenRow == -1)
        return false;

    const auto name = names[chosenRow];

    // With "Zed" and "alpha" found in that order, the list shows alpha first; row 0 gives the name
    // "alpha", which is found here at index 1.
    for (int i = 0; i < found.size(); ++i)
    {
        if (found[i]->name == name)
        {
            pluginIndex = i;
            chosen = *found[i];
            return true;
        }
    }

    return false;
}

// Returns true only once a new instance is installed. A failed scan or an abandoned choice leaves
// the old plug-in loaded, merely with its editor hidden; a failure after that point leaves the
// host empty.
bool KorvalePluginHost::Load (const juce::String& path, int index)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* cabinet = GetCabinetMgr();
    // Only the dialog's cancel branch sets this, so after a false result it separates a cancelled
    // choice from a failed load.
    loadCanceled = false;
    HideEditor();

    if (cabinet == nullptr)
        return false;

    auto& formats = cabinet->GetPluginFormatManager();
    juce::OwnedArray<juce::PluginDescription> found;

    if (! ScanPluginFiles (formats, juce::StringArray (path), found))
        return false;

    juce::PluginDescription chosen;

    if (! ChooseDescription (found, index, chosen))
        return false;

    // The choice dialog dispatches messages, so the old editor may have been shown again since the
    // first call.
    HideEditor();

    {
        const juce::ScopedLock sl (hostLock);
        ReleaseInstance();
    }

    // Tells the code after the handlers whether the exception came before or after hostLock was
    // entered, so that the lock is entered and left equally often on every path.
    bool locked = false;

    try
    {
        juce::String error;
        // Creation runs outside the lock because it can take long; until the install below,
        // ProcessSamples finds no instance and returns at once.
        auto instance = formats.createPluginInstance (chosen, engineRate, bufferSize, error);

        if (instance == nullptr)
        {
            WriteLogLine ("Error loading plugin.  Reason = " + error);
            return false;
        }

        // -1 lies outside the 0 to 1 range of parameter values, so the first SetParameterValue for
        // each index differs from the cache and reaches the plug-in, even when it sets 0.
        juce::Array<float> cache;
        cache.insertMultiple (0, -1.0f, instance->getParameters().size());

        // Entered by hand rather than with a ScopedLock, which would let go while unwinding: an
        // exception from here on must keep the lock until the half-installed instance is dropped.
        hostLock.enter();
        locked = true;
        pluginInstance = std::move (instance);
        pluginDescription = chosen;
        parameterCache.swapWith (cache);
        pluginInstance->addListener (this);
        pluginInstance->setPlayHead (this);
        // Must precede both prepareToPlay and the channel counts read below, since enabling buses
        // can change the number of channels.
        pluginInstance->enableAllBuses();
        pluginInstance->prepareToPlay (engineRate, bufferSize);
        // At least four, because ProcessSamples addresses channels 0 to 3 without checking. A
        // plug-in with 2 inputs and 2 outputs gets 4 channels, one with 2 and 6 gets 6.
        processChannels =
            juce::jmax (4, pluginInstance->getTotalNumInputChannels(), pluginInstance->getTotalNumOutputChannels());
        // A block size of 0 still gives a buffer of one sample.
        processBuffer = std::make_unique<juce::AudioBuffer<float>> (processChannels, juce::jmax (1, bufferSize));
        processBuffer->clear();
        hostLock.exit();
        return true;
    }
    catch (const char* text)
    {
        LogPluginException (text, "Error: Hosted Plug-in threw an exception on load: ",
                            "Warning: Hosted Plug-in threw an exception on load.");
    }
    catch (...)
    {
        LogPluginException (nullptr, {}, "Warning: Hosted Plug-in threw an exception on load.");
    }

    // A plug-in that threw while being installed is dropped, so what stays agrees with the buffer.
    if (! locked)
        hostLock.enter();

    // release() gives up the pointer without running the destructor, so a plug-in that has just
    // thrown is abandoned and not called again. If creation itself threw, the pointer is already
    // null and this does nothing.
    pluginInstance.release();
    parameterCache.clear();
    hostLock.exit();
    return false;
}

// The caller holds hostLock and has hidden the editor. Afterwards pluginInstance is null whether
// or not the plug-in threw on the way out.
void KorvalePluginHost::ReleaseInstance()
{
    if (pluginInstance == nullptr)
        return;

    // JUCE requires an editor to be deleted before its processor. The window holds it as non-owned
    // content, so it is detached first and then deleted here.
    if (auto* editor = pluginInstance->getActiveEditor())
    {
        if (getContentComponent() == editor)
            clearContentComponent();

        delete editor;
    }

    try
    {
        // The plug-in loses its pointers to this host before it is shut down, so it cannot report
        // changes or ask for a position while being destroyed.
        pluginInstance->removeListener (this);
        pluginInstance->setPlayHead (nullptr);
        pluginInstance->releaseResources();
        pluginInstance.reset();
    }
    catch (const char* text)
    {
        LogPluginException (text, "Error: Hosted Plug-in threw an exception on delete: ",
                            "Warning: Hosted Plug-in threw an exception on delete.");
        pluginInstance.release(); // abandoned: deleting it could throw again
    }
    catch (...)
    {
        LogPluginException (nullptr, {}, "Warning: Hosted Plug-in threw an exception on delete.");
        pluginInstance.release();
    }

    parameterCache.clear();
}

// Stores the answer for ChooseDescription, which is waiting in its message loop; clearing
// choicePending ends that wait. Button 1 confirms, any other number cancels.
bool KorvalePluginHost::OnSafeMsgButtonClicked (juce::String tag, int button)
{
    if (tag != choiceTag)
        return true;

    if (button == 1)
    {
        // With no row selected this is -1, which ChooseDescription treats as nothing chosen.
        chosenRow = choiceDialog.mListBox != nullptr ? choiceDialog.mListBox->getSelectedRow (0) : -1;
        loadCanceled = false;
    }
    else
    {
        chosenRow = -1;
        loadCanceled = true;
    }

    choicePending = false;
    return true;
}

// A closed dialog must end the wait too, or ChooseDescription would go on looping. loadCanceled is
// left as it was.
bool KorvalePluginHost::OnDialogClose (juce::String tag)
{
    if (tag == choiceTag)
    {
        chosenRow = -1;
        choicePending = false;
    }

    return true;
}

//==============================================================================
void KorvalePluginHost::ProcessSamples (float* const* channels)
{
    // The whole exchange holds the lock, so a load or block-size change on another thread never
    // replaces the buffer under the copies.
    const juce::ScopedLock sl (hostLock);

    // With nothing loaded the caller's channels keep their contents.
    if (pluginInstance == nullptr || processBuffer == nullptr)
        return;

    // At a block size of 0 the buffer still has one sample but this gives 0, so both copies are
    // skipped while the plug-in is still called.
    const int samples = juce::jmin (bufferSize, processBuffer->getNumSamples());

    if (samples > 0)
        for (int k = 0; k < 4; ++k)
            if (channels[k] != nullptr)
                juce::FloatVectorOperations::copy (processBuffer->getWritePointer (k), channels[k], samples);

    // Events from SetMidiData last for one block. After processBlock the same buffer holds what
    // the plug-in left in it, which GetMidiData can read until the next block clears it or
    // SetMidiData replaces it.
    if (midiPending)
        midiPending = false;
    else
        midiBuffer.clear();

    try
    {
        // Exceptions are stopped here so that none unwinds into the caller's audio processing; the
        // buffer is copied out even after one.
        pluginInstance->processBlock (*processBuffer, midiBuffer);
    }
    catch (const char* text)
    {
        LogPluginException (
            text, "Warning: Hosted Plug-in threw an exception: ", "Warning: Hosted Plug-in threw an exception.");
    }
    catch (...)
    {
        LogPluginException (nullptr, {}, "Warning: Hosted Plug-in threw an exception.");
    }

    if (samples > 0)
    {
        for (int k = 0; k < 4; ++k)
        {
            if (channels[k] == nullptr)
                continue;

            const float* out = processBuffer->getReadPointer (k);

            // A NaN becomes silence, since it would otherwise spread through every later sum or
            // filter that uses it.
            for (int i = 0; i < samples; ++i)
                channels[k][i] = std::isnan (out[i]) ? 0.0f : out[i];
        }
    }
}

// Replaces the events for the next block with groups of four numbers: status, two data bytes and
// sample position. Thus 0x90, 60, 100, 32 is a note-on at sample 32. Null or empty input changes
// nothing, so events already waiting stay.
void KorvalePluginHost::SetMidiData (const int* packed, int length)
{
    if (packed == nullptr || length < 1)
        return;

    const juce::ScopedLock sl (hostLock);
    midiBuffer.clear();

    // Whole groups of four only: a trailing partial group is not an event.
    for (int offset = 0; offset + 3 < length; offset += 4)
    {
        const juce::uint8 bytes[3] = { (juce::uint8) packed[offset], (juce::uint8) packed[offset + 1],
                                       (juce::uint8) packed[offset + 2] };

        // A MIDI message starts with a status byte of 0x80 or more; any other group is skipped.
        if (bytes[0] < 0x80)
            continue;

        int position = packed[offset + 3];

        // An event past the block is moved to its last sample: with 256 samples, position 300
        // becomes 255.
        if (position >= bufferSize)
            position = bufferSize - 1;

        // addEvent stores only as many of the three bytes as the status calls for, so a program
        // change takes two.
        midiBuffer.addEvent (bytes, 3, position);
    }

    midiPending = true;
}

// Gives events in the layout SetMidiData takes. Shorter ones are padded with zeros: a program
// change 0xC0, 5 at sample 10 becomes 0xC0, 5, 0, 10. Messages over three bytes, such as system
// exclusive, do not fit and are left out.
juce::Array<int> KorvalePluginHost::GetMidiData() const
{
    const juce::ScopedLock sl (hostLock);
    juce::Array<int> packed;

    for (const auto metadata : midiBuffer)
    {
        if (metadata.numBytes < 1 || metadata.numBytes > 3)
            continue;

        for (int i = 0; i < 3; ++i)
            packed.add (i < metadata.numBytes ? (int) metadata.data[i] : 0);

        packed.add (metadata.samplePosition);
    }

    return packed;
}

// Without a plug-in the size is just kept for the next Load. With one, preparing it and replacing
// the buffer happen under a single lock, so no block sees the new size with the old buffer.
void KorvalePluginHost::SetBufferSize (int size)
{
    const juce::ScopedLock sl (hostLock);

    if (size == bufferSize)
        return;

    bufferSize = size;

    if (pluginInstance != nullptr)
    {
        pluginInstance->prepareToPlay (engineRate, bufferSize);
        processBuffer = std::make_unique<juce::AudioBuffer<float>> (processChannels, juce::jmax (1, bufferSize));
        processBuffer->clear();
    }
}

//==============================================================================
// The designer has no preset manager, so the cabinet manager's broadcasts are the only ones heard.
void KorvalePluginHost::ListenToBroadcasters (bool listen)
{
    auto* cabinet = GetCabinetMgr();

    if (cabinet == nullptr)
        return;

    // Removing first serves both directions and leaves a single registration however often the
    // editor is shown.
    cabinet->removeActionListener (this);

    if (listen)
        cabinet->addActionListener (this);
}

// Hides the window but keeps the editor component alive with its plug-in, so ShowEditor can bring
// it back. It also works with no plug-in or with the window already hidden, as Load and the
// destructor need.
void KorvalePluginHost::HideEditor()
{
    stopTimer();
    ListenToBroadcasters (false);

    if (pluginInstance != nullptr && pluginInstance->getActiveEditor() != nullptr)
    {
        if (auto* cabinet = GetCabinetMgr())
            cabinet->currentPluginEditorWindow = nullptr;

        // Kept so that an editor created later opens at the same place.
        editorRect = getBounds();
        editorRectValid = true;
    }

    // This triggers visibilityChanged, which may call HideEditor once more; the window is already
    // invisible by then, so the nested call changes nothing and the recursion ends.
    setVisible (false);
}

void KorvalePluginHost::ShowEditor()
{
    if (pluginInstance == nullptr)
        return;

    // Has to be read before createEditorIfNeeded, after which an active editor exists either way.
    const bool existed = pluginInstance->getActiveEditor() != nullptr;
    auto* editor = pluginInstance->createEditorIfNeeded();

    if (editor == nullptr)
        return;

    auto* cabinet = GetCabinetMgr();

    if (cabinet != nullptr)
    {
        // One host shows its editor at a time, so the one on screen gives way, with its timer and
        // subscription stopped.
        if (auto* shown = dynamic_cast<KorvalePluginHost*> (cabinet->currentPluginEditorWindow.getComponent()))
            shown->HideEditor();

        topLevelWindow = cabinet->getTopLevelComponent();
    }

    setName ("[KMH] " + pluginDescription.name);
    // Non-owned, because ReleaseInstance deletes the editor; the second argument makes the window
    // take the editor's size.
    setContentNonOwned (editor, true);
    ListenToBroadcasters (true);

    if (! existed)
    {
        // Only the position is restored, since the size comes from the editor. An editor that
        // already existed stays where its window was.
        if (editorRectValid)
            setTopLeftPosition (editorRect.getX(), editorRect.getY());
        else
            centreAroundComponent (nullptr, getWidth(), getHeight());
    }

    setAlwaysOnTop (true);
    setVisible (true);
    setAlwaysOnTop (true);
    toFront (true);
    startTimer (100);

    // Set last, because the HideEditor call above resets this field to null.
    if (cabinet != nullptr)
        cabinet->currentPluginEditorWindow = this;
}

bool KorvalePluginHost::ShowingEditor() const
{
    return pluginInstance != nullptr && isVisible();
}

// Moves no open window; the position is used when ShowEditor next creates an editor.
void KorvalePluginHost::SetEditorRect (juce::Rectangle<int> rect)
{
    editorRect = rect;
    editorRectValid = true;
}

// While an editor exists the window's real bounds replace the stored ones; otherwise the last
// stored rectangle is returned.
juce::Rectangle<int> KorvalePluginHost::GetEditorRect()
{
    if (pluginInstance != nullptr && pluginInstance->getActiveEditor() != nullptr)
    {
        editorRect = getBounds();
        editorRectValid = true;
    }

    return editorRect;
}

void KorvalePluginHost::closeButtonPressed()
{
    HideEditor();
}

int KorvalePluginHost::getDesktopWindowStyleFlags() const
{
    return juce::ComponentPeer::windowHasCloseButton;
}

float KorvalePluginHost::getDesktopScaleFactor() const
{
    return juce::Desktop::getInstance().getGlobalScaleFactor();
}

void KorvalePluginHost::visibilityChanged()
{
    juce::DocumentWindow::visibilityChanged();

    // A window hidden by some other route, such as the minimised case in timerCallback, still gets
    // the full HideEditor. Hiding for a dialog is exempt, as it is meant to be undone.
    if (! isVisible() && ! hiddenForDialog && (isTimerRunning() || getContentComponent() != nullptr))
        HideEditor();
}

void KorvalePluginHost::actionListenerCallback (const juce::String& message)
{
    if (message == "safedialog_showing" || message == "preset-drop-showing")
    {
        if (pluginInstance != nullptr && isVisible())
        {
            // Set before setVisible: otherwise visibilityChanged would run HideEditor and end the
            // subscription that delivers the closing message which brings the window back.
            hiddenForDialog = true;
            ++dialogHideCount;
            setVisible (false);
        }
    }
    else if (message == "safedialog_closing" || message == "preset-drop-hiding")
    {
        if (hiddenForDialog && --dialogHideCount <= 0)
        {
            dialogHideCount = 0;
            setVisible (true);
            hiddenForDialog = false;
        }
    }
}

void KorvalePluginHost::timerCallback()
{
    if (hiddenForDialog)
        return;

    auto* owner = topLevelWindow.getComponent();

    // The watched component has been deleted, so the editor has nothing left to follow.
    if (owner == nullptr)
    {
        HideEditor();
        return;
    }

    // When the cabinet sits in a JUCE window, the editor floats above it only while that window is
    // active. Otherwise, as when embedded in another program's window, the code below goes by
    // whether the process is in the foreground.
    if (auto* window = dynamic_cast<juce::TopLevelWindow*> (owner))
    {
        if (pluginInstance == nullptr || ! isVisible())
            return;

        auto* resizable = dynamic_cast<juce::ResizableWindow*> (window);

        if (resizable != nullptr && resizable->isMinimised())
            setVisible (false);
        else
            setAlwaysOnTop (window->isActiveWindow());

        return;
    }

    if (owner->getPeer() == nullptr)
        return;

    if (! isShowing())
        HideEditor();
    else
        setAlwaysOnTop (juce::Process::isForegroundProcess());
}

//==============================================================================
void KorvalePluginHost::audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float)
{
    // JUCE may call this on the audio thread, so it just records the index and takes no lock.
    lastChangedParameter = parameterIndex;
}

// Answers the plug-in's question about the timeline. When this program itself runs as a plug-in,
// the outer host's position is passed on, or nothing if that host has no play head; otherwise the
// cabinet's transport supplies it.
juce::Optional<juce::AudioPlayHead::PositionInfo> KorvalePluginHost::getPosition() const
{
    if (korvaleObjects == nullptr)
        return {};

    if (auto* outer = korvaleObjects->hostProcessor)
    {
        auto* outerHead = outer->getPlayHead();

        if (outerHead == nullptr)
            return {};

        return outerHead->getPosition();
    }

    auto* cabinet = korvaleObjects->cabinetMgr;

    if (cabinet == nullptr)
        return {};

    PositionInfo info;
    info.setIsPlaying (true);

    // Without a transport only the start of the timeline is known; plug-in formats require a
    // time in samples in every position.
    auto* transport = cabinet->transport.get();

    if (transport == nullptr)
    {
        info.setTimeInSamples (0);
        return info;
    }

    // Tempo and position are each read once into locals, so the seconds and beats computed from
    // them agree even if the transport moves on meanwhile.
    const double tempo = transport->tempo.load();
    const auto samples = transport->samplePosition.load();
    const double seconds = (double) samples / engineRate;

    info.setBpm (tempo);
    info.setTimeSignature (TimeSignature{ transport->timeSigNumerator.load(), transport->timeSigDenominator.load() });
    info.setTimeInSamples (samples);
    info.setTimeInSeconds (seconds);
    // Seconds times beats per minute over 60 gives quarter notes: 2 seconds at 120 is 4.
    info.setPpqPosition (seconds * tempo / 60.0);
    info.setPpqPositionOfLastBarStart (0.0);
    info.setFrameRate (FrameRate().withBaseRate (24));
    info.setIsRecording (false);
    info.setLoopPoints (LoopPoints{ 0.0, 0.0 });
    info.setIsLooping (false);
    return info;
}

//==============================================================================
juce::StringArray KorvalePluginHost::GetParameters() const
{
    // Names come in the plug-in's own order, so a name's position is the index that
    // SetParameterValue and GetParameterValue take.
    juce::StringArray names;

    if (pluginInstance != nullptr)
        for (auto* parameter : pluginInstance->getParameters())
            names.add (parameter->getName (512));

    return names;
}

void KorvalePluginHost::SetParameterValue (int index, float value)
{
    const juce::ScopedLock sl (hostLock);

    if (pluginInstance == nullptr)
        return;

    auto& parameters = pluginInstance->getParameters();

    // A value equal to the last one sent from here is not sent again, and an index outside either
    // list is ignored.
    if (! juce::isPositiveAndBelow (index, parameters.size()) ||
        ! juce::isPositiveAndBelow (index, parameterCache.size()) || parameterCache[index] == value)
        return;

    parameters[index]->setValue (value);
    parameterCache.set (index, value);
}

// Asks the plug-in and not the cache, so changes made in its own editor show up. Gives 0 without a
// plug-in or for an index out of range.
float KorvalePluginHost::GetParameterValue (int index) const
{
    const juce::ScopedLock sl (hostLock);

    if (pluginInstance == nullptr)
        return 0.0f;

    auto& parameters = pluginInstance->getParameters();
    return juce::isPositiveAndBelow (index, parameters.size()) ? parameters[index]->getValue() : 0.0f;
}

juce::MemoryBlock KorvalePluginHost::GetState() const
{
    // Held so that the state is not gathered while ProcessSamples is inside the plug-in.
    const juce::ScopedLock sl (hostLock);
    juce::MemoryBlock state;

    if (pluginInstance != nullptr)
        pluginInstance->getStateInformation (state);

    return state;
}

void KorvalePluginHost::SetState (const void* data, int size)
{
    if (data == nullptr || size < 1)
        return;

    const juce::ScopedLock sl (hostLock);

    if (pluginInstance != nullptr)
        pluginInstance->setStateInformation (data, size);
}

juce::StringArray KorvalePluginHost::GetPrograms() const
{
    juce::StringArray names;

    if (pluginInstance != nullptr)
        for (int i = 0; i < pluginInstance->getNumPrograms(); ++i)
            names.add (pluginInstance->getProgramName (i));

    return names;
}

// -1 means no plug-in, as 0 is a valid program.
int KorvalePluginHost::GetProgram() const
{
    return pluginInstance != nullptr ? pluginInstance->getCurrentProgram() : -1;
}

int KorvalePluginHost::GetNumPrograms() const
{
    return pluginInstance != nullptr ? pluginInstance->getNumPrograms() : 0;
}

void KorvalePluginHost::SetProgram (int index)
{
    // Choosing the current program again is skipped, since selecting a program can overwrite the
    // parameters.
    if (index < 0 || pluginInstance == nullptr || index >= pluginInstance->getNumPrograms() ||
        index == pluginInstance->getCurrentProgram())
        return;

    const juce::ScopedLock sl (hostLock);
    pluginInstance->setCurrentProgram (index);
}

juce::String KorvalePluginHost::GetPluginName() const
{
    // The description outlives its instance, so without this test a dropped plug-in would still be
    // named.
    return pluginInstance != nullptr ? pluginDescription.descriptiveName : juce::String();
}

juce::String KorvalePluginHost::GetManufacturer() const
{
    return pluginInstance != nullptr ? pluginDescription.manufacturerName : juce::String();
}

int KorvalePluginHost::GetNumChannels (bool input) const
{
    if (pluginInstance == nullptr)
        return 0;

    return input ? pluginInstance->getTotalNumInputChannels() : pluginInstance->getTotalNumOutputChannels();
}

// Gives a folder only when that format is registered with the manager: 1 gives the VST3 folder if
// VST3 is present, while 3 is past the table and gives an empty string.
juce::String KorvalePluginHost::GetPluginPath (juce::AudioPluginFormatManager& formats, int format)
{
    if (! juce::isPositiveAndBelow (format, (int) std::size (pluginFolders)))
        return {};

    for (auto* candidate : formats.getFormats())
        if (candidate->getName() == pluginFolders[format].formatName)
            return pluginFolders[format].folder;

    return {};
}
