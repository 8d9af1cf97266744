/*
 * Lists the native methods of the Java classes once, as a macro that applies whatever macro is
 * passed in as ROW to each row, and turns that list into a compile-time array. The array comes
 * from passing KORVALE_NATIVE_TABLE_ENTRY, which writes a row as a NativeTableRow initializer, and
 * numRows is computed from the array, so a new row needs no second edit here. The helper macro is
 * undefined after use, while KORVALE_NATIVE_TABLE stays defined so that an including file can
 * expand the rows in its own way. Each row but the last must end in a backslash, or the macro
 * stops there.
 */
#pragma once

/**
    Every native method of korvale.jar, one row each, in registration order; classes are
    registered in the order of their first row and a class's rows stand together.

    This list is the single source of the native rows: the engine registers from it, the build
    generates from it the Common Interface library's forwarding exports, the declarations of the
    KorvaleCommon operations and the operations that only forward, and the tests check the Java
    `native` declarations and the library's exports against it. Symbols are copied from the
    method descriptions, never derived from the Java names.

    ROW (javaClass, javaName, signature, symbol, binding, server, target)
      javaClass  simple name of the declaring class in package korvale/core
      binding    Static or Instance
      server     Library     the Common Interface library answers the call itself
                 ClassLoader forwarded to KorvaleClassLoaderCommon::JavaEngine_GetClassData
                 Common      forwarded to the KorvaleCommon operation named like the symbol,
                             with the environment and the object first
                 CommonBare  forwarded to that operation without any argument
      target     Own         the operation is written by hand (for Library and ClassLoader
                             rows: the library's own function)
                 Class::name the build writes a Common operation that calls that static function
                             with the environment, the object and the native's arguments
                 Class->name the build writes a Common operation that calls that member function
                             on the object's native component of the class, with the arguments
                             (a string as its text); without such a component it gives its empty
                             result (nothing, 0, false or null). The result goes back as
                             NativeSupport::ToJava converts it.

    Rows that share a symbol share one operation: their signatures and targets must agree.
    The build reads the rows line by line: keep one row per line.
*/

