/*
 * Runs the input/output panel, a Java-backed module that mixes device audio and MIDI and offers
 * buttons for variations and the recording folder. The constructor loads the panel's package,
 * resolves its Java methods and wraps native memory in Java buffers. PrepareToPlay sizes the
 * channel buffers, and MixSamples then copies each block in, calls Java and copies the result out
 * through the same memory. Pause requests and the server label go through the async update. Button
 * clicks lead to the snapshot manager or to the preferences.
 */
#include "IOModule.h"
#include "components/KorvaleButton.h"
#include "core/KorvaleObjects.h"
#include "host_ui/DialogLayer.h"
#include "host_ui/WebBrowser.h"
#include "java/JavaEngine.h"
#include "modules/ModuleNoteTape.h"
#include "patch/CabinetMgr.h"
#include "patch/KorvaleJack.h"
#include "patch/KorvaleMultiJack.h"
#include "prefs/KorvalePrefs.h"
#include "prefs/LogLine.h"
#include "store/KorvaleWeb.h"

namespace
{
constexpr const char* snapshotPrefix = "Snap-";
constexpr const char* helpPath = "/korvale-modular-user-guide/IO-panel";
// Used only when loading the package leaves the panel without a height.
constexpr int defaultPanelHeight = 127;

/** The panel's backdrop: a dark brushed tile. */
juce::Image MakePanelPicture()
{
    juce::Image tile (juce::Image::RGB, 64, 64, true);
    juce::Graphics g (tile);
    g.fillAll (juce::Colour (0xff2b2d30));
    // The fixed seed gives the same tile on every run.
    juce::Random random (7);

    // One random brightness per row, filled across the full width, gives horizontal streaks.
    for (int y = 0; y < 64; ++y)
    {
        g.setColour (juce::Colour (0xff2b2d30).brighter (0.15f * random.nextFloat()));
        g.fillRect (0, y, 64, 1);
    }

    return tile;
}
} // namespace

IOModule::IOModule (KorvaleObjects* objects) : JavaModule (objects)
{
    isBuiltInClass = true;

    auto package = MakePackage();
    // The stream reads the package's memory without copying it, so the block has to outlive the
    // stream.
    juce::MemoryInputStream stream (package, false);
    const bool loaded = package.getSize() > 0 && Load (&stream);
    WriteLogLine ("IOModule::Load returns " + juce::String (loaded ? "1" : "0"));

    // Set after Load, so nothing in the package can replace it. Variations match module states by
    // this id, so the panel needs one that stays the same.
    moduleID = juce::Uuid (moduleIdText);
    minimumWidth = getWidth();

    // Without a Java object the panel remains an empty shell: no method ids, no buffers and no
    // hooked buttons. Later methods test for this through the null ids.
    if (javaObject == nullptr)
        return;

    ResolveJavaSide();
    panelPicture = MakePanelPicture();

    if (panelHeight == 0)
        setSize (getWidth(), defaultPanelHeight);

    // Captures the panel as freshly loaded, before any user change; SetDefaultSetup restores this
    // state.
    SaveToPresetTree (blankState);
    serverLabelCheckPending = true;
    triggerAsyncUpdate();
    HookPanelButtons();
    // The panel's state is still written into each variation, but recalling a variation passes the
    // panel by.
    bVariationsAffectThisModule = false;

    if (auto* prefs = KorvalePrefs::GetInstance())
        PassRecordingFolder (prefs->settings.RecordingFolder);
}

IOModule::~IOModule()
{
    // A pending update must not reach the object while it is being taken apart.
    cancelPendingUpdate();

    // The button references are weak, so a component that is already gone is skipped.
    for (auto* reference : { &saveVariationButton, &variationSelectorButton, &recordFolderButton })
        if (auto* button =
                reference->get() != nullptr ? dynamic_cast<juce::Button*> (reference->get()->component) : nullptr)
            button->removeListener (this);

    ReleaseJavaReferences();
    masterReference.clear();
}

juce::File IOModule::GetPackageJarFile()
{
    return juce::File (JavaEngine::GetJarFilePath()).getChildFile ("IOPanel.jar");
}

