/*
 * Tests the native methods a Java module can call, by loading a small module written in Java and
 * calling its methods through JNI. The fixture builds a cabinet, loads the module into it and
 * keeps the Java object; a test then calls that object and looks at the native module, the
 * cabinet, the log or the recorded dialog requests. Calls in the other direction are seen through
 * the log, where the module's callbacks write their arguments. Natives find their module by the id
 * stored in the Java object, so changing that field cuts the connection. Property store, web
 * client and popup flag are shared by the whole process and are reset after a test.
 */
#include "JavaTestTools.h"
#include "core/KorvaleObjects.h"
#include "components/KorvResource.h"
#include "components/ResourceManager.h"
#include "host_ui/GlobalProperties.h"
#include "java/JavaModule.h"
#include "java/KorvaleCommon.h"
#include "patch/CabinetMgr.h"
#include "store/KorvaleWeb.h"
#include "support/MessagePump.h"
#include "support/ScriptedResponder.h"

namespace
{
// Java source of the module under test. Its callbacks write their arguments to the log in a fixed
// form, which the tests search for word by word, so a change of wording here must be followed
// there. The other methods wrap inherited ones whose enum, buffer or array types are awkward to
// handle through JNI; ResourceText passes a missing resource on as null.
const char* const nativesSource = R"JAVA(package test.natives;

import korvale.core.KorvaleComponent;
import korvale.core.KorvaleModule;
import korvale.core.KorvaleObjects;

public class Natives extends KorvaleModule
{
    public Natives(long moduleID, KorvaleObjects objects) { super(moduleID, objects); }

    @Override public void OnUndoRedo(String key, double value, Object state)
    {
        Log("OnUndoRedo " + key + " " + value + " " + state);
    }

    @Override public void OnFileDropped(String path) { Log("Dropped " + path); }

    @Override public void EditComponentValue(KorvaleComponent component, double value, String text)
    {
        Log("Edit " + (component == null) + " " + value + " " + text);
    }

    public void Box(int type, String title, String message)
    {
        ShowMessageBox(MessageBoxType.values()[type], title, message);
    }

    public String ResourceText(String name)
    {
        java.nio.ByteBuffer buffer = GetBinaryResource(name);
        if (buffer == null)
            return null;
        byte[] bytes = new byte[buffer.remaining()];
        buffer.get(bytes);
        return new String(bytes, java.nio.charset.StandardCharsets.UTF_8);
    }

    public String VariationNames() { return String.join(",", GetVariationNames()); }
}
)JAVA";

// Owns a loaded module and the cabinet around it, and wraps JNI calls so that a Java exception
// fails the test and is cleared before the next call.
class ModuleNativesTest : public JavaTest
{
protected:
    // Order matters: the shared objects need their common interface before the cabinet is built
    // from them, and the cabinet pointer before the module loads. The Java environment and object
    // are fetched last, as the object exists only after Load.
    void SetUp() override
    {
        // Popups are shown while this is false; the popup test sets it to true to have them
        // refused. Being static, it would carry over from one test to the next.
        JavaModule::bAllowPopups = false;
        objects.commonInterface = &common;
        cabinet = std::make_unique<CabinetMgr> (&objects, false);
        objects.cabinetMgr = cabinet.get();
        auto package = WriteModulePackage (home.GetFolder(), "test/natives/Natives", nativesSource, 200);
        module = std::make_unique<JavaModule> (&objects);
        ASSERT_TRUE (module->Load (package.getFullPathName()));
        env = Engine().GetJNIEnv();
        // Borrowed from the module, so it must not be used after module.reset(); tests that drop
        // the module early make no Java calls afterwards.
        object = module->javaObject;
        moduleClass = env->GetObjectClass (object);
    }

    // Takes things down from user to used: undo steps first, then the module, then the cabinet
    // that `objects` still points to while the module is being destroyed.
    void TearDown() override
    {
        cabinet->undoManager.clearUndoHistory();
        module.reset();
        cabinet.reset();
        JavaModule::bAllowPopups = false;

        // Loops until the instance pointer is null, so that however many times the store was
        // added, the next test begins without one. The property test relies on that start.
        while (GlobalProperties::mGlobInstance != nullptr)
            GlobalProperties::DestroyInstance();

        KorvaleWeb::DeleteInstance();
        JavaTest::TearDown();
    }

