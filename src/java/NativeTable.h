#pragma once

/**
    Every native method of korvale.jar, one row each, in registration order; classes are
    registered in the order of their first row and a class's rows stand together.

    This list is the single source of the native rows: the engine registers from it, the build
    generates the Common Interface library's forwarding exports from it, and the tests check the
    Java `native` declarations and the library's exports against it. Symbols are copied from the
    method descriptions, never derived from the Java names.

    ROW (javaClass, javaName, signature, symbol, binding, server)
      javaClass  simple name of the declaring class in package korvale/core
      binding    Static or Instance
      server     Library     the Common Interface library answers the call itself
                 ClassLoader forwarded to KorvaleClassLoaderCommon::JavaEngine_GetClassData
                 Common      forwarded to the KorvaleCommon operation named like the symbol,
                             with the environment and the object first
                 CommonBare  forwarded to that operation without any argument

    The build reads the rows line by line: keep one row per line.
*/

// clang-format off
#define KORVALE_NATIVE_TABLE(ROW) \
    ROW (KorvaleSystem, "PrepareProcessor", "()V", JavaEngine_PrepareProcessor, Static, Library) \
    ROW (KorvaleSystem, "GetApplicationPath", "()Ljava/lang/String;", JavaEngine_GetApplicationPath, Static, Library) \
    ROW (KorvaleSystem, "GetLibraryPath", "()Ljava/lang/String;", JavaEngine_GetLibraryPath, Static, Library) \
    ROW (KorvaleSystem, "GetDocumentsPath", "()Ljava/lang/String;", JavaEngine_GetDocumentsPath, Static, Library) \
    ROW (KorvaleSystem, "GetRecordingPath", "()Ljava/lang/String;", JavaEngine_GetRecordingPath, Static, Library) \
    ROW (KorvaleSystem, "OutputDebug", "(Ljava/lang/String;)V", JavaEngine_LogFromJava, Static, Library) \
    ROW (KorvaleSystem, "Log", "(Ljava/lang/String;)V", JavaEngine_LogFromJava, Static, Library) \
    ROW (KorvaleSystem, "LogError", "(Ljava/lang/String;)V", JavaEngine_LogErrorFromJava, Static, Library) \
    ROW (KorvaleSystem, "ShowDropDownMenu", "([Ljava/lang/String;ILkorvale/core/KorvaleComponent;)I", JavaEngine_ShowDropDownMenu, Static, Library) \
    ROW (KorvaleClassLoader, "GetClassData", "(Ljava/lang/String;)[B", JavaEngine_GetClassData, Instance, ClassLoader) \
    ROW (KorvaleModule, "_SetMouseCursor", "(I)V", JavaModule_SetMouseCursor, Instance, Common) \
    ROW (KorvaleModule, "_SetCustomCursor", "(Ljava/lang/String;II)Z", JavaModule_SetCustomCursor, Instance, Common) \
    ROW (KorvaleModule, "Log", "(Ljava/lang/String;)V", JavaModule_LogFromJava, Instance, Common) \
    ROW (KorvaleModule, "LogError", "(Ljava/lang/String;)V", JavaModule_LogErrorFromJava, Instance, Common) \
    ROW (KorvaleModule, "ShowDropDownMenu", "([Ljava/lang/String;ILkorvale/core/KorvaleComponent;)I", JavaModule_ShowDropDownMenu, Instance, Common) \
    ROW (KorvaleModule, "ShowMessageBox", "(Lkorvale/core/KorvaleModule$MessageBoxType;Ljava/lang/String;Ljava/lang/String;)V", JavaModule_ShowMessageBox, Instance, Common) \
    ROW (KorvaleModule, "GetScreenScale", "()D", JavaModule_GetScreenScale, Instance, Common) \
    ROW (KorvaleModule, "SetSkin", "(Ljava/lang/String;)V", JavaModule_SetSkin, Instance, Common) \
    ROW (KorvaleModule, "CreateUndoNode", "(Ljava/lang/String;Ljava/lang/String;DD)V", JavaModule_CreateUndoNode, Instance, Common) \
    ROW (KorvaleModule, "CreateUndoNode", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/Object;Ljava/lang/Object;)V", JavaModule_CreateUndoNodeObj, Instance, Common) \
    ROW (KorvaleModule, "GetBinaryResource", "(Ljava/lang/String;)Ljava/nio/ByteBuffer;", JavaModule_GetBinaryResource, Instance, Common) \
    ROW (KorvaleModule, "ShowOpenFileDialog", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", JavaModule_ShowOpenFileDialog, Instance, Common) \
    ROW (KorvaleModule, "ShowSaveFileDialog", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", JavaModule_ShowSaveFileDialog, Instance, Common) \
    ROW (KorvaleModule, "GetGlobalProperty", "(Ljava/lang/String;)Ljava/lang/String;", JavaModule_GetGlobalProperty, Instance, Common) \
    ROW (KorvaleModule, "SetGlobalProperty", "(Ljava/lang/String;Ljava/lang/String;)V", JavaModule_SetGlobalProperty, Instance, Common) \
    ROW (KorvaleModule, "GetManufacturerProperty", "(Ljava/lang/String;)Ljava/lang/String;", JavaModule_GetManufacturerProperty, Instance, Common) \
    ROW (KorvaleModule, "SetManufacturerProperty", "(Ljava/lang/String;Ljava/lang/String;)V", JavaModule_SetManufacturerProperty, Instance, Common) \
    ROW (KorvaleModule, "RegisterFileTypesForFileDrop", "(Ljava/lang/String;)V", JavaModule_RegisterFileTypeForFileDrop, Instance, Common) \
    ROW (KorvaleModule, "GetNumberOfVariations", "()I", JavaModule_GetNumberOfVariations, Instance, Common) \
    ROW (KorvaleModule, "GetCurrentVariationIndex", "()I", JavaModule_GetCurrentVariationIndex, Instance, Common) \
    ROW (KorvaleModule, "GetCurrentVariationName", "()Ljava/lang/String;", JavaModule_GetCurrentVariationName, Instance, Common) \
    ROW (KorvaleModule, "GetVariationNames", "()[Ljava/lang/String;", JavaModule_GetVariationNames, Instance, Common) \
    ROW (KorvaleModule, "LoadVariation", "(I)Z", JavaModule_LoadVariationNumber, Instance, Common) \
    ROW (KorvaleModule, "LoadVariation", "(Ljava/lang/String;)Z", JavaModule_LoadVariationName, Instance, Common) \
    ROW (KorvaleModule, "SaveVariation", "(Ljava/lang/String;)Z", JavaModule_SaveVariation, Instance, Common) \
    ROW (KorvaleModule, "DeleteVariation", "(I)Z", JavaModule_DeleteVariationNumber, Instance, Common) \
    ROW (KorvaleModule, "DeleteVariation", "(Ljava/lang/String;)Z", JavaModule_DeleteVariationName, Instance, Common) \
    ROW (KorvaleModule, "_GetCurrentKeyStates", "()I", JavaModule_GetCurrentKeyStates, Instance, CommonBare) \
    ROW (KorvaleComponent, "_SetPosition", "(II)V", KorvaleComponent_SetPosition, Instance, Common) \
    ROW (KorvaleComponent, "_SetSize", "(II)V", KorvaleComponent_SetSize, Instance, Common) \
    ROW (KorvaleComponent, "_SetVisible", "(Z)V", KorvaleComponent_SetVisible, Instance, Common) \
    ROW (KorvaleComponent, "_SetSkin", "(Ljava/lang/String;)V", KorvaleComponent_SetSkin, Instance, Common) \
    ROW (KorvaleComponent, "UpdateGUIValue", "(D)V", KorvaleComponent_UpdateGUIValue, Instance, Common) \
    ROW (KorvaleComponent, "SetZOrder", "(I)V", KorvaleComponent_SetZOrder, Instance, Common) \
    ROW (KorvaleComponent, "SetCanBeAutomated", "(Z)V", KorvaleComponent_SetCanBeAutomated, Instance, Common) \
    ROW (KorvaleComponent, "_SetTransparency", "(D)V", KorvaleComponent_SetTransparency, Instance, Common) \
    ROW (KorvaleComponent, "_SetEnabled", "(Z)V", KorvaleComponent_SetEnabled, Instance, Common) \
    ROW (KorvaleComponent, "_SetWantsMouseNotifications", "(Z)V", KorvaleComponent_SetWantsMouseNotifications, Instance, Common) \
    ROW (KorvaleComponent, "AddChildComponent", "(Lkorvale/core/KorvaleComponent;)Z", KorvaleComponent_AddChildComponent, Instance, Common) \
    ROW (KorvaleComponent, "RemoveChildComponent", "(Lkorvale/core/KorvaleComponent;)Z", KorvaleComponent_RemoveChildComponent, Instance, Common) \
    ROW (KorvaleKnob, "CreateKnobGUIObject", "(JDDD)J", KorvaleKnob_CreateKnobGUIObject, Instance, Common) \
    ROW (KorvaleKnob, "SetKnobRange", "(DDDZI)V", KorvaleKnob_SetKnobRange, Instance, Common) \
    ROW (KorvaleKnob, "SetKnobParams", "(FF)V", KorvaleKnob_SetKnobParams, Instance, Common) \
    ROW (KorvaleKnob, "SetDialRingSkin", "(Ljava/lang/String;)V", KorvaleKnob_SetDialRingSkin, Instance, Common) \
    ROW (KorvaleKnob, "SetMouseSensitivity", "(D)V", KorvaleKnob_SetMouseSensitivity, Instance, Common) \
    ROW (KorvaleKnob, "_SetRingSkin", "(Ljava/lang/String;)V", KorvaleKnob_SetDialRingSkin, Instance, Common) \
    ROW (KorvaleKnob, "_SetKnobAdjustsRing", "(Z)V", KorvaleKnob_SetKnobAdjustsRing, Instance, Common) \
    ROW (KorvaleKnob, "_SetRingValue", "(D)V", KorvaleKnob_SetRingValue, Instance, Common) \
    ROW (KorvaleKnob, "_SetRangeSkewValue", "(DZ)V", KorvaleKnob_SetRangeSkewValue, Instance, Common) \
    ROW (KorvaleKnob, "_SetMidpointValue", "(D)V", KorvaleKnob_SetMidpointValue, Instance, Common) \
    ROW (KorvaleButton, "CreateButtonGUIObject", "(J)J", KorvaleButton_CreateButtonGUIObject, Instance, Common) \
    ROW (KorvaleButton, "_SetImageOverlay", "(Ljava/lang/String;)V", KorvaleButton_SetImageOverlay, Instance, Common) \
    ROW (KorvaleButton, "_SetButtonStateImageOverlay", "(Ljava/lang/String;I)V", KorvaleButton_SetButtonStateImageOverlay, Instance, Common) \
    ROW (KorvaleButton, "_SetAutoRepeat", "(Z)V", KorvaleButton_SetAutoRepeat, Instance, Common) \
    ROW (KorvaleButton, "_ShowOverlay", "(Z)V", KorvaleButton_ShowOverlay, Instance, Common) \
    ROW (KorvaleButton, "_SetOverlayArea", "(IIII)V", KorvaleButton_SetOverlayArea, Instance, Common) \
    ROW (KorvaleButton, "_SetOverlayTextFont", "(Ljava/lang/String;IZZ)V", KorvaleButton_SetOverlayTextFont, Instance, Common) \
    ROW (KorvaleButton, "_SetOverlayText", "(Ljava/lang/String;)V", KorvaleButton_SetOverlayText, Instance, Common) \
    ROW (KorvaleButton, "_SetOverlayTextJustification", "(Lkorvale/core/KorvaleButton$Justification;)V", KorvaleButton_SetOverlayTextJustification, Instance, Common) \
    ROW (KorvaleButton, "_SetOverlayTextColor", "(IIII)V", KorvaleButton_SetOverlayTextColor, Instance, Common) \
    ROW (KorvaleButton, "_SetOverlayStateTextColor", "(IIIII)V", KorvaleButton_SetOverlayStateTextColor, Instance, Common) \
    ROW (KorvaleButton, "_SetDragMode", "(Z)V", KorvaleButton_SetDragMode, Instance, Common) \
    ROW (KorvaleToggle, "CreateToggleGUIObject", "(JZJ)J", KorvaleToggle_CreateToggleGUIObject, Instance, Common) \
    ROW (KorvaleToggle, "_SetButtonToggledStateImageOverlay", "(Ljava/lang/String;I)V", KorvaleToggle_SetToggledStateImageOverlay, Instance, Common) \
    ROW (KorvaleToggle, "_SetToggledOverlayStateTextColor", "(IIIII)V", KorvaleToggle_SetToggledOverlayStateTextColor, Instance, Common) \
    ROW (KorvaleSwitch, "CreateSwitchGUIObject", "(JI)J", KorvaleSwitch_CreateSwitchGUIObject, Instance, Common) \
    ROW (KorvaleSwitch, "_SetInitialState", "(I)V", KorvaleSwitch_SetInitialState, Instance, Common) \
    ROW (KorvaleSwitch, "SetMouseSensitivity", "(D)V", KorvaleSwitch_SetMouseSensitivity, Instance, Common) \
    ROW (KorvaleSwitch, "GetNumStates", "()I", KorvaleSwitch_GetNumStates, Instance, Common) \
    ROW (KorvaleSlider, "CreateSliderGUIObject", "(JZDDDI)J", KorvaleSlider_CreateSliderGUIObject, Instance, Common) \
    ROW (KorvaleSlider, "SetSliderRange", "(DDDI)V", KorvaleSlider_SetSliderRange, Instance, Common) \
    ROW (KorvaleSlider, "SetMouseDownRelativeDragMode", "(Z)V", KorvaleSlider_SetMouseDownRelativeDragMode, Instance, Common) \
    ROW (KorvaleSlider, "SetMouseSensitivity", "(D)V", KorvaleSlider_SetMouseSensitivity, Instance, Common) \
    ROW (KorvaleSlider, "SetSliderSize", "(II)V", KorvaleSlider__SetSliderSize, Instance, Common) \
    ROW (KorvaleSlider, "SetTrackSize", "(I)V", KorvaleSlider__SetTrackSize, Instance, Common) \
    ROW (KorvaleSlider, "_SetRangeSkewValue", "(DZ)V", KorvaleSlider_SetRangeSkewValue, Instance, Common) \
    ROW (KorvaleSlider, "_SetMidpointValue", "(D)V", KorvaleSlider_SetMidpointValue, Instance, Common) \
    ROW (KorvaleSlider, "_SetRangeMinBlankPixels", "(I)V", KorvaleSlider_SetRangeMinBlankPixels, Instance, Common) \
    ROW (KorvaleSlider, "_SetRangeMaxBlankPixels", "(I)V", KorvaleSlider_SetRangeMaxBlankPixels, Instance, Common) \
    ROW (KorvaleLED, "CreateLEDGUIObject", "(J)J", KorvaleLED_CreateLEDGUIObject, Instance, Common) \
    ROW (KorvaleLED, "SetMomentaryBlink", "(I)V", KorvaleLED_SetMomentaryBlink, Instance, Common) \
    ROW (KorvaleLED, "SetBlinkEvery", "(II)V", KorvaleLED_SetBlinkEvery, Instance, Common) \
    ROW (KorvaleLED, "SetStopBlinking", "()V", KorvaleLED_SetStopBlinking, Instance, Common) \
    ROW (KorvaleVUMeter, "CreateVUMeterGUIObject", "(J)J", KorvaleVUMeter_CreateVUMeterGUIObject, Instance, Common) \
    ROW (KorvaleCanvas, "CreateImageGUIObject", "(JII)J", KorvaleCanvas_CreateImageGUIObject, Instance, Common) \
    ROW (KorvaleCanvas, "Invalidate", "()V", KorvaleCanvas_Invalidate, Instance, Common) \
    ROW (KorvaleCanvas, "InvalidateRect", "(IIII)V", KorvaleCanvas_InvalidateRect, Instance, Common) \
    ROW (KorvaleCanvas, "_SetHighDensity", "(Z)V", KorvaleCanvas_SetHighDensity, Instance, Common) \
    ROW (KorvaleDigitalCounter, "CreateDigitalCounterGUIObject", "(JI)J", KorvaleDigitalCounter_CreateDigitalCounterGUIObject, Instance, Common) \
    ROW (KorvaleDigitalCounter, "SetDigitsBars", "(II)V", KorvaleDigitalCounter_SetDigitsBars, Instance, Common) \
    ROW (KorvaleDigitalCounter, "ClearDigitsBars", "(I)V", KorvaleDigitalCounter_ClearDigitsBars, Instance, Common) \
    ROW (KorvaleDigitalCounter, "SetJustificationFlags", "(Lkorvale/core/KorvaleDigitalCounter$Justification;)V", KorvaleDigitalCounter_SetJustificationFlags, Instance, Common) \
    ROW (KorvaleImage, "CreateImageGUIObject", "(JZ)J", KorvaleImage_CreateImageGUIObject, Instance, Common) \
    ROW (KorvaleImage, "SetCurrentImage", "(Ljava/lang/String;)V", KorvaleImage_SetCurrentImage, Instance, Common) \
    ROW (KorvaleImage, "AddNewImage", "(Ljava/lang/String;)V", KorvaleImage_AddNewImage, Instance, Common) \
    ROW (KorvaleImage, "StartAnimation", "(Lkorvale/core/KorvaleImage$AnimationMode;ZII)V", KorvaleImage_StartAnimation, Instance, Common) \
    ROW (KorvaleImage, "Animate", "(Z)V", KorvaleImage_Animate, Instance, Common) \
    ROW (KorvaleImage, "SetAnimateMode", "(Lkorvale/core/KorvaleImage$AnimationMode;)V", KorvaleImage_SetAnimateMode, Instance, Common) \
    ROW (KorvaleImage, "SetAnimationSpeed", "(IZ)V", KorvaleImage_SetAnimationSpeed, Instance, Common) \
    ROW (KorvaleImage, "GetNumberOfFrames", "()I", KorvaleImage_GetNumberOfFrames, Instance, Common) \
    ROW (KorvaleImage, "SetCurrentFrame", "(I)V", KorvaleImage_SetCurrentFrame, Instance, Common) \
    ROW (KorvaleImage, "GetCurrentFrame", "()I", KorvaleImage_GetCurrentFrame, Instance, Common) \
    ROW (KorvaleImage, "AddImageFromMemory", "([B)V", KorvaleImage_AddImageFromMemory, Instance, Common) \
    ROW (KorvaleImage, "Clear", "()V", KorvaleImage_Clear, Instance, Common) \
    ROW (KorvaleLabel, "CreateLabelGUIObject", "(JLjava/lang/String;)J", KorvaleLabel_CreateLabelGUIObject, Instance, Common) \
    ROW (KorvaleLabel, "SetNativeText", "(Ljava/lang/String;)V", KorvaleLabel_SetNativeText, Instance, Common) \
    ROW (KorvaleLabel, "_SetFont", "(Ljava/lang/String;IZZ)V", KorvaleLabel_SetFont, Instance, Common) \
    ROW (KorvaleLabel, "_SetJustificationFlags", "(Lkorvale/core/KorvaleLabel$Justification;)V", KorvaleLabel_SetJustificationFlags, Instance, Common) \
    ROW (KorvaleLabel, "SetEditable", "(ZZ)V", KorvaleLabel_SetEditable, Instance, Common) \
    ROW (KorvaleLabel, "SetMultiLineEdit", "(Z)V", KorvaleLabel_SetMultiLineEdit, Instance, Common) \
    ROW (KorvaleLabel, "SetTextColor", "(IIII)V", KorvaleLabel_SetTextColor, Instance, Common) \
    ROW (KorvaleLabel, "SetBackgroundColor", "(IIII)V", KorvaleLabel_SetBackgroundColor, Instance, Common) \
    ROW (KorvaleLabel, "SetZeBorderColor", "(IIII)V", KorvaleLabel_SetZeBorderColor, Instance, Common) \
    ROW (KorvaleLabel, "SetBorderSize", "(I)V", KorvaleLabel_SetBorderSize, Instance, Common) \
    ROW (KorvaleLabel, "SetZeEditBackColor", "(IIII)V", KorvaleLabel_SetZeEditBackColor, Instance, Common) \
    ROW (KorvaleLabel, "SetZeEditTextColor", "(IIII)V", KorvaleLabel_SetZeEditTextColor, Instance, Common) \
    ROW (KorvaleLabel, "SetZeEditOutlineColor", "(IIII)V", KorvaleLabel_SetZeEditOutlineColor, Instance, Common) \
    ROW (KorvaleLabel, "SetHorizontalScale", "(D)V", KorvaleLabel_SetHorizScale, Instance, Common) \
    ROW (KorvaleLabel, "_SetIsNumberEditor", "(Z)V", KorvaleLabel_SetIsNumberEditor, Instance, Common) \
    ROW (KorvaleLabel, "_SetNumberEditorRange", "(II)V", KorvaleLabel_SetNumberEditorRange, Instance, Common) \
    ROW (KorvaleLabel, "_SetTextHoverColor", "(IIII)V", KorvaleLabel_SetTextHoverColor, Instance, Common) \
    ROW (KorvaleLabel, "_SetHasCustomTextHoverColor", "(Z)V", KorvaleLabel_SetHasCustomTextHoverColor, Instance, Common) \
    ROW (KorvaleLabel, "_SetNumberEditorInterval", "(I)V", KorvaleLabel_SetNumberEditorInterval, Instance, Common) \
    ROW (KorvaleLabel, "_SetNumberEditorUsesMouseWheel", "(Z)V", KorvaleLabel_SetNumberEditorUsesMouseWheel, Instance, Common) \
    ROW (KorvaleAnalogVUMeter, "CreateAnalogVUMeterGUIObject", "(J)J", KorvaleAnalogVUMeter_CreateAnalogVUMeterGUIObject, Instance, Common) \
    ROW (KorvaleRectangle, "CreateRectangleGUIObject", "(J)J", KorvaleRectangle_CreateRectangleGUIObject, Instance, Common) \
    ROW (KorvaleRectangle, "SetRectangleColorNative", "(IIII)V", KorvaleRectangle_SetRectangleColor, Instance, Common) \
    ROW (KorvaleRectangle, "SetBorderColorNative", "(IIII)V", KorvaleRectangle_SetBorderColor, Instance, Common) \
    ROW (KorvaleRectangle, "SetBorderSizeNative", "(I)V", KorvaleRectangle_SetBorderSize, Instance, Common) \
    ROW (KorvaleRectangle, "SetCornerSizeNative", "(I)V", KorvaleRectangle_SetCornerSize, Instance, Common) \
    ROW (KorvaleEllipse, "CreateEllipseGUIObject", "(J)J", KorvaleEllipse_CreateEllipseGUIObject, Instance, Common) \
    ROW (KorvaleEllipse, "SetEllipseColorNative", "(IIII)V", KorvaleEllipse_SetEllipseColor, Instance, Common) \
    ROW (KorvaleEllipse, "SetBorderColorNative", "(IIII)V", KorvaleEllipse_SetBorderColor, Instance, Common) \
    ROW (KorvaleEllipse, "SetBorderSizeNative", "(I)V", KorvaleEllipse_SetBorderSize, Instance, Common) \
    ROW (KorvaleLine, "CreateLineGUIObject", "(J)J", KorvaleLine_CreateLineGUIObject, Instance, Common) \
    ROW (KorvaleLine, "SetLineColorNative", "(IIII)V", KorvaleLine_SetLineColorNative, Instance, Common) \
    ROW (KorvaleLine, "SetLineWidthNative", "(F)V", KorvaleLine_SetLineWidthNative, Instance, Common) \
    ROW (KorvaleLine, "SetStartPositionNative", "(II)V", KorvaleLine_SetStartPositionNative, Instance, Common) \
    ROW (KorvaleLine, "SetEndPositionNative", "(II)V", KorvaleLine_SetEndPositionNative, Instance, Common) \
    ROW (KorvaleLine, "SetPositionNative", "(IIII)V", KorvaleLine_SetPositionNative, Instance, Common) \
    ROW (KorvaleLine, "SetHasArrowNative", "(Z)V", KorvaleLine_SetHasArrowNative, Instance, Common) \
    ROW (KorvaleLine, "SetArrowWidthNative", "(F)V", KorvaleLine_SetArrowWidthNative, Instance, Common) \
    ROW (KorvaleLine, "SetArrowLengthNative", "(F)V", KorvaleLine_SetArrowLengthNative, Instance, Common) \
    ROW (KorvaleViewport, "CreateViewportGUIObject", "(J)J", KorvaleViewport_CreateViewportGUIObject, Instance, Common) \
    ROW (KorvaleViewport, "AddZeKorvaleComponent", "(Lkorvale/core/KorvaleComponent;II)Z", KorvaleViewport_AddKorvaleComponent, Instance, Common) \
    ROW (KorvaleViewport, "RemoveKorvaleComponent", "(Lkorvale/core/KorvaleComponent;)V", KorvaleViewport_RemoveKorvaleComponent, Instance, Common) \
    ROW (KorvaleViewport, "NumKorvaleComponents", "()I", KorvaleViewport_NumKorvaleComponents, Instance, Common) \
    ROW (KorvaleViewport, "GetKorvaleComponent", "(I)Lkorvale/core/KorvaleComponent;", KorvaleViewport_GetKorvaleComponent, Instance, Common) \
    ROW (KorvaleViewport, "SetViewedSize", "(II)V", KorvaleViewport_SetViewedSize, Instance, Common) \
    ROW (KorvaleViewport, "GetViewedWidth", "()I", KorvaleViewport_GetViewedWidth, Instance, Common) \
    ROW (KorvaleViewport, "GetViewedHeight", "()I", KorvaleViewport_GetViewedHeight, Instance, Common) \
    ROW (KorvaleViewport, "SetViewedPosition", "(II)V", KorvaleViewport_SetViewedPosition, Instance, Common) \
    ROW (KorvaleViewport, "GetViewedPositionX", "()I", KorvaleViewport_GetViewedPositionX, Instance, Common) \
    ROW (KorvaleViewport, "GetViewedPositionY", "()I", KorvaleViewport_GetViewedPositionY, Instance, Common) \
    ROW (KorvaleViewport, "SetShowScrollbarsIfNeeded", "(ZZ)V", KorvaleViewport_SetShowScrollbarsIfNeeded, Instance, Common) \
    ROW (KorvaleViewport, "SetScrollThickness", "(I)V", KorvaleViewport_SetScrollThickness, Instance, Common) \
    ROW (KorvaleViewport, "GetScrollThickness", "()I", KorvaleViewport_GetScrollThickness, Instance, Common) \
    ROW (KorvaleViewport, "CanScrollVertically", "()Z", KorvaleViewport_CanScrollVertically, Instance, Common) \
    ROW (KorvaleViewport, "CanScrollHorizontally", "()Z", KorvaleViewport_CanScrollHorizontally, Instance, Common) \
    ROW (KorvaleViewport, "SetScrollSingleStep", "(II)V", KorvaleViewport_SetScrollSingleStep, Instance, Common) \
    ROW (KorvaleViewport, "SetZoom", "(F)V", KorvaleViewport_SetZoom, Instance, Common) \
    ROW (KorvaleViewport, "SetVerticalZoom", "(F)V", KorvaleViewport_SetVerticalZoom, Instance, Common) \
    ROW (KorvaleViewport, "SetHorizontalZoom", "(F)V", KorvaleViewport_SetHorizontalZoom, Instance, Common) \
    ROW (KorvaleViewport, "GetVerticalZoom", "()F", KorvaleViewport_GetVerticalZoom, Instance, Common) \
    ROW (KorvaleViewport, "GetHorizontalZoom", "()F", KorvaleViewport_GetHorizontalZoom, Instance, Common) \
    ROW (KorvaleViewport, "SetBackgroundColor", "(III)V", KorvaleViewport_SetBackgroundColor, Instance, Common) \
    ROW (KorvaleViewport, "SetScrollBackColor", "(III)V", KorvaleViewport_SetScrollBackColor, Instance, Common) \
    ROW (KorvaleViewport, "SetScrollTrackColor", "(III)V", KorvaleViewport_SetScrollTrackColor, Instance, Common) \
    ROW (KorvaleViewport, "SetScrollThumbColor", "(III)V", KorvaleViewport_SetScrollThumbColor, Instance, Common) \
    ROW (KorvaleScrollbar, "CreateScrollbarGUIObject", "(JZZ)J", KorvaleScrollbar_CreateScrollbarGUIObject, Instance, Common) \
    ROW (KorvaleScrollbar, "_SetRange", "(II)V", KorvaleScrollbar__SetRange, Instance, Common) \
    ROW (KorvaleScrollbar, "_SetThumbSize", "(I)V", KorvaleScrollbar__SetThumbSize, Instance, Common) \
    ROW (KorvaleScrollbar, "_SetSingleStepSize", "(I)V", KorvaleScrollbar__SetSingleStepSize, Instance, Common) \
    ROW (KorvaleScrollbar, "_ScrollTo", "(I)V", KorvaleScrollbar__ScrollTo, Instance, Common) \
    ROW (KorvaleScrollbar, "_SetThumbColor", "(IIII)V", KorvaleScrollbar__SetThumbColor, Instance, Common) \
    ROW (KorvaleScrollbar, "_SetBackgroundColor", "(IIII)V", KorvaleScrollbar__SetBackgroundColor, Instance, Common) \
    ROW (KorvaleScrollbar, "_SetThumbCornerSize", "(D)V", KorvaleScrollbar__SetThumbCornerSize, Instance, Common) \
    ROW (KorvaleKeyboard, "CreateKeyboardGUIObject", "(JI)J", KorvaleKeyboard_CreateKeyboardGUIObject, Instance, Common) \
    ROW (KorvaleKeyboard, "SetKeyboardColors", "(Ljava/awt/Color;Ljava/awt/Color;Ljava/awt/Color;Ljava/awt/Color;Ljava/awt/Color;Ljava/awt/Color;Ljava/awt/Color;Ljava/awt/Color;Ljava/awt/Color;Ljava/awt/Color;)V", KorvaleKeyboard_SetKeyboardColors, Instance, Common) \
    ROW (KorvaleKeyboard, "SetKeySizes", "(FFF)V", KorvaleKeyboard_SetKeySizes, Instance, Common) \
    ROW (KorvaleKeyboard, "SetKeyRange", "(II)V", KorvaleKeyboard_SetKeyRange, Instance, Common) \
    ROW (KorvaleKeyboard, "SetScrollButtonsVisible", "(Z)V", KorvaleKeyboard_SetScrollButtonsVisible, Instance, Common) \
    ROW (KorvaleKeyboard, "SetScrollButtonWidth", "(I)V", KorvaleKeyboard_SetScrollButtonWidth, Instance, Common) \
    ROW (KorvaleKeyboard, "SetVelocity", "(FZ)V", KorvaleKeyboard_SetVelocity, Instance, Common) \
    ROW (KorvaleKeyboard, "SetMidiChannel", "(I)V", KorvaleKeyboard_SetMidiChannel, Instance, Common) \
    ROW (KorvaleKeyboard, "IsNoteOn", "(II)Z", KorvaleKeyboard_IsNoteOn, Instance, Common) \
    ROW (KorvaleKeyboard, "SetNoteOn", "(IIF)V", KorvaleKeyboard_SetNoteOn, Instance, Common) \
    ROW (KorvaleKeyboard, "SetNoteOff", "(IIF)V", KorvaleKeyboard_SetNoteOff, Instance, Common) \
    ROW (KorvaleKeyboard, "SetAllNotesOff", "(I)V", KorvaleKeyboard_SetAllNotesOff, Instance, Common) \
    ROW (KorvaleKeyboard, "SetKeyPressesToAutomaticallyGoTo_IOModule", "(Z)V", KorvaleKeyboard_SetKeyPressesToAutomaticallyGoTo_IOModule, Instance, Common) \
    ROW (KorvaleKeyboard, "ClearNoteText", "(I)V", KorvaleKeyboard_ClearNoteText, Instance, Common) \
    ROW (KorvaleKeyboard, "ClearAllNoteText", "()V", KorvaleKeyboard_ClearAllNoteText, Instance, Common) \
    ROW (KorvaleKeyboard, "SetNoteText", "(ILjava/lang/String;)V", KorvaleKeyboard_SetNoteText, Instance, Common) \
    ROW (KorvaleKeyboard, "SetKeyPressForNote", "(II)V", KorvaleKeyboard_SetKeyPressForNote, Instance, Common) \
    ROW (KorvaleKeyboard, "RemoveKeyPressForNote", "(I)V", KorvaleKeyboard_RemoveKeyPressForNote, Instance, Common) \
    ROW (KorvaleKeyboard, "SetKeyPressBaseOctave", "(I)V", KorvaleKeyboard_SetKeyPressBaseOctave, Instance, Common) \
    ROW (KorvaleKeyboard, "SetShowKeyPressMappingsOnKeys", "(Z)V", KorvaleKeyboard_SetShowKeyPressMappingsOnKeys, Instance, Common) \
    ROW (KorvaleKeyboard, "SetOctaveForMiddleC", "(I)V", KorvaleKeyboard_SetOctaveForMiddleC, Instance, Common) \
    ROW (KorvaleKeyboard, "GetOctaveForMiddleC", "()I", KorvaleKeyboard_GetOctaveForMiddleC, Instance, Common) \
    ROW (KorvaleCurve, "CreateCurveGUIObject", "(J)J", KorvaleCurve_CreateCurveGUIObject, Instance, Common) \
    ROW (KorvaleCurve, "SetBackgroundColorNative", "(IIIII)V", KorvaleCurve_SetBackgroundColor, Instance, Common) \
    ROW (KorvaleCurve, "SetBorderColorNative", "(IIIII)V", KorvaleCurve_SetBorderColor, Instance, Common) \
    ROW (KorvaleCurve, "SetCurveColorNative", "(IIIII)V", KorvaleCurve_SetCurveColor, Instance, Common) \
    ROW (KorvaleCurve, "SetDottedLineColorNative", "(IIIII)V", KorvaleCurve_SetDottedLineColor, Instance, Common) \
    ROW (KorvaleCurve, "SetBorderSizeNative", "(F)V", KorvaleCurve_SetBorderSize, Instance, Common) \
    ROW (KorvaleCurve, "SetCurveThicknessNative", "(F)V", KorvaleCurve_SetCurveThickness, Instance, Common) \
    ROW (KorvaleCurve, "SetStartValueNative", "(F)V", KorvaleCurve_SetStartValue, Instance, Common) \
    ROW (KorvaleCurve, "SetEndValueNative", "(F)V", KorvaleCurve_SetEndValue, Instance, Common) \
    ROW (KorvaleCurve, "SetRangeNative", "(FF)V", KorvaleCurve_SetRange, Instance, Common) \
    ROW (KorvaleCurve, "SetEditableNative", "(Z)V", KorvaleCurve_SetEditable, Instance, Common) \
    ROW (KorvaleCurve, "SetHorizontalNative", "(Z)V", KorvaleCurve_SetHorizontal, Instance, Common) \
    ROW (KorvaleCurve, "SetHasRoundedCornersNative", "(Z)V", KorvaleCurve_SetHasRoundedCorners, Instance, Common) \
    ROW (KorvaleCurve, "SetCurveTypeNative", "(I)V", KorvaleCurve_SetCurveType, Instance, Common) \
    ROW (KorvaleCurve, "SetControlPointEditTypeNative", "(I)V", KorvaleCurve_SetControlPointEditType, Instance, Common) \
    ROW (KorvaleCurve, "SetControlPoint1Native", "(FF)V", KorvaleCurve_SetControlPoint1, Instance, Common) \
    ROW (KorvaleCurve, "SetControlPoint2Native", "(FF)V", KorvaleCurve_SetControlPoint2, Instance, Common) \
    ROW (KorvaleSound, "CreateSoundObject", "(J)J", KorvaleSound_CreateSoundObject, Instance, Common) \
    ROW (KorvaleSound, "NumSamples", "()I", KorvaleSound_NumSamples, Instance, Common) \
    ROW (KorvaleSound, "SampleRate", "()D", KorvaleSound_SampleRate, Instance, Common) \
    ROW (KorvaleSound, "SetResampling", "(Z)V", KorvaleSound_SetResampling, Instance, Common) \
    ROW (KorvaleSound, "CurrentOffset", "()I", KorvaleSound_CurrentOffset, Instance, Common) \
    ROW (KorvaleSound, "SeekTo", "(I)Z", KorvaleSound_SeekTo, Instance, Common) \
    ROW (KorvaleSound, "ReadSamples", "(I[F[F)I", KorvaleSound_ReadSamples, Instance, Common) \
    ROW (KorvaleSound, "Looping", "()Z", KorvaleSound_Looping, Instance, Common) \
    ROW (KorvaleSound, "SetLooping", "(Z)V", KorvaleSound_SetLooping, Instance, Common) \
    ROW (KorvaleSound, "IsPlaying", "()Z", KorvaleSound_IsPlaying, Instance, Common) \
    ROW (KorvaleSound, "IsStereo", "()Z", KorvaleSound_IsStereo, Instance, Common) \
    ROW (KorvaleSound, "Play", "(Z)V", KorvaleSound_Play, Instance, Common) \
    ROW (KorvaleSound, "Stop", "()V", KorvaleSound_Stop, Instance, Common) \
    ROW (KorvaleSound, "LoadAudioData", "([F[FII)Z", KorvaleSound_LoadAudioData, Instance, Common) \
    ROW (KorvaleSound, "LoadFromMemory", "([B)Z", KorvaleSound_LoadFromMemory, Instance, Common) \
    ROW (KorvaleSound, "LoadFromFile", "(Ljava/lang/String;)Z", KorvaleSound_LoadFromFile, Instance, Common) \
    ROW (KorvaleSound, "LoadFromResource", "(Ljava/lang/String;)Z", KorvaleSound_LoadFromResource, Instance, Common) \
    ROW (KorvaleSound, "GetMetaDataValue", "(Ljava/lang/String;)Ljava/lang/String;", KorvaleSound_GetMetaDataValue, Instance, Common) \
    ROW (KorvaleSoundView, "CreateSoundViewObject", "(JZI)J", KorvaleSoundView_CreateSoundViewObject, Instance, Common) \
    ROW (KorvaleSoundView, "SetColors", "(IIIIIIIIIIII)V", KorvaleSoundView_SetSVColors, Instance, Common) \
    ROW (KorvaleSoundView, "SetPlayedColor", "(IIII)V", KorvaleSoundView_SetPlayedColor, Instance, Common) \
    ROW (KorvaleSoundView, "SetUnplayedColor", "(IIII)V", KorvaleSoundView_SetUnplayedColor, Instance, Common) \
    ROW (KorvaleSoundView, "SetBackColor", "(IIII)V", KorvaleSoundView_SetBackColor, Instance, Common) \
    ROW (KorvaleSoundView, "SetPlayIndicatorColor", "(IIII)V", KorvaleSoundView_SetPlayIndicatorColor, Instance, Common) \
    ROW (KorvalePluginHost, "CreatePluginObject", "(J)J", KorvalePluginHost_CreatePluginObject, Instance, Common) \
    ROW (KorvalePluginHost, "_Load", "(Ljava/lang/String;I)Z", KorvalePluginHost_Load, Instance, Common) \
    ROW (KorvalePluginHost, "_ProcessSamples", "([F[F[F[F)Z", KorvalePluginHost_ProcessSamples, Instance, Common) \
    ROW (KorvalePluginHost, "_SetMidiData", "([I)V", KorvalePluginHost_SetMidiData, Instance, Common) \
    ROW (KorvalePluginHost, "_GetMidiData", "()[I", KorvalePluginHost_GetMidiData, Instance, Common) \
    ROW (KorvalePluginHost, "ShowingEditor", "()Z", KorvalePluginHost_ShowingEditor, Instance, Common) \
    ROW (KorvalePluginHost, "ShowEditor", "(Z)V", KorvalePluginHost_ShowEditor, Instance, Common) \
    ROW (KorvalePluginHost, "_GetNumChannels", "(Z)I", KorvalePluginHost_GetNumChannels, Instance, Common) \
    ROW (KorvalePluginHost, "GetParameters", "()[Ljava/lang/String;", KorvalePluginHost_GetParameters, Instance, Common) \
    ROW (KorvalePluginHost, "SetParameterValue", "(IF)V", KorvalePluginHost_SetParameterValue, Instance, Common) \
    ROW (KorvalePluginHost, "SetParameters", "([I[F)V", KorvalePluginHost_SetParameters, Instance, Common) \
    ROW (KorvalePluginHost, "GetParameterValue", "(I)F", KorvalePluginHost_GetParameterValue, Instance, Common) \
    ROW (KorvalePluginHost, "SetBufferSize", "(I)V", KorvalePluginHost_SetBufferSize, Instance, Common) \
    ROW (KorvalePluginHost, "GetBufferSize", "()I", KorvalePluginHost_GetBufferSize, Instance, Common) \
    ROW (KorvalePluginHost, "GetState", "()[B", KorvalePluginHost_GetState, Instance, Common) \
    ROW (KorvalePluginHost, "SetState", "([B)V", KorvalePluginHost_SetState, Instance, Common) \
    ROW (KorvalePluginHost, "SetEditorRect", "(Ljava/awt/Rectangle;)V", KorvalePluginHost_SetEditorRect, Instance, Common) \
    ROW (KorvalePluginHost, "GetEditorRect", "()Ljava/awt/Rectangle;", KorvalePluginHost_GetEditorRect, Instance, Common) \
    ROW (KorvalePluginHost, "_GetPluginPath", "(I)Ljava/lang/String;", KorvalePluginHost_GetPluginPath, Instance, Common) \
    ROW (KorvalePluginHost, "GetLastChangedParam", "()I", KorvalePluginHost_GetLastChangedParam, Instance, Common) \
    ROW (KorvalePluginHost, "ClearLastChangedParam", "()V", KorvalePluginHost_ClearLastChangedParam, Instance, Common) \
    ROW (KorvalePluginHost, "GetName", "()Ljava/lang/String;", KorvalePluginHost_GetName, Instance, Common) \
    ROW (KorvalePluginHost, "GetManufacturer", "()Ljava/lang/String;", KorvalePluginHost_GetManufacturer, Instance, Common) \
    ROW (KorvalePluginHost, "GetPrograms", "()[Ljava/lang/String;", KorvalePluginHost_GetPrograms, Instance, Common) \
    ROW (KorvalePluginHost, "GetProgram", "()I", KorvalePluginHost_GetProgram, Instance, Common) \
    ROW (KorvalePluginHost, "GetNumPrograms", "()I", KorvalePluginHost_GetNumPrograms, Instance, Common) \
    ROW (KorvalePluginHost, "SetProgram", "(I)V", KorvalePluginHost_SetProgram, Instance, Common) \
    ROW (KorvalePluginHost, "GetPluginIndex", "()I", KorvalePluginHost_GetPluginIndex, Instance, Common) \
    ROW (KorvalePluginHost, "WasLoadCanceled", "()Z", KorvalePluginHost_WasLoadCanceled, Instance, Common) \
    ROW (KorvaleAudioDevice, "CreateAudioDeviceObject", "(J)J", KorvaleAudioDevice_CreateAudioDeviceObject, Instance, Common) \
    ROW (KorvaleAudioDevice, "Initialize", "(ZZ)V", KorvaleAudioDevice_Initialize, Instance, Common) \
    ROW (KorvaleAudioDevice, "GetInputDeviceNames", "()[Ljava/lang/String;", KorvaleAudioDevice_GetInputDeviceNames, Instance, Common) \
    ROW (KorvaleAudioDevice, "GetOutputDeviceNames", "()[Ljava/lang/String;", KorvaleAudioDevice_GetOutputDeviceNames, Instance, Common) \
    ROW (KorvaleAudioDevice, "OpenDevices", "(Ljava/lang/String;Ljava/lang/String;)Z", KorvaleAudioDevice_OpenDevices, Instance, Common) \
    ROW (KorvaleAudioDevice, "GetBufferSize", "()I", KorvaleAudioDevice_GetBufferSize, Instance, Common) \
    ROW (KorvaleAudioDevice, "Close", "()V", KorvaleAudioDevice_Close, Instance, Common) \
    ROW (KorvaleAudioDevice, "GetLastError", "()Ljava/lang/String;", KorvaleAudioDevice_GetLastError, Instance, Common) \
    ROW (KorvaleAudioDevice, "Start", "()Z", KorvaleAudioDevice_Start, Instance, Common) \
    ROW (KorvaleAudioDevice, "Stop", "()Z", KorvaleAudioDevice_Stop, Instance, Common) \
    ROW (Jack, "CreateJackGUIObject", "(JLkorvale/core/Jack$JackType;)J", KorvaleJack_CreateJackGUIObject, Instance, Common) \
    ROW (Jack, "AddToMultiJack", "(Lkorvale/core/MultiJack;)V", KorvaleJack_AddToMultiJack, Instance, Common) \
    ROW (MultiJack, "CreateMultiJackGUIObject", "(JLkorvale/core/Jack$JackType;)J", KorvaleMultiJack_CreateMultiJackGUIObject, Instance, Common)
// clang-format on

/** One row of the native table. */
struct NativeTableRow
{
    enum class Binding
    {
        Static,
        Instance
    };

    enum class Server
    {
        Library,
        ClassLoader,
        Common,
        CommonBare
    };

    const char* javaClass;
    const char* javaName;
    const char* signature;
    const char* symbol;
    Binding binding;
    Server server;
};

namespace NativeTable
{
/** The package that holds every class of the table, in internal form with a trailing "/". */
inline constexpr const char* javaPackage = "korvale/core/";

// clang-format off
#define KORVALE_NATIVE_TABLE_ENTRY(javaClass, javaName, signature, symbol, binding, server) \
    NativeTableRow { #javaClass, javaName, signature, #symbol, NativeTableRow::Binding::binding, NativeTableRow::Server::server },
// clang-format on

inline constexpr NativeTableRow rows[] = { KORVALE_NATIVE_TABLE (KORVALE_NATIVE_TABLE_ENTRY) };

#undef KORVALE_NATIVE_TABLE_ENTRY

inline constexpr int numRows = (int) (sizeof (rows) / sizeof (rows[0]));
} // namespace NativeTable
