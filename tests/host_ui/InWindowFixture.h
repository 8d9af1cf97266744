#pragma once

#include "PrivateDisplay.h"
#include "XEvents.h"
#include "host_ui/DialogLayer.h"
#include "host_ui/KorvaleLookAndFeel.h"
#include "support/MessagePump.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

/**
    A real window of 1000 x 800 with the host look-and-feel as the default look-and-feel and no
    dialog responder, so that frames and boxes really show and are driven with X events.
*/
class InWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrivateDisplay::Start();
        ASSERT_TRUE (XEvents::IsAvailable());

        previousResponder = DialogLayer::GetResponder();
        DialogLayer::SetResponder (nullptr);

        lookAndFeel = std::make_unique<KorvaleLookAndFeel>();
        juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());

        host = std::make_unique<juce::Component> ("host");
        host->setBounds (0, 0, 1000, 800);
        host->addToDesktop (0);
        host->setVisible (true);
        ASSERT_TRUE (PumpUntil ([this] { return host->isShowing(); }));

        // Takes the server's input focus once and lets its focus-in event pass, so that it
        // cannot move the framework's focus later in the test.
        host->addAndMakeVisible (sentinel);
        sentinel.setBounds (0, 0, 1, 1);
        sentinel.setWantsKeyboardFocus (true);
        sentinel.grabKeyboardFocus();
        PumpFor (150);
    }

    void TearDown() override
    {
        host.reset();
        lookAndFeel.reset();
        DialogLayer::SetResponder (previousResponder);
    }

    /** Runs the message loop until the condition holds, nudging the window for sent events. */
    bool WaitFor (const std::function<bool()>& condition, int timeoutMs = 5000)
    {
        return XEvents::PumpUntil (*host, condition, timeoutMs);
    }

    /** Lets the framework handle every event sent so far. */
    void Settle()
    {
        WaitFor ([] { return false; }, 80);
    }

    /** Sends a key to the window and lets the framework handle it. */
    void PressKey (unsigned long keysym)
    {
        XEvents::PressKey (*host, keysym);
        Settle();
    }

    void Click (juce::Component& component, juce::Point<int> position)
    {
        XEvents::Click (component, position);
        Settle();
    }

    juce::Component sentinel;
    std::unique_ptr<KorvaleLookAndFeel> lookAndFeel;
    std::unique_ptr<juce::Component> host;
    DialogLayer::Responder* previousResponder = nullptr;
};
