#pragma once

#include <jni.h>

/**
    The native operations behind the Java module API.

    The Common Interface library delivers each native call of a module or component object to
    the operation of the same name here, found through the object's "korvaleObjects" record.
    Every operation takes the calling thread's environment and the Java object the native was
    called on, then the native's own arguments. Operations may run on any Java thread.

    The library calls these through the virtual table only, so this header must stay free of
    framework types.
*/
class KorvaleCommon
{
public:
    KorvaleCommon() = default;
    virtual ~KorvaleCommon();

    // KorvaleModule: each finds the calling module by the object's "moduleID" among the modules of
    // its record's cabinet manager and gives its refused result (nothing, false, -1, null, 1.0) when
    // there is none. The drop-down, the message box and the file dialogs act on the message thread
    // only and never while JavaModule::bAllowPopups is set.

    /** Kinds 0 to 18 of the standard cursors; others are ignored. */
    virtual void JavaModule_SetMouseCursor (JNIEnv* env, jobject module, jint kind);

    /** A cursor from the module's image resource, made once per name and kept; false without the image. */
    virtual jboolean JavaModule_SetCustomCursor (JNIEnv* env, jobject module, jstring name, jint hotSpotX,
                                                 jint hotSpotY);

    /** KorvaleModule.Log: writes the text as one line of the engine's log; a null text writes nothing. */
    virtual void JavaModule_LogFromJava (JNIEnv* env, jobject module, jstring text);

    /** KorvaleModule.LogError: as JavaModule_LogFromJava. */
    virtual void JavaModule_LogErrorFromJava (JNIEnv* env, jobject module, jstring text);

    /** Blocks until the user picks an entry; its index, or -1. */
    virtual jint JavaModule_ShowDropDownMenu (JNIEnv* env, jobject module, jobjectArray items, jint tickedIndex,
                                              jobject target);

    /** An in-window message box; returns at once. */
    virtual void JavaModule_ShowMessageBox (JNIEnv* env, jobject module, jobject type, jstring title, jstring message);

    /** The skin change is queued when called off the message thread. */
    virtual void JavaModule_SetSkin (JNIEnv* env, jobject module, jstring name);

    /** One undo step holding the values before and after a change the Java code made itself. */
    virtual void JavaModule_CreateUndoNode (JNIEnv* env, jobject module, jstring key, jstring transactionName,
                                            jdouble before, jdouble after);
    virtual void JavaModule_CreateUndoNodeObj (JNIEnv* env, jobject module, jstring key, jstring transactionName,
                                               jobject before, jobject after);

    /** A direct buffer over the loaded resource's own bytes. */
    virtual jobject JavaModule_GetBinaryResource (JNIEnv* env, jobject module, jstring name);

    /** Blocks until the dialog closes; the chosen path or null. */
    virtual jstring JavaModule_ShowOpenFileDialog (JNIEnv* env, jobject module, jstring title, jstring folder,
                                                   jstring filters);
    virtual jstring JavaModule_ShowSaveFileDialog (JNIEnv* env, jobject module, jstring title, jstring folder,
                                                   jstring filters);

    virtual jstring JavaModule_GetGlobalProperty (JNIEnv* env, jobject module, jstring key);
    virtual void JavaModule_SetGlobalProperty (JNIEnv* env, jobject module, jstring key, jstring value);
    virtual jstring JavaModule_GetManufacturerProperty (JNIEnv* env, jobject module, jstring key);
    virtual void JavaModule_SetManufacturerProperty (JNIEnv* env, jobject module, jstring key, jstring value);

    /** The main display's scale factor the cabinet manager read when it was made. */
    virtual jdouble JavaModule_GetScreenScale (JNIEnv* env, jobject module);

    virtual void JavaModule_RegisterFileTypeForFileDrop (JNIEnv* env, jobject module, jstring types);

