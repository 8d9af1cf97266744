#include "MainInterfaceTestTools.h"
#include "build_run/ModuleBuilder.h"
#include "code_editor/CodeEditor.h"
#include "document/GuiDesignerPanel.h"
#include "support/JavaTestTools.h"
#include "support/MessagePump.h"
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
    juce::Logger::setCurrentLogger (nullptr);
}

juce::StringArray MainInterfaceTest::Messages (const juce::File& file)
{
    juce::StringArray lines, messages;
    file.readLines (lines);

    for (auto& line : lines)
        if (line.substring (0, 13).matchesWildcard ("??:??:??.??? ", false))
            messages.add (line.substring (13));

    return messages;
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

    for (int i = 0; index < 0 && i < document.getNumLines(); ++i)
        if (document.getLine (i).trimStart().startsWith (opening))
            index = i;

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
            if (succeeded)
                juce::File (jarPath).loadFileAsData (jar);

            finished = succeeded ? 1 : 0;
        }

        juce::StringArray lines;
        juce::MemoryBlock jar;
        int finished = -1;
    } result;

    CModuleBuilder builder (&mi);
    builder.AddListener (&result);
    builder.StartVersionProbes();
    EXPECT_TRUE (PumpUntil ([&mi] { return mi.javacVersion.isNotEmpty(); }, 60000));
    builder.Compile (false, false);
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
    if (package.isEmpty())
        return nullptr;

    auto module = std::make_unique<JavaModule> (mi.GetKorvaleObjectStuff());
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
            const juce::ScopedLock lock (mi.skinThumbnailsLock);
            return mi.thumbnailQueue.isEmpty();
        },
        60000);
}

bool ShowInDesignPane (CMainInterface& mi, juce::Component& component)
{
    auto* pane = mi.GetDesignPane();
    auto& body = pane->GetBody();
    auto area = [&] { return body.getLocalArea (&component, component.getLocalBounds()); };
    auto fits = [&] { return component.isShowing() && body.getLocalBounds().expanded (1).contains (area()); };

    for (int step = 0; step < 40 && ! fits(); ++step)
    {
        if (area().getWidth() > body.getWidth() || area().getHeight() > body.getHeight())
        {
            pane->ZoomOut();
        }
        else
        {
            pane->SetBodyScrollOffset (false, pane->GetBodyScrollOffset (false) + area().getX());
            pane->SetBodyScrollOffset (true, pane->GetBodyScrollOffset (true) + area().getY());
        }

        PumpFor (50);
    }

    if (! fits())
        ADD_FAILURE() << "shown at " << area().toString() << " in a body of " << body.getLocalBounds().toString();

    return fits();
}

void KillClientInstance (CMainInterface* mi)
{
    if (mi == nullptr || ! mi->IsClientProcessRunning())
        return;

    ::kill ((pid_t) mi->GetClientProcessID(), SIGKILL);
    PumpUntil ([mi] { return ! mi->IsClientProcessRunning(); });
}
