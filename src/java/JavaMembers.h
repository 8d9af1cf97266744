/*
 * Turns one table of Java members into compile-time lookup keys for JNI. The table macro takes
 * another macro as its argument and applies it to each row, so the rows are written once and
 * expanded twice: first into a named constant per row, then into an array that gathers those
 * constants in row order. A row added to the table therefore reaches both places without further
 * edits. Native code passes a constant to the engine's member lookups along with the class to
 * search, and the constant supplies the name and descriptor. The entries hold only pointers to
 * string literals, so they need no start-up code and own nothing.
 */
#pragma once

/**
    Every Java class member that native code looks up by name, with its JNI descriptor.

    Native code names members only through these entries, and a test checks each one against
    korvale.jar and the JDK, so a Java declaration and its lookup cannot drift apart. Members
    that are looked up on a module's own class are listed under korvale/core/KorvaleModule,
    which declares them for every module.

    MEMBER (id, javaClass, kind, name, descriptor)
*/

// clang-format off
#define KORVALE_JAVA_MEMBERS(MEMBER) \
    MEMBER (SystemGc, "java/lang/System", StaticMethod, "gc", "()V") \
    MEMBER (ThrowableGetCause, "java/lang/Throwable", Method, "getCause", "()Ljava/lang/Throwable;") \
    MEMBER (ThrowableGetStackTrace, "java/lang/Throwable", Method, "getStackTrace", "()[Ljava/lang/StackTraceElement;") \
    MEMBER (ThrowableToString, "java/lang/Throwable", Method, "toString", "()Ljava/lang/String;") \
    MEMBER (EnumOrdinal, "java/lang/Enum", Method, "ordinal", "()I") \
    MEMBER (StackTraceElementToString, "java/lang/StackTraceElement", Method, "toString", "()Ljava/lang/String;") \
    MEMBER (SystemInitializeApplication, "korvale/core/KorvaleSystem", StaticMethod, "InitializeApplication", "()V") \
    MEMBER (ValuesApiVersion, "korvale/core/Values", StaticField, "API_VERSION", "I") \
    MEMBER (ClassLoaderInit, "korvale/core/KorvaleClassLoader", Method, "<init>", "(J)V") \
    MEMBER (ClassLoaderEngine, "korvale/core/KorvaleClassLoader", Field, "korvaleEngine", "J") \
    MEMBER (ClassLoaderParentModule, "korvale/core/KorvaleClassLoader", Field, "korvaleClassLoaderParentModule", "Ljava/lang/String;") \
    MEMBER (ObjectsInit, "korvale/core/KorvaleObjects", Method, "<init>", "(J)V") \
    MEMBER (ObjectsSetHighestBusChannel, "korvale/core/KorvaleObjects", Method, "SetHighestBusChannel", "(II)V") \
    MEMBER (AudioCableInit, "korvale/core/KorvaleAudioCable", Method, "<init>", "(Lkorvale/core/KorvaleObjects;)V") \
    MEMBER (MidiCableInit, "korvale/core/KorvaleMidiCable", Method, "<init>", "(Lkorvale/core/KorvaleObjects;)V") \
    MEMBER (PolyCableInit, "korvale/core/KorvalePolyCable", Method, "<init>", "(Lkorvale/core/KorvaleObjects;)V") \
    MEMBER (CableGetHighValue, "korvale/core/KorvaleCable", Method, "GetHighValue", "()D") \
    MEMBER (JackConnect, "korvale/core/Jack", Method, "Connect", "(Lkorvale/core/KorvaleCable;)V") \
    MEMBER (JackDisconnect, "korvale/core/Jack", Method, "Disconnect", "()V") \
    MEMBER (MultiJackAssignBus, "korvale/core/MultiJack", Method, "AssignBus", "(I)V") \
    MEMBER (MultiJackAddJack, "korvale/core/MultiJack", Method, "AddJack", "()J") \
    MEMBER (MultiJackRemoveJack, "korvale/core/MultiJack", Method, "RemoveJack", "(J)Z") \
    MEMBER (ModuleInit, "korvale/core/KorvaleModule", Method, "<init>", "(JLkorvale/core/KorvaleObjects;)V") \
    MEMBER (ModuleInitialize, "korvale/core/KorvaleModule", Method, "Initialize", "()V") \
    MEMBER (ModuleAddToSystem, "korvale/core/KorvaleModule", Method, "AddToSystem", "()V") \
    MEMBER (ModuleDestroy, "korvale/core/KorvaleModule", Method, "Destroy", "()V") \
    MEMBER (ModuleProcessSample, "korvale/core/KorvaleModule", Method, "ProcessSample", "()V") \
    MEMBER (ModuleGetTooltipText, "korvale/core/KorvaleModule", Method, "GetTooltipText", "(Lkorvale/core/KorvaleComponent;)Ljava/lang/String;") \
    MEMBER (ModuleGetStateInformation, "korvale/core/KorvaleModule", Method, "GetStateInformation", "()[B") \
    MEMBER (ModuleSetStateInformation, "korvale/core/KorvaleModule", Method, "SetStateInformation", "([B)V") \
    MEMBER (ModuleGetStateInformationForVariations, "korvale/core/KorvaleModule", Method, "GetStateInformationForVariations", "()[B") \
    MEMBER (ModuleSetStateInformationForVariations, "korvale/core/KorvaleModule", Method, "SetStateInformationForVariations", "([B)V") \
    MEMBER (ModuleOnUndoRedo, "korvale/core/KorvaleModule", Method, "OnUndoRedo", "(Ljava/lang/String;DLjava/lang/Object;)V") \
    MEMBER (ModuleEditComponentValue, "korvale/core/KorvaleModule", Method, "EditComponentValue", "(Lkorvale/core/KorvaleComponent;DLjava/lang/String;)V") \
    MEMBER (ModuleSetPresetLoadingStatus, "korvale/core/KorvaleModule", Method, "SetPresetLoadingStatus", "(Z)V") \
    MEMBER (ModuleSetVariationLoadingStatus, "korvale/core/KorvaleModule", Method, "SetVariationLoadingStatus", "(Z)V") \
    MEMBER (ModuleOnRandomized, "korvale/core/KorvaleModule", Method, "OnRandomized", "()V") \
    MEMBER (ModuleOnReset, "korvale/core/KorvaleModule", Method, "OnReset", "()V") \
    MEMBER (ModuleOnVariationListChanged, "korvale/core/KorvaleModule", Method, "OnVariationListChanged", "()V") \
    MEMBER (ModuleNotifyKeyPress, "korvale/core/KorvaleModule", Method, "_NotifyKeyPress", "(IIII)Z") \
    MEMBER (ModuleOnFileDropped, "korvale/core/KorvaleModule", Method, "OnFileDropped", "(Ljava/lang/String;)V") \
    MEMBER (ModuleWidth, "korvale/core/KorvaleModule", Field, "width", "D") \
    MEMBER (ModuleCanBeBypassed, "korvale/core/KorvaleModule", Field, "canBeBypassed", "Z") \
    MEMBER (ModuleIsBypassed, "korvale/core/KorvaleModule", Field, "isBypassed", "Z") \
    MEMBER (ModuleKorvaleObjects, "korvale/core/KorvaleModule", Field, "korvaleObjects", "J") \
    MEMBER (ModuleModuleID, "korvale/core/KorvaleModule", Field, "moduleID", "J") \
    MEMBER (ComponentNativePointer, "korvale/core/KorvaleComponent", Field, "nativePointer", "J") \
    MEMBER (ComponentComponentID, "korvale/core/KorvaleComponent", Field, "componentID", "J") \
    MEMBER (ComponentComponentName, "korvale/core/KorvaleComponent", Field, "componentName", "Ljava/lang/String;") \
    MEMBER (ComponentDisplayName, "korvale/core/KorvaleComponent", Field, "displayName", "Ljava/lang/String;") \
    MEMBER (ComponentModuleID, "korvale/core/KorvaleComponent", Field, "moduleID", "J") \
    MEMBER (ComponentKorvaleObjects, "korvale/core/KorvaleComponent", Field, "korvaleObjects", "J") \
    MEMBER (ComponentOnMouseMove, "korvale/core/KorvaleComponent", Method, "OnMouseMove", "(III)V") \
    MEMBER (ComponentOnMouseLeave, "korvale/core/KorvaleComponent", Method, "OnMouseLeave", "(I)V") \
    MEMBER (ComponentOnLeftButtonDown, "korvale/core/KorvaleComponent", Method, "OnLeftButtonDown", "(III)V") \
    MEMBER (ComponentOnLeftButtonUp, "korvale/core/KorvaleComponent", Method, "OnLeftButtonUp", "(III)V") \
    MEMBER (ComponentOnRightButtonDown, "korvale/core/KorvaleComponent", Method, "OnRightButtonDown", "(III)V") \
    MEMBER (ComponentOnRightButtonUp, "korvale/core/KorvaleComponent", Method, "OnRightButtonUp", "(III)V") \
    MEMBER (ComponentOnLeftButtonDoubleClick, "korvale/core/KorvaleComponent", Method, "OnLeftButtonDoubleClick", "(III)V") \
    MEMBER (KnobSetValue, "korvale/core/KorvaleKnob", Method, "SetValue", "(DZ)V") \
    MEMBER (SliderSetValue, "korvale/core/KorvaleSlider", Method, "SetValue", "(DZ)V") \
    MEMBER (SwitchSetValue, "korvale/core/KorvaleSwitch", Method, "SetValue", "(DZ)V") \
    MEMBER (ButtonSetValue, "korvale/core/KorvaleButton", Method, "SetValue", "(DZ)V") \
    MEMBER (ButtonOnDragStart, "korvale/core/KorvaleButton", Method, "OnDragStart", "()V") \
    MEMBER (ButtonOnDragOn, "korvale/core/KorvaleButton", Method, "OnDragOn", "(Lkorvale/core/KorvaleButton;)V") \
    MEMBER (ButtonOnDragOff, "korvale/core/KorvaleButton", Method, "OnDragOff", "(Lkorvale/core/KorvaleButton;)V") \
    MEMBER (ButtonOnDragEnd, "korvale/core/KorvaleButton", Method, "OnDragEnd", "()V") \
    MEMBER (ScrollbarOnChange, "korvale/core/KorvaleScrollbar", Method, "OnChange", "(I)V") \
    MEMBER (CurveOnValueEdited, "korvale/core/KorvaleCurve", Method, "OnValueEdited", "(FFFF)V") \
    MEMBER (KeyboardOnNoteOn, "korvale/core/KorvaleKeyboard", Method, "OnNoteOn", "(I)V") \
    MEMBER (KeyboardOnNoteOff, "korvale/core/KorvaleKeyboard", Method, "OnNoteOff", "(I)V") \
    MEMBER (LabelSetText, "korvale/core/KorvaleLabel", Method, "SetText", "(Ljava/lang/String;Z)V") \
    MEMBER (CanvasGetPixelDataRect, "korvale/core/KorvaleCanvas", Method, "GetPixelDataRect", "([IIIII)V") \
    MEMBER (LineSetRectangle, "korvale/core/KorvaleLine", Method, "_SetRectangle", "(IIII)V")
