#pragma once

#include "code_editor/korvaleCodeEditorLine.h"
#include "source/ClassParser.h"

/** A Java text as the class parser reads it: a document, its tokenizer and one token row per line. */
class JavaTokenLines
{
public:
    explicit JavaTokenLines (const juce::String& text);

    /** The position of the n-th token (from 0) on the line whose trimmed text is word; none when absent. */
    TTokensPosition Find (int line, const juce::String& word, int occurrence = 0) const;

    /** A parser with the outline of the text. */
    CClassParser Parse (CCodeEditorDebugLink* debugLink = nullptr) const;

    CKorvaleCodeDocument document;
    CJavaCodeTokenizer tokenizer;
    juce::OwnedArray<CKorvaleCodeEditorLine> lines;
};

/** An outline in one line, for comparisons: "class A@0-0-5{ void f(int[] a)@1-1-3 }"; a method shows
    its return type, name and parameters, every record its line, "{" line and "}" line. */
juce::String DescribeOutline (const std::vector<TParsedClassInfo>& records);

/** A record's variables: "static int a@1, int b@1, int i@11-13" (declaration line, scope end when set). */
juce::String DescribeVariables (const TParsedClassInfo& record);
