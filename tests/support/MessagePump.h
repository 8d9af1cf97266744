#pragma once

#include <juce_events/juce_events.h>

/** Runs the message loop until the condition holds or the time-out passes; true when it held. */
bool PumpUntil (const std::function<bool()>& condition, int timeoutMs = 5000);

/** Runs the message loop for the given time. */
void PumpFor (int milliseconds);
