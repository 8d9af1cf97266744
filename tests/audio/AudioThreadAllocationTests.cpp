// Proves that a steady audio block neither allocates nor frees memory: every malloc, calloc,
// realloc and free of this test program is counted while the counting thread renders blocks.
// Calls the Java virtual machine makes itself (its compilers' bookkeeping while the rack's code
// warms up) are counted apart: they are not this program's, and they stop once the code is hot.
//
// A normal build replaces the C allocator's entry points. A build with AddressSanitizer or
// ThreadSanitizer must not: their runtime owns malloc and free, and a replacement handing out
// glibc's blocks crashes the first time the runtime frees one. There the runtime's own allocator
// hooks count the calls, and the caller is found by unwinding past the runtime's frames.
#include "TestSignalsTestRig.h"
#include "audio/KorvaleSound.h"
#include "audio/SoundManager.h"

#include <atomic>
#include <dlfcn.h>

#include <unwind.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KORVALE_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KORVALE_SANITIZER_ALLOCATOR 1
#endif
#endif

#ifndef KORVALE_SANITIZER_ALLOCATOR
#define KORVALE_SANITIZER_ALLOCATOR 0
#endif

// Weak, so that the hooks' code compiles and links in every build, not only the sanitizers'.
extern "C" __attribute__ ((weak)) int
__sanitizer_install_malloc_and_free_hooks (void (*mallocHook) (const volatile void*, size_t),
                                           void (*freeHook) (const volatile void*));

#if ! KORVALE_SANITIZER_ALLOCATOR
extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void __libc_free (void*);
#endif

namespace
{
thread_local bool countingThisThread = false;
std::atomic<int> heapCalls{ 0 }, virtualMachineHeapCalls{ 0 };

// The virtual machine's library, or its compiled Java code, which lies in no loaded file.
bool CalledFromVirtualMachine (void* caller)
{
    Dl_info info;

    if (dladdr (caller, &info) == 0 || info.dli_fname == nullptr)
        return true;

    return std::strstr (info.dli_fname, "libjvm") != nullptr;
}

void CountCall (void* caller)
{
    if (! countingThisThread)
        return;

    if (CalledFromVirtualMachine (caller))
        virtualMachineHeapCalls.fetch_add (1);
    else
        heapCalls.fetch_add (1);
}
} // namespace

namespace
{
/** The load address of the sanitizer's runtime library, or null when it is linked into this program. */
void* SanitizerRuntimeBase()
{
    static void* const base = []() -> void*
    {
        Dl_info runtime, program;

        if (__sanitizer_install_malloc_and_free_hooks == nullptr ||
            dladdr ((void*) &__sanitizer_install_malloc_and_free_hooks, &runtime) == 0 ||
            dladdr ((void*) &CountCall, &program) == 0 || runtime.dli_fbase == program.dli_fbase)
            return nullptr;

        return runtime.dli_fbase;
    }();

    return base;
}

struct CallerSearch
{
    void* runtimeBase = nullptr;
    bool inRuntime = false;
    void* caller = nullptr;
};

// Frames run from the hook (this program) through the runtime's allocator to the caller: the
// first frame after the runtime's is the caller's.
_Unwind_Reason_Code VisitFrame (_Unwind_Context* context, void* argument)
{
    auto& search = *static_cast<CallerSearch*> (argument);
    auto* pc = (void*) _Unwind_GetIP (context);
    Dl_info info;
    const bool runtimeFrame = dladdr (pc, &info) != 0 && info.dli_fbase == search.runtimeBase;

    if (runtimeFrame)
    {
        search.inRuntime = true;
        return _URC_NO_REASON;
    }

    if (! search.inRuntime)
        return _URC_NO_REASON;

    search.caller = pc;
    return _URC_END_OF_STACK;
}

thread_local bool insideHook = false;

void CountHookedCall()
{
    // The unwinder may allocate itself; those calls are not the caller's.
    if (! countingThisThread || insideHook)
        return;

    insideHook = true;
    CallerSearch search;
    search.runtimeBase = SanitizerRuntimeBase();
    _Unwind_Backtrace (VisitFrame, &search);
    // A caller the unwinder cannot reach lies in compiled Java code, which has no unwind tables.
    CountCall (search.caller);
    insideHook = false;
}

void OnMalloc (const volatile void*, size_t)
{
    CountHookedCall();
}

void OnFree (const volatile void*)
{
    CountHookedCall();
}

/** Installs the hooks once; false where the caller cannot be told apart (a runtime linked in). */
bool InstallAllocatorHooks()
{
    static const bool installed =
        SanitizerRuntimeBase() != nullptr && __sanitizer_install_malloc_and_free_hooks (OnMalloc, OnFree) != 0;
    return installed;
}
} // namespace

