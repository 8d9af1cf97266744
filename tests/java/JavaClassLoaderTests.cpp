/*
 * Checks how compiled class bytes get from the engine to Java, and how modules are created from
 * them. Classes are first registered as records, either with their bytes or as an entry in a
 * shared jar, and a record is used up by the first request that matches it. LoadModule then has
 * the loader define the class, builds the object and counts it. The count decides whether
 * ResetClassLoader may replace the loader, so tests release their objects before they expect a
 * reset to work.
 */
#include "JavaTestTools.h"
#include "core/KorvaleObjects.h"

namespace
{
// The constructor sets width to 1.5, which the load test expects to find in the module's
// description.
const char* const plainSource = R"JAVA(package lm;

import korvale.core.KorvaleModule;
import korvale.core.KorvaleObjects;

public class Plain extends KorvaleModule
{
    public Plain(long moduleID, KorvaleObjects objects)
    {
        super(moduleID, objects);
        width = 1.5;
    }
}
)JAVA";

// Has a constructor without parameters only, not the (long, KorvaleObjects) one that Plain has.
const char* const noConstructorSource = R"JAVA(package lm;

public class NoCtor extends korvale.core.KorvaleModule
{
    public NoCtor()
    {
        super(0, null);
    }
}
)JAVA";

// Makes a record that owns a copy of the bytes, so the caller's block may go away.
std::unique_ptr<ClassDataDescription> MakeRecord (const juce::String& moduleName, const juce::String& className,
                                                  const juce::MemoryBlock& bytes)
{
    auto record = std::make_unique<ClassDataDescription>();
    record->moduleName = moduleName;
    record->className = className;
    record->dataSize = (int) bytes.getSize();
    // One byte more than the data, so empty data still gets a real buffer. For "abc" that is 4
    // bytes with a dataSize of 3.
    record->data.reset (new char[bytes.getSize() + 1]);
    bytes.copyTo (record->data.get(), 0, bytes.getSize());
    return record;
}

std::unique_ptr<ClassDataDescription>
MakePackedRecord (const juce::String& className, std::shared_ptr<juce::MemoryBlock> jar, const juce::String& entryName)
{
    auto record = std::make_unique<ClassDataDescription>();
    record->className = className;
    // A size of -1 marks a class still packed in its jar. The jar is shared, so several records
    // can point into the same one.
    record->dataSize = -1;
    record->jarData = jar;
    record->jarEntryName = entryName;
    return record;
}

std::shared_ptr<juce::MemoryBlock> MakeJar (const std::map<juce::String, juce::String>& entries)
{
    juce::ZipFile::Builder builder;

    for (auto& [name, text] : entries)
        builder.addEntry (new juce::MemoryInputStream (text.toRawUTF8(), text.getNumBytesAsUTF8(), true), 9, name,
                          juce::Time::getCurrentTime());

    auto jar = std::make_shared<juce::MemoryBlock>();
    juce::MemoryOutputStream out (*jar, false);
    builder.writeToStream (out, nullptr);
    // Trims the block to the bytes really written; the stream enlarges it in bigger steps while
    // writing.
    out.flush();
    return jar;
}

class ClassLoaderTest : public JavaTest
{
protected:
    void SetUp() override
    {
        env = Engine().GetJNIEnv();
        loaderClass = env->FindClass ("korvale/core/KorvaleClassLoader");
        getClassData = env->GetMethodID (loaderClass, "GetClassData", "(Ljava/lang/String;)[B");
    }

    void TearDown() override
    {
        env->DeleteLocalRef (loaderClass);
        JavaTest::TearDown();
    }