    // JNI looks through the superclasses as well, so methods declared in KorvaleModule are found
    // through the test class. A wrong name or signature is reported with its text.
    jmethodID Method (const char* name, const char* signature)
    {
        auto id = env->GetMethodID (moduleClass, name, signature);
        EXPECT_NE (id, nullptr) << name << signature;
        return id;
    }

    // Passes a null pointer on as a Java null, which lets tests hand null strings to the natives;
    // NewStringUTF is not called for it.
    jstring Str (const char* text) { return text != nullptr ? env->NewStringUTF (text) : nullptr; }

    // Clears a pending exception before reading the string, since most JNI functions must not be
    // called while one is pending.
    juce::String Text (jobject s)
    {
        EXPECT_FALSE (env->ExceptionCheck());
        env->ExceptionClear();
        return JavaEngine::GetJavaString (env, (jstring) s);
    }

    // Takes the arguments as a jvalue array, in signature order. The exception is cleared after
    // being reported, so one failing call does not disturb the ones after it.
    void CallVoid (const char* name, const char* signature, std::vector<jvalue> args)
    {
        env->CallVoidMethodA (object, Method (name, signature), args.data());
        EXPECT_FALSE (env->ExceptionCheck()) << name;
        env->ExceptionClear();
    }

    // The result is a local reference, or null if Java returned null; callers compare it with
    // nullptr or pass it to Text.
    jobject CallObject (const char* name, const char* signature, std::vector<jvalue> args)
    {
        auto result = env->CallObjectMethodA (object, Method (name, signature), args.data());
        EXPECT_FALSE (env->ExceptionCheck()) << name;
        env->ExceptionClear();
        return result;
    }

    bool CallBool (const char* name, const char* signature, std::vector<jvalue> args)
    {
        auto result = env->CallBooleanMethodA (object, Method (name, signature), args.data());
        EXPECT_FALSE (env->ExceptionCheck()) << name;
        env->ExceptionClear();
        return result != JNI_FALSE;
    }

    static jvalue L (jobject o)
    {
        jvalue v{};
        v.l = o;
        return v;
    }
    static jvalue I (int i)
    {
        jvalue v{};
        v.i = i;
        return v;
    }
    static jvalue D (double d)
    {
        jvalue v{};
        v.d = d;
        return v;
    }

    /** Enters a resource of the module under a name and a type; returns its id. */
    juce::Uuid AddResource (const juce::String& name, const juce::String& type, int kind,
                            const juce::MemoryBlock& bytes)
    {
        // The bytes go to the shared resource manager under a fresh random id, while the module
        // only learns which id a name and type stand for. Two resources may therefore share a name
        // if their types differ.
        juce::Uuid id;
        ResourceManager::GetInstance()->AddResource (id, kind, &bytes);
        module->SetRezName (id.toString(), name, type);
        return id;
    }

    // Gives 0 for an id the manager does not know. The lookup must not add a use of its own, or a
    // resource held by the manager alone would not count as 1.
    static int UseCount (const juce::Uuid& id)
    {
        auto* resource = ResourceManager::GetInstance()->FindResource (id, false);
        return resource != nullptr ? resource->getReferenceCount() : 0;
    }

    // `objects` keeps plain pointers to `common` and the cabinet. Members are destroyed in reverse
    // order, so these two outlive the cabinet and the module even without TearDown.
    KorvaleCommon common;
    KorvaleObjects objects;
    std::unique_ptr<CabinetMgr> cabinet;
    std::unique_ptr<JavaModule> module;
    JNIEnv* env = nullptr;
    jobject object = nullptr;
    jclass moduleClass = nullptr;
};

// Leaves out the terminating zero, so the text Java decodes from the bytes equals the literal.
const juce::MemoryBlock TextBytes (const char* text)
{
    return juce::MemoryBlock (text, strlen (text));
}
} // namespace

