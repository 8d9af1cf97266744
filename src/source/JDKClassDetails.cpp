/*
 * Turns a type as written in Java source into a record of the public methods and fields of the
 * runtime class it names. The written type and the imports first become an ordered list of binary
 * names; each is looked up in the cache, then among the names known to fail, and only then read
 * from the virtual machine by reflection. The first name that yields a class wins. One lock covers
 * both caches and the read itself, and local reference frames bound what a read leaves behind in
 * the calling thread.
 */
#include "JDKClassDetails.h"
#include "debugger/JavaVariable.h"
#include "java/JavaEngine.h"

namespace
{
/** Drops the local references made inside it, also on an early return. */
class ScopedLocalFrame
{
public:
    // A failed push opens no frame, so the result is remembered: popping without a push would
    // release a frame that belongs to the caller.
    ScopedLocalFrame (JNIEnv& e, int capacity) : env (e), pushed (e.PushLocalFrame (capacity) == JNI_OK) {}
    ~ScopedLocalFrame()
    {
        // Passing null means that no reference made inside the frame survives it; anything to be
        // kept must have been copied into C++ objects by then.
        if (pushed)
            env.PopLocalFrame (nullptr);
    }

    bool IsValid() const { return pushed; }

private:
    JNIEnv& env;
    bool pushed;
};

/** The exception a failed lookup leaves is expected: clear it without a log line. */
bool ClearedException (JNIEnv& env)
{
    // True means that a Java exception was pending, so the results of the calls just made must not
    // be used. Most JNI calls are not allowed while one is pending, hence the clearing before work
    // goes on.
    if (! env.ExceptionCheck())
        return false;

    env.ExceptionClear();
    return true;
}

/** The reflection entries, looked up once per read. */
struct TReflection
{
    // Returns true only when every class and method ID was found, so the code after it uses them
    // without further tests. The classes are checked first because the ID lookups need valid class
    // references.
    bool Load (JNIEnv& env)
    {
        classClass = env.FindClass ("java/lang/Class");
        loaderClass = env.FindClass ("java/lang/ClassLoader");
        methodClass = env.FindClass ("java/lang/reflect/Method");
        fieldClass = env.FindClass ("java/lang/reflect/Field");

        if (ClearedException (env) || ! classClass || ! loaderClass || ! methodClass || ! fieldClass)
            return false;

        forName = env.GetStaticMethodID (classClass, "forName",
                                         "(Ljava/lang/String;ZLjava/lang/ClassLoader;)Ljava/lang/Class;");
        // The platform class loader exists since Java 9; on an older machine this lookup fails,
        // Load returns false and no class is ever read.
        platformLoader = env.GetStaticMethodID (loaderClass, "getPlatformClassLoader", "()Ljava/lang/ClassLoader;");
        getMethods = env.GetMethodID (classClass, "getMethods", "()[Ljava/lang/reflect/Method;");
        getFields = env.GetMethodID (classClass, "getFields", "()[Ljava/lang/reflect/Field;");
        className = env.GetMethodID (classClass, "getName", "()Ljava/lang/String;");
        simpleName = env.GetMethodID (classClass, "getSimpleName", "()Ljava/lang/String;");
        methodName = env.GetMethodID (methodClass, "getName", "()Ljava/lang/String;");
        returnType = env.GetMethodID (methodClass, "getReturnType", "()Ljava/lang/Class;");
        parameterTypes = env.GetMethodID (methodClass, "getParameterTypes", "()[Ljava/lang/Class;");
        fieldName = env.GetMethodID (fieldClass, "getName", "()Ljava/lang/String;");
        fieldType = env.GetMethodID (fieldClass, "getType", "()Ljava/lang/Class;");

        return ! ClearedException (env) && forName && platformLoader && getMethods && getFields && className &&
               simpleName && methodName && returnType && parameterTypes && fieldName && fieldType;
    }

    // Calls a method without arguments that returns a Java string. A thrown exception and a null
    // result both give an empty string, which callers use to leave out members without a name.
    juce::String Text (JNIEnv& env, jobject object, jmethodID method) const
    {
        auto text = (jstring) env.CallObjectMethod (object, method);

        if (ClearedException (env) || text == nullptr)
            return {};

        return JavaEngine::GetJavaString (&env, text);
    }

