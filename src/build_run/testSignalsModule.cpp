/*
 * Feeds a module under test with signals: audio passes through a Java object's MixSamples method,
 * and the panel chooses the source and controls the playing of an audio file. The constructor
 * packs the shipped jar and skins into a package in memory, loads it, then looks up the Java
 * methods and listens to the panel. Each block is copied into two buffers of doubles that Java
 * sees directly, together with an array of MIDI events, and the result is copied back over the
 * input. Keyboard messages reach the block through a FIFO. Every Java reference that outlives a
 * call is a global one and is released in the destructor.
 */
#include "testSignalsModule.h"
#include "prefs/LogLine.h"
#include "core/BoundedFile.h"
#include "components/ResourceManager.h"
#include "components/SkinObj.h"
#include "core/GlobalsServer.h"
#include "host_ui/DialogLayer.h"
#include "java/JavaEngine.h"
#include "prefs/PlatformPaths.h"

namespace
{
// Each event takes four ints, so the first array has room for 100 events.
constexpr int initialMidiEventInts = 400;
}

CTestSignalsModule::CTestSignalsModule (KorvaleObjects* objects, CGlobalsServer* server)
    : JavaModule (objects), CGlobalsClient (server)
{
    // Its class survives class-loader resets, like every class the program ships.
    isBuiltInClass = true;

    auto package = MakePackage();
    // The stream reads the block without copying it, so the package has to outlive the stream.
    juce::MemoryInputStream stream (package, false);
    auto loaded = package.getSize() > 0 && Load (&stream);
    WriteLogLine ("CTestSignalsModule::Load returns " + juce::String (loaded ? "1" : "0"), TWithoutLogger::drop);

    moduleID = juce::Uuid (moduleIdText);
    formatManager.registerBasicFormats();
    // Both steps work on what Load has left behind, the Java object and the panel's components,
    // and so come after it. When there is no Java object the method lookups are skipped and
    // MixSamples leaves the audio as it is.
    ConnectJavaSide();
    ListenToPanel();
    setSize (panelWidth, panelHeight);
}

CTestSignalsModule::~CTestSignalsModule()
{
    // The order matters: the timer reads the reader source and the transport points to it, so both
    // let go before it is deleted. The Java buffers are released here, while the sample arrays
    // they point into still exist.
    stopTimer();
    transport.setSource (nullptr);

    if (readerSource != nullptr)
        readerSource->releaseResources();

    readerSource.reset();
    ReleaseJavaReferences();
}

void CTestSignalsModule::AddShippedSkins (juce::ValueTree& resources, juce::ValueTree& lookup)
{
    auto folder = PlatformPaths::GetShippedDataFolder().getChildFile ("resources");

    // Skins name their pictures by bare file names, found in their resource folders.
    ResourceManager::GetInstance()->AddResourceFolder (folder.getFullPathName(), true);

    auto files = folder.findChildFiles (juce::File::findFiles, true, "*.skin");
    // The order in which a folder search finds files is not defined; sorting makes the records
    // come out in the same order each time.
    files.sort();
    juce::OwnedArray<SkinObj> skins;
    juce::Array<KorvResource*> used;

    // The skins stay loaded until every record is written: their uses keep the resources.
    for (auto& file : files)
    {
        auto* skin = skins.add (new SkinObj());

        if (! skin->LoadSkin (file.getFullPathName(), juce::Uuid::null()) || skin->skinID.isNull() ||
            skin->skinType.isEmpty())
            continue;

        skin->GetResourcesUsed (used);
        auto id = skin->skinID.toString();
        // The lookup has one child per skin type with the ids as its properties, so two skins of
        // one type end up as two properties of the same child.
        lookup.getOrCreateChildWithName (skin->skinType, nullptr).setProperty (id, id, nullptr);
    }

    AppendResourceRecords (used, resources);
}

juce::File CTestSignalsModule::GetPackageJarFile()
{
    return juce::File (JavaEngine::GetJarFilePath()).getChildFile ("TestSignals.jar");
}

juce::MemoryBlock CTestSignalsModule::MakePackage() const
{
    juce::ValueTree resources ("resources"), lookup ("resourceLookup");
    AddShippedSkins (resources, lookup);
    return MakeShippedPackage (GetPackageJarFile(), "The test-signal module", javaClassName, panelWidth, panelHeight,
                               lookup, resources);
}