juce::MemoryBlock IOModule::MakePackage()
{
    return MakeShippedPackage (GetPackageJarFile(), "The input/output panel", javaClassName, 921, 149,
                               juce::ValueTree ("resourceLookup"));
}

// Looks up the methods the panel calls in Java and builds the MIDI buffers. The signatures must
// match the Java class exactly; a method that is not found leaves a null id, which callers test
// before use.
void IOModule::ResolveJavaSide()
{
    auto* env = JavaEngine::GetInstance()->GetJNIEnv();

    if (env == nullptr)
        return;

    auto objectClass = env->GetObjectClass (javaObject);
    const std::pair<jmethodID*, std::pair<const char*, const char*>> methods[] = {
        { &mixSamplesMethod,
          { "MixSamples", "(ILjava/nio/DoubleBuffer;Ljava/nio/DoubleBuffer;Ljava/nio/DoubleBuffer;Ljava/nio/"
                          "DoubleBuffer;Ljava/nio/DoubleBuffer;Ljava/nio/DoubleBuffer;Ljava/nio/DoubleBuffer;Ljava/"
                          "nio/DoubleBuffer;ILjava/nio/IntBuffer;)V" } },
        { &pauseMixingMethod, { "PauseMixing", "(Z)V" } },
        { &setPlayingMethod, { "SetPlaying", "(ZI)V" } },
        { &setTempoMethod, { "SetTempo", "(D)V" } },
        { &setTimeSignatureMethod, { "SetTimeSignature", "(II)V" } },
        { &setPlayPositionMethod, { "SetPlayPosition", "(DD)V" } },
        { &getNumMidiOutputMethod, { "GetNumMIDIOutputMessages", "()I" } },
        { &getMidiOutputMethod, { "GetMIDIOutputMessages", "(Ljava/nio/IntBuffer;)V" } },
    };

    for (auto& [method, nameAndSignature] : methods)
    {
        *method = env->GetMethodID (objectClass, nameAndSignature.first, nameAndSignature.second);
        // A failed lookup leaves a Java exception pending, and further JNI calls are not allowed
        // until it is cleared.
        env->ExceptionClear();
    }

    env->DeleteLocalRef (objectClass);

    if (auto found = JavaEngine::FindClass (env, "java/nio/ByteBuffer"))
    {
        // The global reference keeps the class loaded, and the method ids below stay valid only as
        // long as it is.
        byteBufferClass = (jclass) env->NewGlobalRef (found);
        orderMethod = env->GetMethodID (found, "order", "(Ljava/nio/ByteOrder;)Ljava/nio/ByteBuffer;");
        asDoubleBufferMethod = env->GetMethodID (found, "asDoubleBuffer", "()Ljava/nio/DoubleBuffer;");
        asIntBufferMethod = env->GetMethodID (found, "asIntBuffer", "()Ljava/nio/IntBuffer;");
        env->ExceptionClear();
        env->DeleteLocalRef (found);
    }

    // MakeView needs this byte order and returns null without it, so it has to come before the
    // MIDI views.
    littleEndian = JavaEngine::NewLittleEndianOrder (env);

    const int midiBytes = midiCapacity * bytesPerMidiMessage;
    midiOutputBytes.calloc ((size_t) midiBytes);
    midiInputBytes.calloc ((size_t) midiBytes);
    midiOutputBuffer = MakeView (midiOutputBytes.get(), midiBytes, asIntBufferMethod);
    midiInputBuffer = MakeView (midiInputBytes.get(), midiBytes, asIntBufferMethod);
}

// Wraps native memory in a direct byte buffer, sets its byte order and returns a typed view as a
// global reference that the caller must delete. No data is copied, so the memory must outlive the
// view. Any failed step gives null.
jobject IOModule::MakeView (void* bytes, int size, jmethodID viewMethod)
{
    auto* env = JavaEngine::GetInstance()->GetJNIEnv();

    if (env == nullptr || orderMethod == nullptr || viewMethod == nullptr || littleEndian == nullptr)
        return nullptr;

    jobject view = nullptr;
    auto direct = env->NewDirectByteBuffer (bytes, size);

    if (direct != nullptr)
    {
        // Java byte buffers start out big-endian, and a typed view takes over the order its buffer
        // has at that moment, so the order is set before the view is made.
        auto ordered = env->CallObjectMethod (direct, orderMethod, littleEndian);

        if (ordered != nullptr)
        {
            auto local = env->CallObjectMethod (ordered, viewMethod);

            if (local != nullptr)
            {
                view = env->NewGlobalRef (local);
                // Local references are freed by hand, as a native thread that does not return to
                // Java would go on holding them.
                env->DeleteLocalRef (local);
            }

            env->DeleteLocalRef (ordered);
        }

        env->DeleteLocalRef (direct);
    }

    env->ExceptionClear();
    return view;
}

