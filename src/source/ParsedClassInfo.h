#pragma once

#include <juce_core/juce_core.h>

/** One variable of a parsed outline: a field, a parameter or a local variable. */
struct TVariable
{
    juce::String name;
    juce::String type;
    juce::String typeJNIName;
    juce::String typeModifiers;
    int declarationLine = -1;
    int scopeEndLine = -1;
    bool bIsStatic = false;
};

/** A class, interface or enum (bIsClass) or a method scope found in Java source; children
    are nested classes and methods. Copies are deep. */
struct TParsedClassInfo
{
    /** A method's signature for display ("int Get(int index)"); empty for a class. */
    juce::String ComposeFunctionSignature (const juce::String& prefix) const;

    juce::String name;
    juce::String jniName;
    juce::String fullyQualifiedName;
    juce::int64 referenceTypeID = 0;
    bool bIsClass = true;
    int lineNumber = -1;
    int startBracketLineNumber = -1;
    int endBracketLineNumber = -1;
    juce::String returnType;
    std::vector<TVariable> variables;
    std::vector<TVariable> parameters;
    std::vector<TParsedClassInfo> children;
};

/** What a name in source refers to: the declared variable and, for a method parameter,
    the parameter's type and name. */
struct TFullVariableInfo
{
    TVariable variable;
    juce::String fullyQualifiedType;
    juce::String declaringClass;
    juce::String parameterType;
    juce::String parameterName;
};