    /** A class's JNI type signature ("I", "[Ljava/lang/String;", "Ljava/util/List;"). */
    juce::String Descriptor (JNIEnv& env, jobject type) const
    {
        // Class.getName gives the Java keyword for a primitive type, such as "int", which has to
        // be mapped to its one-letter code.
        static const std::map<juce::String, juce::String> primitives{
            { "boolean", "Z" }, { "byte", "B" },  { "char", "C" },   { "short", "S" }, { "int", "I" },
            { "long", "J" },    { "float", "F" }, { "double", "D" }, { "void", "V" }
        };

        const auto name = Text (env, type, className);

        if (auto found = primitives.find (name); found != primitives.end())
            return found->second;

        // The name of an array class is already a descriptor except for its dots:
        // "[Ljava.lang.String;" becomes "[Ljava/lang/String;", and "[I" stays as it is.
        if (name.startsWith ("["))
            return name.replaceCharacter ('.', '/');

        // The "$" of a nested class is kept: "java.util.Map$Entry" becomes
        // "Ljava/util/Map$Entry;".
        return "L" + name.replaceCharacter ('.', '/') + ";";
    }

    // These are local references, valid only until the frame that was open during Load is popped,
    // so the structure must not be kept beyond one read.
    jclass classClass = nullptr, loaderClass = nullptr, methodClass = nullptr, fieldClass = nullptr;
    jmethodID forName = nullptr, platformLoader = nullptr, getMethods = nullptr, getFields = nullptr,
              className = nullptr, simpleName = nullptr, methodName = nullptr, returnType = nullptr,
              parameterTypes = nullptr, fieldName = nullptr, fieldType = nullptr;
};
} // namespace

CJDKClassDetails& CJDKClassDetails::GetInstance()
{
    static CJDKClassDetails instance;
    return instance;
}

// Works on text alone and does not check that a class exists. "Map.Entry" with the import
// "java.util.*" gives java.lang.Map.Entry, java.lang.Map$Entry, java.util.Map.Entry,
// java.util.Map$Entry, Map.Entry and Map$Entry, in that order.
juce::StringArray CJDKClassDetails::GetCandidateNames (const juce::String& writtenType,
                                                       const juce::StringArray& imports)
{
    // Type arguments and annotations do not change the class; an array or a primitive type has no members to offer.
    const auto type = writtenType.upToFirstOccurrenceOf ("<", false, false).trim();

    // A space, "?" or "@" left in the text ends the search here. A primitive such as "int" passes,
    // becomes "java.lang.int" and is turned down later, when no such class is found.
    if (type.isEmpty() || type.contains ("[") ||
        ! type.containsOnly ("abcdefghijklmnopqrstuvwxyz"
                             "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_$."))
        return {};

    // An import names the outermost class, so only the first part is compared: "Map.Entry" splits
    // into "Map" and ".Entry", and the import "java.util.Map" then gives "java.util.Map.Entry".
    // Without a dot the rest is empty.
    const auto first = type.upToFirstOccurrenceOf (".", false, false);
    const auto rest = type.fromFirstOccurrenceOf (".", true, false);
    juce::StringArray dotted;

    for (auto& import : imports)
        if (! import.endsWith (".*") && import.fromLastOccurrenceOf (".", false, false) == first)
            dotted.add (import + rest);

    dotted.add ("java.lang." + type);

    // Only the "*" is cut off; the dot before it stays to join package and type.
    for (auto& import : imports)
        if (import.endsWith (".*"))
            dotted.add (import.dropLastCharacters (1) + type);

    // A dotted type may already be a full name, such as "java.util.List"; it is tried last.
    if (type.contains ("."))
        dotted.add (type);

    // A nested class is written with dots between the classes, but its binary name joins them with "$".
    juce::StringArray names;
    const auto nesting = type.retainCharacters (".").length();

    for (auto& name : dotted)
    {
        auto candidate = name;

        // Each round turns the last remaining dot into "$", at most as often as the written type
        // has dots, so the package part of an import is left alone. "java.util.List" gives itself,
        // "java.util$List" and "java$util$List".
        for (int level = 0; level <= nesting; ++level)
        {
            names.addIfNotAlreadyThere (candidate);
            const auto dot = candidate.lastIndexOfChar ('.');

            if (dot < 0)
                break;

            candidate = candidate.substring (0, dot) + "$" + candidate.substring (dot + 1);
        }
    }

    return names;
}

const TJDWPClassDetails* CJDKClassDetails::FindClassOfType (const juce::String& writtenType,
                                                            const juce::StringArray& imports)
{
    const auto candidates = GetCandidateNames (writtenType, imports);

    // Leaving before the lookups while no machine runs keeps these names out of the missing list,
    // so they can still be found once it has started.
    if (candidates.isEmpty() || JavaEngine::mEngine.load() == nullptr)
        return nullptr;

    // Held during the read as well, so two threads asking for the same name do not both read it.
    const juce::ScopedLock scope (lock);

    for (auto& name : candidates)
    {
        if (auto found = classes.find (name); found != classes.end())
            return found->second.get();

        if (missing.contains (name))
            continue;

        // The map owns the record and no entry is ever removed, so the plain pointer stays good
        // while other classes are added.
        if (auto read = ReadClass (name))
            return (classes[name] = std::move (read)).get();

        missing.add (name);
    }

    return nullptr;
}

