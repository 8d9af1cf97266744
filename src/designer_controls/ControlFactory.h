#pragma once

#include "components/SkinObj.h"
#include "components/StateImage.h"
#include "designer_controls/EditableControl.h"

struct KorvaleObjects;

/** Builds the designer control of a kind. */
class CControlFactory
{
public:
    /** A new control of the kind, owned by the caller; null for a value that names no kind. */
    static std::unique_ptr<CEditableControl> CreateControl (KorvaleObjects* objects, TControlTypes type,
                                                            CGlobalsServer* server);
};

/** What every stand-in kind shares; see CEditableStandInControl. */
namespace StandIn
{
/** The kind's skin picture, or a labelled frame while it wears none. */
void Paint (juce::Graphics& g, const juce::Component& component, const TControlKindInfo& info, StateImage& face);

/** One section titled with the kind's name: its common rows, its skin row, then the notes. */
void FillPropertyPanel (CEditableControl& control, const TControlKindInfo& info, CPropertyPanel* panel);

/** Loads the skin with that id and the picture of its first section; false when no stored skin has it. */
bool LoadSkin (SkinObj& skin, StateImage& face, juce::Uuid id);

} // namespace StandIn

/**
    The least designer control of a kind: a plain component with the control base, answering the
    kind's names, skin type and code-generation choices from the kind table, drawing its skin's
    first picture, and routing its mouse and keys to the editing layer as every kind does. The
    kinds' own classes replace it one by one.
*/
template <class ComponentClass> class CEditableStandInControl : public ComponentClass, public CEditableControl
{
public:
    CEditableStandInControl (CGlobalsServer* server, TControlTypes type)
        : CEditableControl (this, server, type), info (*GetControlKindInfo (type)), face (this)
    {
    }

    ~CEditableStandInControl() override { standInSkin.UnloadSkin(); }

    bool HasSkins() const override { return info.hasSkins; }

    bool SizeCanBeEdited() const override { return ! info.fixedSize; }
    bool CanBeResized() const override { return ! info.fixedSize && CEditableControl::CanBeResized(); }
    bool CanEditAspectRatioFlag() const override { return ! info.fixedSize; }

    void FillPropertyPanel (CPropertyPanel* panel) override { StandIn::FillPropertyPanel (*this, info, panel); }

    void LoadControlSkin (juce::Uuid id) override
    {
        StandIn::LoadSkin (standInSkin, face, id);
        this->repaint();
    }

    void UnloadControlSkin() override { standInSkin.UnloadSkin(); }

    juce::Point<int> GetSkinDefaultSize() override { return { standInSkin.defaultWidth, standInSkin.defaultHeight }; }

    //==============================================================================
    // The component's callbacks go to the editing layer outside a test run.

    void paint (juce::Graphics& g) override
    {
        {
            const juce::Graphics::ScopedSaveState state (g);

            if constexpr (std::is_same_v<ComponentClass, juce::Component>)
                StandIn::Paint (g, *this, info, face);
            else
                ComponentClass::paint (g);
        }

        if (! previewMode)
            OnPaint (g);
    }

    void mouseMove (const juce::MouseEvent& e) override
    {
        if (! previewMode)
            HandleMouseMove (e);
    }

    void mouseEnter (const juce::MouseEvent& e) override
    {
        if (! previewMode)
            HandleMouseEnter (e);
    }

    void mouseExit (const juce::MouseEvent& e) override
    {
        if (! previewMode)
            HandleMouseExit (e);
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (! previewMode)
            OnMouseDown (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (! previewMode)
            OnMouseUp (e);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (! previewMode)
            OnMouseDrag (e);
    }

    void mouseDoubleClick (const juce::MouseEvent& e) override
    {
        if (! previewMode)
            OnMouseDoubleClick (e);
    }

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
    {
        if (! previewMode)
            HandleMouseWheel (e, wheel);
    }

    bool keyPressed (const juce::KeyPress& key) override { return ! previewMode && OnKeyPressed (key); }

    void focusGained (juce::Component::FocusChangeType) override
    {
        if (! previewMode)
            OnFocusGained();
    }

    void focusLost (juce::Component::FocusChangeType) override
    {
        if (! previewMode)
            OnFocusLost();
    }

    const TControlKindInfo& info;

private:
    SkinObj standInSkin;
    StateImage face;
};
