#pragma once

#include "designer_ui/mdLookAndFeel.h"
#include "support/MessagePump.h"
#include "support/ScriptedResponder.h"
#include "support/TestHome.h"
#include "UiDriver.h"

#include <gtest/gtest.h>

/** A test with a fresh home folder, the designer look-and-feel as the default, and a scripted
    responder answering the dialog layer. */
class DesignerUiTest : public KorvaleTest
{
protected:
    DesignerUiTest();
    ~DesignerUiTest() override;


    std::unique_ptr<CModuleDesignerLookAndFeel> lookAndFeel;
    ScriptedResponder responder{ true };
};

/** The colour of a pixel of what the component paints. */
juce::Colour PixelOf (juce::Component& component, int x, int y);

/** Collects the lines written to the framework's logger while it lives. */
class LogCapture : public juce::Logger
{
public:
    LogCapture() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
    ~LogCapture() override { juce::Logger::setCurrentLogger (previous); }

    void logMessage (const juce::String& message) override { lines.add (message); }

    juce::StringArray lines;

private:
    juce::Logger* previous;
};
