#pragma once

/** A rack module, "test.rack.Doubler", with one input and one output jack: it doubles what its input
    carries. */
inline const char* const doublerModuleSource = R"JAVA(package test.rack;

import korvale.core.*;

public class Doubler extends KorvaleModule
{
    public Jack in, out;

    public Doubler(long moduleID, KorvaleObjects objects) { super(moduleID, objects); }

    @Override public void Initialize()
    {
        in = new Jack("in", this, Jack.JackType.JackType_AudioInput);
        in.SetPosition(10, 10);
        AddComponent(in);
        out = new Jack("out", this, Jack.JackType.JackType_AudioOutput);
        out.SetPosition(10, 50);
        AddComponent(out);
    }

    @Override public void ProcessSample() { out.value = 2.0 * in.value; }
}
)JAVA";