    // Asks a loader for class bytes the way its findClass does, through the bound native.
    juce::MemoryBlock AskForBytes (jobject loader, const char* dottedName, bool& gotArray)
    {
        // JNI hands the loader the dotted name, as Java's findClass gets it, while the records are
        // registered with slashes: "x.Y" has to find "x/Y".
        auto name = env->NewStringUTF (dottedName);
        auto bytes = (jbyteArray) env->CallObjectMethod (loader, getClassData, name);
        EXPECT_FALSE (env->ExceptionCheck());
        env->DeleteLocalRef (name);

        juce::MemoryBlock result;
        // Tells null from an empty array, since both come back as an empty block. Null means no
        // record matched; an empty array means a record was found but had no bytes.
        gotArray = bytes != nullptr;

        if (bytes != nullptr)
        {
            result.setSize ((size_t) env->GetArrayLength (bytes));
            env->GetByteArrayRegion (bytes, 0, (jsize) result.getSize(), (jbyte*) result.getData());
            env->DeleteLocalRef (bytes);
        }

        return result;
    }

    // Registers the jar's class files one by one. With an empty moduleName each class becomes its
    // own module; otherwise they all belong to the given one.
    void AddCompiledClasses (const juce::MemoryBlock& jar, const juce::String& moduleName)
    {
        juce::MemoryInputStream stream (jar, false);
        juce::ZipFile zip (stream);

        for (int i = 0; i < zip.getNumEntries(); ++i)
        {
            auto name = zip.getEntry (i)->filename;

            if (! name.endsWith (".class"))
                continue;

            std::unique_ptr<juce::InputStream> entry (zip.createStreamForEntry (i));
            juce::MemoryBlock bytes;
            entry->readIntoMemoryBlock (bytes);
            // Cuts off the six characters of ".class": "lm/Plain.class" becomes "lm/Plain".
            auto className = name.dropLastCharacters (6);
            Engine().AddClassData (MakeRecord (moduleName.isEmpty() ? className : moduleName, className, bytes));
        }
    }

    JNIEnv* env = nullptr;
    jclass loaderClass = nullptr;
    jmethodID getClassData = nullptr;
};
} // namespace

TEST_F (ClassLoaderTest, ClassBytesAreServedOnceAndOnlyToTheirModule)
{
    auto& engine = Engine();
    engine.AddClassData (MakeRecord ("mod/A", "x/Y", juce::MemoryBlock ("abc", 3)));

    juce::String otherModule ("mod/B"), ownModule ("mod/A");
    auto otherLoader = engine.CreateKorvaleClassLoader (&otherModule);
    auto ownLoader = engine.CreateKorvaleClassLoader (&ownModule);
    ASSERT_NE (otherLoader, nullptr);

    bool gotArray = false;
    AskForBytes (otherLoader, "x.Y", gotArray);
    EXPECT_FALSE (gotArray);
    // The refused request must leave the record in place for its own module, so the count stays 1.
    EXPECT_EQ (engine.GetNumClassData(), 1);

    EXPECT_EQ (AskForBytes (ownLoader, "x.Y", gotArray), juce::MemoryBlock ("abc", 3));
    EXPECT_TRUE (gotArray);

    // The successful request used up the record, so asking again finds nothing.
    AskForBytes (ownLoader, "x.Y", gotArray);
    EXPECT_FALSE (gotArray);

    // A loader without a parent module is served any module's class.
    engine.AddClassData (MakeRecord ("mod/C", "x/Z", juce::MemoryBlock ("z", 1)));
    EXPECT_EQ (AskForBytes (engine.mClassLoader, "x.Z", gotArray), juce::MemoryBlock ("z", 1));
    EXPECT_EQ (engine.GetNumClassData(), 0);

    // CreateKorvaleClassLoader hands out global references, which are the caller's to delete.
    env->DeleteGlobalRef (otherLoader);
    env->DeleteGlobalRef (ownLoader);
}

