#pragma once

#include "designer_controls/EditableControl.h"

struct KorvaleObjects;

/** Builds the designer control of a kind. */
class CControlFactory
{
public:
    /** A new control of the kind, owned by the caller; null for a value that names no kind. */
    static CEditableControl* CreateControl (KorvaleObjects* objects, TControlTypes type, CGlobalsServer* server);
};

/**
    The least designer control of a kind: a plain component with the control base, answering the
    kind's names, skin type and code-generation choices from the kind table. The kinds' own classes
    replace it one by one.
*/
template <class ComponentClass> class CEditableStandInControl : public ComponentClass, public CEditableControl
{
public:
    CEditableStandInControl (CGlobalsServer* server, TControlTypes type)
        : CEditableControl (this, server, type), info (*GetControlKindInfo (type))
    {
    }

    juce::String GetControlTypeName() const override { return juce::translate (info.typeNameKey); }
    juce::String GetJavaClassName() const override { return info.javaClass; }
    juce::String GetPreferredSkinType() const override { return info.skinType; }

    bool WantSkinsOfType (const juce::String& type) const override
    {
        return juce::String (info.skinType).isNotEmpty() && type.equalsIgnoreCase (info.skinType);
    }

    bool HasSkins() const override { return info.hasSkins; }

    bool CanBeBackgroundObject() const override
    {
        return controlKind == kControlTypeLine || controlKind == kControlTypeRectangle ||
               controlKind == kControlTypeEllipse;
    }

    bool ShouldHaveSetPositionStatement() const override { return controlKind != kControlTypeLine; }
    bool ShouldHaveSetSizeStatement() const override { return controlKind != kControlTypeLine; }

    const TControlKindInfo& info;
};