// Gives back the global references made by ResolveJavaSide and PrepareToPlay. Each pointer is
// nulled after its release, so a second call does no harm, and without a Java environment the
// method does nothing.
void IOModule::ReleaseJavaReferences()
{
    auto* engine = JavaEngine::GetInstance();
    auto* env = engine != nullptr ? engine->GetJNIEnv() : nullptr;

    if (env == nullptr)
        return;

    for (auto& buffer : channelBuffers)
    {
        if (buffer != nullptr)
            env->DeleteGlobalRef (buffer);
        buffer = nullptr;
    }

    for (auto* reference : { &midiOutputBuffer, &midiInputBuffer, &littleEndian })
    {
        if (*reference != nullptr)
            env->DeleteGlobalRef (*reference);
        *reference = nullptr;
    }

    if (byteBufferClass != nullptr)
        env->DeleteGlobalRef (byteBufferClass);

    byteBufferClass = nullptr;
}

// Finds the three buttons by their control names and listens to them. A name the panel lacks
// leaves an empty reference, which buttonClicked never matches.
void IOModule::HookPanelButtons()
{
    saveVariationButton = GetKorvaleComponentByName ("Save Variation");
    variationSelectorButton = GetKorvaleComponentByName ("Variation Name Selector");
    recordFolderButton = GetKorvaleComponentByName ("Select Record Folder");

    for (auto* reference : { &saveVariationButton, &variationSelectorButton, &recordFolderButton })
        if (auto* component = reference->get())
            if (auto* button = dynamic_cast<KorvaleButton*> (component->component))
                button->addListener (this);
}

//==============================================================================
void IOModule::paint (juce::Graphics& g)
{
    // The picture is missing when the constructor stopped early; the plain fill then uses the
    // tile's base colour.
    if (panelPicture.isValid())
    {
        g.setTiledImageFill (panelPicture, 0, 0, 1.0f);
        g.fillAll();
    }
    else
    {
        g.fillAll (juce::Colour (0xff2b2d30));
    }
}

bool IOModule::ControllerMappingsSavedWithAppPreferences (KorvaleComponent* component)
{
    // Controls whose name contains "Snap-" are excluded; a null component counts as saved with the
    // preferences.
    return component == nullptr || ! component->name.contains (snapshotPrefix);
}

void IOModule::SetDefaultSetup()
{
    // The blank state is empty when the panel never loaded, and loading it would then restore
    // nothing.
    if (blankState.getNumProperties() > 0 || blankState.getNumChildren() > 0)
        LoadFromPresetTree (blankState);

    RemoveAllModuleNotes (false);

    // Strips are registered components, not jacks; taking them off through the strip keeps the
    // bus manager's jack counts and the Java side in step.
    juce::Array<KorvaleMultiJack*> onBus;

    for (auto& reference : components)
        if (auto* strip = dynamic_cast<KorvaleMultiJack*> (reference.get());
            strip != nullptr && strip->busAssignment >= 1)
            onBus.add (strip);

    // The strips were collected first, so changing their assignment here cannot disturb the walk
    // over the components.
    for (auto* strip : onBus)
        strip->SetBusAssignment (0, false);
}

juce::String IOModule::GetHelpAddress()
{
    // The help path begins with a slash, so trailing slashes are trimmed from the base address to
    // avoid a double one.
    return KorvaleWeb::GetInstance()->storeBaseAddress.trimCharactersAtEnd ("/") + helpPath;
}

void IOModule::DoHelp()
{
    WebBrowser::Open (GetHelpAddress());
}