void CTestSignalsModule::ConnectJavaSide()
{
    auto* engine = JavaEngine::GetInstance();
    auto* env = engine->GetJNIEnv();

    if (env == nullptr || javaObject == nullptr)
        return;

    auto objectClass = env->GetObjectClass (javaObject);
    // The signature has to match the arguments passed in MixSamples: sample count, left and right
    // buffer, event count, event array. A failed lookup returns null and leaves a Java exception
    // pending, which must be cleared before further JNI calls. With a null method, PrepareToPlay
    // and MixSamples do nothing.
    mixSamplesMethod =
        env->GetMethodID (objectClass, "MixSamples", "(ILjava/nio/ByteBuffer;Ljava/nio/ByteBuffer;I[I)V");
    env->ExceptionClear();
    env->DeleteLocalRef (objectClass);

    if (auto found = JavaEngine::FindClass (env, "java/nio/ByteBuffer"))
    {
        // A local reference is bound to its thread and to the current native call; only a global
        // one can be kept in a member.
        byteBufferClass = (jclass) env->NewGlobalRef (found);
        orderMethod = env->GetMethodID (found, "order", "(Ljava/nio/ByteOrder;)Ljava/nio/ByteBuffer;");
        env->ExceptionClear();
        env->DeleteLocalRef (found);
    }

    littleEndian = JavaEngine::NewLittleEndianOrder (env);

    auto events = env->NewIntArray (initialMidiEventInts);

    if (events != nullptr)
    {
        midiEvents = env->NewGlobalRef (events);
        env->DeleteLocalRef (events);
    }

    env->ExceptionClear();
}

void CTestSignalsModule::ReleaseJavaReferences()
{
    auto* engine = JavaEngine::GetInstance();
    auto* env = engine != nullptr ? engine->GetJNIEnv() : nullptr;

    if (env == nullptr)
        return;

    // The pointers are nulled as well, so a second call finds nothing left to delete.
    for (auto* reference : { &midiEvents, &leftBuffer, &rightBuffer, &littleEndian })
    {
        if (*reference != nullptr)
            env->DeleteGlobalRef (*reference);

        *reference = nullptr;
    }

    if (byteBufferClass != nullptr)
        env->DeleteGlobalRef (byteBufferClass);

    byteBufferClass = nullptr;
}

void CTestSignalsModule::ListenToPanel()
{
    for (auto& entry : components)
    {
        auto* korvaleComponent = entry.get();

        if (korvaleComponent == nullptr)
            continue;

        if (auto* button = dynamic_cast<juce::Button*> (korvaleComponent->component))
        {
            button->addListener (this);
            // buttonClicked and sliderValueChanged tell the controls apart by component name, so
            // each control has to carry the name of its panel entry.
            button->setName (korvaleComponent->name);
        }
        else if (auto* slider = dynamic_cast<juce::Slider*> (korvaleComponent->component))
        {
            slider->addListener (this);
            slider->setName (korvaleComponent->name);

            if (korvaleComponent->name == "Progress Slider")
                progressSlider = slider;
        }
    }
}

//==============================================================================
void CTestSignalsModule::PrepareToPlay (int maxSamples)
{
    // The buffers only grow: after a call with 512 samples, one with 256 changes nothing.
    if (maxSamples <= bufferCapacity || mixSamplesMethod == nullptr)
        return;

    auto* env = JavaEngine::GetInstance()->GetJNIEnv();

    if (env == nullptr)
        return;

    // The byte buffers point into the sample arrays without owning them, so their references go
    // before the arrays are replaced.
    for (auto* reference : { &leftBuffer, &rightBuffer })
        if (*reference != nullptr)
            env->DeleteGlobalRef (std::exchange (*reference, nullptr));

    leftSamples.reset (new double[(size_t) maxSamples]());
    rightSamples.reset (new double[(size_t) maxSamples]());

    auto wrap = [&] (double* samples) -> jobject
    {
        // The capacity is given in bytes: 512 samples need 4096.
        auto direct = env->NewDirectByteBuffer (samples, (jlong) (sizeof (double) * (size_t) maxSamples));

        if (direct == nullptr)
        {
            env->ExceptionClear();
            return nullptr;
        }

        // A new byte buffer is big-endian in Java, whatever the machine, so without this step its
        // doubles would be read with their bytes reversed. The order method changes the buffer
        // itself and returns it, hence only the extra reference is dropped.
        if (orderMethod != nullptr && littleEndian != nullptr)
        {
            auto ordered = env->CallObjectMethod (direct, orderMethod, littleEndian);
            env->ExceptionClear();

            if (ordered != nullptr)
                env->DeleteLocalRef (ordered);
        }

        auto global = env->NewGlobalRef (direct);
        env->DeleteLocalRef (direct);
        return global;
    };

    leftBuffer = wrap (leftSamples.get());
    rightBuffer = wrap (rightSamples.get());
    // If either buffer is missing the capacity is 0, which makes MixSamples return early and try
    // again at the next block.
    bufferCapacity = (leftBuffer != nullptr && rightBuffer != nullptr) ? maxSamples : 0;
}

