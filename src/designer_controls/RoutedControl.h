#pragma once

#include "designer_controls/EditableControl.h"

/**
    A designer control built on a runtime component: the component's mouse, key, focus and paint
    callbacks go to the editing layer while the control is designed, and to the runtime
    component's own handlers in preview mode (test mode), from the very next callback after the
    switch. The runtime drawing always comes first; the designer marks follow in design mode.
    Editing is the editing layer: the control base or one derived from it.
*/
template <class Runtime, class Editing = CEditableControl> class CRoutedControl : public Runtime, public Editing
{
public:
    template <typename... RuntimeArgs>
    CRoutedControl (CGlobalsServer* server, TControlTypes type, RuntimeArgs&&... runtimeArgs)
        : Runtime (std::forward<RuntimeArgs> (runtimeArgs)...), Editing (this, server, type)
    {
    }

    using Editing::HandleMouseEnter;
    using Editing::HandleMouseExit;
    using Editing::HandleMouseMove;
    using Editing::HandleMouseWheel;
    using Editing::OnFocusGained;
    using Editing::OnFocusLost;
    using Editing::OnKeyPressed;
    using Editing::OnMouseDoubleClick;
    using Editing::OnMouseDown;
    using Editing::OnMouseDrag;
    using Editing::OnMouseUp;
    using Editing::OnPaint;
    using Editing::previewMode;

    void mouseMove (const juce::MouseEvent& e) override
    {
        if (this->previewMode)
            Runtime::mouseMove (e);
        else
            this->HandleMouseMove (e);
    }

    void mouseEnter (const juce::MouseEvent& e) override
    {
        if (this->previewMode)
            PreviewMouseEnter (e);
        else
            this->HandleMouseEnter (e);
    }

    void mouseExit (const juce::MouseEvent& e) override
    {
        if (this->previewMode)
            Runtime::mouseExit (e);
        else
            this->HandleMouseExit (e);
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (this->previewMode)
            Runtime::mouseDown (e);
        else
            this->OnMouseDown (e);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (this->previewMode)
            Runtime::mouseDrag (e);
        else
            this->OnMouseDrag (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (this->previewMode)
            Runtime::mouseUp (e);
        else
            this->OnMouseUp (e);
    }

    void mouseDoubleClick (const juce::MouseEvent& e) override
    {
        if (this->previewMode)
            Runtime::mouseDoubleClick (e);
        else
            this->OnMouseDoubleClick (e);
    }

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
    {
        if (this->previewMode)
            Runtime::mouseWheelMove (e, wheel);
        else
            this->HandleMouseWheel (e, wheel);
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        return this->previewMode ? PreviewKeyPressed (key) : this->OnKeyPressed (key);
    }

    void focusGained (juce::Component::FocusChangeType cause) override
    {
        if (this->previewMode)
            PreviewFocusGained (cause);
        else
            this->OnFocusGained();
    }

    void focusLost (juce::Component::FocusChangeType cause) override
    {
        if (this->previewMode)
            PreviewFocusLost (cause);
        else
            this->OnFocusLost();
    }

    void paint (juce::Graphics& g) override
    {
        {
            const juce::Graphics::ScopedSaveState state (g);
            PaintRuntime (g);
        }

        if (! this->previewMode)
            this->OnPaint (g);
    }

protected:
    /** What the runtime component draws, in both modes. */
    virtual void PaintRuntime (juce::Graphics& g) { Runtime::paint (g); }

    /** The runtime component's enter handling; most runtime parts keep the framework's empty one. */
    virtual void PreviewMouseEnter (const juce::MouseEvent&) {}

    /** The runtime component's key handling; most runtime parts use no key. */
    virtual bool PreviewKeyPressed (const juce::KeyPress&) { return false; }

    /** The runtime component's focus handling; most runtime parts ignore the focus. */
    virtual void PreviewFocusGained (juce::Component::FocusChangeType) {}
    virtual void PreviewFocusLost (juce::Component::FocusChangeType) {}
};