    // Variations: these read only the record and act on its cabinet manager's variations.
    virtual jint JavaModule_GetNumberOfVariations (JNIEnv* env, jobject module);
    virtual jint JavaModule_GetCurrentVariationIndex (JNIEnv* env, jobject module);
    virtual jstring JavaModule_GetCurrentVariationName (JNIEnv* env, jobject module);
    virtual jobjectArray JavaModule_GetVariationNames (JNIEnv* env, jobject module);
    virtual jboolean JavaModule_LoadVariationNumber (JNIEnv* env, jobject module, jint index);
    virtual jboolean JavaModule_LoadVariationName (JNIEnv* env, jobject module, jstring name);
    virtual jboolean JavaModule_SaveVariation (JNIEnv* env, jobject module, jstring name);
    virtual jboolean JavaModule_DeleteVariationNumber (JNIEnv* env, jobject module, jint index);
    virtual jboolean JavaModule_DeleteVariationName (JNIEnv* env, jobject module, jstring name);

    /** The real-time modifier and mouse-button flags. */
    virtual jint JavaModule_GetCurrentKeyStates();

    // KorvaleComponent: each finds the native component of the object and does nothing without one.
    // The posted ones apply on the message thread (at once when called there), unless the host is
    // shutting down or the component is gone by then.

    /** Posted: moves the component to (x, y). */
    virtual void KorvaleComponent_SetPosition (JNIEnv* env, jobject component, jint x, jint y);

    /** Posted: resizes the component. */
    virtual void KorvaleComponent_SetSize (JNIEnv* env, jobject component, jint width, jint height);

    /** Posted: shows or hides the component. */
    virtual void KorvaleComponent_SetVisible (JNIEnv* env, jobject component, jboolean visible);

    /** Loads the skin that the owning module's resource lookup names. */
    virtual void KorvaleComponent_SetSkin (JNIEnv* env, jobject component, jstring name);

    /** Shows a value on the control without telling Java again. */
    virtual void KorvaleComponent_UpdateGUIValue (JNIEnv* env, jobject component, jdouble value);

    /** Posted: puts the component at that index among its siblings (-1 for the front). */
    virtual void KorvaleComponent_SetZOrder (JNIEnv* env, jobject component, jint index);

    /** Posted: sets whether the control may drive a host automation parameter. */
    virtual void KorvaleComponent_SetCanBeAutomated (JNIEnv* env, jobject component, jboolean canBeAutomated);

    /** Posted: 0 is opaque, 1 invisible. */
    virtual void KorvaleComponent_SetTransparency (JNIEnv* env, jobject component, jdouble transparency);

    /** Posted: enables or disables the component. */
    virtual void KorvaleComponent_SetEnabled (JNIEnv* env, jobject component, jboolean enabled);

    /** Posted: sets the mouse-notification flag and whether the component takes mouse clicks. */
    virtual void KorvaleComponent_SetWantsMouseNotifications (JNIEnv* env, jobject component, jboolean wants);

    // KorvaleKnob: the setters are posted to the message thread as the component ones are.

    /** Builds a knob in the module with that serial id; its serial id, or 0 without the module. */
    virtual long KorvaleKnob_CreateKnobGUIObject (JNIEnv* env, jobject knob, long moduleID, double minimum,
                                                  double maximum, double defaultValue);

    /** Range, stops (interval), default and value; the ring's centre levels. */
    virtual void KorvaleKnob_SetKnobRange (JNIEnv* env, jobject knob, double minimum, double maximum,
                                           double defaultValue, unsigned char levelsFromCenter, int steps);

    /** Rotary start and end angles, in degrees. */
    virtual void KorvaleKnob_SetKnobParams (JNIEnv* env, jobject knob, float startAngle, float endAngle);

    /** The module's dial-ring skin of that name. */
    virtual void KorvaleKnob_SetDialRingSkin (JNIEnv* env, jobject knob, jstring ringName);

    virtual void KorvaleKnob_SetMouseSensitivity (JNIEnv* env, jobject knob, double sensitivity);
    virtual void KorvaleKnob_SetKnobAdjustsRing (JNIEnv* env, jobject knob, unsigned char adjusts);
    virtual void KorvaleKnob_SetRingValue (JNIEnv* env, jobject knob, double value);
    virtual void KorvaleKnob_SetRangeSkewValue (JNIEnv* env, jobject knob, double skew, bool symmetric);
    virtual void KorvaleKnob_SetMidpointValue (JNIEnv* env, jobject knob, double midpoint);

private:
    KorvaleCommon (const KorvaleCommon&) = delete;
    KorvaleCommon& operator= (const KorvaleCommon&) = delete;
};
