// The floor of the designer's start-up time: the same Java virtual machine, opened through the
// same dlopen/JNI path with the same options, and an empty document window of the designer's size,
// which prints the time of its first paint and quits. Timed from the launch to that paint side by
// side with the designer started with KORVALE_QUIT_WHEN_PAINTED set, which prints the same line.
#include "java/JavaEngine.h"

#include <dlfcn.h>
#include <jni.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using CreateJavaVMFunction = jint (*) (JavaVM**, void**, void*);

/** Creates the virtual machine as the Java engine does, and nothing more; false when it fails. */
bool StartBareJavaVM()
{
    auto texts = JavaEngine::GetVirtualMachineOptions();
    texts.add ("-Xrs");

    std::vector<std::string> storage;
    std::vector<JavaVMOption> options ((size_t) texts.size());

    for (auto& text : texts)
        storage.push_back (text.toStdString());

    for (size_t i = 0; i < options.size(); ++i)
        options[i].optionString = storage[i].data();

    JavaVMInitArgs initArgs{};
    initArgs.version = JNI_VERSION_10;
    initArgs.nOptions = (jint) options.size();
    initArgs.options = options.data();
    initArgs.ignoreUnrecognized = JNI_FALSE;

    auto path = JavaEngine::GetJavaRuntimePath() + "lib/server/libjvm.so";
    auto* library = dlopen (path.toRawUTF8(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);

    if (library == nullptr)
        return false;

    auto createJavaVM = (CreateJavaVMFunction) dlsym (library, "JNI_CreateJavaVM");
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;

    if (createJavaVM == nullptr || createJavaVM (&vm, (void**) &env, &initArgs) != JNI_OK)
        return false;

    vm->DetachCurrentThread();
    return true;
}

/** An empty window of the designer's size that quits after its first paint. */
class FloorWindow : public juce::DocumentWindow
{
public:
    FloorWindow()
        : juce::DocumentWindow ("Start-up floor",
                                juce::Desktop::getInstance().getDefaultLookAndFeel().findColour (
                                    juce::ResizableWindow::backgroundColourId),
                                juce::DocumentWindow::allButtons)
    {
        setUsingNativeTitleBar (true);
        content.setSize (1280, 650);
        setContentNonOwned (&content, true);
        setResizable (true, true);
        centreWithSize (getWidth(), getHeight());
        setVisible (true);
    }

    void paintOverChildren (juce::Graphics&) override
    {
        if (! quitting)
        {
            quitting = true;
            std::printf ("painted %lld\n", (long long) juce::Time::currentTimeMillis());
            std::fflush (stdout);
            juce::MessageManager::callAsync ([] { juce::JUCEApplicationBase::quit(); });
        }
    }

    void closeButtonPressed() override { juce::JUCEApplicationBase::quit(); }

private:
    juce::Component content;
    bool quitting = false;
};

class StartupFloorApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Korvale start-up floor"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        if (! StartBareJavaVM())
        {
            std::fputs ("The Java virtual machine did not start.\n", stderr);
            setApplicationReturnValue (1);
            quit();
            return;
        }

        window = std::make_unique<FloorWindow>();
    }

    void shutdown() override { window.reset(); }

private:
    std::unique_ptr<FloorWindow> window;
};
} // namespace

START_JUCE_APPLICATION (StartupFloorApplication)