//==============================================================================
void IOModule::PauseMixing (bool pause, bool post)
{
    if (post)
    {
        // The value is stored before the flag is raised, so a handler that sees the flag finds the
        // value in place. Requests made before the update runs merge and the last one wins: pause
        // followed by resume leads to a single resume.
        requestedPause = pause;
        pauseRequestPending = true;
        triggerAsyncUpdate();
        return;
    }

    ApplyPause (pause);
}

void IOModule::ApplyPause (bool pause)
{
    auto* engine = JavaEngine::GetInstance();
    currentPause = pause;

    // On resume, garbage is collected before Java is told to mix again, so the collection's cost
    // falls while the panel is still paused.
    if (! pause)
        if (auto* env = engine->GetJNIEnv();
            env != nullptr && engine->mSystemClass != nullptr && engine->mGarbageCollectMethod != nullptr)
            engine->CallStaticVoidMethod (engine->mSystemClass, engine->mGarbageCollectMethod);

    if (pauseMixingMethod != nullptr && javaObject != nullptr)
        engine->CallVoidMethod (javaObject, pauseMixingMethod, (jboolean) (pause ? JNI_TRUE : JNI_FALSE));
}

void IOModule::handleAsyncUpdate()
{
    // The base class shares this async update, so its own pending work has to be run as well.
    JavaModule::handleAsyncUpdate();

    // The exchange reads and clears the flag in one step; a request arriving afterwards raises it
    // again and is not lost.
    if (pauseRequestPending.exchange (false))
        ApplyPause (requestedPause);

    if (serverLabelCheckPending)
    {
        // Cleared before the test, so the check happens once per panel whatever its outcome.
        serverLabelCheckPending = false;

        if (KorvaleWeb::mInstance != nullptr && KorvaleWeb::mInstance->bUseTestServer)
        {
            addAndMakeVisible (serverLabel);
            serverLabel.setBounds (1, 1, 100, 15);
            serverLabel.setText ("Staging/Test Server", juce::dontSendNotification);
            serverLabel.setColour (juce::Label::backgroundColourId, juce::Colours::white);
            serverLabel.setColour (juce::Label::textColourId, juce::Colours::black);
        }
    }
}

void IOModule::OnMidiMessage (juce::MidiMessage& message)
{
    // Messages are queued at sample 0, so they take effect at the start of the next mixed block.
    incomingMidi.addEvent (message.getRawData(), message.getRawDataSize(), 0);
}

//==============================================================================
void IOModule::PrepareToPlay (int maxSamples)
{
    // Buffers only grow: after 1024 samples, a call for 512 keeps what is there.
    if (maxSamples <= bufferCapacity)
        return;

    auto* env = JavaEngine::GetInstance()->GetJNIEnv();

    if (env == nullptr)
        return;

    // The old views point into the sample store, so they are dropped before that memory is
    // replaced.
    for (auto& buffer : channelBuffers)
    {
        if (buffer != nullptr)
            env->DeleteGlobalRef (buffer);
        buffer = nullptr;
    }

    // One zeroed block holds the channels one after another. With maxSamples at 256, channel 3
    // starts at double 768, and each view covers 2048 bytes.
    sampleStore.calloc ((size_t) maxSamples * numChannels);

    for (int c = 0; c < numChannels; ++c)
    {
        channelSamples[c] = sampleStore.get() + (size_t) c * (size_t) maxSamples;
        channelBuffers[c] = MakeView (channelSamples[c], maxSamples * (int) sizeof (double), asDoubleBufferMethod);
    }

    // Raises the block size that MixSamples will accept.
    bufferCapacity = maxSamples;
}