// clang-format on

/** A Java class member that native code looks up. */
struct JavaMember
{
    // Tells apart the four sorts of member, because JNI has a separate lookup function for each
    // and an instance lookup does not find a static member. The table's third column is pasted
    // directly after `JavaMember::Kind::`, so its words must match these enumerators exactly;
    // renaming one here means changing each row that uses it, or the header stops compiling.
    enum class Kind
    {
        // Covers constructors too, which JNI looks up as instance methods named "<init>" with a V
        // return. Ordinary methods are also found through a subclass, but constructors are not
        // inherited, so the `ModuleInit` lookup succeeds only if the module's own class declares a
        // constructor with that exact descriptor.
        Method,
        // Called on a class rather than an object. The rows of this kind are `SystemGc` and
        // `SystemInitializeApplication`, both taking no arguments and returning nothing, which is
        // the shape `JavaEngine::CallStaticVoidMethod` can call, since it accepts no arguments to
        // pass on.
        StaticMethod,
        // Read and written per object. Its descriptor is a bare type with no parentheses, and that
        // type also decides which JNI accessor fits: `ModuleWidth` is "D" and needs the double
        // accessors, while `ModuleIsBypassed` is "Z" and needs the boolean ones.
        Field,
        // Belongs to the class itself, so it can be read before any object exists.
        // `ValuesApiVersion`, an "I" field, is the one row of this kind.
        StaticField
    };