void CTestSignalsModule::MixSamples (int numSamples, float* left, float* right, juce::MidiBuffer& midi)
{
    if (numSamples <= 0 || mixSamplesMethod == nullptr || left == nullptr || right == nullptr)
        return;

    auto* env = JavaEngine::GetInstance()->GetJNIEnv();

    if (env == nullptr)
        return;

    // A block above the prepared size is the one case that allocates here.
    if (bufferCapacity < numSamples)
        PrepareToPlay (numSamples);

    if (bufferCapacity < numSamples)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        leftSamples[(size_t) i] = (double) left[i];
        rightSamples[(size_t) i] = (double) right[i];
    }

    {
        // The scope marks the messages as read when it ends, hence the inner braces. Messages that
        // run past the end of the ring come as two blocks, the second starting at slot 0. All are
        // placed at the start of the audio block, since their arrival time is not kept.
        const auto scope = pendingFifo.read (pendingFifo.getNumReady());

        for (int i = 0; i < scope.blockSize1; ++i)
            midi.addEvent (pending[scope.startIndex1 + i].bytes, pending[scope.startIndex1 + i].size, 0);

        for (int i = 0; i < scope.blockSize2; ++i)
            midi.addEvent (pending[scope.startIndex2 + i].bytes, pending[scope.startIndex2 + i].size, 0);
    }

    int eventCount = 0;
    const int numEvents = midi.getNumEvents();

    // Four ints per event must fit. With 400 ints, 99 events use the array as it is, while 150
    // replace it by one of 600. If that allocation fails the member stays null and the block is
    // mixed with an event count of 0.
    if (midiEvents != nullptr && numEvents >= env->GetArrayLength ((jarray) midiEvents) / 4)
    {
        env->DeleteGlobalRef (std::exchange (midiEvents, nullptr));
        auto grown = env->NewIntArray (4 * numEvents);

        if (grown != nullptr)
        {
            midiEvents = env->NewGlobalRef (grown);
            env->DeleteLocalRef (grown);
        }

        env->ExceptionClear();
    }

    if (midiEvents != nullptr && numEvents > 0)
    {
        // Until the matching release no other JNI call may be made and nothing may block, so the
        // loop only copies numbers.
        if (auto* ints = (jint*) env->GetPrimitiveArrayCritical ((jarray) midiEvents, nullptr))
        {
            for (const auto metadata : midi)
            {
                const auto* bytes = metadata.data;
                const int size = metadata.numBytes;

                // System exclusive and empty messages are not the rack's; the entries stay contiguous.
                if (size < 1 || bytes[0] == 0xf0)
                    continue;

                auto* entry = ints + 4 * eventCount++;
                // An entry holds the status, two data bytes and the sample position: a note-on
                // 0x90, 60, 100 at sample 32 becomes 144, 60, 100, 32. Shorter messages are filled
                // up with 0.
                entry[0] = bytes[0];
                entry[1] = size > 1 ? bytes[1] : 0;
                entry[2] = size > 2 ? bytes[2] : 0;
                entry[3] = metadata.samplePosition;
            }

            env->ReleasePrimitiveArrayCritical ((jarray) midiEvents, ints, 0);
        }
    }

    env->CallVoidMethod (javaObject, mixSamplesMethod, (jint) numSamples, leftBuffer, rightBuffer, (jint) eventCount,
                         (jintArray) midiEvents);

    // The samples are copied back after an exception too, with whatever the Java side had written
    // by then.
    if (env->ExceptionCheck())
        JavaEngine::GetInstance()->CheckExceptions (env);

    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = (float) leftSamples[(size_t) i];
        right[i] = (float) rightSamples[(size_t) i];
    }
}

void CTestSignalsModule::OnMidiMessage (juce::MidiMessage& message)
{
    const int size = message.getRawDataSize();

    // The keyboard sends short messages; anything longer is not for the rack.
    if (size < 1 || size > 3)
        return;

    // A full FIFO gives no slot and the message is dropped, so the sender never waits for the
    // audio side. The slot is published when the scope ends, after it has been filled. The FIFO
    // allows for one writer and one reader at a time.
    const auto scope = pendingFifo.write (1);

    if (scope.blockSize1 < 1)
        return;

    auto& slot = pending[scope.startIndex1];
    std::memcpy (slot.bytes, message.getRawData(), (size_t) size);
    slot.size = size;
}