// clang-format off
#define KORVALE_NATIVE_TABLE(ROW) \
    ROW (KorvaleSystem, "PrepareProcessor", "()V", JavaEngine_PrepareProcessor, Static, Library, Own) \
    ROW (KorvaleSystem, "GetApplicationPath", "()Ljava/lang/String;", JavaEngine_GetApplicationPath, Static, Library, Own) \
    ROW (KorvaleSystem, "GetLibraryPath", "()Ljava/lang/String;", JavaEngine_GetLibraryPath, Static, Library, Own) \
    ROW (KorvaleSystem, "GetDocumentsPath", "()Ljava/lang/String;", JavaEngine_GetDocumentsPath, Static, Library, Own) \
    ROW (KorvaleSystem, "GetRecordingPath", "()Ljava/lang/String;", JavaEngine_GetRecordingPath, Static, Library, Own) \
    ROW (KorvaleSystem, "OutputDebug", "(Ljava/lang/String;)V", JavaEngine_LogFromJava, Static, Library, Own) \
    ROW (KorvaleSystem, "Log", "(Ljava/lang/String;)V", JavaEngine_LogFromJava, Static, Library, Own) \
    ROW (KorvaleSystem, "LogError", "(Ljava/lang/String;)V", JavaEngine_LogErrorFromJava, Static, Library, Own) \
    ROW (KorvaleSystem, "ShowDropDownMenu", "([Ljava/lang/String;ILkorvale/core/KorvaleComponent;)I", JavaEngine_ShowDropDownMenu, Static, Library, Own) \
    ROW (KorvaleClassLoader, "GetClassData", "(Ljava/lang/String;)[B", JavaEngine_GetClassData, Instance, ClassLoader, Own) \
    ROW (KorvaleModule, "_SetMouseCursor", "(I)V", JavaModule_SetMouseCursor, Instance, Common, Own) \
    ROW (KorvaleModule, "_SetCustomCursor", "(Ljava/lang/String;II)Z", JavaModule_SetCustomCursor, Instance, Common, Own) \
    ROW (KorvaleModule, "Log", "(Ljava/lang/String;)V", JavaModule_LogFromJava, Instance, Common, Own) \
    ROW (KorvaleModule, "LogError", "(Ljava/lang/String;)V", JavaModule_LogErrorFromJava, Instance, Common, Own) \
    ROW (KorvaleModule, "ShowDropDownMenu", "([Ljava/lang/String;ILkorvale/core/KorvaleComponent;)I", JavaModule_ShowDropDownMenu, Instance, Common, Own) \
    ROW (KorvaleModule, "ShowMessageBox", "(Lkorvale/core/KorvaleModule$MessageBoxType;Ljava/lang/String;Ljava/lang/String;)V", JavaModule_ShowMessageBox, Instance, Common, Own) \
    ROW (KorvaleModule, "GetScreenScale", "()D", JavaModule_GetScreenScale, Instance, Common, Own) \
    ROW (KorvaleModule, "SetSkin", "(Ljava/lang/String;)V", JavaModule_SetSkin, Instance, Common, Own) \
    ROW (KorvaleModule, "CreateUndoNode", "(Ljava/lang/String;Ljava/lang/String;DD)V", JavaModule_CreateUndoNode, Instance, Common, Own) \
    ROW (KorvaleModule, "CreateUndoNode", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/Object;Ljava/lang/Object;)V", JavaModule_CreateUndoNodeObj, Instance, Common, Own) \
    ROW (KorvaleModule, "GetBinaryResource", "(Ljava/lang/String;)Ljava/nio/ByteBuffer;", JavaModule_GetBinaryResource, Instance, Common, Own) \
    ROW (KorvaleModule, "ShowOpenFileDialog", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", JavaModule_ShowOpenFileDialog, Instance, Common, Own) \
    ROW (KorvaleModule, "ShowSaveFileDialog", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", JavaModule_ShowSaveFileDialog, Instance, Common, Own) \
    ROW (KorvaleModule, "GetGlobalProperty", "(Ljava/lang/String;)Ljava/lang/String;", JavaModule_GetGlobalProperty, Instance, Common, Own) \
    ROW (KorvaleModule, "SetGlobalProperty", "(Ljava/lang/String;Ljava/lang/String;)V", JavaModule_SetGlobalProperty, Instance, Common, Own) \
    ROW (KorvaleModule, "GetManufacturerProperty", "(Ljava/lang/String;)Ljava/lang/String;", JavaModule_GetManufacturerProperty, Instance, Common, Own) \
    ROW (KorvaleModule, "SetManufacturerProperty", "(Ljava/lang/String;Ljava/lang/String;)V", JavaModule_SetManufacturerProperty, Instance, Common, Own) \
    ROW (KorvaleModule, "RegisterFileTypesForFileDrop", "(Ljava/lang/String;)V", JavaModule_RegisterFileTypeForFileDrop, Instance, Common, Own) \
    ROW (KorvaleModule, "GetNumberOfVariations", "()I", JavaModule_GetNumberOfVariations, Instance, Common, Own) \
    ROW (KorvaleModule, "GetCurrentVariationIndex", "()I", JavaModule_GetCurrentVariationIndex, Instance, Common, Own) \
    ROW (KorvaleModule, "GetCurrentVariationName", "()Ljava/lang/String;", JavaModule_GetCurrentVariationName, Instance, Common, Own) \
    ROW (KorvaleModule, "GetVariationNames", "()[Ljava/lang/String;", JavaModule_GetVariationNames, Instance, Common, Own) \
    ROW (KorvaleModule, "LoadVariation", "(I)Z", JavaModule_LoadVariationNumber, Instance, Common, Own) \
    ROW (KorvaleModule, "LoadVariation", "(Ljava/lang/String;)Z", JavaModule_LoadVariationName, Instance, Common, Own) \
    ROW (KorvaleModule, "SaveVariation", "(Ljava/lang/String;)Z", JavaModule_SaveVariation, Instance, Common, Own) \
    ROW (KorvaleModule, "DeleteVariation", "(I)Z", JavaModule_DeleteVariationNumber, Instance, Common, Own) \
    ROW (KorvaleModule, "DeleteVariation", "(Ljava/lang/String;)Z", JavaModule_DeleteVariationName, Instance, Common, Own) \
    ROW (KorvaleModule, "_GetCurrentKeyStates", "()I", JavaModule_GetCurrentKeyStates, Instance, CommonBare, Own) \
    ROW (KorvaleComponent, "_SetPosition", "(II)V", KorvaleComponent_SetPosition, Instance, Common, Own) \
    ROW (KorvaleComponent, "_SetSize", "(II)V", KorvaleComponent_SetSize, Instance, Common, Own) \
    ROW (KorvaleComponent, "_SetVisible", "(Z)V", KorvaleComponent_SetVisible, Instance, Common, Own) \
    ROW (KorvaleComponent, "_SetSkin", "(Ljava/lang/String;)V", KorvaleComponent_SetSkin, Instance, Common, Own) \
    ROW (KorvaleComponent, "UpdateGUIValue", "(D)V", KorvaleComponent_UpdateGUIValue, Instance, Common, Own) \
    ROW (KorvaleComponent, "SetZOrder", "(I)V", KorvaleComponent_SetZOrder, Instance, Common, Own) \
    ROW (KorvaleComponent, "SetCanBeAutomated", "(Z)V", KorvaleComponent_SetCanBeAutomated, Instance, Common, Own) \
    ROW (KorvaleComponent, "_SetTransparency", "(D)V", KorvaleComponent_SetTransparency, Instance, Common, Own) \
    ROW (KorvaleComponent, "_SetEnabled", "(Z)V", KorvaleComponent_SetEnabled, Instance, Common, Own) \
    ROW (KorvaleComponent, "_SetWantsMouseNotifications", "(Z)V", KorvaleComponent_SetWantsMouseNotifications, Instance, Common, Own) \
    ROW (KorvaleComponent, "AddChildComponent", "(Lkorvale/core/KorvaleComponent;)Z", KorvaleComponent_AddChildComponent, Instance, Common, Own) \
    ROW (KorvaleComponent, "RemoveChildComponent", "(Lkorvale/core/KorvaleComponent;)Z", KorvaleComponent_RemoveChildComponent, Instance, Common, Own) \
    ROW (KorvaleKnob, "CreateKnobGUIObject", "(JDDD)J", KorvaleKnob_CreateKnobGUIObject, Instance, Common, Own) \
    ROW (KorvaleKnob, "SetKnobRange", "(DDDZI)V", KorvaleKnob_SetKnobRange, Instance, Common, KorvaleKnob::SetKnobRange) \
    ROW (KorvaleKnob, "SetKnobParams", "(FF)V", KorvaleKnob_SetKnobParams, Instance, Common, KorvaleKnob::SetKnobParams) \
    ROW (KorvaleKnob, "SetDialRingSkin", "(Ljava/lang/String;)V", KorvaleKnob_SetDialRingSkin, Instance, Common, KorvaleKnob::SetDialRingSkin) \
    ROW (KorvaleKnob, "SetMouseSensitivity", "(D)V", KorvaleKnob_SetMouseSensitivity, Instance, Common, KorvaleKnob::SetMouseSensitivity) \
    ROW (KorvaleKnob, "_SetRingSkin", "(Ljava/lang/String;)V", KorvaleKnob_SetDialRingSkin, Instance, Common, KorvaleKnob::SetDialRingSkin) \
    ROW (KorvaleKnob, "_SetKnobAdjustsRing", "(Z)V", KorvaleKnob_SetKnobAdjustsRing, Instance, Common, KorvaleKnob::_SetKnobAdjustsRing) \
    ROW (KorvaleKnob, "_SetRingValue", "(D)V", KorvaleKnob_SetRingValue, Instance, Common, KorvaleKnob::_SetRingValue) \
    ROW (KorvaleKnob, "_SetRangeSkewValue", "(DZ)V", KorvaleKnob_SetRangeSkewValue, Instance, Common, KorvaleKnob::_SetRangeSkewValue) \
    ROW (KorvaleKnob, "_SetMidpointValue", "(D)V", KorvaleKnob_SetMidpointValue, Instance, Common, KorvaleKnob::_SetMidpointValue) \
    ROW (KorvaleButton, "CreateButtonGUIObject", "(J)J", KorvaleButton_CreateButtonGUIObject, Instance, Common, Own) \
    ROW (KorvaleButton, "_SetImageOverlay", "(Ljava/lang/String;)V", KorvaleButton_SetImageOverlay, Instance, Common, KorvaleButton::SetImageOverlay) \
    ROW (KorvaleButton, "_SetButtonStateImageOverlay", "(Ljava/lang/String;I)V", KorvaleButton_SetButtonStateImageOverlay, Instance, Common, KorvaleButton::SetButtonStateImageOverlay) \
    ROW (KorvaleButton, "_SetAutoRepeat", "(Z)V", KorvaleButton_SetAutoRepeat, Instance, Common, KorvaleButton::SetAutoRepeat) \
    ROW (KorvaleButton, "_ShowOverlay", "(Z)V", KorvaleButton_ShowOverlay, Instance, Common, KorvaleButton::ShowOverlay) \
    ROW (KorvaleButton, "_SetOverlayArea", "(IIII)V", KorvaleButton_SetOverlayArea, Instance, Common, KorvaleButton::SetOverlayArea) \
    ROW (KorvaleButton, "_SetOverlayTextFont", "(Ljava/lang/String;IZZ)V", KorvaleButton_SetOverlayTextFont, Instance, Common, KorvaleButton::SetOverlayTextFont) \
    ROW (KorvaleButton, "_SetOverlayText", "(Ljava/lang/String;)V", KorvaleButton_SetOverlayText, Instance, Common, KorvaleButton::SetOverlayText) \
    ROW (KorvaleButton, "_SetOverlayTextJustification", "(Lkorvale/core/KorvaleButton$Justification;)V", KorvaleButton_SetOverlayTextJustification, Instance, Common, KorvaleButton::SetOverlayTextJustification) \
    ROW (KorvaleButton, "_SetOverlayTextColor", "(IIII)V", KorvaleButton_SetOverlayTextColor, Instance, Common, KorvaleButton::SetOverlayTextColor) \
    ROW (KorvaleButton, "_SetOverlayStateTextColor", "(IIIII)V", KorvaleButton_SetOverlayStateTextColor, Instance, Common, KorvaleButton::SetOverlayStateTextColor) \
    ROW (KorvaleButton, "_SetDragMode", "(Z)V", KorvaleButton_SetDragMode, Instance, Common, KorvaleButton::SetDragMode) \
    ROW (KorvaleToggle, "CreateToggleGUIObject", "(JZJ)J", KorvaleToggle_CreateToggleGUIObject, Instance, Common, Own) \
    ROW (KorvaleToggle, "_SetButtonToggledStateImageOverlay", "(Ljava/lang/String;I)V", KorvaleToggle_SetToggledStateImageOverlay, Instance, Common, KorvaleToggle::SetToggledStateImageOverlay) \
    ROW (KorvaleToggle, "_SetToggledOverlayStateTextColor", "(IIIII)V", KorvaleToggle_SetToggledOverlayStateTextColor, Instance, Common, KorvaleToggle::SetToggledOverlayStateTextColor) \
    ROW (KorvaleSwitch, "CreateSwitchGUIObject", "(JI)J", KorvaleSwitch_CreateSwitchGUIObject, Instance, Common, Own) \
    ROW (KorvaleSwitch, "_SetInitialState", "(I)V", KorvaleSwitch_SetInitialState, Instance, Common, KorvaleSwitch::SetInitialState) \
    ROW (KorvaleSwitch, "SetMouseSensitivity", "(D)V", KorvaleSwitch_SetMouseSensitivity, Instance, Common, KorvaleSwitch::SetMouseSensitivity) \
    ROW (KorvaleSwitch, "GetNumStates", "()I", KorvaleSwitch_GetNumStates, Instance, Common, KorvaleSwitch::GetNumStates) \
    ROW (KorvaleSlider, "CreateSliderGUIObject", "(JZDDDI)J", KorvaleSlider_CreateSliderGUIObject, Instance, Common, Own) \
    ROW (KorvaleSlider, "SetSliderRange", "(DDDI)V", KorvaleSlider_SetSliderRange, Instance, Common, KorvaleSlider::SetSliderRange) \
    ROW (KorvaleSlider, "SetMouseDownRelativeDragMode", "(Z)V", KorvaleSlider_SetMouseDownRelativeDragMode, Instance, Common, KorvaleSlider::SetMouseDownRelativeDragMode) \
    ROW (KorvaleSlider, "SetMouseSensitivity", "(D)V", KorvaleSlider_SetMouseSensitivity, Instance, Common, KorvaleSlider::SetMouseSensitivity) \
    ROW (KorvaleSlider, "SetSliderSize", "(II)V", KorvaleSlider__SetSliderSize, Instance, Common, KorvaleSlider::_SetSliderSize) \
    ROW (KorvaleSlider, "SetTrackSize", "(I)V", KorvaleSlider__SetTrackSize, Instance, Common, KorvaleSlider::_SetTrackSize) \
    ROW (KorvaleSlider, "_SetRangeSkewValue", "(DZ)V", KorvaleSlider_SetRangeSkewValue, Instance, Common, KorvaleSlider::_SetRangeSkewValue) \
    ROW (KorvaleSlider, "_SetMidpointValue", "(D)V", KorvaleSlider_SetMidpointValue, Instance, Common, KorvaleSlider::_SetMidpointValue) \
    ROW (KorvaleSlider, "_SetRangeMinBlankPixels", "(I)V", KorvaleSlider_SetRangeMinBlankPixels, Instance, Common, KorvaleSlider::_SetRangeMinBlankPixels) \
    ROW (KorvaleSlider, "_SetRangeMaxBlankPixels", "(I)V", KorvaleSlider_SetRangeMaxBlankPixels, Instance, Common, KorvaleSlider::_SetRangeMaxBlankPixels) \
    ROW (KorvaleLED, "CreateLEDGUIObject", "(J)J", KorvaleLED_CreateLEDGUIObject, Instance, Common, Own) \
    ROW (KorvaleLED, "SetMomentaryBlink", "(I)V", KorvaleLED_SetMomentaryBlink, Instance, Common, KorvaleLED::SetMomentaryBlink) \
    ROW (KorvaleLED, "SetBlinkEvery", "(II)V", KorvaleLED_SetBlinkEvery, Instance, Common, KorvaleLED::SetBlinkEvery) \
    ROW (KorvaleLED, "SetStopBlinking", "()V", KorvaleLED_SetStopBlinking, Instance, Common, KorvaleLED::SetStopBlinking) \
    ROW (KorvaleVUMeter, "CreateVUMeterGUIObject", "(J)J", KorvaleVUMeter_CreateVUMeterGUIObject, Instance, Common, Own) \
    ROW (KorvaleCanvas, "CreateImageGUIObject", "(JII)J", KorvaleCanvas_CreateImageGUIObject, Instance, Common, Own) \
    ROW (KorvaleCanvas, "Invalidate", "()V", KorvaleCanvas_Invalidate, Instance, Common, KorvaleCanvas::Invalidate) \
    ROW (KorvaleCanvas, "InvalidateRect", "(IIII)V", KorvaleCanvas_InvalidateRect, Instance, Common, KorvaleCanvas::InvalidateRect) \
    ROW (KorvaleCanvas, "_SetHighDensity", "(Z)V", KorvaleCanvas_SetHighDensity, Instance, Common, KorvaleCanvas::SetHighDensity) \
    ROW (KorvaleDigitalCounter, "CreateDigitalCounterGUIObject", "(JI)J", KorvaleDigitalCounter_CreateDigitalCounterGUIObject, Instance, Common, Own) \
    ROW (KorvaleDigitalCounter, "SetDigitsBars", "(II)V", KorvaleDigitalCounter_SetDigitsBars, Instance, Common, KorvaleDigitalCounter::SetDigitsBars) \
    ROW (KorvaleDigitalCounter, "ClearDigitsBars", "(I)V", KorvaleDigitalCounter_ClearDigitsBars, Instance, Common, KorvaleDigitalCounter::ClearDigitsBars) \
    ROW (KorvaleDigitalCounter, "SetJustificationFlags", "(Lkorvale/core/KorvaleDigitalCounter$Justification;)V", KorvaleDigitalCounter_SetJustificationFlags, Instance, Common, KorvaleDigitalCounter::SetJustificationFlags) \
    ROW (KorvaleImage, "CreateImageGUIObject", "(JZ)J", KorvaleImage_CreateImageGUIObject, Instance, Common, Own) \
    ROW (KorvaleImage, "SetCurrentImage", "(Ljava/lang/String;)V", KorvaleImage_SetCurrentImage, Instance, Common, KorvaleImage::SetCurrentImage) \
    ROW (KorvaleImage, "AddNewImage", "(Ljava/lang/String;)V", KorvaleImage_AddNewImage, Instance, Common, KorvaleImage::AddNewImage) \
    ROW (KorvaleImage, "StartAnimation", "(Lkorvale/core/KorvaleImage$AnimationMode;ZII)V", KorvaleImage_StartAnimation, Instance, Common, KorvaleImage::StartAnimation) \
    ROW (KorvaleImage, "Animate", "(Z)V", KorvaleImage_Animate, Instance, Common, KorvaleImage::_Animate) \
    ROW (KorvaleImage, "SetAnimateMode", "(Lkorvale/core/KorvaleImage$AnimationMode;)V", KorvaleImage_SetAnimateMode, Instance, Common, KorvaleImage::_SetAnimateMode) \
    ROW (KorvaleImage, "SetAnimationSpeed", "(IZ)V", KorvaleImage_SetAnimationSpeed, Instance, Common, KorvaleImage::SetAnimationSpeed) \
    ROW (KorvaleImage, "GetNumberOfFrames", "()I", KorvaleImage_GetNumberOfFrames, Instance, Common, KorvaleImage::GetNumberOfFrames) \
    ROW (KorvaleImage, "SetCurrentFrame", "(I)V", KorvaleImage_SetCurrentFrame, Instance, Common, KorvaleImage::SetCurrentFrame) \
    ROW (KorvaleImage, "GetCurrentFrame", "()I", KorvaleImage_GetCurrentFrame, Instance, Common, KorvaleImage::GetCurrentFrame) \
    ROW (KorvaleImage, "AddImageFromMemory", "([B)V", KorvaleImage_AddImageFromMemory, Instance, Common, KorvaleImage::_AddImageFromMemory) \
    ROW (KorvaleImage, "Clear", "()V", KorvaleImage_Clear, Instance, Common, KorvaleImage::_Clear) \
    ROW (KorvaleLabel, "CreateLabelGUIObject", "(JLjava/lang/String;)J", KorvaleLabel_CreateLabelGUIObject, Instance, Common, Own) \
    ROW (KorvaleLabel, "SetNativeText", "(Ljava/lang/String;)V", KorvaleLabel_SetNativeText, Instance, Common, KorvaleLabel::SetNativeText) \
    ROW (KorvaleLabel, "_SetFont", "(Ljava/lang/String;IZZ)V", KorvaleLabel_SetFont, Instance, Common, KorvaleLabel::SetFont) \
    ROW (KorvaleLabel, "_SetJustificationFlags", "(Lkorvale/core/KorvaleLabel$Justification;)V", KorvaleLabel_SetJustificationFlags, Instance, Common, KorvaleLabel::SetJustificationFlags) \
    ROW (KorvaleLabel, "SetEditable", "(ZZ)V", KorvaleLabel_SetEditable, Instance, Common, KorvaleLabel::SetEditable) \
    ROW (KorvaleLabel, "SetMultiLineEdit", "(Z)V", KorvaleLabel_SetMultiLineEdit, Instance, Common, KorvaleLabel::SetMultiLineEdit) \
    ROW (KorvaleLabel, "SetTextColor", "(IIII)V", KorvaleLabel_SetTextColor, Instance, Common, Own) \
    ROW (KorvaleLabel, "SetBackgroundColor", "(IIII)V", KorvaleLabel_SetBackgroundColor, Instance, Common, Own) \
    ROW (KorvaleLabel, "SetZeBorderColor", "(IIII)V", KorvaleLabel_SetZeBorderColor, Instance, Common, Own) \
    ROW (KorvaleLabel, "SetBorderSize", "(I)V", KorvaleLabel_SetBorderSize, Instance, Common, KorvaleLabel::SetBorderSize) \
    ROW (KorvaleLabel, "SetZeEditBackColor", "(IIII)V", KorvaleLabel_SetZeEditBackColor, Instance, Common, Own) \
    ROW (KorvaleLabel, "SetZeEditTextColor", "(IIII)V", KorvaleLabel_SetZeEditTextColor, Instance, Common, Own) \
    ROW (KorvaleLabel, "SetZeEditOutlineColor", "(IIII)V", KorvaleLabel_SetZeEditOutlineColor, Instance, Common, Own) \
    ROW (KorvaleLabel, "SetHorizontalScale", "(D)V", KorvaleLabel_SetHorizScale, Instance, Common, KorvaleLabel::SetHorizScale) \
    ROW (KorvaleLabel, "_SetIsNumberEditor", "(Z)V", KorvaleLabel_SetIsNumberEditor, Instance, Common, KorvaleLabel::SetIsNumberEditor) \
    ROW (KorvaleLabel, "_SetNumberEditorRange", "(II)V", KorvaleLabel_SetNumberEditorRange, Instance, Common, KorvaleLabel::SetNumberEditorRange) \
    ROW (KorvaleLabel, "_SetTextHoverColor", "(IIII)V", KorvaleLabel_SetTextHoverColor, Instance, Common, Own) \
    ROW (KorvaleLabel, "_SetHasCustomTextHoverColor", "(Z)V", KorvaleLabel_SetHasCustomTextHoverColor, Instance, Common, KorvaleLabel::SetHasCustomTextHoverColor) \
    ROW (KorvaleLabel, "_SetNumberEditorInterval", "(I)V", KorvaleLabel_SetNumberEditorInterval, Instance, Common, KorvaleLabel::SetNumberEditorInterval) \
    ROW (KorvaleLabel, "_SetNumberEditorUsesMouseWheel", "(Z)V", KorvaleLabel_SetNumberEditorUsesMouseWheel, Instance, Common, KorvaleLabel::SetNumberEditorUsesMouseWheel) \
    ROW (KorvaleAnalogVUMeter, "CreateAnalogVUMeterGUIObject", "(J)J", KorvaleAnalogVUMeter_CreateAnalogVUMeterGUIObject, Instance, Common, Own) \
    ROW (KorvaleRectangle, "CreateRectangleGUIObject", "(J)J", KorvaleRectangle_CreateRectangleGUIObject, Instance, Common, Own) \
    ROW (KorvaleRectangle, "SetRectangleColorNative", "(IIII)V", KorvaleRectangle_SetRectangleColor, Instance, Common, Own) \
    ROW (KorvaleRectangle, "SetBorderColorNative", "(IIII)V", KorvaleRectangle_SetBorderColor, Instance, Common, Own) \
    ROW (KorvaleRectangle, "SetBorderSizeNative", "(I)V", KorvaleRectangle_SetBorderSize, Instance, Common, KorvaleRectangle::SetBorderSizeNative) \
    ROW (KorvaleRectangle, "SetCornerSizeNative", "(I)V", KorvaleRectangle_SetCornerSize, Instance, Common, KorvaleRectangle::SetCornerSizeNative) \
    ROW (KorvaleEllipse, "CreateEllipseGUIObject", "(J)J", KorvaleEllipse_CreateEllipseGUIObject, Instance, Common, Own) \
    ROW (KorvaleEllipse, "SetEllipseColorNative", "(IIII)V", KorvaleEllipse_SetEllipseColor, Instance, Common, Own) \
    ROW (KorvaleEllipse, "SetBorderColorNative", "(IIII)V", KorvaleEllipse_SetBorderColor, Instance, Common, Own) \
    ROW (KorvaleEllipse, "SetBorderSizeNative", "(I)V", KorvaleEllipse_SetBorderSize, Instance, Common, KorvaleEllipse::SetBorderSizeNative) \
    ROW (KorvaleLine, "CreateLineGUIObject", "(J)J", KorvaleLine_CreateLineGUIObject, Instance, Common, Own) \
    ROW (KorvaleLine, "SetLineColorNative", "(IIII)V", KorvaleLine_SetLineColorNative, Instance, Common, Own) \
    ROW (KorvaleLine, "SetLineWidthNative", "(F)V", KorvaleLine_SetLineWidthNative, Instance, Common, KorvaleLine::SetLineWidthNative) \
    ROW (KorvaleLine, "SetStartPositionNative", "(II)V", KorvaleLine_SetStartPositionNative, Instance, Common, KorvaleLine::SetStartPositionNative) \
    ROW (KorvaleLine, "SetEndPositionNative", "(II)V", KorvaleLine_SetEndPositionNative, Instance, Common, KorvaleLine::SetEndPositionNative) \
    ROW (KorvaleLine, "SetPositionNative", "(IIII)V", KorvaleLine_SetPositionNative, Instance, Common, KorvaleLine::SetPositionNative) \
    ROW (KorvaleLine, "SetHasArrowNative", "(Z)V", KorvaleLine_SetHasArrowNative, Instance, Common, KorvaleLine::SetHasArrowNative) \
    ROW (KorvaleLine, "SetArrowWidthNative", "(F)V", KorvaleLine_SetArrowWidthNative, Instance, Common, KorvaleLine::SetArrowWidthNative) \
    ROW (KorvaleLine, "SetArrowLengthNative", "(F)V", KorvaleLine_SetArrowLengthNative, Instance, Common, KorvaleLine::SetArrowLengthNative) \
    ROW (KorvaleViewport, "CreateViewportGUIObject", "(J)J", KorvaleViewport_CreateViewportGUIObject, Instance, Common, Own) \
    ROW (KorvaleViewport, "AddZeKorvaleComponent", "(Lkorvale/core/KorvaleComponent;II)Z", KorvaleViewport_AddKorvaleComponent, Instance, Common, KorvaleViewport::AddKorvaleComponent) \
    ROW (KorvaleViewport, "RemoveKorvaleComponent", "(Lkorvale/core/KorvaleComponent;)V", KorvaleViewport_RemoveKorvaleComponent, Instance, Common, KorvaleViewport::RemoveKorvaleComponent) \
    ROW (KorvaleViewport, "NumKorvaleComponents", "()I", KorvaleViewport_NumKorvaleComponents, Instance, Common, KorvaleViewport::NumKorvaleComponents) \
    ROW (KorvaleViewport, "GetKorvaleComponent", "(I)Lkorvale/core/KorvaleComponent;", KorvaleViewport_GetKorvaleComponent, Instance, Common, KorvaleViewport::GetKorvaleComponent) \
    ROW (KorvaleViewport, "SetViewedSize", "(II)V", KorvaleViewport_SetViewedSize, Instance, Common, KorvaleViewport::SetViewedSize) \
    ROW (KorvaleViewport, "GetViewedWidth", "()I", KorvaleViewport_GetViewedWidth, Instance, Common, KorvaleViewport::GetViewedWidth) \
    ROW (KorvaleViewport, "GetViewedHeight", "()I", KorvaleViewport_GetViewedHeight, Instance, Common, KorvaleViewport::GetViewedHeight) \
    ROW (KorvaleViewport, "SetViewedPosition", "(II)V", KorvaleViewport_SetViewedPosition, Instance, Common, KorvaleViewport::SetViewedPosition) \
    ROW (KorvaleViewport, "GetViewedPositionX", "()I", KorvaleViewport_GetViewedPositionX, Instance, Common, KorvaleViewport::GetViewedPositionX) \
    ROW (KorvaleViewport, "GetViewedPositionY", "()I", KorvaleViewport_GetViewedPositionY, Instance, Common, KorvaleViewport::GetViewedPositionY) \
    ROW (KorvaleViewport, "SetShowScrollbarsIfNeeded", "(ZZ)V", KorvaleViewport_SetShowScrollbarsIfNeeded, Instance, Common, KorvaleViewport::SetShowScrollbarsIfNeeded) \
    ROW (KorvaleViewport, "SetScrollThickness", "(I)V", KorvaleViewport_SetScrollThickness, Instance, Common, KorvaleViewport::SetScrollThickness) \
    ROW (KorvaleViewport, "GetScrollThickness", "()I", KorvaleViewport_GetScrollThickness, Instance, Common, KorvaleViewport::GetScrollThickness) \
    ROW (KorvaleViewport, "CanScrollVertically", "()Z", KorvaleViewport_CanScrollVertically, Instance, Common, KorvaleViewport::CanScrollVertically) \
    ROW (KorvaleViewport, "CanScrollHorizontally", "()Z", KorvaleViewport_CanScrollHorizontally, Instance, Common, KorvaleViewport::CanScrollHorizontally) \
    ROW (KorvaleViewport, "SetScrollSingleStep", "(II)V", KorvaleViewport_SetScrollSingleStep, Instance, Common, KorvaleViewport::SetScrollSingleStep) \
    ROW (KorvaleViewport, "SetZoom", "(F)V", KorvaleViewport_SetZoom, Instance, Common, KorvaleViewport::SetZoom) \
    ROW (KorvaleViewport, "SetVerticalZoom", "(F)V", KorvaleViewport_SetVerticalZoom, Instance, Common, KorvaleViewport::SetVerticalZoom) \
    ROW (KorvaleViewport, "SetHorizontalZoom", "(F)V", KorvaleViewport_SetHorizontalZoom, Instance, Common, KorvaleViewport::SetHorizontalZoom) \
    ROW (KorvaleViewport, "GetVerticalZoom", "()F", KorvaleViewport_GetVerticalZoom, Instance, Common, KorvaleViewport::GetVerticalZoom) \
    ROW (KorvaleViewport, "GetHorizontalZoom", "()F", KorvaleViewport_GetHorizontalZoom, Instance, Common, KorvaleViewport::GetHorizontalZoom) \
    ROW (KorvaleViewport, "SetBackgroundColor", "(III)V", KorvaleViewport_SetBackgroundColor, Instance, Common, Own) \
    ROW (KorvaleViewport, "SetScrollBackColor", "(III)V", KorvaleViewport_SetScrollBackColor, Instance, Common, Own) \
    ROW (KorvaleViewport, "SetScrollTrackColor", "(III)V", KorvaleViewport_SetScrollTrackColor, Instance, Common, Own) \
    ROW (KorvaleViewport, "SetScrollThumbColor", "(III)V", KorvaleViewport_SetScrollThumbColor, Instance, Common, Own) \
    ROW (KorvaleScrollbar, "CreateScrollbarGUIObject", "(JZZ)J", KorvaleScrollbar_CreateScrollbarGUIObject, Instance, Common, Own) \
    ROW (KorvaleScrollbar, "_SetRange", "(II)V", KorvaleScrollbar__SetRange, Instance, Common, KorvaleScrollbar::_SetRange) \
    ROW (KorvaleScrollbar, "_SetThumbSize", "(I)V", KorvaleScrollbar__SetThumbSize, Instance, Common, KorvaleScrollbar::_SetThumbSize) \
    ROW (KorvaleScrollbar, "_SetSingleStepSize", "(I)V", KorvaleScrollbar__SetSingleStepSize, Instance, Common, KorvaleScrollbar::_SetSingleStepSize) \
    ROW (KorvaleScrollbar, "_ScrollTo", "(I)V", KorvaleScrollbar__ScrollTo, Instance, Common, KorvaleScrollbar::_ScrollTo) \
    ROW (KorvaleScrollbar, "_SetThumbColor", "(IIII)V", KorvaleScrollbar__SetThumbColor, Instance, Common, KorvaleScrollbar::_SetThumbColor) \
    ROW (KorvaleScrollbar, "_SetBackgroundColor", "(IIII)V", KorvaleScrollbar__SetBackgroundColor, Instance, Common, KorvaleScrollbar::_SetBackgroundColor) \
    ROW (KorvaleScrollbar, "_SetThumbCornerSize", "(D)V", KorvaleScrollbar__SetThumbCornerSize, Instance, Common, KorvaleScrollbar::_SetThumbCornerSize) \
    ROW (KorvaleKeyboard, "CreateKeyboardGUIObject", "(JI)J", KorvaleKeyboard_CreateKeyboardGUIObject, Instance, Common, Own) \
    ROW (KorvaleKeyboard, "SetKeyboardColors", "(Ljava/awt/Color;Ljava/awt/Color;Ljava/awt/Color;Ljava/awt/Color;Ljava/awt/Color;Ljava/awt/Color;Ljava/awt/Color;Ljava/awt/Color;Ljava/awt/Color;Ljava/awt/Color;)V", KorvaleKeyboard_SetKeyboardColors, Instance, Common, Own) \
    ROW (KorvaleKeyboard, "SetKeySizes", "(FFF)V", KorvaleKeyboard_SetKeySizes, Instance, Common, KorvaleKeyboard::SetKeySizes) \
    ROW (KorvaleKeyboard, "SetKeyRange", "(II)V", KorvaleKeyboard_SetKeyRange, Instance, Common, KorvaleKeyboard::SetKeyRange) \
    ROW (KorvaleKeyboard, "SetScrollButtonsVisible", "(Z)V", KorvaleKeyboard_SetScrollButtonsVisible, Instance, Common, KorvaleKeyboard::SetScrollButtonsVisible) \
    ROW (KorvaleKeyboard, "SetScrollButtonWidth", "(I)V", KorvaleKeyboard_SetScrollButtonWidth, Instance, Common, KorvaleKeyboard::SetScrollButtonWidth) \
    ROW (KorvaleKeyboard, "SetVelocity", "(FZ)V", KorvaleKeyboard_SetVelocity, Instance, Common, KorvaleKeyboard::SetVelocity) \
    ROW (KorvaleKeyboard, "SetMidiChannel", "(I)V", KorvaleKeyboard_SetMidiChannel, Instance, Common, KorvaleKeyboard::SetMidiChannel) \
    ROW (KorvaleKeyboard, "IsNoteOn", "(II)Z", KorvaleKeyboard_IsNoteOn, Instance, Common, KorvaleKeyboard::IsNoteOn) \
    ROW (KorvaleKeyboard, "SetNoteOn", "(IIF)V", KorvaleKeyboard_SetNoteOn, Instance, Common, KorvaleKeyboard::SetNoteOn) \
    ROW (KorvaleKeyboard, "SetNoteOff", "(IIF)V", KorvaleKeyboard_SetNoteOff, Instance, Common, KorvaleKeyboard::SetNoteOff) \
    ROW (KorvaleKeyboard, "SetAllNotesOff", "(I)V", KorvaleKeyboard_SetAllNotesOff, Instance, Common, KorvaleKeyboard::SetAllNotesOff) \
    ROW (KorvaleKeyboard, "SetKeyPressesToAutomaticallyGoTo_IOModule", "(Z)V", KorvaleKeyboard_SetKeyPressesToAutomaticallyGoTo_IOModule, Instance, Common, Own) \
    ROW (KorvaleKeyboard, "ClearNoteText", "(I)V", KorvaleKeyboard_ClearNoteText, Instance, Common, Own) \
    ROW (KorvaleKeyboard, "ClearAllNoteText", "()V", KorvaleKeyboard_ClearAllNoteText, Instance, Common, KorvaleKeyboard::ClearAllNoteText) \
    ROW (KorvaleKeyboard, "SetNoteText", "(ILjava/lang/String;)V", KorvaleKeyboard_SetNoteText, Instance, Common, KorvaleKeyboard::SetNoteText) \
    ROW (KorvaleKeyboard, "SetKeyPressForNote", "(II)V", KorvaleKeyboard_SetKeyPressForNote, Instance, Common, KorvaleKeyboard::SetKeyPressForNote) \
    ROW (KorvaleKeyboard, "RemoveKeyPressForNote", "(I)V", KorvaleKeyboard_RemoveKeyPressForNote, Instance, Common, KorvaleKeyboard::RemoveKeyPressForNote) \
    ROW (KorvaleKeyboard, "SetKeyPressBaseOctave", "(I)V", KorvaleKeyboard_SetKeyPressBaseOctave, Instance, Common, KorvaleKeyboard::SetKeyPressBaseOctave) \
    ROW (KorvaleKeyboard, "SetShowKeyPressMappingsOnKeys", "(Z)V", KorvaleKeyboard_SetShowKeyPressMappingsOnKeys, Instance, Common, KorvaleKeyboard::SetShowKeyPressMappingsOnKeys) \
    ROW (KorvaleKeyboard, "SetOctaveForMiddleC", "(I)V", KorvaleKeyboard_SetOctaveForMiddleC, Instance, Common, KorvaleKeyboard::SetOctaveForMiddleC) \
    ROW (KorvaleKeyboard, "GetOctaveForMiddleC", "()I", KorvaleKeyboard_GetOctaveForMiddleC, Instance, Common, KorvaleKeyboard::GetOctaveForMiddleC) \
    ROW (KorvaleCurve, "CreateCurveGUIObject", "(J)J", KorvaleCurve_CreateCurveGUIObject, Instance, Common, Own) \
    ROW (KorvaleCurve, "SetBackgroundColorNative", "(IIIII)V", KorvaleCurve_SetBackgroundColor, Instance, Common, KorvaleCurveControl::SetBackgroundColorNative) \
    ROW (KorvaleCurve, "SetBorderColorNative", "(IIIII)V", KorvaleCurve_SetBorderColor, Instance, Common, KorvaleCurveControl::SetBorderColorNative) \
    ROW (KorvaleCurve, "SetCurveColorNative", "(IIIII)V", KorvaleCurve_SetCurveColor, Instance, Common, KorvaleCurveControl::SetCurveColorNative) \
    ROW (KorvaleCurve, "SetDottedLineColorNative", "(IIIII)V", KorvaleCurve_SetDottedLineColor, Instance, Common, KorvaleCurveControl::SetDottedLineColorNative) \
    ROW (KorvaleCurve, "SetBorderSizeNative", "(F)V", KorvaleCurve_SetBorderSize, Instance, Common, KorvaleCurveControl::SetBorderSizeNative) \
    ROW (KorvaleCurve, "SetCurveThicknessNative", "(F)V", KorvaleCurve_SetCurveThickness, Instance, Common, KorvaleCurveControl::SetCurveThicknessNative) \
    ROW (KorvaleCurve, "SetStartValueNative", "(F)V", KorvaleCurve_SetStartValue, Instance, Common, KorvaleCurveControl::SetStartValueNative) \
    ROW (KorvaleCurve, "SetEndValueNative", "(F)V", KorvaleCurve_SetEndValue, Instance, Common, KorvaleCurveControl::SetEndValueNative) \
    ROW (KorvaleCurve, "SetRangeNative", "(FF)V", KorvaleCurve_SetRange, Instance, Common, KorvaleCurveControl::SetRangeNative) \
    ROW (KorvaleCurve, "SetEditableNative", "(Z)V", KorvaleCurve_SetEditable, Instance, Common, KorvaleCurveControl::SetEditableNative) \
    ROW (KorvaleCurve, "SetHorizontalNative", "(Z)V", KorvaleCurve_SetHorizontal, Instance, Common, KorvaleCurveControl::SetHorizontalNative) \
    ROW (KorvaleCurve, "SetHasRoundedCornersNative", "(Z)V", KorvaleCurve_SetHasRoundedCorners, Instance, Common, KorvaleCurveControl::SetHasRoundedCornersNative) \
    ROW (KorvaleCurve, "SetCurveTypeNative", "(I)V", KorvaleCurve_SetCurveType, Instance, Common, KorvaleCurveControl::SetCurveTypeNative) \
    ROW (KorvaleCurve, "SetControlPointEditTypeNative", "(I)V", KorvaleCurve_SetControlPointEditType, Instance, Common, KorvaleCurveControl::SetControlPointEditTypeNative) \
    ROW (KorvaleCurve, "SetControlPoint1Native", "(FF)V", KorvaleCurve_SetControlPoint1, Instance, Common, KorvaleCurveControl::SetControlPoint1Native) \
    ROW (KorvaleCurve, "SetControlPoint2Native", "(FF)V", KorvaleCurve_SetControlPoint2, Instance, Common, KorvaleCurveControl::SetControlPoint2Native) \
    ROW (KorvaleSound, "CreateSoundObject", "(J)J", KorvaleSound_CreateSoundObject, Instance, Common, Own) \
    ROW (KorvaleSound, "NumSamples", "()I", KorvaleSound_NumSamples, Instance, Common, KorvaleSound->NumSamples) \
    ROW (KorvaleSound, "SampleRate", "()D", KorvaleSound_SampleRate, Instance, Common, KorvaleSound->GetSampleRate) \
    ROW (KorvaleSound, "SetResampling", "(Z)V", KorvaleSound_SetResampling, Instance, Common, KorvaleSound->SetResampling) \
    ROW (KorvaleSound, "CurrentOffset", "()I", KorvaleSound_CurrentOffset, Instance, Common, KorvaleSound->CurrentOffset) \
    ROW (KorvaleSound, "SeekTo", "(I)Z", KorvaleSound_SeekTo, Instance, Common, KorvaleSound->SeekTo) \
    ROW (KorvaleSound, "ReadSamples", "(I[F[F)I", KorvaleSound_ReadSamples, Instance, Common, Own) \
    ROW (KorvaleSound, "Looping", "()Z", KorvaleSound_Looping, Instance, Common, KorvaleSound->IsLooping) \
    ROW (KorvaleSound, "SetLooping", "(Z)V", KorvaleSound_SetLooping, Instance, Common, KorvaleSound->SetLooping) \
    ROW (KorvaleSound, "IsPlaying", "()Z", KorvaleSound_IsPlaying, Instance, Common, KorvaleSound->IsPlaying) \
    ROW (KorvaleSound, "IsStereo", "()Z", KorvaleSound_IsStereo, Instance, Common, KorvaleSound->IsStereo) \
    ROW (KorvaleSound, "Play", "(Z)V", KorvaleSound_Play, Instance, Common, KorvaleSound->Play) \
    ROW (KorvaleSound, "Stop", "()V", KorvaleSound_Stop, Instance, Common, KorvaleSound->Stop) \
    ROW (KorvaleSound, "LoadAudioData", "([F[FII)Z", KorvaleSound_LoadAudioData, Instance, Common, Own) \
    ROW (KorvaleSound, "LoadFromMemory", "([B)Z", KorvaleSound_LoadFromMemory, Instance, Common, Own) \
    ROW (KorvaleSound, "LoadFromFile", "(Ljava/lang/String;)Z", KorvaleSound_LoadFromFile, Instance, Common, Own) \
    ROW (KorvaleSound, "LoadFromResource", "(Ljava/lang/String;)Z", KorvaleSound_LoadFromResource, Instance, Common, Own) \
    ROW (KorvaleSound, "GetMetaDataValue", "(Ljava/lang/String;)Ljava/lang/String;", KorvaleSound_GetMetaDataValue, Instance, Common, Own) \
    ROW (KorvaleSoundView, "CreateSoundViewObject", "(JZI)J", KorvaleSoundView_CreateSoundViewObject, Instance, Common, Own) \
    ROW (KorvaleSoundView, "SetColors", "(IIIIIIIIIIII)V", KorvaleSoundView_SetSVColors, Instance, Common, Own) \
    ROW (KorvaleSoundView, "SetPlayedColor", "(IIII)V", KorvaleSoundView_SetPlayedColor, Instance, Common, Own) \
    ROW (KorvaleSoundView, "SetUnplayedColor", "(IIII)V", KorvaleSoundView_SetUnplayedColor, Instance, Common, Own) \
    ROW (KorvaleSoundView, "SetBackColor", "(IIII)V", KorvaleSoundView_SetBackColor, Instance, Common, Own) \
    ROW (KorvaleSoundView, "SetPlayIndicatorColor", "(IIII)V", KorvaleSoundView_SetPlayIndicatorColor, Instance, Common, Own) \
    ROW (KorvalePluginHost, "CreatePluginObject", "(J)J", KorvalePluginHost_CreatePluginObject, Instance, Common, Own) \
    ROW (KorvalePluginHost, "_Load", "(Ljava/lang/String;I)Z", KorvalePluginHost_Load, Instance, Common, KorvalePluginHost->Load) \
    ROW (KorvalePluginHost, "_ProcessSamples", "([F[F[F[F)Z", KorvalePluginHost_ProcessSamples, Instance, Common, Own) \
    ROW (KorvalePluginHost, "_SetMidiData", "([I)V", KorvalePluginHost_SetMidiData, Instance, Common, Own) \
    ROW (KorvalePluginHost, "_GetMidiData", "()[I", KorvalePluginHost_GetMidiData, Instance, Common, Own) \
    ROW (KorvalePluginHost, "ShowingEditor", "()Z", KorvalePluginHost_ShowingEditor, Instance, Common, KorvalePluginHost->ShowingEditor) \
    ROW (KorvalePluginHost, "ShowEditor", "(Z)V", KorvalePluginHost_ShowEditor, Instance, Common, Own) \
    ROW (KorvalePluginHost, "_GetNumChannels", "(Z)I", KorvalePluginHost_GetNumChannels, Instance, Common, KorvalePluginHost->GetNumChannels) \
    ROW (KorvalePluginHost, "GetParameters", "()[Ljava/lang/String;", KorvalePluginHost_GetParameters, Instance, Common, KorvalePluginHost->GetParameters) \
    ROW (KorvalePluginHost, "SetParameterValue", "(IF)V", KorvalePluginHost_SetParameterValue, Instance, Common, KorvalePluginHost->SetParameterValue) \
    ROW (KorvalePluginHost, "SetParameters", "([I[F)V", KorvalePluginHost_SetParameters, Instance, Common, Own) \
    ROW (KorvalePluginHost, "GetParameterValue", "(I)F", KorvalePluginHost_GetParameterValue, Instance, Common, KorvalePluginHost->GetParameterValue) \
    ROW (KorvalePluginHost, "SetBufferSize", "(I)V", KorvalePluginHost_SetBufferSize, Instance, Common, KorvalePluginHost->SetBufferSize) \
    ROW (KorvalePluginHost, "GetBufferSize", "()I", KorvalePluginHost_GetBufferSize, Instance, Common, KorvalePluginHost->GetBufferSize) \
    ROW (KorvalePluginHost, "GetState", "()[B", KorvalePluginHost_GetState, Instance, Common, Own) \
    ROW (KorvalePluginHost, "SetState", "([B)V", KorvalePluginHost_SetState, Instance, Common, Own) \
    ROW (KorvalePluginHost, "SetEditorRect", "(Ljava/awt/Rectangle;)V", KorvalePluginHost_SetEditorRect, Instance, Common, Own) \
    ROW (KorvalePluginHost, "GetEditorRect", "()Ljava/awt/Rectangle;", KorvalePluginHost_GetEditorRect, Instance, Common, Own) \
    ROW (KorvalePluginHost, "_GetPluginPath", "(I)Ljava/lang/String;", KorvalePluginHost_GetPluginPath, Instance, Common, Own) \
    ROW (KorvalePluginHost, "GetLastChangedParam", "()I", KorvalePluginHost_GetLastChangedParam, Instance, Common, Own) \
    ROW (KorvalePluginHost, "ClearLastChangedParam", "()V", KorvalePluginHost_ClearLastChangedParam, Instance, Common, Own) \
    ROW (KorvalePluginHost, "GetName", "()Ljava/lang/String;", KorvalePluginHost_GetName, Instance, Common, KorvalePluginHost->GetPluginName) \
    ROW (KorvalePluginHost, "GetManufacturer", "()Ljava/lang/String;", KorvalePluginHost_GetManufacturer, Instance, Common, KorvalePluginHost->GetManufacturer) \
    ROW (KorvalePluginHost, "GetPrograms", "()[Ljava/lang/String;", KorvalePluginHost_GetPrograms, Instance, Common, KorvalePluginHost->GetPrograms) \
    ROW (KorvalePluginHost, "GetProgram", "()I", KorvalePluginHost_GetProgram, Instance, Common, Own) \
    ROW (KorvalePluginHost, "GetNumPrograms", "()I", KorvalePluginHost_GetNumPrograms, Instance, Common, KorvalePluginHost->GetNumPrograms) \
    ROW (KorvalePluginHost, "SetProgram", "(I)V", KorvalePluginHost_SetProgram, Instance, Common, KorvalePluginHost->SetProgram) \
    ROW (KorvalePluginHost, "GetPluginIndex", "()I", KorvalePluginHost_GetPluginIndex, Instance, Common, Own) \
    ROW (KorvalePluginHost, "WasLoadCanceled", "()Z", KorvalePluginHost_WasLoadCanceled, Instance, Common, Own) \
    ROW (KorvaleAudioDevice, "CreateAudioDeviceObject", "(J)J", KorvaleAudioDevice_CreateAudioDeviceObject, Instance, Common, Own) \
    ROW (KorvaleAudioDevice, "Initialize", "(ZZ)V", KorvaleAudioDevice_Initialize, Instance, Common, Own) \
    ROW (KorvaleAudioDevice, "GetInputDeviceNames", "()[Ljava/lang/String;", KorvaleAudioDevice_GetInputDeviceNames, Instance, Common, Own) \
    ROW (KorvaleAudioDevice, "GetOutputDeviceNames", "()[Ljava/lang/String;", KorvaleAudioDevice_GetOutputDeviceNames, Instance, Common, Own) \
    ROW (KorvaleAudioDevice, "OpenDevices", "(Ljava/lang/String;Ljava/lang/String;)Z", KorvaleAudioDevice_OpenDevices, Instance, Common, Own) \
    ROW (KorvaleAudioDevice, "GetBufferSize", "()I", KorvaleAudioDevice_GetBufferSize, Instance, Common, KorvaleAudioDevice->GetBufferSize) \
    ROW (KorvaleAudioDevice, "Close", "()V", KorvaleAudioDevice_Close, Instance, Common, KorvaleAudioDevice->Close) \
    ROW (KorvaleAudioDevice, "GetLastError", "()Ljava/lang/String;", KorvaleAudioDevice_GetLastError, Instance, Common, Own) \
    ROW (KorvaleAudioDevice, "Start", "()Z", KorvaleAudioDevice_Start, Instance, Common, KorvaleAudioDevice->Start) \
    ROW (KorvaleAudioDevice, "Stop", "()Z", KorvaleAudioDevice_Stop, Instance, Common, KorvaleAudioDevice->Stop) \
    ROW (Jack, "CreateJackGUIObject", "(JLkorvale/core/Jack$JackType;)J", KorvaleJack_CreateJackGUIObject, Instance, Common, Own) \
    ROW (Jack, "AddToMultiJack", "(Lkorvale/core/MultiJack;)V", KorvaleJack_AddToMultiJack, Instance, Common, Own) \
    ROW (MultiJack, "CreateMultiJackGUIObject", "(JLkorvale/core/Jack$JackType;)J", KorvaleMultiJack_CreateMultiJackGUIObject, Instance, Common, Own)
// clang-format on

/** One row of the native table. */
struct NativeTableRow
{
    // Decides what the JVM passes as the native's second argument, after the environment: the
    // jclass for a static method, the object for an instance method. A row gives only the bare
    // word and KORVALE_NATIVE_TABLE_ENTRY puts NativeTableRow::Binding:: in front of it, so the
    // enumerators must be spelled as the rows spell them; a wrong word in a row fails to compile.
    // The macro's parameter is "binding" in lower case. Because the preprocessor tells case apart,
    // the type name Binding in front of it is not replaced.
    enum class Binding
    {
        // The KorvaleSystem rows are the static ones, and each of them is also a Library row. A
        // static native has no object and so no "korvaleObjects" field to read, which leaves a
        // KorvaleCommon operation without its usual way to the engine's record. Consider this
        // before giving a static method the server Common. The word is macro-expanded before it is
        // joined to the enum's name, so a macro called Static or Instance that is defined ahead of
        // this header would change the rows.
        Static,
        // Used by the rows of every class other than KorvaleSystem. The object travels in front of
        // the Java arguments: "SetKnobRange" of KorvaleKnob has the signature "(DDDZI)V", so its
        // operation receives the environment, the object, three jdouble, one jboolean and one
        // jint, seven C arguments for five Java ones. The object arrives as a local reference that
        // ends with the call. Code that needs it longer must make a global reference, as
        // NativeSupport::BindToJavaObject does.
        Instance
    };

    // Says where a call ends up and, with that, what the build has to generate for the row. Common
    // and CommonBare rows lead to an operation of KorvaleCommon; Library and ClassLoader rows do
    // not. The array merely carries the value, so a new enumerator has no effect until the build,
    // which reads the rows as text, knows the word too. Read it together with the target: "Own"
    // occurs with all four servers, while a target that names a function occurs with Common alone.
    enum class Server
    {
        // Fits calls that concern no particular module or component, such as asking for a path or
        // writing to the log. The Java name alone does not tell that a row belongs here: "Log" of
        // KorvaleSystem is answered by the library as JavaEngine_LogFromJava, while "Log" of
        // KorvaleModule is forwarded as JavaModule_LogFromJava. "OutputDebug" and "Log" of
        // KorvaleSystem share one symbol, so the function behind it cannot tell which of the two
        // was called.
        Library,
        // Used by one row, "GetClassData" of KorvaleClassLoader, which takes a string and returns
        // a byte array. Its object is a class loader and neither a module nor a component, so the
        // call goes to a separate interface and KorvaleCommon gets no operation for it. The route
        // depends on this word and not on how the symbol begins: the Library rows have symbols
        // that start with JavaEngine_ as well.
        ClassLoader,
        // The target then settles who writes the operation. In the rows with "->", the arguments
        // are numbers, booleans and strings, which can be handed to a member function directly.
        // Natives of the same classes that take arrays or other objects, such as "ReadSamples"
        // with "(I[F[F)I" or "SetEditorRect", are "Own", because their arguments must first be
        // unpacked through the environment. The rows with "::" may take arrays and objects, since
        // the static function receives the environment and can unpack them itself.
        Common,
        // Used by one row, "_GetCurrentKeyStates" with the signature "()I". The operation gets
        // neither the environment nor the object, so it can answer only from state that does not
        // depend on the calling module, and it cannot make JNI calls with what it is given. The
        // signature has to stay without parameters, because the forwarding passes none on. If the
        // native ever needs its module, the row must become Common, which also changes the C
        // parameters of the operation.
        CommonBare
    };

    // A row gives the class as a bare word and the entry macro turns it into text with #, which
    // also keeps the word from being macro-expanded. The full name is NativeTable::javaPackage
    // followed by this text: "korvale/core/" and "KorvaleKnob" give "korvale/core/KorvaleKnob",
    // the slash form that JNI uses to find a class. No separator has to be added, because the
    // package already ends in one. The class named in a target can be a different one: the
    // KorvaleCurve rows forward to KorvaleCurveControl.
    const char* javaClass;
    // Must equal the Java declaration letter for letter, including a leading underscore as in
    // "_SetSize". It does not identify a row, not even within one class: KorvaleModule declares
    // "CreateUndoNode", "LoadVariation" and "DeleteVariation" twice each, with different
    // parameters, and "SetMouseSensitivity" appears in several classes. To find one row, compare
    // the class, the name and the signature together.
    const char* javaName;
    // The JVM descriptor: parameter types in parentheses, then the result type. "(JZDDDI)J" of
    // "CreateSliderGUIObject" reads as jlong, jboolean, three jdouble and jint, with a jlong
    // result. A class is written L...; with slashes, a nested class has a $ before its own name,
    // as in Jack$JackType, and [ marks an array. JNI matches natives by name and descriptor, so a
    // wrong letter here makes the registration fail with NoSuchMethodError. The C types of the
    // operation follow from this text as well, so a change of the Java parameters has to be made
    // here too.
    const char* signature;
    // Kept apart from the Java name because the two often differ in ways no rule covers:
    // "SetHorizontalScale" of KorvaleLabel has KorvaleLabel_SetHorizScale, "SetSliderSize" of
    // KorvaleSlider has two underscores in KorvaleSlider__SetSliderSize, and class Jack uses the
    // prefix KorvaleJack_. Overloads need separate symbols, since a C export carries no parameter
    // types: the two "LoadVariation" rows end in Number and Name. The reverse also occurs:
    // "SetDialRingSkin" and "_SetRingSkin" of KorvaleKnob both have KorvaleKnob_SetDialRingSkin.
    // Code that makes one thing per symbol must therefore skip repeats.
    const char* symbol;
    // The entry macro fills the record by position, so the order of the fields must stay the order
    // of its initializer. The compiler notices an exchange of this field and the server, because
    // they are different scoped enums. It does not notice an exchange among the four strings
    // before them: with symbol and signature swapped the table still compiles, and the error shows
    // only where the rows are used.
    Binding binding;
    // Look at this before the target, because it decides what "Own" means: a hand-written
    // KorvaleCommon operation for Common and CommonBare, a function of the library for the other
    // two. For a Common row whose target has "->", the result passes through
    // NativeSupport::ToJava, which picks the conversion from the type the member function returns
    // and the Java result type. With a Z result it tests the value instead of casting it, so 256
    // gives JNI_TRUE, where a plain cast to the 8-bit jboolean would give 0.
    Server server;

    /** "Own", or the function that the generated operation forwards to. */
    const char* target;
};

namespace NativeTable
{
/** The package that holds every class of the table, in internal form with a trailing "/". */
inline constexpr const char* javaPackage = "korvale/core/";

// clang-format off
#define KORVALE_NATIVE_TABLE_ENTRY(javaClass, javaName, signature, symbol, binding, server, target) \
    NativeTableRow { #javaClass, javaName, signature, #symbol, NativeTableRow::Binding::binding, NativeTableRow::Server::server, #target },
// clang-format on

inline constexpr NativeTableRow rows[] = { KORVALE_NATIVE_TABLE (KORVALE_NATIVE_TABLE_ENTRY) };

#undef KORVALE_NATIVE_TABLE_ENTRY

// Counts rows, not operations: rows that share a symbol count separately, so this is larger than
// the number of distinct symbols. The division gives the element count whatever the size of a row.
// With 8-byte pointers and 4-byte enums a row takes 5 * 8 + 2 * 4 = 48 bytes, and a table of three
// rows would give 144 / 48 = 3. The cast turns the unsigned size into an int, so a loop with an
// int index compares values of the same type. Being constexpr, it can also size an array or stand
// in a static_assert.
inline constexpr int numRows = (int) (sizeof (rows) / sizeof (rows[0]));
} // namespace NativeTable
