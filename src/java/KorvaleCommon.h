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

    /** Under the message-manager lock: the child's on-screen part becomes the last child of the
        component's (its visibility kept); false without both, or while the host shuts down. */
    virtual jboolean KorvaleComponent_AddChildComponent (JNIEnv* env, jobject component, jobject child);

    /** As AddChildComponent, removing; true also when the child was not the component's. */
    virtual jboolean KorvaleComponent_RemoveChildComponent (JNIEnv* env, jobject component, jobject child);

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

    // KorvaleButton: the setters are posted to the message thread and also act on toggles.

    /** Builds a button in the module with that serial id; its serial id, or 0 without the module. */
    virtual long KorvaleButton_CreateButtonGUIObject (JNIEnv* env, jobject button, long moduleID);

    /** The overlay picture of every state: the module's "overlay" resource, else its "image" one. */
    virtual void KorvaleButton_SetImageOverlay (JNIEnv* env, jobject button, jstring name);

    /** One state's overlay picture; an unknown name removes a state's own one (not the normal one). */
    virtual void KorvaleButton_SetButtonStateImageOverlay (JNIEnv* env, jobject button, jstring name, int state);

    /** Repeats while held: first after 500 ms, then every 150 ms. */
    virtual void KorvaleButton_SetAutoRepeat (JNIEnv* env, jobject button, unsigned char on);
    virtual void KorvaleButton_ShowOverlay (JNIEnv* env, jobject button, unsigned char show);

    /** Where overlays go; a width of 0 centres them on the button again. */
    virtual void KorvaleButton_SetOverlayArea (JNIEnv* env, jobject button, int x, int y, int width, int height);
    virtual void KorvaleButton_SetOverlayTextFont (JNIEnv* env, jobject button, jstring typefaceName, int height,
                                                   unsigned char bold, unsigned char italic);
    virtual void KorvaleButton_SetOverlayText (JNIEnv* env, jobject button, jstring text);

    /** A KorvaleButton.Justification constant. */
    virtual void KorvaleButton_SetOverlayTextJustification (JNIEnv* env, jobject button, jobject justification);

    /** The normal state's text colour. */
    virtual void KorvaleButton_SetOverlayTextColor (JNIEnv* env, jobject button, int red, int green, int blue,
                                                    int alpha);

    /** One state's text colour; alpha 0 falls back to the normal state's. */
    virtual void KorvaleButton_SetOverlayStateTextColor (JNIEnv* env, jobject button, int red, int green, int blue,
                                                         int alpha, int state);

    /** Drag-button mode: a press and drag sweeps over the module's other drag-mode buttons. */
    virtual void KorvaleButton_SetDragMode (JNIEnv* env, jobject button, unsigned char on);

    // KorvaleToggle

    /** Builds a toggle, on or off without telling Java; a group id of 1 or more makes it a radio member. */
    virtual long KorvaleToggle_CreateToggleGUIObject (JNIEnv* env, jobject toggle, long moduleID,
                                                      unsigned char initiallyOn, long radioGroupId);

    /** One state's overlay picture while on: the module's "overlay" resource only. */
    virtual void KorvaleToggle_SetToggledStateImageOverlay (JNIEnv* env, jobject toggle, jstring name, int state);
    virtual void KorvaleToggle_SetToggledOverlayStateTextColor (JNIEnv* env, jobject toggle, int red, int green,
                                                                int blue, int alpha, int state);

    // KorvaleSwitch

    /** Builds a switch at the position; any position is kept until a skin gives the real count. */
    virtual long KorvaleSwitch_CreateSwitchGUIObject (JNIEnv* env, jobject switchObject, long moduleID,
                                                      int initialPosition);

    /** The default position; the current one stays. */
    virtual void KorvaleSwitch_SetInitialState (JNIEnv* env, jobject switchObject, int position);
    virtual void KorvaleSwitch_SetMouseSensitivity (JNIEnv* env, jobject switchObject, double sensitivity);

    /** The positions the skin gave, read on the calling thread; 0 before a skin is loaded. */
    virtual int KorvaleSwitch_GetNumStates (JNIEnv* env, jobject switchObject);

    // KorvaleSlider: the setters are posted to the message thread.

    /** Builds a slider in the module with that serial id; its serial id, or 0 without the module. */
    virtual long KorvaleSlider_CreateSliderGUIObject (JNIEnv* env, jobject slider, long moduleID,
                                                      unsigned char vertical, double minimum, double maximum,
                                                      double defaultValue, int steps);
    virtual void KorvaleSlider_SetSliderRange (JNIEnv* env, jobject slider, double minimum, double maximum,
                                               double defaultValue, int steps);

    /** With the flag set a press keeps the value and a drag moves it relatively. */
    virtual void KorvaleSlider_SetMouseDownRelativeDragMode (JNIEnv* env, jobject slider, unsigned char relative);
    virtual void KorvaleSlider_SetMouseSensitivity (JNIEnv* env, jobject slider, double sensitivity);
    virtual void KorvaleSlider__SetSliderSize (JNIEnv* env, jobject slider, int width, int height);
    virtual void KorvaleSlider__SetTrackSize (JNIEnv* env, jobject slider, int size);
    virtual void KorvaleSlider_SetRangeSkewValue (JNIEnv* env, jobject slider, double skew, bool symmetric);
    virtual void KorvaleSlider_SetMidpointValue (JNIEnv* env, jobject slider, double midpoint);
    virtual void KorvaleSlider_SetRangeMinBlankPixels (JNIEnv* env, jobject slider, int pixels);
    virtual void KorvaleSlider_SetRangeMaxBlankPixels (JNIEnv* env, jobject slider, int pixels);

    // KorvaleScrollbar: the setters are posted to the message thread and never call "OnChange".

    virtual long KorvaleScrollbar_CreateScrollbarGUIObject (JNIEnv* env, jobject scrollbar, long moduleID,
                                                            unsigned char vertical, unsigned char autoHide);
    virtual void KorvaleScrollbar__SetRange (JNIEnv* env, jobject scrollbar, int low, int high);
    virtual void KorvaleScrollbar__SetThumbSize (JNIEnv* env, jobject scrollbar, int size);
    virtual void KorvaleScrollbar__SetSingleStepSize (JNIEnv* env, jobject scrollbar, int size);
    virtual void KorvaleScrollbar__ScrollTo (JNIEnv* env, jobject scrollbar, int position);
    virtual void KorvaleScrollbar__SetThumbColor (JNIEnv* env, jobject scrollbar, int red, int green, int blue,
                                                  int alpha);
    virtual void KorvaleScrollbar__SetBackgroundColor (JNIEnv* env, jobject scrollbar, int red, int green, int blue,
                                                       int alpha);
    virtual void KorvaleScrollbar__SetThumbCornerSize (JNIEnv* env, jobject scrollbar, double size);

    // KorvaleKeyboard: the setters are posted to the message thread; IsNoteOn, RemoveKeyPressForNote
    // and GetOctaveForMiddleC hold the message-manager lock on the calling thread.

    /** Orientation 0 horizontal, 1 vertical facing left, 2 vertical facing right. */
    virtual long KorvaleKeyboard_CreateKeyboardGUIObject (JNIEnv* env, jobject keyboard, long moduleID,
                                                          int orientation);

    /** Ten java.awt.Color objects, read on the calling thread. */
    virtual void KorvaleKeyboard_SetKeyboardColors (JNIEnv* env, jobject keyboard, jobject whiteNote, jobject blackNote,
                                                    jobject separatorLine, jobject mouseOverOverlay,
                                                    jobject keyDownOverlay, jobject textLabel, jobject blackNoteText,
                                                    jobject buttonBackground, jobject buttonArrow, jobject shadow);
    virtual void KorvaleKeyboard_SetKeySizes (JNIEnv* env, jobject keyboard, float keyWidth, float blackWidth,
                                              float blackLength);
    virtual void KorvaleKeyboard_SetKeyRange (JNIEnv* env, jobject keyboard, int lowest, int highest);
    virtual void KorvaleKeyboard_SetScrollButtonsVisible (JNIEnv* env, jobject keyboard, unsigned char visible);
    virtual void KorvaleKeyboard_SetScrollButtonWidth (JNIEnv* env, jobject keyboard, int width);
    virtual void KorvaleKeyboard_SetVelocity (JNIEnv* env, jobject keyboard, float velocity,
                                              unsigned char useMousePosition);
    virtual void KorvaleKeyboard_SetMidiChannel (JNIEnv* env, jobject keyboard, int channel);
    virtual jboolean KorvaleKeyboard_IsNoteOn (JNIEnv* env, jobject keyboard, int channel, int note);

    /** Notes Java plays show on the keyboard but are not reported back to Java. */
    virtual void KorvaleKeyboard_SetNoteOn (JNIEnv* env, jobject keyboard, int channel, int note, float velocity);
    virtual void KorvaleKeyboard_SetNoteOff (JNIEnv* env, jobject keyboard, int channel, int note, float velocity);

    /** Every release this makes is reported to Java; a channel of 0 or below means all of them. */
    virtual void KorvaleKeyboard_SetAllNotesOff (JNIEnv* env, jobject keyboard, int channel);

    /** Accepted and ignored. */
    virtual void KorvaleKeyboard_SetKeyPressesToAutomaticallyGoTo_IOModule (JNIEnv* env, jobject keyboard,
                                                                            unsigned char automatically);
    virtual void KorvaleKeyboard_ClearNoteText (JNIEnv* env, jobject keyboard, int note);
    virtual void KorvaleKeyboard_ClearAllNoteText (JNIEnv* env, jobject keyboard);
    virtual void KorvaleKeyboard_SetNoteText (JNIEnv* env, jobject keyboard, int note, jstring text);

    /** The key plays the note offset + 12 x the key-press base octave. */
    virtual void KorvaleKeyboard_SetKeyPressForNote (JNIEnv* env, jobject keyboard, int keyCode, int noteOffset);
    virtual void KorvaleKeyboard_RemoveKeyPressForNote (JNIEnv* env, jobject keyboard, int noteOffset);
    virtual void KorvaleKeyboard_SetKeyPressBaseOctave (JNIEnv* env, jobject keyboard, int octave);
    virtual void KorvaleKeyboard_SetShowKeyPressMappingsOnKeys (JNIEnv* env, jobject keyboard, unsigned char show);
    virtual void KorvaleKeyboard_SetOctaveForMiddleC (JNIEnv* env, jobject keyboard, int octave);
    virtual jint KorvaleKeyboard_GetOctaveForMiddleC (JNIEnv* env, jobject keyboard);

    // KorvaleCurve: the setters are posted to the message thread. A colour's state is 0 to 3, any
    // other value sets all four.

    virtual long KorvaleCurve_CreateCurveGUIObject (JNIEnv* env, jobject curve, long moduleID);
    virtual void KorvaleCurve_SetBackgroundColor (JNIEnv* env, jobject curve, int red, int green, int blue, int alpha,
                                                  int state);
    virtual void KorvaleCurve_SetBorderColor (JNIEnv* env, jobject curve, int red, int green, int blue, int alpha,
                                              int state);
    virtual void KorvaleCurve_SetCurveColor (JNIEnv* env, jobject curve, int red, int green, int blue, int alpha,
                                             int state);
    virtual void KorvaleCurve_SetDottedLineColor (JNIEnv* env, jobject curve, int red, int green, int blue, int alpha,
                                                  int state);
    virtual void KorvaleCurve_SetBorderSize (JNIEnv* env, jobject curve, float size);
    virtual void KorvaleCurve_SetCurveThickness (JNIEnv* env, jobject curve, float thickness);
    virtual void KorvaleCurve_SetStartValue (JNIEnv* env, jobject curve, float value);
    virtual void KorvaleCurve_SetEndValue (JNIEnv* env, jobject curve, float value);

    /** The range in either order; every value is then kept inside it. */
    virtual void KorvaleCurve_SetRange (JNIEnv* env, jobject curve, float a, float b);

    /** A curve that is not editable takes no mouse events at all. */
    virtual void KorvaleCurve_SetEditable (JNIEnv* env, jobject curve, unsigned char editable);
    virtual void KorvaleCurve_SetHorizontal (JNIEnv* env, jobject curve, unsigned char horizontal);
    virtual void KorvaleCurve_SetHasRoundedCorners (JNIEnv* env, jobject curve, unsigned char rounded);

    /** 0 cubic, anything else quadratic. */
    virtual void KorvaleCurve_SetCurveType (JNIEnv* env, jobject curve, int type);

    /** 1 x follows y, 2 y follows x, anything else both free. */
    virtual void KorvaleCurve_SetControlPointEditType (JNIEnv* env, jobject curve, int type);
    virtual void KorvaleCurve_SetControlPoint1 (JNIEnv* env, jobject curve, float x, float y);
    virtual void KorvaleCurve_SetControlPoint2 (JNIEnv* env, jobject curve, float x, float y);

    // KorvaleSound: a sound found through its Java object; every operation but the create one
    // gives its empty result when the object has no sound. They run at once on the calling thread.

    /** Builds the sound of the object's module (0 when the module is not found) and binds it. */
    virtual jlong KorvaleSound_CreateSoundObject (JNIEnv* env, jobject object, jlong moduleID);
    virtual jint KorvaleSound_NumSamples (JNIEnv* env, jobject object);
    virtual jdouble KorvaleSound_SampleRate (JNIEnv* env, jobject object);
    virtual void KorvaleSound_SetResampling (JNIEnv* env, jobject object, jboolean on);
    virtual jint KorvaleSound_CurrentOffset (JNIEnv* env, jobject object);
    virtual jboolean KorvaleSound_SeekTo (JNIEnv* env, jobject object, jint position);
    virtual jint KorvaleSound_ReadSamples (JNIEnv* env, jobject object, jint count, jfloatArray left,
                                           jfloatArray right);
    virtual jboolean KorvaleSound_Looping (JNIEnv* env, jobject object);
    virtual void KorvaleSound_SetLooping (JNIEnv* env, jobject object, jboolean on);
    virtual jboolean KorvaleSound_IsPlaying (JNIEnv* env, jobject object);
    virtual jboolean KorvaleSound_IsStereo (JNIEnv* env, jobject object);
    virtual void KorvaleSound_Play (JNIEnv* env, jobject object, jboolean deleteWhenStopped);
    virtual void KorvaleSound_Stop (JNIEnv* env, jobject object);
    virtual jboolean KorvaleSound_LoadAudioData (JNIEnv* env, jobject object, jfloatArray left, jfloatArray right,
                                                 jint count, jint rate);
    virtual jboolean KorvaleSound_LoadFromMemory (JNIEnv* env, jobject object, jbyteArray bytes);
    virtual jboolean KorvaleSound_LoadFromFile (JNIEnv* env, jobject object, jstring path);
    virtual jboolean KorvaleSound_LoadFromResource (JNIEnv* env, jobject object, jstring name);
    virtual jstring KorvaleSound_GetMetaDataValue (JNIEnv* env, jobject object, jstring key);

    // KorvaleSoundView: a sound that shows its waveform; every sound operation works on it too.
    // The colour operations take the message thread's lock and change nothing while the host shuts down.

    /** Builds the view as a child of the object's module (0 when the module is not found) and binds it. */
    virtual jlong KorvaleSoundView_CreateSoundViewObject (JNIEnv* env, jobject object, jlong moduleID,
                                                          jboolean interactive, jint resolution);
    virtual void KorvaleSoundView_SetSVColors (JNIEnv* env, jobject object, jint playedRed, jint playedGreen,
                                               jint playedBlue, jint unplayedRed, jint unplayedGreen, jint unplayedBlue,
                                               jint backRed, jint backGreen, jint backBlue, jint indicatorRed,
                                               jint indicatorGreen, jint indicatorBlue);
    virtual void KorvaleSoundView_SetPlayedColor (JNIEnv* env, jobject object, jint red, jint green, jint blue,
                                                  jint alpha);
    virtual void KorvaleSoundView_SetUnplayedColor (JNIEnv* env, jobject object, jint red, jint green, jint blue,
                                                    jint alpha);
    virtual void KorvaleSoundView_SetBackColor (JNIEnv* env, jobject object, jint red, jint green, jint blue,
                                                jint alpha);
    virtual void KorvaleSoundView_SetPlayIndicatorColor (JNIEnv* env, jobject object, jint red, jint green, jint blue,
                                                         jint alpha);

    // KorvalePluginHost: the plug-in host found through its Java object; every operation but the
    // create one gives its empty result when the object has no host. Load and the editor
    // operations run on the message thread, the processing, MIDI and block-size ones on the
    // thread that processes the module's audio.

    /** Builds the host of the object's module (0 when the module is not found) and binds it. */
    virtual jlong KorvalePluginHost_CreatePluginObject (JNIEnv* env, jobject object, jlong moduleID);
    virtual jboolean KorvalePluginHost_Load (JNIEnv* env, jobject object, jstring path, jint index);
    virtual jboolean KorvalePluginHost_ProcessSamples (JNIEnv* env, jobject object, jfloatArray channel0,
                                                       jfloatArray channel1, jfloatArray channel2,
                                                       jfloatArray channel3);
    virtual void KorvalePluginHost_SetMidiData (JNIEnv* env, jobject object, jintArray events);
    virtual jintArray KorvalePluginHost_GetMidiData (JNIEnv* env, jobject object);
    virtual jboolean KorvalePluginHost_ShowingEditor (JNIEnv* env, jobject object);
    virtual void KorvalePluginHost_ShowEditor (JNIEnv* env, jobject object, jboolean show);
    virtual jint KorvalePluginHost_GetNumChannels (JNIEnv* env, jobject object, jboolean input);
    virtual jobjectArray KorvalePluginHost_GetParameters (JNIEnv* env, jobject object);
    virtual void KorvalePluginHost_SetParameterValue (JNIEnv* env, jobject object, jint index, jfloat value);
    virtual void KorvalePluginHost_SetParameters (JNIEnv* env, jobject object, jintArray indices, jfloatArray values);
    virtual jfloat KorvalePluginHost_GetParameterValue (JNIEnv* env, jobject object, jint index);
    virtual void KorvalePluginHost_SetBufferSize (JNIEnv* env, jobject object, jint size);
    virtual jint KorvalePluginHost_GetBufferSize (JNIEnv* env, jobject object);
    virtual jbyteArray KorvalePluginHost_GetState (JNIEnv* env, jobject object);
    virtual void KorvalePluginHost_SetState (JNIEnv* env, jobject object, jbyteArray state);
    virtual void KorvalePluginHost_SetEditorRect (JNIEnv* env, jobject object, jobject rect);
    virtual jobject KorvalePluginHost_GetEditorRect (JNIEnv* env, jobject object);
    virtual jstring KorvalePluginHost_GetPluginPath (JNIEnv* env, jobject object, jint format);
    virtual jint KorvalePluginHost_GetLastChangedParam (JNIEnv* env, jobject object);
    virtual void KorvalePluginHost_ClearLastChangedParam (JNIEnv* env, jobject object);
    virtual jstring KorvalePluginHost_GetName (JNIEnv* env, jobject object);
    virtual jstring KorvalePluginHost_GetManufacturer (JNIEnv* env, jobject object);
    virtual jobjectArray KorvalePluginHost_GetPrograms (JNIEnv* env, jobject object);
    virtual jint KorvalePluginHost_GetProgram (JNIEnv* env, jobject object);
    virtual void KorvalePluginHost_SetProgram (JNIEnv* env, jobject object, jint index);
    virtual jint KorvalePluginHost_GetNumPrograms (JNIEnv* env, jobject object);
    virtual jint KorvalePluginHost_GetPluginIndex (JNIEnv* env, jobject object);
    virtual jboolean KorvalePluginHost_WasLoadCanceled (JNIEnv* env, jobject object);

    // KorvaleAudioDevice: a module's own device pair, found through its Java object; every
    // operation but the create one gives its empty result when the object has no such component.

    /** Builds the component of the object's module (0 when the module is not found) and binds it. */
    virtual jlong KorvaleAudioDevice_CreateAudioDeviceObject (JNIEnv* env, jobject object, jlong moduleID);
    virtual void KorvaleAudioDevice_Initialize (JNIEnv* env, jobject object, jboolean, jboolean);
    virtual jobjectArray KorvaleAudioDevice_GetInputDeviceNames (JNIEnv* env, jobject object);
    virtual jobjectArray KorvaleAudioDevice_GetOutputDeviceNames (JNIEnv* env, jobject object);
    virtual jboolean KorvaleAudioDevice_OpenDevices (JNIEnv* env, jobject object, jstring input, jstring output);
    virtual jint KorvaleAudioDevice_GetBufferSize (JNIEnv* env, jobject object);
    virtual void KorvaleAudioDevice_Close (JNIEnv* env, jobject object);
    virtual jstring KorvaleAudioDevice_GetLastError (JNIEnv* env, jobject object);
    virtual jboolean KorvaleAudioDevice_Start (JNIEnv* env, jobject object);
    virtual jboolean KorvaleAudioDevice_Stop (JNIEnv* env, jobject object);

    // Display components: every create native builds the component in the module with that
    // serial id and returns its serial id, or 0 without the module; every setter applies on the
    // message thread (posted from other threads) unless the host shuts down or the component is
    // gone by then. A colour is four channels, each cut to its low 8 bits; the viewport's are
    // three, opaque.

    // KorvaleLabel: a label that Java made reports each notifying text change to "SetText".
    virtual jlong KorvaleLabel_CreateLabelGUIObject (JNIEnv* env, jobject label, jlong moduleID, jstring text);
    virtual void KorvaleLabel_SetNativeText (JNIEnv* env, jobject label, jstring text);
    virtual void KorvaleLabel_SetFont (JNIEnv* env, jobject label, jstring faceName, jint height, jboolean bold,
                                       jboolean italic);
    virtual void KorvaleLabel_SetJustificationFlags (JNIEnv* env, jobject label, jobject justification);
    virtual void KorvaleLabel_SetEditable (JNIEnv* env, jobject label, jboolean onSingleClick, jboolean onDoubleClick);
    virtual void KorvaleLabel_SetMultiLineEdit (JNIEnv* env, jobject label, jboolean on);
    virtual void KorvaleLabel_SetTextColor (JNIEnv* env, jobject label, jint red, jint green, jint blue, jint alpha);
    virtual void KorvaleLabel_SetBackgroundColor (JNIEnv* env, jobject label, jint red, jint green, jint blue,
                                                  jint alpha);
    virtual void KorvaleLabel_SetZeBorderColor (JNIEnv* env, jobject label, jint red, jint green, jint blue,
                                                jint alpha);
    virtual void KorvaleLabel_SetBorderSize (JNIEnv* env, jobject label, jint size);
    virtual void KorvaleLabel_SetZeEditBackColor (JNIEnv* env, jobject label, jint red, jint green, jint blue,
                                                  jint alpha);
    virtual void KorvaleLabel_SetZeEditTextColor (JNIEnv* env, jobject label, jint red, jint green, jint blue,
                                                  jint alpha);
    virtual void KorvaleLabel_SetZeEditOutlineColor (JNIEnv* env, jobject label, jint red, jint green, jint blue,
                                                     jint alpha);
    virtual void KorvaleLabel_SetHorizScale (JNIEnv* env, jobject label, jdouble scale);
    virtual void KorvaleLabel_SetIsNumberEditor (JNIEnv* env, jobject label, jboolean on);
    virtual void KorvaleLabel_SetNumberEditorRange (JNIEnv* env, jobject label, jint minimum, jint maximum);
    virtual void KorvaleLabel_SetTextHoverColor (JNIEnv* env, jobject label, jint red, jint green, jint blue,
                                                 jint alpha);
    virtual void KorvaleLabel_SetNumberEditorInterval (JNIEnv* env, jobject label, jint interval);
    virtual void KorvaleLabel_SetNumberEditorUsesMouseWheel (JNIEnv* env, jobject label, jboolean on);
    virtual void KorvaleLabel_SetHasCustomTextHoverColor (JNIEnv* env, jobject label, jboolean on);

    // KorvaleLED, KorvaleVUMeter, KorvaleAnalogVUMeter, KorvaleDigitalCounter: levels, brightness
    // and numbers arrive through the component value.
    virtual jlong KorvaleLED_CreateLEDGUIObject (JNIEnv* env, jobject led, jlong moduleID);
    virtual void KorvaleLED_SetMomentaryBlink (JNIEnv* env, jobject led, jint milliseconds);

    /** The period first, then the lit time, both in milliseconds. */
    virtual void KorvaleLED_SetBlinkEvery (JNIEnv* env, jobject led, jint period, jint litTime);
    virtual void KorvaleLED_SetStopBlinking (JNIEnv* env, jobject led);
    virtual jlong KorvaleVUMeter_CreateVUMeterGUIObject (JNIEnv* env, jobject meter, jlong moduleID);
    virtual jlong KorvaleAnalogVUMeter_CreateAnalogVUMeterGUIObject (JNIEnv* env, jobject meter, jlong moduleID);
    virtual jlong KorvaleDigitalCounter_CreateDigitalCounterGUIObject (JNIEnv* env, jobject counter, jlong moduleID,
                                                                       jint numberOfDigits);
    virtual void KorvaleDigitalCounter_SetDigitsBars (JNIEnv* env, jobject counter, jint digit, jint bars);
    virtual void KorvaleDigitalCounter_ClearDigitsBars (JNIEnv* env, jobject counter, jint digit);
    virtual void KorvaleDigitalCounter_SetJustificationFlags (JNIEnv* env, jobject counter, jobject justification);

    // KorvaleCanvas: paints ask the Java object's "GetPixelDataRect" for the pixels.
    virtual jlong KorvaleCanvas_CreateImageGUIObject (JNIEnv* env, jobject canvas, jlong moduleID, jint width,
                                                      jint height);
    virtual void KorvaleCanvas_Invalidate (JNIEnv* env, jobject canvas);

    /** A width and height of 0 mean the whole canvas. */
    virtual void KorvaleCanvas_InvalidateRect (JNIEnv* env, jobject canvas, jint x, jint y, jint width, jint height);
    virtual void KorvaleCanvas_SetHighDensity (JNIEnv* env, jobject canvas, jboolean highDensity);

    // KorvaleImage: the two getters read on the calling thread.
    virtual jlong KorvaleImage_CreateImageGUIObject (JNIEnv* env, jobject image, jlong moduleID, jboolean animation);
    virtual void KorvaleImage_SetCurrentImage (JNIEnv* env, jobject image, jstring name);
    virtual void KorvaleImage_AddNewImage (JNIEnv* env, jobject image, jstring name);
    virtual void KorvaleImage_StartAnimation (JNIEnv* env, jobject image, jobject mode, jboolean loop,
                                              jint milliseconds, jint startFrame);
    virtual void KorvaleImage_Animate (JNIEnv* env, jobject image, jboolean loop);
    virtual void KorvaleImage_SetAnimateMode (JNIEnv* env, jobject image, jobject mode);
    virtual void KorvaleImage_SetAnimationSpeed (JNIEnv* env, jobject image, jint milliseconds, jboolean applyNow);
    virtual jint KorvaleImage_GetNumberOfFrames (JNIEnv* env, jobject image);
    virtual void KorvaleImage_SetCurrentFrame (JNIEnv* env, jobject image, jint frame);
    virtual jint KorvaleImage_GetCurrentFrame (JNIEnv* env, jobject image);
    virtual void KorvaleImage_AddImageFromMemory (JNIEnv* env, jobject image, jbyteArray bytes);
    virtual void KorvaleImage_Clear (JNIEnv* env, jobject image);

    // KorvaleRectangle, KorvaleEllipse and KorvaleLine
    virtual jlong KorvaleRectangle_CreateRectangleGUIObject (JNIEnv* env, jobject rectangle, jlong moduleID);
    virtual void KorvaleRectangle_SetRectangleColor (JNIEnv* env, jobject rectangle, jint red, jint green, jint blue,
                                                     jint alpha);
    virtual void KorvaleRectangle_SetBorderColor (JNIEnv* env, jobject rectangle, jint red, jint green, jint blue,
                                                  jint alpha);
    virtual void KorvaleRectangle_SetBorderSize (JNIEnv* env, jobject rectangle, jint size);
    virtual void KorvaleRectangle_SetCornerSize (JNIEnv* env, jobject rectangle, jint size);
    virtual jlong KorvaleEllipse_CreateEllipseGUIObject (JNIEnv* env, jobject ellipse, jlong moduleID);
    virtual void KorvaleEllipse_SetEllipseColor (JNIEnv* env, jobject ellipse, jint red, jint green, jint blue,
                                                 jint alpha);
    virtual void KorvaleEllipse_SetBorderColor (JNIEnv* env, jobject ellipse, jint red, jint green, jint blue,
                                                jint alpha);
    virtual void KorvaleEllipse_SetBorderSize (JNIEnv* env, jobject ellipse, jint size);

    /** A line reports its bounds to the Java object's "_SetRectangle" whenever they are recomputed. */
    virtual jlong KorvaleLine_CreateLineGUIObject (JNIEnv* env, jobject line, jlong moduleID);
    virtual void KorvaleLine_SetLineColorNative (JNIEnv* env, jobject line, jint red, jint green, jint blue,
                                                 jint alpha);
    virtual void KorvaleLine_SetLineWidthNative (JNIEnv* env, jobject line, jfloat thickness);
    virtual void KorvaleLine_SetStartPositionNative (JNIEnv* env, jobject line, jint x, jint y);
    virtual void KorvaleLine_SetEndPositionNative (JNIEnv* env, jobject line, jint x, jint y);
    virtual void KorvaleLine_SetPositionNative (JNIEnv* env, jobject line, jint startX, jint startY, jint endX,
                                                jint endY);
    virtual void KorvaleLine_SetHasArrowNative (JNIEnv* env, jobject line, jboolean hasArrow);
    virtual void KorvaleLine_SetArrowWidthNative (JNIEnv* env, jobject line, jfloat width);
    virtual void KorvaleLine_SetArrowLengthNative (JNIEnv* env, jobject line, jfloat length);

    // KorvaleViewport: the setters are posted; the queries, adding and removing hold the
    // message-manager lock on the calling thread.
    virtual jlong KorvaleViewport_CreateViewportGUIObject (JNIEnv* env, jobject viewport, jlong moduleID);

    /** False for a component without a native counterpart, or while the host shuts down. */
    virtual jboolean KorvaleViewport_AddKorvaleComponent (JNIEnv* env, jobject viewport, jobject component, jint x,
                                                          jint y);
    virtual void KorvaleViewport_RemoveKorvaleComponent (JNIEnv* env, jobject viewport, jobject component);
    virtual jint KorvaleViewport_NumKorvaleComponents (JNIEnv* env, jobject viewport);
    virtual jobject KorvaleViewport_GetKorvaleComponent (JNIEnv* env, jobject viewport, jint index);
    virtual void KorvaleViewport_SetViewedSize (JNIEnv* env, jobject viewport, jint width, jint height);
    virtual jint KorvaleViewport_GetViewedWidth (JNIEnv* env, jobject viewport);
    virtual jint KorvaleViewport_GetViewedHeight (JNIEnv* env, jobject viewport);
    virtual void KorvaleViewport_SetViewedPosition (JNIEnv* env, jobject viewport, jint x, jint y);
    virtual jint KorvaleViewport_GetViewedPositionX (JNIEnv* env, jobject viewport);
    virtual jint KorvaleViewport_GetViewedPositionY (JNIEnv* env, jobject viewport);
    virtual void KorvaleViewport_SetShowScrollbarsIfNeeded (JNIEnv* env, jobject viewport, jboolean vertical,
                                                            jboolean horizontal);
    virtual void KorvaleViewport_SetScrollThickness (JNIEnv* env, jobject viewport, jint thickness);
    virtual jint KorvaleViewport_GetScrollThickness (JNIEnv* env, jobject viewport);
    virtual jboolean KorvaleViewport_CanScrollVertically (JNIEnv* env, jobject viewport);
    virtual jboolean KorvaleViewport_CanScrollHorizontally (JNIEnv* env, jobject viewport);
    virtual void KorvaleViewport_SetScrollSingleStep (JNIEnv* env, jobject viewport, jint xStep, jint yStep);

    /** Factors that are not finite numbers above 0 are refused. */
    virtual void KorvaleViewport_SetZoom (JNIEnv* env, jobject viewport, jfloat factor);
    virtual void KorvaleViewport_SetVerticalZoom (JNIEnv* env, jobject viewport, jfloat factor);
    virtual void KorvaleViewport_SetHorizontalZoom (JNIEnv* env, jobject viewport, jfloat factor);
    virtual jfloat KorvaleViewport_GetVerticalZoom (JNIEnv* env, jobject viewport);
    virtual jfloat KorvaleViewport_GetHorizontalZoom (JNIEnv* env, jobject viewport);
    virtual void KorvaleViewport_SetBackgroundColor (JNIEnv* env, jobject viewport, jint red, jint green, jint blue);
    virtual void KorvaleViewport_SetScrollBackColor (JNIEnv* env, jobject viewport, jint red, jint green, jint blue);
    virtual void KorvaleViewport_SetScrollTrackColor (JNIEnv* env, jobject viewport, jint red, jint green, jint blue);
    virtual void KorvaleViewport_SetScrollThumbColor (JNIEnv* env, jobject viewport, jint red, jint green, jint blue);
    // Jack and MultiJack: the create natives return the new host object's serial id, or 0 when no
    // live module has the id; they change the module's components under the message-manager lock.

    /** A jack of the kind's ordinal, registered with the module and the cable manager. */
    virtual jlong KorvaleJack_CreateJackGUIObject (JNIEnv* env, jobject jack, jlong moduleID, jobject kind);

    /** Appends the jack to the strip; nothing when either is not what it claims to be. */
    virtual void KorvaleJack_AddToMultiJack (JNIEnv* env, jobject jack, jobject multiJack);

    /** A strip of the kind, with no jacks yet. */
    virtual jlong KorvaleMultiJack_CreateMultiJackGUIObject (JNIEnv* env, jobject multiJack, jlong moduleID,
                                                             jobject kind);

private:
    KorvaleCommon (const KorvaleCommon&) = delete;
    KorvaleCommon& operator= (const KorvaleCommon&) = delete;
};