TEST_F (ModuleNativesTest, CursorsFollowTheKindTableAndCustomCursorsAreCached)
{
    auto cursorOf = [] (juce::MouseCursor::StandardCursorType t) { return juce::MouseCursor (t); };

    // Starts from a cursor other than the default, so that an ignored kind below can be told from
    // one that resets the cursor.
    CallVoid ("_SetMouseCursor", "(I)V", { I (11) });
    EXPECT_TRUE (module->cursor == cursorOf (juce::MouseCursor::LeftEdgeResizeCursor));

    // Both values lie just outside the kind table, one at each end, and must leave the current
    // cursor in place.
    for (int ignored : { -1, 19 })
    {
        CallVoid ("_SetMouseCursor", "(I)V", { I (ignored) });
        EXPECT_TRUE (module->cursor == cursorOf (juce::MouseCursor::LeftEdgeResizeCursor));
    }

    CallVoid ("_SetMouseCursor", "(I)V", { I (1) });
    EXPECT_TRUE (module->cursor == juce::MouseCursor());

    // An unknown image gives false and caches nothing; a known one is made once per name.
    auto custom = [&] (const char* name, int x)
    {
        auto result =
            env->CallBooleanMethod (object, Method ("_SetCustomCursor", "(Ljava/lang/String;II)Z"), Str (name), x, x);
        EXPECT_FALSE (env->ExceptionCheck());
        return result != JNI_FALSE;
    };

    EXPECT_FALSE (custom ("nothing", 1));
    EXPECT_EQ (module->customCursors.size(), 0);

    juce::Image image (juce::Image::ARGB, 8, 8, true);
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (image, png);
    auto hand = AddResource ("hand", "image", KRezImage, png.getMemoryBlock());

    EXPECT_TRUE (custom ("hand", 2));
    auto first = module->customCursors["hand"];
    // The cache goes by name alone: the second request, with hot spot 5, gets the cursor made with
    // hot spot 2.
    EXPECT_TRUE (custom ("hand", 5));
    EXPECT_EQ (module->customCursors.size(), 1);
    EXPECT_TRUE (module->customCursors["hand"] == first);
    EXPECT_TRUE (module->cursor == first);

    // The cached cursor holds one use of its image; bytes that are no image keep none.
    auto broken = AddResource ("broken", "image", KRezImage, juce::MemoryBlock ("not a picture", 13));
    // Asked for twice because a failed decode that kept its use would raise the count with each
    // try; it must stay at the manager's 1.
    EXPECT_FALSE (custom ("broken", 1));
    EXPECT_FALSE (custom ("broken", 1));
    EXPECT_EQ (UseCount (broken), 1);
    // One use for the manager and one for the cached cursor. The second request for "hand" added
    // none.
    EXPECT_EQ (UseCount (hand), 2);

    // The module gives the cursor's use back when it goes.
    module.reset();
    EXPECT_EQ (UseCount (hand), 1);
}