//==============================================================================
void CTestSignalsModule::LoadAudioFile (const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return;

    juce::File file (path);

    // The reader streams the file itself: a FIFO would keep it waiting for ever.
    if (! BoundedFile::IsRegularFile (file))
        return;

    // The transport must let go of the old reader source before that is deleted further down.
    transport.setSource (nullptr);
    audioFilePath = path;

    if (auto* server = GetGlobalsServer())
        server->SetLastAudioFilePath (file.getParentDirectory().getFullPathName());

    auto* reader = formatManager.createReaderFor (file);

    if (reader == nullptr)
    {
        WriteLogLine ("The audio file could not be read: " + path);
        return;
    }

    if (readerSource != nullptr)
        readerSource->releaseResources();

    // The source takes ownership of the reader. The transport gets no read-ahead and no background
    // thread, and the file's sample rate lets it convert to the rate of the output.
    readerSource = std::make_unique<juce::AudioFormatReaderSource> (reader, true);
    readerSource->setLooping (false);
    transport.setSource (readerSource.get(), 0, nullptr, reader->sampleRate);

    const double rate = reader->sampleRate;
    // A length of 0 makes the slider and timer callbacks return early.
    fileLengthSeconds = rate > 0.0 ? (double) transport.getTotalLength() / rate : 0.0;
}

void CTestSignalsModule::buttonClicked (juce::Button* button)
{
    const auto name = button->getName();

    if (name == "loadFileButton")
    {
        juce::Component::unfocusAllComponents();
        button->setState (juce::Button::buttonNormal);
        button->repaint();

        auto* server = GetGlobalsServer();
        juce::File start = server != nullptr ? juce::File (server->GetLastAudioFilePath())
                                             : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

        auto request = DialogLayer::MakeFileChooser (juce::translate ("open audio file"), start,
                                                     "*.mp3;*.wav;*.flac;*.aiff;*.aif;*.ogg", false);
        // The answer comes later, when the module may be gone; this guard is tested before any
        // member is touched.
        juce::Component::SafePointer<juce::Component> self (this);
        DialogLayer::Show (request,
                           [this, self] (const DialogLayer::Answer& answer)
                           {
                               if (self == nullptr || answer.files.isEmpty())
                                   return;

                               if (answer.files[0].existsAsFile())
                                   LoadAudioFile (answer.files[0].getFullPathName());
                           });
    }
    else if (name == "AUDIO FILE toggle button")
    {
        fileSourceSelected = button->getToggleState();
    }
    else if (name == "Ext In toggle button" || name == "oscillator toggle button" || name == "squareWaveButton")
    {
        // Only switching one of these on leaves the file source; the click that switches a button
        // off changes nothing.
        if (button->getToggleState())
            fileSourceSelected = false;
    }
    else if (name == "playButton")
    {
        // The file is looked for again because it can disappear after it was loaded.
        if (audioFilePath.isNotEmpty() && juce::File (audioFilePath).existsAsFile())
        {
            filePlaying = true;
            transport.start();
        }
    }
    else if (name == "stopButton")
    {
        filePlaying = false;
        // Stopping keeps the read position, so the next play goes on from there unless the file is
        // rewound.
        transport.stop();
    }
    else if (name == "rewindButton")
    {
        // Without a file there is no rate to seek by.
        if (readerSource != nullptr)
            transport.setPosition (0.0);
    }
    else if (name == "loopButton")
    {
        loopFile = button->getToggleState();
    }
}

void CTestSignalsModule::sliderValueChanged (juce::Slider* slider)
{
    if (slider->getName() != "Progress Slider" || fileLengthSeconds <= 0.0)
        return;

    if (progressSlider == nullptr)
        progressSlider = slider;

    if (readerSource != nullptr && readerSource->getAudioFormatReader() != nullptr)
    {
        const double rate = readerSource->getAudioFormatReader()->sampleRate;

        if (rate > 0.0)
            transport.setNextReadPosition ((juce::int64) (slider->getValue() * fileLengthSeconds * rate));
    }
}

