#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CImageWrapper;

/** A plain container of designer controls: the background or the foreground layer of the module panel.
    Clicks on an empty spot fall through to what lies behind. */
class CModuleLayer : public juce::Component
{
public:
    explicit CModuleLayer (const juce::String& name);
};

/** One screw head, drawing its image's vector drawing stretched to its bounds. */
class CScrew : public juce::Component
{
public:
    explicit CScrew (CImageWrapper* image);
    void paint (juce::Graphics& g) override;

    /** Not owned: the module owns the screw images. */
    CImageWrapper* image = nullptr;
};

/** The layer that holds the screw heads and places the first four in the panel's corners. */
class CScrewsLayer : public juce::Component
{
public:
    explicit CScrewsLayer (const juce::String& name);
    void resized() override;

    /** Adds a screw as a child; the layer owns it. */
    void AddScrew (std::unique_ptr<CScrew> screw);

    /** Removes and deletes every screw. */
    void DeleteScrews();

    juce::OwnedArray<CScrew> screws;
};

/** The topmost layer, over which the module draws the rubber band of a drag selection. */
class CSelectionRectLayer : public juce::Component
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void PaintSelectionRectLayer (juce::Graphics& g) = 0;
    };

    CSelectionRectLayer();
    void paint (juce::Graphics& g) override;

    juce::ListenerList<Listener> listeners;
};

/** The module's small timer, reporting each tick to its listeners; it never stops itself. */
class CModuleTimer : public juce::Timer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnTimerTriggered (CModuleTimer* timer) = 0;
    };

    void timerCallback() override;

    juce::ListenerList<Listener> listeners;
};