TEST_F (ModuleNativesTest, PlainServicesAnswerForTheCallingModuleOnly)
{
    // Logging: a null text writes nothing.
    CallVoid ("Log", "(Ljava/lang/String;)V", { L (Str ("plain line")) });
    CallVoid ("LogError", "(Ljava/lang/String;)V", { L (Str ("error line")) });
    // Counted before the null call, so that an empty line written for it would show up as a
    // difference.
    auto lines = log.GetLines().size();
    CallVoid ("Log", "(Ljava/lang/String;)V", { L (nullptr) });
    EXPECT_TRUE (log.Contains ("plain line"));
    EXPECT_TRUE (log.Contains ("error line"));
    EXPECT_EQ (log.GetLines().size(), lines);

    cabinet->displayScale = 2.0;
    EXPECT_EQ (env->CallDoubleMethod (object, Method ("GetScreenScale", "()D")), 2.0);

    // Both sides read the keys held at that moment, so the check compares two live readings and
    // not a fixed value.
    EXPECT_EQ (env->CallIntMethod (object, Method ("_GetCurrentKeyStates", "()I")),
               juce::ModifierKeys::getCurrentModifiersRealtime().getRawFlags());

    // A resource that exists as audio and as image: the audio one wins; binary before both.
    AddResource ("sample", "image", KRezImage, TextBytes ("image bytes"));
    // Added after the image, and the binary one after both, so the results have to be explained by
    // the order of types: binary, audio, image.
    AddResource ("sample", "audio", KRezAudio, TextBytes ("audio bytes"));
    auto resourceText = [&] (const char* name)
    { return CallObject ("ResourceText", "(Ljava/lang/String;)Ljava/lang/String;", { L (Str (name)) }); };
    EXPECT_EQ (Text (resourceText ("sample")), "audio bytes");
    AddResource ("sample", "binary", KRezData, TextBytes ("binary bytes"));
    EXPECT_EQ (Text (resourceText ("sample")), "binary bytes");
    EXPECT_EQ (resourceText ("missing"), nullptr);
    EXPECT_EQ (resourceText (nullptr), nullptr);

    // File-drop types and the callback id.
    CallVoid ("RegisterFileTypesForFileDrop", "(Ljava/lang/String;)V", { L (Str ("wav;aif")) });
    EXPECT_EQ (module->droppableFileTypes, "wav;aif");
    EXPECT_NE (module->fileDroppedMethod, nullptr);

    // A module object whose id names no live module is refused.
    env->SetLongField (object, env->GetFieldID (moduleClass, "moduleID", "J"), (jlong) module->serialID + 1000);
    // Neither 2.0 nor 3.0 can be mistaken for 1.0, the scale reported when no module is found.
    cabinet->displayScale = 3.0;
    EXPECT_EQ (env->CallDoubleMethod (object, Method ("GetScreenScale", "()D")), 1.0);
    CallVoid ("_SetMouseCursor", "(I)V", { I (4) });
    EXPECT_FALSE (module->cursor == juce::MouseCursor (juce::MouseCursor::CrosshairCursor));
    EXPECT_EQ (resourceText ("sample"), nullptr);
    // Puts the real id back, so that the Java object names its own module again when the fixture
    // is taken down.
    env->SetLongField (object, env->GetFieldID (moduleClass, "moduleID", "J"), (jlong) module->serialID);
}

TEST_F (ModuleNativesTest, GlobalAndManufacturerPropertiesLiveInTheStore)
{
    auto get = [&] (const char* name, const char* key)
    { return CallObject (name, "(Ljava/lang/String;)Ljava/lang/String;", { L (Str (key)) }); };
    auto set = [&] (const char* name, const char* key, const char* value) {
        CallVoid (name, "(Ljava/lang/String;Ljava/lang/String;)V", { L (Str (key)), L (Str (value)) });
    };

    // Removes a web client left over from elsewhere, since the first half of the test depends on
    // there being none.
    KorvaleWeb::DeleteInstance();

    // Without a store: global properties read empty, manufacturer ones null, and nothing is kept.
    set ("SetGlobalProperty", "colour", "red");
    auto unset = get ("GetGlobalProperty", "colour");
    // Text would not show clearly whether the string was empty or null, so null is ruled out
    // first.
    ASSERT_NE (unset, nullptr);
    EXPECT_EQ (Text (unset), "");
    EXPECT_EQ (get ("GetManufacturerProperty", "serial"), nullptr);

    GlobalProperties::AddInstance();
    set ("SetGlobalProperty", "colour", "red");
    EXPECT_EQ (Text (get ("GetGlobalProperty", "colour")), "red");
    EXPECT_EQ (GlobalProperties::GetModuleGlobalProperty ("test/natives/Natives", "colour"), "red");
    EXPECT_EQ (Text (get ("GetGlobalProperty", "unknown")), "");

    // Manufacturer properties need the web client; a module outside the catalog shares the debug maker's.
    EXPECT_EQ (get ("GetManufacturerProperty", "serial"), nullptr);
    KorvaleWeb::GetInstance();
    set ("SetManufacturerProperty", "serial", "1234");
    EXPECT_EQ (Text (get ("GetManufacturerProperty", "serial")), "1234");
    // The stored key is the maker's name, a hyphen and the property name, which keeps equal
    // property names of different makers apart.
    EXPECT_EQ (GlobalProperties::mGlobInstance->manufacturerProperties["<<debugcurrentmodule>>-serial"], "1234");
    // With store and client both present, an unknown name reads as an empty string and no longer
    // as null.
    EXPECT_EQ (Text (get ("GetManufacturerProperty", "other")), "");
}

