/*
 * Builds Java modules from source text for the tests and resets the engine between them.
 * WriteModulePackage has CompileJar run javac and jar in a folder, wraps the jar's bytes in a
 * value tree with MakePackage and saves that in JUCE's binary form through WriteTree. The tools'
 * failures are recorded as non-fatal test failures, so the steps after them still run. The
 * engine's debug and profile settings are static and outlive a test, which is why TearDown
 * restores them.
 */
#include "support/JavaTestTools.h"
#include "components/ResourceManager.h"
#include "prefs/PlatformPaths.h"

juce::File KorvaleJar()
{
    return juce::File (JavaEngine::GetJarFilePath()).getChildFile ("korvale.jar");
}

// Keys of sources are paths below src, such as test/rack/Doubler.java. Whatever already lies in
// the classes folder is packed too, so each jar needs a folder of its own. The block is empty when
// no jar could be read.
juce::MemoryBlock CompileJar (const juce::File& folder, const std::map<juce::String, juce::String>& sources)
{
    auto sourceFolder = folder.getChildFile ("src");
    auto classFolder = folder.getChildFile ("classes");
    auto jarFile = folder.getChildFile ("module.jar");
    classFolder.createDirectory();

    juce::StringArray javac{
        JavaTool ("javac"),           "--release", "17", "-cp", KorvaleJar().getFullPathName(), "-d",
        classFolder.getFullPathName()
    };

    for (auto& [path, text] : sources)
    {
        auto file = sourceFolder.getChildFile (path);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        javac.add (file.getFullPathName());
    }

    auto compiled = RunProcess (javac);
    EXPECT_EQ (compiled.exitCode, 0) << compiled.output;

    // Changing into the class folder makes entry names start at the Java package, as class loading
    // needs.
    auto packed = RunProcess ({ JavaTool ("jar"), "--create", "--file", jarFile.getFullPathName(), "-C",
                                classFolder.getFullPathName(), "." });
    EXPECT_EQ (packed.exitCode, 0) << packed.output;

    juce::MemoryBlock bytes;
    jarFile.loadFileAsData (bytes);
    return bytes;
}

juce::ValueTree MakePackage (const juce::String& className, const juce::MemoryBlock& jarBytes, int height)
{
    juce::ValueTree root ("module");
    juce::ValueTree code ("code");
    juce::ValueTree jar ("java 0");
    jar.setProperty ("id", juce::Uuid().toString(), nullptr);
    jar.setProperty ("class", className, nullptr);
    jar.setProperty ("jarData", jarBytes, nullptr);
    code.appendChild (jar, nullptr);

    juce::ValueTree info ("info");
    info.setProperty ("class", className, nullptr);

    // A height of zero or less leaves the property out altogether.
    if (height > 0)
        info.setProperty ("height", height, nullptr);

    info.setProperty ("width", 200, nullptr);
    info.setProperty ("copyright", "(c) Test", nullptr);
    info.setProperty ("apiLevel", 40, nullptr);

    root.appendChild (code, nullptr);
    root.appendChild (juce::ValueTree ("resources"), nullptr);
    root.appendChild (juce::ValueTree ("resourceLookup"), nullptr);
    root.appendChild (info, nullptr);
    return root;
}

juce::File WriteModulePackage (const juce::File& folder, const juce::String& classPath, const juce::String& source,
                               int height)
{
    // For test/rack/Doubler the name is Doubler: the build happens in folder/Doubler and the
    // package becomes folder/Doubler.module.
    auto name = classPath.fromLastOccurrenceOf ("/", false, false);
    auto jar = CompileJar (folder.getChildFile (name), { { classPath + ".java", source } });
    auto package = folder.getChildFile (name + ".module");
    WriteTree (MakePackage (classPath, jar, height), package);
    return package;
}

juce::String TopLevelClassOf (const juce::MemoryBlock& jar)
{
    juce::MemoryInputStream in (jar, false);
    juce::ZipFile zip (in);

    // Names with a $ are nested classes; test/rack/Doubler.class gives test/rack/Doubler, slashes
    // kept.
    for (int i = 0; i < zip.getNumEntries(); ++i)
        if (auto name = zip.getEntry (i)->filename; name.endsWith (".class") && ! name.containsChar ('$'))
            return name.upToLastOccurrenceOf (".class", false, false);

    return {};
}

juce::MemoryBlock TreeBytes (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

void WriteTree (const juce::ValueTree& tree, const juce::File& file)
{
    // FileOutputStream appends to an existing file, so an old one has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    tree.writeToStream (out);
}

//==============================================================================
void JavaTest::TearDown()
{
    JavaEngine::DeleteInstance();
    ResourceManager::DeleteInstance();
    JavaEngine::mDebug = false;
    JavaEngine::mDebugPort = 9009;
    JavaEngine::mProfile = false;
}

JavaEngine& JavaTest::Engine()
{
    auto* engine = JavaEngine::GetInstance();
    // A failed expectation does not stop the test, so the caller gets the engine even when it did
    // not initialize.
    EXPECT_TRUE (engine->mInitialized) << "error code " << engine->mErrorCode;
    return *engine;
}
