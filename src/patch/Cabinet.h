#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

struct KorvaleObjects;
class Module;

/**
    One cabinet of the rack: a strip on which modules sit side by side. It is as wide as its
    manager allows and as tall as its tallest module.

    Message thread only.
*/
class Cabinet : public juce::Component, private juce::ComponentListener
{
public:
    Cabinet (KorvaleObjects* objects, int width);
    ~Cabinet() override;

    /** Makes the module a visible child placed at position; with exactPosition false a module
        that would overlap another is moved right of the modules it would cover. */
    void Add (Module* module, juce::Point<int> position, bool exactPosition);

    /** Takes the module out; the flags (delete its cables, record for undo) ask for nothing
        this cabinet keeps. */
    void Remove (Module* module, bool deleteCables, bool undoable);

    /** The cabinet's module with that serial id, or null. */
    Module* GetModule (unsigned int id) const;

    int GetNumModules() const { return modules.size(); }

    /** The width the modules need: the right edge of the rightmost one. */
    int GetModulesWidth() const;

    bool IsSelected() const { return bSelected; }

    /** A changed state is repainted at once. */
    void SetSelected (bool selected);

    void paint (juce::Graphics& g) override;

    KorvaleObjects* objects = nullptr;

private:
    void FitHeightToModules();
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override;
    void componentBeingDeleted (juce::Component& component) override;

    juce::Array<Module*> modules;
    bool bSelected = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Cabinet)
};