TEST_F (ModuleNativesTest, UndoStepsGiveJavaTheValuesBackOnUndoAndRedo)
{
    // Five steps are offered and three kept. A number step may lack a key but not a name; an
    // object step without a key is refused.
    auto& undo = cabinet->undoManager;
    auto numberStep = [&] (const char* key, const char* name, double before, double after)
    {
        CallVoid ("CreateUndoNode", "(Ljava/lang/String;Ljava/lang/String;DD)V",
                  { L (Str (key)), L (Str (name)), D (before), D (after) });
    };
    auto objectStep = [&] (const char* key, const char* name, const char* before, const char* after)
    {
        CallVoid ("CreateUndoNode", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/Object;Ljava/lang/Object;)V",
                  { L (Str (key)), L (Str (name)), L (Str (before)), L (Str (after)) });
    };

    numberStep ("gain", "Change Gain", 1.0, 2.0);
    // Recording a step must not call back into Java: the module has already made the change
    // itself.
    EXPECT_FALSE (log.GetLines().joinIntoString ("\n").contains ("OnUndoRedo"));
    numberStep (nullptr, "Change Gain", 3.0, 4.0);
    objectStep (nullptr, "No Key", "a", "b"); // refused
    numberStep ("gain", nullptr, 5.0, 6.0);   // refused
    objectStep ("text", "Edit Text", "old", "new");

    // One action although three steps were kept, so each kept step opened a transaction of its
    // own.
    EXPECT_EQ (undo.getNumActionsInCurrentTransaction(), 1);
    EXPECT_EQ (undo.getUndoDescription(), "Edit Text");

    log.Clear();
    EXPECT_TRUE (undo.undo());
    // An object step reports 0.0 as its number and the object as its state; a number step reports
    // its number and a null state. Undo hands over the "before" value and redo the "after" one.
    EXPECT_TRUE (log.Contains ("OnUndoRedo text 0.0 old"));
    EXPECT_TRUE (undo.undo());
    EXPECT_TRUE (log.Contains ("OnUndoRedo null 3.0 null"));
    // Still the same description after a "Change Gain" was undone: two steps of the same name are
    // not merged.
    EXPECT_EQ (undo.getUndoDescription(), "Change Gain");
    EXPECT_TRUE (undo.undo());
    EXPECT_TRUE (log.Contains ("OnUndoRedo gain 1.0 null"));
    // Three undos empty the history, which also proves that the two refused steps left nothing
    // behind.
    EXPECT_FALSE (undo.canUndo());

    // Redo runs from the oldest step: gain to 2.0, the step without a key to 4.0, then the text to
    // "new".
    EXPECT_TRUE (undo.redo());
    EXPECT_TRUE (log.Contains ("OnUndoRedo gain 2.0 null"));
    EXPECT_TRUE (undo.redo());
    EXPECT_TRUE (undo.redo());
    EXPECT_TRUE (log.Contains ("OnUndoRedo text 0.0 new"));

    // A typed value reaches the module's callback.
    module->EditComponentValue (nullptr, 2.5, "2.5 dB");
    EXPECT_TRUE (log.Contains ("Edit true 2.5 2.5 dB"));

    // A step whose module is gone does nothing and still counts as undone.
    log.Clear();
    // The undo history belongs to the cabinet and so outlives the module. The log was cleared
    // first because earlier callbacks would match the search below.
    module.reset();
    EXPECT_TRUE (undo.undo());
    EXPECT_FALSE (log.GetLines().joinIntoString ("\n").contains ("OnUndoRedo"));
}

