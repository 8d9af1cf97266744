// The class parser on a 20,000-line module source: tokenizing the lines and parsing them.
#include "code_editor/korvaleCodeEditorLine.h"
#include "source/ClassParser.h"

#include <benchmark/benchmark.h>

namespace
{
/** A module source of about 20,000 lines: fields, methods with locals and loops, nested classes. */
juce::String MakeModuleSource()
{
    juce::MemoryOutputStream out;
    out << "package com.example.bench;\n\nimport korvale.core.*;\n\npublic class Big extends KorvaleModule\n{\n";
    int lines = 6;

    for (int m = 0; lines < 20000 - 20; ++m)
    {
        // The index m is part of the field, method and nested class names, so rounds don't clash:
        // round 0 gives gain0, offset0, Method0 and Voice0.
        out << "    private double gain" << m << " = 0.5, offset" << m << ";\n"
            << "    // Method " << m << " of the generated class.\n"
            << "    public double Method" << m << " (int index, double[] values) throws Exception\n"
            << "    {\n"
            << "        double sum = 0;\n"
            << "        for (int i = 0; i < values.length; ++i)\n"
            << "        {\n"
            << "            sum += values[i] * gain" << m << " - index;\n"
            << "        }\n"
            << "        String name = \"method " << m << "\";\n"
            << "        return sum + offset" << m << ";\n"
            << "    }\n\n"
            << "    static class Voice" << m << "\n"
            << "    {\n"
            << "        int level;\n"
            << "        void Start (long when) { level = (int) when; }\n"
            << "    }\n\n";
        lines += 18;
    }

    out << "}\n";
    return out.toString();
}

// Holds the document and its tokenized lines, built once per benchmark run so that generating the
// text stays outside the timed loop.
struct BigSource
{
    BigSource()
    {
        document.insert (MakeModuleSource(), 0, false, false, nullptr);
        CKorvaleCodeEditorLine::TokenizeDocument (document, &tokenizer, lines);
    }

    CKorvaleCodeDocument document;
    CJavaCodeTokenizer tokenizer;
    juce::OwnedArray<CKorvaleCodeEditorLine> lines;
};

// Times the parser alone: the iterations share one parser and one set of lines tokenized
// beforehand.
void ParseModuleSource (benchmark::State& state)
{
    BigSource source;
    CClassParser parser;

    for (auto _ : state)
    {
        // Starts each pass from an empty class list; freeing the previous result is part of the
        // measured time.
        parser.classes.clear();
        parser.Parse (source.lines, false);
        benchmark::DoNotOptimize (parser.classes.data());
    }

    state.counters["lines"] = source.document.getNumLines();
    // Counts only the direct children of the first class; front() needs a non-empty list, hence
    // the check.
    state.counters["records"] = parser.classes.empty() ? 0 : (double) parser.classes.front().children.size();
}

// Times both stages, so its excess over ParseModuleSource is roughly the price of tokenizing, plus
// creating and freeing the lines and the parser.
void TokenizeAndParseModuleSource (benchmark::State& state)
{
    BigSource source;

    for (auto _ : state)
    {
        // A fresh array for each iteration, separate from source.lines, which the constructor
        // filled and this loop leaves alone.
        juce::OwnedArray<CKorvaleCodeEditorLine> lines;
        CKorvaleCodeEditorLine::TokenizeDocument (source.document, &source.tokenizer, lines);
        CClassParser parser;
        parser.Parse (lines, false);
        benchmark::DoNotOptimize (parser.classes.data());
    }
}
} // namespace

BENCHMARK (ParseModuleSource)->Unit (benchmark::kMillisecond);
BENCHMARK (TokenizeAndParseModuleSource)->Unit (benchmark::kMillisecond);
