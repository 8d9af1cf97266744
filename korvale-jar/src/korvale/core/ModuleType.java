package korvale.core;

/** The module's category in the host's module browser. */
public enum ModuleType
{
    ModuleType_Controller,
    ModuleType_CVProcessors,
    ModuleType_Drums,
    ModuleType_Effect,
    ModuleType_EnvelopeGenerators,
    ModuleType_Filters,
    ModuleType_Instruments,
    ModuleType_IO,
    ModuleType_Logic,
    ModuleType_Metering,
    ModuleType_MIDI,
    ModuleType_Mixers,
    ModuleType_Oscillators,
    ModuleType_PolyphonicUtilities,
    ModuleType_Processor,
    ModuleType_Sequencers,
    ModuleType_Source,
    ModuleType_Switches,
    ModuleType_Utility,
    ModuleType_Visualizers
}