TEST_F (ModuleNativesTest, PopupsGoThroughTheDialogLayerAndAreRefusedInTheDesigner)
{
    // Answers dialogs in place of a user and records the requests. Answers are queued with
    // PushFiles or PushMenuItem before the call; with none queued, the dialog counts as cancelled.
    ScriptedResponder responder (true);

    auto box = [&] (int type) {
        CallVoid ("Box", "(ILjava/lang/String;Ljava/lang/String;)V", { I (type), L (Str ("Title")), L (Str ("Body")) });
    };

    box (2);
    ASSERT_EQ (responder.GetNumRequests(), 1);
    EXPECT_EQ (responder.GetLastRequest().kind, DialogLayer::Kind::messageBox);
    EXPECT_EQ (responder.GetLastRequest().title, "Title");
    EXPECT_EQ (responder.GetLastRequest().message, "Body");
    EXPECT_EQ (responder.GetLastRequest().icon, DialogLayer::Icon::warning);
    PumpFor (50);

    auto dialog = [&] (const char* name, const char* folder)
    {
        return CallObject (name, "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
                           { L (Str ("Pick")), L (Str (folder)), L (Str ("*.wav;*.aif")) });
    };

    // Open: only existing files; the folder is remembered for the class, even one that does not exist.
    GlobalProperties::AddInstance();
    auto existing = home.GetFolder().getChildFile ("in.wav");
    existing.replaceWithText ("x");
    auto folder = home.GetFolder().getFullPathName();
    responder.PushFiles ({ existing });
    EXPECT_EQ (Text (dialog ("ShowOpenFileDialog", folder.toRawUTF8())), existing.getFullPathName());
    EXPECT_EQ (responder.GetLastRequest().kind, DialogLayer::Kind::fileChooser);
    EXPECT_FALSE (responder.GetLastRequest().saving);
    EXPECT_EQ (responder.GetLastRequest().filePatterns, "*.wav;*.aif");
    EXPECT_EQ (responder.GetLastRequest().initialLocation, home.GetFolder());
    // The flag must be down again once the chooser has returned, or the dialogs that follow would
    // be refused.
    EXPECT_FALSE (cabinet->bFileDialogOpen);

    // The picked file does not exist, so opening gives null. The empty folder argument makes the
    // chooser start in the folder remembered from the call before.
    responder.PushFiles ({ home.GetFolder().getChildFile ("missing.wav") });
    EXPECT_EQ (dialog ("ShowOpenFileDialog", ""), nullptr);
    EXPECT_EQ (responder.GetLastRequest().initialLocation, home.GetFolder());

    auto gone = home.GetFolder().getChildFile ("gone").getFullPathName();
    // A folder that does not exist gives the chooser no starting place, yet it replaces the
    // remembered one.
    dialog ("ShowOpenFileDialog", gone.toRawUTF8());
    EXPECT_EQ (responder.GetLastRequest().initialLocation, juce::File());
    EXPECT_EQ (GlobalProperties::GetModuleGlobalProperty ("test/natives/Natives", "___internalFolder"), gone);

    // Save: a file that does not exist yet is fine; a cancel gives null.
    auto newFile = home.GetFolder().getChildFile ("out.wav");
    responder.PushFiles ({ newFile });
    EXPECT_EQ (Text (dialog ("ShowSaveFileDialog", folder.toRawUTF8())), newFile.getFullPathName());
    EXPECT_TRUE (responder.GetLastRequest().saving);
    EXPECT_EQ (dialog ("ShowSaveFileDialog", folder.toRawUTF8()), nullptr);

    // While a file dialog is open, and in the designer, nothing is shown.
    auto before = responder.GetNumRequests();
    cabinet->bFileDialogOpen = true;
    box (1);
    EXPECT_EQ (dialog ("ShowOpenFileDialog", ""), nullptr);
    cabinet->bFileDialogOpen = false;

    JavaModule::bAllowPopups = true;
    box (1);
    EXPECT_EQ (dialog ("ShowSaveFileDialog", ""), nullptr);
    // The array is filled with "Cut", so the menu has something to show and -1 can only mean that
    // it was refused.
    auto items = env->NewObjectArray (1, env->FindClass ("java/lang/String"), Str ("Cut"));
    EXPECT_EQ (env->CallIntMethod (
                   object, Method ("ShowDropDownMenu", "([Ljava/lang/String;ILkorvale/core/KorvaleComponent;)I"), items,
                   -1, nullptr),
               -1);
    EXPECT_EQ (responder.GetNumRequests(), before);
}

