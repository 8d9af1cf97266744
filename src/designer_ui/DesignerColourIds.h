/*
 * Gives each designer colour a fixed number, the key under which setColour stores a colour and
 * findColour looks it up.
 */
#pragma once

/**
    The designer's own colour identifiers, used beside the framework's; the designer look-and-feel
    gives them their colours. The table list box's identifiers are members of COruTableListBox.
*/
enum DesignerColourIds
{
    /* Text rows with an even number use this as label background and outline; odd rows take their
       outline from the framework's property background colour. */
    propertyRowEvenBackgroundColourId = 0x01008308,
    propertyRowSeparatorColourId = 0x01008309,

    /* Identifiers share one number space with the framework's, so a new one must differ from those
       as well as from the rest of this list. One that has been given no colour falls back to
       black. */
    paneTitleBarBackgroundColourId = 0x4200E401,
    paneTitleBarTextColourId = 0x4200E402,
    paneTitleBarOutlineColourId = 0x4200E403,
    paneBodyBackgroundColourId = 0x4200E404,
    titleBarButtonNormalColourId = 0x4200E405,
    titleBarButtonHoverColourId = 0x4200E406,
    titleBarButtonDisabledColourId = 0x4200E407,
    titleBarButtonPushedColourId = 0x4200E408,

    listboxOddRowColourId = 0x01032800,
    listboxEvenRowColourId = 0x01032801,
    listboxSelectedRowColourId = 0x01032802,
    listboxSelectedTextColourId = 0x01032803,
    listboxDropLineColourId = 0x01032804,
    listboxDisabledTextColourId = 0x01032805,

    paneHeaderBackgroundColourId = 0x01052800,
    paneHeaderTextColourId = 0x01052801,
    preferencesPageBackgroundColourId = 0x420BE301,

    dialogBackgroundColourId = 0x0103E800,
    dialogTitleBarColourId = 0x0103E801,
    windowButtonBackgroundColourId = 0x0103E802,
    windowCloseButtonColourId = 0x0103E803,
    dialogListBackgroundColourId = 0x0103E804,
    tableDialogBackgroundColourId = 0x0103E805,

    treeItemTextColourId = 0x420BE401,
    treeItemSelectedTextColourId = 0x420BE402,
    treeItemDisabledTextColourId = 0x420BE403,

    findBarBackgroundColourId = 0x0103E5B0,
    findBarFieldBackgroundColourId = 0x0103E5B1,
    findBarFieldOutlineColourId = 0x0103E5B2,
    findBarFieldTextColourId = 0x0103E5B3,
    findBarFieldHighlightColourId = 0x0103E5B4,
    findBarFieldHighlightedTextColourId = 0x0103E5B5,
    findBarButtonNormalColourId = 0x0103E5B6,
    findBarButtonHoverColourId = 0x0103E5B7,
    findBarButtonPushedColourId = 0x0103E5B8,

    /* Continues the numbers of the dialog group above, so the next free number cannot be read off
       the neighbouring lines alone. */
    comboBoxHoverOutlineColourId = 0x0103E806,
    codeEditorRangeHighlightColourId = 0x0103E807,
    /* Differs from moduleTreeEntryTextColourId below in a single digit (0105 against 0103). */
    paneResizerColourId = 0x0105E808,
    paneResizerDisabledColourId = 0x0105E809,
    moduleTreeEntryTextColourId = 0x0103E808,

    codeEditorMarkedLineColourId = 0x01004506,
    codeEditorCaretLineColourId = 0x01004507,
    codeEditorGutterMarkColourId = 0x01004508,
    codeEditorHighlightedLineColourId = 0x01004509,
    /* The numbers are hexadecimal: 0A directly follows 09. */
    codeEditorGutterLineMarkColourId = 0x0100450A
};
