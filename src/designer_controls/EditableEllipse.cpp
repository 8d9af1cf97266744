/*
 * Supplies the values that make a CEditableShape an ellipse; the identifiers are defined ahead of
 * the table so that they are already constructed when the table takes them.
 */
#include "EditableEllipse.h"

const juce::Identifier CEditableEllipse::idBackgroundColor ("CEditableEllipse.backgroundColor");
const juce::Identifier CEditableEllipse::idBorderColor ("CEditableEllipse.borderColor");
const juce::Identifier CEditableEllipse::idBorderSize ("CEditableEllipse.borderSize");

const TShapeKind CEditableEllipse::kind = {
    kControlTypeEllipse,
    "ellipse.rebuildPropertyPanel",
    "ellipse changed",
    idBackgroundColor,
    idBorderColor,
    idBorderSize,
    nullptr,
    { "ellipse.setColor", "ellipse.setBorderColor", "ellipse.setBorderSize", nullptr },
    "%VARIABLE_NAME%.SetEllipseColor(",
};
