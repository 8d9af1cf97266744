package korvale.controllers;

import korvale.core.Values;

/** A linear attack, decay, sustain, release envelope, stepped once per sample. */
public class ADSREnvelope
{
    /** The stage the envelope is in. */
    public enum ENV_STAGE
    {
        ADSR_Stage_Off,
        ADSR_Stage_Attack,
        ADSR_Stage_Attack_Hold,
        ADSR_Stage_Decay,
        ADSR_Stage_Sustain,
        ADSR_Stage_Release
    }

    private double attackStep = 1.0, decayStep = 1.0, releaseStep = 1.0, sustainLevel = 1.0;
    private double value;
    private ENV_STAGE stage = ENV_STAGE.ADSR_Stage_Off;

    /** Times in milliseconds, the sustain level from 0 to 1. */
    public void SetADSR(double attackMs, double decayMs, double sustain, double releaseMs)
    {
        attackStep = StepFor(attackMs);
        decayStep = StepFor(decayMs);
        releaseStep = StepFor(releaseMs);
        sustainLevel = Math.max(0.0, Math.min(1.0, sustain));
    }

    public void NoteOn()
    {
        stage = ENV_STAGE.ADSR_Stage_Attack;
    }

    public void NoteOff()
    {
        if (stage != ENV_STAGE.ADSR_Stage_Off)
            stage = ENV_STAGE.ADSR_Stage_Release;
    }

    /** The envelope's next value, from 0 to 1. */
    public double GetNextValue()
    {
        switch (stage)
        {
            case ADSR_Stage_Attack:
            case ADSR_Stage_Attack_Hold:
                value += attackStep;

                if (value >= 1.0)
                {
                    value = 1.0;
                    stage = ENV_STAGE.ADSR_Stage_Decay;
                }
                break;
            case ADSR_Stage_Decay:
                value -= decayStep;

                if (value <= sustainLevel)
                {
                    value = sustainLevel;
                    stage = ENV_STAGE.ADSR_Stage_Sustain;
                }
                break;
            case ADSR_Stage_Release:
                value -= releaseStep;

                if (value <= 0.0)
                {
                    value = 0.0;
                    stage = ENV_STAGE.ADSR_Stage_Off;
                }
                break;
            default:
                break;
        }

        return value;
    }

    public ENV_STAGE GetStage()
    {
        return stage;
    }

    public void Reset()
    {
        value = 0.0;
        stage = ENV_STAGE.ADSR_Stage_Off;
    }

    private static double StepFor(double ms)
    {
        return ms > 0.0 ? 1.0 / (ms * Values.SamplesPerMs) : 1.0;
    }
}