void CTestSignalsModule::timerCallback()
{
    if (progressSlider == nullptr || fileLengthSeconds <= 0.0 || readerSource == nullptr)
        return;

    const double rate = readerSource->getAudioFormatReader()->sampleRate;
    const double position = rate > 0.0 ? (double) transport.getNextReadPosition() / rate : 0.0;

    if (position == lastPosition)
        return;

    lastPosition = position;
    // With a notification, every timer tick would end in sliderValueChanged and make the transport
    // seek.
    progressSlider->setValue (position / fileLengthSeconds, juce::dontSendNotification);
    progressSlider->repaint();
}

void CTestSignalsModule::LoadFromPresetTree (const juce::ValueTree& tree)
{
    JavaModule::LoadFromPresetTree (tree);

    for (auto& entry : components)
    {
        auto* korvaleComponent = entry.get();

        if (korvaleComponent == nullptr)
            continue;

        const auto& name = korvaleComponent->name;

        if (auto* button = dynamic_cast<juce::Button*> (korvaleComponent->component))
        {
            // The restored loop state is brought into the member through the usual click path, and
            // the stop and rewind handlers leave the transport halted at the start. The play and
            // load buttons are left out, so a preset neither starts playback nor opens the file
            // chooser.
            if (name == "loopButton" || name == "stopButton" || name == "rewindButton")
                buttonClicked (button);
        }
        else if (auto* slider = dynamic_cast<juce::Slider*> (korvaleComponent->component))
        {
            // If this changes the value, sliderValueChanged follows later from the message loop
            // and seeks to the start.
            if (name == "Progress Slider")
                slider->setValue (0.0, juce::sendNotificationAsync);
        }
    }
}

void CTestSignalsModule::mouseUp (const juce::MouseEvent& e)
{
    // Here a pop-up menu is the right button only: Ctrl is Command, which adds to the selection.
    if (e.mods.isPopupMenu())
        return;

    // A long touch that did not move opens nothing either.
    if (e.source.isTouch() && e.getDistanceFromDragStart() < 1 && e.getLengthOfMousePress() >= 1000)
        return;

    Module::mouseUp (e);
}

// These four names form one exclusive choice, which GetSelectedInputSource reads and
// SelectInputSource sets.
bool CTestSignalsModule::IsInputSourceButtonName (const juce::String& name)
{
    return name == "squareWaveButton" || name == "oscillator toggle button" || name == "Ext In toggle button" ||
           name == "AUDIO FILE toggle button";
}

juce::String CTestSignalsModule::GetSelectedInputSource() const
{
    // The first source button found switched on wins; an empty name means that none is on.
    for (auto& entry : components)
        if (auto* korvaleComponent = entry.get())
            if (auto* button = dynamic_cast<juce::Button*> (korvaleComponent->component))
                if (button->getToggleState() && IsInputSourceButtonName (korvaleComponent->name))
                    return korvaleComponent->name;

    return {};
}

void CTestSignalsModule::SelectInputSource (const juce::String& name)
{
    for (auto& entry : components)
    {
        auto* korvaleComponent = entry.get();
        auto* button =
            korvaleComponent != nullptr ? dynamic_cast<juce::Button*> (korvaleComponent->component) : nullptr;

        if (button == nullptr)
            continue;

        if (korvaleComponent->name == name)
        {
            // A button that is already on would send no click when set to on again. Switching it
            // off silently first makes sure that buttonClicked runs and updates
            // fileSourceSelected.
            button->setToggleState (false, juce::dontSendNotification);
            button->setToggleState (true, juce::sendNotificationSync);
        }
        else if (IsInputSourceButtonName (korvaleComponent->name) && button->getToggleState())
        {
            // The others go off without a click, as the chosen button's own click settles the
            // flag: going from the audio file to the square wave, it is the latter that clears it.
            button->setToggleState (false, juce::dontSendNotification);
        }
    }
}

void CTestSignalsModule::SetTempo (double tempo)
{
    auto* env = JavaEngine::GetInstance()->GetJNIEnv();

    if (env == nullptr || javaObject == nullptr)
        return;

    auto objectClass = env->GetObjectClass (javaObject);
    auto method = env->GetMethodID (objectClass, "SetTempo", "(D)V");

    if (method != nullptr)
        env->CallVoidMethod (javaObject, method, (jdouble) tempo);

    // This catches both a missing method and an exception thrown by the call; left pending, either
    // would upset the JNI calls that follow.
    if (env->ExceptionCheck())
    {
        env->ExceptionClear();
        WriteLogLine ("CTestSignalsModule: SetTempo failed");
    }

    env->DeleteLocalRef (objectClass);
}
