#pragma once

#include "designer_controls/EditableShape.h"

/** The designer ellipse (control type 33): a fill and a border. */
class CEditableEllipse : public CEditableShape
{
public:
    explicit CEditableEllipse (CGlobalsServer* server) : CEditableShape (kind, server) {}

    static const juce::Identifier idBackgroundColor, idBorderColor, idBorderSize;
    static const TShapeKind kind;
};
