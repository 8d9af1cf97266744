// The code editor on a 20,000-line Java file: tokenizing, layout and one keystroke.
#include "../tests/support/RepaintRecorder.h"
#include "code_editor/CodeEditor.h"

#include <benchmark/benchmark.h>

namespace
{
const int numLines = 20000;

/** A Java source of about numLines lines with the usual mix of tokens. */
juce::String MakeJavaSource()
{
    juce::MemoryOutputStream out;
    out << "package com.example.bench;\n\nimport korvale.*;\n\npublic class Big extends KorvaleModule\n{\n";
    int lines = 6;

    for (int m = 0; lines < numLines - 12; ++m)
    {
        out << "    /* Method " << m << " of the generated benchmark class.\n"
            << "       It mixes comments, strings, numbers and brackets. */\n"
            << "    public double Method" << m << " (int index, double[] values)\n"
            << "    {\n"
            << "        double sum = 0.5e-3f + 0x1F + 017; // running total\n"
            << "        for (int i = 0; i < values.length; ++i)\n"
            << "            sum += values[i] * " << m << ".25 - index;\n"
            << "        String name = \"method " << m << " \\\"quoted\\\"\";\n"
            << "        return sum > 1000 ? sum / 2 : sum;\n"
            << "    }\n\n";
        lines += 11;
    }

    out << "}\n";
    return out.toString();
}

/** An editor laid out at a typical size with the test file loaded. */
struct LoadedEditor
{
    LoadedEditor()
    {
        editor.setBounds (0, 0, 1200, 900);
        editor.component->SetSpacesPerTab (4);
        editor.component->loadContent (source, false);
    }

    juce::String source = MakeJavaSource();
    CCodeEditor editor{ nullptr };
};
} // namespace

static void BM_TokenizeWholeFile (benchmark::State& state)
{
    LoadedEditor loaded;
    auto& component = *loaded.editor.component;

    for (auto _ : state)
    {
        component.rebuildLineTokens (&component.getParseLines(), true);
        benchmark::DoNotOptimize (component.getParseLines().size());
    }

    state.counters["lines"] = loaded.editor.document.getNumLines();
}
BENCHMARK (BM_TokenizeWholeFile)->Unit (benchmark::kMillisecond);

static void BM_LoadAndLayout (benchmark::State& state)
{
    LoadedEditor loaded;
    auto& component = *loaded.editor.component;

    for (auto _ : state)
    {
        component.loadContent (loaded.source, false);
        component.setBounds (0, 0, 1200, 900 + (state.iterations() & 1));
        component.scrollToLine (numLines / 2);
        benchmark::DoNotOptimize (component.getDisplayLines().size());
    }
}
BENCHMARK (BM_LoadAndLayout)->Unit (benchmark::kMillisecond);

static void BM_KeystrokeRetokenize (benchmark::State& state)
{
    LoadedEditor loaded;
    auto& component = *loaded.editor.component;
    auto& document = loaded.editor.document;
    component.scrollToLine (numLines / 2);
    component.moveCaretTo (CKorvaleCodeDocument::Position (document, numLines / 2 + 5, 8), false);

    for (auto _ : state)
    {
        // One typed character: the edit, its listeners and the forced display rebuild.
        component.keyPressed (juce::KeyPress ('x', 0, 'x'));

        state.PauseTiming();
        component.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
        state.ResumeTiming();
    }
}
BENCHMARK (BM_KeystrokeRetokenize)->Unit (benchmark::kMicrosecond);

static void BM_DocumentInsertOnly (benchmark::State& state)
{
    LoadedEditor loaded;
    auto& document = loaded.editor.document;
    auto position = CKorvaleCodeDocument::Position (document, numLines / 2 + 5, 8).getPosition();

    for (auto _ : state)
    {
        document.insert ("x", position, false, false, nullptr);
        document.remove (position, position + 1, false, false);
    }
}
BENCHMARK (BM_DocumentInsertOnly)->Unit (benchmark::kMicrosecond);

namespace
{
/** The loaded editor in a frame that gathers its repaints; PaintPending paints them into an image as
    a window's software renderer would, so that a keystroke is timed with the painting it causes. */
struct ShownEditor : LoadedEditor
{
    ShownEditor()
    {
        component.scrollToLine (numLines / 2);
        component.moveCaretTo (CKorvaleCodeDocument::Position (editor.document, numLines / 2 + 30, 8), false);
        recorder.TakeDirtyRegion();
        image = recorder.PaintWhole();
    }

    void PaintPending()
    {
        for (auto& r : recorder.PaintPending (image))
            paintedPixels += (double) r.getWidth() * r.getHeight();
    }

    RepaintRecorder recorder{ editor };
    double paintedPixels = 0.0;
    juce::Image image;
    CKorvaleCodeEditorComponent& component = *editor.component;
};
} // namespace

// A typed character as the user meets it: the key, the editor's answer and the painting of what it marked dirty.
static void BM_KeystrokeAndPaint (benchmark::State& state)
{
    ShownEditor shown;

    for (auto _ : state)
    {
        shown.component.keyPressed (juce::KeyPress ('x', 0, 'x'));
        shown.PaintPending();

        state.PauseTiming();
        const auto painted = shown.paintedPixels;
        shown.component.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
        shown.PaintPending();
        shown.paintedPixels = painted;
        state.ResumeTiming();
    }

    state.counters["painted_px"] = shown.paintedPixels / (double) state.iterations();
}
BENCHMARK (BM_KeystrokeAndPaint)->Unit (benchmark::kMicrosecond);

// The floor of a keystroke: the same character put into the document and only the caret's row painted.
static void BM_KeystrokeFloorInsertAndPaintRow (benchmark::State& state)
{
    ShownEditor shown;
    auto& document = shown.editor.document;
    auto caret = shown.component.getCaretPos();
    auto position = caret.getPosition();

    for (auto _ : state)
    {
        document.insert ("x", position, false, false, nullptr);
        auto row = shown.component.getCharacterBounds (caret);
        shown.component.repaint (0, row.getY(), shown.component.getWidth(), row.getHeight());
        shown.PaintPending();

        state.PauseTiming();
        const auto painted = shown.paintedPixels;
        document.remove (position, position + 1, false, false);
        shown.component.repaint (0, row.getY(), shown.component.getWidth(), row.getHeight());
        shown.PaintPending();
        shown.paintedPixels = painted;
        state.ResumeTiming();
    }

    state.counters["painted_px"] = shown.paintedPixels / (double) state.iterations();
}
BENCHMARK (BM_KeystrokeFloorInsertAndPaintRow)->Unit (benchmark::kMicrosecond);