namespace
{
/** The menu as text: items "text#id", "+" ticked, "-" disabled, separators "|", sub-menus "name[...]". */
juce::String Describe (const juce::PopupMenu& menu)
{
    juce::StringArray parts;

    // The iterator stays on one level; deeper levels come from the recursive call for sub-menus.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto& item = it.getItem();
        auto flags = juce::String (item.isTicked ? "+" : "") + (item.isEnabled ? "" : "-");

        // Separators are tested first because they carry no text or id worth printing. Sub-menu
        // entries are written without their id, as only leaf items can be picked.
        if (item.isSeparator)
            parts.add ("|");
        else if (item.subMenu != nullptr)
            parts.add (item.text + flags + "[" + Describe (*item.subMenu) + "]");
        else
            parts.add (item.text + flags + "#" + juce::String (item.itemID));
    }

    return parts.joinIntoString (" ");
}
} // namespace

TEST_F (ModuleNativesTest, DropDownEntriesBuildTheMenuTree)
{
    ScriptedResponder responder (true);
    // Builds the Java array, shows the menu and returns the zero-based index of the picked entry,
    // or -1. Null texts stay null elements.
    auto show = [&] (std::vector<const char*> texts, int ticked)
    {
        auto items = env->NewObjectArray ((jsize) texts.size(), env->FindClass ("java/lang/String"), nullptr);

        for (size_t i = 0; i < texts.size(); ++i)
            env->SetObjectArrayElement (items, (jsize) i, Str (texts[i]));

        auto picked = env->CallIntMethod (
            object, Method ("ShowDropDownMenu", "([Ljava/lang/String;ILkorvale/core/KorvaleComponent;)I"), items,
            ticked, nullptr);
        EXPECT_FALSE (env->ExceptionCheck());
        return picked;
    };

    EXPECT_EQ (show ({}, -1), -1);
    // An empty list is answered with -1 without asking the dialog layer.
    EXPECT_EQ (responder.GetNumRequests(), 0);

    responder.PushMenuItem ("Paste");
    // Item ids are the array index plus one, because JUCE menus use 0 for "nothing chosen". Paste
    // is entry 3 and has id 4; the separator takes up index 1, so Copy has id 3.
    EXPECT_EQ (show ({ "Cut", "{sep}", "{{More}}Copy", "{{More}}Paste{ticked}" }, -1), 3);
    EXPECT_EQ (Describe (responder.GetLastRequest().menu), "Cut#1 | More+[Copy#3 Paste+#4]");

    EXPECT_EQ (show ({ "{{A}}{{B}}Item{disabled}" }, -1), -1); // dismissed
    EXPECT_EQ (Describe (responder.GetLastRequest().menu), "A[B[Item-#1]]");

    // A null element keeps the later ids; the ticked index and the mark both tick.
    show ({ "{ticked}Zero", nullptr, "Two" }, 2);
    // Zero is ticked by its mark and Two by the index 2. Two keeps id 3 although the null before
    // it added no item.
    EXPECT_EQ (Describe (responder.GetLastRequest().menu), "Zero+#1 Two+#3");

    // First-mention order; a ticked entry ticks the sub-menus it makes and the innermost one only.
    show ({ "{{A}}x", "{{A}}y", "{{B}}z", "{{A}}{{C}}w{ticked}", "{{A}}{sep}" }, -1);
    // The ticked entry makes C, which is ticked, while A was made earlier by the first entry and
    // is not the innermost group, so it stays unticked. A comes before B because it was mentioned
    // first.
    EXPECT_EQ (Describe (responder.GetLastRequest().menu), "A[x#1 y#2 C+[w+#4] |] B[z#3]");

    // Text before the first group is dropped; a group without its closing braces names an empty
    // sub-menu and drops one character.
    show ({ "pre{{Q}}text", "{{Rtext" }, -1);
    // In the second entry one of the two opening braces is lost, leaving "{Rtext" as an item under
    // an empty name.
    EXPECT_EQ (Describe (responder.GetLastRequest().menu), "Q[text#1] [{Rtext#2]");
}