// Mixes one block in place: the device channels hold the input on entry and the mixed output on
// return. When Java cannot be used the output is silence, never the unprocessed input.
void IOModule::MixSamples (int numSamples, float* const* channels, int numDeviceChannels)
{
    auto* env = JavaEngine::GetInstance()->GetJNIEnv();
    const bool ready =
        env != nullptr && mixSamplesMethod != nullptr && numSamples <= bufferCapacity && midiInputBuffer != nullptr;

    if (! ready)
    {
        for (int c = 0; c < numDeviceChannels; ++c)
            juce::FloatVectorOperations::clear (channels[c], numSamples);
        // Queued MIDI is dropped along with the block, so it does not pile up and sound all at
        // once later.
        incomingMidi.clear();
        return;
    }

    // Device and panel channel counts may differ. With two device channels, the panel's remaining
    // inputs are zero; device channels beyond the panel's count come out silent.
    const int used = juce::jmin (numDeviceChannels, (int) numChannels);

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            channelSamples[c][i] = c < used ? (double) channels[c][i] : 0.0;

    // Short messages only, four little-endian ints each; what does not fit waits for no one.
    int numEvents = 0;
    auto* ints = reinterpret_cast<juce::int32*> (midiInputBytes.get());

    for (const auto metadata : incomingMidi)
    {
        // Skips events longer than three bytes, such as system exclusive data, and those that do
        // not start with a status byte (0x80 or above). Once the buffer is full, the remaining
        // events are skipped too.
        if (numEvents >= midiCapacity || metadata.numBytes < 1 || metadata.numBytes > 3 || metadata.data[0] < 0x80)
            continue;

        // The index is taken before the count goes up: the third event has numEvents at 2, so it
        // fills ints 8 to 11.
        const int at = 4 * numEvents++;
        // The Java view reads little-endian ints, so a big-endian machine has to swap them. The
        // four are status, first data byte, second data byte and sample position, with 0 for a
        // missing data byte.
        ints[at] = juce::ByteOrder::swapIfBigEndian ((juce::int32) metadata.data[0]);
        ints[at + 1] = juce::ByteOrder::swapIfBigEndian ((juce::int32) (metadata.numBytes > 1 ? metadata.data[1] : 0));
        ints[at + 2] = juce::ByteOrder::swapIfBigEndian ((juce::int32) (metadata.numBytes > 2 ? metadata.data[2] : 0));
        // Positions are held inside the block: with 256 samples, a position of 300 becomes 255.
        ints[at + 3] =
            juce::ByteOrder::swapIfBigEndian ((juce::int32) juce::jlimit (0, numSamples - 1, metadata.samplePosition));
    }

    incomingMidi.clear();

    // Java writes its output through the same channel views it reads from, so channelSamples holds
    // the mix after this call.
    env->CallVoidMethod (javaObject, mixSamplesMethod, (jint) numSamples, channelBuffers[0], channelBuffers[1],
                         channelBuffers[2], channelBuffers[3], channelBuffers[4], channelBuffers[5], channelBuffers[6],
                         channelBuffers[7], (jint) numEvents, midiInputBuffer);

    // A Java exception may leave the buffers half mixed, so the block is silenced instead of
    // copied out. It must also be cleared before the thread makes further JNI calls.
    if (env->ExceptionCheck())
    {
        env->ExceptionClear();

        for (int c = 0; c < numDeviceChannels; ++c)
            juce::FloatVectorOperations::clear (channels[c], numSamples);

        return;
    }

    for (int c = 0; c < numDeviceChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            channels[c][i] = c < used ? (float) channelSamples[c][i] : 0.0f;
}

//==============================================================================
void IOModule::buttonClicked (juce::Button* button)
{
    // Buttons are recognised by pointer, through weak references that match nothing once their
    // component is gone.
    auto matches = [button] (const juce::WeakReference<KorvaleComponent>& reference)
    { return reference.get() != nullptr && reference.get()->component == button; };

    if (matches (saveVariationButton))
        AskForVariationName();
    else if (matches (variationSelectorButton))
        ShowVariationsMenu (button);
    else if (matches (recordFolderButton))
        ChooseRecordingFolder();
}

void IOModule::AskForVariationName()
{
    auto* snapshots = GetSnapshotManager();

    if (snapshots == nullptr)
        return;

    DialogLayer::Request request;
    request.title = juce::translate ("Save Variation");
    request.message = juce::translate ("Name of the new variation:");
    request.textInput = true;
    request.buttons = { juce::translate ("OK"), juce::translate ("Cancel") };
    request.tag = "saveVariation";
    request.parent = korvaleObjects != nullptr ? korvaleObjects->cabinetMgr : nullptr;
    // The answer comes later through a callback, when the panel may no longer exist, so only a
    // weak reference is captured.
    juce::WeakReference<IOModule> self (this);

    DialogLayer::Show (request,
                       [self] (const DialogLayer::Answer& answer)
                       {
                           auto name = answer.text.trim();

                           // Only result 1 with a name left after trimming saves a variation; a
                           // name made of spaces is treated like a cancel.
                           if (self == nullptr || answer.result != 1 || name.isEmpty())
                               return;

                           if (auto* manager = self->GetSnapshotManager())
                               manager->SaveCurrentSetUpAsSnapShot (name);
                       });
}

void IOModule::ShowVariationsMenu (juce::Button* button)
{
    auto* snapshots = GetSnapshotManager();

    if (snapshots == nullptr || snapshots->GetNumSnapshots() == 0)
        return;

    // The count is fixed before the menu opens, so item ids keep their meaning when the answer is
    // read.
    const int count = snapshots->GetNumSnapshots();
    juce::PopupMenu menu;

    // Item ids start at 1 because a popup menu reports 0 when it is dismissed.
    for (int i = 0; i < count; ++i)
        menu.addItem (i + 1, juce::String (i + 1) + ": " + snapshots->GetSnapshotName (i), true,
                      i == snapshots->currentSnapshot);

    // The variations manager dialog is not built: its item shows, but cannot be chosen.
    menu.addSeparator();
    menu.addItem (count + 1, juce::translate ("Manage..."), false);

    DialogLayer::Request request;
    request.kind = DialogLayer::Kind::popupMenu;
    request.menu = menu;
    // An empty target area at the button's lower left corner makes the menu open directly beneath
    // it.
    auto below = button->getScreenPosition().translated (0, button->getHeight());
    request.menuOptions = juce::PopupMenu::Options().withTargetScreenArea ({ below.x, below.y, 0, 0 });
    request.tag = "variations";
    auto answer = DialogLayer::ShowModal (request);

    // Choosing item 3 recalls index 2. The manager is fetched again because other events can run
    // while the menu is open, and SetSnapshot checks the index against the list as it is by then.
    if (answer.result >= 1 && answer.result <= count)
        if (auto* manager = GetSnapshotManager())
            manager->SetSnapshot (answer.result - 1);
}

void IOModule::ChooseRecordingFolder()
{
    auto* prefs = KorvalePrefs::GetInstance();
    auto* cabinetMgr = korvaleObjects != nullptr ? korvaleObjects->cabinetMgr : nullptr;

    // The flag is raised only while the chooser is open and is lowered before the answer is
    // examined, so the early returns below cannot leave it set.
    if (cabinetMgr != nullptr)
        cabinetMgr->bFileDialogOpen = true;

    DialogLayer::Request request;
    request.kind = DialogLayer::Kind::fileChooser;
    request.title = juce::translate ("Choose Recording Folder...");
    request.initialLocation = juce::File (prefs->settings.RecordingFolder);
    request.chooseFolders = true;
    request.tag = "recordingFolder";
    auto answer = DialogLayer::ShowModal (request);

    if (cabinetMgr != nullptr)
        cabinetMgr->bFileDialogOpen = false;

    if (answer.files.isEmpty())
        return;

    auto chosen = answer.files.getFirst();

    // Only an existing folder is accepted; a cancel or any other choice keeps the previous
    // setting.
    if (chosen.getFullPathName().isEmpty() || ! chosen.isDirectory())
        return;

    // The preference is stored first, then handed on, so both sides hold the same path. The
    // constructor passes the stored folder on in the same way at start.
    prefs->settings.RecordingFolder = chosen.getFullPathName();
    PassRecordingFolder (prefs->settings.RecordingFolder);
}

void IOModule::PassRecordingFolder (const juce::String& folder)
{
    using SetFolder = void (*) (const char*);

    // The function is looked up by name and cast, so its real signature must match SetFolder; when
    // it is not found, nothing is passed. The text pointer belongs to the folder string and is
    // good only while that string lives unchanged.
    if (auto* setRecordingFolder = (SetFolder) JavaEngine::GetCommonFunction ("SetRecordingFolder"))
        setRecordingFolder (folder.toRawUTF8());
}
