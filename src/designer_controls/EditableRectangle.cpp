/*
 * Supplies the rectangle's identifiers and the kind record from which the shared CEditableShape
 * code takes its messages, tree keys and code templates. The corner identifier being non-null is
 * what makes that code draw, list and write corners for this shape.
 */
#include "EditableRectangle.h"

const juce::Identifier CEditableRectangle::idBackgroundColor ("CEditableRectangle.backgroundColor");
const juce::Identifier CEditableRectangle::idBorderColor ("CEditableRectangle.borderColor");
const juce::Identifier CEditableRectangle::idBorderSize ("CEditableRectangle.borderSize");
const juce::Identifier CEditableRectangle::idCornerSize ("CEditableRectangle.cornerSize");

// The line keys are spelt "retangle": stored sources find their lines by exactly these keys.
const TShapeKind CEditableRectangle::kind = {
    kControlTypeRectangle,
    "rebuild rectangle property panel",
    "rectangle changed",
    idBackgroundColor,
    idBorderColor,
    idBorderSize,
    &idCornerSize,
    { "retangle.setColor", "retangle.setBorderColor", "retangle.setBorderSize", "retangle.setCornerSize" },
    "%VARIABLE_NAME%.SetRectangleColor(",
};