// Returns null when the class cannot be loaded. Once it is loaded, a failure among its members
// only leaves those members out, so a record may be incomplete or even empty.
std::unique_ptr<TJDWPClassDetails> CJDKClassDetails::ReadClass (const juce::String& binaryName) const
{
    auto* engine = JavaEngine::mEngine.load();
    auto* env = engine != nullptr ? engine->GetJNIEnv() : nullptr;

    if (env == nullptr)
        return {};

    // Holds the references shared by the whole read, and lets go of them on each return below.
    ScopedLocalFrame frame (*env, 32);
    TReflection reflection;

    if (! frame.IsValid() || ! reflection.Load (*env))
        return {};

    auto loader = env->CallStaticObjectMethod (reflection.loaderClass, reflection.platformLoader);
    auto javaName = env->NewStringUTF (binaryName.toRawUTF8());

    if (ClearedException (*env) || loader == nullptr || javaName == nullptr)
        return {};

    // Not initialised: reading the members runs none of the class's code.
    auto type = env->CallStaticObjectMethod (reflection.classClass, reflection.forName, javaName, JNI_FALSE, loader);

    if (ClearedException (*env) || type == nullptr)
        return {};

    auto details = std::make_unique<TJDWPClassDetails>();
    details->jniName = reflection.Descriptor (*env, type);

    // Class.getMethods lists public methods including inherited ones, so the record needs no link
    // to a superclass. If the call throws, the fields are still read.
    if (auto methods = (jobjectArray) env->CallObjectMethod (type, reflection.getMethods);
        ! ClearedException (*env) && methods != nullptr)
    {
        for (jsize i = 0, count = env->GetArrayLength (methods); i < count; ++i)
        {
            // One frame per method keeps the number of live references small however many methods
            // a class has; continue closes it too.
            ScopedLocalFrame methodFrame (*env, 16);
            auto method = env->GetObjectArrayElement (methods, i);
            auto returned = env->CallObjectMethod (method, reflection.returnType);
            auto parameters = (jobjectArray) env->CallObjectMethod (method, reflection.parameterTypes);

            if (ClearedException (*env) || returned == nullptr || parameters == nullptr)
                continue;

            juce::StringArray shown;
            juce::String descriptors;

            for (jsize p = 0, parameterCount = env->GetArrayLength (parameters); p < parameterCount; ++p)
            {
                auto parameter = env->GetObjectArrayElement (parameters, p);
                shown.add (reflection.Text (*env, parameter, reflection.simpleName));
                descriptors << reflection.Descriptor (*env, parameter);
                // Released at once, because the number of parameters is not limited by the frame's
                // capacity.
                env->DeleteLocalRef (parameter);
            }

            // The same method is kept in two forms. For String.indexOf(String, int), jniSignature
            // is "(Ljava/lang/String;I)I" and the readable signature is "int indexOf(String,
            // int)".
            TMethodCombinedInfo info;
            info.methodInfo.methodName = reflection.Text (*env, method, reflection.methodName);
            info.methodInfo.jniSignature = "(" + descriptors + ")" + reflection.Descriptor (*env, returned);
            info.signature = reflection.Text (*env, returned, reflection.simpleName) + " " +
                             info.methodInfo.methodName + "(" + shown.joinIntoString (", ") + ")";

            if (info.methodInfo.methodName.isNotEmpty())
                details->methods.add (info);
        }
    }

    // Class.getFields likewise gives public fields only, with the inherited ones.
    if (auto fields = (jobjectArray) env->CallObjectMethod (type, reflection.getFields);
        ! ClearedException (*env) && fields != nullptr)
    {
        for (jsize i = 0, count = env->GetArrayLength (fields); i < count; ++i)
        {
            ScopedLocalFrame fieldFrame (*env, 8);
            auto field = env->GetObjectArrayElement (fields, i);
            auto fieldType = env->CallObjectMethod (field, reflection.fieldType);

            if (ClearedException (*env) || fieldType == nullptr)
                continue;

            // Only the name and type are recorded, no value is read: Integer.MAX_VALUE gives
            // "MAX_VALUE", "int" and "I".
            auto variable = std::make_unique<CJavaVariable>();
            variable->fieldName = reflection.Text (*env, field, reflection.fieldName);
            variable->translatedType = reflection.Text (*env, fieldType, reflection.simpleName);
            variable->jniName = reflection.Descriptor (*env, fieldType);

            if (variable->fieldName.isNotEmpty())
                details->variables.add (variable.release());
        }
    }

    return details;
}