    /** Internal form, "/" between the package parts. */
    const char* javaClass;
    // Set from the row at compile time; a word that is not an enumerator of `Kind` is a compile
    // error, whereas a misspelt name or descriptor shows up only when the lookup runs.
    Kind kind;
    // Matched exactly, including case and a leading underscore as in "_NotifyKeyPress". It is not
    // unique across the table: "SetValue" stands in the knob, slider, switch and button rows, so
    // the id, not this text, identifies an entry.
    const char* name;
    // JNI type text, which must match the Java declaration exactly, return type included. For
    // example, "(JLkorvale/core/KorvaleObjects;)V" takes a long and then a KorvaleObjects
    // reference and returns nothing, and "([B)V" takes a byte array. Class names inside it use "/"
    // and run from "L" to ";". The call helpers take variable arguments, which the C++ compiler
    // does not check against this text, so changing a descriptor means changing the arguments at
    // each call of that method as well.
    const char* descriptor;
};

namespace JavaMembers
{
// clang-format off
#define KORVALE_JAVA_MEMBER_CONSTANT(id, javaClass, kind, name, descriptor) \
    inline constexpr JavaMember id { javaClass, JavaMember::Kind::kind, name, descriptor };
// Expands a row to its id and a comma, so the array initialiser becomes `SystemGc,
// ThrowableGetCause, ...` and `all[0]` is a copy of `SystemGc`. The comma left after the last row
// is legal in an initialiser list, and the array's size follows from the number of rows. The ids
// name the constants made by the macro above, so that expansion has to come first. Two rows with
// the same id would define one constant twice and fail to compile.
#define KORVALE_JAVA_MEMBER_ENTRY(id, javaClass, kind, name, descriptor) id,
// clang-format on

KORVALE_JAVA_MEMBERS (KORVALE_JAVA_MEMBER_CONSTANT)

/** Every entry, for the checks against the jar. */
inline constexpr JavaMember all[] = { KORVALE_JAVA_MEMBERS (KORVALE_JAVA_MEMBER_ENTRY) };

#undef KORVALE_JAVA_MEMBER_CONSTANT
#undef KORVALE_JAVA_MEMBER_ENTRY
} // namespace JavaMembers