TEST_F (ClassLoaderTest, PackedClassesAreExtractedOnFirstRequest)
{
    auto& engine = Engine();
    auto jar = MakeJar ({ { "x/Y.class", "packed bytes" } });
    engine.AddClassData (MakePackedRecord ("x/Y", jar, "x/Y.class"));
    engine.AddClassData (MakePackedRecord ("x/Gone", jar, "x/Gone.class"));
    // Names an entry that differs from the existing "x/Y.class" only in the case of one letter, so
    // it has to count as missing.
    engine.AddClassData (MakePackedRecord ("x/Case", jar, "X/Y.class"));

    bool gotArray = false;
    EXPECT_EQ (AskForBytes (engine.mClassLoader, "x.Y", gotArray).toString(), "packed bytes");

    // An entry the jar lacks (names compare with their case) gives an empty array.
    EXPECT_TRUE (AskForBytes (engine.mClassLoader, "x.Gone", gotArray).isEmpty());
    EXPECT_TRUE (gotArray);
    EXPECT_TRUE (AskForBytes (engine.mClassLoader, "x.Case", gotArray).isEmpty());
    EXPECT_TRUE (gotArray);

    // Starts at a value that no result would have, so the 0 afterwards proves that a failed lookup
    // sets the size.
    int size = -7;
    EXPECT_EQ (JavaEngine::LoadFileFromJarFile (jar, "missing", size), nullptr);
    EXPECT_EQ (size, 0);
    EXPECT_EQ (JavaEngine::LoadFileFromJarFile (nullptr, "x/Y.class", size), nullptr);
}