#if ! KORVALE_SANITIZER_ALLOCATOR
extern "C" void* malloc (size_t size)
{
    CountCall (__builtin_return_address (0));
    return __libc_malloc (size);
}

extern "C" void* calloc (size_t count, size_t size)
{
    CountCall (__builtin_return_address (0));
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* block, size_t size)
{
    CountCall (__builtin_return_address (0));
    return __libc_realloc (block, size);
}

extern "C" void free (void* block)
{
    if (block != nullptr)
        CountCall (__builtin_return_address (0));

    __libc_free (block);
}
#endif

class AudioThreadAllocation : public TestSignalsRig
{
protected:
    /** Heap calls made while rendering `blocks` device blocks of `n` with two MIDI notes each. */
    int HeapCallsWhileRendering (int blocks, int n, double rate)
    {
        juce::AudioBuffer<float> buffer (2, n);
        int calls = 0;

        for (int b = 0; b < blocks; ++b)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (c, i, 0.1f * (float) ((i + b) % 7));

            // Queued as a MIDI input thread does it, outside the counted block.
            auto on = juce::MidiMessage::noteOn (1, 60 + b % 12, (juce::uint8) 100);
            on.setTimeStamp (juce::Time::getMillisecondCounterHiRes() * 0.001);
            collector.addMessageToQueue (on);
            auto keyboard = juce::MidiMessage::noteOff (1, 60 + (b + 6) % 12);
            testSignals->OnMidiMessage (keyboard);

            heapCalls = 0;
            virtualMachineHeapCalls = 0;
            countingThisThread = true;
            engine.Render (juce::AudioSourceChannelInfo (&buffer, 0, n));
            countingThisThread = false;
            calls += heapCalls.load();
            lastVirtualMachineCalls += virtualMachineHeapCalls.load();
        }

        juce::ignoreUnused (rate);
        return calls;
    }

    int lastVirtualMachineCalls = 0;
};

TEST_F (AudioThreadAllocation, SteadyBlocksAllocateAndFreeNothingAtEitherRate)
{
    if (KORVALE_SANITIZER_ALLOCATOR && ! InstallAllocatorHooks())
        GTEST_SKIP() << "The sanitizer's runtime is linked into this program: its allocator frames "
                        "cannot be told from the caller's (link the runtime as a shared library)";

    KorvSoundManager sounds;
    objects.soundMgr = &sounds;
    AddRackModule ("test.rack.Through");
    engine.SetTestSignalsModule (testSignals.get());
    engine.SetSoundManager (&sounds);

    // A looping sound plays through the sound manager all the while.
    KorvaleSound sound (&objects);
    juce::AudioBuffer<float> samples (2, 3000);
    samples.clear();
    ASSERT_TRUE (sound.LoadAudioData (juce::AudioSourceChannelInfo (&samples, 0, 3000), 44100, 48000));
    sound.SetLooping (true);

    for (double rate : { 48000.0, 44100.0 })
    {
        SCOPED_TRACE (rate);
        engine.Prepare (512, rate);
        sound.Play (false);
        collector.reset (rate);

        // From the very first block after the prepare: everything was sized there.
        lastVirtualMachineCalls = 0;
        EXPECT_EQ (HeapCallsWhileRendering (300, 512, rate), 0);
        RecordProperty (rate == 48000.0 ? "jvmHeapCalls48k" : "jvmHeapCalls44k", lastVirtualMachineCalls);
    }

    sound.Stop();
    engine.SetSoundManager (nullptr);
    objects.soundMgr = nullptr;
}
