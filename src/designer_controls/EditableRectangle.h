#pragma once

#include "designer_controls/EditableShape.h"

/** The designer rectangle (control type 32): a fill, a border and rounded corners. */
class CEditableRectangle : public CEditableShape
{
public:
    explicit CEditableRectangle (CGlobalsServer* server) : CEditableShape (kind, server) {}

    static const juce::Identifier idBackgroundColor, idBorderColor, idBorderSize, idCornerSize;
    static const TShapeKind kind;
};