TEST_F (ClassLoaderTest, LoaderIsParallelCapableAndAMissingOrEmptyClassIsNotFound)
{
    auto& engine = Engine();
    // A parallel capable loader locks per class name instead of on itself, so threads can load
    // different classes at the same time.
    auto parallel = env->GetMethodID (loaderClass, "isRegisteredAsParallelCapable", "()Z");
    EXPECT_TRUE (env->CallBooleanMethod (engine.mClassLoader, parallel));

    // A record without bytes has to end like a class nobody registered, with
    // ClassNotFoundException rather than an error about a malformed class.
    engine.AddClassData (MakeRecord ("", "x/Empty", {}));
    auto loadClass = env->GetMethodID (loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    auto notFound = env->FindClass ("java/lang/ClassNotFoundException");

    for (auto* name : { "x.Empty", "x.NoSuchClass" })
    {
        auto javaName = env->NewStringUTF (name);
        EXPECT_EQ (env->CallObjectMethod (engine.mClassLoader, loadClass, javaName), nullptr);

        // Takes the exception and clears it before going on, because few JNI functions may be
        // called while one is pending.
        auto thrown = env->ExceptionOccurred();
        env->ExceptionClear();
        EXPECT_TRUE (thrown != nullptr && env->IsInstanceOf (thrown, notFound)) << name;
        env->DeleteLocalRef (thrown);
        env->DeleteLocalRef (javaName);
    }

    env->DeleteLocalRef (notFound);
}

TEST_F (ClassLoaderTest, LoadModuleDefinesTheClassCountsObjectsAndResetsOnlyWhenNoneLive)
{
    auto& engine = Engine();
    // The classes must be registered before LoadModule, which finds them through the loader. The
    // empty module name makes lm/Plain its own module.
    AddCompiledClasses (CompileJar (home.GetFolder().getChildFile ("lm"), { { "lm/Plain.java", plainSource } }), {});

    KorvaleObjects objects;
    ModuleDescription first;
    auto object = engine.LoadModule (&objects, "lm/Plain", 7, &first, false, nullptr);
    ASSERT_NE (object, nullptr);

    for (auto* line :
         { "LoadModule -- loading class lm/Plain", "Creating KorvaleObjects class for java.",
           "Class not found, calling LoadJavaModule.", "Creating new class lm/Plain", "New class created." })
        EXPECT_TRUE (log.Contains (line)) << line;

    EXPECT_STREQ (first.className, "lm/Plain");
    // Comes from the Java constructor, so the value was read after the object had been built.
    EXPECT_EQ (first.width, 1.5);
    EXPECT_EQ (first.instanceCount, 1);
    EXPECT_NE (first.initializeMethod, nullptr);
    EXPECT_NE (first.onVariationListChangedMethod, nullptr);

    // The object carries its module id and the record's address.
    auto moduleClass = env->GetObjectClass (object);
    EXPECT_EQ (env->GetLongField (object, env->GetFieldID (moduleClass, "moduleID", "J")), 7);
    EXPECT_EQ (env->GetLongField (object, env->GetFieldID (moduleClass, "korvaleObjects", "J")),
               (jlong) (juce::pointer_sized_int) &objects);
    env->DeleteLocalRef (moduleClass);

    // A second object of a known class: the copied record is as it was before this object was counted.
    log.Clear();
    ModuleDescription second;
    auto another = engine.LoadModule (&objects, "lm/Plain", 8, &second, false, nullptr);
    ASSERT_NE (another, nullptr);
    // So 1 here although two objects now exist; the engine's own count is 2, which is why two
    // releases are needed below.
    EXPECT_EQ (second.instanceCount, 1);
    EXPECT_FALSE (log.Contains ("Class not found, calling LoadJavaModule."));
    EXPECT_FALSE (log.Contains ("Creating KorvaleObjects class for java."));

    auto loaderBefore = engine.mClassLoader;
    // Takes the count from 2 to 1, so the reset must change nothing. The second release takes it
    // to 0, and the next reset replaces the loader and forgets the class. The count follows these
    // calls, not the global references, which still exist here.
    engine.ReleaseModuleInstance ("lm/Plain");
    engine.ResetClassLoader();
    EXPECT_EQ (engine.mClassLoader, loaderBefore);
    EXPECT_TRUE (engine.IsModuleClassLoaded ("lm/Plain"));

    engine.ReleaseModuleInstance ("lm/Plain");
    engine.ResetClassLoader();
    EXPECT_NE (engine.mClassLoader, nullptr);
    // A handle that is not null can still refer to nothing, as a cleared weak reference does;
    // comparing it with null through JNI rules that out.
    EXPECT_FALSE (env->IsSameObject (engine.mClassLoader, nullptr));
    EXPECT_FALSE (engine.IsModuleClassLoaded ("lm/Plain"));

    // The record's Java twin hears about the buses.
    engine.SetNumberOfBuses (&objects, 1, 5);
    auto twinClass = env->GetObjectClass (objects.javaTwin);
    EXPECT_EQ (env->CallIntMethod (objects.javaTwin, env->GetMethodID (twinClass, "GetHighestBusChannel", "(I)I"), 1),
               5);
    env->DeleteLocalRef (twinClass);

    env->DeleteGlobalRef (object);
    env->DeleteGlobalRef (another);
    // The twin is held by a global reference of its own, which deleting the module objects doesn't
    // release.
    env->DeleteGlobalRef (objects.javaTwin);
}

TEST_F (ClassLoaderTest, ClassWithoutTheModuleConstructorGetsWidth3AndNoObject)
{
    auto& engine = Engine();
    AddCompiledClasses (
        CompileJar (home.GetFolder().getChildFile ("nc"), { { "lm/NoCtor.java", noConstructorSource } }), {});

    ModuleDescription description;
    // The class is found, but without the expected constructor no object can be made. The
    // description still gets a width, 3.0, and the count stays 0.
    EXPECT_EQ (engine.LoadModule (nullptr, "lm/NoCtor", 1, &description, true, nullptr), nullptr);
    EXPECT_EQ (description.width, 3.0);
    EXPECT_EQ (description.initMethod, nullptr);
    EXPECT_EQ (description.instanceCount, 0);

    // A built-in class survives a reset.
    engine.ResetClassLoader();
    EXPECT_TRUE (engine.IsModuleClassLoaded ("lm/NoCtor"));

    // A class nobody brought is not found.
    EXPECT_EQ (engine.LoadModule (nullptr, "lm/Unknown", 1, nullptr, false, nullptr), nullptr);
    // The failed search for the class must not leave its Java exception pending for the next JNI
    // call.
    EXPECT_FALSE (env->ExceptionCheck());
}