TEST_F (ModuleNativesTest, ColourObjectsBecomeColourValues)
{
    auto colourClass = env->FindClass ("java/awt/Color");
    ASSERT_NE (colourClass, nullptr);
    auto make = env->GetMethodID (colourClass, "<init>", "(IIII)V");

    // The constructor takes red, green, blue, alpha, while the result has alpha in the top byte:
    // 0x12, 0x34, 0x56 with alpha 0x80 becomes 0x80123456.
    EXPECT_EQ (JH_GetColor (env, env->NewObject (colourClass, make, 0x12, 0x34, 0x56, 0xff)), 0xff123456u);
    EXPECT_EQ (JH_GetColor (env, env->NewObject (colourClass, make, 0x12, 0x34, 0x56, 0x80)), 0x80123456u);
    EXPECT_EQ (JH_GetColor (env, nullptr), 0u);

    // An object whose methods throw leaves no exception pending.
    auto thrower = env->FindClass ("java/lang/Object");
    // A plain Object has no colour methods to call. The result is 0, as for null, and the
    // exception must be cleared or the next JNI call would be made with it pending.
    EXPECT_EQ (JH_GetColor (env, env->AllocObject (thrower)), 0u);
    EXPECT_FALSE (env->ExceptionCheck());
}

TEST_F (ModuleNativesTest, VariationsAreSavedRecalledAndDeletedThroughTheRecord)
{
    auto names = [&] { return Text (CallObject ("VariationNames", "()Ljava/lang/String;", {})); };
    auto number = [&] { return env->CallIntMethod (object, Method ("GetNumberOfVariations", "()I")); };
    auto byName = [&] (const char* method, const char* name)
    { return CallBool (method, "(Ljava/lang/String;)Z", { L (Str (name)) }); };

    EXPECT_EQ (names(), "");
    EXPECT_EQ (number(), 0);
    // -1 means that no variation has been recalled yet.
    EXPECT_EQ (env->CallIntMethod (object, Method ("GetCurrentVariationIndex", "()I")), -1);

    EXPECT_TRUE (byName ("SaveVariation", "Soft"));
    EXPECT_TRUE (byName ("SaveVariation", "Loud"));
    EXPECT_EQ (names(), "Soft,Loud");
    EXPECT_EQ (number(), 2);
    EXPECT_EQ (cabinet->undoManager.getUndoDescription(), "Add Variation");

    EXPECT_FALSE (byName ("LoadVariation", "Missing"));
    // Neither the two saves nor the failed load made a variation current.
    EXPECT_EQ (env->CallIntMethod (object, Method ("GetCurrentVariationIndex", "()I")), -1);
    EXPECT_TRUE (byName ("LoadVariation", "Loud"));
    EXPECT_EQ (Text (CallObject ("GetCurrentVariationName", "()Ljava/lang/String;", {})), "Loud");
    // With two variations the valid indexes are 0 and 1, so 2 is the first one refused.
    EXPECT_FALSE (CallBool ("LoadVariation", "(I)Z", { I (2) }));
    EXPECT_TRUE (CallBool ("LoadVariation", "(I)Z", { I (0) }));
    EXPECT_EQ (env->CallIntMethod (object, Method ("GetCurrentVariationIndex", "()I")), 0);

    EXPECT_FALSE (CallBool ("DeleteVariation", "(I)Z", { I (5) }));
    EXPECT_TRUE (byName ("DeleteVariation", "Soft"));
    EXPECT_EQ (names(), "Loud");
    EXPECT_EQ (cabinet->undoManager.getUndoDescription(), "Remove Variation");
    EXPECT_TRUE (cabinet->undoManager.undo());
    // Undo puts Soft back in its old place at the front, not at the end, so Loud is at index 1
    // again for the deletion that follows.
    EXPECT_EQ (names(), "Soft,Loud");
    EXPECT_TRUE (CallBool ("DeleteVariation", "(I)Z", { I (1) }));
    EXPECT_EQ (names(), "Soft");
}
