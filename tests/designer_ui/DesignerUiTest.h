#pragma once

#include "designer_ui/mdLookAndFeel.h"
#include "support/MessagePump.h"
#include "support/ScriptedResponder.h"
#include "support/TestHome.h"
#include "support/UiDriver.h"
#include "support/LogCapture.h"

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
