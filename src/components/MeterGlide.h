#pragma once

#include <cmath>

/**
    A meter's shown level on its way to the last level it was given: a new level either shows at
    the next tick or is reached in equal parts over a number of ticks. Plain value; the owner ticks it.
*/
struct TMeterGlide
{
    explicit TMeterGlide (int ticksPerGlide) : steps (ticksPerGlide) {}

    /** Takes a level: false for one that is not a number or is the target already. It shows at the
        next tick when `jump` is set or the glide has no steps, otherwise it is reached in steps. */
    bool SetTarget (float level, bool jump)
    {
        if (std::isnan (level) || level == target)
            return false;

        target = level;

        if (jump || steps <= 0)
        {
            current = level;
            stepsLeft = 0;
        }
        else
        {
            stepsLeft = steps;
            step = (level - current) / (float) steps;
        }

        return true;
    }

    /** One tick of the glide: the level to show now. */
    float Tick()
    {
        if (stepsLeft <= 0)
            return target;

        if (--stepsLeft > 0)
            return current += step;

        return current = target;
    }

    int steps;
    float current = 0.0f;
    float target = 0.0f;
    float step = 0.0f;
    int stepsLeft = 0;
};
